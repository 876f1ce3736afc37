#pragma once
// Compressed HTTP bodies recognised by their own signature rather than by the headers, since
// some peers announce an encoding they did not apply.

#include <QByteArray>

namespace zedmar {

/// What a compressed body may grow to unless the caller names another bound: a few kilobytes
/// of a crafted stream can otherwise inflate to gigabytes.
inline constexpr qsizetype kDefaultInflateLimit = qsizetype(64) * 1024 * 1024;

/// Inflates a body that starts with the gzip (1F 8B 08), zlib (78 with a valid header check)
/// or zip local-file (50 4B 03 04) signature; any other body, or one that fails to inflate,
/// comes back as it is. A body that would inflate past `limit` bytes comes back empty, with
/// `overLimit` set when given.
QByteArray inflateBody(const QByteArray& body, qsizetype limit = kDefaultInflateLimit, bool* overLimit = nullptr);

/// gzip member of `data` (used by loopback peers in tests and by senders of compressed bodies).
QByteArray gzipCompress(const QByteArray& data);

} // namespace zedmar

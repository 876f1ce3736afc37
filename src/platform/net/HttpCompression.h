#pragma once
// Compressed HTTP bodies recognised by their own signature rather than by the headers, since
// some peers announce an encoding they did not apply.

#include <QByteArray>

namespace zedmar {

/// Inflates a body that starts with the gzip (1F 8B 08), zlib (78 9C) or zip local-file
/// (50 4B 03 04) signature; any other body, or one that fails to inflate, comes back as it is.
QByteArray inflateBody(const QByteArray& body);

/// gzip member of `data` (used by loopback peers in tests and by senders of compressed bodies).
QByteArray gzipCompress(const QByteArray& data);

} // namespace zedmar

/*
 * Detects gzip, zlib and the first zip entry by their leading bytes and inflates them through
 * zlib, with every result bounded by a byte limit. inflateBody picks the format and window bits,
 * inflateRaw does the streaming, and the finish lambda maps the outcome. That outcome is the
 * inflated bytes, an empty array when over the limit, or the untouched body on failure.
 * gzipCompress is the reverse path and produces a gzip member.
 */
#include "platform/net/HttpCompression.h"

#include <zlib.h>

namespace zedmar {

namespace {

enum class Inflated { Ok,
                      Failed,
                      OverLimit };

// windowBits selects the wrapper: 16 + MAX_WBITS for gzip, MAX_WBITS for zlib, and a negative
// value for raw deflate.
Inflated inflateRaw(const QByteArray& in, int windowBits, QByteArray& out, qsizetype limit)
{
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK)
        return Inflated::Failed;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = uInt(in.size());
    char buf[16384];
    int rc = Z_OK;
    out.clear();
    // Each round inflates into a 16 KiB stack buffer and appends what came out. The limit is
    // checked after each round, so out may pass it by up to one buffer before being cleared.
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.append(buf, qsizetype(sizeof buf - zs.avail_out));
        if (out.size() > limit) {
            inflateEnd(&zs);
            out.clear();
            return Inflated::OverLimit;
        }
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)
            break; // truncated input: keep what was inflated
    }
    inflateEnd(&zs);
    // Truncated input still counts as Ok when something came out; a stream error, or input that
    // produced nothing, is Failed.
    return rc == Z_STREAM_END || (rc == Z_OK && !out.isEmpty()) ? Inflated::Ok : Inflated::Failed;
}

bool isZlibHeader(const QByteArray& b)
{
    // 78 followed by a byte that makes the 16-bit value a multiple of 31 passes the zlib header
    // check. For example, 78 9C is 30876, which is 31 × 996.
    return b.size() >= 2 && quint8(b[0]) == 0x78 && ((quint8(b[0]) << 8) | quint8(b[1])) % 31 == 0;
}

// Reads size bytes at offset at as a little-endian number. Every offset used below stays within
// the 30 bytes checked before the call.
quint32 le(const QByteArray& b, int at, int size)
{
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

} // namespace

QByteArray inflateBody(const QByteArray& body, qsizetype limit, bool* overLimit)
{
    if (overLimit)
        *overLimit = false;
    QByteArray out;
    const auto finish = [&](Inflated result) {
        if (result == Inflated::OverLimit && overLimit)
            *overLimit = true;
        return result == Inflated::Ok ? out : result == Inflated::OverLimit ? QByteArray()
                                                                            : body;
    };
    if (body.startsWith("\x1f\x8b\x08"))
        return finish(inflateRaw(body, 16 + MAX_WBITS, out, limit));
    if (isZlibHeader(body))
        return finish(inflateRaw(body, MAX_WBITS, out, limit));
    if (body.startsWith("PK\x03\x04") && body.size() >= 30) {
        // First entry of a zip archive: 30-byte local header, name and extra field, then data.
        const quint32 method = le(body, 8, 2);
        const quint32 packed = le(body, 18, 4);
        const qsizetype start = 30 + le(body, 26, 2) + le(body, 28, 2);
        if (start > body.size())
            return body;
        // A compressed size of 0 takes the rest of the body as the data.
        const QByteArray data = packed > 0 ? body.mid(start, packed) : body.mid(start);
        if (method == 0)
            return data.size() > limit ? finish(Inflated::OverLimit) : data;
        if (method == 8)
            return finish(inflateRaw(data, -MAX_WBITS, out, limit));
    }
    return body;
}

QByteArray gzipCompress(const QByteArray& data)
{
    z_stream zs{};
    // 16 + MAX_WBITS makes deflate write a gzip header and trailer. The output is sized from
    // deflateBound plus slack so that one Z_FINISH call completes the stream, then trimmed to
    // total_out.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out;
    out.resize(qsizetype(deflateBound(&zs, uLong(data.size())) + 32));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

} // namespace zedmar

#include "platform/net/HttpCompression.h"

#include <zlib.h>

namespace zedmar {

namespace {

bool inflateRaw(const QByteArray& in, int windowBits, QByteArray& out)
{
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = uInt(in.size());
    char buf[16384];
    int rc = Z_OK;
    out.clear();
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.append(buf, qsizetype(sizeof buf - zs.avail_out));
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)
            break; // truncated input: keep what was inflated
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END || (rc == Z_OK && !out.isEmpty());
}

quint32 le(const QByteArray& b, int at, int size)
{
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

} // namespace

QByteArray inflateBody(const QByteArray& body)
{
    QByteArray out;
    if (body.startsWith("\x1f\x8b\x08"))
        return inflateRaw(body, 16 + MAX_WBITS, out) ? out : body;
    if (body.startsWith("\x78\x9c"))
        return inflateRaw(body, MAX_WBITS, out) ? out : body;
    if (body.startsWith("PK\x03\x04") && body.size() >= 30) {
        // First entry of a zip archive: 30-byte local header, name and extra field, then data.
        const quint32 method = le(body, 8, 2);
        const quint32 packed = le(body, 18, 4);
        const qsizetype start = 30 + le(body, 26, 2) + le(body, 28, 2);
        if (start > body.size())
            return body;
        const QByteArray data = packed > 0 ? body.mid(start, packed) : body.mid(start);
        if (method == 0)
            return data;
        if (method == 8)
            return inflateRaw(data, -MAX_WBITS, out) ? out : body;
    }
    return body;
}

QByteArray gzipCompress(const QByteArray& data)
{
    z_stream zs{};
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

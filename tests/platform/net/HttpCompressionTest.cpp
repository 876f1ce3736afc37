/*
 * Feeds inflateBody gzip, zlib and single-entry zip bodies (deflated and stored), plus plain,
 * empty and falsely signed ones. It checks that inflateBody unpacks by content signature and
 * returns anything it does not recognise or cannot unpack unchanged. The second test checks the
 * size bound: output past the bound gives an empty result with the overflow flag set.
 */
#include "platform/net/HttpCompression.h"

#include <gtest/gtest.h>
#include <zlib.h>

using zedmar::gzipCompress;
using zedmar::inflateBody;

namespace {

QByteArray zlibCompress(const QByteArray& data)
{
    // compressBound gives the worst-case output size; compress2 overwrites size with the real
    // length, which the resize then applies.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), Z_DEFAULT_COMPRESSION);
    out.resize(qsizetype(size));
    return out;
}

// The first entry of a zip archive: local header, name, data (stored or deflated).
QByteArray zipEntry(const QByteArray& data, bool deflated)
{
    // A zip entry holds raw deflate data, so the two-byte zlib header and the four-byte Adler-32
    // trailer are cut off.
    const QByteArray packed = deflated ? zlibCompress(data).mid(2).chopped(4) : data;
    QByteArray h("PK\x03\x04", 4);
    const auto le = [&](quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            h.append(char((v >> (8 * i)) & 0xff));
    };
    // Local header fields in order: version 20, flags 0, method (8 deflate, 0 stored), zeroed time
    // and date, CRC-32 of the uncompressed data, packed size, real size, name length 5 for "a.txt"
    // and no extra field.
    le(20, 2);
    le(0, 2);
    le(deflated ? 8 : 0, 2);
    le(0, 4);
    le(quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()))), 4);
    le(quint32(packed.size()), 4);
    le(quint32(data.size()), 4);
    le(5, 2);
    le(0, 2);
    return h + "a.txt" + packed;
}

} // namespace

TEST(HttpCompression, InflatesBySignatureAndLeavesOtherBodiesAlone)
{
    const QByteArray text = R"({"txid":"abc","valor":{"original":"10.50"}})";
    struct Case {
        const char* name;
        QByteArray body;
        QByteArray expected;
    } cases[] = {
        {"gzip", gzipCompress(text), text},
        {"zlib", zlibCompress(text), text},
        {"zip deflated", zipEntry(text, true), text},
        {"zip stored", zipEntry(text, false), text},
        {"plain", text, text},
        {"empty", QByteArray(), QByteArray()},
        {"gzip signature without gzip data", QByteArray("\x1f\x8b\x08garbage", 10), QByteArray("\x1f\x8b\x08garbage", 10)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inflateBody(c.body), c.expected) << c.name;
}

TEST(HttpCompression, ABodyThatWouldInflatePastTheBoundComesBackEmpty)
{
    // A few kilobytes of compressed zeros stand for megabytes.
    const QByteArray zeros(4 * 1024 * 1024, '\0');
    struct Case {
        const char* name;
        QByteArray body;
    } cases[] = {{"gzip", gzipCompress(zeros)}, {"zlib", zlibCompress(zeros)}, {"zip deflated", zipEntry(zeros, true)}, {"zip stored", zipEntry(zeros, false)}};
    for (const Case& c : cases) {
        bool over = false;
        // 4 MiB of zeros against a 1 MiB bound must fail. The same body with a bound of exactly 4
        // MiB must come back whole, so output equal to the bound is allowed.
        EXPECT_TRUE(inflateBody(c.body, 1024 * 1024, &over).isEmpty()) << c.name;
        EXPECT_TRUE(over) << c.name;
        EXPECT_EQ(inflateBody(c.body, zeros.size(), &over), zeros) << c.name;
        EXPECT_FALSE(over) << c.name;
    }
}

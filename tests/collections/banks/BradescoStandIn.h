#pragma once
// Plays Bradesco's side of a CNAB 400 exchange: answers a remittance with the return file the
// bank sends back, one "entrada confirmada" (02) line per title, so that a remittance can be
// read back through the return reader.

#include "collections/boleto/CnabField.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zedmar::test {

inline QByteArray BradescoReturnFor(const QStringList& remittance, const QString& occurrence = QStringLiteral("02"))
{
    using namespace cnab;
    auto put = [](QString& line, int col, const QString& text) { line.replace(col - 1, text.size(), text); };
    const QString& h = remittance.first();
    QStringList out;
    QString header(400, u' ');
    put(header, 1, QStringLiteral("02RETORNO01") + padRight(QStringLiteral("COBRANCA"), 15));
    put(header, 27, cols(h, 27, 46));
    put(header, 47, cols(h, 47, 76));
    put(header, 77, QStringLiteral("237") + padRight(QStringLiteral("BRADESCO"), 15));
    put(header, 95, cols(h, 95, 100));
    put(header, 109, cols(h, 113, 117));
    put(header, 395, QStringLiteral("000001"));
    out << header;
    for (const QString& r : remittance) {
        if (!r.startsWith(u'1'))
            continue;
        QString d(400, u' ');
        put(d, 1, QStringLiteral("10211222333000181"));
        put(d, 21, cols(r, 21, 37));
        put(d, 38, cols(r, 38, 62));
        put(d, 71, cols(r, 71, 82));
        put(d, 109, occurrence);
        put(d, 111, cols(h, 95, 100));
        put(d, 117, cols(r, 111, 120));
        put(d, 147, cols(r, 121, 126));
        put(d, 153, cols(r, 127, 139));
        put(d, 395, padLeft(QString::number(out.size() + 1), 6));
        out << d;
    }
    QString trailer(400, u' ');
    put(trailer, 1, QStringLiteral("9201237"));
    put(trailer, 395, padLeft(QString::number(out.size() + 1), 6));
    out << trailer;
    return (out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

} // namespace zedmar::test

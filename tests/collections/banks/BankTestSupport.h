#pragma once
// What every bank's test uses: its data files beside the test, golden files compared byte for
// byte, and a reading of a return file written out value by value.

#include "collections/boleto/BoletoException.h"
#include "collections/boleto/ZERuBanco.h"
#include "collections/boleto/ZERuBancoClass.h"
#include "collections/boleto/ZERuBoleto.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include <ostream>
#include <span>

/// Texts in failure messages as text (every test of the program sees the same printer).
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zedmar::test {

inline QString testData(const QString& name)
{
    return qEnvironmentVariable("ZEDMAR_TEST_DATA") + u'/' + name;
}

inline QByteArray readData(const QString& name)
{
    QFile file(testData(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Compares with the golden file reviewed once; a difference is written beside the work files
/// for review, never over the golden one.
inline void expectGolden(const QByteArray& actual, const QString& name)
{
    if (actual == readData(name))
        return;
    QDir().mkpath(qEnvironmentVariable("ZEDMAR_TEST_WORK"));
    QFile out(qEnvironmentVariable("ZEDMAR_TEST_WORK") + u'/' + name);
    if (out.open(QIODevice::WriteOnly))
        out.write(actual);
    ADD_FAILURE() << name.toStdString() << " differs from the golden file; actual written to "
                  << out.fileName().toStdString();
}

/// A return code as a layout reads it: the kind it reports, the code that kind is written back
/// as ("" for none) and the kind's text.
struct ReturnCodeCase {
    TZERuLayoutRemessa layout;
    int code;
    TZERuOccurrenceType kind;
    const char* back;
    const char* text;
};

/// Checks each case with the component's bank in the case's layout.
inline void expectReturnCodes(TZERuBoleto& boleto, std::span<const ReturnCodeCase> cases)
{
    TZERuBancoClass& bank = boleto.Banco().BancoClass();
    for (const ReturnCodeCase& c : cases) {
        boleto.LayoutRemessa = c.layout;
        EXPECT_EQ(bank.OccurrenceFromReturnCode(c.code), c.kind) << c.code;
        EXPECT_EQ(bank.OccurrenceToReturnCode(c.kind), QLatin1String(c.back)) << c.code;
        EXPECT_EQ(bank.OccurrenceText(c.kind), QString::fromUtf8(c.text)) << c.code;
    }
}

/// A reason given with a kind in a layout, and its text.
struct ReasonCase {
    TZERuLayoutRemessa layout;
    TZERuOccurrenceType kind;
    int reason;
    const char* text;
};

/// Checks each case with the component's bank (ReasonTextByNumber) in the case's layout.
inline void expectReasonTexts(TZERuBoleto& boleto, std::span<const ReasonCase> cases)
{
    TZERuBancoClass& bank = boleto.Banco().BancoClass();
    for (const ReasonCase& c : cases) {
        boleto.LayoutRemessa = c.layout;
        EXPECT_EQ(bank.ReasonTextByNumber(c.kind, c.reason), QString::fromUtf8(c.text)) << c.kind << " " << c.reason;
    }
}

/// The command a remittance kind is written as in each layout.
struct RemittanceCommandCase {
    TZERuOccurrenceType kind;
    const char* c240;
    const char* c400;
};

/// Checks each case through `command`, the bank's command of a kind in the layout set.
template <typename Command>
void expectRemittanceCommands(TZERuBoleto& boleto, std::span<const RemittanceCommandCase> cases, Command command)
{
    for (const RemittanceCommandCase& c : cases) {
        boleto.LayoutRemessa = TZERuLayoutRemessa::c240;
        EXPECT_EQ(command(c.kind), QLatin1String(c.c240)) << int(c.kind);
        boleto.LayoutRemessa = TZERuLayoutRemessa::c400;
        EXPECT_EQ(command(c.kind), QLatin1String(c.c400)) << int(c.kind);
    }
}

/// Checks each case with the component's command of the kind (OccurrenceToRemittanceCode).
inline void expectRemittanceCommands(TZERuBoleto& boleto, std::span<const RemittanceCommandCase> cases)
{
    TZERuBancoClass& bank = boleto.Banco().BancoClass();
    expectRemittanceCommands(boleto, cases, [&](TZERuOccurrenceType kind) { return bank.OccurrenceToRemittanceCode(kind); });
}

/// Everything a return reading gives, one line per value, for comparing with a golden reading.
inline QByteArray describe(const TZERuBoleto& b)
{
    auto date = [](const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("-"); };
    auto money = [](Currency c) { return c.toString(2); };
    QStringList out;
    out << QStringLiteral("layout %1 arquivo %2 data %3 credito %4")
               .arg(int(b.LayoutRemessa))
               .arg(b.NumeroArquivo)
               .arg(date(b.DataArquivo), date(b.DataCreditoLanc));
    const TZERuCedente& c = b.Cedente();
    out << QStringLiteral("cedente %1|%2|%3|%4|%5|%6|%7|%8")
               .arg(c.Nome, c.CNPJCPF(), c.CodigoCedente, c.Agencia(), c.AgenciaDigito, c.Conta(), c.ContaDigito,
                    c.Convenio);
    for (int i = 0; i < b.ListadeBoletos().Count(); ++i) {
        const TZERuTitulo& t = b.ListadeBoletos()[i];
        out << QStringLiteral("titulo %1").arg(i + 1);
        out << QStringLiteral("  nosso %1 carteira %2 seu [%3] documento [%4] carac %5")
                   .arg(t.NossoNumero(), t.Carteira(), t.CompanyTitleId, t.DocumentNumber)
                   .arg(int(t.CaracTitulo));
        out << QStringLiteral("  ocorrencia %1 %2 em %3 credito %4 vencimento %5")
                   .arg(int(t.Occurrence.Kind))
                   .arg(t.Occurrence.Description(), date(t.OccurrenceDate), date(t.CreditDate), date(t.DueDate()));
        out << QStringLiteral("  motivos [%1] [%2]").arg(t.ReasonCodes.join(u'|'), t.ReasonTexts.join(u'|'));
        out << QStringLiteral("  valor %1 tarifa %2 despesas %3 iof %4 abatimento %5 desconto %6")
                   .arg(money(t.DocumentAmount()), money(t.CollectionFee), money(t.OtherExpenses), money(t.IOFAmount),
                        money(t.AbatementAmount), money(t.DiscountAmount1));
        out << QStringLiteral("  recebido %1 pago %2 juros %3 creditos %4 banco %5 agencia [%6]")
                   .arg(money(t.ReceivedAmount), money(t.PaidAmount), money(t.InterestValue), money(t.OtherCredits))
                   .arg(t.Settlement.Bank)
                   .arg(t.Settlement.Agency);
        out << QStringLiteral("  pix [%1] [%2] [%3]").arg(t.PixQRCode().Url, t.PixQRCode().TxId, t.PixQRCode().Emv);
    }
    return (out.join(u'\n') + u'\n').toUtf8();
}

/// The message a call raises, empty when it raises none.
inline QString messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const BoletoException& e) {
        return e.text();
    }
    return {};
}

/// The remittance the component writes, as its bytes.
inline QByteArray remittanceBytes(TZERuBoleto& b, int number = 1)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    b.GenerateRemittanceToStream(number, buffer);
    return buffer.data();
}

/// The remittance the component writes, one entry per line (each ended by CR LF in the file).
inline QStringList remittanceLines(TZERuBoleto& b, int number = 1)
{
    const QByteArray bytes = remittanceBytes(b, number);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

/// Reads a return file given as its lines (joined with CR LF).
inline void readReturnLines(TZERuBoleto& b, const QStringList& lines)
{
    QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    b.ReadReturn(&buffer);
}

/// A blank line of `length` characters with the texts written at their 1-based positions.
inline QString lineWith(int length, std::initializer_list<std::pair<int, QString>> fields)
{
    QString line(length, u' ');
    for (const auto& [at, text] : fields)
        line.replace(at - 1, text.size(), text);
    return line;
}

/// A CNAB 240 return's segment T in the first lot of `bank` ("021"): the occurrence `code` of
/// title 1001 (nosso número 1, due on 10 October 2024, 100.00, 1.50 of fees) paid by José da
/// Conceição, with its reasons from position 214.
inline QString sampleSegmentT(const char* bank, const QString& code, const QString& reasons)
{
    return lineWith(240, {{1, QLatin1String(bank) + QStringLiteral("0001300001T ") + code},
                          {38, QStringLiteral("00000001")},
                          {58, QStringLiteral("11001")},
                          {74, QStringLiteral("10102024000000000010000")},
                          {106, QStringLiteral("VENDA 1001")},
                          {133, QStringLiteral("1000052998224725JOSE DA CONCEICAO")},
                          {199, QStringLiteral("000000000000150")},
                          {214, reasons}});
}

} // namespace zedmar::test

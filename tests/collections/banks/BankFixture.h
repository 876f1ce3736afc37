#pragma once
// The fixture of a bank's tests: a boleto component on the bank with a frozen clock, a title
// with a payer, the remittance as lines, return files made line by line by position.

#include "BankTestSupport.h"

#include "collections/banks/BankTable.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/ZERuBoleto.h"
#include "platform/core/Clock.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <functional>

namespace zedmar::test {

/// A line of a return file, `length` blanks with texts put at their first positions.
class Line {
public:
    explicit Line(int length) : text_(length, u' ') {}
    Line& at(int first, const QString& value)
    {
        text_.replace(first - 1, value.size(), value);
        return *this;
    }
    Line& at(int first, const char* value) { return at(first, QString::fromUtf8(value)); }
    operator QString() const { return text_; }

private:
    QString text_;
};

/// The lines as a return file: Latin-1 bytes, CR LF after each.
inline QByteArray fileOf(const QStringList& lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

struct BankFixture : ::testing::Test {
    TZERuBoleto boleto;

    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(9, 15, 0)));
        RegisterBankClasses();
    }
    void TearDown() override { Clock::reset(); }

    TZERuBancoClass& bank() { return boleto.Banco().BancoClass(); }

    /// A title due on 10 March 2025 of 150.00 to a natural person in Campinas.
    TZERuTitulo& payerTitle(const QString& carteira, const QString& nossoNumero, const QString& document)
    {
        TZERuTitulo& t = boleto.AddTitle();
        t.StoreCarteira(carteira);
        t.StoreNossoNumero(nossoNumero);
        t.DocumentNumber = document;
        t.CompanyTitleId = QStringLiteral("VENDA ") + document;
        t.StoreDueDate(QDate(2025, 3, 10));
        t.DocumentDate = QDate(2025, 3, 1);
        t.StoreAmount(Currency(150));
        TZERuSacado& s = t.Sacado();
        s.PersonKind = TZERuPessoa::pFisica;
        s.Name = QStringLiteral("Maria da Silva");
        s.Document = QStringLiteral("529.982.247-25");
        s.Street = QStringLiteral("Rua das Flores");
        s.Number = QStringLiteral("10");
        s.District = QStringLiteral("Centro");
        s.City = QStringLiteral("Campinas");
        s.State = QStringLiteral("SP");
        s.PostalCode = QStringLiteral("13010-100");
        return t;
    }

    QByteArray remittanceBytes(int number = 1)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        boleto.GenerateRemittanceToStream(number, buffer);
        return buffer.data();
    }

    /// The remittance as lines; every line is checked to end with CR LF.
    QStringList remittance(int number = 1)
    {
        const QByteArray bytes = remittanceBytes(number);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }

    void readReturn(QByteArray bytes)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        boleto.ReadReturn(&buffer);
    }

    /// Reads a return straight through the bank class, past the component's own checks.
    void readReturnByBank(QByteArray bytes, TZERuLayoutRemessa layout)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TZERuArquivoRetorno file(buffer);
        boleto.LayoutRemessa = layout;
        if (layout == TZERuLayoutRemessa::c240)
            bank().ReadReturn240(file);
        else
            bank().ReadReturn400(file);
    }

    const TZERuTitulo& read(int i) const { return boleto.ListadeBoletos()[i]; }
};

/// Column `first` to `last` (1-based, inclusive) of a record.
inline QString field(const QString& line, int first, int last) { return line.mid(first - 1, last - first + 1); }

} // namespace zedmar::test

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

/// What a bank's test title is made of where the banks' tests differ: by default the March 2025
/// title of 150.00 to Maria da Silva in Campinas, identified as "VENDA <document>".
struct TitleSample {
    QDate documentDate = QDate(2025, 3, 1);
    QDate due = QDate(2025, 3, 10);
    Currency amount = Currency(150);
    QString payerName = QStringLiteral("Maria da Silva");
    QString street = QStringLiteral("Rua das Flores");
    QString city = QStringLiteral("Campinas");
    QString state = QStringLiteral("SP");
    QString postalCode = QStringLiteral("13010-100");
    bool companyTitleId = true;

    /// The October 2024 title of 100.00 to José da Conceição, without the beneficiary's
    /// identification, in the bank's town.
    static TitleSample october2024(const char* city, const char* state, const char* postalCode)
    {
        TitleSample s;
        s.documentDate = QDate(2024, 10, 1);
        s.due = QDate(2024, 10, 10);
        s.amount = Currency(100);
        s.payerName = QStringLiteral("José da Conceição");
        s.city = QString::fromUtf8(city);
        s.state = QString::fromUtf8(state);
        s.postalCode = QString::fromUtf8(postalCode);
        s.companyTitleId = false;
        return s;
    }
};

/// A title of the sample to a natural person (CPF 529.982.247-25) at number 10, Centro.
inline TZERuTitulo& addSampleTitle(TZERuBoleto& boleto, const QString& carteira, const QString& nossoNumero,
                                   const QString& document, const TitleSample& sample)
{
    TZERuTitulo& t = boleto.AddTitle();
    t.StoreCarteira(carteira);
    t.StoreNossoNumero(nossoNumero);
    t.DocumentNumber = document;
    if (sample.companyTitleId)
        t.CompanyTitleId = QStringLiteral("VENDA ") + document;
    t.StoreDueDate(sample.due);
    t.DocumentDate = sample.documentDate;
    t.StoreAmount(sample.amount);
    TZERuSacado& s = t.Sacado();
    s.PersonKind = TZERuPessoa::pFisica;
    s.Name = sample.payerName;
    s.Document = QStringLiteral("529.982.247-25");
    s.Street = sample.street;
    s.Number = QStringLiteral("10");
    s.District = QStringLiteral("Centro");
    s.City = sample.city;
    s.State = sample.state;
    s.PostalCode = sample.postalCode;
    return t;
}

/// Puts the component on the bank with the beneficiary every bank's tests share: the company
/// "Loja Exemplo Ltda", CNPJ 11.222.333/0001-81; the bank's own data is set on what it returns.
inline TZERuCedente& startBank(TZERuBoleto& boleto, TZERuTipoCobranca type)
{
    boleto.Banco().SetTipoCobranca(type);
    TZERuCedente& c = boleto.Cedente();
    c.Nome = QStringLiteral("Loja Exemplo Ltda");
    c.SetCNPJCPF(QStringLiteral("11222333000181"));
    return c;
}

struct BankFixture : ::testing::Test {
    TZERuBoleto boleto;
    /// What `payerTitle` makes.
    TitleSample sample;

    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(9, 15, 0)));
        RegisterBankClasses();
    }
    void TearDown() override { Clock::reset(); }

    /// Today is `day`, at 09:15.
    static void startAt(const QDate& day) { Clock::setFixed(QDateTime(day, QTime(9, 15, 0))); }

    TZERuCedente& beneficiary(TZERuTipoCobranca type) { return startBank(boleto, type); }

    TZERuBancoClass& bank() { return boleto.Banco().BancoClass(); }

    /// A title of the fixture's sample (by default due on 10 March 2025, 150.00, to a natural
    /// person in Campinas).
    TZERuTitulo& payerTitle(const QString& carteira, const QString& nossoNumero, const QString& document)
    {
        return addSampleTitle(boleto, carteira, nossoNumero, document, sample);
    }

    QByteArray remittanceBytes(int number = 1) { return test::remittanceBytes(boleto, number); }
    static QByteArray remittanceBytes(TZERuBoleto& b, int number = 1) { return test::remittanceBytes(b, number); }

    /// The remittance as lines; every line is checked to end with CR LF.
    QStringList remittance(int number = 1) { return remittanceLines(boleto, number); }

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

/*
 * Builds the state every boleto print test starts from, plus helpers that read exported PDFs back
 * through external command-line tools. SetUp pins the clock, registers the real and test bank
 * classes, fills a Bradesco beneficiary and links the print component fc to the boleto. Tests then
 * add titles with addTitle or addTitles, export with pdf(), and inspect the output with pdfText,
 * pdfPages, pageImage and symbols. Each test writes into its own freshly emptied folder named
 * after it, and messageOf turns a BoletoException into its text so refusals can be compared as
 * strings.
 */
#pragma once
// The boleto print tests' fixture: a Bradesco beneficiary with five titles, the print
// component linked to it, and the tools that read its output back (pdftotext, pdftoppm,
// zbarimg).

#include "collections/banks/BankTable.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/ZERuBoleto.h"
#include "collections/boletoprint/ZERuBoletoFCFortes.h"
#include "collections/pix/PixUtil.h"
#include "platform/core/Clock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace boletotest {

using namespace zedmar;

// The folder is removed and recreated on every call, so files from an earlier run of the same test
// never survive into this one. ZEDMAR_TEST_WORK moves the base folder away from the system temp
// folder.
inline QString workDir(const QString& sub)
{
    QString base = qEnvironmentVariable("ZEDMAR_TEST_WORK");
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/zedmar-boletoprint-tests");
    const QString dir = base + u'/' + sub;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

// Golden texts are looked up under this folder. Without ZEDMAR_TEST_DATA they are looked up
// relative to the directory the tests run from.
inline QString dataDir()
{
    const QString d = qEnvironmentVariable("ZEDMAR_TEST_DATA");
    return d.isEmpty() ? QStringLiteral(".") : d;
}

// Waits up to two minutes and returns standard output only. A program that fails to start, times
// out or writes only to stderr gives an empty or partial string rather than an error, so callers
// see missing text or symbols, not an exception.
inline QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Tests that read output back skip when any of these four programs is not found on the search
// path.
inline bool haveTools()
{
    for (const char* tool : {"pdftotext", "pdftoppm", "zbarimg", "pdfinfo"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

// -layout keeps the columns where the page puts them, and "-" sends the text to stdout. Pages come
// out separated by form feeds, which callers split on.
inline QString pdfText(const QString& pdf) { return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }

inline int pdfPages(const QString& pdf)
{
    // Finds the "Pages:" line and skips its six-character label, so "Pages:   5" gives 5. The
    // result is -1 when no such line exists, for example when pdfinfo could not run.
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

/// The page as a PNG at `dpi` ("<stem>-1.png" ...); returns the file of the page.
inline QString pageImage(const QString& pdf, int page, const QString& stem, int dpi = 200)
{
    // -f and -l render just the one page, and -singlefile drops the page suffix pdftoppm would
    // otherwise add. The image is therefore written exactly to <stem>.png, the name returned.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                                     QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), pdf, stem});
    return stem + QStringLiteral(".png");
}

/// What zbarimg reads in the image: "I2/5:<digits>", "QR-Code:<text>" ... one per symbol.
inline QStringList symbols(const QString& image)
{
    QStringList out;
    // --quiet drops zbarimg's scan summary, leaving one symbol per line. Blank lines are skipped
    // and each line is trimmed.
    for (const QString& line : run(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), image}).split(u'\n'))
        if (!line.trimmed().isEmpty())
            out << line.trimmed();
    return out;
}

/// The EMV text of a dynamic PIX code, as the bank's web service gives it, with its CRC.
inline QString pixEmv()
{
    // The CRC is computed over the text exactly as written and appended to it. The PIX test checks
    // the same relation on what zbarimg decodes.
    const QString text = QStringLiteral("00020101021226470014br.gov.bcb.pix2525pix.example.com/qr/v2/abc"
                                        "5204000053039865802BR5917Loja Exemplo Ltda6008Campinas"
                                        "61081301000062070503***6304");
    return text + PixCRC16(text);
}

/// A bank of the tests with the number and check digit it is given (a check digit above 9
/// prints "X"); its free field is the nosso número and the account.
class NumberedBank : public TZERuBancoClass {
public:
    NumberedBank(TZERuBanco* owner, int numero, int digito) : TZERuBancoClass(owner)
    {
        Numero = numero;
        Digito = digito;
        Nome = QStringLiteral("BANCO TESTE %1").arg(numero);
        CarteiraLength = 2;
    }
    QString BarcodeFreeField(const TZERuTitulo& t) override
    {
        // Left-pads the nosso número to 11 digits and fills up to 25 characters with zeros. For
        // example, 1001 gives 00000001001 followed by 14 zeros.
        return (t.NossoNumero().rightJustified(11, u'0') + QStringLiteral("00000000000000")).left(25);
    }
};

// Two existing collection types are given to the test banks: BankOneType prints as bank 001-9 and
// BankXType as 104-X.
inline constexpr TZERuTipoCobranca BankOneType = TZERuTipoCobranca::cobBancoQITechSCD;
inline constexpr TZERuTipoCobranca BankXType = TZERuTipoCobranca::cobBancoFibra;

// SetUp calls this right after RegisterBankClasses, so the two test banks are the last classes
// registered under these types.
inline void registerTestBanks()
{
    TZERuBanco::RegisterBankClass(BankOneType, [](TZERuBanco* owner) { return std::unique_ptr<TZERuBancoClass>(new NumberedBank(owner, 1, 9)); });
    TZERuBanco::RegisterBankClass(BankXType, [](TZERuBanco* owner) { return std::unique_ptr<TZERuBancoClass>(new NumberedBank(owner, 104, 10)); });
}

class BoletoPrint : public ::testing::Test {
protected:
    TZERuBoleto boleto;
    TZERuBoletoFCFortes fc;
    QString dir;

    void SetUp() override
    {
        // Makes "today" 05/03/2025, the processing date the zero-date test expects. TearDown
        // resets the clock.
        Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(9, 15, 0)));
        RegisterBankClasses();
        registerTestBanks();
        // Bradesco's number box, 237-2, is what the layout test looks for in every PDF.
        boleto.Banco().SetTipoCobranca(TZERuTipoCobranca::cobBradesco);
        TZERuCedente& c = boleto.Cedente();
        c.Nome = QStringLiteral("Loja Exemplo Ltda");
        c.FantasiaCedente = QStringLiteral("Loja Exemplo");
        c.SetCNPJCPF(QStringLiteral("11222333000181"));
        c.SetAgencia(QStringLiteral("1234"));
        c.AgenciaDigito = QStringLiteral("5");
        c.SetConta(QStringLiteral("12345"));
        c.ContaDigito = QStringLiteral("6");
        c.CodigoCedente = QStringLiteral("4567890");
        c.Logradouro = QStringLiteral("Rua XV de Novembro");
        c.NumeroRes = QStringLiteral("1500");
        c.Complemento = QStringLiteral("Sala 3");
        c.Bairro = QStringLiteral("Centro");
        c.Cidade = QStringLiteral("Campinas");
        c.UF = QStringLiteral("SP");
        c.CEP = QStringLiteral("13010000");
        c.Telefone = QStringLiteral("(19) 3232-1000");
        boleto.Banco().SetOrientacoesBanco({QStringLiteral("Pagável em qualquer agência bancária até o vencimento.")});
        // Links the component to this boleto. The preview, setup and progress flags are switched
        // off so exports run without dialogs.
        fc.SetZERuBoleto(&boleto);
        fc.MostrarPreview = false;
        fc.MostrarSetup = false;
        fc.MostrarProgresso = false;
        fc.SoftwareHouse = QStringLiteral("Zedmar Sistemas");
        // The folder is named after the running test, so tests never share output files.
        dir = workDir(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    void TearDown() override { Clock::reset(); }

    /// Title n (1 ...): instalment n of `count`, 1.234,56 + n reais, due on the 10th of month n.
    TZERuTitulo& addTitle(int n, int count = 5)
    {
        TZERuTitulo& t = boleto.AddTitle();
        t.StoreCarteira(QStringLiteral("09"));
        // Nosso número is 1000 + n, for example 1001 for the first title.
        t.StoreNossoNumero(QString::number(1000 + n));
        t.DocumentNumber = QStringLiteral("NF-123/%1").arg(n);
        // n must stay at most 9, since a month beyond 12 makes the QDate invalid. For example, n =
        // 1 is due 10/04/2025 and n = 5 is due 10/08/2025.
        t.StoreDueDate(QDate(2025, 3 + n, 10));
        t.DocumentDate = QDate(2025, 3, 1);
        // The amount is 123456 + 100n centavos, scaled by 100 into Currency's raw units. For
        // example, n = 1 gives 123556 centavos, printed 1.235,56, the figure the separator test
        // looks for.
        t.StoreAmount(Currency::fromRaw(std::int64_t(123456 + n * 100) * 100));
        t.InstalmentNumber = n;
        t.InstalmentCount = count;
        t.LocalPagamento = QStringLiteral("Pagável preferencialmente na rede Bradesco ou no Bradesco expresso");
        t.Messages << QStringLiteral("Não receber após 30 dias do vencimento.");
        t.Sacado().PersonKind = TZERuPessoa::pFisica;
        t.Sacado().Name = QStringLiteral("Maria da Silva %1").arg(n);
        t.Sacado().Document = QStringLiteral("529.982.247-25");
        t.Sacado().Street = QStringLiteral("Rua das Flores");
        t.Sacado().Number = QStringLiteral("10");
        t.Sacado().Complement = QStringLiteral("Apto 21");
        t.Sacado().District = QStringLiteral("Cambuí");
        t.Sacado().City = QStringLiteral("Campinas");
        t.Sacado().State = QStringLiteral("SP");
        t.Sacado().PostalCode = QStringLiteral("13024-000");
        t.Competence() = QStringLiteral("03/2025");
        t.DetailLines() = QStringList{QStringLiteral("Mensalidade de manutenção de equipamentos"), QStringLiteral("Visita técnica extra: R$ 80,00")};
        // Only the first title has a guarantor, and it carries a CNPJ.
        if (n == 1) {
            TZERuSacadoAvalista& g = t.Sacado().Guarantor();
            g.PersonKind = TZERuPessoa::pJuridica;
            g.Name = QStringLiteral("Distribuidora Final S/A");
            g.Document = QStringLiteral("11444777000161");
            g.Street = QStringLiteral("Av. Brasil");
            g.Number = QStringLiteral("200");
            g.District = QStringLiteral("Jardim");
            g.City = QStringLiteral("Sumaré");
            g.State = QStringLiteral("SP");
            g.PostalCode = QStringLiteral("13170-000");
        }
        return t;
    }
    void addTitles(int count = 5)
    {
        for (int n = 1; n <= count; ++n)
            addTitle(n, count);
    }

    // Both values come from the bank's own routines, so tests compare printed output with what the
    // bank computes rather than with fixed strings. The digitable line is derived from the
    // barcode.
    QString barcodeOf(int index) { return boleto.Banco().BuildBarcode(boleto.ListadeBoletos()[index]); }
    QString lineOf(int index) { return boleto.Banco().BuildDigitableLine(barcodeOf(index), boleto.ListadeBoletos()[index]); }

    /// Every title on the layout into <dir>/<name>.pdf.
    QString pdf(TZERuBolLayOut layout, const QString& name)
    {
        // Sets the layout and the target file on the shared component, then exports. Every title
        // is printed unless a test has set IndividualTitleIndex; the path returned is the one
        // GeneratePdf reports.
        fc.LayOut = layout;
        fc.SetNomeArquivo(dir + u'/' + name + QStringLiteral(".pdf"));
        return fc.GeneratePdf();
    }
};

// Returns the exception's text, or an empty string when call returns normally. Any exception other
// than BoletoException passes through to the test.
inline QString messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const BoletoException& e) {
        return e.text();
    }
    return {};
}

} // namespace boletotest

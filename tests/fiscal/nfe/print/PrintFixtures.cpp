/*
 * Fills sample notes for the print tests and wraps the tools that read their output. FillReceipt
 * and FillDanfe start from the writer fixtures (FillNFCe, FillBasic), set their own header, items,
 * totals and protocol, and only then call SetKey, because the key is built from header fields; the
 * QR code in FillReceipt embeds the key and so comes after it. drawnTexts flattens a rendered
 * document into its texts. workDir gives each test an emptied scratch folder. run starts an
 * external program and returns its standard output, which pdfText, pdfPage, decodeSymbols,
 * pdfPageSize and pdfPageCount parse.
 */
#include "PrintFixtures.h"

#include "fiscal/nfe/model/ZERuDFeUtil.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/writer/Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>

namespace printfix {

namespace {
// Amounts with cents are given as text and parsed; whole amounts elsewhere use Currency(int).
Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }
} // namespace

void SetKey(TNFe& nfe)
{
    // The key comes from state code, emission date, emitter document, series, number, code and
    // model, so changing any of these after SetKey leaves the stored key stale.
    nfe.infNFe.ID = QStringLiteral("NFe")
                    + BuildAccessKey(nfe.ide.cUF, nfe.ide.dEmi, nfe.Emit.CNPJCPF, nfe.ide.serie, nfe.ide.nNF, 1, nfe.ide.cNF, nfe.ide.mod);
}

void FillReceipt(TNFe& nfe)
{
    // Starts from the NFC-e writer fixture and overrides it to match the printed receipt the tests
    // expect.
    FillNFCe(nfe);
    nfe.ide.nNF = 123;
    nfe.ide.dEmi = FiscalDateTime(2026, 12, 10, 14, 35, 12);
    nfe.Emit.xNome = QStringLiteral("MERCEARIA BOM PREÇO LTDA");
    nfe.Emit.xFant = QStringLiteral("MERCEARIA BOM PREÇO");
    nfe.Emit.enderEmit.xLgr = QStringLiteral("RUA DOS ANDRADAS");
    nfe.Emit.enderEmit.nro = QStringLiteral("1250");
    nfe.Emit.enderEmit.xBairro = QStringLiteral("CENTRO");
    nfe.Emit.enderEmit.CEP = 1208000;
    nfe.Emit.enderEmit.fone = QStringLiteral("1133334444");
    TDetCollectionItem& second = AddItem(nfe, QStringLiteral("LEITE INTEGRAL UHT 1L CAIXA"));
    second.prod.cProd = QStringLiteral("7891000100103");
    // Six at 4.89 gives 6 × 4.89 = 29.34, with a 1.34 discount leaving 28.00 net.
    second.prod.qCom = Currency(6);
    second.prod.vUnCom = 4.89;
    second.prod.vProd = money("29.34");
    second.prod.vDesc = money("1.34");
    TDetCollectionItem& third = AddItem(nfe, QStringLiteral("PAO FRANCES KG"));
    third.prod.uCom = QStringLiteral("KG");
    // 0.575 kg at 15.90 is 9.1425, stored as 9.14.
    third.prod.qCom = money("0.575");
    third.prod.vUnCom = 15.9;
    third.prod.vProd = money("9.14");
    TICMSTot& t = nfe.total.ICMSTot;
    t.vProd = money("78.48");
    t.vDesc = money("1.34");
    // Note total is products minus discount: 78.48 - 1.34 = 77.14.
    t.vNF = money("77.14");
    t.vTotTrib = money("12.35");
    // Drops whatever payments FillNFCe added, so only the two below remain.
    nfe.pag.Clear();
    TpagCollectionItem& cash = nfe.pag.Add();
    cash.tPag = TPaymentForm::fpDinheiro;
    cash.vPag = Currency(50);
    TpagCollectionItem& card = nfe.pag.Add();
    card.tPag = TPaymentForm::fpCartaoDebito;
    card.tBand = TCardBrand::bcVisa;
    card.vPag = money("37.14");
    // Paid 50 + 37.14 = 87.14; less 10 change, that is the 77.14 note total.
    nfe.pag.vTroco = Currency(10);
    nfe.infAdic.infCpl = QStringLiteral("Obrigado pela preferência;Volte sempre");
    // Called after nNF and dEmi are final; the QR code below reads the resulting key.
    SetKey(nfe);
    const QString key = OnlyDigits(nfe.infNFe.ID);
    nfe.protNFe.cStat = 100;
    nfe.protNFe.nProt = QStringLiteral("135260000123456");
    nfe.protNFe.dhRecbto = FiscalDateTime(2026, 12, 10, 14, 35, 20);
    // The QR text is the URL, the key digits and a fixed trailer; the receipt test expects zbarimg
    // to read back exactly this string.
    nfe.infNFeSupl.qrCode = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/qrcode?p=") + key
                            + QStringLiteral("|2|1|1|3A4F9C0D1E2B7A6C5D4E3F2A1B0C9D8E7F6A5B4C");
    nfe.infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
}

void FillDanfe(TNFe& nfe, int items, int number)
{
    FillBasic(nfe, 4.0, 55);
    nfe.ide.nNF = number;
    // Adds items - 1 more items named from "PRODUTO 2" upward; for one item or fewer the loop adds
    // none.
    for (int i = 1; i < items; ++i)
        AddItem(nfe, QStringLiteral("PRODUTO %1").arg(i + 1));
    // Each item counts 100 in the totals, so three items give 300.
    nfe.total.ICMSTot.vProd = Currency(100 * items);
    nfe.total.ICMSTot.vNF = Currency(100 * items);
    // The key is built after nNF takes the requested number.
    SetKey(nfe);
    nfe.protNFe.cStat = 100;
    nfe.protNFe.nProt = QStringLiteral("135260000654321");
    nfe.protNFe.dhRecbto = FiscalDateTime(2024, 5, 10, 10, 31, 0);
}

QString drawnTexts(const zedmar::print::RenderedDocument& doc, int page)
{
    QStringList texts;
    // A negative page takes every page; a page past the end matches none and gives an empty
    // string.
    for (std::size_t p = 0; p < doc.pages.size(); ++p)
        if (page < 0 || std::size_t(page) == p)
            for (const zedmar::print::PageItem& item : doc.pages[p].items)
                if (item.kind == zedmar::print::PageItem::Kind::Text)
                    texts << item.text;
    // One text per line, in drawing order; texts that hold line breaks themselves add more lines.
    return texts.join(u'\n');
}

QString workDir(const QString& sub)
{
    // ZEDMAR_TEST_WORK picks the base folder; when unset, a folder under the system temp path is
    // used.
    QString base = qEnvironmentVariable("ZEDMAR_TEST_WORK");
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/zedmar-nfe-print-tests");
    const QString dir = base + u'/' + sub;
    // The folder is wiped and made again, so every caller starts empty, and two callers with the
    // same name share and clear the same folder.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

bool haveTool(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Waits at most 60 seconds; the exit status is not checked, so a failed or missing program
    // just yields whatever output was read, often empty.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString& pdf) { return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }

QString pdfPage(const QString& pdf, int dpi, int page)
{
    // The PNG goes next to the PDF, named after it with "-p" and the page number.
    const QString stem = QFileInfo(pdf).path() + u'/' + QFileInfo(pdf).completeBaseName() + QStringLiteral("-p%1").arg(page);
    // -f and -l both take page, so only that page is drawn; -singlefile makes pdftoppm write
    // stem.png without its own page suffix.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-singlefile"), pdf, stem});
    return stem + QStringLiteral(".png");
}

QStringList decodeSymbols(const QString& png)
{
    // Empty lines, such as the one after the last newline, are dropped.
    return run(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), png}).split(u'\n', Qt::SkipEmptyParts);
}

QSizeF pdfPageSize(const QString& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    // pdfinfo reports the first page's size in points; without a match an empty size is returned.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

int pdfPageCount(const QString& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // Without a "Pages:" line in the output, 0 is returned.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace printfix

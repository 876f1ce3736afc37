// The NFC-e receipt: file names, roll widths, the texts of each state, the QR code, golden texts.

#include "PrintFixtures.h"

#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/print/ZERuDANFCeFortesFr.h"
#include "platform/core/Clock.h"
#include "platform/print/ImageDevice.h"
#include "platform/print/PagePainter.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Holds one authorised NFC-e and the receipt printer, with PDFs written to a fresh scratch folder
// and no preview shown.
struct Receipt {
    TZERuNFe nfe;
    TZERuNFeDANFCeFortes danfce;
    TNFe* doc;
    QString dir;
    explicit Receipt(const QString& folder)
    {
        danfce.SetZERuNFe(&nfe);
        doc = &nfe.NotasFiscais.AddNote().NFe;
        printfix::FillReceipt(*doc);
        // workDir empties the folder, so files from an earlier run cannot satisfy the existence
        // checks.
        dir = printfix::workDir(folder);
        danfce.SetPathPDF(dir);
        danfce.MostraPreview = false;
    }
    QString pdf()
    {
        // Prints again on each call, so changes made to the note or the settings since the last
        // call appear in the new PDF.
        danfce.ImprimirDANFEPDF(doc);
        return danfce.ArquivoPDF();
    }
    /// The texts of the receipt, one a line (a text wrapped on the roll joined again).
    QString texts(bool cancelled = false)
    {
        // Only Detail band texts are joined; a text the roll width wrapped onto several lines
        // becomes one line again, so the expectations need not depend on the wrap.
        QStringList texts = danfce.Render(doc, cancelled, false).texts(zedmar::print::BandKind::Detail);
        for (QString& t : texts)
            t.replace(u'\n', u' ');
        return texts.join(u'\n');
    }
};

/// The golden text beside the tests, compared line by line with blanks trimmed.
QString normalized(const QString& text)
{
    // simplified() squeezes the blanks that pdftotext -layout puts in, and empty lines are
    // dropped, so only the words and their order are compared.
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        const QString t = line.simplified();
        if (!t.isEmpty())
            lines << t;
    }
    return lines.join(u'\n');
}

void expectGolden(const QString& actual, const QString& name)
{
    // Golden files are read from ZEDMAR_TEST_DATA/golden.
    const QString path = qEnvironmentVariable("ZEDMAR_TEST_DATA") + QStringLiteral("/golden/") + name;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // When the golden file is missing, the normalized output is written under
        // ZEDMAR_TEST_WORK/golden-novo and the test fails, leaving that candidate file there to
        // inspect.
        QDir().mkpath(qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/golden-novo"));
        QFile out(qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/golden-novo/") + name);
        if (out.open(QIODevice::WriteOnly))
            out.write(normalized(actual).toUtf8() + '\n');
        ADD_FAILURE() << "golden file missing: " << path.toStdString() << " (written to " << out.fileName().toStdString() << ")";
        return;
    }
    EXPECT_EQ(normalized(actual), normalized(QString::fromUtf8(f.readAll()))) << name.toStdString();
}

} // namespace

TEST(Receipt, PdfIsNamedAfterTheKeyAndAsWideAsTheRoll)
{
    Receipt r(QStringLiteral("recibo-nome"));
    const QString key = OnlyDigits(r.doc->infNFe.ID);
    // The PDF is named after the key digits plus "-nfe.pdf".
    EXPECT_EQ(r.pdf(), r.dir + u'/' + key + QStringLiteral("-nfe.pdf"));
    EXPECT_TRUE(QFile::exists(r.danfce.ArquivoPDF()));
    r.danfce.ImprimirEVENTOPDF(r.doc);
    // The cancellation print writes "-cancelado-nfe.pdf" beside it, under the same key.
    EXPECT_EQ(r.danfce.ArquivoPDF(), r.dir + u'/' + key + QStringLiteral("-cancelado-nfe.pdf"));
    // The name checks above need no tool; only the size checks below skip when pdfinfo is absent.
    if (!printfix::haveTool(QStringLiteral("pdfinfo")))
        GTEST_SKIP() << "pdfinfo";
    const struct {
        int pixels;
        double mm;
    } rolls[] = {{302, 80}, {219, 58}};
    // 302 pixels is an 80 mm roll and 219 a 58 mm roll, so the pages must be 80 × 72 / 25.4 ≈
    // 226.8 and 58 × 72 / 25.4 ≈ 164.4 points wide, within half a point.
    for (const auto& roll : rolls) {
        r.danfce.LarguraBobina = roll.pixels;
        const QSizeF size = printfix::pdfPageSize(r.pdf());
        EXPECT_NEAR(size.width(), roll.mm * 72 / 25.4, 0.5) << roll.pixels;
        // Height above width shows the page is one long strip, as on a roll.
        EXPECT_GT(size.height(), size.width()) << roll.pixels;
    }
}

TEST(Receipt, NoDocumentAndNoLinkIsRefused)
{
    // No component was linked with SetZERuNFe, and the note is null as well.
    TZERuNFeDANFCeFortes danfce;
    try {
        danfce.ImprimirDANFEPDF(nullptr);
        // Reached only when no exception is thrown.
        ADD_FAILURE() << "no component";
    } catch (const EZERuNFeException& e) {
        EXPECT_EQ(e.Message(), "Componente ZERuNFe não atribuído");
    }
}

TEST(Receipt, PdfShowsNumberConsumerAndAQrCodeThatReadsBack)
{
    if (!printfix::haveTool(QStringLiteral("pdftotext")) || !printfix::haveTool(QStringLiteral("zbarimg")))
        GTEST_SKIP() << "poppler-utils / zbar-tools";
    Receipt r(QStringLiteral("recibo-pdf"));
    QString text = printfix::pdfText(r.pdf());
    EXPECT_TRUE(text.contains("NFC-e nº 000000123 Série 001 10/12/2026 14:35:12")) << text.toStdString();
    EXPECT_TRUE(text.contains("CONSUMIDOR NÃO IDENTIFICADO")) << text.toStdString();
    EXPECT_TRUE(text.contains("Protocolo de Autorização: 135260000123456"));
    // Read at 300 dpi; exactly one symbol must be found, holding the note's QR text.
    const QStringList symbols = printfix::decodeSymbols(printfix::pdfPage(r.danfce.ArquivoPDF(), 300));
    EXPECT_EQ(symbols, QStringList{"QR-Code:" + r.doc->infNFeSupl.qrCode});

    // With a recipient CPF and name, the consumer line gives the CPF formatted with its dots and
    // dash.
    r.doc->dest.CNPJCPF = QStringLiteral("12345678909");
    r.doc->dest.xNome = QStringLiteral("MARIA DA SILVA");
    text = printfix::pdfText(r.pdf());
    EXPECT_TRUE(text.contains("CONSUMIDOR CPF: 123.456.789-09")) << text.toStdString();
    EXPECT_TRUE(text.contains("MARIA DA SILVA"));
    // A 14-digit document is printed as a CNPJ instead.
    r.doc->dest.CNPJCPF = QStringLiteral("11444777000161");
    EXPECT_TRUE(printfix::pdfText(r.pdf()).contains("CONSUMIDOR CNPJ: 11.444.777/0001-61"));
}

TEST(Receipt, StatesOfTheReceiptChangeItsLines)
{
    Receipt r(QStringLiteral("recibo-estados"));
    // Authorised note: no copy label, and the key printed in its grouped form.
    QString text = r.texts();
    EXPECT_FALSE(text.contains("Via Empresa"));
    EXPECT_TRUE(text.contains(FormatAccessKey(r.doc->infNFe.ID)));

    // Not yet authorised: the company's copy, no protocol lines, and a warning for the key.
    r.doc->protNFe.nProt.clear();
    r.doc->protNFe.cStat = 0;
    text = r.texts();
    EXPECT_TRUE(text.contains("NFC-e nº 000000123 Série 001 10/12/2026 14:35:12 Via Empresa")) << text.toStdString();
    EXPECT_FALSE(text.contains("Protocolo de Autorização"));
    EXPECT_TRUE(text.contains("NFC-E NÃO ENVIADA PARA SEFAZ"));
    EXPECT_FALSE(text.contains(FormatAccessKey(r.doc->infNFe.ID)));
    // With the consumer copy flag on, the same header line names the consumer's copy instead.
    r.danfce.ConsumerCopy = true;
    EXPECT_TRUE(r.texts().contains(" Via Consumidor"));

    // Contingency without protocol.
    r.doc->ide.tpEmis = TfisTipoEmissao::teOffLine;
    text = r.texts();
    EXPECT_EQ(text.count("EMITIDA EM CONTINGÊNCIA"), 2); // the notice band and the consumer block
    EXPECT_TRUE(text.contains("Pendente de Autorização"));

    // Homologation.
    Receipt h(QStringLiteral("recibo-homologacao"));
    h.doc->ide.tpAmb = TfisTipoAmbiente::taHomologacao;
    text = h.texts();
    EXPECT_TRUE(text.contains("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"));
    EXPECT_TRUE(text.contains("SEM VALOR FISCAL"));
    // The cancelled render prints the homologation notice and the no-value warning as one line.
    EXPECT_TRUE(h.texts(true).contains("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"));
}

TEST(Receipt, ItemLinesFollowTheirSettings)
{
    Receipt r(QStringLiteral("recibo-itens"));
    QString text = r.texts();
    EXPECT_TRUE(text.contains("002 7891000100103 LEITE INTEGRAL UHT 1L CAIXA"));
    // 29.34 less the 1.34 discount gives the 28,00 net value.
    EXPECT_TRUE(text.contains("Desconto\n-1,34\nValor Líquido\n28,00"));
    // The item count is padded to three digits.
    EXPECT_TRUE(text.contains("QTD. TOTAL DE ITENS\n003"));
    EXPECT_TRUE(text.contains("VALOR A PAGAR R$\n77,14"));
    EXPECT_TRUE(text.contains("Troco R$\n10,00"));
    EXPECT_TRUE(text.contains("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ 12,35"));

    // Discount and freight: the net value follows the freight line only.
    TProd& p = r.doc->det[1].prod;
    p.vFrete = Currency(2);
    text = r.texts();
    // Freight is added after the discount: 29.34 - 1.34 + 2.00 = 30,00.
    EXPECT_TRUE(text.contains("Desconto\n-1,34\nFrete\n+2,00\nValor Líquido\n30,00")) << text.toStdString();

    // With items off, neither the item lines nor their column header are printed.
    r.danfce.ImprimeItens = false;
    text = r.texts();
    EXPECT_FALSE(text.contains("LEITE"));
    EXPECT_FALSE(text.contains("Descrição"));

    r.danfce.ImprimeItens = true;
    r.danfce.SetImprimeEmUmaLinha(true);
    const auto doc = r.danfce.Render(r.doc, false, false);
    // In one-line mode every text from a component whose name starts with "mLinhaItem" must hold
    // no line break.
    for (const auto& record : doc.records)
        for (const auto& t : record.texts)
            if (t.component.startsWith("mLinhaItem")) {
                EXPECT_FALSE(t.text.contains(u'\n')) << t.text.toStdString();
            }
}

TEST(Receipt, GoldenTextsAndPageImage)
{
    if (!printfix::haveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext";
    // The clock is fixed so any time the receipt prints from it matches the golden files.
    zedmar::Clock::setFixed(FiscalDateTime(2026, 12, 10, 15, 0, 0));
    Receipt r(QStringLiteral("recibo-golden"));
    // Add() makes the first observation field, so index 0 reaches the same entry for its text.
    r.doc->infAdic.obsCont.Add().xCampo = QStringLiteral("Vendedor");
    r.doc->infAdic.obsCont[0].xTexto = QStringLiteral("JOÃO");
    expectGolden(printfix::pdfText(r.pdf()), QStringLiteral("danfce-venda.txt"));
    // The cancellation PDF is checked against its own golden file.
    r.danfce.ImprimirEVENTOPDF(r.doc);
    expectGolden(printfix::pdfText(r.danfce.ArquivoPDF()), QStringLiteral("danfce-cancelada.txt"));

    // Pages kept for the eye: 80 mm and 58 mm, the side QR block.
    const QString out = printfix::workDir(QStringLiteral("recibo-imagens"));
    const auto save = [&](const QString& name) {
        const auto doc = r.danfce.Render(r.doc, false, false);
        zedmar::print::PagePainter::toImage(doc.pages.front(), 200).save(out + u'/' + name);
    };
    save(QStringLiteral("danfce-80mm.png"));
    // The 58 mm image uses 219 pixels; 302 brings the roll back to 80 mm before the side QR image.
    r.danfce.LarguraBobina = 219;
    save(QStringLiteral("danfce-58mm.png"));
    r.danfce.LarguraBobina = 302;
    r.danfce.ImprimeQRCodeLateral = true;
    r.doc->dest.CNPJCPF = QStringLiteral("12345678909");
    r.doc->dest.xNome = QStringLiteral("MARIA DA SILVA");
    save(QStringLiteral("danfce-qr-lateral.png"));
    // Drawn as a cancelled receipt for the last image.
    const auto cancelled = r.danfce.Render(r.doc, true, true);
    zedmar::print::PagePainter::toImage(cancelled.pages.front(), 200).save(out + QStringLiteral("/danfce-cancelada.png"));
    // Back to the real clock, so later tests don't see the fixed time.
    zedmar::Clock::reset();
}

// The A4 component: layout choice, print settings, PDF targets, several documents or events in
// one call, chained page numbering.

#include "PrintFixtures.h"

#include "fiscal/nfe/engine/ZERuDFeConfiguracoes.h"
#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

/// A component linked to an NF-e component holding the given notes.
struct Linked {
    TZERuNFe nfe;
    TZERuNFeDANFeRL danfe;
    // danfe is declared after nfe, so it is destroyed first and never outlives the component it
    // points to.
    Linked() { danfe.SetZERuNFe(&nfe); }
    TNFe& add(int number, int items = 2)
    {
        NotaFiscal& note = nfe.NotasFiscais.AddNote();
        printfix::FillDanfe(note.NFe, items, number);
        return note.NFe;
    }
    TInfEventoCollectionItem& event(const TNFe& doc, int seq)
    {
        TInfEventoCollectionItem& e = nfe.EventoNFe.Evento.Add();
        e.InfEvento.chNFe = OnlyDigits(doc.infNFe.ID);
        e.InfEvento.tpEvento = TEventTypeDFe::teCCe;
        e.InfEvento.nSeqEvento = seq;
        // The Id is "ID110110", the key digits and a two-digit sequence: seq 1 gives the suffix
        // "01". Event PDF file names reuse this Id.
        e.InfEvento.Id = QStringLiteral("ID110110") + e.InfEvento.chNFe + QStringLiteral("%1").arg(seq, 2, 10, QLatin1Char('0'));
        return e;
    }
};

} // namespace

TEST(A4Component, PortraitLayoutClearsTheEanColumn)
{
    // Landscape allows the EAN column. Portrait turns it off and keeps it off even after another
    // SetExibeEAN(true).
    TZERuNFeDANFeRL c;
    c.SetTipoDANFE(TfisTipoImpressao::tiPaisagem);
    c.SetExibeEAN(true);
    EXPECT_TRUE(c.ExibeEAN());
    c.SetTipoDANFE(TfisTipoImpressao::tiRetrato);
    EXPECT_FALSE(c.ExibeEAN());
    c.SetExibeEAN(true);
    EXPECT_FALSE(c.ExibeEAN());
}

TEST(A4Component, PrintSettingsLeaveThePrinterAloneWithoutCopies)
{
    TZERuNFeDANFeRL c;
    c.Impressora = QStringLiteral("Laser do Escritório");
    c.MostraPreview = false;
    c.MostraSetup = true;
    // With zero copies, the printer name and copy count are left untouched. ShowPrintDialog is
    // true with setup on and preview off.
    c.SetNumCopias(0);
    nfeprint::TRLReport none;
    TDFeReportFortes::ApplyPrintSettings(none, c);
    EXPECT_EQ(none.Printer.printerName, "");
    EXPECT_EQ(none.Printer.copies, 1); // the printer device's own default: its setting stays
    EXPECT_TRUE(none.ShowPrintDialog);

    // With three copies the printer name and count are applied. Turning preview on clears
    // ShowPrintDialog.
    c.SetNumCopias(3);
    c.MostraPreview = true;
    nfeprint::TRLReport three;
    TDFeReportFortes::ApplyPrintSettings(three, c);
    EXPECT_EQ(three.Printer.printerName, "Laser do Escritório");
    EXPECT_EQ(three.Printer.copies, 3);
    EXPECT_FALSE(three.ShowPrintDialog);

    c.SetMargemEsquerda(12.5);
    // ApplyMargins copies the left margin. The right margin comes out as 5.1 without having been
    // set on the component.
    TDFeReportFortes::ApplyMargins(three, c);
    EXPECT_EQ(three.Layout.page.marginLeft, 12.5);
    EXPECT_EQ(three.Layout.page.marginRight, 5.1);
}

TEST(A4Component, PdfTargetNeedsANameAndPutsABareOneInTheProgramFolder)
{
    TZERuNFeDANFeRL c;
    nfeprint::TRLPDFFilter filter;
    try {
        // A blank name throws. Surrounding spaces are trimmed, and a bare file name goes into
        // ProgramFolder().
        TDFeReportFortes::PreparePdfFilter(filter, c, QStringLiteral("   "));
        ADD_FAILURE() << "no name";
    } catch (const EZERuException& e) {
        EXPECT_EQ(e.Message(), "Erro ao gerar PDF. Arquivo não informado");
    }
    TDFeReportFortes::PreparePdfFilter(filter, c, QStringLiteral(" danfe.pdf "));
    EXPECT_EQ(filter.FileName, nfeprint::localPath(ProgramFolder() + QStringLiteral("danfe.pdf")));

    const QString dir = printfix::workDir(QStringLiteral("filtro"));
    // Missing folders in the path are created. A folder below a regular file cannot be created,
    // and the message names it with a trailing slash.
    TDFeReportFortes::PreparePdfFilter(filter, c, dir + QStringLiteral("/a/b/danfe.pdf"));
    EXPECT_TRUE(QDir(dir + QStringLiteral("/a/b")).exists());
    QFile blocker(dir + QStringLiteral("/arquivo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        TDFeReportFortes::PreparePdfFilter(filter, c, dir + QStringLiteral("/arquivo/sub/danfe.pdf"));
        ADD_FAILURE() << "folder below a file";
    } catch (const EZERuException& e) {
        EXPECT_EQ(e.Message(), "Erro ao gerar PDF. Diretório: " + dir + "/arquivo/sub/ não pode ser criado");
    }
}

TEST(A4Component, SeveralNotesToPdfGiveOneFileEachListedInOrder)
{
    Linked l;
    const TNFe& first = l.add(1001);
    const TNFe& second = l.add(1002);
    const QString dir = printfix::workDir(QStringLiteral("varias-notas"));
    l.danfe.SetPathPDF(dir);
    // With no note given, each note gets "<key digits>-nfe.pdf", and ArquivoPDF joins the paths
    // with CRLF in note order.
    l.danfe.ImprimirDANFEPDF(nullptr);
    const QString a = dir + u'/' + OnlyDigits(first.infNFe.ID) + QStringLiteral("-nfe.pdf");
    const QString b = dir + u'/' + OnlyDigits(second.infNFe.ID) + QStringLiteral("-nfe.pdf");
    EXPECT_EQ(l.danfe.ArquivoPDF(), a + "\r\n" + b);
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(b));

    // With a document name, each note still gets a file of its own (one name would leave only
    // the last note); a call for one note keeps the name as it is.
    l.danfe.SetNomeDocumento(QStringLiteral("vendas"));
    l.danfe.ImprimirDANFEPDF(nullptr);
    const QString na = dir + QStringLiteral("/vendas-") + OnlyDigits(first.infNFe.ID) + QStringLiteral(".pdf");
    const QString nb = dir + QStringLiteral("/vendas-") + OnlyDigits(second.infNFe.ID) + QStringLiteral(".pdf");
    EXPECT_EQ(l.danfe.ArquivoPDF(), na + "\r\n" + nb);
    EXPECT_TRUE(QFile::exists(na));
    EXPECT_TRUE(QFile::exists(nb));
    // Passing a single note uses the document name as it is, giving "vendas.pdf". pdfinfo, if
    // installed, checks that the title shows note 1002 as 000.001.002.
    l.danfe.ImprimirDANFEPDF(&l.nfe.NotasFiscais[1].NFe);
    EXPECT_EQ(l.danfe.ArquivoPDF(), dir + QStringLiteral("/vendas.pdf"));
    if (printfix::haveTool(QStringLiteral("pdfinfo"))) {
        const QString info = printfix::run(QStringLiteral("pdfinfo"), {l.danfe.ArquivoPDF()});
        EXPECT_TRUE(info.contains("DANFE - Nota fiscal nº 000.001.002")) << info.toStdString();
    }
}

TEST(A4Component, StreamWithoutTargetIsRefused)
{
    Linked l;
    l.add(1001);
    try {
        // The stream overload refuses a null stream with EZERuNFeException.
        l.danfe.ImprimirDANFEPDF(nullptr, nullptr);
        ADD_FAILURE() << "no stream";
    } catch (const EZERuNFeException& e) {
        EXPECT_EQ(e.Message(), "AStream precisa estar definido");
    }
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    l.add(1002);
    // With two notes and one buffer, the buffer ends up holding a single PDF.
    l.danfe.ImprimirDANFEPDF(&buffer, nullptr);
    EXPECT_TRUE(buffer.data().startsWith("%PDF"));
    EXPECT_EQ(buffer.data().count("%%EOF"), 1); // the last note's PDF only
}

TEST(A4Component, EventsOfOneStreamCallMakeOnePdfWithThePagesOfEach)
{
    if (!printfix::haveTool(QStringLiteral("pdfinfo")))
        GTEST_SKIP() << "pdfinfo";
    Linked l;
    const TNFe& first = l.add(1001);
    const TNFe& second = l.add(1002);
    l.event(first, 1);
    l.event(second, 1);
    l.event(first, 2);
    const QString dir = printfix::workDir(QStringLiteral("eventos"));
    QFile file(dir + QStringLiteral("/eventos.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    l.danfe.ImprimirEVENTOPDF(&file, nullptr);
    file.close();
    // Three events in one stream call give one PDF, with a single "%%EOF" and one page per event.
    EXPECT_EQ(printfix::pdfPageCount(file.fileName()), 3);
    QFile written(file.fileName());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().count("%%EOF"), 1);

    // To files, each event has its own, named after its Id; with a document name as well.
    l.danfe.SetPathPDF(dir);
    l.danfe.SetNomeDocumento(QStringLiteral("carta"));
    l.danfe.ImprimirEVENTOPDF(nullptr);
    const QStringList files = l.danfe.ArquivoPDF().split(QStringLiteral("\r\n"));
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()).size(), 3);
    for (const QString& f : files)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    // files[1] belongs to the second event added, on the second note with sequence 1. Its name is
    // the document name, a hyphen, then the event Id without "ID".
    EXPECT_EQ(files[1], dir + QStringLiteral("/carta-110110") + OnlyDigits(second.infNFe.ID) + QStringLiteral("01.pdf"));
}

TEST(A4Component, ChainedDocumentsNumberTheirPagesAnew)
{
    Linked l;
    // Each note has two items, so a single page each. Every page reading 1 shows that numbering
    // restarts for each document in the chain.
    QList<TNFe*> docs{&l.add(1001), &l.add(1002), &l.add(1003)};
    const zedmar::print::RenderedDocument chain = l.danfe.RenderDocuments(l.danfe.LayoutClass(), docs);
    ASSERT_EQ(chain.documentCount(), 3);
    for (const auto& page : chain.pages)
        EXPECT_EQ(page.pageNumber, 1);
}

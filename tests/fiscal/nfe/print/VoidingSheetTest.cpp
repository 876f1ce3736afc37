// The voided-number sheet: what the last voiding sent to the stand-in tax authority left in the
// NF-e component, printed through its DANFE link.

#include "ComponentTestSupport.h"
#include "PrintFixtures.h"

#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/print/ZERuNFeDAInutRLRetrato.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "platform/core/Clock.h"
#include "platform/print/PagePainter.h"

#include <QBuffer>
#include <QFile>

using namespace zedmar::test;
using namespace zedmar::print;

namespace {

// Issuer CNPJ for the voiding requests; the answer carries the same number.
const QString kCnpj = QStringLiteral("11222333000181");

// Builds the authority's answer for the range 10 to 15 of series 1, model 55. The nProt element is
// added only when a protocol is given.
QString voidingAnswer(int cStat, const QString& xMotivo, const QString& protocol)
{
    return QStringLiteral("<retInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infInut><tpAmb>2</tpAmb>"
                          "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo><cUF>35</cUF><ano>24</ano>"
                          "<CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>15</nNFFin>"
                          "<dhRecbto>2024-05-10T10:31:00-03:00</dhRecbto>%3</infInut></retInutNFe>")
        .arg(cStat)
        .arg(xMotivo, protocol.isEmpty() ? QString() : QStringLiteral("<nProt>") + protocol + QStringLiteral("</nProt>"));
}

// Links the DANFE to the fixture's NF-e component and answers every voiding request from the three
// fields below. Those fields are read when each request arrives, so a test can change them between
// requests.
struct VoidingSheet : ComponentFixture {
    VoidingSheet()
    {
        danfe.SetZERuNFe(&nfe);
        sefaz.on(QStringLiteral("nfeInutilizacaoNF"), [this](const TaxAuthorityRequest&) {
            return standInAnswer(QStringLiteral("NFeInutilizacao4"), voidingAnswer(cStat, xMotivo, protocol));
        });
    }
    // Renders the sheet from whatever voiding data the linked component holds at that moment and
    // returns the drawn texts.
    QString texts() { return printfix::drawnTexts(danfe.RenderVoiding(TZERuNFeDANFeRL::VoidingLayoutClass(), danfe.Voiding(), nullptr)); }

    TZERuNFeDANFeRL danfe;
    // The defaults form an accepted answer that carries a protocol.
    int cStat = 102;
    QString xMotivo = QStringLiteral("Inutilizacao de numero homologado");
    QString protocol = QStringLiteral("135240000000777");
};

} // namespace

TEST_F(VoidingSheet, PrintsTheRangeAndProtocolOfTheLastVoidingSent)
{
    // Before any voiding the sheet prints the empty answer: zeros, no protocol.
    const QString empty = texts();
    EXPECT_TRUE(empty.contains("0 a 0")) << qPrintable(empty);
    EXPECT_TRUE(empty.contains("0 - ")) << qPrintable(empty);

    // Voids numbers 10 to 15 of series 1, model 55, for 2024, with a justification that the sheet
    // prints.
    nfe.WebServices().VoidNumberRange(kCnpj, QStringLiteral("Numeracao pulada no sistema"), 2024, 55, 1, 10, 15);
    const QString dir = printfix::workDir(QStringLiteral("inutilizacao"));
    danfe.SetPathPDF(dir);
    danfe.ImprimirINUTILIZACAOPDF(nullptr);
    const QString id = nfe.WebServices().NumberVoiding.ID;
    // The PDF goes into the chosen folder, named by the digits of the voiding ID plus
    // "-procInutNFe.pdf".
    ASSERT_EQ(danfe.ArquivoPDF(), dir + u'/' + OnlyDigits(id) + QStringLiteral("-procInutNFe.pdf"));
    // The text checks need the pdftotext tool; without it the rest of the test is skipped.
    if (!printfix::haveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext ausente";
    const QString text = printfix::pdfText(danfe.ArquivoPDF());
    // The protocol is followed by the answer's receipt time as dd/MM/yyyy hh:mm:ss, and status and
    // reason are joined by " - ".
    for (const char* expected : {"INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E", "10 a 15", "135240000000777 10/05/2024 10:31:00",
                                 "102 - Inutilizacao de numero homologado", "HOMOLOGAÇÃO - SEM VALOR FISCAL",
                                 "Numeracao pulada no sistema", "Zedmar - Sistema de Gestão Comercial"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << qPrintable(text);
    EXPECT_EQ(printfix::pdfPageCount(danfe.ArquivoPDF()), 1);
    printfix::pdfPage(danfe.ArquivoPDF(), 160);

    // A refused range raises, and the sheet shows that answer under that request.
    cStat = 563;
    xMotivo = QStringLiteral("Rejeicao: Faixa de inutilizacao ja utilizada");
    protocol.clear();
    EXPECT_EQ(raisedText([&] {
                  nfe.WebServices().VoidNumberRange(kCnpj, QStringLiteral("Outra faixa pulada no sistema"), 2024, 55, 1, 10, 15);
              }),
              xMotivo);
    const QString refused = texts();
    EXPECT_TRUE(refused.contains("563 - Rejeicao: Faixa de inutilizacao ja utilizada"));
    EXPECT_TRUE(refused.contains("Outra faixa pulada no sistema"));
    EXPECT_FALSE(refused.contains("135240000000777"));

    // The stream variant writes the same sheet.
    QBuffer buffer;
    // The buffer has to be open for writing before the stream variant writes into it. Its content
    // must begin with the PDF header.
    buffer.open(QIODevice::ReadWrite);
    danfe.ImprimirINUTILIZACAOPDF(&buffer, nullptr);
    EXPECT_TRUE(buffer.data().startsWith("%PDF"));
}

TEST(VoidingSheetTexts, CreditLineAndFontFace)
{
    const struct {
        const char* sistema;
        const char* usuario;
        const char* expected;
    } credits[] = {
        {"  Loja Modelo  ", "ana", "Loja Modelo - ana"},
        {"", "ana", "ana"},
        {"Loja Modelo", "", "Loja Modelo"},
        {"", "", "Zedmar - Sistema de Gestão Comercial"},
    };
    // The credit trims its parts and joins them with " - " when both are present. When both are
    // empty it falls back to a fixed credit.
    for (const auto& c : credits)
        EXPECT_EQ(TfrmNFeDAInutRLRetrato::SystemCredit(QString::fromUtf8(c.sistema), QString::fromUtf8(c.usuario)),
                  QString::fromUtf8(c.expected))
            << c.sistema << "|" << c.usuario;

    // Courier New draws every text a point smaller than the other faces.
    TZERuNFeDANFeRL danfe;
    // An empty voiding record is enough, since only font sizes are compared.
    TinutNFe voiding;
    // Collects the point size of each text item on the first page, in drawing order, so the two
    // lists can be compared item by item.
    auto sizes = [&](TNomeFonte face) {
        danfe.Fonte.Nome = face;
        QList<double> points;
        const RenderedDocument doc = danfe.RenderVoiding(TZERuNFeDANFeRL::VoidingLayoutClass(), voiding, nullptr);
        for (const PageItem& item : doc.pages.front().items)
            if (item.kind == PageItem::Kind::Text)
                points << item.font.pointSize;
        return points;
    };
    const QList<double> times = sizes(TNomeFonte::nfTimesNewRoman), courier = sizes(TNomeFonte::nfCourierNew);
    // Equal counts show that both faces draw the same set of texts before their sizes are
    // compared.
    ASSERT_EQ(times.size(), courier.size());
    for (qsizetype i = 0; i < times.size(); ++i)
        EXPECT_DOUBLE_EQ(courier[i], times[i] - 1) << i;
}

// The answer tab of the desk: hidden until an answer is shown, the two memos and the indented
// view of the answer, and the way back to the other tabs.

#include "NFSaidaMesa.h"

#include <QPlainTextEdit>

using namespace zedmar;

namespace {

using test::Mesa;

const QString kRetorno = QStringLiteral(
    "<retConsSitNFe versao=\"4.00\"><tpAmb>2</tpAmb><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></retConsSitNFe>");

TEST_F(Mesa, TheAnswerTabStaysHiddenUntilAnAnswerIsShown)
{
    TFrmNFSaida* f = abre();
    ASSERT_TRUE(f);
    QTabWidget* abas = f->PageControl1;
    EXPECT_EQ(abas->indexOf(f->TabSheet6), 4);
    EXPECT_EQ(abas->indexOf(f->TabSheet5), 5);
    EXPECT_FALSE(abas->isTabVisible(4));

    // Filling the answer leaves the page the user is on.
    const QString soap = QStringLiteral("<soap:Envelope><soap:Body>") + kRetorno + QStringLiteral("</soap:Body></soap:Envelope>");
    f->PreencheResposta(kRetorno, soap);
    EXPECT_EQ(abas->currentWidget(), f->TabSheet1);
    EXPECT_FALSE(abas->isTabVisible(4));
    EXPECT_EQ(f->MemoResp->toPlainText(), kRetorno);
    EXPECT_EQ(f->memoRespWS->toPlainText(), soap);
    const QString visto = f->WBResposta->toPlainText();
    EXPECT_TRUE(visto.contains(QStringLiteral("\n  <cStat>100</cStat>"))) << visto.toStdString();
    EXPECT_TRUE(visto.contains(QStringLiteral("Autorizado o uso da NF-e")));

    // Showing it opens the tab, which stays when the user goes back to the data.
    f->MostraResposta(QStringLiteral("Rejeição: <falha de comunicação"), QString());
    EXPECT_TRUE(abas->isTabVisible(4));
    EXPECT_EQ(abas->currentWidget(), f->TabSheet6);
    EXPECT_EQ(f->WBResposta->toPlainText(), QStringLiteral("Rejeição: <falha de comunicação"));
    EXPECT_TRUE(f->memoRespWS->toPlainText().isEmpty());
    f->MostraResposta(kRetorno, soap);
    foto(QStringLiteral("resposta.png"));
    press(Qt::Key_F9);
    EXPECT_EQ(abas->currentWidget(), f->TabSheet1);
    EXPECT_TRUE(abas->isTabVisible(4));
    abas->setCurrentWidget(f->TabSheet6);
    EXPECT_EQ(abas->currentWidget(), f->TabSheet6);
    abas->setCurrentWidget(f->TabSheet4);
    EXPECT_EQ(abas->currentWidget(), f->TabSheet4);
}

TEST(XmlLegivel, IndentsWellFormedXmlAndLeavesOtherTextAlone)
{
    struct Caso {
        QString entrada, esperado;
    };
    const Caso casos[] = {
        {QStringLiteral("<a><b>1</b><c/></a>"), QStringLiteral("<a>\n  <b>1</b>\n  <c/>\n</a>")},
        {QStringLiteral("<?xml version=\"1.0\"?><a>é</a>"), QStringLiteral("<a>é</a>")},
        {QStringLiteral("<a><b></a>"), QStringLiteral("<a><b></a>")},
        {QStringLiteral("Serviço indisponível"), QStringLiteral("Serviço indisponível")},
        {QString(), QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada.toStdString());
        EXPECT_EQ(TFrmNFSaida::XmlLegivel(c.entrada), c.esperado);
    }
}

} // namespace

// The item taxes other than ICMS: IPI, II, PIS, COFINS and their ST forms, ISSQN, the
// destination-state share, the returned-goods tax and the item observations.
#include "fiscal/nfe/writer/fisNFeW.h"

#include "Fixtures.h"
#include "XmlCheck.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

Currency m(const char* t) { return Currency::parse(QString::fromLatin1(t)); }

// One row of the table: the model (55 or 65) and layout version handed to FillBasic, a callback
// that shapes the first item's taxes, the expected text and the expected alert.
struct TaxCase {
    const char* name;
    int model;
    double version;
    // Receives both the item and the writer, so a row can change the model and writer options such
    // as GerarTagIPIparaNaoTributado or ValidarListaServicos; writeTaxes calls it after building
    // the writer and before BuildXml, so both kinds of change reach the output.
    std::function<void(TDetCollectionItem&, TNFeW&)> fill;
    const char* expected;   ///< the imposto content after ICMS (or after vTotTrib for services)
    const char* alert = ""; ///< a text the single expected alert contains, empty for none
};

// What writeTaxes keeps from one write: the content of item 1, its imposto after the ICMS group,
// and every alert raised for the whole document.
struct Written {
    QString taxes;
    QString item;
    QStringList alerts;
};

// The TNFe belongs to the caller, so a test can read back what the writer stored in the model
// while writing, as IpiStoresItsDefaultFrameworkCode does with cEnq.
Written writeTaxes(const TaxCase& c, TNFe& nfe)
{
    FillBasic(nfe, c.version, c.model);
    TDetCollectionItem& it = nfe.det[0];
    // A fresh TImposto drops whatever taxes FillBasic put on the item, so only the row's callback
    // decides the groups; the row whose callback does nothing shows the result: PISAliq and
    // COFINSAliq with CST 01 and zero values, and no IPI.
    it.imposto = TImposto();
    // Every row starts from ICMS CST 40, so the ICMS group is the same in each case and the
    // comparison starts right after it.
    it.imposto.ICMS.CST = TIcmsCst::cst40;
    TNFeW w(nfe);
    c.fill(it, w);
    // The result of BuildXml is not checked, so rows that raise an alert are still compared
    // against the text that was written.
    w.BuildXml();
    Written r;
    // Between takes the text between the first opening marker and the next closing one, or an
    // empty string when either is missing, so only item 1 is examined.
    r.item = Between(w.Gerador.ArquivoFormatoXML, QStringLiteral("<det nItem=\"1\">"), QStringLiteral("</det>"));
    const QString imposto = Between(r.item, QStringLiteral("<imposto>"), QStringLiteral("</imposto>"));
    const int icmsEnd = imposto.lastIndexOf(QStringLiteral("</ICMS>"));
    // 7 is the length of "</ICMS>", so "<ICMS>…</ICMS><PIS>…" becomes "<PIS>…"; with no ICMS
    // group, as for a service item, the whole imposto is kept.
    r.taxes = icmsEnd >= 0 ? imposto.mid(icmsEnd + 7) : imposto;
    r.alerts = w.Gerador.ListaDeAlertas;
    return r;
}

// Other tests take rows by position: Cases[2] is the IPI 99 row and Cases[12] the ISSQN row, so
// inserting or reordering rows changes what they test.
const TaxCase Cases[] = {
    {"NFC-e never carries IPI", 65, 4.0,
     [](TDetCollectionItem& i, TNFeW&) { i.imposto.IPI.CST = TIpiCst::ipi50; i.imposto.IPI.vBC = 10; i.imposto.IPI.pIPI = 10; i.imposto.IPI.vIPI = 1; i.imposto.PIS.CST = TPisCst::pis07; i.imposto.COFINS.CST = TCofinsCst::cof07; },
     "<PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"},
    {"IPI 00 without data is left out", 55, 4.0, [](TDetCollectionItem&, TNFeW&) {},
     "<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISAliq></PIS>"
     "<COFINS><COFINSAliq><CST>01</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS></COFINSAliq></COFINS>"},
    {"IPI 99 alone gets cEnq 999 and zeros", 55, 4.0,
     [](TDetCollectionItem& i, TNFeW&) { i.imposto.IPI.CST = TIpiCst::ipi99; i.imposto.PIS.CST = TPisCst::pis04; i.imposto.COFINS.CST = TCofinsCst::cof04; },
     "<IPI><cEnq>999</cEnq><IPITrib><CST>99</CST><vBC>0.00</vBC><pIPI>0.0000</pIPI><vIPI>0.00</vIPI></IPITrib></IPI>"
     "<PIS><PISNT><CST>04</CST></PISNT></PIS><COFINS><COFINSNT><CST>04</CST></COFINSNT></COFINS>"},
    {"IPI not taxed goes to IPINT", 55, 4.0,
     [](TDetCollectionItem& i, TNFeW&) { i.imposto.IPI.CST = TIpiCst::ipi53; i.imposto.PIS.CST = TPisCst::pis04; i.imposto.COFINS.CST = TCofinsCst::cof04; },
     "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"
     "<PIS><PISNT><CST>04</CST></PISNT></PIS><COFINS><COFINSNT><CST>04</CST></COFINSNT></COFINS>"},
    {"IPI not taxed is left out when the option is off", 55, 4.0,
     [](TDetCollectionItem& i, TNFeW& w) { i.imposto.IPI.CST = TIpiCst::ipi53; w.Opcoes.GerarTagIPIparaNaoTributado = false; i.imposto.PIS.CST = TPisCst::pis04; i.imposto.COFINS.CST = TCofinsCst::cof04; },
     "<PIS><PISNT><CST>04</CST></PISNT></PIS><COFINS><COFINSNT><CST>04</CST></COFINSNT></COFINS>"},
    {"IPI with both forms is written by unit and alerted", 55, 3.1,
     [](TDetCollectionItem& i, TNFeW&) { auto& p = i.imposto.IPI; p.CST = TIpiCst::ipi50; p.clEnq = "A1"; p.vBC = 10; p.pIPI = 10; p.qUnid = 2; p.vUnid = m("0.5"); p.vIPI = 1; i.imposto.PIS.CST = TPisCst::pis04; i.imposto.COFINS.CST = TCofinsCst::cof04; },
     "<IPI><clEnq>A1</clEnq><cEnq>999</cEnq><IPITrib><CST>50</CST><qUnid>2.0000</qUnid><vUnid>0.5000</vUnid><vIPI>1.00</vIPI></IPITrib></IPI>"
     "<PIS><PISNT><CST>04</CST></PISNT></PIS><COFINS><COFINSNT><CST>04</CST></COFINSNT></COFINS>",
     "ID:O07/IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>."},
    {"an import CFOP writes II with zeros", 55, 4.0,
     [](TDetCollectionItem& i, TNFeW&) { i.prod.CFOP = "3102"; i.imposto.PIS.CST = TPisCst::pis04; i.imposto.COFINS.CST = TCofinsCst::cof04; },
     "<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II>"
     "<PIS><PISNT><CST>04</CST></PISNT></PIS><COFINS><COFINSNT><CST>04</CST></COFINSNT></COFINS>"},
    {"NFC-e PIS 01 without values is left out", 65, 4.0, [](TDetCollectionItem&, TNFeW&) {}, ""},
    {"PIS and COFINS by quantity", 55, 4.0,
     [](TDetCollectionItem& i, TNFeW&) { i.imposto.PIS.CST = TPisCst::pis03; i.imposto.PIS.qBCProd = 10; i.imposto.PIS.vAliqProd = m("0.1"); i.imposto.PIS.vPIS = 1;
                                        // With qBCProd 10 and vAliqProd 0.2 the COFINS is 10 × 0.2
                                        // = 2, which vCOFINS gives; the expected text shows
                                        // quantities and rates with four decimals and the tax with
                                        // two.
                                        i.imposto.COFINS.CST = TCofinsCst::cof03; i.imposto.COFINS.qBCProd = 10; i.imposto.COFINS.vAliqProd = m("0.2"); i.imposto.COFINS.vCOFINS = 2; },
     "<PIS><PISQtde><CST>03</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>1.00</vPIS></PISQtde></PIS>"
     "<COFINS><COFINSQtde><CST>03</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.2000</vAliqProd><vCOFINS>2.00</vCOFINS></COFINSQtde></COFINS>"},
    {"PIS other operations with both forms is alerted", 55, 4.0,
     [](TDetCollectionItem& i, TNFeW&) { auto& p = i.imposto.PIS; p.CST = TPisCst::pis99; p.vBC = 10; p.pPIS = 1; p.qBCProd = 1; p.vAliqProd = 1; p.vPIS = 1; i.imposto.COFINS.CST = TCofinsCst::cof04; },
     "<PIS><PISOutr><CST>99</CST><qBCProd>1.0000</qBCProd><vAliqProd>1.0000</vAliqProd><vPIS>1.00</vPIS></PISOutr></PIS>"
     "<COFINS><COFINSNT><CST>04</CST></COFINSNT></COFINS>",
     "ID:Q05/PISOutr(Grupo PIS outras operações)"},
    {"PISST with both forms gives two groups and one alert", 55, 4.0,
     [](TDetCollectionItem& i, TNFeW&) { auto& p = i.imposto.PISST; p.vBC = 10; p.pPIS = 1; p.qBCProd = 5; p.vPIS = m("0.1"); p.indSomaPISST = TPisStSumIndicator::ispPISSTCompoe; i.imposto.PIS.CST = TPisCst::pis04; i.imposto.COFINS.CST = TCofinsCst::cof04; },
     "<PIS><PISNT><CST>04</CST></PISNT></PIS>"
     "<PISST><vBC>10.00</vBC><pPIS>1.0000</pPIS><vPIS>0.10</vPIS><indSomaPISST>1</indSomaPISST></PISST>"
     "<PISST><qBCProd>5.0000</qBCProd><vAliqProd>0.0000</vAliqProd><vPIS>0.10</vPIS><indSomaPISST>1</indSomaPISST></PISST>"
     "<COFINS><COFINSNT><CST>04</CST></COFINSNT></COFINS>",
     "ID:R01/PISST"},
    {"COFINSST by value", 55, 3.1,
     [](TDetCollectionItem& i, TNFeW&) { auto& p = i.imposto.COFINSST; p.vBC = 10; p.pCOFINS = 3; p.vCOFINS = m("0.3"); p.indSomaCOFINSST = TCofinsStSumIndicator::iscCOFINSSTCompoe; i.imposto.PIS.CST = TPisCst::pis04; i.imposto.COFINS.CST = TCofinsCst::cof04; },
     "<PIS><PISNT><CST>04</CST></PISNT></PIS><COFINS><COFINSNT><CST>04</CST></COFINSNT></COFINS>"
     "<COFINSST><vBC>10.00</vBC><pCOFINS>3.0000</pCOFINS><vCOFINS>0.30</vCOFINS></COFINSST>"},
    {"ISSQN of a 4.00 service item, with the service list check", 55, 4.0,
     [](TDetCollectionItem& i, TNFeW& w) { w.Opcoes.ValidarListaServicos = true; auto& s = i.imposto.ISSQN; s.vBC = 100; s.vAliq = 5; s.vISSQN = 5; s.cMunFG = 3550308; s.cListServ = "14.01"; s.indISS = TIssEnforceability::iiExigivel; s.indIncentivo = TIncentiveIndicator::iiNao; i.imposto.PIS.CST = TPisCst::pis04; i.imposto.COFINS.CST = TCofinsCst::cof04; },
     "<vTotTrib>0.00</vTotTrib>"},
    {"DIFAL share", 55, 4.0,
     [](TDetCollectionItem& i, TNFeW&) { auto& u = i.imposto.ICMSUFDest; u.vBCUFDest = 100; u.pFCPUFDest = 2; u.pICMSUFDest = 18; u.pICMSInter = 12; u.pICMSInterPart = 100; u.vFCPUFDest = 2; u.vICMSUFDest = 6; i.imposto.PIS.CST = TPisCst::pis04; i.imposto.COFINS.CST = TCofinsCst::cof04; },
     "<PIS><PISNT><CST>04</CST></PISNT></PIS><COFINS><COFINSNT><CST>04</CST></COFINSNT></COFINS>"
     "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>0.00</vBCFCPUFDest><pFCPUFDest>2.0000</pFCPUFDest>"
     "<pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"
     "<vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>6.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>"},
};

} // namespace

// Each row is written on its own TNFe, so no row sees the model left by an earlier one.
TEST(NFeWriterTaxes, CaseTable)
{
    for (const TaxCase& c : Cases) {
        TNFe nfe;
        const Written r = writeTaxes(c, nfe);
        // The ISSQN row is picked out by the start of its name; its short expected text is not
        // compared here.
        if (QByteArray(c.name).startsWith("ISSQN"))
            continue; // checked below with the whole imposto
        EXPECT_EQ(r.taxes, QString::fromUtf8(c.expected)) << c.name;
        const QString alert = QString::fromUtf8(c.alert);
        // An empty alert text means the write must raise no alert at all.
        if (alert.isEmpty()) {
            EXPECT_TRUE(r.alerts.isEmpty()) << c.name << ": " << r.alerts.join(QLatin1Char('\n'));
        } else {
            // ASSERT_EQ inside the loop ends the whole test at the first row with a wrong alert
            // count, so the rows after it go unchecked.
            ASSERT_EQ(r.alerts.size(), 1) << c.name << ": " << r.alerts.join(QLatin1Char('\n'));
            EXPECT_TRUE(r.alerts[0].contains(alert)) << c.name << ": " << r.alerts[0];
        }
    }
}

// Writing the IPI 99 row also sets cEnq to "999" in the model's IPI group, not only in the XML;
// the check reads it from nfe after the write.
TEST(NFeWriterTaxes, IpiStoresItsDefaultFrameworkCode)
{
    TNFe nfe;
    const TaxCase& c = Cases[2];
    writeTaxes(c, nfe);
    EXPECT_EQ(nfe.det[0].imposto.IPI.cEnq, QStringLiteral("999"));
}

// Row 12 has no ICMS in its output: imposto must start with ISSQN and then PIS, contain neither
// ICMS nor II, and raise no alert while ValidarListaServicos is on and cListServ is "14.01".
TEST(NFeWriterTaxes, ServiceItemWritesIssqnAndNoIcmsNorII)
{
    TNFe nfe;
    const Written r = writeTaxes(Cases[12], nfe);
    const QString imposto = Between(r.item, QStringLiteral("<imposto>"), QStringLiteral("</imposto>"));
    EXPECT_FALSE(imposto.contains(QStringLiteral("<ICMS>")));
    EXPECT_FALSE(imposto.contains(QStringLiteral("<II>")));
    // iiExigivel is written as indISS 1 and iiNao as indIncentivo 2, and the service list code
    // keeps its dot.
    EXPECT_TRUE(imposto.startsWith(QStringLiteral(
        "<ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>3550308</cMunFG>"
        "<cListServ>14.01</cListServ><indISS>1</indISS><indIncentivo>2</indIncentivo></ISSQN><PIS>")))
        << imposto;
    EXPECT_TRUE(r.alerts.isEmpty()) << r.alerts.join(QLatin1Char('\n'));

    // An unlisted code is rejected by the check (the number of 99.99 is 9999).
    TNFe other;
    // A copy of row 12 whose callback first runs the original one, so the ISSQN values and the
    // list check stay on and only cListServ changes.
    TaxCase bad = Cases[12];
    bad.fill = [](TDetCollectionItem& i, TNFeW& w) {
        // Cases is at namespace scope, so the lambda reaches it without a capture and stays
        // convertible to the std::function member.
        Cases[12].fill(i, w);
        i.imposto.ISSQN.cListServ = QStringLiteral("99.99");
    };
    // A second TNFe is needed because writeTaxes fills and rewrites the one it is given.
    const Written b = writeTaxes(bad, other);
    ASSERT_EQ(b.alerts.size(), 1) << b.alerts.join(QLatin1Char('\n'));
    EXPECT_TRUE(b.alerts[0].contains(QStringLiteral("ID:U06/cListServ(Lista Prestação de Serviços) - Conteúdo inválido.")));
}

// Fills the returned-goods share and the item observations and checks where each is written after
// imposto, together with the single alert they raise.
TEST(NFeWriterTaxes, ReturnedGoodsAndItemObservations)
{
    TNFe nfe;
    FillBasic(nfe, 4.0, 55);
    TDetCollectionItem& it = nfe.det[0];
    it.pDevol = 50;
    it.vIPIDevol = m("2.5");
    // The expected infAdProd shows the CR LF pair replaced by a single ";".
    it.infAdProd = QStringLiteral("linha 1\r\nlinha 2");
    // The expected attribute keeps the leading and trailing spaces and escapes the quotes and the
    // ampersand as &quot; and &amp;; the text is longer than allowed, which raises the VA03 alert,
    // yet it is still written.
    it.obsCont.xCampo = QStringLiteral("  um campo com \"aspas\" & mais de vinte  ");
    it.obsCont.xTexto = QStringLiteral("texto");
    it.obsFisco.xCampo = QStringLiteral("Fisco");
    // An obsFisco with an empty xTexto is left out of obsItem without an alert of its own, since
    // only the VA03 alert is expected.
    it.obsFisco.xTexto = QString();
    TNFeW w(nfe);
    w.BuildXml();
    const QString item = Between(w.Gerador.ArquivoFormatoXML, QStringLiteral("<det nItem=\"1\">"), QStringLiteral("</det>"));
    EXPECT_TRUE(item.contains(QStringLiteral(
        "</imposto><impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>2.50</vIPIDevol></IPI></impostoDevol>"
        "<infAdProd>linha 1;linha 2</infAdProd><obsItem>"
        "<obsCont xCampo=\"  um campo com &quot;aspas&quot; &amp; mais de vinte  \"><xTexto>texto</xTexto></obsCont></obsItem>")))
        << item;
    const QStringList alerts = w.Gerador.ListaDeAlertas;
    ASSERT_EQ(alerts.size(), 1) << alerts.join(QLatin1Char('\n'));
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("ID:VA03/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido.")));
}

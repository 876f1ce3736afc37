// The ICMS group: the inner group, its identifier and its fields by CST or CSOSN, issuer
// regime and layout version.
#include "fiscal/nfe/writer/fisNFeW.h"

#include "Fixtures.h"
#include "XmlCheck.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// One row of the table: the layout version and issuer regime for the whole document, a callback
// that fills the item's ICMS fields, and the exact text expected between the outer <ICMS> and
// </ICMS> tags.
struct IcmsCase {
    const char* name;
    double version;
    TTaxRegime crt;
    // Receives the item's ICMS after it has been reset to a default TICMS, so a row states only
    // the fields it needs and every other field keeps its default.
    std::function<void(TICMS&)> fill;
    const char* expected; ///< the content of the outer ICMS element
    // Defaults to never forcing, so only a row that names another option gets the zero-valued
    // retained fields that the 938 option adds.
    TForcarGeracaoTag force938 = TForcarGeracaoTag::fgtNunca;
};

// Writes a whole one-item document for the case and returns only the content of its outer ICMS
// element; when alerts is not null it also receives the writer's alert list.
QString writeIcms(const IcmsCase& c, QStringList* alerts = nullptr)
{
    TNFe nfe;
    FillBasic(nfe, c.version, 55);
    nfe.Emit.CRT = c.crt;
    TICMS& icms = nfe.det[0].imposto.ICMS;
    // Discards whatever FillBasic put in the item's ICMS, so the expected text depends only on the
    // row's fill callback.
    icms = TICMS();
    c.fill(icms);
    TNFeW w(nfe);
    // Set before BuildXml because it is read while the XML is generated; a change made afterwards
    // only affects a later build.
    w.Opcoes.ForcarGerarTagRejeicao938 = c.force938;
    w.BuildXml();
    if (alerts)
        *alerts = w.Gerador.ListaDeAlertas;
    // Looks for the ICMS tags only inside the item's imposto group.
    const QString imposto = Between(w.Gerador.ArquivoFormatoXML, QStringLiteral("<imposto>"), QStringLiteral("</imposto>"));
    // 6 is the length of "<ICMS>", so from points just past the first opening tag, which is the
    // outer one.
    const int from = imposto.indexOf(QStringLiteral("<ICMS>")) + 6;
    // lastIndexOf takes the outer closing tag: for CST 45 the result is
    // "<ICMS><orig>0</orig><CST>45</CST></ICMS>", an inner ICMS element whose own </ICMS> comes
    // first, and stopping at the first closing tag would cut it short.
    return imposto.mid(from, imposto.lastIndexOf(QStringLiteral("</ICMS>")) - from);
}

// Builds a Currency from its decimal text; the table uses it for fractional amounts such as "11.4"
// and "0.9", while whole amounts are given as plain numbers.
Currency m(const char* t) { return Currency::parse(QString::fromLatin1(t)); }

const auto Normal = TTaxRegime::crtRegimeNormal;
const auto Simples = TTaxRegime::crtSimplesNacional;

// The rows pin the writer's formatting: amounts take 2 decimals, most rates 4 from 3.10 on but 2
// in 2.00 (and pRedBC in ICMSPart, pMVAST in ICMS90 keep 2); an unset modBC or modBCST is written
// as 0 while dbiNenhum drops modBC; some zeros are still written, such as vBCFCP in ICMS70 and
// pRedBC in ICMS51, while zero relief or retained values are left out unless forced; CST 41 and 50
// share ICMS40, and CSOSN 400 and 203 share the 102 and 202 groups.
const IcmsCase Cases[] = {
    {"CST 00 with FCP in 4.00", 4.0, Normal,
     [](TICMS& c) { c.CST = TIcmsCst::cst00; c.modBC = TIcmsBaseMode::dbiValorOperacao; c.vBC = 100; c.pICMS = 18; c.vICMS = 18; c.pFCP = 2; c.vFCP = 2; },
     "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS><vICMS>18.00</vICMS>"
     "<pFCP>2.0000</pFCP><vFCP>2.00</vFCP></ICMS00>"},
    {"CST 00 with FCP in 3.10 has no FCP", 3.1, Normal,
     [](TICMS& c) { c.CST = TIcmsCst::cst00; c.vBC = 100; c.pICMS = 18; c.vICMS = 18; c.pFCP = 2; c.vFCP = 2; },
     "<ICMS00><orig>0</orig><CST>00</CST><modBC>0</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS><vICMS>18.00</vICMS></ICMS00>"},
    {"CST 00 in 2.00 writes rates with 2 decimals", 2.0, Normal,
     [](TICMS& c) { c.CST = TIcmsCst::cst00; c.vBC = 100; c.pICMS = 18; c.vICMS = 18; },
     "<ICMS00><orig>0</orig><CST>00</CST><modBC>0</modBC><vBC>100.00</vBC><pICMS>18.00</pICMS><vICMS>18.00</vICMS></ICMS00>"},
    {"CST 10 with FCP, FCP-ST and ST relief", 4.0, Normal,
     [](TICMS& c) {
         // The CST 10 numbers agree with each other: vBCST 130 is vBC 100 plus the 30% MVA.
         c.CST = TIcmsCst::cst10; c.vBC = 100; c.pICMS = 12; c.vICMS = 12; c.vBCFCP = 100; c.pFCP = 1; c.vFCP = 1;
         // vICMSST 11.40 is 130 × 18% = 23.40 less the own vICMS 12.00; the expected text repeats
         // the values as given.
         c.modBCST = TIcmsStBaseMode::dbisMargemValorAgregado; c.pMVAST = 30; c.vBCST = 130; c.pICMSST = 18; c.vICMSST = m("11.4");
         // vFCPST 2.60 is 130 × 2%, and mdiOutros is written as motDesICMSST 9, the same code it
         // gets for motDesICMS in the CST 41 row.
         c.vBCFCPST = 130; c.pFCPST = 2; c.vFCPST = m("2.6"); c.vICMSSTDeson = 3; c.motDesICMSST = TIcmsReliefReason::mdiOutros; },
     "<ICMS10><orig>0</orig><CST>10</CST><modBC>0</modBC><vBC>100.00</vBC><pICMS>12.0000</pICMS><vICMS>12.00</vICMS>"
     "<vBCFCP>100.00</vBCFCP><pFCP>1.0000</pFCP><vFCP>1.00</vFCP><modBCST>4</modBCST><pMVAST>30.0000</pMVAST>"
     "<vBCST>130.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>11.40</vICMSST><vBCFCPST>130.00</vBCFCPST>"
     "<pFCPST>2.0000</pFCPST><vFCPST>2.60</vFCPST><vICMSSTDeson>3.00</vICMSSTDeson><motDesICMSST>9</motDesICMSST></ICMS10>"},
    {"partition of CST 10", 4.0, Normal,
     [](TICMS& c) { c.CST = TIcmsCst::cstPart10; c.vBC = 100; c.pRedBC = 10; c.pICMS = 12; c.vICMS = 12; c.vBCST = 1; c.pICMSST = 1; c.vICMSST = 1; c.pBCOp = 50; c.UFST = "RJ"; },
     "<ICMSPart><orig>0</orig><CST>10</CST><modBC>0</modBC><vBC>100.00</vBC><pRedBC>10.00</pRedBC><pICMS>12.0000</pICMS>"
     "<vICMS>12.00</vICMS><modBCST>0</modBCST><vBCST>1.00</vBCST><pICMSST>1.0000</pICMSST><vICMSST>1.00</vICMSST>"
     "<pBCOp>50.0000</pBCOp><UFST>RJ</UFST></ICMSPart>"},
    {"CST 20 with relief from 3.10", 3.1, Normal,
     [](TICMS& c) { c.CST = TIcmsCst::cst20; c.pRedBC = 10; c.vBC = 90; c.pICMS = 18; c.vICMS = m("16.2"); c.vICMSDeson = 2; c.motDesICMS = TIcmsReliefReason::mdiSuframa; },
     "<ICMS20><orig>0</orig><CST>20</CST><modBC>0</modBC><pRedBC>10.0000</pRedBC><vBC>90.00</vBC><pICMS>18.0000</pICMS>"
     "<vICMS>16.20</vICMS><vICMSDeson>2.00</vICMSDeson><motDesICMS>7</motDesICMS></ICMS20>"},
    {"CST 30", 4.0, Normal,
     [](TICMS& c) { c.CST = TIcmsCst::cst30; c.vBCST = 10; c.pICMSST = 18; c.vICMSST = m("1.8"); },
     "<ICMS30><orig>0</orig><CST>30</CST><modBCST>0</modBCST><vBCST>10.00</vBCST><pICMSST>18.0000</pICMSST>"
     "<vICMSST>1.80</vICMSST></ICMS30>"},
    {"CST 40 without relief in 4.00", 4.0, Normal, [](TICMS& c) { c.CST = TIcmsCst::cst40; },
     "<ICMS40><orig>0</orig><CST>40</CST></ICMS40>"},
    {"CST 41 with relief in 4.00", 4.0, Normal,
     [](TICMS& c) { c.CST = TIcmsCst::cst41; c.vICMSDeson = 5; c.motDesICMS = TIcmsReliefReason::mdiOutros; },
     "<ICMS40><orig>0</orig><CST>41</CST><vICMSDeson>5.00</vICMSDeson><motDesICMS>9</motDesICMS></ICMS40>"},
    {"CST 50 in 2.00 with vICMS", 2.0, Normal,
     [](TICMS& c) { c.CST = TIcmsCst::cst50; c.vICMS = 5; c.motDesICMS = TIcmsReliefReason::mdiTaxi; },
     "<ICMS40><orig>0</orig><CST>50</CST><vICMS>5.00</vICMS><motDesICMS>1</motDesICMS></ICMS40>"},
    {"CST 51 with the empty modBC", 4.0, Normal,
     [](TICMS& c) { c.CST = TIcmsCst::cst51; c.modBC = TIcmsBaseMode::dbiNenhum; c.vBC = 100; c.pICMS = 18; c.vICMSOp = 18; c.pDif = 50; c.vICMSDif = 9; c.vICMS = 9; },
     "<ICMS51><orig>0</orig><CST>51</CST><pRedBC>0.0000</pRedBC><vBC>100.00</vBC><pICMS>18.0000</pICMS><vICMSOp>18.00</vICMSOp>"
     "<pDif>50.0000</pDif><vICMSDif>9.00</vICMSDif><vICMS>9.00</vICMS></ICMS51>"},
    {"CST 60 with nothing retained", 4.0, Normal, [](TICMS& c) { c.CST = TIcmsCst::cst60; },
     "<ICMS60><orig>0</orig><CST>60</CST></ICMS60>"},
    {"CST 60 forced by the 938 option", 4.0, Normal, [](TICMS& c) { c.CST = TIcmsCst::cst60; },
     "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST><vICMSSubstituto>0.00</vICMSSubstituto>"
     "<vICMSSTRet>0.00</vICMSSTRet></ICMS60>",
     TForcarGeracaoTag::fgtSempre},
    {"CST 60 with retained FCP and effective values", 4.0, Normal,
     [](TICMS& c) { c.CST = TIcmsCst::cst60; c.vBCSTRet = 90; c.pST = 18; c.vICMSSTRet = m("16.2"); c.vBCFCPSTRet = 90; c.pFCPSTRet = 1; c.vFCPSTRet = m("0.9"); c.vBCEfet = 100; c.pICMSEfet = 18; c.vICMSEfet = 18; },
     "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>90.00</vBCSTRet><pST>18.0000</pST><vICMSSTRet>16.20</vICMSSTRet>"
     "<vBCFCPSTRet>90.00</vBCFCPSTRet><pFCPSTRet>1.0000</pFCPSTRet><vFCPSTRet>0.90</vFCPSTRet><pRedBCEfet>0.0000</pRedBCEfet>"
     "<vBCEfet>100.00</vBCEfet><pICMSEfet>18.0000</pICMSEfet><vICMSEfet>18.00</vICMSEfet></ICMS60>"},
    {"ST transfer of CST 60 in 4.00 is ICMSST", 4.0, Normal,
     [](TICMS& c) { c.CST = TIcmsCst::cstRep60; c.vBCSTRet = 10; c.vICMSSTRet = 1; },
     "<ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>10.00</vBCSTRet><vICMSSTRet>1.00</vICMSSTRet><vBCSTDest>0.00</vBCSTDest>"
     "<vICMSSTDest>0.00</vICMSSTDest></ICMSST>"},
    {"ST transfer of CST 60 in 3.10 is ICMS60 with the ICMSST fields", 3.1, Normal,
     [](TICMS& c) { c.CST = TIcmsCst::cstRep60; c.vBCSTRet = 10; c.vICMSSTRet = 1; },
     "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>10.00</vBCSTRet><vICMSSTRet>1.00</vICMSSTRet><vBCSTDest>0.00</vBCSTDest>"
     "<vICMSSTDest>0.00</vICMSSTDest></ICMS60>"},
    {"ST transfer of CST 41", 4.0, Normal, [](TICMS& c) { c.CST = TIcmsCst::cstRep41; },
     "<ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet><vBCSTDest>0.00</vBCSTDest>"
     "<vICMSSTDest>0.00</vICMSSTDest></ICMSST>"},
    {"CST 70 writes its FCP under the N23 identifiers", 4.0, Normal,
     [](TICMS& c) { c.CST = TIcmsCst::cst70; c.vBC = 80; c.pICMS = 18; c.vICMS = m("14.4"); c.pFCP = 2; c.vFCP = m("1.6"); c.vBCST = 10; c.pICMSST = 18; c.vICMSST = m("1.8"); },
     "<ICMS70><orig>0</orig><CST>70</CST><modBC>0</modBC><pRedBC>0.0000</pRedBC><vBC>80.00</vBC><pICMS>18.0000</pICMS>"
     "<vICMS>14.40</vICMS><vBCFCP>0.00</vBCFCP><pFCP>2.0000</pFCP><vFCP>1.60</vFCP><modBCST>0</modBCST><vBCST>10.00</vBCST>"
     "<pICMSST>18.0000</pICMSST><vICMSST>1.80</vICMSST></ICMS70>"},
    {"CST 90 with no values", 4.0, Normal, [](TICMS& c) { c.CST = TIcmsCst::cst90; },
     "<ICMS90><orig>0</orig><CST>90</CST></ICMS90>"},
    {"CST 90 with own and ST values", 4.0, Normal,
     [](TICMS& c) { c.CST = TIcmsCst::cst90; c.vBC = 10; c.pICMS = 7; c.vICMS = m("0.7"); c.vBCST = 20; c.pMVAST = 40; c.pICMSST = 7; c.vICMSST = m("1.4"); },
     "<ICMS90><orig>0</orig><CST>90</CST><modBC>0</modBC><vBC>10.00</vBC><pICMS>7.0000</pICMS><vICMS>0.70</vICMS>"
     "<modBCST>0</modBCST><pMVAST>40.00</pMVAST><vBCST>20.00</vBCST><pICMSST>7.0000</pICMSST><vICMSST>1.40</vICMSST></ICMS90>"},
    {"CST 45 is an inner ICMS element", 4.0, Normal, [](TICMS& c) { c.CST = TIcmsCst::cst45; },
     "<ICMS><orig>0</orig><CST>45</CST></ICMS>"},
    {"CST 02 is single-phase fuel even for Simples Nacional", 4.0, Simples,
     [](TICMS& c) { c.CST = TIcmsCst::cst02; c.qBCMono = 100; c.adRemICMS = m("1.2"); c.vICMSMono = 120; },
     "<ICMS02><orig>0</orig><CST>02</CST><qBCMono>100.0000</qBCMono><adRemICMS>1.2000</adRemICMS><vICMSMono>120.00</vICMSMono></ICMS02>"},
    {"CST 15 with ad rem reduction", 4.0, Normal,
     [](TICMS& c) { c.CST = TIcmsCst::cst15; c.adRemICMS = 1; c.vICMSMono = 1; c.adRemICMSReten = 1; c.vICMSMonoReten = 1; c.pRedAdRem = 10; c.motRedAdRem = TAdRemReductionReason::motOutros; },
     "<ICMS15><orig>0</orig><CST>15</CST><adRemICMS>1.0000</adRemICMS><vICMSMono>1.00</vICMSMono>"
     "<adRemICMSReten>1.0000</adRemICMSReten><vICMSMonoReten>1.00</vICMSMonoReten><pRedAdRem>10.00</pRedAdRem>"
     "<motRedAdRem>9</motRedAdRem></ICMS15>"},
    {"CST 61", 4.0, Normal,
     [](TICMS& c) { c.CST = TIcmsCst::cst61; c.qBCMonoRet = 50; c.adRemICMSRet = 1; c.vICMSMonoRet = 50; },
     "<ICMS61><orig>0</orig><CST>61</CST><qBCMonoRet>50.0000</qBCMonoRet><adRemICMSRet>1.0000</adRemICMSRet>"
     "<vICMSMonoRet>50.00</vICMSMonoRet></ICMS61>"},
    {"CSOSN 101", 4.0, Simples,
     [](TICMS& c) { c.CSOSN = TIcmsCsosn::csosn101; c.pCredSN = m("2.56"); c.vCredICMSSN = m("2.56"); },
     "<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>2.5600</pCredSN><vCredICMSSN>2.56</vCredICMSSN></ICMSSN101>"},
    {"CSOSN 102", 4.0, Simples, [](TICMS& c) { c.CSOSN = TIcmsCsosn::csosn102; },
     "<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>"},
    {"CSOSN 400 shares the 102 group", 4.0, Simples, [](TICMS& c) { c.CSOSN = TIcmsCsosn::csosn400; },
     "<ICMSSN102><orig>0</orig><CSOSN>400</CSOSN></ICMSSN102>"},
    {"CSOSN 201", 4.0, Simples,
     [](TICMS& c) { c.CSOSN = TIcmsCsosn::csosn201; c.vBCST = 10; c.pICMSST = 18; c.vICMSST = m("1.8"); c.pCredSN = 1; c.vCredICMSSN = m("0.1"); },
     "<ICMSSN201><orig>0</orig><CSOSN>201</CSOSN><modBCST>0</modBCST><vBCST>10.00</vBCST><pICMSST>18.0000</pICMSST>"
     "<vICMSST>1.80</vICMSST><pCredSN>1.0000</pCredSN><vCredICMSSN>0.10</vCredICMSSN></ICMSSN201>"},
    {"CSOSN 203 shares the 202 group", 4.0, Simples,
     [](TICMS& c) { c.CSOSN = TIcmsCsosn::csosn203; c.vBCST = 10; c.pICMSST = 18; c.vICMSST = m("1.8"); },
     "<ICMSSN202><orig>0</orig><CSOSN>203</CSOSN><modBCST>0</modBCST><vBCST>10.00</vBCST><pICMSST>18.0000</pICMSST>"
     "<vICMSST>1.80</vICMSST></ICMSSN202>"},
    {"CSOSN 500 with retained values", 4.0, Simples,
     [](TICMS& c) { c.CSOSN = TIcmsCsosn::csosn500; c.vBCSTRet = 50; c.pST = 18; c.vICMSSTRet = 9; },
     "<ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>50.00</vBCSTRet><pST>18.0000</pST><vICMSSTRet>9.00</vICMSSTRet></ICMSSN500>"},
    {"CSOSN 900 with credit", 4.0, Simples,
     [](TICMS& c) { c.CSOSN = TIcmsCsosn::csosn900; c.vBC = 10; c.pICMS = 18; c.vICMS = m("1.8"); c.pCredSN = 1; c.vCredICMSSN = m("0.1"); },
     "<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><modBC>0</modBC><vBC>10.00</vBC><pICMS>18.0000</pICMS><vICMS>1.80</vICMS>"
     "<pCredSN>1.0000</pCredSN><vCredICMSSN>0.10</vCredICMSSN></ICMSSN900>"},
};

} // namespace

// EXPECT rather than ASSERT lets the loop go on after a failing row, and each message carries the
// row's name so the failing case can be told apart.
TEST(NFeWriterIcms, CaseTable)
{
    for (const IcmsCase& c : Cases) {
        QStringList alerts;
        // Compares the whole inner text, so an extra, missing or reordered element, or a different
        // number of decimals, fails the row.
        EXPECT_EQ(writeIcms(c, &alerts), QString::fromUtf8(c.expected)) << c.name;
        // An empty alert list is required of every row, so any alert, such as one for a missing
        // mandatory value, fails it; the alerts are printed joined by newlines.
        EXPECT_TRUE(alerts.isEmpty()) << c.name << ": " << alerts.join(QLatin1Char('\n'));
    }
}

TEST(NFeWriterIcms, MissingMandatoryValueIsAlertedUnderItsGroup)
{
    // A partition group with a base percentage but no ST state: UFST is written empty and
    // alerted, and the rest of the document is still written.
    IcmsCase c{"", 4.0, TTaxRegime::crtRegimeNormal, [](TICMS& i) { i.CST = TIcmsCst::cstPart90; i.pBCOp = 50; }, ""};
    QStringList alerts;
    const QString xml = writeIcms(c, &alerts);
    // With only pBCOp set, the CST 90 partition writes none of the own or ST values, and the
    // missing state appears as the empty element <UFST/> rather than being left out.
    EXPECT_EQ(xml, QStringLiteral("<ICMSPart><orig>0</orig><CST>90</CST><pBCOp>50.0000</pBCOp><UFST/></ICMSPart>"));
    // ASSERT stops the test on any other count, so the two checks below can index alerts[0]
    // without going out of range.
    ASSERT_EQ(alerts.size(), 1) << alerts.join(QLatin1Char('\n'));
    // The alert names the group it was raised in as well as the field's identifier and
    // description.
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("<ICMSPart>"))) << alerts[0];
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("ID:N24/UFST(UF para qual é devido o ICMS ST) - Nenhum valor informado."))) << alerts[0];
}

// IcmsGroupSuffix gives the text after "ICMS" in a CST's group element name; it is empty for CST
// 45, whose group is an inner <ICMS> element, and for cstVazio, cstICMSOutraUF and cstICMSSN.
TEST(NFeWriterIcms, GroupSuffixTable)
{
    const std::pair<TIcmsCst, const char*> rows[] = {
        {TIcmsCst::cst00, "00"}, {TIcmsCst::cst40, "40"}, {TIcmsCst::cst41, "40"}, {TIcmsCst::cst50, "40"}, {TIcmsCst::cst45, ""}, {TIcmsCst::cstPart10, "Part"}, {TIcmsCst::cstPart90, "Part"}, {TIcmsCst::cstRep41, "ST"}, {TIcmsCst::cstVazio, ""}, {TIcmsCst::cstICMSOutraUF, ""}, {TIcmsCst::cstICMSSN, ""}, {TIcmsCst::cst53, "53"}};
    for (const auto& [member, suffix] : rows)
        EXPECT_EQ(IcmsGroupSuffix(member, 4.0), QString::fromLatin1(suffix)) << int(member);
    // The ST transfer of CST 60 is checked under two versions: "60" in 3.10 and "ST" in 4.00,
    // matching the ICMS60 and ICMSST rows of the case table.
    EXPECT_EQ(IcmsGroupSuffix(TIcmsCst::cstRep60, 3.1), QStringLiteral("60"));
    EXPECT_EQ(IcmsGroupSuffix(TIcmsCst::cstRep60, 4.0), QStringLiteral("ST"));
}

// In these rows ShouldForceTag938 depends on the option and the environment, while
// ShouldForceTag906 also requires a final-consumer operation; each row sets both options to the
// same value.
TEST(NFeWriterIcms, ForcedTagRulesFollowEnvironmentAndFinalConsumer)
{
    using F = TForcarGeracaoTag;
    const auto prod = TfisTipoAmbiente::taProducao;
    const auto homo = TfisTipoAmbiente::taHomologacao;
    struct Row {
        F option;
        TfisTipoAmbiente amb;
        bool finalConsumer;
        bool force938;
        bool force906;
    };
    // Example: fgtSempre in production to a non-final consumer forces 938 but not 906, and each
    // fgtSomente row forces both only in its own environment and neither in the other.
    const Row rows[] = {
        {F::fgtNunca, prod, true, false, false},
        {F::fgtSempre, prod, false, true, false},
        {F::fgtSempre, homo, true, true, true},
        {F::fgtSomenteProducao, prod, true, true, true},
        {F::fgtSomenteProducao, homo, true, false, false},
        {F::fgtSomenteHomologacao, homo, true, true, true},
        {F::fgtSomenteHomologacao, prod, true, false, false},
    };
    for (const Row& r : rows) {
        TNFe nfe;
        FillBasic(nfe);
        nfe.ide.tpAmb = r.amb;
        nfe.ide.indFinal = r.finalConsumer ? TFinalConsumerIndicator::cfConsumidorFinal : TFinalConsumerIndicator::cfNao;
        TNFeW w(nfe);
        w.Opcoes.ForcarGerarTagRejeicao938 = r.option;
        w.Opcoes.ForcarGerarTagRejeicao906 = r.option;
        EXPECT_EQ(w.ShouldForceTag938(), r.force938) << int(r.option) << ' ' << int(r.amb);
        EXPECT_EQ(w.ShouldForceTag906(), r.force906) << int(r.option) << ' ' << int(r.amb) << ' ' << r.finalConsumer;
    }

    // Forced effective values of a CST 60 item to a final consumer.
    TNFe nfe;
    FillBasic(nfe);
    nfe.ide.indFinal = TFinalConsumerIndicator::cfConsumidorFinal;
    // Reset so the item carries CST 60 with every value at its default zero.
    nfe.det[0].imposto.ICMS = TICMS();
    nfe.det[0].imposto.ICMS.CST = TIcmsCst::cst60;
    TNFeW w(nfe);
    // Only the 906 option is set to always; the expected text goes from CST straight to the
    // effective group written with zeros, pRedBCEfet first, with no retained ST fields.
    w.Opcoes.ForcarGerarTagRejeicao906 = F::fgtSempre;
    w.BuildXml();
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(QStringLiteral(
        "<ICMS60><orig>0</orig><CST>60</CST><pRedBCEfet>0.0000</pRedBCEfet><vBCEfet>0.00</vBCEfet>"
        "<pICMSEfet>0.0000</pICMSEfet><vICMSEfet>0.00</vICMSEfet></ICMS60>")));
}

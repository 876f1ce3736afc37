// Whole documents: the NFC-e signed and valid against the official schema, a rich 4.00 NF-e
// valid and read back into the same model, the item limit, and the layout of an unset version.
#include "fiscal/nfe/model/fisNFeR.h"
#include "fiscal/nfe/writer/fisNFeW.h"
#include "fiscal/nfe/model/fisAuxiliar.h"

#include "Fixtures.h"
#include "XmlCheck.h"
#include "fiscal/nfe/model/ModelDump.h"
#include "fiscal/nfe/model/QtPrinters.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Joins alerts or differences one per line for the failure messages.
QString join(const QStringList& l) { return l.join(QLatin1Char('\n')); }

} // namespace

TEST(NFeWriterAcceptance, NfceWithFcpAndChangeIsSignedAndValid)
{
    TNFe nfe;
    FillNFCe(nfe);
    TNFeW w(nfe);
    // BuildXml returns false when the writer raised alerts, and those alerts are then printed.
    ASSERT_TRUE(w.BuildXml()) << join(w.Gerador.ListaDeAlertas);
    const QString key = w.AccessKey();
    ASSERT_EQ(key.size(), 44);
    // The QR code is set after the first build because it needs the key. The XML read after
    // signing must contain it.
    nfe.infNFeSupl.qrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + key
                            + QStringLiteral("|2|1|1|") + QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    nfe.infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");

    TestSigner signer;
    signer.Sign(w);
    const QString xml = w.Gerador.ArquivoFormatoXML;

    EXPECT_EQ(nfe.infNFe.ID, "NFe" + key);
    EXPECT_EQ(w.AccessKey(), key) << "a second build keeps the key once cNF is set";
    EXPECT_TRUE(xml.contains("<infNFe versao=\"4.00\" Id=\"NFe" + key + "\">"));
    // The key holds cNF in its eight digits from position 35 and the check digit cDV in its last
    // position, 43.
    EXPECT_EQ(IntToZeroPadded(nfe.ide.cNF, 8), key.mid(35, 8));
    EXPECT_EQ(QString::number(nfe.ide.cDV), key.mid(43, 1));
    EXPECT_TRUE(xml.contains("<cNF>" + key.mid(35, 8) + "</cNF>"));
    EXPECT_TRUE(xml.contains("<cDV>" + key.mid(43, 1) + "</cDV>"));
    EXPECT_TRUE(xml.contains("<mod>65</mod>"));
    EXPECT_FALSE(xml.contains("<dest>"));
    // FCP sits inside ICMS00. On a base of 40.00, 18% gives 7.20 and 2% gives 0.80. Rates are
    // written with four decimals and values with two.
    EXPECT_TRUE(xml.contains("<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>40.00</vBC>"
                             "<pICMS>18.0000</pICMS><vICMS>7.20</vICMS><pFCP>2.0000</pFCP><vFCP>0.80</vFCP></ICMS00></ICMS>"))
        << qPrintable(Between(xml, "<imposto>", "</imposto>"));
    // A payment of 50.00 with 10.00 change writes detPag first and then vTroco.
    EXPECT_TRUE(xml.contains("<pag><detPag><tPag>01</tPag><vPag>50.00</vPag></detPag><vTroco>10.00</vTroco></pag>"));
    // The characters &, < and > in the complementary text must come out escaped.
    EXPECT_TRUE(xml.contains("<infCpl>Obrigado &amp; volte sempre &lt;loja&gt;</infCpl>"));
    EXPECT_TRUE(xml.contains("?p=" + key + "|2|1|1|"));
    // The signature's reference points at the infNFe Id.
    EXPECT_TRUE(xml.contains("<Reference URI=\"#NFe" + key + "\">"));

    // An empty join means the schema reported no error.
    EXPECT_EQ(join(SchemaErrors(xml)), QString());
    QString why;
    EXPECT_TRUE(signer.Verify(xml, &why)) << qPrintable(why);
}

TEST(NFeWriterAcceptance, RichNfeIsValidAndReadsBackIntoTheSameModel)
{
    TNFe nfe;
    FillRichNFe(nfe);
    TNFeW w(nfe);
    // CSRT id 1 is written with two digits, as the group list below expects.
    w.IdCSRT = 1;
    w.CSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    ASSERT_TRUE(w.BuildXml()) << join(w.Gerador.ListaDeAlertas);
    TestSigner signer;
    signer.Sign(w);
    // Signing must not add alerts either.
    ASSERT_TRUE(w.Gerador.ListaDeAlertas.isEmpty()) << join(w.Gerador.ListaDeAlertas);
    const QString xml = w.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(join(SchemaErrors(xml)), QString());

    // Every one of these groups must appear in the rich document's XML.
    for (const char* group : {"<NFref><refNFe>", "<refNF>", "<refNFP>", "<NFref><refCTe>", "<refECF>",
                              "<dest>", "<retirada>", "<entrega>", "<autXML>", "<DI>", "<adi>",
                              "<rastro>", "<veicProd>", "<med>", "<comb>", "<encerrante>", "<origComb>",
                              "<IPITrib>", "<II>", "<PISAliq>", "<PISQtde>", "<COFINSOutr>", "<ICMSUFDest>",
                              "<ICMS10>", "<ICMS60>", "<transporta>", "<veicTransp>", "<lacres>", "<fat>",
                              "<dup>", "<card>", "<infIntermed>", "<obsCont xCampo=\"Vendedor\">",
                              "<obsFisco xCampo=\"Regime\">", "<procRef>", "<idCSRT>01</idCSRT>", "<hashCSRT>",
                              "<obsItem>", "<Signature "})
        EXPECT_TRUE(xml.contains(QString::fromLatin1(group))) << group;
    // Quotes in element text are written as &quot;.
    EXPECT_TRUE(xml.contains("<xCpl>SALA 5 &quot;A&quot;</xCpl>"));
    EXPECT_TRUE(xml.contains("<infCpl>Entrega em horario comercial; tel. &lt;21&gt; 2222-3333 &amp; ramal 5</infCpl>"));

    TNFe back;
    TNFeR reader(back);
    reader.Leitor.Arquivo = xml;
    ASSERT_TRUE(reader.ReadXml());

    // Allowed differences: the reader's own departures and fields this document does not carry
    // (an absent enumerated field reads as its empty member).
    const QString icms[] = {Between(xml, "<det nItem=\"1\">", "</ICMS>"), Between(xml, "<det nItem=\"2\">", "</ICMS>"),
                            Between(xml, "<det nItem=\"3\">", "</ICMS>")};
    // A difference is allowed when ide has no indPag, when a refNFP model differs only by a
    // leading zero, for the CSRT fields, and for an ICMS field whose tag is absent from that
    // item's ICMS text. det[0] maps to the part for nItem 1.
    auto allowed = [&](const QString& path, const QString& written, const QString& read) {
        if (path == QLatin1StringView("ide.indPag"))
            return !Between(xml, "<ide>", "</ide>").contains(QStringLiteral("<indPag>"));
        if (path.endsWith(QLatin1StringView("refNFP.mod")))
            return written.toInt() == read.toInt(); // the model text loses its leading zero
        if (path == QLatin1StringView("infRespTec.idCSRT") || path == QLatin1StringView("infRespTec.hashCSRT"))
            return true; // written from the writer's properties, read into the model
        static const QRegularExpression icmsEnum(QStringLiteral("^det\\[(\\d)\\]\\.imposto\\.ICMS\\.(\\w+)$"));
        const auto m = icmsEnum.match(path);
        if (m.hasMatch())
            return !icms[m.captured(1).toInt()].contains(u'<' + m.captured(2) + u'>');
        return false;
    };
    // The comparison assumes both dumps list "path=value" lines in the same order, so equal counts
    // allow a line-by-line check. The path is the text before the first '='.
    const QStringList written = DumpNFe(nfe);
    const QStringList read = DumpNFe(back);
    ASSERT_EQ(written.size(), read.size());
    QStringList differences;
    for (int i = 0; i < written.size(); ++i) {
        if (written[i] == read[i])
            continue;
        const QString path = written[i].section(u'=', 0, 0);
        if (allowed(path, written[i].section(u'=', 1), read[i].section(u'=', 1)))
            continue;
        // Each remaining difference shows the written and read lines side by side.
        differences << written[i] + QStringLiteral("  |  ") + read[i];
    }
    EXPECT_EQ(join(differences), QString());
}

TEST(NFeWriterAcceptance, NineHundredNinetyOneItemsRaiseOneAlertAndAreAllWritten)
{
    TNFe nfe;
    // One item more than the 990 limit.
    FillLargeNFe(nfe, 991);
    TNFeW w(nfe);
    // The build fails with exactly one alert, the H02/nItem limit, yet all 991 items are still
    // written.
    EXPECT_FALSE(w.BuildXml());
    const QStringList max990 = w.Gerador.ListaDeAlertas.filter(QStringLiteral("Máximo 990"));
    ASSERT_EQ(max990.size(), 1) << join(w.Gerador.ListaDeAlertas);
    EXPECT_EQ(w.Gerador.ListaDeAlertas.size(), 1) << join(w.Gerador.ListaDeAlertas);
    EXPECT_TRUE(max990[0].contains(QStringLiteral("ID:H02/nItem(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo 990.")))
        << qPrintable(max990[0]);
    EXPECT_EQ(w.Gerador.ArquivoFormatoXML.count(QStringLiteral("<det nItem=")), 991);
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<det nItem=\"991\">")));
}

TEST(NFeWriterAcceptance, UnsetVersionWritesLayout200)
{
    TNFe nfe;
    FillBasic(nfe, 0, 55);
    // Layout 2.00 writes the date and time parts of this moment as separate elements.
    nfe.ide.dSaiEnt = FiscalDateTime(2024, 5, 11, 14, 15, 16);
    nfe.ide.hSaiEnt = FiscalDateTime(2024, 5, 11, 14, 15, 16);
    nfe.ide.NFref.Add().refNFe = QStringLiteral("35240511222333000181550010000009001223344550");
    nfe.pag.Add().vPag = Currency(100);
    nfe.infIntermed.CNPJ = QStringLiteral("11444777000161");
    nfe.infIntermed.idCadIntTran = QStringLiteral("LOJA");
    nfe.infRespTec.CNPJ = QStringLiteral("11222333000181");
    // With the version unset the writer falls back to layout 2.00. Its ide has indPag 0 and a
    // date-only dEmi, and none of the 4.00 fields such as dhEmi, idDest or indIntermed.
    TNFeW w(nfe);
    w.BuildXml();
    const QString xml = w.Gerador.ArquivoFormatoXML;
    const QString ide = Between(xml, "<ide>", "</ide>");
    EXPECT_TRUE(xml.contains(QStringLiteral("<infNFe versao=\"2.00\" Id=\"NFe")));
    EXPECT_TRUE(ide.contains(QStringLiteral("<indPag>0</indPag>")));
    EXPECT_TRUE(ide.contains(QStringLiteral("<dEmi>2024-05-10</dEmi><dSaiEnt>2024-05-11</dSaiEnt><hSaiEnt>14:15:16</hSaiEnt>")));
    for (const char* absent : {"<dhEmi>", "<dhSaiEnt>", "<idDest>", "<indFinal>", "<indPres>", "<indIntermed>"})
        EXPECT_FALSE(ide.contains(QString::fromLatin1(absent))) << absent;
    // NFref is placed after cMunFG and before tpImp.
    EXPECT_LT(ide.indexOf(QStringLiteral("<NFref>")), ide.indexOf(QStringLiteral("<tpImp>")));
    EXPECT_GT(ide.indexOf(QStringLiteral("<NFref>")), ide.indexOf(QStringLiteral("<cMunFG>")));
    // Groups that belong to the 4.00 layout, such as pag, infIntermed and infRespTec, are left out
    // even though the model fills them.
    for (const char* absent : {"<pag>", "<infIntermed>", "<infRespTec>", "<indIEDest>", "<vICMSDeson>", "<vFCP>"})
        EXPECT_FALSE(xml.contains(QString::fromLatin1(absent))) << absent;
    // Rates get two decimals here, against four under 4.00, and vUnCom gets ten.
    EXPECT_TRUE(xml.contains(QStringLiteral("<pICMS>18.00</pICMS>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<vUnCom>100.0000000000</vUnCom>")));
}

#if __has_include("fiscal/nfe/model/fisLayoutTXT.h")
// The TXT form stays empty until GerarTXTSimultaneamente is set. After that the same build also
// fills it, and its A record carries the version and the Id.
TEST(NFeWriterAcceptance, TxtFormIsBuiltOnlyWhenAsked)
{
    TNFe nfe;
    FillBasic(nfe);
    TNFeW w(nfe);
    w.BuildXml();
    EXPECT_TRUE(w.Gerador.ArquivoFormatoTXT.isEmpty());
    w.Opcoes.GerarTXTSimultaneamente = true;
    w.BuildXml();
    const QString txt = w.Gerador.ArquivoFormatoTXT;
    EXPECT_TRUE(txt.contains(QStringLiteral("A|4.00|") + nfe.infNFe.ID)) << txt;
    EXPECT_TRUE(txt.contains(QStringLiteral("|VENDA DE MERCADORIA|55|1|1001|"))) << txt;
    // The TXT must not contain the character U+00A8.
    EXPECT_FALSE(txt.contains(QChar(0x00A8))) << txt;
}
#endif

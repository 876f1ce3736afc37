// The NF-e reader: a hand-written 4.00 nfeProc read into the exact model, and the version,
// header, item and trailer rules on small documents.
#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/fisNFeR.h"

#include "ModelDump.h"
#include "QtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Reads a file from the folder named by ZEDMAR_TEST_DATA. A missing or unreadable file gives an
// empty string, so callers assert on emptiness instead of failing here.
QString testFile(const QString& name)
{
    QFile f(qEnvironmentVariable("ZEDMAR_TEST_DATA") + u'/' + name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

/// A document of the given version around the given groups (header, items, trailer).
QString document(const QString& version, const QString& body, const QString& q = QStringLiteral("\""))
{
    // Wraps the body in NFe and infNFe with a fixed Id. q sets the quote character around both
    // attributes, so the same body can be read with double quotes or with apostrophes.
    return "<NFe><infNFe versao=" + q + version + q + " Id=" + q + "NFe35240111222333000181550010000001231123456705" + q + ">"
           + body + "</infNFe></NFe>";
}

// An ASSERT in a void helper returns only from this helper and not from the test. After a failed
// read the caller keeps running, and its later expectations report what went wrong.
void read(TNFe& nfe, const QString& xml)
{
    TNFeR reader(nfe);
    reader.Leitor.Arquivo = xml;
    ASSERT_TRUE(reader.ReadXml());
}

} // namespace

TEST(NFeReader, NfeProcFixtureReadsIntoTheExactModel)
{
    const QString xml = testFile("nfeproc-400.xml");
    ASSERT_FALSE(xml.isEmpty());
    TNFe nfe;
    TNFeR reader(nfe);
    reader.Leitor.Arquivo = xml;
    ASSERT_TRUE(reader.ReadXml());
    // The expected file holds only the lines that differ from a new document, one per line.
    // SkipEmptyParts drops blank lines, so a trailing newline adds no element.
    const QStringList expected = testFile("nfeproc-400.expected.txt").split(u'\n', Qt::SkipEmptyParts);
    const QStringList actual = DumpNFeChanges(nfe);
    // On a mismatch the actual dump is written under ZEDMAR_TEST_WORK so it can be compared with
    // the expected file. The test still fails through the EXPECT below.
    if (actual != expected) {
        QFile out(qEnvironmentVariable("ZEDMAR_TEST_WORK") + "/nfeproc-400.actual.txt");
        if (out.open(QIODevice::WriteOnly))
            out.write(actual.join(u'\n').toUtf8() + '\n');
    }
    EXPECT_EQ(actual, expected);
    // The reader gives the whole document back to the caller's Leitor.
    EXPECT_EQ(reader.Leitor.Arquivo, xml);
}

// An Id of just "NFe" and a non-numeric versao each throw EZERuException naming the attribute.
// FAIL after ReadXml catches a read that returns instead of throwing.
TEST(NFeReader, IdAndVersionAreRequired)
{
    TNFe nfe;
    TNFeR reader(nfe);
    reader.Leitor.Arquivo = "<NFe><infNFe versao=\"4.00\" Id=\"NFe\"></infNFe></NFe>";
    try {
        reader.ReadXml();
        FAIL();
    } catch (const EZERuException& e) {
        EXPECT_EQ(e.Message(), "Não encontrei o atributo: Id");
    }
    reader.Leitor.Arquivo = "<NFe><infNFe versao=\"x\" Id=\"NFe1\"></infNFe></NFe>";
    try {
        reader.ReadXml();
        FAIL();
    } catch (const EZERuException& e) {
        EXPECT_EQ(e.Message(), "Não encontrei o atributo: versao");
    }
    // The second document threw on versao, yet the model holds its Id. Fields stored before the
    // exception are not restored.
    EXPECT_EQ(nfe.infNFe.ID, "NFe1");
}

TEST(NFeReader, HeaderRulesByVersion)
{
    // One ide group carries both the date-only fields (dEmi, hSaiEnt) and the later ones (dhEmi,
    // idDest, indFinal, indPres), so each version's read shows which set it takes.
    const QString ide = "<ide><cUF>35</cUF><dEmi>2010-05-04</dEmi><dSaiEnt>2010-05-05</dSaiEnt>"
                        "<hSaiEnt>08:30:00</hSaiEnt><dhEmi>2024-01-15T10:20:30-03:00</dhEmi>"
                        "<idDest>2</idDest><indFinal>1</indFinal><indPres>1</indPres>"
                        "<NFref><refNFP><cUF>35</cUF><AAMM>2312</AAMM><CNPJ>11222333000181</CNPJ>"
                        "<IE>1</IE><mod>04</mod><serie>1</serie><nNF>7</nNF></refNFP></NFref></ide>"
                        "<emit><CNPJ>11222333000181</CNPJ><enderEmit><xLgr>R</xLgr></enderEmit></emit>";
    TNFe v2;
    read(v2, document("2.00", ide));
    // In 2.00, dEmi and hSaiEnt come from their own elements. idDest, indFinal and indIEDest get
    // values that do not come from the XML: idDest 2 still gives doInterna and indFinal 1 gives
    // cfNao.
    EXPECT_EQ(v2.infNFe.versao, 2.0);
    EXPECT_EQ(v2.ide.dEmi, FiscalDateTime(2010, 5, 4));
    EXPECT_EQ(v2.ide.hSaiEnt.time(), QTime(8, 30));
    EXPECT_EQ(v2.ide.idDest, TDestinationIndicator::doInterna);
    EXPECT_EQ(v2.ide.indFinal, TFinalConsumerIndicator::cfNao);
    // A cNF missing from ide reads as -2, the same value an explicit 0 gives in
    // ApostrophesAndZeroCode.
    EXPECT_EQ(v2.ide.cNF, -2); // absent code: the key builder writes zeros
    EXPECT_EQ(v2.dest.indIEDest, TRecipientIeIndicator::inNaoContribuinte);
    EXPECT_EQ(v2.Emit.enderEmit.cPais, 1058);
    EXPECT_EQ(v2.Emit.enderEmit.xPais, "BRASIL");
    ASSERT_EQ(v2.ide.NFref.Count(), 1);
    // The referenced note's mod "04" is stored as "4", and its CNPJ goes into the combined CNPJCPF
    // field. refECF is absent and stays empty.
    EXPECT_EQ(v2.ide.NFref[0].refNFP.mod, "4");
    EXPECT_EQ(v2.ide.NFref[0].refNFP.CNPJCPF, "11222333000181");
    EXPECT_EQ(v2.ide.NFref[0].refECF.mod, TEcfModel::ECFModRefVazio);

    TNFe v3;
    read(v3, document("3.10", ide));
    // In 3.10, dEmi is taken from dhEmi and keeps its -03:00 offset as -10800 seconds. hSaiEnt is
    // left invalid, and idDest 2 now maps to doInterestadual.
    EXPECT_EQ(v3.ide.dEmi, FiscalDateTimeWithOffset(QDate(2024, 1, 15), QTime(10, 20, 30), -3 * 3600));
    EXPECT_FALSE(v3.ide.hSaiEnt.isValid());
    EXPECT_EQ(v3.ide.idDest, TDestinationIndicator::doInterestadual);
    EXPECT_EQ(v3.ide.indPres, TPresenceIndicator::pcPresencial);

    // Apostrophes around versao; no ide keeps the model's values and references.
    TNFe kept;
    // natOp and the NFref entry are set before reading a document that has no ide, and both
    // survive. autXML is rebuilt from the document, so the preset entry is replaced by the two
    // that are read.
    kept.ide.natOp = "Antes";
    kept.ide.NFref.Add().refNFe = "x";
    kept.autXML.Add().CNPJCPF = "1";
    read(kept, document("4.00", "<autXML><CPF>1</CPF></autXML><autXML><CNPJ>2</CNPJ></autXML>", "'"));
    EXPECT_EQ(kept.ide.natOp, "Antes");
    EXPECT_EQ(kept.ide.NFref.Count(), 1);
    ASSERT_EQ(kept.autXML.Count(), 2);
    EXPECT_EQ(kept.autXML[1].CNPJCPF, "2");
    // A document with no autXML empties the list. NFref, by contrast, was kept when ide was
    // absent.
    read(kept, document("4.00", ""));
    EXPECT_EQ(kept.autXML.Count(), 0);
}

TEST(NFeReader, ItemsKeepDocumentOrderAndTheirOwnGroups)
{
    // The items appear out of number order, and they carry CR/LF inside infAdProd and after a det
    // tag. The third item has no prod group. The total group follows because items without it are
    // dropped (see ItemFailures).
    const QString items =
        "<det nItem=\"3\"><prod><cProd>C</cProd><indTot>0</indTot></prod><imposto><ICMS><ICMSST><orig>0</orig><CST>60</CST>"
        "<vBCSTRet>1.00</vBCSTRet></ICMSST></ICMS><IPI><cEnq>999</cEnq></IPI></imposto>"
        "<infAdProd>a\r\nb\nc</infAdProd></det>\r\n"
        "<det nItem=\"1\"><prod><cProd>A</cProd><comb><cProdANP>210203001</cProdANP><UFCons>SP</UFCons>"
        "<CIDE><qBCProd>1.0000</qBCProd></CIDE></comb><veicProd><CM3>1000</CM3><cilin></cilin></veicProd>"
        "<detExport><nDraw>20240000001</nDraw></detExport></prod>"
        "<imposto><ICMS><ICMS60><CST>60</CST></ICMS60></ICMS></imposto></det>"
        "<det nItem=\"2\"><imposto><ICMS><ICMSPart><CST>10</CST></ICMSPart></ICMS></imposto></det>";
    TNFe nfe;
    nfe.ide.tpNF = TOperationType::tnSaida;
    read(nfe, document("4.00", "<ide><tpNF>1</tpNF></ide>" + items + "<total></total>"));
    ASSERT_EQ(nfe.det.Count(), 3);
    // Items keep document order, not nItem order: nItem 3 is read first and stays at index 0.
    EXPECT_EQ(nfe.det[0].prod.nItem, 3);
    EXPECT_EQ(nfe.det[1].prod.nItem, 1);
    EXPECT_EQ(nfe.det[2].prod.nItem, 2);
    EXPECT_EQ(nfe.det[0].prod.cProd, "C");
    EXPECT_EQ(nfe.det[0].prod.indTot, TTotalIndicator::itNaoSomaTotalNFe);
    // "a\r\nb\nc" becomes "ab\nc": a CR LF pair is removed completely, while a lone LF is kept.
    EXPECT_EQ(nfe.det[0].infAdProd, "ab\nc");
    // The ICMS subgroup name picks the variant: ICMSST gives cstRep60 with its retained base,
    // ICMS60 gives cst60, and ICMSPart with CST 10 gives cstPart10.
    EXPECT_EQ(nfe.det[0].imposto.ICMS.CST, TIcmsCst::cstRep60);
    EXPECT_EQ(nfe.det[0].imposto.ICMS.vBCSTRet, Currency(1));
    // An IPI group with only cEnq and no CST subgroup reads as CST "03". With no IPI group at all,
    // the CST stays ipi00.
    EXPECT_EQ(IpiCstToStr(nfe.det[0].imposto.IPI.CST), "03");
    EXPECT_EQ(nfe.det[1].imposto.ICMS.CST, TIcmsCst::cst60);
    EXPECT_EQ(nfe.det[1].prod.comb.cProdANP, 210203001);
    EXPECT_EQ(nfe.det[1].prod.comb.UFCons, "SP");
    // UFCons directly under comb is separate from the one inside ICMSCons, and only the first is
    // filled here.
    EXPECT_EQ(nfe.det[1].prod.comb.ICMSCons.UFCons, "");
    EXPECT_EQ(nfe.det[1].prod.comb.CIDE.qBCProd, Currency(1));
    EXPECT_EQ(nfe.det[1].prod.veicProd.cilin, "");
    ASSERT_EQ(nfe.det[1].prod.detExport.Count(), 1);
    EXPECT_EQ(nfe.det[1].prod.detExport[0].nDraw, "20240000001");
    EXPECT_EQ(nfe.det[1].prod.detExport[0].nRE, "");
    EXPECT_EQ(nfe.det[2].imposto.ICMS.CST, TIcmsCst::cstPart10);
    EXPECT_EQ(nfe.det[2].prod.cProd, ""); // no prod group
    EXPECT_EQ(nfe.det[2].prod.rastro.Count(), 0);
}

TEST(NFeReader, ItemFailures)
{
    // Without a total group the read still succeeds, but it keeps no items.
    TNFe noTotal;
    read(noTotal, document("4.00", "<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"));
    EXPECT_EQ(noTotal.det.Count(), 0);

    TNFe nfe;
    TNFeR reader(nfe);
    // An empty prod throws EConvertError. Leitor.Arquivo is then left holding a message that
    // starts with "Item " and the det opening tag.
    reader.Leitor.Arquivo = document("4.00", "<det nItem='1'><prod/></det><total/>");
    EXPECT_THROW(reader.ReadXml(), EConvertError);
    EXPECT_TRUE(reader.Leitor.Arquivo.startsWith("Item <det nItem='1'>"));
}

TEST(NFeReader, PaymentsByVersion)
{
    // In 4.00 each payment sits in its own detPag, and vTroco appears once for the whole pag
    // group. The card brand defaults to bcNenhum when absent.
    const QString v4 = "<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag>"
                       "<detPag><tPag>99</tPag><xPag>Vale</xPag><vPag>5.00</vPag></detPag><vTroco>1.50</vTroco></pag>";
    TNFe a;
    read(a, document("4.00", v4));
    ASSERT_EQ(a.pag.Count(), 2);
    EXPECT_EQ(a.pag.vTroco, Currency::parse("1.5"));
    EXPECT_EQ(a.pag[1].xPag, "Vale");
    EXPECT_EQ(a.pag[1].tBand, TCardBrand::bcNenhum);

    TNFe b;
    // In 3.10 each pag element is one payment: tPag 02 maps to fpCheque, and vTroco stays zero.
    read(b, document("3.10", "<pag><tPag>01</tPag><vPag>1.00</vPag></pag><pag><tPag>02</tPag><vPag>2.00</vPag></pag>"));
    ASSERT_EQ(b.pag.Count(), 2);
    EXPECT_EQ(b.pag[1].tPag, TPaymentForm::fpCheque);
    EXPECT_EQ(b.pag.vTroco, Currency(0));

    TNFe c;
    c.pag.Add();
    // The model starts with one preset payment and the 2.00 document has one pag, and the list
    // ends with exactly one entry.
    read(c, document("2.00", "<pag><tPag>01</tPag></pag>"));
    EXPECT_EQ(c.pag.Count(), 1);
}

TEST(NFeReader, TrailerGroups)
{
    // lacres repeat inside each vol, forDia carries its day as an attribute, and qrCode is wrapped
    // in CDATA.
    const QString body =
        "<transp><modFrete>9</modFrete><vol><qVol>1</qVol><lacres><nLacre>A</nLacre></lacres>"
        "<lacres><nLacre>B</nLacre></lacres></vol><vol><qVol>2</qVol></vol></transp>"
        "<exporta><UFEmbarq>SP</UFEmbarq><xLocEmbarq>Santos</xLocEmbarq></exporta>"
        "<cana><safra>2023/2024</safra><ref>01/2024</ref><forDia dia=\"1\"><qtde>10.5</qtde></forDia>"
        "<forDia dia=\"2\"><qtde>1</qtde></forDia><qTotMes>11.5</qTotMes><deduc><xDed>Taxa</xDed><vDed>1.00</vDed></deduc></cana>"
        "<infNFeSupl><qrCode><![CDATA[http://x/qr?chNFe=1&nVersao=100]]></qrCode><urlChave>http://x</urlChave></infNFeSupl>";
    TNFe nfe;
    nfe.cobr.dup.Add().nDup = "old";
    read(nfe, document("2.00", body));
    // modFrete 9 maps to mfSemFrete.
    EXPECT_EQ(nfe.transp.modFrete, TFreightMode::mfSemFrete);
    ASSERT_EQ(nfe.transp.vol.Count(), 2);
    EXPECT_EQ(nfe.transp.vol[0].lacres.Count(), 2);
    EXPECT_EQ(nfe.transp.vol[0].lacres[1].nLacre, "B");
    EXPECT_EQ(nfe.transp.vol[1].lacres.Count(), 0);
    EXPECT_EQ(nfe.exporta.UFEmbarq, "SP");
    EXPECT_EQ(nfe.exporta.UFSaidaPais, "");
    ASSERT_EQ(nfe.cana.forDia.Count(), 2);
    EXPECT_EQ(nfe.cana.forDia[1].dia, 2);
    EXPECT_EQ(nfe.cana.qTotMes, 11.5);
    EXPECT_EQ(nfe.cana.deduc[0].vDed, Currency(1));
    // The CDATA wrapper is removed, and the '&' inside it is kept as written.
    EXPECT_EQ(nfe.infNFeSupl.qrCode, "http://x/qr?chNFe=1&nVersao=100");
    EXPECT_EQ(nfe.cobr.dup.Count(), 1); // no cobr: the list stays
    // No Signature or protNFe group is present, so both stay empty.
    EXPECT_EQ(nfe.Signature.URI, "");
    EXPECT_EQ(nfe.protNFe.nProt, "");
}

TEST(NFeReader, ApostrophesAndZeroCode)
{
    // With apostrophes as quotes, both the infNFe attributes and the det nItem are read. cNF 0
    // gives -2, the same as a missing cNF.
    TNFe nfe;
    read(nfe, document("4.00",
                       "<ide><cNF>0</cNF></ide><det nItem='7'><prod><cProd>X</cProd></prod></det><total/>",
                       "'"));
    EXPECT_EQ(nfe.ide.cNF, -2);
    ASSERT_EQ(nfe.det.Count(), 1);
    EXPECT_EQ(nfe.det[0].prod.nItem, 7);
    EXPECT_EQ(nfe.det[0].prod.cProd, "X");
    // No ICMS group: the item keeps the model's defaults; no IPI: no CST preset either.
    EXPECT_EQ(nfe.det[0].imposto.ICMS.CST, TIcmsCst::cst00);
    EXPECT_EQ(nfe.det[0].imposto.IPI.CST, TIpiCst::ipi00);
}

TEST(NFeReader, TextsWhoseUpperCaseIsLongerDoNotShiftTheFieldsAfterThem)
{
    // Builds one item whose xProd and infAdProd both contain the given name, with fields before
    // and after it, so any misplaced field shows up in the neighbours.
    auto item = [](const QString& xProd) {
        return "<det nItem=\"1\"><prod><cProd>77</cProd><cEAN>SEM GTIN</cEAN><xProd>" + xProd
               + "</xProd><NCM>22030000</NCM><CFOP>5405</CFOP><uCom>GFA</uCom><qCom>12.0000</qCom>"
                 "<vUnCom>8.9000000000</vUnCom><vProd>106.80</vProd><cEANTrib>SEM GTIN</cEANTrib>"
                 "<uTrib>GFA</uTrib><qTrib>12.0000</qTrib><vUnTrib>8.9000000000</vUnTrib><indTot>1</indTot></prod>"
                 "<imposto><vTotTrib>31.50</vTotTrib></imposto><infAdProd>"
               + xProd + " gelada</infAdProd></det><total><ICMSTot><vNF>106.80</vNF></ICMSTot></total>";
    };
    TNFe plain;
    read(plain, document("4.00", item("Weissbier 500ml")));
    // The dump of the plain name is the reference. Each other name must match it line for line,
    // except for the two lines that carry the name.
    const QStringList expected = DumpNFe(plain);
    ASSERT_EQ(plain.det.Count(), 1);
    EXPECT_EQ(plain.det[0].prod.NCM, "22030000");

    // "ß" and the ligatures grow in upper case; "İ" and "ŉ" change length too.
    for (const QString& name : {QStringLiteral("Weißbier 500ml"), QStringLiteral("ﬁltro ﬂor ﬀ ﬃ ß"),
                                QStringLiteral("İstanbul ŉ ǰ ΐ ßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßßß")}) {
        SCOPED_TRACE(name.toStdString());
        TNFe hostile;
        read(hostile, document("4.00", item(name)));
        ASSERT_EQ(hostile.det.Count(), 1);
        EXPECT_EQ(hostile.det[0].prod.xProd, name);
        EXPECT_EQ(hostile.det[0].infAdProd, name + " gelada");
        QStringList dump = DumpNFe(hostile);
        // Each name line is replaced by the reference line with the same key (the text before
        // '='), so only the surrounding fields are compared. If the key is missing, value(0) gives
        // an empty line.
        for (QString& line : dump)
            if (line.startsWith(QLatin1String("det[0].prod.xProd=")) || line.startsWith(QLatin1String("det[0].infAdProd=")))
                line = expected.filter(line.section(u'=', 0, 0) + u'=').value(0);
        EXPECT_EQ(dump, expected);
    }
}

TEST(NFeReader, DeepOrLongTextIsReadWithoutRecursion)
{
    // The reader only searches text: nesting 100,000 deep and a 1 MB field cost their length.
    const int depth = 100000;
    const QString longText(1024 * 1024, u'a');
    QString body;
    // Reserves room for the long text, seven characters per nesting level ("<x>" plus "</x>") and
    // some slack, so the appends do not reallocate over and over.
    body.reserve(longText.size() + depth * 7 + 200);
    body += QStringLiteral("<ide><natOp>");
    body += longText;
    body += QStringLiteral("</natOp><nNF>7</nNF></ide><infAdic><infCpl>fim</infCpl>");
    // The unknown element x nests between infCpl and obsCont, and obsCont after it must still be
    // found.
    for (int i = 0; i < depth; ++i)
        body += QStringLiteral("<x>");
    for (int i = 0; i < depth; ++i)
        body += QStringLiteral("</x>");
    body += QStringLiteral("<obsCont xCampo=\"c\"><xTexto>t</xTexto></obsCont></infAdic>");
    TNFe nfe;
    read(nfe, document("4.00", body));
    EXPECT_EQ(nfe.ide.natOp.size(), longText.size());
    EXPECT_EQ(nfe.ide.nNF, 7);
    EXPECT_EQ(nfe.infAdic.infCpl, "fim");
    ASSERT_EQ(nfe.infAdic.obsCont.Count(), 1);
    EXPECT_EQ(nfe.infAdic.obsCont[0].xTexto, "t");
}

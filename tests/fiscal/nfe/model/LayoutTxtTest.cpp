// The TXT form: templates, records added per group, placeholders filled and finished.
#include "fiscal/nfe/model/fisGerador.h"
#include "fiscal/nfe/model/fisLayoutTXT.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using T = TXmlFieldType;

TEST(LayoutTxt, Templates)
{
    const QString t = NFeTxtLayout("4.00");
    // The 4.00 template ends each record with LF and then CR, in that order, and holds 130
    // records.
    EXPECT_EQ(t.count(QStringLiteral("\n\r")), 130);
    EXPECT_TRUE(t.startsWith("<B>       NOTA FISCAL|1\n\r<B01>     A|4.00|^ID^\n\r"));
    // An unknown version gets an empty template instead of the 4.00 one.
    EXPECT_EQ(NFeTxtLayout("4.01"), "");
    const QStringList lines = SplitTxtLayout(t);
    EXPECT_EQ(lines.size(), 260); // an empty entry after every line
    EXPECT_EQ(lines[1], "");
    // The item record keeps its placeholders as upper-case names, each followed by U+00A8, and the
    // writer fills them with the item's values.
    EXPECT_TRUE(lines.contains(QStringLiteral("<H01>     H|NITEM\u00a8|INFADPROD\u00a8")));
}

TEST(LayoutTxt, FillsRecordsWhileWriting)
{
    TGerador g;
    g.LayoutArquivoTXT = SplitTxtLayout(NFeTxtLayout("4.00"));
    g.WriteGroup("NFe");
    // The A record takes the version literally from the template, and its ^ID^ stays until
    // FinishTxt supplies NFe123.
    g.WriteGroup("infNFe versao=\"4.00\" Id=\"NFe123\"", "A01");
    g.WriteGroup("ide", "B01");
    g.WriteField(T::xfInteger, "B02", "cUF", 2, 2, 1, 35);
    g.WriteField(T::xfText, "B04", "natOp", 1, 60, 1, TFieldValue("Venda"));
    g.WriteGroup("/ide");
    g.WriteGroup("emit", "C01");
    // With eleven digits the value goes out under the second ID, as a record of its own, C02a.
    g.WriteCnpjCpf("C02", "C02a", "12345678909");
    g.WriteField(T::xfText, "C03", "xNome", 1, 60, 1, TFieldValue("Emitente"));
    g.WriteGroup("/emit");
    for (int i = 1; i <= 3; ++i) {
        g.WriteGroup(QStringLiteral("det nItem=\"%1\"").arg(i), "H01");
        if (i > 1)
            g.WriteField(T::xfText, "V01", "infAdProd", 1, 500, 0, TFieldValue(QStringLiteral("info %1").arg(i)));
        g.WriteGroup("/det");
    }
    g.WriteGroup("total", "W01");
    g.WriteGroup("/total");
    g.WriteGroup("/infNFe");
    g.WriteGroup("/NFe");
    // FinishTxt fills ^ID^ and leaves the records separated by CR LF, so splitting on that pair
    // yields them.
    g.FinishTxt("NFe123");
    // The header's ID "B" belongs to no group the writer opens, so it is never emitted.

    const QStringList records = g.ArquivoFormatoTXT.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Fields that are never written stay empty between the bars: cNF is empty between cUF and
    // natOp, and 19 more empty fields follow natOp.
    EXPECT_EQ(records,
              QStringList({"A|4.00|NFe123", "B|35||Venda" + QString(19, u'|'),
                           "C|Emitente" + QString(6, u'|'), "C02a|12345678909",
                           // the first item had no information: the second's lands in its record
                           "H|1|info 2", "H|2|info 3", "H|3|", "W"}));
    EXPECT_TRUE(g.ArquivoFormatoTXT.endsWith("W\r\n"));
}

TEST(LayoutTxt, AValueWhoseUpperCaseIsLongerLeavesTheNextFieldsInPlace)
{
    TGerador g;
    g.LayoutArquivoTXT = SplitTxtLayout(NFeTxtLayout("4.00"));
    // Accents are kept, so ß reaches the record; its upper case is the two letters SS, and the
    // expected mod 55 still sits right after natOp.
    g.Opcoes.RetirarAcentos = false;
    g.WriteGroup("ide", "B01");
    g.WriteField(T::xfInteger, "B02", "cUF", 2, 2, 1, 35);
    g.WriteField(T::xfText, "B03", "cNF", 8, 8, 1, TFieldValue("00001234"));
    g.WriteField(T::xfText, "B04", "natOp", 1, 60, 1, TFieldValue("Venda de Weißbier"));
    g.WriteField(T::xfInteger, "B06", "mod", 2, 2, 1, 55);
    g.WriteGroup("/ide");
    g.FinishTxt("NFe1");
    EXPECT_TRUE(g.ArquivoFormatoTXT.contains(QStringLiteral("\r\nB|35|00001234|Venda de Weißbier|55|")))
        << g.ArquivoFormatoTXT.toStdString();
}

// The XML writer core: field formats, occurrence and length rules, alerts in the exact
// format, escaping, groups, prefixes and CNPJ/CPF fields.
#include "fiscal/nfe/model/fisGerador.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using zedmar::Currency;
using T = TXmlFieldType;

namespace {

// One `WriteField` call and its expected output. Occurrence 0 omits zero or empty values, 1 always
// writes, and -1 writes nothing without alerts. `RequiredOutsideSchema` writes empty values as
// nothing but still alerts.
struct FieldCase {
    const char* name;
    T type;
    int min, max, occurrence;
    TFieldValue value;
    const char* xml;
    const char* alert; // empty: none
};

} // namespace

TEST(Gerador, FieldFormatsAndAlerts)
{
    // The length check ignores the decimal point: "1234567890123.45" has 16 characters yet fits
    // 15. The longer value is still written, and its alert quotes the input. Raw currency carries
    // four decimals: 12350 is 1.2350, which writes 1.24. Non-numeric text writes "0.00" or "0"
    // without an alert. Midnight counts as no time. Empty optional digits still alert.
    const FieldCase cases[] = {
        {"optional decimal zero", T::xfDecimal2, 1, 15, 0, Currency(0), "", ""},
        {"mandatory decimal zero", T::xfDecimal2, 1, 15, 1, Currency(0), "<v>0.00</v>", ""},
        {"16 characters fit 15", T::xfDecimal2, 1, 15, 1, TFieldValue("1234567890123.45"),
         "<v>1234567890123.45</v>", ""},
        {"17 characters do not", T::xfDecimal2, 1, 15, 1, TFieldValue("12345678901234.5"),
         "<v>12345678901234.50</v>",
         "TAG: ID:X1/v(Valor) - Tamanho maior que o máximo permitido [12345678901234.5]."},
        {"half away from zero", T::xfDecimal2, 1, 15, 1, Currency::fromRaw(-12345), "<v>-1.23</v>", ""},
        {"half rounds up", T::xfDecimal2, 1, 15, 1, Currency::fromRaw(12350), "<v>1.24</v>", ""},
        {"ten decimals of a double", T::xfDecimal10, 1, 21, 1, 1.23456, "<v>1.2345600000</v>", ""},
        {"double half", T::xfDecimal3, 1, 21, 1, 2.0005, "<v>2.001</v>", ""},
        {"not a number", T::xfDecimal4, 1, 15, 1, TFieldValue("abc"), "<v>0.00</v>", ""},
        {"integer padded", T::xfInteger, 8, 8, 1, 1234, "<v>00001234</v>", ""},
        {"integer from text", T::xfInteger, 1, 8, 1, TFieldValue("007"), "<v>7</v>", ""},
        {"optional integer zero", T::xfInteger, 1, 8, 0, 0, "", ""},
        {"integer not a number", T::xfInteger, 1, 8, 1, TFieldValue("x"), "<v>0</v>", ""},
        {"empty mandatory text", T::xfText, 1, 60, 1, TFieldValue(""), "<v/>",
         "TAG: ID:X1/v(Valor) - Nenhum valor informado."},
        {"text too long", T::xfText, 1, 60, 1, TFieldValue(QString(61, u'a')),
         "<v>aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa</v>",
         "TAG: ID:X1/v(Valor) - Tamanho maior que o máximo permitido [aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa]."},
        {"text too short", T::xfText, 3, 60, 1, TFieldValue("ab"), "<v>ab</v>",
         "TAG: ID:X1/v(Valor) - Tamanho menor que o mínimo permitido [ab]."},
        {"accents ampersand blanks", T::xfText, 1, 60, 1, TFieldValue("Ação  & Cia"),
         "<v>Acao &amp; Cia</v>", ""},
        {"midnight is empty", T::xfTime, 1, 8, 1, FiscalDateTime(2024, 1, 1, 0, 0, 0), "<v/>",
         "TAG: ID:X1/v(Valor) - Nenhum valor informado."},
        {"time", T::xfTime, 1, 8, 1, FiscalDateTime(2024, 1, 1, 13, 5, 9), "<v>13:05:09</v>", ""},
        {"date", T::xfDate, 1, 10, 1, FiscalDateTime(2024, 2, 29, 13, 5, 9), "<v>2024-02-29</v>", ""},
        {"empty date", T::xfDate, 1, 10, 0, QDateTime(), "", ""},
        {"date-time", T::xfDateTime, 1, 19, 1, FiscalDateTime(2024, 2, 29, 13, 5, 9),
         "<v>2024-02-29T13:05:09</v>", ""},
        {"date digits", T::xfDateDigits, 1, 8, 1, FiscalDateTime(2024, 2, 9), "<v>20240209</v>", ""},
        {"date-time digits", T::xfDateTimeDigits, 1, 14, 1, FiscalDateTime(2024, 2, 9, 1, 2, 3),
         "<v>20240209010203</v>", ""},
        {"day first", T::xfDateDayFirst, 1, 10, 1, FiscalDateTime(2024, 2, 9), "<v>09/02/2024</v>", ""},
        {"boolean", T::xfBoolean, 1, 5, 1, true, "<v>true</v>", ""},
        {"numeric text padded", T::xfNumericText, 4, 4, 1, TFieldValue("12"), "<v>0012</v>", ""},
        {"digits", T::xfDigits, 1, 8, 1, TFieldValue("0123"), "<v>0123</v>", ""},
        {"digits with letters", T::xfDigits, 1, 8, 1, TFieldValue("12a"), "<v>12a</v>",
         "TAG: ID:X1/v(Valor) - Conteúdo inválido."},
        {"empty optional digits", T::xfDigits, 1, 8, 0, TFieldValue(""), "",
         "TAG: ID:X1/v(Valor) - Conteúdo inválido."},
        {"reader-only type", T::xfDecimal7, 0, 8, 1, Currency(5), "<v></v>", ""},
        {"not part of the document", T::xfText, 1, 2, -1, TFieldValue("abcdef"), "", ""},
        {"required outside the schema, empty text", T::xfText, 1, 60, RequiredOutsideSchema, TFieldValue(""), "",
         "TAG: ID:X1/v(Valor) - Nenhum valor informado."},
        {"required outside the schema, no date", T::xfDate, 10, 10, RequiredOutsideSchema, QDateTime(), "",
         "TAG: ID:X1/v(Valor) - Nenhum valor informado."},
        {"required outside the schema, zero", T::xfDecimal2, 1, 15, RequiredOutsideSchema, Currency(0), "<v>0.00</v>", ""},
        {"required outside the schema, text", T::xfText, 1, 60, RequiredOutsideSchema, TFieldValue("12"), "<v>12</v>", ""},
    };
    // Checks each case on its own.
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Uses a fresh writer per case, so output and alerts do not carry over.
        TGerador g;
        // Tag and description are passed with blanks around them, but output and alerts show "v"
        // and "Valor" trimmed. "TAG:" stays empty because no group is open.
        g.WriteField(c.type, "X1", "  v  ", c.min, c.max, c.occurrence, c.value, " Valor ");
        EXPECT_EQ(g.ArquivoFormatoXML, QString::fromUtf8(c.xml));
        // A non-empty alert literal means exactly one alert is expected.
        if (*c.alert) {
            // `ASSERT_EQ` guards the `[0]` access below.
            ASSERT_EQ(g.ListaDeAlertas.size(), 1);
            EXPECT_EQ(g.ListaDeAlertas[0], QString::fromUtf8(c.alert));
        } else {
            EXPECT_TRUE(g.ListaDeAlertas.isEmpty()) << g.ListaDeAlertas.join('\n').toStdString();
        }
    }
}

TEST(Gerador, OptionsChangeTheWrittenForm)
{
    TGerador g;
    // With the short form off, an empty field writes "<a></a>".
    g.Opcoes.TagVaziaNoFormatoResumido = false;
    g.Opcoes.DecimalChar = u',';
    g.WriteField(T::xfText, "", "a", 0, 5, 1, TFieldValue(""));
    // Raw 15000 is 1.50, written with the comma set above.
    g.WriteField(T::xfDecimal2, "", "b", 1, 15, 1, Currency::fromRaw(15000));
    EXPECT_EQ(g.ArquivoFormatoXML, "<a></a><b>1,50</b>");

    TGerador s;
    // Suppression drops ".00" only from whole values: 12 writes "12" and fits maximum 4, while
    // 1.50 keeps its decimals.
    s.Opcoes.SuprimirDecimais = true;
    s.WriteField(T::xfDecimal2, "", "b", 1, 4, 1, Currency(12));
    s.WriteField(T::xfDecimal2, "", "c", 1, 15, 1, Currency::fromRaw(15000));
    EXPECT_EQ(s.ArquivoFormatoXML, "<b>12</b><c>1.50</c>");
    EXPECT_TRUE(s.ListaDeAlertas.isEmpty());

    TGerador v;
    // Validation only: the group tags are still written, but the field is not. Its length alert
    // ("abc" exceeds 2) is still collected.
    v.Opcoes.SomenteValidar = true;
    v.WriteGroup("g", "A01");
    v.WriteField(T::xfText, "A02", "f", 1, 2, 1, TFieldValue("abc"));
    v.WriteGroup("/g");
    EXPECT_EQ(v.ArquivoFormatoXML, "<g></g>");
    EXPECT_EQ(v.ListaDeAlertas.size(), 1);

    TGerador i;
    // Each line ends in CRLF and nested lines get two blanks per level. The level returns to 0
    // after the closing group.
    i.Opcoes.IdentarXML = true;
    i.Opcoes.TamanhoIdentacao = 2;
    i.WriteGroup("g", "A01");
    i.WriteField(T::xfText, "A02", "f", 0, 5, 1, TFieldValue("x"));
    i.WriteGroup("/g");
    EXPECT_EQ(i.ArquivoFormatoXML, "<g>\r\n  <f>x</f>\r\n</g>\r\n");
    EXPECT_EQ(i.Opcoes.IndentLevel, 0);

    TGerador q;
    // A CRLF inside the text is replaced by the line-break option.
    q.Opcoes.QuebraLinha = ";";
    q.WriteField(T::xfText, "", "t", 0, 50, 1, TFieldValue("a\r\nb"));
    EXPECT_EQ(q.ArquivoFormatoXML, "<t>a;b</t>");
}

// With the parse flag false, `<` and `&` are still escaped. A CDATA block passes through
// untouched, and an attribute value escapes its quote.
TEST(Gerador, UnparsedValuesAreStillEscaped)
{
    TGerador g;
    g.WriteField(T::xfText, "", "u", 0, 99, 1, TFieldValue("a<b&c"), "", false);
    g.WriteField(T::xfText, "", "q", 0, 99, 1, TFieldValue("<![CDATA[http://x?a=1&b=2]]>"), "", false);
    g.WriteField(T::xfText, "", "w", 0, 99, 1, TFieldValue("x"), "", true, XmlAttr("k", "a\"b"));
    EXPECT_EQ(g.ArquivoFormatoXML,
              "<u>a&lt;b&amp;c</u><q><![CDATA[http://x?a=1&b=2]]></q><w k=\"a&quot;b\">x</w>");
}

// The prefix goes on group and field tags, closing tags included. `TagPath` lists open groups and
// shows in the alert, and closing the group empties it.
TEST(Gerador, GroupsTagPathAndPrefix)
{
    TGerador g;
    g.Prefixo = "nfe:";
    g.WriteGroup("ide", "B01");
    EXPECT_EQ(g.TagPath, "<nfe:ide>");
    g.WriteField(T::xfText, "B02", "natOp", 1, 60, 1, TFieldValue(""), "Natureza");
    g.WriteGroup("/ide");
    EXPECT_EQ(g.ArquivoFormatoXML, "<nfe:ide><nfe:natOp/></nfe:ide>");
    ASSERT_EQ(g.ListaDeAlertas.size(), 1);
    EXPECT_EQ(g.ListaDeAlertas[0], "TAG:<nfe:ide> ID:B02/nfe:natOp(Natureza) - Nenhum valor informado.");
    EXPECT_EQ(g.TagPath, "");

    TGerador d;
    // Attributes stay in the path text. A group ending in "/" is written as one self-closing tag.
    d.WriteGroup("det nItem=\"1\"", "H01");
    d.WriteGroup("prod", "I01");
    EXPECT_EQ(d.TagPath, "<det nItem=\"1\"><prod>");
    d.WriteGroup("/prod");
    d.WriteGroup("/det");
    EXPECT_EQ(d.TagPath, "");
    d.WriteGroup("Signature xmlns=\"x\"/", "");
    EXPECT_TRUE(d.ArquivoFormatoXML.endsWith("<Signature xmlns=\"x\"/>"));

    TGerador a;
    // Every placeholder is replaced, including repeated ones. The description is trimmed, and a
    // blank message adds no alert.
    a.Opcoes.FormatoAlerta = "%ID%|%TAG%|%DESCRICAO%|%MSG%|%ID%";
    a.AddAlert("Z1", "t", "  d  ", "m");
    a.AddAlert("Z1", "t", "d", "   ");
    EXPECT_EQ(a.ListaDeAlertas, QStringList{"Z1|t|d|m|Z1"});
}

// Punctuation is stripped, and the digit count picks the tag: 11 digits give CPF, 14 give CNPJ.
TEST(Gerador, CnpjOrCpf)
{
    TGerador g;
    g.WriteCnpjCpf("C02", "C02a", "123.456.789-09");
    EXPECT_EQ(g.ArquivoFormatoXML, "<CPF>12345678909</CPF>");
    EXPECT_TRUE(g.ListaDeAlertas.isEmpty());

    TGerador p;
    // With both trailing flags set, 8 digits are zero-padded to an 11-digit CPF.
    p.WriteCnpjCpf("C02", "C02a", "12345678", true, true);
    EXPECT_EQ(p.ArquivoFormatoXML, "<CPF>00012345678</CPF>");

    TGerador c;
    c.WriteCnpjCpf("C02", "C02a", "11.222.333/0001-81");
    EXPECT_EQ(c.ArquivoFormatoXML, "<CNPJ>11222333000181</CNPJ>");
    EXPECT_TRUE(c.ListaDeAlertas.isEmpty());

    TGerador e;
    // An empty value writes nothing when the flag is false. With the flag true (next case) it
    // writes 14 zeros as CNPJ and adds one alert.
    e.WriteCnpjCpf("C02", "C02a", "", false);
    EXPECT_EQ(e.ArquivoFormatoXML, "");
    EXPECT_TRUE(e.ListaDeAlertas.isEmpty());

    TGerador z;
    z.WriteCnpjCpf("C02", "C02a", "", true);
    EXPECT_EQ(z.ArquivoFormatoXML, "<CNPJ>00000000000000</CNPJ>");
    EXPECT_EQ(z.ListaDeAlertas, QStringList{"TAG: ID:C02/CNPJ(CNPJ) - Conteúdo inválido."});

    TGerador l;
    // Thirteen digits fit neither form. This gives two alerts, the last under the combined ID
    // "C02-C02a".
    l.WriteCnpjCpf("C02", "C02a", "1234567890123", true, false);
    EXPECT_EQ(l.ListaDeAlertas.size(), 2);
    EXPECT_EQ(l.ListaDeAlertas.last(), "TAG: ID:C02-C02a/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido.");

    TGerador f;
    // The non-empty CNPJ is written as is, and the empty one as a short empty tag, with no alerts
    // in either call.
    f.WriteCnpjField("E02", "11222333000181", 1058);
    f.WriteCnpjField("E02", "", 1600);
    EXPECT_EQ(f.ArquivoFormatoXML, "<CNPJ>11222333000181</CNPJ><CNPJ/>");
    EXPECT_TRUE(f.ListaDeAlertas.isEmpty());
}

TEST(Gerador, SkipListsKeepGroupsOutOfThePathAndTheIndentation)
{
    TGerador g;
    // Entries are names between pipes, and a group matches by its tag name even when it carries
    // attributes.
    g.TagPathSkipList = "|infNFe|";
    g.IndentSkipList = "|Reference URI|";
    g.WriteGroup("infNFe versao=\"4.00\"", "A01");
    EXPECT_EQ(g.TagPath, "");
    g.WriteGroup("ide", "B01");
    EXPECT_EQ(g.TagPath, "<ide>");
    g.WriteGroup("/ide");
    g.WriteGroup("/infNFe");
    EXPECT_EQ(g.Opcoes.IndentLevel, 0);
    // An entry of the indentation skip list lowers the level without raising it again.
    g.WriteGroup("Reference URI=\"#x\"", "XS07");
    EXPECT_EQ(g.Opcoes.IndentLevel, 0);
    g.WriteGroup("/Reference");
    // Closing "Reference" lowers the level once more, to -1.
    EXPECT_EQ(g.Opcoes.IndentLevel, -1);
    g.Opcoes.IdentarXML = true;
    // Clears the output so only the next group is compared.
    g.ArquivoFormatoXML.clear();
    g.WriteGroup("a", "", false);
    EXPECT_EQ(g.ArquivoFormatoXML, "<a>\r\n"); // a negative level writes no blanks
}

TEST(Gerador, NegativeAndSuppressedDecimals)
{
    // Suppression keeps the minus sign on whole values (-3). An optional zero is omitted, and text
    // "-0.001" writes "0.00" with no minus sign.
    TGerador g;
    g.Opcoes.SuprimirDecimais = true;
    g.WriteField(T::xfDecimal2, "", "a", 1, 15, 1, Currency(-3));
    g.WriteField(T::xfDecimal4, "", "b", 1, 15, 0, Currency(0));
    g.WriteField(T::xfDecimal2, "", "c", 1, 15, 1, TFieldValue("-0.001"));
    EXPECT_EQ(g.ArquivoFormatoXML, "<a>-3</a><c>0.00</c>");
}

// The writer's promise to its caller: a document written without an alert is valid against the
// official schema. Shown on the invoice group (optional elements are left out, never written
// empty) and on every element of the rich NF-e and the NFC-e taken away in turn.
#include "fiscal/nfe/model/fisNFeR.h"
#include "fiscal/nfe/writer/fisNFeW.h"

#include "Fixtures.h"
#include "XmlCheck.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

QString join(const QStringList& l) { return l.join(QLatin1Char('\n')); }

/// Stand-in signature values: the schema checks their form, not the cryptography.
void FakeSignature(TNFe& nfe)
{
    nfe.Signature.DigestValue = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    nfe.Signature.SignatureValue = QStringLiteral("AAAA");
    nfe.Signature.X509Certificate = QStringLiteral("AAAA");
}

QString dump(xmlDocPtr doc)
{
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &mem, &size, "UTF-8");
    QString s = QString::fromUtf8(reinterpret_cast<const char*>(mem), size);
    xmlFree(mem);
    static const QRegularExpression declaration(QStringLiteral("^<\\?xml[^>]*\\?>\\s*"));
    return s.remove(declaration);
}

/// Every element below infNFe, in document order.
void collectElements(xmlNodePtr parent, QList<xmlNodePtr>& out)
{
    for (xmlNodePtr c = parent->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        out << c;
        collectElements(c, out);
    }
}

/// Takes each element of the document away in turn, reads what is left and writes it again:
/// the writer must either raise an alert or write a valid document. Returns the cases where it
/// did neither.
QStringList silentlyInvalidVariants(const QString& xml)
{
    const QByteArray utf8 = xml.toUtf8();
    xmlDocPtr base = xmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    QList<xmlNodePtr> elements;
    for (xmlNodePtr n = xmlDocGetRootElement(base)->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "infNFe"))
            collectElements(n, elements);

    QStringList failures;
    for (xmlNodePtr element : elements) {
        xmlChar* path = xmlGetNodePath(element);
        const QString where = QString::fromUtf8(reinterpret_cast<const char*>(path));
        xmlFree(path);
        // Take it out, write the document, put it back.
        xmlNodePtr next = element->next;
        xmlNodePtr parent = element->parent;
        xmlUnlinkNode(element);
        const QString variant = dump(base);
        if (next)
            xmlAddPrevSibling(next, element);
        else
            xmlAddChild(parent, element);

        TNFe nfe;
        TNFeR reader(nfe);
        reader.Leitor.Arquivo = variant;
        reader.ReadXml();
        FakeSignature(nfe);
        TNFeW writer(nfe);
        if (!writer.BuildXml())
            continue;
        const QStringList errors = SchemaErrors(writer.Gerador.ArquivoFormatoXML);
        if (!errors.isEmpty())
            failures << where + QStringLiteral(" sem alerta: ") + errors.first();
    }
    xmlFreeDoc(base);
    return failures;
}

} // namespace

TEST(NFeWriterSchema, AnInvoiceWithoutNumberAndAnInstalmentWithoutNumberOrDueDateIsValid)
{
    TNFe nfe;
    FillBasic(nfe);
    nfe.cobr.fat.vOrig = Currency::parse(QStringLiteral("56.70"));
    nfe.cobr.fat.vLiq = Currency::parse(QStringLiteral("56.70"));
    nfe.cobr.dup.Add().vDup = Currency::parse(QStringLiteral("56.70"));
    FakeSignature(nfe);

    struct Case {
        bool fatRequired;
        QStringList alerts;
    };
    const Case cases[] = {
        {true, {QStringLiteral("ID:Y03/nFat(Número da fatura) - Nenhum valor informado."), QStringLiteral("ID:Y08/nDup(Número da duplicata) - Nenhum valor informado."), QStringLiteral("ID:Y09/dVenc(Data de vencimento da duplicata) - Nenhum valor informado.")}},
        {false, {QStringLiteral("ID:Y08/nDup(Número da duplicata) - Nenhum valor informado."), QStringLiteral("ID:Y09/dVenc(Data de vencimento da duplicata) - Nenhum valor informado.")}},
    };
    for (const Case& c : cases) {
        TNFeW w(nfe);
        w.Opcoes.CamposFatObrigatorios = c.fatRequired;
        w.BuildXml();
        const QString xml = w.Gerador.ArquivoFormatoXML;
        EXPECT_EQ(join(SchemaErrors(xml)), QString()) << c.fatRequired;
        const QString fat = c.fatRequired ? QStringLiteral("<fat><vOrig>56.70</vOrig><vDesc>0.00</vDesc><vLiq>56.70</vLiq></fat>")
                                          : QStringLiteral("<fat><vOrig>56.70</vOrig><vLiq>56.70</vLiq></fat>");
        EXPECT_TRUE(xml.contains(QStringLiteral("<cobr>") + fat + QStringLiteral("<dup><vDup>56.70</vDup></dup></cobr>")))
            << Between(xml, "<cobr>", "</cobr>");
        QStringList alerts = w.Gerador.ListaDeAlertas;
        for (QString& a : alerts)
            a = a.mid(a.indexOf(QStringLiteral("ID:")));
        EXPECT_EQ(alerts, c.alerts);
    }

    // With every value given the group is complete and clean.
    nfe.cobr.fat.nFat = QStringLiteral("1001");
    nfe.cobr.dup[0].nDup = QStringLiteral("001");
    nfe.cobr.dup[0].dVenc = FiscalDateTime(2024, 6, 10);
    TNFeW w(nfe);
    EXPECT_TRUE(w.BuildXml()) << join(w.Gerador.ListaDeAlertas);
    EXPECT_EQ(join(SchemaErrors(w.Gerador.ArquivoFormatoXML)), QString());
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(QStringLiteral(
        "<cobr><fat><nFat>1001</nFat><vOrig>56.70</vOrig><vDesc>0.00</vDesc><vLiq>56.70</vLiq></fat>"
        "<dup><nDup>001</nDup><dVenc>2024-06-10</dVenc><vDup>56.70</vDup></dup></cobr>")));
}

TEST(NFeWriterSchema, AnyElementTakenAwayGivesAnAlertOrAValidDocument)
{
    for (const bool nfce : {false, true}) {
        TNFe nfe;
        if (nfce)
            FillNFCe(nfe);
        else
            FillRichNFe(nfe);
        TNFeW w(nfe);
        ASSERT_TRUE(w.BuildXml()) << join(w.Gerador.ListaDeAlertas);
        EXPECT_EQ(join(silentlyInvalidVariants(w.Gerador.ArquivoFormatoXML)), QString()) << (nfce ? "NFC-e" : "NF-e");
    }
}

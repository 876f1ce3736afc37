// The messages of the status query, the batch answer and receipt query, and the protocol
// query with the events it lists.

#include "EngineTestSupport.h"

#include "fiscal/nfe/engine/fisConsReciDFe.h"
#include "fiscal/nfe/engine/fisConsSitNFe.h"
#include "fiscal/nfe/engine/fisConsStatServ.h"
#include "fiscal/nfe/model/fisConversaoNFe.h"

#include <gtest/gtest.h>

using namespace zedmar::test;

namespace {

// Namespace attribute handed to each builder; the expected XML shows it written right after the
// root element's name and before versao.
const QString kNs = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
// Fixed 44-digit access key shared by the protocols, the events and the situation query; the last
// test cuts it to 43 characters to break its length rule.
const QString kKey = QStringLiteral("35240511222333000181550010000010011123456780");

QString protocol(const QString& key, int cStat, const QString& nProt, bool withInfProt = true)
{
    if (!withInfProt)
        return QStringLiteral("<protNFe versao=\"4.00\"></protNFe>");
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID%3\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
                          "<chNFe>%1</chNFe><dhRecbto>2024-05-10T10:31:00-03:00</dhRecbto><nProt>%3</nProt>"
                          "<digVal>abc=</digVal><cStat>%2</cStat><xMotivo>Motivo %2</xMotivo></infProt></protNFe>")
        .arg(key)
        .arg(cStat)
        .arg(nProt);
}

QString procEvento(const QString& tpEvento, const QString& detail, const QString& nProt)
{
    return QStringLiteral("<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID%1%2").arg(tpEvento, kKey)
           + QStringLiteral("01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>") + kKey
           + QStringLiteral("</chNFe><dhEvento>2024-05-11T09:00:00-03:00</dhEvento><tpEvento>") + tpEvento
           + QStringLiteral("</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">") + detail
           + QStringLiteral("</detEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento Id=\"ID") + nProt
           + QStringLiteral("\"><tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
                            "<xMotivo>Evento registrado</xMotivo><chNFe>")
           + kKey + QStringLiteral("</chNFe><tpEvento>") + tpEvento
           + QStringLiteral("</tpEvento><nSeqEvento>1</nSeqEvento><CPFDest>12345678909</CPFDest>"
                            "<dhRegEvento>2024-05-11T09:00:05-03:00</dhRegEvento><nProt>")
           + nProt
           + QStringLiteral("</nProt></infEvento></retEvento></procEventoNFe>");
}

} // namespace

TEST(StatusMessages, TheQueryWritesItsFieldsByTheirRules)
{
    TConsStatServ query(QStringLiteral("4.00"), true, QString(), kNs);
    query.tpAmb = TfisTipoAmbiente::taHomologacao;
    // The state code is padded to two digits, so 5 is written as "05".
    query.cUF = 5;
    EXPECT_TRUE(query.BuildXml());
    EXPECT_EQ(query.Gerador.ArquivoFormatoXML,
              QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>05</cUF>"
                             "<xServ>STATUS</xServ></consStatServ>"));

    // 123 has three digits, over the two-digit maximum, so BuildXml fails and leaves exactly one
    // alert naming FP04/cUF.
    query.cUF = 123;
    EXPECT_FALSE(query.BuildXml());
    ASSERT_EQ(query.Gerador.ListaDeAlertas.size(), 1);
    EXPECT_TRUE(query.Gerador.ListaDeAlertas.first().contains(QStringLiteral("FP04/cUF")));
    EXPECT_TRUE(query.Gerador.ListaDeAlertas.first().contains(QStringLiteral("Tamanho maior que o máximo permitido")));

    // Built without a state and without setting tpAmb: cUF is left out and tpAmb falls back to 1.
    TConsStatServ withoutState(QStringLiteral("4.00"), false, QStringLiteral("NFe"), kNs);
    EXPECT_TRUE(withoutState.BuildXml());
    EXPECT_EQ(withoutState.Gerador.ArquivoFormatoXML,
              QStringLiteral("<consStatServNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>1</tpAmb>"
                             "<xServ>STATUS</xServ></consStatServNFe>"));
}

TEST(StatusMessages, TheAnswerReadsWhatItHoldsAndRefusesAnotherRoot)
{
    TRetConsStatServ answer;
    answer.Leitor.Arquivo = QStringLiteral("<retConsStatServ versao=\"4.00\"><tpAmb>1</tpAmb><verAplic>SP</verAplic><cStat>107</cStat>"
                                           "<xMotivo>Serviço em Operação</xMotivo><cUF>35</cUF>"
                                           "<dhRecbto>2024-05-10T10:30:00-03:00</dhRecbto><tMed>1</tMed></retConsStatServ>");
    ASSERT_TRUE(answer.ReadXml());
    EXPECT_EQ(answer.versao, "4.00");
    EXPECT_EQ(answer.cStat, 107);
    EXPECT_EQ(answer.tpAmb, TfisTipoAmbiente::taProducao);
    EXPECT_EQ(answer.tMed, 1);
    // The answer carries neither dhRetorno nor xObs, so the reader leaves them invalid and empty
    // rather than inventing values.
    EXPECT_FALSE(answer.dhRetorno.isValid());
    EXPECT_TRUE(answer.xObs.isEmpty());

    TRetConsStatServ fault;
    // A SOAP Fault root is not retConsStatServ, so ReadXml refuses it and returns false.
    fault.Leitor.Arquivo = QStringLiteral("<soap:Fault><soap:Reason>x</soap:Reason></soap:Fault>");
    EXPECT_FALSE(fault.ReadXml());
}

TEST(ReceiptMessages, TheReceiptQueryWantsFifteenDigits)
{
    TConsReciDFe query(QStringLiteral("4.00"), QStringLiteral("NFe"), kNs);
    query.tpAmb = TfisTipoAmbiente::taHomologacao;
    query.nRec = QStringLiteral("351000012345678");
    EXPECT_TRUE(query.BuildXml());
    EXPECT_EQ(query.Gerador.ArquivoFormatoXML,
              QStringLiteral("<consReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                             "<nRec>351000012345678</nRec></consReciNFe>"));
    query.nRec = QStringLiteral("35100001234567");
    EXPECT_FALSE(query.BuildXml());
    ASSERT_EQ(query.Gerador.ListaDeAlertas.size(), 1);
    EXPECT_TRUE(query.Gerador.ListaDeAlertas.first().contains(QStringLiteral("BP04/nRec")));
    EXPECT_TRUE(query.Gerador.ListaDeAlertas.first().contains(QStringLiteral("Tamanho menor que o mínimo permitido")));
}

TEST(ReceiptMessages, ProtocolsAreReadOnlyForAProcessedBatchEachWithItsOwnText)
{
    // Three protocols in a row: status 100 for kKey, status 204 for a second key, and a protNFe
    // with no infProt at all.
    const QString protocols = protocol(kKey, 100, QStringLiteral("135240000000001"))
                              + protocol(QStringLiteral("35240511222333000181550010000010021123456781"), 204, QStringLiteral("135240000000002"))
                              + protocol(QString(), 0, QString(), false);
    // Wraps the same three protocols in a retConsReciNFe, so only the batch status differs between
    // the readers below.
    const auto answer = [&](int cStat) {
        return QStringLiteral("<retConsReciNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                              "<verAplic>SP</verAplic><nRec>351000012345678</nRec><cStat>%1</cStat><xMotivo>Lote</xMotivo>"
                              "<cUF>35</cUF><cMsg>1</cMsg><xMsg>aviso</xMsg>")
                   .arg(cStat)
               + protocols + QStringLiteral("</retConsReciNFe>");
    };
    TRetConsReciDFe processed(QStringLiteral("NFe"));
    processed.Leitor.Arquivo = answer(104);
    ASSERT_TRUE(processed.ReadXml());
    EXPECT_EQ(processed.nRec, "351000012345678");
    EXPECT_EQ(processed.cMsg, 1);
    EXPECT_EQ(processed.xMsg, "aviso");
    ASSERT_EQ(processed.ProtDFe.Count(), 3);
    EXPECT_EQ(processed.ProtDFe[0].chDFe, kKey);
    EXPECT_EQ(processed.ProtDFe[0].cStat, 100);
    EXPECT_EQ(processed.ProtDFe[0].Id, "ID135240000000001");
    // Each entry keeps only its own protNFe text, not the whole answer, so it can be stored or
    // attached on its own.
    EXPECT_EQ(processed.ProtDFe[0].XML, protocol(kKey, 100, QStringLiteral("135240000000001")));
    EXPECT_EQ(processed.ProtDFe[1].cStat, 204);
    EXPECT_EQ(processed.ProtDFe[1].nProt, "135240000000002");
    // The empty protNFe still yields a third entry, with its text kept and its key left empty.
    EXPECT_EQ(processed.ProtDFe[2].XML, protocol(QString(), 0, QString(), false));
    EXPECT_TRUE(processed.ProtDFe[2].chDFe.isEmpty());

    TRetConsReciDFe waiting(QStringLiteral("NFe"));
    waiting.Leitor.Arquivo = answer(105);
    ASSERT_TRUE(waiting.ReadXml());
    EXPECT_EQ(waiting.ProtDFe.Count(), 0);

    TRetConsReciDFe fault(QStringLiteral("NFe"));
    fault.Leitor.Arquivo = QStringLiteral("<soap:Fault/>");
    EXPECT_FALSE(fault.ReadXml());
}

TEST(ReceiptMessages, TheBatchAnswerFindsTheReceiptInsideOrOutsideInfRec)
{
    // The receipt is accepted both inside infRec and directly under the root; both layouts must
    // fill infRec the same way.
    for (const QString& body : {QStringLiteral("<infRec><nRec>351000012345678</nRec><tMed>2</tMed></infRec>"),
                                QStringLiteral("<nRec>351000012345678</nRec><tMed>2</tMed>")}) {
        TretEnvNFe answer;
        answer.Leitor.Arquivo = QStringLiteral("<retEnviNFe versao=\"4.00\"><tpAmb>2</tpAmb><cStat>103</cStat>"
                                               "<xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF>"
                                               "<dhRecbto>2024-05-10T10:30:00-03:00</dhRecbto>")
                                + body + QStringLiteral("</retEnviNFe>");
        ASSERT_TRUE(answer.ReadXml());
        EXPECT_EQ(answer.cStat, 103);
        EXPECT_EQ(answer.infRec.nRec, "351000012345678");
        EXPECT_EQ(answer.infRec.tMed, 2);
        // dhRecbto is read from the root, not from infRec, and keeps the 10:30 written in the
        // message.
        EXPECT_EQ(answer.infRec.dhRecbto.time(), QTime(10, 30));
    }
    TretEnvNFe missing;
    // cStat is preset to 9 so that a refused root can be seen to leave earlier field values
    // untouched.
    missing.cStat = 9;
    missing.Leitor.Arquivo = QStringLiteral("<outra/>");
    EXPECT_FALSE(missing.ReadXml());
    EXPECT_EQ(missing.cStat, 9);
}

TEST(ProtocolMessages, TheQueryWritesTheKey)
{
    TConsSitNFe query;
    query.versao = QStringLiteral("4.00");
    query.tpAmb = TfisTipoAmbiente::taHomologacao;
    query.chNFe = kKey;
    EXPECT_TRUE(query.BuildXml());
    EXPECT_EQ(query.Gerador.ArquivoFormatoXML,
              QStringLiteral("<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                             "<xServ>CONSULTAR</xServ><chNFe>")
                  + kKey + QStringLiteral("</chNFe></consSitNFe>"));
    // A 43-character key is one short of the required length, so the builder refuses it.
    query.chNFe = kKey.left(43);
    EXPECT_FALSE(query.BuildXml());
}

TEST(ProtocolMessages, AnswersFillProtocolCancellationAndEventsByStatus)
{
    // Builds a retConsSitNFe with the given status, the fixed key, and whatever inner protocol,
    // cancellation or event text is passed in.
    const auto answer = [](int cStat, const QString& inner) {
        return QStringLiteral("<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                              "<verAplic>SP</verAplic><cStat>%1</cStat><xMotivo>Situação</xMotivo><cUF>35</cUF>"
                              "<dhRecbto>2024-05-12T08:00:00-03:00</dhRecbto><chNFe>")
                   .arg(cStat)
               + kKey + QStringLiteral("</chNFe>") + inner + QStringLiteral("</retConsSitNFe>");
    };
    // Cancellation return in the retCancNFe layout; the reader fills retCancNFe from it alongside
    // the protocol.
    const QString cancellation = QStringLiteral("<retCancNFe versao=\"2.00\"><infCanc><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
                                                "<cStat>101</cStat><xMotivo>Cancelamento homologado</xMotivo><cUF>35</cUF><chNFe>")
                                 + kKey + QStringLiteral("</chNFe><dhRecbto>2024-05-11T09:00:00-03:00</dhRecbto><nProt>135240000000099</nProt></infCanc></retCancNFe>");

    TRetConsSitNFe reader;
    // Status 101 with one protocol, one cancellation and two events, type 110110 and type 110111,
    // which the checks below expect as correction letter and cancellation.
    reader.Leitor.Arquivo = answer(101, protocol(kKey, 100, QStringLiteral("135240000000001")) + cancellation
                                            + procEvento(QStringLiteral("110110"), QStringLiteral("<descEvento>Carta de Correcao</descEvento>"
                                                                                                  "<xCorrecao>Endereco certo</xCorrecao>"),
                                                         QStringLiteral("135240000000010"))
                                            + procEvento(QStringLiteral("110111"), QStringLiteral("<descEvento>Cancelamento</descEvento>"
                                                                                                  "<nProt>135240000000001</nProt>"
                                                                                                  "<xJust>Pedido cancelado pelo cliente</xJust>"),
                                                         QStringLiteral("135240000000011")));
    ASSERT_TRUE(reader.ReadXml());
    EXPECT_EQ(reader.cStat, 101);
    EXPECT_EQ(reader.protNFe.nProt, "135240000000001");
    EXPECT_EQ(reader.protNFe.cStat, 100);
    // XMLprotNFe holds the protNFe text exactly as it appeared in the answer.
    EXPECT_EQ(reader.XMLprotNFe, protocol(kKey, 100, QStringLiteral("135240000000001")));
    EXPECT_EQ(reader.retCancNFe.cStat, 101);
    EXPECT_EQ(reader.retCancNFe.nProt, "135240000000099");
    ASSERT_EQ(reader.procEventoNFe->Count(), 2);
    const TRetEventoNFe& letter = (*reader.procEventoNFe)[0].RetEventoNFe;
    EXPECT_EQ(letter.InfEvento.tpEvento, TEventTypeDFe::teCCe);
    EXPECT_EQ(letter.InfEvento.detEvento.xCorrecao, "Endereco certo");
    // The message carries no xCondUso, yet the accessor still returns the fixed correction-letter
    // conditions text.
    EXPECT_EQ(letter.InfEvento.detEvento.xCondUso(), TDetEvento::CorrectionLetterConditions());
    // The version is read back as "1", not as the "1.00" written in the message.
    EXPECT_EQ(letter.InfEvento.versaoEvento, "1");
    ASSERT_EQ(letter.retEvento.Count(), 1);
    EXPECT_EQ(letter.retEvento[0].RetInfEvento.nProt, "135240000000010");
    EXPECT_EQ(letter.retEvento[0].RetInfEvento.CNPJDest, "12345678909");
    // The return's XML is its infEvento text preceded by an XML declaration.
    EXPECT_TRUE(letter.retEvento[0].RetInfEvento.XML.startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?><infEvento Id=\"ID135240000000010\">")));
    EXPECT_TRUE(letter.XML.startsWith(QLatin1String("<procEventoNFe")) && letter.XML.contains(QLatin1String("110110")));
    const TRetEventoNFe& cancel = (*reader.procEventoNFe)[1].RetEventoNFe;
    EXPECT_EQ(cancel.InfEvento.tpEvento, TEventTypeDFe::teCancelamento);
    EXPECT_EQ(cancel.InfEvento.detEvento.xJust, "Pedido cancelado pelo cliente");
    // The event entry's own status 135 is taken from its retEvento.
    EXPECT_EQ(cancel.cStat, 135);

    // A status outside both lists fills only the header; the protocol keeps its values, the
    // cancellation's status becomes 0 and the event list is made anew.
    reader.Leitor.Arquivo = answer(217, protocol(kKey, 100, QStringLiteral("999")));
    // Status 217 is outside both lists, so the new protocol's nProt 999 is ignored and the values
    // from the previous read remain.
    ASSERT_TRUE(reader.ReadXml());
    EXPECT_EQ(reader.cStat, 217);
    EXPECT_EQ(reader.protNFe.nProt, "135240000000001");
    EXPECT_EQ(reader.retCancNFe.cStat, 0);
    EXPECT_EQ(reader.procEventoNFe->Count(), 0);

    TRetConsSitNFe fault;
    fault.Leitor.Arquivo = QStringLiteral("<soap:Fault/>");
    EXPECT_FALSE(fault.ReadXml());
    // A refused root never creates the event list, so procEventoNFe stays null.
    EXPECT_EQ(fault.procEventoNFe, nullptr);
}

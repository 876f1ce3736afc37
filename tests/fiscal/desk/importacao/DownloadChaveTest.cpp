// The download of a supplier NF-e by its access key against the stand-in tax authority: the
// typed key checked, the confirmation of the operation and its refusals, and the complete
// document kept under the checked key.

#include "ComponentTestSupport.h"

#include "fiscal/desk/importacao/DownloadChave.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/core/ProgramHome.h"
#include "platform/net/HttpCompression.h"

#include <QFile>
#include <QRegularExpression>

using namespace zedmar;
using namespace zedmar::test;
using zedmar::importacao::Recusa;

namespace {

// AccessKeyCheckDigitOk returns the check digit of the 43-digit prefix through dv. Appending it
// gives a key that passes the check.
QString chaveValida()
{
    int dv = 0;
    const QString first43 = QStringLiteral("3525011144477700016155001000000123112345678");
    AccessKeyCheckDigitOk(first43, dv);
    return first43 + QString::number(dv);
}

// The event answer echoes the chNFe found in the request and carries the cStat and xMotivo the
// test chose inside retEvento. The outer lot status is fixed.
QString eventAnswer(const QString& request, int cStat, const QString& xMotivo)
{
    const QString key = QRegularExpression(QStringLiteral("<chNFe>([0-9]+)</chNFe>")).match(request).captured(1);
    return QStringLiteral("<retEnvEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>1</idLote><tpAmb>2</tpAmb>"
                          "<verAplic>AN_1.0</verAplic><cOrgao>91</cOrgao><cStat>128</cStat><xMotivo>Lote de Evento Processado</xMotivo>"
                          "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>AN_1.0</verAplic><cOrgao>91</cOrgao>"
                          "<cStat>%1</cStat><xMotivo>%2</xMotivo><chNFe>%3</chNFe><tpEvento>210200</tpEvento><xEvento>Confirmacao da "
                          "Operacao</xEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2025-01-15T09:00:05-03:00</dhRegEvento>"
                          "<nProt>891250000000001</nProt></infEvento></retEvento></retEnvEvento>")
        .arg(cStat)
        .arg(xMotivo, key);
}

// A processed NF-e whose Id and protocol carry the given key. Its nProt is what the download test
// looks for in the saved file.
QString documento(const QString& key)
{
    return QStringLiteral("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe Id=\"NFe%1\" versao=\"4.00\">"
                          "<ide><nNF>123</nNF><dhEmi>2025-01-10T08:00:00-03:00</dhEmi><tpNF>1</tpNF></ide><emit><CNPJ>11444777000161</CNPJ>"
                          "<xNome>FORNECEDOR</xNome><IE>110042490114</IE></emit><total><ICMSTot><vNF>50.00</vNF></ICMSTot></total>"
                          "</infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe><digVal>xyz=</digVal>"
                          "<dhRecbto>2025-01-10T08:01:00-03:00</dhRecbto><nProt>135250000000003</nProt><cStat>100</cStat></infProt>"
                          "</protNFe></nfeProc>")
        .arg(key);
}

// A distribution answer with the chosen cStat. The loteDistDFeInt element is added only when there
// are items, so an empty itens yields an answer with no documents.
QString distribuicao(int cStat, const QString& itens)
{
    return QStringLiteral("<retDistDFeInt versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb><verAplic>1.5.11</verAplic>"
                          "<cStat>%1</cStat><xMotivo>Resposta</xMotivo><dhResp>2025-01-15T10:00:00-03:00</dhResp>"
                          "<ultNSU>000000000000004</ultNSU><maxNSU>000000000000004</maxNSU>%2</retDistDFeInt>")
        .arg(cStat)
        .arg(itens.isEmpty() ? QString() : QStringLiteral("<loteDistDFeInt>") + itens + QStringLiteral("</loteDistDFeInt>"));
}

// The document is gzip-compressed and then base64-encoded, the form a docZip element carries.
QString docZip(const QString& schema, const QString& xml)
{
    return QStringLiteral("<docZip NSU=\"000000000000004\" schema=\"%1\">").arg(schema)
           + QString::fromLatin1(zedmar::gzipCompress(xml.toUtf8()).toBase64()) + QStringLiteral("</docZip>");
}

// The fixture routes the event and distribution services to answers built from its fields. Each
// test sets those fields before calling baixa.
struct DownloadChave : ComponentFixture {
    DownloadChave()
    {
        // Downloaded files land under work/home. The destructor clears the root again.
        ProgramHome::setRoot(work + QStringLiteral("/home"));
        sefaz.on(QStringLiteral("nfeRecepcaoEvento"), [this](const TaxAuthorityRequest& r) {
            return standInAnswer(QStringLiteral("NFeRecepcaoEvento4"), eventAnswer(r.message, eventoCStat, eventoMotivo));
        });
        sefaz.on(QStringLiteral("nfeDistDFeInteresse"), [this](const TaxAuthorityRequest&) {
            // Counts distribution queries, so a test can tell whether the download was tried after
            // the confirmation.
            ++distribuicoes;
            return standInAnswer(QStringLiteral("NFeDistribuicaoDFe"), resposta);
        });
    }
    ~DownloadChave() override { ProgramHome::setRoot(QString()); }

    QString baixa(const QString& chave)
    {
        // The wait callback only records the requested milliseconds, so the test does not pause
        // and can check the waits asked for.
        return importacao::baixaPelaChave(nfe, chave, QStringLiteral("11222333000181"), [this](int ms) { esperas << ms; });
    }

    // 135 is the confirmation answer under which the refusal cases expect the distribution query
    // to be made.
    int eventoCStat = 135;
    QString eventoMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    QString resposta;
    int distribuicoes = 0;
    QList<int> esperas;
};

} // namespace

TEST(ChaveDigitada, TheTypedKeyIsCheckedAfterItsPunctuationIsRemoved)
{
    const QString k = chaveValida();
    // Worked example: the key is cut into groups of 4, 10, 10, 10 and 10 digits and wrapped in
    // spaces, dots, a dash, a slash and parentheses. After the punctuation is removed, exactly the
    // digits are left.
    const QString pontuada = QStringLiteral(" %1.%2-%3/%4 (%5) ").arg(k.left(4), k.mid(4, 10), k.mid(14, 10), k.mid(24, 10), k.mid(34));
    EXPECT_EQ(importacao::chaveConferida(pontuada), k);
    // Only the last digit changes, as (d + 1) % 10, so 9 becomes 0. The prefix stays right and the
    // check digit becomes wrong.
    const QString errada = k.left(43) + QString::number((k.right(1).toInt() + 1) % 10);
    struct Caso {
        QString digitada, mensagem;
    };
    // A wrong check digit and a path both get the invalid-key message. The short "1234" gets the
    // request to type the key.
    for (const Caso& c : {Caso{errada, QStringLiteral("Chave de acesso inválida!\r\nVerifique se a mesma foi digitada corretamente.")},
                          Caso{QStringLiteral("1234"), QStringLiteral("É necessário informar a CHAVE DE ACESSO da NF-e de Entrada/Compra.")},
                          Caso{QStringLiteral("../../etc/passwd"), QStringLiteral("Chave de acesso inválida!\r\nVerifique se a mesma foi digitada corretamente.")}}) {
        try {
            importacao::chaveConferida(c.digitada);
            ADD_FAILURE() << c.digitada.toStdString();
        } catch (const Recusa& r) {
            EXPECT_EQ(r.texto, c.mensagem);
        }
    }
}

TEST_F(DownloadChave, ADuplicateConfirmationStillDownloadsAndTheDocumentIsKeptUnderItsKey)
{
    // A confirmation answered with 573 and a duplicate-event motive must not stop the download.
    eventoCStat = 573;
    eventoMotivo = QStringLiteral("Rejeicao: Duplicidade de evento");
    const QString k = chaveValida();
    // Distribution answer 138 carrying one compressed processed NF-e for the key.
    resposta = distribuicao(138, docZip(QStringLiteral("procNFe_v4.00.xsd"), documento(k)));
    const QString arquivo = baixa(k);
    EXPECT_TRUE(arquivo.endsWith(QStringLiteral("/nfe/Entradas/Downloads/") + k + QStringLiteral("-nfe.xml"))) << arquivo.toStdString();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("<nProt>135250000000003</nProt>"));
    // Exactly one wait of 8000 ms is asked for between the confirmation and the download.
    EXPECT_EQ(esperas, QList<int>{8000});
    // The first request sent is the confirmation event for cOrgao 91. The last is the distribution
    // query by key.
    const QString evento = sefaz.received().first().message;
    EXPECT_TRUE(evento.contains(QStringLiteral("<tpEvento>210200</tpEvento>")));
    EXPECT_TRUE(evento.contains(QStringLiteral("<cOrgao>91</cOrgao>")));
    EXPECT_TRUE(sefaz.received().last().message.contains(QStringLiteral("<consChNFe><chNFe>") + k));
}

TEST_F(DownloadChave, RefusedConfirmationsAndNothingFoundEndWithTheirMessages)
{
    const QString k = chaveValida();
    struct Caso {
        int cStat;
        int distribuicao;
        QString fim;
    };
    // A confirmation answered 136 or 580 ends with its own message. A confirmation answered 135
    // followed by distribution 137 ends with kNenhumDocumento.
    for (const Caso& c : {Caso{136, 138, QStringLiteral("Esta nota não é destinada a sua empresa, é possível importar somente notas destinadas a sua EMPRESA/CNPJ.")},
                          Caso{580, 138, QStringLiteral("Tente novamente mais tarde.")},
                          Caso{135, 137, importacao::kNenhumDocumento}}) {
        eventoCStat = c.cStat;
        eventoMotivo = QStringLiteral("Motivo do servico");
        resposta = distribuicao(c.distribuicao, QString());
        // The counter is reset so each case counts only its own queries.
        distribuicoes = 0;
        try {
            baixa(k);
            ADD_FAILURE() << c.cStat;
        } catch (const Recusa& r) {
            EXPECT_TRUE(r.texto.endsWith(c.fim)) << r.texto.toStdString();
            // For a refused confirmation, the message first repeats the service's cStat and motive
            // on separate lines.
            if (c.cStat != 135) {
                EXPECT_TRUE(r.texto.startsWith(QStringLiteral("cStat/Cód.Erro: %1\r\nMotivo: Motivo do servico\r\n").arg(c.cStat)));
            }
            // The distribution is queried only after a 135 confirmation. A refused confirmation
            // stops before any query.
            EXPECT_EQ(distribuicoes, c.cStat == 135 ? 1 : 0);
        }
    }
    // No case leaves a file at the path that arquivoDaChave gives for the key.
    EXPECT_FALSE(QFile::exists(importacao::arquivoDaChave(k)));
}

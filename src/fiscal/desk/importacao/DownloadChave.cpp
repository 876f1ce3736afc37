/*
 * Turns a typed access key into a checked 44-digit key and uses it to fetch the supplier's NF-e.
 * normalizaChave strips punctuation and blanks, and chaveConferida checks the result's shape and
 * check digit. baixaPelaChave clears the component, sends the recipient's confirmation event,
 * waits, and asks the distribution service by key. It then saves the first complete processed
 * document under the path that arquivoDaChave builds.
 */
#include "fiscal/desk/importacao/DownloadChave.h"

#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/engine/ZERuNFeWebServices.h"
#include "fiscal/nfe/engine/fisDistDFeInt.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace zedmar::importacao {

using nfentrada::Recusa;

const QString kChaveCurta = QStringLiteral("É necessário informar a CHAVE DE ACESSO da NF-e de Entrada/Compra.");
const QString kChaveDigitadaInvalida = QStringLiteral("Chave de acesso inválida!\r\nVerifique se a mesma foi digitada corretamente.");
const QString kNenhumDocumento =
    QStringLiteral("Nenhum documento foi localizado até agora, a Secretaria Nacional pode levar minutos ou até horas para disponibilizar "
                   "a NF-e, tente novamente mais tarde.");

QString normalizaChave(const QString& digitada)
{
    QString t = digitada.trimmed();
    // Only these six characters and, on the next line, every whitespace character are removed;
    // letters or other symbols survive, so chaveConferida refuses such a key afterwards.
    for (QChar c : {u'-', u'.', u'/', u',', u'(', u')'})
        t.remove(c);
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    return t;
}

QString chaveConferida(const QString& digitada)
{
    // The length test runs on the raw text, before normalising: "12-34" has five characters and
    // passes here, then fails the 44-digit test below.
    if (digitada.size() < 5)
        throw Recusa(kChaveCurta);
    const QString chave = normalizaChave(digitada);
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{44}$"));
    // Both tests must pass: 44 digits whose check fails IsValidAccessKey are refused with the same
    // message as a wrongly shaped key.
    if (!digitos.match(chave).hasMatch() || !IsValidAccessKey(chave))
        throw Recusa(kChaveDigitadaInvalida);
    return chave;
}

QString arquivoDaChave(const QString& chave)
{
    // The file name is built only from a key that passed chaveConferida, so it holds digits and no
    // path separators.
    return ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\nfe\\Entradas\\Downloads\\%1-nfe.xml").arg(chave));
}

QString baixaPelaChave(TZERuNFe& nfe, const QString& chave, const QString& cnpj, const std::function<void(int ms)>& espera)
{
    // Notes and events left in the component by an earlier call are cleared first, so index 0
    // below is always the event created here.
    nfe.NotasFiscais.Clear();
    nfe.EventoNFe.Evento.Clear();
    TInfEvento& e = nfe.EventoNFe.Evento.New().InfEvento;
    e.cOrgao = 91;
    e.chNFe = chave;
    e.CNPJ = cnpj;
    e.dhEvento = Clock::now();
    e.tpEvento = TEventTypeDFe::teManifDestConfirmacao;
    nfe.SendEvents(1);

    const TRetInfEvento& resposta = nfe.EventoNFe.Evento[0].RetInfEvento;
    const QString motivo = QStringLiteral("cStat/Cód.Erro: %1\r\nMotivo: %2\r\n").arg(resposta.cStat).arg(resposta.xMotivo);
    // 136 gets its own explanation; 135 and 573 are the only answers that go on to the download,
    // and any other status is refused with its code and reason.
    if (resposta.cStat == 136)
        throw Recusa(motivo + QStringLiteral("Esta nota não é destinada a sua empresa, é possível importar somente notas destinadas a sua EMPRESA/CNPJ."));
    if (resposta.cStat != 135 && resposta.cStat != 573)
        throw Recusa(motivo + QStringLiteral("Tente novamente mais tarde."));

    // An empty espera skips the pause and the distribution request follows at once.
    if (espera)
        espera(8000);
    nfe.WebServices().Distribution.Clear();
    nfe.DistributionByKey(nfe.Configuracoes().WebServices().UFCodigo(), cnpj, chave);
    const TRetDistDFeInt* r = nfe.WebServices().Distribution.RetDistDFeInt.get();
    // No answer object, or an answer other than 137 or 138, gives an empty text rather than a
    // refusal.
    if (!r)
        return QString();
    if (r->cStat == 137)
        throw Recusa(kNenhumDocumento);
    if (r->cStat != 138)
        return QString();
    // Only processed NF-e documents with XML are kept; each is written to the same file name, and
    // the first one that opens and commits is returned.
    for (const auto& item : r->docZip) {
        if (item->schema != TSchemaDFe::schprocNFe || item->XML.isEmpty())
            continue;
        const QString arquivo = arquivoDaChave(chave);
        QSaveFile f(arquivo);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(item->XML.toUtf8());
            if (f.commit())
                return arquivo;
        }
    }
    return QString();
}

} // namespace zedmar::importacao

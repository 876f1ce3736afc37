// The invoice's events and consultations at the tax authority (cancellation, correction
// letter, voiding, authorisation check, receipt, service status), the number change, the
// shipping label and the WhatsApp hand-over.
//
// Every file of an invoice is named from its access key after the key's check digit passed
// (CHAVENFS, else the key in IDNFE's file name), in the folders of the desk's NF-e component;
// the IDNFE text the user may correct never names a file by itself.

#include "fiscal/desk/form/UNFSaida.h"

#include "fiscal/desk/form/NFSaidaComum.h"

#include "app/FrmPrincipal.h"
#include "app/FrmStatusNFe.h"
#include "data/DM.h"
#include "fiscal/desk/eventos/ArquivosNFe.h"
#include "fiscal/desk/eventos/CancelamentoNFe.h"
#include "fiscal/desk/eventos/ComponenteDesk.h"
#include "fiscal/desk/eventos/NumeracaoNFe.h"
#include "fiscal/desk/nfsaida/NFSaidaDesk.h"
#include "fiscal/desk/nfsaida/Repasse.h"
#include "fiscal/desk/tools/UCartaCorrecao.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/engine/ZERuNFeWebServices.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/print/Report.h"
#include "platform/services/Session.h"
#include "sales/orders/UPedido.h"
#include "sales/quicksale/UVenda.h"
#include "sales/service-orders/UOs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <limits>

namespace zedmar {

using namespace nfsaidaform;

namespace {

// Title of every yes/no question in this file.
const QString kAviso = QStringLiteral("Aviso");

bool pergunta(const QString& texto)
{
    // True only when the user answers Yes.
    return MessageBox(texto, kAviso, mb::YesNo + mb::IconQuestion) == MsgResult::Yes;
}

QString digitos(const QString& texto)
{
    // Keeps the digits only, so "12.345-6" becomes "123456".
    QString d;
    for (const QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

QString cnpjEmpresa()
{
    // The issuer's CNPJ comes from the first row of empresa.
    return leValor(*DM()->Connect, QStringLiteral("select CNPEMP from empresa limit 1")).toString();
}

/// The authority's date and time as the status message shows them.
QString dataHora(const QDateTime& d)
{
    // An invalid date gives an empty text instead of a malformed one.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

} // namespace

nfeeventos::ComponenteDesk& TFrmNFSaida::ComponenteEventos()
{
    // Created on first use with the form as its Qt parent. Later calls return the same component.
    if (!componenteEventos_)
    {
        componenteEventos_ = new nfeeventos::ComponenteDesk(this, *DM()->Connect);
        // The component's answers are shown through the form's own MostraResposta.
        componenteEventos_->MostraResposta = [this](const QString& resposta, const QString& bruta) { MostraResposta(resposta, bruta); };
        // The settings are read again after they were saved or their tab was left.
        nfeeventos::ComponenteDesk* comp = componenteEventos_;
        // Saving the settings (cxButton15) makes the component read them again on next use.
        QObject::connect(cxButton15, &QPushButton::clicked, comp, [comp] { comp->Invalida(); });
        // anterior starts as the tab current when the component is made. On each change, leaving
        // TabSheet5 invalidates the settings, then the new tab is remembered, so moving from
        // TabSheet5 to TabSheet2 invalidates once.
        QObject::connect(PageControl1, &QTabWidget::currentChanged, comp,
                         [this, comp, anterior = QPointer<QWidget>(PageControl1->currentWidget())](int) mutable {
                             if (anterior == TabSheet5)
                                 comp->Invalida();
                             anterior = PageControl1->currentWidget();
                         });
    }
    return *componenteEventos_;
}

void TFrmNFSaida::MostraConfirmacao()
{
    TFrmStatusNFe janela(this);
    // Shows the success note for EsperaStatusMs.
    janela.MostraPorUmInstante(QStringLiteral("Confirmação"), QStringLiteral("Operação efetuada com sucesso!"), EsperaStatusMs);
}

// ---- consultations --------------------------------------------------------------------------

void TFrmNFSaida::StatusServico()
{
    nfeeventos::ComponenteDesk& comp = ComponenteEventos();
    // With an invoice open, the model follows its TIPODOC. Otherwise the component keeps the model
    // it last had.
    if (DM()->QuNFSaida->Active() && !DM()->QuNFSaida->IsEmpty())
        comp.DefineModelo(nf(QStringLiteral("TIPODOC"))->AsString());
    TNFeStatusServico& s = comp.nfe().WebServices().StatusService;
    s.Execute();
    // The answer is stored before the summary is shown, so it can still be shown in full
    // afterwards.
    comp.GuardaResposta(s.ResultXml, s.RawResponse);
    ShowMessage(QStringLiteral("Status de Serviço:\r\nAmbiente: ") + EnvironmentToStr(s.tpAmb) + QStringLiteral("\r\nVersão: ")
                + s.verAplic + QStringLiteral("\r\nStatus: ") + QString::number(s.cStat) + QStringLiteral("\r\nUF: ")
                + QString::number(s.cUF) + QStringLiteral("\r\nRecebido: ") + dataHora(s.dhRecbto) + QStringLiteral("\r\nMotivo: ")
                + s.xMotivo + QStringLiteral("\r\n") + s.xObs);
}

void TFrmNFSaida::ConsultaRecibo()
{
    // Does nothing without a current invoice.
    if (!DM()->QuNFSaida->Active() || DM()->QuNFSaida->IsEmpty())
        return;
    QString recibo;
    // With no stored receipt, the user may type one. Declining or cancelling the input aborts.
    if (nf(QStringLiteral("RECIBONFE"))->IsNull()) {
        if (!pergunta(QStringLiteral("Nota sem recibo registrado, é necessário Gerar/Transmitir antes de consultar.\r\n"
                                     "Gostaria de digitar o número do recibo manualmente ?")))
            Abort();
        if (!InputQuery(QStringLiteral("Consulta Recibo"), QStringLiteral("Número do Recibo"), recibo))
            Abort();
    }
    // A cancellation appends its justification after the receipt's 16 characters.
    if (recibo.trimmed().isEmpty())
        recibo = nf(QStringLiteral("RECIBONFE"))->AsString().left(16);
    nfeeventos::ComponenteDesk& comp = ComponenteEventos();
    comp.DefineModelo(nf(QStringLiteral("TIPODOC"))->AsString());
    TNFeRecibo& consulta = comp.nfe().WebServices().ReceiptQuery;
    // The receipt is trimmed before it is sent.
    consulta.Receipt = recibo.trimmed();
    consulta.Execute();
    comp.GuardaResposta(consulta.ResultXml, consulta.RawResponse);
    // An answer without "Autorizado" is shown in full at once. An authorised one is shown only if
    // the user asks.
    if (!comp.Resposta().contains(QStringLiteral("Autorizado"))
        || pergunta(QStringLiteral("Autorizado o uso.\r\nGostaria de ter ver mais detalhes agora?")))
        comp.MostraResposta(comp.Resposta(), comp.RespostaBruta());
}

void TFrmNFSaida::ConsultaXml()
{
    nfeeventos::ComponenteDesk& comp = ComponenteEventos();
    // The dialog opens in the NF-e folder. Closing it without a file ends the consultation.
    const std::optional<QString> arquivo = OpenFileDialog(
        QStringLiteral("Selecione a NFE"),
        QStringLiteral("Arquivos NFE (*nfe.XML);;Arquivos NFE (*-procnfe.XML);;Arquivos XML (*.XML);;Todos os Arquivos (*.*)"),
        comp.PastaNFe());
    if (!arquivo)
        return;
    TZERuNFe& nfe = comp.nfe();
    nfe.NotasFiscais.Clear();
    // A file that does not load or holds no invoice is refused.
    if (!nfe.NotasFiscais.LoadXmlFile(*arquivo) || nfe.NotasFiscais.Count() == 0)
        recusa(QStringLiteral("O arquivo selecionado não contém uma NF-e."));
    // The model comes from the key's model digits: "65" selects NFC, anything else NFE.
    comp.DefineModelo(AccessKeyModel(nfe.NotasFiscais[0].GetKeyDigits()) == QLatin1String("65") ? QStringLiteral("NFC")
                                                                                               : QStringLiteral("NFE"));
    // The loaded invoice is the one consulted.
    nfe.Consult();
    const TNFeConsulta& consulta = nfe.WebServices().ProtocolQuery;
    comp.GuardaResposta(consulta.ResultXml, consulta.RawResponse);
    comp.MostraResposta(comp.Resposta(), comp.RespostaBruta());
}

void TFrmNFSaida::ConsultaChave()
{
    QString chave;
    // The current invoice's key is used when there is one. Otherwise the user types it, and
    // cancelling ends the consultation.
    if (DM()->QuNFSaida->Active() && !DM()->QuNFSaida->IsEmpty())
        chave = nf(QStringLiteral("CHAVENFS"))->AsString().trimmed();
    if (chave.isEmpty() && !InputQuery(QStringLiteral("WebServices Consultar"), QStringLiteral("Chave da NF-e:"), chave))
        return;
    // Only the digits of the key are used, so a key pasted with spaces or dots still works.
    chave = digitos(chave);
    nfeeventos::ComponenteDesk& comp = ComponenteEventos();
    // As in ConsultaXml, model "65" selects NFC.
    comp.DefineModelo(AccessKeyModel(chave) == QLatin1String("65") ? QStringLiteral("NFC") : QStringLiteral("NFE"));
    TZERuNFe& nfe = comp.nfe();
    // The key's check digit is verified before anything is sent.
    nfe.WebServices().ProtocolQuery.SetAccessKey(chave);
    nfe.Consult(chave);
    const TNFeConsulta& consulta = nfe.WebServices().ProtocolQuery;
    comp.GuardaResposta(consulta.ResultXml, consulta.RawResponse);
    comp.MostraResposta(comp.Resposta(), comp.RespostaBruta());
}

bool TFrmNFSaida::RecuperaAutorizacao()
{
    // The row's code and stored XML are read before any event can move the cursor.
    const qint64 codnfs = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    const QString arqxml = nf(QStringLiteral("ARQXML"))->AsString();
    nfeeventos::ComponenteDesk& comp = ComponenteEventos();
    comp.DefineModelo(nf(QStringLiteral("TIPODOC"))->AsString());
    TZERuNFe& nfe = comp.nfe();
    // The progress window is hidden before each refusal or message.
    ProgressoAguarde progresso(this, QStringLiteral("Verificando autorização de uso"));
    nfe.NotasFiscais.Clear();
    // A stored XML shorter than six characters counts as absent, and the invoice is loaded from
    // its file found by the key.
    if (arqxml.trimmed().size() < 6) {
        const QString chave = nfeeventos::ChaveDaNota(nf(QStringLiteral("CHAVENFS"))->AsString(), nf(QStringLiteral("IDNFE"))->AsString());
        const QString arquivo = comp.Arquivos(chave).existente();
        if (arquivo.isEmpty()) {
            progresso.Esconde();
            recusa(QStringLiteral("Arquivo não encotrado."));
        }
        nfe.NotasFiscais.LoadXmlFile(arquivo);
    } else {
        nfe.NotasFiscais.LoadXmlText(arqxml);
    }
    // Either source may hold no invoice, which is refused.
    if (nfe.NotasFiscais.Count() == 0) {
        progresso.Esconde();
        recusa(QStringLiteral("O XML desta Nota não contém uma NF-e."));
    }
    // The authority is consulted with the loaded invoice, and its answer fills protNFe.
    nfe.Consult();
    NotaFiscal& nota = nfe.NotasFiscais[0];
    const QString chave = nota.NFe.protNFe.chNFe.trimmed();
    // Only an authorised document completes the row: a denial is no authorisation.
    const int status = nota.NFe.protNFe.cStat;
    // The row is completed only for a key longer than 20 characters that passes IsValidAccessKey
    // and has status 100 or 150.
    if (chave.size() <= 20 || !IsValidAccessKey(chave) || (status != 100 && status != 150)) {
        progresso.Esconde();
        // A refusal with a status is explained to the user. Other failures return false without a
        // message.
        if (chave.size() > 20 && nota.NFe.protNFe.cStat > 0)
            ShowMessage(QStringLiteral("A SEFAZ não autorizou esta nota.\r\nStatus: ") + QString::number(nota.NFe.protNFe.cStat)
                        + QStringLiteral("\r\nMotivo: ") + nota.NFe.protNFe.xMotivo);
        return false;
    }
    const nfeeventos::ArquivosNota arquivos = comp.Arquivos(chave);
    // The file is saved under the key's name in the key's folder.
    nota.SaveXml(QFileInfo(arquivos.xml).fileName(), arquivos.pasta);
    // The row receives the key, the protocol, the file path as IDNFE and the signed XML as ARQXML,
    // all in one update.
    DM()->Connect->Execute(
        QStringLiteral("update nfsaida set CHAVENFS = :k, PROTOCOLONFE = :p, IDNFE = :i, ARQXML = :x where codnfs = :c"),
        {{QStringLiteral("k"), chave},
         {QStringLiteral("p"), nota.NFe.protNFe.nProt},
         {QStringLiteral("i"), arquivos.xml},
         {QStringLiteral("x"), nota.GetSignedXml()},
         {QStringLiteral("c"), codnfs}});
    // The invoice is refreshed only in browse, so a header in edit is not reloaded.
    if (DM()->QuNFSaida->State() == dsBrowse)
        DM()->QuNFSaida->Refresh();
    AtualizaTela();
    // The PDF after the row: a failing print leaves the authorisation recorded.
    nfe.NotasFiscais.PrintDanfePdf();
    return true;
}

void TFrmNFSaida::Autoriza()
{
    if (!DM()->QuNFSaida->Active() || DM()->QuNFSaida->IsEmpty())
        return;
    // Under five characters of ARQXML the invoice was never generated. Over five characters of
    // CHAVENFS it is already authorised.
    if (nf(QStringLiteral("ARQXML"))->AsString().size() < 5)
        recusa(QStringLiteral("Esta nota não foi gerada ainda."));
    if (nf(QStringLiteral("CHAVENFS"))->AsString().size() > 5)
        recusa(QStringLiteral("Esta nota já esta autorizada."));
    // On success the DANFE is printed and Abort ends the handler.
    if (RecuperaAutorizacao()) {
        ImprimeDanfe();
        Abort();
    }
}

namespace {

/// The sales document that handed the cancelled invoice over, when it still exists: the user
/// may open it to delete it there, which returns its items to stock.
void ofereceOrigem(qint64 numero, const QString& tipoTrans)
{
    // A number of 0 or less has no origin to offer.
    if (numero <= 0)
        return;
    struct Origem {
        const char* tipo;
        const char* sql;
        const char* antes;
        const char* depois;
        void (*abre)(const QString&);
        const char* item;
    };
    static const char* const kExcluiLa = ") que originou essa nota ainda existe, gostaria de exclui-la agora para que os itens voltem ao estoque ?";
    static const char* const kExcluiLo = ") que originou essa nota ainda existe, gostaria de exclui-lo agora para que os itens voltem ao estoque ?";
    // One row for each TIPOTRANS value. PED2 has no opener, so only its form opens.
    static const Origem origens[] = {
        {"VEN", "select CODVEN from venda where CODVEN = :n", "A Venda (Nº: ", kExcluiLa, &TFrmVenda::DefineVendaAbrir, "VendaRpida1"},
        {"PED", "select CODPED from pedido where CODPED = :n", "O Pedido (Nº: ", kExcluiLo, &TFrmPedido::DefinePedidoAbrir, "PedidosdeVenda1"},
        {"PED2", "select CODPED from pedido2 where CODPED = :n", "O Pedido (Nº: ", kExcluiLo, nullptr, "PedidosRestaurante1"},
        {"OS", "select CODOS from os where CODOS = :n", "A O.S (Nº: ", kExcluiLa, &TFrmos::DefineOSAbrir, "OrdemdeServio1"},
    };
    for (const Origem& o : origens) {
        if (tipoTrans != QLatin1String(o.tipo))
            continue;
        // An origin already deleted is not offered.
        if (leValor(*DM()->Connect, QString::fromUtf8(o.sql), {{QStringLiteral("n"), numero}}).isNull())
            return;
        // Declining leaves the origin as it is.
        if (!pergunta(QString::fromUtf8(o.antes) + QString::number(numero) + QString::fromUtf8(o.depois)))
            return;
        if (o.abre)
            o.abre(QString::number(numero));
        // Abort after opening the form ends the calling handler as well.
        FormCatalog::instance().openItem(QString::fromUtf8(o.item));
        Abort();
    }
}

} // namespace

// ---- cancellation ---------------------------------------------------------------------------

void TFrmNFSaida::CancelaNFe()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    // Checked in order: generated (IDNFE), not already cancelled, transmitted (PROTOCOLONFE). The
    // first failing check gives its own message.
    if (nf(QStringLiteral("IDNFE"))->AsString().trimmed().isEmpty())
        recusa(QStringLiteral("Esta Nota não foi gerada ainda."));
    if (nf(QStringLiteral("CANCELADA"))->AsString() == QLatin1String("S"))
        recusa(QStringLiteral("Esta Nota já foi cancelada."));
    if (nf(QStringLiteral("PROTOCOLONFE"))->AsString().trimmed().isEmpty())
        recusa(QStringLiteral("Esta Nota não foi transmitida ainda."));
    // The code, order number and origin kind are read before the event, for the registration and
    // the origin offer afterwards.
    const qint64 codnfs = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    const qint64 numeroPedido = nf(QStringLiteral("NUMEROPED"))->AsLargeInt();
    const QString tipoTrans = nf(QStringLiteral("TIPOTRANS"))->AsString().trimmed();
    // The cancellation deletes the receivables: one already received is money the books
    // hold, so the invoice stays as it is until the receipt is undone.
    if (const QString recebida = nfeeventos::ParcelaRecebida(*dm->Connect, codnfs); !recebida.isEmpty())
        recusa(QStringLiteral("A parcela Nº: ") + recebida
               + QStringLiteral(" desta Nota já foi recebida.\r\nEstorne o recebimento em Contas a Receber antes de cancelar a Nota."));

    nfeeventos::ComponenteDesk& comp = ComponenteEventos();
    comp.DefineModelo(nf(QStringLiteral("TIPODOC"))->AsString());
    // The user confirms before the key and justification are asked for.
    if (!pergunta(QStringLiteral("Confirma Cancelamento?")))
        Abort();
    // An empty result means the key failed its check.
    const QString chave = nfeeventos::ChaveDaNota(nf(QStringLiteral("CHAVENFS"))->AsString(), nf(QStringLiteral("IDNFE"))->AsString());
    if (chave.isEmpty())
        recusa(QStringLiteral("A chave de acesso desta Nota é inválida."));
    QString justificativa;
    if (!InputQuery(QStringLiteral("Cancelamento"), QStringLiteral("Justificativa \"Deve conter mais que 15 caracteres\""), justificativa))
        Abort();
    // The justification is trimmed first, and fewer than 15 characters is refused.
    justificativa = justificativa.trimmed();
    if (justificativa.size() < 15)
        recusa(QStringLiteral("A justificativa deve conter mais que 15 caracteres."));

    TZERuNFe& nfe = comp.nfe();
    nfe.NotasFiscais.Clear();
    // The invoice's file is used when it exists, otherwise the XML stored in ARQXML.
    const QString arquivo = comp.Arquivos(chave).existente();
    if (!arquivo.isEmpty())
        nfe.NotasFiscais.LoadXmlFile(arquivo);
    else
        nfe.NotasFiscais.LoadXmlText(nf(QStringLiteral("ARQXML"))->AsString());
    if (nfe.NotasFiscais.Count() == 0)
        recusa(QStringLiteral("O arquivo XML da NF: ") + nf(QStringLiteral("NUMENFS"))->AsString() + QStringLiteral(" não foi encontrado."));
    // One cancellation event, sequence 1, carries the authorisation protocol and the
    // justification, sent as lot 1.
    nfe.EventoNFe.Evento.Clear();
    TInfEvento& evento = nfe.EventoNFe.Evento.New().InfEvento;
    evento.chNFe = chave;
    evento.CNPJ = cnpjEmpresa();
    evento.dhEvento = FiscalDateTime(Clock::today(), Clock::time());
    evento.tpEvento = TEventTypeDFe::teCancelamento;
    evento.nSeqEvento = 1;
    evento.detEvento.nProt = nf(QStringLiteral("PROTOCOLONFE"))->AsString().trimmed();
    evento.detEvento.xJust = justificativa;
    nfe.SendEvents(1);

    const TNFeEnvEvento& envio = nfe.WebServices().EventSend;
    comp.GuardaResposta(envio.ResultXml, envio.RawResponse);
    const TRetInfEvento& resultado = nfe.EventoNFe.Evento[0].RetInfEvento;
    // 155 is a registered cancellation too (after the usual period): the authority holds it.
    if (QList<int>{135, 136, 128, 155}.contains(resultado.cStat)) {
        nfeeventos::RegistraCancelamento(*dm->Connect, {codnfs, resultado.nProt, justificativa});
        if (dm->QuNFSaida->State() == dsBrowse)
            dm->QuNFSaida->Refresh();
        AtualizaTela();
        MostraConfirmacao();
        // The origin is offered only after the cancellation is recorded and confirmed.
        ofereceOrigem(numeroPedido, tipoTrans);
        return;
    }
    // A duplicate-event answer means the authority already holds a cancellation. The row is only
    // marked cancelled, without a new protocol, then Abort ends the handler.
    if (comp.RespostaBruta().contains(QStringLiteral("Duplicidade de Evento")) && comp.RespostaBruta().size() > 15) {
        nfeeventos::MarcaCancelada(*dm->Connect, codnfs);
        if (dm->QuNFSaida->State() == dsBrowse)
            dm->QuNFSaida->Refresh();
        AtualizaTela();
        // The check box is enabled after a duplicate answer and after an error the user asks to
        // see.
        cxDBCheckBox1->setEnabled(true);
        MostraConfirmacao();
        Abort();
    }
    // Other answers are errors, shown in full only on request.
    if (pergunta(QStringLiteral("Erro no cancelamento.\r\nGostaria de ter mais detalhes agora?"))) {
        cxDBCheckBox1->setEnabled(true);
        comp.MostraResposta(comp.Resposta(), comp.RespostaBruta());
    }
}

// ---- correction letter ----------------------------------------------------------------------

namespace {

/// Prints the sheet of the invoice's letter `sequencia` (its event file in the NF-e folder, else
/// in the event folder), keeps its PDF and offers copies of the sheets found.
void imprimeCarta(nfeeventos::ComponenteDesk& comp, const QString& tipodoc, const QString& xmlNota, const QString& chave,
                  int sequencia)
{
    TZERuNFe& nfe = comp.nfe();
    // The invoice is loaded before the model is set and the event is read.
    nfe.NotasFiscais.Clear();
    nfe.NotasFiscais.LoadXmlFile(xmlNota);
    comp.DefineModelo(tipodoc);
    nfe.EventoNFe.Evento.Clear();
    const QString naPastaNFe = nfeeventos::ArquivoEvento(comp.PastaNFe(), QStringLiteral("110110"), chave, sequencia);
    const QString naPastaEvento = nfeeventos::ArquivoEvento(comp.PastaEvento(), QStringLiteral("110110"), chave, sequencia);
    // The event file in the NF-e folder takes precedence over the one in the event folder.
    nfe.EventoNFe.LoadFromFile(QFile::exists(naPastaNFe) ? naPastaNFe : naPastaEvento);
    // ImprimeEvento() returns the print routine, which is then applied to the loaded event.
    nfeeventos::ComponenteDesk::ImprimeEvento()(nfe);
    nfe.PrintEventPdf();

    // The sequence is padded to two digits, so 3 becomes "03" in the sheet's name.
    const QString s2 = QString::number(sequencia).rightJustified(2, QLatin1Char('0'));
    const QString folha = QStringLiteral("110110") + chave + s2 + QStringLiteral("-procEventoNFe");
    // Three possible PDFs are offered, each only when it exists. Cancelling one dialog skips that
    // copy only.
    const QList<std::pair<QString, QString>> ofertas = {
        {nfeeventos::NaPasta(comp.PastaNFe(), QStringLiteral("110110") + chave + QStringLiteral("evento.pdf")),
         QStringLiteral("110110") + chave + QStringLiteral("evento")},
        {nfeeventos::NaPasta(comp.PastaNFe(), folha + QStringLiteral(".pdf")), folha},
        {nfeeventos::NaPasta(comp.PastaEvento(), folha + QStringLiteral(".pdf")), folha}};
    for (const auto& [arquivo, sugestao] : ofertas) {
        if (!QFile::exists(arquivo))
            continue;
        const std::optional<QString> destino =
            SaveFileDialog(QStringLiteral("Selecione o Local de Destino"), QStringLiteral("Arquivos PDF (*.pdf)"), QString(), sugestao);
        if (!destino)
            continue;
        // ".pdf" is appended when missing: "carta" becomes "carta.pdf", while "carta.PDF" is kept.
        const QString alvo = destino->endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? *destino : *destino + QStringLiteral(".pdf");
        // The target is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(alvo);
        QFile::copy(arquivo, alvo);
    }
}

} // namespace

void TFrmNFSaida::CartaCorrecao()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    // The letter needs a transmitted invoice with a key that passes its check.
    if (nf(QStringLiteral("CHAVENFS"))->AsString().trimmed().isEmpty())
        recusa(QStringLiteral("Esta Nota não foi transmitida ainda."));
    const QString chave = nfeeventos::ChaveDaNota(nf(QStringLiteral("CHAVENFS"))->AsString(), nf(QStringLiteral("IDNFE"))->AsString());
    if (chave.isEmpty())
        recusa(QStringLiteral("A chave de acesso desta Nota é inválida."));
    const QString tipodoc = nf(QStringLiteral("TIPODOC"))->AsString();
    nfeeventos::ComponenteDesk& comp = ComponenteEventos();
    TZERuNFe& nfe = comp.nfe();
    const nfeeventos::ArquivosNota arquivos = comp.Arquivos(chave);
    // When the invoice's file is missing, it is rebuilt from ARQXML under the key's name, so both
    // printing and sending have a file.
    QString xmlNota = arquivos.existente();
    if (xmlNota.isEmpty()) {
        const QString naoEncontrado =
            QStringLiteral("O arquivo XML da NF: ") + nf(QStringLiteral("NUMENFS"))->AsString() + QStringLiteral(" não foi encontrado.");
        nfe.NotasFiscais.Clear();
        if (!nfe.NotasFiscais.LoadXmlText(nf(QStringLiteral("ARQXML"))->AsString()) || nfe.NotasFiscais.Count() == 0)
            recusa(naoEncontrado);
        nfe.NotasFiscais[0].SaveXml(QFileInfo(arquivos.xml).fileName(), arquivos.pasta);
        xmlNota = arquivos.xml;
    }

    // A letter already sent (SEQCARTA above 0) may only be reprinted. This happens only when its
    // event file exists in either folder; otherwise a new letter follows.
    const int anterior = nf(QStringLiteral("SEQCARTA"))->AsInteger();
    if (anterior > 0 && pergunta(QStringLiteral("Gostaria somente de reimprimir a carta de correção ?"))) {
        if (QFile::exists(nfeeventos::ArquivoEvento(comp.PastaNFe(), QStringLiteral("110110"), chave, anterior))
            || QFile::exists(nfeeventos::ArquivoEvento(comp.PastaEvento(), QStringLiteral("110110"), chave, anterior))) {
            imprimeCarta(comp, tipodoc, xmlNota, chave, anterior);
            Abort();
        }
    }

    nfe.NotasFiscais.Clear();
    nfe.NotasFiscais.LoadXmlFile(xmlNota);
    comp.DefineModelo(tipodoc);
    // The letter is sent only when the dialog's result is "S".
    desktools::FrmCartaCorrecao()->ShowModal();
    if (desktools::ResultadoCartaCorrecao() != QLatin1String("S"))
        return;
    // The sequence is read after the dialog closes, not before it.
    const int sequencia = nf(QStringLiteral("SEQCARTA"))->AsInteger();
    nfe.EventoNFe.Evento.Clear();
    TInfEvento& evento = nfe.EventoNFe.Evento.New().InfEvento;
    evento.chNFe = chave;
    evento.CNPJ = cnpjEmpresa();
    evento.dhEvento = FiscalDateTime(Clock::today(), Clock::time());
    evento.tpEvento = TEventTypeDFe::teCCe;
    evento.nSeqEvento = sequencia;
    // The correction text is taken from OBSCARTA, trimmed.
    evento.detEvento.xCorrecao = nf(QStringLiteral("OBSCARTA"))->AsString().trimmed();
    evento.detEvento.SetCondUso(QString());
    // The lot number is built from the clock's text in the form yyMMddMM.
    nfe.SendEvents(Clock::now().toString(QStringLiteral("yyMMddMM")).toLongLong());
    const TNFeEnvEvento& envio = nfe.WebServices().EventSend;
    comp.GuardaResposta(envio.ResultXml, envio.RawResponse);
    const TRetInfEvento& resultado = nfe.EventoNFe.Evento[0].RetInfEvento;
    // Any status but 135 or 136 shows its code and reason, and Abort ends the handler.
    if (resultado.cStat != 135 && resultado.cStat != 136) {
        MessageDlg(QStringLiteral("Ocorreu o seguinte erro ao enviar a carta de correção:\r\nCódigo:%1\r\nMotivo: %2")
                       .arg(resultado.cStat)
                       .arg(resultado.xMotivo),
                   MsgDlgType::Error, MsgButtons::OK);
        Abort();
    }
    // The sheet is printed with the sequence just sent.
    imprimeCarta(comp, tipodoc, xmlNota, chave, sequencia);
    MostraConfirmacao();
}

// ---- voiding --------------------------------------------------------------------------------

void TFrmNFSaida::Inutiliza()
{
    TDM* dm = DM();
    // An open invoice without a key (CHAVENFS under six characters) proposes its own number and
    // kind. Otherwise the fields start empty.
    const bool temNota = dm->QuNFSaida->Active() && !dm->QuNFSaida->IsEmpty();
    const bool semChave = temNota && nf(QStringLiteral("CHAVENFS"))->AsString().size() < 6;
    const QString titulo = QStringLiteral("WebServices Inutilização ");
    QString inicial = semChave ? nf(QStringLiteral("NUMENFS"))->AsString() : QString();
    QString final_ = inicial;
    QString justificativa = QStringLiteral("Pulado o sequencial.");
    QString tipo = semChave ? nf(QStringLiteral("TIPODOC"))->AsString() : QString();
    // Cancelling any of the four prompts ends without a request.
    if (!InputQuery(titulo, QStringLiteral("Número Inicial"), inicial) || !InputQuery(titulo, QStringLiteral("Número Final"), final_)
        || !InputQuery(titulo, QStringLiteral("Justificativa"), justificativa)
        || !InputQuery(titulo, QStringLiteral("Tipo de Doc. - Digite (\"NFE\" para NF/DANFE) ou (\"NFC\" para Consumidor/Cupom\")"), tipo))
        return;
    tipo = tipo.trimmed();
    // Only "NFE", "NFC", "nfe" or "nfc" are accepted; mixed case such as "Nfe" is refused.
    if (tipo != QLatin1String("NFE") && tipo != QLatin1String("NFC") && tipo != QLatin1String("nfe") && tipo != QLatin1String("nfc"))
        recusa(QStringLiteral("É necessário informar o Tipo de Documento, \"NFE\" ou \"NFC\" para consumidor."));
    if (justificativa.trimmed().size() < 15)
        recusa(QStringLiteral("A justificativa deve conter no mínimo 15 caracteres."));
    bool ok1 = false, ok2 = false;
    const int primeiro = inicial.trimmed().toInt(&ok1);
    const int ultimo = final_.trimmed().toInt(&ok2);
    // The message names the first number that failed: with "12a" as the initial number, it shows
    // "12a".
    if (!ok1 || !ok2)
        recusa(QStringLiteral("'") + (ok1 ? final_ : inicial) + QStringLiteral("' não é um número inteiro válido."));
    // The choice between models 65 and 55 rests on this flag alone.
    const bool nfce = tipo.toUpper() == QLatin1String("NFC");

    nfeeventos::ComponenteDesk& comp = ComponenteEventos();
    comp.DefineModelo(nfce ? QStringLiteral("NFC") : QStringLiteral("NFE"));
    // The answer of both kinds is kept, each in its month's folder of the NF-e folder.
    const QString pasta = nfeeventos::NaPasta(comp.PastaNFe(), (nfce ? QStringLiteral("nfc/") : QStringLiteral("nfe/"))
                                                                   + nfeeventos::MesAnoPasta(Clock::today()) + QStringLiteral("/Inutilizadas"));
    QDir().mkpath(pasta);
    TWebServices& ws = comp.nfe().WebServices();
    // The range is voided for the current year, model 65 or 55, series 1.
    ws.VoidNumberRange(cnpjEmpresa(), justificativa, Clock::today().year(), nfce ? 65 : 55, 1, primeiro, ultimo);
    const TNFeInutilizacao& inutilizacao = ws.NumberVoiding;
    comp.GuardaResposta(inutilizacao.ProcInutXml, inutilizacao.RawResponse);
    // The file is named from the digits of the answer's ID.
    QFile arquivo(nfeeventos::NaPasta(pasta, QStringLiteral("ID") + digitos(inutilizacao.ID) + QStringLiteral("-procInutNFe.xml")));
    // The file is written only when it opens, and nothing is reported otherwise.
    if (arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        arquivo.write(inutilizacao.ProcInutXml.toUtf8());
    MostraConfirmacao();
}

// ---- number change --------------------------------------------------------------------------

void TFrmNFSaida::AlteraNumero()
{
    TDM* dm = DM();
    // Only an administrator may change the number, and only with a current invoice.
    if (!Session::current().administrator() || !dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    // A header in edit is cancelled first, so the changes below apply to the stored row.
    if (cabecalhoEditando())
        dm->QuNFSaida->Cancel();
    // An invoice with a key longer than five characters keeps its number.
    if (nf(QStringLiteral("CHAVENFS"))->AsString().size() > 5)
        recusa(QStringLiteral("Operação não permitida\r\nEsta nota já foi transmitida."));
    // An invoice the authority authorised although its answer was lost is completed instead.
    if (nf(QStringLiteral("ARQXML"))->AsString().size() > 5 && RecuperaAutorizacao()) {
        ShowMessage(QStringLiteral("Esta nota já havia sido transmitida,ela esta pronta."));
        ImprimeDanfe();
        return;
    }
    if (!pergunta(QStringLiteral("Deseja alterar o Número da NF ?")))
        return;
    QString texto;
    if (!InputQuery(QStringLiteral("Informação"), QStringLiteral("Informe o número da NF:"), texto))
        return;
    bool ok = false;
    // Only the digits are kept, so "Nº 1.250" becomes 1250. A value above the int range is
    // refused.
    const QString numeros = digitos(texto);
    const qint64 numero = numeros.toLongLong(&ok);
    if (!ok || numero > std::numeric_limits<int>::max())
        recusa(QStringLiteral("Erro no número informado.\r\nErro:'") + numeros + QStringLiteral("' não é um número inteiro válido."));
    const qint64 codnfs = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    const QString tipodoc = nf(QStringLiteral("TIPODOC"))->AsString();
    // A number used by another invoice of the same kind may be swapped for the highest number plus
    // one, if the user accepts.
    if (nfeeventos::NumeroEmUso(*dm->Connect, tipodoc, numero)) {
        const qint64 proximo = nfeeventos::MaiorNumero(*dm->Connect, tipodoc) + 1;
        if (MessageBox(QStringLiteral("Já existe outra ") + tipodoc + QStringLiteral(" utilizando este número \"Nº: ") + QString::number(numero)
                           + QStringLiteral("\".\r\nGostaria de trocar pelo próximo número da sequência \"Nº: ") + QString::number(proximo)
                           + QStringLiteral("\" ?"),
                       QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion)
            != MsgResult::Yes)
            return;
        nfeeventos::TrocaPeloProximo(*dm->Connect, codnfs, tipodoc);
    } else {
        nfeeventos::TrocaNumero(*dm->Connect, codnfs, tipodoc, numero);
    }
    // The invoice is refreshed and the settings reopened, so the screen and the counters show the
    // new number.
    dm->QuNFSaida->Refresh();
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    AtualizaTela();
}
// ---- shipping label -------------------------------------------------------------------------

void TFrmNFSaida::EtiquetaEnvio()
{
    TDM* dm = DM();
    // A label needs a current invoice with a client code above 0.
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty() || nf(QStringLiteral("CODCLI"))->AsInteger() <= 0)
        return;
    const qint64 codnfs = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    const int volumes = nf(QStringLiteral("QTDVOL"))->AsInteger();
    // One label per package, each its own print job, numbered "n/"; a single package has none.
    for (int n = volumes < 2 ? 0 : 1; n <= (volumes < 2 ? 0 : volumes); ++n) {
        print::Report etiqueta;
        etiqueta.setConnection(dm->Connect);
        // Each label loads its layout again from this fixed path.
        etiqueta.loadFromFile(QStringLiteral("c:\\Zedmar\\relatorios\\EtiquetaEnvioNF.rtm"));
        etiqueta.showAutoSearchDialog = false;
        etiqueta.output.printer.showPrintDialog = false;
        // The report is filtered to this invoice by its codnfs.
        etiqueta.autoSearchField(QStringLiteral("codnfs")).searchExpression = QString::number(codnfs);
        etiqueta.component(QStringLiteral("lblVolume")).text = n == 0 ? QString() : QString::number(n);
        if (n == 0)
            etiqueta.component(QStringLiteral("lblSeparador")).text.clear();
        // ImprimeEtiqueta() returns the print routine, applied to each label.
        nfeeventos::ComponenteDesk::ImprimeEtiqueta()(etiqueta, this);
    }
}

void TFrmNFSaida::EditaEtiquetaEnvio()
{
    // The user is asked before the administrator check, so others see the refusal only after
    // answering Yes.
    if (!pergunta(QStringLiteral("Gostaria de personalizar o relatório de envio agora ?")))
        return;
    if (!Session::current().administrator()) {
        ShowMessage(QStringLiteral("Somente o Administrador tem acesso a este recurso."));
        return;
    }
    ShowMessage(QStringLiteral("Após as alterações é necessário \"Salvar\" o relatório para que obtenha êxito, em caso de erro é possível "
                               "adquirir os relatórios padrões do sistema que encontram-se dentro da pasta \\Zedmar\\Relatorios "
                               "arquivo Relatorios.zip"));
    if (TFrmPrincipal* principal = FrmPrincipal())
        principal->EditaRelatorio(QStringLiteral("EtiquetaEnvioNF.rtm"));
}

// ---- WhatsApp -------------------------------------------------------------------------------

void TFrmNFSaida::EnviaWhatsApp()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    {
        // The notice stays 4000 ms, or none at all when EsperaStatusMs is 0 or less.
        TFrmStatusNFe aviso(this);
        aviso.resize(850, aviso.height());
        aviso.MostraPorUmInstante(QStringLiteral("ATENÇÃO"),
                                  QStringLiteral("Apenas os arquivos PDF e XML tem valor fiscal e devem ser anexados manualmente no Whatsapp."),
                                  EsperaStatusMs > 0 ? 4000 : 0);
    }
    // An empty key skips all files, but WhatsApp still opens.
    const QString chave = nfeeventos::ChaveDaNota(nf(QStringLiteral("CHAVENFS"))->AsString(), nf(QStringLiteral("IDNFE"))->AsString());
    const QString tipodoc = nf(QStringLiteral("TIPODOC"))->AsString();
    const QString arqxml = nf(QStringLiteral("ARQXML"))->AsString();
    const bool cancelada = nf(QStringLiteral("CANCELADA"))->AsString() == QLatin1String("S");
    if (!chave.isEmpty()) {
        nfeeventos::ComponenteDesk& comp = ComponenteEventos();
        TZERuNFe& nfe = comp.nfe();
        const nfeeventos::ArquivosNota arquivos = comp.Arquivos(chave);
        // Loads the invoice from its file, else from ARQXML. It returns false when neither holds
        // an invoice.
        auto carrega = [&]() -> bool {
            comp.DefineModelo(tipodoc);
            nfe.NotasFiscais.Clear();
            const QString existente = arquivos.existente();
            if (!existente.isEmpty())
                return nfe.NotasFiscais.LoadXmlFile(existente) && nfe.NotasFiscais.Count() > 0;
            return !arqxml.trimmed().isEmpty() && nfe.NotasFiscais.LoadXmlText(arqxml) && nfe.NotasFiscais.Count() > 0;
        };
        // A missing PDF is generated first, when the invoice loads.
        if (!QFile::exists(arquivos.pdf) && carrega())
            nfe.NotasFiscais.PrintDanfePdf();

        QString pastaEscolhida;
        if (QFile::exists(arquivos.pdf)) {
            // A cancelled invoice's PDF shows the cancellation.
            if (cancelada && carrega()) {
                nfe.NotasFiscais[0].NFe.protNFe.cStat = 101;
                nfe.NotasFiscais.PrintDanfePdf();
            }
            // The dialog suggests the key as the file name.
            if (const std::optional<QString> destino = SaveFileDialog(QStringLiteral("Selecione o Local de Destino"),
                                                                      QStringLiteral("Arquivos PDF (*.pdf);;Todos os Arquivos (*.*)"),
                                                                      QString(), chave)) {
                const QString alvo = destino->endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? *destino : *destino + QStringLiteral(".pdf");
                QFile::remove(alvo);
                QFile::copy(arquivos.pdf, alvo);
                // The folder chosen for the PDF is remembered for the XML.
                pastaEscolhida = QFileInfo(alvo).absolutePath();
            }
        }

        // A missing XML file is written from ARQXML under the key's name.
        if (arquivos.existente().isEmpty() && !arqxml.trimmed().isEmpty()) {
            nfe.NotasFiscais.Clear();
            if (nfe.NotasFiscais.LoadXmlText(arqxml) && nfe.NotasFiscais.Count() > 0)
                nfe.NotasFiscais[0].SaveXml(QFileInfo(arquivos.xml).fileName(), arquivos.pasta);
        }
        const QString xml = arquivos.existente();
        if (!xml.isEmpty()) {
            // The name keeps the kind of file found: the processed file gives "-procNfe.xml", any
            // other gives "-nfe.xml".
            const QString nome = xml == arquivos.proc ? chave + QStringLiteral("-procNfe.xml") : chave + QStringLiteral("-nfe.xml");
            // The XML goes beside the PDF; without a PDF the user chooses where.
            QString alvo;
            if (!pastaEscolhida.isEmpty()) {
                alvo = nfeeventos::NaPasta(pastaEscolhida, nome);
            } else if (const std::optional<QString> destino = SaveFileDialog(
                           QStringLiteral("Selecione o Local de Destino"), QStringLiteral("Arquivos XML (*.xml)"), QString(), nome)) {
                alvo = *destino;
            }
            // Copying onto the source itself is skipped, since the removal would delete it.
            if (!alvo.isEmpty() && QFileInfo(alvo).absoluteFilePath() != QFileInfo(xml).absoluteFilePath()) {
                QFile::remove(alvo);
                QFile::copy(xml, alvo);
            }
        }
    }
    // An item left in edit is cancelled before the form hands over.
    if (itemEditando())
        dm->QuNFSaidaProd->Cancel();
    // The hand-over flag is set before WhatsApp opens.
    nfsaida::DefineWhatsApp(QStringLiteral("S"));
    nfeeventos::ComponenteDesk::AbreWhatsApp()();
}

} // namespace zedmar

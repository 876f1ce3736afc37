// Document build, signing and transmission, prints, PDF, e-mail and copies of the invoice,
// promissory notes, and the pick-up of handed-over invoices. The build and the transmission are
// the routines of zedmar_nfe_emissao; this unit gives them the desk's NF-e component (the one
// of the events, ComponenteEventos(): one settings load, one certificate) and controls and does
// what only the form does: tabs, the item grid, the printer, the e-mail, the boleto offer, the
// return to a sales document.

#include "fiscal/desk/form/UNFSaida.h"

#include "fiscal/desk/form/ListaNFSaida.h"
#include "fiscal/desk/form/NFSaidaComum.h"

#include "app/Funcoes.h"
#include "app/FrmPrincipal.h"
#include "app/FrmStatusNFe.h"
#include "data/DM.h"
#include "fiscal/desk/emissao/DocumentoNota.h"
#include "fiscal/desk/emissao/MontaNFe.h"
#include "fiscal/desk/emissao/Transmissao.h"
#include "fiscal/desk/eventos/ComponenteDesk.h"
#include "fiscal/desk/eventos/EmailNFe.h"
#include "fiscal/desk/nfsaida/ConfiguracoesDesk.h"
#include "fiscal/desk/nfsaida/NFSaidaDesk.h"
#include "fiscal/desk/nfsaida/Repasse.h"
#include "fiscal/desk/nfsaida/VisaoNFSaida.h"
#include "fiscal/desk/tools/UEnviaEmail.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/engine/ZERuNFeNotasFiscais.h"
#include "fiscal/nfe/engine/ZERuNFeWebServices.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/print/ZERuDANFCeFortesFr.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/os/SystemServices.h"
#include "platform/print/Report.h"
#include "reports/UDmRel.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>

namespace zedmar {

using namespace nfsaidaform;

/// The desk's NF-e component as the emission actions use it.
struct TFrmNFSaida::Emissao {
    // Set once, by TFrmNFSaida::emissao(), to the form's event component; nfe() and pagina()
    // forward to it.
    nfeeventos::ComponenteDesk* comp = nullptr;
    // Copied into the Transmissao of each GeraTransmite run, and taken back from it only when that
    // run throws.
    bool ajudaNCMOferecida = false;
    TZERuNFe& nfe() { return comp->nfe(); }
    nfsaida::PaginaNFe& pagina() { return comp->Pagina(); }
};

namespace {

// Maps the page's danfe setting to a print layout: 1 is landscape, 2 is simplified, and any other
// value (0 or 3 among them) is portrait.
TfisTipoImpressao tipoDanfe(int danfe)
{
    switch (danfe) {
    case 1:
        return TfisTipoImpressao::tiPaisagem;
    case 2:
        return TfisTipoImpressao::tiSimplificado;
    default:
        return TfisTipoImpressao::tiRetrato;
    }
}

/// The grid column that shows `campo`, or -1.
int colunaDe(TDBGrid* grade, const QString& campo)
{
    // Columns with no field are skipped and names are compared case-insensitively, so "codigoncm"
    // finds a CODIGONCM column; the first match wins.
    for (int c = 0; c < grade->Columns().size(); ++c)
        if (TField* f = grade->ColumnField(c); f && f->FieldName().compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void mostraSucesso(QWidget* desk)
{
    // Shown on the stack and closed after TFrmNFSaida::EsperaStatusMs milliseconds, so the caller
    // waits that long before going on.
    TFrmStatusNFe status(desk);
    status.MostraPorUmInstante(QStringLiteral("Confirmação"), QStringLiteral("Operação efetuada com sucesso!"), TFrmNFSaida::EsperaStatusMs);
}

/// The button stays disabled while its action runs and comes back on every exit.
struct BotaoOcupado {
    // A null button is accepted and then left alone; the destructor re-enables the button even
    // when the action leaves by Abort or another exception.
    explicit BotaoOcupado(QPushButton* b) : botao(b)
    {
        if (botao)
            botao->setEnabled(false);
    }
    ~BotaoOcupado()
    {
        if (botao)
            botao->setEnabled(true);
    }
    // Copying is deleted so that only one object re-enables the button.
    BotaoOcupado(const BotaoOcupado&) = delete;
    BotaoOcupado& operator=(const BotaoOcupado&) = delete;
    QPushButton* botao;
};

// The single refusal text for print, PDF and e-mail, which all stop on a denied document.
const QString kDenegada = QStringLiteral("Esta nota teve o uso DENEGADO pela SEFAZ: ela não é uma nota autorizada e não pode ser "
                                         "impressa nem enviada ao cliente.");

} // namespace

TFrmNFSaida::Emissao& TFrmNFSaida::emissao()
{
    // Created on first use and kept for the form's life, so ajudaNCMOferecida survives from one
    // action to the next.
    if (!emissao_) {
        emissao_ = std::make_shared<Emissao>();
        emissao_->comp = &ComponenteEventos();
    }
    Emissao& e = *emissao_;
    // The model and print component of the open invoice's kind.
    const bool aberta = DM()->QuNFSaida->Active() && !DM()->QuNFSaida->IsEmpty();
    // Each call points the component at the open row's document kind, or at NF-e when no invoice
    // is open, so every action below prints and sends with the model of the row it works on.
    e.comp->DefineModelo(aberta ? nf(QStringLiteral("TIPODOC"))->AsString() : QStringLiteral("NFE"));
    return e;
}

namespace {

/// The invoice shown again after an action: on the list tab the list stays (read again, or
/// reopened on the chosen kind after "Gerar") on the invoice's row; elsewhere the invoice alone.
void releNota(TFrmNFSaida& f, qint64 codnfs, bool reabreLista)
{
    TADOQuery& q = *DM()->QuNFSaida;
    // Only the list tab with an open list keeps the list; the Locate puts the cursor back on the
    // invoice after the list is read again.
    if (f.PageControl1->currentWidget() == f.TabSheet4 && q.Active()) {
        if (reabreLista)
            ListaNFSaida::aplica(q, ListaNFSaida::inicial(f.OpcoesLista()));
        else
            q.Requery();
        q.Locate(QStringLiteral("CODNFS"), codnfs);
        return;
    }
    // On any other tab, or with the list closed, the desk reopens just this invoice.
    f.Desk().AbreNota(codnfs);
}

// Bundles the build options with the hooks of the build and of the transmission, so both actions
// fill one object from preparaAcao.
struct Acao {
    emissao::OpcoesMontagem opcoes;
    emissao::GanchosMontagem montagem;
    emissao::GanchosTransmissao transmissao;
};

} // namespace

static Acao preparaAcao(TFrmNFSaida& f, const nfsaida::PaginaNFe& p)
{
    Acao a;
    // A blank or non-numeric series gives 0, because QString::toInt returns 0 on failure.
    a.opcoes.serieNFe = p.nserie.trimmed().toInt();
    a.opcoes.serieNFCe = p.nnfcserie.trimmed().toInt();
    a.opcoes.formaEmissao = p.formaEmissao;
    // Homologation only when the page's ambiente is 1; any other value counts as production.
    a.opcoes.homologacao = p.ambiente == 1;
    a.opcoes.entrada = f.RadioButton1->isChecked();
    // The first checked button wins in the order Devol, Compl, Ajuste; with none of them checked
    // the purpose is Normal.
    a.opcoes.finalidade = f.RbDevol->isChecked()    ? emissao::Finalidade::Devolucao
                          : f.RbCompl->isChecked()  ? emissao::Finalidade::Complementar
                          : f.RbAjuste->isChecked() ? emissao::Finalidade::Ajuste
                                                    : emissao::Finalidade::Normal;
    a.opcoes.icmsEfetivo = p.geraEfetivo;
    a.opcoes.erro938 = p.geraErro938;
    a.opcoes.responsavelTecnico = p.informarResp;
    // Started from the list tab, the build runs without questions, as a batch.
    a.opcoes.semPerguntas = f.PageControl1->currentWidget() == f.TabSheet4;
    a.opcoes.tipoDanfe = tipoDanfe(p.danfe);
    return a;
}

void TFrmNFSaida::abreItemEmEdicao(int posicao, qint64 codaut, const QString& campo)
{
    TDM* dm = DM();
    mostraAba(TabSheet2);
    TDataSet& itens = *dm->QuNFSaidaProd;
    // Closing and reopening the items shows rows the build may have changed before the wanted row
    // is sought.
    itens.Close();
    itens.Open();
    // A known item key wins; otherwise posicao counts rows from 1, e.g. posicao 3 moves Next twice
    // to the third row, while 0 or 1 stays on the first row and a position past the end stops at
    // Eof.
    if (codaut > 0) {
        itens.Locate(QStringLiteral("CODAUT"), codaut);
    } else {
        itens.First();
        for (int i = 1; i < posicao && !itens.Eof(); ++i)
            itens.Next();
    }
    AlteraItem();
    // Without the field in the grid (-1), or without a current row, the grid only gets the focus.
    const int coluna = colunaDe(dxDBGrid1, campo);
    dxDBGrid1->setFocus();
    if (coluna >= 0 && dxDBGrid1->currentIndex().isValid()) {
        const QModelIndex celula = dxDBGrid1->model()->index(dxDBGrid1->currentIndex().row(), coluna);
        dxDBGrid1->setCurrentIndex(celula);
        dxDBGrid1->edit(celula);
    }
}

// Discards pending edits, builds, signs and transmits the open invoice, reads it back, and on
// authorisation sends the e-mail and offers boletos; a direct NFC-e hand-over returns to its sales
// form instead.
void TFrmNFSaida::GeraTransmite()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    // Pending typing is discarded before the build.
    for (TDataSet* ds : {static_cast<TDataSet*>(dm->QuNFSaidaVenc), static_cast<TDataSet*>(dm->QuNFSaidaProd),
                         static_cast<TDataSet*>(dm->QuNFSaida)})
        if (ds->Active() && ds->State() != dsBrowse)
            ds->Cancel();
    // The hand-over flag is read and reset before the run, so a failed run does not leave it set;
    // the local keeps whether the authorised document must go back to its sales form.
    const bool direta = nfsaida::TransmissaoDireta() == QLatin1String("S");
    if (direta)
        nfsaida::DefineTransmissaoDireta(QStringLiteral("N"));
    const qint64 codnfs = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    Emissao& e = emissao();
    Acao a = preparaAcao(*this, e.pagina());
    // Build hooks reach an item by its key; the NCM hook below reaches it by position instead.
    a.montagem.editaItem = [this](qint64 codaut, const QString& coluna) { abreItemEmEdicao(0, codaut, coluna); };
    a.montagem.focaCabecalho = [this](const QString&) { mostraAba(TabSheet1); };
    a.montagem.abreCadastroEmpresa = [] { FormCatalog::instance().openItem(QStringLiteral("Empresa1")); };
    a.transmissao.abreItemNCM = [this](int n) { abreItemEmEdicao(n, 0, QStringLiteral("CODIGONCM")); };
    a.transmissao.abreEndereco = [](const QString& endereco) { SystemServices::instance().openUrl(QUrl(endereco)); };
    a.transmissao.mostraResposta = [this](const QString& resposta, const QString& completa) { MostraResposta(resposta, completa); };
    // From the list tab (a batch) only an NF-e goes to the printer; its PDF is always kept.
    const bool imprimeSempre = nf(QStringLiteral("TIPODOC"))->AsString() == QLatin1String("NFE");
    a.transmissao.imprime = [this, imprimeSempre] {
        if (imprimeSempre || PageControl1->currentWidget() != TabSheet4)
            ImprimeDanfe();
    };
    emissao::MontaNFe monta(*dm->Connect, a.opcoes, a.montagem);
    emissao::Transmissao t(*dm->Connect, e.nfe(), monta, a.transmissao);
    t.ajudaNCMOferecida = e.ajudaNCMOferecida;
    emissao::Desfecho d = emissao::Desfecho::Gerada;
    try {
        d = t.GeraTransmite(codnfs);
    } catch (...) {
        e.ajudaNCMOferecida = t.ajudaNCMOferecida;
        releNota(*this, codnfs, false);
        AtualizaTela();
        throw;
    }
    releNota(*this, codnfs, false);
    // An authorised invoice: its XML read back, then the tabs and the key fields show it.
    if (d == emissao::Desfecho::Autorizada)
        guarded([this] { CarregaXMLAutorizado(); });
    AtualizaTela();
    if (d != emissao::Desfecho::Autorizada)
        return;
    if (direta) {
        // Back to the sales document that handed the NFC-e over.
        nfsaida::DefineTransmissaoDireta(QStringLiteral("N"));
        const QString origem = nfsaida::OrigemNF();
        // An unknown or empty origin opens no sales form, but Abort still ends the action here.
        const QString item = origem == QLatin1String("Venda")     ? QStringLiteral("VendaRpida1")
                             : origem == QLatin1String("Pedido")  ? QStringLiteral("PedidosdeVenda1")
                             : origem == QLatin1String("Pedido2") ? QStringLiteral("PedidosRestaurante1")
                                                                  : QString();
        if (!item.isEmpty())
            FormCatalog::instance().openItem(item);
        Abort();
    }
    // A batch from the list tab gets no success pop-up for each invoice.
    if (PageControl1->currentWidget() != TabSheet4)
        mostraSucesso(this);
    // Only an authorised NF-e reaches here: a denial, a failure and a direct hand-over never
    // mail the customer or offer boletos.
    if (nf(QStringLiteral("TIPODOC"))->AsString() != QLatin1String("NFE"))
        return;
    // EmailAutomatico swallows a cancelled mail, so the boleto offer follows even then.
    EmailAutomatico();
    OfereceBoleto();
}

// Builds and signs the document without sending it; no transmission hooks are set, and a generated
// document rebuilds the list on the list tab.
void TFrmNFSaida::GeraSemTransmitir()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    const qint64 codnfs = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    Emissao& e = emissao();
    Acao a = preparaAcao(*this, e.pagina());
    a.montagem.editaItem = [this](qint64 codaut, const QString& coluna) { abreItemEmEdicao(0, codaut, coluna); };
    a.montagem.focaCabecalho = [this](const QString&) { mostraAba(TabSheet1); };
    emissao::MontaNFe monta(*dm->Connect, a.opcoes, a.montagem);
    emissao::Transmissao t(*dm->Connect, e.nfe(), monta, a.transmissao);
    const emissao::Desfecho d = t.Gera(codnfs);
    releNota(*this, codnfs, d == emissao::Desfecho::Gerada);
    AtualizaTela();
    if (d == emissao::Desfecho::Gerada)
        mostraSucesso(this);
}

void TFrmNFSaida::ImprimeDanfe()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    // Keeps the print button off until the print ends or is refused.
    BotaoOcupado ocupado(cxButton24);
    // The row as stored: the transmission prints before the desk reads its row again.
    const qint64 codnfs = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    const Linha linha = leLinha(*dm->Connect, QStringLiteral("select IDNFE, CHAVENFS from nfsaida where CODNFS = :c"), {{QStringLiteral("c"), codnfs}});
    // recusa shows the message and aborts, so nothing below runs for an invoice that was never
    // generated.
    if (linha.value(QStringLiteral("IDNFE")).toString().trimmed().isEmpty())
        recusa(QStringLiteral("Esta Nota não foi gerada ainda."));
    // A stored key counts as transmitted, even when the local file lacks the protocol.
    const bool transmitida = !linha.value(QStringLiteral("CHAVENFS")).toString().trimmed().isEmpty();
    Emissao& e = emissao();
    TZERuNFe& nfe = e.nfe();
    emissao::DocumentoNota doc(*dm->Connect, nfe);
    doc.Carrega(codnfs,
                QStringLiteral("O arquivo XML desta nota não foi encontrado, possíveis causas:\r\n\r\nEstá nota foi gerada em outro "
                               "Terminal de Rede;\r\nO arquivo XML gerado pela nota foi excluído ou movido."));
    if (doc.Denegada())
        recusa(kDenegada);
    // Carrega has loaded the document as the first entry of the component's list.
    NotaFiscal& nota = nfe.NotasFiscais[0];
    // A transmitted invoice whose file lacks the authorisation takes it from the authority and
    // its file is written again with it.
    if (transmitida && nota.NFe.protNFe.nProt.trimmed().isEmpty()) {
        nfe.Consult();
        nfe.NotasFiscais[0].SaveXml();
        doc.MarcaCancelada();
    }
    // A document issued in the DPEC contingency is looked up by its key before it is printed.
    // The consultation by the loaded document keeps it in the list (a consultation by a bare
    // key would empty the list the DANFE is printed from).
    if (nota.NFe.ide.tpEmis == TfisTipoEmissao::teDPEC) {
        nfe.Consult();
        doc.MarcaCancelada();
    }
    // Model 65 documents print with the NFC-e layout, and all others with the NF-e layout.
    e.comp->DefineModelo(nfe.NotasFiscais[0].NFe.ide.mod == 65 ? QStringLiteral("NFC") : QStringLiteral("NFE"));
    // ImprimeDanfe() returns the print routine, which is then applied to the component.
    nfeeventos::ComponenteDesk::ImprimeDanfe()(nfe);
}

// Generates the DANFE as a PDF in the component's own location, then copies it to a file the user
// picks; the dialog proposes the document key as the file name.
void TFrmNFSaida::ExportaPdf()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    Emissao& e = emissao();
    TZERuNFe& nfe = e.nfe();
    emissao::DocumentoNota doc(*dm->Connect, nfe);
    doc.Carrega(nf(QStringLiteral("CODNFS"))->AsLargeInt(), QStringLiteral("Arquivo PDF não encontrado."));
    if (doc.Denegada())
        recusa(kDenegada);
    nfe.NotasFiscais.PrintDanfePdf();
    const QString pdf = doc.ArquivoPdf();
    const auto destino = SaveFileDialog(QStringLiteral("Selecione o Local de Destino"), QStringLiteral("Arquivos PDF (*.pdf);;Todos os Arquivos (*.*)"),
                                        QString(), doc.Chave());
    // A cancelled dialog or a missing PDF path ends the export silently.
    if (!destino || pdf.isEmpty())
        return;
    // The extension is added when missing, e.g. "nota" becomes "nota.pdf", while "NOTA.PDF" is
    // kept as typed.
    const QString alvo = destino->endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? *destino : *destino + QStringLiteral(".pdf");
    // QFile::copy does not overwrite, so an existing target is removed first.
    QFile::remove(alvo);
    if (!QFile::copy(pdf, alvo))
        ShowMessage(QStringLiteral("Não foi possível copiar o arquivo para ") + alvo + QLatin1Char('.'));
}

void TFrmNFSaida::CopiaXml()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    Emissao& e = emissao();
    TZERuNFe& nfe = e.nfe();
    emissao::DocumentoNota doc(*dm->Connect, nfe);
    doc.Carrega(nf(QStringLiteral("CODNFS"))->AsLargeInt(), QStringLiteral("Arquivo XML da NF não encontrado."));
    // The suffix follows the loaded file: with a protocol number it is "<key>-procNfe", and
    // without one "<key>-nfe".
    const QString sufixo = nfe.NotasFiscais[0].NFe.protNFe.nProt.isEmpty() ? QStringLiteral("-nfe") : QStringLiteral("-procNfe");
    const auto destino = SaveFileDialog(QStringLiteral("Selecione o Local de Destino"), QStringLiteral("Arquivos XML (*.xml);;Todos os Arquivos (*.*)"),
                                        QString(), doc.Chave() + sufixo);
    if (!destino)
        return;
    const QString alvo = destino->endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) ? *destino : *destino + QStringLiteral(".xml");
    QFile::remove(alvo);
    if (!QFile::copy(doc.ArquivoXml(), alvo))
        ShowMessage(QStringLiteral("Não foi possível copiar o arquivo para ") + alvo + QLatin1Char('.'));
}

// ---- e-mail ---------------------------------------------------------------------------------

void TFrmNFSaida::EnviaEmail()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    // An identifier shorter than 5 characters after trimming counts as not generated.
    if (nf(QStringLiteral("IDNFE"))->AsString().trimmed().size() < 5)
        recusa(QStringLiteral("Esta Nota não foi gerada ainda."));
    Emissao& e = emissao();
    // Two ways to send: the user's mail client with the old model, or otherwise the send dialog
    // followed by nfeeventos::EnviaNotaPorEmail.
    const bool clienteDeEmail = e.pagina().emailModeloAntigo;
    TZERuNFe& nfe = e.nfe();
    emissao::DocumentoNota doc(*dm->Connect, nfe);
    doc.Carrega(nf(QStringLiteral("CODNFS"))->AsLargeInt(), QStringLiteral("Arquivo XML não encontrado."));
    if (doc.Denegada())
        recusa(kDenegada);
    if (!clienteDeEmail) {
        // The dialog proposes recipients, subject and message and checks the account.
        desktools::FrmEnviaEmail()->ShowModal();
        // Anything but "S" from the dialog ends the action without sending.
        if (desktools::ResultadoEnvioEmail() != QLatin1String("S"))
            Abort();
    }
    e.comp->DefineModelo(nfe.NotasFiscais[0].NFe.ide.mod == 65 ? QStringLiteral("NFC") : QStringLiteral("NFE"));
    // The PDF is regenerated for both ways, so the attachment matches the loaded XML.
    nfe.NotasFiscais.PrintDanfePdf();
    const QString pdf = doc.ArquivoPdf();
    if (clienteDeEmail) {
        // The user's mail client gets the message with both files and shows it.
        const Linha cliente = leLinha(*dm->Connect, QStringLiteral("select EMACLI from cliente where CODCLI = :c"),
                                      {{QStringLiteral("c"), nf(QStringLiteral("CODCLI"))->Value()}});
        const Linha empresa = leLinha(*dm->Connect, QStringLiteral("select NOMEMP, EMAEMP from empresa limit 1"));
        // Sender is the company's address and recipient the customer's; each is blank when its row
        // is missing.
        EnviaEmailAnexos(empresa.value(QStringLiteral("EMAEMP")).toString().trimmed(),
                         cliente.value(QStringLiteral("EMACLI")).toString().trimmed(), assuntoEmail(), this, true,
                         {pdf, doc.ArquivoXml()}, QStringLiteral("Segue em anexo a Nota Nº: ") + nf(QStringLiteral("NUMENFS"))->AsString());
        return;
    }
    desktools::TFrmEnviaEmail* dialogo = desktools::FrmEnviaEmail();
    {
        // The progress window lives only in this block, so it is closed before the success
        // message.
        ProgressoAguarde progresso(this, QStringLiteral("Enviando e-mail"));
        nfeeventos::EnviaNotaPorEmail(*dm->Connect, nfe, dialogo->EditPara->text(), dialogo->EditAssunto->text(),
                                      dialogo->MemoMensagem->toPlainText(), pdf);
    }
    mostraSucesso(this);
}

// Builds "<company name> - NF: <number> / <issue date as dd/MM/yyyy>" from the first company row
// and the open invoice.
QString TFrmNFSaida::assuntoEmail()
{
    const Linha empresa = leLinha(*DM()->Connect, QStringLiteral("select NOMEMP from empresa limit 1"));
    return empresa.value(QStringLiteral("NOMEMP")).toString().trimmed() + QStringLiteral(" - NF: ") + nf(QStringLiteral("NUMENFS"))->AsString()
           + QStringLiteral(" / ") + nf(QStringLiteral("EMISNFS"))->AsDate().toString(QStringLiteral("dd/MM/yyyy"));
}

void TFrmNFSaida::EmailAutomatico()
{
    Emissao& e = emissao();
    // Nothing happens unless the page enables automatic e-mail.
    if (!e.pagina().enviaEmail)
        return;
    // Only the mail-client way needs the customer's address here; the dialog way lets the user
    // type it.
    if (e.pagina().emailModeloAntigo) {
        const QString para = leValor(*DM()->Connect, QStringLiteral("select EMACLI from cliente where CODCLI = :c"),
                                     {{QStringLiteral("c"), nf(QStringLiteral("CODCLI"))->Value()}})
                                 .toString()
                                 .trimmed();
        if (para.isEmpty()) {
            ShowMessage(QStringLiteral("Cliente sem E-MAIL cadastrado;\r\nNão foi possível enviar o e-mail ao Cliente."));
            return;
        }
    }
    // A mail the user gives up (the dialog closed, a refusal) leaves the boleto offer to come.
    guarded([this] {
        try {
            // Refusals inside EnviaEmail raise EAbort and are swallowed here; any other error goes
            // to guarded.
            EnviaEmail();
        } catch (const EAbort&) {
        }
    });
}

// Offers to generate boletos for the open invoice only when boletos are on in the company settings
// and a plan with boletos applies.
void TFrmNFSaida::OfereceBoleto()
{
    TADOConnection& conn = *DM()->Connect;
    const Linha empresa = leLinha(conn, QStringLiteral("select BOLETOATIVO, BOLETOATIVO3, BancoNumeroConta, BancoNumeroConta3 from empresa limit 1"));
    auto texto = [&](const char* coluna) { return empresa.value(QLatin1String(coluna)).toString().trimmed(); };
    // Either of the two boleto flags, together with either account number longer than 3
    // characters, is enough.
    const bool ativo = texto("BOLETOATIVO") == QLatin1String("S") || texto("BOLETOATIVO3") == QLatin1String("S");
    const bool conta = texto("BANCONUMEROCONTA").size() > 3 || texto("BANCONUMEROCONTA3").size() > 3;
    if (!ativo || !conta)
        return;
    // An instalment due after today on a boleto payment plan.
    const QVariant plano = leValor(conn,
                                   QStringLiteral("select f.DESVEN from nfsaidavenc v join fluxovenda f on f.CODVEN = v.CODVEN "
                                                  "where v.CODNFS = :c and v.DATVEN > :h and f.DESVEN like :b and char_length(trim(f.DESVEN)) > 5 limit 1"),
                                   {{QStringLiteral("c"), nf(QStringLiteral("CODNFS"))->AsLargeInt()},
                                    {QStringLiteral("h"), Clock::today()},
                                    {QStringLiteral("b"), QStringLiteral("%boleto%")}});
    // No matching instalment leaves an invalid QVariant, and no question is asked.
    if (!plano.isValid() || plano.isNull())
        return;
    if (MessageDlg(QStringLiteral(" Gostaria de gerar o BOLETO desta fatura ?"), MsgDlgType::Confirmation, MsgButtons::YesNo) == MsgResult::Yes)
        GeraBoletos();
}

// Prints a DANFE from any XML file the user picks; the open invoice row is neither read nor
// changed.
void TFrmNFSaida::ImprimeDanfeXml()
{
    Emissao& e = emissao();
    const auto arquivo = OpenFileDialog(QStringLiteral("Selecione a NFE"),
                                        QStringLiteral("Arquivos XML (*.xml *.XML);;Arquivos NFE (*-procnfe.xml);;Todos os Arquivos (*.*)"),
                                        e.nfe().Configuracoes().Arquivos().PathNFe);
    if (!arquivo)
        return;
    TZERuNFe& nfe = e.nfe();
    // The list is cleared first, so the printed document is the one just loaded and not one left
    // by an earlier action.
    nfe.NotasFiscais.Clear();
    nfe.NotasFiscais.LoadXmlFile(*arquivo);
    if (nfe.NotasFiscais.Count() < 1)
        return;
    e.comp->DefineModelo(nfe.NotasFiscais[0].NFe.ide.mod == 65 ? QStringLiteral("NFC") : QStringLiteral("NFE"));
    nfeeventos::ComponenteDesk::ImprimeDanfe()(nfe);
}

void TFrmNFSaida::GeraEtiquetas()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("Deseja gerar as etiquetas agora ?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;
    // Labels are queued for this invoice; the label query is read again when open, so the label
    // form opened next sees them.
    emissao::DocumentoNota::FilaEtiquetas(*dm->Connect, nf(QStringLiteral("CODNFS"))->AsLargeInt());
    if (dm->QuEtiqueta->Active())
        dm->QuEtiqueta->Requery();
    FormCatalog::instance().openItem(QStringLiteral("GerarEtiquetasdePreo1"));
}

// ---- promissory notes -----------------------------------------------------------------------

void TFrmNFSaida::NotaPromissoria()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    const Linha cliente = leLinha(*dm->Connect, QStringLiteral("select CPFCLI, CNPCLI from cliente where CODCLI = :c"),
                                  {{QStringLiteral("c"), nf(QStringLiteral("CODCLI"))->Value()}});
    // The question comes only when both CPF and CNPJ are blank; answering No prints anyway, while
    // Yes opens the customer register and ends the action.
    if (cliente.value(QStringLiteral("CPFCLI")).toString().trimmed().isEmpty() && cliente.value(QStringLiteral("CNPCLI")).toString().trimmed().isEmpty()
        && MessageBox(QStringLiteral("Cliente sem CNPJ ou CPF cadastrado, deseja cadastrar do CPF/CNPJ agora ?"), QStringLiteral("Aviso"),
                      mb::YesNo + mb::IconQuestion)
               == MsgResult::Yes) {
        FormCatalog::instance().openItem(QStringLiteral("Clientes1"));
        Abort();
    }
    TADOQuery& parcelas = *dm->QuNFSaidaVenc;
    // Instalments must be saved and present, because each note is printed from a stored instalment
    // row.
    if (parcelaEditando() || !parcelas.Active() || parcelas.IsEmpty())
        recusa(QStringLiteral("É necessário GRAVAR o VENCIMENTO antes de prosseguir."));
    const qint64 codnfs = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    const QString numero = nf(QStringLiteral("NUMENFS"))->AsString();
    // Prepares the report templates before the loop loads RelDuplicataNFS.rtm from them.
    TDMRel::installSeedTemplates();
    // One note per instalment, in the grid's order; the grid comes back to its row.
    const int linha = parcelas.RecNo();
    // Restores the grid row on every exit, exceptions included; a record number of 0 or less is
    // not restored.
    struct Volta {
        TADOQuery& q;
        int linha;
        ~Volta()
        {
            if (q.Active() && linha > 0)
                q.setRecNo(linha);
        }
    } volta{parcelas, linha};
    // A fresh report is loaded for each instalment, so no label text carries over from the
    // previous note.
    for (parcelas.First(); !parcelas.Eof(); parcelas.Next()) {
        const QDateTime vencimento(parcelas.FieldByName(QStringLiteral("DATVEN"))->AsDate(), QTime(0, 0));
        TField* valor = parcelas.FieldByName(QStringLiteral("VLRVEN"));
        print::Report r;
        r.name = QStringLiteral("RelDuplicataNFS");
        r.loadFromFile(TDMRel::templatePath(QStringLiteral("RelDuplicataNFS.rtm")));
        r.setConnection(dm->Connect);
        r.showAutoSearchDialog = false;
        r.autoSearchField(QStringLiteral("codnfs")).searchExpression = QString::number(codnfs);
        // Day, full month name and year of the due date fill three labels, the invoice number
        // fills ppLabel48, the long date fills ppLabel43 and the amount in words fills ppLabel44,
        // in upper case.
        r.component(QStringLiteral("ppLabel42")).text = FormatDateTime(QStringLiteral("dd"), vencimento);
        r.component(QStringLiteral("ppLabel50")).text = FormatDateTime(QStringLiteral("mmmm"), vencimento);
        r.component(QStringLiteral("ppLabel51")).text = FormatDateTime(QStringLiteral("yyyy"), vencimento);
        r.component(QStringLiteral("ppLabel48")).text = numero;
        r.component(QStringLiteral("ppLabel43")).text = FormatDateTime(QStringLiteral("dddddd"), vencimento).toUpper();
        r.component(QStringLiteral("ppLabel44")).text = ValorPorExtenso(valor->AsFloat()).toUpper();
        // The template prints the currency sign beside the amount.
        r.component(QStringLiteral("ppLabel87")).text = FormatFloat(QStringLiteral("#,##0.00"), valor->AsFloat());
        nfeeventos::ComponenteDesk::ImprimePromissoria()(r, this);
    }
}

} // namespace zedmar

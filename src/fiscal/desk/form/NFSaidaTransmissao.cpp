// Document build, signing and transmission, prints, PDF, e-mail and copies of the invoice,
// and the pick-up of handed-over invoices. The build and the transmission are the routines of
// zedmar_nfe_emissao; this unit gives them the desk's settings and controls and does what only
// the form does: tabs, the item grid, the printer, the return to a sales document.

#include "fiscal/desk/form/UNFSaida.h"

#include "app/FrmPrincipal.h"
#include "app/FrmStatusNFe.h"
#include "data/DM.h"
#include "fiscal/desk/emissao/DocumentoNota.h"
#include "fiscal/desk/emissao/MontaNFe.h"
#include "fiscal/desk/emissao/Transmissao.h"
#include "fiscal/desk/nfsaida/ConfiguracoesDesk.h"
#include "fiscal/desk/nfsaida/NFSaidaDesk.h"
#include "fiscal/desk/nfsaida/Repasse.h"
#include "fiscal/desk/nfsaida/VisaoNFSaida.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/engine/ZERuNFeNotasFiscais.h"
#include "fiscal/nfe/print/ZERuDANFCeFortesFr.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/os/SystemServices.h"

#include <QFile>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>

namespace zedmar {

/// The NF-e component of the desk with its two print components.
struct TFrmNFSaida::Emissao {
    TZERuNFe nfe;
    TZERuNFeDANFeRL a4;
    TZERuNFeDANFCeFortes nfce;
    nfsaida::PaginaNFe pagina;
    bool ajudaNCMOferecida = false;
};

namespace {

void ainda()
{
    ShowMessage(TFrmPrincipal::NaoDisponivelMensagem());
}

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
    for (int c = 0; c < grade->Columns().size(); ++c)
        if (TField* f = grade->ColumnField(c); f && f->FieldName().compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void mostraSucesso(QWidget* desk)
{
    TFrmStatusNFe status(desk);
    status.MostraPorUmInstante(QStringLiteral("Confirmação"), QStringLiteral("Operação efetuada com sucesso!"), TFrmNFSaida::EsperaStatusMs);
}

} // namespace

TFrmNFSaida::Emissao& TFrmNFSaida::emissao()
{
    if (!emissao_) {
        emissao_ = std::make_shared<Emissao>();
        nfsaida::ConfiguracoesDesk::ValoresDeProjeto(emissao_->nfe.Configuracoes());
    }
    Emissao& e = *emissao_;
    // The settings of the page, applied before every action, with the print component of the
    // open invoice's kind linked.
    const bool nfce = DM()->QuNFSaida->Active() && !DM()->QuNFSaida->IsEmpty() &&
                      nf(QStringLiteral("TIPODOC"))->AsString() == QLatin1String("NFC");
    TZERuDFeDANFeReport* ligado = nfce ? static_cast<TZERuDFeDANFeReport*>(&e.nfce) : static_cast<TZERuDFeDANFeReport*>(&e.a4);
    ligado->SetZERuNFe(&e.nfe);
    nfsaida::ConfiguracoesDesk cfg(*DM()->Connect);
    e.pagina = cfg.Le();
    cfg.Aplica(e.pagina, {&e.nfe.Configuracoes(), &e.a4, &e.nfce, ligado});
    return e;
}

namespace {

struct Acao {
    emissao::OpcoesMontagem opcoes;
    emissao::GanchosMontagem montagem;
    emissao::GanchosTransmissao transmissao;
};

} // namespace

static Acao preparaAcao(TFrmNFSaida& f, const nfsaida::PaginaNFe& p)
{
    Acao a;
    a.opcoes.serieNFe = p.nserie.trimmed().toInt();
    a.opcoes.serieNFCe = p.nnfcserie.trimmed().toInt();
    a.opcoes.formaEmissao = p.formaEmissao;
    a.opcoes.homologacao = p.ambiente == 1;
    a.opcoes.entrada = f.RadioButton1->isChecked();
    a.opcoes.finalidade = f.RbDevol->isChecked()    ? emissao::Finalidade::Devolucao
                          : f.RbCompl->isChecked()  ? emissao::Finalidade::Complementar
                          : f.RbAjuste->isChecked() ? emissao::Finalidade::Ajuste
                                                    : emissao::Finalidade::Normal;
    a.opcoes.icmsEfetivo = p.geraEfetivo;
    a.opcoes.erro938 = p.geraErro938;
    a.opcoes.responsavelTecnico = p.informarResp;
    a.opcoes.semPerguntas = f.PageControl1->currentWidget() == f.TabSheet4;
    a.opcoes.tipoDanfe = tipoDanfe(p.danfe);
    return a;
}

void TFrmNFSaida::abreItemEmEdicao(int posicao, qint64 codaut, const QString& campo)
{
    TDM* dm = DM();
    mostraAba(TabSheet2);
    TDataSet& itens = *dm->QuNFSaidaProd;
    itens.Close();
    itens.Open();
    if (codaut > 0) {
        itens.Locate(QStringLiteral("CODAUT"), codaut);
    } else {
        itens.First();
        for (int i = 1; i < posicao && !itens.Eof(); ++i)
            itens.Next();
    }
    AlteraItem();
    const int coluna = colunaDe(dxDBGrid1, campo);
    dxDBGrid1->setFocus();
    if (coluna >= 0 && dxDBGrid1->currentIndex().isValid()) {
        const QModelIndex celula = dxDBGrid1->model()->index(dxDBGrid1->currentIndex().row(), coluna);
        dxDBGrid1->setCurrentIndex(celula);
        dxDBGrid1->edit(celula);
    }
}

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
    const bool direta = nfsaida::TransmissaoDireta() == QLatin1String("S");
    if (direta)
        nfsaida::DefineTransmissaoDireta(QStringLiteral("N"));
    const qint64 codnfs = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    Emissao& e = emissao();
    Acao a = preparaAcao(*this, e.pagina);
    a.montagem.editaItem = [this](qint64 codaut, const QString& coluna) { abreItemEmEdicao(0, codaut, coluna); };
    a.montagem.focaCabecalho = [this](const QString&) { mostraAba(TabSheet1); };
    a.montagem.abreCadastroEmpresa = [] { FormCatalog::instance().openItem(QStringLiteral("Empresa1")); };
    a.transmissao.abreItemNCM = [this](int n) { abreItemEmEdicao(n, 0, QStringLiteral("CODIGONCM")); };
    a.transmissao.abreEndereco = [](const QString& endereco) { SystemServices::instance().openUrl(QUrl(endereco)); };
    a.transmissao.mostraResposta = [this](const QString& resposta, const QString& completa) { MostraResposta(resposta, completa); };
    a.transmissao.imprime = [this] { ImprimeDanfe(); };
    emissao::MontaNFe monta(*dm->Connect, a.opcoes, a.montagem);
    emissao::Transmissao t(*dm->Connect, e.nfe, monta, a.transmissao);
    t.ajudaNCMOferecida = e.ajudaNCMOferecida;
    emissao::Desfecho d = emissao::Desfecho::Gerada;
    try {
        d = t.GeraTransmite(codnfs);
    } catch (...) {
        e.ajudaNCMOferecida = t.ajudaNCMOferecida;
        Desk().AbreNota(codnfs);
        AtualizaTela();
        throw;
    }
    Desk().AbreNota(codnfs);
    AtualizaTela();
    if (d != emissao::Desfecho::Autorizada)
        return;
    if (direta) {
        // Back to the sales document that handed the NFC-e over.
        nfsaida::DefineTransmissaoDireta(QStringLiteral("N"));
        const QString origem = nfsaida::OrigemNF();
        const QString item = origem == QLatin1String("Venda")     ? QStringLiteral("VendaRpida1")
                             : origem == QLatin1String("Pedido")  ? QStringLiteral("PedidosdeVenda1")
                             : origem == QLatin1String("Pedido2") ? QStringLiteral("PedidosRestaurante1")
                                                                  : QString();
        if (!item.isEmpty())
            FormCatalog::instance().openItem(item);
        Abort();
    }
    if (PageControl1->currentWidget() != TabSheet4)
        mostraSucesso(this);
}

void TFrmNFSaida::GeraSemTransmitir()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    const qint64 codnfs = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    Emissao& e = emissao();
    Acao a = preparaAcao(*this, e.pagina);
    a.montagem.editaItem = [this](qint64 codaut, const QString& coluna) { abreItemEmEdicao(0, codaut, coluna); };
    a.montagem.focaCabecalho = [this](const QString&) { mostraAba(TabSheet1); };
    emissao::MontaNFe monta(*dm->Connect, a.opcoes, a.montagem);
    emissao::Transmissao t(*dm->Connect, e.nfe, monta, a.transmissao);
    const emissao::Desfecho d = t.Gera(codnfs);
    Desk().AbreNota(codnfs);
    AtualizaTela();
    if (d == emissao::Desfecho::Gerada)
        mostraSucesso(this);
}

void TFrmNFSaida::ImprimeDanfe()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    Emissao& e = emissao();
    emissao::DocumentoNota doc(*dm->Connect, e.nfe);
    doc.Carrega(nf(QStringLiteral("CODNFS"))->AsLargeInt());
    e.nfe.NotasFiscais.PrintDanfe();
}

void TFrmNFSaida::ExportaPdf()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    Emissao& e = emissao();
    emissao::DocumentoNota doc(*dm->Connect, e.nfe);
    doc.Carrega(nf(QStringLiteral("CODNFS"))->AsLargeInt(), QStringLiteral("Arquivo PDF não encontrado."));
    e.nfe.NotasFiscais.PrintDanfePdf();
    const QString pdf = doc.ArquivoPdf();
    const auto destino = SaveFileDialog(QStringLiteral("Selecione o Local de Destino"), QStringLiteral("Arquivos PDF (*.pdf);;Todos os Arquivos (*.*)"),
                                        QString(), doc.Chave());
    if (!destino || pdf.isEmpty())
        return;
    const QString alvo = destino->endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? *destino : *destino + QStringLiteral(".pdf");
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
    emissao::DocumentoNota doc(*dm->Connect, e.nfe);
    doc.Carrega(nf(QStringLiteral("CODNFS"))->AsLargeInt(), QStringLiteral("Arquivo XML da NF não encontrado."));
    const QString sufixo = e.nfe.NotasFiscais[0].NFe.protNFe.nProt.isEmpty() ? QStringLiteral("-nfe") : QStringLiteral("-procNfe");
    const auto destino = SaveFileDialog(QStringLiteral("Selecione o Local de Destino"), QStringLiteral("Arquivos XML (*.xml);;Todos os Arquivos (*.*)"),
                                        QString(), doc.Chave() + sufixo);
    if (!destino)
        return;
    const QString alvo = destino->endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) ? *destino : *destino + QStringLiteral(".xml");
    QFile::remove(alvo);
    if (!QFile::copy(doc.ArquivoXml(), alvo))
        ShowMessage(QStringLiteral("Não foi possível copiar o arquivo para ") + alvo + QLatin1Char('.'));
}

void TFrmNFSaida::EnviaEmail() { ainda(); }
void TFrmNFSaida::ImprimeDanfeXml()
{
    Emissao& e = emissao();
    const auto arquivo = OpenFileDialog(QStringLiteral("Selecione a NFE"),
                                        QStringLiteral("Arquivos XML (*.xml *.XML);;Arquivos NFE (*-procnfe.xml);;Todos os Arquivos (*.*)"),
                                        e.nfe.Configuracoes().Arquivos().PathNFe);
    if (!arquivo)
        return;
    e.nfe.NotasFiscais.Clear();
    e.nfe.NotasFiscais.LoadXmlFile(*arquivo);
    if (e.nfe.NotasFiscais.Count() < 1)
        return;
    const bool nfce = e.nfe.NotasFiscais[0].NFe.ide.mod == 65;
    e.nfe.Configuracoes().Geral().SetModeloDF(nfce ? TfisModeloDF::moNFCe : TfisModeloDF::moNFe);
    if (nfce)
        e.nfce.SetZERuNFe(&e.nfe);
    else
        e.a4.SetZERuNFe(&e.nfe);
    e.nfe.NotasFiscais.PrintDanfe();
}

void TFrmNFSaida::GeraEtiquetas()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("Deseja gerar as etiquetas agora ?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;
    emissao::DocumentoNota::FilaEtiquetas(*dm->Connect, nf(QStringLiteral("CODNFS"))->AsLargeInt());
    if (dm->QuEtiqueta->Active())
        dm->QuEtiqueta->Requery();
    FormCatalog::instance().openItem(QStringLiteral("GerarEtiquetasdePreo1"));
}
void TFrmNFSaida::NotaPromissoria() { ainda(); }

} // namespace zedmar

/*
 * Runs the payables payment window on the shared TFrmContas base. contasPagar describes the pagar
 * table, its supplier join, the open and paid list layouts and the report. The overrides supply
 * the payable entry widget, list filtering, the delete block, edit checks and the pay and reverse
 * actions. All reads and writes go through the shared DM()->QuPagar, so the BeforePost hook set in
 * the constructor fires for posts from any window and has to filter them itself; the destructor
 * removes it. estado_ holds the cash state read on each activation and picks the cash code for
 * edits, payments and reversals.
 */
#include "finance/payables/Pagamento.h"

#include "platform/forms/FormCatalog.h"
#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "platform/services/Session.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "finance/payables/EntradaPagar.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTabWidget>

namespace zedmar {

using namespace financas;

namespace {

// Every helper here works on the single QuPagar of the data module, so record position and edit
// state are shared with any other window that uses that query.
TADOQuery* qp() { return DM()->QuPagar; }
TField* campo(const char* nome) { return qp()->FieldByName(QLatin1String(nome)); }

// Builds the description the base class works from: table, key, settle flag (conpag), due and paid
// date columns, supplier join, list orderings, tab captions, report and search options. Each
// search option pairs a caption with the SQL column it searches.
Contas contasPagar()
{
    Contas c;
    c.caption = QStringLiteral("Pagamento de Contas");
    c.tabela = QStringLiteral("pagar");
    c.chave = QStringLiteral("codpag");
    c.baixa = QStringLiteral("conpag");
    c.vencimento = QStringLiteral("venpag");
    c.baixadoEm = QStringLiteral("pagago");
    c.parte = QStringLiteral("fornecedor");
    c.juncaoParte = QStringLiteral("pagar.codfor=fornecedor.codfor");
    c.ordemAbertasFiltro = QStringLiteral("order by pagar.venpag, fornecedor.fanfor");
    c.ordemBaixadasFiltro = QStringLiteral("order by pagar.PAGAGO, fornecedor.fanfor");
    c.secaoFiltro = QStringLiteral("PAGAR");
    c.permissao = QStringLiteral("CONTAPAGAR2");
    c.abas = {QStringLiteral("C&adastrar {F9}"), QStringLiteral("&Contas a Pagar {F10}"), QStringLiteral("C&ontas Pagas {F12}")};
    c.mensagemEdicao = QStringLiteral("É necessário Gravar{F6} os dados do Pagamento!");
    c.rotuloBaixadoEm = QStringLiteral("Pago em:");
    c.rotuloBanco = QStringLiteral("Caixa/Banco");
    c.relatorio = QStringLiteral("ContaPagar3.rtm");
    c.pipeline = QStringLiteral("DBPagar");
    c.titulos = {QStringLiteral("Contas a Pagar"), QStringLiteral("Contas Pagas")};
    c.ajuda = QStringLiteral("pagamento.mp4");
    c.opcoes = {{QStringLiteral("&Fornecedor"), QStringLiteral("fornecedor.fanfor")},
                {QStringLiteral("Nº do &Documento"), QStringLiteral("pagar.numpag")},
                {QStringLiteral("&Plano de Contas"), QStringLiteral("plano.despla")},
                {QStringLiteral("Valor"), QStringLiteral("pagar.vlrpag")},
                {QStringLiteral("Cód."), QStringLiteral("pagar.codpag")},
                {QStringLiteral("Tipo de Conta"), QStringLiteral("pagar.tippag"), false}};
    // Read once, when the window is built, and passed as the extra flag of the due-date column of
    // the open list, so a later change of the CONTAPAGAR2 permission has no effect until the
    // window is recreated.
    const bool podeAlterar = Session::current().allows(QStringLiteral("CONTAPAGAR2"));
    // Both lists share one column layout. Only two things differ: the sixth column (paid date
    // PAGAGO for the paid list, due date VENPAG for the open one) and the flag on VLRPAG, which is
    // true only for the open list.
    auto colunas = [&](bool pagas) {
        return QList<ColunaLista>{
            {QStringLiteral("CODPAG"), QStringLiteral("Cód."), 0.05, QStringLiteral("codpag")},
            {QStringLiteral("NomFor"), QStringLiteral("Fornecedor"), 0.33, QStringLiteral("fanfor")},
            {QStringLiteral("NUMPAG"), QStringLiteral("Nº do Doc."), 0.12, QStringLiteral("numpag")},
            {QStringLiteral("DesPla"), QStringLiteral("Pl. de Conta"), 0.13, QStringLiteral("despla")},
            {QStringLiteral("TIPPAG"), QStringLiteral("Tipo de Conta"), 0.14, QStringLiteral("tippag")},
            pagas ? ColunaLista{QStringLiteral("PAGAGO"), QStringLiteral("Pago"), 0.08, QStringLiteral("pagago")}
                  : ColunaLista{QStringLiteral("VENPAG"), QStringLiteral("Vencimento"), 0.08, QStringLiteral("venpag"), podeAlterar},
            {QStringLiteral("VLRPAG"), QStringLiteral("Valor/Pago"), 0.09, QStringLiteral("vlrpag"), !pagas},
            {QStringLiteral("CONPAG"), QStringLiteral("Baixa"), 0.03, {}},
            {QStringLiteral("DESCPORCPAG"), QStringLiteral("Acré/Desc"), 0.06, {}},
            {QStringLiteral("DESCVALORPAG"), QStringLiteral("Acré/Desc"), 0.08, {}}};
    };
    c.colunasAbertas = colunas(false);
    c.colunasBaixadas = colunas(true);
    c.query = DM()->QuPagar;
    c.source = DM()->DsPagar;
    return c;
}

} // namespace

// Default filter source. It returns the CODNFE of QuNFEntrada's current record only when openForm
// for TFrmNFEntrada succeeds and that query is active and not empty. Otherwise it returns a null
// QVariant, which restricaoLista treats as no filter. Because it is static, reassigning it changes
// the filter for every instance.
std::function<QVariant()> TFrmPagamento::NotaAberta = [] {
    if (!FormCatalog::instance().openForm(QStringLiteral("TFrmNFEntrada")) || !DM()->QuNFEntrada->Active()
        || DM()->QuNFEntrada->IsEmpty())
        return QVariant();
    return DM()->QuNFEntrada->FieldByName(QStringLiteral("CODNFE"))->Value();
};

TFrmPagamento::TFrmPagamento(QWidget* owner) : TFrmContas(owner, QStringLiteral("FrmPagamento"), contasPagar())
{
    // The reversal-log button goes into column 8 of row 0 of the paid list's panel grid, so that
    // panel's layout must be a QGridLayout.
    BtnVerificarEstorno = botao(baixadas_.painel, QStringLiteral("BtnVerificarEstorno"), QStringLiteral("Verificar Estorno"));
    static_cast<QGridLayout*>(baixadas_.painel->layout())->addWidget(BtnVerificarEstorno, 0, 8);
    bind(BtnVerificarEstorno, &QPushButton::clicked, this, [this] { BtnVerificarEstornoClick(); });
    for (Lista* l : {&abertas_, &baixadas_})
        bind(l->grade, &TDBGrid::cellDoubleClicked, this, [this] { MostraEntrada(); });
    // Assigning here replaces whatever BeforePost QuPagar had. The lambda captures this, which is
    // why the destructor must clear it.
    qp()->BeforePost = [this](TDataSet*) {
        // Only this window's own list edits: another window posting the shared query is not one.
        if (PageControl1->currentWidget() != TabSheet1 && TForm::activeMdiChild() == this)
            regrasDaEdicao();
    };
    reabrePlano(QStringLiteral("Pagamento"));
    // The opening query loads only unpaid payables (conpag = 'N'), ordered by due date.
    concluiCriacao(qp(), QStringLiteral("SELECT * FROM pagar where pagar.conpag = 'N' ORDER BY pagar.venpag"));
}

TFrmPagamento::~TFrmPagamento()
{
    // Clears the hook unconditionally, so the shared query never calls into a destroyed window.
    qp()->BeforePost = nullptr;
}

QWidget* TFrmPagamento::criaEntrada(QWidget* parent)
{
    // The true flag gives the embedded entry its payment-window behaviour; TFrmPagar builds the
    // same class with false. teclaEntrada and FormActivate dereference Entrada without a check, so
    // they rely on this having run.
    Entrada = new EntradaPagar(parent, true);
    return Entrada;
}

bool TFrmPagamento::entradaEditando() const
{
    // Returns false while the entry has not been created yet.
    return Entrada && Entrada->Editando();
}

void TFrmPagamento::cancelaEntrada()
{
    // Cancels the shared query only when the entry itself reports an edit, so a pending list edit
    // is left alone.
    if (Entrada && Entrada->Editando())
        qp()->Cancel();
}

void TFrmPagamento::teclaEntrada(int& key)
{
    Entrada->Tecla(key);
}

void TFrmPagamento::FormActivate()
{
    // The cash state is re-read on every activation and handed to the entry. regrasDaEdicao and
    // baixaClicada therefore use the state as of the latest activation.
    estado_ = estadoCaixaAtual();
    Entrada->setEstadoCaixa(estado_);
    reabrePlano(QStringLiteral("Pagamento"));
    FrmPrincipal()->GeraContasPagarPendentes();
    // The open list is shown only the first time the window is activated; later activations keep
    // whatever tab and list the user left.
    if (primeiraAtivacao_) {
        primeiraAtivacao_ = false;
        MostraAbertas();
    }
}

void TFrmPagamento::FormDeactivate()
{
    // A pending list edit (entry tab not current) is posted on leaving the window. It runs inside
    // guarded, so an Abort from regrasDaEdicao during that Post does not escape the deactivation.
    guarded([this] {
        if (qp()->State() == dsEdit && PageControl1->currentWidget() != TabSheet1)
            qp()->Post();
    });
    // Reopens QuPlano with every row of plano ordered by despla.
    reabre(DM()->QuPlano, {QStringLiteral("SELECT * FROM plano"), QStringLiteral(" order by despla")});
}

// Both lists get the same filter, since baixadas is ignored. An empty return means no filter. For
// example, if the invoice window's current CODNFE is 42, the parameter nota is 42 and only pagar
// rows with codnfe = 42 are listed.
QString TFrmPagamento::restricaoLista(bool baixadas, QVariantMap& params)
{
    Q_UNUSED(baixadas);
    const QVariant nota = NotaAberta ? NotaAberta() : QVariant();
    if (nota.isNull())
        return {};
    params.insert(QStringLiteral("nota"), nota);
    return QStringLiteral("pagar.codnfe = :nota");
}

// An empty string allows the deletion. Otherwise the message carries the payable's NUMPAG.
// regrasDaEdicao reuses this text as its own error message.
QString TFrmPagamento::bloqueioExclusao()
{
    if (campo("CODNFE")->IsNull())
        return {};
    return QStringLiteral("Operação não permitida.\r\nExiste uma Nota de Entrada (Código: ") + campo("NUMPAG")->AsString() + QStringLiteral(") vinculado a esta conta.");
}

void TFrmPagamento::regrasDaEdicao()
{
    // Only edits of existing rows are checked; inserts and other states post unchanged.
    if (qp()->State() != dsEdit)
        return;
    // Abort() stops the post, so no field below is stamped while the cash register still needs
    // opening.
    if (estado_.exigeAbertura()) {
        ShowMessage(QStringLiteral("É necessário abrir o caixa antes de prosseguir."));
        Abort();
    }
    // A payable linked to an incoming invoice may not drop below VLRAGO; 0.00001 absorbs float
    // noise. Example: VLRAGO 100.00 and VLRPAG typed as 90.00 resets VLRPAG to 100.00, shows the
    // message and aborts the post.
    if (!campo("CODNFE")->IsNull() && campo("VLRAGO")->AsFloat() > campo("VLRPAG")->AsFloat() + 0.00001) {
        campo("VLRPAG")->setValue(campo("VLRAGO")->Value());
        ShowMessage(bloqueioExclusao());
        Abort();
    }
    // Each accepted edit stamps the current time, and a cash code derived from estado_ and the
    // row's CODBAN.
    campo("HORAPAG")->setValue(Clock::time());
    campo("CODCAI")->setValue(estado_.codigoPara(campo("CODBAN")->Value()));
}

void TFrmPagamento::gravaEdicaoLista(Lista& lista)
{
    Q_UNUSED(lista);
    // A post here passes through the BeforePost hook, so regrasDaEdicao can still abort it.
    if (qp()->Editing())
        qp()->Post();
}

// Settles or reverses the current payable. Any pending edit is posted first, so the code and
// CODBAN read below are the saved ones. Ticking on the open list pays, skipping rows already 'S'
// and asking first. Unticking on the paid list reverses with a log entry built from the
// status-panel user, the time and the old PAGAGO date. Unticking on the open list a code paid
// earlier through this set reverses with no log, dated today. Every other combination returns
// before anything is reloaded.
void TFrmPagamento::baixaClicada(Lista& lista, bool marcar)
{
    if (qp()->IsEmpty())
        return;
    exigeCaixa(estado_);
    gravaEdicaoLista(lista);
    const qint64 codigo = campo("CODPAG")->AsLargeInt();
    TADOConnection& conn = *DM()->Connect;
    // The cash code is taken before the dialogs, from the state read at the last activation.
    const int caixa = estado_.codigoPara(campo("CODBAN")->Value());
    if (marcar && !lista.baixadas) {
        if (campo("CONPAG")->AsString() == QLatin1String("S"))
            return;
        if (MessageDlg(QStringLiteral("Confirma o Baixa/Pagamento desta conta ?"), MsgDlgType::Confirmation,
                       MsgButtons::YesNo)
            != MsgResult::Yes)
            return;
        financeiro::paga(conn, codigo, Clock::today(), Clock::time(), caixa);
        // Remembers the payment so the later untick on the open list can be told apart from a row
        // never paid here.
        baixadosNaVisita.insert(codigo);
    } else if (!marcar && lista.baixadas) {
        if (MessageBox(QStringLiteral("Tem certeza que gostaria de estornar esta conta ?"), QStringLiteral("Aviso"), mb::YesNo)
            != MsgResult::Yes)
            return;
        const QString quem = FrmPrincipal()->StatusPanel(3);
        financeiro::estornaPagamento(conn, codigo,
                                     financeiro::entradaEstorno(quem, Clock::now(), QStringLiteral("Pago em"),
                                                                campo("PAGAGO")->AsDate()),
                                     QDate(), Clock::time(), caixa);
    } else if (!marcar && baixadosNaVisita.contains(codigo)) {
        // A payment made and undone in this visit leaves no log; the day stays as the date.
        financeiro::estornaPagamento(conn, codigo, std::nullopt, Clock::today(), Clock::time(), caixa);
    } else {
        return;
    }
    // The list is re-read and QuBanco requeried, so both show the row and bank figures after the
    // change.
    releLista(lista);
    DM()->QuBanco->Requery();
}

void TFrmPagamento::BtnVerificarEstornoClick()
{
    if (qp()->IsEmpty())
        return;
    // Shows the payable's ESTORNO text, or a fixed message when it is empty; nothing is read when
    // the list is empty.
    const QString estorno = campo("ESTORNO")->AsString();
    ShowMessage(estorno.isEmpty() ? QStringLiteral("Nenhum estorno foi efetuado nesta conta.") : estorno);
}

} // namespace zedmar

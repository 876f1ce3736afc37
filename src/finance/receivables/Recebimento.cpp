/*
 * The receivables payment window, built on TFrmContas with the description from contasReceber: an
 * entry tab holding an EntradaReceber in list mode, a list of open receivables and a list of
 * received ones, all sharing QuReceber. Ticking a row goes baixaClicada → recebe, which saves
 * pending grid edits, asks for the rest of a partial receipt and calls financeiro::recebe;
 * unticking goes to estorna. Grid edits pass regrasDaEdicao through the query's BeforePost hook,
 * which the destructor removes. estado_ holds the cash-register state read on activation and gives
 * the cash code for each posting, and baixadosNaVisita remembers rows received in this window.
 */
#include "finance/receivables/Recebimento.h"

#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "platform/services/Session.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "finance/ConsultaParcelas.h"
#include "finance/receivables/EntradaReceber.h"
#include "finance/receivables/Recebido.h"
#include "finance/cash/ChequePredatado.h"
#include "finance/payables/Recibo.h"
#include "platform/forms/TMenuItem.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace zedmar {

using namespace financas;

namespace {

// All handlers here act on the current row of the shared query, the same one the embedded entry
// edits.
TADOQuery* qr() { return DM()->QuReceber; }
TField* campo(const char* nome) { return qr()->FieldByName(QLatin1String(nome)); }

Contas contasReceber()
{
    Contas c;
    c.caption = QStringLiteral("Recebimento de Contas");
    c.tabela = QStringLiteral("receber");
    c.chave = QStringLiteral("codrec");
    c.baixa = QStringLiteral("conrec");
    c.vencimento = QStringLiteral("venrec");
    c.baixadoEm = QStringLiteral("recmen");
    c.parte = QStringLiteral("cliente");
    c.juncaoParte = QStringLiteral("receber.codcli=cliente.codcli");
    c.ordemAbertasFiltro = QStringLiteral("order by receber.venrec, cliente.nomcli");
    c.ordemBaixadasFiltro = QStringLiteral("order by receber.recmen, cliente.nomcli");
    c.secaoFiltro = QStringLiteral("RECEBER");
    c.permissao = QStringLiteral("CONTARECEBER2");
    c.abas = {QStringLiteral("C&adastrar {F9}"), QStringLiteral("&Contas a Receber {F10}"),
              QStringLiteral("C&ontas Recebidas {F12}")};
    c.mensagemEdicao = QStringLiteral("É necessário Gravar{F6} os dados do Recebimento!");
    c.rotuloBaixadoEm = QStringLiteral("Recebido  em");
    c.rotuloBanco = QStringLiteral("Banco/Caixa");
    c.relatorio = QStringLiteral("ContaReceber3.rtm");
    c.pipeline = QStringLiteral("DBReceber");
    c.titulos = {QStringLiteral("Contas a Receber"), QStringLiteral("Contas Recebidas")};
    c.ajuda = QStringLiteral("recebimento.mp4");
    c.opcoes = {{QStringLiteral("C&liente"), QStringLiteral("cliente.nomcli")},
                {QStringLiteral("Nº do &Documento"), QStringLiteral("receber.numrec")},
                {QStringLiteral("&Plano de Contas"), QStringLiteral("plano.despla")},
                {QStringLiteral("Valor"), QStringLiteral("receber.vlrmen")},
                {QStringLiteral("Cód."), QStringLiteral("receber.codrec")},
                {QStringLiteral("Tipo de Conta"), QStringLiteral("receber.tiprec"), false}};
    // Read once while the window is built; only the due date, as this permission allows, and
    // VLRMEN, always true, get the extra flag in the open list.
    const bool podeAlterar = Session::current().allows(QStringLiteral("CONTARECEBER2"));
    c.colunasAbertas = {{QStringLiteral("CODREC"), QStringLiteral("Cód."), 0.05, QStringLiteral("codrec")},
                        {QStringLiteral("NomCli"), QStringLiteral("Cliente"), 0.33, QStringLiteral("nomcli")},
                        {QStringLiteral("NUMREC"), QStringLiteral("Nº do Doc."), 0.12, QStringLiteral("numrec")},
                        {QStringLiteral("DesPla"), QStringLiteral("Pl. de Conta"), 0.12, QStringLiteral("despla")},
                        {QStringLiteral("TIPREC"), QStringLiteral("Tipo de Conta"), 0.14, QStringLiteral("tiprec")},
                        {QStringLiteral("VENREC"), QStringLiteral("Vencimento"), 0.08, QStringLiteral("venrec"), podeAlterar},
                        {QStringLiteral("VLRMEN"), QStringLiteral("Valor/Recebido"), 0.09, QStringLiteral("vlrmen"), true},
                        {QStringLiteral("CONREC"), QStringLiteral("Baixa"), 0.03, {}},
                        {QStringLiteral("VLRREC"), QStringLiteral("Valor Sem Juros"), 0.09, {}},
                        {QStringLiteral("JUROSVALOR"), QStringLiteral("Juros"), 0.07, {}}};
    c.colunasBaixadas = {{QStringLiteral("CODREC"), QStringLiteral("Cód."), 0.05, QStringLiteral("codrec")},
                         {QStringLiteral("NomCli"), QStringLiteral("Cliente"), 0.25, QStringLiteral("nomcli")},
                         {QStringLiteral("NUMREC"), QStringLiteral("Nº do Doc."), 0.11, QStringLiteral("numrec")},
                         {QStringLiteral("DesPla"), QStringLiteral("Pl. de Conta"), 0.13, QStringLiteral("despla")},
                         {QStringLiteral("TIPREC"), QStringLiteral("Tipo de Conta"), 0.14, QStringLiteral("tiprec")},
                         {QStringLiteral("RECMEN"), QStringLiteral("Recebido"), 0.09, QStringLiteral("recmen")},
                         {QStringLiteral("VLRMEN"), QStringLiteral("Valor/Recebido"), 0.09, QStringLiteral("vlrmen")},
                         {QStringLiteral("CONREC"), QStringLiteral("Baixa"), 0.03, {}},
                         {QStringLiteral("LOGUSU"), QStringLiteral("Usuário"), 0.12, {}}};
    c.query = DM()->QuReceber;
    c.source = DM()->DsReceber;
    return c;
}

// Unlike EntradaReceber::Documento, no origin column is left out here, so a row from any origin
// counts as a document in this window.
QHash<QString, QVariant> origemAtual()
{
    QHash<QString, QVariant> v;
    for (const QString& coluna : financeiro::colunasOrigem())
        v.insert(coluna, qr()->FieldByName(coluna)->Value());
    v.insert(QStringLiteral("NUMREC"), campo("NUMREC")->Value());
    return v;
}

} // namespace

// The extra buttons go into fixed cells of each list panel's grid layout: row 0, column 8 for
// Estorno and Carnês, and row 1, columns 6 to 8 for boleto, receipt and cheques. Each panel's
// layout is assumed to be a QGridLayout.
TFrmRecebimento::TFrmRecebimento(QWidget* owner) : TFrmContas(owner, QStringLiteral("FrmRecebimento"), contasReceber())
{
    BtnEstorno = botao(baixadas_.painel, QStringLiteral("BtnEstorno"), QStringLiteral("Estorno"));
    BtnEstorno->setToolTip(QStringLiteral("Verificar Estorno"));
    static_cast<QGridLayout*>(baixadas_.painel->layout())->addWidget(BtnEstorno, 0, 8);
    bind(BtnEstorno, &QPushButton::clicked, this, [this] { BtnEstornoClick(); });
    BtnCarnes = botao(abertas_.painel, QStringLiteral("BtnCarnes"), QStringLiteral("Gerar Carnês"));
    static_cast<QGridLayout*>(abertas_.painel->layout())->addWidget(BtnCarnes, 0, 8);
    bind(BtnCarnes, &QPushButton::clicked, this, [this] { BtnCarnesClick(); });
    // Index 0 is the open list and 1 the received one; the suffixes 1 and 2 keep the object names
    // apart.
    for (int i = 0; i < 2; ++i) {
        Lista& l = i == 0 ? abertas_ : baixadas_;
        auto* grade = static_cast<QGridLayout*>(l.painel->layout());
        const QString n = QString::number(i + 1);
        BtnBoleto[i] = botao(l.painel, QStringLiteral("BtnBoleto") + n, QStringLiteral("Gerar Boleto"));
        BtnRecibo[i] = botao(l.painel, QStringLiteral("BtnRecibo") + n, QStringLiteral("Recibo"));
        BtnCheque[i] = botao(l.painel, QStringLiteral("BtnCheque") + n, QStringLiteral("Cadastrar Cheques"));
        grade->addWidget(BtnBoleto[i], 1, 6);
        grade->addWidget(BtnRecibo[i], 1, 7);
        grade->addWidget(BtnCheque[i], 1, 8);
        bind(BtnBoleto[i], &QPushButton::clicked, this, [this] { GeraBoletoClick(); });
        bind(BtnRecibo[i], &QPushButton::clicked, this, [this] { ReciboClick(); });
        bind(BtnCheque[i], &QPushButton::clicked, this, [this] { CadastraChequeClick(); });
    }
    // A single click on an open row brings its interest up to date, and a double click on a
    // received row shows its entry.
    bind(abertas_.grade, &TDBGrid::clicked, this, [this] { CalculaJuros(); });
    bind(baixadas_.grade, &TDBGrid::cellDoubleClicked, this, [this] { MostraEntrada(); });
    // A row changed in the open list (amount, due date) is stored by the list's rules, also
    // when the grid posts it by moving to another row.
    qr()->BeforePost = [this](TDataSet*) {
        // Only this window's own list edits: another window posting the shared query is not one.
        if (PageControl1->currentWidget() != TabSheet1 && TForm::activeMdiChild() == this)
            regrasDaEdicao();
    };

    // The plan query is narrowed to the receipt type here and on each activation, and is reset to
    // the full plan list on deactivation.
    reabrePlano(QStringLiteral("Recebimento"));
    // The window first loads only open receivables, ordered by due date.
    concluiCriacao(qr(), QStringLiteral("SELECT * FROM receber where receber.conrec = 'N' ORDER BY venrec"));
}

TFrmRecebimento::~TFrmRecebimento()
{
    // The shared query outlives the window, so the hook that captures this window is removed
    // before the window is gone.
    qr()->BeforePost = nullptr;
}

QWidget* TFrmRecebimento::criaEntrada(QWidget* parent)
{
    // List mode: settled rows are guarded and quick sales count as documents.
    Entrada = new EntradaReceber(parent, true);
    return Entrada;
}

bool TFrmRecebimento::entradaEditando() const
{
    // Entrada stays null until criaEntrada has run.
    return Entrada && Entrada->Editando();
}

void TFrmRecebimento::cancelaEntrada()
{
    if (Entrada && Entrada->Editando())
        qr()->Cancel();
}

void TFrmRecebimento::teclaEntrada(int& key)
{
    // Entrada is used without a null check.
    Entrada->Tecla(key);
}

void TFrmRecebimento::FormActivate()
{
    // The cash state is read again on each activation, so a cash register opened or closed
    // elsewhere is seen; the open list is shown only on the first activation.
    estado_ = estadoCaixaAtual();
    reabrePlano(QStringLiteral("Recebimento"));
    FrmPrincipal()->GeraContasReceberPendentes();
    if (primeiraAtivacao_) {
        primeiraAtivacao_ = false;
        MostraAbertas();
    }
}

void TFrmRecebimento::FormDeactivate()
{
    // A pending list edit is posted when the window loses focus; a refusal from regrasDaEdicao
    // stays inside guarded instead of escaping the deactivation.
    guarded([this] {
        if (qr()->State() == dsEdit && PageControl1->currentWidget() != TabSheet1)
            qr()->Post();
    });
    reabre(DM()->QuPlano, {QStringLiteral("SELECT * FROM plano"), QStringLiteral(" order by despla")});
    LimpaConsultaParcelas();
}

QString TFrmRecebimento::restricaoLista(bool baixadas, QVariantMap& params)
{
    Q_UNUSED(baixadas);
    // Both lists get the same restriction. Without a document origin nothing is added; otherwise
    // the receivables are filtered on the lower-cased origin column equal to the document's code.
    const ConsultaParcelas consulta = PegaConsultaParcelas();
    const QString coluna = financeiro::colunaOrigem(consulta.origem);
    if (coluna.isEmpty())
        return {};
    params.insert(QStringLiteral("documento"), consulta.codigo);
    return QStringLiteral("receber.%1 = :documento").arg(coluna.toLower());
}

void TFrmRecebimento::listaLida(Lista& lista)
{
    // A document whose receivables are all received shows them in the received list.
    if (!lista.baixadas && lista.busca->text().isEmpty() && qr()->IsEmpty() && !mostrandoRecebidas_
        && PegaConsultaParcelas().origem != financeiro::Origem::Nenhuma) {
        mostrandoRecebidas_ = true;
        PageControl1->setCurrentWidget(TabSheet3);
        mostrandoRecebidas_ = false;
    }
}

QString TFrmRecebimento::bloqueioExclusao()
{
    // A non-empty message means the row belongs to a document, and that message is what blocks its
    // deletion.
    return financeiro::mensagemDocumento(origemAtual());
}

void TFrmRecebimento::regrasDaEdicao()
{
    // Only changes to saved rows are checked; rows being inserted pass untouched.
    if (qr()->State() != dsEdit)
        return;
    if (estado_.exigeAbertura()) {
        ShowMessage(QStringLiteral("É necessário abrir o caixa antes de prosseguir."));
        Abort();
    }
    const double vlrmen = campo("VLRMEN")->AsFloat();
    const double vlrrec = campo("VLRREC")->AsFloat();
    // The comparison is exact, with no rounding, so any change of the amount away from VLRREC
    // needs the permission.
    if (vlrmen != vlrrec && !Session::current().allows(QStringLiteral("CONTARECEBER2"))) {
        ShowMessage(QStringLiteral("Usuário sem permissão para alteração."));
        Abort();
    }
    // For a document row, at most VLRREC plus interest can be received: with VLRREC 100 and
    // JUROSVALOR 2.50, 102.51 is put back to 100 and refused, while 102.50 passes thanks to the
    // 0.00001 margin.
    if (!financeiro::mensagemDocumento(origemAtual()).isEmpty() && vlrmen > vlrrec + campo("JUROSVALOR")->AsFloat() + 0.00001) {
        campo("VLRMEN")->setValue(campo("VLRREC")->Value());
        ShowMessage(QStringLiteral("O valor informado está acima do permitido."));
        Abort();
    }
    // The user, time and cash code are only stamped once every check has passed.
    campo("LOGUSU")->setValue(carimboUsuario());
    campo("HORAREC")->setValue(Clock::time());
    campo("CODCAI")->setValue(estado_.codigoPara(campo("CODBAN")->Value()));
}

void TFrmRecebimento::gravaEdicaoLista(Lista& lista)
{
    Q_UNUSED(lista);
    if (qr()->State() == dsEdit && PageControl1->currentWidget() != TabSheet1)
        qr()->Post(); // BeforePost applies the list's rules
    else if (qr()->Editing())
        qr()->Post();
}

void TFrmRecebimento::CalculaJuros()
{
    TADOQuery* q = qr();
    // Empty lists, rows being inserted and settled rows are skipped, and a result of none from
    // calculaJuros writes nothing.
    if (q->IsEmpty() || q->State() == dsInsert || campo("CONREC")->AsString() == QLatin1String("S"))
        return;
    const auto juros = financeiro::calculaJuros(campo("VLRREC")->AsFloat(), campo("JUROS")->AsFloat(),
                                                campo("JUROSDIA")->AsInteger(), campo("VENREC")->AsDate(), Clock::today(),
                                                campo("JUROSDATA")->AsDate());
    if (!juros)
        return;
    if (q->State() != dsEdit)
        q->Edit();
    campo("VLRMEN")->setValue(juros->valorMensal);
    campo("JUROSVALOR")->setValue(juros->valor);
    campo("JUROSDATA")->setValue(Clock::today());
    // Posting right away goes through BeforePost, so when this window is active and a list tab is
    // showing, regrasDaEdicao applies to the interest update too.
    q->Post();
}

void TFrmRecebimento::baixaClicada(Lista& lista, bool marcar)
{
    if (qr()->IsEmpty())
        return;
    // A cash register is required first. Ticking an open row receives it, unticking in the
    // received list reverses it with confirmation, and unticking in the open list reverses it
    // without any question, but only for rows received in this window. Ticking in the received
    // list does nothing.
    exigeCaixa(estado_);
    if (marcar && !lista.baixadas)
        recebe(lista);
    else if (!marcar && lista.baixadas)
        estorna(lista, false);
    else if (!marcar && baixadosNaVisita.contains(campo("CODREC")->AsLargeInt()))
        estorna(lista, true);
}

void TFrmRecebimento::recebe(Lista& lista)
{
    // A pending grid edit is saved first, so the amounts read next are the ones on screen; a row
    // already settled stops here.
    gravaEdicaoLista(lista);
    if (campo("CONREC")->AsString() == QLatin1String("S"))
        return;
    const double m = Arredonda(campo("VLRMEN")->AsFloat(), 2);
    const double r = Arredonda(campo("VLRREC")->AsFloat(), 2);
    financeiro::Recebimento receb;
    receb.codigo = campo("CODREC")->AsLargeInt();
    // Three cases: a smaller VLRMEN asks for the rest, for example VLRREC 100 and VLRMEN 60 give a
    // rest of 40; equal amounts ask for confirmation; a larger amount, as with interest, proceeds
    // without asking. A rest dialog closed without saving leaves resto empty and the receipt still
    // goes ahead.
    if (m < r) {
        const bool documento = !financeiro::mensagemDocumento(origemAtual()).isEmpty();
        TFrmRecebido dialogo(this, r - m, campo("OBSREC")->AsString(), documento);
        receb.resto = dialogo.Pergunta();
    } else if (m == r
               && MessageDlg(QStringLiteral("Confirma o Baixa/Recebimento desta conta ?"), MsgDlgType::Confirmation,
                             MsgButtons::YesNo)
                      != MsgResult::Yes) {
        return;
    }
    receb.valorRecebido = campo("VLRMEN")->AsFloat();
    receb.data = Clock::today();
    receb.dataCheques = Clock::today();
    receb.logUsuario = carimboUsuario();
    receb.hora = Clock::time();
    receb.caixa = estado_.codigoPara(campo("CODBAN")->Value());
    const QStringList cheques = financeiro::recebe(*DM()->Connect, receb);
    // Remembering the key is what lets baixaClicada reverse this row from the open list.
    baixadosNaVisita.insert(receb.codigo);
    releLista(lista);
    // Only the first cheque number is shown, even when several cheques are returned.
    if (!cheques.isEmpty())
        ShowMessage(QStringLiteral("Foi encontrado um ou mais cheques vinculado a está conta;\r\nCheques Nº: ") + cheques.first() + QStringLiteral(" baixado com sucesso."));
}

void TFrmRecebimento::estorna(Lista& lista, bool daListaAberta)
{
    std::optional<QString> entrada;
    // Only a reversal from the received list asks for confirmation and builds a history entry with
    // the user, the time and the former receipt date.
    if (!daListaAberta) {
        if (MessageBox(QStringLiteral("Tem certeza que gostaria de estornar esta conta ?"), QStringLiteral("Aviso"), mb::YesNo)
            != MsgResult::Yes)
            return;
        entrada = financeiro::entradaEstorno(loginUsuario(), Clock::now(), QStringLiteral("Recebido em"),
                                             campo("RECMEN")->AsDate());
    }
    // A pending grid edit is dropped, not posted, before the reversal is written through the
    // connection.
    if (qr()->State() == dsEdit)
        qr()->Cancel();
    financeiro::estornaRecebimento(*DM()->Connect, campo("CODREC")->AsLargeInt(), entrada, carimboUsuario(), Clock::time(),
                                   estado_.codigoPara(campo("CODBAN")->Value()));
    releLista(lista);
}

void TFrmRecebimento::BtnCarnesClick()
{
    // The carnê report is loaded before the question, and printing covers every row in the current
    // list.
    carregaRelatorio(QStringLiteral("GeraCarnesReceber.rtm"));
    if (MessageBox(QStringLiteral("Deseja gerar o Carnê de todas as contas listadas abaixo ?"), QStringLiteral("Aviso"),
                   mb::YesNo)
        != MsgResult::Yes)
        return;
    Relatorio()->print(this);
}

void TFrmRecebimento::GeraBoletoClick()
{
    if (qr()->IsEmpty())
        return;
    if (MessageBox(QStringLiteral(" Gerar Boleto ? "), QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes)
        return;
    // The boleto is created for the current row with today's date before the boleto window is
    // opened.
    financeiro::geraBoletoReceber(*DM()->Connect, campo("CODREC")->AsLargeInt(), Clock::today());
    FrmPrincipal()->MenuItem(QStringLiteral("GeraBoleto1"))->Click();
}

void TFrmRecebimento::ReciboClick()
{
    if (qr()->IsEmpty())
        return;
    // The lambda fills the receipt: the customer's data by code, with PreencheCliente's false
    // result ignored, a reference cut to 200 characters, and the amount received (VLRMEN) rather
    // than the amount without interest.
    entregaRecibo(campo("CONREC")->AsString() == QLatin1String("S"), campo("CODREC")->Value(), [](TADOQuery* recibo) {
        TFrmRecibo2::PreencheCliente(QStringLiteral("codcli"), campo("CODCLI")->Value());
        const QString plano = DM()->QuPlano->Lookup(QStringLiteral("CODPLA"), campo("CODPLA")->Value(), QStringLiteral("DESPLA")).toString();
        recibo->FieldByName(QStringLiteral("REFREC"))
            ->setValue((QStringLiteral("Ref. Recebimento-> Nº Doc:") + campo("NUMREC")->AsString() + QStringLiteral(" - Tipo:")
                        + campo("TIPREC")->AsString() + QStringLiteral(" - ") + plano + QStringLiteral(" - ") + campo("OBSREC")->AsString())
                           .left(200));
        recibo->FieldByName(QStringLiteral("VLRREC"))->setValue(campo("VLRMEN")->AsFloat());
    });
}

void TFrmRecebimento::CadastraChequeClick()
{
    if (qr()->IsEmpty())
        return;
    // The current row's customer, amount, number, key and dates are handed to the cheque window
    // before it is opened through its menu item.
    TFrmChequePredatado::DefineDoReceber({campo("CODCLI")->Value(), campo("VLRMEN")->AsFloat(), campo("NUMREC")->AsString(),
                                          campo("CODREC")->Value(), campo("VENREC")->AsDate(), campo("EMIREC")->AsDate()});
    FrmPrincipal()->MenuItem(QStringLiteral("PrDatados1"))->Click();
}

void TFrmRecebimento::BtnEstornoClick()
{
    if (qr()->IsEmpty())
        return;
    // ESTORNO holds the reversal history; when it is empty the user is told that no reversal was
    // made.
    const QString estorno = campo("ESTORNO")->AsString();
    ShowMessage(estorno.isEmpty() ? QStringLiteral("Nenhum estorno foi efetuado nesta conta.") : estorno);
}

} // namespace zedmar

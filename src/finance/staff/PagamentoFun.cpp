/*
 * Two forms share the data module's queries. TFrmGerarPagamento collects a due day, month, payment
 * type and bank, then hands them to financeiro::geraPagamentosFuncionarios. TFrmPagamentoFun is
 * the register of employee payments and has three tabs. The edit tab (index 0) works on the
 * current row of DM()->QuPagarFun and its detail lines in QuPagarFunDetalhe. Tab 1 lists open
 * payments (conpag 'N') and tab 2 lists paid ones (conpag 'S'). Each list tab reopens that same
 * pagarfun query with its own filter, so the edit tab always shows whatever row the last list or
 * search left current. After any change to the detail lines, the financeiro helpers update the
 * stored total, the master row is Refreshed and the detail query is reopened.
 */
#include "finance/staff/PagamentoFun.h"

#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "finance/Financeiro.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/core/Format.h"
#include "platform/data/DataSource.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"
#include "platform/print/DataSetRowSource.h"
#include "platform/print/Report.h"
#include "platform/services/Session.h"
#include "reports/UDmRel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zedmar {

using namespace financas;

TFrmGerarPagamento::TFrmGerarPagamento(QWidget* owner) : TForm(owner, QStringLiteral("FrmGerarPagamento"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Gera Pagamentos"));
    KeyPreview = true;
    auto* layout = new QVBoxLayout(this);
    BtnFechar = botao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"));
    layout->addLayout(faixaTitulo(this, Caption(), {BtnFechar}));
    auto* aviso = new QLabel(QStringLiteral("Este processo gerará novos Pagamentos para todos os Funcionários cadastrados."), this);
    aviso->setObjectName(QStringLiteral("LblAviso"));
    aviso->setStyleSheet(QStringLiteral("color: red"));
    aviso->setWordWrap(true);
    layout->addWidget(aviso);

    auto* f = new QFormLayout;
    SpinDia = new QSpinBox(this);
    SpinDia->setObjectName(QStringLiteral("SpinDia"));
    // The day is passed on unchanged to the generator; the range only limits what the user can
    // type.
    SpinDia->setRange(1, 31);
    SpinDia->setValue(10);
    f->addRow(QStringLiteral("Dia do Vencimento:"), SpinDia);
    auto* mes = new QHBoxLayout;
    SpinMes = new QSpinBox(this);
    SpinMes->setObjectName(QStringLiteral("SpinMes"));
    SpinMes->setRange(1, 12);
    LblMes = new QLabel(this);
    LblMes->setObjectName(QStringLiteral("LblMes"));
    mes->addWidget(SpinMes);
    mes->addWidget(LblMes, 1);
    f->addRow(QStringLiteral("Mês do vencimento:"), mes);
    // Defaults to "Cheque"; the 20-character limit bounds the type text handed to the generator.
    EditTipo = new QLineEdit(QStringLiteral("Cheque"), this);
    EditTipo->setObjectName(QStringLiteral("EditTipo"));
    EditTipo->setMaxLength(20);
    f->addRow(QStringLiteral("Tipo do Pagamento:"), EditTipo);
    auto* banco = new QHBoxLayout;
    CmbBanco = new QComboBox(this);
    CmbBanco->setObjectName(QStringLiteral("CmbBanco"));
    BtnConsultaBanco = botao(this, QStringLiteral("BtnConsultaBanco"), QStringLiteral("Consulta Banco"));
    banco->addWidget(CmbBanco, 1);
    banco->addWidget(BtnConsultaBanco);
    f->addRow(QStringLiteral("Nome do Caixa/Banco:"), banco);
    EditAgencia = new QLineEdit(this);
    EditAgencia->setObjectName(QStringLiteral("EditAgencia"));
    EditAgencia->setReadOnly(true);
    f->addRow(QStringLiteral("Agência:"), EditAgencia);
    EditConta = new QLineEdit(this);
    EditConta->setObjectName(QStringLiteral("EditConta"));
    EditConta->setReadOnly(true);
    f->addRow(QStringLiteral("Conta:"), EditConta);
    layout->addLayout(f);
    BtnGerar = botao(this, QStringLiteral("BtnGerar"), QStringLiteral("&Gerar"));
    layout->addWidget(BtnGerar, 0, Qt::AlignLeft);
    layout->addStretch(1);

    bind(SpinMes, &QSpinBox::valueChanged, this, [this](int m) { LblMes->setText(nomeMes(m)); });
    SpinMes->setValue(Clock::today().month());
    LblMes->setText(nomeMes(SpinMes->value()));
    // Each bank item keeps [agency, account] at Qt::UserRole + 1, filled by carregaBancos.
    // QStringList::value returns an empty string for a missing entry, so selecting nothing (index
    // -1) clears both read-only fields.
    bind(CmbBanco, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QStringList dados = CmbBanco->itemData(i, Qt::UserRole + 1).toStringList();
        EditAgencia->setText(dados.value(0));
        EditConta->setText(dados.value(1));
    });
    bind(BtnGerar, &QPushButton::clicked, this, [this] { BtnGerarClick(); });
    // Opens the bank register through the main menu. Banks added there show up here because
    // FormActivate reloads the combo when this window regains focus.
    bind(BtnConsultaBanco, &QPushButton::clicked, this, [] { FrmPrincipal()->MenuItem(QStringLiteral("Bancos1"))->Click(); });
    bind(BtnFechar, &QPushButton::clicked, this, [this] { Close(); });
    carregaBancos();
    ScaleFromReference(1024, 768);
    Show();
}

// Remembers the selected bank code before reloading, so the choice survives a refresh. Signals are
// blocked during clear/add, which means the agency and account fields must be set by hand at the
// end. When nothing was selected yet, or the previous code no longer exists (findData gives -1),
// the combo is left with no selection and both fields are empty.
void TFrmGerarPagamento::carregaBancos()
{
    const QVariant atual = CmbBanco->currentData();
    reabre(DM()->QuBanco, {QStringLiteral("select * from banco"), QStringLiteral("order by nomban")});
    const QSignalBlocker b(CmbBanco);
    CmbBanco->clear();
    TADOQuery* q = DM()->QuBanco;
    for (q->First(); !q->Eof(); q->Next()) {
        CmbBanco->addItem(q->FieldByName(QStringLiteral("NOMBAN"))->AsString(), q->FieldByName(QStringLiteral("CODBAN"))->Value());
        CmbBanco->setItemData(CmbBanco->count() - 1,
                              QStringList{q->FieldByName(QStringLiteral("AGEBAN"))->AsString(), q->FieldByName(QStringLiteral("CONBAN"))->AsString()},
                              Qt::UserRole + 1);
    }
    CmbBanco->setCurrentIndex(atual.isValid() ? CmbBanco->findData(atual) : -1);
    EditAgencia->setText(CmbBanco->currentData(Qt::UserRole + 1).toStringList().value(0));
    EditConta->setText(CmbBanco->currentData(Qt::UserRole + 1).toStringList().value(1));
}

// Confirmation is asked before validation. A "No" exits at once; a "Yes" with no bank selected
// shows a message and does nothing else.
void TFrmGerarPagamento::BtnGerarClick()
{
    if (MessageBox(QStringLiteral(" Gerar Pagamentos? "), QStringLiteral("Confirmação"), mb::YesNo) != MsgResult::Yes)
        return;
    if (CmbBanco->currentIndex() < 0) {
        ShowMessage(QStringLiteral("Informe o Caixa/Banco."));
        CmbBanco->setFocus();
        return;
    }
    // The bank argument is the CODBAN stored as the item's Qt::UserRole data, and the issue date
    // is today's date.
    financeiro::geraPagamentosFuncionarios(*DM()->Connect, SpinDia->value(), SpinMes->value(), EditTipo->text(),
                                           CmbBanco->currentData().toInt(), Clock::today());
    ShowMessage(QStringLiteral("Operação efetuada com sucesso!"));
}

void TFrmGerarPagamento::FormActivate() { carregaBancos(); }

// Alt+F4 is consumed here (key = 0) and closes the form through Close().
void TFrmGerarPagamento::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

// ------------------------------------------------------------------ payments

namespace {

// Short accessors for the payment master and detail queries of the data module; campo reads a
// field of the master's current row.
TADOQuery* pagar() { return DM()->QuPagarFun; }
TADOQuery* linhas() { return DM()->QuPagarFunDetalhe; }
TField* campo(const char* nome) { return pagar()->FieldByName(QLatin1String(nome)); }
// True only while the query is open and Editing() reports a pending edit or insert; every save,
// cancel and post path below tests this first.
bool emEdicao(TADOQuery* q) { return q->Active() && (q->Editing()); }

// Permission checked by podeAlterar before changing an existing payment, undoing a payment's baixa
// on the paid tab, or deleting payments and lines.
QString permissaoAlterar() { return QStringLiteral("PAGARFUNCIONARIO2"); }

} // namespace

// Opens employees for the lookup combo and the plan list. It reopens pagarfun with only open
// payments ordered by code, then moves to the last row, so the edit tab first shows the newest
// open payment. The detail query is opened only if it is not already active.
TFrmPagamentoFun::TFrmPagamentoFun(QWidget* owner) : TForm(owner, QStringLiteral("FrmPagamentoFun"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Pagamento de Funcionários"));
    KeyPreview = true;
    TDataSource* ds = DM()->DsPagarFun;
    auto* layout = new QVBoxLayout(this);
    auto* ajuda = botao(this, QStringLiteral("BtnAjuda"), QStringLiteral("Ajuda"));
    BtnFechar = botao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"));
    BtnEditarLista = botao(this, QStringLiteral("BtnEditarLista"), QStringLiteral("Editar Relatório"));
    BtnEditarLista->setToolTip(QStringLiteral("Lista de Pagamentos"));
    BtnEditarPagamento = botao(this, QStringLiteral("BtnEditarPagamento"), QStringLiteral("Editar Relatório"));
    BtnEditarPagamento->setToolTip(QStringLiteral("Pagamento"));
    layout->addLayout(faixaTitulo(this, Caption(), {BtnEditarLista, BtnEditarPagamento, ajuda, BtnFechar}));
    // The received/calculate/change widgets come from calculadoraTroco; the struct is kept because
    // Calcula passes it back to calculaTroco.
    calculadora_ = calculadoraTroco(this);
    EditRecebido = calculadora_.recebido;
    BtnCalcular = calculadora_.calcular;
    EditTroco = calculadora_.troco;
    layout->addLayout(calculadora_.layout);

    reabre(DM()->QuFuncionario, {QStringLiteral("select * from funcionario"), QStringLiteral("order by nomfun")});
    reabrePlano(QStringLiteral("Pagamento"));
    reabre(pagar(), {QStringLiteral("select * from pagarfun"), QStringLiteral("where conpag = 'N'"), QStringLiteral("order by codpag")});
    pagar()->Last();
    if (!linhas()->Active())
        linhas()->Open();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* cadastro = new QWidget;
    cadastro->setObjectName(QStringLiteral("TabCadastro"));
    auto* cl = new QVBoxLayout(cadastro);
    auto* f = new QFormLayout;
    EditNumero = new TDBEdit(cadastro, QStringLiteral("EditNumero"), ds, QStringLiteral("NUMPAG"));
    f->addRow(QStringLiteral("Nº do Doc:"), EditNumero);
    EditCodigo = new TDBEdit(cadastro, QStringLiteral("EditCodigo"), ds, QStringLiteral("CODPAG"));
    EditCodigo->setReadOnly(true);
    f->addRow(QStringLiteral("Código:"), EditCodigo);
    CmbFuncionario = new TDBLookupComboBox(cadastro, QStringLiteral("CmbFuncionario"), ds, QStringLiteral("CODFUN"), DM()->DsFuncionario,
        QStringLiteral("CODFUN"), QStringLiteral("NOMFUN"));
    auto* consulta = botao(cadastro, QStringLiteral("BtnConsultaFuncionario"), QStringLiteral("..."));
    consulta->setToolTip(QStringLiteral("Consulta Fornecedor"));
    auto* fun = new QHBoxLayout;
    fun->addWidget(CmbFuncionario, 1);
    fun->addWidget(consulta);
    f->addRow(QStringLiteral("Funcionário:"), fun);
    EditTipo = new TDBEdit(cadastro, QStringLiteral("EditTipo"), ds, QStringLiteral("TIPPAG"));
    f->addRow(QStringLiteral("Tipo:"), EditTipo);
    EditEmissao = new TDBEdit(cadastro, QStringLiteral("EditEmissao"), ds, QStringLiteral("EMIPAG"));
    f->addRow(QStringLiteral("Emissão:"), EditEmissao);
    EditVencimento = new TDBEdit(cadastro, QStringLiteral("EditVencimento"), ds, QStringLiteral("VENPAG"));
    f->addRow(QStringLiteral("Vencimento:"), EditVencimento);
    auto* dados = new QHBoxLayout;
    EditSalario = new QLineEdit(cadastro);
    EditSalario->setObjectName(QStringLiteral("EditSalario"));
    EditSalarioFamilia = new QLineEdit(cadastro);
    EditSalarioFamilia->setObjectName(QStringLiteral("EditSalarioFamilia"));
    EditINSS = new QLineEdit(cadastro);
    EditINSS->setObjectName(QStringLiteral("EditINSS"));
    // Salary, family salary and INSS are display-only. atualizaFuncionario stores their raw
    // numbers in the "valor" property, because the text holds formatted strings that are
    // unsuitable for arithmetic.
    for (auto [rotulo, e] : {std::pair{QStringLiteral("Salário:"), EditSalario}, std::pair{QStringLiteral("Salário Família:"), EditSalarioFamilia},
                             std::pair{QStringLiteral("INSS:"), EditINSS}}) {
        e->setReadOnly(true);
        dados->addWidget(new QLabel(rotulo, cadastro));
        dados->addWidget(e);
    }
    f->addRow(dados);
    cl->addLayout(f);

    GroupLinhas = new QGroupBox(QStringLiteral("(+)Acréscimos e (-)Descontos"), cadastro);
    GroupLinhas->setObjectName(QStringLiteral("GroupLinhas"));
    auto* gl = new QVBoxLayout(GroupLinhas);
    GridLinhas = new TDBGrid(GroupLinhas, QStringLiteral("GridLinhas"));
    GridLinhas->setDataSource(DM()->DsPagarFunDetalhe);
    GridLinhas->setReadOnly(true);
    // Column widths are fractions of a 1296-pixel reference (1366 - 70). With integer division,
    // the description gets 1296*65/100/2 = 421, each 14% column gets 181, and further down 40%
    // gives 518 and 11% gives 142.
    const int w = 1366 - 70;
    GridLinhas->setColumns({{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), w * 65 / 100 / 2},
                            {QStringLiteral("TIPO"), QStringLiteral("Tipo"), w * 14 / 100},
                            {QStringLiteral("VALOR"), QStringLiteral("Valor"), w * 14 / 100}});
    GridLinhas->installEventFilter(this);
    gl->addWidget(GridLinhas, 1);
    auto* entrada = new QHBoxLayout;
    CmbDescricao = new QComboBox(GroupLinhas);
    CmbDescricao->setObjectName(QStringLiteral("CmbDescricao"));
    CmbDescricao->setEditable(true);
    CmbTipoLinha = new QComboBox(GroupLinhas);
    CmbTipoLinha->setObjectName(QStringLiteral("CmbTipoLinha"));
    // The line type can also be set automatically: picking a catalog description copies its stored
    // type into this combo (see the currentTextChanged binding).
    CmbTipoLinha->addItems({QStringLiteral("Acréscimo"), QStringLiteral("Desconto"), QStringLiteral("Nenhum")});
    EditValorLinha = new QLineEdit(GroupLinhas);
    EditValorLinha->setObjectName(QStringLiteral("EditValorLinha"));
    EditValorLinha->installEventFilter(this);
    entrada->addWidget(CmbDescricao, 3);
    entrada->addWidget(CmbTipoLinha, 1);
    entrada->addWidget(EditValorLinha, 1);
    gl->addLayout(entrada);
    auto* botoesLinha = new QHBoxLayout;
    BtnNovoLinha = botao(GroupLinhas, QStringLiteral("BtnNovoLinha"), QStringLiteral("Novo"));
    BtnGravarLinha = botao(GroupLinhas, QStringLiteral("BtnGravarLinha"), QStringLiteral("Gravar"));
    BtnExcluirLinha = botao(GroupLinhas, QStringLiteral("BtnExcluirLinha"), QStringLiteral("Excluir"));
    botoesLinha->addWidget(BtnNovoLinha);
    botoesLinha->addWidget(BtnGravarLinha);
    botoesLinha->addWidget(BtnExcluirLinha);
    botoesLinha->addStretch(1);
    botoesLinha->addWidget(new QLabel(QStringLiteral("Salário a Pagar:"), GroupLinhas));
    EditSalarioPagar = new TDBEdit(GroupLinhas, QStringLiteral("EditSalarioPagar"), ds, QStringLiteral("VLRPAG"));
    EditSalarioPagar->setReadOnly(true);
    botoesLinha->addWidget(EditSalarioPagar);
    gl->addLayout(botoesLinha);
    // Focus entering any of these line widgets runs EntraLinhas through eventFilter. That saves
    // the master first, so a new payment has a CODPAG before a line is attached to it.
    for (QWidget* w2 : {static_cast<QWidget*>(CmbDescricao), static_cast<QWidget*>(CmbTipoLinha), static_cast<QWidget*>(EditValorLinha),
                        static_cast<QWidget*>(GridLinhas)})
        w2->installEventFilter(this);
    cl->addWidget(GroupLinhas, 1);

    DBNavigator1 = navegadorRegistro(cadastro, ds);
    // The navigator's actions map in this order to new, delete, save, cancel and record-position
    // refresh.
    ligaNavegador(DBNavigator1, pagar(),
                  {[this] { NovoPagamento(); }, [this] { ExcluiPagamento(); }, [this] { GravaPagamento(); },
                   [this] { CancelaEdicao(); }, [this] { MostraRegistro(); }});
    auto* navegacao = new QHBoxLayout;
    navegacao->addWidget(DBNavigator1);
    BtnImprimeA4 = botao(cadastro, QStringLiteral("BtnImprimeA4"), QStringLiteral("Imprime Folha A4 {F1}"));
    BtnImprimeMeia = botao(cadastro, QStringLiteral("BtnImprimeMeia"), QStringLiteral("Imprime Meia Folha {F2}"));
    navegacao->addWidget(BtnImprimeA4);
    navegacao->addWidget(BtnImprimeMeia);
    navegacao->addStretch(1);
    cl->addLayout(navegacao);
    LblRegistro = new QLabel(cadastro);
    LblRegistro->setObjectName(QStringLiteral("LblRegistro"));
    cl->addWidget(LblRegistro);
    PageControl1->addTab(cadastro, QStringLiteral("C&adastrar {F9}"));

    // Tabs 1 and 2 are built by one loop. The arrays are indexed by the tab's own index in
    // PageControl1, where 0 is the edit tab, so EditBusca[aba] and friends can be addressed with
    // currentIndex(). Tab 1 shows the due date (VENPAG); tab 2 shows the payment date (PAGAGO).
    for (int aba = 1; aba <= 2; ++aba) {
        auto* pagina = new QWidget;
        pagina->setObjectName(aba == 1 ? QStringLiteral("TabAPagar") : QStringLiteral("TabPagos"));
        auto* ll = new QVBoxLayout(pagina);
        auto* topo = new QHBoxLayout;
        EditBusca[aba] = new QLineEdit(pagina);
        EditBusca[aba]->setObjectName(QStringLiteral("EditBusca%1").arg(aba));
        topo->addWidget(EditBusca[aba], 1);
        RadioFuncionario[aba] = new QRadioButton(QStringLiteral("&Funcionário"), pagina);
        RadioFuncionario[aba]->setObjectName(QStringLiteral("RadioFuncionario%1").arg(aba));
        RadioFuncionario[aba]->setChecked(true);
        RadioNumero[aba] = new QRadioButton(QStringLiteral("Nº do &Documento"), pagina);
        RadioNumero[aba]->setObjectName(QStringLiteral("RadioNumero%1").arg(aba));
        RadioValor[aba] = new QRadioButton(QStringLiteral("&Valor"), pagina);
        RadioValor[aba]->setObjectName(QStringLiteral("RadioValor%1").arg(aba));
        ChkAproximada[aba] = new QCheckBox(QStringLiteral("Consulta Aproximada"), pagina);
        ChkAproximada[aba]->setObjectName(QStringLiteral("ChkAproximada%1").arg(aba));
        for (QWidget* w3 : {static_cast<QWidget*>(RadioFuncionario[aba]), static_cast<QWidget*>(RadioNumero[aba]),
                            static_cast<QWidget*>(RadioValor[aba]), static_cast<QWidget*>(ChkAproximada[aba])})
            topo->addWidget(w3);
        ll->addLayout(topo);
        Grid[aba] = new TDBGrid(pagina, QStringLiteral("DBGrid%1").arg(aba));
        Grid[aba]->setDataSource(ds);
        Grid[aba]->setReadOnly(true);
        Grid[aba]->setColumns({{QStringLiteral("nomfun"), QStringLiteral("Funcionário"), w * 40 / 100},
                               {QStringLiteral("NUMPAG"), QStringLiteral("Nº Doc"), w * 14 / 100},
                               {QStringLiteral("TIPPAG"), QStringLiteral("Tipo"), w * 14 / 100},
                               {aba == 1 ? QStringLiteral("VENPAG") : QStringLiteral("PAGAGO"), aba == 1 ? QStringLiteral("Vencimento") : QStringLiteral("Pago em"), w * 11 / 100},
                               {QStringLiteral("VLRPAG"), QStringLiteral("Valor"), w * 11 / 100}});
        Grid[aba]->installEventFilter(this);
        ll->addWidget(Grid[aba], 1);
        auto* rodape = new QHBoxLayout;
        ChkBaixa[aba] = new QCheckBox(QStringLiteral("Baixa"), pagina);
        ChkBaixa[aba]->setObjectName(QStringLiteral("ChkBaixa%1").arg(aba));
        BtnRecibo[aba] = botao(pagina, QStringLiteral("BtnRecibo%1").arg(aba), QStringLiteral("Recibo"));
        auto* selecionar = botao(pagina, QStringLiteral("BtnSelecionar%1").arg(aba), QStringLiteral("Selecionar"));
        auto* atualizar = botao(pagina, QStringLiteral("BtnAtualizar%1").arg(aba), QStringLiteral("Atualizar {F5}"));
        BtnImprimir[aba] = botao(pagina, QStringLiteral("BtnImprimir%1").arg(aba), QStringLiteral("Imprimir"));
        rodape->addWidget(ChkBaixa[aba]);
        rodape->addStretch(1);
        rodape->addWidget(BtnImprimir[aba]);
        rodape->addWidget(BtnRecibo[aba]);
        rodape->addWidget(atualizar);
        rodape->addWidget(selecionar);
        ll->addLayout(rodape);
        PageControl1->addTab(pagina, aba == 1 ? QStringLiteral("a &Pagar {F10}") : QStringLiteral("Pag&os {F12}"));

        // Every edit of the search text and every toggle of a radio button or the
        // approximate-search box reruns the search for that tab.
        bind(EditBusca[aba], &QLineEdit::textChanged, this, [this, aba] { Busca(aba); });
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(RadioFuncionario[aba]), static_cast<QAbstractButton*>(RadioNumero[aba]),
                                   static_cast<QAbstractButton*>(RadioValor[aba]), static_cast<QAbstractButton*>(ChkAproximada[aba])})
            bind(b, &QAbstractButton::toggled, this, [this, aba] { Busca(aba); });
        // Bound to clicked, so only a user click reaches Baixa. mostraBaixa changes the checkboxes
        // programmatically and also blocks their signals.
        bind(ChkBaixa[aba], &QCheckBox::clicked, this, [this](bool marcado) { Baixa(marcado); });
        bind(BtnRecibo[aba], &QPushButton::clicked, this, [this] { Recibo(); });
        bind(BtnImprimir[aba], &QPushButton::clicked, this, [this, aba] { ImprimeLista(aba); });
        bind(selecionar, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(0); });
        bind(Grid[aba], &TDBGrid::cellDoubleClicked, this, [this] { PageControl1->setCurrentIndex(0); });
        bind(atualizar, &QPushButton::clicked, this, [this, aba] { lista(aba); });
    }
    layout->addWidget(PageControl1, 1);

    // Any pending edit is discarded before Close, so FormClose finds nothing to save or post.
    bind(BtnFechar, &QPushButton::clicked, this, [this] {
        if (emEdicao(pagar()))
            pagar()->Cancel();
        Close();
    });
    bind(ajuda, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("PagamentoFun.mp4")); });
    bind(BtnEditarLista, &QPushButton::clicked, this, [] { FrmPrincipal()->EditaRelatorio(QStringLiteral("ContaPagaFuncionario3.rtm")); });
    bind(BtnEditarPagamento, &QPushButton::clicked, this, [] { FrmPrincipal()->EditaRelatorio(QStringLiteral("PagamentoFun.rtm")); });
    bind(BtnImprimeA4, &QPushButton::clicked, this, [this] { ImprimeFolhaA4(); });
    bind(BtnImprimeMeia, &QPushButton::clicked, this, [this] { ImprimeMeiaFolha(); });
    bind(BtnCalcular, &QPushButton::clicked, this, [this] { Calcula(); });
    bind(EditRecebido, &QLineEdit::returnPressed, this, [this] { Calcula(); });
    bind(consulta, &QPushButton::clicked, this, [] { FrmPrincipal()->MenuItem(QStringLiteral("Funcionrio1"))->Click(); });
    // Returning to tab 0 only refreshes the record position. Moving to a list tab silently cancels
    // a pending edit, unlike F10/F12, which refuse while editing. The search box is cleared with
    // signals blocked so Busca does not run; lista then loads the full filtered list.
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int aba) {
        if (aba == 0) {
            MostraRegistro();
            return;
        }
        if (emEdicao(pagar()))
            pagar()->Cancel();
        {
            const QSignalBlocker b(EditBusca[aba]);
            EditBusca[aba]->clear();
        }
        lista(aba);
        EditBusca[aba]->setFocus();
    });
    // activated fires only on a user pick, not when the record moves, so browsing never overwrites
    // VLRPAG. Outside an edit the pick is ignored.
    bind(CmbFuncionario, &QComboBox::activated, this, [this] {
        if (!emEdicao(pagar()))
            return;
        // The net salary before any line exists.
        atualizaFuncionario();
        const double salario = EditSalario->property("valor").toDouble();
        const double inss = EditINSS->property("valor").toDouble();
        const double familia = EditSalarioFamilia->property("valor").toDouble();
        // DESFUN is treated as a percentage of the salary. Example: salary 1500, INSS 8 and family
        // 50 give 1500 - 8/100*1500 + 50 = 1430.00.
        campo("VLRPAG")->setValue(Arredonda(salario - inss / 100.0 * salario + familia, 2));
    });
    bind(BtnNovoLinha, &QPushButton::clicked, this, [this] {
        CmbDescricao->setCurrentText(QString());
        EditValorLinha->clear();
        CmbDescricao->setFocus();
    });
    bind(BtnGravarLinha, &QPushButton::clicked, this, [this] { GravaLinha(); });
    bind(BtnExcluirLinha, &QPushButton::clicked, this, [this] { ExcluiLinha(); });
    // When the typed or picked description matches a catalog entry, the line type is taken from
    // that entry's stored type. Unknown text leaves the type as it is.
    bind(CmbDescricao, &QComboBox::currentTextChanged, this, [this](const QString& texto) {
        const int i = CmbDescricao->findText(texto.trimmed());
        if (i >= 0)
            CmbTipoLinha->setCurrentText(CmbDescricao->itemData(i).toString());
    });
    // Both data edits and record moves keep the employee figures and the two baixa checkboxes in
    // step with the current row.
    for (auto sinal : {&TDataSource::dataChanged, &TDataSource::recordMoved})
        bind(DM()->DsPagarFun, sinal, this, [this] {
            atualizaFuncionario();
            mostraBaixa();
        });
    carregaCatalogo();
    ScaleFromReference(1024, 768);
    Show();
    setWindowState(wsMaximized);
}

bool TFrmPagamentoFun::editando() const { return emEdicao(pagar()); }

bool TFrmPagamentoFun::podeAlterar() const { return Session::current().allows(permissaoAlterar()); }

// Rebuilds the description catalog from funcionariodetalhe, one item per row, with the line type
// as item data. Signals are blocked and the typed text is restored, so reloading neither clears
// the user's entry nor changes the type combo.
void TFrmPagamentoFun::carregaCatalogo()
{
    const QString atual = CmbDescricao->currentText();
    const QSignalBlocker b(CmbDescricao);
    CmbDescricao->clear();
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select descricao, tipo from funcionariodetalhe order by descricao"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        CmbDescricao->addItem(q.Fields(0)->AsString(), q.Fields(1)->AsString());
    CmbDescricao->setCurrentText(atual);
}

// With no open row, an empty dataset, a null CODFUN or an unknown employee, all three figures
// become 0. So the fields never show stale values from a previous record.
void TFrmPagamentoFun::atualizaFuncionario()
{
    QVariant codfun = pagar()->Active() && !pagar()->IsEmpty() ? campo("CODFUN")->Value() : QVariant();
    double salario = 0, familia = 0, inss = 0;
    if (!codfun.isNull()) {
        TADOQuery q(nullptr, DM()->Connect);
        q.SQL.Add(QStringLiteral("select salfun, salafamifun, desfun from funcionario where codfun = :c"));
        q.ParamByName(QStringLiteral("c")).setValue(codfun);
        q.Open();
        if (!q.IsEmpty()) {
            salario = q.Fields(0)->AsFloat();
            familia = q.Fields(1)->AsFloat();
            inss = q.Fields(2)->AsFloat();
        }
    }
    EditSalario->setProperty("valor", salario);
    EditSalarioFamilia->setProperty("valor", familia);
    EditINSS->setProperty("valor", inss);
    EditSalario->setText(CurrToStrF(salario));
    EditSalarioFamilia->setText(CurrToStrF(familia));
    EditINSS->setText(FormatFloat(QStringLiteral("% 0.00"), Currency::fromDouble(inss)));
}

// A payment counts as paid only when CONPAG is exactly "S". Both tabs' checkboxes are set with
// signals blocked, so this sync never calls Baixa.
void TFrmPagamentoFun::mostraBaixa()
{
    const bool baixado = pagar()->Active() && !pagar()->IsEmpty() && campo("CONPAG")->AsString() == QLatin1String("S");
    for (int aba = 1; aba <= 2; ++aba) {
        const QSignalBlocker b(ChkBaixa[aba]);
        ChkBaixa[aba]->setChecked(baixado);
    }
}

// Shows "Registro n de m" from the master's position. A closed or empty query clears the label.
void TFrmPagamentoFun::MostraRegistro()
{
    if (!pagar()->Active() || pagar()->IsEmpty()) {
        LblRegistro->clear();
        return;
    }
    LblRegistro->setText(QStringLiteral("Registro %1 de %2").arg(pagar()->RecNo()).arg(pagar()->RecordCount()));
}

// Focus returns to the employee combo whether or not there was an edit to cancel.
void TFrmPagamentoFun::CancelaEdicao()
{
    if (editando())
        pagar()->Cancel();
    CmbFuncionario->setFocus();
}

// A pending edit is saved first, and a failed save aborts the new record. The document number is
// proposed as the next payment code: with a highest codpag of 41 it is "42", and with an empty
// table ifnull gives "1". New rows start open, with bank 1 and today as issue date.
void TFrmPagamentoFun::NovoPagamento()
{
    if (editando())
        GravaPagamento();
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select ifnull(max(codpag), 0) + 1 from pagarfun"));
    q.Open();
    const QString numero = q.Fields(0)->AsString();
    pagar()->Append();
    campo("CODBAN")->setValue(1);
    campo("NUMPAG")->setValue(numero);
    campo("CONPAG")->setValue(QStringLiteral("N"));
    campo("CONDEL")->setValue(QStringLiteral("S"));
    campo("EMIPAG")->setValue(Clock::today());
    EditEmissao->setFocus();
}

// The checks run in a fixed order. The permission check applies only to changes of existing rows
// (dsEdit), so inserts are always allowed. A row that is already paid cannot be edited. An
// employee is mandatory. Each refusal cancels or keeps the edit and calls Abort(), which stops the
// caller; that is why event and key handlers wrap this in guarded.
void TFrmPagamentoFun::GravaPagamento()
{
    if (!editando())
        return;
    if (pagar()->State() == dsEdit && !podeAlterar()) {
        pagar()->Cancel();
        ShowMessage(QStringLiteral("Usuário sem permissão para alteração."));
        Abort();
    }
    if (campo("CONPAG")->AsString() == QLatin1String("S") && pagar()->State() == dsEdit) {
        pagar()->Cancel();
        ShowMessage(QStringLiteral("Documento já baixado, não é possível a alteração."));
        Abort();
    }
    if (campo("CODFUN")->IsNull()) {
        ShowMessage(QStringLiteral("É necessário informar o funcionário!"));
        CmbFuncionario->setFocus();
        Abort();
    }
    // Any CONPAG other than "S" is normalised to "N", and a missing bank falls back to 1 before
    // posting.
    if (campo("CONPAG")->AsString() != QLatin1String("S"))
        campo("CONPAG")->setValue(QStringLiteral("N"));
    if (campo("CODBAN")->IsNull())
        campo("CODBAN")->setValue(1);
    pagar()->Post();
    // The duplicate-number check runs after Post, on the saved row. On a clash it puts that row
    // back into edit mode for correction.
    ValidaNumeroDoc();
    MostraRegistro();
}

// Looks for another open payment (different CODPAG) of the same employee with the same number. The
// <=> operator makes a null CODFUN match other null CODFUN rows. An empty query or a blank number
// counts as valid.
bool TFrmPagamentoFun::ValidaNumeroDoc()
{
    if (!pagar()->Active() || pagar()->IsEmpty())
        return true;
    const QString numero = campo("NUMPAG")->AsString();
    if (numero.trimmed().isEmpty())
        return true;
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select codpag from pagarfun where numpag = :n and conpag = 'N' and codfun <=> :f and codpag <> :c limit 1"));
    q.ParamByName(QStringLiteral("n")).setValue(numero);
    q.ParamByName(QStringLiteral("f")).setValue(campo("CODFUN")->Value());
    q.ParamByName(QStringLiteral("c")).setValue(campo("CODPAG")->Value());
    q.Open();
    if (q.IsEmpty())
        return true;
    pagar()->Edit();
    ShowMessage(QStringLiteral("Número do Documento já existente!"));
    EditNumero->setFocus();
    return false;
}

// Refusals come in order: empty list, missing permission, already paid, not confirmed. The row is
// removed with a direct SQL delete, and the query is closed and reopened with its current SQL to
// drop it from the dataset.
void TFrmPagamentoFun::ExcluiPagamento()
{
    if (pagar()->IsEmpty())
        return;
    if (!podeAlterar()) {
        ShowMessage(QStringLiteral("Usuário sem permissão para exclusão."));
        return;
    }
    if (campo("CONPAG")->AsString() == QLatin1String("S")) {
        ShowMessage(QStringLiteral("É necessário retornar a BAIXA do documento antes de exclui-lo."));
        return;
    }
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    const QVariant codpag = campo("CODPAG")->Value();
    if (editando())
        pagar()->Cancel();
    TParameters p;
    p.CreateParameter(QStringLiteral("c")).setValue(codpag);
    DM()->Connect->Execute(QStringLiteral("delete from pagarfun where codpag = :c"), p);
    pagar()->Close();
    pagar()->Open();
    MostraRegistro();
}

// Runs when focus enters the lines area. It saves the master so the lines have a CODPAG to attach
// to. When linhasAutomaticas reports a change, the master is refreshed so VLRPAG reflects it; the
// detail query is always reopened.
void TFrmPagamentoFun::EntraLinhas()
{
    if (pagar()->IsEmpty() && !editando())
        return;
    if (editando())
        GravaPagamento();
    if (financeiro::linhasAutomaticas(*DM()->Connect, campo("CODPAG")->AsLargeInt()))
        pagar()->Refresh();
    linhas()->Close();
    linhas()->Open();
}

// Text that is not a number shows a message and stores nothing. A valid value is rounded to 2
// decimals before insertion; the master is then refreshed for its new total. The catalog is
// reloaded and the entry fields are cleared for the next line.
void TFrmPagamentoFun::GravaLinha()
{
    if (pagar()->IsEmpty())
        return;
    if (editando())
        GravaPagamento();
    double valor = 0;
    if (!TryStrToFloat(EditValorLinha->text().trimmed(), valor)) {
        ShowMessage(QStringLiteral("Valor inválido"));
        EditValorLinha->setFocus();
        return;
    }
    financeiro::insereLinhaPagamento(*DM()->Connect, campo("CODPAG")->AsLargeInt(), CmbDescricao->currentText(), CmbTipoLinha->currentText(),
                                     Arredonda(valor, 2));
    pagar()->Refresh();
    linhas()->Close();
    linhas()->Open();
    carregaCatalogo();
    CmbDescricao->setCurrentText(QString());
    EditValorLinha->clear();
}

// Deletes the detail row under the grid cursor by CODDET. recalculaSalario then recomputes the
// payment's total, which the Refresh brings into the form.
void TFrmPagamentoFun::ExcluiLinha()
{
    if (!linhas()->Active() || linhas()->IsEmpty())
        return;
    if (!podeAlterar()) {
        if (editando())
            pagar()->Cancel();
        ShowMessage(QStringLiteral("Usuário sem permissão para alteração."));
        return;
    }
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes)
        return;
    TParameters p;
    p.CreateParameter(QStringLiteral("d")).setValue(linhas()->FieldByName(QStringLiteral("CODDET"))->Value());
    DM()->Connect->Execute(QStringLiteral("delete from pagarfundetalhe where coddet = :d"), p);
    financeiro::recalculaSalario(*DM()->Connect, campo("CODPAG")->AsLargeInt());
    pagar()->Refresh();
    linhas()->Close();
    linhas()->Open();
}

// Posts a pending edit directly, without GravaPagamento's validations, before reopening. Tab 1
// lists open payments by due date; tab 2 lists paid payments by payment date.
void TFrmPagamentoFun::lista(int aba)
{
    if (editando())
        pagar()->Post();
    reabre(pagar(), {QStringLiteral("select * from pagarfun"), aba == 1 ? QStringLiteral("where conpag = 'N'") : QStringLiteral("where conpag = 'S'"),
                     aba == 1 ? QStringLiteral("order by venpag") : QStringLiteral("order by pagago")});
}

// Empty text falls back to the full list of the tab. The column is chosen by the radio buttons,
// defaulting to employee name. condicaoBusca returns the condition text and fills params, and the
// paid/open filter is added as the extra :conpag parameter.
void TFrmPagamentoFun::Busca(int aba)
{
    const QString texto = EditBusca[aba]->text();
    if (texto.isEmpty()) {
        lista(aba);
        return;
    }
    const QString coluna = RadioNumero[aba]->isChecked()  ? QStringLiteral("pagarfun.numpag")
                           : RadioValor[aba]->isChecked() ? QStringLiteral("pagarfun.vlrpag")
                                                          : QStringLiteral("funcionario.nomfun");
    QVariantMap params;
    const QString condicao = condicaoBusca(coluna, texto, ChkAproximada[aba]->isChecked(), false, params);
    params.insert(QStringLiteral("conpag"), aba == 1 ? QStringLiteral("N") : QStringLiteral("S"));
    reabre(pagar(),
           QStringLiteral("select pagarfun.* from pagarfun, funcionario where pagarfun.codfun = funcionario.codfun and pagarfun.conpag = :conpag and ")
               + condicao,
           params);
}

// With nothing selected, the checkbox is just reset. Undoing a baixa requires permission only on
// the paid tab (index 2); marking one needs none.
void TFrmPagamentoFun::Baixa(bool baixa)
{
    if (pagar()->IsEmpty()) {
        mostraBaixa();
        return;
    }
    if (editando())
        pagar()->Post();
    if (!baixa && !podeAlterar() && PageControl1->currentIndex() == 2) {
        ShowMessage(QStringLiteral("Usuário sem permissão para alteração."));
        mostraBaixa();
        return;
    }
    const qint64 codpag = campo("CODPAG")->AsLargeInt();
    // The bank message appears only when the baixa call returns false and the row has no CODBAN.
    // Afterwards the master is refreshed, the bank query reopened and the checkboxes resynced,
    // whatever the result.
    if (!financeiro::baixaPagamentoFuncionario(*DM()->Connect, codpag, baixa, Clock::today()) && campo("CODBAN")->IsNull())
        ShowMessage(QStringLiteral("Informe o Caixa/Banco."));
    pagar()->Refresh();
    DM()->QuBanco->Close();
    DM()->QuBanco->Open();
    mostraBaixa();
}

// The callback fills the receipt from the payment row current at call time, because campo reads
// pagar() live. The employee's name, address and number come from a join with the city.
void TFrmPagamentoFun::Recibo()
{
    if (pagar()->IsEmpty())
        return;
    entregaRecibo(campo("CONPAG")->AsString() == QLatin1String("S"), campo("CODPAG")->Value(), [](TADOQuery* recibo) {
        TADOQuery q(nullptr, DM()->Connect);
        q.SQL.Add(QStringLiteral("select f.nomfun, f.endfun, f.numfun, c.nomcid, c.ufcid from funcionario f left join cidade c on c.codcid = f.codcid"
                                 " where f.codfun = :f"));
        q.ParamByName(QStringLiteral("f")).setValue(campo("CODFUN")->Value());
        q.Open();
        recibo->FieldByName(QStringLiteral("NOMREC"))->setValue(q.Fields(0)->Value());
        recibo->FieldByName(QStringLiteral("ENDREC"))->setValue(q.Fields(1)->Value());
        recibo->FieldByName(QStringLiteral("NUMREC"))->setValue(q.Fields(2)->Value());
        // A leading blank marks a payment: the receipt reads "Pago (mos)".
        recibo->FieldByName(QStringLiteral("EXTREC"))->setValue(QStringLiteral(" "));
        // The city is written as "city/UF" only when the employee's city was found in the left
        // join.
        if (!q.Fields(3)->IsNull())
            recibo->FieldByName(QStringLiteral("CIDREC"))->setValue(q.Fields(3)->AsString() + QLatin1Char('/') + q.Fields(4)->AsString());
        recibo->FieldByName(QStringLiteral("REFREC"))
            ->setValue(QStringLiteral("Ref. Pagamento-> Nº Doc:") + campo("NUMPAG")->AsString() + QStringLiteral(" - Tipo:") + campo("TIPPAG")->AsString());
        recibo->FieldByName(QStringLiteral("VLRREC"))->setValue(campo("VLRPAG")->AsFloat());
    });
}

void TFrmPagamentoFun::ImprimeFolhaA4() { imprimePagamento(true); }

void TFrmPagamentoFun::ImprimeMeiaFolha() { imprimePagamento(false); }

// The report is filtered to the current payment code, and its export file name carries that code.
// The A4 variant forces a 210 x 297 mm portrait page; the half-sheet variant keeps the template's
// own page setup.
void TFrmPagamentoFun::imprimePagamento(bool a4)
{
    if (!pagar()->Active() || pagar()->IsEmpty())
        return;
    const QString codigo = campo("CODPAG")->AsString();
    print::Report r;
    TDMRel::loadTemplate(r, QStringLiteral("PagamentoFun.rtm"), DM()->Connect, PreviewRelatorio);
    preencheBusca(r, QStringLiteral("codpag"), codigo);
    r.output.fileName = QStringLiteral("c:\\Zedmar\\Exportado\\PagamentoFun_") + codigo;
    if (a4) {
        r.layout.page.paper = QSizeF(210.0, 297.0);
        r.layout.page.orientation = print::PageSetup::Orientation::Portrait;
    }
    r.print(this);
}

// The report reads the pagarfun dataset as it stands, so it prints exactly the list or search
// result on screen. The title and the due-date versus payment-date columns follow the tab.
void TFrmPagamentoFun::ImprimeLista(int aba)
{
    if (editando())
        pagar()->Post();
    print::Report r;
    TDMRel::loadTemplate(r, QStringLiteral("ContaPagaFuncionario3.rtm"), DM()->Connect, PreviewRelatorio);
    r.setPipeline(QStringLiteral("DBPagarFun"), std::make_shared<print::DataSetRowSource>(pagar()));
    const bool pagos = aba == 2;
    r.component(QStringLiteral("lblTitulo")).text = pagos ? QStringLiteral("Funcionários a Pagos") : QStringLiteral("Funcionários a Pagar");
    for (const char* nome : {"lblVencimento", "txtVencimento"})
        r.component(QLatin1String(nome)).visible = !pagos;
    for (const char* nome : {"lblBaixa", "txtBaixa"})
        r.component(QLatin1String(nome)).visible = pagos;
    r.print(this);
}

// Change is computed against VLRAGO of the current payment, or 0 when there is none.
void TFrmPagamentoFun::Calcula()
{
    calculaTroco(calculadora_, pagar()->Active() && !pagar()->IsEmpty() ? campo("VLRAGO")->AsFloat() : 0.0);
}

// Enter in the value field saves the line and moves focus to the due date. Delete on the lines
// grid removes a line. Both return true so the key is not processed further. guarded absorbs an
// Abort from the save paths.
bool TFrmPagamentoFun::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == CmbDescricao || watched == CmbTipoLinha || watched == EditValorLinha || watched == GridLinhas)) {
        guarded([this] { EntraLinhas(); });
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == EditValorLinha && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            guarded([this] {
                GravaLinha();
                EditVencimento->setFocus();
            });
            return true;
        }
        if (watched == GridLinhas && k->key() == Qt::Key_Delete) {
            guarded([this] { ExcluiLinha(); });
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TFrmPagamentoFun::FormShow() { MostraRegistro(); }

// Leaving the window saves a pending edit; a validation failure is absorbed by guarded and leaves
// the edit open.
void TFrmPagamentoFun::FormDeactivate()
{
    if (editando())
        guarded([this] { GravaPagamento(); });
}

// Keys handled here have key set to 0 at the end. Cases that return early (F1/F2 outside the edit
// tab, Alt+F4, unhandled keys) leave the key for default processing, so Alt+F4 still closes the
// window. F10/F12 refuse to leave while editing, F5 means "new" on the edit tab and "refresh" on
// the lists, and Escape cancels, then rechecks the number or refocuses the search.
void TFrmPagamentoFun::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    const int aba = PageControl1->currentIndex();
    switch (key) {
    case Qt::Key_F9: PageControl1->setCurrentIndex(0); break;
    case Qt::Key_F1:
        if (aba != 0)
            return;
        guarded([this] { ImprimeFolhaA4(); });
        break;
    case Qt::Key_F2:
        if (aba != 0)
            return;
        guarded([this] { ImprimeMeiaFolha(); });
        break;
    case Qt::Key_F4:
        if (shift & Qt::AltModifier)
            return;
        EditRecebido->setFocus();
        break;
    case Qt::Key_F10:
    case Qt::Key_F12:
        if (editando()) {
            ShowMessage(QStringLiteral("É necessário Gravar{F6} os dados do Pagamento!"));
            break;
        }
        PageControl1->setCurrentIndex(key == Qt::Key_F10 ? 1 : 2);
        break;
    case Qt::Key_F5:
        if (aba == 0)
            guarded([this] { NovoPagamento(); });
        else
            lista(aba);
        break;
    case Qt::Key_F6:
        if (aba == 0)
            guarded([this] { GravaPagamento(); });
        break;
    case Qt::Key_F7:
        if (aba == 0 && !pagar()->IsEmpty())
            pagar()->Edit();
        break;
    case Qt::Key_F8:
        if (aba == 0)
            guarded([this] { ExcluiPagamento(); });
        break;
    case Qt::Key_Escape:
        if (editando())
            pagar()->Cancel();
        if (aba == 0) {
            ValidaNumeroDoc();
            MostraRegistro();
        } else {
            EditBusca[aba]->setFocus();
        }
        break;
    default: return;
    }
    key = 0;
}

// On the edit tab a pending edit is discarded; on a list tab it is posted. The shared query is
// then reopened unfiltered, with all rows ordered by code, so other users of the data module do
// not inherit this form's filter. caFree destroys the form.
void TFrmPagamentoFun::FormClose(TCloseAction& action)
{
    if (editando()) {
        if (PageControl1->currentIndex() == 0)
            pagar()->Cancel();
        else
            guarded([] { pagar()->Post(); });
    }
    reabre(pagar(), {QStringLiteral("select * from pagarfun"), QStringLiteral("order by codpag")});
    action = caFree;
}

} // namespace zedmar

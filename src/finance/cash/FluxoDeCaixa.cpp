/*
 * Prints the cash-flow report for one bank account, for one cash register of that account, or for
 * all accounts together, over the period in two date edits. The bank grid shows the shared
 * QuBanco. When financeiro::estadoCaixa reports register control, a second grid shows QuCaixa, and
 * clicking a register copies its opening and closing dates into the period and keeps its code in
 * caixa_. BtnImprimirClick picks the case, gets the movement from financeiro::movimentoFluxo,
 * stores the resulting balance in ultimoSaldo_ and passes it with the period filters to a report
 * template through imprime. The A4 or Cupom choice is read from config.ini on show and written
 * back on close.
 */
#include "finance/cash/FluxoDeCaixa.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "finance/Financeiro.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"
#include "platform/print/Report.h"
#include "platform/services/Session.h"
#include "reports/UDmRel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zedmar {

using namespace financas;

namespace {

// Positive values get thousands grouping and two decimals; negative values are shown in
// parentheses with no minus sign.
const QString FormatoSaldo = QStringLiteral("#,##0.00;(#,##0.00)");

QString configIni()
{
    return ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\config.ini"));
}

QString valorRS(double v)
{
    return QStringLiteral("R$ ") + FormatFloat(FormatoSaldo, v);
}

void texto(print::Report& r, const char* componente, const QString& valor)
{
    r.component(QLatin1String(componente)).text = valor;
}

void oculta(print::Report& r, std::initializer_list<const char*> componentes)
{
    for (const char* c : componentes)
        r.component(QLatin1String(c)).visible = false;
}

} // namespace

TFrmFluxoDeCaixa::TFrmFluxoDeCaixa(QWidget* owner) : TForm(owner, QStringLiteral("FrmFluxoDeCaixa"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Rel. Fluxo de Caixa"));
    KeyPreview = true;

    auto* layout = new QVBoxLayout(this);
    BtnEditar = botao(this, QStringLiteral("BtnEditar"), QStringLiteral("Editar Relatório"));
    BtnFechar = botao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"));
    layout->addLayout(faixaTitulo(this, QStringLiteral("Fluxo de Caixa"), {BtnEditar, BtnFechar}));

    auto* busca = new QHBoxLayout;
    EditBusca = campoDescricao(this, busca);
    RadioNome = new QRadioButton(QStringLiteral("&Nome"), this);
    RadioNome->setObjectName(QStringLiteral("RadioNome"));
    RadioNome->setChecked(true);
    busca->addWidget(RadioNome);
    layout->addLayout(busca);

    // The 1291 pixels are split by integer division: 35% gives 451, 8% gives 103, 12% gives 154
    // and 15% gives 193.
    const int largura = 1366 - 75;
    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DM()->DsBanco);
    DBGrid1->setReadOnly(true);
    DBGrid1->setOddRowTint(true);
    DBGrid1->setColumns({{QStringLiteral("NOMBAN"), QStringLiteral("Banco"), largura * 35 / 100},
                         {QStringLiteral("SIGBAN"), QStringLiteral("Sigla"), largura * 8 / 100},
                         {QStringLiteral("AGEBAN"), QStringLiteral("Agência"), largura * 12 / 100},
                         {QStringLiteral("CONBAN"), QStringLiteral("Conta"), largura * 15 / 100}});
    layout->addWidget(DBGrid1, 1);

    DBGrid2 = new TDBGrid(this, QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(DM()->DsCaixa);
    DBGrid2->setReadOnly(true);
    DBGrid2->setColumns({{QStringLiteral("CODCAI"), QStringLiteral("Cód. CX"), 70},
                         {QStringLiteral("USUARIOABRE"), QStringLiteral("Usuário/Abriu"), 150},
                         {QStringLiteral("DABRECAI"), QStringLiteral("Aberto"), 100},
                         {QStringLiteral("HABRECAI"), QStringLiteral("Hora"), 90},
                         {QStringLiteral("VABRECAI"), QStringLiteral("Valor Aberto"), 120},
                         {QStringLiteral("USUARIOFECHA"), QStringLiteral("Usuário/Fechou"), 150},
                         {QStringLiteral("DFECHACAI"), QStringLiteral("Fechado"), 100},
                         {QStringLiteral("HFECHACAI"), QStringLiteral("Hora"), 90},
                         {QStringLiteral("VFECHACAI"), QStringLiteral("Valor Fechado"), 120},
                         {QStringLiteral("CONFIRMACAI"), QStringLiteral("Situação"), 80}});
    layout->addWidget(DBGrid2, 1);

    auto* rodape = new QHBoxLayout;
    auto data = [&](const QString& nome, const QString& rotulo) {
        // Each date edit starts on today, and its label's buddy lets the & mnemonic move focus to
        // it.
        auto* d = new QDateEdit(Clock::today(), this);
        d->setObjectName(nome);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        auto* l = new QLabel(rotulo, this);
        l->setBuddy(d);
        rodape->addWidget(l);
        rodape->addWidget(d);
        return d;
    };
    DataInicial = data(QStringLiteral("DataInicial"), QStringLiteral("Data &Inicial"));
    DataFinal = data(QStringLiteral("DataFinal"), QStringLiteral("Data &Final"));
    ChkTodos = new QCheckBox(QStringLiteral("&Todos os Bancos"), this);
    ChkTodos->setObjectName(QStringLiteral("ChkTodos"));
    rodape->addWidget(ChkTodos);
    auto* formato = new QGroupBox(QStringLiteral("Formato de Impressão"), this);
    auto* formatoLayout = new QHBoxLayout(formato);
    RadioA4 = new QRadioButton(QStringLiteral("A4"), formato);
    RadioA4->setObjectName(QStringLiteral("RadioA4"));
    RadioCupom = new QRadioButton(QStringLiteral("Cupom"), formato);
    RadioCupom->setObjectName(QStringLiteral("RadioCupom"));
    RadioA4->setChecked(true);
    formatoLayout->addWidget(RadioA4);
    formatoLayout->addWidget(RadioCupom);
    rodape->addWidget(formato);
    rodape->addStretch(1);
    BtnImprimir = botao(this, QStringLiteral("BtnImprimir"), QStringLiteral("&Imprimir"));
    BtnImprimir->setMinimumWidth(140);
    rodape->addWidget(BtnImprimir);
    layout->addLayout(rodape);

    bind(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    bind(BtnEditar, &QPushButton::clicked, this, [] { PersonalizaRelatorio(QStringLiteral("FluxoDeCaixa.rtm")); });
    bind(BtnFechar, &QPushButton::clicked, this, [this] { Close(); });
    bind(EditBusca, &QLineEdit::textChanged, this, [this](const QString& t) { buscaConta(t); });
    bind(DBGrid1, &QAbstractItemView::clicked, this, [this] { escolheConta(); });
    bind(DBGrid2, &QAbstractItemView::clicked, this, [this] { escolheCaixa(); });

    // The bank grid starts ordered by code; searches and FormClose reorder it by name.
    reabre(DM()->QuBanco, {QStringLiteral("select * from banco"), QStringLiteral("order by codban")});
    restaura(DM()->QuCaixa);
    // Read once here, this decides whether the register grid is shown and whether register clicks
    // set caixa_.
    controleCaixa_ = financeiro::estadoCaixa(*DM()->Connect).controle;
    if (!controleCaixa_) {
        DBGrid2->setVisible(false);
        DataInicial->setDate(Clock::today());
        DataFinal->setDate(Clock::today());
    } else {
        periodoDoCaixa();
    }

    setWindowState(wsMaximized);
    ScaleToUser(this);
    Show();
}

void TFrmFluxoDeCaixa::FormShow()
{
    TIniFile ini(configIni());
    // Only the exact value CUPOM selects Cupom; any other value, or no entry, leaves A4.
    const bool cupom = ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("FLUXOCAIXA")) == QLatin1String("CUPOM");
    (cupom ? RadioCupom : RadioA4)->setChecked(true);
    EditBusca->setFocus();
}

void TFrmFluxoDeCaixa::buscaConta(const QString& texto)
{
    // data::likePrefix builds the bound LIKE value from the typed text, so the SQL text itself
    // never changes. After each search, the period and the selected register are taken from the
    // register query again.
    reabre(DM()->QuBanco, {QStringLiteral("select * from banco"), QStringLiteral("where nomban like :nome"), QStringLiteral("order by nomban")},
           {{QStringLiteral("nome"), data::likePrefix(texto)}});
    if (controleCaixa_)
        periodoDoCaixa();
}

void TFrmFluxoDeCaixa::periodoDoCaixa()
{
    // The newest register of the current account: its period, and it becomes the selected one.
    TADOQuery* c = DM()->QuCaixa;
    // Cleared first, so that with no register rows no old code reaches BtnImprimirClick.
    caixa_ = QVariant();
    if (!c->Active() || c->IsEmpty()) {
        DataInicial->setDate(Clock::today());
        DataFinal->setDate(Clock::today());
        return;
    }
    c->First();
    // escolheCaixa then takes its dates, and under control its code, from that first row.
    escolheCaixa();
}

void TFrmFluxoDeCaixa::escolheConta()
{
    // Without register control, bank clicks leave the register query and the dates untouched.
    if (!controleCaixa_)
        return;
    restaura(DM()->QuCaixa);
    periodoDoCaixa();
}

void TFrmFluxoDeCaixa::escolheCaixa()
{
    TADOQuery* c = DM()->QuCaixa;
    if (c->IsEmpty())
        return;
    const QDate aberto = c->FieldByName(QStringLiteral("DABRECAI"))->AsDate();
    const QDate fechado = c->FieldByName(QStringLiteral("DFECHACAI"))->AsDate();
    // A register still open has no closing date, so its period ends today. An invalid opening date
    // also falls back to today.
    DataInicial->setDate(aberto.isValid() ? aberto : Clock::today());
    DataFinal->setDate(fechado.isValid() ? fechado : Clock::today());
    if (controleCaixa_)
        caixa_ = c->FieldByName(QStringLiteral("CODCAI"))->Value();
}

bool TFrmFluxoDeCaixa::imprime(const QString& modelo, const std::function<void(print::Report&)>& valores)
{
    // The callback runs after the template and connection are set, so its texts and search values
    // land on the loaded components. The result of print becomes the return value of
    // BtnImprimirClick.
    TDMRel::installSeedTemplates();
    print::Report r;
    if (PreviewRelatorio)
        r.preview = PreviewRelatorio;
    r.loadFromFile(TDMRel::templatePath(modelo));
    r.setConnection(DM()->Connect);
    r.showAutoSearchDialog = false;
    valores(r);
    return r.print(this);
}

bool TFrmFluxoDeCaixa::BtnImprimirClick()
{
    TADOConnection& conn = *DM()->Connect;
    const QDate de = DataInicial->date();
    const QDate ate = DataFinal->date();
    // Both dates joined by a comma form the single range value given to each period search field.
    const QString periodo = TDMRel::dateText(de) + u',' + TDMRel::dateText(ate);
    TADOQuery* banco = DM()->QuBanco;
    // With no bank row there is no account, which ends in semMovimento unless all banks are
    // requested.
    const std::optional<int> conta =
        banco->IsEmpty() ? std::optional<int>() : std::optional<int>(banco->FieldByName(QStringLiteral("CODBAN"))->AsInteger());
    // Suggests the thirty days up to today as a wider period and returns false, the same result as
    // a declined print.
    auto semMovimento = [] {
        const QDate hoje = Clock::today();
        ShowMessage(QStringLiteral("Nenhum movimento encontrado neste período.\r\n\r\nPossível causa:\r\nNão foi fechada nenhuma "
                                   "venda \"à vista\" dentro do período informado \"Data Inicial\",\"Data Final\";\r\n\r\nTente "
                                   "informar um período maior ex: ")
                    + hoje.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ") + hoje.toString(QStringLiteral("dd/MM/yyyy")) + u'.');
        return false;
    };
    // This runs inside each imprime callback, after ultimoSaldo_ has been assigned, so SaldoAtual
    // shows the balance of this print.
    auto periodos = [&](print::Report& r) {
        if (conta) {
            // The movements listed are the account's own.
            for (const char* campo : {"codban", "ban1tra", "ban2tra"})
                preencheBusca(r, QLatin1String(campo), QString::number(*conta));
        }
        preencheBusca(r, QStringLiteral("recmen"), periodo);
        preencheBusca(r, QStringLiteral("pagago"), periodo);
        preencheBusca(r, QStringLiteral("dattra"), periodo);
        texto(r, "DataInicial", de.toString(QStringLiteral("dd/MM/yyyy")));
        texto(r, "DataFinal", ate.toString(QStringLiteral("dd/MM/yyyy")));
        texto(r, "lblSaldoAtual", QStringLiteral("Saldo Atual:"));
        texto(r, "SaldoAtual", valorRS(ultimoSaldo_));
    };
    const QString modeloConta = RadioCupom->isChecked() ? QStringLiteral("FluxoDeCaixaCupom.rtm") : QStringLiteral("FluxoDeCaixa.rtm");

    // Checked first, so it takes precedence over both the selected register and the selected
    // account.
    if (ChkTodos->isChecked()) {
        // Transfers only move money between the firm's own accounts: none enters the total.
        const auto m = financeiro::movimentoFluxo(conn, std::nullopt, 0, de, ate);
        if (m.vazio())
            return semMovimento();
        ultimoSaldo_ = m.saldo();
        return imprime(QStringLiteral("FluxoDeCaixa2.rtm"), [&](print::Report& r) {
            periodos(r);
            // periodos sets the account filters first when an account is selected. Blanking them
            // afterwards, together with codcai, is what makes this report cover every account.
            for (const char* campo : {"codcai", "codban", "ban1tra", "ban2tra"})
                preencheBusca(r, QLatin1String(campo), QString());
            oculta(r, {"lblSaldoAnterior", "SaldoAnterior", "lblBanco", "txtNomban", "lblAgencia", "txtAgeban", "lblConta",
                       "txtConban", "lblCaixa", "txtCodcai", "lblAberto", "txtAberto", "lblFechado", "txtFechado",
                       "subTransfSai", "subTransfEntra"});
        });
    }
    if (!conta)
        return semMovimento();

    TADOQuery* c = DM()->QuCaixa;
    // A single register is printed only when control is on, a register was chosen, Locate still
    // finds it in QuCaixa and it opened on Data Inicial. Moving Data Inicial away from its opening
    // date falls through to the account case.
    const bool umCaixa = controleCaixa_ && !caixa_.isNull() && c->Locate(QStringLiteral("CODCAI"), caixa_, {}) && c->FieldByName(QStringLiteral("DABRECAI"))->AsDate() == de;
    if (umCaixa) {
        const double abertura = c->FieldByName(QStringLiteral("VABRECAI"))->AsFloat();
        const auto m = financeiro::movimentoFluxo(conn, conta, caixa_.toInt(), de, ate);
        if (m.vazio())
            return semMovimento();
        // This balance adds the register's opening value and passes the sum through Arredonda with
        // 2. The account case below stores the movement alone.
        ultimoSaldo_ = Arredonda(abertura + m.saldo(), 2);
        const QString codcai = caixa_.toString();
        return imprime(modeloConta, [&](print::Report& r) {
            periodos(r);
            preencheBusca(r, QStringLiteral("codcai"), codcai);
            texto(r, "lblSaldoAnterior", QStringLiteral("Saldo Anterior:"));
            texto(r, "SaldoAnterior", valorRS(abertura));
        });
    }

    // The account over the period: its registers opened in it, oldest first.
    reabre(c, {QStringLiteral("select * from caixa where dabrecai between :de and :ate"), QStringLiteral("and codban = :codban"), QStringLiteral("order by dabrecai")},
           {{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}, {QStringLiteral("codban"), *conta}});
    // This reopen replaces what QuCaixa held, so the register grid now shows these rows, and a
    // later print only finds caixa_ if it is among them.
    c->First();
    // Only the earliest register's opening date is compared with Data Inicial; declining the
    // question ends the print with false.
    if (c->IsEmpty() || c->FieldByName(QStringLiteral("DABRECAI"))->AsDate() != de) {
        if (MessageBox(QStringLiteral("Não existe data de abertura de caixa no período informado.\r\nGostaria de continuar mesmo assim ?"),
                       QStringLiteral("Aviso"), mb::YesNo)
            != MsgResult::Yes)
            return false;
    }
    // With no register in the period, the previous balance printed is 0.
    const double abertura = c->IsEmpty() ? 0.0 : c->FieldByName(QStringLiteral("VABRECAI"))->AsFloat();
    const auto m = financeiro::movimentoFluxo(conn, conta, 0, de, ate);
    if (m.vazio())
        return semMovimento();
    ultimoSaldo_ = m.saldo();
    return imprime(modeloConta, [&](print::Report& r) {
        periodos(r);
        preencheBusca(r, QStringLiteral("codcai"), QString());
        texto(r, "lblSaldoAnterior", QStringLiteral("Saldo Anterior:"));
        texto(r, "SaldoAnterior", valorRS(abertura));
        // Without register control, the previous balance is hidden too; register details are
        // hidden in every account print.
        if (!controleCaixa_)
            oculta(r, {"lblSaldoAnterior", "SaldoAnterior"});
        oculta(r, {"lblCaixa", "txtCodcai", "lblAberto", "txtAberto", "lblFechado", "txtFechado"});
    });
}

void TFrmFluxoDeCaixa::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Escape returns focus to the start date and Alt+F4 closes. Other keys are left unchanged.
    if (key == Qt::Key_Escape) {
        key = 0;
        DataInicial->setFocus();
    } else if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

void TFrmFluxoDeCaixa::FormClose(TCloseAction& action)
{
    TIniFile ini(configIni());
    // Writes the setting FormShow reads, so the next window opens with the same format.
    ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("FLUXOCAIXA"),
                    RadioCupom->isChecked() ? QStringLiteral("CUPOM") : QStringLiteral("A4"));
    // Leaves the shared bank query ordered by name, the same state ChequePredatado's
    // FormDeactivate leaves it in.
    reabre(DM()->QuBanco, {QStringLiteral("select * from banco"), QStringLiteral("order by nomban")});
    restaura(DM()->QuCaixa);
    action = caFree;
}

} // namespace zedmar

/*
 * Opens a cash register for an account, or, in maintenance mode, lets the register rows be kept by
 * hand. The window shares DM's account query QuBanco and register query QuCaixa with the rest of
 * the program. It narrows QuBanco while open and restores it in FormClose. Each move of the
 * account row runs registrosDaConta, which runs prepara. prepara sets preparado_, and
 * BtnAbrirClick only opens a register when preparado_ is set. After opening, the account is read
 * again and prepara runs again, so preparado_ stays false for the register just opened.
 */
#include "finance/cash/CaixaAbre.h"

#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "platform/services/Session.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "finance/Financeiro.h"
#include "platform/core/Clock.h"
#include "platform/core/DecimalText.h"
#include "platform/core/Format.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zedmar {

using namespace financas;

TFrmCaixaAbre::TFrmCaixaAbre(QWidget* owner) : TForm(owner, QStringLiteral("FrmCaixaAbre"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Abre Caixa"));
    KeyPreview = true;
    // Maintenance mode only applies when the main window exists and its ManutencaoCaixa setting is
    // exactly "S".
    manutencao_ = FrmPrincipal() && FrmPrincipal()->ManutencaoCaixa() == QLatin1String("S");

    auto* layout = new QVBoxLayout(this);
    BtnAjuda = botao(this, QStringLiteral("BtnAjuda"), QStringLiteral("Ajuda"));
    BtnFechar = botao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"));
    layout->addLayout(faixaTitulo(this, QStringLiteral("Abre Caixa/Banco"), {BtnAjuda, BtnFechar}));

    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DM()->DsBanco);
    DBGrid1->setReadOnly(true);
    DBGrid1->setColumns({{QStringLiteral("NOMBAN"), QStringLiteral("CAIXA/BANCO"), 320},
                         {QStringLiteral("SIGBAN"), QStringLiteral("Sigla"), 70},
                         {QStringLiteral("AGEBAN"), QStringLiteral("Agência"), 90},
                         {QStringLiteral("CONBAN"), QStringLiteral("Conta"), 120},
                         {QStringLiteral("SALBAN"), QStringLiteral("Saldo Atual"), 140}});
    layout->addWidget(DBGrid1, 1);

    auto* campos = new QFormLayout;
    LblConta = new QLabel(this);
    LblConta->setObjectName(QStringLiteral("LblConta"));
    campos->addRow(QStringLiteral("Caixa/Banco:"), LblConta);
    EditData = new QDateEdit(Clock::today(), this);
    EditData->setObjectName(QStringLiteral("EditData"));
    EditData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    EditData->setCalendarPopup(true);
    campos->addRow(QStringLiteral("Data de Abertura:"), EditData);
    LblHora = new QLabel(this);
    LblHora->setObjectName(QStringLiteral("LblHora"));
    campos->addRow(QStringLiteral("Hora de Abertura:"), LblHora);
    EditValor = new QLineEdit(this);
    EditValor->setObjectName(QStringLiteral("EditValor"));
    EditValor->setMaximumWidth(160);
    campos->addRow(QStringLiteral("Valor de Abertura:"), EditValor);
    auto* linhaCampos = new QHBoxLayout;
    linhaCampos->addLayout(campos);
    linhaCampos->addStretch(1);
    BtnAbrir = botao(this, QStringLiteral("BtnAbrir"), QStringLiteral("&Abrir"));
    BtnAbrir->setToolTip(QStringLiteral("Abrir Caixa"));
    BtnAbrir->setMinimumWidth(140);
    linhaCampos->addWidget(BtnAbrir, 0, Qt::AlignBottom);
    layout->addLayout(linhaCampos);

    DBNavigator1 = navegadorRegistro(this, DM()->DsCaixa);
    layout->addWidget(DBNavigator1);

    DBGrid2 = new TDBGrid(this, QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(DM()->DsCaixa);
    DBGrid2->setColumns({{QStringLiteral("CODCAI"), QStringLiteral("Cód."), 60, true},
                         {QStringLiteral("USUARIOABRE"), QStringLiteral("Usuário/Abriu"), 150},
                         {QStringLiteral("DABRECAI"), QStringLiteral("Aberto"), 100},
                         {QStringLiteral("HABRECAI"), QStringLiteral("Hora"), 90},
                         {QStringLiteral("VABRECAI"), QStringLiteral("Valor Aberto"), 120},
                         {QStringLiteral("USUARIOFECHA"), QStringLiteral("Usuário/Fechou"), 150},
                         {QStringLiteral("DFECHACAI"), QStringLiteral("Fechado"), 100},
                         {QStringLiteral("HFECHACAI"), QStringLiteral("Hora"), 90},
                         {QStringLiteral("VFECHACAI"), QStringLiteral("Valor Fechado"), 120},
                         {QStringLiteral("CONFIRMACAI"), QStringLiteral("Situação"), 80}});
    layout->addWidget(DBGrid2, 2);
    auto* rodape = new QLabel(QStringLiteral("Somente o Administrador pode efetuar manutenções nos dados aqui informados."), this);
    rodape->setObjectName(QStringLiteral("LblRodape"));
    layout->addWidget(rodape);

    // Maintenance works on the register rows themselves; the opening is the normal mode's.
    DBNavigator1->setVisible(manutencao_);
    DBGrid2->setReadOnly(!manutencao_);
    BtnAbrir->setVisible(!manutencao_);
    // User code 1 may always type the opening value; every other user needs the CAIXA2 permission,
    // or the value stays as prepara fills it.
    if (!Session::current().granted(QStringLiteral("CAIXA2")) && Session::current().user() != 1) {
        EditValor->setReadOnly(true);
        EditValor->setEnabled(false);
    }

    bind(BtnFechar, &QPushButton::clicked, this, [this] { Close(); });
    bind(BtnAjuda, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("caixaabre.mp4")); });
    bind(BtnAbrir, &QPushButton::clicked, this, [this] { BtnAbrirClick(); });
    // In maintenance mode the account grid lists every account, so each row move re-labels the
    // account and prepares it again; hidden or closed queries are skipped.
    bind(DM()->DsBanco, &TDataSource::recordMoved, this, [this] {
        if (isVisible() && DM()->QuBanco->Active())
            registrosDaConta();
    });
    DBNavigator1->OnButtonClick = [this](int button, bool& handled) {
        // A row added by hand gets the current account, situation "A", and today's opening date,
        // so it shows up as an open register for that account.
        if (button == 6) { // a new register row by hand starts open
            handled = true;
            DM()->QuCaixa->Append();
            DM()->QuCaixa->FieldByName(QStringLiteral("CODBAN"))->setValue(contaAtual());
            DM()->QuCaixa->FieldByName(QStringLiteral("CONFIRMACAI"))->setValue(QStringLiteral("A"));
            DM()->QuCaixa->FieldByName(QStringLiteral("DABRECAI"))->setValue(Clock::today());
        } else if (button == 7) {
            handled = true;
            if (MessageBox(QStringLiteral("Confirma exclusão ?"), QStringLiteral("Aviso"), mb::OKCancel) == MsgResult::OK)
                DM()->QuCaixa->Delete();
        }
    };
    // The navigator's own confirmation is turned off, so the only prompt for the button handled
    // above is the MessageBox in the handler.
    DBNavigator1->ConfirmDelete = false;

    setWindowState(wsMaximized);
    ScaleFromReference(1360, 768);
    // The lists are filled before Show, so the labels and value already hold the prepared register
    // when the window appears.
    abreListas();
    Show();
}

int TFrmCaixaAbre::contaAtual() const
{
    TADOQuery* banco = DM()->QuBanco;
    // Falls back to account 1 when the account query is closed or has no rows. Account 1 is also
    // the only account the normal mode lists.
    return banco->Active() && !banco->IsEmpty() ? banco->FieldByName(QStringLiteral("CODBAN"))->AsInteger() : 1;
}

void TFrmCaixaAbre::abreListas()
{
    // Maintenance lists every account by name; the normal mode narrows the shared account query to
    // account 1.
    if (manutencao_)
        reabre(DM()->QuBanco, {QStringLiteral("select * from banco"), QStringLiteral("order by nomban")});
    else
        reabre(DM()->QuBanco, {QStringLiteral("select * from banco"), QStringLiteral("where codban=1")});
    registrosDaConta();
}

void TFrmCaixaAbre::registrosDaConta()
{
    // The register list follows the account through its master link.
    if (!DM()->QuCaixa->Active())
        restaura(DM()->QuCaixa);
    // An empty account list leaves the label blank instead of reading a field from no row.
    LblConta->setText(DM()->QuBanco->IsEmpty() ? QString() : DM()->QuBanco->FieldByName(QStringLiteral("NOMBAN"))->AsString());
    prepara();
}

void TFrmCaixaAbre::prepara()
{
    const auto ultimo = financeiro::ultimoCaixa(*DM()->Connect, contaAtual());
    // Ready to open when the account has no register yet, or its newest one is closed.
    preparado_ = !(ultimo && ultimo->aberto);
    if (!preparado_) {
        // The newest register is still open: its opening value is shown, and the date and hour are
        // left alone, since nothing new is to be opened.
        EditValor->setText(FormatFloat(QStringLiteral("#,##0.00"), ultimo->valorAbertura));
        LblHora->setText(QString());
        return;
    }
    EditData->setDate(Clock::today());
    LblHora->setText(Clock::time().toString(QStringLiteral("hh:mm:ss")));
    // A new opening starts from the newest register's closing value. For example, a register
    // closed at 1,234.50 proposes 1,234.50, and an account without registers proposes 0.
    EditValor->setText(FormatFloat(QStringLiteral("#,##0.00"), ultimo ? ultimo->valorFechamento : 0.0));
}

void TFrmCaixaAbre::BtnAbrirClick()
{
    // The newest register is read again so the message matches the current state. That state may
    // differ from when prepara ran, for example after a register was just opened here.
    if (!preparado_) {
        const auto ultimo = financeiro::ultimoCaixa(*DM()->Connect, contaAtual());
        ShowMessage(ultimo && ultimo->aberto ? QStringLiteral("Este Caixa/Banco ainda não foi Fechado.")
                                             : QStringLiteral("Este Caixa/Banco já foi Fechado."));
        Abort();
    }
    const QString texto = plainDecimal(EditValor->text());
    if (texto.isEmpty()) {
        ShowMessage(QStringLiteral("Informe o Valor de Abertura."));
        EditValor->setFocus();
        Abort();
    }
    financeiro::abreCaixa(*DM()->Connect, contaAtual(), Session::current().user(),
                          Session::current().value(QStringLiteral("NOMUSU")), EditData->date(), Clock::now(),
                          texto.toDouble());
    // Cleared before the account is read again, so a click that gets past a failed refresh cannot
    // open a second register.
    preparado_ = false;
    // Closing and reopening QuBanco reads the account again after abreCaixa changed the database;
    // registrosDaConta then prepares against the new newest register.
    DM()->QuBanco->Close();
    DM()->QuBanco->Open();
    registrosDaConta();
    ShowMessage(QStringLiteral("Caixa/Banco aberto com sucesso!"));
    Close();
}

void TFrmCaixaAbre::FormActivate()
{
    // A row left half-inserted in the shared register query is dropped each time the window comes
    // to the front.
    if (DM()->QuCaixa->State() == dsInsert)
        DM()->QuCaixa->Cancel();
    if (!manutencao_)
        BtnAbrir->setFocus();
}

void TFrmCaixaAbre::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Esc only takes the key while the register query is being edited; otherwise it passes on.
    if (key == Qt::Key_Escape && (DM()->QuCaixa->Editing())) {
        DM()->QuCaixa->Cancel();
        key = 0;
    } else if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

void TFrmCaixaAbre::FormClose(TCloseAction& action)
{
    if (DM()->QuCaixa->Editing())
        DM()->QuCaixa->Cancel();
    // Puts the shared account query back to every account by name, undoing the account-1 narrowing
    // of the normal mode. The register query is restored after it, so it follows the restored
    // account list.
    reabre(DM()->QuBanco, {QStringLiteral("select * from banco"), QStringLiteral("order by nomban")});
    restaura(DM()->QuCaixa);
    action = caFree;
}

} // namespace zedmar

/*
 * Closes the register of account 1 and shows its state and balance. The window shares DM's QuBanco
 * and QuCaixa with the rest of the program. It narrows QuBanco to account 1 while open and
 * restores both queries in FormClose. Before any balance is summed, the pending payables and
 * receivables are generated. mostraCaixa refreshes the labels on creation, on each activation, and
 * after a closing. processa does the closing itself and is reached from the button or from the
 * close query. fechado_ records a closing done here, so activation and the close query leave the
 * window alone after it.
 */
#include "finance/cash/CaixaFecha.h"

#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "platform/services/Session.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "finance/Financeiro.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zedmar {

using namespace financas;

TFrmCaixaFecha::TFrmCaixaFecha(QWidget* owner) : TForm(owner, QStringLiteral("FrmCaixaFecha"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Fecha Caixa/Banco"));
    KeyPreview = true;

    auto* layout = new QVBoxLayout(this);
    BtnAjuda = botao(this, QStringLiteral("BtnAjuda"), QStringLiteral("Ajuda"));
    BtnFechar = botao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"));
    layout->addLayout(faixaTitulo(this, QStringLiteral("Fecha Caixa/Banco"), {BtnAjuda, BtnFechar}));

    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DM()->DsBanco);
    DBGrid1->setReadOnly(true);
    DBGrid1->setColumns({{QStringLiteral("NOMBAN"), QStringLiteral("Nome"), 360},
                         {QStringLiteral("SIGBAN"), QStringLiteral("Sigla"), 80},
                         {QStringLiteral("AGEBAN"), QStringLiteral("Agência"), 100},
                         {QStringLiteral("CONBAN"), QStringLiteral("Conta"), 140}});
    DBGrid1->setMaximumHeight(140);
    layout->addWidget(DBGrid1);

    auto* campos = new QFormLayout;
    LblCodigo = new QLabel(this);
    LblCodigo->setObjectName(QStringLiteral("LblCodigo"));
    LblAberto = new QLabel(this);
    LblAberto->setObjectName(QStringLiteral("LblAberto"));
    LblFechado = new QLabel(this);
    LblFechado->setObjectName(QStringLiteral("LblFechado"));
    LblSaldo = new QLabel(QStringLiteral("R$ 0,00"), this);
    LblSaldo->setObjectName(QStringLiteral("LblSaldo"));
    QFont grande = LblSaldo->font();
    grande.setBold(true);
    grande.setPointSize(grande.pointSize() + 8);
    LblSaldo->setFont(grande);
    campos->addRow(QStringLiteral("Código:"), LblCodigo);
    campos->addRow(QStringLiteral("Aberto:"), LblAberto);
    campos->addRow(QStringLiteral("Fechado:"), LblFechado);
    campos->addRow(QStringLiteral("Saldo:"), LblSaldo);
    layout->addLayout(campos);

    auto* botoes = new QGridLayout;
    BtnProcessar = botao(this, QStringLiteral("BtnProcessar"), QStringLiteral("&Processar/Fechar"));
    BtnFluxo = botao(this, QStringLiteral("BtnFluxo"), QStringLiteral("Rel. Fluxo de Caixa"));
    BtnPedFluxo = botao(this, QStringLiteral("BtnPedFluxo"), QStringLiteral("Rel. Ped. por Fluxo"));
    BtnPedVendedor = botao(this, QStringLiteral("BtnPedVendedor"), QStringLiteral("Rel. Ped. por Vendedor"));
    BtnVendaFluxo = botao(this, QStringLiteral("BtnVendaFluxo"), QStringLiteral("Rel. Venda por Fluxo"));
    botoes->addWidget(BtnProcessar, 0, 0);
    botoes->addWidget(BtnFluxo, 0, 1);
    botoes->addWidget(BtnPedFluxo, 1, 0);
    botoes->addWidget(BtnPedVendedor, 1, 1);
    botoes->addWidget(BtnVendaFluxo, 1, 2);
    layout->addLayout(botoes);
    layout->addStretch(1);

    bind(BtnFechar, &QPushButton::clicked, this, [this] { Close(); });
    bind(BtnAjuda, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("caixafecha.mp4")); });
    bind(BtnProcessar, &QPushButton::clicked, this, [this] { BtnProcessarClick(); });
    const std::pair<QPushButton*, const char*> relatorios[] = {{BtnFluxo, "FluxodeCaixa1"},
                                                               {BtnPedFluxo, "PedidodeVendaporFluxo1"},
                                                               {BtnPedVendedor, "VendasporVendedor2"},
                                                               {BtnVendaFluxo, "VendaRpidaPorFluxodeVenda1"}};
    for (const auto& [button, item] : relatorios) {
        const QString nome = QLatin1String(item);
        // Each report button clicks the main window's menu item of that name, so the report runs
        // exactly as from the menu.
        bind(button, &QPushButton::clicked, this, [nome] { FrmPrincipal()->MenuItem(nome)->Click(); });
    }

    reabre(DM()->QuBanco, {QStringLiteral("select * from banco"), QStringLiteral("where codban=1")});
    restaura(DM()->QuCaixa);
    // What documents owe must exist before anything is summed.
    FrmPrincipal()->GeraContasPagarPendentes();
    FrmPrincipal()->GeraContasReceberPendentes();
    mostraCaixa();

    setWindowState(wsMaximized);
    ScaleToUser(this);
    Show();
}

// Returns "Caixa" when no account row is current; otherwise "name / agency / account" from the
// current row.
QString TFrmCaixaFecha::nomeConta() const
{
    TADOQuery* b = DM()->QuBanco;
    if (b->IsEmpty())
        return QStringLiteral("Caixa");
    return b->FieldByName(QStringLiteral("NOMBAN"))->AsString() + QStringLiteral(" / ") + b->FieldByName(QStringLiteral("AGEBAN"))->AsString() + QStringLiteral(" / ") + b->FieldByName(QStringLiteral("CONBAN"))->AsString();
}

void TFrmCaixaFecha::mostraCaixa()
{
    // Always account 1, the same account the constructor narrows QuBanco to.
    const auto ultimo = financeiro::ultimoCaixa(*DM()->Connect, 1);
    LblCodigo->setText(ultimo ? QString::number(ultimo->codigo) : QString());
    TADOQuery* caixa = DM()->QuCaixa;
    // The opened and closed labels come from the QuCaixa row; if that register is not found there,
    // both labels stay empty.
    const bool mesmo = ultimo && caixa->Locate(QStringLiteral("CODCAI"), ultimo->codigo, {});
    auto texto = [&](const char* dia, const char* hora, const char* usuario) {
        // A register without a closing date yet gets an empty closed label instead of a stray hour
        // and user.
        if (!mesmo || caixa->FieldByName(QLatin1String(dia))->IsNull())
            return QString();
        return caixa->FieldByName(QLatin1String(dia))->AsString() + QStringLiteral("  ") + caixa->FieldByName(QLatin1String(hora))->AsDateTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("  ") + caixa->FieldByName(QLatin1String(usuario))->AsString();
    };
    LblAberto->setText(texto("DABRECAI", "HABRECAI", "USUARIOABRE"));
    LblFechado->setText(texto("DFECHACAI", "HFECHACAI", "USUARIOFECHA"));
    // An open register shows what it would close with now, so the figure follows the day's
    // entries each time the window comes back to the front.
    double saldo = 0;
    if (ultimo)
        saldo = ultimo->aberto ? financeiro::calculaFechamento(*DM()->Connect, *ultimo, Clock::today()).saldo
                               : ultimo->valorFechamento;
    // The second section of the format shows a negative balance in parentheses, without a minus
    // sign.
    LblSaldo->setText(QStringLiteral("R$ ") + FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), saldo));
}

bool TFrmCaixaFecha::BtnProcessarClick()
{
    // The window only closes after a closing that processa reports as done.
    if (!processa())
        return false;
    Close();
    return true;
}

bool TFrmCaixaFecha::processa()
{
    TADOConnection& conn = *DM()->Connect;
    const auto caixa = financeiro::ultimoCaixa(conn, 1);
    // With no register, or a closed newest one, the click ends here after the message.
    if (!caixa || !caixa->aberto) {
        ShowMessage(QStringLiteral("O ") + nomeConta() + QStringLiteral(" não foi aberto ou está fechado."));
        Abort();
    }
    // The balance is computed again at the moment of closing, and that same figure is shown, asked
    // about, and stored.
    const financeiro::Fechamento f = financeiro::calculaFechamento(conn, *caixa, Clock::today());
    LblSaldo->setText(QStringLiteral("R$ ") + FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), f.saldo));
    const bool sim = MessageBox(nomeConta() + QStringLiteral("\r\nSeu saldo é de: ") + LblSaldo->text() + QStringLiteral("\r\nDeseja fecha-lo agora ?"),
                                QStringLiteral("Aviso"), mb::YesNo)
                     == MsgResult::Yes;
    if (sim)
        financeiro::fechaCaixa(conn, *caixa, f.saldo, Session::current().user(), Session::current().value(QStringLiteral("NOMUSU")),
                               Clock::now());
    // The register query is read again whether or not the user confirmed, so the grid and labels
    // follow the database.
    restaura(DM()->QuCaixa);
    if (!sim)
        return false;
    DM()->QuBanco->Close();
    DM()->QuBanco->Open();
    mostraCaixa();
    ShowMessage(QStringLiteral("O ") + nomeConta() + QStringLiteral(" foi fechado com sucesso."));
    // Marks the window as done, so FormActivate no longer recomputes and FormCloseQuery lets it
    // close without asking.
    fechado_ = true;
    return true;
}

void TFrmCaixaFecha::FormCloseQuery(bool& canClose)
{
    if (fechado_)
        return;
    const auto caixa = financeiro::ultimoCaixa(*DM()->Connect, 1);
    // Closing is allowed without a question when nothing is open.
    if (!caixa || !caixa->aberto)
        return;
    // Answering No lets the window close with the register still open.
    if (MessageBox(QStringLiteral("O ") + nomeConta() + QStringLiteral(" ainda não foi fechado.\r\nGostaria de fecha-lo agora ?"),
                   QStringLiteral("Aviso"), mb::YesNo)
        != MsgResult::Yes)
        return;
    // The form closes only through the closing's own success.
    bool fechou = false;
    guarded([&] { fechou = processa(); });
    // canClose only takes processa's result. If processa does not return true, fechou stays false
    // and the window stays open.
    canClose = fechou;
}

void TFrmCaixaFecha::FormActivate()
{
    // Recomputes the open register's balance each time the window comes back to the front, so the
    // figure follows entries made in other windows.
    if (!fechado_)
        mostraCaixa();
}

void TFrmCaixaFecha::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Escape) {
        // Esc never closes this window; it only moves the focus to the closing button.
        BtnProcessar->setFocus();
        key = 0;
    } else if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        // Alt+F4 goes through Close, so an open register still triggers the FormCloseQuery prompt.
        Close();
    }
}

void TFrmCaixaFecha::FormClose(TCloseAction& action)
{
    // Restores the shared account query to every account by name, undoing the account-1 narrowing
    // made in the constructor.
    reabre(DM()->QuBanco, {QStringLiteral("select * from banco"), QStringLiteral("order by nomban")});
    restaura(DM()->QuCaixa);
    action = caFree;
}

} // namespace zedmar

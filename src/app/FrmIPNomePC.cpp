/*
 * Tests whether a computer picked in a two-column grid of IP and name has a database server that
 * can be reached, trying the name first and then the IP on port 3307. The result is kept in two
 * file-level strings: FormShow clears them, cxButton1Click sets them, and NomeConectado and
 * IPConectado read them after the window closes. At most one of the two is set after an attempt.
 * FrmIPNomePC() hands out one window and makes a new one if the last one was deleted.
 */
#include "app/FrmIPNomePC.h"

#include "platform/data/ADOConnection.h"
#include "platform/data/DB.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace zedmar;

namespace {
// Shared by every instance and read through the static getters, so the result outlives the window.
QString nomeConectado;
QString ipConectado;
// The QPointer becomes null when the window is deleted, and FrmIPNomePC() then builds a new one.
QPointer<TFrmIPNomePC> instancia;
constexpr int AcessoNegado = 1045; // the server's "Access denied for user"
} // namespace

// The port is fixed at 3307; only the server name or IP changes.
std::function<QString(const QString&)> TFrmIPNomePC::TextoConexao = [](const QString& server) {
    return TADOConnection::StandardConnectionString(server, 3307);
};

QString TFrmIPNomePC::NomeConectado() { return nomeConectado; }
QString TFrmIPNomePC::IPConectado() { return ipConectado; }

TFrmIPNomePC* FrmIPNomePC()
{
    if (!instancia)
        instancia = new TFrmIPNomePC(nullptr);
    return instancia;
}

TFrmIPNomePC::TFrmIPNomePC(QWidget* owner) : TForm(owner, QStringLiteral("FrmIPNomePC"))
{
    setWindowFlags(Qt::Dialog);
    KeyPreview = true;
    setFixedSize(543, 392);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Lista de Computadores na Rede"), this);
    title->setObjectName(QStringLiteral("Panel1"));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(14);
    title->setFont(big);
    layout->addWidget(title);
    Panel7 = new QLabel(QStringLiteral("Selecione o computador o qual o Zdmr está instalado como Servidor"), this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    layout->addWidget(Panel7);
    // Ten rows by two columns, with the IP in column 0 and the name in column 1, read-only and
    // selected by whole row; cxButton1Click reads the selected row.
    StringGrid1 = new QTableWidget(10, 2, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->verticalHeader()->hide();
    layout->addWidget(StringGrid1, 1);
    cxButton1 = new QPushButton(QStringLiteral("&Conectar"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    layout->addWidget(cxButton1);
    PanelMsg = new QLabel(this);
    PanelMsg->setObjectName(QStringLiteral("PanelMsg"));
    PanelMsg->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(PanelMsg);
    Connect = new TADOConnection(this);
    Connect->setObjectName(QStringLiteral("Connect"));
    // A ConnectionTimeout of 8 limits how long each of the two tries can hold up the click.
    Connect->ConnectionTimeout = 8;
    Connect->LoginPrompt = false;
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1500);

    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    bind(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { cxButton1Click(); });
    // A single click clears the message from the last attempt.
    bind(StringGrid1, &QTableWidget::cellClicked, this, [this] { PanelMsg->clear(); });
}

void TFrmIPNomePC::FormShow()
{
    // Centred on the desktop, as a fixed-size window.
    const QSize screen = screenSize();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    StringGrid1->setColumnWidth(0, 120);
    StringGrid1->setColumnWidth(1, 370);
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("IP"), QStringLiteral("Nome")});
    // Each showing starts with no message and no connected name or IP.
    PanelMsg->clear();
    nomeConectado.clear();
    ipConectado.clear();
}

bool TFrmIPNomePC::tenta(const QString& server)
{
    // A blank name or IP is not tried.
    if (server.trimmed().isEmpty())
        return false;
    // Any earlier attempt is closed first, because the same connection object is reused for the
    // name and then for the IP.
    Connect->Close();
    Connect->setConnectionString(TextoConexao(server));
    // Opening counts as reached, and so does an EADOError with code AcessoNegado, which is caught
    // ahead of the general std::exception handler; any other failure returns false.
    try {
        Connect->Open();
        return true;
    } catch (const EADOError& e) {
        // The server answered and refused this workstation's account: it is there. The
        // terminal's own account is asked for by the set-up afterwards.
        return e.ErrorCode == AcessoNegado;
    } catch (const std::exception&) {
        return false;
    }
}

void TFrmIPNomePC::cxButton1Click()
{
    // currentRow() is -1 when nothing is selected; that gives empty cells and the message below.
    const int row = StringGrid1->currentRow();
    auto cell = [&](int column) {
        const QTableWidgetItem* item = row >= 0 ? StringGrid1->item(row, column) : nullptr;
        return item ? item->text() : QString();
    };
    const QString ip = cell(0);
    const QString nome = cell(1);
    if (ip.isEmpty()) {
        MessageDlg(QStringLiteral("Nenhum computador foi selecionado/localizado."), MsgDlgType::Information, MsgButtons::OK);
        Abort();
    }
    cxButton1->setText(QStringLiteral("Conectando..."));
    nomeConectado.clear();
    ipConectado.clear();
    // The IP is tried only if the name fails: an unknown name with an IP that answers leaves
    // NomeConectado empty and sets IPConectado.
    if (tenta(nome))
        nomeConectado = nome;
    else if (tenta(ip))
        ipConectado = ip;
    // Only the test of reaching the server: the data module makes its own connection.
    Connect->Close();
    cxButton1->setText(QStringLiteral("&Conectar"));
    // On success the window closes; on failure it stays open with a red message naming the
    // computer as the grid shows it.
    if (!nomeConectado.isEmpty() || !ipConectado.isEmpty()) {
        PanelMsg->setStyleSheet(QStringLiteral("color: green"));
        PanelMsg->setText(QStringLiteral("Conexão realizada com sucesso."));
        Close();
    } else {
        PanelMsg->setStyleSheet(QStringLiteral("color: red"));
        PanelMsg->setText(QStringLiteral("Não foi possível conectar-se ao computador \"") + nome + QStringLiteral("\"."));
    }
}

/*
 * Builds the program's main window: the menu bar from the MainMenu tables, a toolbar, a status bar
 * and the MDI area that TForm windows open into. It starts disabled with its bars hidden, for the
 * login to enable. Each menu item's click goes to runItem. runItem handles the special items in
 * place (windows, exits, checks that must pass first) and sends everything else to AbreFormulario.
 * AbreFormulario checks the item's permission column, then tries a registered command, then a
 * catalogue window, and shows a "not available" window otherwise. Permission checks and refusals
 * end in Abort(). Timer1 refreshes the status panels and keeps the connection alive.
 * FormCloseQuery routes every exit through Terminate.
 */
#include "app/FrmPrincipal.h"

#include "app/ContasPendentes.h"
#include "platform/forms/FormCatalog.h"
#include "app/FrmCalculadora.h"
#include "app/FrmLogin.h"
#include "app/FrmStatusNFe.h"
#include "app/MainMenu.h"
#include "data/DM.h"
#include "platform/services/Session.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/Registry.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TMenuItem.h"
#include "platform/forms/ThemeIcon.h"
#include "platform/os/SystemServices.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zedmar;

namespace {
// The first TFrmPrincipal constructed; FrmPrincipal() and instance() both return it, and the
// destructor clears it only if it is this window.
TFrmPrincipal* g_principal = nullptr;

const QString SemPermissao = QStringLiteral("Usuário sem permissão!");
const QString SomenteAdministrador = QStringLiteral("Somente o Administrador tem acesso a este recurso.");

/// A window of a feature that a later version brings.
class TFrmNaoDisponivel : public TForm {
public:
    // An MDI child that only shows NaoDisponivelMensagem() under the given caption; it shows
    // itself as soon as it is built.
    TFrmNaoDisponivel(QWidget* owner, const QString& caption) : TForm(owner, QStringLiteral("FrmNaoDisponivel"))
    {
        setFormStyle(fsMDIChild);
        setCaption(caption);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(TFrmPrincipal::NaoDisponivelMensagem(), this);
        label->setObjectName(QStringLiteral("LblNaoDisponivel"));
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        resize(420, 160);
        Show();
    }

protected:
    // caFree destroys the window on close, so a slot in unavailableSlots may point at a dead
    // window; showUnavailable checks it with TForm::exists before reusing it.
    void FormClose(TCloseAction& action) override { action = caFree; }
};

// One "not available" window per caption, kept for the whole run.
QHash<QString, TForm*>& unavailableSlots()
{
    static QHash<QString, TForm*> table;
    return table;
}

// Component names of the toolbar, left to right, with their hint, the item they click
// (empty: handled in place) and the freedesktop name of their picture. Separators carry the
// names the permission rules use.
struct ToolDef {
    const char* name;
    const char* hint;
    const char* clicks;
    const char* icon;
};
// The order here is the toolbar's left-to-right order. An entry with no hint is a separator, and
// its name can be switched by setComponentVisible like any button.
const ToolDef toolDefs[] = {
    {"ToolButton2", nullptr, nullptr, nullptr},
    {"cxclientes", "Clientes", "Clientes1", "system-users"},
    {"cxFornecedor", "Fornecedores", "Fornecedores1", "x-office-address-book"},
    {"cxVendedores", "Vendedores", "Vendedores1", "user-info"},
    {"cxProdutos", "Produtos", "Produtos1", "package-x-generic"},
    {"ToolButton7", nullptr, nullptr, nullptr},
    {"cxButton8", "Nota Fiscal de Entrada", "PedidosdeCompra1", "folder-download"},
    {"ToolButton9", nullptr, nullptr, nullptr},
    {"cxButton2", "Orçamento", "Oramentos1", "accessories-text-editor"},
    {"cxVenda", "Venda Rápida", "VendaRpida1", "document-new"},
    {"cxPedidoDeVenda", "Pedido de Venda", "PedidosdeVenda1", "x-office-document"},
    {"CxOS", "Ordem de Serviço", "OrdemdeServio1", "preferences-system"},
    {"cxNfe", "Nota Fiscal Eletrônica", "NotaFiscaldeSada1", "emblem-documents"},
    {"ToolButton10", nullptr, nullptr, nullptr},
    {"cxPedido2", "Pedido de Venda (Bares e Restaurantes)", "PedidosRestaurante1", "edit-paste"},
    {"ToolButton4", nullptr, nullptr, nullptr},
    {"cxResumoDeVendas", "Resumo de Vendas", "ResumodeVendas1", "x-office-spreadsheet"},
    {"ToolButton11", nullptr, nullptr, nullptr},
    {"cxButton5", "Cadastrar Contas a Receber", "CadastrodeContas1", "task-due"},
    {"cxRecebimento", "Contas a Receber", "RecebimentosdeContas1", "x-office-calendar"},
    {"cxCaixa", "Fluxo de Caixa", "FluxodeCaixa2", "x-office-presentation"},
    {"cxButton6", "Cadastrar Contas a Pagar", "CadastramentodeContas1", "task-past-due"},
    {"cxPagamentos", "Contas a Pagar", "Pagamentosdecontas1", "emblem-urgent"},
    {"cxButton7", "Cadastro de Cheques", "PrDatados1", "contact-new"},
    {"cxButton1", "Controle de Cheques", "ControledeCheques1", "preferences-desktop-personal"},
    {"cxButton9", "Controle de Boletos", "GeraBoleto1", "document-print"},
    {"cxButton3", "Recibos", "Recibos1", "text-x-generic"},
    {"ToolButton3", nullptr, nullptr, nullptr},
    {"cxButton4", "Lista de Preço", "ConsultaparaVendedor1", "edit-find"},
    {"ToolButton12", nullptr, nullptr, nullptr},
    {"cxButton10", "Agendamentos", "Agendamento2", "appointment-new"},
    {"ToolButton5", nullptr, nullptr, nullptr},
    {"cxCalculadora", "Calculadora", "Calculadora1", "accessories-calculator"},
    {"ToolButton6", nullptr, nullptr, nullptr},
    {"cxLogoff", "Trocar Usuário", "Lo1", "system-switch-user"},
    {"cxSair", "Sair do Sistema", "Sair1", "application-exit"},
};

// The button pictures where no icon theme is installed: a flat glyph with the initials of
// the hint.
QIcon glyph(const QString& hint, int index)
{
    // Six colours cycled by button position. Example: the seventh button (index 6) takes
    // colours[0] again.
    static const QColor colours[] = {QColor(0, 90, 170), QColor(0, 130, 90), QColor(170, 90, 0),
                                     QColor(130, 30, 120), QColor(30, 110, 140), QColor(150, 40, 40)};
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colours[index % 6]);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    QString initials;
    // Takes the first letter of words longer than two characters, at most two. "Nota Fiscal de
    // Entrada" gives "NF", and "Pedido de Venda (Bares e Restaurantes)" gives "PV".
    for (const QString& word : hint.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (word.size() > 2 && initials.size() < 2)
            initials += word.at(0).toUpper();
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, initials);
    return QIcon(pixmap);
}

/// A right of the logged-in user (not of the row the users window shows).
QString userFlag(const QString& column)
{
    return Session::current().value(column);
}

int currentUserCode()
{
    return Session::current().user();
}

// Reads the EndereçoIP value under HKEY_CURRENT_USER\Software\Zedmar, creating the key when
// absent; exigeServidor compares the result with "localhost".
QString registryAddress()
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    return reg.ReadString(QStringLiteral("EndereçoIP"));
}
} // namespace

// The single exit point used by the close, restart and login-switch paths; it is a replaceable
// static, so callers never quit the application directly.
std::function<void()> TFrmPrincipal::Terminate = [] {
    QCoreApplication::exit(0);
};

// Empty by default: GeraContasReceberPendentes and GeraContasPagarPendentes then call the zedmar::
// functions; setting either replaces the generation.
std::function<void()> TFrmPrincipal::ContasReceberPendentes;
std::function<void()> TFrmPrincipal::ContasPagarPendentes;

const QString& TFrmPrincipal::NaoDisponivelMensagem()
{
    static const QString text = QStringLiteral("Recurso não disponível nesta versão.");
    return text;
}

TFrmPrincipal* TFrmPrincipal::instance()
{
    return g_principal;
}

TFrmPrincipal* FrmPrincipal()
{
    return g_principal;
}

TFrmPrincipal::TFrmPrincipal(QWidget* owner) : TForm(owner, QStringLiteral("FrmPrincipal"))
{
    // Only the first instance becomes the global; a second window leaves FrmPrincipal() pointing
    // at the first.
    if (!g_principal)
        g_principal = this;
    setCaption(QStringLiteral("Zdmr - Controle de Estoque v2.05.328.5"));
    KeyPreview = true;
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);
    resize(928, 468);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    layout->setMenuBar(MainMenu1);

    ToolBarprincipal = new QToolBar(this);
    ToolBarprincipal->setObjectName(QStringLiteral("ToolBarprincipal"));
    ToolBarprincipal->setFixedHeight(39);
    ToolBarprincipal->setIconSize(QSize(32, 32));
    ToolBarprincipal->setStyleSheet(QStringLiteral("QToolBar { background: #ECE3E0; border: none; }"));
    layout->addWidget(ToolBarprincipal);

    auto* pnlamarelo = new QWidget(this);
    pnlamarelo->setObjectName(QStringLiteral("pnlamarelo"));
    pnlamarelo->setFixedHeight(3);
    pnlamarelo->setStyleSheet(QStringLiteral("background: #FFD700;"));
    layout->addWidget(pnlamarelo);

    sthintsprincipal = new QLabel(this);
    sthintsprincipal->setObjectName(QStringLiteral("sthintsprincipal"));
    sthintsprincipal->setFixedHeight(20);
    sthintsprincipal->setAlignment(Qt::AlignCenter);
    QFont hintFont(QStringLiteral("Verdana"));
    hintFont.setPixelSize(17);
    sthintsprincipal->setFont(hintFont);
    layout->addWidget(sthintsprincipal);

    Area = new QMdiArea(this);
    Area->setObjectName(QStringLiteral("imgPrincipal"));
    QLinearGradient gradient(0, 0, 0, 900);
    gradient.setColorAt(0, QColor(28, 62, 112));
    gradient.setColorAt(1, QColor(120, 160, 205));
    Area->setBackground(QBrush(gradient));
    layout->addWidget(Area, 1);
    // From here on, TForm MDI children open inside this area; the destructor unsets it only if it
    // is still this area.
    TForm::setMdiArea(Area);

    sbDataHora = new QStatusBar(this);
    sbDataHora->setObjectName(QStringLiteral("sbDataHora"));
    sbDataHora->setSizeGripEnabled(false);
    // Panels 0–2 get fixed minimum widths and centred text (greeting, long date, short date,
    // filled by Timer1Timer). Panel 3 takes the leftover width.
    const int widths[] = {80, 300, 90, 100};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(sbDataHora);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setMinimumWidth(widths[i]);
        if (i < 3)
            panel->setAlignment(Qt::AlignCenter);
        sbDataHora->addWidget(panel, i == 3 ? 1 : 0);
        panels_.append(panel);
    }
    sbDataHora->hide();
    layout->addWidget(sbDataHora);

    // None of the timers is started here. Intervals: Timer1 1 s, TimerMobile 3 min,
    // TimerCentroDeDados 0.8 s, TimerMobileMSG 10 min, TimerMobileMSGPISCA 2 s.
    auto makeTimer = [this](QTimer*& timer, const char* name, int interval) {
        timer = new QTimer(this);
        timer->setObjectName(QLatin1String(name));
        timer->setInterval(interval);
    };
    makeTimer(Timer1, "Timer1", 1000);
    makeTimer(TimerMobile, "TimerMobile", 180000);
    makeTimer(TimerCentroDeDados, "TimerCentroDeDados", 800);
    makeTimer(TimerMobileMSG, "TimerMobileMSG", 600000);
    makeTimer(TimerMobileMSGPISCA, "TimerMobileMSGPISCA", 2000);
    bind(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    bind(TimerMobileMSG, &QTimer::timeout, this, [this] { TimerMobileMSGTimer(); });
    // Runs once per start: it shows the Mobile1 menu again after TimerMobileMSGTimer hid it, which
    // produces a single blink.
    bind(TimerMobileMSGPISCA, &QTimer::timeout, this, [this] {
        setComponentVisible(QStringLiteral("Mobile1"), true);
        TimerMobileMSGPISCA->stop();
    });
    bind(TimerMobile, &QTimer::timeout, this, [this] {
        MenuItem(QStringLiteral("ImportarPedidosdoCelularres1"))->Click();
    });
    bind(TimerCentroDeDados, &QTimer::timeout, this, [this] {
        // Cycles the frame 1, 2, 3, 4, 1… and never back to 0; 0 is set only when Timer1Timer
        // starts the animation.
        quadroAnimacao_ = quadroAnimacao_ % 4 + 1;
    });

    buildMenu();
    buildToolBar();
    // The window starts disabled, with the toolbar and status bar hidden; the login applies the
    // user's rights and enables it.
    ToolBarprincipal->hide();
    setWindowState(wsMaximized);
    setEnabled(false);
    // Forms open one another through the catalogue; here that means clicking the item.
    FormCatalog::instance().setItemRunner([this](const QString& name) {
        if (TMenuItem* item = MenuItem(name))
            item->Click();
    });
    FormCatalog::instance().setReportEditor([this](const QString& templateName) { EditaRelatorio(templateName); });
}

TFrmPrincipal::~TFrmPrincipal()
{
    FormCatalog::instance().setItemRunner({});
    FormCatalog::instance().setReportEditor({});
    if (TForm::mdiArea() == Area)
        TForm::setMdiArea(nullptr);
    if (g_principal == this)
        g_principal = nullptr;
}

void TFrmPrincipal::buildMenu()
{
    // Top menus are made first so every item finds its parent. A submenu is added to menus_ when
    // it is reached, so it must come before its own items in menuItems(); an item whose parent is
    // not yet known is skipped silently.
    for (const TopMenuDef& top : topMenus()) {
        QMenu* menu = MainMenu1->addMenu(QString::fromUtf8(top.caption));
        menu->setObjectName(QLatin1String(top.name));
        menu->menuAction()->setObjectName(QLatin1String(top.name));
        menu->menuAction()->setVisible(!top.hidden);
        menus_.insert(QLatin1String(top.name), menu);
    }
    for (const MenuDef& def : menuItems()) {
        const QString name = QLatin1String(def.name);
        QMenu* parent = menus_.value(QLatin1String(def.parent));
        if (!parent)
            continue;
        const QString caption = QString::fromUtf8(def.caption);
        if (QLatin1String(def.form) == QLatin1String("-")) {
            QAction* separator = parent->addSeparator();
            separator->setObjectName(name);
            separators_.insert(name, separator);
            continue;
        }
        if (QLatin1String(def.form) == QLatin1String("submenu")) {
            QMenu* sub = parent->addMenu(caption);
            sub->setObjectName(name);
            sub->menuAction()->setObjectName(name);
            sub->menuAction()->setVisible(!def.hidden);
            menus_.insert(name, sub);
            const QString permission = QLatin1String(def.permission);
            // Only submenus with a permission column, or the financial reports submenu, check
            // anything when opening.
            if (!permission.isEmpty() || name == QLatin1String("RelFinanceiro"))
                connect(sub, &QMenu::aboutToShow, this, [this, sub, name, permission] { submenuOpening(sub, name, permission); });
            continue;
        }
        auto* item = new TMenuItem(name, caption, this);
        // Ctrl+T belongs to the customer register; the switch of user keeps it only as text.
        if (*def.shortcut && name != QLatin1String("Lo1"))
            item->setShortcut(QKeySequence(QLatin1String(def.shortcut)));
        item->setShortcutContext(Qt::WindowShortcut);
        item->setVisible(!def.hidden);
        item->setStatusTip(caption);
        item->OnClick = [this, name] { runItem(name); };
        parent->addAction(item);
        // Added to the window as well as the menu, so a WindowShortcut works while the menu is
        // closed.
        addAction(item);
        items_.insert(name, item);
    }
    // Mobile1 is always shown, whatever its table entry says.
    if (QMenu* mobile = menus_.value(QStringLiteral("Mobile1")))
        mobile->menuAction()->setVisible(true);
}

void TFrmPrincipal::buildToolBar()
{
    // Counts buttons only, not separators, so the fallback colours follow the visible buttons.
    int index = 0;
    for (const ToolDef& def : toolDefs) {
        const QString name = QLatin1String(def.name);
        if (!def.hint) {
            QAction* sep = ToolBarprincipal->addSeparator();
            sep->setObjectName(name);
            tools_.insert(name, sep);
            continue;
        }
        auto* button = new QToolButton(ToolBarprincipal);
        button->setObjectName(name);
        button->setFixedSize(35, 35);
        button->setAutoRaise(true);
        const QString hint = QString::fromUtf8(def.hint);
        button->setToolTip(hint);
        button->setStatusTip(hint);
        // The theme's own picture first, then its monochrome form, then the drawn one.
        const QString icon = QLatin1String(def.icon);
        QIcon picture = themeIcon({icon, icon + QStringLiteral("-symbolic")});
        button->setIcon(picture.isNull() ? glyph(hint, index) : picture);
        ++index;
        button->setIconSize(QSize(30, 30));
        const QString clicks = QLatin1String(def.clicks);
        // cxclientes calls runItem for "Clientes1" itself. Every other button clicks its item, and
        // MenuItem throws when that name has no item.
        bind(button, &QToolButton::clicked, this, [this, name, clicks] {
            if (name == QLatin1String("cxclientes"))
                runItem(QStringLiteral("Clientes1"));
            else
                MenuItem(clicks)->Click();
        });
        QAction* action = ToolBarprincipal->addWidget(button);
        action->setObjectName(name);
        tools_.insert(name, action);
    }
}

TMenuItem* TFrmPrincipal::MenuItem(const QString& name) const
{
    // Throws std::runtime_error for an unknown name instead of returning null, unlike Menu(),
    // which returns null.
    TMenuItem* item = items_.value(name);
    if (!item)
        throw std::runtime_error(QStringLiteral("Item de menu inexistente: %1").arg(name).toStdString());
    return item;
}

QMenu* TFrmPrincipal::Menu(const QString& name) const
{
    return menus_.value(name);
}

void TFrmPrincipal::setComponentVisible(const QString& name, bool visible)
{
    // Lookup order is items, menus, toolbar, then separators: a name found in an earlier table
    // hides a later one, and an unknown name is ignored.
    if (TMenuItem* item = items_.value(name))
        item->setVisible(visible);
    else if (QMenu* menu = menus_.value(name))
        menu->menuAction()->setVisible(visible);
    else if (QAction* tool = tools_.value(name))
        tool->setVisible(visible);
    else if (QAction* separator = separators_.value(name))
        separator->setVisible(visible);
}

// False both for a hidden component and for a name that is in none of the four tables.
bool TFrmPrincipal::isComponentVisible(const QString& name) const
{
    if (TMenuItem* item = items_.value(name))
        return item->isVisible();
    if (QMenu* menu = menus_.value(name))
        return menu->menuAction()->isVisible();
    if (QAction* tool = tools_.value(name))
        return tool->isVisible();
    if (QAction* separator = separators_.value(name))
        return separator->isVisible();
    return false;
}

// Only menu items and menus can be disabled; toolbar and separator names are ignored.
void TFrmPrincipal::setComponentEnabled(const QString& name, bool enabled)
{
    if (TMenuItem* item = items_.value(name))
        item->setEnabled(enabled);
    else if (QMenu* menu = menus_.value(name))
        menu->menuAction()->setEnabled(enabled);
}

QString TFrmPrincipal::StatusPanel(int index) const
{
    // value() gives null for an index outside 0–3, so an unknown panel reads as empty.
    return panels_.value(index) ? panels_.at(index)->text() : QString();
}

void TFrmPrincipal::setStatusPanel(int index, const QString& text)
{
    if (QLabel* panel = panels_.value(index))
        panel->setText(text);
}

void TFrmPrincipal::FormShow()
{
    // A loadable wallpaper replaces the gradient background; a missing or unreadable file keeps
    // the gradient.
    const QString wallpaper = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\papeldeparede.jpg"));
    if (QFileInfo::exists(wallpaper)) {
        QPixmap picture(wallpaper);
        if (!picture.isNull())
            Area->setBackground(QBrush(picture));
    }
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    // Writes the default "S" only when USUARIOREDE is empty or absent; a value already stored,
    // such as "N", is kept.
    if (ini.ReadString(QStringLiteral("PERMISSAO"), QStringLiteral("USUARIOREDE"), QString()).isEmpty())
        ini.WriteString(QStringLiteral("PERMISSAO"), QStringLiteral("USUARIOREDE"), QStringLiteral("S"));
    SystemServices::instance().setWarningBeep(false);
}

void TFrmPrincipal::ChecaPermissao(const QString& column)
{
    // Only an explicit "N" refuses. An empty or any other value passes, so a column the session
    // lacks allows the action.
    if (userFlag(column) == QLatin1String("N")) {
        ShowMessage(SemPermissao);
        Abort();
    }
}

bool TFrmPrincipal::FormAberto(const void* form)
{
    return TForm::exists(form);
}

void TFrmPrincipal::showUnavailable(const QString& caption)
{
    // operator[] creates an empty slot for a new caption; exists() is false for both null and a
    // window already freed.
    TForm*& slot = unavailableSlots()[caption];
    if (TForm::exists(slot)) {
        slot->setWindowState(wsNormal);
        slot->BringToFront();
        return;
    }
    slot = new TFrmNaoDisponivel(this, caption);
}

void TFrmPrincipal::AbreFormulario(const QString& itemName)
{
    const MenuDef* def = findMenuDef(itemName);
    // Checked before anything opens, so an Abort here leaves no window or command half-started.
    if (def && *def->permission)
        ChecaPermissao(QLatin1String(def->permission));
    if (const FormCatalog::Command* command = FormCatalog::instance().command(itemName)) {
        // A copy: the command may register or replace commands while it runs.
        const FormCatalog::Command run = *command;
        run();
        return;
    }
    if (FormCatalog::instance().open(itemName, this))
        return;
    // Without a menu entry, the item name itself becomes the caption; '&' is stripped so
    // accelerator marks do not show.
    QString caption = def ? QString::fromUtf8(def->caption) : itemName;
    caption.remove(QLatin1Char('&'));
    showUnavailable(caption);
}

void TFrmPrincipal::EditaRelatorio(const QString& templateName)
{
    // Code 1 is treated as the administrator here and in runItem.
    if (currentUserCode() != 1) {
        ShowMessage(SomenteAdministrador);
        return;
    }
    showUnavailable(QStringLiteral("Personalizador de Relatórios - ") + templateName);
}

void TFrmPrincipal::FechaNFSaida()
{
    if (TForm* form = FormCatalog::instance().openForm(QStringLiteral("TFrmNFSaida")))
        form->Close();
}

QString TFrmPrincipal::PrimeiroArquivo(const QString& mask)
{
    // Returns the bare file name, not the path, of the first match in name order, or an empty
    // string when none matches or the folder does not exist.
    const QString resolved = ProgramHome::resolve(mask);
    const QFileInfo info(resolved);
    QDir dir(info.path());
    const QStringList files = dir.entryList({info.fileName()}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    return files.isEmpty() ? QString() : files.first();
}

QString TFrmPrincipal::Saudacao(const QTime& time)
{
    // Seconds since midnight. 6:00 up to 11:59:59 gives Bom-dia, 12:00 up to 19:11:59 gives
    // Boa-tarde, anything else gives Boa-noite; at 19:12 s equals 69120, the limit, so the result
    // is Boa-noite.
    const int s = time.msecsSinceStartOfDay() / 1000;
    if (s >= 6 * 3600 && s < 12 * 3600)
        return QStringLiteral("Bom-dia!");
    if (s >= 12 * 3600 && s < 19 * 3600 + 12 * 60)
        return QStringLiteral("Boa-tarde!");
    return QStringLiteral("Boa-noite!");
}

QString TFrmPrincipal::DataPorExtenso(const QDate& date)
{
    static const char* dias[] = {"Domingo", "Segunda-Feira", "Terça-Feira", "Quarta-Feira",
                                 "Quinta-Feira", "Sexta-Feira", "Sábado"};
    static const char* meses[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho",
                                  "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    // dayOfWeek() is 1 for Monday through 7 for Sunday, so % 7 maps Sunday to 0 (Domingo). The
    // comma has no space after it: a Monday the 5th of March reads "Segunda-Feira,5 de Março de "
    // plus the year.
    return QString::fromUtf8(dias[date.dayOfWeek() % 7]) + QLatin1Char(',') + QString::number(date.day())
           + QStringLiteral(" de ") + QString::fromUtf8(meses[date.month() - 1]) + QStringLiteral(" de ")
           + QString::number(date.year());
}

const QStringList& TFrmPrincipal::Calculadoras()
{
    static const QStringList list = {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                     QStringLiteral("mate-calc"), QStringLiteral("galculator"),
                                     QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
    return list;
}

void TFrmPrincipal::AbreCalculadora()
{
    // An internal calculator window still open is brought forward instead of starting another.
    if (calculadora_ && TForm::exists(calculadora_.data())) {
        calculadora_->BringToFront();
        return;
    }
    // The external programs are tried in list order and the first that starts wins; the built-in
    // window is made only when none starts.
    for (const QString& programa : Calculadoras())
        if (SystemServices::instance().startProgram(programa, {}))
            return;
    calculadora_ = new TFrmCalculadora(this);
}

void TFrmPrincipal::runItem(const QString& name)
{
    if (name == QLatin1String("Lo1"))
        return trocarUsuario();
    if (name == QLatin1String("Sair1"))
        return void(close());
    if (name == QLatin1String("Calculadora1"))
        return AbreCalculadora();
    if (name == QLatin1String("BlocodeNotas1")) {
        SystemServices::instance().startProgram(QStringLiteral("xdg-open"), {ProgramHome::root()});
        return;
    }
    if (name == QLatin1String("MinimizarTodas1")) {
        const auto children = Area->subWindowList();
        // Goes through the child list in reverse order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            (*it)->showMinimized();
        return;
    }
    if (name == QLatin1String("FecharTodas1")) {
        const auto children = Area->subWindowList();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            (*it)->close();
        return;
    }
    if (name == QLatin1String("Cascata1"))
        return Area->cascadeSubWindows();
    if (name == QLatin1String("LadoaLado1"))
        return Area->tileSubWindows();
    if (name == QLatin1String("FluxodeCaixa2"))
        return fluxoDeCaixa();
    // An area that registers its own "Controle de Boletos" (the profile chooser) runs it.
    if (name == QLatin1String("GeraBoleto1") && !FormCatalog::instance().command(name))
        return geraBoleto();
    // The pending payables and receivables are generated before the cash-flow window opens, with
    // no FluxoDeCaixa check here, unlike fluxoDeCaixa().
    if (name == QLatin1String("MovimentaesRecebidas1")) {
        GeraContasPagarPendentes();
        GeraContasReceberPendentes();
        return MenuItem(QStringLiteral("FluxodeCaixa1"))->Click();
    }
    if (name == QLatin1String("ListadePreoporFornecedor1"))
        return listaPorFornecedor(name, QString());
    if (name == QLatin1String("ListadePreoPAtacadoporFornecedor1"))
        return listaPorFornecedor(name, QStringLiteral("S"));
    if (name == QLatin1String("ListadePreoPersonalizada1"))
        return MenuItem(QStringLiteral("NovoCriarListadePreoPersonalizada1"))->Click();
    if (name == QLatin1String("ConsultaListadePreos1")) {
        MessageBox(QStringLiteral("Devido a necessidade de se trabalhar com duas listas de preço, está opção é desabilitada, pois é anexada ao importador de lista de preços, contate o suporte."),
                   QString(), mb::OK);
        return;
    }
    if (name == QLatin1String("AtualizaPreo1")) {
        MessageBox(QStringLiteral("Devido a existência de diferentes listas de preço e formatos, está opção é desabilitada, necessita-se personalizar o importador(Importa Lista de Preço) para a lista de sua necessidade, contate o suporte."),
                   QString(), mb::OK);
        return;
    }
    if (name == QLatin1String("Usurio1")) {
        // The administrator skips the Usuario check; everyone else needs it to be anything but
        // "N".
        if (currentUserCode() != 1)
            ChecaPermissao(QStringLiteral("Usuario"));
        if (!FormCatalog::instance().open(name, this))
            showUnavailable(QStringLiteral("Usuários"));
        return;
    }
    if (name == QLatin1String("ConfiguraodeProdutosNCMCESTCFOP1")) {
        // Stricter than ChecaPermissao: both product columns must be exactly "S", so an empty
        // value also refuses here.
        if (userFlag(QStringLiteral("Produto2")) != QLatin1String("S") || userFlag(QStringLiteral("Produto")) != QLatin1String("S")) {
            ShowMessage(QStringLiteral("Usuário sem permissão."));
            Abort();
        }
        // The product register shares QuProduto with the tax window: it closes through its own
        // close handling (filter, column widths, the list given back), and a product being typed
        // there is never thrown away by opening this window.
        if (TForm* produto = FormCatalog::instance().openForm(QStringLiteral("TFrmProduto"))) {
            // Without DM, the state counts as inactive and the product window just closes.
            const TDataSetState estado = DM() ? DM()->QuProduto->State() : dsInactive;
            if (estado == dsEdit || estado == dsInsert) {
                ShowMessage(QStringLiteral("É necessário Gravar{F6} ou Cancelar{Esc} os dados do Produto antes de prosseguir."));
                produto->BringToFront();
                Abort();
            }
            produto->Close();
        }
        // The stock documents share the product list too: they close through Close() (their
        // list memory, pending rows cancelled), and one holding an unsaved header or item
        // refuses the window until the user saves or cancels it.
        for (const char* form : {"TFrmEntEstoque", "TFrmSaiEstoque"})
            if (TForm* open = FormCatalog::instance().openForm(QLatin1String(form))) {
                if (open->property("alteracaoPendente").toBool()) {
                    ShowMessage(QStringLiteral("É necessário Gravar{F6} ou Cancelar{Esc} a movimentação de estoque antes de prosseguir."));
                    open->BringToFront();
                    Abort();
                }
                open->Close();
            }
        // These windows are deleted outright, with no save check.
        for (const char* form : {"TFrmNFSaida", "TFrmVenda", "TFrmPedido", "TFrmos", "TFrmPedido2", "TFrmOrcamento", "TFrmNFEntrada"})
            if (TForm* open = FormCatalog::instance().openForm(QLatin1String(form)))
                delete open;
        return AbreFormulario(name);
    }
    if (name == QLatin1String("CadastrodeContas1") || name == QLatin1String("CadastramentodeContas1")) {
        // The list window of the same kind (receivables or payables) must close first. Answering
        // No stops with Abort; Yes deletes it without its own close handling.
        const bool receber = name == QLatin1String("CadastrodeContas1");
        if (TForm* list = FormCatalog::instance().openForm(receber ? QStringLiteral("TFrmRecebimento") : QStringLiteral("TFrmPagamento"))) {
            const QString text = receber
                                     ? QStringLiteral(" É necessário fechar o formulário de Recebimento de Contas!  Deseja Fechar ?")
                                     : QStringLiteral(" É necessário fechar o formulário de Pagamentos de Contas!  Deseja Fechar ?");
            if (MessageBox(text, QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes)
                Abort();
            delete list;
        }
        return AbreFormulario(name);
    }
    if (name == QLatin1String("AbreCaixa1")) {
        // Reset on each click: "S" only when the administrator answers No, choosing maintenance;
        // any other user always gets "N", an opening.
        manutencaoCaixa_ = QStringLiteral("N");
        if (currentUserCode() == 1
            && MessageBox(QStringLiteral("SIM - Para abrir o caixa.\nNÃO - Para fazer a manutenção do caixa."),
                          QStringLiteral("Seleção"), mb::YesNo)
                   == MsgResult::No)
            manutencaoCaixa_ = QStringLiteral("S");
        return AbreFormulario(name);
    }
    if (name == QLatin1String("Backup2")) {
        exigeServidor(QStringLiteral("A manutenção de backup só pode ser feita no SERVIDOR de dados do sistema."));
        // The backup folder is created before the window opens, so the window can rely on it
        // existing.
        QDir().mkpath(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Backup\\")));
        return AbreFormulario(name);
    }
    if (name == QLatin1String("EliminarVendaseNFs1")) {
        exigeServidor(QStringLiteral("Esta operação só pode ser feita no SERVIDOR de dados do sistema."));
        return AbreFormulario(name);
    }
    if (name == QLatin1String("ReprocessarSaldodeEstoque1") || name == QLatin1String("ManutenodeProdutos1")) {
        if (name == QLatin1String("ReprocessarSaldodeEstoque1"))
            exigeServidor(QStringLiteral("Esta operação só pode ser feita no SERVIDOR de dados do sistema."));
        for (const char* column : {"ALTERACAOPRECO", "Produto", "Produto2"})
            ChecaPermissao(QLatin1String(column));
        // Passes only for user codes 1 and below; any higher code is refused even after all three
        // columns passed.
        if (currentUserCode() > 1) {
            ShowMessage(SomenteAdministrador);
            Abort();
        }
        if (!FormCatalog::instance().open(name, this))
            showUnavailable(QString::fromUtf8(findMenuDef(name)->caption));
        return;
    }
    if (name == QLatin1String("Lembrete1")) {
        const FormCatalog::Entry* entry = FormCatalog::instance().find(name);
        ChecaPermissao(QStringLiteral("ConfGeral"));
        // When the reminder window is not yet open and QuConfig is only browsing, QuConfig is
        // re-read first; an edit in progress is left alone.
        if (entry && !FormCatalog::instance().openForm(entry->formName) && DM() && DM()->QuConfig->State() == dsBrowse) {
            DM()->QuConfig->Close();
            DM()->QuConfig->Open();
        }
        return AbreFormulario(name);
    }
    if (name == QLatin1String("Agendamento2") && !FormCatalog::instance().find(name)) {
        return AbreFormulario(name);
    }
    if (name == QLatin1String("Agendamento2")) {
        const FormCatalog::Entry* entry = FormCatalog::instance().find(name);
        // The "Preparando a Agenda" notice appears only when the agenda window is not already
        // open, and stays up while it is built.
        if (!FormCatalog::instance().openForm(entry->formName)) {
            auto* status = new TFrmStatusNFe(this);
            status->Mostra(QStringLiteral("Preparando a Agenda"), QStringLiteral("Aguarde..."));
            AbreFormulario(name);
            status->Esconde();
            status->deleteLater();
            return;
        }
        return AbreFormulario(name);
    }
    if (name == QLatin1String("VideosDemonstrativo1") || name == QLatin1String("edmarOnline1")
        || name == QLatin1String("AnyDesk1") || name == QLatin1String("eamViewer1")) {
        showUnavailable(QString::fromUtf8(findMenuDef(name)->caption).remove(QLatin1Char('&')));
        return;
    }
    AbreFormulario(name);
}

void TFrmPrincipal::exigeServidor(const QString& message)
{
    // Any address other than "localhost", including none stored, counts as a terminal and refuses
    // with Abort.
    if (registryAddress() != QLatin1String("localhost")) {
        ShowMessage(message);
        Abort();
    }
}

void TFrmPrincipal::fluxoDeCaixa()
{
    ChecaPermissao(QStringLiteral("FluxoDeCaixa"));
    GeraContasPagarPendentes();
    GeraContasReceberPendentes();
    MenuItem(QStringLiteral("FluxodeCaixa1"))->Click();
}

void TFrmPrincipal::GeraContasReceberPendentes()
{
    if (ContasReceberPendentes)
        ContasReceberPendentes();
    else
        zedmar::GeraContasReceberPendentes();
}

void TFrmPrincipal::GeraContasPagarPendentes()
{
    if (ContasPagarPendentes)
        ContasPagarPendentes();
    else
        zedmar::GeraContasPagarPendentes();
}

void TFrmPrincipal::submenuOpening(QMenu* submenu, const QString& name, const QString& permission)
{
    // The parent item's own check covers the whole submenu; a refusal closes it.
    const HandlerOutcome outcome = guarded([&] {
        if (!permission.isEmpty())
            ChecaPermissao(permission);
        // The financial reports list every document's instalments, so the missing ones are
        // generated each time the submenu opens.
        if (name == QLatin1String("RelFinanceiro")) {
            GeraContasPagarPendentes();
            GeraContasReceberPendentes();
        }
    });
    if (outcome != HandlerOutcome::Completed)
        QTimer::singleShot(0, submenu, &QMenu::close);
}

void TFrmPrincipal::listaPorFornecedor(const QString& name, const QString& modo)
{
    // Retail and wholesale share one form; the form asks ListaAtacado whenever it prints, so
    // an open form switches kind with the item last used.
    AbreFormulario(name);
    // Set after the form opens, so the form's next print reads the mode of this click: "S" for
    // wholesale, empty for retail. When AbreFormulario refuses with Abort, the previous mode
    // stays.
    modoListaAtacado_ = modo;
}

void TFrmPrincipal::geraBoleto()
{
    ChecaPermissao(QStringLiteral("boleto"));
    QString item = QStringLiteral("GeraBoleto11");
    if (DM() && DM()->QuEmpresa) {
        // Read fresh, unless the company window is in the middle of an edit.
        if (DM()->QuEmpresa->State() == dsBrowse || !DM()->QuEmpresa->Active()) {
            DM()->QuEmpresa->Close();
            DM()->QuEmpresa->Open();
        }
        // A column missing from QuEmpresa reads as empty.
        const QString ativo = DM()->QuEmpresa->FindField(QStringLiteral("BOLETOATIVO")) ? DM()->QuEmpresa->FieldByName(QStringLiteral("BOLETOATIVO"))->AsString() : QString();
        const QString ativo3 = DM()->QuEmpresa->FindField(QStringLiteral("BOLETOATIVO3")) ? DM()->QuEmpresa->FieldByName(QStringLiteral("BOLETOATIVO3"))->AsString() : QString();
        // The second profile is chosen only when BOLETOATIVO3 is "S" and BOLETOATIVO is not "S";
        // every other case, and a missing company query, gets GeraBoleto11.
        if (ativo3 == QLatin1String("S") && ativo != QLatin1String("S"))
            item = QStringLiteral("GeraBoleto21");
    }
    AbreFormulario(item);
}

void TFrmPrincipal::trocarUsuario()
{
    if (MessageBox(QStringLiteral(" Trocar Usuário?"), QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes)
        return;
    setEnabled(false);
    sbDataHora->hide();
    ToolBarprincipal->hide();
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    // When EndereçoIP2 holds anything, the switch restarts the whole program instead of opening a
    // login in place.
    if (!reg.ReadString(QStringLiteral("EndereçoIP2")).isEmpty()) {
        SystemServices::instance().restartProgram(0);
        Terminate();
        return;
    }
    // Marks the pending switch for the login that follows; the window stays disabled until that
    // login enables it.
    trocaUsuarioPendente_ = QStringLiteral("S");
    auto* login = new TFrmLogin(this);
    login->Show();
}

// ---------------------------------------------------------------- timers

void TFrmPrincipal::connectionLost()
{
    // Stopped first so the one-second tick cannot raise the same message again while this one is
    // open.
    Timer1->stop();
    MessageBox(QStringLiteral("A conexão com o banco de dados falhou, o Zdmr precisará ser reiniciado."),
               QStringLiteral("Atenção"), mb::OK + mb::SystemModal);
    SystemServices::instance().restartProgram(2000);
    Terminate();
    // Abort() stops the handler that found the failure, after the restart is scheduled and
    // Terminate has run.
    Abort();
}

void TFrmPrincipal::Timer1Timer()
{
    const QDateTime now = Clock::now();
    setStatusPanel(0, Saudacao(now.time()));
    setStatusPanel(1, DataPorExtenso(now.date()));
    setStatusPanel(2, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(now.date(), QLocale::ShortFormat));

    TADOQuery* config = DM() ? DM()->QuConfig : nullptr;
    // The data-centre update runs only from 17:00 on, for users whose RESUMOVENDA is "S", and only
    // when QuConfig is open and holds a row.
    if (config && config->Active() && !config->IsEmpty() && now.time() >= QTime(17, 0)
        && userFlag(QStringLiteral("RESUMOVENDA")) == QLatin1String("S")) {
        TField* data = config->FindField(QStringLiteral("CENTRODADOSDATA"));
        TField* conta = config->FindField(QStringLiteral("CENTRODADOSCONTA"));
        // At most once per day, because the stored date becomes today, and at most 15 times in
        // all, because the count only grows. With a count of 14 the update runs once more, writes
        // 15, and never runs again.
        if (data && conta && data->Value().toDate() != now.date() && conta->AsString().toInt() < 15) {
            try {
                config->Close();
                config->Open();
            } catch (const EAbort&) {
                throw;
            } catch (...) {
                connectionLost();
            }
            config->Edit();
            config->FieldByName(QStringLiteral("CENTRODADOSDATA"))->setValue(now.date());
            config->FieldByName(QStringLiteral("CENTRODADOSCONTA"))->setValue(config->FieldByName(QStringLiteral("CENTRODADOSCONTA"))->AsString().toInt() + 1);
            config->Post();
            TimerCentroDeDados->start();
            quadroAnimacao_ = 0;
        }
    }

    static const QStringList keepAlive = {QStringLiteral("09:00"), QStringLiteral("11:30"), QStringLiteral("13:55"),
                                          QStringLiteral("15:00"), QStringLiteral("17:00"), QStringLiteral("19:00"),
                                          QStringLiteral("21:30"), QStringLiteral("23:01"), QStringLiteral("01:15")};
    const QString hhmm = now.time().toString(QStringLiteral("HH:mm"));
    // The timer fires every second, so ultimaManutencao_ lets each listed minute run once. For
    // example, at 09:00:00 through 09:00:59 only the first tick reopens QuConfig.
    if (hhmm != ultimaManutencao_ && keepAlive.contains(hhmm)) {
        try {
            if (!config)
                throw std::runtime_error("sem conexão");
            config->Close();
            config->Open();
        } catch (const EAbort&) {
            throw;
        } catch (...) {
            connectionLost();
        }
        ultimaManutencao_ = hhmm;
        TField* periodo = config->FindField(QStringLiteral("INVENTANOPERIODO"));
        const QString inventario = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\ZDMRInventario.exe"));
        // The inventory program is launched when INVENTANOPERIODO falls in another year-month than
        // today and the program file exists.
        if (periodo && periodo->Value().toDate().toString(QStringLiteral("yy-MM")) != now.date().toString(QStringLiteral("yy-MM"))
            && QFileInfo::exists(inventario))
            SystemServices::instance().startProgram(inventario, {});
    }
}

void TFrmPrincipal::TimerMobileMSGTimer()
{
    TADOQuery* q = DM() ? DM()->QuMobileMsg : nullptr;
    if (!q)
        return;
    q->Close();
    q->Open();
    QMenu* mobile = Menu(QStringLiteral("Mobile1"));
    TField* msg = q->FindField(QStringLiteral("MSG"));
    // An empty result or a null MSG resets the title to plain "Mobile".
    if (q->IsEmpty() || !msg || msg->IsNull()) {
        mobile->setTitle(QStringLiteral("Mobile"));
        return;
    }
    // The menu is hidden, then shown again by TimerMobileMSGPISCA two seconds later, which
    // produces a blink.
    setComponentVisible(QStringLiteral("Mobile1"), false);
    TimerMobileMSGPISCA->start();
    mobile->setTitle(QStringLiteral("Mobile (") + msg->AsString() + QLatin1Char(')'));
}

// ---------------------------------------------------------------- exit

void TFrmPrincipal::FormCloseQuery(bool& canClose)
{
    // Never true: every way out goes through Terminate, and answering No leaves the window open.
    canClose = false;
    try {
        if (!DM())
            throw std::runtime_error("sem conexão");
        // A cheap query to test the connection; an unreachable server exits without asking. The
        // message depends on the session mode, and modes other than "T" and "L" exit silently.
        DM()->Connect->Execute(QStringLiteral("select * from config"));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        const QString modo = Session::current().mode();
        if (modo == QLatin1String("T"))
            MessageBox(QStringLiteral("Servidor do banco de dados não disponível;\nCertifique-se que a Rede esteja funcionando;\nCertifique-se que o Servidor esteja ligado.\nErro:") + error, QString(), mb::OK);
        else if (modo == QLatin1String("L"))
            MessageBox(QStringLiteral("Servidor do banco de dados (MySql) não disponível.\nErro:") + error
                           + QStringLiteral("\n\nPossíveis causas:\n1 - Computador configurado para suspender a atividade após alguns minutos ocioso, verifique as opções de energia nas configurações do sistema."),
                       QString(), mb::OK);
        Terminate();
        return;
    }
    // A running updater window makes the program quit at once, without the exit question or the
    // cash-box check.
    if (FormCatalog::instance().openForm(QStringLiteral("TFrmAtualizador"))) {
        Terminate();
        return;
    }
    if (MessageBox(QStringLiteral(" Sair do Sistema?"), QString(), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;
    FechaCaixaSaida();
    Terminate();
}

void TFrmPrincipal::FechaCaixaSaida()
{
    TADOQuery* banco = DM()->QuBanco;
    TADOQuery* caixa = DM()->QuCaixa;
    banco->Close();
    banco->SQL.Clear();
    banco->SQL.Add(QStringLiteral("select * from banco"));
    banco->SQL.Add(QStringLiteral("order by nomban"));
    banco->Open();
    // Both the user's CAIXA right and the configuration's CAIXA must be "S"; an inactive QuConfig
    // counts as no control.
    const bool usuarioCaixa = userFlag(QStringLiteral("CAIXA")) == QLatin1String("S");
    TField* configCaixa = DM()->QuConfig->Active() ? DM()->QuConfig->FindField(QStringLiteral("CAIXA")) : nullptr;
    const bool controle = configCaixa && configCaixa->AsString() == QLatin1String("S");
    for (banco->First(); !banco->Eof(); banco->Next()) {
        caixa->Close();
        caixa->SQL.Clear();
        caixa->SQL.Add(QStringLiteral("select * from caixa where codban= :codban"));
        // Newest cash box first, so the status checked is the bank's latest box.
        caixa->SQL.Add(QStringLiteral("order by codcai desc"));
        caixa->ParamByName(QStringLiteral("codban")).setValue(banco->FieldByName(QStringLiteral("CODBAN"))->Value());
        caixa->Open();
        if (usuarioCaixa && controle && !caixa->IsEmpty()
            && caixa->FieldByName(QStringLiteral("CONFIRMACAI"))->AsString() == QLatin1String("A")
            && [] { const QTime t = Clock::time(); return QTime(t.hour(), t.minute(), t.second()) > QTime(17, 45, 0); }()) {
            if (MessageBox(QStringLiteral("Deseja fechar o Caixa ?"), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes) {
                // Yes opens the closing window and Abort stops the exit, leaving the program
                // running.
                MenuItem(QStringLiteral("FechaCaixa1"))->Click();
                Abort();
            }
            // No quits at once, even when later banks still have open boxes.
            Terminate();
            Abort();
        }
    }
}

#pragma once
// TFrmPrincipal: the program's frame window. Its menu items are the command bus of the whole
// program: a form that needs another form asks the catalogue for the item
// (FormCatalog::instance().openItem("Clientes1"), which clicks it here), so the permission check and the open-or-focus rule apply on every road into a form. The
// forms themselves come from the areas through FormCatalog; an item whose form is not
// registered opens a window saying the feature is not available in this version.

#include "platform/forms/TForm.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;
class QToolBar;

namespace zedmar {
class TMenuItem;
}

class TFrmPrincipal : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmPrincipal(QWidget* owner = nullptr);
    ~TFrmPrincipal() override;

    // ---- services for the other forms
    /// "N" in the current user's column `column` shows "Usuário sem permissão!" and stops
    /// the action silently; any other value (also empty or null) lets it go on.
    void ChecaPermissao(const QString& column);
    static bool FormAberto(const void* form);
    /// The open-or-focus rule for a menu item: its permission column, then the catalogue.
    void AbreFormulario(const QString& itemName);
    void EditaRelatorio(const QString& templateName);
    void FechaNFSaida();
    QString ManutencaoCaixa() const { return manutencaoCaixa_; }
    /// "S" while the supplier price list form was last opened from the wholesale item.
    QString ListaAtacado() const { return modoListaAtacado_; }
    void setModoListaAtacado(const QString& value) { modoListaAtacado_ = value; }
    /// The instalments of sales documents (receivables) and incoming invoices (payables) that
    /// have no row yet (app/ContasPendentes.h). A hook that is set runs in place of the work
    /// (tests count the calls with them).
    void GeraContasReceberPendentes();
    void GeraContasPagarPendentes();
    static std::function<void()> ContasReceberPendentes;
    static std::function<void()> ContasPagarPendentes;
    /// The first ordinary file matching a system path with a mask ("c:\Zedmar\x\*.csv").
    static QString PrimeiroArquivo(const QString& mask);
    static QString Saudacao(const QTime& time);
    static QString DataPorExtenso(const QDate& date);
    /// "Calculadora": the desktop's calculator, the first of `Calculadoras()` that starts, or
    /// the program's own when the desktop has none.
    void AbreCalculadora();
    /// The desktops' calculators, tried in order.
    static const QStringList& Calculadoras();

    // ---- components
    zedmar::TMenuItem* MenuItem(const QString& name) const;
    QMenu* Menu(const QString& name) const;
    /// A menu item, top-level menu or toolbar button by component name.
    void setComponentVisible(const QString& name, bool visible);
    bool isComponentVisible(const QString& name) const;
    void setComponentEnabled(const QString& name, bool enabled);
    QAction* ToolButton(const QString& name) const { return tools_.value(name); }
    QToolBar* ToolBarprincipal = nullptr;
    QStatusBar* sbDataHora = nullptr;
    QLabel* sthintsprincipal = nullptr;
    QMdiArea* Area = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QString StatusPanel(int index) const;
    void setStatusPanel(int index, const QString& text);
    QTimer* Timer1 = nullptr;
    QTimer* TimerMobile = nullptr;
    QTimer* TimerCentroDeDados = nullptr;
    QTimer* TimerMobileMSG = nullptr;
    QTimer* TimerMobileMSGPISCA = nullptr;

    // ---- timers and exit
    void Timer1Timer();
    void TimerMobileMSGTimer();
    /// The close request: connection test, confirmation, cash check, end of the process.
    void FormCloseQuery(bool& canClose) override;
    void FechaCaixaSaida();
    QString UltimaManutencaoConexao() const { return ultimaManutencao_; }

    /// Ends the process with exit code 0 (tests replace it to see that it happened).
    static std::function<void()> Terminate;
    /// The window shown for a feature of a later version; tests read its name.
    static const QString& NaoDisponivelMensagem();

    static TFrmPrincipal* instance();

protected:
    void FormShow() override;

private:
    void buildMenu();
    void buildToolBar();
    void runItem(const QString& name);
    void submenuOpening(QMenu* submenu, const QString& name, const QString& permission);
    void listaPorFornecedor(const QString& name, const QString& modo);
    void showUnavailable(const QString& caption);
    void connectionLost();
    void trocarUsuario();
    void fluxoDeCaixa();
    void geraBoleto();
    void exigeServidor(const QString& message);

    QPointer<zedmar::TForm> calculadora_;

    QHash<QString, zedmar::TMenuItem*> items_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, QAction*> tools_;
    QHash<QString, QAction*> separators_;
    QList<QLabel*> panels_;
    QString manutencaoCaixa_;
    QString modoListaAtacado_;
    QString ultimaManutencao_;
    QString trocaUsuarioPendente_;
    int quadroAnimacao_ = 0;
};

/// The program's main window (created first at start).
TFrmPrincipal* FrmPrincipal();

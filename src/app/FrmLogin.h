#pragma once
// TFrmLogin: the login window. "&Entrar" opens the database (starting the local server on the
// server workstation), recognises a database older than the program, checks the user against
// the stored salted password hash, fixes the login values the whole program reads, applies
// the user's rights to the main window and enables it.

#include "platform/forms/TForm.h"
#include "platform/server/EmbeddedServer.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;
class QRadioButton;

class TFrmLogin : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmLogin(QWidget* owner = nullptr);

    // Login values of the run (they outlive the window).
    static int UsuarioAtual();
    static QString ModoServidor();
    static int TotalProdutos();
    static QString AtualizacaoPendente();
    /// Tests set the values a login would.
    static void setLoginValues(int usuario, const QString& modo);

    static QString SaudacaoLogin(const QTime& time);
    /// "N" when this workstation's config.ini forbids changing the network set-up.
    static QString LePermissaoRede();
    static void SincronizaUsuarioRede(const QString& rede);

    /// Starts this workstation's database server when it does not run (the server
    /// workstation's "localhost"); tests replace it.
    static std::function<void()> IniciaServidorLocal;
    /// The instance that IniciaServidorLocal starts: the program home's mysql5 at port 3307;
    /// tests point it at a scratch folder and a free port.
    static std::function<zedmar::ServerSettings()> ServidorLocal;

    /// True when `address` answers with HTTP status 200 or 302 ("http://" is put in front of
    /// an address without a scheme). False when it cannot be reached within the time-out.
    static bool UrlDisponivel(const QString& address, int timeoutMs = 10000);

    void cxButton2Click();

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Password = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QLabel* pnl4 = nullptr;
    QGroupBox* GroupConectar = nullptr;
    QRadioButton* RBServidor1 = nullptr;
    QRadioButton* RBServidor2 = nullptr;

protected:
    void FormShow() override;
    void FormClose(zedmar::TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void status(const QString& text);
    void falhaConexao();
    bool released_ = false;
};

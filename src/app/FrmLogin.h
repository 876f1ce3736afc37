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

namespace zedmar {
/// The rule on capitals of logins and passwords: every letter becomes upper case as it is
/// typed or set, in the login window and in the users window alike, so that what a user
/// was given in one is what the other compares.
void MaiusculasAoDigitar(QLineEdit* edit);
} // namespace zedmar

class TFrmLogin : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmLogin(QWidget* owner = nullptr);

    // Login values of the run (they outlive the window). The user, the mode and the company
    // are in the Session the login begins.
    static int TotalProdutos();
    static QString AtualizacaoPendente();

    /// The administrator of a new installation (seeded rows): login and password "QAXO".
    /// The first login with it (the password still stored as the set-up wrote it) asks for a
    /// new one before going on.
    static QString LoginPadrao();
    static QString SenhaPadrao();

    static QString SaudacaoLogin(const QTime& time);
    /// "N" when this workstation's config.ini forbids changing the network set-up.
    static QString LePermissaoRede();
    static void SincronizaUsuarioRede(const QString& rede);

    /// Starts this workstation's database server when it does not run (the server
    /// workstation's "localhost"); tests replace it.
    static std::function<void()> IniciaServidorLocal;
    /// On the server workstation, once: a server still on the password every installation
    /// shared (made by an older version) gets the server set-up's accounts, and the set-up's
    /// last screen tells the terminals' account. True when it did. Tests replace it.
    static std::function<bool()> ProtegeServidorLocal;
    /// The instance that IniciaServidorLocal starts: the program home's mysql5 at port 3307;
    /// tests point it at a scratch folder and a free port.
    static std::function<zedmar::ServerSettings()> ServidorLocal;

    /// True when `address` answers with HTTP status 200 or 302 ("http://" is put in front of
    /// an address without a scheme). False when it cannot be reached within the time-out.
    static bool UrlDisponivel(const QString& address, int timeoutMs = 10000);
    /// The same question asked in the background: returns at once, and `resposta` runs later
    /// on `context`'s thread with the answer (not at all when `context` is gone by then).
    static void PerguntaUrl(const QString& address, QObject* context, std::function<void(bool disponivel)> resposta,
                            int timeoutMs = 10000);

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
    bool trocaSenhaPadrao(int codigo, const QString& login);
    bool released_ = false;
};

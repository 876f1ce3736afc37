#pragma once
// TFrmLogin: the login window. "&Entrar" opens the database (starting the local server on the
// server workstation), recognises a database older than the program, checks the user against
// the stored salted password hash, fixes the login values the whole program reads, applies
// the user's rights to the main window and enables it.

#include "platform/forms/TForm.h"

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

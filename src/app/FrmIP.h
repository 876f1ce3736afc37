#pragma once
// TFrmIP: the set-up of a workstation as the database server (its own database server runs
// from the program's home folder) or as a terminal of another computer. The choice is stored
// in the per-user registry and the program starts again from it.

#include "platform/forms/TForm.h"
#include "platform/server/EmbeddedServer.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

class TFrmIP : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmIP(QWidget* owner = nullptr);

    void cxButton2Click();
    /// Looks for servers near this computer's address and offers them in TFrmIPNomePC.
    void ProcuraComputadores();
    /// Takes the server connected in TFrmIPNomePC, if any, and connects to it.
    void Timer1Timer();

    /// This computer's IPv4 address; tests give one on the loopback range.
    static std::function<QString()> IPLocal;
    /// The host name of an IPv4 address by reverse lookup, or "Não foi possível
    /// conectar-se ao Servidor." when none is found.
    static std::function<QString(const QString& ip)> NomeDoHost;
    /// The 16 addresses searched around `ip` (its own excluded).
    static QStringList CandidatosDaRede(const QString& ip);

    /// What the server choice made, for the set-up's last screen.
    struct ServidorPreparado {
        bool baseNova = false;    ///< the installation's database was created now
        QString usuarioTerminais; ///< the account terminals connect with
        QString senhaTerminais;   ///< and its password
    };
    /// Prepares this workstation's database for the server choice: the local server (of
    /// `settings`) is created and started; root gets a random password of its own (stored
    /// protected) and may log in from this computer only; the database is created and
    /// brought to the current structure; the terminals' account gets the rights the program
    /// needs on it. Tests replace it.
    static std::function<ServidorPreparado(const zedmar::ServerSettings& settings)> PreparaServidor;
    /// The set-up's last screen for the server choice: how to log in the first time and what
    /// a terminal's set-up asks for.
    static QString TextoServidorPronto(const ServidorPreparado& preparado, const QString& endereco);

    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    /// The terminal's database account on the server: user and password (the password is
    /// never shown: empty keeps the one stored).
    QLabel* LabelUsuario = nullptr;
    QLineEdit* EditUsuario = nullptr;
    QLabel* LabelSenha = nullptr;
    QLineEdit* EditSenha = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton4 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void FormShow() override;
    void FormClose(zedmar::TCloseAction& action) override { action = zedmar::caFree; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostraTerminal();
    QString terminal_;
};

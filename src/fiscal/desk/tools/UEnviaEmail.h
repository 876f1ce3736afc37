#pragma once
// The e-mail that carries a note's XML and DANFE: recipients, subject and body prepared for
// the desk, which sends through the NF-e component when the result is "S"; and the mail
// account of the settings row. The account's password lives in the secret store, never in
// the row and never shown.

#include "fiscal/desk/tools/DialogoDesk.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace zedmar {
class TDBCheckBox;
class TDBEdit;
class TDBMemo;
}

namespace zedmar::desktools {

/// The mail presets of the settings page.
enum class Provedor { Outros, Gmail, Hotmail, Yahoo };

/// The preset an account's user name points to ("" for none): the later tests win.
Provedor ProvedorDoUsuario(const QString& usuario);

class TFrmEnviaEmail : public DialogoDesk {
    Q_OBJECT
public:
    explicit TFrmEnviaEmail(QWidget* owner);

    /// "Enviar".
    void BtnEnviarClick();
    /// "&Gravar" / "Cancelar" of the settings page.
    void BtnGravarClick();
    void BtnCancelarClick();
    /// A preset's click: the row in editing with the provider's host, port and encryption.
    void AplicaProvedor(Provedor p);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabEmail = nullptr;
    QWidget* TabConfig = nullptr;
    QLineEdit* EditPara = nullptr;
    QLineEdit* EditAssunto = nullptr;
    QPlainTextEdit* MemoMensagem = nullptr;
    QLineEdit* EditAnexo1 = nullptr;
    QLineEdit* EditAnexo2 = nullptr;
    QPushButton* BtnEnviar = nullptr;

    QRadioButton* RadioOutros = nullptr;
    QRadioButton* RadioGmail = nullptr;
    QRadioButton* RadioHotmail = nullptr;
    QRadioButton* RadioYahoo = nullptr;
    TDBEdit* DBEditSMTP = nullptr;
    TDBEdit* DBEditPorta = nullptr;
    TDBEdit* DBEditUsuario = nullptr;
    TDBEdit* DBEditNome = nullptr;
    QLineEdit* EditSenha = nullptr; ///< a new password only; empty keeps the stored one
    TDBEdit* DBEditAssunto = nullptr;
    TDBEdit* DBEditContador = nullptr;
    TDBMemo* DBMemoTexto = nullptr;
    TDBCheckBox* DBCheckSSL = nullptr;
    TDBCheckBox* DBCheckTSL = nullptr;
    TDBCheckBox* DBCheckLeitura = nullptr;
    TDBCheckBox* DBCheckContador = nullptr;
    TDBCheckBox* DBCheckVendedor = nullptr;
    QPushButton* BtnGravar = nullptr;
    QPushButton* BtnCancelar = nullptr;
    QToolButton* BtnAjuda = nullptr;
    QToolButton* BtnFechar = nullptr;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostraConfiguracoes();
    void saiuDoUsuario();
    void saiuDoSmtp();
    void ofereceVideo(Provedor p);
    QRadioButton* radio(Provedor p) const;
    Provedor selecionado_ = Provedor::Outros;
};

TFrmEnviaEmail* FrmEnviaEmail();
/// "S" when the last showing ended with "Enviar" accepted, otherwise "N".
QString ResultadoEnvioEmail();

} // namespace zedmar::desktools

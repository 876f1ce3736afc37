#pragma once
// TFrmSobre: the program's name and version and the product's contact data. The web address
// and the logo open the product's site with the desktop's handler. The support phone is the
// installation's own (config.ini [CONFIGURACOES] TELEFONESUPORTE) and shows only when filled.

#include "platform/forms/TForm.h"

#include <QString>

class QLabel;

class TFrmSobre : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmSobre(QWidget* owner = nullptr);

    /// The program's version (as in the main window's caption).
    static const QString Versao;
    /// The product's web site, opened by the address and the logo.
    static const QString Site;
    static const QString EmailSuporte;
    /// The support phone the installation fills in (empty: the line is not shown).
    static QString TelefoneSuporte();

    /// A click on the address or the logo.
    void AbreSite();

    QLabel* Image1 = nullptr;
    QLabel* LblNome = nullptr;
    QLabel* LblVersao = nullptr;
    QLabel* LblSite = nullptr;
    QLabel* LblEmail = nullptr;
    QLabel* LblTelefone = nullptr;

protected:
    void FormClose(zedmar::TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

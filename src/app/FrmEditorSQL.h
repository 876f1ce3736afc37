#pragma once
// Two small windows that run literal SQL on the database through the data module's command
// Command1, for an administrator or a support person: the editor TFrmEditorSQL (the whole
// text as one statement) and the console TFrmConsultaGlobal (a script split at every ";").
// Neither shows rows. Both need the user's right ConsultaGlobal (the menu items check it).

#include "platform/forms/TForm.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFrmEditorSQL : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmEditorSQL(QWidget* owner = nullptr);
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPushButton* cxButton3 = nullptr; ///< "Executar {F6}"
    QPushButton* cxButton2 = nullptr; ///< "Apagar {F8}"
    QPushButton* cxButton1 = nullptr; ///< "Fechar"
    void Executa();

protected:
    void FormActivate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormClose(zedmar::TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class TFrmConsultaGlobal : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmConsultaGlobal(QWidget* owner = nullptr);
    QLineEdit* FilenameEdit1 = nullptr;
    QPushButton* BtnArquivo = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* cxExecutar = nullptr;
    QPushButton* cxButton5 = nullptr;
    /// The file named in FilenameEdit1 into Memo1 (what leaving the edit does).
    void CarregaArquivo();
    void Executa();
    /// The statements a script runs: each ends at a ";" (kept), within its first 20,000
    /// characters; text after the last ";" is not run.
    static QStringList Comandos(const QString& script);

protected:
    void FormClose(zedmar::TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

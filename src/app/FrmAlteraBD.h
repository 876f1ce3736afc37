#pragma once
// TFrmAlteraBD ("Manutenção de Backup"), on the server workstation only: installs and removes
// the automatic backup (an external backup tool that reads backup.ini, started with the user's
// session) and restores a saved copy of the data folder. The restore checks every step: the
// server has stopped, the live folder is put aside, the copy is complete, the server answers
// and the schema is brought up to date; a failed step puts the live folder back.
//
//   FrmPrincipal()->MenuItem("Backup2")->Click();

#include "platform/forms/TForm.h"

#include <QTime>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class QTimer;

class TFrmAlteraBD : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmAlteraBD(QWidget* owner = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QListWidget* ShellListView1 = nullptr; ///< the backup's target: folders of the computer
    QLabel* Label2 = nullptr;
    QTimeEdit* dxTimeEdit1 = nullptr;
    QPushButton* cxSelecionar = nullptr;   ///< "Configurar / Instalar"
    QPushButton* cxButton1 = nullptr;      ///< "Desinstalar"
    QPushButton* cxButton4 = nullptr;      ///< "Voltar" (target list)
    QListWidget* ShellListView2 = nullptr; ///< the copies below the program folder
    QLabel* Label3 = nullptr;
    QPushButton* cxButton2 = nullptr; ///< "Restaurar Backup"
    QPushButton* cxButton3 = nullptr; ///< "Voltar" (copies)
    QPushButton* BtnAjuda = nullptr;
    QPushButton* cxButton9 = nullptr; ///< "Fechar"
    QTimer* Timer1 = nullptr;

    /// The folder each list shows (empty in the target list: the computer itself).
    QString PastaDestino() const { return pasta1_; }
    QString PastaRestauracao() const { return pasta2_; }
    void AbrePastaDestino(const QString& pasta);
    void AbrePastaRestauracao(const QString& pasta);

    void Instala();
    void Desinstala();
    void Restaura();
    /// Enables "Restaurar Backup" when the shown folder is a data folder (it holds the
    /// databases mysql, zedmar and performance_schema).
    void VerificaPastaDados();

    /// backup.ini's text for a target folder and a time ("hh:mm:ss"), CR LF lines.
    static QByteArray TextoBackupIni(const QString& destino, const QString& horario);
    /// The name and program of the backup tool's session start entry.
    static QString NomeInicializacao() { return QStringLiteral("HN_Backup_Zedmar"); }
    static QString ProgramaBackup();

protected:
    void FormClose(zedmar::TCloseAction& action) override;

private:
    void buildControls();
    void preenche(QListWidget* lista, const QString& pasta, bool ocultas);
    void sobe(int niveis);

    QString pasta1_;
    QString pasta2_;
};

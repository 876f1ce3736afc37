#pragma once
// TFrmUsuario: the users of the installation, their passwords, reference resolution, links to
// salespeople and the "S"/"N" rights the login applies to the main window; also the credit
// settings of config with the button that gives every customer the same credit limit.
// TFrmUsuarioRel: the report rights of the same user row, shown modally from the rights tab.
//
// The window works on the data module's QuUsuario/DsUsuario: after login the query holds only
// the logged-in user's row, or every row for the administrator (code 1), who alone may create
// and delete users and reach the other tabs.
//
// Passwords are never shown: the two password edits start empty, a typed password is stored
// as its PasswordHash, and a save with both edits untouched keeps the stored hash.

#include "platform/forms/TForm.h"

#include <QList>
#include <QMap>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TADOQuery;
class TField;

namespace zedmar {

/// Adds the users and permissions window to the main window's form catalogue.
void registerUsuarioForm();

class TFrmUsuario : public TForm {
    Q_OBJECT
public:
    explicit TFrmUsuario(QWidget* owner);

    /// The navigator's buttons, in the order they are shown.
    enum Botao { nbFirst,
                 nbPrior,
                 nbNext,
                 nbLast,
                 nbInsert,
                 nbDelete,
                 nbEdit,
                 nbPost,
                 nbCancel };
    /// Runs a navigator button as a click does (refusals end silently after their message).
    void NavegadorClick(int botao);

    /// The check box of a rights column of the rights and limits tabs ("BANCO"), or nullptr.
    QCheckBox* Permissao(const QString& coluna) const;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;

    QLineEdit* DBEdit1 = nullptr;     // code
    QLabel* LabelAdm = nullptr;       // "Usuário Administrador"
    QLineEdit* DBEdit2 = nullptr;     // login
    QLineEdit* Edit1 = nullptr;       // password
    QLineEdit* Edit2 = nullptr;       // confirmation
    QLineEdit* DBEdit3 = nullptr;     // name
    QComboBox* DBComboBox1 = nullptr; // reference resolution
    QGroupBox* GroupVendas = nullptr;
    QComboBox* DBLookupComboBox1 = nullptr; // CODVEN
    QPushButton* cxButtonVendedor1 = nullptr;
    QPushButton* cxButtonDesvincula1 = nullptr;
    QGroupBox* GroupMobile = nullptr;
    QComboBox* DBLookupComboBox2 = nullptr; // CODVENMOBILE
    QPushButton* cxButtonVendedor2 = nullptr;
    QPushButton* cxButtonDesvincula2 = nullptr;

    QWidget* cxDBNavigator1 = nullptr;
    QList<QToolButton*> BotoesNavegador;
    QLabel* LabelRegistro = nullptr;

    QLabel* LabelUsuario = nullptr;  // rights tab
    QLabel* LabelUsuario2 = nullptr; // limits tab
    QPushButton* cxOpcoes = nullptr;
    QLineEdit* DBEditLimDescProd = nullptr;
    QLineEdit* DBEditLimDescTotVen = nullptr;
    QGroupBox* GroupCredito = nullptr;
    QCheckBox* DBCheckLimiteCredito = nullptr;
    QLineEdit* DBEditLimiteCredito = nullptr;
    QPushButton* cxInserir = nullptr;

    QTableWidget* GridUsuarios = nullptr;

    QPushButton* cxFechar = nullptr;
    QPushButton* cxAjuda = nullptr;

protected:
    void FormActivate() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool Administrador();
    static TADOQuery* Usuarios();
    bool Editando() const;
    void GaranteEdicao();

    void CarregaRegistro();
    void CarregaCampos();
    void AtualizaStatus();
    void CarregaVendedores();
    void CarregaLista();
    void LarguraColunas();

    void Inserir();
    void Excluir();
    void Alterar();
    void Cancelar();
    void Gravar();
    void Navegar(int botao);

    void SaiLogin();
    void SaiSenha(QLineEdit* edit);
    void EscolheVendedor(QComboBox* combo, const QString& coluna, bool avisa);
    void DesvinculaVendedor(const QString& coluna);
    void InserirLimiteCredito();
    void MudouAba(int indice);
    void EntraAba(int indice);
    void CarregaConfig();
    void GravaConfig();
    QString TextoUsuario() const;

    QList<QPair<QCheckBox*, QString>> permissoes_;
    QString loginLembrado_;
    bool senhaDigitada_ = false;
    bool carregando_ = false;
    bool escrevendo_ = false;
    bool trocandoAba_ = false;
    int abaAtual_ = 0;
};

class TFrmUsuarioRel : public TForm {
    Q_OBJECT
public:
    explicit TFrmUsuarioRel(QWidget* owner = nullptr);

    /// The program's one report-rights dialog, made on first use.
    static TFrmUsuarioRel* instance();

    /// The check box of a report-rights column ("PEDDIARIO"), or nullptr.
    QCheckBox* Permissao(const QString& coluna) const;
    /// Shows the current user row's report rights.
    void Carrega();

    QPushButton* cxButton1 = nullptr; // "Fechar"

protected:
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    QList<QPair<QCheckBox*, QString>> permissoes_;
};

} // namespace zedmar

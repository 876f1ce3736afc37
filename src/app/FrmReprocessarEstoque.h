#pragma once
// The two windows on the work table `reprocessarestoque`: the stock reprocessing
// (TFrmReprocessarEstoque: each visible product's stock recomputed from all its documents,
// listed beside the current stock, corrected or dropped by the administrator, then written
// into the products) and the stock movement by period (TFrmEstoquePorPeriodoConf: the same
// sums within two dates, nothing written back). Both share the list, its search and sorting,
// the keys, the navigator and the search settings of ConsultaPreco.ini.
//
//   FrmPrincipal()->MenuItem("ReprocessarSaldodeEstoque1")->Click();  // server, rights, admin
//   FrmPrincipal()->MenuItem("ConsultaEstoqueporPerodo1")->Click();

#include "app/EstoqueConferencia.h"
#include "platform/forms/TForm.h"

#include <QList>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zedmar {
class TDBGrid;
class TDBNavigator;
} // namespace zedmar

class TFrmEstoqueConferencia : public zedmar::TForm {
    Q_OBJECT
public:
    ~TFrmEstoqueConferencia() override;

    // Module boxes in the order of zedmar::TabelasModulos(), then the options.
    QCheckBox* cxNFE = nullptr;
    QCheckBox* cxENT = nullptr;
    QCheckBox* cxVEN = nullptr;
    QCheckBox* cxPED = nullptr;
    QCheckBox* cxNFS = nullptr;
    QCheckBox* cxOS = nullptr;
    QCheckBox* cxPED2 = nullptr;
    QCheckBox* cxSAI = nullptr;
    QCheckBox* cxNFSMesmo = nullptr;
    QCheckBox* cxEmbalagem = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* cxCheckBox1 = nullptr; ///< "Consulta Aproximada"
    QRadioButton* rbDescricao = nullptr;
    QRadioButton* rbCodBarras = nullptr;
    QRadioButton* rbCodInterno = nullptr;
    QRadioButton* rbCodigo = nullptr;
    QRadioButton* rbQtdAtual = nullptr;
    QRadioButton* rbQtdRep = nullptr;
    QGroupBox* GroupBox1 = nullptr; ///< "Registro n de m"
    zedmar::TDBGrid* dxDBGrid1 = nullptr;
    zedmar::TDBNavigator* DBNavigator1 = nullptr;
    QPushButton* BtnImprimir = nullptr;
    QPushButton* cxButton9 = nullptr;
    QPushButton* cxButton8 = nullptr;
    QPushButton* cxButton5 = nullptr;

    /// The check's options as the boxes stand.
    zedmar::OpcoesEstoque Opcoes() const;
    /// Runs the search of Edit1 on the list (column of the chosen radio button).
    void Pesquisa();
    /// Sorts the list by the grid column `column` (direction flips at every call).
    void OrdenaLista(int column);
    void Imprime();
    /// The list's column of each module box (hidden with the box).
    static QString ColunaDoModulo(int modulo);

protected:
    TFrmEstoqueConferencia(QWidget* owner, const QString& name, bool periodo);
    void FormShow() override;
    void FormClose(zedmar::TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void resizeEvent(QResizeEvent* event) override;

    /// "NF de Entrada/Compra" and the others, with the period window's own texts.
    virtual QStringList LegendasModulos() const = 0;
    virtual QString Modelo() const = 0;
    /// The rows of each module's table, for its caption.
    static QList<qint64> ContaModulos();
    void Calcula(const QString& pergunta);
    void AtualizaStatus();
    QList<QCheckBox*> modulos() const;

    bool periodo_;
    QWidget* barraBotoes_ = nullptr;

private:
    void buildControls();
    QString colunaPesquisa() const;
    void larguras();
    void leConfiguracao();
    void gravaConfiguracao();

    QString ordem_;
    bool ascendente_ = true;
};

class TFrmReprocessarEstoque : public TFrmEstoqueConferencia {
    Q_OBJECT
public:
    explicit TFrmReprocessarEstoque(QWidget* owner = nullptr);
    QPushButton* cxButton2 = nullptr; ///< "2 - Reprocessar Estoque"
    /// "1 -Verificar Estoque".
    void Verifica();
    /// "2 - Reprocessar Estoque": the listed rows' recomputed quantity into the products.
    void Reprocessa();

protected:
    QStringList LegendasModulos() const override;
    QString Modelo() const override { return QStringLiteral("ReprocessaEstoque.rtm"); }
};

class TFrmEstoquePorPeriodoConf : public TFrmEstoqueConferencia {
    Q_OBJECT
public:
    explicit TFrmEstoquePorPeriodoConf(QWidget* owner = nullptr);
    QDateEdit* DateEdit1 = nullptr;
    QDateEdit* DateEdit2 = nullptr;
    /// "Consultar Estoque".
    void Consulta();

protected:
    QStringList LegendasModulos() const override;
    QString Modelo() const override { return QStringLiteral("ReprocessaEstoqueConf.rtm"); }
    void FormShow() override;
};

#pragma once
// The product tax configuration window: every visible product in one editable grid with its
// fiscal columns (unit, CFOP within and outside the state, NCM, CEST, CSOSN, CST, PIS, COFINS
// and their rates, origin, other expenses, GTIN/EAN, tax-benefit code, negative stock,
// commission). The list is narrowed by a search text on a chosen column and by section and
// group. The first change of a column in a list asks whether every listed product should get
// the same value, and on Yes writes it to each of them. A hidden group writes per-state ST and
// ICMS presets into the NCM rows of the listed products.
//
// Opening fills the empty tax columns of every product with the firm's defaults and links
// products that carry an NCM code but no NCM key to their ncm row.

#include "platform/forms/TForm.h"

#include <QList>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TField;

namespace zedmar::print {
class Report;
class ReportLayout;
} // namespace zedmar::print

namespace zedmar {

class TFrmProdutoConfig;
class ProdutoConfigModel;

/// The product grid of the window: lookup columns edit through a list of the lookup table,
/// the negative-stock column is a check box, the others take typed text. It offers no insert
/// and no delete.
class ProdutoConfigGrid : public QTableView {
    Q_OBJECT
public:
    ProdutoConfigGrid(TFrmProdutoConfig* form, const QString& name);
    ProdutoConfigModel* gridModel() const { return model_; }
    /// Reads the rows again from the product query.
    void Refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void syncCurrent();
    ProdutoConfigModel* model_;
    bool syncing_ = false;
};

class TFrmProdutoConfig : public TForm {
    Q_OBJECT
public:
    explicit TFrmProdutoConfig(QWidget* owner);
    ~TFrmProdutoConfig() override;

    /// The columns of the grid, left to right.
    enum Coluna {
        colIDEPRO,
        colCODIGO,
        colDESPRO,
        colUN,
        colCFOPD,
        colCFOPF,
        colNCM,
        colCEST,
        colCSOSN,
        colCST,
        colPIS,
        colALIPIS,
        colCOFINS,
        colALICOFINS,
        colORIGEM,
        colAOUTRADESP,
        colEAN,
        colCBENEF,
        colESTNEGATIVO,
        colCOMPRO,
        colCount
    };
    static QString ColumnTitle(int column);

    /// The long text of a code (CST "00", PIS "01", COFINS "01", origin "0"); empty when the
    /// code is not in its table.
    static QString TextoCST(const QString& code);
    static QString TextoPIS(const QString& code);
    static QString TextoCOFINS(const QString& code);
    static QString TextoOrigem(const QString& code);

    /// Forgets the ask-once answers of every column (a new list).
    static void LimpaPerguntas();

    // ---- operations (public: the grid and the tests run them as the user does)
    void AtualizaStatus();
    void GravaFiltro();
    void OrdenaLista(const QString& title);
    void Edit1Change();
    void Edit1KeyDown();
    void cxCheckBox2Click();
    void cxCheckBox3Click();
    void RxDBLookupCombo1Change();
    void RxDBLookupCombo2Change();
    void dxDBGrid1ColumnClick(int column);
    void cxSelecionarClick();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton5Click();
    void cxButton6Click();
    void cxButton7Click(); ///< ST preset
    void cxButton4Click(); ///< ICMS preset
    void cxButton8Click();
    void cxButton9Click();
    /// A cell of the grid received `value` (a lookup column's key, a typed text, or the new
    /// check state): the field is written, the column's question asked once per list, and the
    /// edit finished (post and the bulk updates that were accepted).
    void CellEdited(int row, int column, const QVariant& value);

    QString searchColumn() const;
    QString sortDirection() const;

    // ---- components
    QLabel* Label1 = nullptr;
    QPushButton* cxButton5 = nullptr;
    QPushButton* cxButton8 = nullptr;
    QPushButton* cxButton9 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* cxCheckBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QList<QRadioButton*> radios; ///< cxRadioButton1 ... cxRadioButton10
    QGroupBox* GroupBox3 = nullptr;
    QComboBox* RxDBLookupCombo1 = nullptr;
    QCheckBox* cxCheckBox2 = nullptr;
    QComboBox* RxDBLookupCombo2 = nullptr;
    QCheckBox* cxCheckBox3 = nullptr;
    QPushButton* cxSelecionar = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton6 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QComboBox* CBSTUF = nullptr;
    QDoubleSpinBox* CBSTMVA = nullptr;
    QDoubleSpinBox* CBSTSN = nullptr;
    QDoubleSpinBox* CBSTST = nullptr;
    QDoubleSpinBox* CBSTRED = nullptr;
    QSpinBox* CBCSOSN = nullptr;
    QSpinBox* CBCFOP = nullptr;
    QPushButton* cxButton7 = nullptr;
    QComboBox* CBICMSUF = nullptr;
    QDoubleSpinBox* CBICMSALI = nullptr;
    QDoubleSpinBox* CBICMSRED = nullptr;
    QPushButton* cxButton4 = nullptr;
    ProdutoConfigGrid* dxDBGrid1 = nullptr;
    /// The list's report: pipelines DBProduto (the listed products) and DBEmpresa (the firm).
    std::unique_ptr<print::Report> ProdutoConfig;
    /// The report's own layout, printed when the installation has no ProdutoConfig.rtm.
    static print::ReportLayout LayoutPadrao();

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormDeactivate() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildWindow();
    void openingWork();
    void narrowFields(bool narrow);
    void postPending();
    void reopenProduto(const QStringList& lines, const QList<std::pair<QString, QVariant>>& params);
    /// The visible products of the chosen section and/or group (neither: all, by description).
    void listaPorSecaoGrupo(bool porSecao, bool porGrupo);
    void chooseRadio(int index);
    void fillSections();
    void fillGroups();
    QVariant sectionCode() const;
    QVariant groupCode() const;
    void layoutGrid();
    void validate(int column, const QString& typed, const QString& shown);
    void edited();
    void runBulk(int bulkIndex);
    /// Asks, then runs `write` for the chosen state (or every state) and each listed product's
    /// NCM code, and tells the user whether any NCM row changed (`write` returns the rows it
    /// changed).
    void applyPreset(QComboBox* ufCombo, const std::function<qint64(const QString& uf, const QString& codigo)>& write);
    QList<int> listedProducts() const;
    QStringList listedNcmCodes() const;

    bool closed_ = false;
};

/// Adds this unit's form to the main window's form catalogue.
void registerProdutoConfigForm();

} // namespace zedmar

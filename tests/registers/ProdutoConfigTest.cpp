// The product tax configuration window: opening defaults, the narrowed list, the ask-once bulk
// edits of the grid, the NCM presets and the menu item's permission.

#include "RegistersFixture.h"
#include "registers/UProdutoConfig.h"

#include "platform/forms/FormCatalog.h"
#include "app/FrmPrincipal.h"
#include "platform/core/ProgramHome.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FieldDataLink.h"
#include "platform/forms/TMenuItem.h"
#include "platform/print/Report.h"
#include "registers/FiscalStates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace zedmar;
using namespace zedmar::test;

// gtest prints QString values through this overload, so a failed comparison shows the text in
// quotes instead of raw bytes.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using F = TFrmProdutoConfig;

// The long text the form writes into empty ORIGEM columns. Unlike the three below, it is not
// written by the fixture.
const QString kOrigem0 = QStringLiteral("0 - Nacional, exceto as indicadas nos códigos 3 a 5;");
// Written into empresa by SetUp as the firm's CST default. The PIS and COFINS texts below play the
// same role.
const QString kCst00 = QStringLiteral("00 - Tributada integralmente;");
const QString kPis01 = QStringLiteral("01 Op.Trib. (BC = valor da op. alíq. normal (cumulativo/não cumulativo)");
const QString kCofins01 = QStringLiteral("01 Op. Trib. (BC = valor da op. (alíq. normal (cumulativo/não cumulativo)");

// Fixture for the product tax configuration window. Each test gets an empty work folder as program
// home and cleared ask-once answers. It also gets five products in two sections and three groups,
// three NCM rows (two sharing a code), three CFOPs, two units and one CEST. Finally, the user is
// given permission to see every section and group.
class ProdutoConfig : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // Each test gets its own program home under ZEDMAR_TEST_WORK, emptied first, so files
        // written by an earlier run are not read back.
        home = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/prodconfig");
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        ProgramHome::setRoot(home);
        // The answered questions are kept by the class, not by one window. Clearing them makes
        // each question appear again for the first edit of every test.
        F::LimpaPerguntas();

        for (const char* table : {"produto", "ncm", "cof", "grupo", "secao", "unidade", "cest"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        // 5102 and 6102 are outgoing CFOPs and 1102 an incoming one. cof1 = 1 and cof2 = 2 become
        // the CFOP1 and CFOP2 defaults for empty products.
        exec(QStringLiteral("insert into cof (CODCOF, COFCOF, DESCOF) values (1, 5102, 'Venda'), (2, 6102, 'Venda fora'), "
                            "(3, 1102, 'Compra')"));
        exec(QStringLiteral("update config set cof1 = 1, cof2 = 2"));
        exec(QStringLiteral("update empresa set CSOSN = '102', CSTICMS = '%1', CSTPIS = '%2', CSTCOFINS = '%3'")
                 .arg(kCst00, kPis01, kCofins01));
        exec(QStringLiteral("insert into unidade (CODUNI, DESUNI) values (1, 'UN'), (2, 'KG')"));
        exec(QStringLiteral("insert into cest (CODCES, CEST, DESCRICAO) values (1, '0100100', 'Cimento')"));
        // Rows 1 and 3 share the code 12345678. Linking takes row 1, and the presets write both
        // rows.
        exec(QStringLiteral("insert into ncm (CODNCM, CODIGO, DESCRICAO) values (1, '12345678', 'Parafusos'), "
                            "(2, '87654321', 'Tintas'), (3, '12345678', 'Parafusos, repetido')"));
        exec(QStringLiteral("insert into secao (CODSEC, DESSEC) values (1, 'FERRAGENS'), (2, 'TINTAS')"));
        exec(QStringLiteral("insert into grupo (CODGRU, DESGRU, CODSEC) values (1, 'PARAFUSOS', 1), (2, 'PREGOS', 1), "
                            "(3, 'LATEX', 2)"));
        // In description order the visible products are 1, 2, 5, 3; product 4 is hidden.
        exec(QStringLiteral(
            "insert into produto (CODPRO, IDEPRO, DESPRO, CODSEC, CODGRU, INVISIVEL, CODIGONCM, CODUNI, ESTNEGATIVO, CEST) values "
            "(1, '1001', 'PARAFUSO SEXTAVADO', 1, 1, 'N', '12345678', 1, 'N', '0100100'), "
            "(2, '1002', 'PREGO 17X21', 1, 2, 'N', '12345678', 1, 'N', '0100100'), "
            "(3, 'A3', 'TINTA LATEX BRANCA', 2, 3, 'N', '99999999', 1, 'N', null), "
            "(4, '1004', 'PARAFUSO OCULTO', 1, 1, 'S', null, 1, 'N', null), "
            "(5, '2005', 'TINTA ESMALTE', 2, 3, 'N', null, 1, 'N', null)"));
        // Product 5 is given its own CST, ORIGEM, CFOP1 and NCM, so that the tests can show that
        // defaults and bulk edits leave it alone.
        exec(QStringLiteral("update produto set CST = '40 - Isenta;', ORIGEM = '1 - Estrangeira - Importação direta, exceto a "
                            "indicada no código 6;', CFOP1 = 2, CODNCM = 2, CODIGONCM = '87654321' where codpro = 5"));
        // '**' in AUXSECAO and AUXGRUPO corresponds to all sections and all groups. The
        // remembering test reads 'TINTAS|**' back after closing.
        usuario(QStringLiteral("AUXSECAO = '**', AUXGRUPO = '**', PRODUTO = 'S', PRODUTO2 = 'S'"));
        // Every query the window reads is returned to its design SQL and opened, so narrowing done
        // by an earlier test's window does not carry over.
        for (const char* query : {"QuConfig", "QuEmpresa", "QuUnidade", "QuNCM", "QuCEST", "QuSecao", "QuProduto"}) {
            DM()->RestoreDesignSQL(QLatin1String(query));
            DM()->Query(QLatin1String(query))->Open();
        }
    }

    void TearDown() override
    {
        RegisterTest::TearDown();
        FormCatalog::instance().clear();
        // An empty root detaches the program home from the deleted test folder.
        ProgramHome::setRoot(QString());
    }

    /// The logged-in user's row (the data module's current user) with `assignments` applied.
    static void usuario(const QString& assignments)
    {
        TADOQuery* q = DM()->QuUsuario;
        // Uses the current user row when the query is open and not empty, falling back to user 1.
        // Close, Open and Locate bring the same user back as the current row with the new values.
        const QString codusu = q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("CODUSU"))->AsString() : QStringLiteral("1");
        exec(QStringLiteral("update usuario set ") + assignments + QStringLiteral(" where codusu = ") + codusu);
        q->Close();
        q->Open();
        q->Locate(QStringLiteral("CODUSU"), codusu.toInt());
    }

    void open()
    {
        form = new F(nullptr);
        activate(form);
    }

    /// The listed products' codes in list order.
    static QStringList listed()
    {
        QStringList codes;
        TADOQuery* q = DM()->QuProduto;
        // Walks the query's records in their current order. The codes follow the list as the grid
        // shows it, not the table order.
        FieldDataLink::forEachRecord(q, [&](int) { codes << q->FieldByName(QStringLiteral("CODPRO"))->AsString(); });
        return codes;
    }

    // indexOf gives -1 when the product is not listed.
    int rowOf(int codpro) const { return int(listed().indexOf(QString::number(codpro))); }

    QModelIndex cell(int codpro, int column) const
    {
        const int row = rowOf(codpro);
        // EXPECT rather than ASSERT: a missing product records a failure, and the helper then
        // returns an invalid model index for row -1.
        EXPECT_GE(row, 0) << "product " << codpro << " is not listed";
        return form->dxDBGrid1->model()->index(row, column);
    }

    static void settle()
    {
        // Three rounds run events that were posted while earlier events were being handled, such
        // as a question raised after a cell commits.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    /// Opens a cell of a typed column with Enter, types `text` and presses Enter.
    void typeCell(int codpro, int column, const QString& text)
    {
        const QModelIndex idx = cell(codpro, column);
        form->dxDBGrid1->setFocus();
        form->dxDBGrid1->setCurrentIndex(idx);
        // Enter on the grid opens the cell's line editor. Select-all plus Backspace clears the old
        // value before typing, and the second Enter commits the cell.
        QTest::keyClick(form->dxDBGrid1, Qt::Key_Return);
        auto* editor = form->dxDBGrid1->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }

    /// Chooses `text` in the list of a lookup cell (empty text: the empty line of CEST).
    void chooseCell(int codpro, int column, const QString& text)
    {
        const QModelIndex idx = cell(codpro, column);
        form->dxDBGrid1->setCurrentIndex(idx);
        // edit() opens the lookup editor, the combo box named dxDBGrid1Lookup. An empty `text`
        // selects the combo's empty line, which for CEST clears the code.
        form->dxDBGrid1->edit(idx);
        auto* editor = form->dxDBGrid1->viewport()->findChild<QComboBox*>(QStringLiteral("dxDBGrid1Lookup"));
        ASSERT_NE(editor, nullptr);
        const int at = editor->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        editor->setCurrentIndex(at);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }

    void toggleCell(int codpro, int column)
    {
        const QModelIndex idx = cell(codpro, column);
        form->dxDBGrid1->setFocus();
        form->dxDBGrid1->setCurrentIndex(idx);
        // Space on a check column flips its value.
        QTest::keyClick(form->dxDBGrid1, Qt::Key_Space);
        settle();
    }

    void chooseSection(const QString& name)
    {
        const int at = form->RxDBLookupCombo1->findText(name);
        ASSERT_GE(at, 0);
        form->RxDBLookupCombo1->setCurrentIndex(at);
        // Changing the index from code does not emit activated in Qt, so the signal is emitted by
        // hand to run the window's section handler.
        emit form->RxDBLookupCombo1->activated(at);
        settle();
    }

    void chooseGroup(const QString& name)
    {
        const int at = form->RxDBLookupCombo2->findText(name);
        ASSERT_GE(at, 0);
        form->RxDBLookupCombo2->setCurrentIndex(at);
        emit form->RxDBLookupCombo2->activated(at);
        settle();
    }

    static QString value(int codpro, const QString& expression)
    {
        // MySQL concat returns NULL if any part is NULL. Expressions that can meet NULL are
        // therefore wrapped in ifnull.
        return scalar(QStringLiteral("select concat(") + expression + QStringLiteral(") from produto where codpro = ") + QString::number(codpro));
    }

    QString home;
    F* form = nullptr;
};

TEST_F(ProdutoConfig, OpeningFillsEmptyTaxColumnsWithTheFirmsDefaultsAndLinksNcmKeys)
{
    open();
    struct Case {
        int codpro;
        QString expression;
        QString expected;
    };
    // Case list for the opening: product, SQL expression, and the value expected right after
    // opening.
    for (const Case& c : {
             // Empty columns take the defaults, hidden products included.
             Case{1, QStringLiteral("CFOP1"), QStringLiteral("1")},
             Case{1, QStringLiteral("CFOP2"), QStringLiteral("2")},
             Case{1, QStringLiteral("CSOSN"), QStringLiteral("102")},
             Case{1, QStringLiteral("CST"), kCst00},
             Case{1, QStringLiteral("ORIGEM"), kOrigem0},
             Case{1, QStringLiteral("PIS"), kPis01},
             Case{1, QStringLiteral("COFINS"), kCofins01},
             Case{4, QStringLiteral("CST"), kCst00},
             Case{4, QStringLiteral("ORIGEM"), kOrigem0},
             // Columns already set are left alone.
             Case{5, QStringLiteral("CST"), QStringLiteral("40 - Isenta;")},
             Case{5, QStringLiteral("CFOP1"), QStringLiteral("2")},
             // A code links to the first ncm row of that code; a code without a row stays unlinked.
             Case{1, QStringLiteral("CODNCM"), QStringLiteral("1")},
             Case{2, QStringLiteral("CODNCM"), QStringLiteral("1")},
             Case{3, QStringLiteral("ifnull(CODNCM, 'none')"), QStringLiteral("none")},
             Case{5, QStringLiteral("CODNCM"), QStringLiteral("2")},
         })
        EXPECT_EQ(value(c.codpro, c.expression), c.expected) << c.codpro << " " << c.expression.toStdString();

    // The grid shows only the codes of the long texts, and the lookups' texts.
    const int row = rowOf(1);
    auto* model = form->dxDBGrid1->model();
    // The grid shows only the leading code of each long text: "00" for kCst00, "0" for kOrigem0
    // and "01" for kPis01. CFOPD shows COFCOF 5102 through CFOP1 = 1.
    EXPECT_EQ(model->index(row, F::colCST).data().toString(), QStringLiteral("00"));
    EXPECT_EQ(model->index(row, F::colORIGEM).data().toString(), QStringLiteral("0"));
    EXPECT_EQ(model->index(row, F::colPIS).data().toString(), QStringLiteral("01"));
    EXPECT_EQ(model->index(row, F::colCFOPD).data().toString(), QStringLiteral("5102"));
    EXPECT_EQ(model->index(row, F::colNCM).data().toString(), QStringLiteral("12345678"));
    EXPECT_EQ(model->index(row, F::colUN).data().toString(), QStringLiteral("UN"));
    EXPECT_EQ(model->headerData(F::colEAN, Qt::Horizontal).toString(), QStringLiteral("GTIN / EAN"));
    // The list is in description order without the invisible product 4. The group box counts the 4
    // listed rows, starting at the first.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("3")}));
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Registro 1 de 4"));

    // Another window made active sees the whole texts; coming back shows the codes again.
    TForm other(nullptr, QStringLiteral("FrmOutra"));
    other.resize(200, 100);
    activate(&other);
    ASSERT_TRUE(DM()->QuProduto->Locate(QStringLiteral("CODPRO"), 1));
    EXPECT_EQ(DM()->QuProduto->FieldByName(QStringLiteral("CST"))->DisplayText(), kCst00);
    activate(form);
    ASSERT_TRUE(DM()->QuProduto->Locate(QStringLiteral("CODPRO"), 1));
    EXPECT_EQ(DM()->QuProduto->FieldByName(QStringLiteral("CST"))->DisplayText(), QStringLiteral("00"));
    other.hide();

    // Closing gives other windows the whole texts back.
    form->Close();
    // After closing, the CST field of the shared query shows the whole text to every other window.
    settle();
    ASSERT_TRUE(DM()->QuProduto->Locate(QStringLiteral("CODPRO"), 1));
    EXPECT_EQ(DM()->QuProduto->FieldByName(QStringLiteral("CST"))->DisplayText(), kCst00);
}

TEST_F(ProdutoConfig, OpeningWithAnEmptySettingFillsTheOthersAndLinksCodesThatAreNotNumbers)
{
    // With cof1 NULL the default CFOP1 stays NULL, while CFOP2 and CST are still filled from their
    // own settings.
    exec(QStringLiteral("update config set cof1 = null"));
    exec(QStringLiteral("insert into ncm (CODNCM, CODIGO, DESCRICAO) values (4, '0402.10', 'Leite')"));
    // The code '0402.10' contains a dot and still links to ncm row 4, so codes are matched as text
    // and need not be numbers.
    exec(QStringLiteral("update produto set codigoncm = '0402.10', codncm = null where codpro = 3"));
    DM()->QuConfig->Close();
    DM()->QuConfig->Open();
    open();
    EXPECT_EQ(value(1, QStringLiteral("ifnull(CFOP1, 'null'), '|', CFOP2, '|', CST")), QStringLiteral("null|2|") + kCst00);
    EXPECT_EQ(value(3, QStringLiteral("CODNCM")), QStringLiteral("4"));
    EXPECT_EQ(listed().size(), 4);
}

TEST_F(ProdutoConfig, SearchTextSectionAndGroupNarrowTheList)
{
    open();
    auto radio = [this](const char* name) { return form->findChild<QRadioButton*>(QLatin1String(name)); };
    struct Case {
        const char* radio;
        bool aproximada;
        QString text;
        QStringList expected;
    };
    // All sections and groups.
    for (const Case& c : {
             // Prefix searches on the description, hidden product excluded. "PAR" finds only 1,
             // and "TINTA" finds 5 then 3 (ESMALTE before LATEX). "LATEX" is found only with the
             // contains option.
             Case{"cxRadioButton2", false, QStringLiteral("PAR"), {QStringLiteral("1")}},
             Case{"cxRadioButton2", false, QStringLiteral("TINTA"), {QStringLiteral("5"), QStringLiteral("3")}},
             Case{"cxRadioButton2", false, QStringLiteral("LATEX"), {}},
             Case{"cxRadioButton2", true, QStringLiteral("LATEX"), {QStringLiteral("3")}},
             // Every word, in any order and place.
             Case{"cxRadioButton2", true, QStringLiteral("BRANCA TINTA"), {QStringLiteral("3")}},
             Case{"cxRadioButton2", true, QStringLiteral("SEXTAVADO TINTA"), {}},
             // Wildcards typed by the user are plain characters.
             Case{"cxRadioButton2", true, QStringLiteral("%"), {}},
             Case{"cxRadioButton2", false, QStringLiteral("_"), {}},
             Case{"cxRadioButton1", false, QStringLiteral("100"), {QStringLiteral("1"), QStringLiteral("2")}},
             Case{"cxRadioButton4", false, QStringLiteral("8765"), {QStringLiteral("5")}},
             // The CFOP search lists products whose CFOP within the state is that CFOP.
             Case{"cxRadioButton8", false, QStringLiteral("61"), {QStringLiteral("5")}},
         }) {
        form->cxCheckBox1->setChecked(c.aproximada);
        radio(c.radio)->click();
        typeInto(form->Edit1, c.text);
        EXPECT_EQ(listed(), c.expected) << c.radio << " " << c.text.toStdString();
    }

    // A section, then a group of it; the search text then combines with both.
    radio("cxRadioButton2")->click();
    form->cxCheckBox1->setChecked(false);
    typeInto(form->Edit1, QString());
    // Choosing a section unticks cxCheckBox2 and lists products 1 and 2; product 4 is in FERRAGENS
    // but is invisible.
    chooseSection(QStringLiteral("FERRAGENS"));
    EXPECT_FALSE(form->cxCheckBox2->isChecked());
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // Choosing a group unticks cxCheckBox3 and narrows the list to group PREGOS, product 2.
    chooseGroup(QStringLiteral("PREGOS"));
    EXPECT_FALSE(form->cxCheckBox3->isChecked());
    EXPECT_EQ(listed(), QStringList{QStringLiteral("2")});
    typeInto(form->Edit1, QStringLiteral("PAR"));
    EXPECT_EQ(listed(), QStringList{});
    form->cxCheckBox3->click();
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // Two words with a section chosen are one text, blank included.
    form->cxCheckBox1->setChecked(true);
    typeInto(form->Edit1, QStringLiteral("SEXTAVADO PARAFUSO"));
    EXPECT_EQ(listed(), QStringList{});
    typeInto(form->Edit1, QStringLiteral("PARAFUSO SEX"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("1")});
    // The group box title follows the narrowed list: one record.
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Registro 1 de 1"));

    // A picture of the window for a look by eye, in the test's work folder.
    typeInto(form->Edit1, QString());
    form->resize(1280, 720);
    QCoreApplication::processEvents();
    // A PNG of the window is written next to the program home for a look by eye; the test checks
    // only that the file was saved.
    EXPECT_TRUE(form->grab().save(qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/produto-config.png")));
}

TEST_F(ProdutoConfig, EnterOnDigitsSearchesTheManufacturerCode)
{
    open();
    // Typed digits alone still search the description, so "1002" finds nothing until Enter is
    // pressed.
    typeInto(form->Edit1, QStringLiteral("1002"));
    EXPECT_EQ(listed(), QStringList{});
    // Enter on an all-digit text switches to the manufacturer-code search (produto.idepro) and
    // runs it, finding product 2.
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    EXPECT_TRUE(form->findChild<QRadioButton*>(QStringLiteral("cxRadioButton1"))->isChecked());
    EXPECT_EQ(form->searchColumn(), QStringLiteral("produto.idepro"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("2")});
    // A text with a letter changes nothing.
    form->findChild<QRadioButton*>(QStringLiteral("cxRadioButton2"))->click();
    typeInto(form->Edit1, QStringLiteral("A3"));
    // "A3" has a letter, so Enter keeps the description column.
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    EXPECT_EQ(form->searchColumn(), QStringLiteral("produto.despro"));
}

TEST_F(ProdutoConfig, SearchAndFiltersAreRememberedForTheNextOpening)
{
    open();
    form->findChild<QRadioButton*>(QStringLiteral("cxRadioButton3"))->click();
    form->cxCheckBox1->setChecked(true);
    typeInto(form->Edit1, QString());
    chooseSection(QStringLiteral("TINTAS"));
    form->Close();
    settle();
    // Closing writes the chosen section to AUXSECAO. The group stays '**', since no group was
    // chosen.
    EXPECT_EQ(scalar(QStringLiteral("select concat(AUXSECAO, '|', AUXGRUPO) from usuario where codusu = ") + DM()->QuUsuario->FieldByName(QStringLiteral("CODUSU"))->AsString()),
              QStringLiteral("TINTAS|**"));

    open();
    // Reopening restores the radio, the contains option and the section. cxCheckBox2 stays
    // unticked and cxCheckBox3 ticked, because the group is all groups.
    EXPECT_TRUE(form->findChild<QRadioButton*>(QStringLiteral("cxRadioButton3"))->isChecked());
    EXPECT_TRUE(form->cxCheckBox1->isChecked());
    EXPECT_EQ(form->RxDBLookupCombo1->currentText(), QStringLiteral("TINTAS"));
    EXPECT_FALSE(form->cxCheckBox2->isChecked());
    EXPECT_TRUE(form->cxCheckBox3->isChecked());
}

TEST_F(ProdutoConfig, ColumnTitlesSortAndFlipTheDirection)
{
    open();
    QHeaderView* header = form->dxDBGrid1->horizontalHeader();
    auto clickTitle = [&](int column) {
        emit header->sectionClicked(column);
        settle();
    };
    // Two clicks on CFOPD, which has no sort, flip the direction twice. The DESPRO click then
    // sorts ascending, giving 1,2,5,3, and the next DESPRO click sorts descending, giving 3,5,2,1.
    clickTitle(F::colCFOPD); // no sort list: only the direction flips
    clickTitle(F::colCFOPD);
    clickTitle(F::colDESPRO);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("3")}));
    clickTitle(F::colDESPRO);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("1")}));
    // IDEPRO sorts as text: '1001' < '1002' < '2005' < 'A3', so the list is 1,2,5,3.
    clickTitle(F::colIDEPRO);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("3")}));
}

// A typed column edited on product 1 with Yes reaches every listed product and no other; a
// second edit in that column asks nothing and changes only its own product.
TEST_F(ProdutoConfig, TypedEditWithYesReachesEveryListedProductOnceAskedOncePerColumn)
{
    // Per case: the column, the first typed value, the exact question, the SQL expression read
    // back, the value stored for products 1 and 2, then a second typed value and its stored result
    // on product 2.
    struct Case {
        int column;
        QString first;
        QString question;
        QString expression;
        QString expected;
        QString second;
        QString expectedSecond;
    };
    const QString demais = QStringLiteral(" para os demais produtos listados ?\n");
    // Typed codes are expanded to their long text, e.g. CST "41" becomes "41 - Não tributada;".
    // Decimal commas are stored with a point, e.g. "1,65" becomes 1.65. The EAN writes both cEAN
    // and cEANTRIB on the first edit, but only cEAN on the second. The CBENEF value with both
    // kinds of quote is stored as typed.
    const QList<Case> cases = {
        {F::colCST, QStringLiteral("41"), QStringLiteral("Gostaria de selecionar o mesmo CST") + demais + QStringLiteral("CST = 41"),
         QStringLiteral("CST"), QStringLiteral("41 - Não tributada;"), QStringLiteral("60"), QStringLiteral("60")},
        {F::colPIS, QStringLiteral("07"), QStringLiteral("Gostaria de selecionar o mesmo PIS") + demais + QStringLiteral("PIS = 07"),
         QStringLiteral("PIS"), QStringLiteral("07 Op. Isenta da Contribuição."), QStringLiteral("99"), QStringLiteral("99")},
        {F::colCOFINS, QStringLiteral("07"),
         QStringLiteral("Gostaria de selecionar o mesmo COFINS") + demais + QStringLiteral("COFINS = 07"), QStringLiteral("COFINS"),
         QStringLiteral("07 Operação Isenta da Contribuição."), QStringLiteral("49"), QStringLiteral("49")},
        {F::colORIGEM, QStringLiteral("2"),
         QStringLiteral("Gostaria de selecionar a mesma ORIGEM") + demais + QStringLiteral("ORIGEM = 2"), QStringLiteral("ORIGEM"),
         QStringLiteral("2 - Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7;"), QStringLiteral("8"),
         QStringLiteral("8")},
        {F::colCSOSN, QStringLiteral("500"),
         QStringLiteral("Gostaria de selecionar o mesmo CSOSN") + demais + QStringLiteral("CSOSN = 500"), QStringLiteral("CSOSN"),
         QStringLiteral("500"), QStringLiteral("101"), QStringLiteral("101")},
        {F::colALIPIS, QStringLiteral("1,65"),
         QStringLiteral("Gostaria de selecionar o mesma Alíquota PIS") + demais + QStringLiteral("Alí. PIS = 1,65"),
         QStringLiteral("ALIPIS"), QStringLiteral("1.65"), QStringLiteral("2"), QStringLiteral("2")},
        {F::colALICOFINS, QStringLiteral("7,6"),
         QStringLiteral("Gostaria de selecionar o mesma Alíquota COFINS") + demais + QStringLiteral("Alí. COFINS = 7,6"),
         QStringLiteral("ALICOFINS"), QStringLiteral("7.6"), QStringLiteral("3"), QStringLiteral("3")},
        {F::colCOMPRO, QStringLiteral("2,5"),
         QStringLiteral("Gostaria de selecionar o mesma COMISSÃO") + demais + QStringLiteral("Comissão = 2,5"),
         QStringLiteral("COMPRO"), QStringLiteral("2.5"), QStringLiteral("1"), QStringLiteral("1")},
        {F::colAOUTRADESP, QStringLiteral("3"),
         QStringLiteral("Gostaria de selecionar o mesma Alíquota de OUTRAS DESPESAS") + demais + QStringLiteral("Alí. Outras Desp. = 3"),
         QStringLiteral("AOUTRADESP"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("4")},
        {F::colEAN, QStringLiteral("7891234567895"),
         QStringLiteral("Gostaria de selecionar esse mesmo GTIN/EAN") + demais + QStringLiteral("EAN = 7891234567895"),
         QStringLiteral("cEAN, '|', cEANTRIB"), QStringLiteral("7891234567895|7891234567895"), QStringLiteral("SEM GTIN"),
         QStringLiteral("SEM GTIN|7891234567895")},
        {F::colCBENEF, QStringLiteral("SP\"1'23"),
         QStringLiteral("Gostaria de selecionar esse mesmo CBENEF \"Código de Benefício Fiscal\"") + demais + QStringLiteral("CBENEF = SP\"1'23"),
         QStringLiteral("CBENEF"), QStringLiteral("SP\"1'23"), QStringLiteral("PR1"), QStringLiteral("PR1")},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(F::ColumnTitle(c.column).toStdString());
        // A new section choice is a new list: products 1 and 2.
        chooseSection(QStringLiteral("FERRAGENS"));
        ASSERT_EQ(listed(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        // Products 4 (invisible) and 5 (other section) are read before the edit, to prove that the
        // bulk update does not reach them.
        const QString hidden = value(4, c.expression);
        const QString other = value(5, c.expression);
        dialogs.clear();
        dialogs.answer(MsgResult::Yes);
        typeCell(1, c.column, c.first);
        EXPECT_EQ(dialogs.messages(), QStringList{c.question});
        // The bulk questions use the caption "Aviso".
        EXPECT_EQ(dialogs.last().caption, QStringLiteral("Aviso"));
        EXPECT_EQ(value(1, c.expression), c.expected);
        EXPECT_EQ(value(2, c.expression), c.expected);
        EXPECT_EQ(value(4, c.expression), hidden);
        EXPECT_EQ(value(5, c.expression), other);

        dialogs.clear();
        // The second edit in the same column on the same list asks nothing and changes only
        // product 2, while product 1 keeps the first value.
        typeCell(2, c.column, c.second);
        EXPECT_EQ(dialogs.messages(), QStringList{});
        EXPECT_EQ(value(2, c.expression), c.expectedSecond);
        EXPECT_EQ(value(1, c.expression), c.expected);
    }
    // After the bulk update the list shows the codes again.
    chooseSection(QStringLiteral("FERRAGENS"));
    // After reloading the list, product 1's CST cell shows the code "41" rather than its whole
    // text.
    EXPECT_EQ(form->dxDBGrid1->model()->index(rowOf(1), F::colCST).data().toString(), QStringLiteral("41"));
}

TEST_F(ProdutoConfig, CodeOutsideItsTableChangesOnlyTheEditedProduct)
{
    open();
    chooseSection(QStringLiteral("FERRAGENS"));
    struct Case {
        int column;
        QString code;
        QString expression;
    };
    // "05", "99" and "9" are codes not offered by their columns' tables. Each is stored as typed,
    // only on product 1, and product 2 keeps its value despite the Yes reply.
    for (const Case& c : {Case{F::colPIS, QStringLiteral("05"), QStringLiteral("PIS")},
                          Case{F::colCST, QStringLiteral("99"), QStringLiteral("CST")},
                          Case{F::colORIGEM, QStringLiteral("9"), QStringLiteral("ORIGEM")}}) {
        const QString before = value(2, c.expression);
        dialogs.answer(MsgResult::Yes);
        typeCell(1, c.column, c.code);
        EXPECT_EQ(value(1, c.expression), c.code);
        EXPECT_EQ(value(2, c.expression), before) << c.expression.toStdString();
    }
}

TEST_F(ProdutoConfig, AnswerNoLeavesTheOthersAndAsksAgainOnlyForANewList)
{
    open();
    chooseSection(QStringLiteral("FERRAGENS"));
    dialogs.answer(MsgResult::No);
    // No applies 900 only to product 1; product 2 keeps the firm default CSOSN 102.
    typeCell(1, F::colCSOSN, QStringLiteral("900"));
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(value(1, QStringLiteral("CSOSN")), QStringLiteral("900"));
    EXPECT_EQ(value(2, QStringLiteral("CSOSN")), QStringLiteral("102"));

    dialogs.clear();
    // The No is remembered for this column and list, so the second edit asks nothing and touches
    // only product 2.
    typeCell(2, F::colCSOSN, QStringLiteral("400"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(value(1, QStringLiteral("CSOSN")), QStringLiteral("900"));

    // Another column still asks.
    dialogs.answer(MsgResult::No);
    typeCell(2, F::colCBENEF, QStringLiteral("X"));
    EXPECT_EQ(dialogs.messages().size(), 1);

    // A new search text is a new list: the question comes again.
    dialogs.clear();
    // Toggling the all-sections box twice does not count as a new list, so the next CSOSN edit
    // still asks nothing.
    form->cxCheckBox2->click(); // the check boxes alone keep the answers
    form->cxCheckBox2->click();
    typeCell(1, F::colCSOSN, QStringLiteral("300"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // A new search text makes a new list. "P" within FERRAGENS lists products 1 and 2, and the
    // question is asked again.
    typeInto(form->Edit1, QStringLiteral("P"));
    dialogs.answer(MsgResult::Yes);
    typeCell(1, F::colCSOSN, QStringLiteral("201"));
    EXPECT_EQ(dialogs.messages().size(), 1);
    // Yes reaches product 2 on the new list. Product 5 is outside the list and keeps 102.
    EXPECT_EQ(value(2, QStringLiteral("CSOSN")), QStringLiteral("201"));
    EXPECT_EQ(value(5, QStringLiteral("CSOSN")), QStringLiteral("102"));
}

TEST_F(ProdutoConfig, LookupAndCheckColumnsWithYesReachEveryListedProduct)
{
    open();
    chooseSection(QStringLiteral("FERRAGENS"));
    const QString demais = QStringLiteral(" para os demais produtos listados ?\n");
    struct Case {
        int column;
        QString choice;
        QString question;
        QString expression;
        QString expected;
    };
    for (const Case& c : {
             // Lookup cases: the choice shown in the combo and the ids stored. KG is CODUNI 2.
             // CFOP 6102 and 5102 are COF rows 2 and 1. The NCM choice stores both CODNCM and
             // CODIGONCM, and the empty CEST line stores NULL. Only the UNIDADE question has no "=
             // value" line.
             Case{F::colUN, QStringLiteral("KG"),
                  QStringLiteral("Gostaria de selecionar esta mesma UNIDADE para todos os demais produtos listados ?"),
                  QStringLiteral("CODUNI"), QStringLiteral("2")},
             Case{F::colCFOPD, QStringLiteral("6102"),
                  QStringLiteral("Gostaria de selecionar o mesmo CFOP para \"Dentro do Estado\"") + demais + QStringLiteral("CFOP = 6102"),
                  QStringLiteral("CFOP1"), QStringLiteral("2")},
             Case{F::colCFOPF, QStringLiteral("5102"),
                  QStringLiteral("Gostaria de selecionar o mesmo CFOP para \"Fora do Estado\"") + demais + QStringLiteral("CFOP = 5102"),
                  QStringLiteral("CFOP2"), QStringLiteral("1")},
             Case{F::colNCM, QStringLiteral("87654321"),
                  QStringLiteral("Gostaria de selecionar o mesmo NCM") + demais + QStringLiteral("NCM = 87654321"),
                  QStringLiteral("CODNCM, '|', CODIGONCM"), QStringLiteral("2|87654321")},
             // The empty line of CEST removes the code.
             Case{F::colCEST, QString(), QStringLiteral("Gostaria de selecionar o mesmo CEST") + demais + QStringLiteral("CEST = "),
                  QStringLiteral("ifnull(CEST, 'null')"), QStringLiteral("null")},
         }) {
        SCOPED_TRACE(F::ColumnTitle(c.column).toStdString());
        const QString other = value(5, c.expression);
        dialogs.clear();
        dialogs.answer(MsgResult::Yes);
        chooseCell(1, c.column, c.choice);
        EXPECT_EQ(dialogs.messages(), QStringList{c.question});
        EXPECT_EQ(value(1, c.expression), c.expected);
        EXPECT_EQ(value(2, c.expression), c.expected);
        EXPECT_EQ(value(5, c.expression), other);
    }
    // The 1024-wide column list offers only outgoing CFOPs.
    EXPECT_FALSE(DM()->QuCOF->Locate(QStringLiteral("COFCOF"), 1102));

    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    // ESTNEGATIVO is seeded 'N'. Space flips product 1 to 'S', and Yes copies it to product 2 but
    // not to product 5.
    toggleCell(1, F::colESTNEGATIVO);
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("Gostaria de selecionar a mesma opção para os demais produtos listados ?")});
    EXPECT_EQ(value(1, QStringLiteral("ESTNEGATIVO")), QStringLiteral("S"));
    EXPECT_EQ(value(2, QStringLiteral("ESTNEGATIVO")), QStringLiteral("S"));
    EXPECT_EQ(value(5, QStringLiteral("ESTNEGATIVO")), QStringLiteral("N"));
}

TEST_F(ProdutoConfig, NcmChosenForOneProductAlsoGivesItsCode)
{
    open();
    dialogs.answer(MsgResult::No);
    // With No, only product 1 takes NCM row 2 and its code; product 2 keeps row 1 and 12345678.
    chooseCell(1, F::colNCM, QStringLiteral("87654321"));
    EXPECT_EQ(value(1, QStringLiteral("CODNCM, '|', CODIGONCM")), QStringLiteral("2|87654321"));
    EXPECT_EQ(value(2, QStringLiteral("CODNCM, '|', CODIGONCM")), QStringLiteral("1|12345678"));
}

TEST_F(ProdutoConfig, GridOffersNoDelete)
{
    open();
    form->dxDBGrid1->setFocus();
    form->dxDBGrid1->setCurrentIndex(cell(2, F::colDESPRO));
    // Neither Delete nor Ctrl+Delete removes a product or shows a message.
    for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        QTest::keyClick(form->dxDBGrid1, Qt::Key_Delete, mods);
        settle();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produto")), QStringLiteral("5"));
    EXPECT_EQ(listed().size(), 4);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(ProdutoConfig, StPresetForOneStateWritesTheNcmRowsOfTheListedProducts)
{
    // The preset's columns are zeroed first, so the written values and the untouched ones can be
    // told apart.
    exec(QStringLiteral("update ncm set TOO = 0, TOOSN = 0, TOOST = 0, TOOSTRED = 0, TOOCSOSN = 0, TOOCFOP = 0, SP = 0"));
    open();
    chooseSection(QStringLiteral("FERRAGENS"));
    // cxButton6 shows the preset panel (GroupBox4).
    form->cxButton6->click();
    EXPECT_TRUE(form->GroupBox4->isVisible());
    form->CBSTUF->setCurrentIndex(form->CBSTUF->findText(QStringLiteral("TO")));
    form->CBSTMVA->setValue(35.5);
    form->CBSTSN->setValue(4);
    form->CBSTST->setValue(18);
    form->CBSTRED->setValue(10);
    form->CBCSOSN->setValue(500);
    form->CBCFOP->setValue(5405);
    dialogs.answer(MsgResult::Yes);
    form->cxButton7->click();
    settle();
    // Yes writes the preset, then confirms with a second message.
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("Gostaria de inserir esta configuração nos produtos listados abaixo ?"),
                                               QStringLiteral("Operação efetuada com sucesso.")}));
    const QString row = QStringLiteral("select concat(TOO, '|', TOOSN, '|', TOOST, '|', TOOSTRED, '|', TOOCSOSN, '|', TOOCFOP, '|', SP) "
                                       "from ncm where codncm = %1");
    // Listed products 1 and 2 carry code 12345678, so both ncm rows with that code, 1 and 3, are
    // written. Row 2 belongs to unlisted product 5 and stays zero. SP stays 0, since the chosen
    // state was TO.
    EXPECT_EQ(scalar(row.arg(1)), QStringLiteral("35.5|4|18|10|500|5405|0"));
    EXPECT_EQ(scalar(row.arg(3)), QStringLiteral("35.5|4|18|10|500|5405|0")); // the same code
    EXPECT_EQ(scalar(row.arg(2)), QStringLiteral("0|0|0|0|0|0|0"));           // not listed

    // No: nothing is written.
    form->CBSTMVA->setValue(99);
    dialogs.clear();
    dialogs.answer(MsgResult::No);
    form->cxButton7->click();
    EXPECT_EQ(dialogs.messages().size(), 1);
    // After No, only the question is shown and the earlier 35.5 is kept.
    EXPECT_EQ(scalar(QStringLiteral("select concat(TOO) from ncm where codncm = 1")), QStringLiteral("35.5"));
}

TEST_F(ProdutoConfig, IcmsPresetForAllStatesSkipsProductsWithoutNcmAndComesBackToTodos)
{
    // Builds one update zeroing the ICMS and ICMSR columns of every state, in fiscal_states'
    // order, with each column name taken from ncmColumn.
    exec(QStringLiteral("update ncm set ") + [] {
        QStringList sets;
        for (const QString& uf : fiscal_states::statementOrder())
            sets << QStringLiteral("ICMS") + fiscal_states::ncmColumn(uf) + QStringLiteral("=0, ICMSR") + fiscal_states::ncmColumn(uf) + QStringLiteral("=0");
        return sets.join(QStringLiteral(", "));
    }());
    // Product 2 loses its code, so among the listed products only product 1 leads to an ncm row.
    exec(QStringLiteral("update produto set codigoncm = null where codpro = 2"));
    open();
    chooseSection(QStringLiteral("FERRAGENS"));
    form->cxButton6->click();
    form->CBICMSUF->setCurrentIndex(form->CBICMSUF->findText(QStringLiteral("TODOS")));
    form->CBICMSALI->setValue(19.5);
    form->CBICMSRED->setValue(5);
    dialogs.answer(MsgResult::Yes);
    form->cxButton4->click();
    settle();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Operação efetuada com sucesso."));
    EXPECT_EQ(form->CBICMSUF->currentText(), QStringLiteral("TODOS"));
    for (const QString& uf : fiscal_states::statementOrder()) {
        const QString c = fiscal_states::ncmColumn(uf);
        // Every state's pair on ncm row 1 reads 19.5|5, while row 2, reached by no listed product,
        // stays 0.
        EXPECT_EQ(scalar(QStringLiteral("select concat(ICMS%1, '|', ICMSR%1) from ncm where codncm = 1").arg(c)),
                  QStringLiteral("19.5|5"))
            << uf.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select concat(ICMS%1) from ncm where codncm = 2").arg(c)), QStringLiteral("0"));
    }
}

TEST_F(ProdutoConfig, PresetThatFindsNoNcmRowSaysNothingChanged)
{
    // Product 5 carries no code; product 3 a code that has no ncm row.
    exec(QStringLiteral("update produto set codigoncm = null where codpro = 5"));
    open();
    chooseSection(QStringLiteral("TINTAS"));
    ASSERT_EQ(listed().size(), 2);
    form->cxButton6->click();
    form->CBICMSUF->setCurrentIndex(form->CBICMSUF->findText(QStringLiteral("SP")));
    dialogs.answer(MsgResult::Yes);
    form->cxButton4->click();
    // Product 5 has no code and product 3's code has no ncm row, so the preset finds nothing and
    // says that nothing was changed.
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Nenhum NCM dos produtos listados foi encontrado. Nada foi alterado."));
}

TEST_F(ProdutoConfig, PrintListsTheListedProductsWithTheirCount)
{
    exec(QStringLiteral("update empresa set NOMEMP = 'Ferragens Silva'"));
    DM()->QuEmpresa->Close();
    DM()->QuEmpresa->Open();
    open();
    // "P" lists products 1 and 2, and the print follows that list.
    typeInto(form->Edit1, QStringLiteral("P"));
    std::vector<print::RenderedDocument> shown;
    // The preview hook collects the rendered report instead of showing it.
    form->ProdutoConfig->preview = [&](print::RenderedDocument& doc, QWidget*) { shown.push_back(doc); };
    form->cxButton3->click();
    settle();
    ASSERT_EQ(shown.size(), 1u);
    const QStringList detail = shown[0].texts(print::BandKind::Detail);
    EXPECT_TRUE(detail.contains(QStringLiteral("PARAFUSO SEXTAVADO")));
    EXPECT_TRUE(detail.contains(QStringLiteral("PREGO 17X21")));
    EXPECT_FALSE(detail.contains(QStringLiteral("TINTA ESMALTE")));
    EXPECT_TRUE(detail.contains(QStringLiteral("12345678")));
    EXPECT_TRUE(shown[0].texts(print::BandKind::Title).contains(QStringLiteral("Ferragens Silva")));
    // The summary band holds the count of listed products.
    EXPECT_EQ(shown[0].texts(print::BandKind::Summary), (QStringList{QStringLiteral("Registros:"), QStringLiteral("2")}));
}

TEST_F(ProdutoConfig, MenuItemNeedsBothProductPermissions)
{
    FormCatalog::instance().clear();
    registerProdutoConfigForm();
    auto* principal = new TFrmPrincipal(nullptr);
    principal->resize(1280, 800);
    principal->Show();
    principal->setEnabled(true);
    // Counts the open configuration windows by class. The check asserts one window when allowed
    // and none when refused.
    auto openForms = [] {
        int n = 0;
        for (TForm* f : TForm::forms())
            if (qobject_cast<F*>(f))
                ++n;
        return n;
    };
    struct Case {
        QString produto;
        QString produto2;
        bool opens;
    };
    // The window opens only when both PRODUTO and PRODUTO2 are 'S'. Either one alone brings
    // "Usuário sem permissão." with a period.
    for (const Case& c : {Case{QStringLiteral("S"), QStringLiteral("N"), false}, Case{QStringLiteral("N"), QStringLiteral("S"), false},
                          Case{QStringLiteral("S"), QStringLiteral("S"), true}}) {
        usuario(QStringLiteral("PRODUTO = '%1', PRODUTO2 = '%2'").arg(c.produto, c.produto2));
        dialogs.clear();
        // guarded lets the test's dialog stub answer any message raised inside the menu click.
        guarded([&] { principal->MenuItem(QStringLiteral("ConfiguraodeProdutosNCMCESTCFOP1"))->Click(); });
        settle();
        EXPECT_EQ(openForms(), c.opens ? 1 : 0) << c.produto.toStdString() << c.produto2.toStdString();
        EXPECT_EQ(dialogs.messages(), c.opens ? QStringList{} : QStringList{QStringLiteral("Usuário sem permissão.")});
    }
    // The main window owns the forms it opened: they go first.
    for (TForm* f : TForm::forms())
        if (f != principal)
            delete f;
    delete principal;
}

} // namespace

// The product register's batch and production tabs offscreen on the real database: a new
// batch's proposals, the required fields and the rights, the batch label replacing the label
// queue, the recipe rows with their components' visibility, and both tabs at 1366x768.

#include "registers/RegistersFixture.h"

#include "products/batches/LotesProduto.h"
#include "products/batches/ProducaoProduto.h"
#include "products/register/UProduto.h"

#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/services/Session.h"

#include <QCheckBox>
#include <QDir>
#include <QTabWidget>

using namespace zedmar;
using namespace zedmar::test;

// Teaches gtest to print QString as quoted text, so failed QString comparisons show readable
// values.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Sets up a throwaway program home, a fixed clock, three products with units and a user holding
// the product and production rights. abre then opens the product register on product 1.
class LotesProducao : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // The home folder is wiped and recreated on each setup, and TearDown points ProgramHome
        // back to an empty root.
        home = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/lotes");
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        ProgramHome::setRoot(home);
        // The fixed day, 2024-03-05, is the date a new batch proposes for both validity and
        // manufacture.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
        // These hooks are replaced by a no-op and a constant 10, so the form gets fixed answers.
        TFrmProduto::Espera = [](int) {};
        TFrmProduto::TotalProdutos = [] { return 10; };
        for (const char* table : {"produto", "produtolote", "producao", "etiqueta", "logproduto", "unidade"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        // With CONTROLELOTE and PRODUCAO at 'S', the tests expect both the batch and the
        // production tabs to be visible.
        exec(QStringLiteral("update config set AUTOPECAS = 'N', ATACADO = 'N', CONTROLELOTE = 'S', PRODUCAO = 'S'"));
        // Unit 2 is stored in lower case as 'kg'. The recipe test expects 'KG', so it can see the
        // unit upper-cased when a component is chosen.
        exec(QStringLiteral("insert into unidade (CODUNI, DESUNI) values (1, 'UN'), (2, 'kg')"));
        // Product 1 is made of 2 and 3; 3 is hidden from the sales lists.
        exec(QStringLiteral("insert into produto (CODPRO, IDEPRO, CODIGO, DESPRO, CODUNI, QTDPRO, PREPRO, CUSPRO, PMC, "
                            "ADMPRO, INVISIVEL) values "
                            "(1, '100', '100', 'XAROPE 100ML', 1, 7, 20, 7.5, 12, '2024-01-10', 'N'), "
                            "(2, '200', '200', 'ACUCAR', 2, 50, 5, 3, 0, '2024-01-10', 'N'), "
                            "(3, '300', '300', 'ESSENCIA', 1, 10, 9, 4, 0, '2024-01-10', 'S')"));
        // Every right starts at 'S'. One test later switches PRODUTO3 to 'N' to see changes and
        // deletes refused.
        usuario(QStringLiteral("LOGUSU = 'ANA', PRODUTO = 'S', PRODUTO2 = 'S', PRODUTO3 = 'S', PRODUTO5 = 'S', PRODUCAO = 'S'"));
        for (const char* query : {"QuConfig", "QuUnidade", "QuProducaoListaProd"}) {
            DM()->RestoreDesignSQL(QLatin1String(query));
            DM()->Query(QLatin1String(query))->Open();
        }
    }

    void TearDown() override
    {
        RegisterTest::TearDown();
        Clock::reset();
        ProgramHome::setRoot(QString());
    }

    // Appends the given assignments to an update restricted to the session's current user.
    static void usuario(const QString& assignments)
    {
        exec(QStringLiteral("update usuario set ") + assignments + QStringLiteral(" where codusu = %1").arg(Session::current().user()));
    }

    // Every batch belongs to product 1, with validity 2025-02-01, cost 3.456 and manufacture date
    // 2024-02-01. Only the code, number, days and quantity vary, bound to %1, %2, %3 and %4 in
    // that order.
    static void lote(int codlot, const QString& numero, double qtd, int dias)
    {
        exec(QStringLiteral("insert into produtolote (CODLOT, CODPRO, NUMLOT, VALLOT, DIASLOT, QTDLOT, CUSLOT, DATAFAB) "
                            "values (%1, 1, '%2', '2025-02-01', %3, %4, 3.456, '2024-02-01')")
                 .arg(codlot)
                 .arg(numero)
                 .arg(dias)
                 .arg(qtd));
    }

    enum class Aba { Lotes, Producao };

    // The three queries are restored before the form is built, so it opens on their design SQL.
    // The cursor is then moved to product 1 and the requested tab is selected.
    TFrmProduto* abre(Aba aba)
    {
        for (const char* query : {"QuProduto", "QuProdutoLote", "QuProducao"})
            DM()->RestoreDesignSQL(QLatin1String(query));
        DM()->QuProduto->Open();
        form = new TFrmProduto(nullptr);
        form->resize(1366, 768);
        activate(form);
        DM()->QuProduto->Locate(QStringLiteral("CODPRO"), 1);
        if (aba == Aba::Lotes)
            form->PageControl1->setCurrentWidget(form->TabSheet4);
        else
            form->PageControl1->setCurrentWidget(form->TabSheet5);
        return form;
    }

    // Runs the query and returns each row's fields joined by '|', with rows joined by newlines. An
    // empty result gives an empty string.
    static QString linhas(const QString& sql)
    {
        TADOQuery q(nullptr, DM()->Connect);
        q.SQL.Add(sql);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList campos;
            for (int i = 0; i < q.FieldCount(); ++i)
                campos << q.Fields(i)->AsString();
            out << campos.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n'));
    }

    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand. A failed
    // ASSERT returns only from this helper.
    static void escolhe(TDBLookupComboBox* c, const QString& texto)
    {
        const int i = c->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
    }

    QString home;
    TFrmProduto* form = nullptr;
};

TEST_F(LotesProducao, NewBatchProposesTheProductsValuesAndNeedsItsThreeFields)
{
    // A1 has quantity 0 and 30 days; A2 has 4 and 15 days.
    lote(1, QStringLiteral("A1"), 0, 30); // used up, still listed
    lote(2, QStringLiteral("A2"), 4, 15);
    abre(Aba::Lotes);
    products::TabLotesProduto* aba = form->TabSheet4;
    ASSERT_TRUE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(aba)));
    EXPECT_EQ(aba->GroupBox1->title(), QStringLiteral("Descrição: XAROPE 100ML"));
    // Newest first, the used-up batch included.
    EXPECT_EQ(aba->RxDBGrid2->model()->rowCount(), 2);
    // A2 comes first because it has the higher code.
    EXPECT_EQ(aba->RxDBGrid2->CellText(0, 1), QStringLiteral("A2"));

    // F5 starts a new batch.
    press(form, Qt::Key_F5);
    TADOQuery* q = DM()->QuProdutoLote;
    EXPECT_EQ(q->State(), dsInsert);
    // The proposals are quantity 1, the days of A2 under the cursor (15), cost and PMC from the
    // product (7.5 and 12), and both dates from the fixed clock.
    EXPECT_EQ(q->FieldByName(QStringLiteral("QTDLOT"))->AsFloat(), 1.0);
    EXPECT_EQ(q->FieldByName(QStringLiteral("DIASLOT"))->AsInteger(), 15); // the batch under the cursor
    EXPECT_EQ(q->FieldByName(QStringLiteral("CUSLOT"))->AsFloat(), 7.5);
    EXPECT_EQ(q->FieldByName(QStringLiteral("PMC"))->AsFloat(), 12.0);
    EXPECT_EQ(q->FieldByName(QStringLiteral("VALLOT"))->AsDateTime().date(), QDate(2024, 3, 5));
    EXPECT_EQ(q->FieldByName(QStringLiteral("DATAFAB"))->AsDateTime().date(), QDate(2024, 3, 5));

    // The required fields, one message each; the batch stays in edit with what was typed.
    struct Caso {
        const char* campo;
        QString mensagem;
    };
    // Each round fills all three fields and then clears one. Exactly that field's message must
    // appear, and the table keeps its two rows.
    for (const Caso& c : {Caso{"NUMLOT", QStringLiteral("É necessário informar o nº do lote.")},
                          Caso{"VALLOT", QStringLiteral("É necessário informar a data de validade do lote.")},
                          Caso{"DATAFAB", QStringLiteral("É necessário informar a data de fabricação do lote.")}}) {
        q->FieldByName(QStringLiteral("NUMLOT"))->setAsString(QStringLiteral("b-7"));
        q->FieldByName(QStringLiteral("VALLOT"))->setValue(QDate(2025, 1, 1));
        q->FieldByName(QStringLiteral("DATAFAB"))->setValue(QDate(2024, 1, 1));
        q->FieldByName(QLatin1String(c.campo))->setValue(QVariant());
        dialogs.clear();
        press(form, Qt::Key_F6);
        EXPECT_EQ(dialogs.messages(), QStringList{c.mensagem});
        EXPECT_EQ(q->State(), dsInsert);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from produtolote")), QStringLiteral("2"));
    }
    // The last round cleared DATAFAB, so setting it again completes the batch.
    q->FieldByName(QStringLiteral("DATAFAB"))->setValue(QDate(2024, 1, 1));
    dialogs.clear();
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{});
    // The number is saved upper-cased ("b-7" becomes "B-7") with the proposed quantity and days.
    EXPECT_EQ(linhas(QStringLiteral("select CODPRO, NUMLOT, QTDLOT, DIASLOT from produtolote where codlot > 2")),
              QStringLiteral("1|B-7|1|15"));
    // No batch action moves the product's stock.
    EXPECT_EQ(scalar(QStringLiteral("select QTDPRO from produto where codpro = 1")), QStringLiteral("7"));
    EXPECT_EQ(aba->RxDBGrid2->model()->rowCount(), 3);
}

TEST_F(LotesProducao, WithoutTheChangeRightBatchesAreInsertedButNeitherChangedNorDeleted)
{
    lote(1, QStringLiteral("A1"), 4, 15);
    // Only the change right is revoked; the insert right stays.
    usuario(QStringLiteral("PRODUTO3 = 'N'"));
    abre(Aba::Lotes);
    TADOQuery* q = DM()->QuProdutoLote;
    // Editing with F7 and saving with F6 is refused: a message appears, the batch goes back to
    // browse and keeps quantity 4.
    press(form, Qt::Key_F7);
    q->FieldByName(QStringLiteral("QTDLOT"))->setAsFloat(99);
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão.")});
    EXPECT_EQ(q->State(), dsBrowse);
    dialogs.clear();
    // F8 is refused with the same message.
    press(form, Qt::Key_F8);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão.")});
    EXPECT_EQ(linhas(QStringLiteral("select NUMLOT, QTDLOT from produtolote")), QStringLiteral("A1|4"));

    // Inserting still works, so the table grows to 2 rows.
    press(form, Qt::Key_F5);
    q->FieldByName(QStringLiteral("NUMLOT"))->setAsString(QStringLiteral("N2"));
    press(form, Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produtolote")), QStringLiteral("2"));

    // With the right: F8 asks in its own words; Cancel keeps, OK deletes the batch alone.
    usuario(QStringLiteral("PRODUTO3 = 'S'"));
    dialogs.clear();
    // Cancel on F8's question keeps both batches.
    dialogs.answer(MsgResult::Cancel);
    press(form, Qt::Key_F8);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produtolote")), QStringLiteral("2"));
    dialogs.answer(MsgResult::OK);
    // The list holds F8's question from the cancelled attempt and the navigator path's own
    // wording. With OK, only the batch goes.
    form->TabSheet4->ExcluiLote(products::OrigemExclusao::Navegador);
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("Confirma Exclusão?"), QStringLiteral("Confirma exclusão ?")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produtolote")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select QTDPRO from produto where codpro = 1")), QStringLiteral("7"));
}

TEST_F(LotesProducao, BatchLabelReplacesTheQueueWithTheFirstTwelveCharactersOfItsNumber)
{
    // The first twelve characters are "LT,2024" followed by the double quote and "ABCD". They are
    // stored with the comma turned into a point and the quote into a space.
    lote(1, QStringLiteral("LT,2024\"ABCDEFGHIJKLMN"), 20, 15);
    exec(QStringLiteral("insert into etiqueta (CODPRO, IDEPRO, DESPRO, PREPRO, QTDPRO) values (2, '200', 'ACUCAR', 5, 3), "
                        "(3, '300', 'ESSENCIA', 9, 1)"));
    abre(Aba::Lotes);
    // Answering No leaves the two queued rows in place. Answering Yes replaces them with the
    // single batch label.
    dialogs.answer(MsgResult::No);
    form->TabSheet4->cxDBNavigator2->BtnClick(TDBNavigator::nbRefresh);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from etiqueta")), QStringLiteral("2"));
    dialogs.answer(MsgResult::Yes);
    form->TabSheet4->cxDBNavigator2->BtnClick(TDBNavigator::nbRefresh);
    // The description carries the manufacture and validity dates as dd/MM/yy. The price is the
    // batch cost 3.456, shown as 346 cents. The quantity is the batch's 20.
    EXPECT_EQ(linhas(QStringLiteral("select CODPRO, IDEPRO, DESPRO, cast(round(PREPRO * 100) as signed), cast(QTDPRO as signed) from etiqueta")),
              QStringLiteral("1|Lote: LT.2024 ABCD|Fáb.: 01/02/24 | Ven.: 01/02/25|346|20"));
}

TEST_F(LotesProducao, RecipeRowsSetTheirComponentsVisibilityAndRefuseAnIncompleteRow)
{
    abre(Aba::Producao);
    products::TabProducaoProduto* aba = form->TabSheet5;
    ASSERT_TRUE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(aba)));
    TADOQuery* q = DM()->QuProducao;
    // Enter in "UN:" with nothing pending still starts a row of quantity 1.
    aba->DBEditUN->setFocus();
    // Enter in the unit field starts an insert with quantity 1.
    press(aba->DBEditUN, Qt::Key_Return);
    EXPECT_EQ(q->State(), dsInsert);
    EXPECT_EQ(q->FieldByName(QStringLiteral("QTDPRO"))->AsFloat(), 1.0);
    // F6 on the row with no item is refused, and the row stays in insert.
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Informe o Item e a Quantidade corretamente.")});
    EXPECT_EQ(q->State(), dsInsert);

    // The component list offers hidden products too; choosing one brings its unit.
    escolhe(aba->DBLookupDescricao, QStringLiteral("ESSENCIA"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("UN"))->AsString(), QStringLiteral("UN"));
    escolhe(aba->DBLookupCodigo, QStringLiteral("200"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("UN"))->AsString(), QStringLiteral("KG"));
    typeInto(aba->DBEditQTDPRO, QStringLiteral("2"));
    // With the box checked, saving hides component 2.
    aba->cxCheckBoxInvisivel->setChecked(true);
    dialogs.clear();
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{});
    // The stored recipe row links product 1 to component 2, quantity 2, unit KG.
    EXPECT_EQ(linhas(QStringLiteral("select CODPRO, CODPRODUCAO, cast(QTDPRO as signed), UN from producao")), QStringLiteral("1|2|2|KG"));
    EXPECT_EQ(scalar(QStringLiteral("select INVISIVEL from produto where codpro = 2")), QStringLiteral("S"));

    // A second row with the box clear shows its component again, whatever it was.
    press(form, Qt::Key_F5);
    escolhe(aba->DBLookupDescricao, QStringLiteral("ESSENCIA"));
    aba->cxCheckBoxInvisivel->setChecked(false);
    press(form, Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select INVISIVEL from produto where codpro = 3")), QStringLiteral("N"));
    EXPECT_EQ(scalar(QStringLiteral("select INVISIVEL from produto where codpro = 2")), QStringLiteral("S"));
    EXPECT_EQ(aba->RxDBGrid3->model()->rowCount(), 2);

    // Half a unit is stored as typed by "Novo", without touching the component's visibility.
    q->Locate(QStringLiteral("CODPRODUCAO"), 3);
    press(form, Qt::Key_F7);
    aba->cxCheckBoxInvisivel->setChecked(true);
    typeInto(aba->DBEditQTDPRO, QStringLiteral("0,5"));
    press(form, Qt::Key_F5);
    EXPECT_EQ(scalar(QStringLiteral("select cast(QTDPRO * 10 as signed) from producao where codproducao = 3")), QStringLiteral("5"));
    EXPECT_EQ(scalar(QStringLiteral("select INVISIVEL from produto where codpro = 3")), QStringLiteral("N"));
    // Escape leaves whatever state F5 left behind.
    press(form, Qt::Key_Escape);

    // Deleting a row leaves its component's visibility alone.
    q->Locate(QStringLiteral("CODPRODUCAO"), 2);
    // Deleting with OK leaves only row 3, and product 2 stays hidden.
    dialogs.answer(MsgResult::OK);
    press(form, Qt::Key_F8);
    EXPECT_EQ(linhas(QStringLiteral("select CODPRODUCAO from producao")), QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("select INVISIVEL from produto where codpro = 2")), QStringLiteral("S"));
}

TEST_F(LotesProducao, BothTabsFitAt1366x768)
{
    lote(1, QStringLiteral("A1"), 4, 15);
    // A recipe row gives the production grid content and the text checked at the end.
    exec(QStringLiteral("insert into producao (CODPRO, CODPRODUCAO, QTDPRO, UN) values (1, 2, 0.25, 'KG')"));
    abre(Aba::Lotes);
    form->QWidget::setWindowState(Qt::WindowNoState);
    form->resize(1366, 768);
    QCoreApplication::processEvents();
    const QString pasta = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/janelas");
    QDir().mkpath(pasta);
    for (QWidget* tab : {static_cast<QWidget*>(form->TabSheet4), static_cast<QWidget*>(form->TabSheet5)}) {
        form->PageControl1->setCurrentWidget(tab);
        QCoreApplication::processEvents();
        EXPECT_GE(form->width(), 1366);
        form->grab().save(pasta + QStringLiteral("/produto-") + tab->objectName() + QStringLiteral(".png"));
        // A tab may lack some of these widgets, so missing ones are skipped.
        for (const char* nome : {"cxDBNavigator2", "cxDBNavigator3", "cxButton6"}) {
            auto* w = tab->findChild<QWidget*>(QLatin1String(nome));
            if (!w)
                continue;
            const QRect r(w->mapTo(form, QPoint(0, 0)), w->size());
            EXPECT_TRUE(form->rect().contains(r)) << nome;
        }
    }
    // Column 1 of the recipe grid shows the component's description for code 2.
    EXPECT_EQ(form->TabSheet5->RxDBGrid3->CellText(0, 1), QStringLiteral("ACUCAR"));
}

} // namespace

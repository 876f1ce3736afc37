// The stock documents offscreen on the real database: what item saves, edits and deletions do
// to the product's stock, its components and its batch; the typed code that matches nothing;
// the stock-out check; document deletion; the list tab; the shell's tax window; the product
// history's grids.

#include "registers/RegistersFixture.h"

#include "products/history/UProdutoDetalhe.h"
#include "products/lookup/PickerResults.h"
#include "products/register/UProduto.h"
#include "products/stock/MovimentoEstoque.h"

#include "app/FrmPrincipal.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TMenuItem.h"
#include "platform/print/PagePainter.h"
#include "platform/print/Report.h"
#include "platform/services/Session.h"
#include "reports/UDmRel.h"
#include "support/RecordingSystemServices.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

using namespace zedmar;
using namespace zedmar::test;

// Drives the stock-in and stock-out windows offscreen through key presses and typed text, then
// reads the results back from the database with scalar queries. The Estoque fixture gives every
// test the same start: emptied stock tables, a clock fixed at 5 March 2024 10:00, a fresh program
// home, every optional config feature off, two suppliers, one client and two products. Each test
// then turns on only the features and rights it exercises. gravaCabecalho has to run before item,
// alteraItem or excluiItem, because saving the header is what leaves the items tab inserting.
// GoogleTest uses this PrintTo overload to show QString values in quotes when an assertion fails.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Fixture shared by every test below; `form` is the window the key helpers act on, so abre has to
// set it first.
class Estoque : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // Everything the windows write through ProgramHome, such as Filtro.ini, lands under this
        // folder.
        home = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/estoque");
        // The folder is wiped so that a filter saved by an earlier run cannot change what the list
        // tests read.
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        ProgramHome::setRoot(home);
        // Default dates come from this clock: a new header's DATENT, ultimavenda and a new batch's
        // validity all show 2024-03-05.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        for (const char* table : {"produto", "producao", "produtolote", "entestoque", "entestoqueprod", "saiestoque",
                                  "saiestoqueprod", "fornecedor", "cliente", "etiqueta"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        // Supplier 1 is the one a new stock-in header starts with. The list test searches on the
        // two different FANFOR names.
        exec(QStringLiteral("insert into fornecedor (CODFOR, FANFOR) values (1, 'DISTRIBUIDORA SUL'), (2, 'JOAO SILVA PECAS')"));
        exec(QStringLiteral("insert into cliente (CODCLI, NOMCLI) values (1, 'CONSUMIDOR')"));
        // With every feature off, component and batch movements stay inactive until a test
        // re-enables them through config().
        exec(QStringLiteral("update config set PRODUCAO = 'N', PRODUCAOMOVENT = 'N', PRODUCAOMOVSAI = 'N', CONTROLELOTE = 'N', "
                            "CODIGOBARRA = 'N', AUTOPECAS = 'N', CONFIGQTD = 'S'"));
        // Grants all three stock-in and stock-out rights to the session user; the rights test then
        // removes the second and third.
        usuario(QStringLiteral("ENTESTOQUE = 'S', ENTESTOQUE2 = 'S', ENTESTOQUE3 = 'S', SAIESTOQUE = 'S', SAIESTOQUE2 = 'S', SAIESTOQUE3 = 'S'"));
        // P1 starts at 0 with cost 2.5, and A1 at 100 with cost 1. These numbers underlie every
        // stock figure the tests check.
        produto(1, QStringLiteral("P1"), QStringLiteral("PAO CASEIRO"), 0, 2.5);
        produto(2, QStringLiteral("A1"), QStringLiteral("FARINHA"), 100, 1);
        TFrmProduto::TotalProdutos = [] { return 10; };
        // Each query gets its design SQL back and is reopened, so it both drops SQL an earlier
        // test may have changed and sees the rows just seeded.
        for (const char* query : {"QuConfig", "QuFornecedor", "QuCliente", "QuProduto"}) {
            DM()->RestoreDesignSQL(QLatin1String(query));
            DM()->Query(QLatin1String(query))->Close();
            DM()->Query(QLatin1String(query))->Open();
        }
    }

    void TearDown() override
    {
        // The clock and program home are reset after the base teardown, so later fixtures start
        // with a real clock and no root override.
        RegisterTest::TearDown();
        Clock::reset();
        ProgramHome::setRoot(QString());
    }

    // Writes raw SQL assignments into the current session user's row; the caller must quote the
    // values.
    static void usuario(const QString& assignments)
    {
        exec(QStringLiteral("update usuario set ") + assignments + QStringLiteral(" where codusu = %1").arg(Session::current().user()));
    }

    // Reopening QuConfig is needed because the windows read the flags from that open query, not
    // from the table.
    static void config(const QString& assignments)
    {
        exec(QStringLiteral("update config set ") + assignments);
        DM()->QuConfig->Close();
        DM()->QuConfig->Open();
    }

    // QString::arg fills the lowest placeholder left each time. After %1, the two-argument call
    // fills %2 and %3, and the custo call replaces both %5s. Price therefore equals cost, e.g. 2.5
    // for P1.
    static void produto(int cod, const QString& ide, const QString& des, double qtd, double custo, const QString& negativo = QStringLiteral("N"))
    {
        exec(QStringLiteral("insert into produto (CODPRO, IDEPRO, DESPRO, QTDPRO, CUSPRO, PREPRO, INVISIVEL, ESTNEGATIVO) "
                            "values (%1, '%2', '%3', %4, %5, %5, 'N', '%6')")
                 .arg(cod)
                 .arg(ide, des)
                 .arg(qtd)
                 .arg(custo)
                 .arg(negativo));
    }

    // Reads the stored QTDPRO, so it shows what the window committed rather than what the open
    // datasets cache.
    static double estoque(int cod) { return scalar(QStringLiteral("select qtdpro from produto where codpro = %1").arg(cod)).toDouble(); }

    // QuProduto is reopened so products the test inserted or changed are visible to the window's
    // lookup. The window is made 1366×768 and becomes the target of the helpers.
    template <typename F>
    F* abre()
    {
        DM()->QuProduto->Close();
        DM()->QuProduto->Open();
        auto* f = new F(nullptr);
        f->resize(1366, 768);
        activate(f);
        form = f;
        return f;
    }

    /// Saves the new header (F6), which shows the items tab with a new item.
    void gravaCabecalho()
    {
        // Selecting the first tab and focusing a header field makes F6 save the header instead of
        // an item.
        form->PageControl1->setCurrentWidget(form->TabSheet1);
        form->DBEdit1->setFocus();
        press(form, Qt::Key_F6);
        ASSERT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
        ASSERT_EQ(form->Itens()->State(), dsInsert);
    }

    /// Types the factory code, Enter, the quantity and saves with F6.
    void item(const QString& codigo, const QString& qtd)
    {
        // Right after gravaCabecalho a new item is already inserting, so F5 is pressed only for
        // the second and later items.
        if (form->Itens()->State() != dsInsert)
            press(form, Qt::Key_F5);
        typeInto(form->dxDBLookupEdit4, codigo);
        // Return on the code field runs the product lookup that fills CODPRO and CUSPRO before the
        // quantity is typed.
        press(form->dxDBLookupEdit4, Qt::Key_Return);
        typeInto(form->dxDBSpinEdit1, qtd);
        press(form, Qt::Key_F6);
    }

    void alteraItem(const QString& codigo, const QString& qtd)
    {
        // The item is found by the CODPRO that belongs to the factory code. If no item has that
        // product, the test stops here.
        ASSERT_TRUE(form->Itens()->Locate(QStringLiteral("CODPRO"), scalar(QStringLiteral("select codpro from produto where idepro = '%1'").arg(codigo)).toInt()));
        form->RxDBGrid2->setFocus();
        // F7 with the item grid focused puts the current item into edit; the assertion below
        // confirms it.
        press(form, Qt::Key_F7);
        ASSERT_EQ(form->Itens()->State(), dsEdit);
        typeInto(form->dxDBSpinEdit1, qtd);
        press(form, Qt::Key_F6);
    }

    void excluiItem()
    {
        form->RxDBGrid2->setFocus();
        // The answer is queued before F8 so the deletion confirmation is accepted without a modal
        // wait.
        dialogs.answer(MsgResult::OK);
        press(form->RxDBGrid2, Qt::Key_F8);
    }

    QString home;
    TFrmMovimentoEstoque* form = nullptr;
    // Records the beeps the windows make so the typed-code test can check their frequency and
    // length.
    RecordingSystemServices sistema;
};

// The production recipe (1, 2, 2) makes each unit of P1 consume 2 of A1. Five in gives P1 5 and A1
// 100−10=90, and the header value is 5×2.5=12.5. Editing to 8 moves only the change of 3, giving
// P1 8 and A1 100−16=84. Deleting the item restores 0 and 100.
TEST_F(Estoque, StockInItemMovesTheProductAndItsComponentsBySaveEditAndDelete)
{
    config(QStringLiteral("PRODUCAO = 'S', PRODUCAOMOVENT = 'S'"));
    exec(QStringLiteral("insert into producao (CODPRO, CODPRODUCAO, QTDPRO) values (1, 2, 2)"));
    abre<TFrmEntEstoque>();
    EXPECT_EQ(form->Cab()->State(), dsInsert);
    EXPECT_EQ(form->Cab()->FieldByName(QStringLiteral("DATENT"))->AsDate(), QDate(2024, 3, 5));
    EXPECT_EQ(form->Cab()->FieldByName(QStringLiteral("CODFOR"))->AsInteger(), 1);
    // The header date is moved off the clock date so the check below shows that ultimacompra comes
    // from the document, not from today.
    form->Cab()->FieldByName(QStringLiteral("DATENT"))->setAsDate(QDate(2024, 3, 1));
    gravaCabecalho();
    const QString codent = form->Cab()->FieldByName(QStringLiteral("CODENT"))->AsString();

    item(QStringLiteral("P1"), QStringLiteral("5"));
    EXPECT_EQ(estoque(1), 5);
    EXPECT_EQ(estoque(2), 90);
    EXPECT_EQ(scalar(QStringLiteral("select ultimacompra from produto where codpro = 1")), QStringLiteral("01/03/2024"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(qtdent, '/', vlrent) from entestoque where codent = ") + codent), QStringLiteral("5/12.5"));

    alteraItem(QStringLiteral("P1"), QStringLiteral("8"));
    EXPECT_EQ(estoque(1), 8);
    EXPECT_EQ(estoque(2), 84);

    excluiItem();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Confirma Exclusão?"));
    EXPECT_EQ(estoque(1), 0);
    EXPECT_EQ(estoque(2), 100);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from entestoqueprod")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(qtdent, '/', vlrent) from entestoque where codent = ") + codent), QStringLiteral("0/0"));
}

// The three beeps are checked in order, with their exact frequencies and durations.
TEST_F(Estoque, TypedCodeWithoutProductBeepsThreeTimesAndEmptiesTheItem)
{
    abre<TFrmEntEstoque>();
    gravaCabecalho();
    typeInto(form->dxDBLookupEdit4, QStringLiteral("XYZ"));
    press(form->dxDBLookupEdit4, Qt::Key_Return);
    ASSERT_EQ(sistema.beeps.size(), 3);
    const QList<std::pair<int, int>> esperado{{1000, 120}, {1200, 60}, {1500, 180}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sistema.beeps.at(i).frequency, esperado.at(i).first);
        EXPECT_EQ(sistema.beeps.at(i).durationMs, esperado.at(i).second);
    }
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Produto não encontrado.\nCódigo: XYZ"));
    // After the failed lookup the item stays inserting with CODPRO cleared, so the next code can
    // be typed at once.
    EXPECT_TRUE(form->Itens()->FieldByName(QStringLiteral("CODPRO"))->IsNull());
    EXPECT_EQ(form->Itens()->State(), dsInsert);

    // A known code takes the product and its cost, silently.
    const int mensagens = dialogs.shown().size();
    // The lowercase code still finds P1, which shows the lookup ignores case.
    typeInto(form->dxDBLookupEdit4, QStringLiteral("p1"));
    press(form->dxDBLookupEdit4, Qt::Key_Return);
    EXPECT_EQ(dialogs.shown().size(), mensagens);
    EXPECT_EQ(form->Itens()->FieldByName(QStringLiteral("CODPRO"))->AsInteger(), 1);
    EXPECT_DOUBLE_EQ(form->Itens()->FieldByName(QStringLiteral("CUSPRO"))->AsFloat(), 2.5);
    EXPECT_EQ(sistema.beeps.size(), 3);
}

// The choice is delivered on FormActivate, after the picker's results are set, and not during the
// F3 press.
TEST_F(Estoque, PickerChoiceGoesOnceIntoTheNewItem)
{
    abre<TFrmEntEstoque>();
    gravaCabecalho();
    press(form, Qt::Key_F3);
    auto& resultados = products::PickerResults::of(products::Picker::Plain);
    EXPECT_EQ(resultados.opener(), form);
    products::ProdutoEscolhido farinha;
    farinha.CodPro = QStringLiteral("2");
    resultados.choose(farinha);
    form->FormActivate();
    EXPECT_EQ(form->Itens()->FieldByName(QStringLiteral("CODPRO"))->AsInteger(), 2);
    EXPECT_DOUBLE_EQ(form->Itens()->FieldByName(QStringLiteral("CUSPRO"))->AsFloat(), 1);
    press(form, Qt::Key_F6);
    // A1 goes from 100 to 101, since the new item's quantity defaults to 1 when none is typed.
    EXPECT_EQ(estoque(2), 101);

    // The next item does not receive it again; F3 outside a new item only explains.
    press(form, Qt::Key_F5);
    form->FormActivate();
    EXPECT_TRUE(form->Itens()->FieldByName(QStringLiteral("CODPRO"))->IsNull());
    // Escape cancels the empty new item, so the F3 that follows finds no item being inserted.
    press(form, Qt::Key_Escape);
    press(form, Qt::Key_F3);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("O Procurar{F3} não pode ser usado para alterar o item."));
}

// The lot number is typed in lowercase and stored in uppercase. The typed cost of 3 becomes both
// the batch cost and the product's CUSPRO.
TEST_F(Estoque, EditedBatchItemMovesItsOwnBatchByTheChangeAndNeverAddsASecond)
{
    config(QStringLiteral("CONTROLELOTE = 'S'"));
    abre<TFrmEntEstoque>();
    gravaCabecalho();
    press(form, Qt::Key_F5);
    typeInto(form->dxDBLookupEdit4, QStringLiteral("P1"));
    press(form->dxDBLookupEdit4, Qt::Key_Return);
    typeInto(form->DBEdit8, QStringLiteral("l-77"));
    typeInto(form->dxDBSpinEdit1, QStringLiteral("5"));
    typeInto(form->fcCalcEdit1, QStringLiteral("3"));
    press(form, Qt::Key_F6);
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from entestoqueprod")), QStringLiteral("1"));
    const QString codaut = scalar(QStringLiteral("select codaut from entestoqueprod"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(numlot, '/', qtdlot, '/', cuslot, '/', vallot, '/', codautent) from produtolote")),
              QStringLiteral("L-77/5/3/2024-03-05/") + codaut);
    EXPECT_EQ(scalar(QStringLiteral("select cuspro from produto where codpro = 1")), QStringLiteral("3"));

    // Everything of the batch was sold meanwhile: the edit still finds it and adds the change.
    exec(QStringLiteral("update produtolote set qtdlot = 0"));
    alteraItem(QStringLiteral("P1"), QStringLiteral("8"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produtolote")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select qtdlot from produtolote")), QStringLiteral("3"));
    EXPECT_EQ(estoque(1), 8);

    // Deleting the item removes its batch row together with its stock.
    excluiItem();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produtolote")), QStringLiteral("0"));
    EXPECT_EQ(estoque(1), 0);
}

// Stock 5 against a request of 6 is refused, and both the item and the stock stay as they were.
TEST_F(Estoque, StockOutChecksTheQuantityMovedAgainstTheStock)
{
    exec(QStringLiteral("update produto set qtdpro = 5 where codpro = 1"));
    abre<TFrmSaiEstoque>();
    gravaCabecalho();
    item(QStringLiteral("P1"), QStringLiteral("6"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Estoque não disponível.")});
    EXPECT_EQ(form->Itens()->State(), dsInsert);
    EXPECT_EQ(estoque(1), 5);

    // Five leave; with 3 back in stock, raising the item to 6 takes one more unit.
    typeInto(form->dxDBSpinEdit1, QStringLiteral("5"));
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages().size(), 1) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(estoque(1), 0);
    EXPECT_EQ(scalar(QStringLiteral("select ultimavenda from produto where codpro = 1")), QStringLiteral("05/03/2024"));
    // Stock is reset to 3 behind the window. Editing 5 to 6 takes only the difference of 1,
    // leaving 2.
    exec(QStringLiteral("update produto set qtdpro = 3 where codpro = 1"));
    alteraItem(QStringLiteral("P1"), QStringLiteral("6"));
    EXPECT_EQ(estoque(1), 2);

    // A product allowed below zero goes there.
    exec(QStringLiteral("update produto set ESTNEGATIVO = 'S' where codpro = 2"));
    // The refresh lets the open product query see the new ESTNEGATIVO flag. Stock then goes from
    // 100 to 100−106=−6.
    DM()->QuProduto->Refresh();
    item(QStringLiteral("A1"), QStringLiteral("106"));
    EXPECT_EQ(estoque(2), -6);

    // The document's deletion gives each item back once and takes its items along.
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    form->DBEdit1->setFocus();
    dialogs.answer(MsgResult::OK);
    press(form, Qt::Key_F8);
    // Each item is returned once: P1 goes from 2+6 to 8, and A1 from −6+106 to 100.
    EXPECT_EQ(estoque(1), 8);
    EXPECT_EQ(estoque(2), 100);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from saiestoqueprod")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from saiestoque")), QStringLiteral("0"));
}

// F8 on a header that was never saved leaves insert without the confirmation question and without
// writing any row.
TEST_F(Estoque, DeletingANeverSavedDocumentDiscardsIt)
{
    abre<TFrmEntEstoque>();
    ASSERT_EQ(form->Cab()->State(), dsInsert);
    form->DBEdit1->setFocus();
    press(form, Qt::Key_F8);
    EXPECT_EQ(form->Cab()->State(), dsBrowse);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from entestoque")), QStringLiteral("0"));
    EXPECT_FALSE(dialogs.messages().contains(QStringLiteral("Confirma Exclusão?")));
}

// The rights are removed after one item is saved, so only the later header edit and item deletion
// are tested against them.
TEST_F(Estoque, RightsGuardEverySaveOfAChangedHeader)
{
    abre<TFrmEntEstoque>();
    gravaCabecalho();
    item(QStringLiteral("P1"), QStringLiteral("1"));
    usuario(QStringLiteral("ENTESTOQUE2 = 'N', ENTESTOQUE3 = 'N'"));
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    form->DBEdit1->setFocus();
    press(form, Qt::Key_F7);
    ASSERT_EQ(form->Cab()->State(), dsEdit);
    form->Cab()->FieldByName(QStringLiteral("CODFOR"))->setAsInteger(2);
    // Enter in the notes saves like F6 and is refused like it.
    form->DBMemo1->setFocus();
    press(form->DBMemo1, Qt::Key_Return);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Usuário sem permissão para alteração."));
    // The refused save leaves the stored supplier at 1, even though the field was changed to 2.
    EXPECT_EQ(scalar(QStringLiteral("select codfor from entestoque")), QStringLiteral("1"));
    // Escape drops the refused header edit before the items tab is reached.
    press(form, Qt::Key_Escape);
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    excluiItem();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Usuário sem permissão para exclusão."));
    EXPECT_EQ(estoque(1), 1);
}

TEST_F(Estoque, ListOpensCappedDropsEmptyDocumentsAndSearchesEveryWord)
{
    {
        // The ini object is scoped so it is written to disk before the window opens and reads it.
        TIniFile ini(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Filtro.ini")));
        ini.WriteString(QStringLiteral("FILTROS"), QStringLiteral("ENTESTOQUE"), QStringLiteral("1000"));
    }
    exec(QStringLiteral("insert into entestoque (CODENT, DATENT, CODFOR) values (1, '2024-03-01', 2), (2, '2024-03-02', 1), (3, '2024-03-03', 2)"));
    exec(QStringLiteral("insert into entestoqueprod (CODENT, CODPRO, QTDPRO) values (1, 1, 1), (2, 1, 1), (3, 1, 1)"));
    abre<TFrmEntEstoque>();
    // The saved limit is 1000, but the window opens with 400.
    EXPECT_EQ(form->dxUltimos->value(), 400);
    EXPECT_FALSE(form->CxFiltroTodos->isChecked());

    // A header saved without items is gone once the list is entered.
    gravaCabecalho();
    const QString vazio = form->Cab()->FieldByName(QStringLiteral("CODENT"))->AsString();
    press(form, Qt::Key_Escape);
    press(form, Qt::Key_F12);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from entestoque where codent = ") + vazio), QStringLiteral("0"));
    // Only the three seeded documents, each with one item, remain after the empty header is
    // dropped.
    EXPECT_EQ(form->Cab()->RecordCount(), 3);

    // Words are all required, anywhere in the name; a leading blank is one pattern.
    typeInto(form->Edit1, QStringLiteral("silva joao"));
    // Both words have to appear in JOAO SILVA PECAS, which is supplier 2. That matches documents 1
    // and 3, and the current row is document 3.
    EXPECT_EQ(form->Cab()->RecordCount(), 2);
    EXPECT_EQ(form->Cab()->FieldByName(QStringLiteral("CODENT"))->AsInteger(), 3);
    typeInto(form->Edit1, QStringLiteral(" joao"));
    EXPECT_EQ(form->Cab()->RecordCount(), 0);
    // No supplier name contains the text 50%, so the percent sign finds nothing; it does not act
    // as a wildcard.
    typeInto(form->Edit1, QStringLiteral("50%"));
    EXPECT_EQ(form->Cab()->RecordCount(), 0);
    // "Todas" lists by prefix, without the limit.
    typeInto(form->Edit1, QStringLiteral("dist"));
    form->CxFiltroTodos->setChecked(true);
    EXPECT_EQ(form->Cab()->RecordCount(), 1);
    typeInto(form->Edit1, QStringLiteral("sul"));
    form->CxFiltroTodos->setChecked(false);
    EXPECT_EQ(form->Cab()->RecordCount(), 0);

    // With the list empty, selecting reports that no movement was found.
    form->cxSelecionar->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Movimento não encontrado."));
    form->Close();
    // Processing events lets the close finish, and closing is when the search field is written to
    // Filtro.ini.
    QCoreApplication::processEvents();
    TIniFile ini(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Filtro.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ENTESTOQUE"), QStringLiteral("FILTRO")), QStringLiteral("fornecedor.fanfor"));
}

TEST_F(Estoque, TaxWindowRefusesAPendingItemAndClosesAnIdleDocument)
{
    // The catalog is cleared and the product forms registered again, so the menu opens fresh
    // instances for this main window.
    FormCatalog::instance().clear();
    registerProductForms();
    auto* principal = new TFrmPrincipal(nullptr);
    principal->resize(1366, 768);
    principal->Show();
    principal->setEnabled(true);
    // The menu click may raise an exception, so it runs inside guarded.
    guarded([&] { principal->MenuItem(QStringLiteral("Movimentaodeentrada1"))->Click(); });
    form = qobject_cast<TFrmMovimentoEstoque*>(FormCatalog::instance().openForm(QStringLiteral("TFrmEntEstoque")));
    ASSERT_NE(form, nullptr);
    gravaCabecalho();
    typeInto(form->dxDBLookupEdit4, QStringLiteral("P1"));
    press(form->dxDBLookupEdit4, Qt::Key_Return);
    // While an item is still inserting, the tax window's menu leaves the stock-in window open with
    // its item untouched.
    guarded([&] { principal->MenuItem(QStringLiteral("ConfiguraodeProdutosNCMCESTCFOP1"))->Click(); });
    ASSERT_TRUE(TForm::exists(form));
    EXPECT_EQ(form->Itens()->State(), dsInsert);
    EXPECT_EQ(form->Itens()->FieldByName(QStringLiteral("CODPRO"))->AsInteger(), 1);

    press(form, Qt::Key_Escape);
    // Once the item is cancelled, the same menu closes the document window, and the close saves
    // the list filter as in the list test.
    guarded([&] { principal->MenuItem(QStringLiteral("ConfiguraodeProdutosNCMCESTCFOP1"))->Click(); });
    QCoreApplication::processEvents();
    EXPECT_FALSE(TForm::exists(form));
    TIniFile ini(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Filtro.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ENTESTOQUE"), QStringLiteral("FILTRO")), QStringLiteral("fornecedor.fanfor"));
    // Every window except the main one is deleted before it, so nothing from this test outlives
    // it.
    for (TForm* f : TForm::forms())
        if (f != principal)
            delete f;
    delete principal;
    FormCatalog::instance().clear();
}

TEST_F(Estoque, HistoryShowsPermittedKindsWithRowsSharingTheHeight)
{
    // NFSAIDA is denied, so its grid stays hidden even though an nfsaida row with product 1
    // exists.
    usuario(QStringLiteral("NFENTRADA = 'S', PEDIDODEVENDA = 'S', ORDEMDESERVICO = 'S', PEDIDO2 = 'S', VENDARAPIDA = 'S', NFSAIDA = 'N'"));
    for (const char* t : {"nfsaida", "nfsaidaprod", "venda", "vendaprod"})
        exec(QStringLiteral("delete from ") + QLatin1String(t));
    exec(QStringLiteral("insert into entestoque (CODENT, DATENT, CODFOR) values (7, '2024-03-01', 2)"));
    exec(QStringLiteral("insert into entestoqueprod (CODENT, CODPRO, QTDPRO, CUSPRO, TOTPRO) values (7, 1, 2, 3, 6)"));
    exec(QStringLiteral("insert into saiestoque (CODSAI, DATSAI, CODCLI) values (4, '2024-03-02', 1)"));
    exec(QStringLiteral("insert into saiestoqueprod (CODSAI, CODPRO, QTDPRO) values (4, 1, 1)"));
    exec(QStringLiteral("insert into venda (CODVEN, DATVEN, CODCLI) values (9, '2024-03-03', 1)"));
    exec(QStringLiteral("insert into vendaprod (CODVEN, CODPRO, QTDPRO) values (9, 1, 1)"));
    exec(QStringLiteral("insert into nfsaida (CODNFS, NUMENFS, CODCLI) values (5, 55, 1)"));
    exec(QStringLiteral("insert into nfsaidaprod (CODNFS, CODPRO, QTDPRO) values (5, 1, 1)"));
    FormCatalog::instance().clear();
    registerProductForms();
    auto* principal = new TFrmPrincipal(nullptr);
    principal->setEnabled(true);
    guarded([&] { principal->MenuItem(QStringLiteral("Produtos1"))->Click(); });
    auto* cadastro = qobject_cast<TFrmProduto*>(FormCatalog::instance().openForm(QStringLiteral("TFrmProduto")));
    ASSERT_NE(cadastro, nullptr);
    ASSERT_TRUE(DM()->QuProduto->Locate(QStringLiteral("CODPRO"), 1));
    cadastro->Detalhes();
    TFrmProdutoDetalhe* h = TFrmProdutoDetalhe::instancia();
    h->resize(1280, 760);
    h->Atualiza();
    QStringList vistas;
    for (TDBGrid* g : h->grades)
        if (!g->isHidden()) {
            vistas << g->objectName();
            EXPECT_EQ(g->height(), 220) << g->objectName().toStdString();
        }
    // RxDBGrid7 shows the stock-in rows (supplier of document 7) and RxDBGrid8 the stock-out rows
    // (client CONSUMIDOR). Every visible grid has the same 220 height.
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("RxDBGrid7"), QStringLiteral("RxDBGrid4"), QStringLiteral("RxDBGrid8")}));
    EXPECT_TRUE(h->lblcadastrarcidades->text().contains(QStringLiteral("PAO CASEIRO")));
    auto* saidas = h->findChild<TDBGrid*>(QStringLiteral("RxDBGrid8"));
    EXPECT_EQ(saidas->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("cliente"));
    EXPECT_EQ(saidas->CellText(0, 2), QStringLiteral("CONSUMIDOR"));
    EXPECT_EQ(h->findChild<TDBGrid*>(QStringLiteral("RxDBGrid7"))->CellText(0, 2), QStringLiteral("JOAO SILVA PECAS"));

    // A double-click opens the stock-in window on that document.
    emit h->findChild<TDBGrid*>(QStringLiteral("RxDBGrid7"))->cellDoubleClicked(0, 0);
    QCoreApplication::processEvents();
    // The stock-in window is fetched from the catalog and checked to be positioned on CODENT 7.
    auto* entrada = qobject_cast<TFrmMovimentoEstoque*>(FormCatalog::instance().openForm(QStringLiteral("TFrmEntEstoque")));
    ASSERT_NE(entrada, nullptr);
    activate(entrada);
    EXPECT_EQ(entrada->Cab()->FieldByName(QStringLiteral("CODENT"))->AsInteger(), 7);
    for (TForm* f : TForm::forms())
        if (f != principal && f != h)
            delete f;
    delete principal;
    FormCatalog::instance().clear();
}

} // namespace

namespace {

TEST_F(Estoque, WindowsFitAt1366x768WithTheirButtonsInSight)
{
    // Screenshots of each tab of both windows are saved here for inspection; only the geometry
    // assertions decide the test.
    const QString pasta = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/janelas-estoque");
    QDir().mkpath(pasta);
    // With 50 of each product in stock, the stock-out pass can save 2 of P1 and 3 of A1 without a
    // refusal.
    exec(QStringLiteral("update produto set qtdpro = 50"));
    for (int saida = 0; saida < 2; ++saida) {
        if (saida)
            abre<TFrmSaiEstoque>();
        else
            abre<TFrmEntEstoque>();
        gravaCabecalho();
        item(QStringLiteral("P1"), QStringLiteral("2"));
        item(QStringLiteral("A1"), QStringLiteral("3"));
        const QString nome = saida ? QStringLiteral("saida") : QStringLiteral("entrada");
        // The size a 1366×768 screen gives the window, whatever the offscreen screen is.
        form->QWidget::setWindowState(Qt::WindowNoState);
        form->resize(1366, 768);
        QCoreApplication::processEvents();
        for (QWidget* aba : {form->TabSheet1, form->TabSheet2, form->TabSheet3}) {
            // F9, F10 and F12 select the first, second and third tabs before each grab.
            press(form, aba == form->TabSheet1 ? Qt::Key_F9 : aba == form->TabSheet2 ? Qt::Key_F10 : Qt::Key_F12);
            QCoreApplication::processEvents();
            form->grab().save(pasta + QStringLiteral("/%1-%2.png").arg(nome, aba->objectName()));
        }
        // Reopened lists keep their columns inside the grid: no grid scrolls sideways.
        typeInto(form->Edit1, QStringLiteral("dist"));
        QCoreApplication::processEvents();
        for (TDBGrid* grade : {form->RxDBGrid1, form->RxDBGrid2, form->RxDBGrid3})
            EXPECT_LE(grade->horizontalHeader()->length(), grade->viewport()->width()) << grade->objectName().toStdString();
        for (const char* botao : {"cxDBNavigator1", "cxDBNavigator2", "cxSelecionar", "cxFiltro"}) {
            auto* w = form->findChild<QWidget*>(QLatin1String(botao));
            ASSERT_NE(w, nullptr) << botao;
            // Each button's rectangle is mapped into window coordinates and must lie wholly inside
            // the window.
            const QRect r(w->mapTo(form, QPoint(0, 0)), w->size());
            EXPECT_TRUE(QRect(QPoint(0, 0), form->size()).contains(r)) << botao;
        }
        delete form;
        form = nullptr;
    }
}

// One unit of P1 takes 2 KG of FARINHA at 1 and 0.25 KG of SAL at 0.6. For 5 units that gives 10
// costing R$ 10,00 and 1,25 costing R$ 0,75.
TEST_F(Estoque, ProductionPrintListsEachItemsComponentsForItsQuantity)
{
    config(QStringLiteral("PRODUCAO = 'S'"));
    produto(3, QStringLiteral("S1"), QStringLiteral("SAL"), 100, 0.6);
    exec(QStringLiteral("insert into producao (CODPRO, CODPRODUCAO, QTDPRO, UN) values (1, 2, 2, 'KG'), (1, 3, 0.25, 'KG')"));
    // The seeded report templates, Producao.rtm among them, are what both prints below load.
    TDMRel::installSeedTemplates();
    std::vector<print::RenderedDocument> impressos;
    // The hook renders each report into `impressos` rather than printing it.
    TFrmMovimentoEstoque::Imprime = [&impressos](print::Report& r) { impressos.push_back(r.render()); };
    // The guard clears the hook when the test leaves, including through a failed ASSERT.
    struct Limpa {
        ~Limpa() { TFrmMovimentoEstoque::Imprime = nullptr; }
    } limpa;
    abre<TFrmEntEstoque>();
    EXPECT_TRUE(form->BotaoImprimeProducao1->isVisibleTo(form));
    gravaCabecalho();
    item(QStringLiteral("P1"), QStringLiteral("5"));
    form->BotaoImprimeProducao2->click();
    ASSERT_EQ(impressos.size(), 1u) << dialogs.messages().join(u'|').toStdString();
    const QString textos = impressos.front().texts(print::BandKind::Detail).join(u'|');
    // Quantity and cost of each component for the 5 units entered.
    for (const char* esperado : {"PAO CASEIRO", "5,000", "FARINHA", "10,000", "R$ 10,00", "SAL", "1,250", "R$ 0,75"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(esperado))) << esperado << ": " << textos.toStdString();
    // The group header shows the document's supplier, which is the default supplier 1.
    EXPECT_TRUE(impressos.front().texts(print::BandKind::GroupHeader).join(u'|').contains(QStringLiteral("DISTRIBUIDORA SUL")));
    print::PagePainter::toImage(impressos.front().pages.front(), 100).save(home + QStringLiteral("/producao.png"));

    // The register's recipe print: the components of one unit.
    print::Report receita;
    receita.loadFromFile(TDMRel::templatePath(QStringLiteral("Producao.rtm")));
    receita.setConnection(DM()->Connect);
    // Searching codpro 1 prints P1's recipe per unit, e.g. 0.25×0.6 = R$ 0,15 for SAL.
    receita.autoSearchField(QStringLiteral("codpro")).searchExpression = QStringLiteral("1");
    const QString daReceita = receita.render().texts(print::BandKind::Detail).join(u'|');
    for (const char* esperado : {"PAO CASEIRO", "FARINHA", "2,000", "R$ 2,00", "SAL", "0,250", "R$ 0,15"})
        EXPECT_TRUE(daReceita.contains(QString::fromUtf8(esperado))) << esperado << ": " << daReceita.toStdString();

    // Without production the header button hides; stock-out has none.
    delete form;
    form = nullptr;
    config(QStringLiteral("PRODUCAO = 'N'"));
    abre<TFrmEntEstoque>();
    EXPECT_FALSE(form->BotaoImprimeProducao1->isVisibleTo(form));
    delete form;
    form = nullptr;
    abre<TFrmSaiEstoque>();
    // The stock-out window does not create this button, so the pointer is null.
    EXPECT_EQ(form->BotaoImprimeProducao1, nullptr);
}

} // namespace

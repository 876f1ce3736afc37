/*
 * Tests FormCatalog, the shared registry that maps an item name to a slot and a factory. open
 * calls the factory only when the slot holds no living form, and otherwise restores and returns
 * that form; items that share a slot share one form. Forms here free themselves on close, so each
 * test flushes deferred deletes to see how the catalog treats a destroyed form.
 */
#include "platform/forms/FormCatalog.h"

#include "platform/forms/TForm.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <gtest/gtest.h>

using namespace zedmar;

namespace {

// A minimal MDI child that shows itself when constructed and answers caFree on close, so calling
// Close and then flushing DeferredDelete destroys it.
class TFrmCatalogo : public TForm {
public:
    explicit TFrmCatalogo(QWidget* owner) : TForm(owner, "FrmCatalogo")
    {
        setFormStyle(fsMDIChild);
        Show();
    }

protected:
    void FormClose(TCloseAction& action) override { action = caFree; }
};

struct CatalogFixture : ::testing::Test {
    void SetUp() override
    {
        // The catalog is one shared instance, so it is cleared on both sides of each test to keep
        // slots from leaking between tests.
        FormCatalog::instance().clear();
        area = new QMdiArea;
        area->resize(800, 600);
        area->show();
        TForm::setMdiArea(area);
    }
    void TearDown() override
    {
        TForm::setMdiArea(nullptr);
        delete area;
        FormCatalog::instance().clear();
    }
    QMdiArea* area = nullptr;
    // Counts factory calls, which tells a reused form apart from a newly created one.
    int created = 0;
};

} // namespace

TEST_F(CatalogFixture, OpenCreatesOnceThenRestoresTheLivingFormAndRecreatesAFreedOne)
{
    auto& catalog = FormCatalog::instance();
    catalog.add("Clientes1", "TFrmCliente", [this](QWidget* owner) {
        ++created;
        return new TFrmCatalogo(owner);
    });
    EXPECT_EQ(catalog.open("Inexistente1", area), nullptr);

    TForm* first = catalog.open("Clientes1", area);
    ASSERT_NE(first, nullptr);
    first->setWindowState(wsMinimized);
    EXPECT_EQ(catalog.open("Clientes1", area), first);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(first->WindowState(), wsNormal);
    // openForm looks up by slot name, not by item name, and finds the same living form.
    EXPECT_EQ(catalog.openForm("TFrmCliente"), first);

    first->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The slot still holds the freed form; it is compared, never used.
    EXPECT_EQ(catalog.slot("TFrmCliente"), first);
    // The stale pointer is not reported as open, so whether a form is alive is checked apart from
    // what the slot holds.
    EXPECT_EQ(catalog.openForm("TFrmCliente"), nullptr);
    TForm* second = catalog.open("Clientes1", area);
    EXPECT_EQ(created, 2);
    EXPECT_TRUE(TForm::exists(second));
    second->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(CatalogFixture, TwoItemsShareOneSlotAndAFailingFactoryKeepsTheSlot)
{
    auto& catalog = FormCatalog::instance();
    auto factory = [this](QWidget* owner) { ++created; return new TFrmCatalogo(owner); };
    catalog.add("ListaPorFornecedor1", "TFrmListaPorFornecedor", factory);
    catalog.add("ListaPorFornecedorAtacado1", "TFrmListaPorFornecedor", factory);
    TForm* form = catalog.open("ListaPorFornecedor1", area);
    EXPECT_EQ(catalog.open("ListaPorFornecedorAtacado1", area), form);
    EXPECT_EQ(created, 1);

    catalog.add("Falha1", "TFrmListaPorFornecedor",
                [](QWidget*) -> TForm* { throw std::runtime_error("falhou"); });
    form->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The factory's exception reaches the caller, and the slot keeps the old, freed pointer
    // instead of being cleared.
    EXPECT_THROW(catalog.open("Falha1", area), std::runtime_error);
    EXPECT_EQ(catalog.slot("TFrmListaPorFornecedor"), form);
}

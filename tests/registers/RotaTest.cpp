// The route register: saving a route, the deletion that keeps the route's cities, adding and
// removing route cities, the city search and its giving back, the printed lists and the menu.

#include "RegistersFixture.h"
#include "registers/URota.h"

#include "platform/forms/FormCatalog.h"
#include "app/FrmPrincipal.h"
#include "platform/core/ProgramHome.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"
#include "platform/print/Report.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Each test starts with six cities, the routes 1 'Norte' and 2 'Sul', no route cities, a fresh
// program folder and the route window open and active.
class Rotas : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // A per-fixture folder, emptied and made again, becomes the program's root, so files such
        // as the saved report template come from this test only.
        home = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/rota");
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        ProgramHome::setRoot(home);
        // Order matters: route cities before routes, and the company's city cleared before cities
        // are deleted, so no kept row points to a deleted one.
        exec(QStringLiteral("delete from rotacidade"));
        exec(QStringLiteral("delete from rota"));
        exec(QStringLiteral("update empresa set codcid = null"));
        exec(QStringLiteral("delete from cidade"));
        // The names include a double quote and a percent sign so the search tests can check that
        // these characters are matched literally.
        exec(QStringLiteral("insert into cidade (CODCID, NOMCID, UFCID) values (1, 'Curitiba', 'PR'), (2, 'Londrina', 'PR'), "
                            "(3, 'Cuiabá', 'MT'), (4, 'Maringá', 'PR'), (5, 'Pau d\"Alho', 'PE'), (6, '100% Verde', 'SP')"));
        exec(QStringLiteral("insert into rota (CODROT, DESROT) values (1, 'Norte'), (2, 'Sul')"));
        // The three shared queries get their design SQL back and are opened before the form is
        // built, so it binds to their full rows.
        for (const char* q : {"QuCidade", "QuRota", "QuRotaCidade"}) {
            DM()->RestoreDesignSQL(QLatin1String(q));
            DM()->Query(QLatin1String(q))->Open();
        }
        form = new TFrmRota(nullptr);
        activate(form);
    }

    // Forms go first through the base TearDown, then the form catalog and the program root are
    // reset for the next test.
    void TearDown() override
    {
        RegisterTest::TearDown();
        FormCatalog::instance().clear();
        ProgramHome::setRoot(QString());
    }

    // Make the given route or city the current record of its shared query. A failed Locate stops
    // only the helper, but a later check then fails.
    static void rota(int codrot) { ASSERT_TRUE(DM()->QuRota->Locate(QStringLiteral("CODROT"), codrot)); }
    static void cidade(int codcid) { ASSERT_TRUE(DM()->QuCidade->Locate(QStringLiteral("CODCID"), codcid)); }

    /// The cities of a route as the table holds them, in name order.
    static QString cidadesDaRota(int codrot)
    {
        // ifnull turns a route with no cities into "" instead of the "<null>" scalar gives for
        // null. Example: route 1 with Curitiba and Londrina gives "Curitiba/PR,Londrina/PR".
        return scalar(QStringLiteral("select ifnull(group_concat(concat(nomcid, '/', ufcid) order by nomcid separator ','), '') "
                                     "from rotacidade where codrot = %1")
                          .arg(codrot));
    }

    /// The names the route-cities list shows, top to bottom.
    QStringList listaDaRota() const
    {
        QStringList names;
        // Reads column 0 of each model row, which is the city name.
        for (int r = 0; r < form->RxDBGrid1->model()->rowCount(); ++r)
            names << form->RxDBGrid1->CellText(r, 0);
        return names;
    }

    /// Makes another window the active one, then the route window again.
    void deactivateAndBack()
    {
        // The other window lives only until this method returns; activate makes it the active
        // window before the route window takes the activation back.
        QWidget other;
        other.resize(200, 100);
        activate(&other);
        activate(form);
    }

    QString home;
    TFrmRota* form = nullptr;
};

// With the name empty, F6 must show the message and keep the insert. A second F5 saves first, so
// the same message comes again, making two.
TEST_F(Rotas, SaveNeedsTheNameAndAcceptsARepeatedOne)
{
    press(form->DBEdit2, Qt::Key_F5);
    EXPECT_EQ(DM()->QuRota->State(), dsInsert);
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit2);
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Informe o nome da Rota")});
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit2);
    EXPECT_EQ(DM()->QuRota->State(), dsInsert);
    // F5 while editing saves first: the same check stops the new insert.
    press(form->DBEdit2, Qt::Key_F5);
    EXPECT_EQ(dialogs.messages().size(), 2);

    dialogs.clear();
    typeInto(form->DBEdit2, QStringLiteral("Norte"));
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    // Typing "Norte", the name of route 1, is accepted: two routes share it, and the status reads
    // "Registro 3 de 3" with the two seeded routes plus the new one.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rota where desrot = 'Norte'")), QStringLiteral("2"));
    EXPECT_EQ(DM()->QuRota->State(), dsBrowse);
    EXPECT_EQ(form->statusText(), QStringLiteral("Registro 3 de 3"));
}

TEST_F(Rotas, KeysActWhereverTheFocusIsAndMovingDropsAPendingEdit)
{
    rota(1);
    // From the city search edit: F7, the typed name, then a move of the navigator loses it.
    form->Edit1->setFocus();
    // F7 from the search edit starts editing route 1. The name is typed, and the navigator's
    // last-record move discards it: route 1 stays "Norte" and the status shows record 2 of 2,
    // 'Sul'.
    press(form->Edit1, Qt::Key_F7);
    EXPECT_EQ(DM()->QuRota->State(), dsEdit);
    typeInto(form->DBEdit2, QStringLiteral("Nordeste"));
    navigator(form, TDBNavigator::nbLast);
    EXPECT_EQ(scalar(QStringLiteral("select desrot from rota where codrot = 1")), QStringLiteral("Norte"));
    EXPECT_EQ(form->statusText(), QStringLiteral("Registro 2 de 2"));

    // From the city list: F5 inserts, Esc cancels (and moves to the search edit).
    form->RxDBGrid2->setFocus();
    // From the city grid, F5 inserts a route and Esc cancels it, moving the focus to Edit1; the
    // count of routes stays at 2.
    press(form->RxDBGrid2, Qt::Key_F5);
    EXPECT_EQ(DM()->QuRota->State(), dsInsert);
    form->RxDBGrid2->setFocus();
    press(form->RxDBGrid2, Qt::Key_Escape);
    EXPECT_EQ(DM()->QuRota->State(), dsBrowse);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rota")), QStringLiteral("2"));
}

TEST_F(Rotas, DeletingARouteAsksYesOrNoAndKeepsItsCities)
{
    exec(QStringLiteral("insert into rotacidade (NOMCID, CODROT, CODCID, UFCID) values ('Curitiba', 1, 1, 'PR')"));
    // The exact text the form must show, spaces included, compared with the last box below.
    const QString question = QStringLiteral("A exclusão afetará seus relacionados(Cidades da Rota)     Confirma Exclusão ?");
    struct Case {
        MsgResult answer;
        QString routes;
    };
    // No first, keeping both routes, then Yes, leaving one. Route 1's route-city row must survive
    // the deletion.
    for (const Case& c : {Case{MsgResult::No, QStringLiteral("2")}, Case{MsgResult::Yes, QStringLiteral("1")}}) {
        dialogs.clear();
        rota(1);
        dialogs.answer(c.answer);
        press(form->DBEdit2, Qt::Key_F8);
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.last().text, question);
        EXPECT_EQ(dialogs.last().caption, QStringLiteral("Atenção"));
        EXPECT_EQ(dialogs.last().buttons, MsgButtons::YesNo);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from rota")), c.routes);
    }
    EXPECT_EQ(cidadesDaRota(1), QStringLiteral("Curitiba/PR"));
    EXPECT_EQ(form->statusText(), QStringLiteral("Registro 1 de 1"));
}

TEST_F(Rotas, CitiesAreAddedByButtonEnterAndDoubleClickOnceEach)
{
    rota(1);
    cidade(2);
    // Adds Londrina by button, Curitiba by Enter in the city grid and Pau d"Alho by double-click;
    // each must add exactly once and show no message.
    form->cxButton1->click();
    cidade(1);
    form->RxDBGrid2->setFocus();
    press(form->RxDBGrid2, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
    cidade(5);
    emit form->RxDBGrid2->cellDoubleClicked(0, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    // The name is stored as the city has it, quote included; the list is in name order.
    EXPECT_EQ(cidadesDaRota(1), QStringLiteral("Curitiba/PR,Londrina/PR,Pau d\"Alho/PE"));
    EXPECT_EQ(listaDaRota(), (QStringList{QStringLiteral("Curitiba"), QStringLiteral("Londrina"), QStringLiteral("Pau d\"Alho")}));

    // The same city twice in one route is refused; another route may have it.
    cidade(2);
    form->cxButton1->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Esta Cidade já está inserida.")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rotacidade where codrot = 1 and codcid = 2")), QStringLiteral("1"));
    rota(2);
    cidade(2);
    form->cxButton1->click();
    EXPECT_EQ(cidadesDaRota(2), QStringLiteral("Londrina/PR"));
    EXPECT_EQ(listaDaRota(), QStringList{QStringLiteral("Londrina")});
}

TEST_F(Rotas, AddingWhileTheRouteIsTypedDropsTheTypingAndAddsNothing)
{
    rota(1);
    // Route 1 is being edited to "Nordeste" when the add button is clicked: the edit is dropped,
    // the query returns to browse and no city is added.
    press(form->DBEdit2, Qt::Key_F7);
    typeInto(form->DBEdit2, QStringLiteral("Nordeste"));
    cidade(1);
    form->cxButton1->click();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(DM()->QuRota->State(), dsBrowse);
    EXPECT_EQ(scalar(QStringLiteral("select desrot from rota where codrot = 1")), QStringLiteral("Norte"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rotacidade")), QStringLiteral("0"));

    // A new route being typed is not created either.
    press(form->DBEdit2, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("Leste"));
    form->cxButton1->click();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rota")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rotacidade")), QStringLiteral("0"));
}

TEST_F(Rotas, AddingNeedsARouteAndACity)
{
    // A search that lists no city leaves nothing to add: no empty row is written.
    rota(1);
    // "Xique" starts no city name, so the city list is empty and the add button writes nothing and
    // says nothing.
    typeInto(form->Edit1, QStringLiteral("Xique"));
    ASSERT_TRUE(DM()->QuCidade->IsEmpty());
    form->cxButton1->click();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rotacidade")), QStringLiteral("0"));

    // With no route left and Curitiba current, the add button must ask for a route first and write
    // nothing.
    exec(QStringLiteral("delete from rota"));
    DM()->QuRota->Requery();
    typeInto(form->Edit1, QString());
    cidade(1);
    form->cxButton1->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("É necessário cadastrar uma rota antes de prosseguir.")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rotacidade")), QStringLiteral("0"));
}

TEST_F(Rotas, RemovingARouteCityAsksNothing)
{
    exec(QStringLiteral("insert into rotacidade (NOMCID, CODROT, CODCID, UFCID) values ('Curitiba', 1, 1, 'PR'), "
                        "('Londrina', 1, 2, 'PR'), ('Maringá', 1, 4, 'PR'), ('Cuiabá', 2, 3, 'MT')"));
    rota(1);
    DM()->QuRotaCidade->Requery();
    // Removes Londrina by button, which leaves the focus on the city grid, then Curitiba by Enter
    // and Maringá by double-click in the route-city grid, with no box shown.
    ASSERT_TRUE(DM()->QuRotaCidade->Locate(QStringLiteral("CODCID"), 2));
    form->cxButton2->click();
    EXPECT_EQ(QApplication::focusWidget(), form->RxDBGrid2);
    ASSERT_TRUE(DM()->QuRotaCidade->Locate(QStringLiteral("CODCID"), 1));
    form->RxDBGrid1->setFocus();
    press(form->RxDBGrid1, Qt::Key_Return);
    ASSERT_TRUE(DM()->QuRotaCidade->Locate(QStringLiteral("CODCID"), 4));
    emit form->RxDBGrid1->cellDoubleClicked(0, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(cidadesDaRota(1), QString());
    // An empty list: nothing to remove, nothing happens.
    form->cxButton2->click();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(cidadesDaRota(2), QStringLiteral("Cuiabá/MT"));
    // The city list's Delete key is not the route's.
    form->RxDBGrid2->setFocus();
    // Delete in the city grid must not delete the current route; both routes remain.
    press(form->RxDBGrid2, Qt::Key_Delete);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rota")), QStringLiteral("2"));
}

TEST_F(Rotas, RouteCityKeepsTheNameItWasAddedWith)
{
    rota(1);
    cidade(4);
    form->cxButton1->click();
    cidade(3);
    form->cxButton1->click();
    // City 4 is renamed and moved to another state after it was added. The list still shows
    // "Maringá", which would sort after "Cuiabá" either way, and the table still holds
    // "Maringá/PR", so the route keeps the name it was added with.
    exec(QStringLiteral("update cidade set nomcid = 'Aaa Nova', ufcid = 'SC' where codcid = 4"));
    DM()->QuRotaCidade->Requery();
    EXPECT_EQ(listaDaRota(), (QStringList{QStringLiteral("Cuiabá"), QStringLiteral("Maringá")}));
    EXPECT_EQ(cidadesDaRota(1), QStringLiteral("Cuiabá/MT,Maringá/PR"));
}

TEST_F(Rotas, CitySearchByPrefixOrAnywhereGivenBackOnDeactivationAndClose)
{
    struct Case {
        QString typed;
        bool anywhere;
        int rows;
    };
    // Worked cases: "Cu" by prefix finds Curitiba and Cuiabá (2). "ri" by prefix finds none, and
    // anywhere finds Curitiba, Londrina and Maringá (3). "100%" and "1_0" are matched literally.
    // The quote in "x' or '1'='1" widens nothing, and empty text lists all 6.
    for (const Case& c : {Case{QStringLiteral("Cu"), false, 2}, Case{QStringLiteral("ri"), false, 0},
                          Case{QStringLiteral("ri"), true, 3}, Case{QStringLiteral("100%"), false, 1},
                          Case{QStringLiteral("1_0"), true, 0}, Case{QStringLiteral("d\"A"), true, 1},
                          Case{QStringLiteral("x' or '1'='1"), true, 0}, Case{QString(), false, 6}}) {
        form->cxCheckBox2->setChecked(c.anywhere);
        // Typing "#" first makes each case a change of text, even when two cases type the same
        // thing.
        typeInto(form->Edit1, QStringLiteral("#"));
        typeInto(form->Edit1, c.typed);
        EXPECT_EQ(DM()->QuCidade->RecordCount(), c.rows) << c.typed.toStdString() << c.anywhere;
    }
    typeInto(form->Edit1, QStringLiteral("Lon"));
    EXPECT_EQ(form->RxDBGrid2->CellText(0, 0), QStringLiteral("Londrina"));
    EXPECT_EQ(form->RxDBGrid2->CellText(0, 1), QStringLiteral("PR"));

    // Leaving and coming back must restore the full ordered city list of 6 rows while keeping
    // "Lon" in the edit.
    deactivateAndBack();
    EXPECT_EQ(DM()->QuCidade->SQL.Text().simplified(), QStringLiteral("select * from cidade order by nomcid"));
    EXPECT_EQ(DM()->QuCidade->RecordCount(), 6);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Lon"));

    typeInto(form->Edit1, QStringLiteral("Ma"));
    EXPECT_EQ(DM()->QuCidade->RecordCount(), 1);
    rota(1);
    // Route 1 is being renamed when cxButton5 is clicked. Afterwards the city list must be whole
    // again and the rename dropped, not saved.
    press(form->DBEdit2, Qt::Key_F7);
    typeInto(form->DBEdit2, QStringLiteral("Nordeste"));
    form->cxButton5->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(DM()->QuCidade->RecordCount(), 6);
    EXPECT_EQ(DM()->QuRota->State(), dsBrowse);
    EXPECT_EQ(scalar(QStringLiteral("select desrot from rota where codrot = 1")), QStringLiteral("Norte"));
}

TEST_F(Rotas, PrintedListsShowTheRouteCitiesAndTheirCustomers)
{
    // Customers in cities 1, 2 and 3. Route 1 holds Londrina and Curitiba, route 2 only Londrina,
    // and Cuiabá is in no route.
    exec(QStringLiteral("delete from cliente where nomcli like 'Rota %'"));
    exec(QStringLiteral("insert into cliente (NOMCLI, RAZCLI, CODCID, CPFCLI, CNPCLI) values "
                        "('Rota Ana', 'Ana ME', 1, '12345678909', null), ('Rota Bia', 'Bia Ltda', 2, null, '11222333000181'), "
                        "('Rota Caio', 'Caio', 3, '98765432100', null)"));
    exec(QStringLiteral("insert into rotacidade (NOMCID, CODROT, CODCID, UFCID) values ('Londrina', 1, 2, 'PR'), "
                        "('Curitiba', 1, 1, 'PR'), ('Londrina', 2, 2, 'PR')"));
    DM()->QuRotaCidade->Requery();
    // The heading names the company's own city, not a city of the list.
    exec(QStringLiteral("update empresa set codcid = 4"));
    std::vector<print::RenderedDocument> shown;
    auto capture = [&](print::RenderedDocument& doc, QWidget*) { shown.push_back(doc); };
    // Both reports hand their document to capture instead of previewing it, so the test reads the
    // rendered bands.
    form->Rotas->preview = capture;
    form->RotasCli->preview = capture;

    rota(1);
    // Route 1's city list: the details come in name order even though Londrina was inserted first,
    // and the summary counts 2 records.
    form->cxButton17->click();
    ASSERT_EQ(shown.size(), 1u) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown[0].texts(print::BandKind::Detail),
              (QStringList{QStringLiteral("Curitiba"), QStringLiteral("PR"), QStringLiteral("Londrina"), QStringLiteral("PR")}));
    EXPECT_TRUE(shown[0].texts(print::BandKind::Title).contains(QStringLiteral("Norte")));
    EXPECT_TRUE(shown[0].texts(print::BandKind::Title).contains(QStringLiteral("Maringá")));
    EXPECT_FALSE(shown[0].texts(print::BandKind::Title).contains(QStringLiteral("Curitiba")));
    EXPECT_EQ(shown[0].texts(print::BandKind::Summary), (QStringList{QStringLiteral("Registros:"), QStringLiteral("2")}));

    // A city in two routes: its customer is in each route's list.
    for (int codrot : {1, 2}) {
        shown.clear();
        rota(codrot);
        form->cxButton3->click();
        ASSERT_EQ(shown.size(), 1u);
        const QStringList detail = shown[0].texts(print::BandKind::Detail);
        EXPECT_TRUE(detail.contains(QStringLiteral("Rota Bia"))) << codrot;
        EXPECT_TRUE(detail.contains(QStringLiteral("11.222.333/0001-81"))) << codrot;
        EXPECT_EQ(detail.contains(QStringLiteral("Rota Ana")), codrot == 1);
        EXPECT_EQ(detail.contains(QStringLiteral("123.456.789-09")), codrot == 1);
        EXPECT_FALSE(detail.contains(QStringLiteral("Rota Caio")));
        EXPECT_TRUE(shown[0].texts(print::BandKind::Title).contains(QStringLiteral("Maringá"))) << codrot;
        EXPECT_FALSE(shown[0].texts(print::BandKind::Title).contains(QStringLiteral("Londrina"))) << codrot;
    }

    // The installation's own template is used when present.
    print::Report own;
    // A template made from the built-in layout with one label changed is saved where the program
    // looks for it. The next print must show that label.
    own.layout = TFrmRota::LayoutRotas();
    own.layout.findComponent(QStringLiteral("ppLabelRota"))->text = QStringLiteral("Itinerário:");
    own.dataViews = form->Rotas->dataViews;
    own.searchFields = form->Rotas->searchFields;
    own.saveToFile(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\relatorios\\Rotas.rtm")));
    shown.clear();
    form->cxButton17->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].texts(print::BandKind::Title).contains(QStringLiteral("Itinerário:")));
    // The loop above left route 2 current, so the title shows "Sul".
    EXPECT_TRUE(shown[0].texts(print::BandKind::Title).contains(QStringLiteral("Sul")));
    exec(QStringLiteral("delete from cliente where nomcli like 'Rota %'"));
    exec(QStringLiteral("update empresa set codcid = null"));
}

TEST_F(Rotas, MenuItemOpensOrFocusesTheWindowWithoutAPermission)
{
    // The fixture's own route window is closed and the catalog cleared, so only the menu can open
    // the form.
    form->Close();
    QCoreApplication::processEvents();
    FormCatalog::instance().clear();
    registerRotaForm();
    auto* principal = new TFrmPrincipal(nullptr);
    principal->resize(1280, 800);
    principal->Show();
    principal->setEnabled(true);
    TMenuItem* item = principal->MenuItem(QStringLiteral("Rotas1"));
    ASSERT_NE(item, nullptr);
    guarded([&] { item->Click(); });
    QCoreApplication::processEvents();
    // The first click must open a TFrmRota captioned "Rotas"; the second must bring back that same
    // form rather than a new one, with no message shown.
    TForm* opened = FormCatalog::instance().openForm(QStringLiteral("TFrmRota"));
    ASSERT_NE(qobject_cast<TFrmRota*>(opened), nullptr);
    EXPECT_EQ(opened->Caption(), QStringLiteral("Rotas"));
    guarded([&] { item->Click(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(FormCatalog::instance().openForm(QStringLiteral("TFrmRota")), opened);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    // Every form but the main window is deleted before the main window itself.
    for (TForm* f : TForm::forms())
        if (f != principal)
            delete f;
    delete principal;
}

} // namespace

// Sections and their groups, edited side by side with two navigators.

#include "RegistersFixture.h"
#include "registers/USecao.h"

#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TDBText.h"

#include <QGroupBox>
#include <functional>
#include <QPushButton>
#include <QToolButton>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Drives the section-and-group register window through its two navigators, its group grid and its
// keys, then checks the database and the two record counters after each step. Before each test the
// Secoes fixture resets both tables to three sections and three groups, reopens the shared queries
// and opens a new window, so no test sees another's rows. kRecusa is the one message each delete
// path must show for section 1 or group 1. kConfirma is the box asked before any other deletion.
const QString kRecusa = QStringLiteral("Não é possível excluir esta seção.");
const QString kConfirma = QStringLiteral("A exclusão afetará seus relacionados(Produtos)     Confirma Exclusão ?");

class Secoes : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        exec(QStringLiteral("delete from grupo"));
        exec(QStringLiteral("delete from secao"));
        // In name order: Cosmeticos (2), Geral (1), Limpeza (3, no group yet).
        exec(QStringLiteral("insert into secao (CODSEC, DESSEC) values (1, 'Geral'), (2, 'Cosmeticos'), (3, 'Limpeza')"));
        exec(QStringLiteral("insert into grupo (CODGRU, DESGRU, CODSEC) values (1, 'Geral', 1), (2, 'Perfumaria', 2), "
                            "(3, 'Locoes', 2)"));
        // The design text is put back before opening, so text another test left on the shared
        // section query does not change what the window lists.
        DM()->RestoreDesignSQL(QStringLiteral("QuSecao"));
        DM()->QuSecao->Open();
        // Another window left the groups query unfiltered: the register ties it to the section again.
        DM()->QuGrupo->Close();
        DM()->QuGrupo->SQL.Clear();
        DM()->QuGrupo->SQL.Add(QStringLiteral("select * from grupo"));
        DM()->QuGrupo->Open();
        // The window is built only after both queries are open, which is why the first test finds
        // it on Limpeza, the last section by name.
        form = new TFrmSecao(nullptr);
        activate(form);
    }
    // Moves the shared section query and lets queued events run, so the window's counters and
    // group detail follow before any check. An ASSERT failure here only leaves this helper; the
    // test goes on with the failure recorded.
    void secaoAtual(int codsec)
    {
        ASSERT_TRUE(DM()->QuSecao->Locate(QStringLiteral("CODSEC"), codsec));
        QCoreApplication::processEvents();
    }
    // Events are drained after the click so the slots that redraw the counters have run before the
    // caller compares them.
    static void click(TDBNavigator* nav, int button)
    {
        nav->button(button)->click();
        QCoreApplication::processEvents();
    }
    // Joins the two group-box titles, e.g. "Registro 1 de 3|Registro 1 de 2" for the first of
    // three sections while the first of its two groups is current.
    QString counters() const { return form->GroupBox5->title() + QLatin1Char('|') + form->GroupBox6->title(); }
    TFrmSecao* form = nullptr;
};

TEST_F(Secoes, OpensOnTheLastSectionAndEachNavigatorMovesItsRecordWithItsCounter)
{
    EXPECT_EQ(form->DBText1->text(), QStringLiteral("Limpeza"));
    EXPECT_EQ(counters(), QStringLiteral("Registro 3 de 3|Registro 0 de 0"));

    // Cosmeticos comes first by name and owns groups 2 and 3, so the group counter reads 1 of 2.
    click(form->cxDBNavigator1, TDBNavigator::nbFirst);
    EXPECT_EQ(form->DBText1->text(), QStringLiteral("Cosmeticos"));
    EXPECT_EQ(counters(), QStringLiteral("Registro 1 de 3|Registro 1 de 2"));
    // Row 0 holds Perfumaria and row 1 Locoes, so the group navigator's Next moves from Perfumaria
    // to Locoes.
    EXPECT_EQ(form->RxDBGrid2->CellText(1, 0), QStringLiteral("Locoes"));

    click(form->cxDBNavigator2, TDBNavigator::nbNext);
    EXPECT_EQ(form->DBEdit4->text(), QStringLiteral("Locoes"));
    EXPECT_EQ(counters(), QStringLiteral("Registro 1 de 3|Registro 2 de 2"));

    // A row picked in the list counts too.
    form->RxDBGrid2->selectRow(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->DBEdit4->text(), QStringLiteral("Perfumaria"));
    EXPECT_EQ(counters(), QStringLiteral("Registro 1 de 3|Registro 1 de 2"));

    // The section Next moves from Cosmeticos to Geral, whose single group makes the group counter
    // 1 of 1.
    click(form->cxDBNavigator1, TDBNavigator::nbNext);
    EXPECT_EQ(form->DBText1->text(), QStringLiteral("Geral"));
    EXPECT_EQ(counters(), QStringLiteral("Registro 2 de 3|Registro 1 de 1"));

    // A picture of the window for a look by eye, in the test's work folder.
    form->resize(1000, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->grab().save(qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/secao.png")));
}

TEST_F(Secoes, ClosingGivesEverySectionWithoutAGroupOneNamedAfterItAndDropsUnsavedTyping)
{
    form->DBEdit2->setFocus();
    press(form->DBEdit2, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("Bebidas"));
    press(form->DBEdit2, Qt::Key_F6);
    // F6 stores the first typed section before the second one is started.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from secao where dessec = 'Bebidas'")), QStringLiteral("1"));

    // A second section typed but never saved.
    press(form->DBEdit2, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("Rascunho"));
    // Alt+F4 closes the window while "Rascunho" is still being inserted, so the close must drop
    // that record rather than save it.
    press(form->DBEdit2, Qt::Key_F4, Qt::AltModifier);

    EXPECT_FALSE(TForm::exists(form));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from secao where dessec = 'Rascunho'")), QStringLiteral("0"));
    EXPECT_EQ(DM()->QuSecao->State(), dsBrowse);
    // Sorted by section and then group: Bebidas=Bebidas and Limpeza=Limpeza are the groups made at
    // close for the two sections that had none, and the rest come from SetUp.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(s.dessec, '=', g.desgru) order by s.dessec, g.desgru) "
                                    "from secao s join grupo g on g.codsec = s.codsec"))
                  .toStdString(),
              "Bebidas=Bebidas,Cosmeticos=Locoes,Cosmeticos=Perfumaria,Geral=Geral,Limpeza=Limpeza");
    EXPECT_EQ(DM()->QuGrupo->SQL.Text().trimmed(), QStringLiteral("select * from grupo"));
    // Three seeded groups plus the two made at close give 5, and the unfiltered text shows the
    // close did not leave a filter on the query.
    EXPECT_EQ(DM()->QuGrupo->RecordCount(), 5);
    EXPECT_TRUE(DM()->QuGrupoDetalhe->Locate(QStringLiteral("DESGRU"), QStringLiteral("Bebidas")));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(Secoes, SectionOneAndGroupOneAreNeverDeleted)
{
    struct Case {
        const char* path;
        std::function<void()> act;
    };
    // Every path that can delete a section or a group, each labelled so a failing round names
    // itself.
    const QList<Case> cases = {
        {"F8 on the section", [&] { form->DBEdit2->setFocus(); press(form->DBEdit2, Qt::Key_F8); }},
        {"section navigator", [&] { click(form->cxDBNavigator1, TDBNavigator::nbDelete); }},
        {"F8 on the group", [&] { form->DBEdit4->setFocus(); press(form->DBEdit4, Qt::Key_F8); }},
        {"group navigator", [&] { click(form->cxDBNavigator2, TDBNavigator::nbDelete); }},
        {"Delete in the grid", [&] { form->RxDBGrid2->setFocus(); press(form->RxDBGrid2, Qt::Key_Delete); }},
    };
    for (const Case& c : cases) {
        // Section 1 owns only group 1, so the group paths start on group 1 in every round.
        secaoAtual(1);
        dialogs.clear();
        // OK is queued so that a confirmation box, if one were shown, would be accepted; the exact
        // one-message check then proves no box was asked.
        dialogs.answer(MsgResult::OK);
        c.act();
        EXPECT_EQ(dialogs.messages(), QStringList{kRecusa}) << c.path;
        dialogs.clear();
    }
    // Joins the count of section 1 with the count of group 1; "1/1" means every path left both
    // rows in place.
    EXPECT_EQ(scalar(QStringLiteral("select concat(count(*), '/', (select count(*) from grupo where codgru = 1)) "
                                    "from secao where codsec = 1")),
              QStringLiteral("1/1"));
}

TEST_F(Secoes, DeletionAsksFirstAndLeavesTheSectionsGroups)
{
    secaoAtual(2);
    // Cancel makes the first box a no-op, so section 2 must still exist afterwards.
    dialogs.answer(MsgResult::Cancel);
    click(form->cxDBNavigator1, TDBNavigator::nbDelete);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().text, kConfirma);
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs.last().buttons, MsgButtons::OKCancel);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from secao where codsec = 2")), QStringLiteral("1"));

    // The grid's Delete key removes the current group after the same box.
    ASSERT_TRUE(DM()->QuGrupo->Locate(QStringLiteral("CODGRU"), 3));
    form->RxDBGrid2->setFocus();
    dialogs.answer(MsgResult::OK);
    // Locoes (group 3) is deleted after an OK, leaving Perfumaria as section 2's only group and
    // the group counter at 1 of 1.
    press(form->RxDBGrid2, Qt::Key_Delete);
    EXPECT_EQ(dialogs.last().text, kConfirma);
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(codgru) from grupo where codsec = 2")), QStringLiteral("2"));
    EXPECT_EQ(counters(), QStringLiteral("Registro 1 de 3|Registro 1 de 1"));

    dialogs.answer(MsgResult::OK);
    form->DBEdit2->setFocus();
    press(form->DBEdit2, Qt::Key_F8);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from secao where codsec = 2")), QStringLiteral("0"));
    // Deleting section 2 keeps its remaining group: one row still carries CODSEC 2.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from grupo where codsec = 2")), QStringLiteral("1"));
    // The first 15 characters are exactly "Registro 1 de 2", so only the section counter is
    // compared after the deletion.
    EXPECT_EQ(counters().left(15), QStringLiteral("Registro 1 de 2"));
}

TEST_F(Secoes, KeysActOnTheRecordWhoseNameHasTheFocus)
{
    secaoAtual(2);
    // On the group: F5 inserts a group of this section, a blank name is refused, Enter saves.
    form->DBEdit4->setFocus();
    press(form->DBEdit4, Qt::Key_F5);
    // F5 on the group name starts a group and leaves the section untouched in browse.
    EXPECT_EQ(DM()->QuGrupo->State(), dsInsert);
    EXPECT_EQ(DM()->QuSecao->State(), dsBrowse);
    press(form->DBEdit4, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Informe o nome do Grupo")});
    typeInto(form->DBEdit4, QStringLiteral("Maquiagem"));
    press(form->DBEdit4, Qt::Key_Return);
    EXPECT_EQ(scalar(QStringLiteral("select codsec from grupo where desgru = 'Maquiagem'")), QStringLiteral("2"));
    // Cosmeticos had two groups, so the saved Maquiagem becomes the third and the current one.
    EXPECT_EQ(counters(), QStringLiteral("Registro 1 de 3|Registro 3 de 3"));

    // On the section: F7 edits it and Esc drops the change; the group is left alone.
    form->DBEdit2->setFocus();
    press(form->DBEdit2, Qt::Key_F7);
    EXPECT_EQ(DM()->QuSecao->State(), dsEdit);
    EXPECT_EQ(DM()->QuGrupo->State(), dsBrowse);
    typeInto(form->DBEdit2, QStringLiteral("Beleza"));
    press(form->DBEdit2, Qt::Key_Escape);
    EXPECT_EQ(DM()->QuSecao->State(), dsBrowse);
    EXPECT_EQ(scalar(QStringLiteral("select dessec from secao where codsec = 2")), QStringLiteral("Cosmeticos"));

    // Elsewhere the keys do nothing.
    dialogs.clear();
    form->RxDBGrid2->setFocus();
    press(form->RxDBGrid2, Qt::Key_F8);
    press(form->RxDBGrid2, Qt::Key_F5);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(DM()->QuSecao->State(), dsBrowse);
    EXPECT_EQ(DM()->QuGrupo->State(), dsBrowse);
}

TEST_F(Secoes, GroupAddedWhileItsSectionIsTypedBelongsToThatSection)
{
    form->DBEdit2->setFocus();
    press(form->DBEdit2, Qt::Key_F5);
    // A section without a name cannot take a group yet.
    form->DBEdit4->setFocus();
    // The new section has no name yet, so F5 on the group is refused, the group query stays in
    // browse and focus goes back to the section name.
    press(form->DBEdit4, Qt::Key_F5);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Informe o nome da Seção")});
    EXPECT_EQ(DM()->QuGrupo->State(), dsBrowse);
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit2);

    dialogs.clear();
    typeInto(form->DBEdit2, QStringLiteral("Bebidas"));
    form->DBEdit4->setFocus();
    press(form->DBEdit4, Qt::Key_F5);
    typeInto(form->DBEdit4, QStringLiteral("Sucos"));
    press(form->DBEdit4, Qt::Key_F6);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select s.dessec from grupo g join secao s on s.codsec = g.codsec "
                                    "where g.desgru = 'Sucos'")),
              QStringLiteral("Bebidas"));
    // Sucos is the new section's only group, so it fills row 0 of the grid.
    EXPECT_EQ(form->RxDBGrid2->CellText(0, 0), QStringLiteral("Sucos"));
}

TEST_F(Secoes, OpensFromItsMenuItem)
{
    // The window the fixture opened is closed first so the catalog opens a new one.
    form->Close();
    QCoreApplication::processEvents();
    FormCatalog::instance().clear();
    registerSecaoForm();
    // "SeoGrupo1" is the menu item name the registration puts in the catalog.
    TForm* opened = FormCatalog::instance().open(QStringLiteral("SeoGrupo1"), nullptr);
    ASSERT_NE(qobject_cast<TFrmSecao*>(opened), nullptr);
    EXPECT_EQ(opened->Caption(), QStringLiteral("Seção / Grupo"));
    // Looking the window up by its class name returns the instance that was just opened.
    EXPECT_EQ(FormCatalog::instance().openForm(QStringLiteral("TFrmSecao")), opened);
    // The catalog is cleared so later tests do not find this registration.
    FormCatalog::instance().clear();
}

} // namespace

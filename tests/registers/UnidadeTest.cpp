// Units of measure, and the catalogue that opens every register of the area by its menu item.

#include "RegistersFixture.h"
#include "registers/RegisterForms.h"
#include "registers/UUnidade.h"

#include "app/FormCatalog.h"
#include "platform/forms/TDBEdit.h"

using namespace zedmar;
using namespace zedmar::test;

namespace {

class Unidades : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        exec(QStringLiteral("delete from unidade"));
        exec(QStringLiteral("insert into unidade (CODUNI, DESUNI, MOBILEATUALIZA) values (1, 'UN', 'N'), (2, 'KG', 'N')"));
        DM()->RestoreDesignSQL(QStringLiteral("QuUnidade"));
        DM()->QuUnidade->Open();
        form = new TFrmUnidade(nullptr);
        activate(form);
    }
    TFrmUnidade* form = nullptr;
};

TEST_F(Unidades, F6MarksTheUnitForThePhoneAppAndEnterSavesItAsItIs)
{
    ASSERT_TRUE(DM()->QuUnidade->Locate(QStringLiteral("CODUNI"), 1));
    press(form->DBEdit2, Qt::Key_F7);
    typeInto(form->DBEdit2, QStringLiteral("UND"));
    press(form->DBEdit2, Qt::Key_Return);
    EXPECT_EQ(scalar(QStringLiteral("select concat(desuni, mobileatualiza) from unidade where coduni = 1")),
              QStringLiteral("UNDN"));

    ASSERT_TRUE(DM()->QuUnidade->Locate(QStringLiteral("CODUNI"), 2));
    press(form->DBEdit2, Qt::Key_F7);
    typeInto(form->DBEdit2, QStringLiteral("KGS"));
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select concat(desuni, mobileatualiza) from unidade where coduni = 2")),
              QStringLiteral("KGSS"));

    // A repeated description is saved, then reported, and stays in edit.
    press(form->DBEdit2, Qt::Key_F5);
    typeInto(form->DBEdit2, QStringLiteral("KGS"));
    press(form->DBEdit2, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Descrição já existente!")});
    EXPECT_EQ(DM()->QuUnidade->State(), dsEdit);
}

TEST_F(Unidades, EveryRegisterOfTheAreaOpensFromItsMenuItem)
{
    FormCatalog::instance().clear();
    registerRegisterForms();
    for (const char* item : {"Cidades1", "Vencimentos1", "COF1", "Unidades1", "PlanodeContas1", "abelaNCM1",
                             "DIFALDiferencialdeAlquotaInterestadualdeICMS1"}) {
        TForm* opened = FormCatalog::instance().open(QString::fromLatin1(item), nullptr);
        ASSERT_NE(opened, nullptr) << item;
        EXPECT_TRUE(TForm::exists(opened)) << item;
        // Asked again, the same window comes to the front.
        EXPECT_EQ(FormCatalog::instance().open(QString::fromLatin1(item), nullptr), opened) << item;
        opened->Close();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    FormCatalog::instance().clear();
}

} // namespace

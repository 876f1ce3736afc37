// The employee register: saving with its checks and defaults, the permission of changes and
// deletions, employee 1, the CPF check, the working-hours tab (copy prompts, clear buttons,
// typing that starts an edit), the search by code, name or CPF with its sorting, the card and
// the menu item.

#include "RegistersFixture.h"
#include "registers/UFuncionario.h"

#include "platform/forms/FormCatalog.h"
#include "app/FrmPrincipal.h"
#include "platform/core/Clock.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"
#include "platform/print/Report.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Fixture for the employee register. Each test starts with the change permission (funcionario2) at
// 'S' and exactly three employees. Ana (1) has a CPF plus Monday and Tuesday entries. Bruno (2)
// has a CPF and no hours. Carla (3) has no CPF, but has a Monday entry and interval start. The
// shared QuFuncionario is reopened, and a fresh TFrmFuncionario is activated over it.
class Funcionarios : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // Reset before the rows and the form exist, so the form is built for a user who may change
        // employees, whatever an earlier test left.
        permissao(QStringLiteral("S"));
        // Only codes 1 to 3 exist afterwards. The counts of "3" and the "Registro n de 2" checks
        // below rest on this.
        exec(QStringLiteral("delete from funcionario"));
        exec(QStringLiteral(
            "insert into funcionario (CODFUN, NOMFUN, CPFFUN, TELFUN, DATFUN, INATIVO, SEG, SEGI, TER) values "
            "(1, 'Ana Souza', '12345678909', '4133330001', '2020-01-02', 'N', '08:00:00', null, '08:00:00'), "
            "(2, 'Bruno Lima', '11144477735', '4133330002', '2021-03-04', 'N', null, null, null), "
            "(3, 'Carla Dias', null, '4133330003', '2022-05-06', 'N', '07:00:00', '11:00:00', '07:00:00')"));
        // The search test narrows this shared query's SQL through the form. Restoring the design
        // text gives every test the whole, name-ordered list again.
        DM()->RestoreDesignSQL(QStringLiteral("QuFuncionario"));
        DM()->QuFuncionario->Open();
        form = new TFrmFuncionario(nullptr);
        activate(form);
    }

    void TearDown() override
    {
        // The permission is written again after the base teardown, so a test that switched it to
        // 'N' cannot leak into the next one.
        RegisterTest::TearDown();
        permissao(QStringLiteral("S"));
    }

    // Writes the change permission of user 1 and refreshes QuUsuario. The refresh makes the cached
    // user row carry the new value before the form next checks it.
    static void permissao(const QString& value)
    {
        exec(QStringLiteral("update usuario set funcionario2 = '%1' where codusu = 1").arg(value));
        DM()->QuUsuario->Refresh();
    }

    // A failed Locate aborts only this helper, as gtest fatal assertions do in a void function;
    // the calling test carries on with the failure recorded.
    void vaiPara(int codfun) { ASSERT_TRUE(DM()->QuFuncionario->Locate(QStringLiteral("CODFUN"), codfun)); }

    /// Moves the focus away from `w`, so that its exit handler runs.
    void sai(QWidget* w, QWidget* to)
    {
        // Precondition: `w` must really hold the focus, otherwise no exit handler of `w` would run
        // and the checks after the call would prove nothing.
        ASSERT_EQ(QApplication::focusWidget(), w);
        to->setFocus(Qt::TabFocusReason);
        // Lets the queued focus-out work, including any message box it raises, finish before the
        // caller looks at the dialogs.
        QCoreApplication::processEvents();
    }

    // concat_ws joins the listed columns with '|' and skips NULL ones. For example, "nomfun,
    // inativo" on employee 2 gives "Bruno Lima|N". Tests wrap columns that may be NULL in coalesce
    // so that the positions stay readable.
    QString linha(int codfun, const QString& columns)
    {
        return scalar(QStringLiteral("select concat_ws('|', %1) from funcionario where codfun = %2").arg(columns).arg(codfun));
    }

    // Looks up the time edit bound to a day column by its column name, as stored in the form's
    // horarios map, e.g. "QUA".
    TDBEdit* hora(const char* column) { return form->horarios.value(QString::fromLatin1(column)); }

    TFrmFuncionario* form = nullptr;
};

TEST_F(Funcionarios, NewEmployeeGetsTheDefaultDayTodayAndNoWeekdayHours)
{
    // F5 over the name starts a new employee. Focus moves to the admission date, which is
    // pre-filled with today's date in dd/MM/yyyy.
    press(form->DBEditNOMFUN, Qt::Key_F5);
    EXPECT_EQ(QApplication::focusWidget(), form->DBEditDATFUN);
    EXPECT_EQ(form->DBEditDATFUN->text(), Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    typeInto(form->DBEditNOMFUN, QStringLiteral("Diego Alves"));
    // The salary is typed with a decimal comma. It is expected back from the database as 2500.5.
    typeInto(form->DBEditSALFUN, QStringLiteral("2500,5"));
    // Enter on the salary field is one of the save paths; no F6 is needed.
    press(form->DBEditSALFUN, Qt::Key_Return);

    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), form->DBEditSALFUN);
    EXPECT_EQ(DM()->QuFuncionario->State(), dsBrowse);
    // The code is given by the register, not by the test, so it is found again by the typed name.
    const int codigo = scalar(QStringLiteral("select codfun from funcionario where nomfun = 'Diego Alves'")).toInt();
    // Boolean expressions come back from MySQL as 1 or 0. The last two fields therefore assert
    // that DATFUN is today and that SEG, SEGS and DOM stayed NULL, while the four day-independent
    // times get the 08:00/12:00/13:30/17:30 defaults and INATIVO gets 'N'.
    EXPECT_EQ(linha(codigo, QStringLiteral("HORAENTRADA, INTERVALOENTRADA, INTERVALOSAIDA, HORASAIDA, INATIVO, SALFUN, "
                                           "DATFUN = curdate(), SEG is null and SEGS is null and DOM is null")),
              QStringLiteral("08:00:00|12:00:00|13:30:00|17:30:00|N|2500.5|1|1"));
}

TEST_F(Funcionarios, EmptyNameStopsEachSavePathWithItsOwnMessage)
{
    // One case per way of saving, each with the exact text it must show. Only the F5 path ends its
    // sentence with a period instead of an exclamation mark.
    struct Case {
        const char* path;
        QString message;
    };
    for (const Case& c : {Case{"F6", QStringLiteral("Informe o Nome do Funcionário!")},
                          Case{"Gravar", QStringLiteral("Informe o Nome do Funcionário!")},
                          Case{"Enter", QStringLiteral("Informe o Nome do Funcionário!")},
                          Case{"F5", QStringLiteral("Informe o Nome do Funcionário.")}}) {
        dialogs.clear();
        // Escape drops any insert left open by the previous case, so each path starts from a fresh
        // F5 insert with an empty name.
        press(form->DBEditNOMFUN, Qt::Key_Escape);
        press(form->DBEditNOMFUN, Qt::Key_F5);
        const QString path = QLatin1String(c.path);
        if (path == QLatin1String("F6"))
            press(form->DBEditDATFUN, Qt::Key_F6);
        else if (path == QLatin1String("Gravar"))
            navigator(form, TDBNavigator::nbPost);
        else if (path == QLatin1String("Enter")) {
            form->DBEditSALFUN->setFocus();
            press(form->DBEditSALFUN, Qt::Key_Return);
        } else
            press(form->DBEditDATFUN, Qt::Key_F5);
        // Each path must show exactly one message, return the focus to the name and keep the
        // insert open, so the user can type the name and try again.
        EXPECT_EQ(dialogs.messages(), QStringList{c.message}) << c.path;
        EXPECT_EQ(QApplication::focusWidget(), form->DBEditNOMFUN) << c.path;
        EXPECT_EQ(DM()->QuFuncionario->State(), dsInsert) << c.path;
    }
    press(form->DBEditNOMFUN, Qt::Key_Escape);
    // Three rows still: no path wrote an employee without a name.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from funcionario")), QStringLiteral("3"));
}

TEST_F(Funcionarios, RepeatedNameIsRefusedOnEveryWayOfSaving)
{
    // F6, Enter on the salary and the save before F5: each refuses before writing.
    for (const int tecla : {int(Qt::Key_F6), int(Qt::Key_Return), int(Qt::Key_F5)}) {
        // The key code labels failures, so a failing key can be told apart in the loop.
        SCOPED_TRACE(tecla);
        dialogs.clear();
        press(form->DBEditNOMFUN, Qt::Key_F5);
        typeInto(form->DBEditNOMFUN, QStringLiteral("Bruno Lima"));
        if (tecla == Qt::Key_Return)
            form->DBEditSALFUN->setFocus();
        // Enter is a save only on the salary field, so it is sent there. F6 and F5 are sent from
        // the name field.
        press(tecla == Qt::Key_Return ? static_cast<QWidget*>(form->DBEditSALFUN) : form->DBEditNOMFUN, tecla);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Nome já existente!")});
        // One "Bruno Lima" still: the duplicate check runs before anything is written.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from funcionario where nomfun = 'Bruno Lima'")), QStringLiteral("1"));
        EXPECT_EQ(DM()->QuFuncionario->State(), dsInsert);
        EXPECT_EQ(QApplication::focusWidget(), form->DBEditNOMFUN);
        dialogs.clear();
        // Escape must cancel the refused insert silently, leaving the dataset in browse for the
        // next key.
        press(form->DBEditNOMFUN, Qt::Key_Escape);
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        EXPECT_EQ(DM()->QuFuncionario->State(), dsBrowse);
    }
}

TEST_F(Funcionarios, WithoutTheChangePermissionSavesAndDeletionsAreRefusedAndDropped)
{
    // 'N' takes away only the change permission (funcionario2). The register stays open and
    // navigable.
    permissao(QStringLiteral("N"));
    const QString refusal = QStringLiteral("Usuário sem permissão.");

    // A change of an existing employee: F6 refuses and drops it.
    vaiPara(2);
    // F7 puts the current employee into edit.
    press(form->DBEditNOMFUN, Qt::Key_F7);
    typeInto(form->DBEditNOMFUN, QStringLiteral("Bruno Lima Filho"));
    press(form->DBEditNOMFUN, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{refusal});
    EXPECT_EQ(DM()->QuFuncionario->State(), dsBrowse);
    // The database still holds the old name, so the refused change was dropped and not merely left
    // pending.
    EXPECT_EQ(linha(2, QStringLiteral("nomfun")), QStringLiteral("Bruno Lima"));

    // F5 over a pending change refuses too; over a new employee it asks nothing, but the save does.
    dialogs.clear();
    press(form->DBEditNOMFUN, Qt::Key_F7);
    typeInto(form->DBEditNOMFUN, QStringLiteral("Outro"));
    press(form->DBEditNOMFUN, Qt::Key_F5);
    EXPECT_EQ(dialogs.messages(), QStringList{refusal});
    dialogs.clear();
    // This second F5 starts a new employee without any message. The refusal for new employees
    // comes only when saving, at the nbPost below.
    press(form->DBEditNOMFUN, Qt::Key_F5);
    EXPECT_EQ(DM()->QuFuncionario->State(), dsInsert);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    typeInto(form->DBEditNOMFUN, QStringLiteral("Novo"));
    navigator(form, TDBNavigator::nbPost);
    EXPECT_EQ(dialogs.messages(), QStringList{refusal});
    // Still three rows: the refused post wrote nothing.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from funcionario")), QStringLiteral("3"));

    // Deleting is refused before the question.
    dialogs.clear();
    vaiPara(3);
    // F8 is the delete key. Without the permission it must refuse before asking "Confirma exclusão
    // ?".
    press(form->DBEditNOMFUN, Qt::Key_F8);
    EXPECT_EQ(dialogs.messages(), QStringList{refusal});
    EXPECT_EQ(linha(3, QStringLiteral("nomfun")), QStringLiteral("Carla Dias"));
}

TEST_F(Funcionarios, FirstEmployeeStaysOthersGoAfterConfirmation)
{
    // Employee 1 cannot be deleted. It shows this text instead of the confirmation, whatever the
    // answer given to the dialog.
    const QString first = QStringLiteral(
        "Não é possível excluir o primeiro funcionário cadastrado, pois este é o primeiro Funcionário que aparecerá "
        "quando for iniciado uma Ordem de Serviço.");
    const QString confirm = QStringLiteral("Confirma exclusão ?");
    struct Case {
        int code;
        MsgResult answer;
        QString message;
        QString remaining;
    };
    // Three cases: employee 1 answered OK stays; employee 2 answered Cancel stays; employee 2
    // answered OK is deleted. `remaining` is the count of that code left afterwards.
    for (const Case& c : {Case{1, MsgResult::OK, first, QStringLiteral("1")}, Case{2, MsgResult::Cancel, confirm, QStringLiteral("1")},
                          Case{2, MsgResult::OK, confirm, QStringLiteral("0")}}) {
        dialogs.clear();
        vaiPara(c.code);
        // Sets the reply the next dialog receives. On employee 1 it proves that even OK does not
        // delete.
        dialogs.answer(c.answer);
        press(form->DBEditNOMFUN, Qt::Key_F8);
        // Only the first dialog's text is compared; the assertion guards against indexing an empty
        // list.
        ASSERT_FALSE(dialogs.shown().isEmpty());
        EXPECT_EQ(dialogs.shown().first().text, c.message) << c.code;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from funcionario where codfun = %1").arg(c.code)), c.remaining);
    }
    // Employee 2 is gone, so two rows remain. The status text follows the current record number
    // over that total.
    EXPECT_EQ(form->statusText(), QStringLiteral("Registro %1 de 2").arg(DM()->QuFuncionario->RecNo()));

    // The Delete key of the list deletes too; other keys there do nothing, whoever the user is.
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    vaiPara(3);
    form->RxDBGrid2->setFocus();
    dialogs.clear();
    // Arrow keys in the grid ask nothing, even without the permission, so the grid's key handler
    // reacts only to Delete.
    permissao(QStringLiteral("N"));
    press(form->RxDBGrid2, Qt::Key_Down);
    press(form->RxDBGrid2, Qt::Key_Up);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    permissao(QStringLiteral("S"));
    vaiPara(3);
    dialogs.answer(MsgResult::OK);
    // With the permission back, Delete asks the same confirmation as F8. OK deletes employee 3,
    // leaving only employee 1.
    press(form->RxDBGrid2, Qt::Key_Delete);
    EXPECT_EQ(dialogs.messages(), QStringList{confirm});
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(codfun) from funcionario")), QStringLiteral("1"));
}

TEST_F(Funcionarios, CpfIsCheckedOnLeavingWhileEditing)
{
    vaiPara(3);
    press(form->DBEditNOMFUN, Qt::Key_F7);
    // Eleven digits whose check digits do not match, so the CPF check must fail.
    typeInto(form->DBEdit19, QStringLiteral("12345678900"));
    sai(form->DBEdit19, form->DBEditESTAFUN);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("CPF Inválido")});
    // On a failed check the focus stays on the CPF field, which keeps the user from leaving with
    // an invalid value.
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit19);

    dialogs.clear();
    // A CPF whose check digits are correct passes on exit, and the edit can then be saved with F6.
    typeInto(form->DBEdit19, QStringLiteral("12345678909"));
    sai(form->DBEdit19, form->DBEditESTAFUN);
    press(form->DBEditESTAFUN, Qt::Key_F6);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    // The database keeps only the digits. The edit shows them through its mask as "123456789-09".
    EXPECT_EQ(linha(3, QStringLiteral("cpffun")), QStringLiteral("12345678909"));
    EXPECT_EQ(form->DBEdit19->text(), QStringLiteral("123456789-09"));
}

TEST_F(Funcionarios, CopyPromptsFillTheWorkdaysAndZeroTheWeekend)
{
    vaiPara(2);
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    QCoreApplication::processEvents();
    // Opening the hours tab titles its group box with the current employee's name.
    EXPECT_EQ(form->GroupBox7->title(), QStringLiteral("Funcionário: Bruno Lima"));

    // Typing starts the edit on this tab; Yes copies the entry.
    typeInto(form->dxDBTimeEdit2, QStringLiteral("07:30"));
    // On this tab, typing alone puts the employee into edit; no F7 is needed.
    EXPECT_EQ(DM()->QuFuncionario->State(), dsEdit);
    dialogs.answer(MsgResult::Yes);
    // Leaving the daily entry field with Yes copies 07:30 to every weekday's entry. The expected
    // row below shows Saturday and Sunday set to 00:00:00 at the same time.
    sai(form->dxDBTimeEdit2, form->dxDBTimeEdit3);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Gostaria de registrar este mesmo horário de ENTRADA para os demais dias de semana abaixo ?"));
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Atenção"));
    // Interval start: No leaves the weekdays alone.
    dialogs.answer(MsgResult::No);
    // No on the interval-start question leaves every day's interval start as it was. Monday's SEGI
    // therefore stays NULL, shown as "-" below.
    sai(form->dxDBTimeEdit3, form->dxDBTimeEdit4);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("INÍCIO DE INTERVALO")));

    // Leaving the tab saves the employee.
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    QCoreApplication::processEvents();
    EXPECT_EQ(DM()->QuFuncionario->State(), dsBrowse);
    // Worked row: horaentrada and seg–sex at 07:30:00, sab and dom at 00:00:00, segi still NULL.
    EXPECT_EQ(linha(2, QStringLiteral("horaentrada, seg, ter, qua, qui, sex, sab, dom, coalesce(segi, '-')")),
              QStringLiteral("07:30:00|07:30:00|07:30:00|07:30:00|07:30:00|07:30:00|00:00:00|00:00:00|-"));
    // AutoEdit is off again after leaving the tab, so typing on other tabs does not start an edit.
    EXPECT_FALSE(DM()->DsFuncionario->AutoEdit());

    // Monday's entry filled and the employee not in edit: leaving the daily entry asks nothing.
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    QCoreApplication::processEvents();
    form->dxDBTimeEdit2->setFocus();
    QCoreApplication::processEvents();
    dialogs.clear();
    // Monday's entry now has a value and the employee is in browse, so leaving the daily entry
    // raises no question at all.
    sai(form->dxDBTimeEdit2, form->dxDBTimeEdit3);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // ...while Monday's empty interval start still asks.
    dialogs.answer(MsgResult::No);
    sai(form->dxDBTimeEdit3, form->dxDBTimeEdit4);
    // SEGI is still empty, so leaving the interval start asks once more.
    EXPECT_EQ(dialogs.shown().size(), 1);
}

TEST_F(Funcionarios, ClearingWednesdaySavesAtOnceAndLeavesTheRest)
{
    // Wednesday gets all four times and Thursday one time directly in the table. Requery makes the
    // form's dataset see them.
    exec(QStringLiteral("update funcionario set qua = '08:00:00', quai = '12:00:00', quaf = '13:00:00', quas = '18:00:00', "
                        "qui = '09:00:00' where codfun = 3"));
    DM()->QuFuncionario->Requery();
    vaiPara(3);
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    QCoreApplication::processEvents();
    dialogs.answer(MsgResult::Yes);
    // limpar holds one clear button per day. Index 2 is Wednesday, as the columns checked below
    // show.
    form->limpar.at(2)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Excluir horário ?"));
    // After Yes on "Excluir horário ?", only the four Wednesday columns become NULL. Thursday's
    // entry and Carla's Monday times are untouched.
    EXPECT_EQ(linha(3, QStringLiteral("coalesce(qua, '-'), coalesce(quai, '-'), coalesce(quaf, '-'), coalesce(quas, '-'), "
                                      "qui, seg, segi")),
              QStringLiteral("-|-|-|-|09:00:00|07:00:00|11:00:00"));
    // With the permission the employee is back in edit for more typing.
    EXPECT_EQ(DM()->QuFuncionario->State(), dsEdit);

    // Without it the button is refused.
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    QCoreApplication::processEvents();
    permissao(QStringLiteral("N"));
    dialogs.clear();
    // Index 3 is Thursday. Without the permission the click shows the refusal, and qui keeps
    // 09:00:00.
    form->limpar.at(3)->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão.")});
    EXPECT_EQ(linha(3, QStringLiteral("qui")), QStringLiteral("09:00:00"));
}

TEST_F(Funcionarios, WithoutThePermissionTheHoursTabStartsNoEdit)
{
    permissao(QStringLiteral("N"));
    vaiPara(2);
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    QCoreApplication::processEvents();
    // Without the change permission, opening the hours tab leaves AutoEdit off.
    EXPECT_FALSE(DM()->DsFuncionario->AutoEdit());
    typeInto(hora("QUA"), QStringLiteral("10:00"));
    // Typing therefore does not start an edit, and leaving the tab below writes nothing, so qua
    // stays NULL.
    EXPECT_EQ(DM()->QuFuncionario->State(), dsBrowse);
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    QCoreApplication::processEvents();
    EXPECT_EQ(linha(2, QStringLiteral("coalesce(qua, '-')")), QStringLiteral("-"));
}

TEST_F(Funcionarios, F12NeedsTheEmployeeSavedFirst)
{
    press(form->DBEditNOMFUN, Qt::Key_F7);
    // F12 opens the list tab, but not while an edit is pending: it asks for a save with F6 and
    // stays on the first tab.
    press(form->DBEditNOMFUN, Qt::Key_F12);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("É necessário Gravar{F6} os dados do Funcionário!")});
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    press(form->DBEditNOMFUN, Qt::Key_Escape);
    press(form->DBEditNOMFUN, Qt::Key_F12);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
    // F9 on the search field goes back to the register tab.
    press(form->Edit2, Qt::Key_F9);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
}

TEST_F(Funcionarios, SearchByCodeNameOrCpfPrefixOrAnywhere)
{
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    QCoreApplication::processEvents();
    // Switching to the list tab puts the focus on the search field, with all three employees
    // listed.
    EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
    EXPECT_EQ(DM()->QuFuncionario->RecordCount(), 3);
    EXPECT_EQ(DM()->QuFuncionario->FieldByName(QStringLiteral("NOMFUN"))->AsString(), QStringLiteral("Carla Dias"));

    struct Case {
        const char* radio;
        bool anywhere;
        QString typed;
        QString found;
    };
    // Cases by search kind. RadioButton2 is the name, RadioButton3 the CPF and RadioButton1 the
    // code; `anywhere` is the contains option. "Lima" matches no name start but matches inside
    // "Bruno Lima". "%" typed as a contains search finds nothing, so it is not treated as a
    // wildcard. "123.456" with a dot still finds Ana's 12345678909, and "477" inside Bruno's CPF
    // finds 2. `found` lists the codes shown.
    for (const Case& c : {Case{"RadioButton2", false, QStringLiteral("Br"), QStringLiteral("2")},
                          Case{"RadioButton2", false, QStringLiteral("Lima"), QString()},
                          Case{"RadioButton2", true, QStringLiteral("Lima"), QStringLiteral("2")},
                          Case{"RadioButton2", true, QStringLiteral("%"), QString()},
                          Case{"RadioButton3", false, QStringLiteral("123.456"), QStringLiteral("1")},
                          Case{"RadioButton3", true, QStringLiteral("477"), QStringLiteral("2")},
                          Case{"RadioButton1", false, QStringLiteral("3"), QStringLiteral("3")}}) {
        form->findChild<QRadioButton*>(QLatin1String(c.radio))->click();
        form->cxCheckBox1->setChecked(c.anywhere);
        typeInto(form->Edit2, c.typed);
        QStringList codes;
        // The codes are read from grid column 0 for every record of the narrowed query, in the
        // order they are displayed.
        for (int r = 0; r < DM()->QuFuncionario->RecordCount(); ++r)
            codes << form->RxDBGrid2->CellText(r, 0);
        EXPECT_EQ(codes.join(u','), c.found) << c.radio << c.typed.toStdString();
    }

    // Titles sort the list, ascending first; "Celular" leaves it.
    form->findChild<QRadioButton*>(QStringLiteral("RadioButton2"))->click();
    form->cxCheckBox1->setChecked(false);
    typeInto(form->Edit2, QString());
    // A space removed again gives the field real key events and leaves it empty, so the list below
    // shows all three employees for the sort checks.
    QTest::keyClick(form->Edit2, Qt::Key_Space), QTest::keyClick(form->Edit2, Qt::Key_Backspace);
    auto order = [this] {
        QStringList codes;
        for (int r = 0; r < DM()->QuFuncionario->RecordCount(); ++r)
            codes << form->RxDBGrid2->CellText(r, 0);
        return codes.join(u',');
    };
    form->RxDBGrid2->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(order(), QStringLiteral("1,2,3"));
    // The second title click sorts names descending (Carla, Bruno, Ana = 3,2,1), not ascending
    // from the start.
    form->RxDBGrid2->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(order(), QStringLiteral("3,2,1"));
    form->RxDBGrid2->horizontalHeader()->sectionClicked(3);
    EXPECT_EQ(order(), QStringLiteral("3,2,1"));

    // A double click searches by the clicked column's value and shows the employee.
    vaiPara(2);
    // The grid row is RecNo - 1. Double-clicking column 2 of Bruno's row makes the phone the
    // search column, with his phone number as the text.
    form->RxDBGrid2->cellDoubleClicked(DM()->QuFuncionario->RecNo() - 1, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->campoBusca(), QStringLiteral("telfun"));
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("4133330002"));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    // The search by that phone finds one employee and the register tab shows it.
    EXPECT_EQ(form->statusText(), QStringLiteral("Registro 1 de 1"));

    // Closing gives the shared query its normal text back and switches typing-starts-edit off.
    form->Close();
    QCoreApplication::processEvents();
    // The simplified SQL is the design text again, with no filter left by the phone search.
    EXPECT_EQ(DM()->QuFuncionario->SQL.Text().simplified(), QStringLiteral("select * from funcionario order by funcionario.nomfun"));
    EXPECT_EQ(DM()->QuFuncionario->RecordCount(), 3);
    EXPECT_FALSE(DM()->DsFuncionario->AutoEdit());
}

TEST_F(Funcionarios, CardNeedsTheCpfAndPrintsOneOrEveryEmployeeTwoARow)
{
    std::vector<print::RenderedDocument> shown;
    // The preview hook collects each rendered card instead of showing a window, so the test can
    // count and read them.
    form->FuncionarioCartao->preview = [&](print::RenderedDocument& doc, QWidget*) { shown.push_back(doc); };

    vaiPara(3);
    // F1 prints the card. Carla has no CPF, so she is refused with a message, and the focus is
    // sent to the CPF field.
    press(form->DBEditNOMFUN, Qt::Key_F1);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("É necessário cadastrar o CPF do funcionário antes de prosseguir.")});
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit19);
    EXPECT_TRUE(shown.empty());

    vaiPara(2);
    dialogs.clear();
    // No to "all employees" prints only the current employee's card.
    dialogs.answer(MsgResult::No);
    form->cxDBNavigator1Cartao->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Gostaria de imprimir o cartão de todos os funcionários ?"));
    QStringList um = shown[0].texts(print::BandKind::Detail);
    // Blank detail texts are dropped, so only the printed names are compared.
    um.removeAll(QString());
    EXPECT_EQ(um, QStringList{QStringLiteral("Bruno Lima")});

    // A fourth employee is inserted straight into the table. The card for everyone finds it, so
    // that print reads the table and not only the rows loaded at open.
    exec(QStringLiteral("insert into funcionario (CODFUN, NOMFUN, CPFFUN) values (4, 'Davi Reis', '52998224725')"));
    dialogs.answer(MsgResult::Yes);
    press(form->DBEditNOMFUN, Qt::Key_F1);
    ASSERT_EQ(shown.size(), 2u);
    const print::RenderedDocument& all = shown[1];
    QStringList nomes = all.texts(print::BandKind::Detail);
    nomes.removeAll(QString());
    // Sorted because the order of the cards is not asserted, only the set of names.
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("Ana Souza"), QStringLiteral("Bruno Lima"), QStringLiteral("Carla Dias"),
                                  QStringLiteral("Davi Reis")}));
    int barcodes = 0;
    // Counts Symbol items over all pages; one is expected per card that has a CPF.
    for (const auto& page : all.pages)
        for (const auto& item : page.items)
            barcodes += item.kind == print::PageItem::Kind::Symbol ? 1 : 0;
    EXPECT_EQ(barcodes, 3); // Carla has no CPF: her card has no barcode
}

TEST_F(Funcionarios, ScalesFromTheWideBaseWhenTheReferenceIs1024)
{
    // The fixture's form is closed first, so each case measures only the window it builds.
    form->Close();
    QCoreApplication::processEvents();
    struct Case {
        QString resolucao;
        int width;
        double fonte;
    };
    // The base width is 1280 for the references 1024x768 and 1280x1024. On a 1366-wide screen the
    // form scales by 1366/1280: width 1366*1000/1280 = 1067 (integer division) and fonts
    // ×1.0671875. A 1366x768 reference leaves the 1000-pixel width and the font as they are.
    for (const Case& c : {Case{QStringLiteral("1024x768"), 1366 * 1000 / 1280, 1366.0 / 1280},
                          Case{QStringLiteral("1280x1024"), 1366 * 1000 / 1280, 1366.0 / 1280},
                          Case{QStringLiteral("1366x768"), 1000, 1.0}}) {
        exec(QStringLiteral("update usuario set resolucao = '%1' where codusu = 1").arg(c.resolucao));
        DM()->QuUsuario->Refresh();
        // The screen size is set before construction, because the scaling is applied when the form
        // is created.
        TForm::setScreenSizeForTesting(QSize(1366, 768));
        auto* f = new TFrmFuncionario(nullptr);
        // The shown window takes the screen's height; the width and the contents keep the scale.
        EXPECT_EQ(f->width(), c.width) << c.resolucao.toStdString();
        EXPECT_NEAR(f->DBEditNOMFUN->font().pointSizeF() / QApplication::font().pointSizeF(), c.fonte, 1e-6)
            << c.resolucao.toStdString();
        delete f;
    }
    // Restores the screen size and user 1's resolution, so later tests build forms at the 1024x768
    // reference again.
    TForm::setScreenSizeForTesting(QSize(1024, 768));
    exec(QStringLiteral("update usuario set resolucao = '1024x768' where codusu = 1"));
    DM()->QuUsuario->Refresh();
}

TEST_F(Funcionarios, MenuItemChecksItsPermissionAndOpensTheRegister)
{
    form->Close();
    QCoreApplication::processEvents();
    // An empty catalog with only this form registered means openForm below can find nothing but
    // the employee register.
    FormCatalog::instance().clear();
    registerFuncionarioForm();
    auto* principal = new TFrmPrincipal(nullptr);
    principal->resize(1280, 800);
    principal->Show();
    principal->setEnabled(true);
    for (const QString& value : {QStringLiteral("N"), QStringLiteral("S")}) {
        // The menu item checks the column funcionario, not funcionario2, which the other tests
        // change.
        exec(QStringLiteral("update usuario set funcionario = '%1' where codusu = 1").arg(value));
        DM()->QuUsuario->Refresh();
        dialogs.clear();
        // The click is wrapped in guarded, so the dialogs raised inside the click handler are
        // answered by the test's dialog stub.
        guarded([&] { principal->MenuItem(QStringLiteral("Funcionrio1"))->Click(); });
        QCoreApplication::processEvents();
        TForm* opened = FormCatalog::instance().openForm(QStringLiteral("TFrmFuncionario"));
        EXPECT_EQ(opened != nullptr, value == QLatin1String("S"));
        // Without the permission only "Usuário sem permissão!" appears, with an exclamation mark;
        // with it no message appears and the form opens.
        EXPECT_EQ(dialogs.messages(), value == QLatin1String("S") ? QStringList{} : QStringList{QStringLiteral("Usuário sem permissão!")});
        if (opened) {
            EXPECT_EQ(opened->Caption(), QStringLiteral("Funcionário"));
        }
    }
    // Forms opened from the menu are deleted before the main window. The catalog is cleared last,
    // so no entry outlives its form.
    for (TForm* f : TForm::forms())
        if (f != principal)
            delete f;
    delete principal;
    FormCatalog::instance().clear();
}

} // namespace

// The users and permissions window offscreen on the test database, after a real login as the
// administrator (code 1, QAXO) or as the plain user JOAO (code 2, password 123).

#include "platform/forms/FormCatalog.h"
#include "app/FrmLogin.h"
#include "app/FrmPrincipal.h"
#include "app/FrmUsuario.h"
#include "app/PasswordHash.h"
#include "app/ShellFixture.h"
#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/TMenuItem.h"
#include "platform/services/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zedmar;

namespace {

// Every test below runs on this fixture. SetUp leaves the usuario table with only codes 1 and 2,
// so a count of 2 in a test means nothing was written. It also gives JOAO the name, login and
// password that the tests log in with.
struct Usuarios : test::ShellFixture {
    Usuarios() : ShellFixture(QStringLiteral("usuarios")) {}

    void SetUp() override
    {
        ShellFixture::SetUp();
        registerUsuarioForm();
        // Rows above code 2 are users that earlier runs created. Deleting them keeps row counts,
        // record labels and duplicate-login checks from depending on what ran before.
        exec(QStringLiteral("delete from usuario where CODUSU > 2"));
        // The password is reset as the plain text 123, not a hash. Every test that logs in as
        // JOAO/123 relies on the login window accepting this row.
        exec(QStringLiteral("update usuario set NOMUSU = 'JOAO', LOGUSU = 'JOAO', SENUSU = '123' where CODUSU = 2"));
    }

    // Drives the real login window: it fills user and password and clicks cxButton2. It checks no
    // result itself; callers read Session::current() afterwards.
    void login(const QString& user, const QString& password)
    {
        auto* form = new TFrmLogin(principal);
        form->Show();
        form->Edit1->setText(user);
        form->Password->setText(password);
        QTest::mouseClick(form->cxButton2, Qt::LeftButton);
        // Flushing deferred deletes destroys a window closed with deleteLater before the test goes
        // on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// Logs in and opens the window through its menu item.
    TFrmUsuario* abre(const QString& user, const QString& password)
    {
        login(user, password);
        principal->MenuItem(QStringLiteral("Usurio1"))->Click();
        // dynamic_cast yields null if the catalog returns another kind of form. EXPECT_NE records
        // the failure but the null is still returned, so every caller follows with ASSERT_NE.
        auto* form = dynamic_cast<TFrmUsuario*>(FormCatalog::instance().openForm(QStringLiteral("TFrmUsuario")));
        EXPECT_NE(form, nullptr);
        return form;
    }

    // selectAll first, so the typed keys replace what the edit holds instead of being appended.
    // keyClicks sends real key events, so the edit's own handling (such as the upper-casing of
    // logins checked further down) runs as it would for a user.
    static void digita(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // F6 in the name edit is the save key used by every test. A save refused by validation shows a
    // dialog and leaves the dataset in insert or edit.
    static void grava(TFrmUsuario* form) { QTest::keyClick(form->DBEdit3, Qt::Key_F6); }

    // The dataset behind the window. Tests read its State to tell whether a save went through
    // (dsBrowse) or was refused.
    TADOQuery* q() const { return dm->QuUsuario; }
};

TEST_F(Usuarios, AdministratorCreatesAUserWithTheDefaultsWhoThenLogsInWithTheTypedPassword)
{
    ScriptedDialogs dialogs;
    TFrmUsuario* form = abre(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), QStringLiteral("Usuários"));
    EXPECT_TRUE(form->LabelAdm->isVisible());
    EXPECT_TRUE(form->GroupVendas->isVisible());
    // Right after SetUp there are two rows and the cursor is on the first, the administrator.
    EXPECT_EQ(form->LabelRegistro->text(), QStringLiteral("Registro 1 de 2"));

    // Insert starts a new row that already carries the default rights, checked both on screen here
    // and in the table after the save.
    form->NavegadorClick(TFrmUsuario::nbInsert);
    EXPECT_EQ(q()->State(), dsInsert);
    EXPECT_TRUE(form->Permissao(QStringLiteral("BANCO"))->isChecked());
    EXPECT_FALSE(form->Permissao(QStringLiteral("CLIENTE3"))->isChecked());
    // The login is typed with blanks around it. The row is found below with LOGUSU = 'MARIA', so
    // the blanks never reach the table.
    digita(form->DBEdit2, QStringLiteral("  MARIA "));
    digita(form->DBEdit3, QStringLiteral("Maria Souza"));
    // Blanks around the password and its confirmation are dropped before they are compared.
    digita(form->Edit1, QStringLiteral("SENHA9 "));
    digita(form->Edit2, QStringLiteral(" SENHA9"));
    grava(form);
    // An empty message list means the save passed validation. If a message did appear, the
    // streamed text shows it.
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.last().text.toStdString();
    EXPECT_EQ(q()->State(), dsBrowse);
    // The typed password never stays on the screen.
    EXPECT_TRUE(form->Edit1->text().isEmpty());
    EXPECT_EQ(form->LabelRegistro->text(), QStringLiteral("Registro 3 de 3"));

    const QString where = QStringLiteral(" from usuario where LOGUSU = 'MARIA'");
    EXPECT_EQ(scalar(QStringLiteral("select NOMUSU") + where), QStringLiteral("Maria Souza"));
    const QString stored = scalar(QStringLiteral("select SENUSU") + where);
    // SENUSU holds a hash, not the typed text. Verifying against SENHA9 without its blank shows
    // the password is trimmed before hashing.
    EXPECT_TRUE(PasswordHash::isHash(stored)) << stored.toStdString();
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("SENHA9"), stored));
    struct Default {
        const char* column;
        const char* value;
    };
    // An empty expected value means scalar returned empty text. For PRODUCAO, the check that
    // follows shows this is SQL null and not an empty string.
    for (const Default& d : {Default{"BANCO", "S"}, {"PEDIDODEVENDA4", "S"}, {"CONSULTAGLOBAL", "S"}, {"MOBILE", "S"}, {"MOBILEATUALIZA", "S"}, {"FATURADO", "N"}, {"CLIENTE3", "N"}, {"PRODUTO5", "N"}, {"FORNECEDOR3", "N"}, {"PRODUCAO", ""}, {"PRODUTO4", ""}, {"PEDDIARIO", ""}, {"RESOLUCAO", "1024x768"}})
        EXPECT_EQ(scalar(QStringLiteral("select ") + QLatin1String(d.column) + where), QLatin1String(d.value)) << d.column;
    EXPECT_EQ(scalar(QStringLiteral("select PRODUCAO is null") + where), QStringLiteral("1"));

    // The code is read before closing so that it can be compared with the session after the new
    // user logs in.
    const int codigo = scalar(QStringLiteral("select CODUSU") + where).toInt();
    form->Close();
    // A real login with the new credentials proves that the hash written by the window is the one
    // the login window checks.
    login(QStringLiteral("MARIA"), QStringLiteral("SENHA9"));
    EXPECT_EQ(Session::current().user(), codigo);
}

TEST_F(Usuarios, ASaveIsRefusedWithoutLoginOrPasswordAndWithAWrongConfirmation)
{
    struct Case {
        const char* login;
        const char* senha;
        const char* confirma;
        const char* message;
    };
    // Every case expects a refusal. An empty confirmation reports a missing password, not a
    // mismatch. Three blanks count as no password, which matches the trimming shown in the first
    // test.
    for (const Case& c : {Case{"", "A1", "A1", "Necessário informar um Login."},
                          Case{"NOVO", "", "", "Necessário informar uma senha."},
                          Case{"NOVO", "A1", "", "Necessário informar uma senha."},
                          Case{"NOVO", "   ", "   ", "Necessário informar uma senha."},
                          Case{"NOVO", "A1", "A2", "Senha não confere"}}) {
        // A fresh ScriptedDialogs per case, so last() is always this case's message.
        ScriptedDialogs dialogs;
        TFrmUsuario* form = abre(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
        ASSERT_NE(form, nullptr);
        form->NavegadorClick(TFrmUsuario::nbInsert);
        digita(form->DBEdit2, QString::fromUtf8(c.login));
        digita(form->Edit1, QString::fromUtf8(c.senha));
        digita(form->Edit2, QString::fromUtf8(c.confirma));
        grava(form);
        EXPECT_EQ(dialogs.last().text, QString::fromUtf8(c.message)) << c.login << "/" << c.senha;
        // A refused save stays in insert and writes nothing.
        EXPECT_EQ(q()->State(), dsInsert);
        // Still two rows: the refused save wrote nothing.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from usuario")), QStringLiteral("2"));
        // Cancel, close and flush, so this window is gone before the next case logs in and opens
        // it again.
        form->NavegadorClick(TFrmUsuario::nbCancel);
        form->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Usuarios, AnotherUsersLoginIsRefusedAlsoWhenTypedInSmallLetters)
{
    ScriptedDialogs dialogs;
    TFrmUsuario* form = abre(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    ASSERT_NE(form, nullptr);
    form->NavegadorClick(TFrmUsuario::nbInsert);
    // Logins are in capitals, as the login window types them: "Joao" is JOAO's login.
    for (const char* typed : {"JOAO", "Joao"}) {
        digita(form->DBEdit2, QString::fromUtf8(typed));
        // Typing alone does not finish the edit, so the signal that triggers the duplicate check
        // is emitted by hand.
        emit form->DBEdit2->editingFinished();
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Login já existente, escolha outro login.")) << typed;
        // On refusal both the edit and the field are cleared, so a later save cannot carry the
        // duplicate login.
        EXPECT_TRUE(form->DBEdit2->text().isEmpty());
        EXPECT_TRUE(q()->FieldByName(QStringLiteral("LOGUSU"))->IsNull());
    }

    digita(form->DBEdit2, QStringLiteral("Joana"));
    EXPECT_EQ(form->DBEdit2->text(), QStringLiteral("JOANA"));
    digita(form->Edit1, QStringLiteral("X"));
    digita(form->Edit2, QStringLiteral("X"));
    // The message count is taken before the save. The same count afterwards means the save raised
    // no dialog.
    const int before = int(dialogs.messages().size());
    grava(form);
    EXPECT_EQ(int(dialogs.messages().size()), before);
    // A binary comparison is case-sensitive, so a count of 1 proves the login was stored in
    // capitals.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from usuario where LOGUSU = binary 'JOANA'")), QStringLiteral("1"));

    // The row's own login, left as it was, is no duplicate of itself.
    form->NavegadorClick(TFrmUsuario::nbEdit);
    // The login is not retyped, so the duplicate check must skip the row's own value.
    digita(form->DBEdit3, QStringLiteral("Outro"));
    grava(form);
    EXPECT_EQ(int(dialogs.messages().size()), before);
    EXPECT_EQ(scalar(QStringLiteral("select NOMUSU from usuario where LOGUSU = binary 'JOANA'")), QStringLiteral("Outro"));
}

TEST_F(Usuarios, AUserCreatedInSmallLettersLogsInWithWhatWasTypedThere)
{
    ScriptedDialogs dialogs;
    TFrmUsuario* form = abre(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    ASSERT_NE(form, nullptr);
    form->NavegadorClick(TFrmUsuario::nbInsert);
    // The login is typed in small letters. It is looked up below as CAIXA1, while the login at 199
    // is typed as caixa1 again.
    digita(form->DBEdit2, QStringLiteral("caixa1"));
    digita(form->DBEdit3, QStringLiteral("Caixa Um"));
    digita(form->Edit1, QStringLiteral("Caixa123"));
    digita(form->Edit2, QStringLiteral("Caixa123"));
    grava(form);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.last().text.toStdString();
    const int codigo = scalar(QStringLiteral("select CODUSU from usuario where LOGUSU = 'CAIXA1'")).toInt();
    // SetUp keeps only codes 1 and 2, so a new row's code must be above 2.
    ASSERT_GT(codigo, 2);
    form->Close();

    // Typed exactly as in the users window, the login lets the user in.
    login(QStringLiteral("caixa1"), QStringLiteral("Caixa123"));
    EXPECT_EQ(Session::current().user(), codigo);
    EXPECT_TRUE(principal->isEnabled());

    // So does an administrator who gives himself such a password.
    principal->setEnabled(false);
    form = abre(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    ASSERT_NE(form, nullptr);
    // The first row is code 1, the administrator. F7 then puts it into edit, as before every
    // change in these tests.
    form->NavegadorClick(TFrmUsuario::nbFirst);
    QTest::keyClick(form->DBEdit3, Qt::Key_F7);
    digita(form->Edit1, QStringLiteral("Admin2025"));
    digita(form->Edit2, QStringLiteral("Admin2025"));
    grava(form);
    form->Close();
    principal->setEnabled(false);
    // Login typed in small letters, with the mixed-case password just saved.
    login(QStringLiteral("qaxo"), QStringLiteral("Admin2025"));
    EXPECT_EQ(Session::current().user(), 1);
    EXPECT_TRUE(principal->isEnabled());
    // SetUp never touches code 1, so the administrator's password is put back as a hash of QAXO
    // for the tests that log in as QAXO/QAXO.
    exec(QStringLiteral("update usuario set SENUSU = '%1' where CODUSU = 1").arg(PasswordHash::make(QStringLiteral("QAXO"))));
}

TEST_F(Usuarios, AnExistingUserKeepsThePasswordUntilANewOneIsTypedInBothEdits)
{
    ScriptedDialogs dialogs;
    TFrmUsuario* form = abre(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    ASSERT_NE(form, nullptr);
    // The last row is JOAO, code 2. The assertion guards against extra rows.
    form->NavegadorClick(TFrmUsuario::nbLast);
    ASSERT_EQ(form->DBEdit1->text(), QStringLiteral("2"));
    EXPECT_FALSE(form->LabelAdm->isVisible());
    // The stored password is never put into the edits.
    EXPECT_TRUE(form->Edit1->text().isEmpty());
    EXPECT_TRUE(form->Edit2->text().isEmpty());
    const QString antes = scalar(QStringLiteral("select SENUSU from usuario where CODUSU = 2"));

    QTest::keyClick(form->DBEdit3, Qt::Key_F7);
    digita(form->DBEdit3, QStringLiteral("JOAO SILVA"));
    grava(form);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.last().text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select NOMUSU from usuario where CODUSU = 2")), QStringLiteral("JOAO SILVA"));
    // Both password edits were empty, so the save left the stored value unchanged.
    EXPECT_EQ(scalar(QStringLiteral("select SENUSU from usuario where CODUSU = 2")), antes);
    EXPECT_EQ(scalar(QStringLiteral("select MOBILEATUALIZA from usuario where CODUSU = 2")), QStringLiteral("S"));

    // One edit typed into asks for both.
    digita(form->Edit1, QStringLiteral("NOVA"));
    grava(form);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Necessário informar uma senha."));
    EXPECT_EQ(q()->State(), dsEdit);
    // Edit1 still holds NOVA from the refused save; filling Edit2 completes the pair.
    digita(form->Edit2, QStringLiteral("NOVA"));
    grava(form);
    const QString depois = scalar(QStringLiteral("select SENUSU from usuario where CODUSU = 2"));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("NOVA"), depois));

    // Esc drops a change and shows the row as stored.
    QTest::keyClick(form->DBEdit3, Qt::Key_F7);
    digita(form->DBEdit3, QStringLiteral("ERRADO"));
    // Escape cancels the edit: the dataset returns to browse and the edit shows the stored name,
    // not ERRADO.
    QTest::keyClick(form->DBEdit3, Qt::Key_Escape);
    EXPECT_EQ(q()->State(), dsBrowse);
    EXPECT_EQ(form->DBEdit3->text(), QStringLiteral("JOAO SILVA"));
}

TEST_F(Usuarios, APlainUserSeesOnlyTheirRowAndIsRefusedTheAdministratorsActions)
{
    ScriptedDialogs dialogs;
    TFrmUsuario* form = abre(QStringLiteral("JOAO"), QStringLiteral("123"));
    ASSERT_NE(form, nullptr);
    // A plain user's dataset holds one row, their own.
    EXPECT_EQ(form->LabelRegistro->text(), QStringLiteral("Registro 1 de 1"));
    EXPECT_EQ(form->DBEdit2->text(), QStringLiteral("JOAO"));
    EXPECT_FALSE(form->GroupVendas->isVisible());
    EXPECT_FALSE(form->GroupMobile->isVisible());

    struct Refusal {
        int button;
        const char* message;
    };
    for (const Refusal& r :
         {Refusal{TFrmUsuario::nbInsert, "Somente o Administrador tem permissão para inserir um novo cadastro."},
          Refusal{TFrmUsuario::nbDelete, "Somente o usuário MASTER pode excluir este cadastro."}}) {
        // Both actions go through the navigator's buttons by index, the path a mouse click takes.
        QTest::mouseClick(form->BotoesNavegador.at(r.button), Qt::LeftButton);
        EXPECT_EQ(dialogs.last().text, QString::fromUtf8(r.message));
    }
    // Neither refused action added or removed a row.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from usuario")), QStringLiteral("2"));
    // Each tab other than the first is refused with a message, and the window switches back to tab
    // 0.
    for (int tab : {1, 2, 3}) {
        form->PageControl1->setCurrentIndex(tab);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Somente o usuário Administrador tem acesso a este recurso."));
        EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    }

    // Their own name, login and password they may change.
    QTest::keyClick(form->DBEdit3, Qt::Key_F7);
    digita(form->DBEdit3, QStringLiteral("Joao Lima"));
    digita(form->Edit1, QStringLiteral("456"));
    digita(form->Edit2, QStringLiteral("456"));
    // The message count is taken before the save. The same count afterwards means this user's save
    // raised nothing.
    const int before = int(dialogs.messages().size());
    grava(form);
    EXPECT_EQ(int(dialogs.messages().size()), before) << dialogs.last().text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select NOMUSU from usuario where CODUSU = 2")), QStringLiteral("Joao Lima"));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("456"), scalar(QStringLiteral("select SENUSU from usuario where CODUSU = 2"))));
}

TEST_F(Usuarios, TheAdministratorIsNeverDeletedAndOtherUsersAreAfterTheQuestion)
{
    ScriptedDialogs dialogs;
    TFrmUsuario* form = abre(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    ASSERT_NE(form, nullptr);
    form->NavegadorClick(TFrmUsuario::nbFirst);
    ASSERT_EQ(form->DBEdit1->text(), QStringLiteral("1"));
    // Code 1 is refused outright, before any question is asked.
    QTest::mouseClick(form->BotoesNavegador.at(TFrmUsuario::nbDelete), Qt::LeftButton);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("O usuário MASTER não pode ser excluído."));

    form->NavegadorClick(TFrmUsuario::nbLast);
    // No answer has been scripted yet. The count staying at 2 shows the question was declined.
    QTest::mouseClick(form->BotoesNavegador.at(TFrmUsuario::nbDelete), Qt::LeftButton); // No
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Confirma Exclusão?"));
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Aviso"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from usuario")), QStringLiteral("2"));
    // The next question is answered Yes, and the delete goes through.
    dialogs.answer(MsgResult::Yes);
    QTest::mouseClick(form->BotoesNavegador.at(TFrmUsuario::nbDelete), Qt::LeftButton);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from usuario")), QStringLiteral("1"));
    // SetUp only updates row 2 and never inserts it. So JOAO is rebuilt by copying the
    // administrator's row into a temporary table, then changing its key, login, password, name and
    // some rights before inserting it back.
    exec(QStringLiteral("create temporary table u2 as select * from usuario where CODUSU = 1"));
    exec(QStringLiteral("update u2 set CODUSU = 2, LOGUSU = 'JOAO', SENUSU = '123', NOMUSU = 'JOAO',"
                        " CLIENTE = 'N', VENDARAPIDA = 'N', RELCOMPRA = 'N', REQUISICAO = 'N', NFENTRADA = 'N'"));
    exec(QStringLiteral("insert into usuario select * from u2"));
    exec(QStringLiteral("drop temporary table u2"));
}

TEST_F(Usuarios, RightsAndReportRightsAreWrittenWhenTheRightsTabIsLeft)
{
    ScriptedDialogs dialogs;
    // Known starting values make the concatenation checked at the end definite.
    exec(QStringLiteral("update usuario set FATURADO = 'N', PEDDIARIO = null, VENCURVA = 'S' where CODUSU = 2"));
    TFrmUsuario* form = abre(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    ASSERT_NE(form, nullptr);
    form->NavegadorClick(TFrmUsuario::nbLast);
    // Moving to the rights tab puts the row into edit, as asserted next.
    form->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(q()->State(), dsEdit);
    EXPECT_EQ(form->LabelUsuario->text(), QStringLiteral("JOAO / JOAO"));
    // FATURADO goes from N to S.
    form->Permissao(QStringLiteral("FATURADO"))->click();

    // "Opções" shows the report rights modally; the boxes are clicked while it is up.
    TFrmUsuarioRel* rel = TFrmUsuarioRel::instance();
    bool shown = false;
    // The timer is queued before the click. Showing the dialog modally blocks the click in its own
    // event loop. There the zero timer fires, checks and toggles the boxes, and presses cxButton1,
    // which closes the dialog.
    QTimer::singleShot(0, rel, [&] {
        shown = rel->isShownModal();
        EXPECT_EQ(rel->Caption(), QStringLiteral("Permissões de Relatórios"));
        EXPECT_FALSE(rel->Permissao(QStringLiteral("PEDDIARIO"))->isChecked());
        EXPECT_TRUE(rel->Permissao(QStringLiteral("VENCURVA"))->isChecked());
        rel->Permissao(QStringLiteral("PEDDIARIO"))->click();
        rel->Permissao(QStringLiteral("VENCURVA"))->click();
        QTest::mouseClick(rel->cxButton1, Qt::LeftButton);
    });
    QTest::mouseClick(form->cxOpcoes, Qt::LeftButton);
    // shown is true only if the lambda ran while the dialog was modal.
    EXPECT_TRUE(shown);
    EXPECT_FALSE(rel->isVisible());

    // Leaving the rights tab is what writes the row: no dialog, and back to browse.
    form->PageControl1->setCurrentIndex(0);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.last().text.toStdString();
    EXPECT_EQ(q()->State(), dsBrowse);
    // Traced: FATURADO N→S by the click, PEDDIARIO null→S, VENCURVA S→N, giving SSN.
    EXPECT_EQ(scalar(QStringLiteral("select concat(FATURADO, PEDDIARIO, VENCURVA) from usuario where CODUSU = 2")),
              QStringLiteral("SSN"));

    // The list shows every user, the first row tinted.
    form->PageControl1->setCurrentIndex(3);
    ASSERT_EQ(form->GridUsuarios->rowCount(), 2);
    EXPECT_EQ(form->GridUsuarios->item(1, 1)->text(), QStringLiteral("JOAO"));
    // Only the first grid row has this tint.
    EXPECT_EQ(form->GridUsuarios->item(0, 0)->background().color(), QColor(192, 222, 250));
    EXPECT_NE(form->GridUsuarios->item(1, 0)->background().color(), QColor(192, 222, 250));
}

TEST_F(Usuarios, InserirWritesTheCreditLimitIntoEveryCustomer)
{
    ScriptedDialogs dialogs;
    // Removes customers left by earlier runs, so the count of 2 at 388 holds.
    exec(QStringLiteral("delete from cliente where NOMCLI like 'LIMITE %'"));
    // One customer has a limit and one has null. Both must take the new value.
    exec(QStringLiteral("insert into cliente (NOMCLI, LIMITECREDITO) values ('LIMITE A', 10), ('LIMITE B', null)"));
    TFrmUsuario* form = abre(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    ASSERT_NE(form, nullptr);
    form->PageControl1->setCurrentIndex(2);
    form->DBCheckLimiteCredito->setChecked(true);
    // Typed in the Brazilian format; config stores it as 1500.25, as checked at 380.
    digita(form->DBEditLimiteCredito, QStringLiteral("1.500,25"));

    QTest::mouseClick(form->cxInserir, Qt::LeftButton); // No
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Inserir este Limite de Crédito a todos os clientes ?"));
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Confirmação"));
    // Declining the question leaves customers untouched. The check below shows that config already
    // holds the checkbox and the value anyway.
    EXPECT_EQ(scalar(QStringLiteral("select LIMITECREDITO from cliente where NOMCLI = 'LIMITE A'")), QStringLiteral("10"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(LIMITECREDITOCONF, ' ', LIMITECREDITOCONFVALOR) from config")),
              QStringLiteral("S 1500.25"));

    dialogs.answer(MsgResult::Yes);
    QTest::mouseClick(form->cxInserir, Qt::LeftButton);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuado com sucesso."));
    // Every customer has the new limit when the two counts are equal.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente where LIMITECREDITO = 1500.25")),
              scalar(QStringLiteral("select count(*) from cliente")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente where NOMCLI like 'LIMITE %'")), QStringLiteral("2"));
    // The test customers and the config columns are put back.
    exec(QStringLiteral("delete from cliente where NOMCLI like 'LIMITE %'"));
    exec(QStringLiteral("update config set LIMITECREDITOCONF = null, LIMITECREDITOCONFVALOR = null"));
}

TEST_F(Usuarios, TheAdministratorLinksAUserToAnActiveSalespersonAndRemovesTheLink)
{
    ScriptedDialogs dialogs;
    exec(QStringLiteral("delete from vendedor where NOMVEN like 'VEND %'"));
    exec(QStringLiteral("insert into vendedor (NOMVEN, INATIVO) values ('VEND ATIVO', 'N'), ('VEND INATIVO', 'S')"));
    const QString ativo = scalar(QStringLiteral("select CODVEN from vendedor where NOMVEN = 'VEND ATIVO'"));
    TFrmUsuario* form = abre(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    ASSERT_NE(form, nullptr);
    // Index 0 is left out of the check; after the unlink at 429 the combo returns to index 0. The
    // inactive salesperson is not listed.
    EXPECT_GE(form->DBLookupComboBox1->findText(QStringLiteral("VEND ATIVO")), 1);
    EXPECT_EQ(form->DBLookupComboBox1->findText(QStringLiteral("VEND INATIVO")), -1);

    form->NavegadorClick(TFrmUsuario::nbLast);
    QTest::keyClick(form->DBEdit3, Qt::Key_F7);
    // setCurrentIndex does not emit activated, so the signal the window reacts to is emitted by
    // hand.
    for (QComboBox* combo : {form->DBLookupComboBox1, form->DBLookupComboBox2}) {
        const int i = combo->findText(QStringLiteral("VEND ATIVO"));
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Atenção.\r\nAo selecionar um vendedor")));
    grava(form);
    // Both columns hold the same salesperson code.
    EXPECT_EQ(scalar(QStringLiteral("select concat(CODVEN, '/', CODVENMOBILE) from usuario where CODUSU = 2")),
              ativo + QLatin1Char('/') + ativo);

    form->PageControl1->setCurrentIndex(3);
    // Grid columns 3 and 4 show the linked salespeople by name for JOAO's row.
    EXPECT_EQ(form->GridUsuarios->item(1, 3)->text(), QStringLiteral("VEND ATIVO"));
    EXPECT_EQ(form->GridUsuarios->item(1, 4)->text(), QStringLiteral("VEND ATIVO"));
    form->PageControl1->setCurrentIndex(0);

    QTest::mouseClick(form->cxButtonDesvincula1, Qt::LeftButton); // No
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Confirma exclusão do vinculo com o Vendedor ?"));
    EXPECT_EQ(scalar(QStringLiteral("select CODVEN from usuario where CODUSU = 2")), ativo);
    dialogs.answer(MsgResult::Yes);
    // After Yes, only CODVEN is cleared; CODVENMOBILE keeps the link, and the row returns to
    // browse.
    QTest::mouseClick(form->cxButtonDesvincula1, Qt::LeftButton);
    EXPECT_EQ(q()->State(), dsBrowse);
    EXPECT_EQ(scalar(QStringLiteral("select concat(ifnull(CODVEN, 'null'), '/', CODVENMOBILE) from usuario where CODUSU = 2")),
              QStringLiteral("null/") + ativo);
    EXPECT_EQ(form->DBLookupComboBox1->currentIndex(), 0);
    // Removes the links and the test salespeople.
    exec(QStringLiteral("update usuario set CODVEN = null, CODVENMOBILE = null where CODUSU = 2"));
    exec(QStringLiteral("delete from vendedor where NOMVEN like 'VEND %'"));
}

TEST_F(Usuarios, ClosingSavesAPendingEditAndARefusedSaveKeepsTheWindowOpen)
{
    ScriptedDialogs dialogs;
    TFrmUsuario* form = abre(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    ASSERT_NE(form, nullptr);
    form->NavegadorClick(TFrmUsuario::nbLast);
    QTest::keyClick(form->DBEdit3, Qt::Key_F7);
    digita(form->DBEdit3, QStringLiteral("FECHADO"));
    // Closing with a pending edit saves it. After the flush the window no longer exists, and the
    // table has the new name.
    QTest::mouseClick(form->cxFechar, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(TForm::exists(form));
    EXPECT_EQ(scalar(QStringLiteral("select NOMUSU from usuario where CODUSU = 2")), QStringLiteral("FECHADO"));

    // A new user without a password is not written by the close: the window stays.
    principal->MenuItem(QStringLiteral("Usurio1"))->Click();
    form = dynamic_cast<TFrmUsuario*>(FormCatalog::instance().openForm(QStringLiteral("TFrmUsuario")));
    ASSERT_NE(form, nullptr);
    form->NavegadorClick(TFrmUsuario::nbInsert);
    digita(form->DBEdit2, QStringLiteral("SEMSENHA"));
    // The save during close is refused. The message appears, the window survives the flush, and no
    // row is written.
    QTest::mouseClick(form->cxFechar, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Necessário informar uma senha."));
    EXPECT_TRUE(TForm::exists(form));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from usuario")), QStringLiteral("2"));
}

} // namespace

namespace {

TEST_F(Usuarios, TheAdministratorKeepsHisOwnRightsWhileTheWindowShowsAnotherUser)
{
    ScriptedDialogs dialogs;
    // The administrator holds both rights and JOAO lacks them. A check that read the window's
    // current row (JOAO) would refuse.
    exec(QStringLiteral("update usuario set CLIENTE = 'S', CONSULTAGLOBAL = 'S' where CODUSU = 1"));
    exec(QStringLiteral("update usuario set CLIENTE = 'N', CONSULTAGLOBAL = 'N' where CODUSU = 2"));
    TFrmUsuario* form = abre(QStringLiteral("QAXO"), QStringLiteral("QAXO"));
    ASSERT_NE(form, nullptr);
    form->NavegadorClick(TFrmUsuario::nbNext);
    ASSERT_EQ(q()->FieldByName(QStringLiteral("CODUSU"))->AsInteger(), 2);

    // The second name is in mixed case, against the CONSULTAGLOBAL column set above.
    for (const char* column : {"CLIENTE", "ConsultaGlobal"})
        EXPECT_NO_THROW(principal->ChecaPermissao(QLatin1String(column))) << column;
    // Editing a report checks rights too. Any refusal message in the loop below fails the test.
    principal->EditaRelatorio(QStringLiteral("Clientes.rtm"));
    for (const QString& m : dialogs.messages())
        EXPECT_FALSE(m.contains(QStringLiteral("sem permissão")) || m.contains(QStringLiteral("Somente o Administrador")))
            << m.toStdString();
    EXPECT_EQ(q()->FieldByName(QStringLiteral("CODUSU"))->AsInteger(), 2) << "the window's row is left where it was";
    form->Close();
}

} // namespace

namespace {

// The rights a window checks are those of the user who logged in, read from that user's own
// row: given, refused, unset (the rows of older installations), for a plain user and for the
// administrator, who is refused a right taken from him like anyone else.
TEST_F(Usuarios, TheRightsCheckedAreThoseOfTheLoggedInUsersOwnRow)
{
    ScriptedDialogs dialogs;
    struct Case {
        const char* login;
        const char* password;
        int code;
        const char* cliente; ///< the user's CLIENTE right (null: the column left null)
        bool allowed;
    };
    const Case cases[] = {
        {"JOAO", "123", 2, "S", true},
        {"JOAO", "123", 2, "N", false},
        {"JOAO", "123", 2, nullptr, true},
        {"QAXO", "QAXO", 1, "S", true},
        {"QAXO", "QAXO", 1, "N", false},
    };
    for (const Case& c : cases) {
        // The other user holds the opposite right: only the logged-in user's row may count.
        exec(QStringLiteral("update usuario set CLIENTE = %1 where CODUSU = %2")
                 .arg(c.cliente ? QStringLiteral("'%1'").arg(QLatin1String(c.cliente)) : QStringLiteral("null"))
                 .arg(c.code));
        // The other user gets the opposite. For example, in case {QAXO, 1, "N", false} code 1 gets
        // N and code 2 gets S.
        exec(QStringLiteral("update usuario set CLIENTE = '%1' where CODUSU = %2")
                 .arg(c.allowed ? QStringLiteral("N") : QStringLiteral("S"))
                 .arg(c.code == 1 ? 2 : 1));
        // Disabled before each login, as in the other tests that log in more than once.
        principal->setEnabled(false);
        login(QLatin1String(c.login), QLatin1String(c.password));
        ASSERT_EQ(Session::current().user(), c.code) << c.login;
        // Only code 1 is the administrator.
        EXPECT_EQ(Session::current().administrator(), c.code == 1);
        EXPECT_EQ(Session::current().allows(QStringLiteral("CLIENTE")), c.allowed) << c.login << c.cliente;
        // Cleared, so only this check's dialogs are compared below.
        dialogs.clear();
        if (c.allowed) {
            EXPECT_NO_THROW(principal->ChecaPermissao(QStringLiteral("CLIENTE"))) << c.login;
            EXPECT_TRUE(dialogs.messages().isEmpty());
        } else {
            // A refused check both throws and shows exactly one message.
            EXPECT_ANY_THROW(principal->ChecaPermissao(QStringLiteral("CLIENTE"))) << c.login;
            EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão!")});
        }
    }
    // Leaves every row with CLIENTE set to S.
    exec(QStringLiteral("update usuario set CLIENTE = 'S'"));
}

TEST_F(Usuarios, ARightTheAdministratorChangesAppliesToTheUsersNextLogin)
{
    ScriptedDialogs dialogs;
    exec(QStringLiteral("update usuario set BANCO2 = 'N' where CODUSU = 2"));
    login(QStringLiteral("JOAO"), QStringLiteral("123"));
    ASSERT_EQ(Session::current().user(), 2);
    EXPECT_FALSE(Session::current().allows(QStringLiteral("BANCO2")));

    // The administrator gives the right back on another terminal.
    exec(QStringLiteral("update usuario set BANCO2 = 'S' where CODUSU = 2"));
    // The update alone changes nothing for a session already open; JOAO logs in again so the row
    // is read afresh.
    principal->setEnabled(false);
    login(QStringLiteral("JOAO"), QStringLiteral("123"));
    ASSERT_EQ(Session::current().user(), 2);
    EXPECT_FALSE(Session::current().administrator());
    EXPECT_TRUE(Session::current().allows(QStringLiteral("BANCO2")));
    // allows, granted and the row's own value all reflect the S written after the first login.
    EXPECT_TRUE(Session::current().granted(QStringLiteral("BANCO2")));
    EXPECT_EQ(Session::current().row().value(QStringLiteral("BANCO2")), QStringLiteral("S"));
}

} // namespace

// The reminder of what falls due around today and the About window, offscreen on the main
// window: the due-date window and the open flag of the three lists, the way to the finance
// windows through the user's rights, closing by itself, the start-up setting, the login that
// opens it, and the About window's site link.

#include "platform/forms/FormCatalog.h"
#include "app/FrmLembrete.h"
#include "app/FrmLogin.h"
#include "app/FrmSobre.h"
#include "app/ShellFixture.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/TMenuItem.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace zedmar;

namespace {

// SetUp fixes the clock at 9:00 on this day. Each Conta due date is an offset from it, so offset
// -1 is 2026-03-09.
const QDate Hoje(2026, 3, 10);

struct Lembrete : test::ShellFixture {
    Lembrete() : ShellFixture(QStringLiteral("lembrete")) {}

    void SetUp() override
    {
        ShellFixture::SetUp();
        registerLembreteForms();
        principal->setEnabled(true);
        QApplication::setActiveWindow(principal);
        Clock::setFixed(QDateTime(Hoje, QTime(9, 0)));
        exec(QStringLiteral("delete from receber"));
        exec(QStringLiteral("delete from pagar"));
        exec(QStringLiteral("delete from cheque"));
        // Only codes from 9100 up are removed, the range the tests insert, so other customers and
        // suppliers in the database stay.
        exec(QStringLiteral("delete from cliente where CODCLI >= 9100"));
        exec(QStringLiteral("delete from fornecedor where CODFOR >= 9100"));
        // Deleted before the insert, so a run that follows one that stopped midway does not insert
        // plan 9100 twice.
        exec(QStringLiteral("delete from plano where CODPLA = 9100"));
        exec(QStringLiteral("insert into plano (CODPLA, DESPLA) values (9100, 'VENDAS A PRAZO')"));
        // The reminder starts off for every test, and a test that wants it writes 'S' itself.
        exec(QStringLiteral("update config set LEMBRETE = 'N'"));
        usuario(1);
    }

    void TearDown() override
    {
        // The rights test sets these columns to 'N' and may stop at an ASSERT before it sets them
        // back. Restoring them here keeps later tests on user 2 with all three rights.
        exec(QStringLiteral("update usuario set CONTARECEBER = 'S', CONTAPAGAR = 'S', CHEQUES = 'S' where CODUSU = 2"));
        ShellFixture::TearDown();
    }

    /// The lookups of the lists read the registers as the data module holds them.
    void releRegistros()
    {
        // Closing and opening each query lets the lookups see rows the test inserted with exec
        // after these queries were first opened.
        for (TADOQuery* q : {dm->QuCliente, dm->QuFornecedor, dm->QuPlano}) {
            q->Close();
            q->Open();
        }
    }

    TFrmLembrete* abre()
    {
        // Clicks the menu item, then asks the catalogue for the slot. dynamic_cast gives null when
        // no form is open or it has another type, and callers ASSERT on that.
        principal->MenuItem(QStringLiteral("Lembrete2"))->Click();
        return dynamic_cast<TFrmLembrete*>(FormCatalog::instance().openForm(QStringLiteral("TFrmLembrete")));
    }

    static QStringList coluna(QTableWidget* grid, int col)
    {
        // Calls text() on each row's item, so every row must hold an item in column col.
        QStringList texts;
        for (int row = 0; row < grid->rowCount(); ++row)
            texts.append(grid->item(row, col)->text());
        return texts;
    }

    static void processa()
    {
        QCoreApplication::processEvents();
        // processEvents does not deliver DeferredDelete events by itself. Sending them here
        // destroys any object scheduled for deletion before TForm::exists is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// dias is added to Hoje. nome becomes both the customer and the supplier name. quitada writes 'S'
// into the paid flag, 'N' otherwise.
struct Conta {
    int dias; ///< due date from today
    const char* nome;
    bool quitada;
};

// Inserted out of order: the lists come in due-date order.
const Conta Contas[] = {
    {3, "TRES DIAS", false},
    {-1, "ONTEM", false},
    {1, "AMANHA", false},
    {-2, "ANTEONTEM", false},
    {0, "HOJE", false},
    {2, "DEPOIS DE AMANHA", false},
    {0, "QUITADA HOJE", true},
    {-3, "ATRASADA", false},
};

} // namespace

TEST_F(Lembrete, ListsOpenAccountsDueFromYesterdayToTheDayAfterTomorrow)
{
    // codigo is raised before each use, so the rows get 9101 to 9108 in array order. ONTEM, the
    // second row, gets 9102.
    int codigo = 9100;
    for (const Conta& c : Contas) {
        ++codigo;
        const QString nome = QString::fromLatin1(c.nome);
        const QString venc = Hoje.addDays(c.dias).toString(Qt::ISODate);
        const QString flag = c.quitada ? QStringLiteral("S") : QStringLiteral("N");
        exec(QStringLiteral("insert into cliente (CODCLI, NOMCLI) values (%1, '%2')").arg(codigo).arg(nome));
        exec(QStringLiteral("insert into fornecedor (CODFOR, RAZFOR, FANFOR) values (%1, 'RAZAO %2', '%2')").arg(codigo).arg(nome));
        exec(QStringLiteral("insert into receber (CODCLI, CODPLA, VENREC, VLRREC, CONREC) values (%1, 9100, '%2', 150.5, '%3')")
                 .arg(codigo)
                 .arg(venc, flag));
        exec(QStringLiteral("insert into pagar (CODFOR, CODPLA, VENPAG, VLRPAG, CONPAG) values (%1, 9100, '%2', 80, '%3')")
                 .arg(codigo)
                 .arg(venc, flag));
        // Both %1 take codigo, so ONTEM's cheque is CODCLI 9102 with number CH9102. That is why
        // DBGrid3's first number is checked against CH9102.
        exec(QStringLiteral("insert into cheque (CODCLI, NUMCHE, VENCHE, VLRCHE, CONCHE) values (%1, 'CH%1', '%2', 200, '%3')")
                 .arg(codigo)
                 .arg(venc, flag));
    }
    releRegistros();

    TFrmLembrete* form = abre();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), QStringLiteral("Lembrete"));
    // Of the eight rows, TRES DIAS (3), ANTEONTEM (-2), ATRASADA (-3) and the paid QUITADA HOJE
    // are left out. The four offsets -1 to 2 remain, in date order.
    const QStringList esperados{QStringLiteral("ONTEM"), QStringLiteral("HOJE"), QStringLiteral("AMANHA"),
                                QStringLiteral("DEPOIS DE AMANHA")};

    struct Grade {
        const char* nome;
        const char* titulo;
        QStringList cabecalho;
        QColor cor;
    };
    const Grade grades[] = {
        {"DBGrid1", "Contas a Receber", {"Cliente", "Plano de Conta", "Vencimento", "Valor"}, QColor(232, 255, 232)},
        {"DBGrid2", "Contas a Pagar", {"Fornecedor", "Plano de Conta", "Vencimento", "Valor"}, QColor(255, 224, 224)},
        {"DBGrid3", "Cheque Pré-Datados", {"Nome", "Nº Cheque", "Vencimento", "Valor"}, QColor(192, 222, 250)},
    };
    // Each grid is 70 pixels narrower than the form, and its columns split that width by integer
    // percent. A 770-pixel form gives 700, and columns of 280, 175, 84 and 105.
    const int largura = form->width() - 70;
    for (const Grade& g : grades) {
        SCOPED_TRACE(g.nome);
        auto* grid = form->component<QTableWidget>(QLatin1String(g.nome));
        ASSERT_NE(grid, nullptr);
        QStringList cabecalho;
        for (int col = 0; col < grid->columnCount(); ++col)
            cabecalho.append(grid->horizontalHeaderItem(col)->text());
        EXPECT_EQ(cabecalho, g.cabecalho);
        EXPECT_EQ(coluna(grid, 0), esperados);
        EXPECT_EQ(coluna(grid, 2).first(), Hoje.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
        // Odd record numbers on the list's colour, the others on the grid's own.
        EXPECT_EQ(grid->item(0, 0)->background().color(), g.cor);
        // Row 2 is checked at column 3 as well, so the colour must cover the whole row and not
        // only the first cell.
        EXPECT_EQ(grid->item(2, 3)->background().color(), g.cor);
        EXPECT_EQ(grid->item(1, 0)->background().style(), Qt::NoBrush);
        EXPECT_EQ(grid->width(), largura);
        const int percentuais[] = {40, 25, 12, 15};
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(grid->columnWidth(col), largura * percentuais[col] / 100) << col;
    }
    // The third list's title is searched among all the form's labels, not tied to its grid.
    bool titulo = false;
    for (QLabel* label : form->findChildren<QLabel*>())
        titulo = titulo || label->text() == QStringLiteral("Cheque Pré-Datados");
    EXPECT_TRUE(titulo);
    // The plan name comes through the QuPlano lookup, which only sees plan 9100 after
    // releRegistros.
    EXPECT_EQ(coluna(form->DBGrid1, 1).first(), QStringLiteral("VENDAS A PRAZO"));
    EXPECT_EQ(coluna(form->DBGrid3, 1).first(), QStringLiteral("CH9102"));
    // A picture of the window for a look by eye.
    form->grab().save(test::workDir() + QStringLiteral("/lembrete.png"));

    // The window follows the program's clock: a day later yesterday's accounts have gone.
    form->Close();
    processa();
    // On 2026-03-11 the window covers offsets 0 to 3 from Hoje. ONTEM drops out and TRES DIAS
    // comes in last.
    Clock::setFixed(QDateTime(Hoje.addDays(1), QTime(9, 0)));
    form = abre();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(coluna(form->DBGrid1, 0),
              (QStringList{QStringLiteral("HOJE"), QStringLiteral("AMANHA"), QStringLiteral("DEPOIS DE AMANHA"),
                           QStringLiteral("TRES DIAS")}));
}

TEST_F(Lembrete, DoubleClickOpensTheFinanceWindowOnlyWithTheUsersRight)
{
    struct Caso {
        const char* grade;
        const char* coluna;
        const char* janela;
    };
    const Caso casos[] = {
        {"DBGrid1", "CONTARECEBER", "Contas a Receber"},
        {"DBGrid2", "CONTAPAGAR", "Contas a Pagar / Despesas"},
        {"DBGrid3", "CHEQUES", "Controle de Cheques"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.grade);
        // Without the right: the message, and the reminder stays where it was.
        exec(QStringLiteral("update usuario set %1 = 'N' where CODUSU = 2").arg(QLatin1String(c.coluna)));
        // usuario is called again after each update, so the right just written is the one the
        // double-click reads.
        usuario(2);
        TFrmLembrete* form = abre();
        ASSERT_NE(form, nullptr);
        auto* grid = form->component<QTableWidget>(QLatin1String(c.grade));
        // Created just before the double-click, so it holds only the messages this click causes.
        ScriptedDialogs dialogs;
        // The double-click at (20,20) of the viewport lands inside the first row.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        processa();
        ASSERT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão!")});
        EXPECT_TRUE(TForm::exists(form));

        // With it: the reminder closes and the item's window opens.
        exec(QStringLiteral("update usuario set %1 = 'S' where CODUSU = 2").arg(QLatin1String(c.coluna)));
        usuario(2);
        // The same form and grid are reused, since the case just above asserted that the reminder
        // stayed open.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        processa();
        EXPECT_FALSE(TForm::exists(form));
        TForm* aberta = TForm::activeMdiChild();
        ASSERT_NE(aberta, nullptr);
        EXPECT_EQ(aberta->Caption(), QLatin1String(c.janela));
        // Closed, so the next case finds only its own window as the active MDI child.
        aberta->Close();
        processa();
    }
}

TEST_F(Lembrete, ClosesOnFecharAltF4AndWhenAnotherWindowIsActivated)
{
    const std::function<void(TFrmLembrete*)> fechamentos[] = {
        [](TFrmLembrete* form) { QTest::mouseClick(form->BitBtn1, Qt::LeftButton); },
        [](TFrmLembrete* form) { QTest::keyClick(form->DBGrid1, Qt::Key_F4, Qt::AltModifier); },
        [this](TFrmLembrete*) { principal->MenuItem(QStringLiteral("Verso1"))->Click(); },
    };
    int caso = 0;
    for (const auto& fecha : fechamentos) {
        // Cases 0, 1 and 2 are the close button, Alt+F4 and opening the About window from its menu
        // item.
        SCOPED_TRACE(caso++);
        TFrmLembrete* form = abre();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(TForm::activeMdiChild(), form);
        // With the focus inside the form, the Alt+F4 of case 1 goes to a widget of the reminder.
        form->DBGrid1->setFocus();
        fecha(form);
        processa();
        EXPECT_FALSE(TForm::exists(form));
    }
    // The window that was activated is still there.
    EXPECT_NE(FormCatalog::instance().openForm(QStringLiteral("TFrmSobre")), nullptr);
}

TEST_F(Lembrete, CheckBoxWritesTheStartUpSettingOnlyWhenTheUserChangesIt)
{
    exec(QStringLiteral("update config set LEMBRETE = 'S'"));
    TFrmLembrete* form = abre();
    ASSERT_NE(form, nullptr);
    processa();
    QCheckBox* box = form->CheckBox1;
    EXPECT_EQ(box->text(), QStringLiteral("Mostrar Lembrete?"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("Tela de Lembrete Inicial"));
    EXPECT_TRUE(box->isChecked());

    // Set by the program while the box has not the focus: the setting stays.
    form->DBGrid1->setFocus();
    processa();
    ASSERT_FALSE(box->hasFocus());
    // 'X' is neither value the box writes. If setChecked(false) wrote to the database, the value
    // read back would no longer be 'X'.
    exec(QStringLiteral("update config set LEMBRETE = 'X'"));
    box->setChecked(false);
    EXPECT_EQ(scalar(QStringLiteral("select LEMBRETE from config")), QStringLiteral("X"));

    // The user's changes, each one while the box keeps the focus, all reach the setting, also
    // after another workstation wrote the row in between.
    box->setFocus();
    processa();
    ASSERT_TRUE(box->hasFocus());
    // The box was unchecked above, so the three Space presses check, uncheck and check it, writing
    // S, N and S. Before each press another column of the config row is changed.
    for (const char* esperado : {"S", "N", "S"}) {
        exec(QStringLiteral("update config set WHATSCONF = '%1'").arg(QLatin1String(esperado)));
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_EQ(scalar(QStringLiteral("select LEMBRETE from config")), QLatin1String(esperado));
        EXPECT_EQ(box->isChecked(), QLatin1String(esperado) == QLatin1String("S"));
    }
    // Browse state with LEMBRETE 'S' means no edit was left pending on the config query after the
    // last write.
    EXPECT_EQ(dm->QuConfig->State(), dsBrowse);
    EXPECT_EQ(dm->QuConfig->FieldByName(QStringLiteral("LEMBRETE"))->AsString(), QStringLiteral("S"));
}

TEST_F(Lembrete, LoginOpensTheReminderWhenTheSettingAsksForIt)
{
    // 'N' comes first. Had 'S' run first, its reminder would still be open, and openForm would
    // find it in the 'N' case.
    for (const char* setting : {"N", "S"}) {
        SCOPED_TRACE(setting);
        exec(QStringLiteral("update config set LEMBRETE = '%1'").arg(QLatin1String(setting)));
        // Sets the password of user 2 to the one typed below.
        exec(QStringLiteral("update usuario set SENUSU = '123' where CODUSU = 2"));
        auto* login = new TFrmLogin(principal);
        login->Show();
        login->Edit1->setText(QStringLiteral("JOAO"));
        login->Password->setText(QStringLiteral("123"));
        QTest::mouseClick(login->cxButton2, Qt::LeftButton);
        processa();
        TForm* lembrete = FormCatalog::instance().openForm(QStringLiteral("TFrmLembrete"));
        EXPECT_EQ(lembrete != nullptr, QLatin1String(setting) == QLatin1String("S"));
    }
    // Puts back the setting the loop left at 'S'.
    exec(QStringLiteral("update config set LEMBRETE = 'N'"));
}

TEST_F(Lembrete, AboutShowsTheProgramAndOpensTheSiteFromAddressAndLogo)
{
    principal->MenuItem(QStringLiteral("Verso1"))->Click();
    auto* form = dynamic_cast<TFrmSobre*>(FormCatalog::instance().openForm(QStringLiteral("TFrmSobre")));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), QStringLiteral("Sobre o Sistema"));
    EXPECT_EQ(form->LblNome->text(), QStringLiteral("Zdmr - Controle de Estoque"));
    EXPECT_TRUE(form->LblVersao->text().contains(QStringLiteral("2.05.328.5")));
    EXPECT_EQ(form->LblSite->text(), QStringLiteral("https://zedmar.com.br"));
    EXPECT_TRUE(form->LblEmail->text().endsWith(QStringLiteral("@zedmar.com.br")));
    // The support phone is the installation's: hidden until it is filled in.
    EXPECT_FALSE(form->LblTelefone->isVisibleTo(form));
    form->Close();
    processa();
    // The phone is written into the ini file's CONFIGURACOES section. The next open shows it with
    // "Suporte: " before it.
    TIniFile(QStringLiteral("c:\\Zedmar\\config.ini"))
        .WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("TELEFONESUPORTE"), QStringLiteral("(41) 3333-0000"));
    principal->MenuItem(QStringLiteral("Verso1"))->Click();
    form = dynamic_cast<TFrmSobre*>(FormCatalog::instance().openForm(QStringLiteral("TFrmSobre")));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->LblTelefone->isVisibleTo(form));
    EXPECT_EQ(form->LblTelefone->text(), QStringLiteral("Suporte: (41) 3333-0000"));
    form->grab().save(test::workDir() + QStringLiteral("/sobre.png"));

    // Only the address and the logo lead to the site; the other texts do nothing.
    QTest::mouseClick(form->LblEmail, Qt::LeftButton);
    // services->opened records each link that is asked for. The e-mail click adds none, and the
    // site label and logo add one entry each, so there are two equal entries.
    EXPECT_TRUE(services->opened.isEmpty());
    QTest::mouseClick(form->LblSite, Qt::LeftButton);
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    EXPECT_EQ(services->opened, (QList<QUrl>{QUrl(QStringLiteral("https://zedmar.com.br")),
                                             QUrl(QStringLiteral("https://zedmar.com.br"))}));

    // One window at a time; Alt+F4 frees it.
    principal->MenuItem(QStringLiteral("Verso1"))->Click();
    // The third click returns the same pointer: the open window is reused, not doubled.
    EXPECT_EQ(FormCatalog::instance().openForm(QStringLiteral("TFrmSobre")), form);
    processa();
    QWidget* foco = QApplication::focusWidget();
    // Alt+F4 is sent to the focus widget, so that widget must be the form or lie inside it.
    ASSERT_TRUE(foco == form || form->isAncestorOf(foco));
    QTest::keyClick(foco, Qt::Key_F4, Qt::AltModifier);
    processa();
    EXPECT_FALSE(TForm::exists(form));
}

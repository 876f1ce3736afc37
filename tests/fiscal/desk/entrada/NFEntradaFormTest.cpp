// The incoming invoice form offscreen on the shell: the header's duplicate guard on save and on
// a tab switch, the series, the CFOP list by the supplier's state, the finalisation when the
// instalments tab is left and the finalised guard, and pictures of the four tabs.

#include "app/ShellFixture.h"
#include "fiscal/desk/entrada/UNFEntrada.h"
#include "fiscal/desk/entrada/UNFEntradaConfig.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"
#include "products/lookup/PickerResults.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QTimer>

using namespace zedmar;

namespace {

// Drives the incoming invoice form offscreen through the shell's main window against a seeded
// database, then checks the stored rows with SQL after simulated keys, clicks and typing. SetUp
// fixes the clock and empties the invoice, payable and stock tables. It then seeds two cities in
// different states, two suppliers, in-state and interstate CFOPs, two payment plans and one
// product sold in boxes of twelve. Every test opens the form with abre first, because press,
// digita and escolhe act on form_, which abre sets. cabecalho types a whole header on the data tab
// and ends it with F6 or F10.
struct NFEntradaForm : test::ShellFixture {
    NFEntradaForm() : ShellFixture(QStringLiteral("nfentrada")) {}
    // The screen size has to be set here, before the main window exists, so that the window is
    // laid out for the same 1366×768 that SetUp gives it.
    void beforeMainWindow() override { TForm::setScreenSizeForTesting(QSize(1366, 768)); }
    void SetUp() override
    {
        ShellFixture::SetUp();
        principal->setEnabled(true);
        principal->showNormal();
        principal->setGeometry(0, 0, 1366, 768);
        // With a fixed clock, the dates that get stored and shown are the same on every run.
        Clock::setFixed(QDateTime(QDate(2025, 1, 15), QTime(9, 30)));
        // Every table the tests write to is emptied, so counts such as the number of invoice rows
        // start from zero.
        for (const char* t : {"nfentrada", "nfentradaprod", "nfentradavenc", "pagar", "produto", "fornecedor", "fluxovenda", "caixa"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // The company sits in city 901 (SP). Supplier 1 shares that state, while supplier 2 in
        // city 902 (PR) does not, and that difference picks the CFOP family.
        exec(QStringLiteral("delete from cidade where codcid in (901, 902)"));
        exec(QStringLiteral("insert into cidade (codcid, nomcid, ufcid) values (901, 'Campinas', 'SP'), (902, 'Curitiba', 'PR')"));
        exec(QStringLiteral("update empresa set codcid = 901"));
        exec(QStringLiteral("insert into fornecedor (codfor, fanfor, cidfor) values (1, 'DISTRIBUIDORA PAULISTA', 901), "
                            "(2, 'ATACADO PARANA', 902)"));
        // 9001 and 9002 become the in-state and interstate purchase defaults in config below. 9003
        // begins with 5, so it must never show in the interstate list.
        exec(QStringLiteral("delete from cof where codcof between 9001 and 9010"));
        exec(QStringLiteral("insert into cof (codcof, cofcof, descof) values (9001, 1102, 'Compra para comercialização'), "
                            "(9002, 2102, 'Compra para comercialização fora do estado'), (9003, 5102, 'Venda')"));
        // With caixa and the price, cost and weighted-average switches off, an item save changes
        // only the stock.
        exec(QStringLiteral("update config set cof1nfe = 9001, cof2nfe = 9002, caixa = 'N', alterapreco = 'N', alteracusto = 'N', "
                            "mediaponderada = 'N'"));
        // Plan 2 spaces its instalments 30 days apart, and the instalment test picks it.
        exec(QStringLiteral("insert into fluxovenda (codven, desven, praven, numven) values (1, 'A VISTA', 0, 1), (2, '30 DIAS', 30, 1)"));
        // qtdembalagem 12 makes one box on an item line add twelve units to qtdpro.
        exec(QStringLiteral("insert into produto (codpro, idepro, despro, qtdpro, cuspro, prepro, lucpro, qtdembalagem, invisivel) values "
                            "(10, '789001', 'PARAFUSO CAIXA', 0, 8, 12, 50, 12, 'N')"));
        // These rights let user 1 do everything on the form. Tests later revoke FATURADO or
        // CONFGERAL to reach the refusals, and each change is followed by usuario(1) so the rights
        // are read again.
        exec(QStringLiteral("update usuario set NFENTRADA = 'S', NFENTRADA2 = 'S', NFENTRADA3 = 'S', NFENTRADA4 = 'S', FATURADO = 'S' "
                            "where codusu = 1"));
        usuario(1);
        registerNFEntradaForms();
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        Clock::reset();
    }

    // The menu item is clicked before the catalog opens the form. A form of another class gives
    // null, which ASSERT_TRUE(abre()) turns into a stopped test.
    TFrmNFEntrada* abre()
    {
        principal->MenuItem(QStringLiteral("PedidosdeCompra1"))->Click();
        form_ = dynamic_cast<TFrmNFEntrada*>(FormCatalog::instance().openForm(QStringLiteral("TFrmNFEntrada")));
        // Processing events lets the show and activation handlers run before anything is typed.
        QCoreApplication::processEvents();
        return form_;
    }
    // A key goes to the focused widget only if it is a visible child of the form; otherwise it
    // goes to the current tab page. This way the form's shortcuts still see the key after a dialog
    // or a tab switch has moved the focus.
    void press(int key)
    {
        QWidget* foco = QApplication::focusWidget();
        if (!foco || !form_->isAncestorOf(foco) || !foco->isVisible())
            foco = form_->PageControl1->currentWidget();
        QTest::keyClick(foco, Qt::Key(key));
        QCoreApplication::processEvents();
    }
    // Select-all plus Delete empties the field first, so the typed text replaces the old value
    // instead of being appended to it.
    static void digita(QLineEdit* w, const QString& text)
    {
        w->setFocus();
        w->selectAll();
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
    }
    // An unknown code makes findData return -1, and index -1 clears the selection instead of
    // keeping the previous one.
    static void escolhe(QComboBox* c, int codigo) { c->setCurrentIndex(c->findData(codigo)); }
    /// F5, the fields, then `fim` (F6 saves, F10 switches to the items).
    void cabecalho(int numero, int fornecedor, const QString& serie, const QString& total, int fim = Qt::Key_F6)
    {
        // F5 and the closing F6 or F10 act on the header, so the data tab is made current first.
        form_->PageControl1->setCurrentWidget(form_->TabSheet1);
        press(Qt::Key_F5);
        digita(form_->DBEdit1, QString::number(numero));
        digita(form_->DBEdit2, serie);
        escolhe(form_->dxDBLookupEdit1, fornecedor);
        digita(form_->fcCalcEdit3, total);
        press(fim);
    }

    TFrmNFEntrada* form_ = nullptr;
};

// The first header is typed with series "0" and stored as series 1. Because of that, a second
// header with the same number, supplier and series 1 is the same invoice and must be refused,
// whether it is saved with F6 or left with F10.
TEST_F(NFEntradaForm, DuplicateInvoiceIsRefusedOnSaveAndOnTabSwitchAndSeriesZeroIsStoredAsOne)
{
    ASSERT_TRUE(abre());
    ScriptedDialogs dialogs;
    cabecalho(500, 1, QStringLiteral("0"), QStringLiteral("240,00"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', numenfe, serie, codfor, codcof, round(totnfe, 2)) from nfentrada")),
              QStringLiteral("500|1|1|9001|240.00"));
    EXPECT_EQ(form_->PageControl1->currentWidget(), form_->TabSheet2) << "a new invoice goes on to its items";

    cabecalho(500, 1, QStringLiteral("1"), QStringLiteral("10,00"));
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("Nota já cadastrada."));
    press(Qt::Key_Escape); // the refused header stays in edit until cancelled
    // F10 runs the same duplicate check when moving to the items, and the refusal keeps the data
    // tab current.
    cabecalho(500, 1, QStringLiteral("1"), QStringLiteral("10,00"), Qt::Key_F10);
    EXPECT_EQ(dialogs.messages().value(1), QStringLiteral("Nota já cadastrada."));
    EXPECT_EQ(form_->PageControl1->currentWidget(), form_->TabSheet1);
    // Only the first header reached the table.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfentrada")), QStringLiteral("1"));

    // The same number from the supplier of another state: accepted, with the interstate CFOP.
    form_->PageControl1->setCurrentWidget(form_->TabSheet1);
    press(Qt::Key_F5);
    escolhe(form_->dxDBLookupEdit1, 2);
    // Choosing supplier 2 is enough to switch the default to the interstate 9002, before any other
    // field is typed.
    EXPECT_EQ(form_->dxDBLookupEdit2->currentData().toInt(), 9002);
    // Every entry left in the CFOP list begins with 2, so 1102 and 5102 have been filtered out by
    // the supplier's state.
    for (int i = 0; i < form_->dxDBLookupEdit2->count(); ++i)
        EXPECT_TRUE(form_->dxDBLookupEdit2->itemText(i).startsWith(u'2')) << form_->dxDBLookupEdit2->itemText(i).toStdString();
    digita(form_->DBEdit1, QStringLiteral("500"));
    digita(form_->fcCalcEdit3, QStringLiteral("10,00"));
    press(Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select codcof from nfentrada where codfor = 2")), QStringLiteral("9002"));
    // There are still only two messages, so the same number from another supplier raised no
    // duplicate warning.
    EXPECT_EQ(dialogs.messages().size(), 2) << dialogs.messages().join(u'\n').toStdString();
}

TEST_F(NFEntradaForm, LeavingTheInstalmentsFinalisesTheInvoiceAndF7IsRefusedWithoutTheRight)
{
    ASSERT_TRUE(abre());
    ScriptedDialogs dialogs;
    cabecalho(700, 1, QStringLiteral("1"), QStringLiteral("100,00"));
    // A box of 12 for 100.00: twelve units in stock.
    escolhe(form_->dxDBLookupEdit3, 10);
    // One box of the product, at a line total of 100,00.
    digita(form_->dxDBSpinEdit1, QStringLiteral("1"));
    digita(form_->fcCalcEdit2, QStringLiteral("100,00"));
    press(Qt::Key_F6);
    // One box times 12 units per box gives a stock of 12.
    EXPECT_EQ(scalar(QStringLiteral("select qtdpro from produto where codpro = 10")), QStringLiteral("12"));
    // Joins the image indices of the first three tabs so that each state of the form is compared
    // as one string.
    auto imagens = [this] {
        return QStringLiteral("%1 %2 %3")
            .arg(form_->ImagemAba(form_->TabSheet1))
            .arg(form_->ImagemAba(form_->TabSheet2))
            .arg(form_->ImagemAba(form_->TabSheet3));
    };
    // Header and item stored, no instalments yet.
    EXPECT_EQ(imagens(), QStringLiteral("4 1 2"));

    // F7 on the line: 1 → 2 boxes moves the stock by one box more, the line is not duplicated.
    press(Qt::Key_F7);
    // Editing the line from one box to two moves the stock from 12 to 24. Only the difference of
    // one box is applied, and no second line is created.
    digita(form_->dxDBSpinEdit1, QStringLiteral("2"));
    digita(form_->fcCalcEdit2, QStringLiteral("200,00"));
    press(Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select qtdpro from produto where codpro = 10")), QStringLiteral("24"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfentradaprod")), QStringLiteral("1"));
    // Going back to one box takes the stock from 24 to 12, so the difference works downward too.
    press(Qt::Key_F7);
    digita(form_->dxDBSpinEdit1, QStringLiteral("1"));
    digita(form_->fcCalcEdit2, QStringLiteral("100,00"));
    press(Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select qtdpro from produto where codpro = 10")), QStringLiteral("12"));

    // F11 moves to the instalments tab. ASSERT stops the test if it doesn't, because the following
    // steps use that tab's controls.
    press(Qt::Key_F11);
    ASSERT_EQ(form_->PageControl1->currentWidget(), form_->TabSheet3);
    // Plan 2 split into three instalments.
    escolhe(form_->cbPlano, 2);
    form_->edParcelas->setValue(3);
    // Queues a Yes for the question that F6 raises on the instalments tab.
    dialogs.answer(MsgResult::Yes);
    press(Qt::Key_F6);
    // 100,00 split three ways gives 33.33 twice, and the last instalment carries the remaining
    // cent: 33.33 + 33.33 + 33.34 = 100.00.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(round(vlrpag, 2) order by numpag) from pagar")),
              QStringLiteral("33.33,33.33,33.34"));
    EXPECT_EQ(imagens(), QStringLiteral("4 5 6"));
    // Generating the instalments does not finalise the invoice; fatnfe stays empty until the tab
    // is left.
    EXPECT_EQ(scalar(QStringLiteral("select fatnfe from nfentrada")), QString());

    // Pictures of each tab are saved to the work directory, in the order instalments, items, data,
    // list.
    const QString pasta = test::workDir();
    const struct {
        QWidget* aba;
        const char* nome;
    } abas[] = {{form_->TabSheet3, "nfentrada-vencimentos.png"}, {form_->TabSheet2, "nfentrada-itens.png"},
                {form_->TabSheet1, "nfentrada-dados.png"}, {form_->TabSheet4, "nfentrada-consultar.png"}};
    for (const auto& a : abas) {
        form_->PageControl1->setCurrentWidget(a.aba);
        QCoreApplication::processEvents();
        EXPECT_TRUE(principal->grab().save(pasta + QLatin1Char('/') + QLatin1String(a.nome)));
    }

    // F9 from the instalments tab leaves it, and leaving finalises the invoice, so fatnfe becomes
    // S.
    form_->PageControl1->setCurrentWidget(form_->TabSheet3);
    press(Qt::Key_F9);
    EXPECT_EQ(scalar(QStringLiteral("select fatnfe from nfentrada")), QStringLiteral("S"));
    // Once FATURADO is revoked and the rights are reread, F7 on the finalised invoice is refused
    // with the message below.
    exec(QStringLiteral("update usuario set FATURADO = 'N' where codusu = 1"));
    usuario(1);
    dialogs.clear();
    press(Qt::Key_F7);
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("Esta Nota de Entrada já foi finalizada, não sendo possível a alteração."));
}

TEST_F(NFEntradaForm, TheListCapsTheStoredCountAtOpeningAndBindsTheTypedSearch)
{
    // Inserts invoices numbered 1 to 450, split between suppliers 1 and 2 by the parity of n,
    // which gives 225 each.
    exec(QStringLiteral("insert into nfentrada (numenfe, codfor, totnfe) with recursive s(n) as (select 1 union all select n + 1 from s "
                        "where n < 450) select n, 1 + (n mod 2), n from s"));
    // The stored list size of 1000 is more than the form accepts. Opening shows 400 and loads
    // exactly 400 rows.
    TIniFile(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Filtro.ini")))
        .WriteString(QStringLiteral("FILTROS"), QStringLiteral("NFENTRADA"), QStringLiteral("1000"));
    ASSERT_TRUE(abre());
    EXPECT_EQ(form_->EditUltimas->text(), QStringLiteral("400"));
    EXPECT_EQ(dm->QuNFEntrada->RecordCount(), 400);

    form_->PageControl1->setCurrentWidget(form_->TabSheet4);
    // Each case holds the RadioPor column, the approximate flag, the typed text and the number of
    // rows expected.
    struct Caso {
        int coluna;
        bool aproximada;
        const char* texto;
        int linhas;
    };
    const Caso casos[] = {
        {0, false, "ATACADO", 225},     // supplier 2 holds the even numbers
        {0, false, "PARANA", 0},        // starts with, unless approximate
        {0, true, "PARANA", 225},
        {1, false, "44", 11},           // 44, 440..449
        {0, true, "X' or '1'='1", 0},   // quotes are text, not SQL
        {0, true, "%", 0},              // and so are the wildcards
    };
    // Typing alone refreshes the query; no key or button is needed after the text.
    for (const Caso& k : casos) {
        form_->RadioPor->setCurrentIndex(k.coluna);
        form_->cxCheckBox1->setChecked(k.aproximada);
        digita(form_->Edit1, QString::fromUtf8(k.texto));
        // The case with 44 counts 44 and 440 to 449, which is 11 numbers in the range 1 to 450
        // that start with 44.
        EXPECT_EQ(dm->QuNFEntrada->RecordCount(), k.linhas) << k.texto;
    }
    // Closing writes the limit back as 400, not the 1000 that was stored before.
    form_->Close();
    QCoreApplication::processEvents();
    EXPECT_EQ(TIniFile(QStringLiteral("c:\\Zedmar\\Filtro.ini")).ReadString(QStringLiteral("FILTROS"), QStringLiteral("NFENTRADA")),
              QStringLiteral("400"));
}

TEST_F(NFEntradaForm, PurchaseSettingsAreWrittenOnlyBySaving)
{
    // With these starting values, the settings dialog should open with box 2 checked and box 3
    // unchecked.
    exec(QStringLiteral("update config set GTIN = 'N', ALTERACUSTO = 'S', ALTERAPRECO = 'N', MEDIAPONDERADA = 'N'"));
    ASSERT_TRUE(abre());
    ScriptedDialogs dialogs;
    // cxButton7 runs the settings dialog modally, and click returns only once it closes.
    // singleShot(0) on the dialog therefore runs inside that modal loop, while the dialog is
    // showing.
    TFrmNFEntradaConfig* c = TFrmNFEntradaConfig::instance();
    // Closed without saving: nothing changes.
    QTimer::singleShot(0, c, [c] {
        EXPECT_TRUE(c->DBCheckBox2->isChecked());
        EXPECT_FALSE(c->DBCheckBox3->isChecked());
        c->DBCheckBox3->setChecked(true);
        // Closing without the save button throws the change away.
        c->Close();
    });
    form_->cxButton7->click();
    // ALTERAPRECO is still N after the unsaved change.
    EXPECT_EQ(scalar(QStringLiteral("select ALTERAPRECO from config")), QStringLiteral("N"));
    QTimer::singleShot(0, c, [c] {
        EXPECT_FALSE(c->DBCheckBox3->isChecked()) << "the box shows what is stored";
        // Boxes 1, 3 and 4, together with box 2 that was already set, give S for all four
        // settings.
        c->DBCheckBox1->setChecked(true);
        c->DBCheckBox3->setChecked(true);
        c->DBCheckBox4->setChecked(true);
        c->cxButton7->click();
    });
    form_->cxButton7->click();
    EXPECT_EQ(scalar(QStringLiteral("select concat(GTIN, ALTERACUSTO, ALTERAPRECO, MEDIAPONDERADA) from config")), QStringLiteral("SSSS"));
    // The last message after saving is the success notice.
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Operação efetuada com sucesso.")));

    // Without the settings right the dialog does not open.
    exec(QStringLiteral("update usuario set CONFGERAL = 'N' where codusu = 1"));
    usuario(1);
    // Without CONFGERAL the click only shows the refusal. No singleShot is queued, because the
    // dialog never opens.
    form_->cxButton7->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Usuário sem permissão!"));
}

TEST_F(NFEntradaForm, HeaderTaxesCarrierAndVolumesAreSavedByEnterInTheLastFieldAndTheNavigatorsFollowTheEdit)
{
    ASSERT_TRUE(abre());
    ScriptedDialogs dialogs;
    // Each data tab shows its navigator.
    const struct {
        QWidget* aba;
        TDBNavigator* navegador;
    } abas[] = {{form_->TabSheet1, form_->cxDBNavigator1}, {form_->TabSheet2, form_->cxDBNavigator2}, {form_->TabSheet3, form_->cxDBNavigator3}};
    // Each of the three data tabs must show its own navigator once it is current.
    for (const auto& a : abas) {
        form_->PageControl1->setCurrentWidget(a.aba);
        QCoreApplication::processEvents();
        EXPECT_TRUE(a.navegador->isVisible()) << a.navegador->objectName().toStdString();
    }
    form_->PageControl1->setCurrentWidget(form_->TabSheet1);
    // Insert puts the header in edit, so Post is enabled and Edit is not.
    form_->cxDBNavigator1->button(TDBNavigator::nbInsert)->click();
    EXPECT_TRUE(form_->cxDBNavigator1->button(TDBNavigator::nbPost)->isEnabled()) << "a header being typed can be saved";
    EXPECT_FALSE(form_->cxDBNavigator1->button(TDBNavigator::nbEdit)->isEnabled());
    digita(form_->DBEdit1, QStringLiteral("800"));
    escolhe(form_->dxDBLookupEdit1, 1);
    // The total uses the Brazilian format, with a dot for thousands and a comma for decimals, and
    // is stored as 1045.5.
    digita(form_->fcCalcEdit3, QStringLiteral("1.045,50"));
    // Finds a field by its object name. The ASSERT in the loop stops the test if a name is
    // missing.
    auto campo = [this](const char* nome) { return form_->findChild<QLineEdit*>(QLatin1String(nome)); };
    const struct {
        const char* nome;
        const char* texto;
    } valores[] = {{"fcCalcEdit4", "1.000,00"}, {"fcCalcEdit7", "180,00"}, {"fcCalcEdit10", "20,50"}, {"fcCalcEdit13", "30,00"},
                   {"fcCalcEdit15", "5,00"},    {"DBEdit5", "TRANSPORTES SUL"}, {"DBEdit6", "CAIXA"}, {"fcCalcEdit21", "4"},
                   {"fcCalcEdit23", "12,500"},  {"fcCalcEdit24", "11,750"}};
    for (const auto& v : valores) {
        ASSERT_TRUE(campo(v.nome)) << v.nome;
        digita(campo(v.nome), QString::fromUtf8(v.texto));
    }
    // Enter in the last field, the net weight, saves the header without F6 and moves on to the
    // items tab.
    QTest::keyClick(form_->fcCalcEdit24, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'\n').toStdString();
    // The stored values lose their trailing zeros, so 12,500 is stored as 12.5 and 11,750 as
    // 11.75.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', totnfe, vlrnfe, vicmnfe, ipinfe, fretnfe, despnfe, transportadora, especie, "
                                    "qtdvol, pesobruto, pesoliquido) from nfentrada")),
              QStringLiteral("1045.5|1000|180|20.5|30|5|TRANSPORTES SUL|CAIXA|4|12.5|11.75"));
    EXPECT_EQ(form_->PageControl1->currentWidget(), form_->TabSheet2);
    form_->PageControl1->setCurrentWidget(form_->TabSheet1);
    QCoreApplication::processEvents();
    EXPECT_EQ(campo("DBEdit5")->text(), QStringLiteral("TRANSPORTES SUL")) << "the saved header shows its fields";
    EXPECT_EQ(campo("fcCalcEdit24")->text(), QStringLiteral("11,750"));
    // After the save the header is no longer in edit: Post is disabled and Edit is enabled.
    EXPECT_FALSE(form_->cxDBNavigator1->button(TDBNavigator::nbPost)->isEnabled());
    EXPECT_TRUE(form_->cxDBNavigator1->button(TDBNavigator::nbEdit)->isEnabled());
    EXPECT_EQ(principal->grab().save(test::workDir() + QStringLiteral("/nfentrada-dados-impostos.png")), true);
}

TEST_F(NFEntradaForm, F7OnTheInstalmentsShowsThePayablesDialogOnlyWhileTheInvoiceMayChange)
{
    int dialogos = 0;
    // MostraVencimentos is a static hook that can be replaced. A counter stands in for the
    // payables dialog, and the previous hook is kept so it can be put back at the end.
    const auto antes = TFrmNFEntrada::MostraVencimentos;
    TFrmNFEntrada::MostraVencimentos = [&] { ++dialogos; };
    ASSERT_TRUE(abre());
    ScriptedDialogs dialogs;
    cabecalho(900, 1, QStringLiteral("1"), QStringLiteral("100,00"));
    escolhe(form_->dxDBLookupEdit3, 10);
    digita(form_->fcCalcEdit2, QStringLiteral("100,00"));
    press(Qt::Key_F6);
    press(Qt::Key_F11);
    // F7 on the instalments tab before any instalments exist must not show the dialog.
    press(Qt::Key_F7);
    EXPECT_EQ(dialogos, 0) << "no instalments yet";
    // F6 generates the instalments, and after that F7 shows the dialog once.
    press(Qt::Key_F6);
    press(Qt::Key_F7);
    EXPECT_EQ(dialogos, 1);
    press(Qt::Key_F9); // leaving the instalments finalises the invoice
    exec(QStringLiteral("update usuario set FATURADO = 'N' where codusu = 1"));
    usuario(1);
    // F11 returns to the instalments tab so the next F7 acts there.
    press(Qt::Key_F11);
    dialogs.clear();
    press(Qt::Key_F7);
    // The counter stays at 1: the finalised invoice is refused before the hook runs.
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("Esta Nota de Entrada já foi finalizada, não sendo possível a alteração."));
    TFrmNFEntrada::MostraVencimentos = antes;
}

TEST_F(NFEntradaForm, F3PicksTheProductOfANewLineOnceAndTheBandShowsItsHistory)
{
    // Stock 7, old price 11.5 and old cost 7.25 are the values the history band must show for
    // product 10.
    exec(QStringLiteral("update produto set qtdpro = 7, precoantigo = 11.5, custoantigo = 7.25 where codpro = 10"));
    // Product 20 sells for 2.50 and has no box size.
    exec(QStringLiteral("insert into produto (codpro, idepro, despro, qtdpro, cuspro, prepro, lucpro, invisivel) values "
                        "(20, '789002', 'ARRUELA', 0, 1, 2.5, 150, 'N')"));
    ASSERT_TRUE(abre());
    ScriptedDialogs dialogs;
    cabecalho(910, 1, QStringLiteral("1"), QStringLiteral("100,00"));
    ASSERT_EQ(form_->PageControl1->currentWidget(), form_->TabSheet2);
    // F3 opens a modal picker. The loop closes every modal TForm other than the invoice form,
    // because nothing picks in it offscreen.
    press(Qt::Key_F3);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* outra = qobject_cast<TForm*>(w); outra && outra != form_ && outra->isShownModal())
            outra->Close();
    form_->PageControl1->setCurrentWidget(form_->TabSheet2);
    digita(form_->dxDBSpinEdit1, QStringLiteral("4"));
    products::ProdutoEscolhido escolhido;
    escolhido.CodPro = QStringLiteral("20");
    // The choice is handed over through PickerResults with the invoice form as opener, and
    // FormActivate takes it up as it would when the picker returns.
    products::PickerResults::of(products::Picker::Plain).setOpener(form_);
    products::PickerResults::of(products::Picker::Plain).choose(escolhido);
    form_->FormActivate();
    EXPECT_EQ(form_->dxDBLookupEdit3->currentData().toInt(), 20);
    // Four units times the 2.50 sale price gives 10,00.
    EXPECT_EQ(form_->fcCalcEdit2->text(), QStringLiteral("10,00")) << "4 × the sale price";
    escolhe(form_->dxDBLookupEdit3, 10);
    form_->FormActivate();
    // A second activation does not apply product 20 again over the code chosen by hand.
    EXPECT_EQ(form_->dxDBLookupEdit3->currentData().toInt(), 10) << "the choice is taken once";
    EXPECT_EQ(form_->lblHistorico->text(), QStringLiteral("Estoque: 7,000    Unidade:     Preço Antigo: R$ 11,50    Custo Antigo: R$ 7,25"));
    // The unit costs follow the typed total and the hidden freight the import fills.
    digita(form_->dxDBSpinEdit1, QStringLiteral("2"));
    digita(form_->fcCalcEdit2, QStringLiteral("240,00"));
    form_->edFrete->setText(QStringLiteral("10,00"));
    EXPECT_EQ(form_->fcCalcEdit5->text(), QStringLiteral("120,0000"));
    EXPECT_EQ(form_->fcCalcEdit26->text(), QStringLiteral("125,0000"));
    // The line stores the unit cost, the net cost and the freight of 10,00 it was given.
    press(Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', round(cuspro, 4), round(custoliq, 4), round(frete, 2)) from nfentradaprod")),
              QStringLiteral("120.0000|125.0000|10.00"));
    EXPECT_TRUE(form_->edFrete->text().isEmpty()) << "the next line starts without the last one's freight";
    // F3 does not change the product of a line under edit.
    press(Qt::Key_F7);
    dialogs.clear();
    // F3 on a line under edit is refused with a message instead of opening the picker.
    press(Qt::Key_F3);
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("O Procurar{F3} não pode ser usado para alterar o item."));
}

TEST_F(NFEntradaForm, TheListSortsByTitleKeepsItsSearchSettingsAndWidthsAndDeletesWithTheDeleteKey)
{
    // Supplier 3 has a phone number and is in the company's state.
    exec(QStringLiteral("insert into fornecedor (codfor, fanfor, cidfor, telfor) values (3, 'CASA DAS TINTAS E VERNIZES', 901, '1933334444')"));
    // The totals 30, 10 and 20 run in a different order from the invoice numbers, so a sort by
    // total is visible.
    exec(QStringLiteral("insert into nfentrada (numenfe, codfor, totnfe, emisnfe) values (1, 1, 30, '2025-01-02'), (2, 2, 10, '2025-01-03'), "
                        "(3, 3, 20, '2025-01-04')"));
    TIniFile filtro(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Filtro.ini")));
    // The stored column numenfe and the approximate flag Sim should make the list open on index 1,
    // checked.
    filtro.WriteString(QStringLiteral("NFENTRADA"), QStringLiteral("FILTRO"), QStringLiteral("nfentrada.numenfe"));
    filtro.WriteString(QStringLiteral("NFENTRADA"), QStringLiteral("APROXIMADA"), QStringLiteral("Sim"));
    TIniFile grade(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\ConfigGrid.ini")));
    // All six widths are first set to 90, and then CLIENTE is overwritten with 260.
    for (const char* chave : {"CODIGO", "CLIENTE", "TELEFONE", "EMISSAO", "VALOR", "CHAVE"})
        grade.WriteString(QStringLiteral("GRIDCONSULTANFE"), QLatin1String(chave), QStringLiteral("90"));
    grade.WriteString(QStringLiteral("GRIDCONSULTANFE"), QStringLiteral("CLIENTE"), QStringLiteral("260"));
    ASSERT_TRUE(abre());
    ScriptedDialogs dialogs;
    EXPECT_EQ(form_->RxDBGrid2->columnWidth(1), 260);
    EXPECT_EQ(form_->RxDBGrid2->columnWidth(4), 90) << "the second date takes the first one's width";
    form_->PageControl1->setCurrentWidget(form_->TabSheet4);
    QCoreApplication::processEvents();
    EXPECT_EQ(form_->RadioPor->currentIndex(), 1) << "the stored column";
    EXPECT_TRUE(form_->cxCheckBox1->isChecked());
    EXPECT_EQ(form_->RxDBGrid2->CellText(0, 2), QStringLiteral("1933334444")) << "the supplier's phone";

    // Several words of an approximate search must all occur, in any order.
    form_->RadioPor->setCurrentIndex(0);
    // VERNIZES CASA has both words in supplier 3's name in reverse order, so it gives 1 row.
    // TINTAS PARANA takes its words from two different suppliers, so it gives 0. A occurs in all
    // three names, so it gives 3.
    const struct {
        const char* texto;
        int linhas;
    } buscas[] = {{"VERNIZES CASA", 1}, {"TINTAS PARANA", 0}, {" CASA DAS", 0}, {"A", 3}};
    for (const auto& b : buscas) {
        digita(form_->Edit1, QString::fromUtf8(b.texto));
        EXPECT_EQ(dm->QuNFEntrada->RecordCount(), b.linhas) << b.texto;
    }
    // "Total" twice: ascending, then descending; "Telefone" does not sort.
    digita(form_->Edit1, QString());
    // Reads the text of column 5 from every row, in the order the grid shows them.
    auto totais = [this] {
        QStringList t;
        for (int r = 0; r < form_->RxDBGrid2->model()->rowCount(); ++r)
            t << form_->RxDBGrid2->CellText(r, 5);
        return t.join(u' ');
    };
    // Emitting sectionClicked directly stands for a click on the title of the total column.
    form_->RxDBGrid2->horizontalHeader()->sectionClicked(5);
    EXPECT_EQ(totais(), QStringLiteral("R$ 10,00 R$ 20,00 R$ 30,00"));
    form_->RxDBGrid2->horizontalHeader()->sectionClicked(5);
    EXPECT_EQ(totais(), QStringLiteral("R$ 30,00 R$ 20,00 R$ 10,00"));
    // Clicking the phone column title leaves the descending order by total as it was.
    form_->RxDBGrid2->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(totais(), QStringLiteral("R$ 30,00 R$ 20,00 R$ 10,00"));

    // Delete in the list deletes the current invoice after the question.
    form_->RxDBGrid2->setFocus();
    // Queues OK for the deletion question.
    dialogs.answer(MsgResult::OK);
    QTest::keyClick(form_->RxDBGrid2, Qt::Key_Delete);
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("Confirma Exclusão?"));
    // Three invoices go down to two.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfentrada")), QStringLiteral("2"));

    // On close, index 2 is written as nfentrada.totnfe and the unchecked box as Nao, and the width
    // of column 0 is written under CODIGO.
    form_->RadioPor->setCurrentIndex(2);
    form_->cxCheckBox1->setChecked(false);
    form_->RxDBGrid2->setColumnWidth(0, 77);
    form_->Close();
    QCoreApplication::processEvents();
    TIniFile lido(QStringLiteral("c:\\Zedmar\\Filtro.ini"));
    EXPECT_EQ(lido.ReadString(QStringLiteral("NFENTRADA"), QStringLiteral("FILTRO")), QStringLiteral("nfentrada.totnfe"));
    EXPECT_EQ(lido.ReadString(QStringLiteral("NFENTRADA"), QStringLiteral("APROXIMADA")), QStringLiteral("Nao"));
    EXPECT_EQ(TIniFile(QStringLiteral("c:\\Zedmar\\ConfigGrid.ini")).ReadString(QStringLiteral("GRIDCONSULTANFE"), QStringLiteral("CODIGO")),
              QStringLiteral("77"));
}

TEST_F(NFEntradaForm, TheProductTaxWindowDeletesAnOpenInvoiceFormWhichGivesTheSharedListsBack)
{
    // The product rights and PRODUCAO make the product tax menu item usable, and with PRODUCAO the
    // product list includes hidden products.
    exec(QStringLiteral("update usuario set PRODUTO = 'S', PRODUTO2 = 'S' where codusu = 1"));
    exec(QStringLiteral("update config set PRODUCAO = 'S'"));
    // The only product is hidden, so a count of 1 shows that hidden products are listed.
    exec(QStringLiteral("update produto set invisivel = 'S' where codpro = 10"));
    usuario(1);
    ASSERT_TRUE(abre());
    EXPECT_EQ(dm->QuProduto->RecordCount(), 1) << "with production on the list holds the hidden products";
    form_->PageControl1->setCurrentWidget(form_->TabSheet1);
    press(Qt::Key_F5); // a header being typed is dropped with the form
    // The QPointer becomes null when the form is deleted.
    QPointer<TFrmNFEntrada> aberto = form_;
    ScriptedDialogs dialogs;
    // Opening the product tax window deletes the open invoice form.
    principal->MenuItem(QStringLiteral("ConfiguraodeProdutosNCMCESTCFOP1"))->Click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(aberto.isNull());
    // Both queries the forms share are back to their design SQL.
    EXPECT_EQ(dm->QuNFEntrada->SQL.Lines(), dm->DesignSQL(QStringLiteral("QuNFEntrada")));
    EXPECT_EQ(dm->QuProduto->SQL.Lines(), dm->DesignSQL(QStringLiteral("QuProduto")));
    // The header that was still being typed was dropped with the form, not saved.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfentrada")), QStringLiteral("0"));
    // SetUp does not reset PRODUCAO, so it is set back here for the tests that follow.
    exec(QStringLiteral("update config set PRODUCAO = 'N'"));
}

} // namespace

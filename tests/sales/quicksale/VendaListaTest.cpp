// The quick sale's list tab and its workstation settings, offscreen on the real database: the
// salesperson restriction in every list query, the typed search's words and literal text,
// Filtro.ini, the other-workstation question, details switched off while browsing, price
// labels; the settings, print-margin and font dialogs; the stored grid widths and fonts; the
// photo over the item grid and items stored without product data.

#include "app/ShellFixture.h"

#include "sales/quicksale/QuickSaleForms.h"
#include "sales/quicksale/UAlteraFonte.h"
#include "sales/quicksale/UVenda.h"
#include "sales/quicksale/UVendaConfig.h"
#include "sales/quicksale/UVendaConfigImp.h"

#include "app/FrmConfig.h"
#include "registers/RegisterForms.h"
#include "registers/UCliente.h"
#include "registers/UClienteDetalhe.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"
#include "support/ScriptedDialogs.h"
#include "support/TestSql.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace zedmar;

// Offscreen tests that drive the quick-sale form's list tab, its settings dialogs and its data tab
// against the real database through ShellFixture. Before each test the VendaLista fixture empties
// the sale, item, receivable, product, photo, customer and label tables. It also fixes the clock
// at 2026-03-10 09:30, switches the config flags off and grants user 1 the quick-sale rights with
// no salesperson tie. TearDown puts back the config wait hook and the quantity display formats.
// Most tests seed rows with the helpers, open the form with abre, work the list with lista, digita
// and tecla, then check codigos, the tables and the ini files before closing with fecha.
// ScriptedDialogs answers message boxes from a queue and records their texts, and PrintTo lets
// googletest print QString values in failure messages.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Each test gets a shell named venda-lista. The screen size is set before the main window exists,
// and SetUp then shows that window at the same size, so grid cells and mouse clicks fall on the
// same geometry every run.
struct VendaLista : test::ShellFixture {
    VendaLista() : ShellFixture(QStringLiteral("venda-lista")) {}
    // Runs before the main window is built, so the window is created against a 1366x768 screen
    // rather than the machine's real one.
    void beforeMainWindow() override { TForm::setScreenSizeForTesting(QSize(1366, 768)); }
    void SetUp() override
    {
        ShellFixture::SetUp();
        principal->setEnabled(true);
        principal->showNormal();
        principal->setGeometry(0, 0, 1366, 768);
        // Every date in the tests is read against this moment. Sales dated 2026-03-10 are today's
        // and 2026-03-09 yesterday's. The generated photo marker in the photo test starts with
        // 7_20260310, and the scale test sets its own time on top of this.
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        // vendedor is not in this list, which is why vendedor() uses replace into: seeding the
        // same code twice does not fail. usuario and config are updated instead of deleted.
        for (const char* t : {"venda", "vendaprod", "vendavenc", "receber", "produto", "produtofoto", "cliente", "etiqueta"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // Turns off the config flags the tests touch, so every test starts from the same settings.
        // A test that needs one sets it itself and then reopens QuConfig.
        exec("update config set NAOMOVESTVEN = 'N', CONTROLELOTE = 'N', PRODUCAO = 'N', LISTAVEN = 'N', VENDACONFBUSCA = 'N', "
             "VENDACONFLEITOR = 'N', VENDAAPROX = 'N', ATACADO = 'N', GERATROCO = 'N', CONFIGQTD = 'N'");
        // Grants the three quick-sale rights, no invoiced sale and no salesperson tie. direitos
        // also reloads user 1, so these rights take effect at once.
        direitos("VENDARAPIDA = 'S', VENDARAPIDA2 = 'S', VENDARAPIDA3 = 'S', FATURADO = 'N', CODVEN = NULL");
        // The form sees a product count of 10, and its status and closing waits become zero, so no
        // test sleeps.
        TFrmVenda::TotalProdutos = [] { return 10; };
        TFrmVenda::EsperaStatusMs = 0;
        TFrmVenda::EsperaFechamentoMs = 0;
        TFrmVendaConfigImp::EsperaGravandoMs = 0;
        // Keeps the real wait hook for TearDown. The replacement ignores its argument and returns
        // at once.
        esperaConfig_ = TFrmConfig::Espera;
        TFrmConfig::Espera = [](int) {};
        // Saves the display format of each quantity field the data module has. The scale test
        // switches these to #0.000, and TearDown restores them.
        for (const QString& campo : TFrmConfig::CamposQuantidade())
            if (TField* f = dm->FindField(campo))
                formatos_.insert(campo, f->DisplayFormat());
        // Registers the quick-sale forms, so FormCatalog can create TFrmVenda and the dialogs by
        // class name.
        registerQuickSaleForms();
        // Close and Open make QuConfig read the config row as updated above. Tests that change
        // config later repeat this pair.
        dm->QuConfig->Close();
        dm->QuConfig->Open();
    }
    void TearDown() override
    {
        // Restores the wait hook saved in SetUp before the shell is torn down.
        TFrmConfig::Espera = esperaConfig_;
        // The data module outlives the test: the quantity formats go back as they were.
        for (auto it = formatos_.cbegin(); it != formatos_.cend(); ++it)
            dm->FindField(it.key())->setDisplayFormat(it.value());
        ShellFixture::TearDown();
        Clock::reset();
    }

    // The SET clause is pasted into the SQL as written. The reload through usuario(1) lets later
    // queries see the change; the first test relies on this when it clears CODVEN while the form
    // is open.
    void direitos(const QString& sets)
    {
        exec(QStringLiteral("update usuario set %1 where CODUSU = 1").arg(sets));
        usuario(1);
    }
    // The name goes between single quotes without escaping, so a quote inside a name must be
    // passed doubled, as O''HARA in the search test.
    void cliente(int cod, const QString& nome) { exec(QStringLiteral("insert into cliente (CODCLI, NOMCLI) values (%1, '%2')").arg(cod).arg(nome)); }
    void vendedor(int cod, const QString& nome) { exec(QStringLiteral("replace into vendedor (CODVEN, NOMVEN) values (%1, '%2')").arg(cod).arg(nome)); }
    // By default a sale is closed, dated yesterday and made on workstation estacao-teste. Passing
    // fechada N makes it an open sale. Passing a different pc, as OUTRO-CAIXA, makes it another
    // workstation's sale for the question checked in the opening test.
    void venda(int cod, int cli, int ven, double total, const QString& data = QStringLiteral("2026-03-09"), const QString& fechada = QStringLiteral("S"),
               const QString& pc = QStringLiteral("estacao-teste"))
    {
        // arg(data, fechada) fills %2 and %3 in one call because %1 is already gone. The single
        // arg calls that follow then fill the lowest markers left, %4 to %7, in order. A total of
        // 12.5 is written as 12.5.
        exec(QStringLiteral("insert into venda (CODVEN, DATVEN, FECHADA, CODCLI, CODVENDEDOR, VLRVEN, NOMEPC) values (%1, '%2', '%3', %4, %5, %6, '%7')")
                 .arg(cod)
                 .arg(data, fechada)
                 .arg(cli)
                 .arg(ven)
                 .arg(total)
                 .arg(pc));
    }
    // Writes through the same TIniFile class the form uses, so the value lands in the file the
    // form reads.
    void ini(const QString& arquivo, const QString& secao, const QString& chave, const QString& valor)
    {
        TIniFile(arquivo).WriteString(secao, chave, valor);
    }
    QString leIni(const QString& arquivo, const QString& secao, const QString& chave) { return TIniFile(arquivo).ReadString(secao, chave); }

    // Opens the sale form as a user would: first the menu item, then the form from FormCatalog.
    // With the main window active and events processed, FormActivate is called by hand so the form
    // loads its activation state. Returns null when no TFrmVenda comes back, and every caller
    // checks that with ASSERT_TRUE.
    TFrmVenda* abre()
    {
        principal->MenuItem(QStringLiteral("VendaRpida1"))->Click();
        auto* f = dynamic_cast<TFrmVenda*>(FormCatalog::instance().openForm(QStringLiteral("TFrmVenda")));
        if (f) {
            QApplication::setActiveWindow(principal);
            QCoreApplication::processEvents();
            f->FormActivate();
        }
        return f;
    }
    // Processing events and then posted deferred deletes lets the form's close work finish before
    // fecha returns. Tests read the ini files right after this, expecting the form's close-time
    // writes to be in place.
    void fecha(TFrmVenda* f)
    {
        QPointer<TFrmVenda> p(f);
        f->Close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    /// The codes the list shows, top to bottom.
    QStringList codigos(TFrmVenda* f)
    {
        // Cells are read as displayed text from column 0 of RxDBGrid2, so codes are compared as
        // strings such as "14".
        QStringList r;
        for (int i = 0; i < f->RxDBGrid2->model()->rowCount(); ++i)
            r << f->RxDBGrid2->CellText(i, 0);
        return r;
    }
    // Replaces the whole text by selecting all and pressing Delete, then types key by key, so the
    // search reacts to each keystroke as it would for a user. An empty texto just clears the
    // field.
    static void digita(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, texto);
        QCoreApplication::processEvents();
    }
    /// A key as the user presses it: on the focused field of the form.
    static void tecla(TFrmVenda* f, int key)
    {
        // When the focus is outside the form or on a hidden widget, the key goes to the search
        // edit Edit1 if the list tab TabSheet2 is current, and otherwise to DbIDEPRO.
        QWidget* foco = QApplication::focusWidget();
        if (!foco || !f->isAncestorOf(foco) || !foco->isVisible())
            foco = f->PageControl1->currentWidget() == f->TabSheet2 ? static_cast<QWidget*>(f->Edit1) : f->DbIDEPRO;
        QTest::keyClick(foco, Qt::Key(key));
        QCoreApplication::processEvents();
    }
    // F12 switches the form to the list tab.
    static void lista(TFrmVenda* f) { tecla(f, Qt::Key_F12); }
    void screenshot(QWidget* w, const QString& name)
    {
        // Screenshots are written under the work directory's telas folder for viewing only; no
        // test compares them.
        const QString dir = test::workDir() + QStringLiteral("/telas");
        QDir().mkpath(dir);
        w->grab().save(dir + u'/' + name);
    }
    // A missing or unreadable file reads as an empty array, so a test can compare contents even
    // when the file was never written.
    static QByteArray le(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void escreve(const QString& caminho, const QByteArray& conteudo)
    {
        // Parent folders are created first. ASSERT_TRUE inside this void helper ends only the
        // helper, not the calling test.
        QDir().mkpath(QFileInfo(caminho).path());
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }

    // Message boxes take their answers in the order queued with answer(), and the texts shown are
    // kept for shown(), messages() and last().
    ScriptedDialogs dialogs;
    std::function<void(int)> esperaConfig_;
    QHash<QString, QString> formatos_;
};

// Application-style Windows paths, handed to TIniFile exactly as written.
const QString kConfig = QStringLiteral("c:\\Zedmar\\config.ini");
const QString kFiltro = QStringLiteral("c:\\Zedmar\\Filtro.ini");

// A user tied to salesperson 3 sees only that salesperson's sales, whichever way the list is
// filled: before, the title sort listed every salesperson's sales.
TEST_F(VendaLista, AUserTiedToASalespersonSeesOnlyThatSalespersonsSalesInEveryList)
{
    vendedor(3, QStringLiteral("CARLOS"));
    vendedor(5, QStringLiteral("MARIA"));
    cliente(1, QStringLiteral("ANA SILVA"));
    cliente(2, QStringLiteral("ANTONIO"));
    // Salesperson 3 owns sales 10, 12 and 14, and 12 and 14 are today's open sales. With the tie,
    // only these three may appear, listed newest code first: 14, 12, 10.
    venda(10, 1, 3, 100);
    venda(11, 1, 5, 200);
    venda(12, 2, 3, 300, QStringLiteral("2026-03-10"), QStringLiteral("N"));
    venda(13, 2, 5, 400, QStringLiteral("2026-03-10"));
    venda(14, 2, 3, 50, QStringLiteral("2026-03-10"), QStringLiteral("N"));
    // Ties user 1 to salesperson 3 before the form opens.
    direitos(QStringLiteral("CODVEN = 3"));
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    lista(f);
    EXPECT_EQ(codigos(f), (QStringList{QStringLiteral("14"), QStringLiteral("12"), QStringLiteral("10")})) << "the list as the tab opens";
    // Delete in the list deletes the sale; the list that follows keeps the restriction.
    ASSERT_TRUE(dm->QuVenda->Locate(QStringLiteral("CODVEN"), 14));
    // Two Yes answers are queued for the questions the Delete key raises, and the key goes to the
    // focused grid.
    dialogs.answer(MsgResult::Yes).answer(MsgResult::Yes);
    f->RxDBGrid2->setFocus();
    QTest::keyClick(f->RxDBGrid2, Qt::Key_Delete);
    EXPECT_EQ(scalar("select count(*) from venda where codven = 14"), QStringLiteral("0"));
    EXPECT_EQ(codigos(f), (QStringList{QStringLiteral("12"), QStringLiteral("10")})) << "the list after a delete";
    EXPECT_FALSE(dm->DsVendaProd->Enabled()) << "details are off while browsing";

    // cxRadioButton3 searches by customer name. AN matches both ANA SILVA and ANTONIO, yet only 12
    // and 10 remain because sale 14 is deleted and 11 and 13 belong to salesperson 5.
    f->cxRadioButton3->click();
    digita(f->Edit1, QStringLiteral("AN"));
    EXPECT_EQ(codigos(f), (QStringList{QStringLiteral("12"), QStringLiteral("10")})) << "typed search";

    // With both dates set to today, sale 10 from yesterday drops out and only 12 is left.
    f->DateEdit2->setDate(QDate(2026, 3, 10));
    f->DateEdit3->setDate(QDate(2026, 3, 10));
    f->cxFiltrar->click();
    EXPECT_EQ(codigos(f), QStringList{QStringLiteral("12")}) << "date filter";

    // Once the search is cleared, both of salesperson 3's remaining sales are back. Header section
    // 6 is the total, so ascending gives 10 (100) before 12 (300), and a second click reverses the
    // order.
    digita(f->Edit1, QString());
    emit f->RxDBGrid2->horizontalHeader()->sectionClicked(6);
    EXPECT_EQ(codigos(f), (QStringList{QStringLiteral("10"), QStringLiteral("12")})) << "title sort, ascending by total";
    emit f->RxDBGrid2->horizontalHeader()->sectionClicked(6);
    EXPECT_EQ(codigos(f), (QStringList{QStringLiteral("12"), QStringLiteral("10")})) << "then descending";

    f->CxFiltroTodos->click();
    EXPECT_EQ(codigos(f), (QStringList{QStringLiteral("12"), QStringLiteral("10")})) << "Todas";

    // Without a salesperson the same sort lists every sale.
    direitos(QStringLiteral("CODVEN = NULL"));
    emit f->RxDBGrid2->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(codigos(f).size(), 4);
    screenshot(principal, QStringLiteral("venda-lista.png"));
    fecha(f);
}

TEST_F(VendaLista, TypedSearchFindsWordsInAnyOrderAndTypedSymbolsAsThemselves)
{
    vendedor(1, QStringLiteral("CARLOS"));
    cliente(1, QStringLiteral("ANA SILVA"));
    cliente(2, QStringLiteral("SILVIA DE ANA"));
    cliente(3, QStringLiteral("ANALU COSTA"));
    cliente(4, QStringLiteral("50% DESCONTOS"));
    cliente(5, QStringLiteral("500 PECAS"));
    // A doubled quote is the SQL escape, so the stored name is O'HARA "LTDA".
    cliente(6, QStringLiteral("O''HARA \"LTDA\""));
    // Each sale code matches its customer code. The totals 12.5, 120 and 312 feed the search by
    // value.
    venda(1, 1, 1, 12.5);
    venda(2, 2, 1, 120);
    venda(3, 3, 1, 312);
    venda(4, 4, 1, 10);
    venda(5, 5, 1, 10);
    venda(6, 6, 1, 10);
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    lista(f);
    // por picks the search field, aproximada sets the cxCheckBox1 box, texto is what gets typed,
    // and esperado holds the codes in list order.
    struct Caso {
        QRadioButton* por;
        bool aproximada;
        QString texto;
        QStringList esperado;
    };
    // With the box ticked, words match in any order, so "ana sil" finds SILVIA DE ANA as well as
    // ANA SILVA. Unticked, "ANA SIL" must appear as typed. "50%" finds 50% DESCONTOS but not 500
    // PECAS, because % is matched literally, and the quote and double quote work the same way. By
    // value, 12 finds the totals 12.5 and 120 but not 312; by code, 3 finds sale 3.
    const QList<Caso> casos = {
        {f->cxRadioButton3, true, QStringLiteral("ana sil"), {QStringLiteral("2"), QStringLiteral("1")}},
        {f->cxRadioButton3, false, QStringLiteral("ANA SIL"), {QStringLiteral("1")}},
        {f->cxRadioButton3, true, QStringLiteral(" ana"), {QStringLiteral("2")}}, // a leading blank: one pattern
        {f->cxRadioButton3, true, QStringLiteral("a b c d e f"), {}},              // the sixth word is not used, the rest find none
        {f->cxRadioButton3, false, QStringLiteral("50%"), {QStringLiteral("4")}},
        {f->cxRadioButton3, false, QStringLiteral("O'HARA \"L"), {QStringLiteral("6")}},
        {f->cxRadioButton1, false, QStringLiteral("12"), {QStringLiteral("2"), QStringLiteral("1")}},
        {f->cxRadioButton2, false, QStringLiteral("3"), {QStringLiteral("3")}},
    };
    // Each case sets the field, then the box, then types, so the list reflects all three before it
    // is read.
    for (const Caso& c : casos) {
        c.por->click();
        f->cxCheckBox1->setChecked(c.aproximada);
        digita(f->Edit1, c.texto);
        EXPECT_EQ(codigos(f), c.esperado) << c.texto.toStdString();
    }
    fecha(f);
}

TEST_F(VendaLista, FilterOptionsComeFromFiltroIniAndGoBack)
{
    vendedor(1, QStringLiteral("CARLOS"));
    cliente(1, QStringLiteral("ANA"));
    for (int i = 1; i <= 5; ++i)
        venda(i, 1, 1, 10 * i);
    // FILTROS/VENDA holds the count of last sales to list, and the stored 500 comes up as 400 in
    // dxUltimos. With a count stored, the Todas box starts unticked.
    ini(kFiltro, QStringLiteral("FILTROS"), QStringLiteral("VENDA"), QStringLiteral("500"));
    // FILTRO cliente.nomcli selects the customer-name search, and APROXIMADA Sim ticks the
    // approximate box once the list opens.
    ini(kFiltro, QStringLiteral("VENDA"), QStringLiteral("FILTRO"), QStringLiteral("cliente.nomcli"));
    ini(kFiltro, QStringLiteral("VENDA"), QStringLiteral("APROXIMADA"), QStringLiteral("Sim"));
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->dxUltimos->value(), 400);
    EXPECT_FALSE(f->CxFiltroTodos->isChecked());
    lista(f);
    EXPECT_TRUE(f->cxRadioButton3->isChecked());
    EXPECT_TRUE(f->cxCheckBox1->isChecked());

    // Ticking Todas and then filtering the last 2 sales shows the two newest codes, 5 and 4. The
    // filter also unticks Todas and writes 2 back to Filtro.ini.
    f->CxFiltroTodos->setChecked(true);
    f->dxUltimos->setValue(2);
    f->cxFiltro->click();
    EXPECT_EQ(codigos(f), (QStringList{QStringLiteral("5"), QStringLiteral("4")}));
    EXPECT_FALSE(f->CxFiltroTodos->isChecked());
    EXPECT_EQ(leIni(kFiltro, QStringLiteral("FILTROS"), QStringLiteral("VENDA")), QStringLiteral("2"));

    // On close, the chosen search field and box are written back: cxRadioButton4 is stored as
    // vendedor.nomven, and the unticked box as Nao.
    f->cxRadioButton4->click();
    f->cxCheckBox1->setChecked(false);
    fecha(f);
    EXPECT_EQ(leIni(kFiltro, QStringLiteral("VENDA"), QStringLiteral("FILTRO")), QStringLiteral("vendedor.nomven"));
    EXPECT_EQ(leIni(kFiltro, QStringLiteral("VENDA"), QStringLiteral("APROXIMADA")), QStringLiteral("Nao"));
}

// Opening another workstation's open sale of today asks first; yesterday's opens at once.
TEST_F(VendaLista, OpeningASaleFromTheList)
{
    vendedor(1, QStringLiteral("CARLOS"));
    cliente(1, QStringLiteral("ANA"));
    // Sales 20 (yesterday) and 21 (today) are both open and both from OUTRO-CAIXA, not the
    // estacao-teste default. Only 21 has an item.
    venda(20, 1, 1, 10, QStringLiteral("2026-03-09"), QStringLiteral("N"), QStringLiteral("OUTRO-CAIXA"));
    venda(21, 1, 1, 10, QStringLiteral("2026-03-10"), QStringLiteral("N"), QStringLiteral("OUTRO-CAIXA"));
    exec("insert into vendaprod (CODVEN, CODPRO, DESPRO, QTDPRO, PREPRO, TOTPRO) values (21, 1, 'ARROZ', 1, 10, 10)");
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    lista(f);
    ASSERT_TRUE(dm->QuVenda->Locate(QStringLiteral("CODVEN"), 21));
    // Answering No keeps the form on the list tab, TabSheet2.
    dialogs.answer(MsgResult::No);
    f->cxSelecionaVenda->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("ATENÇÃO!\r\nOutro Terminal/Caixa esta operando esta venda.\r\nGostaria de acessa-la mesmo assim ?"));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);

    // A Yes answer and a double-click on row 0, which is 21 because the list is newest first, open
    // the sale tab with 21. Its item details come back on, and the item count shows 1.
    dialogs.answer(MsgResult::Yes);
    emit f->RxDBGrid2->cellDoubleClicked(0, 3);
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("21"));
    EXPECT_TRUE(dm->DsVendaProd->Enabled());
    EXPECT_EQ(f->EditNItens->text(), QStringLiteral("1"));

    // Back on the list the search comes back and yesterday's sale opens without a question.
    const int perguntas = dialogs.shown().size();
    lista(f);
    ASSERT_TRUE(dm->QuVenda->Locate(QStringLiteral("CODVEN"), 20));
    // F9 on the focused list field opens the selected sale, just as the cxSelecionaVenda button
    // does.
    tecla(f, Qt::Key_F9);
    EXPECT_EQ(dialogs.shown().size(), perguntas);
    EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("20"));

    // An empty list keeps the tab and says so.
    lista(f);
    // Searching code 999 leaves the list empty before the button is pressed.
    f->cxRadioButton2->click();
    digita(f->Edit1, QStringLiteral("999"));
    f->cxSelecionaVenda->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Venda não encontrada."));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
    fecha(f);
}

// A sale picked in the customer's purchase history opens on the sale form, not this
// workstation's newest; once the customer register is closed, the usual rule returns.
TEST_F(VendaLista, ASalePickedInTheCustomersPurchaseHistoryOpens)
{
    vendedor(1, QStringLiteral("CARLOS"));
    cliente(1, QStringLiteral("CONSUMIDOR"));
    cliente(2, QStringLiteral("BRUNO"));
    // BRUNO has two closed sales from another workstation, 30 with one item and 31 with one line.
    // Sale 32 is estacao-teste's open sale of today, for the consumer customer.
    venda(30, 2, 1, 10, QStringLiteral("2026-03-08"), QStringLiteral("S"), QStringLiteral("OUTRO-CAIXA"));
    venda(31, 2, 1, 20, QStringLiteral("2026-03-09"), QStringLiteral("S"), QStringLiteral("OUTRO-CAIXA"));
    venda(32, 1, 1, 30, QStringLiteral("2026-03-10"), QStringLiteral("N"));
    exec("insert into vendaprod (CODVEN, CODPRO, DESPRO, QTDPRO, PREPRO, TOTPRO) values (30, 1, 'ARROZ', 1, 10, 10), (31, 1, 'FEIJAO', 2, 10, 20)");

    // Registers the customer forms and grants the customer rights, so the Clientes1 menu item can
    // open the register.
    registerRegisterForms();
    direitos(QStringLiteral("CLIENTE = 'S', CLIENTE2 = 'S', CLIENTE3 = 'S'"));
    principal->MenuItem(QStringLiteral("Clientes1"))->Click();
    auto* clientes = dynamic_cast<TFrmCliente*>(FormCatalog::instance().openForm(QStringLiteral("TFrmCliente")));
    ASSERT_TRUE(clientes);
    // The register's list shows every customer; BRUNO is the current one.
    dm->QuCliente->Close();
    dm->QuCliente->SQL.Clear();
    dm->QuCliente->SQL.Add(QStringLiteral("select * from cliente order by nomcli"));
    dm->QuCliente->Open();
    ASSERT_TRUE(dm->QuCliente->Locate(QStringLiteral("CODCLI"), 2));
    // cxButton12 brings up the history for the current customer. Lista(2) holds BRUNO's two sales.
    clientes->cxButton12->click();
    TFrmClienteDetalhe* historico = TFrmClienteDetalhe::instance();
    ASSERT_EQ(historico->Lista(2)->RecordCount(), 2);
    // The older sale (second row, newest first) is double-clicked.
    emit historico->RxDBGrid4->cellDoubleClicked(1, 0);
    // Here the sale form is opened straight from FormCatalog, without the menu click in abre.
    // FormActivate then shows the sale picked in the history, 30 with its one item.
    auto* f = dynamic_cast<TFrmVenda*>(FormCatalog::instance().openForm(QStringLiteral("TFrmVenda")));
    ASSERT_TRUE(f);
    QApplication::setActiveWindow(principal);
    QCoreApplication::processEvents();
    f->FormActivate();
    EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("30"));
    EXPECT_EQ(f->EditNItens->text(), QStringLiteral("1"));

    // Closing the customer register releases the customer; the sale shown last stays.
    clientes->Close();
    QCoreApplication::processEvents();
    // ClienteSelecionado is empty once the register has closed. A deactivate and reactivate of the
    // sale form still shows 30.
    EXPECT_TRUE(TFrmCliente::ClienteSelecionado().isEmpty());
    f->FormDeactivate();
    f->FormActivate();
    EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("30"));
    fecha(f);
}

// A click on the "NF" column hands the sale over as the workstation's grid document says:
// NF-e when config.ini GERANFEGRID is "NFE", else NFC-e; other columns hand nothing over.
TEST_F(VendaLista, TheNFColumnClickHandsTheSaleOverAsTheWorkstationSays)
{
    vendedor(1, QStringLiteral("CARLOS"));
    cliente(1, QStringLiteral("ANA"));
    venda(40, 1, 1, 10);
    struct Caso {
        const char* grade;
        bool nfe;
    };
    // An empty GERANFEGRID acts like NFC, and only the exact NFE hands the sale to the NF-e
    // button.
    for (const Caso c : {Caso{"NFE", true}, Caso{"NFC", false}, Caso{"", false}}) {
        SCOPED_TRACE(c.grade);
        ini(kConfig, QStringLiteral("CONFIGURACOES"), QStringLiteral("GERANFEGRID"), QLatin1String(c.grade));
        TFrmVenda* f = abre();
        ASSERT_TRUE(f);
        lista(f);
        ASSERT_EQ(codigos(f), QStringList{QStringLiteral("40")});
        // The spies count clicks on the NF-e and NFC-e buttons. The form is opened again in each
        // round, after config.ini gets the new value.
        QSignalSpy nfe(f->cxNFe, &QPushButton::clicked), nfc(f->cxNFC, &QPushButton::clicked);
        // Scrolls the cell into view first, because visualRect is relative to the viewport and a
        // cell out of view would not be hit by the click.
        auto clica = [&](int coluna) {
            const QModelIndex i = f->RxDBGrid2->model()->index(0, coluna);
            f->RxDBGrid2->scrollTo(i);
            QTest::mouseClick(f->RxDBGrid2->viewport(), Qt::LeftButton, {}, f->RxDBGrid2->visualRect(i).center());
            QCoreApplication::processEvents();
        };
        // Column 3 is not the NF column, so neither button fires. Column 9 is the NF column and
        // fires exactly one of them.
        clica(3);
        EXPECT_EQ(nfe.count() + nfc.count(), 0) << "another column";
        clica(9);
        EXPECT_EQ(nfe.count(), c.nfe ? 1 : 0);
        EXPECT_EQ(nfc.count(), c.nfe ? 0 : 1);
        fecha(f);
    }
}

// The dates and "Filtrar" are left out of the tab order until the focus enters a date, and
// leave it again with the focus.
TEST_F(VendaLista, TheDatesJoinTheTabOrderOnlyWhileTheFocusIsAmongThem)
{
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    lista(f);
    const QList<QWidget*> grupo{f->DateEdit2, f->DateEdit3, f->cxFiltrar};
    // For each of the dates and Filtrar, reports whether its focus policy includes Tab focus.
    auto naOrdem = [&] {
        QList<bool> r;
        for (QWidget* w : grupo)
            r << bool(w->focusPolicy() & Qt::TabFocus);
        return r;
    };
    const QList<bool> fora{false, false, false}, dentro{true, true, true};
    EXPECT_EQ(naOrdem(), fora) << "as the list opens";
    f->Edit1->setFocus();
    QCoreApplication::processEvents();
    // Twelve Tabs from the search never land on a date or on Filtrar.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(grupo.contains(QApplication::focusWidget())) << "Tab from the search, step " << i;
    }
    // A click near the left edge of either date brings all three into the tab order. Moving the
    // focus to Filtrar keeps them there, and going back to the search removes them again.
    // DateEdit3 is tried first, then DateEdit2.
    for (QDateEdit* d : {f->DateEdit3, f->DateEdit2}) {
        f->Edit1->setFocus();
        QCoreApplication::processEvents();
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, d->height() / 2));
        QCoreApplication::processEvents();
        ASSERT_TRUE(d->hasFocus());
        EXPECT_EQ(naOrdem(), dentro) << d->objectName().toStdString();
        f->cxFiltrar->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(naOrdem(), dentro) << "still inside the group";
        f->Edit1->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(naOrdem(), fora) << "after leaving the group";
    }
    fecha(f);
}

TEST_F(VendaLista, PriceLabelsForTheSalesItems)
{
    vendedor(1, QStringLiteral("CARLOS"));
    cliente(1, QStringLiteral("ANA"));
    venda(30, 1, 1, 25);
    // An old label row for product 99 is gone afterwards, so the table holds only this sale's
    // items.
    exec("insert into etiqueta (CODPRO, DESPRO) values (99, 'ANTIGA')");
    // Item texts carry a comma and double quotes, and the prices have three decimals.
    exec("insert into vendaprod (CODVEN, CODPRO, IDENPRO, DESPRO, QTDPRO, PREPRO, TOTPRO) values "
         "(30, 1, 'A,1', 'PARAFUSO 3,5 \"MM\"', 2, 10.006, 20.01), (30, 2, 'B2', 'PORCA', 1.5, 3.333, 5)");
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    lista(f);
    dialogs.answer(MsgResult::Yes);
    // cxButton23 asks about labels for the selected sale, giving its number, and the queued Yes
    // answers that question.
    f->cxButton23->click();
    EXPECT_EQ(dialogs.shown().first().text, QStringLiteral("Gostaria de gerar etiqueta da Venda Nº: 30 agora ?"));
    // The expected rows show how each field is written. Commas in the text become dots and double
    // quotes become blanks, so 'PARAFUSO 3,5 "MM"' becomes 'PARAFUSO 3.5  MM '. Prices are rounded
    // to two decimals with a decimal comma: 10.006 becomes 10,01 and 3.333 becomes 3,33. The
    // quantity 1.5 becomes 1,5.
    EXPECT_EQ(test::rows(*dm->Connect, "select CODPRO, IDEPRO, DESPRO, PREPRO, QTDPRO from etiqueta order by CODPRO").join(u';'),
              QStringLiteral("1|A.1|PARAFUSO 3.5  MM |10,01|2;2|B2|PORCA|3,33|1,5"));
    fecha(f);
}

// ---------------------------------------------------------------- settings dialogs

TEST_F(VendaLista, SettingsMissingKeysShowTickedAndAreSaved)
{
    // Format A4 selects RadioButton1, and GERANFEGRID xyz is not NFE, so RadioButton5 comes up.
    // The keys absent from config.ini show ticked.
    ini(kConfig, QStringLiteral("CONFIGURACOES"), QStringLiteral("VENDARAPIDAFORMATO"), QStringLiteral("A4"));
    ini(kConfig, QStringLiteral("CONFIGURACOES"), QStringLiteral("GERANFEGRID"), QStringLiteral("xyz"));
    exec("update config set CONFIGQTD = 'S', LISTAVEN = 'N'");
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    TFrmVendaConfig d;
    d.FormShow();
    EXPECT_TRUE(d.CheckBox3->isChecked());
    EXPECT_TRUE(d.CheckBox8->isChecked());
    EXPECT_TRUE(d.RadioButton1->isChecked());
    EXPECT_TRUE(d.RadioButton5->isChecked()) << "anything but NFE is the NFC-e";
    EXPECT_TRUE(d.RadioButton3->isChecked());
    d.CheckBox4->setChecked(true);
    // Because CONFIGQTD is already S, ticking the scale box brings no question, and the only
    // message is the success text.
    d.CheckBox6->setChecked(true); // CONFIGQTD is already "S": no question
    // The click flips LISTAVEN from N in the config row, and saving posts the change, so the row
    // reads S afterwards.
    d.DBCheckBox1->click();
    screenshot(&d, QStringLiteral("venda-config.png"));
    d.cxButton12Click();
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Operação efetuada com sucesso.")));
    // The ticked options are written as S. The invalid GERANFEGRID is rewritten as NFC, and the
    // active scale adds CONFIGBALANCA QTD.
    for (const char* chave : {"VENDARAPIDAVISUALIZAR", "VENDATRANSNFC", "IMPRIMECOMPLETO", "ATIVABALANCA"})
        EXPECT_EQ(leIni(kConfig, QStringLiteral("CONFIGURACOES"), QLatin1String(chave)), QStringLiteral("S")) << chave;
    EXPECT_EQ(leIni(kConfig, QStringLiteral("CONFIGURACOES"), QStringLiteral("GERANFEGRID")), QStringLiteral("NFC"));
    EXPECT_EQ(leIni(kConfig, QStringLiteral("CONFIGURACOES"), QStringLiteral("CONFIGBALANCA")), QStringLiteral("QTD"));
    EXPECT_EQ(TFrmVenda::PegaImprimeCompleto(), QStringLiteral("S"));
    EXPECT_EQ(scalar("select LISTAVEN from config"), QStringLiteral("S"));
}

TEST_F(VendaLista, TheScaleSwitchInstallsTheFractionalTemplatesAfterABackup)
{
    // The backup folder's name comes from this moment: day, month, two-digit year, hour and
    // minute, 10_03_26_14_07. The seconds are dropped.
    Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(14, 7, 30)));
    // The live Venda.rtm holds the shop's template. Relatorios_Padrao/Fracionado holds the
    // template that replaces it and a second template copied next to it.
    escreve(home + QStringLiteral("/Relatorios/Venda.rtm"), "modelo da loja");
    escreve(home + QStringLiteral("/Relatorios_Padrao/Fracionado/Venda.rtm"), "fracionado");
    escreve(home + QStringLiteral("/Relatorios_Padrao/Fracionado/Fracionado.rtm"), "marca");
    exec("update config set CONFIGQTD = 'N', LISTAVEN = 'N'");
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    TFrmVendaConfig d;
    d.FormShow();
    d.DBCheckBox1->click(); // a pending change of the same row is kept
    // With CONFIGQTD at N, ticking the scale box brings the question about the scale system, and
    // the queued Yes installs the templates.
    d.CheckBox6->setChecked(true);
    dialogs.answer(MsgResult::Yes);
    d.cxButton12Click();
    EXPECT_TRUE(dialogs.shown().first().text.startsWith(QStringLiteral("Para \"Ativar o Sistema de Balança\"")));
    // The old live template is saved under Relatorios_BK/<stamp>/Relatorios before the fractional
    // templates overwrite Relatorios.
    EXPECT_EQ(le(home + QStringLiteral("/Relatorios_BK/10_03_26_14_07/Relatorios/Venda.rtm")), QByteArray("modelo da loja"));
    EXPECT_EQ(le(home + QStringLiteral("/Relatorios/Venda.rtm")), QByteArray("fracionado"));
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/Relatorios/Fracionado.rtm")));
    // CONFIGQTD and the pending LISTAVEN change are both saved. The quantity fields switch to
    // three decimals, which TearDown restores.
    EXPECT_EQ(scalar("select concat(CONFIGQTD, LISTAVEN) from config"), QStringLiteral("SS"));
    EXPECT_EQ(dm->FindField(QStringLiteral("QuProdutoqtdpro"))->DisplayFormat(), QStringLiteral("#0.000"));
    EXPECT_EQ(dm->FindField(QStringLiteral("QuVendaProdQTDPRO"))->DisplayFormat(), QStringLiteral("#0.000"));
    EXPECT_EQ(leIni(kConfig, QStringLiteral("CONFIGURACOES"), QStringLiteral("ATIVABALANCA")), QStringLiteral("S"));
}

TEST_F(VendaLista, AFailedTemplateCopyKeepsTheLiveTemplates)
{
    escreve(home + QStringLiteral("/Relatorios/Venda.rtm"), "modelo da loja");
    escreve(home + QStringLiteral("/Relatorios_Padrao/Fracionado/Venda.rtm"), "fracionado");
    // A plain file named Fracionado directly under home makes the copy fail. The live template and
    // that file both stay as they were, and the message says the templates were kept.
    escreve(home + QStringLiteral("/Fracionado"), "um arquivo onde a copia iria");
    exec("update config set CONFIGQTD = 'N'");
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    TFrmVendaConfig d;
    d.FormShow();
    d.CheckBox6->setChecked(true);
    dialogs.answer(MsgResult::Yes);
    d.cxButton12Click();
    EXPECT_EQ(le(home + QStringLiteral("/Relatorios/Venda.rtm")), QByteArray("modelo da loja"));
    EXPECT_EQ(le(home + QStringLiteral("/Fracionado")), QByteArray("um arquivo onde a copia iria"));
    EXPECT_TRUE(dialogs.messages().contains(
        QStringLiteral("Não foi possível substituir os modelos de relatório; os modelos atuais foram mantidos.")));

    // Declining the question keeps the scale off and changes nothing else.
    exec("update config set CONFIGQTD = 'N'");
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    TFrmVendaConfig d2;
    d2.FormShow();
    d2.CheckBox6->setChecked(true);
    dialogs.answer(MsgResult::No);
    d2.cxButton12Click();
    EXPECT_EQ(leIni(kConfig, QStringLiteral("CONFIGURACOES"), QStringLiteral("ATIVABALANCA")), QStringLiteral("N"));
    EXPECT_EQ(scalar("select CONFIGQTD from config"), QStringLiteral("N"));
}

TEST_F(VendaLista, PrintMarginsDefaultAndAreWrittenWithADecimalComma)
{
    const QString arquivo = QStringLiteral("c:\\Zedmar\\ConfigImp.ini");
    // Under an English default locale a number would print with a dot, yet the margins are still
    // shown and stored with a decimal comma.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TFrmVendaConfigImp d;
    d.FormShow();
    // With no ConfigImp.ini, these defaults fill the twelve edits: four A4 margins, A4 roll width,
    // half-sheet height, four receipt margins, receipt roll width and receipt roll height.
    const QStringList esperados = {"0,25", "0,25", "0,25", "0,25", "8,26", "5,6979", "0,05", "0,25", "0,05", "0,05", "2,95", "11,6944"};
    const QList<QLineEdit*> edits = {d.EdA4Sup,  d.EdA4Inf,  d.EdA4Esq,  d.EdA4Dir,     d.EdA4Bobina,  d.EdAltMeiaFolha,
                                     d.EdCUPSup, d.EdCUPInf, d.EdCUPEsq, d.EdCUPDir, d.EdCUPBobina, d.EdCUPBobinaAlt};
    for (int i = 0; i < edits.size(); ++i)
        EXPECT_EQ(edits[i]->text(), esperados[i]) << edits[i]->objectName().toStdString();
    screenshot(&d, QStringLiteral("venda-config-imp.png"));
    // The dot the user types is stored as a comma, so 0.5 becomes 0,5. Untouched fields keep their
    // defaults, as VENDACUPBOBALT's 11,6944 shows.
    d.EdA4Sup->setText(QStringLiteral("0.5"));
    d.cxButton12Click();
    EXPECT_EQ(leIni(arquivo, QStringLiteral("CONFIGURACOES"), QStringLiteral("VENDAA4SUP")), QStringLiteral("0,5"));
    EXPECT_EQ(leIni(arquivo, QStringLiteral("CONFIGURACOES"), QStringLiteral("VENDACUPBOBALT")), QStringLiteral("11,6944"));
    // The Brazilian default locale comes back before the second dialog.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    // Only the A4 top margin stored: the other A4 edits stay empty, the half sheet gets its height.
    QFile::remove(TIniFile(arquivo).FileName());
    ini(arquivo, QStringLiteral("CONFIGURACOES"), QStringLiteral("VENDAA4SUP"), QStringLiteral("0,3"));
    TFrmVendaConfigImp d2;
    d2.FormShow();
    EXPECT_EQ(d2.EdA4Sup->text(), QStringLiteral("0,3"));
    EXPECT_EQ(d2.EdA4Inf->text(), QString());
    EXPECT_EQ(d2.EdAltMeiaFolha->text(), QStringLiteral("5,6979"));
    EXPECT_EQ(d2.EdCUPSup->text(), QStringLiteral("0,05"));
}

TEST_F(VendaLista, FontDialogAndTheFontsTheSaleFormApplies)
{
    TFrmAlteraFonte d;
    d.FormShow();
    // With no font keys stored, the dialog shows size 24, grid size 16 and colour ROSA.
    EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("24"));
    EXPECT_EQ(d.ComboBox2->currentText(), QStringLiteral("16"));
    EXPECT_EQ(d.ComboBox3->currentText(), QStringLiteral("ROSA"));
    screenshot(&d, QStringLiteral("venda-fonte.png"));
    // An empty size is refused with a message, the combo goes back to 24, and FONTEVEN is not
    // written.
    d.ComboBox1->setCurrentText(QString());
    d.cxButton12->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário informar o tamanho a fonte."));
    EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("24"));
    EXPECT_FALSE(TIniFile(kConfig).ValueExists(QStringLiteral("CONFIGURACOES"), QStringLiteral("FONTEVEN")));

    d.ComboBox1->setCurrentText(QStringLiteral("18"));
    // Label2 previews the chosen size at once.
    EXPECT_EQ(d.Label2->font().pointSize(), 18);
    d.ComboBox2->setCurrentText(QStringLiteral("11"));
    d.ComboBox3->setCurrentText(QStringLiteral("AZUL"));
    d.cxButton12->click();
    EXPECT_EQ(leIni(kConfig, QStringLiteral("CONFIGURACOES"), QStringLiteral("FONTEVEN")), QStringLiteral("18"));
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    // FONTEVEN sizes the description and code edits, and the second size goes to the product grid.
    // AZUL gives the grid's odd rows the colour 192,222,250.
    EXPECT_EQ(f->EditDESPRO->font().pointSize(), 18);
    EXPECT_EQ(f->DbIDEPRO->font().pointSize(), 18);
    EXPECT_EQ(f->RxDBGridProduto->font().pointSize(), 11);
    EXPECT_EQ(f->RxDBGridProduto->OddRowColor, QColor(192, 222, 250));
    fecha(f);

    // Lower-case "azul" shows as AZUL in the dialog, but only the exact text turns the grid blue.
    ini(kConfig, QStringLiteral("CONFIGURACOES"), QStringLiteral("VENDACORGRID"), QStringLiteral("azul"));
    TFrmAlteraFonte d2;
    d2.FormShow();
    EXPECT_EQ(d2.ComboBox3->currentText(), QStringLiteral("AZUL"));
    f = abre();
    // f is not checked here. Lower-case azul leaves the odd rows at 255,217,217 rather than the
    // blue colour.
    EXPECT_EQ(f->RxDBGridProduto->OddRowColor, QColor(255, 217, 217));
    fecha(f);
}

TEST_F(VendaLista, GridWidthsAreReadAtCreationAndWrittenWhenChanged)
{
    const QString grid = QStringLiteral("c:\\Zedmar\\ConfigGrid.ini");
    const QStringList chaves = {"IDEPRO", "DESPRO", "QTDPRO", "PREPRO", "TOTPRO"};
    // RxDBGrid55's five columns take their widths from config.ini MEDIDA, in the order of the keys
    // above.
    const QList<int> larguras = {120, 500, 70, 90, 91};
    for (int i = 0; i < chaves.size(); ++i)
        ini(kConfig, QStringLiteral("MEDIDA"), chaves[i], QString::number(larguras[i]));
    ini(grid, QStringLiteral("GRIDCONSULTAVEN"), QStringLiteral("CODIGO"), QStringLiteral("66"));
    ini(grid, QStringLiteral("GRIDCONSULTAVEN"), QStringLiteral("EMISSAO"), QStringLiteral("2")); // 3 or less: not used
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    for (int i = 0; i < larguras.size(); ++i)
        EXPECT_EQ(f->RxDBGrid55->columnWidth(i), larguras[i]) << i;
    EXPECT_EQ(f->RxDBGrid2->columnWidth(0), 66);
    // EMISSAO's stored 2 is ignored, so column 1 keeps a width above 3.
    EXPECT_GT(f->RxDBGrid2->columnWidth(1), 3);
    // antes keeps the file text to print if the DESPRO check fails.
    const QString antes = QString::fromUtf8(le(TIniFile(kConfig).FileName()));
    fecha(f);
    // Closing writes the widths back into a single [MEDIDA] section with DESPRO still 500. The
    // product grid's widths go to MEDIDAProd, and GRIDCONSULTAVEN's CODIGO stays 66.
    EXPECT_EQ(QString::fromUtf8(le(TIniFile(kConfig).FileName())).count(QStringLiteral("[MEDIDA]")), 1);
    EXPECT_EQ(leIni(kConfig, QStringLiteral("MEDIDA"), QStringLiteral("DESPRO")), QStringLiteral("500")) << antes.toStdString();
    EXPECT_FALSE(leIni(kConfig, QStringLiteral("MEDIDAProd"), QStringLiteral("IDEPRO")).isEmpty());
    EXPECT_EQ(leIni(grid, QStringLiteral("GRIDCONSULTAVEN"), QStringLiteral("CODIGO")), QStringLiteral("66"));

    f = abre();
    // A width changed while the form is open is written on close, so DESPRO becomes 333.
    f->RxDBGrid55->setColumnWidth(1, 333);
    fecha(f);
    EXPECT_EQ(leIni(kConfig, QStringLiteral("MEDIDA"), QStringLiteral("DESPRO")), QStringLiteral("333"));
}

// ---------------------------------------------------------------- the data tab

TEST_F(VendaLista, ThePhotoIsTakenFromTheDatabaseIntoThePhotoFolderOnly)
{
    // An 8x8 red JPEG goes into produtofoto as product 7's photo.
    QImage imagem(8, 8, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    QByteArray jpeg;
    {
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        imagem.save(&b, "JPG");
    }
    struct Caso {
        QString fotpro;
        QString marca;
        bool grava;
    };
    // fotpro is the product's FOTPRO, marca its ATUALIZAFOTOREDE, and grava says whether 7.jpg
    // should appear in the home photo folder. Even a path with .. leads to 7.jpg in the photo
    // folder. The .exe name writes nothing, and the photo stays hidden.
    const QList<Caso> casos = {
        {QStringLiteral("c:\\Zedmar\\Fotos\\7.jpg"), QStringLiteral("7_202603100930"), true},
        {QStringLiteral("c:\\Windows\\System32\\alvo.jpg"), QString(), true}, // written by code under the photo folder
        {QStringLiteral("..\\..\\fora.jpg"), QStringLiteral("..\\..\\fora"), true},
        {QStringLiteral("c:\\Zedmar\\Fotos\\7.exe"), QString(), false},
    };
    cliente(1, QStringLiteral("CONSUMIDOR"));
    for (const Caso& c : casos) {
        // Both spellings of the photo folder are removed, and the check below looks in both.
        QDir(home + QStringLiteral("/fotos")).removeRecursively();
        QDir(home + QStringLiteral("/Fotos")).removeRecursively();
        exec("delete from produto");
        exec("delete from produtofoto");
        exec(QStringLiteral("insert into produto (CODPRO, IDEPRO, DESPRO, QTDPRO, PREPRO, INVISIVEL, ESTNEGATIVO, FOTPRO, ATUALIZAFOTOREDE) values "
                            "(7, 'P7', 'PARAFUSO', 10, 1, 'N', 'N', '%1', '%2')")
                 .arg(QString(c.fotpro).replace(u'\\', QStringLiteral("\\\\")), QString(c.marca).replace(u'\\', QStringLiteral("\\\\"))));
        // The JPEG bytes go in through a bound parameter rather than inside the SQL text.
        dm->Connect->Execute(QStringLiteral("insert into produtofoto (CODPRO, FOTO) values (7, :f)"), {{QStringLiteral("f"), jpeg}});
        TFrmVenda* f = abre();
        ASSERT_TRUE(f);
        // Starts a new sale and item, looks up P7 with Return, and double-clicks the first product
        // row. That choice is what brings up the photo.
        f->NovaVenda();
        f->NovoItem();
        digita(f->EditIDEPRO, QStringLiteral("P7"));
        QTest::keyClick(f->EditIDEPRO, Qt::Key_Return);
        QCoreApplication::processEvents();
        emit f->RxDBGridProduto->cellDoubleClicked(0, 0);
        QCoreApplication::processEvents();
        const QStringList escritos = QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QStringList fotos;
        for (const QString& pasta : {QStringLiteral("fotos"), QStringLiteral("Fotos")})
            fotos << QDir(home + u'/' + pasta).entryList(QDir::Files);
        EXPECT_EQ(fotos.contains(QStringLiteral("7.jpg")), c.grava) << c.fotpro.toStdString();
        EXPECT_EQ(f->Image1->isVisible(), c.grava) << c.fotpro.toStdString();
        // Whatever FOTPRO says, nothing appears above home, and no Windows folder is created under
        // home.
        EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/../fora.jpg")));
        EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/../fora.txt")));
        EXPECT_FALSE(escritos.contains(QStringLiteral("Windows")));
        // When the photo is written and the marker has no dot, a .txt named after the marker is
        // written next to it. Markers with dots, such as ..\..\fora, are not checked here.
        if (c.grava && !c.marca.isEmpty() && !c.marca.contains(u'.')) {
            EXPECT_TRUE(fotos.contains(c.marca + QStringLiteral(".txt")));
        }
        // With no marker stored, one is made from the product code and the fixed clock,
        // 7_20260310..., and saved to the product row.
        if (c.grava && c.marca.isEmpty()) {
            EXPECT_TRUE(scalar("select ATUALIZAFOTOREDE from produto").startsWith(QStringLiteral("7_20260310")));
        }
        if (c.fotpro.endsWith(QLatin1String("7.jpg")))
            screenshot(principal, QStringLiteral("venda-foto.png"));
        // Cancelling the item hides the photo again.
        f->CancelaItem();
        EXPECT_FALSE(f->Image1->isVisible());
        fecha(f);
    }
}

TEST_F(VendaLista, ItemsStoredWithoutProductDataTakeItWhenTheDataTabIsEntered)
{
    vendedor(1, QStringLiteral("CARLOS"));
    cliente(1, QStringLiteral("ANA"));
    // The product row has the ID, description and NCM. The stored item has only the product code,
    // quantity and prices.
    exec("insert into produto (CODPRO, IDEPRO, DESPRO, QTDPRO, PREPRO, INVISIVEL, CODIGONCM) values (4, 'AR01', 'ARROZ 5KG', 10, 20, 'N', '10063021')");
    venda(40, 1, 1, 20);
    exec("insert into vendaprod (CODVEN, CODPRO, QTDPRO, PREPRO, TOTPRO) values (40, 4, 1, 20, 20)");
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    lista(f);
    ASSERT_TRUE(dm->QuVenda->Locate(QStringLiteral("CODVEN"), 40));
    // Opening the sale fills IDENPRO, DESPRO and CODIGONCM from the product and sets the unit to
    // UN.
    f->cxSelecionaVenda->click();
    EXPECT_EQ(test::rows(*dm->Connect, "select IDENPRO, DESPRO, CODIGONCM, UN from vendaprod").join(u';'),
              QStringLiteral("AR01|ARROZ 5KG|10063021|UN"));
    screenshot(principal, QStringLiteral("venda-dados.png"));
    fecha(f);
}

} // namespace

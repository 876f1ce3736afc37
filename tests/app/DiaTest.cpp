// A shop's first day on a new installation, as one story told through the menus: the first
// login with the administrator's new password, the company data and the product register it
// hands over to, a customer, a payment plan and the boleto bank, a quick sale paid in cash, a
// sales order in three instalments with its boletos and remittance file, its hand-over to the
// invoice desk stopped by the product's missing NCM, and a receivable settled. Every step keeps its picture at 1366×768
// ("dia/NN-<passo>.png" in the work folder) and is checked by what the clerk sees and the rows
// it leaves.

#include "ShellFixture.h"

#include "app/FrmEmpresa.h"
#include "app/FrmLogin.h"
#include "app/FrmConfig.h"
#include "app/FrmUsuario.h"
#include "app/Manutencao.h"
#include "collections/forms/BoletoForms.h"
#include "collections/forms/FrmCobrancaBoleto.h"
#include "collections/forms/FrmControleBoleto.h"
#include "finance/FinanceForms.h"
#include "finance/ListaContas.h"
#include "finance/receivables/Recebimento.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"
#include "platform/forms/Translations.h"
#include "products/register/UProduto.h"
#include "registers/RegisterForms.h"
#include "registers/UCliente.h"
#include "registers/UFluxoVenda.h"
#include "sales/orders/OrderForms.h"
#include "sales/orders/UPedido.h"
#include "sales/quicksale/QuickSaleForms.h"
#include "sales/quicksale/UVenda.h"
#include "sales/quicksale/closing/VendaFecha.h"
#include "sales/shared/Vencimento.h"
#include "support/ScriptedDialogs.h"
#include "support/TestSql.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace zedmar;
using namespace zedmar::test;

// Lets the test framework print a QString in quotes as readable text when an EXPECT_EQ on two
// QString values fails, instead of showing its bytes.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Drives the whole first day as one test. SetUp puts the database back to a fresh installation and
// fixes the clock. The helpers send clicks and keys to the widgets as a clerk would, and save a
// picture of each step.
class Dia : public ShellFixture {
protected:
    Dia() : ShellFixture(QStringLiteral("casa-dia")) {}

    // Runs before the main window is built, so every form lays itself out for a 1366×768 screen,
    // the size of the pictures.
    void beforeMainWindow() override { TForm::setScreenSizeForTesting(QSize(1366, 768)); }

    void SetUp() override
    {
        // Portuguese texts and the Brazilian formats before any window, as the program starts.
        InstalaTraducoes(*qApp);
        // Comes after the translations, because the main window and its forms are built in the
        // shell's set-up and take their texts at that moment.
        ShellFixture::SetUp();
        principal->showNormal();
        // The window sits at the origin and at the full screen size, so each grab in foto() is a
        // whole 1366×768 picture.
        principal->setGeometry(0, 0, 1366, 768);
        // Every date checked below comes from this instant. Plan days 30, 60 and 90 from
        // 2026-03-10 give 2026-04-09, 2026-05-09 and 2026-06-08, because March has 31 days, April
        // 30 and May 31. The day a receivable is settled is 2026-03-10.
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
        if (!dm->Connect->Connected())
            dm->Connect->Open();
        // The installation as the set-up leaves it: no company, the published password, no
        // second user, the one-time code filling still to run.
        exec("update config set CODINTERNO = null");
        exec("update empresa set NOMEMP = null, RAZEMP = null, CNPEMP = null, CPFEMP = null");
        // The stored login and password are QAXO. The login step types them in lower case and then
        // replaces the password.
        exec("update usuario set SENUSU = 'QAXO' where CODUSU = 1");
        exec("delete from usuario where CODUSU <> 1");
        // Every window of the program, as its start registers them.
        registerEmpresaForm();
        registerUsuarioForm();
        registerConfigForm();
        registerManutencaoForms();
        registerRegisterForms();
        registerProductForms();
        registerFinanceForms();
        registerQuickSaleForms();
        registerOrderForms();
        registerBoletoForms();
        // These pauses are static, so setting them to zero lets the sale, its closing, the
        // recording of due dates and the finishing of the order run without waiting. They also
        // stay zero for any later test in the same process.
        TFrmVenda::EsperaStatusMs = 0;
        TFrmVenda::EsperaFechamentoMs = 0;
        TFrmVendaFecha::EsperaFinalizandoMs = 0;
        TFrmVencimento::EsperaGravandoMs = 0;
        TFrmPedido::EsperaFinalizaMs = 0;
        // The pictures folder is emptied and made again, so each run leaves only its own pictures
        // and save() always has a folder to write into.
        QDir(pasta()).removeRecursively();
        QDir().mkpath(pasta());
    }

    void TearDown() override
    {
        // The watcher stops before the shell is torn down, so its timeout can never act on a modal
        // window that is being destroyed.
        vigia_.stop();
        ShellFixture::TearDown();
    }

    static QString pasta() { return workDir() + QStringLiteral("/dia"); }

    /// The main window as the clerk sees it now.
    void foto(const QString& nome)
    {
        // Pending paint and layout events run first, so the grab shows the state the last step
        // produced.
        QCoreApplication::processEvents();
        principal->grab().save(QStringLiteral("%1/%2.png").arg(pasta(), nome));
    }

    /// The menu item clicked; the window it opened.
    template <typename F>
    F* menu(const char* item, const char* slot)
    {
        // The menu item is clicked the way a user clicks it. The window it opened is then fetched
        // from the catalog by its class name. dynamic_cast returns null when that window is
        // missing or of another type, and every caller asserts against that null.
        principal->MenuItem(QLatin1String(item))->Click();
        QCoreApplication::processEvents();
        auto* form = dynamic_cast<F*>(FormCatalog::instance().openForm(QLatin1String(slot)));
        if (form) {
            QApplication::setActiveWindow(principal);
            QCoreApplication::processEvents();
            // Offscreen the window system activates nothing: what activation runs, runs here.
            if constexpr (requires { form->FormActivate(); })
                form->FormActivate();
        }
        return form;
    }

    // Clears the field and types into it. A line edit has its text selected, so Delete wipes all
    // of it. On other widgets Delete acts only at the cursor before keyClicks types the new text,
    // which is in the Brazilian format, for example "25,90".
    static void digita(QWidget* w, const QString& texto)
    {
        w->setFocus();
        QCoreApplication::processEvents();
        if (auto* linha = qobject_cast<QLineEdit*>(w))
            linha->selectAll();
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, texto);
        QCoreApplication::processEvents();
    }

    /// The key pressed on the field that has the focus (or on `alvo` when that one is gone).
    static void tecla(QWidget* alvo, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* foco = QApplication::focusWidget();
        // Falls back to alvo when no widget has the focus, when the focused one is hidden, or when
        // it belongs to another window. This way a key such as F5 or F6 still reaches the form
        // after a dialog or a list took the focus away.
        if (!foco || !foco->isVisible() || !alvo->window()->isAncestorOf(foco))
            foco = alvo;
        QTest::keyClick(foco, Qt::Key(key), mods);
        QCoreApplication::processEvents();
    }

    /// The item of a list box chosen as the user picks it.
    static bool escolhe(QComboBox* combo, const QString& texto)
    {
        combo->setFocus();
        // findText matches by default only the exact, case-sensitive text. A missing item returns
        // false and leaves the combo unchanged.
        const int i = combo->findText(texto);
        if (i < 0)
            return false;
        combo->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, because Qt sends that signal only for a
        // user's pick. The forms react to the pick, so the signal is emitted here by hand.
        emit combo->activated(i);
        QCoreApplication::processEvents();
        return true;
    }

    /// While it runs, a window that holds the clerk (a modal one) gets its picture and `acao`.
    void quandoModal(std::function<void(QWidget*)> acao)
    {
        acaoModal_ = std::move(acao);
        vigia_.setInterval(20);
        // Connections left by an earlier call are dropped, so only the newest action runs. The
        // capture in the lambda reads acaoModal_ when the timer fires.
        QObject::disconnect(&vigia_, nullptr, nullptr, nullptr);
        QObject::connect(&vigia_, &QTimer::timeout, [this] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || m == ultimoModal_)
                return;
            ultimoModal_ = m;
            modais_ << m->objectName();
            m->grab().save(QStringLiteral("%1/modal-%2.png").arg(pasta(), m->objectName()));
            acaoModal_(m);
        });
        // Forgetting the last modal means a window at the same address as one handled in an
        // earlier round is treated as new.
        ultimoModal_ = nullptr;
        vigia_.start();
    }
    void paraModal() { vigia_.stop(); }

    // Joins the result rows with ';'. The three instalments, for example, come back as
    // "row1;row2;row3".
    QString linhas(const QString& sql) { return test::rows(*dm->Connect, sql).join(u';'); }

    ScriptedDialogs dialogs;
    // Polls for modal windows while quandoModal is active. It is stopped by paraModal and by
    // TearDown.
    QTimer vigia_;
    QWidget* ultimoModal_ = nullptr;
    std::function<void(QWidget*)> acaoModal_;
    // Names of the modals handled, added to the failure messages.
    QStringList modais_;
};

TEST_F(Dia, AShopsFirstDayFromTheFirstLoginToASettledReceivable)
{
    // ---- The first login: the administrator chooses a password of his own.
    principal->setEnabled(false);
    // Two typed answers are queued for the text prompts of the first login. Both are the
    // administrator's new password.
    dialogs.type(QStringLiteral("Loja2026")).type(QStringLiteral("Loja2026"));
    auto* login = new TFrmLogin(principal);
    login->Show();
    digita(login->Edit1, QStringLiteral("qaxo"));
    digita(login->Password, QStringLiteral("qaxo"));
    foto(QStringLiteral("01-login"));
    QTest::mouseClick(login->cxButton2, Qt::LeftButton);
    // Deletions scheduled with deleteLater run now, so whatever the login scheduled for deletion
    // is gone before the company step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(principal->isEnabled()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(scalar("select LOGUSU from usuario where CODUSU = 1"), QStringLiteral("QAXO"));
    // A different SENUSU shows that the published password was replaced. The test does not check
    // the form it is stored in.
    EXPECT_NE(scalar("select SENUSU from usuario where CODUSU = 1"), QStringLiteral("QAXO"));

    // ---- A new installation opens the company data, already in editing.
    auto* empresa = dynamic_cast<TFrmEmpresa*>(FormCatalog::instance().openForm(QStringLiteral("TFrmEmpresa")));
    ASSERT_NE(empresa, nullptr);
    ASSERT_EQ(dm->QuEmpresa->State(), dsEdit);
    digita(empresa->DBEditNOMEMP, QStringLiteral("MERCADINHO BOA VISTA"));
    digita(empresa->DBEditRAZEMP, QStringLiteral("MERCADINHO BOA VISTA LTDA"));
    digita(empresa->DBEditCNPEMP, QStringLiteral("11222333000181"));
    digita(empresa->DBEditIEEMP, QStringLiteral("111222333444"));
    digita(empresa->DBEditENDEMP, QStringLiteral("RUA DAS FLORES"));
    digita(empresa->DBEditNUMEMP, QStringLiteral("100"));
    digita(empresa->DBEditBAIEMP, QStringLiteral("CENTRO"));
    // The city must be in the database's city list, otherwise escolhe returns false and the
    // assertion stops the test.
    ASSERT_TRUE(escolhe(empresa->DBLookupComboBoxCODCID, QStringLiteral("Campinas")));
    digita(empresa->DBEditCEPEMP, QStringLiteral("13010000"));
    digita(empresa->DBEditTELEMP, QStringLiteral("1933334444"));
    foto(QStringLiteral("02-empresa"));
    // "Fechar" saves the pending edit and, on a first run, hands over to the product register
    // fetched next.
    empresa->cxFechar->click();
    QCoreApplication::processEvents();
    // concat_ws skips NULL columns, so a field left unsaved would shift the joined text and fail
    // the comparison.
    EXPECT_EQ(linhas("select concat_ws('|', NOMEMP, CNPEMP, ENDEMP, BAIEMP) from empresa"),
              QStringLiteral("MERCADINHO BOA VISTA|11222333000181|RUA DAS FLORES|CENTRO"));

    // ---- The product register follows: the first product with its stock.
    auto* produtos = dynamic_cast<TFrmProduto*>(FormCatalog::instance().openForm(QStringLiteral("TFrmProduto")));
    ASSERT_NE(produtos, nullptr) << "the company data hand over to the product register";
    // The register's waits are replaced by a function that returns at once.
    TFrmProduto::Espera = [](int) {};
    produtos->DBEditDESPRO->setFocus();
    // F5 starts a new record. It has to reach a field of the product window, hence the focus on
    // the description first.
    tecla(produtos->DBEditDESPRO, Qt::Key_F5);
    ASSERT_EQ(dm->QuProduto->State(), dsInsert);
    digita(produtos->DBEditIDEPRO, QStringLiteral("7891000100103"));
    digita(produtos->DBEditDESPRO, QStringLiteral("ARROZ TIPO 1 5KG"));
    digita(produtos->DBEditQTDPRO, QStringLiteral("50"));
    digita(produtos->DBEditPREPRO, QStringLiteral("25,90"));
    foto(QStringLiteral("03-produto"));
    tecla(produtos->DBEditPREPRO, Qt::Key_F6);
    EXPECT_EQ(linhas("select concat_ws('|', IDEPRO, DESPRO, QTDPRO, PREPRO) from produto"),
              QStringLiteral("7891000100103|ARROZ TIPO 1 5KG|50|25.9"));
    const QString codpro = scalar("select CODPRO from produto");
    produtos->Close();
    QCoreApplication::processEvents();

    // ---- A customer.
    auto* clientes = menu<TFrmCliente>("Clientes1", "TFrmCliente");
    ASSERT_NE(clientes, nullptr);
    clientes->DBEdit2->setFocus();
    tecla(clientes->DBEdit2, Qt::Key_F5);
    digita(clientes->DBEdit2, QStringLiteral("MARIA DA SILVA"));
    digita(clientes->DBEdit19, QStringLiteral("52998224725"));
    digita(clientes->DBEdit7, QStringLiteral("RUA DOS IPES"));
    digita(clientes->DBEdit8, QStringLiteral("45"));
    digita(clientes->DBEdit10, QStringLiteral("JARDIM"));
    ASSERT_TRUE(escolhe(clientes->DBLookupComboBox1, QStringLiteral("Campinas")));
    foto(QStringLiteral("04-cliente"));
    {
        // The city's state shows whole beside the city list.
        auto* uf = clientes->findChild<QComboBox*>(QStringLiteral("DBComboBox1"));
        ASSERT_NE(uf, nullptr);
        EXPECT_EQ(uf->currentText(), QStringLiteral("SP"));
        QStyleOptionComboBox opcao;
        opcao.initFrom(uf);
        // The edit area the style gives the state combo must be at least as wide as the text "SP",
        // so both letters show.
        const QRect texto = uf->style()->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, uf);
        EXPECT_GE(texto.width(), uf->fontMetrics().horizontalAdvance(QStringLiteral("SP")));
    }
    // Cleared so that the failure message at the check below lists only what the save raised.
    dialogs.clear();
    tecla(clientes->DBEdit2, Qt::Key_F6);
    // scalar gives empty text when no row matches, which is how a failed save shows up.
    const QString codcli = scalar("select CODCLI from cliente where NOMCLI = 'MARIA DA SILVA'");
    ASSERT_FALSE(codcli.isEmpty()) << dialogs.messages().join(u'|').toStdString();
    clientes->Close();
    QCoreApplication::processEvents();

    // ---- A payment plan in three monthly instalments.
    auto* planos = menu<TFrmFluxoVenda>("Vencimentos1", "TFrmFluxoVenda");
    ASSERT_NE(planos, nullptr);
    planos->DBEdit2->setFocus();
    tecla(planos->DBEdit2, Qt::Key_F5);
    digita(planos->DBEdit2, QStringLiteral("30/60/90"));
    // The three day fields get 30, 60 and 90, matching the plan's name.
    for (int k = 0; k < 3; ++k)
        digita(planos->dias.at(k), QString::number(30 * (k + 1)));
    foto(QStringLiteral("05-plano"));
    tecla(planos->DBEdit2, Qt::Key_F6);
    // NUMVEN is the number of instalments. It is 3 here, one for each day field filled.
    EXPECT_EQ(linhas("select concat_ws('|', NUMVEN, PRAVEN, PRAVEN2, PRAVEN3) from fluxovenda where DESVEN = '30/60/90'"),
              QStringLiteral("3|30|60|90"));
    planos->Close();
    QCoreApplication::processEvents();

    // ---- The bank that collects the shop's boletos.
    auto* cobranca = menu<TFrmCobrancaBoleto>("Boleto1", "TFrmCobrancaBoleto");
    ASSERT_NE(cobranca, nullptr);
    cobranca->PageControl1->setCurrentIndex(0);
    TFrmCobrancaBoleto::Aba& banco = cobranca->abas[0];
    // The bank is chosen by the radio button's text. Every button is checked and only the one
    // labelled "341 - BANCO ITAU" is clicked.
    for (QRadioButton* r : banco.bancos)
        if (r->text() == QLatin1String("341 - BANCO ITAU"))
            r->click();
    // Clicking toggles the check box, so it is clicked only when it is off. A second click would
    // switch collection off again.
    if (!banco.ativo->isChecked())
        banco.ativo->click();
    digita(banco.agencia, QStringLiteral("1234"));
    // These fields are found by object name, and digita needs them to exist.
    digita(cobranca->findChild<QWidget*>(QStringLiteral("DBEditBancoNumeroConta")), QStringLiteral("12345"));
    digita(cobranca->findChild<QWidget*>(QStringLiteral("DBEditBancoDigitoConta")), QStringLiteral("6"));
    digita(cobranca->findChild<QWidget*>(QStringLiteral("DBEditBancoCarteira")), QStringLiteral("109"));
    foto(QStringLiteral("06-boleto-banco"));
    // cxButton5 stores the tab. The check below reads back the bank code, the name the window
    // stored for it, the branch, the account, the digit, the portfolio and the active flag.
    cobranca->cxButton5->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(linhas("select concat_ws('|', BancoCodigo, BancoNome, BancoCodigoAge, BancoNumeroConta, BancoDigitoConta, "
                     "BancoCarteira, BOLETOATIVO) from empresa"),
              QStringLiteral("341|cobItau|1234|12345|6|109|S"));

    // ---- A quick sale of two packs paid in cash.
    auto* venda = menu<TFrmVenda>("VendaRpida1", "TFrmVenda");
    ASSERT_NE(venda, nullptr) << dialogs.messages().join(u'|').toStdString();
    tecla(venda->EditIDEPRO, Qt::Key_F1);
    tecla(venda->EditIDEPRO, Qt::Key_F5);
    digita(venda->EditIDEPRO, QStringLiteral("7891000100103"));
    // Return searches by the barcode typed. The result list is expected to hold exactly one row.
    QTest::keyClick(venda->EditIDEPRO, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The list shows the product found: a click on it and Enter take it.
    ASSERT_EQ(venda->RxDBGridProduto->model()->rowCount(), 1);
    // A click in the centre of row 0, column 1 selects the product. Return on the list then takes
    // it, and the list hides.
    QTest::mouseClick(venda->RxDBGridProduto->viewport(), Qt::LeftButton, {},
                      venda->RxDBGridProduto->visualRect(venda->RxDBGridProduto->model()->index(0, 1)).center());
    QTest::keyClick(venda->RxDBGridProduto, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(venda->RxDBGridProduto->isVisible());
    digita(venda->dxDBSpinEdit1, QStringLiteral("2"));
    tecla(venda->dxDBSpinEdit1, Qt::Key_F6);
    foto(QStringLiteral("07-venda"));
    // Two packs at 25,90 make 51,80. The stock check just below shows that recording the item
    // already took the 2 packs: 50 − 2 = 48.
    EXPECT_EQ(venda->EditTotalGeral->text(), QStringLiteral("51,80")) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(scalar("select QTDPRO from produto"), QStringLiteral("48"));
    // On the closing window the cash plan is picked when its list is there, and cxButton7 ends the
    // sale. Any other modal is closed, so a stray question cannot hold the story.
    quandoModal([](QWidget* m) {
        if (m->objectName() == QLatin1String("FrmVendaFecha")) {
            if (auto* plano = m->findChild<QComboBox*>(QStringLiteral("dxDBLookupEdit5")))
                escolhe(plano, QStringLiteral("A VISTA"));
            m->findChild<QPushButton*>(QStringLiteral("cxButton7"))->click();
        } else {
            m->close();
        }
    });
    // F2 opens the closing window. The watcher handles it inside this key press, and paraModal
    // stops it once the key returns.
    tecla(venda->EditIDEPRO, Qt::Key_F2);
    paraModal();
    foto(QStringLiteral("08-venda-fechada"));
    EXPECT_EQ(venda->cxButton7->text(), QStringLiteral("Fechada")) << modais_.join(u'|').toStdString();
    EXPECT_EQ(linhas("select concat_ws('|', FECHADA, VLRVEN) from venda"), QStringLiteral("S|51.8"));
    // The cash sale leaves one receivable, already settled (CONREC S), for the whole 51.8 and
    // marked as a cash payment.
    EXPECT_EQ(linhas("select concat_ws('|', CONREC, VLRREC, TIPREC) from receber where CODVEN is not null"),
              QStringLiteral("S|51.8|A VISTA"));
    venda->Close();
    QCoreApplication::processEvents();

    // ---- A sales order of three packs for the customer, in three instalments.
    auto* pedido = menu<TFrmPedido>("PedidosdeVenda1", "TFrmPedido");
    ASSERT_NE(pedido, nullptr);
    pedido->PageControl1->setCurrentWidget(pedido->TabSheet1);
    // F5 on the header tab starts a new order. The query's dsInsert state confirms it.
    tecla(pedido->PageControl1->currentWidget(), Qt::Key_F5);
    ASSERT_EQ(dm->QuPedido->State(), dsInsert);
    ASSERT_TRUE(escolhe(pedido->dxDBLookupEdit1, QStringLiteral("MARIA DA SILVA")));
    foto(QStringLiteral("09-pedido"));
    // F6 saves the header and moves the order to the items tab, as the tab check below requires.
    tecla(pedido->dxDBLookupEdit1, Qt::Key_F6);
    const QString codped = scalar("select CODPED from pedido");
    ASSERT_FALSE(codped.isEmpty()) << dialogs.messages().join(u'|').toStdString();
    ASSERT_EQ(pedido->PageControl1->currentWidget(), pedido->TabSheet2);
    ASSERT_TRUE(escolhe(pedido->dxDBLookupEdit3, QStringLiteral("ARROZ TIPO 1 5KG")));
    digita(pedido->dxDBSpinEdit1, QStringLiteral("3"));
    tecla(pedido->dxDBSpinEdit1, Qt::Key_F6);
    foto(QStringLiteral("10-pedido-itens"));
    EXPECT_EQ(linhas("select concat_ws('|', QTDPRO, PREPRO, TOTPRO) from pedidoprod"), QStringLiteral("3|25.9|77.7"));
    // Saving the item already lowers the stock: 48 − 3 = 45.
    EXPECT_EQ(scalar("select QTDPRO from produto"), QStringLiteral("45"));

    dialogs.clear();
    // Two Yes answers are queued for the questions F11 raises before it moves the order to the
    // instalments tab.
    dialogs.answer(MsgResult::Yes).answer(MsgResult::Yes);
    tecla(pedido->dxDBSpinEdit1, Qt::Key_F11);
    ASSERT_EQ(pedido->PageControl1->currentWidget(), pedido->TabSheet3) << dialogs.messages().join(u'|').toStdString();
    ASSERT_TRUE(escolhe(pedido->dxDBLookupEdit5, QStringLiteral("30/60/90")));
    // Choosing the plan copies its count of instalments, 3, into the spin box.
    EXPECT_EQ(pedido->dxSpinEdit2->value(), 3);
    foto(QStringLiteral("11-pedido-parcelas"));
    modais_.clear();
    // Any modal with a cxGravar button has it clicked, which records the due dates. Windows
    // without one are closed.
    quandoModal([](QWidget* m) {
        if (auto* gravar = m->findChild<QPushButton*>(QStringLiteral("cxGravar")))
            gravar->click();
        else
            m->close();
    });
    tecla(pedido->dxDBLookupEdit5, Qt::Key_F6);
    paraModal();
    foto(QStringLiteral("11b-pedido-finalizado"));
    // 77.7 split over three gives 25.9 each. NUMREC is the order's code followed by "/1" to "/3",
    // and the due dates are the three worked out from the fixed clock. All three stay open (N).
    EXPECT_EQ(linhas("select concat_ws('|', NUMREC, CONREC, VLRREC, VENREC) from receber where CODPED is not null order by NUMREC"),
              QStringLiteral("%1/1|N|25.9|2026-04-09;%1/2|N|25.9|2026-05-09;%1/3|N|25.9|2026-06-08").arg(codped))
        << modais_.join(u'|').toStdString() << " " << dialogs.messages().join(u'|').toStdString();

    // ---- The boletos of the instalments, and the remittance that takes them to the bank.
    dialogs.clear();
    // One Yes is queued for the question the boleto button raises.
    dialogs.answer(MsgResult::Yes);
    pedido->cxBoleto->click();
    QCoreApplication::processEvents();
    // The catalog registers the boleto window under the name "TFrmBoleto2". Its type is
    // TFrmControleBoleto.
    auto* boletos = dynamic_cast<TFrmControleBoleto*>(FormCatalog::instance().openForm(QStringLiteral("TFrmBoleto2")));
    ASSERT_NE(boletos, nullptr) << dialogs.messages().join(u'|').toStdString();
    foto(QStringLiteral("12-boletos"));
    // One boleto per instalment, with the same amounts and due dates, all for the order's
    // customer.
    EXPECT_EQ(linhas("select concat_ws('|', VLRBOL, VENBOL, CODCLI) from boleto order by VENBOL"),
              QStringLiteral("25.9|2026-04-09|%1;25.9|2026-05-09|%1;25.9|2026-06-08|%1").arg(codcli));
    // A new installation numbers its first title 1: a bank refuses a title numbered 0.
    EXPECT_EQ(linhas("select NOSBOL from boleto order by VENBOL"), QStringLiteral("1;2;3"));
    boletos->PageControl1->setCurrentWidget(boletos->TabSheet5);
    QCoreApplication::processEvents();
    const QString remessa = pasta() + QStringLiteral("/Remessa1.Rem");
    dialogs.clear();
    // The file dialog the remittance raises is answered with this path inside the pictures folder.
    dialogs.chooseFile(remessa);
    boletos->cxButton10->click();
    QCoreApplication::processEvents();
    foto(QStringLiteral("13-remessa"));
    EXPECT_TRUE(QFile::exists(remessa)) << dialogs.messages().join(u'|').toStdString();
    // distinct returns the single row "S" only when every boleto was marked as sent.
    EXPECT_EQ(linhas("select distinct ENVIADO from boleto"), QStringLiteral("S"));
    boletos->Close();
    QCoreApplication::processEvents();

    // ---- The order handed over to the invoice desk as an NF-e: the product was registered
    // without its NCM, so the clerk is asked for it; declining leaves no invoice behind.
    dialogs.clear();
    // The NCM question gets No, so the clerk does not enter the code and the invoice is not made.
    dialogs.answer(MsgResult::No);
    pedido->cxNFe->click();
    QCoreApplication::processEvents();
    foto(QStringLiteral("13b-pedido-nfe"));
    // Exactly two messages are expected: the question naming the product, then the notice that no
    // invoice was generated.
    ASSERT_EQ(dialogs.messages().size(), 2) << dialogs.messages().join(u'|').toStdString();
    EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("Produto: ARROZ TIPO 1 5KG")));
    EXPECT_TRUE(dialogs.messages().first().endsWith(QStringLiteral("Código NCM não informado, gostaria de informa-lo agora ?")));
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Nota fiscal não gerada."));
    EXPECT_EQ(scalar("select count(*) from nfsaida"), QStringLiteral("0"));
    pedido->Close();
    QCoreApplication::processEvents();

    // ---- The first instalment is paid at the counter.
    auto* recebimento = menu<TFrmRecebimento>("RecebimentosdeContas1", "TFrmRecebimento");
    ASSERT_NE(recebimento, nullptr);
    TFrmContas::Lista& abertas = recebimento->ListaAbertas();
    const QString primeira = QStringLiteral("%1/1").arg(codped);
    int linha = -1;
    // Every cell is searched for the first instalment's number. The outer loop stops once a row is
    // found, so linha keeps the row of the first match.
    for (int r = 0; r < abertas.grade->model()->rowCount() && linha < 0; ++r)
        for (int c = 0; c < abertas.grade->model()->columnCount(); ++c)
            if (abertas.grade->CellText(r, c) == primeira)
                linha = r;
    ASSERT_GE(linha, 0) << "the open list shows the order's instalments";
    // A click on the first column of that row selects the instalment before the settle box is
    // ticked.
    const QRect celula = abertas.grade->visualRect(abertas.grade->model()->index(linha, 0));
    QTest::mouseClick(abertas.grade->viewport(), Qt::LeftButton, {}, celula.center());
    QCoreApplication::processEvents();
    dialogs.clear();
    // The Yes answers the confirmation checked below.
    dialogs.answer(MsgResult::Yes);
    // The click goes near the left edge, 6 pixels in and halfway down, where the check box draws
    // its box.
    QTest::mouseClick(abertas.chkBaixa, Qt::LeftButton, {}, QPoint(6, abertas.chkBaixa->height() / 2));
    QCoreApplication::processEvents();
    foto(QStringLiteral("14-recebimento"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Confirma o Baixa/Recebimento desta conta ?")});
    // Only the first instalment is settled (S), and its settlement date is the fixed day.
    // concat_ws drops the NULL date of the two open ones, which is why they show just number and
    // N.
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|', NUMREC, CONREC, RECMEN) from receber where CODPED = %1 order by NUMREC")
                         .arg(codped)),
              QStringLiteral("%1|S|2026-03-10;%2/2|N;%2/3|N").arg(primeira, codped));
    // The receipt enters the cash drawer's balance; the customer still owes two instalments.
    EXPECT_EQ(scalar("select SALBAN from banco where CODBAN = 1"), QStringLiteral("25,9"));
    // The two open instalments of 25,9 add up to 51,8.
    EXPECT_EQ(scalar(QStringLiteral("select sum(VLRREC) from receber where CONREC = 'N' and CODCLI = %1").arg(codcli)), QStringLiteral("51,8"));
    recebimento->Close();
    QCoreApplication::processEvents();
}

} // namespace

// Joining quick sales or sales orders into one handed-over invoice: the windows driven as a
// user does (menu item, search, ">>", "<<", "&Gerar NF" with the message boxes answered), the
// rows they write, and each workstation's and user's work list kept apart.

#include "fiscal/desk/joins/UGeraNFe.h"

#include "app/ShellFixture.h"

#include "data/DM.h"
#include "data/Schema.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/Field.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"
#include "platform/services/Session.h"
#include "support/RecordingSystemServices.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Declared inside Qt's namespace when Qt uses one, so googletest finds this PrintTo by
// argument-dependent lookup and failed checks show QString values as quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace zedmar;
using namespace zedmar::deskjoins;

namespace {

/// The shell's data module (one for the program, shared with the tests that drive the main
/// window), its connection open.
TDM* dataModule()
{
    // The connection is opened only when closed, and never closed here, because the same data
    // module serves the tests that drive the main window.
    TDM* dm = test::shellDataModule();
    if (!dm->Connect->Connected())
        dm->Connect->Open();
    return dm;
}

/// Customers, products and sales every join test starts from: sale 15 at its prices, sale 17
/// of the same customer at -10 %, sale 18 of another customer.
void semeia(const std::function<void(const QString&)>& exec)
{
    // Emptying these tables leaves only the rows inserted below. cidade, unidade and ncm lose only
    // the test's own codes, so their other rows stay.
    for (const char* t : {"nfsaida", "nfsaidaprod", "nfsaidavenc", "nfsaidanvenda", "pedidogeranfe", "pedidoprodgeranfe", "venda", "vendaprod",
                          "pedido", "pedidoprod", "produto", "cliente"})
        exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    exec("delete from cidade where CODCID >= 9000");
    exec("delete from ncm where CODIGO = '22030000'");
    exec("delete from unidade where CODUNI >= 900");
    exec("insert into cidade (CODCID, UFCID, NOMCID) values (9001, 'SP', 'SAO PAULO'), (9002, 'RJ', 'NITEROI')");
    // The company's city 9001 is in SP, so customer 501 is in-state and 502, in RJ, is not. The
    // tests expect COF1 216 for the SP customer, and COF2 331 for the RJ customer and for the
    // NFC-e.
    exec("update empresa set CODCID = 9001, ALISERVEMP = 2");
    // NUMENFS 41 and NUMENFC 7 make the next NF-e 42 and the next NFC-e 8. MENSAGEM's comma is
    // expected back as a dot in DADICNFS ("Obrigado. volte").
    exec("update config set COF1 = 216, COF2 = 331, MENSAGEM = 'Obrigado, volte', NUMENFS = 41, NUMENFC = 7");
    exec("insert into ncm (CODIGO, DESCRICAO) values ('22030000', 'CERVEJAS')");
    exec("insert into unidade (CODUNI, DESUNI) values (901, 'UN'), (902, 'KG')");
    // Product 1003 has no NCM, for the refusal case. 1002 has no barcode or information, and only
    // 1001 and 1004 carry weights.
    exec("insert into produto (CODPRO, DESPRO, CODIGONCM, CODUNI, CUSPRO, LUCPRO, PESOB, PESOL, cEAN, INFORMACAO) values"
         " (1001, 'CERVEJA LATA', '22030000', 901, 2.5, 40, 0.5, 0.35, '7890000000017', 'gelada, 350ml'),"
         " (1002, 'PAO FRANCES', '22030000', 902, 4, 50, 0, 0, null, null),"
         " (1003, 'SEM NCM', null, 901, 1, 10, 0, 0, null, null),"
         " (1004, 'REFRIGERANTE', '22030000', 901, 3, 30, 2.1, 2, null, null)");
    // Customer 503 has no city, and 504's name holds a '%', which the search tests expect to be
    // matched literally.
    exec("insert into cliente (CODCLI, NOMCLI, CODCID) values (501, 'ANA SOUZA', 9001), (502, 'BETO LIMA', 9002),"
         " (503, 'CARLA SEM CIDADE', null), (504, '50% OFF LTDA', 9001)");
    // DESVEN is 0, -10 and null; sale 17's -10 lowers its prices by 10 %.
    exec("insert into venda (CODVEN, DATVEN, CODCLI, CODVENDEDOR, DESVEN, VLRVEN, CONFNFE) values"
         " (15, '2026-05-10', 501, 3, 0, 32, 'N'), (17, '2026-05-12', 501, 4, -10, 32, 'N'), (18, '2026-05-13', 502, 3, null, 8, 'N')");
    // Sale 15 totals 20 + 12 = 32. Sale 17 totals 30 + 5.55, which its -10 % brings to 27 + 5.00 =
    // 32.
    exec("insert into vendaprod (CODVEN, CODPRO, QTDPRO, PREPRO, TOTPRO) values"
         " (15, 1001, 2, 10, 20), (15, 1002, 1.5, 8, 12), (17, 1001, 3, 10, 30), (17, 1004, 1, 5.55, 5.55), (18, 1002, 1, 8, 8)");
}

struct GeraNFe : ::testing::Test {
    // Each test empties the catalog and registers the join forms anew, begins user 1's session,
    // and fixes the clock so every invoice is dated 2026-05-20 at 14:30:05.
    void SetUp() override
    {
        dm = dataModule();
        TForm::setScreenSizeForTesting(QSize(1366, 768));
        FormCatalog::instance().clear();
        registerDeskJoinForms();
        usuario(1);
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(14, 30, 5)));
        semeia([this](const QString& sql) { exec(sql); });
        // User 2 is recreated with NFSAIDA 'N' for the case that checks the invoice right.
        exec("delete from usuario where CODUSU = 2");
        exec("insert into usuario (CODUSU, LOGUSU, NOMUSU, NFSAIDA) values (2, 'JOAO', 'JOAO', 'N')");
    }
    void TearDown() override
    {
        // Every open form is deleted before the session ends, so no window of one test survives
        // into the next.
        for (TForm* form : TForm::forms())
            delete form;
        FormCatalog::instance().clear();
        Session::current().end();
        Clock::reset();
    }

    void exec(const QString& sql) { test::exec(*dm->Connect, sql); }
    /// Begins the session of user `codigo` as the login does.
    void usuario(int codigo) { Session::current().begin(dm->Connect, codigo, QStringLiteral("L")); }

    // FormCatalog::open acts as the menu entry, and openForm then returns the open instance.
    // dynamic_cast gives null when that instance is not a TFrmGeraNFe, which each caller asserts
    // against.
    TFrmGeraNFe* abre(const char* item, const char* formulario)
    {
        // The menu item's entry: open the window, or bring the open one to the front.
        FormCatalog::instance().open(QLatin1String(item), nullptr);
        auto* f = dynamic_cast<TFrmGeraNFe*>(FormCatalog::instance().openForm(QLatin1String(formulario)));
        if (f) {
            f->showNormal();
            // The fixed size matches the screen size set in SetUp, so screenshots and column
            // widths don't depend on the display.
            f->resize(1366, 768);
            QApplication::setActiveWindow(f);
            QCoreApplication::processEvents();
        }
        return f;
    }
    /// Searches `texto` as the user types it and moves the found list to document `codigo`.
    static void busca(TFrmGeraNFe* f, const QString& texto)
    {
        f->Edit1->clear();
        // Typing one character at a time lets the search react to each keystroke as it does for a
        // user, instead of receiving the whole text at once.
        QTest::keyClicks(f->Edit1, texto);
        QCoreApplication::processEvents();
    }
    static void insere(TFrmGeraNFe* f, qint64 codigo)
    {
        // The key column comes from the list's description (CODVEN for sales), and cxButton1 is
        // ">>". An ASSERT failing here ends only this helper, not the calling test.
        ASSERT_TRUE(f->QuDocumentos->Locate(f->Lista().descricao().chave, codigo)) << codigo;
        f->cxButton1->click();
        QCoreApplication::processEvents();
    }
    void gera(TFrmGeraNFe* f)
    {
        // One Yes is queued for the confirmation before "&Gerar NF" is clicked; tests that expect
        // further questions queue their own answers.
        dialogs.answer(MsgResult::Yes);
        f->cxSelecionar->click();
        QCoreApplication::processEvents();
    }
    QStringList itens()
    {
        // Rows join columns with '|' and show decimals with a comma, as the expected lists are
        // written.
        return test::rows(*dm->Connect, "select CODPRO, QTDPRO, PREPRO, TOTPRO, UNPRO, CODIGONCM from nfsaidaprod order by CODPRO");
    }
    static void screenshot(QWidget* form, const QString& nome)
    {
        // Screens go under the folder named by ZEDMAR_TEST_WORK. Pending events are processed
        // first, so the grab shows the laid-out window.
        const QString pasta = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/screens");
        QDir().mkpath(pasta);
        QCoreApplication::processEvents();
        EXPECT_TRUE(form->window()->grab().save(pasta + u'/' + nome + QStringLiteral(".png")));
    }

    // dm is set in SetUp from the shared data module; dialogs records each message box shown and
    // hands out the queued answers in order.
    TDM* dm = nullptr;
    RecordingSystemServices services;
    ScriptedDialogs dialogs;
};

TEST_F(GeraNFe, TwoSalesOfOneCustomerBecomeOneHandedOverInvoice)
{
    TFrmGeraNFe* f = abre("VendaGeraNFe1", "TFrmVendaGeraNFe");
    ASSERT_NE(f, nullptr);
    // "ana" matches sales 15 and 17 of ANA SOUZA but not sale 18 of BETO LIMA.
    busca(f, QStringLiteral("ana"));
    EXPECT_EQ(f->QuDocumentos->RecordCount(), 2);
    insere(f, 17);
    insere(f, 15);
    // The first document chose the recipient; the list is in code order.
    EXPECT_EQ(f->dxDBLookupEdit1->currentText(), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(f->dxDBGrid2->CellText(0, 0), QStringLiteral("15"));
    EXPECT_EQ(f->dxDBGrid2->CellText(1, 2), QStringLiteral("ANA SOUZA"));
    screenshot(f, QStringLiteral("vendageranfe"));

    gera(f);
    // The confirmation is the first box shown and the success message the last.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso."));
    EXPECT_EQ(dialogs.shown().first().text, QStringLiteral("Gerar NF-e dos Pedidos selecionados ?"));

    // NUMENFS 42 follows 41. CODVEN 3 is sale 15's seller, and NUMEROPED 15 is the lowest joined
    // code, though 17 was added first. VLRNFS and TOTNFS 64 are sale 15's 32 plus sale 17's
    // discounted 32. DADICNFS is the message followed by both sale codes.
    EXPECT_EQ(test::rows(*dm->Connect, "select NUMENFS, CODVEN, CODCLI, CODCOF, date_format(EMISNFS, '%Y-%m-%d'), HORANFS, VLRNFS, TOTNFS,"
                                       " TIPOFRETENFS, ASERNFS, TIPONFS, DADICNFS, NUMEROPED, TIPODOC, TIPOTRANS, GERADADEVARIASVEN from nfsaida"),
              (QStringList{"42|3|501|216|2026-05-20|14:30:05|64|64|0 - Emitente|2|S|Obrigado. volte Venda.Nº - 15 - 17.PEDIDO|15|NFE|VEN|S"}));
    // Sale 17's prices carry its -10 % (5.55 → 4.995 → 5.00); the beer of both sales is one item
    // whose price is its total over its quantity (20 + 27 over 5).
    EXPECT_EQ(itens(), (QStringList{"1001|5|9,4|47|UN|22030000", "1002|1,5|8|12|KG|22030000", "1004|1|5|5|UN|22030000"}));
    // cEAN and INFORMACAO come from the product, with the comma turned into a dot. CUSTOTOTAL is
    // the 2.5 cost times the 5 joined units.
    EXPECT_EQ(test::rows(*dm->Connect, "select cEAN, INFORMACAO, MARGEMPRO, CUSTOPRO, CUSTOTOTAL from nfsaidaprod where CODPRO = 1001"),
              (QStringList{"7890000000017|gelada. 350ml|40|2,5|12,5"}));
    EXPECT_EQ(test::rows(*dm->Connect, "select NVENDAS, TIPOVEN from nfsaidanvenda where CODNFS = (select CODNFS from nfsaida) order by NVENDAS"),
              (QStringList{"15|VEN", "17|VEN"}));
    // Only the two joined sales are marked S; sale 18 keeps N.
    EXPECT_EQ(test::scalar(*dm->Connect, "select group_concat(CONFNFE order by CODVEN) from venda"), QStringLiteral("S,S,N"));
    // Only the NF-e counter moves; the NFC-e counter stays at 7.
    EXPECT_EQ(test::scalar(*dm->Connect, "select concat(NUMENFS, '/', NUMENFC) from config"), QStringLiteral("42/7"));
    // This join writes no installments.
    EXPECT_EQ(test::scalar(*dm->Connect, "select count(*) from nfsaidavenc"), QStringLiteral("0"));
    // A generation leaves the list as it was.
    EXPECT_EQ(f->QuPedidoGeraNFe->RecordCount(), 2);
}

TEST_F(GeraNFe, AStoppedGenerationKeepsEachSaleWithItsItemsAndOtherWorkstationsApart)
{
    // Another workstation's list, and the same user's list of orders, hold sale 17 too.
    ListaGeraNFe outra(*dm->Connect, Origem::Venda, QStringLiteral("caixa-2"), 1);
    // Adding sale 17 to caixa-2's list writes its two work items already discounted: 27 + 5.00 =
    // 32.
    outra.Adiciona(17);
    const QString naOutra = QStringLiteral("select concat(count(*), '/', coalesce(sum(TOTPRO), 0)) from pedidoprodgeranfe where NOMEPC = 'caixa-2'");
    const QString antes = test::scalar(*dm->Connect, naOutra);
    EXPECT_EQ(antes, QStringLiteral("2/32"));

    // Without COF1, the generation stops at a question about the default CFOP.
    exec("update config set COF1 = null");
    TFrmGeraNFe* f = abre("VendaGeraNFe1", "TFrmVendaGeraNFe");
    ASSERT_NE(f, nullptr);
    busca(f, QStringLiteral("ANA"));
    insere(f, 15);
    insere(f, 17);
    // Yes answers the confirmation and No declines the CFOP question, which ends in "Nota fiscal
    // não gerada.".
    dialogs.answer(MsgResult::Yes).answer(MsgResult::No);
    f->cxSelecionar->click();
    EXPECT_EQ(dialogs.shown().at(1).text, QStringLiteral("É necessário informar o CFOP padrão antes de gerar a NF-e, gostaria de fazer isso agora ?"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Nota fiscal não gerada."));
    EXPECT_EQ(test::scalar(*dm->Connect, "select count(*) from nfsaida"), QStringLiteral("0"));
    // Each sale's items stayed with it.
    EXPECT_EQ(test::rows(*dm->Connect, "select CODPED, count(*) from pedidoprodgeranfe where NOMEPC = 'estacao-teste' group by CODPED"),
              (QStringList{"15|2", "17|2"}));

    exec("update config set COF1 = 216");
    // COF1 is restored and sale 15 is taken out with "<<", so the second run joins sale 17 alone.
    ASSERT_TRUE(f->QuPedidoGeraNFe->Locate(QStringLiteral("CODPED"), 15));
    f->cxButton2->click();
    EXPECT_EQ(f->QuPedidoGeraNFe->RecordCount(), 1);
    gera(f);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso."));
    // Only sale 17's discounted items are written.
    EXPECT_EQ(itens(), (QStringList{"1001|3|9|27|UN|22030000", "1004|1|5|5|UN|22030000"}));
    EXPECT_EQ(test::scalar(*dm->Connect, "select concat(NUMEROPED, ' ', DADICNFS) from nfsaida"),
              QStringLiteral("17 Obrigado. volte Venda.Nº - 17.PEDIDO"));
    EXPECT_EQ(test::scalar(*dm->Connect, "select group_concat(CONFNFE order by CODVEN) from venda"), QStringLiteral("N,S,N"));
    // The generation touched neither the other workstation's work rows nor its list.
    EXPECT_EQ(test::scalar(*dm->Connect, naOutra), antes);
    EXPECT_EQ(outra.Documentos(), QList<qint64>{17});

    // Emptying the list takes the items with it; the other workstation keeps its own.
    f->cxButton3->click();
    EXPECT_EQ(test::scalar(*dm->Connect, "select count(*) from pedidoprodgeranfe where NOMEPC = 'estacao-teste'"), QStringLiteral("0"));
    EXPECT_EQ(test::scalar(*dm->Connect, naOutra), antes);
    // A new window empties only its own list too.
    f->Close();
    QCoreApplication::processEvents();
    ASSERT_NE(abre("VendaGeraNFe1", "TFrmVendaGeraNFe"), nullptr);
    EXPECT_EQ(test::scalar(*dm->Connect, naOutra), antes);
}

TEST_F(GeraNFe, EnterAndDoubleClickMoveDocumentsBetweenTheLists)
{
    TFrmGeraNFe* f = abre("VendaGeraNFe1", "TFrmVendaGeraNFe");
    ASSERT_NE(f, nullptr);
    busca(f, QStringLiteral("ANA"));
    // Enter in the search box goes on to the list's removal button; Esc comes back.
    QTest::keyClick(f->Edit1, Qt::Key_Return);
    EXPECT_TRUE(f->cxButton3->hasFocus());
    QTest::keyClick(f->cxButton3, Qt::Key_Escape);
    EXPECT_TRUE(f->Edit1->hasFocus());
    // The dates and "Filtrar" are tab stops only once the user is in one of them.
    EXPECT_EQ(f->DateEdit1->focusPolicy(), Qt::ClickFocus);
    f->DateEdit2->setFocus();
    // Focus in DateEdit2 makes "Filtrar" a tab stop; focus back in the search box removes it
    // again.
    EXPECT_EQ(f->cxButton20->focusPolicy(), Qt::StrongFocus);
    f->Edit1->setFocus();
    EXPECT_EQ(f->cxButton20->focusPolicy(), Qt::ClickFocus);

    // Enter on a found sale adds it and returns to the search box; a double click adds too.
    ASSERT_TRUE(f->QuDocumentos->Locate(QStringLiteral("CODVEN"), 17));
    f->dxDBGrid1->setFocus();
    QTest::keyClick(f->dxDBGrid1, Qt::Key_Return);
    EXPECT_EQ(f->Lista().Documentos(), QList<qint64>{17});
    EXPECT_TRUE(f->Edit1->hasFocus());
    // The found list shows sale 17 in row 0 and sale 15 in row 1. The click selects that row
    // before the double click adds it.
    const QPoint venda15 = f->dxDBGrid1->visualRect(f->dxDBGrid1->model()->index(1, 2)).center();
    QTest::mouseClick(f->dxDBGrid1->viewport(), Qt::LeftButton, {}, venda15);
    QTest::mouseDClick(f->dxDBGrid1->viewport(), Qt::LeftButton, {}, venda15);
    QCoreApplication::processEvents();
    // The chosen list is kept in code order, 15 before 17.
    EXPECT_EQ(f->Lista().Documentos(), (QList<qint64>{15, 17}));

    // Enter on a chosen sale takes it out again.
    ASSERT_TRUE(f->QuPedidoGeraNFe->Locate(QStringLiteral("CODPED"), 15));
    f->dxDBGrid2->setFocus();
    QTest::keyClick(f->dxDBGrid2, Qt::Key_Return);
    EXPECT_EQ(f->Lista().Documentos(), QList<qint64>{17});
    EXPECT_EQ(f->QuPedidoGeraNFe->RecordCount(), 1);
}

TEST_F(GeraNFe, RefusalsWriteNothing)
{
    // Each case gives the refusal's name, how the window is prepared, the answers to queue, the
    // last message expected and whether the list is emptied.
    struct Caso {
        const char* nome;
        std::function<void(TFrmGeraNFe*)> prepara;
        QList<MsgResult> respostas;
        QString mensagem;
        bool listaEsvaziada;
    };
    const QList<Caso> casos{
        {"no recipient", [](TFrmGeraNFe* f) { f->Lista().Adiciona(15); }, {MsgResult::Yes},
         QStringLiteral("Cliente / Destinatário não informado."), false},
        {"empty list", [](TFrmGeraNFe* f) { f->EscolheDestinatario(501); }, {MsgResult::Yes},
         QStringLiteral("Nenhum Pedido de Venda selecionado."), false},
        {"not confirmed",
         [](TFrmGeraNFe* f) {
             f->EscolheDestinatario(501);
             f->Lista().Adiciona(15);
         },
         {MsgResult::No}, QStringLiteral("Gerar NF-e dos Pedidos selecionados ?"), false},
        {"NF-e to a customer without city",
         [](TFrmGeraNFe* f) {
             // Customer 503 has no city. The NF-e is refused after the confirmation's Yes and a
             // second question answered No.
             f->EscolheDestinatario(503);
             f->Lista().Adiciona(15);
         },
         {MsgResult::Yes, MsgResult::No}, QStringLiteral("Nota fiscal não gerada."), false},
        {"product without NCM",
         [this](TFrmGeraNFe* f) {
             // Sale 18 gains product 1003, which has no NCM; this is the only case expected to
             // empty the list, work items included.
             exec("insert into vendaprod (CODVEN, CODPRO, QTDPRO, PREPRO, TOTPRO) values (18, 1003, 1, 1, 1)");
             f->EscolheDestinatario(502);
             f->Lista().Adiciona(15);
             f->Lista().Adiciona(18);
         },
         {MsgResult::Yes, MsgResult::No}, QStringLiteral("Nota fiscal não gerada."), true},
        {"user without the invoice right",
         [this](TFrmGeraNFe* f) {
             // User 2 lacks the invoice right. No answer is queued, and the refusal is expected as
             // the last message.
             usuario(2);
             f->EscolheDestinatario(501);
             f->Lista().Adiciona(15);
         },
         {}, QStringLiteral("Usuário sem permissão!"), false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each pass restores user 1, since the last case switches to user 2.
        usuario(1);
        TFrmGeraNFe* f = abre("VendaGeraNFe1", "TFrmVendaGeraNFe");
        ASSERT_NE(f, nullptr);
        // The list and the recipient box are emptied first, so every case starts from a clean
        // window.
        f->Lista().Limpa();
        f->dxDBLookupEdit1->setEditText(QString());
        caso.prepara(f);
        const QList<qint64> antes = f->Lista().Documentos();
        for (MsgResult r : caso.respostas)
            dialogs.answer(r);
        f->cxSelecionar->click();
        EXPECT_EQ(dialogs.last().text, caso.mensagem);
        // No refusal may write an invoice, move a counter or mark a sale as confirmed.
        EXPECT_EQ(test::scalar(*dm->Connect, "select count(*) from nfsaida"), QStringLiteral("0"));
        EXPECT_EQ(test::scalar(*dm->Connect, "select concat(NUMENFS, '/', NUMENFC) from config"), QStringLiteral("41/7"));
        EXPECT_EQ(test::scalar(*dm->Connect, "select count(*) from venda where CONFNFE = 'S'"), QStringLiteral("0"));
        // Only products without NCM empty the list, items included.
        EXPECT_EQ(f->Lista().Documentos(), caso.listaEsvaziada ? QList<qint64>{} : antes);
        // The work rows are gone exactly when the list was empty before the click or the case
        // emptied it.
        EXPECT_EQ(test::scalar(*dm->Connect, "select count(*) from pedidoprodgeranfe") == QLatin1String("0"), antes.isEmpty() || caso.listaEsvaziada);
        // The chosen grid's query shows as many rows as the list holds.
        EXPECT_EQ(f->QuPedidoGeraNFe->RecordCount(), f->Lista().Documentos().size());
        f->Close();
        QCoreApplication::processEvents();
    }

    // The same customer without a city gets an NFC-e.
    usuario(1);
    TFrmGeraNFe* f = abre("VendaGeraNFe1", "TFrmVendaGeraNFe");
    ASSERT_NE(f, nullptr);
    // The NFC-e to cityless 503 takes number 8 from NUMENFC and CODCOF 331 from COF2; NUMENFS
    // stays at 41.
    f->EscolheDestinatario(503);
    f->Lista().Adiciona(15);
    f->RbNFCe->setChecked(true);
    gera(f);
    EXPECT_EQ(test::scalar(*dm->Connect, "select concat(NUMENFS, ' ', TIPODOC, ' ', CODCLI, ' ', CODCOF) from nfsaida"),
              QStringLiteral("8 NFC 503 331"));
    EXPECT_EQ(test::scalar(*dm->Connect, "select concat(NUMENFS, '/', NUMENFC) from config"), QStringLiteral("41/8"));

    // A sale already in the list is refused.
    busca(f, QStringLiteral("ANA"));
    insere(f, 15);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Esta Venda já esta inserida."));
    EXPECT_EQ(f->Lista().Documentos(), QList<qint64>{15});
}

TEST_F(GeraNFe, TheTypedSearchMatchesTheTextAsTyped)
{
    // Sale 170 belongs to 504, whose name holds '%', and its code begins with 17 for the search by
    // code.
    exec("insert into venda (CODVEN, DATVEN, CODCLI, DESVEN, VLRVEN) values (170, '2026-04-01', 504, 0, 1)");
    TFrmGeraNFe* f = abre("VendaGeraNFe1", "TFrmVendaGeraNFe");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->QuDocumentos->RecordCount(), 4); // the window opens on every sale
    const auto achados = [f] {
        QStringList codigos;
        for (f->QuDocumentos->First(); !f->QuDocumentos->Eof(); f->QuDocumentos->Next())
            codigos << f->QuDocumentos->FieldByName(QStringLiteral("CODVEN"))->AsString();
        return codigos.join(u',');
    };
    struct Caso {
        const char* texto;
        bool aproximada, porCodigo;
        const char* esperado;
    };
    // Without the approximate box the text is expected to match from the start of the name, so
    // "souza" finds nothing until the box is checked. '%' and '_' are taken literally, so "50%"
    // finds only 170, and the quoted text matches nothing. By code, "17" finds 170 and 17.
    for (const Caso& c : {Caso{"ana", false, false, "17,15"}, Caso{"souza", false, false, ""}, Caso{"souza", true, false, "17,15"},
                          Caso{"%", false, false, ""}, Caso{"50%", false, false, "170"}, Caso{"_0", true, false, ""},
                          Caso{"' or '1'='1", true, false, ""}, Caso{"17", false, true, "170,17"}}) {
        SCOPED_TRACE(c.texto);
        f->CbAproximada->setChecked(c.aproximada);
        (c.porCodigo ? f->RbCodigo : f->RbCliente)->setChecked(true);
        busca(f, QString::fromUtf8(c.texto));
        EXPECT_EQ(achados(), QLatin1String(c.esperado));
    }
    // The issue dates narrow the search.
    f->RbCliente->setChecked(true);
    f->CbAproximada->setChecked(false);
    busca(f, QString());
    // With the empty search matching every customer, only sales 17 (12th) and 18 (13th) fall
    // between 11 and 31 May. Sale 15 (10th) and sale 170 (April) drop out.
    f->DateEdit1->setDate(QDate(2026, 5, 11));
    f->DateEdit2->setDate(QDate(2026, 5, 31));
    f->cxButton20->click();
    EXPECT_EQ(achados(), QStringLiteral("18,17"));
}

TEST_F(GeraNFe, OrdersKeepFourDecimalPricesAndTheNFCeCarriesVolumeAndWeights)
{
    // Order 30's DESPED 5 raises its prices by 5 % and order 31 has none; both belong to BETO
    // LIMA.
    exec("insert into pedido (CODPED, DATPED, CODCLI, CODVEN, DESPED, VLRPED, CONFNFE) values"
         " (30, '2026-05-11', 502, 6, 5, 15.19, 'N'), (31, '2026-05-12', 502, 7, 0, 1.23, 'N')");
    exec("insert into pedidoprod (CODPED, CODPRO, qtdpro, PREPRO, TOTPRO) values"
         " (30, 1001, 2, 1.2345, 2.47), (30, 1002, 2, 8, 16), (31, 1001, 1, 1.23456, 1.23)");
    struct Caso {
        bool nfce;
        const char* cabecalho;
    };
    // CODVEN 6 is order 30's seller. The NFC-e takes number 8 from NUMENFC with QTDVOL 5 (2 + 2 +
    // 1 units) and ESPECIE UN. Its weights come from product 1001 alone: 3 × 0.5 = 1.5 gross and 3
    // × 0.35 = 1.05 net. The NF-e is 42 and expects '-' in those four columns.
    for (const Caso& c : {Caso{true, "8|6|NFC|PED|5|UN|1,5|1,05|Obrigado. volte Ped.Nº - 30 - 31.PEDIDO"},
                          Caso{false, "42|6|NFE|PED|-|-|-|-|Obrigado. volte Ped.Nº - 30 - 31.PEDIDO"}}) {
        SCOPED_TRACE(c.nfce ? "NFC-e" : "NF-e");
        // Each pass deletes the generated rows and resets the counters and CONFNFE, so the NF-e
        // pass starts from the same state as the NFC-e one.
        for (const char* t : {"nfsaida", "nfsaidaprod", "nfsaidanvenda"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec("update config set NUMENFS = 41, NUMENFC = 7");
        exec("update pedido set CONFNFE = 'N'");
        TFrmGeraNFe* f = abre("PedidoGeraNFe1", "TFrmPedidoGeraNFe");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Gera NF-e / NFC-e"));
        busca(f, QStringLiteral("BETO"));
        f->cxButton4->click(); // every listed order
        EXPECT_EQ(f->Lista().Documentos(), (QList<qint64>{30, 31}));
        EXPECT_EQ(f->dxDBLookupEdit1->currentText(), QStringLiteral("BETO LIMA"));
        // The work rows carry 4-decimal prices: 1.2345 + 5 % = 1.296225 → 1.2962, total 2.47 + 5 % → 2.59.
        EXPECT_EQ(test::rows(*dm->Connect, "select CODPED, CODPRO, PREPRO, TOTPRO from pedidoprodgeranfe order by CODPED, CODAUT"),
                  (QStringList{"30|1001|1,2962|2,59", "30|1002|8,4|16,8", "31|1001|1,2346|1,23"}));
        if (c.nfce) {
            f->RbNFCe->setChecked(true);
            screenshot(f, QStringLiteral("pedidogeranfe"));
        }
        gera(f);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso."));
        EXPECT_EQ(test::rows(*dm->Connect, "select NUMENFS, CODVEN, TIPODOC, TIPOTRANS, QTDVOL, ESPECIE, PESOBRUTO, PESOLIQUIDO, DADICNFS from nfsaida"),
                  QStringList{QString::fromUtf8(c.cabecalho)});
        // The product of both orders is one item at its total over its quantity (3.82 / 3).
        EXPECT_EQ(itens(), (QStringList{"1001|3|1,2733|3,82|UN|22030000", "1002|2|8,4|16,8|KG|22030000"}));
        // VLRNFS is 3.82 + 16.8 = 20.62.
        EXPECT_EQ(test::scalar(*dm->Connect, "select VLRNFS from nfsaida"), QStringLiteral("20,62"));
        EXPECT_EQ(test::rows(*dm->Connect, "select NVENDAS, TIPOVEN from nfsaidanvenda order by NVENDAS"), (QStringList{"30|PED", "31|PED"}));
        EXPECT_EQ(test::scalar(*dm->Connect, "select group_concat(CONFNFE order by CODPED) from pedido"), QStringLiteral("S,S"));
        f->Close();
        QCoreApplication::processEvents();
    }
}

/// The join windows as the program opens them: the main window on the shell's data module.
struct GeraNFeNoPrincipal : test::ShellFixture {
    GeraNFeNoPrincipal() : ShellFixture(QStringLiteral("geranfe")) {}
    // The screen size is set and the join forms registered in this hook of the shell fixture.
    void beforeMainWindow() override
    {
        TForm::setScreenSizeForTesting(QSize(1366, 768));
        registerDeskJoinForms();
    }
    void SetUp() override
    {
        // After the shell starts, the main window is enabled and the session, clock and data are
        // set as in GeraNFe.
        ShellFixture::SetUp();
        principal->setEnabled(true);
        usuario(1);
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(14, 30, 5)));
        semeia([this](const QString& sql) { exec(sql); });
        // Reopening QuCliente makes the data module's customer query hold the freshly seeded
        // customers, which the recipient box moves through.
        dm->QuCliente->Close();
        dm->QuCliente->Open();
    }
    void TearDown() override
    {
        Clock::reset();
        ShellFixture::TearDown();
    }
    ScriptedDialogs dialogs;
};

TEST_F(GeraNFeNoPrincipal, TheMenuItemOpensTheWindowAndTheChosenRecipientGetsTheInvoice)
{
    principal->MenuItem(QStringLiteral("VendaGeraNFe1"))->trigger();
    QCoreApplication::processEvents();
    auto* f = dynamic_cast<TFrmGeraNFe*>(FormCatalog::instance().openForm(QStringLiteral("TFrmVendaGeraNFe")));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Gera NF-e/NFC-e"));
    // The window opens as the active MDI child of the main window.
    EXPECT_EQ(TForm::activeMdiChild(), f);
    // The search box has the focus: the user types the customer's name at once.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ANA"));
    QCoreApplication::processEvents();
    EXPECT_EQ(f->QuDocumentos->RecordCount(), 2);
    // Enter on each found row adds it, 17 then 15; the list still comes out in code order.
    for (qint64 venda : {17, 15}) {
        ASSERT_TRUE(f->QuDocumentos->Locate(QStringLiteral("CODVEN"), venda));
        f->dxDBGrid1->setFocus();
        QTest::keyClick(f->dxDBGrid1, Qt::Key_Return);
    }
    EXPECT_EQ(f->Lista().Documentos(), (QList<qint64>{15, 17}));
    EXPECT_EQ(f->dxDBLookupEdit1->currentText(), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(dm->QuCliente->FieldByName(QStringLiteral("CODCLI"))->AsInteger(), 501);

    // The user picks another customer in the recipient box: it becomes the current customer
    // record and gets the invoice, with the other state's CFOP.
    f->dxDBLookupEdit1->setCurrentIndex(f->dxDBLookupEdit1->findText(QStringLiteral("BETO LIMA")));
    // Picking BETO LIMA in the box moves the data module's customer record to 502.
    EXPECT_EQ(dm->QuCliente->FieldByName(QStringLiteral("CODCLI"))->AsInteger(), 502);
    EXPECT_EQ(dm->QuCliente->FieldByName(QStringLiteral("NOMCLI"))->AsString(), QStringLiteral("BETO LIMA"));

    // The menu item again brings the same window to the front.
    principal->MenuItem(QStringLiteral("VendaGeraNFe1"))->trigger();
    // Triggering the item again returns the same form, its list intact.
    EXPECT_EQ(FormCatalog::instance().openForm(QStringLiteral("TFrmVendaGeraNFe")), f);
    EXPECT_EQ(f->Lista().Documentos(), (QList<qint64>{15, 17}));
    // Brought back to its own size, both lists still show whole dates and totals.
    principal->resize(1366, 768);
    QCoreApplication::processEvents();
    for (TDBGrid* grade : {f->dxDBGrid1, f->dxDBGrid2}) {
        SCOPED_TRACE(grade->objectName().toStdString());
        // Each date and total column must be at least as wide as its widest text plus 8 pixels.
        EXPECT_GE(grade->columnWidth(1), grade->fontMetrics().horizontalAdvance(QStringLiteral("12/05/2026")) + 8);
        EXPECT_GE(grade->columnWidth(3), grade->fontMetrics().horizontalAdvance(QStringLiteral("R$ 32,00")) + 8);
    }

    dialogs.answer(MsgResult::Yes);
    f->cxSelecionar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso."));
    // The invoice goes to 502 with COF2 331, BETO's city being in RJ and the company's in SP.
    // NUMEROPED 15 and the total of 64 match the first test.
    EXPECT_EQ(scalar("select concat(NUMENFS, ' ', CODCLI, ' ', CODCOF, ' ', NUMEROPED, ' ', VLRNFS) from nfsaida"),
              QStringLiteral("42 502 331 15 64"));
    EXPECT_TRUE(scalar("select DADICNFS from nfsaida").endsWith(QStringLiteral(".PEDIDO")));
    EXPECT_EQ(test::rows(*dm->Connect, "select CODPRO, QTDPRO, PREPRO, TOTPRO from nfsaidaprod order by CODPRO"),
              (QStringList{"1001|5|9,4|47", "1002|1,5|8|12", "1004|1|5|5"}));
    EXPECT_EQ(scalar("select count(*) from nfsaidanvenda"), QStringLiteral("2"));
    EXPECT_EQ(scalar("select count(*) from nfsaidavenc"), QStringLiteral("0"));
    EXPECT_EQ(scalar("select group_concat(CONFNFE order by CODVEN) from venda"), QStringLiteral("S,S,N"));
    EXPECT_EQ(scalar("select NUMENFS from config"), QStringLiteral("42"));

    const QString pasta = test::workDir() + QStringLiteral("/screens");
    QDir().mkpath(pasta);
    principal->resize(1366, 768);
    QCoreApplication::processEvents();
    // The whole main window is saved as a screenshot under the work folder's screens.
    EXPECT_TRUE(principal->grab().save(pasta + QStringLiteral("/vendageranfe-principal.png")));
}

} // namespace

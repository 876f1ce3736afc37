// The price windows on the real database: the scale file's records and what it leaves out,
// the five price adjustments (administrator only, only the products listed), and the safety
// copy's offer before the bulk tools open.

#include "registers/RegistersFixture.h"

#include "app/CopiaSeguranca.h"
#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/services/Session.h"
#include "data/DMDep.h"
#include "data/Schema.h"
#include "platform/core/Registry.h"
#include "platform/core/IniFile.h"
#include "products/depot/ListaDeposito.h"
#include "products/depot/UDeposito.h"
#include "products/prices/UConsultaPreco.h"
#include "products/prices/UListagem.h"
#include "support/TestDatabase.h"
#include "products/maintenance/UProdutoManutencao.h"
#include "products/prices/ArquivoBalanca.h"
#include "products/prices/ListaPrecos.h"
#include "products/prices/ReajustePreco.h"
#include "products/prices/UPrecos.h"
#include "support/RecordingSystemServices.h"
#include "platform/print/PdfDevice.h"
#include "platform/print/RenderedDocument.h"
#include "platform/forms/TDBNavigator.h"
#include "products/prices/JanelaProdutos.h"
#include "products/prices/UListagem.h"
#include "reports/PrintedTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QAction>
#include <algorithm>
#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QWheelEvent>

// Failures show texts as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace zedmar;
using namespace zedmar::products;
using namespace zedmar::test;

namespace {

// The window as a 1366 x 768 screen shows it.
void retrato(QWidget* w, const QString& nome)
{
    // showNormal clears any maximized or minimized state so the resize to 1366 x 768 takes effect,
    // and processEvents lets the layout settle before the window is grabbed.
    w->showNormal();
    w->resize(1366, 768);
    QCoreApplication::processEvents();
    // The picture goes into the folder named by ZEDMAR_TEST_WORK, under the name the caller gives.
    w->grab().save(qEnvironmentVariable("ZEDMAR_TEST_WORK") + u'/' + nome);
}

// A printed report kept as a PDF beside the pictures, to be read back and looked at.
void guardaPdf(const print::RenderedDocument& doc, const QString& nome)
{
    // The PDF is written into the same work folder as the window pictures.
    print::PdfDevice::write(doc, qEnvironmentVariable("ZEDMAR_TEST_WORK") + u'/' + nome);
}

// ---------------------------------------------------------------- scale records

TEST(ArquivoBalanca, RecordsAreFixedLengthAndWhatDoesNotFitIsListedNotCut)
{
    // Worked record for code "123" at 7.5: "250", then the code zero-padded to six digits
    // ("000123"), then the price in cents in six digits ("000750"), "000", the description padded
    // to 25, 25 blanks, a fixed 45-digit tail and CRLF. That is 3+6+6+3+25+25+45+2 = 115 bytes.
    const std::optional<QByteArray> r = RegistroBalanca({QStringLiteral("123"), Currency::parse(QStringLiteral("7.5")),
                                                         QStringLiteral("CANETA AZUL")});
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, QByteArray("250") + "000123" + "000750" + "000" + QByteArray("CANETA AZUL").leftJustified(25, ' ')
                      + QByteArray(25, ' ') + "000000000000011000000000000000000000000000000" + "\r\n");
    EXPECT_EQ(r->size(), 115);

    // Each case gives a code and a price, and the twelve bytes expected after the "250" prefix.
    // The cases show blanks trimmed (" 42 " becomes 000042), 1.005 written as 101 cents, and
    // 999999 / 9999.99 as the largest that fit. A code of seven digits, 12345.67 (seven digits of
    // cents), letters, an empty code, a sign or a decimal point in the code, and a negative price
    // must all give no record.
    const struct {
        const char* codigo;
        const char* preco;
        const char* campos; ///< positions 4-15, or "" when left out
    } casos[] = {
        {"123", "0.29", "000123000029"},   {"123", "1234.56", "000123123456"}, {"999999", "9999.99", "999999999999"},
        {" 42 ", "0", "000042000000"},     {"7", "1.005", "000007000101"},     {"1234567", "1", ""},
        {"123", "12345.67", ""},           {"12A", "1", ""},                   {"", "1", ""},
        {"-12", "1", ""},                  {"12", "-0.01", ""},                {"1.5", "1", ""},
    };
    for (const auto& c : casos) {
        const std::optional<QByteArray> registro
            = RegistroBalanca({QLatin1String(c.codigo), Currency::parse(QLatin1String(c.preco)), QStringLiteral("X")});
        // An empty expectation is the marker for "must be refused", so the record must be absent
        // and nothing else is checked.
        if (!*c.campos) {
            EXPECT_FALSE(registro) << c.codigo << " " << c.preco;
            continue;
        }
        ASSERT_TRUE(registro) << c.codigo << " " << c.preco;
        // Offset 3 skips the "250" prefix, and 12 bytes cover the six-digit code and the six-digit
        // price.
        EXPECT_EQ(registro->mid(3, 12), QByteArray(c.campos)) << c.codigo << " " << c.preco;
    }

    // A long description keeps its first 25 characters; the record keeps its length.
    const QByteArray longa = *RegistroBalanca({QStringLiteral("1"), Currency(1), QString(30, u'D')});
    // The description field starts at offset 18 (3+6+6+3). The 26 bytes read are the 25 kept 'D's
    // plus the first blank of the following blank field, which shows the cut happens at 25 and not
    // later.
    EXPECT_EQ(longa.mid(18, 26), QByteArray(25, 'D') + ' ');
    EXPECT_EQ(longa.size(), 115);

    // Three inputs: only the first fits. The file holds that one 115-byte record, and the other
    // two are listed as "code - description" in their input order instead of being cut.
    const ArquivoBalanca a = MontaArquivoBalanca({{QStringLiteral("1"), Currency(2), QStringLiteral("A")},
                                                   {QStringLiteral("1234567"), Currency(1), QStringLiteral("LONGO")},
                                                   {QStringLiteral("3"), Currency::parse(QStringLiteral("12345.67")), QStringLiteral("CARO")}});
    EXPECT_EQ(a.gravados, 1);
    EXPECT_EQ(a.conteudo.size(), 115);
    EXPECT_EQ(a.recusados, QStringList({QStringLiteral("1234567 - LONGO"), QStringLiteral("3 - CARO")}));
}

// ---------------------------------------------------------------- the windows

class Precos : public RegisterTest {
protected:
    // Each test gets an empty program home of its own, emptied product tables, two units, two
    // sections and two groups. The clock is fixed at 2025-02-01 09:05 and the last copy date is
    // set to that same day, so the safety-copy question is not asked. The screen size is fixed for
    // layout.
    void SetUp() override
    {
        RegisterTest::SetUp();
        home = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/precos");
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        ProgramHome::setRoot(home);
        for (const char* table : {"produto", "grupo", "secao", "unidade"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        exec(QStringLiteral("insert into unidade (CODUNI, DESUNI) values (1, 'UN'), (2, 'KG')"));
        exec(QStringLiteral("insert into secao (CODSEC, DESSEC) values (1, 'PAPELARIA'), (2, 'MERCEARIA')"));
        exec(QStringLiteral("insert into grupo (CODGRU, DESGRU, CODSEC) values (1, 'CANETAS', 1), (2, 'FRIOS', 2)"));
        Clock::setFixed(QDateTime(QDate(2025, 2, 1), QTime(9, 5)));
        exec(QStringLiteral("update config set DATABACKUP = '2025-02-01'"));
        TForm::setScreenSizeForTesting(QSize(1366, 768));
        // The shared queries get their design SQL back and are reopened, so a filter left by an
        // earlier test or window does not carry over, and they see the rows inserted above.
        for (const char* query : {"QuConfig", "QuUnidade", "QuSecao", "QuGrupo", "QuGrupoDetalhe", "QuProduto"}) {
            DM()->RestoreDesignSQL(QLatin1String(query));
            DM()->Query(QLatin1String(query))->Close();
            DM()->Query(QLatin1String(query))->Open();
        }
    }

    // The fixed clock, the program home root and the forced screen size are process-wide, so each
    // is reset here for the tests that follow.
    void TearDown() override
    {
        RegisterTest::TearDown();
        Clock::setFixed({});
        ProgramHome::setRoot(QString());
        TForm::setScreenSizeForTesting(QSize());
    }

    // Inserts one product. Its IDEPRO and CODIGO both get ide (%2 is used twice). The brand is
    // always 'ACME', stock 1, wholesale price 0 and MOBILEATUALIZA 'N'. The values are pasted into
    // the SQL text by QString::arg. Each arg call fills the lowest marker still present, so the
    // last one fills %10.
    static void produto(int codpro, const QString& ide, const QString& des, double preco, double custo = 0,
                        double margem = 0, int sec = 1, int grp = 1, int uni = 1, const QString& invisivel = QStringLiteral("N"))
    {
        exec(QStringLiteral("insert into produto (CODPRO, IDEPRO, CODIGO, DESPRO, MARPRO, CODUNI, CODSEC, CODGRU, QTDPRO, "
                            "PREPRO, CUSPRO, LUCPRO, ATAPRO, MOBILEATUALIZA, INVISIVEL) values "
                            "(%1, '%2', '%2', '%3', 'ACME', %4, %5, %6, 1, %7, %8, %9, 0, 'N', '%10')")
                 .arg(codpro)
                 .arg(ide, des)
                 .arg(uni)
                 .arg(sec)
                 .arg(grp)
                 .arg(preco)
                 .arg(custo)
                 .arg(margem)
                 .arg(invisivel));
    }

    static QString arquivoBalanca()
    {
        QFile f(ProgramHome::resolve(TFrmGeraArqToledo::Arquivo()));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<none>");
    }

    QString home;
};

// Five products. 1 fits. 2's code has seven digits. 3's price needs seven digits of cents. 4 is
// hidden, has a quote in its name and costs 0.29. 5 is in the other section with unit KG. Five
// grid rows means hidden products are listed too.
TEST_F(Precos, TheScaleFileWritesTheListedProductsInTheirOrderAndNamesThoseLeftOut)
{
    produto(1, QStringLiteral("123"), QStringLiteral("CANETA AZUL"), 7.5);
    produto(2, QStringLiteral("1234567"), QStringLiteral("CANETA LONGA"), 1);
    produto(3, QStringLiteral("45"), QStringLiteral("CANETA OURO"), 12345.67);
    produto(4, QStringLiteral("46"), QStringLiteral("CANETA \"VERDE\""), 0.29, 0, 0, 1, 1, 1, QStringLiteral("S"));
    produto(5, QStringLiteral("47"), QStringLiteral("QUEIJO"), 30, 0, 0, 2, 2, 2);
    auto* form = new TFrmGeraArqToledo(nullptr);
    form->resize(1366, 768);
    activate(form);
    retrato(form, QStringLiteral("GeraArqToledo.png"));
    EXPECT_EQ(form->RxDBGrid2->model()->rowCount(), 5);

    // A quote in the search is searched as itself; hidden products are listed.
    typeInto(form->Edit1, QStringLiteral("\"VERDE"));
    // Only product 4's description contains "VERDE, so exactly one row proves the quote did not
    // break the search.
    EXPECT_EQ(form->RxDBGrid2->model()->rowCount(), 1);

    // Section PAPELARIA, text "CANETA": the section's products by description.
    typeInto(form->Edit1, QString());
    // The activated signal is emitted by hand because setCurrentIndex alone does not emit it, and
    // the window filters on activation.
    form->RxDBLookupCombo1->setCurrentIndex(form->RxDBLookupCombo1->findText(QStringLiteral("PAPELARIA")));
    emit form->RxDBLookupCombo1->activated(form->RxDBLookupCombo1->currentIndex());
    EXPECT_FALSE(form->cxCheckBox2->isChecked());
    typeInto(form->Edit1, QStringLiteral("CANETA"));
    // Products 1 to 4 are in PAPELARIA and all contain "CANETA". QUEIJO is in MERCEARIA.
    EXPECT_EQ(form->RxDBGrid2->model()->rowCount(), 4);

    // The "Preço" title: ascending, the next click descending.
    form->RxDBGrid2TitleBtnClick(7);
    form->cxSelecionar->click();
    const QString arquivo = arquivoBalanca();
    ASSERT_EQ(arquivo.size(), 2 * 115) << arquivo.toStdString();
    // Worked prefix for product 4: "250" + "000046" + "000029" (0.29 in cents) + "000" + the
    // description, whose double quotes are written as they are.
    EXPECT_TRUE(arquivo.startsWith(QStringLiteral("250000046000029000CANETA \"VERDE\""))) << arquivo.toStdString();
    EXPECT_EQ(arquivo.mid(115, 43), QStringLiteral("250000123000750000") + QStringLiteral("CANETA AZUL").leftJustified(25, u' '));
    // The two products left out are named in the final message, as "code - description".
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("1234567 - CANETA LONGA"))) << dialogs.last().text.toStdString();
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("45 - CANETA OURO")));

    // The second click on the same title reverses the order. Product 1 (code 123, 7.5) now comes
    // before product 4 among the written records.
    form->RxDBGrid2TitleBtnClick(7);
    form->cxSelecionar->click();
    EXPECT_TRUE(arquivoBalanca().startsWith(QStringLiteral("250000123000750000CANETA AZUL")));

    // The unit filter.
    form->RxDBLookupCombo3->setCurrentIndex(form->RxDBLookupCombo3->findText(QStringLiteral("KG")));
    emit form->RxDBLookupCombo3->activated(form->RxDBLookupCombo3->currentIndex());
    // Product 5 is the only product with unit 2, KG.
    EXPECT_EQ(form->RxDBGrid2->model()->rowCount(), 1);

    // Closing leaves the shared list on every product.
    form->cxButton5->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(DM()->QuProduto->RecordCount(), 5);
}

// Worked cases. Preco adds x% to the price (19.90 → 21.89, and -10% of 20 gives 18). PrecoMargem
// raises the price and recomputes the margin on cost: 11 over cost 8 gives 37.5, and a cost of 0
// gives margin 0. Margem sets the margin and the price from cost: cost 10 at 30 gives 13. Custo
// raises the cost and reprices at the stored margin: 11 × 1.5 = 16.5. Atacado sets wholesale x%
// below price. A negative cost or price leaves the product alone.
TEST(ReajustePreco, EachModeGivesItsNewValues)
{
    using M = ModoReajuste;
    const struct {
        M modo;
        double x, preco, custo, margem;
        const char* esperado; ///< "column=value ..." or "" when left alone
    } casos[] = {
        {M::Preco, 10, 19.90, 0, 0, "prepro=21.89"},
        {M::Preco, 10, 0, 0, 0, "prepro=0"},
        {M::PrecoMargem, 10, 10, 8, 0, "LUCPRO=37.5 prepro=11"},
        {M::PrecoMargem, 10, 10, 0, 0, "LUCPRO=0 prepro=11"},
        {M::Margem, 30, 50, 10, 5, "LUCPRO=30 prepro=13"},
        {M::Margem, 30, 50, 0, 5, "LUCPRO=30 prepro=0"},
        {M::Margem, 30, 50, -1, 5, ""},
        {M::Custo, 10, 1, 10, 50, "CUSPRO=11 prepro=16.5"},
        {M::Custo, 10, 1, 10, 33.33, "CUSPRO=11 prepro=14.6663"},
        {M::Custo, 10, 1, -2, 50, ""},
        {M::Atacado, 10, 20, 0, 0, "ATAPRO=18"},
        {M::Atacado, 10, -1, 0, 0, ""},
        {M::Preco, -10, 20, 0, 0, "prepro=18"},
    };
    for (const auto& c : casos) {
        const std::optional<NovosValores> novos = CalculaReajuste(c.modo, c.x, {c.preco, c.custo, c.margem});
        QStringList texto;
        // An absent result prints as an empty text, which matches the "" cases. Ten significant
        // digits keep results such as 14.6663 readable.
        if (novos)
            for (const auto& [coluna, valor] : *novos)
                texto << coluna + u'=' + QString::number(valor.toDouble(), 'g', 10);
        EXPECT_EQ(texto.join(u' '), QLatin1String(c.esperado)) << int(c.modo) << " " << c.x << " " << c.preco;
    }
}

// Two pens at costs 8 and no margin, and QUEIJO in section 2, group 2, with cost 10 and margin 50.
class AlteraPreco : public Precos {
protected:
    void SetUp() override
    {
        Precos::SetUp();
        produto(1, QStringLiteral("1"), QStringLiteral("CANETA AZUL"), 19.90, 8, 0);
        produto(2, QStringLiteral("2"), QStringLiteral("CANETA PRETA"), 10, 8, 0);
        produto(3, QStringLiteral("3"), QStringLiteral("QUEIJO"), 20, 10, 50, 2, 2);
        form = new TFrmAlteraPreco(nullptr);
        form->resize(1366, 768);
        activate(form);
    }
    // The radio buttons and percentage boxes are indexed from zero, so mode n uses slot n-1. The
    // Yes is queued before the click because the window asks for confirmation.
    void reajusta(int modo, double x)
    {
        form->RadioButton[modo - 1]->click();
        form->Percentual[modo - 1]->setValue(x);
        dialogs.answer(MsgResult::Yes);
        form->cxSelecionar->click();
    }
    // One "code:price/cost/margin/wholesale/mobile flag" entry per product, ordered by code.
    // Adding 0e0 turns the rounded decimals into doubles, so 21.8900 prints as 21.89.
    static QString precos()
    {
        return scalar(QStringLiteral("select group_concat(concat(codpro, ':', round(prepro, 4) + 0e0, '/', round(cuspro, 4) + 0e0, "
                                     "'/', round(lucpro, 4) + 0e0, '/', atapro + 0e0, '/', MOBILEATUALIZA) order by codpro "
                                     "separator ' ') from produto"));
    }
    TFrmAlteraPreco* form = nullptr;
};

// Only the two pens are listed, so only they change. 19.90 × 1.1 = 21.89 and 10 × 1.1 = 11. Both
// get the phone-app flag S, and QUEIJO keeps 20 and N.
TEST_F(AlteraPreco, OnlyTheListedProductsAreAdjustedAndOnlyByTheAdministrator)
{
    retrato(form, QStringLiteral("AlteraPreco.png"));
    typeInto(form->Edit1, QStringLiteral("CANETA"));
    ASSERT_EQ(form->RxDBGrid2->model()->rowCount(), 2);
    reajusta(1, 10);
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("ATENÇÃO! Os reajustes aplicam-se somente aos produtos listados acima."),
                                               QStringLiteral("Confirma atualização ?"), QStringLiteral("Operação efetuada com sucesso.")}));
    EXPECT_EQ(precos(), QStringLiteral("1:21.89/8/0/0/S 2:11/8/0/0/S 3:20/10/50/0/N"));

    // Choosing mode 2 clears the box of mode 1; a box at 0 adjusts nothing.
    form->RadioButton[1]->click();
    // Choosing mode 2 emptied mode 1's box, and with every box at 0 the selection reports that no
    // adjustment was given.
    EXPECT_EQ(form->Percentual[0]->value(), 0);
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    form->cxSelecionar->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Nenhum reajuste foi informado."));

    // Another window in between: coming back lists the same products again.
    QWidget outra;
    activate(&outra);
    // While another window is active, the shared product query lists all three products. Coming
    // back restores the window's two-product search.
    EXPECT_EQ(DM()->QuProduto->RecordCount(), 3);
    activate(form);
    EXPECT_EQ(form->RxDBGrid2->model()->rowCount(), 2);
    // Mode 5 sets wholesale 10% below the current prices: 21.89 × 0.9 = 19.701, stored as 19.7,
    // and 11 × 0.9 = 9.9.
    reajusta(5, 10);
    EXPECT_EQ(precos(), QStringLiteral("1:21.89/8/0/19.7/S 2:11/8/0/9.9/S 3:20/10/50/0/N"));

    // Modes 3 and 4 on the other product alone.
    typeInto(form->Edit1, QStringLiteral("QUEIJO"));
    // The search now lists only QUEIJO. Cost +10%: 10 → 11, price 11 × 1.5 = 16.5. The third
    // space-separated entry is product 3's.
    reajusta(4, 10);
    EXPECT_EQ(precos().section(u' ', 2), QStringLiteral("3:16.5/11/50/0/S"));
    // Margin set to 30 on cost 11 gives 11 × 1.3 = 14.3.
    reajusta(3, 30);
    EXPECT_EQ(precos().section(u' ', 2), QStringLiteral("3:14.3/11/30/0/S"));
    // Price +10%: 14.3 × 1.1 = 15.73, and the margin on cost becomes (15.73 − 11) / 11 = 43%.
    reajusta(2, 10);
    EXPECT_EQ(precos().section(u' ', 2), QStringLiteral("3:15.73/11/43/0/S"));

    // Not the administrator: refused, nothing changes.
    const int usuario = Session::current().user();
    exec(QStringLiteral("insert ignore into usuario (CODUSU, NOMUSU) values (2, 'CAIXA')"));
    Session::current().begin(DM()->Connect, 2, QStringLiteral("L"));
    const QString antes = precos();
    dialogs.clear();
    reajusta(1, 50);
    Session::current().begin(DM()->Connect, usuario, QStringLiteral("L"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Somente o administrador do sistema tem acesso a este recurso.")});
    EXPECT_EQ(precos(), antes);
}

// The forms are re-registered so that opening the adjustment window runs its opening check. With
// the last copy dated today (set in SetUp), nothing is asked.
TEST_F(Precos, TheSafetyCopyIsOfferedOnceADayOnTheServerAndOnlyNamedOnATerminal)
{
    // Today's copy is made: the window opens without a word.
    FormCatalog::instance().clear();
    registerPriceForms();
    (new TFrmAlteraPreco(nullptr))->Close();
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // Not today: the question; No opens the window and keeps the date.
    exec(QStringLiteral("update config set DATABACKUP = '2025-01-31'"));
    dialogs.answer(MsgResult::No);
    auto* form = new TFrmAlteraPreco(nullptr);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("ATENÇÂO"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Deseja que o ZDMR faça um Backup antes de prosseguir ? \"Recomendado.\""));
    EXPECT_TRUE(form->isVisible());
    form->Close();
    // Answering No leaves the stored copy date unchanged.
    EXPECT_EQ(scalar(QStringLiteral("select cast(DATABACKUP as char) from config")), QStringLiteral("2025-01-31"));

    // A terminal: the notice only.
    const int usuario = Session::current().user();
    // On a session of kind "T", only the notice about the server is shown, and the copy date is
    // still untouched.
    Session::current().begin(DM()->Connect, usuario, QStringLiteral("T"));
    dialogs.clear();
    OfereceCopiaSeguranca(nullptr);
    Session::current().begin(DM()->Connect, usuario, QStringLiteral("L"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Por precaução faça o backup dos dados no SERVIDOR antes de prosseguir, "
                                                             "pois os processos aqui executados serão irreversíveis.")});
    EXPECT_EQ(scalar(QStringLiteral("select cast(DATABACKUP as char) from config")), QStringLiteral("2025-01-31"));
}

} // namespace

TEST(CopiaSeguranca, TheCopysFolderIsNamedByTheDayAndTheMinute)
{
    // 2025-02-01 09:05 gives a folder ending in "Data5_" + day, month and four-digit year + "-" +
    // hour and minute.
    EXPECT_TRUE(PastaCopiaDados(QDateTime(QDate(2025, 2, 1), QTime(9, 5))).endsWith(QStringLiteral("Data5_01022025-09-05")))
        << PastaCopiaDados(QDateTime(QDate(2025, 2, 1), QTime(9, 5))).toStdString();
}

// A small JPEG photo's bytes.
QByteArray fotoJpeg()
{
    // An 8 x 6 red image encoded as JPEG into memory through a QBuffer, so no file is needed to
    // store a photo.
    QImage imagem(8, 6, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "JPG");
    return bytes;
}

// Product 5's stored path climbs out of the photo folder with "..", and only it has stored photo
// bytes. Product 6 points at a file that does not exist and has no stored copy.
TEST_F(Precos, ThePriceWindowsShowAListedProductsPhotoAndRestoreItOnlyIntoThePhotoFolder)
{
    produto(5, QStringLiteral("F5"), QStringLiteral("CANETA COM FOTO"), 3);
    produto(6, QStringLiteral("F6"), QStringLiteral("CANETA SEM FOTO"), 3);
    // The stored path points outside the photo folder: the copy still lands only under it.
    exec(QStringLiteral("update produto set FOTPRO = 'C:\\\\Zedmar\\\\..\\\\outra\\\\foto.jpg', FOTCONFPRO = 'S' where CODPRO = 5"));
    exec(QStringLiteral("update produto set FOTPRO = 'C:\\\\Zedmar\\\\Fotos\\\\6.jpg' where CODPRO = 6"));
    exec(QStringLiteral("delete from produtofoto"));
    TADOQuery guarda(nullptr, DM()->Connect);
    guarda.SQL.Add(QStringLiteral("insert into produtofoto (CODPRO, FOTO) values (5, :foto)"));
    // The photo bytes go in as a bound parameter.
    guarda.ParamByName(QStringLiteral("foto")).setValue(fotoJpeg());
    guarda.ExecSQL();

    // Both windows share the list base. noWindows records whether the window's pop-up has the
    // "Mostrar Foto no Windows" action: Listagem has it and AlteraPreco does not.
    const struct {
        const char* nome;
        std::function<TFrmListaProdutosBase*()> abre;
        bool noWindows; ///< the pop-up's "Mostrar Foto no Windows"
    } janelas[] = {
        {"AlteraPreco", [] { return new TFrmAlteraPreco(nullptr); }, false},
        {"Listagem", [] { return new TFrmListagem(nullptr); }, true},
    };
    // The expected copy is Fotos\5.jpg under the program home, named by the product code rather
    // than by the stored path.
    const QString foto = ProgramHome::resolve(QStringLiteral("C:\\Zedmar\\Fotos\\5.jpg"));
    for (const auto& j : janelas) {
        // The program home is emptied for each window, so the second window cannot pass on the
        // file the first one wrote.
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        RecordingSystemServices sistema;
        dialogs.clear();
        TFrmListaProdutosBase* form = j.abre();
        activate(form);
        ASSERT_NE(form->Image1, nullptr) << j.nome;
        EXPECT_EQ(form->PopupMenu1->findChild<QAction*>(QStringLiteral("MostrarFotonoWindows1")) != nullptr, j.noWindows) << j.nome;
        typeInto(form->Edit1, QStringLiteral("CANETA"));
        ASSERT_EQ(form->RxDBGrid2->model()->rowCount(), 2) << j.nome;

        // A cell click on the product: the stored copy written as the product's photo, shown.
        ASSERT_TRUE(form->Lista()->Locate(QStringLiteral("CODPRO"), 5));
        // The cell click on product 5 writes the stored bytes to the photo folder and shows them.
        // The next two checks prove nothing was written at the stored path outside it.
        form->RxDBGrid2CellClick();
        EXPECT_TRUE(QFileInfo(foto).isFile()) << j.nome;
        EXPECT_FALSE(QFileInfo::exists(ProgramHome::resolve(QStringLiteral("C:\\Zedmar\\..\\outra\\foto.jpg")))) << j.nome;
        EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/../outra"))) << j.nome;
        EXPECT_FALSE(form->Image1->pixmap().isNull()) << j.nome;
        // FOTCONFPRO "S": the system's viewer.
        form->MostrarFoto1Click();
        EXPECT_EQ(sistema.opened, QList<QUrl>{QUrl::fromLocalFile(foto)}) << j.nome;

        // No file and no stored copy.
        ASSERT_TRUE(form->Lista()->Locate(QStringLiteral("CODPRO"), 6));
        // Product 6 has neither a file nor a stored copy: the window shows the message and hands
        // nothing more to the system.
        form->MostrarFoto1Click();
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Foto não encontrada.")}) << j.nome;
        EXPECT_EQ(sistema.opened.size(), 1) << j.nome;
        form->Close();
        QCoreApplication::processEvents();
    }
}

// ---------------------------------------------------------------- maintenance

namespace {

class Manutencao : public Precos {};

// Product 31 is the right one and 100 its duplicate. Each item table holds one row for 100 and one
// for an unrelated code 7, which must stay.
TEST_F(Manutencao, TheMergeRepointsTheNineItemTablesTogetherAndDeletesOnlyAfterYes)
{
    produto(31, QStringLiteral("31"), QStringLiteral("CANETA AZUL"), 2);
    produto(100, QStringLiteral("100"), QStringLiteral("CANETA AZUL DUPLICADA"), 2);
    for (const QString& t : TabelasItensProduto()) {
        exec(QStringLiteral("delete from ") + t);
        exec(QStringLiteral("insert into ") + t + QStringLiteral(" (CODPRO) values (100), (7)"));
    }
    // Shows, per item table, the sorted product codes, so any partial move shows up in one text.
    const auto repontados = [] {
        QStringList r;
        for (const QString& t : TabelasItensProduto())
            r << t + u'=' + scalar(QStringLiteral("select group_concat(CODPRO order by CODPRO) from ") + t);
        return r.join(u' ');
    };
    const QString antes = repontados();

    // Refused: equal codes, codes that are not numbers; nothing moves.
    for (const auto& [certo, errado] : {std::pair{"31", "31"}, std::pair{"31", "100 or 1=1"}, std::pair{"abc", "100"}}) {
        auto* form = new TFrmProdutoManutencao(nullptr);
        dialogs.clear();
        dialogs.answer(MsgResult::Yes).type(QLatin1String(certo)).type(QLatin1String(errado));
        form->cxButton2->click();
        EXPECT_EQ(repontados(), antes) << certo << " " << errado;
        EXPECT_EQ(dialogs.pending(), 0);
        form->Close();
    }

    // A failing table leaves every table as it was.
    exec(QStringLiteral("alter table osprod add constraint so_31 check (CODPRO <> 31)"));
    EXPECT_ANY_THROW(ReapontaItensProduto(*DM()->Connect, 31, 100));
    exec(QStringLiteral("alter table osprod drop constraint so_31"));
    EXPECT_EQ(repontados(), antes);

    auto* form = new TFrmProdutoManutencao(nullptr);
    form->resize(1366, 768);
    activate(form);
    retrato(form, QStringLiteral("ProdutoManutencao.png"));
    dialogs.clear();
    // Yes to start, the two codes, Yes to the summary of both products, then No to deleting the
    // duplicate. Every table ends with 7 and 31, and product 100 still exists.
    dialogs.answer(MsgResult::Yes).type(QStringLiteral("31")).type(QStringLiteral("100")).answer(MsgResult::Yes).answer(MsgResult::No);
    form->cxButton2->click();
    EXPECT_TRUE(dialogs.messages().contains(QStringLiteral("Produto Correto/Ativo:  31 | 31 | CANETA AZUL\r\n\r\nProduto Errado/Duplicado:  "
                                                           "100 | 100 | CANETA AZUL DUPLICADA")))
        << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso."));
    QStringList esperado;
    for (const QString& t : TabelasItensProduto())
        esperado << t + QStringLiteral("=7,31");
    EXPECT_EQ(repontados(), esperado.join(u' '));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produto where CODPRO = 100")), QStringLiteral("1"));

    // Again with Yes to the deletion.
    dialogs.answer(MsgResult::Yes).type(QStringLiteral("31")).type(QStringLiteral("100")).answer(MsgResult::Yes).answer(MsgResult::Yes);
    form->cxButton2->click();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produto where CODPRO = 100")), QStringLiteral("0"));
    for (const QString& t : TabelasItensProduto())
        exec(QStringLiteral("delete from ") + t);
}

TEST_F(Manutencao, ChecksAndBulkRewritesWorkOnTheListedProductsOnly)
{
    // Products 1 and 2 share the factory code A1. Product 3 is hidden. Product 1's GTIN has 13
    // digits and product 2's has 11.
    produto(1, QStringLiteral("A1"), QStringLiteral("CANETA"), 2);
    produto(2, QStringLiteral("A1"), QStringLiteral("LAPIS"), 3);
    produto(3, QStringLiteral("B2"), QStringLiteral("BORRACHA"), 4, 0, 0, 1, 1, 1, QStringLiteral("S"));
    exec(QStringLiteral("update produto set CODIGO = '1', cEAN = '7891234567895', QTDPRO = 8 where CODPRO = 1"));
    exec(QStringLiteral("update produto set CODIGO = 'I2', cEAN = '12345678901', QTDPRO = 8 where CODPRO = 2"));
    auto* form = new TFrmProdutoManutencao(nullptr);
    activate(form);

    // Entry 1 lists duplicate factory codes: one row, and the search column becomes
    // produto.idepro.
    form->ComboBox1->setCurrentIndex(1); // duplicate barcodes
    form->cxButton9->click();
    EXPECT_EQ(form->RxDBGrid2->model()->rowCount(), 1);
    EXPECT_EQ(form->Coluna(), QStringLiteral("produto.idepro"));
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Todos os produtos listados abaixo estão com os Códigos de Barras")));
    // Entry 3 lists hidden products, and column 3 shows the description.
    form->ComboBox1->setCurrentIndex(3); // hidden products
    form->cxButton9->click();
    EXPECT_EQ(form->RxDBGrid2->CellText(0, 3), QStringLiteral("BORRACHA"));

    // Listed: CANETA and LAPIS. The supplier's GTIN goes in only where it is longer than 11.
    form->cxCheckBox1->setChecked(true);
    typeInto(form->Edit1, QStringLiteral("A"));
    ASSERT_EQ(form->RxDBGrid2->model()->rowCount(), 2);
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    form->cxButton4->click();
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(CODPRO, ':', IDEPRO, '/', CODIGO) order by CODPRO) from produto")),
              QStringLiteral("1:7891234567895/A1,2:A1/I2,3:B2/B2"));
    dialogs.answer(MsgResult::Yes);
    // Zeroing the stock touches only the two listed products: 8 and 8 become 0, and product 3
    // keeps 1.
    form->cxButton3->click();
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(QTDPRO order by CODPRO) from produto")), QStringLiteral("0,0,1"));
    // Answering No to cxButton6 leaves product 2's factory code as it was.
    dialogs.answer(MsgResult::No);
    form->cxButton6->click();
    EXPECT_EQ(scalar(QStringLiteral("select IDEPRO from produto where CODPRO = 2")), QStringLiteral("A1"));
}

// ---------------------------------------------------------------- price lists

TEST_F(Manutencao, TheNavigatorSavesTheRowForThePhoneAndPrintPrintsTheListedProducts)
{
    produto(1, QStringLiteral("F1"), QStringLiteral("CANETA AZUL"), 2);
    produto(2, QStringLiteral("F2"), QStringLiteral("CANETA PRETA"), 3);
    produto(3, QStringLiteral("F3"), QStringLiteral("QUEIJO"), 20);
    QList<print::RenderedDocument> docs;
    // The preview hook is replaced so each printed document is kept instead of shown. It captures
    // the local list by reference.
    PreviewLista = [&docs](print::RenderedDocument& d, QWidget*) { docs << d; };
    auto* form = new TFrmProdutoManutencao(nullptr);
    activate(form);
    typeInto(form->Edit1, QStringLiteral("CANETA"));
    ASSERT_EQ(form->RxDBGrid2->model()->rowCount(), 2);

    // "Alterar", then "Gravar": the change is posted and marked for the phone app.
    ASSERT_TRUE(form->Lista()->Locate(QStringLiteral("CODPRO"), 2));
    // Edit and post through the navigator. Only the posted row gets MOBILEATUALIZA 'S', and
    // product 1 keeps 'N'.
    form->cxDBNavigator1->BtnClick(TDBNavigator::nbEdit);
    form->Lista()->FieldByName(QStringLiteral("PREPRO"))->setAsFloat(4.5);
    form->cxDBNavigator1->BtnClick(TDBNavigator::nbPost);
    EXPECT_EQ(scalar(QStringLiteral("select concat(PREPRO + 0e0, '/', MOBILEATUALIZA) from produto where CODPRO = 2")), QStringLiteral("4.5/S"));
    EXPECT_EQ(scalar(QStringLiteral("select MOBILEATUALIZA from produto where CODPRO = 1")), QStringLiteral("N"));

    // The print: the listed products, as the grid holds them, and their count.
    form->cxDBNavigator1Imprimir->click();
    // The hook is cleared before any ASSERT can leave the test, so it never refers to this test's
    // list after it ends.
    PreviewLista = {};
    ASSERT_EQ(docs.size(), 1);
    guardaPdf(docs.last(), QStringLiteral("ProdutoManutencao.pdf"));
    // The report prints the two listed pens in grid order and their count, 2.
    EXPECT_EQ(test::printed(docs.last(), QStringLiteral("txtDespro")), QStringList({QStringLiteral("CANETA AZUL"), QStringLiteral("CANETA PRETA")}));
    EXPECT_EQ(test::printed(docs.last(), QStringLiteral("varRegistros")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(test::printed(docs.last(), QStringLiteral("lblTitulo")), QStringList{QStringLiteral("Relatório de Produtos")});
    EXPECT_EQ(form->cxButton8->toolTip(), QStringLiteral("Editar Relatório"));
    form->Close();
}

TEST(ListaPrecos, ThePercentageRoundsByTheAbntRuleFromTheStoredPrice)
{
    const struct {
        double preco, p, lista, margem;
    } casos[] = {{19.99, 10, 21.99, 10}, {10.05, -10, 9.04, -10}, {0, 10, 0, 0}, {12.5, 0, 12.5, 0}, {-1, 10, -1, 0}};
    for (const auto& c : casos) {
        const PrecoLista r = PrecoDaLista(c.preco, c.p);
        EXPECT_DOUBLE_EQ(r.preco, c.lista) << c.preco << " " << c.p;
        EXPECT_DOUBLE_EQ(r.margem, c.margem) << c.preco << " " << c.p;
    }
    // The list name is its number, the date as dd/MM/yy hh:mm, and the upper-cased description,
    // joined by " - ".
    EXPECT_EQ(NomeDaLista(4, QDateTime(QDate(2025, 2, 1), QTime(9, 5)), QStringLiteral("Lista ( 4 )")),
              QStringLiteral("4 - 01/02/25 09:05 - LISTA ( 4 )"));
}

class Listas : public Precos {};

TEST_F(Listas, ItemsAreAddedOnceRepricedFromTheirStoredPriceAndDeletedWithTheirList)
{
    produto(1, QStringLiteral("1"), QStringLiteral("CANETA"), 19.99);
    produto(2, QStringLiteral("2"), QStringLiteral("LAPIS"), 10.05);
    exec(QStringLiteral("delete from listagemprod"));
    exec(QStringLiteral("delete from listagem"));
    exec(QStringLiteral("insert into listagem (CODLIS, DESCRICAO) values (1, 'A'), (2, 'B')"));
    // Adding product 1 to list 1 a second time returns false even at another percentage, while
    // list 2 can still take product 1.
    EXPECT_TRUE(InsereItemLista(*DM()->Connect, 1, 1, 10));
    EXPECT_TRUE(InsereItemLista(*DM()->Connect, 1, 2, -10));
    EXPECT_FALSE(InsereItemLista(*DM()->Connect, 1, 1, 0));
    EXPECT_TRUE(InsereItemLista(*DM()->Connect, 2, 1, 0));
    // One "code:base/price/margin/unit" entry per item of the given list.
    const auto itens = [](int lista) {
        return scalar(QStringLiteral("select group_concat(concat(CODPRO, ':', PRECODODIA, '/', PRECOALTERADO, '/', MARGEM, '/', UN) "
                                     "order by CODPRO) from listagemprod where CODLIS = %1")
                          .arg(lista));
    };
    EXPECT_EQ(itens(1), QStringLiteral("1:19.99/21.99/10/UN,2:10.05/9.04/-10/UN"));
    EXPECT_EQ(itens(2), QStringLiteral("1:19.99/19.99/0/UN"));

    // Later price changes of the product do not move the base.
    exec(QStringLiteral("update produto set PREPRO = 50"));
    ReajustaItensLista(*DM()->Connect, 1, 0);
    EXPECT_EQ(itens(1), QStringLiteral("1:19.99/19.99/0/UN,2:10.05/10.05/0/UN"));
    ReajustaItensLista(*DM()->Connect, 1, 10);
    EXPECT_EQ(itens(1), QStringLiteral("1:19.99/21.99/10/UN,2:10.05/11.06/10/UN"));

    // Deleting list 1 removes its items and header. List 2 and its item stay.
    ExcluiLista(*DM()->Connect, 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from listagemprod where CODLIS = 1")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(CODLIS) from listagem")), QStringLiteral("2"));
    EXPECT_EQ(itens(2), QStringLiteral("1:19.99/19.99/0/UN"));
}

// ---------------------------------------------------------------- depot

TEST_F(Listas, AListPrintsItsTitleObservationAndItemsAndItsQuantitiesOnlyWhenAsked)
{
    produto(1, QStringLiteral("F1"), QStringLiteral("CANETA PRETA"), 19.99);
    produto(2, QStringLiteral("F2"), QStringLiteral("CANETA AZUL"), 10.05);
    exec(QStringLiteral("delete from listagemprod"));
    exec(QStringLiteral("delete from listagem"));
    DM()->Query(QStringLiteral("QuListagem"))->Close();
    DM()->Query(QStringLiteral("QuListagem"))->Open();
    QList<print::RenderedDocument> docs;
    PreviewLista = [&docs](print::RenderedDocument& d, QWidget*) { docs << d; };
    auto* form = new TFrmListagem(nullptr);
    activate(form);
    // The typed text names the new list. The two answers to the insertion are Yes, then No.
    dialogs.type(QStringLiteral("Balcao"));
    form->cxNovaLista->click();
    typeInto(form->Edit1, QStringLiteral("CANETA"));
    dialogs.answer(MsgResult::Yes).answer(MsgResult::No);
    form->cxInserir->click();

    // Without "Imprimir Qtd.": the typed title and observation, the items by description.
    {
        // The print dialog offers the list's stored name as the title. The title is edited here
        // and the quantities box is cleared before printing.
        TFrmListagemImprime imprime(form, form->ListaAtual());
        EXPECT_EQ(imprime.Edit1->text(), QStringLiteral("1 - 01/02/25 09:05 - BALCAO"));
        retrato(&imprime, QStringLiteral("ListagemImprime.png"));
        imprime.Edit1->setText(QStringLiteral("OFERTAS DA SEMANA"));
        imprime.Memo1->setPlainText(QStringLiteral("Preços válidos até sábado"));
        imprime.cxCheckBox3->setChecked(false);
        imprime.Imprimir();
        ASSERT_EQ(docs.size(), 1);
        const print::RenderedDocument& d = docs.last();
        EXPECT_EQ(test::printed(d, QStringLiteral("ppLabel2")), QStringList{QStringLiteral("OFERTAS DA SEMANA")});
        EXPECT_EQ(test::printed(d, QStringLiteral("ppMemo1")), QStringList{QStringLiteral("Preços válidos até sábado")});
        // Items come out by description, so AZUL (10,05) prints before PRETA (19,99). With
        // quantities off, the quantity and unit fields print nothing.
        EXPECT_EQ(test::printed(d, QStringLiteral("txtDespro")), QStringList({QStringLiteral("CANETA AZUL"), QStringLiteral("CANETA PRETA")}));
        EXPECT_EQ(test::printed(d, QStringLiteral("txtPreco")), QStringList({QStringLiteral("R$ 10,05"), QStringLiteral("R$ 19,99")}));
        EXPECT_TRUE(test::printed(d, QStringLiteral("ppDBText138")).isEmpty());
        EXPECT_TRUE(test::printed(d, QStringLiteral("ppLabel14")).isEmpty());
        // The observation is stored, the title is not.
        EXPECT_EQ(scalar(QStringLiteral("select concat(DESCRICAO, '|', OBS) from listagem")),
                  QStringLiteral("1 - 01/02/25 09:05 - BALCAO|Preços válidos até sábado"));

        // With quantities on, each item prints quantity 1 and unit UN.
        imprime.cxCheckBox3->setChecked(true);
        imprime.Imprimir();
        ASSERT_EQ(docs.size(), 2);
        guardaPdf(docs.last(), QStringLiteral("Listagem.pdf"));
        EXPECT_EQ(test::printed(docs.last(), QStringLiteral("ppDBText138")), QStringList({QStringLiteral("1"), QStringLiteral("1")}));
        EXPECT_EQ(test::printed(docs.last(), QStringLiteral("ppDBText137")), QStringList({QStringLiteral("UN"), QStringLiteral("UN")}));
    }

    // The product list's own print: what the grid lists.
    form->cxButton3->click();
    PreviewLista = {};
    ASSERT_EQ(docs.size(), 3);
    guardaPdf(docs.last(), QStringLiteral("ListaPreco.pdf"));
    EXPECT_EQ(test::printed(docs.last(), QStringLiteral("txtDespro")), QStringList({QStringLiteral("CANETA AZUL"), QStringLiteral("CANETA PRETA")}));
    EXPECT_EQ(test::printed(docs.last(), QStringLiteral("varSomaPreco")), QStringList{QStringLiteral("R$ 30,04")});

    // Closing keeps the search and the grid's widths for the lookup screens.
    form->RxDBGrid2->horizontalHeader()->resizeSection(4, 333);
    form->Close();
    QCoreApplication::processEvents();
    TIniFile ini(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\ConsultaPreco.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("DESCRICAO")), QStringLiteral("CANETA"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("FILTRO")), QStringLiteral("despro"));
    TIniFile config(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\config.ini")));
    EXPECT_EQ(config.ReadString(QStringLiteral("MEDIDACONSPRECO"), QStringLiteral("DESPRO")), QStringLiteral("333"));
    // Read back as shares: the stored proportions, without scrolling sideways.
    auto* outra = new TFrmListagem(nullptr);
    activate(outra);
    double guardadas = 0;
    // The stored widths are summed for the eleven keys. The new window must give column 4 the same
    // share of its shown width, within 0.01, and fit its viewport without sideways scrolling.
    for (const char* chave : {"SECAO", "GRUPO", "IDEPRO", "CODIGO", "DESPRO", "MARPRO", "UN", "QTDPRO", "PREPRO", "ATAPRO", "PARTILEIRA"})
        guardadas += config.ReadInteger(QStringLiteral("MEDIDACONSPRECO"), QLatin1String(chave), 0);
    int mostradas = 0;
    for (int i = 0; i < outra->RxDBGrid2->horizontalHeader()->count(); ++i)
        mostradas += outra->RxDBGrid2->columnWidth(i);
    ASSERT_GT(guardadas, 0);
    ASSERT_GT(mostradas, 0);
    EXPECT_NEAR(double(outra->RxDBGrid2->columnWidth(4)) / mostradas, 333 / guardadas, 0.01);
    EXPECT_LE(mostradas, outra->RxDBGrid2->viewport()->width());
    EXPECT_EQ(outra->Edit1->text(), QStringLiteral("CANETA"));
    outra->Close();
}

TEST(EnderecoServidor, AnAddressThatCouldAddAnOptionIsRefused)
{
    // Host names, IPv4, IPv6 and a trailing blank are accepted. A quote, semicolon, equals sign,
    // apostrophe, braces or line break must throw EDatabaseError.
    for (const char* bom : {"192.168.0.10", "deposito", "deposito ", "srv-01.loja.local", "fe80::1"})
        EXPECT_NO_THROW(TADOConnection::StandardConnectionString(QLatin1String(bom))) << bom;
    for (const char* ruim : {"\"deposito", "x;UID=root", "a=b", "srv'", "{x}", "a\nb"})
        EXPECT_THROW(TADOConnection::StandardConnectionString(QLatin1String(ruim)), EDatabaseError) << ruim;
}

class Deposito : public Precos {};

TEST_F(Deposito, TheCombinedListKeepsTheProductsOfBothPlacesAndEachWorkstationsRows)
{
    // A row of another workstation, CAIXA2, must survive both runs.
    exec(QStringLiteral("delete from tempdeposito"));
    exec(QStringLiteral("insert into tempdeposito (CODPRO, DESPRO, ESTACAO) values (9, 'OUTRA', 'CAIXA2')"));
    // 150 local products share a factory code with the depot's list of 200.
    QStringList locais, deposito;
    // Local products 1 to 150 and depot rows 1 to 200 share factory codes F1 to F200, so 150 codes
    // match.
    for (int n = 1; n <= 200; ++n) {
        if (n <= 150)
            locais << QStringLiteral("(%1, 'F%1', 'C%1', 'TUBO 1,5 \"%1\"', 2.5, 10, 1, 1, 1, 'N')").arg(n);
        deposito << QStringLiteral("('F%1', 'DEP %1', 4, 7.256, 3.333, 'N')").arg(n);
    }
    exec(QStringLiteral("insert into produto (CODPRO, IDEPRO, CODIGO, DESPRO, QTDPRO, PREPRO, CODUNI, CODSEC, CODGRU, INVISIVEL) values ")
         + locais.join(u','));
    exec(QStringLiteral("create temporary table deposito_teste (IDEPRO varchar(18), DESPRO varchar(120), QTDPRO float, PREPRO double, "
                        "CUSPRO double, INVISIVEL varchar(1))"));
    exec(QStringLiteral("insert into deposito_teste values ") + deposito.join(u','));
    TADOQuery lista(nullptr, DM()->Connect);
    lista.SQL.Add(QStringLiteral("select * from deposito_teste"));
    lista.Open();

    EXPECT_EQ(GeraListaDeposito(*DM()->Connect, &lista, QStringLiteral("CAIXA1")), 150);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tempdeposito where ESTACAO = 'CAIXA1'")), QStringLiteral("150"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(DESPRO, '|', QTDPRO, '|', QTDPRODEP, '|', QTDTOTALPRO, '|', PREPRODEP, '|', "
                                    "CUSPRODEP, '|', UN) from tempdeposito where ESTACAO = 'CAIXA1' and CODPRO = 7")),
              QStringLiteral("TUBO 1.5  7 |2.5|4|6.5|7.26|3.33|UN"));
    // A second print of this workstation replaces its rows only.
    EXPECT_EQ(GeraListaDeposito(*DM()->Connect, &lista, QStringLiteral("CAIXA1")), 150);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tempdeposito")), QStringLiteral("151"));
    exec(QStringLiteral("drop temporary table deposito_teste"));
}

} // namespace

namespace {

// The depot is a database of its own; TDMDep's connection text points at it by address.
class JanelaDeposito : public Precos {
protected:
    void SetUp() override
    {
        // The config change comes before Precos::SetUp because that SetUp reopens the config
        // query, which then reads it.
        exec(QStringLiteral("update config set CONFIGQTD = 'N'"));
        Precos::SetUp();
        // The depot database gets the same schema, with F1 (stock 5) and F2 (stock -1), and the
        // store gets its own F1.
        deposito = TestDatabase::instance().createExtraDatabase(QStringLiteral("deposito_precos"));
        TADOConnection setup;
        setup.setConnectionString(TestDatabase::instance().connectionString(deposito));
        setup.Open();
        SchemaUpdater(setup).update();
        setup.Execute(QStringLiteral("delete from produto"));
        setup.Execute(QStringLiteral("insert into produto (CODPRO, IDEPRO, DESPRO, QTDPRO, PREPRO, INVISIVEL) values "
                                     "(1, 'F1', 'PARAFUSO DO DEPOSITO', 5, 2.5, 'N'), (2, 'F2', 'PORCA DO DEPOSITO', -1, 1, 'N')"));
        produto(1, QStringLiteral("F1"), QStringLiteral("PARAFUSO DA LOJA"), 2.5);
        SetDMDep(&dep);
        // Every address asked for is recorded. "deposito.local" leads to the depot database and
        // any other address leads to the main test database.
        TDMDep::TextoConexao = [this](const QString& server) {
            enderecos << server;
            return server == QLatin1String("deposito.local") ? TestDatabase::instance().connectionString(deposito)
                                                              : TestDatabase::instance().connectionString();
        };
        reg.RootKey = HKEY_CURRENT_USER;
        reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
        reg.WriteString(QStringLiteral("EndereçoIP"), QStringLiteral("servidor.local"));
        // Combined prints are captured as "report:record count" instead of being printed.
        products::ImpressaoLista = [this](const QString& relatorio, TDataSet* dados) { impressos << relatorio + u':' + QString::number(dados->RecordCount()); };
    }
    void TearDown() override
    {
        Precos::TearDown();
        // The depot connection is closed and the global depot module and hooks are reset, since
        // they outlive this fixture object.
        dep.ConnectDep->Close();
        SetDMDep(nullptr);
        reg.WriteString(QStringLiteral("EndereçoIPDep"), QString());
        products::ImpressaoLista = {};
        TDMDep::TextoConexao = [](const QString& server) { return TADOConnection::StandardConnectionString(server, 3307); };
    }
    TDMDep dep;
    TRegistry reg;
    QString deposito;
    QStringList enderecos, impressos;
};

TEST_F(JanelaDeposito, TheLookupReadsTheStoredDepotOrElseTheMainServer)
{
    // With no depot address stored, the lookup asks for the main server's address from the
    // registry and shows the store's product.
    reg.WriteString(QStringLiteral("EndereçoIPDep"), QString());
    auto* local = new TFrmDepositoConsulta(nullptr);
    activate(local);
    EXPECT_EQ(enderecos, QStringList{QStringLiteral("servidor.local")});
    EXPECT_EQ(local->RxDBGrid2->CellText(0, 4), QStringLiteral("PARAFUSO DA LOJA"));
    local->Close();
    QCoreApplication::processEvents();
    dep.ConnectDep->Close();

    reg.WriteString(QStringLiteral("EndereçoIPDep"), QStringLiteral("deposito.local"));
    RecordingSystemServices sistema;
    auto* form = new TFrmDepositoConsulta(nullptr);
    form->resize(1366, 768);
    activate(form);
    ASSERT_EQ(form->RxDBGrid2->model()->rowCount(), 2);
    EXPECT_EQ(form->RxDBGrid2->CellText(0, 4), QStringLiteral("PARAFUSO DO DEPOSITO"));
    form->cxButtonLoc->click();
    retrato(form, QStringLiteral("DepositoConsulta.png"));
    EXPECT_FALSE(form->RxDBGridLocal->isHidden());

    // Enter on the depot's product: both stocks added up, and its line collected.
    form->RxDBGrid2->setFocus();
    press(form->RxDBGrid2, Qt::Key_Return);
    // Depot F1 has 5 and the store's F1 has 1, so the message shows 6. The collected line ends
    // with CRLF.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Quantidade em Estoque: 6\t"));
    EXPECT_EQ(sistema.clipboard, QStringLiteral("Código: F1 | PARAFUSO DO DEPOSITO |  | R$: 2,5\r\n"));

    // The local grid's pop-up menu is the depot grid's: "Copiar" takes the depot row's line.
    const QPoint celula = form->RxDBGridLocal->visualRect(form->RxDBGridLocal->model()->index(0, 4)).center();
    emit form->RxDBGridLocal->customContextMenuRequested(celula);
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->PopupMenu1->isVisible());
    auto* copiar = form->PopupMenu1->findChild<QAction*>(QStringLiteral("Copiar1"));
    ASSERT_NE(copiar, nullptr);
    copiar->trigger();
    form->PopupMenu1->hide();
    EXPECT_EQ(sistema.clipboard, QStringLiteral("Código: F1 | PARAFUSO DO DEPOSITO |  | R$: 2,5"));

    // The combined print keeps this workstation's rows.
    dialogs.answer(MsgResult::Yes);
    form->cxButton3->click();
    EXPECT_EQ(impressos, QStringList{QStringLiteral("ListaPrecoDepSoma:1")});
    EXPECT_EQ(scalar(QStringLiteral("select concat(DESPRO, '|', QTDTOTALPRO) from tempdeposito where ESTACAO = '%1'")
                         .arg(TFrmDepositoConsulta::Estacao())),
              QStringLiteral("PARAFUSO DA LOJA|6"));
}

TEST_F(JanelaDeposito, AnAddressThatCouldAddAnOptionIsRefusedAndNotStored)
{
    reg.WriteString(QStringLiteral("EndereçoIPDep"), QStringLiteral("deposito.local"));
    auto* janela = new TFrmDepositoIP(nullptr);
    activate(janela);
    retrato(janela, QStringLiteral("DepositoIP.png"));
    EXPECT_EQ(janela->Edit1->text(), QStringLiteral("deposito.local"));
    // Each address with a quote, a slash or an option is refused with the message, and the stored
    // depot address stays "deposito.local".
    for (const char* ruim : {"\"deposito", "deposito\"", "COMPUTADOR/SERVIDOR", "x;PORT=1"}) {
        dialogs.clear();
        janela->Edit1->setText(QString::fromUtf8(ruim));
        janela->cxButton2->click();
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("É necessário informar o IP ou NOME do Computador/Servidor do Almoxarifado.")})
            << ruim;
        EXPECT_EQ(TDMDep::EnderecoDeposito(), QStringLiteral("deposito.local"));
    }
    janela->Edit1->setText(QStringLiteral("deposito.local"));
    janela->cxButton2->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso."));
    // The accepted address connects the depot module and opens its group query.
    EXPECT_TRUE(dep.ConnectDep->Connected());
    EXPECT_TRUE(dep.QuGrupo->Active());
}

TEST_F(JanelaDeposito, TheRestOfACutListComesAtItsEndAndTheSearchIsKeptAtClosing)
{
    reg.WriteString(QStringLiteral("EndereçoIPDep"), QStringLiteral("deposito.local"));
    {
        TADOConnection d;
        d.setConnectionString(TestDatabase::instance().connectionString(deposito));
        d.Open();
        QStringList pecas;
        // CODPRO 101 to 305, descriptions PECA 001 to PECA 205, and photos named after the factory
        // codes P101 to P305.
        for (int n = 1; n <= 205; ++n)
            pecas << QStringLiteral("(%1, 'P%1', 'PECA %2', 1, 1, 'N', 'D:\\\\fotos\\\\P%1.jpg', 'S')").arg(100 + n).arg(n, 3, 10, QLatin1Char('0'));
        d.Execute(QStringLiteral("insert into produto (CODPRO, IDEPRO, DESPRO, QTDPRO, PREPRO, INVISIVEL, FOTPRO, FOTCONFPRO) values ")
                  + pecas.join(u','));
    }
    RecordingSystemServices sistema;
    auto* form = new TFrmDepositoConsulta(nullptr);
    activate(form);
    typeInto(form->Edit1, QStringLiteral("PECA"));
    // Matching "PECA" gives 205 rows, but only the first 200 are loaded.
    ASSERT_EQ(form->Lista()->RecordCount(), 200);

    // Down anywhere but the end moves only; at the end the rest comes and the row stays.
    form->RxDBGrid2->setFocus();
    form->Lista()->First();
    // Down on the first row only moves. Down on the 200th row loads the other five and stays on
    // PECA 200.
    press(form->RxDBGrid2, Qt::Key_Down);
    EXPECT_EQ(form->Lista()->RecordCount(), 200);
    form->Lista()->Last();
    EXPECT_EQ(form->Lista()->FieldByName(QStringLiteral("DESPRO"))->AsString(), QStringLiteral("PECA 200"));
    press(form->RxDBGrid2, Qt::Key_Down);
    EXPECT_EQ(form->Lista()->RecordCount(), 205);
    EXPECT_EQ(form->Lista()->FieldByName(QStringLiteral("DESPRO"))->AsString(), QStringLiteral("PECA 200"));
    // The wheel at the end of the whole list loads nothing more.
    form->Lista()->Last();
    // A wheel turn down on the last of all 205 rows loads nothing and leaves the last row current.
    QWheelEvent roda(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form->RxDBGrid2->viewport(), &roda);
    EXPECT_EQ(form->Lista()->RecordCount(), 205);
    EXPECT_EQ(form->Lista()->FieldByName(QStringLiteral("DESPRO"))->AsString(), QStringLiteral("PECA 205"));

    // A depot row's photo is looked for by its file name in this workstation's photo folder.
    dialogs.clear();
    // The current row is PECA 205 (CODPRO 305), whose file P305.jpg is looked for in the
    // workstation's Fotos folder, where it does not exist yet.
    form->MostrarFotonoWindows1Click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Foto não encontrada.")});
    const QString foto = ProgramHome::resolveForWrite(QStringLiteral("C:\\Zedmar\\Fotos\\P305.jpg"));
    {
        QFile f(foto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fotoJpeg());
    }
    // Once the file exists in that folder, it is handed to the system viewer. This window has no
    // image box.
    form->MostrarFoto1Click();
    EXPECT_EQ(sistema.opened, QList<QUrl>{QUrl::fromLocalFile(foto)});
    EXPECT_EQ(form->Image1, nullptr);
    EXPECT_EQ(form->cxButton8->toolTip(), QStringLiteral("Editar Relatório"));
    EXPECT_EQ(form->cxButton2->toolTip(), QStringLiteral("Editar Relatório"));

    // The depot list's print: the rows the grid holds.
    products::ImpressaoLista = {};
    QList<print::RenderedDocument> docs;
    PreviewLista = [&docs](print::RenderedDocument& d, QWidget*) { docs << d; };
    // "PECA 00" matches PECA 001 to 009: nine rows. No picks the depot-only print.
    typeInto(form->Edit1, QStringLiteral("PECA 00"));
    dialogs.answer(MsgResult::No);
    form->cxButton3->click();
    ASSERT_EQ(docs.size(), 1);
    guardaPdf(docs.last(), QStringLiteral("ListaPrecoDep.pdf"));
    EXPECT_EQ(test::printed(docs.last(), QStringLiteral("txtDespro")).size(), 9);
    EXPECT_EQ(test::printed(docs.last(), QStringLiteral("varRegistros")), QStringList{QStringLiteral("9")});
    // The combined print: the one depot row with a local product of its factory code.
    produto(50, QStringLiteral("P105"), QStringLiteral("TUBO 1,5"), 4);
    dialogs.answer(MsgResult::Yes);
    form->cxButton3->click();
    PreviewLista = {};
    ASSERT_EQ(docs.size(), 2);
    guardaPdf(docs.last(), QStringLiteral("ListaPrecoDepSoma.pdf"));
    EXPECT_EQ(test::printed(docs.last(), QStringLiteral("txtDespro")), QStringList{QStringLiteral("TUBO 1.5")});
    EXPECT_EQ(test::printed(docs.last(), QStringLiteral("txtQtdtotal")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(test::printed(docs.last(), QStringLiteral("varPrecoTotal")), QStringList{QStringLiteral("R$ 8,00")});

    // Closing keeps the search column, text and mode, and the user's filters.
    form->Close();
    QCoreApplication::processEvents();
    TIniFile ini(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\ConsultaPreco.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("DESCRICAO")), QStringLiteral("PECA 00"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("FILTRO")), QStringLiteral("despro"));
    // No settings file when the window first opened: the approximate search was off.
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("APROXIMADA")), QStringLiteral("Nao"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(AUXSECAO, AUXGRUPO) from usuario where CODUSU = %1").arg(Session::current().user())),
              QStringLiteral("****"));
    // A new window reads the saved search back and lists the same nine rows.
    auto* outra = new TFrmDepositoConsulta(nullptr);
    activate(outra);
    EXPECT_EQ(outra->Edit1->text(), QStringLiteral("PECA 00"));
    EXPECT_EQ(outra->Lista()->RecordCount(), 9);
    outra->Close();
}

// ---------------------------------------------------------------- seller's lookup and lists

TEST_F(Precos, TheSellersLookupAddsPricesAndCollectsLinesWithoutChoosing)
{
    produto(1, QStringLiteral("F1"), QStringLiteral("CANETA AZUL"), 12.5);
    produto(2, QStringLiteral("F2"), QStringLiteral("CANETA PRETA"), 1);
    DM()->QuProduto->Close();
    DM()->QuProduto->Open();
    RecordingSystemServices sistema;
    auto* form = new TFrmConsultaPreco(nullptr);
    form->resize(1366, 768);
    activate(form);
    retrato(form, QStringLiteral("ConsultaPreco.png"));
    ASSERT_EQ(form->RxDBGrid2->model()->rowCount(), 2);
    // Escolhe(false) puts the lookup in collecting mode: Enter adds to the total and to the
    // clipboard, and the window stays open.
    form->Escolhe(false);
    form->RxDBGrid2->setFocus();
    press(form->RxDBGrid2, Qt::Key_Return);
    EXPECT_EQ(sistema.clipboard, QStringLiteral("Código:F1 | CANETA AZUL | ACME | R$: 12,5\r\nCódigo: F1 | CANETA AZUL | ACME | R$: 12,5\r\n"));
    EXPECT_EQ(form->Total(), Currency(25));
    EXPECT_TRUE(form->isVisible());
    // Copiar1Click replaces the clipboard with the current row's single line, without CRLF.
    // ZeraTotal sets the total back to zero.
    form->Copiar1Click();
    EXPECT_EQ(sistema.clipboard, QStringLiteral("Código: F1 | CANETA AZUL | ACME | R$: 12,5"));
    form->ZeraTotal();
    EXPECT_EQ(form->Total(), Currency());
}

TEST_F(Precos, TheAutoPartsSellersLookupShowsTheInternalCodeBeforeTheFactoryCodeAndSortsByWhatItShows)
{
    // Factory and internal codes in orders that tell the two sorts apart.
    const struct {
        int codpro;
        const char* idepro;
        const char* codigo;
    } pecas[] = {{1, "A", "Y2"}, {2, "B", "Z3"}, {3, "C", "X1"}};
    for (const auto& p : pecas) {
        produto(p.codpro, QLatin1String(p.idepro), QStringLiteral("PASTILHA"), 10);
        exec(QStringLiteral("update produto set CODIGO = '%1', APLICACAO1 = 'GOL', ANOAPL1 = '2010' where CODPRO = %2")
                 .arg(QLatin1String(p.codigo))
                 .arg(p.codpro));
    }
    auto* form = new TFrmConsultaPreco2(nullptr);
    activate(form);
    const auto titulo = [form](int c) { return form->RxDBGrid2->model()->headerData(c, Qt::Horizontal).toString(); };
    EXPECT_EQ(titulo(2), QStringLiteral("Cód. Interno"));
    EXPECT_EQ(titulo(3), QStringLiteral("Cód. Fáb."));
    EXPECT_EQ(titulo(11), QStringLiteral("Últ.Alt.Preço"));
    // Each title sorts by the column under it, whichever the direction.
    const auto emOrdem = [form](int coluna) {
        QStringList textos;
        for (int row = 0; row < form->RxDBGrid2->model()->rowCount(); ++row)
            textos << form->RxDBGrid2->CellText(row, coluna);
        QStringList crescente = textos;
        crescente.sort();
        QStringList decrescente = crescente;
        std::reverse(decrescente.begin(), decrescente.end());
        return textos.size() == 3 && (textos == crescente || textos == decrescente);
    };
    // The clicks alternate between columns 2 and 3, so each click sorts a different column from
    // the one before.
    for (int coluna : {2, 3, 2, 3}) {
        form->RxDBGrid2TitleBtnClick(coluna);
        EXPECT_TRUE(emOrdem(coluna)) << coluna;
        EXPECT_FALSE(emOrdem(5 - coluna)) << coluna;
    }
    retrato(form, QStringLiteral("ConsultaPreco2.png"));
    // At 1366×768, without stored widths, the twelve columns fit: no sideways scrolling.
    EXPECT_EQ(form->RxDBGrid2->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(form->RxDBGrid2->columnWidth(4), 300);
    form->Close();
}

TEST_F(Precos, APriceListGetsEachProductOnceAndItsPercentage)
{
    produto(1, QStringLiteral("F1"), QStringLiteral("CANETA AZUL"), 19.99);
    produto(2, QStringLiteral("F2"), QStringLiteral("CANETA PRETA"), 10.05);
    exec(QStringLiteral("delete from listagemprod"));
    exec(QStringLiteral("delete from listagem"));
    DM()->Query(QStringLiteral("QuListagem"))->Close();
    DM()->Query(QStringLiteral("QuListagem"))->Open();
    DM()->Query(QStringLiteral("QuListagemProd"))->Close();
    DM()->Query(QStringLiteral("QuListagemProd"))->Open();
    auto* form = new TFrmListagem(nullptr);
    form->resize(1366, 768);
    activate(form);
    retrato(form, QStringLiteral("Listagem.png"));
    dialogs.type(QStringLiteral("Balcao"));
    form->cxNovaLista->click();
    // The new list is numbered 1 and named from the fixed clock and the typed text, upper-cased.
    EXPECT_EQ(scalar(QStringLiteral("select DESCRICAO from listagem")), QStringLiteral("1 - 01/02/25 09:05 - BALCAO"));
    // Inserting the same current product twice leaves one item.
    form->InsereProduto();
    form->InsereProduto();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from listagemprod")), QStringLiteral("1"));
    dialogs.answer(MsgResult::Yes).answer(MsgResult::No);
    // Inserting the listed products adds only product 2, which is missing. Both items keep their
    // product prices.
    form->cxInserir->click();
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(CODPRO, ':', PRECOALTERADO) order by CODPRO) from listagemprod")),
              QStringLiteral("1:19.99,2:10.05"));
    EXPECT_EQ(form->dxDBGrid1->model()->rowCount(), 2);
    // At 10%: 19.99 × 1.1 = 21.989 → 21.99 and 10.05 × 1.1 = 11.055 → 11.06.
    form->cxSpinEdit4->setValue(10);
    dialogs.answer(MsgResult::Yes);
    form->cxButton2->click();
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(CODPRO, ':', PRECOALTERADO) order by CODPRO) from listagemprod")),
              QStringLiteral("1:21.99,2:11.06"));
    dialogs.answer(MsgResult::Yes);
    // After Yes, cxButton22 deletes every item of the list, and the item grid is left empty.
    form->cxButton22->click();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from listagemprod")), QStringLiteral("0"));
    EXPECT_EQ(form->dxDBGrid1->model()->rowCount(), 0);
}

} // namespace

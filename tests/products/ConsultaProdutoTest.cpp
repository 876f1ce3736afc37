// The product lookup screens and their pickers on the real database: what a picker hands
// back and to whom, the statements the search controls build, and the screen as a user drives
// it offscreen.

#include "registers/RegistersFixture.h"

#include "products/lookup/BuscaProduto.h"
#include "products/lookup/EstiloQuantidade.h"
#include "products/lookup/PickerResults.h"
#include "products/lookup/UConsultaProduto.h"

#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/services/Session.h"
#include "support/RecordingSystemServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QRadioButton>

using namespace zedmar;
using namespace zedmar::products;
using namespace zedmar::test;

// Google Test looks up PrintTo for a type it prints, so a QString in a failed expectation shows as
// its text in quotes.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// ---------------------------------------------------------------- who takes a choice

ProdutoEscolhido codigo(const QString& c)
{
    // Builds a choice that carries only a product code, the one field the PickerResults tests
    // compare.
    ProdutoEscolhido r;
    r.CodPro = c;
    return r;
}

// PickerResults::of returns one shared object per picker kind, so each step resets it first.
// setOpener names the form that may take the next choice. choose stores it, and take hands it over
// once, only to that form, while values() keeps reading it. An empty code counts as no choice.
// After the opener is deleted, opener() reads null and the stored choice goes to nobody.
TEST(PickerResults, AChoiceIsTakenOnceAndOnlyByTheFormThatOpenedThePicker)
{
    QObject entrada, saida;
    PickerResults& r = PickerResults::of(Picker::Plain);

    r.reset();
    r.setOpener(&entrada);
    EXPECT_FALSE(r.take(&entrada)) << "closed without a choice";
    r.choose(codigo(QStringLiteral("7")));
    EXPECT_FALSE(r.take(&saida)) << "another form activated first";
    auto taken = r.take(&entrada);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->CodPro, QStringLiteral("7"));
    EXPECT_FALSE(r.take(&entrada)) << "the next item of the same form";
    EXPECT_EQ(r.values().CodPro, QStringLiteral("7")) << "the getters still read it";

    // Brought back to the front for another form: the next choice is that form's.
    r.setOpener(&saida);
    r.choose(codigo(QStringLiteral("8")));
    EXPECT_FALSE(r.take(&entrada));
    EXPECT_EQ(r.take(&saida)->CodPro, QStringLiteral("8"));

    // A new picker forgets the last choice; an empty list's choice is no choice.
    r.reset();
    r.setOpener(&entrada);
    EXPECT_EQ(r.values().CodPro, QString());
    r.choose(codigo(QString()));
    EXPECT_FALSE(r.take(&entrada));

    // The opener closed before the choice: nobody takes it, not even a form at its address.
    auto* curto = new QObject;
    r.reset();
    r.setOpener(curto);
    delete curto;
    r.choose(codigo(QStringLiteral("9")));
    EXPECT_FALSE(r.take(nullptr));
    EXPECT_EQ(r.opener(), nullptr);

    // The two pickers keep separate results.
    PickerResults::of(Picker::QuickSale).reset();
    EXPECT_EQ(PickerResults::of(Picker::QuickSale).values().CodPro, QString());
    EXPECT_EQ(PickerResults::of(Picker::Plain).values().CodPro, QStringLiteral("9"));
}

// Leading and trailing blanks are dropped and a long name is cut short: "  UNIDADE" gives "UNID"
// and "KG " gives "KG". An empty or blank unit falls back to "UN".
TEST(PickerResults, ShortUnit)
{
    const QList<std::pair<QString, QString>> casos = {
        {QStringLiteral("  UNIDADE"), QStringLiteral("UNID")},
        {QStringLiteral("KG "), QStringLiteral("KG")},
        {QString(), QStringLiteral("UN")},
        {QStringLiteral("   "), QStringLiteral("UN")},
    };
    for (const auto& [desuni, esperado] : casos)
        EXPECT_EQ(UnidadeCurta(desuni), esperado) << desuni.toStdString();
}

// A quantity of zero or less is pure red, whatever the minimum. A positive quantity below the
// minimum is maroon, as 2 under 5 is. Anything else, including a quantity equal to its minimum (5
// and 5), gets an invalid colour, meaning no colour.
TEST(EstiloQuantidade, RedAtZeroMaroonUnderTheMinimum)
{
    struct Caso {
        double qtd, min;
        QColor cor;
    };
    const QList<Caso> casos = {
        {0, 0, QColor(255, 0, 0)},
        {-3, 0, QColor(255, 0, 0)},
        {2, 5, QColor(128, 0, 0)},
        {5, 2, QColor()},
        {5, 0, QColor()},
        {5, 5, QColor()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(EstiloQuantidade(c.qtd, c.min).cor, c.cor) << c.qtd << " / " << c.min;
}

// ---------------------------------------------------------------- the database

class Consulta : public RegisterTest {
protected:
    // Each test gets an empty program home, so the ini files written on closing start blank.
    // Product, section, group and unit rows are replaced by known ones, and the user's saved
    // section and group are cleared. Only after the inserts are the shared queries put back to
    // their design SQL and reopened, so they read the new rows and not a statement left by an
    // earlier test. The catalog then knows only the lookup forms, and running an item opens it
    // with no parent.
    void SetUp() override
    {
        RegisterTest::SetUp();
        home = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/consulta");
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        ProgramHome::setRoot(home);
        for (const char* table : {"produto", "produtofoto", "grupo", "secao", "unidade"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        exec(QStringLiteral("update config set ATACADO = 'N', AUTOPECAS = 'N'"));
        exec(QStringLiteral("insert into unidade (CODUNI, DESUNI) values (1, '  UNIDADE'), (2, '')"));
        exec(QStringLiteral("insert into secao (CODSEC, DESSEC) values (1, 'FERRAGENS'), (2, 'TINTAS')"));
        exec(QStringLiteral("insert into grupo (CODGRU, DESGRU, CODSEC) values (1, 'PARAFUSOS', 1), (2, 'PREGOS', 1), "
                            "(3, 'LATEX', 2)"));
        exec(QStringLiteral("update usuario set AUXSECAO = NULL, AUXGRUPO = NULL where codusu = %1").arg(Session::current().user()));
        for (const char* query : {"QuConfig", "QuUnidade", "QuSecao", "QuGrupoDetalhe", "QuProduto", "QuProdutoConsulta"}) {
            DM()->RestoreDesignSQL(QLatin1String(query));
            DM()->Query(QLatin1String(query))->Close();
            DM()->Query(QLatin1String(query))->Open();
        }
        FormCatalog::instance().clear();
        registerLookupForms();
        FormCatalog::instance().setItemRunner([](const QString& item) { FormCatalog::instance().open(item, nullptr); });
    }

    void TearDown() override
    {
        RegisterTest::TearDown();
        FormCatalog::instance().setItemRunner({});
        FormCatalog::instance().clear();
        ProgramHome::setRoot(QString());
    }

    // Inserts a visible product whose IDEPRO and CODIGO are the same. It has brand ACME, unit 1,
    // price 9 and a fixed ADMPRO. extra names further columns and valores their values, each added
    // after a comma only when not empty. For example, produto(2, "A2", "PREGO", 1, 2) stores
    // section 1, group 2 and quantity 1. Text goes into the statement as written, so a description
    // must already be SQL-escaped.
    static void produto(int codpro, const QString& ide, const QString& des, int sec, int grp, double qtd = 1,
                        const QString& extra = {}, const QString& valores = {})
    {
        exec(QStringLiteral("insert into produto (CODPRO, IDEPRO, CODIGO, DESPRO, MARPRO, CODUNI, CODSEC, CODGRU, QTDPRO, "
                            "PREPRO, ADMPRO, INVISIVEL%1) values (%2, '%3', '%3', '%4', 'ACME', 1, %5, %6, %7, 9, '2024-01-10', 'N'%8)")
                 .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra)
                 .arg(codpro)
                 .arg(ide, des)
                 .arg(sec)
                 .arg(grp)
                 .arg(qtd)
                 .arg(valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
    }

    // Reads CODPRO while a RowReader for that row is alive, giving the codes in the query's own
    // row order.
    static QStringList codigos(TADOQuery* q)
    {
        QStringList out;
        for (int row = 0; row < q->RecordCount(); ++row) {
            RowReader r(*q, row);
            out << q->FieldByName(QStringLiteral("CODPRO"))->AsString();
        }
        return out;
    }

    QString home;
};

// Each case's update stays in the table, so later cases build on earlier ones. The fourth case's
// column text expands to "update produto set LUCPRO = 30, CUSPRO = 2.5, PREPRO = 9.125". Prices
// and costs come back with a decimal comma, 2.5 as "2,5". A null cost reads "0". In a wholesale
// sale ATAPRO 5 wins over PREPRO 9, but an ATAPRO of 0 falls back to 9.
TEST_F(Consulta, QuickSalePickerHandsBackTheRowAsTheSaleNeedsIt)
{
    struct Caso {
        const char* nome;
        QString coluna, valor, atacado;
        QString unidade, margem, custo, preco;
    };
    // LUCPRO 0, ATAPRO 5, PREPRO 9 in a wholesale sale.
    produto(1, QStringLiteral("789"), QStringLiteral("TINTA"), 2, 3, 1,
            QStringLiteral("LUCPRO, CUSPRO, ATAPRO, CODIGONCM, cEAN, cEANTRIB, INFORMACAO"),
            QStringLiteral("0, NULL, 5, '32091000', '7891', '7892', 'lata 18 l'"));
    const QList<Caso> casos = {
        {"wholesale price above 0", {}, {}, "S", "UNID", "0", "0", "5"},
        {"wholesale price 0", "ATAPRO", "0", "S", "UNID", "0", "0", "9"},
        {"retail sale ignores a higher wholesale price", "ATAPRO", "12", "N", "UNID", "0", "0", "9"},
        {"margin, cost and a price with decimals", "LUCPRO = 30, CUSPRO = 2.5, PREPRO", "9.125", "N", "UNID", "30", "2,5", "9,125"},
        {"empty unit", "CODUNI", "2", "N", "UN", "30", "2,5", "9,125"},
    };
    for (const Caso& c : casos) {
        if (!c.coluna.isEmpty())
            exec(QStringLiteral("update produto set %1 = %2").arg(c.coluna, c.valor));
        TADOQuery q(nullptr, DM()->Connect);
        q.SQL.Add(QStringLiteral("select * from produto"));
        q.Open();
        const ProdutoEscolhido r = ProdutoDaLinha(&q, c.atacado);
        EXPECT_EQ(r.CodPro, QStringLiteral("1")) << c.nome;
        EXPECT_EQ(r.Unidade, c.unidade) << c.nome;
        EXPECT_EQ(r.Margem, c.margem) << c.nome;
        EXPECT_EQ(r.Custo, c.custo) << c.nome;
        EXPECT_EQ(r.Preco, c.preco) << c.nome;
        EXPECT_EQ(r.CodigoNCM, QStringLiteral("32091000")) << c.nome;
        EXPECT_EQ(r.EAN, QStringLiteral("7891")) << c.nome;
        EXPECT_EQ(r.EANTrib, QStringLiteral("7892")) << c.nome;
        EXPECT_EQ(r.Informacao, QStringLiteral("lata 18 l")) << c.nome;
    }
    // With no row, the choice has an empty code, unit "UN" and price "0".
    TADOQuery vazia(nullptr, DM()->Connect);
    vazia.SQL.Add(QStringLiteral("select * from produto where 1 = 0"));
    vazia.Open();
    const ProdutoEscolhido nada = ProdutoDaLinha(&vazia, QStringLiteral("S"));
    EXPECT_EQ(nada.CodPro, QString());
    EXPECT_EQ(nada.Unidade, QStringLiteral("UN"));
    EXPECT_EQ(nada.Preco, QStringLiteral("0"));
}

// Product 4's description starts with a blank, so it sorts first. Product 6 holds a percent sign,
// quotes and a backslash. Product 7 is invisible and should never be listed.
TEST_F(Consulta, SearchStatementsFollowTheControls)
{
    produto(1, QStringLiteral("A1"), QStringLiteral("PARAFUSO SEXTAVADO ZINCADO"), 1, 1);
    produto(2, QStringLiteral("A2"), QStringLiteral("PREGO 17X21"), 1, 2);
    produto(3, QStringLiteral("A3"), QStringLiteral("TINTA LATEX BRANCA"), 2, 3);
    produto(4, QStringLiteral("A4"), QStringLiteral(" PARAFUSO SOLTO"), 1, 1);
    produto(5, QStringLiteral("A5"), QStringLiteral("SEXTAVADO PARAFUSO"), 1, 1);
    produto(6, QStringLiteral("A6"), QStringLiteral("50% OFF\"''\\\\"), 2, 3);
    produto(7, QStringLiteral("A7"), QStringLiteral("PARAFUSO OCULTO"), 1, 1);
    exec(QStringLiteral("update produto set INVISIVEL = 'S' where codpro = 7"));

    struct Caso {
        const char* nome;
        Instrucao (*instrucao)(const EstadoBusca&);
        EstadoBusca estado;
        QString where;
        QStringList linhas;
    };
    // A section or group of 0 becomes a null QVariant, which stands for nothing chosen in that
    // box.
    auto e = [](const QString& texto, bool aproximada, bool todas = true, bool todos = true, int sec = 0, int grp = 0) {
        EstadoBusca s;
        s.texto = texto;
        s.aproximada = aproximada;
        s.todasSecoes = todas;
        s.todosGrupos = todos;
        s.secao = sec ? QVariant(sec) : QVariant();
        s.grupo = grp ? QVariant(grp) : QVariant();
        return s;
    };
    // The visibility condition that ends most of the where lines below.
    const QString v = QStringLiteral(" and invisivel=\"N\"");
    // An approximate search splits the text into words, one like parameter each, up to five. So
    // "PAR SEX ZIN CADO AFU XYZ QQQ" drops XYZ and QQQ and still finds product 1. A leading blank
    // or any section or group filter keeps the text as one pattern. An empty box lists all six
    // visible products by description: " PARAFUSO SOLTO" (4), "50% OFF…" (6), then 1, 2, 5 and 3.
    const QList<Caso> casos = {
        {"prefix", BuscaDigitada, e("PARA", false), "where produto.despro like :p1" + v, {"1"}},
        {"empty box: the first 200", BuscaDigitada, e("", false), "where produto.despro like :p1" + v, {"4", "6", "1", "2", "5", "3"}},
        {"empty box, approximate", BuscaDigitada, e("", true), "where produto.despro like :p1" + v, {"4", "6", "1", "2", "5", "3"}},
        {"prefix within section", BuscaDigitada, e("P", false, false, true, 1), "where produto.despro like :p1 and codsec = :p2" + v, {"1", "2"}},
        {"prefix within section and group", BuscaDigitada, e("P", false, false, false, 1, 2), "where produto.despro like :p1 and codsec = :p2 and codgru = :p3" + v, {"2"}},
        {"two words, several blanks", BuscaDigitada, e("SEXTAVADO   PARAFUSO", true), "where produto.despro like :p1 and produto.despro like :p2" + v, {"1", "5"}},
        {"seven words use five", BuscaDigitada, e("PAR SEX ZIN CADO AFU XYZ QQQ", true), "where produto.despro like :p1 and produto.despro like :p2 and produto.despro like :p3 and produto.despro like :p4 and "
                                                                                         "produto.despro like :p5"
                                                                                             + v,
         {"1"}},
        {"leading blank: one pattern", BuscaDigitada, e(" PARAFUSO S", true), "where produto.despro like :p1" + v, {"4"}},
        {"approximate with a filter never splits", BuscaDigitada, e("SEXTAVADO PARAFUSO", true, true, false, 0, 1), "where produto.despro like :p1 and codgru = :p2" + v, {"5"}},
        {"quotes, percent and backslash are text", BuscaDigitada, e("50% OFF\"'\\", false), "where produto.despro like :p1" + v, {"6"}},
        {"section chosen", SecaoEscolhida, e("IGNORED", false, false, true, 2), "where codsec = :p1" + v, {"3", "6"}},
        {"group chosen within section", GrupoEscolhido, e("", false, false, false, 1, 2), "where codsec = :p1 and codgru = :p2" + v, {"2"}},
        {"group chosen, all sections", GrupoEscolhido, e("", false, true, false, 0, 3), "where codgru = :p1" + v, {"3", "6"}},
        {"Todas ticked lists all", TodasSecoesClicada, e("", false, true, false, 1, 2), "where invisivel = \"N\"", {"4", "6", "1", "2", "5", "3"}},
        {"Todas unticked lists the section", TodasSecoesClicada, e("", false, false, false, 2, 1), "where codsec = :p1" + v, {"3", "6"}},
        {"Todos ticked, Todas ticked", TodosGruposClicado, e("", false, true, true), "where invisivel = \"N\"", {"4", "6", "1", "2", "5", "3"}},
        {"Todos unticked, Todas ticked", TodosGruposClicado, e("", false, true, false, 0, 1), "where codgru = :p1" + v, {"1", "4", "5"}},
        {"Todos unticked, Todas unticked", TodosGruposClicado, e("", false, false, false, 1, 2), "where codsec = :p1 and codgru = :p2" + v, {"2"}},
        {"Todos ticked, Todas unticked", TodosGruposClicado, e("", false, false, true, 2), "where codsec = :p1" + v, {"3", "6"}},
    };
    for (const Caso& c : casos) {
        const Instrucao i = c.instrucao(c.estado);
        ASSERT_GE(i.linhas.size(), 2) << c.nome;
        EXPECT_EQ(i.linhas.at(0), QStringLiteral("select * from produto")) << c.nome;
        EXPECT_EQ(i.linhas.at(1), c.where) << c.nome;
        TADOQuery q(nullptr, DM()->Connect);
        i.abre(&q);
        QStringList achados = codigos(&q);
        // Without a third, ordering line the row order is not fixed, so the codes are sorted
        // before comparing. The expected lists for those cases are already in sorted order.
        if (i.linhas.size() < 3)
            achados.sort();
        EXPECT_EQ(achados, c.linhas) << c.nome;
    }
    // The typed searches stop at 200 by description; section and group lists do not.
    EXPECT_EQ(BuscaDigitada(e("X", false)).linhas.at(2), QStringLiteral("order by produto.despro limit 200"));
    EXPECT_EQ(SecaoEscolhida(e("", false, false, true, 1)).linhas.size(), 2);
}

TEST_F(Consulta, TitleSortAlternatesAndOnlyTheSortableTitlesList)
{
    EstadoBusca s;
    s.texto = QStringLiteral("P");
    // OrdenadaPorTitulo(state, column, descending) adds the visibility and typed-text conditions
    // to a "select produto.*" and orders by the clicked column. Column 8 descending orders by
    // prepro desc. Column 2 ascending orders by idepro with a trailing blank where "desc" would
    // go.
    auto i = OrdenadaPorTitulo(s, 8, true);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->linhas, (QStringList{QStringLiteral("select produto.* from produto"),
                                      QStringLiteral("where produto.invisivel=\"N\" and produto.despro like :p1"),
                                      QStringLiteral("order by produto.prepro desc")}));
    EXPECT_EQ(OrdenadaPorTitulo(s, 2, false)->linhas.at(2), QStringLiteral("order by produto.idepro "));
    // These columns give no statement at all in the default mode. Columns 10 and 11 only sort when
    // ordemAutopecas is set.
    for (int semOrdem : {0, 1, 6, 9, 10})
        EXPECT_FALSE(OrdenadaPorTitulo(s, semOrdem, false)) << semOrdem;
}

// Product 1 fills application pairs 2 and 15, and the invisible product 2 fills pair 1. The
// expected counts show which pairs each search reaches.
TEST_F(Consulta, AutoPartsStatementsSearchTheApplicationPairs)
{
    produto(1, QStringLiteral("F1"), QStringLiteral("PASTILHA DE FREIO"), 1, 1, 1, QStringLiteral("APLICACAO2, ANOAPL2, APLICACAO15, ANOAPL15"),
            QStringLiteral("'GOL G5', '2010/2012', 'UNO MILLE', '1995'"));
    exec(QStringLiteral("insert into produto (CODPRO, IDEPRO, DESPRO, CODSEC, CODGRU, APLICACAO1, ANOAPL1, INVISIVEL) "
                        "values (2, 'F2', 'PASTILHA OCULTA', 1, 1, 'GOL G4', '2008', 'S')"));

    EstadoBusca e;
    e.texto = QStringLiteral("PAST");
    struct Caso {
        const char* nome;
        bool aproximada;
        QString aplic, ano;
        int pares;
        bool comVisivel;
        QStringList achados;
    };
    const QList<Caso> casos = {
        {"twenty pairs find the invisible one", false, "GOL", "20", 20, false, {"1", "2"}},
        {"twenty pairs, prefix on the application", false, "G5", "", 20, false, {}},
        {"twenty pairs, anywhere when approximate", true, "G5", "", 20, false, {"1"}},
        {"pair 15 counts among twenty", false, "UNO", "199", 20, false, {"1"}},
        {"ten pairs: listed only, anywhere", false, "G5", "2012", 10, true, {"1"}},
        {"pair 15 does not count among ten", false, "UNO", "", 10, true, {}},
    };
    for (const Caso& c : casos) {
        e.aproximada = c.aproximada;
        const Instrucao i = BuscaAplicacao(e, c.aplic, c.ano, c.pares, c.comVisivel);
        // The where line names one application column per pair searched, 20 or 10. It begins with
        // the visibility condition only when comVisivel is set, which is why product 2 shows up in
        // the twenty-pair searches. Without approximation the application is matched as a prefix,
        // so "G5" fails against "GOL G5". The year "20" matches "2010/2012" and "2008", and "199"
        // matches "1995" in pair 15.
        EXPECT_EQ(i.linhas.at(1).count(QStringLiteral("aplicacao")), c.pares) << c.nome;
        EXPECT_EQ(i.linhas.at(1).startsWith(QStringLiteral("where produto.invisivel=\"N\" and ")), c.comVisivel) << c.nome;
        TADOQuery q(nullptr, DM()->Connect);
        i.abre(&q);
        EXPECT_EQ(codigos(&q), c.achados) << c.nome;
    }

    // The auto-parts plain picker leaves the visibility out of everything but the approximate
    // search without filters, and sorts by location and last price change too.
    e.visivelSoAproximada = true;
    e.aproximada = false;
    EXPECT_EQ(BuscaDigitada(e).linhas.at(1), QStringLiteral("where produto.despro like :p1"));
    e.aproximada = true;
    EXPECT_EQ(BuscaDigitada(e).linhas.at(1), QStringLiteral("where produto.despro like :p1 and invisivel=\"N\""));
    // With the auto-parts visibility rule, ticking Todas lists with no where line at all, still
    // capped at 200 by description.
    EXPECT_EQ(TodasSecoesClicada(e).linhas, (QStringList{QStringLiteral("select * from produto"), QStringLiteral("order by produto.Despro limit 200")}));
    e.ordemAutopecas = true;
    EXPECT_EQ(OrdenadaPorTitulo(e, 11, false)->linhas.at(2), QStringLiteral("order by produto.ULTALTPREPRO "));
    EXPECT_EQ(OrdenadaPorTitulo(e, 10, true)->linhas.at(2), QStringLiteral("order by produto.partileira desc"));
}

// ---------------------------------------------------------------- the screen

class Chamador : public TForm {
public:
    // A caller form that takes a plain-picker choice addressed to it each time it is activated and
    // records the code. Because take hands a choice over once, recebidos counts handovers.
    Chamador() : TForm(nullptr, QStringLiteral("FrmChamador")) {}
    QStringList recebidos;

protected:
    void FormActivate() override
    {
        if (auto r = PickerResults::of(Picker::Plain).take(this))
            recebidos << r->CodPro;
    }
};

class Tela : public Consulta {
protected:
    void SetUp() override
    {
        Consulta::SetUp();
        // A fixed 1366x768 screen makes offscreen layouts and column widths the same on every
        // machine. TearDown puts the real size back.
        TForm::setScreenSizeForTesting(QSize(1366, 768));
    }

    void TearDown() override
    {
        Consulta::TearDown();
        TForm::setScreenSizeForTesting(QSize());
    }

    // Saves a picture of the widget into the work directory under the given file name.
    static void retrato(QWidget* w, const QString& nome)
    {
        w->grab().save(qEnvironmentVariable("ZEDMAR_TEST_WORK") + u'/' + nome);
    }

    // Finds a named child widget of type W. A missing one fails an expectation that names it, and
    // the test carries on with a null pointer.
    template <typename W>
    W* w(TForm* f, const char* name) const
    {
        W* found = f->findChild<W*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // AbreConsultaProduto records the caller and opens the picker. The form is then fetched from
    // the catalog by class name, shown at the test screen size and activated, as a user would see
    // it.
    TFrmConsultaProdutoBase* abre(QObject* chamador, Picker kind = Picker::Plain)
    {
        AbreConsultaProduto(chamador, kind);
        auto* tela = qobject_cast<TFrmConsultaProdutoBase*>(FormCatalog::instance().openForm(
            kind == Picker::Plain ? QStringLiteral("TFrmConsultaProduto") : QStringLiteral("TFrmConsultaProduto2")));
        EXPECT_NE(tela, nullptr);
        if (tela) {
            tela->showNormal();
            tela->resize(1366, 768);
            activate(tela);
        }
        return tela;
    }
};

TEST_F(Tela, EnterInTheListHandsTheProductToItsCallerOnly)
{
    produto(1, QStringLiteral("100"), QStringLiteral("ARRUELA"), 1, 1);
    produto(2, QStringLiteral("200"), QStringLiteral("BUCHA"), 1, 1);
    Chamador entrada, outro;
    activate(&entrada);
    auto* tela = abre(&entrada);
    ASSERT_NE(tela, nullptr);
    // Typing "BU" narrows the list to product 2, and the group box counts the single record.
    typeInto(tela->Edit1, QStringLiteral("BU"));
    EXPECT_EQ(tela->GroupBox1->title(), QStringLiteral("Registro 1 de 1"));
    tela->RxDBGrid2->setFocus();
    press(tela->RxDBGrid2, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(TForm::exists(tela));
    // Enter in the grid closes the screen and publishes code 2. Over two activations each, only
    // the opener takes it, and only once.
    EXPECT_EQ(TFrmConsultaProduto::PegaCodPro(), QStringLiteral("2"));
    activate(&outro);
    activate(&entrada);
    activate(&outro);
    activate(&entrada);
    EXPECT_EQ(entrada.recebidos, QStringList{QStringLiteral("2")});
    EXPECT_TRUE(outro.recebidos.isEmpty());

    // Closed without a choice: the code is empty and the caller takes nothing.
    tela = abre(&entrada);
    ASSERT_NE(tela, nullptr);
    // The close button leaves without a choice, so the published code is empty and the caller's
    // count stays at one.
    w<QPushButton>(tela, "cxButton5")->click();
    QCoreApplication::processEvents();
    activate(&entrada);
    EXPECT_EQ(TFrmConsultaProduto::PegaCodPro(), QString());
    EXPECT_EQ(entrada.recebidos.size(), 1);
    // The close button gives the shared list back.
    EXPECT_EQ(DM()->QuProdutoConsulta->SQL.Text(),
              QStringLiteral("select *  from produto\r\nwhere invisivel = \"N\"\r\norder by despro\r\n"));
}

TEST_F(Tela, EnterOnEightDigitsSwitchesToTheFactoryCode)
{
    produto(1, QStringLiteral("78912345"), QStringLiteral("CABO"), 1, 1);
    produto(2, QStringLiteral("1234567"), QStringLiteral("78912345 FIO"), 1, 1);
    Chamador chamador;
    auto* tela = abre(&chamador);
    ASSERT_NE(tela, nullptr);
    struct Caso {
        QString texto;
        QString coluna;
    };
    // Only exactly eight digits switch the column to the factory code. Seven digits, or eight
    // characters with a letter, stay on the description, and in every case the typed text is kept.
    // The final list holds product 1, whose IDEPRO is 78912345, not product 2, whose description
    // merely starts with those digits.
    for (const Caso& c : {Caso{QStringLiteral("1234567"), QStringLiteral("produto.despro")},
                          Caso{QStringLiteral("7891234A"), QStringLiteral("produto.despro")},
                          Caso{QStringLiteral("78912345"), QStringLiteral("produto.idepro")}}) {
        typeInto(tela->Edit1, c.texto);
        press(tela->Edit1, Qt::Key_Return);
        EXPECT_EQ(tela->Coluna(), c.coluna) << c.texto.toStdString();
        EXPECT_EQ(tela->Edit1->text(), c.texto);
    }
    EXPECT_TRUE(w<QRadioButton>(tela, "cxRadioButton1")->isChecked());
    EXPECT_EQ(codigos(tela->Lista()), QStringList{QStringLiteral("1")});
}

TEST_F(Tela, GridShowsStockColoursAndTheWholesaleColumnBySetting)
{
    produto(1, QStringLiteral("1"), QStringLiteral("A ZERADO"), 1, 1, 0);
    produto(2, QStringLiteral("2"), QStringLiteral("B BAIXO"), 1, 1, 2, QStringLiteral("QTMPRO"), QStringLiteral("5"));
    produto(3, QStringLiteral("3"), QStringLiteral("C NORMAL"), 1, 1, 5, QStringLiteral("QTMPRO"), QStringLiteral("2"));
    // The config query is reopened so the screen reads the wholesale setting just written.
    exec(QStringLiteral("update config set ATACADO = 'S'"));
    DM()->QuConfig->Close();
    DM()->QuConfig->Open();
    Chamador chamador;
    auto* tela = abre(&chamador, Picker::QuickSale);
    ASSERT_NE(tela, nullptr);
    // The quick-sale picker hides column 0 and shows column 9 when wholesale is on. Typing "X" and
    // then clearing the box forces a fresh list, after which the columns must still be the same.
    EXPECT_TRUE(tela->RxDBGrid2->isColumnHidden(0));
    EXPECT_FALSE(tela->RxDBGrid2->isColumnHidden(9));
    typeInto(tela->Edit1, QStringLiteral("X"));
    typeInto(tela->Edit1, QString());
    ASSERT_EQ(codigos(tela->Lista()), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_TRUE(tela->RxDBGrid2->isColumnHidden(0)) << "still after a new list";
    EXPECT_FALSE(tela->RxDBGrid2->isColumnHidden(9));
    // Rows come in description order, so row 0 is quantity 0 (red), row 1 is 2 under a minimum of
    // 5 (maroon) and row 2 is 5 over 2 (no colour).
    EXPECT_EQ(EstiloDaLinha(tela->Lista(), 0).cor, QColor(255, 0, 0));
    EXPECT_EQ(EstiloDaLinha(tela->Lista(), 1).cor, QColor(128, 0, 0));
    EXPECT_FALSE(EstiloDaLinha(tela->Lista(), 2).cor.isValid());
    retrato(tela, QStringLiteral("consulta-preco.png"));
}

TEST_F(Tela, ClosingKeepsColumnTextModeFiltersAndWidthsForTheNextOpening)
{
    produto(1, QStringLiteral("10"), QStringLiteral("PREGO"), 1, 2);
    produto(2, QStringLiteral("20"), QStringLiteral("PARAFUSO"), 1, 1);
    produto(3, QStringLiteral("30"), QStringLiteral("LATEX"), 2, 3);
    Chamador chamador;
    auto* tela = abre(&chamador);
    ASSERT_NE(tela, nullptr);
    w<QRadioButton>(tela, "cxRadioButton3")->click();
    w<QCheckBox>(tela, "cxCheckBox1")->click();
    // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand, as a user's
    // pick would. Choosing a section unticks the "all sections" box.
    auto* secao = w<QComboBox>(tela, "RxDBLookupCombo1");
    secao->setCurrentIndex(secao->findText(QStringLiteral("FERRAGENS")));
    emit secao->activated(secao->currentIndex());
    EXPECT_FALSE(w<QCheckBox>(tela, "cxCheckBox2")->isChecked());
    EXPECT_EQ(codigos(tela->Lista()), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    typeInto(tela->Edit1, QStringLiteral("AC"));
    // The width set on column 4 must come back as 333 when the screen is next opened.
    tela->RxDBGrid2->setColumnWidth(4, 333);
    tela->Close();
    QCoreApplication::processEvents();

    // ProgramHome::resolve maps the Windows-style path into the test's program home. Radio button
    // 3 is saved as "marpro" and the ticked approximate box as "Sim".
    TIniFile ini(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\ConsultaPreco.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("FILTRO")), QStringLiteral("marpro"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("APROXIMADA")), QStringLiteral("Sim"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("DESCRICAO")), QStringLiteral("AC"));
    // The section is saved on the user's row by name. The group, not chosen, is saved as "**".
    EXPECT_EQ(scalar(QStringLiteral("select concat(AUXSECAO, '/', AUXGRUPO) from usuario where codusu = %1").arg(Session::current().user())),
              QStringLiteral("FERRAGENS/**"));
    TIniFile medidas(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\config.ini")));
    EXPECT_EQ(medidas.ReadString(QStringLiteral("MEDIDACONSPRECO"), QStringLiteral("DESPRO")), QStringLiteral("333"));
    EXPECT_FALSE(medidas.ReadString(QStringLiteral("MEDIDACONSPRECO"), QStringLiteral("PARTILEIRA")).isEmpty());

    // The next opening: marca, approximate, the section and then the saved text within it.
    tela = abre(&chamador);
    ASSERT_NE(tela, nullptr);
    EXPECT_TRUE(w<QRadioButton>(tela, "cxRadioButton3")->isChecked());
    EXPECT_EQ(tela->Coluna(), QStringLiteral("produto.marpro"));
    EXPECT_TRUE(w<QCheckBox>(tela, "cxCheckBox1")->isChecked());
    EXPECT_EQ(w<QComboBox>(tela, "RxDBLookupCombo1")->currentText(), QStringLiteral("FERRAGENS"));
    EXPECT_EQ(tela->Edit1->text(), QStringLiteral("AC"));
    // The brand column with "AC" matches ACME on every product, limited to section 1, in
    // description order: PARAFUSO (2) before PREGO (1).
    EXPECT_EQ(codigos(tela->Lista()), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(tela->RxDBGrid2->columnWidth(4), 333);
}

TEST_F(Tela, TitleClicksAlternateAcrossOpeningsAndCopyPutsTheLineOnTheClipboard)
{
    RecordingSystemServices sistema;
    produto(1, QStringLiteral("10"), QStringLiteral("PREGO"), 1, 2);
    produto(2, QStringLiteral("20"), QStringLiteral("PARAFUSO"), 1, 1);
    exec(QStringLiteral("update produto set PREPRO = 12.5 where codpro = 2"));
    // The sort direction is shared by every opening of the screen. Each title click flips it
    // before sorting, so starting from descending the first click on column 2 sorts ascending,
    // "10" before "20".
    TFrmConsultaProdutoBase::OrdemDescendente() = true;
    Chamador chamador;
    auto* tela = abre(&chamador);
    ASSERT_NE(tela, nullptr);
    typeInto(tela->Edit1, QStringLiteral("P"));
    tela->RxDBGrid2->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(codigos(tela->Lista()), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    tela->Close();
    QCoreApplication::processEvents();
    // The direction goes on alternating in the next screen, and "UN" flips it without a list.
    tela = abre(&chamador);
    ASSERT_NE(tela, nullptr);
    tela->Edit1->setText(QStringLiteral("P"));
    // In the new screen the next click flips to descending, giving 2 then 1. Column 6 has no sort
    // statement, yet it still flips the direction back without relisting. The following click on
    // column 2 flips once more and sorts descending again.
    tela->RxDBGrid2TitleBtnClick(2);
    EXPECT_EQ(codigos(tela->Lista()), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    tela->RxDBGrid2TitleBtnClick(6);
    EXPECT_EQ(codigos(tela->Lista()), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    tela->RxDBGrid2TitleBtnClick(2);
    EXPECT_EQ(codigos(tela->Lista()), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    tela->RxDBGrid2->selectRow(0);
    // RecordingSystemServices captures the clipboard. The selected row is copied with its code,
    // description, brand and price, 12.5 written as "12,5".
    tela->Copiar1Click();
    EXPECT_EQ(sistema.clipboardText(), QStringLiteral("Produto: 20 / PARAFUSO / ACME / R$: 12,5"));
}

TEST_F(Tela, AutoPartsSettingOpensTheAutoPartsPickersWithTheirApplicationLines)
{
    exec(QStringLiteral("update config set AUTOPECAS = 'S'"));
    DM()->QuConfig->Close();
    // The config query is reopened so the auto-parts setting takes effect. Product 1 fills
    // application pairs 1 and 11, and product 2 fills only pair 1.
    DM()->QuConfig->Open();
    exec(QStringLiteral("insert into produto (CODPRO, IDEPRO, DESPRO, CODSEC, CODGRU, QTDPRO, APLICACAO1, ANOAPL1, APLICACAO11, "
                        "ANOAPL11, INVISIVEL) values (1, 'F1', 'PASTILHA', 1, 1, 3, 'GOL', '2010', 'UNO', '1995', 'N'), "
                        "(2, 'F2', 'DISCO', 1, 1, 3, 'CELTA', '2005', NULL, NULL, 'N')"));
    Chamador chamador;
    auto* tela = abre(&chamador);
    ASSERT_NE(tela, nullptr);
    EXPECT_NE(qobject_cast<TFrmConsultaProduto3*>(tela), nullptr);
    // The auto-parts plain picker is TFrmConsultaProduto3 with ten application tables. Searching
    // the application box for "GOL" finds product 1.
    ASSERT_EQ(tela->Aplicacoes.size(), 10);
    typeInto(tela->Edit2, QStringLiteral("GOL"));
    ASSERT_EQ(codigos(tela->Lista()), QStringList{QStringLiteral("1")});
    // The first table shows pair 1's application and year in columns 0 and 2 and pair 11's
    // application in column 3. An empty pair in the second table is shaded light red.
    EXPECT_EQ(tela->Aplicacoes[0]->item(0, 0)->text(), QStringLiteral("GOL"));
    EXPECT_EQ(tela->Aplicacoes[0]->item(0, 2)->text(), QStringLiteral("2010"));
    EXPECT_EQ(tela->Aplicacoes[0]->item(0, 3)->text(), QStringLiteral("UNO"));
    EXPECT_EQ(tela->Aplicacoes[1]->item(0, 0)->background().color(), QColor(255, 217, 217));
    typeInto(tela->Edit2, QString());
    typeInto(tela->Edit1, QStringLiteral("DIS"));
    EXPECT_EQ(tela->Aplicacoes[0]->item(0, 0)->text(), QStringLiteral("CELTA"));
    EXPECT_EQ(tela->RxDBGrid2->Columns().size(), 12);
    retrato(tela, QStringLiteral("consulta-autopecas.png"));
    tela->RxDBGrid2->setFocus();
    press(tela->RxDBGrid2, Qt::Key_Return);
    activate(&chamador);
    EXPECT_EQ(chamador.recebidos, QStringList{QStringLiteral("2")});

    // The auto-parts quick-sale picker is TFrmConsultaProduto4, whose application tables have
    // three columns.
    auto* venda = abre(&chamador, Picker::QuickSale);
    ASSERT_NE(venda, nullptr);
    EXPECT_NE(qobject_cast<TFrmConsultaProduto4*>(venda), nullptr);
    EXPECT_EQ(venda->Aplicacoes[0]->columnCount(), 3);
    // The setting goes back to 'N' in the table, and each SetUp writes it again anyway.
    exec(QStringLiteral("update config set AUTOPECAS = 'N'"));
}

} // namespace

// The quick sale's prints and payment documents offscreen on the real database: boletos of both
// bank profiles with their numbers and a second run, the bank choice closed without a choice,
// promissory notes, duplicatas and the payment booklet read back from their PDFs, the print
// guard of an open sale with its e-mailed PDF, the page of each print (A4, half sheet, roll),
// the after-save chooser's answer, and the seed templates with their quantity sets.

#include "app/ShellFixture.h"

#include "sales/quicksale/QuickSaleForms.h"
#include "sales/quicksale/UVenda.h"
#include "sales/quicksale/VendaDocumentos.h"
#include "sales/quicksale/VendaImpressao.h"

#include "collections/forms/BoletoForms.h"
#include "collections/forms/FrmBoletoSeleciona.h"
#include "finance/ConsultaParcelas.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"
#include "platform/print/PagePainter.h"
#include "reports/UDmRel.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <future>

using namespace zedmar;

// Lets gtest show QString values as quoted text in failure messages.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// The sale that every helper writes and opens.
constexpr qint64 kVenda = 7;

/// What one print sent to its device, written to a PDF of the test's folder.
struct Impresso {
    QString modelo; ///< template file name
    QString nome;   ///< report component
    // The device the report asked for; the print hook records it before switching the report to
    // PDF output.
    print::OutputSettings::Device dispositivo = print::OutputSettings::Device::Preview;
    // Whether the report asked for the printer dialog; checked only for direct printer output.
    bool dialogo = false;
    QSizeF papel; ///< mm
    // Left and top page margins as the report held them when printed.
    double margemEsquerda = 0, margemSuperior = 0;
    // Where the hook wrote this print's PDF.
    QString pdf;
    QString texto; ///< pdftotext -layout of the PDF
};

// Runs pdftotext with the layout kept and output sent to stdout, waits at most 30 seconds and
// returns whatever was read, so an absent tool or a failed run gives an empty string and the text
// checks fail instead of blocking.
QString textoDoPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Runs on a shell over the real database with a fixed clock and screen, registers the quick-sale
// and boleto forms, and redirects every print into a per-test folder of PDFs whose text is read
// back.
struct VendaImpressao : test::ShellFixture {
    VendaImpressao() : ShellFixture(QStringLiteral("vendaimpressao")) {}
    // The screen size is set before the main window is built, so the layout and the screenshots do
    // not depend on the machine.
    void beforeMainWindow() override { TForm::setScreenSizeForTesting(QSize(1366, 768)); }
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The main window is enabled, shown and sized so the quick-sale form can be opened,
        // activated and grabbed.
        principal->setEnabled(true);
        principal->showNormal();
        principal->setGeometry(0, 0, 1366, 768);
        // Every date follows from this fixed 2026-03-10: instalments 0, 30 and 60 days out fall on
        // 10/03, 09/04 and 09/05, and only the last two are after today.
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        for (const char* t : {"venda", "vendaprod", "vendavenc", "receber", "produto", "cliente", "vendedor", "boleto", "boleto3"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // Customer 1 has no CPF and triggers the document check; customer 5 has a CPF and an
        // address for the printed documents.
        exec("insert into cliente (CODCLI, NOMCLI, CPFCLI, ENDCLI, NUMCLI, BAICLI) values "
             "(1, 'CONSUMIDOR', '', '', '', ''), (5, 'ANA SILVA', '12345678909', 'RUA DAS FLORES', '12', 'CENTRO')");
        // The comma-separated addresses come back in EMAILVENDEDOR separated by semicolons.
        exec("insert into vendedor (CODVEN, NOMVEN, EMAVEN) values (2, 'CARLOS', 'a@x,b@y')");
        exec("insert into produto (CODPRO, IDEPRO, DESPRO, QTDPRO, PREPRO, INVISIVEL) values "
             "(1, '789001', 'PARAFUSO SEXTAVADO', 100, 2.5, 'N'), (2, '789002', 'ARRUELA LISA', 100, 1.2, 'N')");
        // Profile 1 active and profile 2 not, each with its own instructions; profile 1's text
        // follows the sale line in INSBOL.
        exec("update empresa set NOMEMP = 'LOJA MODELO', RAZEMP = 'LOJA MODELO LTDA', CNPEMP = '11222333000181', "
             "BOLETOATIVO = 'S', BOLETOATIVO3 = 'N', BOLETOJUROS = 2, BOLETOJUROSPORC = 1, BOLETOABATER = 0, BOLETODESC = 0, "
             "BancoInstrucoes = 'Não receber após 30 dias', BOLETOJUROS3 = 0, BancoInstrucoes3 = 'Perfil dois'");
        // Counters 41 and 900 start the boleto numbers; PRAZODEV 10 puts the deadline 10 days
        // after due (09/04 gives 19/04), BOLETOTAXA 2.5 raises 100 to 102.5, and VENDAPERMITIRIMP
        // 'N' keeps open sales from printing.
        exec("update config set NUMEROBOLETO = 41, NUMEROBOLETO3 = 900, PRAZODEV = 10, PRAZODEV3 = 0, BOLETOTAXA = 2.5, "
             "BOLETOTAXA3 = 0, VENDAPERMITIRIMP = 'N', IMPORDEMALF = 'N', EMAILPADRAO = 'N', ALERTA = 5, GERATROCO = 'N', CONFIGQTD = 'S'");
        // User 1 gets both quick-sale rights and no salesperson of their own.
        exec("update usuario set VENDARAPIDA = 'S', VENDARAPIDA2 = 'S', FATURADO = 'N', CODVEN = NULL where CODUSU = 1");
        usuario(1);
        TFrmVenda::TotalProdutos = [] { return 10; };
        // Zero waits, so the status window and the closing add no delay.
        TFrmVenda::EsperaStatusMs = 0;
        TFrmVenda::EsperaFechamentoMs = 0;
        registerQuickSaleForms();
        registerBoletoForms();
        // QuConfig is reopened so the config rows updated above are read.
        dm->QuConfig->Close();
        dm->QuConfig->Open();
        // One folder per test, named after it and emptied first, so PDFs of an earlier run are
        // never read back.
        pasta_ = test::workDir() + QStringLiteral("/impressos/") + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(pasta_).removeRecursively();
        QDir().mkpath(pasta_);
        impressos_.clear();
        // Records the template file name (backslashes turned into slashes for QFileInfo),
        // component, device, dialog flag, paper and margins, then prints to a numbered PDF in the
        // test's folder, such as 1-Venda.pdf for the first print, and keeps its text; returning
        // true reports the print as done.
        venda::ImpressaoVenda::Imprime = [this](print::Report& r, QWidget*) {
            Impresso i;
            i.modelo = QFileInfo(QString(r.fileName()).replace(u'\\', u'/')).fileName();
            i.nome = r.name;
            i.dispositivo = r.output.device;
            i.dialogo = r.output.printer.showPrintDialog;
            i.papel = r.layout.page.paper;
            i.margemEsquerda = r.layout.page.marginLeft;
            i.margemSuperior = r.layout.page.marginTop;
            i.pdf = pasta_ + QStringLiteral("/%1-%2.pdf").arg(impressos_.size() + 1).arg(QFileInfo(i.modelo).baseName());
            r.output.device = print::OutputSettings::Device::Pdf;
            r.output.fileName = i.pdf;
            r.print();
            i.texto = textoDoPdf(i.pdf);
            impressos_ << i;
            return true;
        };
    }
    void TearDown() override
    {
        // Restores real printing and clears the bank-choice hook, since both may capture this
        // fixture.
        venda::ImpressaoVenda::Imprime = [](print::Report& r, QWidget* pai) { return r.print(pai); };
        TFrmBoletoSeleciona::AoMostrar = {};
        ShellFixture::TearDown();
        // The clock is released only after the shell is torn down.
        Clock::reset();
    }

    /// Sale 7 of ANA SILVA, salesperson 2, two items, instalments due on the given days from
    /// today (100,00 each, the last 100,33).
    void vendaComParcelas(const QList<int>& dias, const QString& fechada = QStringLiteral("S"))
    {
        // PARCELA is the number of instalments; 300.33 is the 250 and 50.33 of the two items, and
        // QTDVEN 3.5 is their 2.5 and 1 units.
        exec(QStringLiteral("insert into venda (CODVEN, DATVEN, HORAVEN, FECHADA, CODCLI, CODVENDEDOR, PARCELA, CODFLU, VBRUTOVEN, "
                            "VDESCVEN, DESVEN, VLRVEN, QTDVEN, NOMEPC) values (7, '2026-03-10', '09:15:00', '%1', 5, 2, %2, 1, 300.33, 0, 0, "
                            "300.33, 3.5, 'estacao-teste')")
                 .arg(fechada)
                 .arg(dias.size()));
        exec("insert into vendaprod (CODVEN, CODPRO, IDENPRO, DESPRO, QTDPRO, PREPRO, TOTPRO, UN) values "
             "(7, 1, '789001', 'PARAFUSO SEXTAVADO', 2.5, 100, 250, 'UN'), (7, 2, '789002', 'ARRUELA LISA', 1, 50.33, 50.33, 'UN')");
        // Instalment n+1 falls dias[n] days after 10/03/2026; each is 100 except the last, 100.33,
        // so {0, 30, 60} adds up to 300.33.
        for (int n = 0; n < dias.size(); ++n)
            exec(QStringLiteral("insert into vendavenc (CODVEN, NUMVEN, CODFLU, DATVEN, VLRVEN) values (7, %1, 1, '%2', %3)")
                     .arg(n + 1)
                     .arg(QDate(2026, 3, 10).addDays(dias[n]).toString(Qt::ISODate))
                     .arg(n + 1 == dias.size() ? QStringLiteral("100.33") : QStringLiteral("100")));
    }

    TFrmVenda* abre()
    {
        // The sale to open is set before the menu click, which opens the form on it.
        TFrmVenda::DefineVendaAbrir(QString::number(kVenda));
        principal->MenuItem(QStringLiteral("VendaRpida1"))->Click();
        auto* f = dynamic_cast<TFrmVenda*>(FormCatalog::instance().openForm(QStringLiteral("TFrmVenda")));
        if (f) {
            // The main window is made active and FormActivate is called directly, so the form
            // loads its sale as it does when brought forward.
            QApplication::setActiveWindow(principal);
            QCoreApplication::processEvents();
            f->FormActivate();
        }
        return f;
    }
    // Null if the form has no button of that name.
    static QPushButton* botao(QWidget* f, const char* nome) { return f->findChild<QPushButton*>(QLatin1String(nome)); }
    QString linhas(const QString& sql) { return test::rows(*dm->Connect, sql).join(u';'); }
    QString valor(const QString& sql) { return test::scalar(*dm->Connect, sql); }
    // Writes one key under the CONFIGURACOES section of an ini named under the program's home
    // path.
    void ini(const QString& arquivo, const QString& chave, const QString& v)
    {
        TIniFile(QStringLiteral("c:\\Zedmar\\") + arquivo).WriteString(QStringLiteral("CONFIGURACOES"), chave, v);
    }
    /// Answers the after-save chooser, once it shows, with its button `nome`.
    static void escolheNoFinal(const char* nome)
    {
        // Armed before the call that opens the chooser, whose modal loop would block the test:
        // every 10 ms the timer looks for the visible modal FrmFinalizaVendas, clicks the named
        // button and deletes itself; after 500 ticks, about five seconds, it gives up without a
        // click.
        auto* espera = new QTimer;
        espera->setInterval(10);
        QObject::connect(espera, &QTimer::timeout, [espera, nome, vezes = 0]() mutable {
            QWidget* janela = QApplication::activeModalWidget();
            if (janela && janela->objectName() == QLatin1String("FrmFinalizaVendas") && janela->isVisible()) {
                espera->deleteLater();
                espera->stop();
                // A button name that is not found leaves the chooser open with no click.
                if (auto* b = janela->findChild<QPushButton*>(QLatin1String(nome)))
                    b->click();
            } else if (++vezes > 500) {
                espera->stop();
                espera->deleteLater();
            }
        });
        espera->start();
    }

    // Queued answers, typed texts and chosen files for the program's dialogs, plus a record of
    // each dialog shown.
    ScriptedDialogs dialogs;
    QString pasta_;
    QList<Impresso> impressos_;
};

// ---------------------------------------------------------------- boletos

struct PerfilBoleto {
    int perfil;
    const char* ativos; ///< empresa.BOLETOATIVO / BOLETOATIVO3
    // The table that this profile writes its boletos to.
    const char* tabela;
    // The config column holding this profile's next number.
    const char* contador;
    // The value that the fixture leaves in that counter.
    qint64 primeiro;
};

// One run per profile, given by INSTANTIATE_TEST_SUITE_P below.
class BoletosPorPerfil : public VendaImpressao, public ::testing::WithParamInterface<PerfilBoleto> {};

TEST_P(BoletosPorPerfil, OneRowPerInstalmentAfterTodayNumberedFromTheProfileCounter)
{
    const PerfilBoleto p = GetParam();
    exec(QStringLiteral("update empresa set %1").arg(QLatin1String(p.ativos)));
    // Profile 2 gets its own deadline of 5 days and fee of 1, so its rows show 101 and 14/04.
    if (p.perfil == 2)
        exec("update config set PRAZODEV3 = 5, BOLETOTAXA3 = 1");
    // The instalment due today gets no boleto; those of 09/04 and 09/05 get one each, numbered n
    // and n+1.
    vendaComParcelas({0, 30, 60});
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    dialogs.answer(MsgResult::Yes);
    botao(f, "cxBoleto")->click();
    EXPECT_EQ(dialogs.shown().first().text, QStringLiteral(" Gerar Boleto ? "));
    const QString t = QLatin1String(p.tabela);
    const qint64 n = p.primeiro;
    if (p.perfil == 1) {
        // VLRBOL is the instalment plus the fee, 100 + 2.5 = 102.5 and 100.33 + 2.5 = 102.83;
        // PRAZODEV is the due date plus 10 days; OBSBOL names sale 7 and the instalment number, 2
        // or 3.
        EXPECT_EQ(linhas("select NUMBOL, NOSBOL, CONBOL, CODCLI, EMIBOL, VENBOL, VLRBOL, JURBOL, JUROSPORCENTO, PRAZODEV, MODTIP, MODCOD, "
                         "OBSBOL, EMAILVENDEDOR from boleto order by NUMBOL"),
                  QStringLiteral("%1|%1|N|5|10/03/2026|09/04/2026|102,5|2|1|19/04/2026|VEN|7|Venda: 7 / 2|a@x;b@y;"
                                 "%2|%2|N|5|10/03/2026|09/05/2026|102,83|2,01|1|19/05/2026|VEN|7|Venda: 7 / 3|a@x;b@y")
                      .arg(n)
                      .arg(n + 1));
        // INSBOL starts with the sale code in six digits, then a CRLF and the company's
        // instructions.
        EXPECT_EQ(valor("select INSBOL from boleto order by NUMBOL limit 1"), QStringLiteral("Venda: 000007 / 2\r\nNão receber após 30 dias"));
    } else {
        EXPECT_EQ(linhas("select NUMBOL, NOSBOL, VENBOL, VLRBOL, JURBOL, PRAZODEV, MODTIP, OBSBOL from boleto3 order by NUMBOL"),
                  QStringLiteral("%1|%1|09/04/2026|101|0|14/04/2026|VEN|Venda: 7 / 2;%2|%2|09/05/2026|101,33|0|14/05/2026|VEN|Venda: 7 / 3")
                      .arg(n)
                      .arg(n + 1));
        // The inactive profile's table stays empty.
        EXPECT_EQ(valor("select count(*) from boleto"), QStringLiteral("0"));
    }
    // The counter moves by the two numbers taken: 41 to 43, or 900 to 902.
    EXPECT_EQ(valor(QStringLiteral("select %1 from config").arg(QLatin1String(p.contador))), QString::number(n + 2));
    // The control form of the profile opened on the new rows.
    EXPECT_TRUE(FormCatalog::instance().openForm(p.perfil == 1 ? QStringLiteral("TFrmBoleto2") : QStringLiteral("TFrmBoleto3")));

    // A second run asks; No keeps everything.
    dialogs.clear();
    // The first Yes starts the run and the No refuses to issue again, so the two rows stay as they
    // were.
    dialogs.answer(MsgResult::Yes).answer(MsgResult::No);
    botao(f, "cxBoleto")->click();
    EXPECT_EQ(dialogs.shown().value(1).text,
              p.perfil == 1 ? QStringLiteral("Foi encontrado um boleto já gerado desta Venda, gostaria de gera-lo(s) novamente ?")
                            : QStringLiteral("Foi encontrado um Boleto já gerado desta Venda, gostaria de gera-lo(s) novamente ?"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(t)), QStringLiteral("2"));

    // Yes: the row already sent to the bank stays, the unsent one is written again with a new number.
    exec(QStringLiteral("update %1 set ENVIADO = 'S' where NUMBOL = '%2'").arg(t).arg(n));
    // For profile 1: row 41, marked sent, stays; the unsent 42 is dropped; instalments 2 and 3 get
    // 43 and 44, and the counter reaches 45.
    dialogs.clear();
    dialogs.answer(MsgResult::Yes).answer(MsgResult::Yes);
    botao(f, "cxBoleto")->click();
    EXPECT_EQ(linhas(QStringLiteral("select NUMBOL, coalesce(ENVIADO, '-'), OBSBOL from %1 order by NUMBOL").arg(t)),
              QStringLiteral("%1|S|Venda: 7 / 2;%2|-|Venda: 7 / 2;%3|-|Venda: 7 / 3").arg(n).arg(n + 2).arg(n + 3));
    EXPECT_EQ(valor(QStringLiteral("select %1 from config").arg(QLatin1String(p.contador))), QString::number(n + 4));
}

// Profile 1 writes to boleto from 41, profile 2 to boleto3 from 900; the lambda names each run
// Perfil1 or Perfil2.
INSTANTIATE_TEST_SUITE_P(Perfis, BoletosPorPerfil,
                         ::testing::Values(PerfilBoleto{1, "BOLETOATIVO = 'S', BOLETOATIVO3 = 'N'", "boleto", "NUMEROBOLETO", 41},
                                           PerfilBoleto{2, "BOLETOATIVO = 'N', BOLETOATIVO3 = 'S'", "boleto3", "NUMEROBOLETO3", 900}),
                         [](const auto& info) { return info.param.perfil == 1 ? std::string("Perfil1") : std::string("Perfil2"); });

// Two terminals issuing boletos for their sales at the same moment: each number is taken from
// the counter inside the writing transaction, so the second waits and no number repeats.
TEST_F(VendaImpressao, TwoTerminalsIssuingBoletosAtOnceGetDistinctNumbers)
{
    // Sales 7 and 8, each with three instalments of 100 due in 30, 60 and 90 days, all after
    // today.
    for (const qint64 codven : {7, 8}) {
        exec(QStringLiteral("insert into venda (CODVEN, DATVEN, FECHADA, CODCLI, CODVENDEDOR, PARCELA, CODFLU, VLRVEN, NOMEPC) "
                            "values (%1, '2026-03-10', 'S', 5, 2, 3, 1, 300, 'caixa-%1')")
                 .arg(codven));
        for (int n = 1; n <= 3; ++n)
            exec(QStringLiteral("insert into vendavenc (CODVEN, NUMVEN, CODFLU, DATVEN, VLRVEN) values (%1, %2, 1, '%3', 100)")
                     .arg(codven)
                     .arg(n)
                     .arg(QDate(2026, 3, 10).addDays(30 * n).toString(Qt::ISODate)));
    }
    // Each thread opens its own connection from this string, so the two calls run on separate
    // sessions.
    const QString conexao = test::TestDatabase::instance().connectionString();
    // The promise is a starting gate: both threads open their connections, then wait on the shared
    // future until set_value releases them together.
    std::promise<void> largada;
    std::shared_future<void> sinal = largada.get_future().share();
    auto terminal = [&](qint64 codven) {
        TADOConnection conn;
        conn.setConnectionString(conexao);
        conn.Open();
        sinal.wait();
        return venda::GeraBoletosVenda(conn, codven, 1, QDate(2026, 3, 10), false).numeros;
    };
    auto a = std::async(std::launch::async, terminal, 7);
    auto b = std::async(std::launch::async, terminal, 8);
    largada.set_value();
    const QList<qint64> deA = a.get(), deB = b.get();
    ASSERT_EQ(deA.size(), 3);
    ASSERT_EQ(deB.size(), 3);
    QList<qint64> todos = deA + deB;
    std::sort(todos.begin(), todos.end());
    // Six numbers from counter 41 with no repeat and no gap, whichever thread took which; the
    // counter ends at 47.
    EXPECT_EQ(todos, (QList<qint64>{41, 42, 43, 44, 45, 46}));
    EXPECT_EQ(valor("select count(distinct NUMBOL) from boleto"), QStringLiteral("6"));
    EXPECT_EQ(valor("select count(*) from boleto where NUMBOL <> NOSBOL"), QStringLiteral("0"));
    EXPECT_EQ(valor("select NUMEROBOLETO from config"), QStringLiteral("47"));
    // Each sale's rows, in due-date order, name its instalments 1 to 3.
    for (const qint64 codven : {7, 8})
        EXPECT_EQ(valor(QStringLiteral("select group_concat(OBSBOL order by VENBOL separator '|') from boleto where MODCOD = %1").arg(codven)),
                  QStringLiteral("Venda: %1 / 1|Venda: %1 / 2|Venda: %1 / 3").arg(codven));
}

TEST_F(VendaImpressao, BoletoRefusalsWriteNothing)
{
    // A cash sale due today only.
    vendaComParcelas({0});
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    // The single instalment is due today, so after the Yes only a message appears, nothing is
    // written and the counter stays 41.
    dialogs.answer(MsgResult::Yes);
    botao(f, "cxBoleto")->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Nenhum boleto foi gerado, pois o vencimento da parcela não é maior que a data de hoje."));
    EXPECT_EQ(valor("select count(*) from boleto"), QStringLiteral("0"));
    EXPECT_EQ(valor("select NUMEROBOLETO from config"), QStringLiteral("41"));

    // Both profiles active and the bank choice closed without a click: nothing is issued on
    // either profile, nor on the choice made the time before.
    exec("insert into vendavenc (CODVEN, NUMVEN, CODFLU, DATVEN, VLRVEN) values (7, 2, 1, '2026-04-10', 50)");
    // The instalment due 10/04 gives the sale something to issue, and with both profiles active
    // the program asks which one to use.
    exec("update empresa set BOLETOATIVO = 'S', BOLETOATIVO3 = 'S'");
    int mostrado = 0;
    // The first showing picks RadioButton1 and issues one boleto; the second closes the choice
    // without a pick.
    TFrmBoletoSeleciona::AoMostrar = [&](TFrmBoletoSeleciona& escolha) {
        ++mostrado;
        if (mostrado == 1)
            escolha.RadioButton1->click();
        else
            escolha.Close();
    };
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    botao(f, "cxBoleto")->click();
    // One boleto from the first choice, and the counter goes from 41 to 42.
    EXPECT_EQ(valor("select count(*) from boleto"), QStringLiteral("1"));
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    botao(f, "cxBoleto")->click();
    EXPECT_EQ(mostrado, 2);
    EXPECT_EQ(valor("select count(*) from boleto"), QStringLiteral("1"));
    EXPECT_EQ(valor("select count(*) from boleto3"), QStringLiteral("0"));
    // Neither counter moved when the choice was closed.
    EXPECT_EQ(valor("select concat(NUMEROBOLETO, '/', NUMEROBOLETO3) from config"), QStringLiteral("42/900"));
    EXPECT_EQ(dialogs.shown().size(), 1) << "no question about earlier boletos, no message";

    // A sale without instalments is not closed yet.
    exec("delete from vendavenc");
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    botao(f, "cxBoleto")->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Feche esta venda antes de prosseguir."));
}

// ---------------------------------------------------------------- printed documents

TEST_F(VendaImpressao, PromissoryNotesDuplicatasAndBookletPrintEachInstalment)
{
    vendaComParcelas({0, 30, 60});
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    // One promissory note per instalment, each printed separately with the same template.
    botao(f, "cxPromissoria")->click();
    ASSERT_EQ(impressos_.size(), 3);
    const QStringList numeros{QStringLiteral("7/1"), QStringLiteral("7/2"), QStringLiteral("7/3")};
    for (int i = 0; i < 3; ++i) {
        const Impresso& nota = impressos_[i];
        EXPECT_EQ(nota.modelo, QStringLiteral("RelDuplicataVEN.rtm"));
        EXPECT_TRUE(nota.texto.contains(QStringLiteral("NOTA PROMISSÓRIA")));
        EXPECT_TRUE(nota.texto.contains(numeros[i])) << nota.texto.toStdString();
        EXPECT_TRUE(nota.texto.contains(QStringLiteral("ANA SILVA")));
        EXPECT_TRUE(nota.texto.contains(QStringLiteral("12345678909")));
    }
    // The first note gives its amount both in words and in figures.
    EXPECT_TRUE(impressos_[0].texto.contains(QStringLiteral("CEM REAIS")));
    EXPECT_TRUE(impressos_[0].texto.contains(QStringLiteral("100,00")));
    // The second instalment's due date, 09/04/2026, is spelled out in full.
    EXPECT_TRUE(impressos_[1].texto.contains(QStringLiteral("QUINTA-FEIRA, 9 DE ABRIL DE 2026"))) << impressos_[1].texto.toStdString();
    EXPECT_TRUE(impressos_[1].texto.contains(QStringLiteral("abril")));
    EXPECT_TRUE(impressos_[2].texto.contains(QStringLiteral("CEM REAIS E TRINTA E TRES CENTAVOS"))) << impressos_[2].texto.toStdString();

    // Duplicata: the number typed (offered: the sale's code) with six digits.
    impressos_.clear();
    // The typed text answers the number prompt, which offers the sale's code.
    dialogs.type(QStringLiteral("123"));
    botao(f, "cxDuplicata")->click();
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Informação"));
    EXPECT_EQ(dialogs.last().reply.value_or(QString()), QStringLiteral("123"));
    ASSERT_EQ(impressos_.size(), 3);
    // The typed 123 prints with six digits as 000123.
    EXPECT_TRUE(impressos_[0].texto.contains(QStringLiteral("000123"))) << impressos_[0].texto.toStdString();
    EXPECT_TRUE(impressos_[0].texto.contains(QStringLiteral("R$ 100,00")));
    EXPECT_TRUE(impressos_[2].texto.contains(QStringLiteral("R$ 100,33")));
    EXPECT_TRUE(impressos_[2].texto.contains(QStringLiteral("09/05/2026")));
    // A text that is not a number prints nothing.
    impressos_.clear();
    // A text that is not a number prints nothing, and the message repeats it.
    dialogs.type(QStringLiteral("12a"));
    botao(f, "cxDuplicata")->click();
    EXPECT_TRUE(impressos_.isEmpty());
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("12a")));

    // The booklet: one print, one slip pair per instalment of this sale.
    impressos_.clear();
    botao(f, "cxCarne")->click();
    ASSERT_EQ(impressos_.size(), 1);
    // One customer copy per instalment, the last numbered 3/3 with its 100,33.
    EXPECT_EQ(impressos_[0].texto.count(QStringLiteral("Via do cliente")), 3);
    EXPECT_TRUE(impressos_[0].texto.contains(QStringLiteral("3/3")));
    EXPECT_TRUE(impressos_[0].texto.contains(QStringLiteral("R$ 100,33")));
}

TEST_F(VendaImpressao, DocumentChecksStopBeforePrinting)
{
    // A customer without CPF or CNPJ: Yes opens the customers and stops.
    vendaComParcelas({0, 30});
    // Customer 1 has no CPF or CNPJ.
    exec("update venda set CODCLI = 1");
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    // The buttons as the user sees them: the data tab's footer and the list tab's panel.
    const QString telas = test::workDir() + QStringLiteral("/telas");
    // Screenshots of the data tab and the list tab; the data tab is selected again before the
    // checks.
    QDir().mkpath(telas);
    f->window()->grab().save(telas + QStringLiteral("/venda-dados.png"));
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    f->window()->grab().save(telas + QStringLiteral("/venda-lista.png"));
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    // Yes to registering the document opens the customers and prints nothing.
    dialogs.answer(MsgResult::Yes);
    botao(f, "cxPromissoria")->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Cliente sem CNPJ ou CPF cadastrado, deseja cadastrar do CPF/CNPJ agora ?"));
    EXPECT_TRUE(impressos_.isEmpty());
    // No goes on; without instalments each document has its message.
    exec("delete from vendavenc");
    // With the instalments gone each button shows its own message; each run answers the CPF
    // question with No first.
    const QList<std::pair<const char*, QString>> casos{
        {"cxPromissoria", QStringLiteral("Feche esta venda antes de prosseguir.")},
        {"cxDuplicata", QStringLiteral("É necessário FECHAR a venda antes de prosseguir.")},
        {"cxButton8", QStringLiteral("Não existe parcelas a consultar.")},
    };
    for (const auto& [nome, texto] : casos) {
        dialogs.clear();
        dialogs.answer(MsgResult::No);
        botao(f, nome)->click();
        EXPECT_EQ(dialogs.last().text, texto) << nome;
    }
    EXPECT_TRUE(impressos_.isEmpty());
}

// ---------------------------------------------------------------- the sale's own prints

TEST_F(VendaImpressao, OpenSaleIsNotPrintedButIsMailed)
{
    vendaComParcelas({0}, QStringLiteral("N"));
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    // Refresh and save-bookmark on the navigator act as print buttons; on an open sale each shows
    // only the message.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(f->cxDBNavigator2->button(TDBNavigator::nbRefresh)),
                               static_cast<QAbstractButton*>(f->cxDBNavigator2->findChild<QToolButton*>(QStringLiteral("nbSaveBookmark")))}) {
        dialogs.clear();
        b->click();
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("É necessário fechar a venda antes de imprimir")}) << b->toolTip().toStdString();
    }
    EXPECT_TRUE(impressos_.isEmpty());

    // "Enviar por E-Mail": the chooser, then the PDF below the program home.
    escolheNoFinal("cxEmail");
    // The chooser armed above answers cxEmail, and the sale is exported as a PDF under the program
    // home.
    f->cxDBNavigator2->findChild<QToolButton*>(QStringLiteral("nbFilter"))->click();
    const QString pdf = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Exportado\\Venda_7.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString texto = textoDoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("PARAFUSO SEXTAVADO")));
    EXPECT_TRUE(texto.contains(QStringLiteral("ANA SILVA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("300,33")));
    // The PDF is written without going through the print hook.
    EXPECT_TRUE(impressos_.isEmpty()) << "the e-mail goes to the PDF only";

    // With open sales allowed, F4 prints the receipt roll.
    exec("update config set VENDAPERMITIRIMP = 'S'");
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    f->DbIDEPRO->setFocus();
    // F4 goes to whichever product-code field is visible; with open sales allowed it prints the
    // roll template Venda2.rtm.
    QTest::keyClick(f->DbIDEPRO->isVisible() ? static_cast<QWidget*>(f->DbIDEPRO) : f->EditIDEPRO, Qt::Key_F4);
    QCoreApplication::processEvents();
    ASSERT_EQ(impressos_.size(), 1);
    EXPECT_EQ(impressos_[0].modelo, QStringLiteral("Venda2.rtm"));
}

struct CasoPagina {
    const char* nome;
    QList<std::pair<const char*, const char*>> config; ///< config.ini
    QList<std::pair<const char*, const char*>> imp;    ///< ConfigImp.ini
    const char* acao;                                  ///< chooser answer
    // The template that the print must use.
    const char* modelo;
    double largura, altura; ///< mm; altura 0 = roll
    double margem;          ///< left margin, mm
    // The expected device: preview unless the settings send the print to the printer.
    print::OutputSettings::Device dispositivo;
};

TEST_F(VendaImpressao, EachPrintGetsItsPageFromTheSettings)
{
    vendaComParcelas({0});
    // Inch values in the ini become millimetres: 0,25 in gives 6.35 mm, a roll of 3 in gives 76.2
    // mm and a half-sheet height of 5 in gives 127 mm; with VENDACUPBOB alone the roll keeps 80 mm
    // and margin 4.
    const QList<CasoPagina> casos{
        {"A4 without margins: the template's page, preview", {}, {}, "cxImpA4", "Venda.rtm", 210, 297, 10, print::OutputSettings::Device::Preview},
        {"A4 with margins: inches with a decimal comma, straight to the printer",
         {{"VENDARAPIDAVISUALIZAR", "N"}},
         {{"VENDAA4SUP", "0,5"}, {"VENDAA4INF", "0,5"}, {"VENDAA4ESQ", "0,25"}, {"VENDAA4DIR", "0,25"}, {"VENDAA4BOB", "8,2677"}},
         "cxImpA4", "Venda.rtm", 210, 297, 6.35, print::OutputSettings::Device::Printer},
        {"half sheet without its height", {{"VENDAMEIAFOLHA", "S"}}, {}, "cxImpA4", "Venda.rtm", 210, 144.72666, 10,
         print::OutputSettings::Device::Preview},
        {"half sheet with its height", {{"VENDAMEIAFOLHA", "S"}}, {{"VENDAA4SUP", "0,25"}, {"VENDAA4ALTMEIA", "5"}}, "cxImpA4", "Venda.rtm",
         210, 127, 0, print::OutputSettings::Device::Preview},
        {"the chooser's half answer is the roll, not the half sheet", {{"VENDAMEIAFOLHA", "S"}}, {{"VENDACUPBOB", "3"}}, "cxImpMeia",
         "Venda2.rtm", 80, 0, 4, print::OutputSettings::Device::Preview},
        {"roll with margins: its width and height", {}, {{"VENDACUPSUP", "0,1"}, {"VENDACUPBOB", "3"}}, "cxImpMeia", "Venda2.rtm", 76.2,
         297.03776, 0, print::OutputSettings::Device::Preview},
        {"complete roll", {{"IMPRIMECOMPLETO", "S"}}, {}, "cxImpMeia", "Venda3.rtm", 80, 0, 4, print::OutputSettings::Device::Preview},
    };
    for (const CasoPagina& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both ini files are removed before each case so no key of an earlier case carries over.
        for (const char* arquivo : {"config.ini", "ConfigImp.ini"})
            QFile::remove(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\") + QLatin1String(arquivo)));
        for (const auto& [k, v] : c.config)
            ini(QStringLiteral("config.ini"), QLatin1String(k), QLatin1String(v));
        for (const auto& [k, v] : c.imp)
            ini(QStringLiteral("ConfigImp.ini"), QLatin1String(k), QLatin1String(v));
        TFrmVenda* f = abre();
        ASSERT_TRUE(f);
        impressos_.clear();
        f->Impressao->Executa(QString()); // an empty answer does nothing
        EXPECT_TRUE(impressos_.isEmpty());
        // The chooser is armed before ExecutaAcaoFinal opens it modally.
        escolheNoFinal(c.acao);
        f->Impressao->ExecutaAcaoFinal();
        // On failure this shows the messages seen and the chooser's answer.
        ASSERT_EQ(impressos_.size(), 1) << dialogs.messages().join(u'|').toStdString() << " acao=" << TFrmVenda::PegaAcaoFinal().toStdString();
        const Impresso& i = impressos_[0];
        EXPECT_EQ(i.modelo, QLatin1String(c.modelo));
        // Paper and margins are compared within 0.01 mm.
        EXPECT_NEAR(i.papel.width(), c.largura, 0.01);
        EXPECT_NEAR(i.papel.height(), c.altura, 0.01);
        EXPECT_NEAR(i.margemEsquerda, c.margem, 0.01);
        EXPECT_EQ(i.dispositivo, c.dispositivo);
        if (c.dispositivo == print::OutputSettings::Device::Printer) {
            // Direct printing does not show the printer dialog.
            EXPECT_FALSE(i.dialogo);
        }
        EXPECT_TRUE(i.texto.contains(QStringLiteral("ARRUELA LISA")));
        EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
        // The form is closed and its deferred deletion run, so the next case opens a fresh form
        // that reads the new ini files.
        f->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

TEST_F(VendaImpressao, EditReportBlinksUntilPointedAtAndHandlesTheLogo)
{
    vendaComParcelas({0});
    // ALERTA null makes the edit-report button blink.
    exec("update config set ALERTA = NULL");
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->Impressao->Timer1->isActive());
    // The button blinks every 700 ms.
    EXPECT_EQ(f->Impressao->Timer1->interval(), 700);
    f->cxButton11->hide();
    // Pointing at the button stops the timer, shows the button and stores ALERTA 0, so the
    // blinking does not come back.
    QEvent entra(QEvent::Enter);
    QCoreApplication::sendEvent(f->cxButton11, &entra);
    EXPECT_FALSE(f->Impressao->Timer1->isActive());
    EXPECT_FALSE(f->cxButton11->isHidden());
    EXPECT_EQ(valor("select ALERTA from config"), QStringLiteral("0"));

    // A logo set: removing it stops there.
    const QString logo = pasta_ + QStringLiteral("/logo.png");
    // A 40×20 image serves as the logo, set as VENDARAPIDA in config.ini.
    QImage(40, 20, QImage::Format_RGB32).save(logo);
    ini(QStringLiteral("config.ini"), QStringLiteral("VENDARAPIDA"), logo);
    // Yes to removal clears the setting, and a success message ends the click.
    dialogs.answer(MsgResult::Yes);
    f->cxButton11->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("Gostaria de remover a Logo Marca ?"), QStringLiteral("Operação efetuada com sucesso.")}));
    // From the first click on, the program's boxes use a bold 12-pixel font.
    for (const char* classe : {"QMessageBox", "QInputDialog"}) {
        EXPECT_TRUE(QApplication::font(classe).bold()) << classe;
        EXPECT_EQ(QApplication::font(classe).pixelSize(), 12) << classe;
    }
    EXPECT_TRUE(venda::ConfigLocal(QStringLiteral("VENDARAPIDA")).isEmpty());
    // Adding one stops too.
    dialogs.clear();
    // After the Yes, the chosen file becomes the logo.
    dialogs.answer(MsgResult::Yes).chooseFile(logo);
    f->cxButton11->click();
    EXPECT_EQ(venda::ConfigLocal(QStringLiteral("VENDARAPIDA")), logo);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso."));
    // The logo prints on the sale; a path that is gone hides it.
    exec("update config set VENDAPERMITIRIMP = 'S'");
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    // The same template, prepared while the logo file exists and again after it is deleted, shows
    // ppImage1 only in the first case.
    for (const bool existe : {true, false}) {
        if (!existe)
            QFile::remove(logo);
        print::Report r;
        venda::ImpressaoVenda::PreparaModelo(r, QStringLiteral("Venda.rtm"), kVenda);
        EXPECT_EQ(r.component(QStringLiteral("ppImage1")).visible, existe);
    }
    // Only No to both reaches the template, and only for the administrator.
    dialogs.clear();
    // User 2 is not the administrator, so after the two No answers the click ends at the message.
    dialogs.answer(MsgResult::No).answer(MsgResult::No).answer(MsgResult::Yes);
    usuario(2);
    f->cxButton11->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Somente o Administrador tem acesso a este recurso."));
    usuario(1);
}

TEST_F(VendaImpressao, ItemsInAlphabeticalOrderAndTheSaleButtons)
{
    vendaComParcelas({0, 30});
    exec("update config set VENDAPERMITIRIMP = 'S'");
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    TFrmVenda* f = abre();
    ASSERT_TRUE(f);
    // The item order follows IMPORDEMALF: when off, PARAFUSO prints before ARRUELA; when on,
    // ARRUELA comes first.
    for (const bool alfabetica : {false, true}) {
        exec(alfabetica ? "update config set IMPORDEMALF = 'S'" : "update config set IMPORDEMALF = 'N'");
        dm->QuConfig->Close();
        dm->QuConfig->Open();
        impressos_.clear();
        // The refresh button prints the sale; config is reopened first so the new flag is read.
        f->cxDBNavigator2->button(TDBNavigator::nbRefresh)->click();
        ASSERT_EQ(impressos_.size(), 1);
        const QString& t = impressos_[0].texto;
        EXPECT_EQ(t.indexOf(QStringLiteral("ARRUELA LISA")) < t.indexOf(QStringLiteral("PARAFUSO SEXTAVADO")), alfabetica);
    }

    // "Consultar Parcela": the receivables of this sale only.
    botao(f, "cxButton8")->click();
    // The button leaves its flag set and the finance query pointed at sale 7;
    // LimpaConsultaParcelas clears it afterwards.
    EXPECT_EQ(TFrmVenda::PegaConsultaParcelas(), QStringLiteral("S"));
    EXPECT_EQ(financas::PegaConsultaParcelas().origem, financeiro::Origem::Venda);
    EXPECT_EQ(financas::PegaConsultaParcelas().codigo.toLongLong(), kVenda);
    financas::LimpaConsultaParcelas();

    // WhatsApp: the window reads the flag the button set.
    QString visto;
    // The hook stands in for the window and reads the flag when it opens; it is cleared right
    // after the click.
    venda::DocumentosVenda::JanelaWhatsApp = [&] { visto = TFrmVenda::PegaWhatsApp(); };
    botao(f, "cxWhats")->click();
    venda::DocumentosVenda::JanelaWhatsApp = {};
    EXPECT_EQ(visto, QStringLiteral("S"));
}

// ---------------------------------------------------------------- templates

TEST_F(VendaImpressao, SeedTemplatesAndQuantitySetsAreInstalled)
{
    // The reports folder is removed so every template gets copied.
    const QString rel = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\relatorios"));
    QDir(rel).removeRecursively();
    // The returned list names each copied file, as set/name for the seed sets and as a plain name
    // for the reports folder.
    const QStringList copiados = TDMRel::installSeedTemplates();
    const QStringList seis{QStringLiteral("Venda.rtm"),           QStringLiteral("Venda2.rtm"),         QStringLiteral("Venda3.rtm"),
                           QStringLiteral("RelDuplicataVEN.rtm"), QStringLiteral("RelDuplicataVen2.rtm"), QStringLiteral("GeraCarnesVenda.rtm")};
    for (const QString& conjunto : {QStringLiteral("Padrao"), QStringLiteral("Fracionado")}) {
        // Each set has its own marker file besides the six templates.
        const QString marcador = conjunto == QLatin1String("Padrao") ? QStringLiteral("padrao.rtm") : QStringLiteral("Fracionado.rtm");
        for (const QString& nome : seis + QStringList{marcador}) {
            EXPECT_TRUE(copiados.contains(conjunto + u'/' + nome)) << nome.toStdString();
            const QString arquivo = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Relatorios_Padrao\\") + conjunto + u'\\' + nome);
            print::Report r;
            // Every installed file must load as a report.
            EXPECT_NO_THROW(r.loadFromFile(arquivo)) << arquivo.toStdString();
        }
    }
    for (const QString& nome : seis)
        EXPECT_TRUE(copiados.contains(nome)) << nome.toStdString();
    // An edited template is never replaced.
    TIniFile(rel + QStringLiteral("/Venda.rtm")).WriteString(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));
    // The edited Venda.rtm differs from the seed, so it is left as it is.
    EXPECT_FALSE(TDMRel::installSeedTemplates().contains(QStringLiteral("Venda.rtm")));

    // The whole-number set shows quantities without decimals, the fractional one with three.
    vendaComParcelas({0, 30});
    for (const QString& conjunto : {QStringLiteral("Padrao"), QStringLiteral("Fracionado")}) {
        print::Report r;
        // The installed Venda.rtm of each set is printed for sale 7 to a PDF.
        r.loadFromFile(QStringLiteral("c:\\Zedmar\\Relatorios_Padrao\\") + conjunto + QStringLiteral("\\Venda.rtm"));
        r.setConnection(dm->Connect);
        r.autoSearchField(QStringLiteral("codven")).searchExpression = QStringLiteral("7");
        r.output.device = print::OutputSettings::Device::Pdf;
        r.output.fileName = pasta_ + QStringLiteral("/venda-") + conjunto + QStringLiteral(".pdf");
        r.print();
        const QString texto = textoDoPdf(r.output.fileName);
        // Only the fractional set shows the total quantity 3.5 as 3,500; both sets show instalment
        // 7/2.
        EXPECT_EQ(texto.contains(QStringLiteral("3,500")), conjunto == QLatin1String("Fracionado")) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("7/2")));
    }
}

} // namespace

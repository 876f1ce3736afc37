// The service order offscreen on the real database: opening with its first terms and
// situations, a new order, the header save and lock, items with stock, the discount floor,
// the closing with its instalments and receivables, its undo, deleting an order.

#include "sales/shared/DocumentoFixture.h"

#include "collections/forms/FrmBoletoSeleciona.h"
#include "sales/service-orders/OsConfig.h"
#include "sales/service-orders/UOs.h"
#include "sales/documents/TelaListaDocumentos.h"

#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"

#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/print/RenderedDocument.h"
#include "platform/forms/TMenuItem.h"
#include "platform/forms/TForm.h"
#include "sales/shared/Vencimento.h"
#include "sales/shared/RespondeJanelasTroco.h"
#include "support/RecordingSystemServices.h"
#include "support/ScriptedDialogs.h"
#include "support/TestSql.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace zedmar;

// Lets gtest print QString values in quotes when an expectation on them fails.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// The fixture opens the service-order form on the real database with its dialogs replaced by
// hooks. The fields below record what those hooks saw, so the tests can count windows and prints
// without showing any.
struct Os : test::DocumentoFixture<TFrmos> {
    Os() : DocumentoFixture(QStringLiteral("os"), QStringLiteral("OrdemdeServio1"), QStringLiteral("TFrmos")) {}
    void SetUp() override
    {
        // The clock is fixed at 2024-01-31 09:30, which is why new orders and the first instalment
        // dates below start from that day.
        preparaShell(QDateTime(QDate(2024, 1, 31), QTime(9, 30)));
        for (const char* t : {"os", "osprod", "osvenc", "receber", "produto", "cliente", "funcionario", "fluxovenda", "caixa", "boleto", "boleto3"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec("insert into cliente (CODCLI, NOMCLI, PERMISVENDA, LIMITECREDITO, LIMITEDESC) values (1, 'CONSUMIDOR', 'N', 0, 0), "
             "(2, 'MARIA BLOQUEADA', 'S', 0, 0)");
        exec("insert into funcionario (CODFUN, NOMFUN) values (1, 'TECNICO')");
        exec("insert into fluxovenda (CODVEN, DESVEN, NUMVEN, PRAVEN, PRAVEN2, PRAVEN3, PRAVEN4, PRAVEN5, PRAVEN6, PRAVEN7, ATIVO, CODBAN) "
             "values (1, 'A VISTA', 1, 0, 0, 0, 0, 0, 0, 0, 'S', 1), (2, '30 DIAS', 4, 30, 0, 0, 0, 0, 0, 0, 'S', 1)");
        exec("update banco set SALBAN = 100 where CODBAN = 1");
        // GERATROCO 'N' keeps the change windows out of the tests that do not ask for them. ALERTA
        // 5 keeps the report button from blinking.
        exec("update config set NAOMOVESTOS = 'N', CAIXA = 'N', CONFIGQTD = 'S', ALERTA = 5, GERATROCO = 'N'");
        direitos("ORDEMDESERVICO = 'S', ORDEMDESERVICO2 = 'S', ORDEMDESERVICO3 = 'S', ORDEMDESERVICO4 = 'S', ALTERAPRECOVENDA = 'S', "
                 "LIMDESCPROD = 'N', LIMDESCPRODVALOR = 0, LIMDESCTOTVEN = 'N', LIMDESCTOTVENVALOR = 0, FATURADO = 'N'");
        // Zero waits let finishing and saving run without pauses.
        TFrmos::EsperaFinalizaMs = 0;
        TFrmVencimento::EsperaGravandoMs = 0;
        // Each hook only counts or records, so the form's other windows never block a test.
        TFrmos::MostraVencimentos = [this] { ++dialogosVencimento; };
        TFrmos::MostraLimiteCredito = [this](const QString& t) { limites << t; };
        TFrmos::MostraTermos = [this] { ++termos; };
        // Chooses the after-save action by setting acaoEscolhida, which the test sets before it
        // triggers the chooser.
        TFrmos::EscolheAcaoFinal = [this] {
            ++escolhas;
            TFrmos::DefineAcaoFinal(acaoEscolhida);
        };
        // Instead of showing a preview, the hook keeps the first page's size and every non-empty
        // text of every page, so tests can tell A4, half sheet and roll apart and can look for
        // prices.
        TFrmos::PreviewRelatorio = [this](print::RenderedDocument& d, QWidget*) {
            Impresso i;
            if (!d.pages.empty())
                i.pagina = d.pages.front().size;
            for (const auto& pg : d.pages)
                for (const auto& it : pg.items)
                    if (it.kind == print::PageItem::Kind::Text && !it.text.trimmed().isEmpty())
                        i.textos << it.text.trimmed();
            impressos.push_back(i);
        };
        // The form's own change windows, kept before the hooks below stand in for them.
        static const auto pedeNaJanela = TFrmos::PedeValorRecebido;
        static const auto mostraNaJanela = TFrmos::MostraTroco;
        // The statics are captured on the first SetUp call, before the hook below replaces them,
        // so they keep the form's own windows for every later test. janelasDoTroco puts those
        // windows back for the one test that drives them.
        janelasDoTroco = [] {
            TFrmos::PedeValorRecebido = pedeNaJanela;
            TFrmos::MostraTroco = mostraNaJanela;
        };
        // Records each total the form asks about. An empty recebido answers as if the window had
        // been closed.
        TFrmos::PedeValorRecebido = [this](const QString& total) -> std::optional<QString> {
            totaisPedidos << total;
            if (recebido.isEmpty())
                return std::nullopt;
            return recebido;
        };
        TFrmos::MostraTroco = [this](const QString& t) { trocos << t; };
        // The filter, grid and print settings files are removed so that each test starts from
        // defaults.
        for (const char* ini : {"Filtro.ini", "ConfigGrid.ini", "ConfigImp.ini"})
            QFile::remove(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\") + QLatin1String(ini)));
        registerServiceOrderForms();
        // Reopening the config query makes the form read the settings just written above.
        dm->QuConfig->Close();
        dm->QuConfig->Open();
    }
    // Inserts a visible product with cost 1, margin 30 and no minimum, which may not go negative.
    void produto(int cod, double qtd, double preco)
    {
        exec(QStringLiteral("insert into produto (CODPRO, IDEPRO, DESPRO, QTDPRO, PREPRO, CUSPRO, INVISIVEL, ESTNEGATIVO, QTMPRO, LUCPRO) "
                            "values (%1, 'P%1', 'PRODUTO %1', %2, %3, 1, 'N', 'N', 0, 30)")
                 .arg(cod)
                 .arg(qtd)
                 .arg(preco));
    }
    // Inserts an open header in situation "1-Aberta", issued and due on the fixed day, with gross
    // and net both total. extra is a raw SET clause run afterwards.
    void ordem(int codos, double total, const QString& extra = {})
    {
        exec(QStringLiteral("insert into os (CODOS, EMIOS, DATOS, CODCLI, CODFUN, VLROS, VBRUTOOS, DESOS, VDESCOS, QTDOS, BAIXAOS, HORAOS, SITUACAO) "
                            "values (%1, '2024-01-31', '2024-01-31', 1, 1, %2, %2, 0, 0, 0, 'N', '09:00:00', '1-Aberta')")
                 .arg(codos)
                 .arg(total));
        if (!extra.isEmpty())
            exec(QStringLiteral("update os set %1 where CODOS = %2").arg(extra).arg(codos));
    }
    /// A new item of `codpro` with quantity `qtd`, saved with F6 on the items tab.
    void item(TFrmos* f, int codpro, const QString& qtd)
    {
        // The items tab must be current for F6 to save an item rather than the header.
        f->PageControl1->setCurrentWidget(f->TabSheet2);
        roda([&] { f->NovoItem(); });
        escolheProduto(f, codpro);
        digita(f->dxDBSpinEdit1, qtd);
        press(Qt::Key_F6);
    }
    // Reads a product's stock as text, such as "8".
    QString estoque(int codpro) { return scalar(QStringLiteral("select qtdpro from produto where codpro = %1").arg(codpro)); }

    struct Impresso {
        QSizeF pagina;
        QStringList textos;
    };
    // Prints kept in order by the preview hook.
    std::vector<Impresso> impressos;
    // The action code the chooser hook passes to DefineAcaoFinal, such as "ImpA4".
    QString acaoEscolhida;
    int escolhas = 0;
    // The amount the received-value hook answers. When empty, it answers nothing.
    QString recebido;
    // Totals the form asked the received-value hook about, formatted as "25,00".
    QStringList totaisPedidos;
    // Texts passed to the change hook.
    QStringList trocos;
    std::function<void()> janelasDoTroco;

    // Times the instalments dialog would have opened.
    int dialogosVencimento = 0;
    // Texts of the credit-limit windows.
    QStringList limites;
    // Times the terms dialog would have opened.
    int termos = 0;
};

// ---------------------------------------------------------------- opening and header

TEST_F(Os, FirstOpeningWritesTheTermsAndSituationsAndANewOrderTakesItsDefaults)
{
    // With no terms and no situations, opening the form must write both and explain the terms
    // once.
    exec("delete from oslabel");
    exec("delete from ossituacao");
    ScriptedDialogs dialogs;
    TFrmos* f = abre();
    ASSERT_NE(f, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.messages().join(u'|').startsWith(QStringLiteral("É possível alterar os termos usados na O.S")));
    EXPECT_EQ(termos, 1) << "the terms dialog opens the first time";
    EXPECT_EQ(linhas("select DESSIT from ossituacao order by codsit"), QStringLiteral("1-Aberta;2-Aguardando;3-Fechada"));
    EXPECT_EQ(f->LblLabel1->text(), QStringLiteral("Equipamento:"));
    EXPECT_EQ(f->GroupDefeito->text(), QStringLiteral("Produto/Defeito Constatado"));

    // F5 starts a new order on the fixed day, with employee 1, customer 1, "1-Aberta" and not
    // closed.
    press(Qt::Key_F5);
    ASSERT_EQ(dm->QuOS->State(), dsInsert);
    TADOQuery* q = dm->QuOS;
    EXPECT_EQ(q->FieldByName(QStringLiteral("EMIOS"))->AsDate(), QDate(2024, 1, 31));
    EXPECT_EQ(q->FieldByName(QStringLiteral("DATOS"))->AsDate(), QDate(2024, 1, 31));
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODFUN"))->AsInteger(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODCLI"))->AsInteger(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("SITUACAO"))->AsString(), QStringLiteral("1-Aberta"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("BAIXAOS"))->AsString(), QStringLiteral("N"));
    // F6 saves the header and moves to the items tab, showing the code the database gave.
    press(Qt::Key_F6);
    EXPECT_EQ(linhas("select CODCLI, CODFUN, SITUACAO, BAIXAOS, VLROS, coalesce(FATOS, '') from os"), QStringLiteral("1|1|1-Aberta|N|0|"));
    EXPECT_GT(q->FieldByName(QStringLiteral("CODOS"))->AsInteger(), 0) << "the code the database gave is shown";
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
}

TEST_F(Os, HeaderSaveRefusesABlockedCustomerAndALockedOrder)
{
    // Order 3 is closed, so editing with F7 and deleting with F8 both stop at the same message.
    ordem(3, 10, "BAIXAOS = 'S'");
    ScriptedDialogs dialogs;
    TFrmos* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    press(Qt::Key_F7);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Esta O.S já foi finalizada, não sendo possível a alteração."));
    EXPECT_NE(dm->QuOS->State(), dsEdit);
    press(Qt::Key_F8);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Esta O.S já foi finalizada, não sendo possível a alteração."));
    EXPECT_EQ(scalar("select count(*) from os"), "1");

    press(Qt::Key_F5);
    // Customer 2 has PERMISVENDA 'S' and counts as blocked. The insert is cancelled and no header
    // is written.
    dm->QuOS->FieldByName(QStringLiteral("CODCLI"))->setAsInteger(2);
    press(Qt::Key_F6);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Não é possível efetuar O.S para este cliente, cliente bloqueado."));
    EXPECT_EQ(scalar("select count(*) from os"), "1");
    EXPECT_NE(dm->QuOS->State(), dsInsert);
}

// ---------------------------------------------------------------- items

TEST_F(Os, ItemsMoveStockAndRefuseWhatTheStockCannotGive)
{
    // Product 8 has 3 in stock, so an item of 4 must be refused.
    produto(7, 10, 20);
    produto(8, 3, 20);
    ordem(1, 0);
    ScriptedDialogs dialogs;
    TFrmos* f = abre();
    item(f, 7, QStringLiteral("2"));
    EXPECT_EQ(estoque(7), "8");
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    // F7 edits the item. Each save moves stock only by the change: 8 -> 5 after raising to 5, then
    // 9 after dropping to 1.
    press(Qt::Key_F7);
    digita(f->dxDBSpinEdit1, QStringLiteral("5"));
    press(Qt::Key_F6);
    EXPECT_EQ(estoque(7), "5");
    press(Qt::Key_F7);
    digita(f->dxDBSpinEdit1, QStringLiteral("1"));
    press(Qt::Key_F6);
    EXPECT_EQ(estoque(7), "9");
    EXPECT_EQ(linhas("select QTDOS, VBRUTOOS, VLROS from os"), QStringLiteral("1|20|20"));
    // Deleting asks for confirmation. The OK answer lets it go through and returns the remaining
    // 1.
    dialogs.answer(MsgResult::OK);
    press(Qt::Key_F8);
    EXPECT_EQ(estoque(7), "10");
    EXPECT_EQ(scalar("select count(*) from osprod"), "0");

    item(f, 8, QStringLiteral("4"));
    // The refused item leaves stock and osprod as they were.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Estoque não disponível."));
    EXPECT_EQ(estoque(8), "3");
    EXPECT_EQ(scalar("select count(*) from osprod"), "0");
}

TEST_F(Os, ATypedFactoryCodeFindsItsProductOrBeepsThreeTimes)
{
    produto(7, 10, 20);
    ordem(1, 0);
    // CODIGOBARRA 'S' turns the code field into a direct search. The refresh makes the form read
    // it.
    exec("update config set CODIGOBARRA = 'S'");
    dm->QuConfig->Refresh();
    ScriptedDialogs dialogs;
    TFrmos* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    ASSERT_EQ(dm->QuOsProd->State(), dsInsert);
    QLineEdit* codigo = f->dxDBLookupEdit4->lineEdit();
    ASSERT_NE(codigo, nullptr);
    services->beeps.clear();
    // An unknown code shows the code it searched for and beeps three times.
    digita(codigo, QStringLiteral("xyz"));
    QTest::keyClick(codigo, Qt::Key_Return);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Produto não encontrado.\r\nCódigo: xyz"));
    EXPECT_EQ(services->beeps.size(), 3);
    EXPECT_EQ(scalar("select count(*) from osprod"), "0");
    // "p7 " finds product P7 regardless of case and the trailing space.
    digita(codigo, QStringLiteral("p7 "));
    QTest::keyClick(codigo, Qt::Key_Return);
    EXPECT_EQ(linhas("select CODPRO, QTDPRO, PREPRO from osprod"), QStringLiteral("7|1|20")) << "the bar-code mode saves at once";
    EXPECT_EQ(estoque(7), "9");
    EXPECT_EQ(dm->QuOsProd->State(), dsInsert) << "and starts the next item";
}

TEST_F(Os, APriceBelowTheUsersFloorIsRaisedToItAndTheItemStaysInEdit)
{
    // The user may give at most 10% discount, so a price of 50 has a floor of 45.
    direitos("LIMDESCPROD = 'S', LIMDESCPRODVALOR = 10");
    produto(7, 10, 50);
    ordem(1, 0);
    ScriptedDialogs dialogs;
    TFrmos* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    roda([&] { f->NovoItem(); });
    escolheProduto(f, 7);
    // 40 is below the floor: the price is raised to 45, nothing is saved, and the item stays open.
    digita(f->fcCalcEdit1, QStringLiteral("40,00"));
    press(Qt::Key_F6);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Limite de desconto atingido.\r\nValor mínimo permitido RS 45,00"));
    EXPECT_EQ(dm->QuOsProd->State(), dsInsert);
    EXPECT_EQ(dm->QuOsProd->FieldByName(QStringLiteral("PREPRO"))->AsFloat(), 45.0);
    EXPECT_EQ(scalar("select count(*) from osprod"), "0");
    // The second F6 saves the raised price.
    press(Qt::Key_F6);
    EXPECT_EQ(linhas("select PREPRO, TOTPRO from osprod"), QStringLiteral("45|45"));
}

// ---------------------------------------------------------------- closing

TEST_F(Os, ClosingInSeveralInstalmentsFollowsThePlanAndTheLastTakesTheRemainder)
{
    // Order 4 has a single item worth 100, the total the instalments must add up to.
    produto(7, 10, 100);
    ordem(4, 100, "QTDOS = 1");
    exec("insert into osprod (CODOS, CODPRO, QTDPRO, PREPRO, TOTPRO) values (4, 7, 1, 100, 100)");
    ScriptedDialogs dialogs;
    // The Yes answer is used by a question asked during the closing.
    dialogs.answer(MsgResult::Yes);
    TFrmos* f = abre();
    // F11 opens the closing with a new instalment row.
    press(Qt::Key_F11);
    ASSERT_EQ(dm->QuOsVenc->State(), dsInsert);
    TDBLookupComboBox* plano = f->dxDBLookupEdit5;
    const int i = plano->findText(QStringLiteral("30 DIAS"));
    ASSERT_GE(i, 0);
    plano->setCurrentIndex(i);
    // Emitting activated runs the form's own plan handler. "30 DIAS" brings 4 instalments and a
    // first due date of 2024-01-31 + 30 days = 2024-03-01.
    emit plano->activated(i);
    EXPECT_EQ(f->dxSpinEdit2->value(), 4);
    EXPECT_EQ(f->DBDateEdit3->date(), QDate(2024, 3, 1));
    // Three instalments instead of four: 100 / 3 spreads as 33,33, 33,33 and 33,34 in osvenc and
    // in the receivables.
    f->dxSpinEdit2->setValue(3);
    press(Qt::Key_F6);
    EXPECT_EQ(linhas("select NUMVEN, date_format(DATVEN, '%Y-%m-%d'), VLRVEN from osvenc order by numven"),
              QStringLiteral("1|2024-03-01|33,33;2|2024-04-01|33,33;3|2024-05-01|33,34"));
    EXPECT_EQ(linhas("select NUMREC, CONREC, CODPLA, VLRREC from receber order by numrec"), QStringLiteral("4/1|N|4|33,33;4/2|N|4|33,33;4/3|N|4|33,34"));
    EXPECT_EQ(scalar("select BAIXAOS from os"), "S");
    EXPECT_EQ(dialogosVencimento, 1);
    // leaving the tab marks the order invoiced
    press(Qt::Key_F9);
    EXPECT_EQ(scalar("select FATOS from os"), "S");
}

TEST_F(Os, OneInstalmentOnTheIssueDateIsReceivedAndAValueFarBelowTheTotalIsRefused)
{
    produto(7, 10, 100);
    // The total is 100, so the most a value may fall short is 1.00.
    ordem(4, 100, "QTDOS = 1");
    exec("insert into osprod (CODOS, CODPRO, QTDPRO, PREPRO, TOTPRO) values (4, 7, 1, 100, 100)");
    ScriptedDialogs dialogs;
    TFrmos* f = abre();
    press(Qt::Key_F11);
    // 98,90 is 1.10 short and is refused with nothing written.
    digita(f->fcCalcEdit4, QStringLiteral("98,90"));
    press(Qt::Key_F6);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("O VALOR TOTAL informado está abaixo do valor da OS."));
    EXPECT_EQ(scalar("select count(*) from osvenc"), "0");
    // 99,50 is accepted. Its single instalment falls due on the issue day, so it is received at
    // once and the bank goes from 100 to 199,5.
    digita(f->fcCalcEdit4, QStringLiteral("99,50"));
    press(Qt::Key_F6);
    EXPECT_EQ(linhas("select VLRVEN from osvenc"), QStringLiteral("99,5"));
    EXPECT_EQ(linhas("select CONREC, date_format(RECMEN, '%Y-%m-%d'), VLRREC from receber"), QStringLiteral("S|2024-01-31|99,5"));
    EXPECT_EQ(scalar("select SALBAN from banco where CODBAN = 1"), "199,5");
}

TEST_F(Os, UndoingADiscountedClosingRestoresTheTotalAndClosingAgainWritesOneSet)
{
    // The FATURADO right allows a due date that is not the issue day.
    direitos("FATURADO = 'S'");
    produto(7, 10, 100);
    ordem(6, 200, "QTDOS = 2");
    exec("insert into osprod (CODOS, CODPRO, QTDPRO, PREPRO, TOTPRO) values (6, 7, 2, 100, 200)");
    ScriptedDialogs dialogs;
    TFrmos* f = abre();
    press(Qt::Key_F11);
    // A later due date keeps the receivable open, so the undo may remove it.
    f->DBDateEdit3->setDate(QDate(2024, 2, 29));
    f->dxSpinEdit1->setValue(-10);
    // Confirming -10% over 200 shows the adjustment of -20. The closing then writes a net of 180.
    roda([&] { f->PercentualConfirmado(); });
    EXPECT_EQ(f->dxSpinEdit3->value(), -20.0);
    press(Qt::Key_F6);
    EXPECT_EQ(linhas("select VLROS, DESOS, VDESCOS, VBRUTOOS, BAIXAOS from os"), QStringLiteral("180|-10|-20|200|S"));
    EXPECT_EQ(linhas("select CONREC, VLRREC from receber"), QStringLiteral("N|180"));

    // F8 on the closing undoes it after confirmation: the net goes back to 200, the percentage and
    // adjustment go to 0, and the order reopens.
    dialogs.answer(MsgResult::OK);
    press(Qt::Key_F8);
    EXPECT_EQ(linhas("select VLROS, DESOS, VDESCOS, BAIXAOS from os"), QStringLiteral("200|0|0|N"));
    EXPECT_EQ(scalar("select count(*) from receber"), "0");
    EXPECT_EQ(scalar("select count(*) from osvenc"), "0");

    // A new closing with no percentage writes a single receivable of 200.
    press(Qt::Key_F5);
    ASSERT_EQ(dm->QuOsVenc->State(), dsInsert);
    f->DBDateEdit3->setDate(QDate(2024, 2, 29));
    press(Qt::Key_F6);
    EXPECT_EQ(linhas("select NUMREC, VLRREC from receber"), QStringLiteral("6/1|200"));
}

TEST_F(Os, DeletingAnOrderGivesTheStockBackAndTakesItsRowsUnlessOneWasReceived)
{
    // Stock is 8 because the order's 2 units are already out.
    produto(7, 8, 20);
    ordem(9, 40, "QTDOS = 2");
    exec("insert into osprod (CODOS, CODPRO, QTDPRO, PREPRO, TOTPRO) values (9, 7, 2, 20, 40)");
    exec("insert into osvenc (CODOS, NUMVEN, VLRVEN) values (9, 1, 40)");
    exec("insert into receber (NUMREC, CONREC, CODOS, VLRREC) values ('9/1', 'S', 9, 40)");
    ScriptedDialogs dialogs;
    // Two OK answers cover the two confirmations; the first delete stops at the
    // received-instalment message.
    dialogs.answer(MsgResult::OK).answer(MsgResult::OK);
    TFrmos* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    press(Qt::Key_F8);
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Esta O.S possui parcelas já recebidas.")));
    EXPECT_EQ(scalar("select count(*) from os"), "1");
    exec("update receber set CONREC = 'N'");
    // Once the receivable is open, the delete removes the header, item, instalment and receivable,
    // and gives 2 back to stock (8 -> 10).
    press(Qt::Key_F8);
    EXPECT_EQ(scalar("select count(*) from os"), "0");
    EXPECT_EQ(scalar("select count(*) from osprod"), "0");
    EXPECT_EQ(scalar("select count(*) from osvenc"), "0");
    EXPECT_EQ(scalar("select count(*) from receber"), "0");
    EXPECT_EQ(estoque(7), "10");
}

TEST_F(Os, HandOverRefusesAnNFCeToAnotherStateAndConfirmsAnNFeWithTheSecondCFOP)
{
    for (const char* t : {"nfsaida", "nfsaidaprod", "nfsaidavenc"})
        exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    exec("delete from cidade where codcid in (9001, 9002)");
    // The customer's city is in SP and the company's is in MG, so the hand-over crosses states.
    exec("insert into cidade (CODCID, NOMCID, UFCID) values (9001, 'CAMPINAS', 'SP'), (9002, 'BELO HORIZONTE', 'MG')");
    exec("update empresa set CODCID = 9002");
    exec("update cliente set CODCID = 9001 where codcli = 1");
    exec("delete from cof where codcof in (5102, 6102)");
    exec("insert into cof (CODCOF) values (5102), (6102)");
    exec("delete from ncm where codigo = '84713012'");
    exec("insert into ncm (CODIGO) values ('84713012')");
    // COF1 and COF2 are the two CFOPs. The NF-e counter stands at 10.
    exec("update config set COF1 = 5102, COF2 = 6102, NUMENFS = 10, NUMENFC = 3");
    produto(7, 10, 20);
    exec("update produto set CODIGONCM = '84713012' where codpro = 7");
    ordem(4, 40, "QTDOS = 2");
    exec("insert into osprod (CODOS, CODPRO, QTDPRO, PREPRO, TOTPRO) values (4, 7, 2, 20, 40)");
    QStringList status;
    // The status hook catches the confirmation text, which would otherwise be shown in a window.
    TFrmos::MostraStatusTeste = [&status](const QString& t, const QString& m) { status << t + ": " + m; };
    ScriptedDialogs dialogs;
    TFrmos* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    // An NF-Ce to another state is refused with a message naming the customer's city and state. No
    // invoice is written.
    f->cxNFC->click();
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("A CIDADE informada no cadastro deste Cliente é de outro ESTADO/UF")));
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("<<< CAMPINAS - SP >>>")));
    EXPECT_EQ(scalar("select count(*) from nfsaida"), "0");
    // The NF-e goes through with the second CFOP, 6102, takes number 11 and records the order as
    // NUMEROPED.
    f->cxNFe->click();
    EXPECT_EQ(status, QStringList{QStringLiteral("Confirmação: Operação efetuada com sucesso!")});
    EXPECT_EQ(linhas("select NUMENFS, CODCOF, NUMEROPED, TIPODOC from nfsaida"), QStringLiteral("11|6102|4|NFE"));
    EXPECT_EQ(scalar("select NUMENFS from config"), "11");
    TFrmos::MostraStatusTeste = nullptr;
}

TEST_F(Os, TwoOrdersAttachingFilesOfOneNameKeepTwoCopiesAndEachOpensItsOwn)
{
    ordem(1, 0);
    ordem(2, 0);
    // Two files with the same name, laudo.pdf, in different folders, holding "a" and "b".
    const QString pasta = test::workDir() + QStringLiteral("/laudos");
    QDir().mkpath(pasta + QStringLiteral("/a"));
    QDir().mkpath(pasta + QStringLiteral("/b"));
    for (const char* sub : {"a", "b"}) {
        QFile f(pasta + QLatin1Char('/') + QLatin1String(sub) + QStringLiteral("/laudo.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sub);
    }
    ScriptedDialogs dialogs;
    // Each click on the attach button takes the next chosen file.
    dialogs.chooseFile(pasta + QStringLiteral("/a/laudo.pdf")).chooseFile(pasta + QStringLiteral("/b/laudo.pdf"));
    TFrmos* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    for (int codos : {1, 2}) {
        ASSERT_TRUE(dm->QuOS->Locate(QStringLiteral("CODOS"), codos));
        f->cxButton18->click();
        EXPECT_EQ(f->cxButton18->text(), QStringLiteral("Anexado"));
    }
    // Each order stores its own copy under its OS<code> folder, so the second file does not
    // overwrite the first.
    EXPECT_EQ(linhas("select CODOS, ANEXO1BK from os order by codos"),
              QStringLiteral("1|c:\\Zedmar\\Anexos\\OS1\\laudo.pdf;2|c:\\Zedmar\\Anexos\\OS2\\laudo.pdf"));
    // the chosen files move away: each order opens its own kept copy
    QDir(pasta).removeRecursively();
    services->opened.clear();
    for (int codos : {1, 2}) {
        ASSERT_TRUE(dm->QuOS->Locate(QStringLiteral("CODOS"), codos));
        f->cxButton18->click();
    }
    ASSERT_EQ(services->opened.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // Each order opens its kept copy: order 1 reads "a" and order 2 reads "b", even though the
        // originals are gone.
        QFile copia(services->opened.at(i).toLocalFile());
        ASSERT_TRUE(copia.open(QIODevice::ReadOnly)) << i;
        EXPECT_EQ(copia.readAll(), i == 0 ? QByteArray("a") : QByteArray("b"));
    }
    // a stored path outside the attachments folder is never opened
    exec("update os set ANEXO1BK = '/etc/passwd' where codos = 1");
    // Refresh makes the form see the path written behind its back.
    dm->QuOS->Refresh();
    ASSERT_TRUE(dm->QuOS->Locate(QStringLiteral("CODOS"), 1));
    f->cxButton18->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Arquivo não encontrado."));
    EXPECT_EQ(services->opened.size(), 2);
}

TEST_F(Os, ACopyOfThreeItemsLowersTheStockAndCanBeSavedOnceWithoutTheEditRight)
{
    produto(7, 10, 20);
    // The source is invoiced and has three rows of the same product, so the copy must take 3 from
    // stock.
    ordem(3, 60, "QTDOS = 3, FATOS = 'S'");
    exec("insert into osprod (CODOS, CODPRO, QTDPRO, PREPRO, TOTPRO) values (3, 7, 1, 20, 20), (3, 7, 1, 20, 20), (3, 7, 1, 20, 20)");
    // Without the edit right, the copy can still be saved once.
    direitos("ORDEMDESERVICO2 = 'N'");
    ScriptedDialogs dialogs;
    // The Yes answer confirms the copy.
    dialogs.answer(MsgResult::Yes);
    TFrmos* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    f->cxButton13->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso.\r\nSelecione o Funcionário;\r\nSelecione o Cliente."));
    const qint64 novo = f->codigo();
    ASSERT_GT(novo, 3);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from osprod where codos = %1").arg(novo)), "3");
    // The copy takes 3 from stock (10 -> 7) and starts open and not invoiced.
    EXPECT_EQ(estoque(7), "7");
    EXPECT_EQ(scalar(QStringLiteral("select concat(BAIXAOS, '/', coalesce(FATOS, '')) from os where codos = %1").arg(novo)), "N/");
    // The copy is left in edit so the employee and customer can be chosen and saved with F6.
    ASSERT_EQ(dm->QuOS->State(), dsEdit);
    dm->QuOS->FieldByName(QStringLiteral("CODFUN"))->setAsInteger(1);
    dm->QuOS->FieldByName(QStringLiteral("CODCLI"))->setAsInteger(1);
    press(Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select concat(CODFUN, '/', CODCLI) from os where codos = %1").arg(novo)), "1/1");
}

TEST_F(Os, SettingsDialogsStoreTheTermsTheHandOverSwitchAndTheMarginsWithADecimalComma)
{
    TFrmos* f = abre();
    ASSERT_NE(f, nullptr);
    ScriptedDialogs dialogs;
    TFrmOsLabel* termos = TFrmOsLabel::instance();
    termos->FormShow();
    // config.ini has no OSTRANSNFC key yet, so the box starts unchecked.
    EXPECT_FALSE(termos->CxTransNFC->isChecked()) << "missing key";
    dm->QuOSLabel->Edit();
    digita(termos->DBEdit3, QStringLiteral("Placa:"));
    termos->CxTransNFC->setChecked(true);
    // Saving writes LABEL3 to oslabel and "S" to OSTRANSNFC in config.ini, and asks for the form
    // to be reopened.
    termos->cxButton12->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Para que as alterações tenham efeito, feche e abra novamente a O.S"));
    EXPECT_EQ(scalar("select LABEL3 from oslabel"), QStringLiteral("Placa:"));
    EXPECT_EQ(TIniFile(QStringLiteral("c:\\Zedmar\\config.ini")).ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("OSTRANSNFC")), QStringLiteral("S"));

    const QLocale antes;
    // An English locale shows that the margins are written with a decimal comma even when the
    // typed value uses a point.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TFrmOSConfigImp::EsperaGravandoMs = 0;
    TFrmOSConfigImp* margens = TFrmOSConfigImp::instance();
    margens->FormShow();
    // Without a ConfigImp.ini, the fields show the defaults, for example 8,26.
    EXPECT_EQ(margens->EdA4Bobina->text(), QStringLiteral("8,26")) << "defaults when the file has none";
    margens->EdA4Sup->setText(QStringLiteral("0.5"));
    margens->cxButton12->click();
    const TIniFile ini(QStringLiteral("c:\\Zedmar\\ConfigImp.ini"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("OSA4SUP")), QStringLiteral("0,5"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("OSA4BOB")), QStringLiteral("8,26"));
    // The locale is restored so later tests format numbers as before.
    QLocale::setDefault(antes);
    delete termos;
    delete margens;
}

TEST_F(Os, TheBoletoButtonIssuesTheFutureInstalmentsAndNothingWhenTheBankChoiceIsClosed)
{
    exec("update config set NUMEROBOLETO = 40, NUMEROBOLETO3 = 900");
    exec("update empresa set BOLETOATIVO = 'S', BOLETOATIVO3 = 'S'");
    // Closed order 42 has three instalments of 100. The first falls due on the issue day and gets
    // no boleto.
    ordem(42, 300, "BAIXAOS = 'S'");
    exec("insert into osvenc (CODOS, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) values (42, 1, 1, 1, '2024-01-31', 100), "
         "(42, 2, 1, 1, '2024-03-01', 100), (42, 3, 1, 1, '2024-04-01', 100)");
    int mostrado = 0;
    // The first time, the bank choice is closed; the second time, profile 1 is picked.
    TFrmBoletoSeleciona::AoMostrar = [&](TFrmBoletoSeleciona& escolha) {
        if (++mostrado == 1)
            escolha.Close();
        else
            escolha.RadioButton1->click();
    };
    ScriptedDialogs dialogs;
    // The two Yes answers cover the confirmations of the click that goes through.
    dialogs.answer(MsgResult::Yes).answer(MsgResult::Yes);
    TFrmos* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    f->cxBoleto->click();
    EXPECT_EQ(mostrado, 1);
    // Closing the choice issues nothing in either table.
    EXPECT_EQ(scalar("select count(*) from boleto") + "/" + scalar("select count(*) from boleto3"), "0/0");
    f->cxBoleto->click();
    // Profile 1 issues 40 and 41 for instalments 2 and 3. Its counter ends at 42, and profile 2's
    // stays at 900.
    EXPECT_EQ(linhas("select NUMBOL, OBSBOL from boleto order by codbol"), QStringLiteral("40|O.S: 42 / 2;41|O.S: 42 / 3"));
    EXPECT_EQ(scalar("select concat(NUMEROBOLETO, '/', NUMEROBOLETO3) from config"), "42/900");
    TFrmBoletoSeleciona::AoMostrar = {};
}

TEST_F(Os, EditReportRemovesTheLogoOrLeavesTheTemplatesToTheAdministrator)
{
    // Puts a logo name under the OS key so the report button has something to remove.
    TIniFile(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\config.ini"))).WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("OS"),
                                                                                                   QStringLiteral("logo.jpg"));
    TFrmos* f = abre();
    {
        ScriptedDialogs dialogs;
        dialogs.answer(MsgResult::Yes);
        // With the logged-in user, a Yes removes the OS key's value from config.ini.
        f->cxButton8->click();
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso."));
        EXPECT_EQ(TIniFile(QStringLiteral("c:\\Zedmar\\config.ini")).ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("OS")), QString());
    }
    // As user 2, the No and Yes answers lead to the refusal, because the templates are for the
    // administrator only.
    usuario(2);
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::No).answer(MsgResult::Yes);
    f->cxButton8->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Somente o Administrador tem acesso a este recurso."));
}

TEST_F(Os, ReportButtonBlinksUntilTheMouseFindsItAndAnEmptyCounterStartsAtZero)
{
    struct Caso {
        const char* alerta;
        bool pisca;
        const char* depois; ///< config.ALERTA after the mouse went over the button
    };
    // A null counter blinks and is stored as 0. A counter of 2 blinks and becomes 3 once the mouse
    // enters. A counter of 3 does not blink and stays 3.
    for (const Caso& k : {Caso{"null", true, "0"}, Caso{"2", true, "3"}, Caso{"3", false, "3"}}) {
        SCOPED_TRACE(k.alerta);
        exec(QStringLiteral("update config set ALERTA = %1").arg(QLatin1String(k.alerta)));
        dm->QuConfig->Close();
        dm->QuConfig->Open();
        TFrmos* f = abre();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->LembretePiscando(), k.pisca);
        // Sending Enter stands in for the mouse moving over the button.
        QEvent entra(QEvent::Enter);
        QCoreApplication::sendEvent(f->cxButton8, &entra);
        EXPECT_FALSE(f->LembretePiscando());
        EXPECT_FALSE(f->cxButton8->isHidden());
        EXPECT_EQ(linhas("select alerta from config"), QLatin1String(k.depois));
        // Each round opens a fresh form so the blinking is decided from the counter just written.
        delete f;
    }
}

TEST_F(Os, DefineOSAbrirOpensThatOrderOnceAndTheTabsShowTheirState)
{
    ordem(2, 10);
    ordem(3, 10, "BAIXAOS = 'S'");
    ordem(4, 10);
    // DefineOSAbrir limits the next opening to order 3, so the query holds that one row.
    TFrmos::DefineOSAbrir(QStringLiteral("3"));
    TFrmos* f = abre();
    EXPECT_EQ(f->codigo(), 3);
    EXPECT_EQ(dm->QuOS->RecordCount(), 1);
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    f->AtualizaIconesAbas();
    // A closed order shows icons 4, 5 and 6 on its three tabs. A new order in insert shows 0, 1
    // and 2.
    EXPECT_EQ(QStringLiteral("%1 %2 %3").arg(f->ImagemAba(f->TabSheet1)).arg(f->ImagemAba(f->TabSheet2)).arg(f->ImagemAba(f->TabSheet3)),
              QStringLiteral("4 5 6"));
    // Activating again does not reload, because the code was used up by the first opening.
    f->FormActivate();
    EXPECT_EQ(f->codigo(), 3) << "the code is taken once";
    press(Qt::Key_F5);
    EXPECT_EQ(QStringLiteral("%1 %2 %3").arg(f->ImagemAba(f->TabSheet1)).arg(f->ImagemAba(f->TabSheet2)).arg(f->ImagemAba(f->TabSheet3)),
              QStringLiteral("0 1 2"));
    // Escape leaves the insert started by F5.
    press(Qt::Key_Escape);
}

// ---------------------------------------------------------------- list, outputs, items grid

TEST_F(Os, TheListSearchesTheChosenColumnPaintsOpenOrdersAndOpensTheChosenOne)
{
    exec("insert into cliente (CODCLI, NOMCLI, PERMISVENDA, LIMITECREDITO, LIMITEDESC) values (3, 'JOAO SILVA PEREIRA', 'N', 0, 0), "
         "(4, 'PEREIRA MARIA', 'N', 0, 0)");
    exec("insert into funcionario (CODFUN, NOMFUN) values (2, 'ANA')");
    // The list's equipment column takes its title from LABEL1 with the colon dropped.
    exec("update oslabel set LABEL1 = 'Equipamento:'");
    ordem(12, 10);
    ordem(120, 20, "BAIXAOS = 'S', CODCLI = 3");
    ordem(1234, 30, "CODCLI = 4");
    ordem(5, 40, "CODCLI = 3, CODFUN = 2");
    // Only order 5 has an instalment, so the count after selecting shows whose rows the tabs
    // loaded.
    exec("insert into osvenc (CODOS, NUMVEN, CODVEN, VLRVEN) values (5, 1, 1, 40)");
    ScriptedDialogs dialogs;
    TFrmos* f = abre();
    TListaDocumentos* l = f->Lista;
    EXPECT_EQ(l->RxDBGrid5->Columns().at(9).Title, QStringLiteral("Equipamento")) << "the custom caption without its colon";
    EXPECT_EQ(l->Escolhas.at(4)->text(), QStringLiteral("Equipamento"));
    auto codigos = [&] {
        QStringList r;
        for (int i = 0; i < l->RxDBGrid5->model()->rowCount(); ++i)
            r << l->RxDBGrid5->CellText(i, 0);
        return r.join(u',');
    };
    press(Qt::Key_F12);
    ASSERT_EQ(f->PageControl1->currentWidget(), f->TabSheet4);
    // The list starts with every order, by code from highest to lowest.
    EXPECT_EQ(codigos(), QStringLiteral("1234,120,12,5"));

    const struct {
        int escolha;
        bool aproximada;
        const char* texto;
        const char* esperado;
    } buscas[] = {
        {1, false, "12", "1234,120,12"},                  // the code as a prefix
        {0, true, "pereira joao", "120,5"},               // every word, in any order
        {0, false, "pereira", "1234"},                    // the name as a prefix
        {0, true, "x' or '1'='1", ""},                    // typed quotes are only text
        {6, false, "AN", "5"},                            // the responsible
    };
    // Each search picks a column, sets exact or approximate matching, and types the text. The grid
    // is re-read after each one.
    for (const auto& b : buscas) {
        l->Escolhas.at(b.escolha)->click();
        l->cxCheckBox1->setChecked(b.aproximada);
        digita(l->Edit1, QString::fromUtf8(b.texto));
        EXPECT_EQ(codigos(), QLatin1String(b.esperado)) << b.texto;
    }

    l->Escolhas.at(0)->click();
    l->cxCheckBox1->setChecked(true);
    digita(l->Edit1, QStringLiteral("joao"));
    ASSERT_EQ(codigos(), QStringLiteral("120,5"));
    // Row 0 is order 120, which is closed; row 1 is order 5, which is open.
    EXPECT_FALSE(l->CorDaLinhaDaGrade(0).isValid()) << "a closed order is painted as usual";
    EXPECT_EQ(l->CorDaLinhaDaGrade(1), QColor(255, 217, 217)) << "an open order is light red";

    ASSERT_TRUE(dm->QuOS->Locate(QStringLiteral("CODOS"), 5));
    // Selecting moves to the first tab with order 5 and loads its instalments, while the list
    // keeps both rows of its search.
    l->cxSelecionar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(f->codigo(), 5);
    EXPECT_EQ(dm->QuOsVenc->RecordCount(), 1) << "the tabs show the chosen order's rows";
    EXPECT_EQ(dm->QuOS->RecordCount(), 2) << "the list keeps its search";

    // Back on the list the search stays; searched by the responsible, leaving keeps only the order.
    press(Qt::Key_F12);
    EXPECT_EQ(codigos(), QStringLiteral("120,5"));
    l->Escolhas.at(6)->click();
    // Selecting after a search by responsible leaves the query with only order 5.
    digita(l->Edit1, QStringLiteral("ANA"));
    l->cxSelecionar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dm->QuOS->RecordCount(), 1);
    EXPECT_EQ(f->codigo(), 5);

    l->Escolhas.at(0)->click();
    // Closing the form writes the chosen column, the approximate setting and the grid layout to
    // their ini files.
    f->Close();
    QCoreApplication::processEvents();
    const TIniFile filtro(QStringLiteral("c:\\Zedmar\\Filtro.ini"));
    EXPECT_EQ(filtro.ReadString(QStringLiteral("OS"), QStringLiteral("FILTRO")), QStringLiteral("cliente.nomcli"));
    EXPECT_EQ(filtro.ReadString(QStringLiteral("OS"), QStringLiteral("APROXIMADA")), QStringLiteral("Sim"));
    EXPECT_FALSE(TIniFile(QStringLiteral("c:\\Zedmar\\ConfigGrid.ini")).ReadString(QStringLiteral("GRIDCONSULTAOS"), QStringLiteral("CODIGO")).isEmpty());
}

TEST_F(Os, PrintsTakeTheirTemplateHideThePricesOnRequestAndAskTheChangeOfOneCashInstalment)
{
    produto(7, 10, 12.5);
    // Order 8 is closed with two items of 12,50 and one cash-plan instalment of 25.
    ordem(8, 25, "QTDOS = 2, BAIXAOS = 'S'");
    exec("insert into osprod (CODOS, CODPRO, QTDPRO, PREPRO, TOTPRO) values (8, 7, 2, 12.5, 25)");
    exec("insert into osvenc (CODOS, NUMVEN, CODVEN, DATVEN, VLRVEN, CODBAN) values (8, 1, 1, '2024-01-31', 25, 1)");
    // IMPRIMEVALOR 'S' prints prices and OSIMPCUPOM 'N' keeps the full sheet. GERATROCO 'S' asks
    // for the amount received.
    exec("update oslabel set IMPRIMEVALOR = 'S', OSIMPCUPOM = 'N'");
    exec("update config set GERATROCO = 'S'");
    // 50 received on 25 leaves a change of 25, which the hook also receives in words.
    recebido = QStringLiteral("50");
    ScriptedDialogs dialogs;
    TFrmos* f = abre();
    ASSERT_EQ(f->codigo(), 8);
    auto texto = [&](size_t i) { return impressos.at(i).textos.join(u'|'); };

    // F1 prints on A4, height about 297.
    press(Qt::Key_F1);
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_NEAR(impressos[0].pagina.height(), 297, 1) << "os.rtm on A4";
    EXPECT_TRUE(texto(0).contains(QStringLiteral("PRODUTO 7"))) << texto(0).toStdString();
    EXPECT_TRUE(texto(0).contains(QStringLiteral("12,50"))) << texto(0).toStdString();
    ASSERT_EQ(trocos.size(), 1) << "one instalment of the cash plan asks the amount received";
    EXPECT_EQ(totaisPedidos.value(0), QStringLiteral("25,00"));
    EXPECT_TRUE(trocos[0].contains(QStringLiteral("Troco: R$ 25,00"))) << trocos[0].toStdString();
    EXPECT_TRUE(trocos[0].contains(QStringLiteral("Vinte"))) << trocos[0].toStdString();

    // A received amount that is not a number stops with a message before anything is printed.
    recebido = QStringLiteral("vinte");
    press(Qt::Key_F1);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("O valor informado é inválido."));
    EXPECT_EQ(impressos.size(), 1u) << "nothing is printed after a received amount that is not a number";

    // Two instalments: no change aid; the half sheet without prices.
    exec("insert into osvenc (CODOS, NUMVEN, CODVEN, DATVEN, VLRVEN, CODBAN) values (8, 2, 1, '2024-02-29', 0, 1)");
    dm->QuOsVenc->Close();
    dm->QuOsVenc->Open();
    exec("update oslabel set IMPRIMEVALOR = 'N'");
    // F2 prints the half sheet; with IMPRIMEVALOR 'N' the product is shown without its 12,50.
    press(Qt::Key_F2);
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_LT(impressos[1].pagina.height(), 200) << "os2.rtm, the half sheet";
    EXPECT_FALSE(texto(1).contains(QStringLiteral("12,50"))) << texto(1).toStdString();
    EXPECT_TRUE(texto(1).contains(QStringLiteral("PRODUTO 7")));
    EXPECT_EQ(trocos.size(), 1);

    // OSIMPCUPOM 'S' sends F2 to the roll, under 100 wide.
    exec("update oslabel set OSIMPCUPOM = 'S'");
    press(Qt::Key_F2);
    ASSERT_EQ(impressos.size(), 3u);
    EXPECT_LT(impressos[2].pagina.width(), 100) << "os3.rtm, the roll";
}

TEST_F(Os, ChangeAidAsksTheAmountInItsWindowAndShowsTheChange)
{
    produto(7, 10, 37.5);
    ordem(8, 37.5, "QTDOS = 1, BAIXAOS = 'S'");
    exec("insert into osprod (CODOS, CODPRO, QTDPRO, PREPRO, TOTPRO) values (8, 7, 1, 37.5, 37.5)");
    exec("insert into osvenc (CODOS, NUMVEN, CODVEN, DATVEN, VLRVEN, CODBAN) values (8, 1, 1, '2024-01-31', 37.5, 1)");
    exec("update config set GERATROCO = 'S'");
    // Puts back the form's own amount and change windows for this test.
    janelasDoTroco();
    ScriptedDialogs dialogs;
    TFrmos* f = abre();
    ASSERT_EQ(f->codigo(), 8);

    // 50 on 37.50, then a window closed with nothing typed: no change window the second time.
    test::RespondeJanelasTroco janelas({QStringLiteral("50"), QString()}, test::workDir() + QStringLiteral("/troco"));
    press(Qt::Key_F1);
    press(Qt::Key_F1);
    ASSERT_EQ(janelas.vistas.size(), 3) << dialogs.messages().join(u'|').toStdString();
    const auto& valor = janelas.vistas[0];
    EXPECT_EQ(valor.nome, QStringLiteral("FormValor"));
    EXPECT_EQ(valor.titulo, QStringLiteral("Auxilio ao Troco"));
    EXPECT_EQ(valor.tamanho, QSize(510, 281));
    // The asked total is shown between angle brackets, in bold, underlined and green.
    EXPECT_EQ(valor.total, QStringLiteral("<< 37,50 >>"));
    EXPECT_TRUE(valor.totalNegrito && valor.totalSublinhado && valor.totalVerde);
    const auto& troco = janelas.vistas[1];
    EXPECT_EQ(troco.titulo, QStringLiteral("Troco"));
    EXPECT_EQ(troco.tamanho, QSize(450, 450));
    // 50 - 37,50 = 12,50, given as one ten, one two and one fifty-centavo coin.
    EXPECT_EQ(troco.texto, QStringLiteral("\nRecebido: R$ 50,00\t\n      Total: R$ 37,50\t\n\n     Troco: R$ 12,50\n\n"
                                          "1 Cédula de Dez Reais\n1 Cédula de Dois Reais\n1 Moeda de Cinquenta Centavos\n"));
    // The second print opens the value window only; an empty answer shows no change window.
    EXPECT_EQ(janelas.vistas[2].nome, QStringLiteral("FormValor"));
    EXPECT_EQ(impressos.size(), 2u) << "both prints go on";
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
}

TEST_F(Os, TheAfterSaveChooserPerformsItsCodeAndShowsTheFirstTab)
{
    produto(7, 10, 50);
    // The customer gets a CPF so the promissory note has one to print.
    exec("update cliente set CPFCLI = '12345678909' where CODCLI = 1");
    ordem(8, 100, "QTDOS = 2, BAIXAOS = 'S'");
    exec("insert into osprod (CODOS, CODPRO, QTDPRO, PREPRO, TOTPRO) values (8, 7, 2, 50, 100)");
    // Two instalments of 50 under plan 2, due 2024-03-01 and 2024-04-01.
    exec("insert into osvenc (CODOS, NUMVEN, CODVEN, DATVEN, VLRVEN, CODBAN) values (8, 1, 2, '2024-03-01', 50, 1), (8, 2, 2, '2024-04-01', 50, 1)");
    // The old export is removed so the size check below reads the file this run writes.
    QFile::remove(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Exportado\\OS_8.pdf")));
    ScriptedDialogs dialogs;
    TFrmos* f = abre();
    const struct {
        const char* codigo;
        size_t impressos;
        bool primeiraAba;
    } casos[] = {
        {"ImpA4", 1, true}, {"ImpMeia", 1, true}, {"Promissoria", 2, true}, {"Carne", 0, false}, {"Duplicata", 0, false}, {"", 0, false},
    };
    // Each code runs from the instalments tab. ImpA4 and ImpMeia print once and Promissoria prints
    // twice, all returning to the first tab. Carne, Duplicata and an empty code print nothing here
    // and stay on the tab.
    for (const auto& c : casos) {
        f->PageControl1->setCurrentWidget(f->TabSheet3);
        impressos.clear();
        acaoEscolhida = QLatin1String(c.codigo);
        roda([&] { f->ExecutaAcaoFinal(); });
        EXPECT_EQ(impressos.size(), c.impressos) << c.codigo;
        EXPECT_EQ(f->PageControl1->currentWidget() == f->TabSheet1, c.primeiraAba) << c.codigo;
        // The note, the second print, carries fifty reais in words and in figures, and names
        // April.
        if (QLatin1String(c.codigo) == QLatin1String("Promissoria") && impressos.size() == 2) {
            const QString nota = impressos[1].textos.join(u'|');
            EXPECT_TRUE(nota.contains(QStringLiteral("CINQUENTA REAIS"))) << nota.toStdString();
            EXPECT_TRUE(nota.contains(QStringLiteral("abril"), Qt::CaseInsensitive)) << nota.toStdString();
            EXPECT_TRUE(nota.contains(QStringLiteral("50,00"))) << nota.toStdString();
        }
    }
    // Email exports the order to Exportado\OS_8.pdf.
    acaoEscolhida = QStringLiteral("Email");
    roda([&] { f->ExecutaAcaoFinal(); });
    EXPECT_TRUE(QFileInfo(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Exportado\\OS_8.pdf"))).size() > 0);
}

TEST_F(Os, ItemTitlesSortTheItemsBothWaysAndThePhotoShowsOnlyAFileTheScreenCanTake)
{
    produto(7, 10, 5);
    produto(8, 10, 6);
    produto(9, 10, 7);
    exec("update produto set DESPRO = case CODPRO when 7 then 'CABO' when 8 then 'ANTENA' else 'BATERIA' end");
    ordem(5, 30, "QTDOS = 6");
    // Quantities 1, 3 and 2 put CABO, ANTENA and BATERIA in an order that differs from both sorts.
    exec("insert into osprod (CODOS, CODPRO, QTDPRO, PREPRO, TOTPRO) values (5, 7, 1, 5, 5), (5, 8, 3, 6, 18), (5, 9, 2, 7, 14)");
    const QString pequena = ProgramHome::resolveForWrite(QStringLiteral("C:\\Zedmar\\Fotos\\7.jpg"));
    QDir().mkpath(QFileInfo(pequena).path());
    QImage imagem(40, 30, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    ASSERT_TRUE(imagem.save(pequena, "JPG"));
    const QString grande = ProgramHome::resolveForWrite(QStringLiteral("C:\\Zedmar\\Fotos\\8.jpg"));
    {
        // A picture the screen could take, padded to 1,100,000 bytes.
        QFile p(pequena);
        ASSERT_TRUE(p.open(QIODevice::ReadOnly));
        QByteArray bytes = p.readAll();
        bytes.append(QByteArray(1100000 - bytes.size(), '\0'));
        QFile g(grande);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(bytes);
    }
    // ATUALIZAFOTOREDE null leaves the photos read from the local paths just written.
    exec("update produto set FOTPRO = concat('C:\\\\Zedmar\\\\Fotos\\\\', CODPRO, '.jpg'), ATUALIZAFOTOREDE = null");
    ScriptedDialogs dialogs;
    TFrmos* f = abre();
    press(Qt::Key_F10);
    auto descricoes = [&] {
        QStringList r;
        for (int i = 0; i < f->RxDBGrid55->model()->rowCount(); ++i)
            r << f->RxDBGrid55->CellText(i, 1);
        return r.join(u',');
    };
    QHeaderView* titulos = f->RxDBGrid55->horizontalHeader();
    // The first click on a title sorts ascending and the second descending.
    emit titulos->sectionClicked(1);
    EXPECT_EQ(descricoes(), QStringLiteral("ANTENA,BATERIA,CABO"));
    emit titulos->sectionClicked(1);
    EXPECT_EQ(descricoes(), QStringLiteral("CABO,BATERIA,ANTENA"));
    // The quantity column sorts 1, 2, 3, which is CABO, BATERIA and ANTENA.
    emit titulos->sectionClicked(2);
    EXPECT_EQ(descricoes(), QStringLiteral("CABO,BATERIA,ANTENA")) << "quantities ascending";
    EXPECT_EQ(dm->QuOsProd->RecordCount(), 3) << "only this order's items";

    ASSERT_TRUE(dm->QuOsProd->Locate(QStringLiteral("CODPRO"), 7));
    // The small photo loads, with its path in the "arquivo" property and a pixmap shown.
    f->MostraFoto();
    EXPECT_EQ(f->Image1->property("arquivo").toString(), ProgramHome::resolve(QStringLiteral("C:\\Zedmar\\Fotos\\7.jpg")));
    EXPECT_NE(f->Image1->pixmap().cacheKey(), 0);
    ASSERT_TRUE(dm->QuOsProd->Locate(QStringLiteral("CODPRO"), 8));
    // The padded photo gives way to the placeholder, leaving "arquivo" empty.
    f->MostraFoto();
    EXPECT_TRUE(f->Image1->property("arquivo").toString().isEmpty()) << "a photo of 1,100,000 bytes gives way to the placeholder";
}

TEST_F(Os, TheWindowScalesFromTheUsersResolutionAndLaterMessagesReadLarge)
{
    const double antes = QApplication::font().pointSizeF();
    // The user's resolution is 1024x768, so the form scales its font by 1366 / 1024.
    direitos("RESOLUCAO = '1024x768'");
    ScriptedDialogs dialogs;
    TFrmos* f = abre();
    ASSERT_NE(f, nullptr);
    ASSERT_GT(antes, 0);
    EXPECT_NEAR(f->font().pointSizeF(), antes * 1366 / 1024, 0.1) << "designed for 1024 wide, shown on 1366";
    // After opening, message boxes use a bold 26-pixel font.
    const QFont mensagens = QApplication::font("QMessageBox");
    EXPECT_TRUE(mensagens.bold());
    EXPECT_EQ(mensagens.pixelSize(), 26);
}

TEST_F(Os, PicturesOfTheFourTabs)
{
    produto(7, 50, 75);
    produto(8, 20, 35);
    produto(9, 100, 60);
    exec("update produto set DESPRO = 'TELA LCD 15 POLEGADAS', PARTILEIRA = 'A3' where codpro = 7");
    exec("update produto set DESPRO = 'BATERIA NOTEBOOK 6 CELULAS', PARTILEIRA = 'B1' where codpro = 8");
    exec("update produto set DESPRO = 'MAO DE OBRA - REPARO PLACA', PARTILEIRA = '' where codpro = 9");
    exec("update oslabel set LABEL1 = 'Equipamento:', LABEL2 = 'Nº de Série:', LABEL3 = 'Marca:', LABEL4 = 'Modelo:'");
    exec("insert into cliente (CODCLI, NOMCLI, TELCLI, CELCLI, PERMISVENDA, LIMITECREDITO, LIMITEDESC) values "
         "(3, 'JOAO CARLOS PEREIRA', '4332221100', '43999887766', 'N', 0, 0), (4, 'OFICINA SANTA RITA LTDA', '4333334444', '', 'N', 0, 0)");
    // Orders in each situation, with and without items, fill the list and the tabs.
    ordem(2, 80, "CODCLI = 4, EQUIOS = 'IMPRESSORA', NUMOS = 'BR7781', ALTERNATIVO1 = 'EPSILON', BAIXAOS = 'S', SITUACAO = '3-Fechada'");
    ordem(3, 45, "CODCLI = 3, EQUIOS = 'CELULAR', NUMOS = '356789012', ALTERNATIVO1 = 'MOTO', SITUACAO = '2-Aguardando'");
    ordem(4, 210, "CODCLI = 4, EQUIOS = 'MONITOR 24', ALTERNATIVO1 = 'LG', BAIXAOS = 'S', SITUACAO = '3-Fechada'");
    ordem(5, 245, "CODCLI = 3, QTDOS = 4, BAIXAOS = 'S', EQUIOS = 'NOTEBOOK', NUMOS = 'SN123', ALTERNATIVO1 = 'ACME', ALTERNATIVO2 = 'X15', "
                  "DEFEITO = 'Não liga; tela trincada no canto inferior', EFETUADO = 'Troca da tela e da bateria, limpeza interna'");
    exec("insert into osprod (CODOS, CODPRO, QTDPRO, PREPRO, TOTPRO) values (5, 7, 1, 75, 75), (5, 8, 2, 35, 70), (5, 9, 1, 100, 100)");
    // Three instalments of 81,66, 81,66 and 81,68 add up to the net 245.
    exec("insert into osvenc (CODOS, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) values (5, 1, 2, 1, '2024-03-01', 81.66), "
         "(5, 2, 2, 1, '2024-04-01', 81.66), (5, 3, 2, 1, '2024-05-01', 81.68)");
    ScriptedDialogs dialogs;
    TFrmos* f = abre();
    const QString pasta = test::workDir();
    const struct {
        QWidget* aba;
        const char* nome;
    } abas[] = {{f->TabSheet1, "os-dados.png"}, {f->TabSheet2, "os-itens.png"}, {f->TabSheet3, "os-vencimentos.png"}, {f->TabSheet4, "os-consulta.png"}};
    for (const auto& a : abas) {
        f->PageControl1->setCurrentWidget(a.aba);
        QCoreApplication::processEvents();
        // Each tab's picture is saved to the work folder, and each save must succeed.
        EXPECT_TRUE(principal->grab().save(pasta + QLatin1Char('/') + QLatin1String(a.nome)));
    }
}

} // namespace

// The control form of both profiles over the shell (every case runs on profile 1, table boleto,
// and on profile 2, table boleto3): numbering, the save's checks, the slip's
// digitable line, the remittance file, the bank's return with the receivables, the late fee.

#include "BoletoFormsFixture.h"
#include "platform/forms/Binding.h"
#include "collections/banks/BradescoStandIn.h"

#include "collections/boleto/ZERuBanco.h"
#include "collections/boleto/ZERuBoleto.h"
#include "collections/boleto/ZERuTitulo.h"
#include "collections/boletoprint/ZERuBoletoFCFortes.h"
#include "collections/forms/FrmControleBoleto.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/forms/TDBGrid.h"
#include "platform/print/Report.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TMenuItem.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QScrollBar>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Runs the boleto control form through both profiles, with the clock fixed at Hoje. The fixture
// takes 1 or 2, opens that profile's menu item and form, and sends each statement through sql(),
// so SQL written with the suffix-3 names serves both tables. SetUp resets the titles, the
// receivables and two payers, one with a CPF and one without, and points the company and config at
// bank 237 with counter 57, fee 1.50 and remittance 7. Tests insert titles with insere or type
// them with novo, act through keys, buttons and hooks, then check rows, counters, files and
// messages.
const QDate Hoje(2026, 10, 5);

class ControleBoleto : public BoletoFormsFixture, public ::testing::WithParamInterface<int> {
protected:
    ControleBoleto() : BoletoFormsFixture(QStringLiteral("controleboleto")) {}

    // The parameter chooses the menu item, form class, query and table names in the helpers below.
    int perfil() const { return GetParam(); }
    /// The statement written for profile 2, for the profile under test: profile 1's columns and
    /// table have no suffix 3.
    QString sql(const QString& texto) const
    {
        if (perfil() == 2)
            return texto;
        // A 3 is removed only when a letter or underscore comes before it and a word boundary
        // after it: NUMEROBOLETO3 becomes NUMEROBOLETO and boleto3 becomes boleto, while = 30 or a
        // lone 3 stay. Being static, it is compiled once.
        static const QRegularExpression sufixo(QStringLiteral("(?<=[A-Za-z_])3\\b"));
        return QString(texto).replace(sufixo, QString());
    }
    // These hide the base versions, so every statement in this file passes through sql() first.
    void exec(const QString& texto) { BoletoFormsFixture::exec(sql(texto)); }
    QString scalar(const QString& texto) { return BoletoFormsFixture::scalar(sql(texto)); }
    double numero(const QString& texto) { return BoletoFormsFixture::numero(sql(texto)); }
    // The query the form under test shows; profile 2 uses QuBoleto3 and profile 1 uses QuBoleto.
    TADOQuery* q() const { return perfil() == 2 ? dm->QuBoleto3 : dm->QuBoleto; }

    void SetUp() override
    {
        BoletoFormsFixture::SetUp();
        // A fixed clock lets due dates, the day-based remittance name and the settle date be
        // compared with Hoje.
        Clock::setFixed(QDateTime(Hoje, QTime(10, 30)));
        exec(QStringLiteral("delete from boleto3"));
        exec(QStringLiteral("delete from receber"));
        exec(QStringLiteral("delete from cliente where codcli in (901, 902)"));
        // Payer 901 has a CPF and 902 has none; the slip test relies on that difference.
        exec(QStringLiteral("insert into cliente (CODCLI, NOMCLI, TIPCLI, CPFCLI, ENDCLI, NUMCLI, BAICLI, CEPCLI) values "
                            "(901, 'ANA MARIA', 'Física', '52998224725', 'RUA A', '10', 'CENTRO', '01001000'), "
                            "(902, 'SEM DOCUMENTO', 'Física', null, 'RUA B', '20', 'CENTRO', '01001000')"));
        exec(QStringLiteral("update empresa set NOMEMP = 'LOJA TESTE', CNPEMP = '11222333000181', ENDEMP = 'RUA DA LOJA', NUMEMP = '1', "
                            "BAIEMP = 'CENTRO', CEPEMP = '01001000', BancoCodigo3 = '237', BancoNome3 = 'cobBradesco', "
                            "BancoCodigoAge3 = '1234', BancoDigitoAge3 = '5', BancoNumeroConta3 = '56789', BancoDigitoConta3 = '0', "
                            "BancoCarteira3 = '09', BancoCedenteCodigo3 = '12345', BOLETOATIVO3 = 'S', ACEITE3 = 'SIM', "
                            "BancoInstrucoes3 = 'NÃO RECEBER APÓS 30 DIAS', BOLETOJUROSPORC3 = 2, BOLETOABATER3 = 0, BOLETODESC3 = 0"));
        // Counter 57, a due term of 30 days and a fee of 1.50 are the numbers the first test
        // traces: a typed 100 is stored as 101.5, due 30 days on, and the counter moves to 58.
        exec(QStringLiteral("update config set NUMEROBOLETO3 = 57, PRAZOVEN3 = 30, PRAZODEV3 = 0, BOLETOTAXA3 = 1.50, "
                            "NUMREMESSA3 = 7, LAYOUTREMESSA3 = '400', LAYOUTBOLETO3 = 'Padrão A4', NOMERETORNO3 = null, "
                            "DATARETORNO3 = null, CAIXA = 'N'"));
        // The three queries are reopened so the form reads the rows just changed.
        dm->QuEmpresa->Close();
        dm->QuEmpresa->Open();
        dm->QuConfig->Close();
        dm->QuConfig->Open();
        dm->QuCliente->Close();
        dm->QuCliente->Open();
        pasta = workDir() + QStringLiteral("/remessas");
        // The remittance folder is recreated empty, so file checks see only this test's output.
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta);
    }

    void TearDown() override
    {
        // The hooks are cleared before the base TearDown because tests set lambdas that capture
        // their own locals by reference.
        JanelasBoleto::WhatsApp = {};
        JanelasBoleto::EmailPadrao = {};
        JanelasBoleto::Imprime = {};
        JanelasBoleto::Relatorio = {};
        BoletoFormsFixture::TearDown();
        // The fixed clock is released last, after the form teardown that may still read it.
        Clock::reset();
    }

    TFrmControleBoleto* abre()
    {
        // Profile 2 uses menu item GeraBoleto21 and form TFrmBoleto3; profile 1 uses GeraBoleto11
        // and TFrmBoleto2.
        principal->MenuItem(perfil() == 2 ? QStringLiteral("GeraBoleto21") : QStringLiteral("GeraBoleto11"))->Click();
        QCoreApplication::processEvents();
        return static_cast<TFrmControleBoleto*>(
            FormCatalog::instance().openForm(perfil() == 2 ? QStringLiteral("TFrmBoleto3") : QStringLiteral("TFrmBoleto2")));
    }

    /// A title typed on the edit tab as a user does: F5, the payer, the value, F6.
    void novo(TFrmControleBoleto* f, qint64 codcli, const QString& valor)
    {
        f->PageControl1->setCurrentWidget(f->TabSheet1);
        f->fcCalcEdit4->setFocus();
        press(Qt::Key_F5);
        // The payer goes straight into the field, and only the value is typed through its edit, as
        // a user would.
        q()->FieldByName(QStringLiteral("CODCLI"))->setAsLargeInt(codcli);
        digita(f->fcCalcEdit4, valor);
        // F6 saves; any refusal shows up as a message in dialogs.
        press(Qt::Key_F6);
    }

    QString titulo(const QString& column, const QString& where)
    {
        // The column and the condition are spliced in unquoted, so callers pass SQL fragments.
        return scalar(QStringLiteral("select %1 from boleto3 where %2").arg(column, where));
    }

    qint64 insere(const QString& numbol, qint64 codcli, const QDate& emissao, const QDate& vencimento, double valor,
                  const QString& extra = {})
    {
        // NOSBOL repeats NUMBOL through the second %2, and the title starts open, unsent and
        // without interest. CONFREMESSA 'S' marks it for the remittance.
        exec(QStringLiteral("insert into boleto3 (CONBOL, ENVIADO, CODCLI, NUMBOL, NOSBOL, EMIBOL, VENBOL, VLRBOL, JURBOL, "
                            "JUROSPORCENTO, CONFREMESSA) values ('N', 'N', %1, '%2', '%2', '%3', '%4', %5, 0, 0, 'S')")
                 .arg(codcli)
                 .arg(numbol, emissao.toString(Qt::ISODate), vencimento.toString(Qt::ISODate))
                 .arg(valor));
        // The highest codbol is taken as the row just inserted, and extra is then applied by a
        // second update on that id.
        const qint64 codbol = scalar(QStringLiteral("select max(codbol) from boleto3")).toLongLong();
        if (!extra.isEmpty())
            exec(QStringLiteral("update boleto3 set %1 where codbol = %2").arg(extra).arg(codbol));
        return codbol;
    }

    QString pasta;
};

TEST_P(ControleBoleto, ANewTitleTakesTheCounterAndTheFeeOnce)
{
    TFrmControleBoleto* f = abre();
    ASSERT_NE(f, nullptr);
    screenshot(f, QStringLiteral("controle-boletos-%1").arg(perfil()));
    // A value of 100 typed for payer 901 on an empty table takes number and nosso número 57.
    novo(f, 901, QStringLiteral("100"));
    EXPECT_EQ(dialogs.messages(), QStringList());
    const QString onde = QStringLiteral("codcli = 901");
    EXPECT_EQ(titulo(QStringLiteral("NUMBOL"), onde), QStringLiteral("57"));
    EXPECT_EQ(titulo(QStringLiteral("NOSBOL"), onde), QStringLiteral("57"));
    // The 100 typed plus the 1.50 fee gives 101.5.
    EXPECT_EQ(numero(QStringLiteral("select VLRBOL from boleto3 where %1").arg(onde)), 101.5);
    EXPECT_EQ(titulo(QStringLiteral("date_format(VENBOL, '%Y-%m-%d')"), onde), Hoje.addDays(30).toString(Qt::ISODate));
    // The counter used for the title moves from 57 to 58.
    EXPECT_EQ(scalar(QStringLiteral("select NUMEROBOLETO3 from config")), QStringLiteral("58"));
    EXPECT_TRUE(f->LBTaxaBoleto->isVisible());

    // F7 edits the saved title and F6 saves it again with a new number; the value stays 101.5, so
    // the fee is added only once.
    press(Qt::Key_F7);
    digita(f->DBEdit4, QStringLiteral("57-B"));
    press(Qt::Key_F6);
    EXPECT_EQ(numero(QStringLiteral("select VLRBOL from boleto3 where %1").arg(onde)), 101.5) << "the fee is added to a new title only";
    EXPECT_EQ(titulo(QStringLiteral("NUMBOL"), onde), QStringLiteral("57-B"));
}

TEST_P(ControleBoleto, TheSaveRefusesInOrderAndADuplicateBeforeWritingIt)
{
    TFrmControleBoleto* f = abre();
    struct Case {
        qint64 codcli;
        const char* numero;
        const char* valor;
        const char* mensagem;
    };
    // Each case breaks one thing and expects only its message, checked in order: payer, then
    // number, then value.
    for (const Case& c : {Case{0, "57", "100", "É necessário informar o Cliente!"},
                          Case{901, "", "100", "É necessário informar o Número do boleto."},
                          Case{901, "57", "0", "Valor do Título incorreto."}}) {
        dialogs.clear();
        f->PageControl1->setCurrentWidget(f->TabSheet1);
        f->fcCalcEdit4->setFocus();
        press(Qt::Key_F5);
        if (c.codcli)
            q()->FieldByName(QStringLiteral("CODCLI"))->setAsLargeInt(c.codcli);
        q()->FieldByName(QStringLiteral("NUMBOL"))->setAsString(QLatin1String(c.numero));
        digita(f->fcCalcEdit4, QLatin1String(c.valor));
        press(Qt::Key_F6);
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.mensagem)});
        // After a refusal the record stays in insert, and Escape cancels it before the next case.
        EXPECT_EQ(q()->State(), dsInsert) << "what was typed stays";
        press(Qt::Key_Escape);
    }
    // No refused save wrote a row or used up the counter.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from boleto3")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select NUMEROBOLETO3 from config")), QStringLiteral("57"));

    // With 57 already taken by payer 901, the new title is refused before the insert, leaving one
    // row and the counter at 57.
    insere(QStringLiteral("57"), 901, Hoje, Hoje.addDays(30), 50);
    dialogs.clear();
    novo(f, 901, QStringLiteral("100"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Número já existente!")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from boleto3")), QStringLiteral("1")) << "checked before saving";
    EXPECT_EQ(scalar(QStringLiteral("select NUMEROBOLETO3 from config")), QStringLiteral("57"));
    press(Qt::Key_Escape);

    // Another payer may have the same number.
    dialogs.clear();
    // Giving 902 a CPF removes the document as a cause of refusal, so the same number for another
    // payer is accepted.
    exec(QStringLiteral("update cliente set CPFCLI = '11144477735' where codcli = 902"));
    novo(f, 902, QStringLiteral("100"));
    EXPECT_EQ(dialogs.messages(), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from boleto3")), QStringLiteral("2"));
}

TEST_P(ControleBoleto, DeletingGivesBackOnlyTheLastNumberTheBankNeverSaw)
{
    struct Case {
        const char* nosbol;
        const char* enviado;
        const char* contador;
    };
    // With the counter at 57, an unsent 56 is the last number handed out and comes back, giving
    // 56. Once ENVIADO is S the counter stays at 57, and an older unsent 40 also leaves it at 57.
    for (const Case& c : {Case{"56", "N", "56"}, Case{"56", "S", "57"}, Case{"40", "N", "57"}}) {
        exec(QStringLiteral("update config set NUMEROBOLETO3 = 57"));
        exec(QStringLiteral("delete from boleto3"));
        insere(QLatin1String(c.nosbol), 901, Hoje, Hoje.addDays(10), 10, QStringLiteral("ENVIADO = '%1'").arg(QLatin1String(c.enviado)));
        TFrmControleBoleto* f = abre();
        f->PageControl1->setCurrentWidget(f->TabSheet1);
        q()->Last();
        dialogs.clear();
        // The OK answer is queued before F8, so the confirmation is accepted.
        dialogs.answer(MsgResult::OK);
        f->DBEdit4->setFocus();
        press(Qt::Key_F8);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Confirma Exclusão?"));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from boleto3")), QStringLiteral("0"));
        // The streamed nosbol and enviado name the failing case.
        EXPECT_EQ(scalar(QStringLiteral("select NUMEROBOLETO3 from config")), QLatin1String(c.contador)) << c.nosbol << c.enviado;
        f->Close();
        QCoreApplication::processEvents();
    }
}

TEST_P(ControleBoleto, TheSlipStoresItsDigitableLineAndNeedsThePayersDocument)
{
    const qint64 com = insere(QStringLiteral("45"), 901, Hoje, Hoje.addDays(30), 100);
    TFrmControleBoleto* f = abre();
    ASSERT_TRUE(q()->Locate(QStringLiteral("CODBOL"), com));
    // PreencheTitulo builds one title in Boleto() from the current row and stores its digitable
    // line on that row.
    f->PreencheTitulo();
    TZERuBoleto& b = f->Boleto();
    ASSERT_EQ(b.ListadeBoletos().Count(), 1);
    const TZERuTitulo& t = b.ListadeBoletos()[0];
    // The nosso número ends in 45 padded to eight digits; the bank-dependent prefix is not
    // checked.
    EXPECT_TRUE(t.NossoNumero().endsWith(QStringLiteral("00000045"))) << t.NossoNumero().toStdString();
    EXPECT_EQ(t.Sacado().Document, QStringLiteral("52998224725"));
    EXPECT_EQ(t.DocumentAmount(), Currency::fromDouble(100));
    // The line is rebuilt from the same title's barcode and compared with LINHADIG.
    const QString linha = b.Banco().BuildDigitableLine(b.Banco().BuildBarcode(t), t);
    EXPECT_FALSE(linha.isEmpty());
    EXPECT_EQ(titulo(QStringLiteral("LINHADIG"), QStringLiteral("codbol = %1").arg(com)), linha);

    const qint64 sem = insere(QStringLiteral("46"), 902, Hoje, Hoje.addDays(30), 100);
    // ListaAbertos refreshes the list so a title inserted after opening can be located.
    f->ListaAbertos();
    ASSERT_TRUE(q()->Locate(QStringLiteral("CODBOL"), sem));
    dialogs.clear();
    // Without the payer's CPF or CNPJ, building is refused with one message and no line is stored.
    guarded([f] { f->PreencheTitulo(); });
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Não é possível gerar o boleto sem CPF ou CNPJ do cliente cadastrado.")});
    EXPECT_EQ(titulo(QStringLiteral("coalesce(LINHADIG, '')"), QStringLiteral("codbol = %1").arg(sem)), QString());
}

TEST_P(ControleBoleto, AnUnknownBankIsRefusedByName)
{
    // With code 999, the single message names the code and no title is added to the slip.
    exec(QStringLiteral("update empresa set BancoCodigo3 = '999', BancoNome3 = 'cobNenhum'"));
    dm->QuEmpresa->Close();
    dm->QuEmpresa->Open();
    insere(QStringLiteral("45"), 901, Hoje, Hoje.addDays(30), 100);
    TFrmControleBoleto* f = abre();
    q()->Last();
    guarded([f] { f->PreencheTitulo(); });
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(QStringLiteral("999"))) << dialogs.messages().first().toStdString();
    EXPECT_EQ(f->Boleto().ListadeBoletos().Count(), 0);
}

TEST_P(ControleBoleto, ARemittanceMarksExactlyTheTitlesItWrote)
{
    // Bank 341 with carteira 109 writes the remittance under the name chosen in the dialog.
    exec(QStringLiteral("update empresa set BancoCodigo3 = '341', BancoNome3 = 'cobItau', BancoCarteira3 = '109', "
                        "BancoNumeroConta3 = '12345', BancoDigitoConta3 = '6'"));
    dm->QuEmpresa->Close();
    dm->QuEmpresa->Open();
    const qint64 a = insere(QStringLiteral("10"), 901, Hoje, Hoje.addDays(30), 100);
    const qint64 b = insere(QStringLiteral("11"), 901, Hoje, Hoje.addDays(60), 200);
    const qint64 baixado = insere(QStringLiteral("12"), 901, Hoje, Hoje.addDays(30), 300, QStringLiteral("CONBOL = 'S'"));
    const qint64 fora = insere(QStringLiteral("13"), 901, Hoje.addDays(-20), Hoje.addDays(30), 400);
    TFrmControleBoleto* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet5);
    QCoreApplication::processEvents();
    screenshot(f, QStringLiteral("controle-remessa-%1").arg(perfil()));
    dialogs.chooseFile(pasta + QStringLiteral("/Rem8.Rem"));
    f->cxButton10->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages(), QStringList());
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/Rem8.Rem")));
    // The remittance counter goes from 7 to 8, and the summary names the file and the period.
    EXPECT_EQ(scalar(QStringLiteral("select NUMREMESSA3 from config")), QStringLiteral("8"));
    EXPECT_TRUE(scalar(QStringLiteral("select NOMEREMESSA3 from config")).startsWith(QStringLiteral("Última Remessa: Rem8.Rem | Período: ")));
    // Only the two open titles inside the period are marked sent; the settled one and the one
    // issued 20 days ago stay N.
    for (qint64 c : {a, b})
        EXPECT_EQ(titulo(QStringLiteral("ENVIADO"), QStringLiteral("codbol = %1").arg(c)), QStringLiteral("S"));
    for (qint64 c : {baixado, fora})
        EXPECT_EQ(titulo(QStringLiteral("ENVIADO"), QStringLiteral("codbol = %1").arg(c)), QStringLiteral("N"));
    // The remittance folder is remembered in Config.ini under the profile's directory key.
    EXPECT_TRUE(TIniFile(QStringLiteral("c:\\Zedmar\\Config.ini"))
                    .ReadString(QStringLiteral("BOLETOREMDIR"), sql(QStringLiteral("DIRETORIO3")))
                    .endsWith(QStringLiteral("Rem8.Rem")));
    // The label asks services to open a URL, and the last one opened is the remittance folder.
    f->cxLabel1->click();
    ASSERT_FALSE(services->opened.isEmpty());
    EXPECT_EQ(services->opened.last().toLocalFile(), QDir(pasta).absolutePath());
}

TEST_P(ControleBoleto, SicrediNamesItsFileByTheDayAndNeverWritesOverIt)
{
    exec(QStringLiteral("update empresa set BancoCodigo3 = '748', BancoNome3 = 'cobSicred', BancoCarteira3 = '1', "
                        "BancoCodigoAge3 = '0101', BancoNumeroConta3 = '12345', BancoCedenteCodigo3 = '12345'"));
    dm->QuEmpresa->Close();
    dm->QuEmpresa->Open();
    insere(QStringLiteral("10"), 901, Hoje, Hoje.addDays(30), 100);
    TFrmControleBoleto* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet5);
    // The chosen name is ignored for this bank: the file appears as 12345O05.CRM in the chosen
    // folder.
    dialogs.chooseFile(pasta + QStringLiteral("/qualquer.txt"));
    f->cxButton10->click();
    QCoreApplication::processEvents();
    const QString arquivo = pasta + QStringLiteral("/12345O05.CRM");
    ASSERT_TRUE(QFile::exists(arquivo)) << dialogs.messages().join(u'|').toStdString();
    QFile primeiro(arquivo);
    ASSERT_TRUE(primeiro.open(QIODevice::ReadOnly));
    const QByteArray antes = primeiro.readAll();
    primeiro.close();

    insere(QStringLiteral("11"), 901, Hoje, Hoje.addDays(30), 200);
    // A second run on the same day, with both radio options, is refused with one message naming
    // the existing file; its bytes and counter 8 stay.
    f->RadioAmbos->click();
    dialogs.clear();
    dialogs.chooseFile(pasta + QStringLiteral("/outro.txt"));
    f->cxButton10->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(QStringLiteral("12345O05.CRM")));
    QFile depois(arquivo);
    ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
    EXPECT_EQ(depois.readAll(), antes);
    EXPECT_EQ(scalar(QStringLiteral("select NUMREMESSA3 from config")), QStringLiteral("8"));
}

TEST_P(ControleBoleto, APaidReturnSettlesOneOpenTitleAndItsReceivableOnce)
{
    exec(QStringLiteral("update empresa set BancoCodigoAge3 = '1234', BancoNumeroConta3 = '56789'"));
    // The paid title is tied to sale 555, whose receivables are 555/1 for 50 and 555/2 for 70.
    const qint64 pago = insere(QStringLiteral("123"), 901, Hoje, Hoje.addDays(30), 70, QStringLiteral("MODTIP = 'VEN', MODCOD = 555"));
    // Another payer's open title with the same "Seu Número", and a settled one with the same number.
    const qint64 outro = insere(QStringLiteral("123"), 902, Hoje, Hoje.addDays(30), 70, QStringLiteral("NOSBOL = '999', CONFREMESSA = 'N'"));
    exec(QStringLiteral("insert into receber (NUMREC, CONREC, CODVEN, CODCLI, EMIREC, VENREC, VLRREC, VLRMEN, OBSREC, CODBAN) values "
                        "('555/1', 'N', 555, 901, '2026-10-05', '2026-11-04', 50, 50, 'Conferido', 1), "
                        "('555/2', 'N', 555, 901, '2026-10-05', '2026-12-04', 70, 70, 'Conferido', 1)"));
    TFrmControleBoleto* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet5);
    dialogs.chooseFile(pasta + QStringLiteral("/Remessa8.Rem"));
    f->cxButton10->click();
    QCoreApplication::processEvents();
    QFile remessa(pasta + QStringLiteral("/Remessa8.Rem"));
    ASSERT_TRUE(remessa.open(QIODevice::ReadOnly)) << dialogs.messages().join(u'|').toStdString();
    const QStringList nossas = QString::fromLatin1(remessa.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The return is built from the remittance's own lines, so its numbers match the titles sent;
    // code 06 here settles them, while the 02 file further down settles nothing.
    QByteArray retorno = BradescoReturnFor(nossas, QStringLiteral("06"));
    // The amount paid and the credit date of each detail line.
    QStringList r = QString::fromLatin1(retorno).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Only detail lines, those starting with 1, are patched, at zero-based positions in the
    // QString.
    for (QString& l : r)
        if (l.startsWith(u'1')) {
            l.replace(253, 13, QStringLiteral("0000000007000"));
            l.replace(295, 6, QStringLiteral("061026"));
        }
    const QString caminho = pasta + QStringLiteral("/CB051001.RET");
    {
        QFile out(caminho);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write((r.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }
    dialogs.clear();
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    dialogs.chooseFile(caminho);
    f->cxButtonRetorno->click();
    QCoreApplication::processEvents();
    // The screenshot is taken after events are processed, so the tab shows the return's result.
    screenshot(f, QStringLiteral("controle-retorno-%1").arg(perfil()));
    // The settled list shows what the return wrote, every column in view.
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    f->ListaBaixados();
    QCoreApplication::processEvents();
    screenshot(f, QStringLiteral("controle-baixados-%1").arg(perfil()));
    auto* baixados = f->findChild<TDBGrid*>(QStringLiteral("dxDBGrid2"));
    ASSERT_NE(baixados, nullptr);
    // A maximum of 0 means the settled grid needs no horizontal scroll, so every column is in
    // view.
    EXPECT_EQ(baixados->horizontalScrollBar()->maximum(), 0);
    // Column 8 of the first settled row shows a currency value.
    EXPECT_TRUE(baixados->CellText(0, 8).startsWith(QStringLiteral("R$"))) << baixados->CellText(0, 8).toStdString();
    EXPECT_EQ(titulo(QStringLiteral("CONBOL"), QStringLiteral("codbol = %1").arg(pago)), QStringLiteral("S"));
    EXPECT_EQ(titulo(QStringLiteral("ARQRETBOL"), QStringLiteral("codbol = %1").arg(pago)), QStringLiteral("CB051001.RET"));
    // The other payer's title with number 123 was never sent and stays open.
    EXPECT_EQ(titulo(QStringLiteral("CONBOL"), QStringLiteral("codbol = %1").arg(outro)), QStringLiteral("N"));
    // Of the sale's two receivables, only the one whose value matches the 70 paid is settled, with
    // the settle date noted in OBSREC.
    EXPECT_EQ(scalar(QStringLiteral("select CONREC from receber where NUMREC = '555/2'")), QStringLiteral("S"));
    EXPECT_EQ(scalar(QStringLiteral("select CONREC from receber where NUMREC = '555/1'")), QStringLiteral("N"));
    EXPECT_TRUE(scalar(QStringLiteral("select OBSREC from receber where NUMREC = '555/2'"))
                    .contains(QStringLiteral("Baixado via Retorno: 05/10/26 | ")));
    EXPECT_EQ(scalar(QStringLiteral("select NOMERETORNO3 from config")), QStringLiteral("CB051001.RET"));

    dialogs.clear();
    dialogs.chooseFile(caminho);
    f->cxButtonRetorno->click();
    QCoreApplication::processEvents();
    // A return whose name was already processed is refused, and the count of settled receivables
    // stays 1.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Este arquivo de retorno já foi processado.")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from receber where CONREC = 'S'")), QStringLiteral("1"));

    // A file whose titles were only registered settles nothing.
    const QString entradas = pasta + QStringLiteral("/CB051002.RET");
    {
        QFile out(entradas);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(BradescoReturnFor(nossas, QStringLiteral("02")));
    }
    dialogs.clear();
    dialogs.chooseFile(entradas);
    f->cxButtonRetorno->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Não foi encontrado nenhum boleto compensado/pago neste retorno.")});
    // A return with nothing paid leaves the last return name as it was.
    EXPECT_EQ(scalar(QStringLiteral("select NOMERETORNO3 from config")), QStringLiteral("CB051001.RET"));
}

TEST_P(ControleBoleto, TheLateFeeCountsOnlyDaysLateAndRefusesSettledTitles)
{
    struct Case {
        int diasVencido;
        const char* conbol;
        double valor; ///< 0: no new title
        int prazo;
    };
    // On-time and early titles expect 103.5, that is 100 plus 2% plus the 1.50 fee. Ten days late
    // expects 4.50 more, 0.5 (JURBOL) times nine, with a new due date nine days on. A settled
    // title is refused.
    for (const Case& c : {Case{10, "N", 108.0, 9}, Case{0, "N", 103.5, 0}, Case{-5, "N", 103.5, 0}, Case{10, "S", 0, 0}}) {
        SCOPED_TRACE(c.diasVencido);
        SCOPED_TRACE(c.conbol);
        exec(QStringLiteral("delete from boleto3"));
        exec(QStringLiteral("update config set NUMEROBOLETO3 = 80"));
        // Issued 40 days ago and due diasVencido days before Hoje; a negative count puts the due
        // date after today.
        const qint64 velho = insere(QStringLiteral("70"), 901, Hoje.addDays(-40), Hoje.addDays(-c.diasVencido), 100,
                                    QStringLiteral("JURBOL = 0.5, JUROSPORCENTO = 2, CONBOL = '%1'").arg(QLatin1String(c.conbol)));
        TFrmControleBoleto* f = abre();
        // A settled title is listed only among the settled ones, so that list is loaded before
        // locating it.
        if (QLatin1String(c.conbol) == QLatin1String("S"))
            f->ListaBaixados();
        ASSERT_TRUE(q()->Locate(QStringLiteral("CODBOL"), velho));
        dialogs.clear();
        // Yes is queued for the prompt that creates the new title.
        dialogs.answer(MsgResult::Yes);
        f->cxButton8->click();
        QCoreApplication::processEvents();
        // The new title takes the old number plus A, nosso número 80, and moves the counter to 81,
        // while the old row keeps 100.
        const QString novo = QStringLiteral("numbol = '70A'");
        if (c.valor == 0) {
            EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Documento já baixado, não é possível a alteração."));
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from boleto3")), QStringLiteral("1"));
        } else {
            EXPECT_DOUBLE_EQ(numero(QStringLiteral("select VLRBOL from boleto3 where %1").arg(novo)), c.valor);
            EXPECT_EQ(titulo(QStringLiteral("date_format(VENBOL, '%Y-%m-%d')"), novo), Hoje.addDays(c.prazo).toString(Qt::ISODate));
            EXPECT_EQ(titulo(QStringLiteral("NOSBOL"), novo), QStringLiteral("80"));
            EXPECT_EQ(titulo(QStringLiteral("CONBOL"), novo), QStringLiteral("N"));
            EXPECT_EQ(numero(QStringLiteral("select VLRBOL from boleto3 where codbol = %1").arg(velho)), 100.0);
            EXPECT_EQ(scalar(QStringLiteral("select NUMEROBOLETO3 from config")), QStringLiteral("81"));
        }
        f->Close();
        QCoreApplication::processEvents();
    }
}

TEST_P(ControleBoleto, ADocumentsOpenTitlesTravelTogetherByEmailAndWhatsApp)
{
    exec(QStringLiteral("update config set EMAILPADRAO = 'S'"));
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    const QString venda = QStringLiteral("MODTIP = 'VEN', MODCOD = 555");
    insere(QStringLiteral("101"), 901, Hoje, Hoje.addDays(30), 100, venda);
    const qint64 segundo = insere(QStringLiteral("102"), 901, Hoje, Hoje.addDays(60), 200, venda);
    insere(QStringLiteral("103"), 901, Hoje, Hoje.addDays(90), 300, venda);
    const qint64 avulso = insere(QStringLiteral("104"), 901, Hoje, Hoje.addDays(30), 400);
    QStringList emails;
    // The hooks record calls instead of opening windows; their captured locals are why TearDown
    // clears them.
    JanelasBoleto::EmailPadrao = [&emails](const QString& tipo, const QString& origem) { emails << tipo + u'|' + origem; };
    QStringList whats;
    JanelasBoleto::WhatsApp = [&whats](int p) { whats << PegaWhatsAppBoleto(p) + u'|' + PegaLinhaDigitavelBoleto(p); };
    // The email window receives origin 1 for profile 1 and 3 for profile 2.
    const QString origem = perfil() == 2 ? QStringLiteral("3") : QStringLiteral("1");

    TFrmControleBoleto* f = abre();
    ASSERT_TRUE(q()->Locate(QStringLiteral("CODBOL"), segundo));
    f->cxEmail->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages(), QStringList());
    // The titles that share MODTIP VEN and MODCOD 555 go into one PDF named after the sale.
    const QString pdf = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\exportado\\VEN\\555\\Boleto_555.pdf"));
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    QProcess texto;
    // pdftotext must be on the path; its text shows each of the sale's three values.
    texto.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(30000));
    const QString conteudo = QString::fromUtf8(texto.readAllStandardOutput());
    for (const char* valor : {"100,00", "200,00", "300,00"})
        EXPECT_TRUE(conteudo.contains(QLatin1String(valor))) << valor;
    EXPECT_FALSE(conteudo.contains(QStringLiteral("400,00"))) << "a title of no document stays out";
    EXPECT_EQ(emails, QStringList{QStringLiteral("BoletoZip|") + origem});
    // After the export the query is back on the row it started from.
    EXPECT_EQ(q()->FieldByName(QStringLiteral("CODBOL"))->AsLargeInt(), segundo) << "back on the row it started from";

    // WhatsApp on the second instalment: copies of the second and the third, the second's line.
    dialogs.clear();
    // Each copy is the chosen base name plus _n.pdf; starting from the second instalment, only
    // copies 2 and 3 are written.
    dialogs.chooseFile(pasta + QStringLiteral("/zap"));
    f->cxButtonWhats->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("O Boleto original pode ser anexado manualmente no Whatsapp")});
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/zap_1.pdf")));
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/zap_2.pdf")));
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/zap_3.pdf")));
    const QString linha = titulo(QStringLiteral("LINHADIG"), QStringLiteral("codbol = %1").arg(segundo));
    EXPECT_FALSE(linha.isEmpty());
    // The hook is called once, and the line it reads is the second title's stored LINHADIG.
    EXPECT_EQ(whats, QStringList{QStringLiteral("S|") + linha});

    // A title of its own goes alone, under its nosso número.
    emails.clear();
    // A title with no sale is exported alone as Boleto_104, after its nosso número, and mailed as
    // a single boleto.
    ASSERT_TRUE(q()->Locate(QStringLiteral("CODBOL"), avulso));
    f->cxEmail->click();
    EXPECT_TRUE(QFile::exists(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\exportado\\Boleto_104.pdf"))));
    EXPECT_EQ(emails, QStringList{QStringLiteral("Boleto|") + origem});

    // A document kind that is a path never leaves the export folder.
    const qint64 estranho = insere(QStringLiteral("105"), 901, Hoje, Hoje.addDays(30), 10, QStringLiteral("MODTIP = '..', MODCOD = 7"));
    insere(QStringLiteral("106"), 901, Hoje, Hoje.addDays(30), 20, QStringLiteral("MODTIP = '..', MODCOD = 7"));
    // The list is refreshed so the two new titles can be located.
    f->ListaAbertos();
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    emails.clear();
    dialogs.clear();
    ASSERT_TRUE(q()->Locate(QStringLiteral("CODBOL"), estranho));
    f->cxEmail->click();
    // The refusal quotes the kind in its message, no mail is sent, and no PDF appears one level
    // up.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Não foi possível gravar o PDF do boleto: identificação inválida (..).")});
    EXPECT_TRUE(emails.isEmpty());
    EXPECT_FALSE(QFile::exists(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Boleto_7.pdf"))));
}

TEST_P(ControleBoleto, UntickingOneTitleToSendCanUntickTheWholeList)
{
    for (const char* n : {"601", "602", "603"})
        insere(QLatin1String(n), 901, Hoje, Hoje.addDays(30), 100);
    TFrmControleBoleto* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet5);
    QCoreApplication::processEvents();
    ASSERT_EQ(q()->RecordCount(), 3);
    // Yes is queued to spread the change, so unticking one row sets all three to N and the
    // remittance then finds nothing to send.
    dialogs.answer(MsgResult::Yes);
    q()->Edit();
    q()->FieldByName(QStringLiteral("CONFREMESSA"))->setAsString(QStringLiteral("N"));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Gostaria de efetuar esta ação para os demais boletos listados abaixo ?")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from boleto3 where CONFREMESSA = 'N'")), QStringLiteral("3"));
    dialogs.clear();
    f->cxButton10->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Nenhum título encontrado em aberto ou neste período.")});
}

TEST_P(ControleBoleto, PrintingSeveralTakesTheSelectedRowsAsOneJob)
{
    const qint64 a = insere(QStringLiteral("301"), 901, Hoje, Hoje.addDays(30), 100);
    insere(QStringLiteral("302"), 901, Hoje, Hoje.addDays(30), 200);
    const qint64 c = insere(QStringLiteral("303"), 901, Hoje, Hoje.addDays(30), 300);
    QList<int> trabalhos;
    JanelasBoleto::Imprime = [&trabalhos](TZERuBoletoFCFortes& impressao) {
        trabalhos << impressao.GetZERuBoleto()->ListadeBoletos().Count();
    };
    TFrmControleBoleto* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    // With no row selected, the click only shows the message and the print hook is not called.
    f->abertos.varios->click();
    EXPECT_TRUE(dialogs.messages().value(0).startsWith(QStringLiteral("É necessário selecionar ao menos um boleto para imprimir.")));
    EXPECT_TRUE(trabalhos.isEmpty());

    for (qint64 codbol : {a, c}) {
        ASSERT_TRUE(q()->Locate(QStringLiteral("CODBOL"), codbol));
        // RecNo counts from 1 and model rows from 0, hence the minus one.
        f->dxDBGrid1->selectionModel()->select(f->dxDBGrid1->model()->index(q()->RecNo() - 1, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    dialogs.clear();
    dialogs.chooseFile(pasta + QStringLiteral("/varios"));
    f->abertos.varios->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages(), QStringList());
    // Both selected titles reach the hook as one job of two, and the PDF is written under the
    // chosen name plus .pdf.
    EXPECT_EQ(trabalhos, QList<int>{2});
    ASSERT_TRUE(QFile::exists(pasta + QStringLiteral("/varios.pdf")));
}

TEST_P(ControleBoleto, DeletingSelectedRowsChecksEveryOneForTheSettlement)
{
    const qint64 a = insere(QStringLiteral("401"), 901, Hoje, Hoje.addDays(30), 100);
    const qint64 b = insere(QStringLiteral("402"), 901, Hoje, Hoje.addDays(30), 200);
    const qint64 c = insere(QStringLiteral("403"), 901, Hoje, Hoje.addDays(30), 300);
    TFrmControleBoleto* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    screenshot(f, QStringLiteral("controle-abertos-%1").arg(perfil()));
    auto seleciona = [&](std::initializer_list<qint64> codigos) {
        f->dxDBGrid1->clearSelection();
        for (qint64 codbol : codigos) {
            ASSERT_TRUE(q()->Locate(QStringLiteral("CODBOL"), codbol));
            f->dxDBGrid1->selectionModel()->select(f->dxDBGrid1->model()->index(q()->RecNo() - 1, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    };
    // Settled by hand in the list: the row stays listed until the list is refreshed.
    ASSERT_TRUE(q()->Locate(QStringLiteral("CODBOL"), b));
    // AlternaBaixa settles the current row, setting RECBOL to Hoje.
    f->AlternaBaixa();
    EXPECT_EQ(titulo(QStringLiteral("CONBOL"), QStringLiteral("codbol = %1").arg(b)), QStringLiteral("S"));
    EXPECT_EQ(titulo(QStringLiteral("date_format(RECBOL, '%Y-%m-%d')"), QStringLiteral("codbol = %1").arg(b)), Hoje.toString(Qt::ISODate));

    // The settled row is not the current one: it is refused all the same.
    seleciona({b, a});
    f->dxDBGrid1->setFocus();
    dialogs.clear();
    // Delete on the grid checks every selected row, so b blocks the deletion of a as well.
    press(Qt::Key_Delete);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Remova a \"Baixa\" antes de prosseguir.")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from boleto3")), QStringLiteral("3"));

    seleciona({a, c});
    f->dxDBGrid1->setFocus();
    dialogs.clear();
    dialogs.answer(MsgResult::OK);
    press(Qt::Key_Delete);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Confirma Exclusão?")});
    // After the confirmation, a and c are gone and only b's id is left.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(codbol) from boleto3")), QString::number(b));
}

TEST_P(ControleBoleto, TheListsSearchSortAndFilterWithWhatWasTypedAsText)
{
    insere(QStringLiteral("500"), 901, Hoje.addDays(-3), Hoje, 105.5);
    insere(QStringLiteral("501"), 901, Hoje, Hoje.addDays(10), 250);
    insere(QStringLiteral("502"), 902, Hoje, Hoje.addDays(5), 10.25);
    TFrmControleBoleto* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    auto numeros = [this] {
        QStringList r;
        for (q()->First(); !q()->Eof(); q()->Next())
            r << q()->FieldByName(QStringLiteral("NUMBOL"))->AsString();
        return r;
    };
    struct Case {
        QRadioButton* por;
        bool aproximada;
        const char* texto;
        QStringList esperado;
    };
    // Exact search matches from the start of the text: 10 finds 10.25 and 105.5 but not 250, while
    // approximate finds 5 anywhere in all three values. Text with quotes is matched as plain text
    // and finds nothing, and code 0 matches no row.
    for (const Case& c : {Case{f->abertos.valor, false, "10", {"502", "500"}}, Case{f->abertos.valor, true, "5", {"502", "501", "500"}},
                          Case{f->abertos.nossoNumero, false, "501", {"501"}}, Case{f->abertos.cliente, false, "sem", {"502"}},
                          Case{f->abertos.seuNumero, true, "x' or '1'='1", {}}, Case{f->abertos.codigo, false, "0", {}}}) {
        SCOPED_TRACE(c.texto);
        c.por->click();
        f->abertos.aproximada->setChecked(c.aproximada);
        digita(f->Edit2, QLatin1String(c.texto));
        EXPECT_EQ(numeros(), c.esperado);
    }
    // Clearing the search brings back all three rows for the sort checks.
    f->Edit2->clear();

    QHeaderView* cabecalho = f->dxDBGrid1->horizontalHeader();
    int vencimento = -1;
    for (int i = 0; i < f->dxDBGrid1->Columns().size(); ++i)
        if (f->dxDBGrid1->Columns()[i].FieldName == QLatin1String("VENBOL"))
            vencimento = i;
    ASSERT_GE(vencimento, 0);
    // Clicks land 5 pixels inside the VENBOL header: ascending gives due today, then +5, then +10,
    // and a second click reverses that order.
    const QPoint ponto(cabecalho->sectionViewportPosition(vencimento) + 5, cabecalho->height() / 2);
    QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {}, ponto);
    EXPECT_EQ(numeros(), (QStringList{"500", "502", "501"}));
    QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {}, ponto);
    EXPECT_EQ(numeros(), (QStringList{"501", "502", "500"}));

    // CheckBox1 leaves only 500, the title due today; unticking it restores the sorted list.
    f->CheckBox1->click();
    EXPECT_EQ(numeros(), QStringList{"500"});
    f->CheckBox1->click();
    EXPECT_EQ(numeros(), (QStringList{"500", "502", "501"}));

    f->abertos.porEmissao->click();
    f->abertos.de->setDate(Hoje.addDays(-5));
    f->abertos.ate->setDate(Hoje.addDays(-1));
    // Filtering by emission from five days ago to one day ago keeps only 500, issued three days
    // ago.
    f->abertos.periodo->click();
    EXPECT_EQ(numeros(), QStringList{"500"});

    // The list report of the tab shown, with its title.
    QString titulo;
    QStringList linhas;
    // The report hook keeps the title label and the detail texts instead of showing the report.
    JanelasBoleto::Relatorio = [&](print::Report& r) {
        titulo = r.component(QStringLiteral("ppLabel6")).text;
        linhas = r.render().texts(print::BandKind::Detail);
    };
    f->abertos.imprimir->click();
    EXPECT_EQ(titulo, QStringLiteral("Boletos em Aberto"));
    EXPECT_TRUE(linhas.contains(QStringLiteral("500"))) << linhas.join(u'|').toStdString();
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    // On the return tab, the report button prints under the return report's title.
    f->cxButton18->click();
    EXPECT_EQ(titulo, QStringLiteral("Relatório de Retorno"));
}

TEST_P(ControleBoleto, TheValueGivesTheDailyInterestAndTheDueDateThePaymentLimit)
{
    exec(QStringLiteral("update empresa set BOLETOJUROS3 = 0.33"));
    exec(QStringLiteral("update config set PRAZODEV3 = 5"));
    dm->QuEmpresa->Close();
    dm->QuEmpresa->Open();
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    TFrmControleBoleto* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    f->fcCalcEdit4->setFocus();
    press(Qt::Key_F5);
    q()->FieldByName(QStringLiteral("CODCLI"))->setAsLargeInt(901);
    digita(f->fcCalcEdit4, QStringLiteral("100"));
    // A due date 20 days on plus PRAZODEV3 of 5 puts the payment limit 25 days on, and JURBOL
    // takes BOLETOJUROS3's 0.33.
    digita(f->DBDateEdit1, Hoje.addDays(20).toString(QStringLiteral("dd/MM/yyyy")));
    f->DBEdit4->setFocus();
    press(Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList());
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("select JURBOL from boleto3 where codcli = 901")), 0.33);
    EXPECT_EQ(titulo(QStringLiteral("date_format(PRAZODEV, '%Y-%m-%d')"), QStringLiteral("codcli = 901")),
              Hoje.addDays(25).toString(Qt::ISODate));
}

TEST_P(ControleBoleto, BancoDoBrasilHandsItsNumberToEveryConvenio)
{
    struct Case {
        const char* convenio;
        const char* nosso;
    };
    // Bank 001 pads number 123 to ten digits for a seven-digit convenio and to seven digits for a
    // four-digit one.
    for (const Case& c : {Case{"1234567", "0000000123"}, Case{"1234", "0000123"}}) {
        SCOPED_TRACE(c.convenio);
        exec(QStringLiteral("update empresa set BancoCodigo3 = '001', BancoNome3 = 'cobBancoDoBrasil', BancoCarteira3 = '17', "
                            "BANCOCONVENIO3 = '%1'")
                 .arg(QLatin1String(c.convenio)));
        dm->QuEmpresa->Close();
        dm->QuEmpresa->Open();
        exec(QStringLiteral("delete from boleto3"));
        insere(QStringLiteral("123"), 901, Hoje, Hoje.addDays(30), 100);
        TFrmControleBoleto* f = abre();
        q()->Last();
        dialogs.clear();
        guarded([f] { f->PreencheTitulo(); });
        EXPECT_EQ(dialogs.messages(), QStringList());
        ASSERT_EQ(f->Boleto().ListadeBoletos().Count(), 1);
        EXPECT_EQ(f->Boleto().ListadeBoletos()[0].NossoNumero(), QLatin1String(c.nosso));
        f->Close();
        QCoreApplication::processEvents();
    }
}

// Each test runs for profiles 1 and 2, and its name ends in Perfil1 or Perfil2.
INSTANTIATE_TEST_SUITE_P(Perfis, ControleBoleto, ::testing::Values(1, 2), [](const auto& info) {
    return "Perfil" + std::to_string(info.param);
});

} // namespace

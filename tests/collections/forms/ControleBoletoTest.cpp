// The control form of profile 2 over the shell: numbering, the save's checks, the slip's
// digitable line, the remittance file, the bank's return with the receivables, the late fee.

#include "BoletoFormsFixture.h"
#include "platform/forms/Binding.h"
#include "collections/banks/BradescoStandIn.h"

#include "collections/boleto/ZERuBanco.h"
#include "collections/boleto/ZERuBoleto.h"
#include "collections/boleto/ZERuTitulo.h"
#include "collections/forms/FrmControleBoleto.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TMenuItem.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace zedmar;
using namespace zedmar::test;

namespace {

const QDate Hoje(2026, 10, 5);

class ControleBoleto : public BoletoFormsFixture {
protected:
    ControleBoleto() : BoletoFormsFixture(QStringLiteral("controleboleto")) {}

    void SetUp() override
    {
        BoletoFormsFixture::SetUp();
        Clock::setFixed(QDateTime(Hoje, QTime(10, 30)));
        exec(QStringLiteral("delete from boleto3"));
        exec(QStringLiteral("delete from receber"));
        exec(QStringLiteral("delete from cliente where codcli in (901, 902)"));
        exec(QStringLiteral("insert into cliente (CODCLI, NOMCLI, TIPCLI, CPFCLI, ENDCLI, NUMCLI, BAICLI, CEPCLI) values "
                            "(901, 'ANA MARIA', 'Física', '52998224725', 'RUA A', '10', 'CENTRO', '01001000'), "
                            "(902, 'SEM DOCUMENTO', 'Física', null, 'RUA B', '20', 'CENTRO', '01001000')"));
        exec(QStringLiteral("update empresa set NOMEMP = 'LOJA TESTE', CNPEMP = '11222333000181', ENDEMP = 'RUA DA LOJA', NUMEMP = '1', "
                            "BAIEMP = 'CENTRO', CEPEMP = '01001000', BancoCodigo3 = '237', BancoNome3 = 'cobBradesco', "
                            "BancoCodigoAge3 = '1234', BancoDigitoAge3 = '5', BancoNumeroConta3 = '56789', BancoDigitoConta3 = '0', "
                            "BancoCarteira3 = '09', BancoCedenteCodigo3 = '12345', BOLETOATIVO3 = 'S', ACEITE3 = 'SIM', "
                            "BancoInstrucoes3 = 'NÃO RECEBER APÓS 30 DIAS', BOLETOJUROSPORC3 = 2, BOLETOABATER3 = 0, BOLETODESC3 = 0"));
        exec(QStringLiteral("update config set NUMEROBOLETO3 = 57, PRAZOVEN3 = 30, PRAZODEV3 = 0, BOLETOTAXA3 = 1.50, "
                            "NUMREMESSA3 = 7, LAYOUTREMESSA3 = '400', LAYOUTBOLETO3 = 'Padrão A4', NOMERETORNO3 = null, "
                            "DATARETORNO3 = null, CAIXA = 'N'"));
        dm->QuEmpresa->Close();
        dm->QuEmpresa->Open();
        dm->QuConfig->Close();
        dm->QuConfig->Open();
        dm->QuCliente->Close();
        dm->QuCliente->Open();
        pasta = workDir() + QStringLiteral("/remessas");
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta);
    }

    void TearDown() override
    {
        BoletoFormsFixture::TearDown();
        Clock::reset();
    }

    TFrmControleBoleto* abre()
    {
        principal->MenuItem(QStringLiteral("GeraBoleto21"))->Click();
        QCoreApplication::processEvents();
        return static_cast<TFrmControleBoleto*>(FormCatalog::instance().openForm(QStringLiteral("TFrmBoleto3")));
    }

    /// A title typed on the edit tab as a user does: F5, the payer, the value, F6.
    void novo(TFrmControleBoleto* f, qint64 codcli, const QString& valor)
    {
        f->PageControl1->setCurrentWidget(f->TabSheet1);
        f->fcCalcEdit4->setFocus();
        press(Qt::Key_F5);
        dm->QuBoleto3->FieldByName(QStringLiteral("CODCLI"))->setAsLargeInt(codcli);
        digita(f->fcCalcEdit4, valor);
        press(Qt::Key_F6);
    }

    QString titulo(const QString& column, const QString& where)
    {
        return scalar(QStringLiteral("select %1 from boleto3 where %2").arg(column, where));
    }

    qint64 insere(const QString& numbol, qint64 codcli, const QDate& emissao, const QDate& vencimento, double valor,
                  const QString& extra = {})
    {
        exec(QStringLiteral("insert into boleto3 (CONBOL, ENVIADO, CODCLI, NUMBOL, NOSBOL, EMIBOL, VENBOL, VLRBOL, JURBOL, "
                            "JUROSPORCENTO, CONFREMESSA) values ('N', 'N', %1, '%2', '%2', '%3', '%4', %5, 0, 0, 'S')")
                 .arg(codcli)
                 .arg(numbol, emissao.toString(Qt::ISODate), vencimento.toString(Qt::ISODate))
                 .arg(valor));
        const qint64 codbol = scalar(QStringLiteral("select max(codbol) from boleto3")).toLongLong();
        if (!extra.isEmpty())
            exec(QStringLiteral("update boleto3 set %1 where codbol = %2").arg(extra).arg(codbol));
        return codbol;
    }

    QString pasta;
};

TEST_F(ControleBoleto, ANewTitleTakesTheCounterAndTheFeeOnce)
{
    TFrmControleBoleto* f = abre();
    ASSERT_NE(f, nullptr);
    screenshot(f, QStringLiteral("controle-boletos"));
    novo(f, 901, QStringLiteral("100"));
    EXPECT_EQ(dialogs.messages(), QStringList());
    const QString onde = QStringLiteral("codcli = 901");
    EXPECT_EQ(titulo(QStringLiteral("NUMBOL"), onde), QStringLiteral("57"));
    EXPECT_EQ(titulo(QStringLiteral("NOSBOL"), onde), QStringLiteral("57"));
    EXPECT_EQ(numero(QStringLiteral("select VLRBOL from boleto3 where %1").arg(onde)), 101.5);
    EXPECT_EQ(titulo(QStringLiteral("date_format(VENBOL, '%Y-%m-%d')"), onde), Hoje.addDays(30).toString(Qt::ISODate));
    EXPECT_EQ(scalar(QStringLiteral("select NUMEROBOLETO3 from config")), QStringLiteral("58"));
    EXPECT_TRUE(f->LBTaxaBoleto->isVisible());

    press(Qt::Key_F7);
    digita(f->DBEdit4, QStringLiteral("57-B"));
    press(Qt::Key_F6);
    EXPECT_EQ(numero(QStringLiteral("select VLRBOL from boleto3 where %1").arg(onde)), 101.5) << "the fee is added to a new title only";
    EXPECT_EQ(titulo(QStringLiteral("NUMBOL"), onde), QStringLiteral("57-B"));
}

TEST_F(ControleBoleto, TheSaveRefusesInOrderAndADuplicateBeforeWritingIt)
{
    TFrmControleBoleto* f = abre();
    struct Case {
        qint64 codcli;
        const char* numero;
        const char* valor;
        const char* mensagem;
    };
    for (const Case& c : {Case{0, "57", "100", "É necessário informar o Cliente!"},
                          Case{901, "", "100", "É necessário informar o Número do boleto."},
                          Case{901, "57", "0", "Valor do Título incorreto."}}) {
        dialogs.clear();
        f->PageControl1->setCurrentWidget(f->TabSheet1);
        f->fcCalcEdit4->setFocus();
        press(Qt::Key_F5);
        if (c.codcli)
            dm->QuBoleto3->FieldByName(QStringLiteral("CODCLI"))->setAsLargeInt(c.codcli);
        dm->QuBoleto3->FieldByName(QStringLiteral("NUMBOL"))->setAsString(QLatin1String(c.numero));
        digita(f->fcCalcEdit4, QLatin1String(c.valor));
        press(Qt::Key_F6);
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(dm->QuBoleto3->State(), dsInsert) << "what was typed stays";
        press(Qt::Key_Escape);
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from boleto3")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select NUMEROBOLETO3 from config")), QStringLiteral("57"));

    insere(QStringLiteral("57"), 901, Hoje, Hoje.addDays(30), 50);
    dialogs.clear();
    novo(f, 901, QStringLiteral("100"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Número já existente!")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from boleto3")), QStringLiteral("1")) << "checked before saving";
    EXPECT_EQ(scalar(QStringLiteral("select NUMEROBOLETO3 from config")), QStringLiteral("57"));
    press(Qt::Key_Escape);

    // Another payer may have the same number.
    dialogs.clear();
    exec(QStringLiteral("update cliente set CPFCLI = '11144477735' where codcli = 902"));
    novo(f, 902, QStringLiteral("100"));
    EXPECT_EQ(dialogs.messages(), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from boleto3")), QStringLiteral("2"));
}

TEST_F(ControleBoleto, DeletingGivesBackOnlyTheLastNumberTheBankNeverSaw)
{
    struct Case {
        const char* nosbol;
        const char* enviado;
        const char* contador;
    };
    for (const Case& c : {Case{"56", "N", "56"}, Case{"56", "S", "57"}, Case{"40", "N", "57"}}) {
        exec(QStringLiteral("update config set NUMEROBOLETO3 = 57"));
        exec(QStringLiteral("delete from boleto3"));
        insere(QLatin1String(c.nosbol), 901, Hoje, Hoje.addDays(10), 10, QStringLiteral("ENVIADO = '%1'").arg(QLatin1String(c.enviado)));
        TFrmControleBoleto* f = abre();
        f->PageControl1->setCurrentWidget(f->TabSheet1);
        dm->QuBoleto3->Last();
        dialogs.clear();
        dialogs.answer(MsgResult::OK);
        f->DBEdit4->setFocus();
        press(Qt::Key_F8);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Confirma Exclusão?"));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from boleto3")), QStringLiteral("0"));
        EXPECT_EQ(scalar(QStringLiteral("select NUMEROBOLETO3 from config")), QLatin1String(c.contador)) << c.nosbol << c.enviado;
        f->Close();
        QCoreApplication::processEvents();
    }
}

TEST_F(ControleBoleto, TheSlipStoresItsDigitableLineAndNeedsThePayersDocument)
{
    const qint64 com = insere(QStringLiteral("45"), 901, Hoje, Hoje.addDays(30), 100);
    TFrmControleBoleto* f = abre();
    ASSERT_TRUE(dm->QuBoleto3->Locate(QStringLiteral("CODBOL"), com));
    f->PreencheTitulo();
    TZERuBoleto& b = f->Boleto();
    ASSERT_EQ(b.ListadeBoletos().Count(), 1);
    const TZERuTitulo& t = b.ListadeBoletos()[0];
    EXPECT_TRUE(t.NossoNumero().endsWith(QStringLiteral("00000045"))) << t.NossoNumero().toStdString();
    EXPECT_EQ(t.Sacado().Document, QStringLiteral("52998224725"));
    EXPECT_EQ(t.DocumentAmount(), Currency::fromDouble(100));
    const QString linha = b.Banco().BuildDigitableLine(b.Banco().BuildBarcode(t), t);
    EXPECT_FALSE(linha.isEmpty());
    EXPECT_EQ(titulo(QStringLiteral("LINHADIG"), QStringLiteral("codbol = %1").arg(com)), linha);

    const qint64 sem = insere(QStringLiteral("46"), 902, Hoje, Hoje.addDays(30), 100);
    f->ListaAbertos();
    ASSERT_TRUE(dm->QuBoleto3->Locate(QStringLiteral("CODBOL"), sem));
    dialogs.clear();
    guarded([f] { f->PreencheTitulo(); });
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Não é possível gerar o boleto sem CPF ou CNPJ do cliente cadastrado.")});
    EXPECT_EQ(titulo(QStringLiteral("coalesce(LINHADIG, '')"), QStringLiteral("codbol = %1").arg(sem)), QString());
}

TEST_F(ControleBoleto, AnUnknownBankIsRefusedByName)
{
    exec(QStringLiteral("update empresa set BancoCodigo3 = '999', BancoNome3 = 'cobNenhum'"));
    dm->QuEmpresa->Close();
    dm->QuEmpresa->Open();
    insere(QStringLiteral("45"), 901, Hoje, Hoje.addDays(30), 100);
    TFrmControleBoleto* f = abre();
    dm->QuBoleto3->Last();
    guarded([f] { f->PreencheTitulo(); });
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(QStringLiteral("999"))) << dialogs.messages().first().toStdString();
    EXPECT_EQ(f->Boleto().ListadeBoletos().Count(), 0);
}

TEST_F(ControleBoleto, ARemittanceMarksExactlyTheTitlesItWrote)
{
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
    screenshot(f, QStringLiteral("controle-remessa"));
    dialogs.chooseFile(pasta + QStringLiteral("/Rem8.Rem"));
    f->cxButton10->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages(), QStringList());
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/Rem8.Rem")));
    EXPECT_EQ(scalar(QStringLiteral("select NUMREMESSA3 from config")), QStringLiteral("8"));
    EXPECT_TRUE(scalar(QStringLiteral("select NOMEREMESSA3 from config")).startsWith(QStringLiteral("Última Remessa: Rem8.Rem | Período: ")));
    for (qint64 c : {a, b})
        EXPECT_EQ(titulo(QStringLiteral("ENVIADO"), QStringLiteral("codbol = %1").arg(c)), QStringLiteral("S"));
    for (qint64 c : {baixado, fora})
        EXPECT_EQ(titulo(QStringLiteral("ENVIADO"), QStringLiteral("codbol = %1").arg(c)), QStringLiteral("N"));
    EXPECT_TRUE(TIniFile(QStringLiteral("c:\\Zedmar\\Config.ini"))
                    .ReadString(QStringLiteral("BOLETOREMDIR"), QStringLiteral("DIRETORIO3"))
                    .endsWith(QStringLiteral("Rem8.Rem")));
    f->cxLabel1->click();
    ASSERT_FALSE(services->opened.isEmpty());
    EXPECT_EQ(services->opened.last().toLocalFile(), QDir(pasta).absolutePath());
}

TEST_F(ControleBoleto, SicrediNamesItsFileByTheDayAndNeverWritesOverIt)
{
    exec(QStringLiteral("update empresa set BancoCodigo3 = '748', BancoNome3 = 'cobSicred', BancoCarteira3 = '1', "
                        "BancoCodigoAge3 = '0101', BancoNumeroConta3 = '12345', BancoCedenteCodigo3 = '12345'"));
    dm->QuEmpresa->Close();
    dm->QuEmpresa->Open();
    insere(QStringLiteral("10"), 901, Hoje, Hoje.addDays(30), 100);
    TFrmControleBoleto* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet5);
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

TEST_F(ControleBoleto, APaidReturnSettlesOneOpenTitleAndItsReceivableOnce)
{
    exec(QStringLiteral("update empresa set BancoCodigoAge3 = '1234', BancoNumeroConta3 = '56789'"));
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
    QByteArray retorno = BradescoReturnFor(nossas, QStringLiteral("06"));
    // The amount paid and the credit date of each detail line.
    QStringList r = QString::fromLatin1(retorno).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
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
    screenshot(f, QStringLiteral("controle-retorno"));
    EXPECT_EQ(titulo(QStringLiteral("CONBOL"), QStringLiteral("codbol = %1").arg(pago)), QStringLiteral("S"));
    EXPECT_EQ(titulo(QStringLiteral("ARQRETBOL"), QStringLiteral("codbol = %1").arg(pago)), QStringLiteral("CB051001.RET"));
    EXPECT_EQ(titulo(QStringLiteral("CONBOL"), QStringLiteral("codbol = %1").arg(outro)), QStringLiteral("N"));
    EXPECT_EQ(scalar(QStringLiteral("select CONREC from receber where NUMREC = '555/2'")), QStringLiteral("S"));
    EXPECT_EQ(scalar(QStringLiteral("select CONREC from receber where NUMREC = '555/1'")), QStringLiteral("N"));
    EXPECT_TRUE(scalar(QStringLiteral("select OBSREC from receber where NUMREC = '555/2'"))
                    .contains(QStringLiteral("Baixado via Retorno: 05/10/26 | ")));
    EXPECT_EQ(scalar(QStringLiteral("select NOMERETORNO3 from config")), QStringLiteral("CB051001.RET"));

    dialogs.clear();
    dialogs.chooseFile(caminho);
    f->cxButtonRetorno->click();
    QCoreApplication::processEvents();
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
    EXPECT_EQ(scalar(QStringLiteral("select NOMERETORNO3 from config")), QStringLiteral("CB051001.RET"));
}

TEST_F(ControleBoleto, TheLateFeeCountsOnlyDaysLateAndRefusesSettledTitles)
{
    struct Case {
        int diasVencido;
        const char* conbol;
        double valor; ///< 0: no new title
        int prazo;
    };
    for (const Case& c : {Case{10, "N", 108.0, 9}, Case{0, "N", 103.5, 0}, Case{-5, "N", 103.5, 0}, Case{10, "S", 0, 0}}) {
        SCOPED_TRACE(c.diasVencido);
        SCOPED_TRACE(c.conbol);
        exec(QStringLiteral("delete from boleto3"));
        exec(QStringLiteral("update config set NUMEROBOLETO3 = 80"));
        const qint64 velho = insere(QStringLiteral("70"), 901, Hoje.addDays(-40), Hoje.addDays(-c.diasVencido), 100,
                                    QStringLiteral("JURBOL = 0.5, JUROSPORCENTO = 2, CONBOL = '%1'").arg(QLatin1String(c.conbol)));
        TFrmControleBoleto* f = abre();
        if (QLatin1String(c.conbol) == QLatin1String("S"))
            f->ListaBaixados();
        ASSERT_TRUE(dm->QuBoleto3->Locate(QStringLiteral("CODBOL"), velho));
        dialogs.clear();
        dialogs.answer(MsgResult::Yes);
        f->cxButton8->click();
        QCoreApplication::processEvents();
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

} // namespace

// The outgoing-invoice desk offscreen on the main window: invoice numbers by every way a new
// header is saved, the rights of the header saves, the item entry by reader and by total, the
// tax grid's apply-to-all questions, the header aids, the carrier of a transmitted invoice,
// the boletos of the instalments and a picture of each tab.

#include "app/ShellFixture.h"

#include "fiscal/desk/form/UNFSaida.h"
#include "fiscal/desk/form/NFSaidaComum.h"

#include "collections/forms/FrmBoletoSeleciona.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"
#include "support/ScriptedDialogs.h"
#include "support/TestSql.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace zedmar;

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

struct Mesa : test::ShellFixture {
    Mesa() : ShellFixture(QStringLiteral("nfdesk")) {}
    void beforeMainWindow() override { TForm::setScreenSizeForTesting(QSize(1366, 768)); }
    void SetUp() override
    {
        ShellFixture::SetUp();
        principal->setEnabled(true);
        principal->showNormal();
        principal->setGeometry(0, 0, 1366, 768);
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        for (const char* t : {"nfsaida", "nfsaidaprod", "nfsaidavenc", "receber", "produto", "ncm", "cliente", "vendedor", "fluxovenda",
                              "boleto", "boleto3"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec("delete from cidade where codcid in (901, 902, 903)");
        exec("insert into cidade (codcid, nomcid, ufcid) values (901, 'Campinas', 'SP'), (902, 'Curitiba', 'PR'), (903, 'Lisboa', 'EX')");
        exec("update empresa set codcid = 901, regimeemp = 'Simples Nacional', csticms = '00', csosn = '102', alisnemp = 0");
        exec("delete from cof where codcof between 9001 and 9010 or codcof = 442");
        exec("insert into cof (codcof, cofcof, descof) values (9001, 5102, 'Venda de mercadoria'), (9002, 6102, 'Venda interestadual'), "
             "(442, 7102, 'Venda para o exterior')");
        exec("update config set numenfs = 100, numenfc = 50, cof1 = '9001', cof2 = '9002', estoquenfs = 'S', naomovestnfs = 'N', "
             "controlelote = 'N', codigobarra = 'N', configqtd = 'S', mensagem = ''");
        exec("insert into vendedor (codven, nomven) values (1, 'BALCAO')");
        exec("insert into cliente (codcli, nomcli, razcli, codcid, iefor, tipcli) values (1, 'CONSUMIDOR', 'CONSUMIDOR', 901, '', 'Física'), "
             "(2, 'CLIENTE EXTERIOR', 'EXT', 903, '', 'Jurídica'), (3, 'LOJA SETE', 'LOJA SETE LTDA', 901, '1234567', 'Jurídica')");
        exec("insert into ncm (codncm, codigo, alinacional) values (1, '22021000', 10)");
        exec("insert into produto (codpro, idepro, despro, codigoncm, codncm, qtdpro, prepro, cuspro, lucpro, cst, csosn, pis, cofins, "
             "invisivel) values (10, '7891000100103', 'REFRIGERANTE', '22021000', 1, 50, 5, 2, 50, '00 - Tributada', '102', '01', '01', 'N'), "
             "(11, 'AR01', 'ARROZ', '22021000', 1, 50, 20, 2, 50, '40 - Isenta', '102', '01', '01', 'N')");
        direitos("NFSAIDA = 'S', NFSAIDA2 = 'S', NFSAIDA3 = 'S', NFSAIDA4 = 'S', ALTERAPRECOVENDA = 'S', FATURADO = 'N', CODVEN = NULL");
        nfsaidaform::estado() = nfsaidaform::Estado();
        TFrmNFSaida::EsperaStatusMs = 0;
        registerNFSaidaForms();
        dm->QuConfig->Close();
        dm->QuConfig->Open();
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        Clock::reset();
    }

    void direitos(const QString& sets)
    {
        exec(QStringLiteral("update usuario set %1 where CODUSU = 1").arg(sets));
        usuario(1);
    }

    TFrmNFSaida* abre()
    {
        principal->MenuItem(QStringLiteral("NotaFiscaldeSada1"))->Click();
        auto* f = dynamic_cast<TFrmNFSaida*>(FormCatalog::instance().openForm(QStringLiteral("TFrmNFSaida")));
        if (f) {
            QApplication::setActiveWindow(principal);
            QCoreApplication::processEvents();
            f->FormActivate();
        }
        form_ = f;
        return f;
    }
    /// The key as the user presses it: on the focused field of the desk, or on the tab bar.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget* alvo = nullptr)
    {
        QWidget* foco = alvo ? alvo : QApplication::focusWidget();
        if (!foco || !form_->isAncestorOf(foco) || !foco->isVisible())
            foco = form_->PageControl1;
        if (alvo)
            alvo->setFocus();
        QTest::keyClick(foco, Qt::Key(key), mods);
        QCoreApplication::processEvents();
    }
    static void digita(QWidget* w, const QString& text)
    {
        w->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->selectAll();
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
        QCoreApplication::processEvents();
    }
    /// A saved NF-e 101 of customer `cliente` with one item of product 10, shown on the desk.
    qint64 notaGravada(int cliente = 1, const QString& extra = {})
    {
        exec(QStringLiteral("insert into nfsaida (numenfs, codcli, codven, codcof, emisnfs, tiponfs, tipodoc, totnfs, cancelada) values "
                            "(101, %1, 1, 9001, '2026-03-10', 'S', 'NFE', 100, 'N')")
                 .arg(cliente));
        const qint64 cod = scalar("select max(codnfs) from nfsaida").toLongLong();
        if (!extra.isEmpty())
            exec(QStringLiteral("update nfsaida set %1 where codnfs = %2").arg(extra).arg(cod));
        exec("update config set numenfs = 101");
        return cod;
    }
    QString linhas(const QString& sql) { return test::rows(*dm->Connect, sql).join(u';'); }
    void foto(const QString& nome)
    {
        const QString dir = test::workDir() + QStringLiteral("/telas");
        QDir().mkpath(dir);
        principal->grab().save(dir + u'/' + nome);
    }

    ScriptedDialogs dialogs;
    QPointer<TFrmNFSaida> form_;
};

TEST_F(Mesa, ANewInvoiceTakesItsNumberOnlyWhenSavedByAnyWay)
{
    struct Caso {
        const char* como;
        const char* contador;
        const char* linhas;
    };
    const Caso casos[] = {{"F6", "101", "1"}, {"aba", "101", "1"}, {"F10", "101", "1"}, {"Esc", "100", "0"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        exec("delete from nfsaida");
        exec("update config set numenfs = 100");
        TFrmNFSaida* f = abre();
        ASSERT_TRUE(f);
        press(Qt::Key_F5, {}, f->dxDBLookupEdit2);
        EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("101"));
        const QString como = QLatin1String(c.como);
        if (como == QLatin1String("F6"))
            press(Qt::Key_F6);
        else if (como == QLatin1String("aba"))
            f->PageControl1->setCurrentWidget(f->TabSheet2);
        else if (como == QLatin1String("F10"))
            press(Qt::Key_F10);
        else
            press(Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(scalar("select numenfs from config"), QLatin1String(c.contador));
        EXPECT_EQ(scalar("select count(*) from nfsaida"), QLatin1String(c.linhas));
        if (QLatin1String(c.linhas) == QLatin1String("1")) {
            EXPECT_EQ(scalar("select numenfs from nfsaida"), QStringLiteral("101"));
        }
        if (como == QLatin1String("F10")) {
            EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
        }
        f->Close();
        QCoreApplication::processEvents();
    }
    // The next invoice after an F10 gets the next number: none is used twice.
    exec("delete from nfsaida");
    exec("update config set numenfs = 100");
    TFrmNFSaida* f = abre();
    press(Qt::Key_F5, {}, f->dxDBLookupEdit2);
    press(Qt::Key_F10);
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    press(Qt::Key_Escape, {}, f->dxDBLookupEdit2);
    press(Qt::Key_F5, {}, f->dxDBLookupEdit2);
    press(Qt::Key_F6);
    EXPECT_EQ(linhas("select numenfs from nfsaida order by codnfs"), QStringLiteral("101;102"));
}

TEST_F(Mesa, SwitchingANewInvoiceToNFCeTakesItsCounterNatureAndFreight)
{
    TFrmNFSaida* f = abre();
    press(Qt::Key_F5, {}, f->dxDBLookupEdit2);
    f->RadioButton4->click();
    EXPECT_EQ(dm->QuNFSaida->FieldByName("NUMENFS")->AsString(), QStringLiteral("51"));
    EXPECT_EQ(dm->QuNFSaida->FieldByName("CODCOF")->AsString(), QStringLiteral("9001"));
    EXPECT_EQ(dm->QuNFSaida->FieldByName("TIPOFRETENFS")->AsString(), QStringLiteral("9 - Sem Frete"));
    EXPECT_EQ(f->Label1->text(), QStringLiteral("NFC:"));
    press(Qt::Key_F6);
    EXPECT_EQ(linhas("select numenfs, numenfc from config"), QStringLiteral("100|51"));
    EXPECT_EQ(linhas("select numenfs, tipodoc from nfsaida"), QStringLiteral("51|NFC"));
}

TEST_F(Mesa, AnExistingHeaderNeedsTheRightToChangeItWhateverSavesIt)
{
    const qint64 cod = notaGravada();
    direitos("NFSAIDA2 = 'N'");
    for (const char* como : {"F10", "aba", "chave"}) {
        SCOPED_TRACE(como);
        const int antes = int(dialogs.shown().size());
        TFrmNFSaida* f = abre();
        ASSERT_TRUE(f);
        if (QLatin1String(como) == QLatin1String("chave")) {
            press(Qt::Key_F3, Qt::ShiftModifier, f->DBEdit10);
            EXPECT_TRUE(f->DBEdit10->isReadOnly());
        } else {
            dm->QuNFSaida->Edit();
            dm->QuNFSaida->FieldByName("DESNFS")->setAsFloat(7);
            if (QLatin1String(como) == QLatin1String("F10"))
                press(Qt::Key_F10, {}, f->dxDBLookupEdit2);
            else
                f->PageControl1->setCurrentWidget(f->TabSheet2);
        }
        ASSERT_GT(dialogs.shown().size(), antes);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Usuário sem permissão para alteração."));
        EXPECT_EQ(scalar(QStringLiteral("select desnfs from nfsaida where codnfs = %1").arg(cod)), QString());
        f->Close();
        QCoreApplication::processEvents();
    }
}

TEST_F(Mesa, TheCarrierOfATransmittedInvoiceStays)
{
    const qint64 cod = notaGravada(1, QStringLiteral("codtra = 5, chavenfs = '35260300000000000000550010000001011000001010', "
                                                     "protocolonfe = '135260000000001'"));
    TFrmNFSaida* f = abre();
    f->cxButton13->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(scalar(QStringLiteral("select codtra from nfsaida where codnfs = %1").arg(cod)), QStringLiteral("5"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Esta Nota já foi transmitida, não sendo possível a alteração."));
    // A typed invoice loses it.
    exec(QStringLiteral("update nfsaida set chavenfs = null, protocolonfe = null where codnfs = %1").arg(cod));
    dm->QuNFSaida->Refresh();
    f->cxButton13->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(scalar(QStringLiteral("select codtra from nfsaida where codnfs = %1").arg(cod)), QString());
}

TEST_F(Mesa, AReaderSavesTheItemAndUnknownCodesBeep)
{
    notaGravada();
    exec("update config set codigobarra = 'S'");
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsInsert);
    // A code typed with a slip corrected by backspace is the corrected code.
    digita(f->dxDBLookupEdit4, QStringLiteral("78910001001X"));
    QTest::keyClick(f->dxDBLookupEdit4, Qt::Key_Backspace);
    QTest::keyClicks(f->dxDBLookupEdit4, QStringLiteral("03"));
    press(Qt::Key_Return, {}, f->dxDBLookupEdit4);
    EXPECT_EQ(linhas("select codpro, qtdpro, npedidocompra, totpro from nfsaidaprod"), QStringLiteral("10|1|1|5"));
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsInsert);
    EXPECT_EQ(dm->QuNFSaidaProd->FieldByName("NPEDIDOCOMPRA")->AsString(), QStringLiteral("2"));
    EXPECT_EQ(QApplication::focusWidget(), f->dxDBLookupEdit4);
    EXPECT_TRUE(services->beeps.isEmpty());

    digita(f->dxDBLookupEdit4, QStringLiteral("999"));
    press(Qt::Key_Return, {}, f->dxDBLookupEdit4);
    ASSERT_EQ(services->beeps.size(), 3);
    EXPECT_EQ(services->beeps[0].frequency, 1000);
    EXPECT_EQ(services->beeps[2].durationMs, 180);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Produto não encontrado.\r\nCódigo: 999"));
    EXPECT_TRUE(dm->QuNFSaidaProd->FieldByName("CODPRO")->IsNull());
    EXPECT_EQ(scalar("select count(*) from nfsaidaprod"), QStringLiteral("1"));
    foto(QStringLiteral("nfsaida-itens.png"));
}

TEST_F(Mesa, ATypedTotalGivesThePriceToFourPlaces)
{
    notaGravada();
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    digita(f->dxDBLookupEdit4, QStringLiteral("AR01"));
    press(Qt::Key_Return, {}, f->dxDBLookupEdit4);
    digita(f->dxDBSpinEdit1, QStringLiteral("3"));
    digita(f->fcCalcEdit2, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(dm->QuNFSaidaProd->FieldByName("PREPRO")->AsFloat(), 3.3333);
    // Without the right to change prices the total does not move the price.
    f->Close();
    QCoreApplication::processEvents();
    direitos("ALTERAPRECOVENDA = 'N'");
    f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    digita(f->dxDBLookupEdit4, QStringLiteral("AR01"));
    press(Qt::Key_Return, {}, f->dxDBLookupEdit4);
    digita(f->fcCalcEdit2, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(dm->QuNFSaidaProd->FieldByName("PREPRO")->AsFloat(), 20.0);
    EXPECT_TRUE(f->fcCalcEdit1->isReadOnly());
}

struct GradeImpostos : Mesa {
    qint64 nota = 0;
    void itens()
    {
        nota = notaGravada();
        exec(QStringLiteral("insert into nfsaidaprod (codnfs, codpro, qtdpro, prepro, totpro, csticms, csosn, npedidocompra, aliquotaicms, "
                            "valoricms) values (%1, 11, 1, 100, 100, '40', 102, '1', 0, 0), (%1, 10, 2, 50, 100, '00', 102, '2', 0, 0)")
                 .arg(nota));
    }
    /// Types `texto` into the grid cell of the current item at `campo` and commits it.
    void celula(TFrmNFSaida* f, const QString& campo, const QString& texto)
    {
        int coluna = -1;
        const auto cols = f->dxDBGrid1->Columns();
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].FieldName == campo)
                coluna = i;
        ASSERT_GE(coluna, 0);
        const QModelIndex idx = f->dxDBGrid1->model()->index(0, coluna);
        f->dxDBGrid1->setCurrentIndex(idx);
        f->dxDBGrid1->edit(idx);
        QCoreApplication::processEvents();
        auto* ed = f->dxDBGrid1->findChild<QLineEdit*>();
        ASSERT_TRUE(ed);
        ed->selectAll();
        QTest::keyClicks(ed, texto);
        QTest::keyClick(ed, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TEST_F(GradeImpostos, ARateAppliedToAllSetsTheCodesOfItemsWithoutOwnICMS)
{
    itens();
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    dialogs.answer(MsgResult::Yes);
    celula(f, QStringLiteral("ALIQUOTAICMS"), QStringLiteral("18"));
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Gostaria de selecionar o mesma Alíquota ICMS para os demais produtos listados ?\r\nAlíquota ICMS = 18"));
    EXPECT_EQ(linhas("select codpro, csticms, csosn, aliquotaicms, valoricms from nfsaidaprod order by codpro"),
              QStringLiteral("10|00|102|18|18;11|00|900|18|18"));
    foto(QStringLiteral("nfsaida-impostos.png"));
}

TEST_F(GradeImpostos, NoStillRecomputesTheRowAndLongRatesAreCut)
{
    itens();
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    dialogs.answer(MsgResult::No);
    celula(f, QStringLiteral("ALIQUOTAICMS"), QStringLiteral("12"));
    EXPECT_EQ(linhas("select codpro, aliquotaicms, valoricms from nfsaidaprod order by codpro"), QStringLiteral("10|12|12;11|0|0"));
    dialogs.answer(MsgResult::Yes);
    celula(f, QStringLiteral("ALIQUOTAPIS"), QStringLiteral("12,3456789"));
    EXPECT_TRUE(dialogs.last().text.endsWith(QStringLiteral("Alíquota PIS = 12,34")));
    EXPECT_EQ(linhas("select codpro, aliquotapis, cstpis, valorpis from nfsaidaprod order by codpro"),
              QStringLiteral("10|12,345|02|12,34;11|12,345|02|12,34"));
}

TEST_F(GradeImpostos, AYesOfAnAbandonedEditIsNotAppliedLater)
{
    itens();
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    // The answer was given, then the item edit was dropped with Esc.
    dm->QuNFSaidaProd->Edit();
    dialogs.answer(MsgResult::Yes);
    f->ValidaCelula(QStringLiteral("CODIGONCM"), QStringLiteral("99999999"));
    press(Qt::Key_Escape, {}, f->dxDBLookupEdit4);
    // A later finished edit of another column applies nothing of it.
    dialogs.answer(MsgResult::No);
    celula(f, QStringLiteral("CEST"), QStringLiteral("0300100"));
    EXPECT_EQ(scalar("select count(*) from nfsaidaprod where codigoncm = '99999999'"), QStringLiteral("0"));
}

TEST_F(Mesa, CustomerDefaultsAndIndicators)
{
    TFrmNFSaida* f = abre();
    press(Qt::Key_F5, {}, f->dxDBLookupEdit2);
    // A customer abroad gets the export nature.
    dm->QuNFSaida->FieldByName("CODCLI")->setAsInteger(2);
    f->ClienteEscolhido();
    EXPECT_EQ(dm->QuNFSaida->FieldByName("CODCOF")->AsString(), QStringLiteral("442"));
    // An NF-e customer with a seven-character IE is a final consumer.
    dm->QuNFSaida->FieldByName("CODCLI")->setAsInteger(3);
    f->ClienteEscolhido();
    EXPECT_EQ(dm->QuNFSaida->FieldByName("indFinal")->AsString(), QStringLiteral("1 - Consumidor Final"));
    EXPECT_EQ(dm->QuNFSaida->FieldByName("CODCOF")->AsString(), QStringLiteral("9001"));
    foto(QStringLiteral("nfsaida-dados.png"));
    // On an NFC-e only presential or home delivery stays when the field is left.
    f->RadioButton4->click();
    struct Caso {
        QString dado, fica;
    };
    const Caso casos[] = {{QStringLiteral("2 - Não presencial \"Pela Internet\""), QStringLiteral("1 - Presencial")},
                          {QStringLiteral("4 - Não presencial \"Entrega Domicílio\""), QStringLiteral("4 - Não presencial \"Entrega Domicílio\"")}};
    for (const Caso& c : casos) {
        dm->QuNFSaida->FieldByName("indPres")->setAsString(c.dado);
        f->SaiIndPres();
        EXPECT_EQ(dm->QuNFSaida->FieldByName("indPres")->AsString(), c.fica);
    }
}

struct Boletos : Mesa {
    qint64 nota = 0;
    void parcelas()
    {
        nota = notaGravada(1, QStringLiteral("totnfs = 450, tipotrans = 'PED', numeroped = 77"));
        for (int n = 1; n <= 3; ++n)
            exec(QStringLiteral("insert into nfsaidavenc (codnfs, numven, codven, datven, vlrven, codban) values (%1, %2, 1, '%3', 150, 1)")
                     .arg(nota)
                     .arg(n)
                     .arg(QDate(2026, 3, 10).addMonths(n - 1).toString(Qt::ISODate)));
        exec("update config set numeroboleto = 500, numeroboleto3 = 900, prazodev = 5, prazodev3 = 0, boletotaxa = 0, boletotaxa3 = 0");
        exec("update empresa set boletoativo = 'S', boletoativo3 = 'S', boletojuros = 2, boletojuros3 = 0");
    }
};

TEST_F(Boletos, OneBoletoPerInstalmentDueAfterTodayOnTheChosenProfile)
{
    parcelas();
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    QCoreApplication::processEvents();
    TFrmBoletoSeleciona::AoMostrar = [](TFrmBoletoSeleciona& s) { s.RadioButton1->click(); };
    f->cxButton11->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(linhas("select nosbol, numbol, vlrbol, jurbol, venbol, prazodev, modtip, numeroped, tipodocenv from boleto order by nosbol"),
              QStringLiteral("500|101-2|150|3|10/04/2026|15/04/2026|NFE|77|PED;501|101-3|150|3|10/05/2026|15/05/2026|NFE|77|PED"));
    EXPECT_EQ(scalar("select numeroboleto from config"), QStringLiteral("502"));
    foto(QStringLiteral("nfsaida-vencimentos.png"));

    // Closing the choice without a click writes nothing, whatever was chosen before.
    exec("delete from boleto");
    TFrmBoletoSeleciona::AoMostrar = [](TFrmBoletoSeleciona& s) { s.Close(); };
    f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    f->cxButton11->click();
    QCoreApplication::processEvents();
    TFrmBoletoSeleciona::AoMostrar = nullptr;
    EXPECT_EQ(scalar("select count(*) from boleto"), QStringLiteral("0"));
    EXPECT_EQ(scalar("select count(*) from boleto3"), QStringLiteral("0"));
    EXPECT_EQ(scalar("select numeroboleto3 from config"), QStringLiteral("900"));
}

TEST_F(Mesa, TheListTabAndItsPicture)
{
    notaGravada(3);
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    QCoreApplication::processEvents();
    EXPECT_EQ(dm->QuNFSaida->RecordCount(), 1);
    f->cxCheckBox1->setChecked(true);
    digita(f->Edit1, QStringLiteral("sete loja"));
    EXPECT_EQ(dm->QuNFSaida->RecordCount(), 1);
    digita(f->Edit1, QStringLiteral("loja oito"));
    EXPECT_EQ(dm->QuNFSaida->RecordCount(), 0);
    digita(f->Edit1, QStringLiteral("loja"));
    foto(QStringLiteral("nfsaida-lista.png"));
    f->cxSelecionar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(dm->QuNFSaida->FieldByName("NUMENFS")->AsString(), QStringLiteral("101"));
}

TEST_F(Mesa, AReturnTakesItsNatureAndAWholeICMSRate)
{
    notaGravada(3);
    TFrmNFSaida* f = abre();
    f->AlteraNota();
    struct Caso {
        const char* digitado;
        const char* mensagem;
    };
    const Caso recusadas[] = {{"12,5", "Dígite uma Alíquota válida, sem ponto ou vírgula."},
                              {"0", "Alíquota inválida."},
                              {"", "Alíquota não informada."}};
    for (const Caso& c : recusadas) {
        SCOPED_TRACE(c.digitado);
        dialogs.answer(MsgResult::Yes).type(QString::fromUtf8(c.digitado));
        f->RbDevol->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.last().text, QString::fromUtf8(c.mensagem));
    }
    dialogs.answer(MsgResult::Yes).type(QStringLiteral("12"));
    f->RbDevol->click();
    QCoreApplication::processEvents();
    TADOQuery* n = dm->QuNFSaida;
    EXPECT_EQ(scalar(QStringLiteral("select cofcof from cof where codcof = %1").arg(n->FieldByName("CODCOF")->AsString())),
              QStringLiteral("5202"));
    EXPECT_EQ(n->FieldByName("NFREF")->AsString(), QStringLiteral("Devol"));
    EXPECT_EQ(n->FieldByName("ALIICMSDEV")->AsFloat(), 12.0);
    EXPECT_EQ(n->FieldByName("AVISODEV")->AsString(), QStringLiteral("S"));
    // The customer a new invoice starts with cannot return goods.
    n->FieldByName("CODCLI")->setAsInteger(1);
    f->RbDevol->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário selecionar antes o Cliente/Fornecedor o qual irá devolver a mercadoria."));
    EXPECT_FALSE(f->RbDevol->isChecked());
}

} // namespace

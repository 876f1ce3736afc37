// The incoming invoice form offscreen on the shell: the header's duplicate guard on save and on
// a tab switch, the series, the CFOP list by the supplier's state, the finalisation when the
// instalments tab is left and the finalised guard, and pictures of the four tabs.

#include "app/ShellFixture.h"
#include "fiscal/desk/entrada/UNFEntrada.h"
#include "fiscal/desk/entrada/UNFEntradaConfig.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TMenuItem.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zedmar;

namespace {

struct NFEntradaForm : test::ShellFixture {
    NFEntradaForm() : ShellFixture(QStringLiteral("nfentrada")) {}
    void beforeMainWindow() override { TForm::setScreenSizeForTesting(QSize(1366, 768)); }
    void SetUp() override
    {
        ShellFixture::SetUp();
        principal->setEnabled(true);
        principal->showNormal();
        principal->setGeometry(0, 0, 1366, 768);
        Clock::setFixed(QDateTime(QDate(2025, 1, 15), QTime(9, 30)));
        for (const char* t : {"nfentrada", "nfentradaprod", "nfentradavenc", "pagar", "produto", "fornecedor", "fluxovenda", "caixa"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec(QStringLiteral("delete from cidade where codcid in (901, 902)"));
        exec(QStringLiteral("insert into cidade (codcid, nomcid, ufcid) values (901, 'Campinas', 'SP'), (902, 'Curitiba', 'PR')"));
        exec(QStringLiteral("update empresa set codcid = 901"));
        exec(QStringLiteral("insert into fornecedor (codfor, fanfor, cidfor) values (1, 'DISTRIBUIDORA PAULISTA', 901), "
                            "(2, 'ATACADO PARANA', 902)"));
        exec(QStringLiteral("delete from cof where codcof between 9001 and 9010"));
        exec(QStringLiteral("insert into cof (codcof, cofcof, descof) values (9001, 1102, 'Compra para comercialização'), "
                            "(9002, 2102, 'Compra para comercialização fora do estado'), (9003, 5102, 'Venda')"));
        exec(QStringLiteral("update config set cof1nfe = 9001, cof2nfe = 9002, caixa = 'N', alterapreco = 'N', alteracusto = 'N', "
                            "mediaponderada = 'N'"));
        exec(QStringLiteral("insert into fluxovenda (codven, desven, praven, numven) values (1, 'A VISTA', 0, 1), (2, '30 DIAS', 30, 1)"));
        exec(QStringLiteral("insert into produto (codpro, idepro, despro, qtdpro, cuspro, prepro, lucpro, qtdembalagem, invisivel) values "
                            "(10, '789001', 'PARAFUSO CAIXA', 0, 8, 12, 50, 12, 'N')"));
        exec(QStringLiteral("update usuario set NFENTRADA = 'S', NFENTRADA2 = 'S', NFENTRADA3 = 'S', NFENTRADA4 = 'S', FATURADO = 'S' "
                            "where codusu = 1"));
        usuario(1);
        registerNFEntradaForms();
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        Clock::reset();
    }

    TFrmNFEntrada* abre()
    {
        principal->MenuItem(QStringLiteral("PedidosdeCompra1"))->Click();
        form_ = dynamic_cast<TFrmNFEntrada*>(FormCatalog::instance().openForm(QStringLiteral("TFrmNFEntrada")));
        QCoreApplication::processEvents();
        return form_;
    }
    void press(int key)
    {
        QWidget* foco = QApplication::focusWidget();
        if (!foco || !form_->isAncestorOf(foco) || !foco->isVisible())
            foco = form_->PageControl1->currentWidget();
        QTest::keyClick(foco, Qt::Key(key));
        QCoreApplication::processEvents();
    }
    static void digita(QLineEdit* w, const QString& text)
    {
        w->setFocus();
        w->selectAll();
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
    }
    static void escolhe(QComboBox* c, int codigo) { c->setCurrentIndex(c->findData(codigo)); }
    /// F5, the fields, then `fim` (F6 saves, F10 switches to the items).
    void cabecalho(int numero, int fornecedor, const QString& serie, const QString& total, int fim = Qt::Key_F6)
    {
        form_->PageControl1->setCurrentWidget(form_->TabSheet1);
        press(Qt::Key_F5);
        digita(form_->DBEdit1, QString::number(numero));
        digita(form_->DBEdit2, serie);
        escolhe(form_->dxDBLookupEdit1, fornecedor);
        digita(form_->fcCalcEdit3, total);
        press(fim);
    }

    TFrmNFEntrada* form_ = nullptr;
};

TEST_F(NFEntradaForm, DuplicateInvoiceIsRefusedOnSaveAndOnTabSwitchAndSeriesZeroIsStoredAsOne)
{
    ASSERT_TRUE(abre());
    ScriptedDialogs dialogs;
    cabecalho(500, 1, QStringLiteral("0"), QStringLiteral("240,00"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', numenfe, serie, codfor, codcof, round(totnfe, 2)) from nfentrada")),
              QStringLiteral("500|1|1|9001|240.00"));
    EXPECT_EQ(form_->PageControl1->currentWidget(), form_->TabSheet2) << "a new invoice goes on to its items";

    cabecalho(500, 1, QStringLiteral("1"), QStringLiteral("10,00"));
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("Nota já cadastrada."));
    press(Qt::Key_Escape); // the refused header stays in edit until cancelled
    cabecalho(500, 1, QStringLiteral("1"), QStringLiteral("10,00"), Qt::Key_F10);
    EXPECT_EQ(dialogs.messages().value(1), QStringLiteral("Nota já cadastrada."));
    EXPECT_EQ(form_->PageControl1->currentWidget(), form_->TabSheet1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfentrada")), QStringLiteral("1"));

    // The same number from the supplier of another state: accepted, with the interstate CFOP.
    form_->PageControl1->setCurrentWidget(form_->TabSheet1);
    press(Qt::Key_F5);
    escolhe(form_->dxDBLookupEdit1, 2);
    EXPECT_EQ(form_->dxDBLookupEdit2->currentData().toInt(), 9002);
    for (int i = 0; i < form_->dxDBLookupEdit2->count(); ++i)
        EXPECT_TRUE(form_->dxDBLookupEdit2->itemText(i).startsWith(u'2')) << form_->dxDBLookupEdit2->itemText(i).toStdString();
    digita(form_->DBEdit1, QStringLiteral("500"));
    digita(form_->fcCalcEdit3, QStringLiteral("10,00"));
    press(Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select codcof from nfentrada where codfor = 2")), QStringLiteral("9002"));
    EXPECT_EQ(dialogs.messages().size(), 2) << dialogs.messages().join(u'\n').toStdString();
}

TEST_F(NFEntradaForm, LeavingTheInstalmentsFinalisesTheInvoiceAndF7IsRefusedWithoutTheRight)
{
    ASSERT_TRUE(abre());
    ScriptedDialogs dialogs;
    cabecalho(700, 1, QStringLiteral("1"), QStringLiteral("100,00"));
    // A box of 12 for 100.00: twelve units in stock.
    escolhe(form_->dxDBLookupEdit3, 10);
    digita(form_->dxDBSpinEdit1, QStringLiteral("1"));
    digita(form_->fcCalcEdit2, QStringLiteral("100,00"));
    press(Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select qtdpro from produto where codpro = 10")), QStringLiteral("12"));

    // F7 on the line: 1 → 2 boxes moves the stock by one box more, the line is not duplicated.
    press(Qt::Key_F7);
    digita(form_->dxDBSpinEdit1, QStringLiteral("2"));
    digita(form_->fcCalcEdit2, QStringLiteral("200,00"));
    press(Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select qtdpro from produto where codpro = 10")), QStringLiteral("24"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfentradaprod")), QStringLiteral("1"));
    press(Qt::Key_F7);
    digita(form_->dxDBSpinEdit1, QStringLiteral("1"));
    digita(form_->fcCalcEdit2, QStringLiteral("100,00"));
    press(Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select qtdpro from produto where codpro = 10")), QStringLiteral("12"));

    press(Qt::Key_F11);
    ASSERT_EQ(form_->PageControl1->currentWidget(), form_->TabSheet3);
    escolhe(form_->cbPlano, 2);
    form_->edParcelas->setValue(3);
    dialogs.answer(MsgResult::Yes);
    press(Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(round(vlrpag, 2) order by numpag) from pagar")),
              QStringLiteral("33.33,33.33,33.34"));
    EXPECT_EQ(scalar(QStringLiteral("select fatnfe from nfentrada")), QString());

    const QString pasta = test::workDir();
    const struct {
        QWidget* aba;
        const char* nome;
    } abas[] = {{form_->TabSheet3, "nfentrada-vencimentos.png"}, {form_->TabSheet2, "nfentrada-itens.png"},
                {form_->TabSheet1, "nfentrada-dados.png"}, {form_->TabSheet4, "nfentrada-consultar.png"}};
    for (const auto& a : abas) {
        form_->PageControl1->setCurrentWidget(a.aba);
        QCoreApplication::processEvents();
        EXPECT_TRUE(principal->grab().save(pasta + QLatin1Char('/') + QLatin1String(a.nome)));
    }

    form_->PageControl1->setCurrentWidget(form_->TabSheet3);
    press(Qt::Key_F9);
    EXPECT_EQ(scalar(QStringLiteral("select fatnfe from nfentrada")), QStringLiteral("S"));
    exec(QStringLiteral("update usuario set FATURADO = 'N' where codusu = 1"));
    usuario(1);
    dialogs.clear();
    press(Qt::Key_F7);
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("Esta Nota de Entrada já foi finalizada, não sendo possível a alteração."));
}

TEST_F(NFEntradaForm, TheListCapsTheStoredCountAtOpeningAndBindsTheTypedSearch)
{
    exec(QStringLiteral("insert into nfentrada (numenfe, codfor, totnfe) with recursive s(n) as (select 1 union all select n + 1 from s "
                        "where n < 450) select n, 1 + (n mod 2), n from s"));
    TIniFile(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Filtro.ini")))
        .WriteString(QStringLiteral("FILTROS"), QStringLiteral("NFENTRADA"), QStringLiteral("1000"));
    ASSERT_TRUE(abre());
    EXPECT_EQ(form_->EditUltimas->text(), QStringLiteral("400"));
    EXPECT_EQ(dm->QuNFEntrada->RecordCount(), 400);

    form_->PageControl1->setCurrentWidget(form_->TabSheet4);
    struct Caso {
        int coluna;
        bool aproximada;
        const char* texto;
        int linhas;
    };
    const Caso casos[] = {
        {0, false, "ATACADO", 225},     // supplier 2 holds the even numbers
        {0, false, "PARANA", 0},        // starts with, unless approximate
        {0, true, "PARANA", 225},
        {1, false, "44", 11},           // 44, 440..449
        {0, true, "X' or '1'='1", 0},   // quotes are text, not SQL
        {0, true, "%", 0},              // and so are the wildcards
    };
    for (const Caso& k : casos) {
        form_->RadioPor->setCurrentIndex(k.coluna);
        form_->cxCheckBox1->setChecked(k.aproximada);
        digita(form_->Edit1, QString::fromUtf8(k.texto));
        EXPECT_EQ(dm->QuNFEntrada->RecordCount(), k.linhas) << k.texto;
    }
    form_->Close();
    QCoreApplication::processEvents();
    EXPECT_EQ(TIniFile(QStringLiteral("c:\\Zedmar\\Filtro.ini")).ReadString(QStringLiteral("FILTROS"), QStringLiteral("NFENTRADA")),
              QStringLiteral("400"));
}

TEST_F(NFEntradaForm, PurchaseSettingsAreWrittenOnlyBySaving)
{
    exec(QStringLiteral("update config set GTIN = 'N', ALTERACUSTO = 'S', ALTERAPRECO = 'N', MEDIAPONDERADA = 'N'"));
    ASSERT_TRUE(abre());
    ScriptedDialogs dialogs;
    TFrmNFEntradaConfig* c = TFrmNFEntradaConfig::instance();
    // Closed without saving: nothing changes.
    QTimer::singleShot(0, c, [c] {
        EXPECT_TRUE(c->DBCheckBox2->isChecked());
        EXPECT_FALSE(c->DBCheckBox3->isChecked());
        c->DBCheckBox3->setChecked(true);
        c->Close();
    });
    form_->cxButton7->click();
    EXPECT_EQ(scalar(QStringLiteral("select ALTERAPRECO from config")), QStringLiteral("N"));
    QTimer::singleShot(0, c, [c] {
        EXPECT_FALSE(c->DBCheckBox3->isChecked()) << "the box shows what is stored";
        c->DBCheckBox1->setChecked(true);
        c->DBCheckBox3->setChecked(true);
        c->DBCheckBox4->setChecked(true);
        c->cxButton7->click();
    });
    form_->cxButton7->click();
    EXPECT_EQ(scalar(QStringLiteral("select concat(GTIN, ALTERACUSTO, ALTERAPRECO, MEDIAPONDERADA) from config")), QStringLiteral("SSSS"));
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Operação efetuada com sucesso.")));

    // Without the settings right the dialog does not open.
    exec(QStringLiteral("update usuario set CONFGERAL = 'N' where codusu = 1"));
    usuario(1);
    form_->cxButton7->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Usuário sem permissão!"));
}

} // namespace

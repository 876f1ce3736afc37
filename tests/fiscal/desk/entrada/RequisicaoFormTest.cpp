// The purchase requisition window offscreen on the shell: a new requisition's defaults, items
// whose product fills the cost and whose sums reach the header, the payable it generates, the
// A4 print read back from its PDF, the bound search with its title sort, and pictures of both
// tabs.

#include "app/ShellFixture.h"
#include "fiscal/desk/entrada/UNFEntrada.h"
#include "fiscal/desk/entrada/URequisicao.h"
#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"
#include "platform/print/Report.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace zedmar;

namespace {

struct RequisicaoForm : test::ShellFixture {
    RequisicaoForm() : ShellFixture(QStringLiteral("requisicao")) {}
    // The test screen is 1366×768, and SetUp gives the main window the same geometry, so the saved
    // pictures always have one size.
    void beforeMainWindow() override { TForm::setScreenSizeForTesting(QSize(1366, 768)); }
    void SetUp() override
    {
        ShellFixture::SetUp();
        principal->setEnabled(true);
        principal->showNormal();
        principal->setGeometry(0, 0, 1366, 768);
        // The clock is fixed so that a new requisition's default date and the payable's due date
        // are both 2025-03-10.
        Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
        // The tables are emptied and reseeded so that lookups, sums and row counts start from
        // known rows.
        for (const char* t : {"requisicao", "requisicaoprod", "pagar", "produto", "fornecedor", "vendedor"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec(QStringLiteral("insert into fornecedor (codfor, fanfor) values (1, 'FORNECEDOR PADRAO'), (2, 'MADEIREIRA SAO JOSE')"));
        exec(QStringLiteral("insert into vendedor (codven, nomven) values (1, 'BALCAO'), (2, 'MARIA')"));
        exec(QStringLiteral("insert into produto (codpro, idepro, despro, cuspro, prepro, invisivel) values "
                            "(10, '789100', 'TABUA DE PINUS 30CM', 10, 18, 'N'), (20, '789200', 'PREGO 17X27 KG', 4, 9, 'N')"));
        // User 1 gets the requisition rights, including REQUISICAO2, which the search test later
        // turns off to refuse a delete. usuario(1) reloads these rights.
        exec(QStringLiteral("update usuario set REQUISICAO = 'S', REQUISICAO2 = 'S', REQUISICAO3 = 'S', PRODUTO4 = 'N' where codusu = 1"));
        usuario(1);
        registerNFEntradaForms();
    }
    void TearDown() override
    {
        // AjustaRelatorio is static, so it is cleared here or the next test would still write its
        // print to this test's PDF.
        TFrmRequisicao::AjustaRelatorio = nullptr;
        ShellFixture::TearDown();
        Clock::reset();
    }

    TFrmRequisicao* abre()
    {
        // The menu item is clicked before the form is fetched from the catalog. processEvents then
        // lets the window finish showing before the test uses it.
        principal->MenuItem(QStringLiteral("Requisio1"))->Click();
        form_ = dynamic_cast<TFrmRequisicao*>(FormCatalog::instance().openForm(QStringLiteral("TFrmRequisicao")));
        QCoreApplication::processEvents();
        return form_;
    }
    void press(int key, QWidget* alvo = nullptr)
    {
        // If the target is missing, outside the form or hidden, the key goes to the current tab
        // page so that it still reaches the form.
        QWidget* foco = alvo ? alvo : QApplication::focusWidget();
        if (!foco || !form_->isAncestorOf(foco) || !foco->isVisible())
            foco = form_->PageControl1->currentWidget();
        QTest::keyClick(foco, Qt::Key(key));
        QCoreApplication::processEvents();
    }
    static void digita(QLineEdit* w, const QString& text)
    {
        // The old text is selected and deleted before new keys are typed, so the box holds only
        // the new text and its key handling runs as it does for a user.
        w->setFocus();
        w->selectAll();
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
    }
    /// A product typed into the description box and the box left, as a user does.
    void produto(const QString& descricao, const QString& quantidade)
    {
        QLineEdit* d = form_->cxDBLookupComboBox1->lineEdit();
        digita(d, descricao);
        // Focusing the quantity box makes the description box lose focus, and that is the moment
        // the product is looked up.
        digita(form_->dxDBSpinEdit1, quantidade); // leaving the description looks the product up
    }

    TFrmRequisicao* form_ = nullptr;
};

TEST_F(RequisicaoForm, ANewRequisitionSumsItsItemsGeneratesItsPayableAndPrintsOnA4)
{
    ASSERT_TRUE(abre());
    ScriptedDialogs dialogs;
    // An insert fills the defaults: the fixed date, both lookups at code 1 and the checkbox off.
    form_->cxDBNavigator1->button(TDBNavigator::nbInsert)->click();
    EXPECT_EQ(form_->DBDateEdit1->date(), QDate(2025, 3, 10));
    EXPECT_EQ(form_->dxDBLookupEdit2->currentData().toInt(), 1);
    EXPECT_EQ(form_->dxDBLookupEdit1->currentData().toInt(), 1);
    EXPECT_FALSE(form_->DBCheckBox1->isChecked());
    form_->dxDBLookupEdit1->setCurrentIndex(form_->dxDBLookupEdit1->findData(2));
    // Quotes, a semicolon and an apostrophe in the memo must be saved exactly as typed.
    form_->DBMemo1->setPlainText(QStringLiteral("Entregar \"já\"; O'Brien"));
    form_->cxDBNavigator1->button(TDBNavigator::nbPost)->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    // codreq is read back from the table because the code is not set by the test.
    const QString codreq = scalar(QStringLiteral("select codreq from requisicao"));
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', datreq, codven, codfor, baixa, obsreq) from requisicao")),
              QStringLiteral("2025-03-10|1|2|N|Entregar \"já\"; O'Brien"));

    // The save starts the first item; the description fills the code and the cost.
    produto(QStringLiteral("TABUA DE PINUS 30CM"), QStringLiteral("2"));
    // The lookup fills the code 789100 and the cost 10,00, and the item total is 2 × 10 = 20,00,
    // shown with a decimal comma.
    EXPECT_EQ(form_->cxDBLookupComboBox2->currentText(), QStringLiteral("789100"));
    EXPECT_EQ(form_->fcCalcEdit1->text(), QStringLiteral("10,00"));
    EXPECT_EQ(form_->fcCalcEdit2->text(), QStringLiteral("20,00"));
    press(Qt::Key_Return, form_->fcCalcEdit1); // saves and starts the next item
    produto(QStringLiteral("PREGO 17X27 KG"), QStringLiteral("1,5"));
    digita(form_->fcCalcEdit1, QStringLiteral("4,00"));
    // After F6 saves, the header sums both items: quantity 2 + 1,5 = 3,5 and value 20 + 1,5 × 4 =
    // 26.
    press(Qt::Key_F6);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', qtdreq, vlrreq) from requisicao")), QStringLiteral("3.5|26"));
    EXPECT_EQ(form_->fcCalcEdit3->text(), QStringLiteral("26,00"));
    EXPECT_EQ(form_->dxDBSpinEdit3->text(), QStringLiteral("3,500"));

    // The scripted Yes answers the confirmation. The messages are then checked in order: the
    // question first, the success notice second.
    dialogs.answer(MsgResult::Yes);
    form_->cxButton15->click();
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("Gerar - Conta a pagar desta requisição?"));
    EXPECT_EQ(dialogs.messages().value(1), QStringLiteral("Operação efetuada com sucesso."));
    // The payable is numbered "Cód.=" plus the requisition code and carries plan 6, supplier 2,
    // the total of 26.00, the fixed date as its due date and the memo text.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', numpag, conpag, codpla, codfor, round(vlrpag, 2), venpag, obspag) from pagar")),
              QStringLiteral("Cód.=%1|N|6|2|26.00|2025-03-10|Entregar \"já\"; O'Brien").arg(codreq));

    const QString pdf = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Exportado\\Requisicao_%1.pdf").arg(codreq));
    // The hook sends the report to a PDF file instead of a printer device.
    TFrmRequisicao::AjustaRelatorio = [pdf](print::Report& r) {
        r.output.device = print::OutputSettings::Device::Pdf;
        r.output.fileName = pdf;
    };
    press(Qt::Key_F1);
    ASSERT_TRUE(QFileInfo::exists(pdf)) << dialogs.messages().join(u'|').toStdString();
    QProcess texto;
    // pdftotext -layout reads the printed text back, and the test waits up to 20 seconds for it.
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(20000));
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
    for (const QString& esperado : {QStringLiteral("Requisição"), QStringLiteral("MADEIREIRA SAO JOSE"), QStringLiteral("BALCAO"),
                                    QStringLiteral("TABUA DE PINUS 30CM"), QStringLiteral("PREGO 17X27 KG"), QStringLiteral("26,00")})
        EXPECT_TRUE(lido.contains(esperado)) << esperado.toStdString() << "\n" << lido.toStdString();
    // tamanho returns the simplified "Page size:" line of pdfinfo, or an empty string when that
    // line is missing.
    auto tamanho = [](const QString& arquivo) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {arquivo});
        info.waitForFinished(20000);
        const QString saida = QString::fromUtf8(info.readAllStandardOutput());
        const qsizetype i = saida.indexOf(QStringLiteral("Page size:"));
        return i < 0 ? QString() : saida.mid(i, saida.indexOf(u'\n', i) - i).simplified();
    };
    EXPECT_EQ(tamanho(pdf), QStringLiteral("Page size: 595 x 842 pts (A4)"));
    // F2: the same requisition on half a sheet.
    QFile::remove(pdf);
    press(Qt::Key_F2);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(tamanho(pdf), QStringLiteral("Page size: 595 x 410 pts"));

    EXPECT_TRUE(principal->grab().save(test::workDir() + QStringLiteral("/requisicao-dados.png")));
}

TEST_F(RequisicaoForm, TheSearchIsBoundAndSortsByItsTitles)
{
    // Codes 12 and 120 share the prefix "12", two rows belong to supplier 2 and only code 120 is
    // settled ('S').
    exec(QStringLiteral("insert into requisicao (codreq, datreq, codfor, codven, vlrreq, qtdreq, baixa) values "
                        "(12, '2025-03-01', 2, 1, 50, 1, 'N'), (120, '2025-03-02', 1, 1, 10, 1, 'S'), (7, '2025-03-03', 2, 1, 30, 1, 'N')"));
    ASSERT_TRUE(abre());
    ScriptedDialogs dialogs;
    // F12 switches to the search tab.
    press(Qt::Key_F12);
    ASSERT_EQ(form_->PageControl1->currentWidget(), form_->TabSheet2);
    struct Caso {
        QRadioButton* por;
        bool aproximada;
        const char* texto;
        int linhas;
    };
    // The cases show that with the box unchecked a text matches from the start, so "SAO" finds
    // nothing, while checked it matches anywhere. The third choice finds the one settled row.
    // Quotes and '%' are taken as literal text and match nothing.
    const Caso casos[] = {
        {form_->cxRadioButton1, false, "12", 2},          // 12 and 120
        {form_->cxRadioButton1, true, "2", 2},
        {form_->cxRadioButton2, false, "MADEIREIRA", 2},
        {form_->cxRadioButton2, false, "SAO", 0},
        {form_->cxRadioButton2, true, "SAO", 2},
        {form_->cxRadioButton3, false, "S", 1},
        {form_->cxRadioButton2, true, "X\" or \"1\"=\"1", 0}, // quotes are text, not SQL
        {form_->cxRadioButton2, true, "%", 0},
    };
    for (const Caso& k : casos) {
        k.por->setChecked(true);
        form_->cxCheckBox1->setChecked(k.aproximada);
        digita(form_->Edit1, QString::fromUtf8(k.texto));
        EXPECT_EQ(dm->QuRequisicao->RecordCount(), k.linhas) << k.texto;
    }
    // An empty search text brings back all three rows, which the sort below needs.
    digita(form_->Edit1, QString());
    // valores joins the text shown in column 4 of every row, in display order.
    auto valores = [this] {
        QStringList v;
        for (int r = 0; r < form_->RxDBGrid2->model()->rowCount(); ++r)
            v << form_->RxDBGrid2->CellText(r, 4);
        return v.join(u' ');
    };
    // The first click on the title sorts by value ascending, and the second click reverses the
    // order.
    form_->RxDBGrid2->horizontalHeader()->sectionClicked(4);
    EXPECT_EQ(valores(), QStringLiteral("R$ 10,00 R$ 30,00 R$ 50,00"));
    form_->RxDBGrid2->horizontalHeader()->sectionClicked(4);
    EXPECT_EQ(valores(), QStringLiteral("R$ 50,00 R$ 30,00 R$ 10,00"));
    EXPECT_TRUE(principal->grab().save(test::workDir() + QStringLiteral("/requisicao-consulta.png")));

    // "Selecionar" shows the chosen requisition on the data tab.
    form_->cxSelecionar->click();
    EXPECT_EQ(form_->PageControl1->currentWidget(), form_->TabSheet1);
    EXPECT_EQ(form_->DBEdit3->text(), QStringLiteral("12"));

    // Without the right a requisition is not deleted.
    exec(QStringLiteral("update usuario set REQUISICAO2 = 'N' where codusu = 1"));
    usuario(1);
    form_->cxDBNavigator1->button(TDBNavigator::nbDelete)->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Usuário sem permissão para exclusão."));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from requisicao")), QStringLiteral("3"));
}

} // namespace

/*
 * Prepares the quote form's tests on top of ShellFixture. SetUp calls telaDeTrabalho with a fixed
 * date and time, and empties the quote, order, sale, receivable, product, customer, seller and
 * plan tables. It then loads a small register, writes the config flags and user 1's rights, and
 * reopens the active cached queries so they see the new rows. A test opens the form through abre,
 * which keeps it in form_ for fecha and TearDown to close; press sends keys into that form.
 * orcamento and abreComItemNovo seed quotes, while screenshot and linhas read back what the screen
 * and the database hold.
 */
#pragma once
// The quote form's test fixture: the shell with a small register of customers, sellers,
// plans and products, the form opened through its menu item, and helpers for quotes, keys
// and pictures.

#include "app/ShellFixture.h"

#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TMenuItem.h"
#include "sales/quotes/UOrcamento.h"
#include "support/ScriptedDialogs.h"
#include "support/TestSql.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

// Declared inline in the header so every test file that includes it shares this one PrintTo for
// QString.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace zedmar::test {

struct Orcamento : test::ShellFixture {
    Orcamento() : ShellFixture(QStringLiteral("orcamento")) {}
    // Fixes the screen size TForm works with at 1366 × 768, so layouts and the saved pictures do
    // not depend on the machine running the tests.
    void beforeMainWindow() override { TForm::setScreenSizeForTesting(QSize(1366, 768)); }
    void SetUp() override
    {
        ShellFixture::SetUp();
        telaDeTrabalho(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        for (const char* t : {"orcamento", "orcamentoprod", "orcamentovenc", "orcsituacao", "pedido", "pedidoprod", "pedidovenc", "venda",
                              "vendaprod", "vendavenc", "receber", "produto", "produtofoto", "cliente", "vendedor", "fluxovenda"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec("insert into cliente (CODCLI, NOMCLI, CODVEN) values (1, 'CONSUMIDOR', 0), (7, 'MARIA DA SILVA', 0)");
        exec("insert into vendedor (CODVEN, NOMVEN, INATIVO) values (1, 'CARLOS', 'N'), (2, 'PAULA', 'N')");
        exec("insert into fluxovenda (CODVEN, DESVEN, PRAVEN, NUMVEN, BAIXA, ATIVO) values (1, 'A VISTA', 0, 1, '', 'S'), "
             "(2, '30 DIAS', 30, 3, '', 'S')");
        exec("insert into produto (CODPRO, IDEPRO, DESPRO, QTDPRO, PREPRO, ATAPRO, CUSPRO, INVISIVEL, ESTNEGATIVO) values "
             "(1, 'AR01', 'ARROZ', 10, 20, 15, 10, 'N', 'N'), (2, 'FE01', 'FEIJAO', 10, 8.5, 0, 4, 'N', 'N')");
        exec("update config set NAOMOVESTPED = 'N', NAOMOVESTVEN = 'N', ESTNEGATIVO = 'N', ATACADO = 'N', CAIXA = 'N', CONFIGQTD = 'S'");
        // User 1 gets the quote, order, quick sale and price change rights and no seller of its
        // own; usuario(1) is called only after this update.
        exec("update usuario set ORCAMENTO = 'S', PEDIDODEVENDA = 'S', VENDARAPIDA = 'S', ALTERAPRECOVENDA = 'S', LIMDESCPROD = 'N', "
             "CODVEN = NULL where CODUSU = 1");
        usuario(1);
        // QuConfig is reopened so the form reads the flags just written; of the other cached lists
        // only those already active are reopened.
        dm->QuConfig->Close();
        dm->QuConfig->Open();
        for (TADOQuery* q : {dm->QuCliente, dm->QuVendedorAtivo, dm->QuVendedor, dm->QuProduto})
            if (q->Active()) {
                q->Close();
                q->Open();
            }
        // These statics outlive each test; they are reset here because tests replace them with
        // lambdas that capture their own locals by reference.
        TFrmOrcamento::EsperaFinalizaMs = 0;
        TFrmOrcamento::MostraVencimentos = [] {};
        TFrmOrcamento::EscolheAcaoFinal = [] {};
        TFrmOrcamento::JanelaWhatsApp = nullptr;
        TFrmOrcamento::EmailPadrao = nullptr;
        TFrmOrcamento::DefineWhatsApp(QStringLiteral("N"));
        registerQuoteForms();
        // Removes any Filtro.ini left in home by an earlier test.
        QFile::remove(QDir(home).filePath(QStringLiteral("Filtro.ini")));
    }
    void TearDown() override
    {
        // form_ is a QPointer, so it is null when the form is already gone; processing events
        // afterwards lets the close finish before the shell is torn down.
        if (form_)
            form_->Close();
        QCoreApplication::processEvents();
        ShellFixture::TearDown();
    }
    TFrmOrcamento* abre()
    {
        auto* f = abreDoMenu<TFrmOrcamento>(QStringLiteral("Oramentos1"), QStringLiteral("TFrmOrcamento"));
        form_ = f;
        return f;
    }
    void fecha()
    {
        // Expects a form opened by abre; form_ is not checked for null here.
        form_->Close();
        QCoreApplication::processEvents();
    }
    void press(int key)
    {
        // A key goes to the focused widget only when that widget belongs to the form, otherwise to
        // PageControl1, so it never lands in another window; events are processed so its handlers
        // have run on return.
        QWidget* foco = QApplication::focusWidget();
        if (!foco || !form_->isAncestorOf(foco))
            foco = form_->PageControl1;
        QTest::keyClick(foco, Qt::Key(key));
        QCoreApplication::processEvents();
    }
    /// Quote `cod` of workstation `pc` dated `data`, one item of product 1 and `parcelas` instalments.
    void orcamento(int cod, const char* pc, const QDate& data, int parcelas = 0)
    {
        // One item of 2 × 20 makes the header total 40; each instalment is of plan 2, 30 days
        // further from the quote's date, and holds 40 divided by parcelas, so 2 instalments hold
        // 20 each.
        exec(QStringLiteral("insert into orcamento (CODORC, DATORC, CODVEN, CODCLI, VLRORC, VBRUTOORC, QTDORC, DESORC, VDESCORC, "
                            "CONFPED, NOMEPC, SITUACAO) values (%1, '%2', 1, 7, 40, 40, 2, 0, 0, 'N', '%3', '1-Aberto')")
                 .arg(cod)
                 .arg(data.toString(Qt::ISODate), QLatin1String(pc)));
        exec(QStringLiteral("insert into orcamentoprod (CODORC, CODPRO, QTDPRO, PREPRO, TOTPRO) values (%1, 1, 2, 20, 40)").arg(cod));
        for (int n = 1; n <= parcelas; ++n)
            exec(QStringLiteral("insert into orcamentovenc (CODORC, NUMVEN, CODVEN, DATVEN, VLRVEN) values (%1, %2, 2, '%3', %4)")
                     .arg(cod)
                     .arg(n)
                     .arg(data.addDays(30 * n).toString(Qt::ISODate))
                     .arg(40.0 / parcelas));
    }
    /// Quote 5 of workstation CAIXA1 (as `orcamento` stores it) open on its items tab with a
    /// new item being typed: of product `codpro` with its price filled in, or empty for 0.
    TFrmOrcamento* abreComItemNovo(int codpro = 0)
    {
        orcamento(5, "CAIXA1", QDate(2026, 12, 14));
        // The host matches the quote's NOMEPC, the pair the other-workstation question compares.
        services->host = QStringLiteral("CAIXA1");
        TFrmOrcamento* f = abre();
        if (!f)
            return nullptr;
        // Events are processed after the tab change so its handlers run before NovoItem starts the
        // line.
        f->PageControl1->setCurrentWidget(f->TabSheet2);
        QCoreApplication::processEvents();
        f->NovoItem();
        if (codpro > 0) {
            dm->QuOrcamentoProd->FieldByName(QStringLiteral("CODPRO"))->setAsInteger(codpro);
            f->PreencheItemProduto();
        }
        return f;
    }
    void screenshot(const QString& name)
    {
        const QString dir = test::workDir() + QStringLiteral("/telas");
        QDir().mkpath(dir);
        principal->grab().save(dir + u'/' + name);
    }
    // Rows come back joined with ';', each with its columns joined by '|'.
    QString linhas(const QString& sql) { return test::rows(*dm->Connect, sql).join(u';'); }

    ScriptedDialogs dialogs;
    QPointer<TFrmOrcamento> form_;
};

} // namespace zedmar::test

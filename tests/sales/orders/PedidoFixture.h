/*
 * Shared fixture for the sales order form tests. Pedido builds on DocumentoFixture for TFrmPedido,
 * and its SetUp does the following: fixes the shell's clock, empties the order tables, and seeds
 * customers, a salesperson, four payment plans, a bank, configuration flags and user rights. It
 * also replaces the form's static hooks (instalments, credit limit, PIX, report preview, change
 * windows) with lambdas that count or record into the fixture's fields, so tests read those fields
 * instead of seeing windows. Helpers either store rows directly (produto, pedidoGravado,
 * pedidoComItem) or drive the open form with keys (item, novoPedido, escolhePlano).
 * PedidoComDialogos adds scripted dialogs, created after the base SetUp and destroyed before the
 * base TearDown.
 */
#pragma once
// The sales order test fixture: the shell on the real database with the order form's peers
// answered by the test, and the helpers that type, press keys and store fixture rows.

#include "sales/shared/DocumentoFixture.h"

#include "sales/orders/UPedido.h"
#include "sales/orders/UPedidoConfig.h"
#include "sales/orders/UPedidoConfigImp.h"

#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"
#include "platform/print/RenderedDocument.h"
#include "products/lookup/PickerResults.h"
#include "registers/RegisterForms.h"
#include "sales/shared/Vencimento.h"
#include "support/ScriptedDialogs.h"
#include "support/TestSql.h"

#include <QApplication>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace zedmar;

// Lets GoogleTest print QString values as quoted text in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

struct Pedido : test::DocumentoFixture<TFrmPedido> {
    Pedido() : DocumentoFixture(QStringLiteral("pedido"), QStringLiteral("PedidosdeVenda1"), QStringLiteral("TFrmPedido")) {}
    void SetUp() override
    {
        // The clock is fixed to the same day that pedidoGravado stamps on stored orders.
        preparaShell(QDateTime(QDate(2024, 3, 10), QTime(9, 30)));
        // Each listed table is emptied so rows from earlier tests cannot appear in lists or
        // totals.
        for (const char* t : {"pedido", "pedidoprod", "pedidovenc", "receber", "produto", "producao", "cliente", "vendedor", "fluxovenda", "caixa",
                              "boleto", "boleto3"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // Customer 2 has PERMISVENDA "S". Customer 3 has a credit limit of 1000 and a discount
        // limit of 5. Customer 1 is the one the helpers use by default.
        exec("insert into cliente (CODCLI, NOMCLI, PERMISVENDA, LIMITECREDITO, LIMITEDESC) values (1, 'CONSUMIDOR', 'N', 0, 0), "
             "(2, 'MARIA BLOQUEADA', 'S', 0, 0), (3, 'JOSE LIMITE', 'N', 1000, 5)");
        exec("insert into vendedor (CODVEN, NOMVEN, INATIVO) values (1, 'BALCAO', 'N')");
        // Plan 2 has three instalments at 30, 60 and 90 days. Plan 3 points to bank 3. Plans 1 and
        // 4 are single payments on bank 1.
        exec("insert into fluxovenda (CODVEN, DESVEN, NUMVEN, PRAVEN, PRAVEN2, PRAVEN3, PRAVEN4, PRAVEN5, PRAVEN6, PRAVEN7, ATIVO, CODBAN, TAXACARTAO) "
             "values (1, 'A VISTA', 1, 0, 0, 0, 0, 0, 0, 0, 'S', 1, 0), (2, '30/60/90', 3, 30, 60, 90, 0, 0, 0, 0, 'S', 1, 0), "
             "(3, 'DEPOSITO', 1, 0, 0, 0, 0, 0, 0, 0, 'S', 3, 0), (4, 'PIX', 1, 0, 0, 0, 0, 0, 0, 0, 'S', 1, 0)");
        // Banks above 1 are removed so bank 3 can be inserted afresh with a balance of 100.
        exec("delete from banco where codban > 1");
        exec("insert into banco (CODBAN, NOMBAN, SALBAN) values (3, 'BANCO TRES', 100)");
        // Stock, production, wholesale and cash options are all turned off; each test turns on
        // only what it checks.
        exec("update config set NAOMOVESTPED = 'N', NAOMOVESTVEN = 'N', PRODUCAO = 'N', PRODUCAOMOVPED = 'N', LISTAPED = 'N', ATACADO = 'N', "
             "ESTNEGATIVO = 'N', CAIXA = 'N', ALTCAIXAPED = 'N'");
        exec("update cobrancapix set ATIVO = 'N'");
        // The user holds every order right, with no discount limits and no salesperson
        // restriction.
        direitos("PEDIDODEVENDA = 'S', PEDIDODEVENDA2 = 'S', PEDIDODEVENDA3 = 'S', PEDIDODEVENDA4 = 'S', ALTERAPRECOVENDA = 'S', "
                 "LIMDESCPROD = 'N', LIMDESCPRODVALOR = 0, LIMDESCTOTVEN = 'N', LIMDESCTOTVENVALOR = 0, FATURADO = 'N', CODVEN = NULL");
        // Zero waits keep order finishing and instalment saving from pausing the tests.
        TFrmPedido::EsperaFinalizaMs = 0;
        TFrmVencimento::EsperaGravandoMs = 0;
        // The hooks below count or record what the form would show, into the fields declared at
        // the end of the fixture.
        TFrmPedido::MostraVencimentos = [this] { ++dialogosVencimento; };
        TFrmPedido::MostraLimiteCredito = [this](const QString& t) { limites << t; };
        TFrmPedido::PagaPIX = [this](double v) {
            pix << v;
            return respostaPix;
        };
        TFrmPedido::EscolheAcaoFinal = [] {};
        TFrmPedido::PreviewRelatorio = [this](print::RenderedDocument&, QWidget*) { ++previas; };
        // The form's own change windows, kept before the hooks below stand in for them.
        static const auto pedeNaJanela = TFrmPedido::PedeValorRecebido;
        static const auto mostraNaJanela = TFrmPedido::MostraTroco;
        janelasDoTroco = [] {
            TFrmPedido::PedeValorRecebido = pedeNaJanela;
            TFrmPedido::MostraTroco = mostraNaJanela;
        };
        // Returns valorRecebido as the received amount, and appends each change text to trocos.
        TFrmPedido::PedeValorRecebido = [this](const QString&, const QString&) { return valorRecebido; };
        TFrmPedido::MostraTroco = [this](const QString& t) { trocos << t; };
        // resolveForWrite of a file name inside the reports folder yields that folder. Both
        // templates are copied there from the source tree named by ZEDMAR_SOURCE_ROOT.
        const QString modelos = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\relatorios\\x"));
        for (const char* m : {"PedidoVenda.rtm", "PedidoVenda4.rtm"}) {
            const QString destino = QFileInfo(modelos).dir().filePath(QLatin1String(m));
            // Removed first because QFile::copy does not overwrite an existing file.
            QFile::remove(destino);
            QFile::copy(QString::fromUtf8(qgetenv("ZEDMAR_SOURCE_ROOT")) + QStringLiteral("/src/reports/Relatorios_Padrao/") + QLatin1String(m), destino);
        }
        registerOrderForms();
        // Reopened so the form sees the config updates made above.
        dm->QuConfig->Close();
        dm->QuConfig->Open();
    }
    void produto(int cod, double qtd, double preco, const QString& extra = {})
    {
        // Inserts product cod with IDEPRO "P" followed by cod, so 10 gives P10, along with stock
        // qtd and price preco. extra is applied afterwards as an SQL SET list.
        exec(QStringLiteral("insert into produto (CODPRO, IDEPRO, DESPRO, QTDPRO, PREPRO, ATAPRO, CUSPRO, INVISIVEL, ESTNEGATIVO, QTMPRO, LUCPRO) "
                            "values (%1, 'P%1', 'PRODUTO %1', %2, %3, 0, 1, 'N', 'N', 0, 30)")
                 .arg(cod)
                 .arg(qtd)
                 .arg(preco));
        if (!extra.isEmpty())
            exec(QStringLiteral("update produto set %1 where CODPRO = %2").arg(extra).arg(cod));
    }
    /// An order as stored after its saves: header, items and (optionally) instalments.
    void pedidoGravado(int codped, int codcli, double total, const QString& extra = {})
    {
        // VBRUTOPED and VLRPED both take total, and QTDPED is 1, unless extra overrides them.
        exec(QStringLiteral("insert into pedido (CODPED, DATPED, HORAPED, CODVEN, CODCLI, CONFNFE, SITUACAO, VBRUTOPED, DESPED, VDESCPED, QTDPED, VLRPED, "
                            "FRETE, PESOB, PESOL) values (%1, '2024-03-10', '09:00:00', 1, %2, 'N', 'A', %3, 0, 0, 1, %3, 0, 0, 0)")
                 .arg(codped)
                 .arg(codcli)
                 .arg(total));
        if (!extra.isEmpty())
            exec(QStringLiteral("update pedido set %1 where CODPED = %2").arg(extra).arg(codped));
    }

    /// A new item of `codpro` with quantity `qtd`, saved with F6.
    void item(TFrmPedido* f, int codpro, const QString& qtd)
    {
        // After NovoItem, the product is chosen, the quantity typed into the quantity editor, and
        // F6 saves the item.
        roda([&] { f->NovoItem(); });
        escolheProduto(f, codpro);
        digita(f->dxDBSpinEdit1, qtd);
        press(Qt::Key_F6);
    }
    /// A saved order of customer 1 made through the form (F5, F6), left on the items tab.
    qint64 novoPedido(TFrmPedido* f)
    {
        // The first tab is shown before F5 and F6. The new order's code is then read from the
        // current QuPedido record.
        f->PageControl1->setCurrentWidget(f->TabSheet1);
        press(Qt::Key_F5);
        press(Qt::Key_F6);
        return dm->QuPedido->FieldByName(QStringLiteral("CODPED"))->AsLargeInt();
    }
    /// An order of `codcli` with one stored item of product 10 worth `total`, open on screen.
    TFrmPedido* pedidoComItem(int codcli, double total)
    {
        // The product's price equals total, so one unit makes both item and order worth total.
        produto(10, 100, total);
        pedidoGravado(5, codcli, total, QStringLiteral("QTDPED = 1"));
        exec(QStringLiteral("insert into pedidoprod (CODPED, CODPRO, QTDPRO, PREPRO, TOTPRO) values (5, 10, 1, %1, %1)").arg(total));
        return abre();
    }
    void escolhePlano(TFrmPedido* f, const QString& plano)
    {
        TDBLookupComboBox* c = f->dxDBLookupEdit5;
        // RefreshList reloads the plans so they can be found by text. activated is emitted by hand
        // because setCurrentIndex does not emit it.
        c->RefreshList();
        const int i = c->findText(plano);
        ASSERT_GE(i, 0) << plano.toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
        QCoreApplication::processEvents();
    }
    void valorTotal(TFrmPedido* f, const QString& texto) { digita(f->fcCalcEdit4, texto); }

    // Fed by the hooks: dialogosVencimento counts instalment windows, limites collects
    // credit-limit texts, pix collects the amounts passed to PagaPIX, and previas counts previews.
    int dialogosVencimento = 0;
    QStringList limites;
    QList<double> pix;
    // PagaPIX returns this answer, "S" unless a test changes it.
    QString respostaPix = QStringLiteral("S");
    int previas = 0;
    // Empty unless a test sets it; PedeValorRecebido returns it unchanged.
    std::optional<QString> valorRecebido;
    QStringList trocos;
    std::function<void()> janelasDoTroco;
};

/// The fixture with the dialogs answered by script for the whole test.
struct PedidoComDialogos : Pedido {
    // dialogs is created after the base SetUp's seeding and reset before the base TearDown, the
    // reverse order.
    void SetUp() override
    {
        Pedido::SetUp();
        dialogs = std::make_unique<ScriptedDialogs>();
    }
    void TearDown() override
    {
        dialogs.reset();
        Pedido::TearDown();
    }
    std::unique_ptr<ScriptedDialogs> dialogs;
};

// The windows of products, stock, prices, money, collections, the appointment book, the quick
// sale and the shell's own tools, opened from their menu items as a new user meets them: on a
// fresh database and then with a few realistic rows, at 1366×768 and at 1920×1080 with the
// reference resolution of 1024×768. On every tab, every button and navigator of the window
// that does not scroll with the fields lies wholly inside the main window (a window of its own:
// inside the screen). A picture of each window and tab is kept in the work folder
// ("janelas-todas/<data>/<item>-<tab>-<width>.png") for a look by eye.

#include "Janelas.h"
#include "ShellFixture.h"

#include "app/Manutencao.h"
#include "collections/forms/BoletoForms.h"
#include "data/DMDep.h"
#include "finance/FinanceForms.h"
#include "platform/core/Clock.h"
#include "platform/core/Registry.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"
#include "platform/forms/Translations.h"
#include "products/register/UProduto.h"
#include "sales/quicksale/QuickSaleForms.h"
#include "sales/scheduling/SchedulingForms.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QMdiArea>
#include <QTabBar>
#include <QTimer>

using namespace zedmar;
using namespace zedmar::test;

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

/// A window opened from the menu and the slot that holds it once open.
struct JanelaMenu {
    const char* item;
    const char* slot;
    QList<MsgResult> respostas = {}; ///< answers to the questions its item asks first
    bool semBotoes = false;          ///< a window without buttons (closed with Alt+F4)
};

const QList<JanelaMenu>& janelas()
{
    static const QList<JanelaMenu> list = {
        // products, prices and stock
        {"Produtos1", "TFrmProduto"},
        {"Movimentaodeentrada1", "TFrmEntEstoque"},
        {"MovimentaodeSada1", "TFrmSaiEstoque"},
        {"ConsultaparaVendedor1", "TFrmConsultaPreco"},
        {"ConsultaEstoqueAlmoxarifado1", "TFrmDepositoConsulta"},
        {"AjustaPreo1", "TFrmAlteraPreco"},
        {"GerarArquivoTXTpraBalanaToledo1", "TFrmGeraArqToledo"},
        {"NovoCriarListadePreoPersonalizada1", "TFrmListagem"},
        {"GerarEtiquetasdePreo1", "TFrmEtiqueta"},
        {"ManutenodeProdutos1", "TFrmProdutoManutencao"},
        // money
        {"CadastrodeContas1", "TFrmReceber"},
        {"RecebimentosdeContas1", "TFrmRecebimento"},
        {"CadastramentodeContas1", "TFrmPagar"},
        {"Pagamentosdecontas1", "TFrmPagamento"},
        {"MovimentaodeBanco1", "TFrmTransferencia"},
        {"FluxodeCaixa1", "TFrmFluxoDeCaixa"},
        {"PrDatados1", "TFrmChequePredatado"},
        {"ControledeCheques1", "TFrmChequeBaixado"},
        {"Recibos1", "TFrmRecibo2"},
        {"PlanilhadeCustos1", "TFrmPlanilhaCusto"},
        {"Receber1", "TFrmMensalReceber"},
        {"Pagar1", "TFrmMensalPagar"},
        {"GerarMensalidades2", "TFrmGeraMensalidade"},
        {"EtiquetaspCobranadeMensalidade1", "TFrmGeraMensalidadeEtiqueta"},
        {"ControledePagamentos1", "TFrmPagamentoFun"},
        {"GerarPagamentos1", "TFrmGerarPagamento"},
        {"ControldedeHorrios1", "TFrmControleDeHorario"},
        {"a1", "TFrmCartao", {}, true},
        {"AbreCaixa1", "TFrmCaixaAbre", {MsgResult::Yes}},
        {"FechaCaixa1", "TFrmCaixaFecha"},
        // collections
        {"Boleto1", "TFrmCobrancaBoleto"},
        {"PIX1", "TFrmCobrancaPIX"},
        {"GeraBoleto11", "TFrmBoleto2"},
        {"GeraBoleto21", "TFrmBoleto3"},
        // sales and the appointment book
        {"VendaRpida1", "TFrmVenda"},
        {"Agendamento2", "TFrmControleSala"},
        // the shell's tools
        {"Backup2", "TFrmAlteraBD"},
        {"ProcurarAtualizaes1", "TFrmAtualizador"},
        {"EditorSQL1", "TFrmEditorSQL"},
        {"ConsultaGlobal1", "TFrmConsultaGlobal"},
        {"EliminarVendaseNFs1", "TFrmManutencaoVenda"},
        {"ReprocessarSaldodeEstoque1", "TFrmReprocessarEstoque"},
        {"ConsultaEstoqueporPerodo1", "TFrmEstoquePorPeriodoConf"},
    };
    return list;
}

/// `w` moves with a scrolled area, or is a part of another control (a tab bar's arrows, a
/// navigator's own buttons): what must stay in sight is the control that holds it.
bool parteDeOutro(QWidget* w, QWidget* janela)
{
    for (QWidget* p = w->parentWidget(); p && p != janela; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QTabBar*>(p) || qobject_cast<QAbstractSpinBox*>(p)
            || qobject_cast<QComboBox*>(p) || dynamic_cast<TDBNavigator*>(p))
            return true;
    return false;
}

QString nomeDe(QWidget* w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return QStringLiteral("\"%1\"").arg(b->text());
    return QString::fromLatin1(w->metaObject()->className());
}

/// The buttons and navigators of `janela` shown now that `top` cuts off.
QStringList foraDeVista(QWidget* janela, QWidget* top, int& vistos)
{
    QStringList fora;
    const auto filhos = janela->findChildren<QWidget*>();
    for (QWidget* w : filhos) {
        if (!qobject_cast<QAbstractButton*>(w) && !dynamic_cast<TDBNavigator*>(w))
            continue;
        if (!w->isVisibleTo(janela) || parteDeOutro(w, janela))
            continue;
        ++vistos;
        if (!inteiroDentro(w, top))
            fora << QStringLiteral("%1 at %2,%3 %4x%5")
                        .arg(nomeDe(w))
                        .arg(w->mapTo(top, QPoint(0, 0)).x())
                        .arg(w->mapTo(top, QPoint(0, 0)).y())
                        .arg(w->width())
                        .arg(w->height());
    }
    return fora;
}

/// The headings of `grade`'s shown columns that their sections cut (measured in bold, as the
/// current row's columns show them; word by word where the headings wrap onto their lines).
QStringList titulosCortados(QTableView* grade, int ate = -1)
{
    QHeaderView* cabecalho = grade->horizontalHeader();
    QFont negrito = cabecalho->font();
    negrito.setBold(true);
    const QFontMetrics medida(negrito);
    const int margem = 2 * cabecalho->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecalho);
    QStringList cortados;
    const int ultima = ate < 0 ? cabecalho->count() - 1 : ate;
    for (int i = 0; i <= ultima; ++i) {
        if (cabecalho->isSectionHidden(i))
            continue;
        const QString titulo = grade->model()->headerData(i, Qt::Horizontal).toString();
        const QStringList linhas = (int(cabecalho->defaultAlignment()) & Qt::TextWordWrap)
                                       ? titulo.split(u' ', Qt::SkipEmptyParts)
                                       : QStringList{titulo};
        int largura = 0;
        for (const QString& l : linhas)
            largura = std::max(largura, medida.horizontalAdvance(l));
        if (linhas.size() * medida.lineSpacing() > cabecalho->height() || largura + margem > cabecalho->sectionSize(i))
            cortados << QStringLiteral("%1 (%2 px)").arg(titulo).arg(cabecalho->sectionSize(i));
    }
    return cortados;
}

/// The width `grade`'s shown columns take together.
int larguraDasColunas(QTableView* grade)
{
    int soma = 0;
    for (int i = 0; i < grade->horizontalHeader()->count(); ++i)
        if (!grade->horizontalHeader()->isSectionHidden(i))
            soma += grade->horizontalHeader()->sectionSize(i);
    return soma;
}

class JanelasTodas : public ShellFixture {
protected:
    JanelasTodas() : ShellFixture(QStringLiteral("casa-janelas")) {}

    void SetUp() override
    {
        // Portuguese texts and the Brazilian formats before any window, as the program starts.
        InstalaTraducoes(*qApp);
        ShellFixture::SetUp();
        principal->setEnabled(true);
        // The server workstation: the maintenance items open only there.
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
        reg.WriteString(QStringLiteral("EndereçoIP"), QStringLiteral("localhost"));
        if (!dm->Connect->Connected())
            dm->Connect->Open();
        Clock::setFixed(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
        limpa();
        exec("update config set DATABACKUP = '2026-06-30'");
        // A terminal session: the safety copy the maintenance windows offer only shows its notice.
        usuario(1, QStringLiteral("T"));
        // The depot's data module, made closed at start-up as the program does.
        SetDMDep(&deposito);
        TDMDep::TextoConexao = [](const QString&) { return TestDatabase::instance().connectionString(); };
        registerProductForms();
        registerFinanceForms();
        registerBoletoForms();
        registerQuickSaleForms();
        registerSchedulingForms();
        registerManutencaoForms();
        QApplication::setActiveWindow(principal);
    }

    void TearDown() override
    {
        TForm::setScreenSizeForTesting(QSize(1280, 800));
        limpa();
        ShellFixture::TearDown();
        deposito.ConnectDep->Close();
        SetDMDep(nullptr);
        TDMDep::TextoConexao = [](const QString& server) { return TADOConnection::StandardConnectionString(server, 3307); };
    }

    /// Takes the rows the realistic set adds away again.
    void limpa()
    {
        for (const char* tabela : {"receber", "pagar", "boleto", "cheque", "produto", "cliente", "fornecedor", "banco",
                                   "plano", "secao", "grupo", "vendedor", "controledehorario"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(tabela)));
        exec("update funcionario set SEG = null, TER = null, QUA = null, QUI = null, SEX = null");
    }

    /// A small shop's rows: customers, suppliers, products with long descriptions, open and
    /// paid receivables, payables and a boleto.
    void dadosRealistas()
    {
        exec("insert into banco (CODBAN, NOMBAN, SIGBAN, AGEBAN, CONBAN, SALBAN) values"
             " (1, 'CAIXA', 'CX', '', '', 1234.56), (2, 'BANCO COOPERATIVO DO INTERIOR', 'BCI', '0001', '12345-6', 25890.4)");
        exec("insert into plano (CODPLA, TIPPLA, DESPLA) values (1, 'Recebimento', 'VENDAS'),"
             " (5, 'Recebimento', 'OUTRAS RECEITAS'), (3, 'Pagamento', 'COMPRAS DE MERCADORIAS'), (6, 'Pagamento', 'DESPESAS')");
        exec("insert into cliente (CODCLI, NOMCLI, RAZCLI, TIPCLI, CPFCLI, ENDCLI, NUMCLI, BAICLI, CEPCLI, TELCLI, EMACLI)"
             " values (1, 'ANA MARIA DE OLIVEIRA SANTOS', 'ANA MARIA DE OLIVEIRA SANTOS', 'FISICA', '52998224725',"
             " 'RUA DAS ACACIAS', 120, 'JARDIM PRIMAVERA', '13560000', '1633221100', 'ana.santos@example.com.br'),"
             " (2, 'AUTO PECAS SILVA', 'AUTO PECAS SILVA & FILHOS COMERCIO LTDA', 'JURIDICA', '', 'AVENIDA SAO CARLOS', 2450,"
             " 'CENTRO', '13560001', '1633714455', 'compras@autopecassilva.example.com.br'),"
             " (3, 'JOSE CARLOS PEREIRA', 'JOSE CARLOS PEREIRA', 'FISICA', '11144477735', 'RUA XV DE NOVEMBRO', 35, 'VILA NERY',"
             " '13560230', '16991234567', '')");
        exec("insert into fornecedor (CODFOR, FANFOR, RAZFOR) values (7, 'DISTRIBUIDORA BOA VISTA',"
             " 'DISTRIBUIDORA BOA VISTA DE MATERIAIS ELETRICOS LTDA'), (8, 'ZETA', 'ZETA INDUSTRIA E COMERCIO SA')");
        exec("insert into produto (CODPRO, IDEPRO, DESPRO, CUSPRO, PREPRO, QTDPRO, QTMPRO, CODFOR, MARPRO, cEAN, ADMPRO, INVISIVEL)"
             " values (1, '1001', 'PARAFUSO SEXTAVADO ACO INOX 304 M8 X 50MM ROSCA PARCIAL CAIXA COM 100 UNIDADES',"
             " 45.9, 89.9, 1250, 100, 7, 'CISER', '7891234567895', '2026-01-15', 'N'),"
             " (2, '1002', 'CABO FLEXIVEL 2,5MM 750V ANTICHAMA AZUL ROLO 100 METROS', 189.5, 329.9, 18.5, 5, 7, 'SIL',"
             " '7896543210982', '2026-02-03', 'N'),"
             " (3, '1003', 'LAMPADA LED BULBO 9W BIVOLT LUZ BRANCA 6500K E27', 4.35, 12.9, 340, 50, 8, 'ZETA', '', '2026-03-20', 'N'),"
             " (4, '1004', 'FITA ISOLANTE', 2.1, 5.5, 0, 10, 8, '', '', '2026-05-02', 'N')");
        exec("insert into receber (NUMREC, CONREC, TIPREC, CODCLI, CODPLA, EMIREC, VENREC, VLRREC, VLRMEN, CODBAN, RECMEN)"
             " values ('1001-1', 'N', 'BOLETO', 1, 1, '2026-06-01', '2026-07-01', 1234.56, 1234.56, 2, null),"
             " ('1001-2', 'N', 'BOLETO', 1, 1, '2026-06-01', '2026-08-01', 1234.56, 1234.56, 2, null),"
             " ('1002-1', 'N', 'CARNE', 2, 1, '2026-05-10', '2026-06-10', 15890.75, 15890.75, 1, null),"
             " ('1003-1', 'S', 'DINHEIRO', 3, 1, '2026-06-20', '2026-06-20', 89.9, 89.9, 1, '2026-06-20')");
        exec("insert into pagar (NUMPAG, CONPAG, TIPPAG, CODFOR, CODPLA, EMIPAG, VENPAG, VLRAGO, VLRPAG, CODBAN) values"
             " ('NF 4521', 'N', 'BOLETO', 7, 3, '2026-06-01', '2026-07-10', 8750.3, 8750.3, 2),"
             " ('ALUGUEL 06', 'N', 'DINHEIRO', 8, 6, '2026-06-01', '2026-06-05', 2500, 2500, 1)");
        exec("update funcionario set SEG = '08:00', TER = '08:00', QUA = '08:00', QUI = '08:00', SEX = '08:00' where CODFUN = 1");
        exec("insert into boleto (CODBOL, CONBOL, CODCLI, EMIBOL, VENBOL, VLRBOL, NOSBOL, NUMBOL, ENVIADO, CONFREMESSA)"
             " values (1, 'N', 1, '2026-06-01', '2026-07-01', 1234.56, '00000000123', '1001-1', 'N', 'N')");
        for (const char* q : {"QuCliente", "QuFornecedor", "QuProduto", "QuPlano", "QuBanco", "QuReceber", "QuPagar"}) {
            TADOQuery* query = dm->Query(QLatin1String(q));
            if (query && query->Active()) {
                query->Close();
                query->Open();
            }
        }
    }

    /// Opens every window at both screen sizes; pictures under "janelas-todas/<conjunto>".
    void percorre(const QString& conjunto, bool comDados)
    {
        const QString pasta = workDir() + QStringLiteral("/janelas-todas/") + conjunto;
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta);
        // The desktop keeps a panel and the window its title bar: what is left for the window.
        const int reservado = 40;
        for (const QSize tela : {QSize(1366, 768), QSize(1920, 1080)}) {
            SCOPED_TRACE(tela.width());
            TForm::setScreenSizeForTesting(tela);
            principal->showNormal();
            principal->setGeometry(0, 0, tela.width(), tela.height() - reservado);
            QCoreApplication::processEvents();
            for (const JanelaMenu& j : janelas()) {
                SCOPED_TRACE(j.item);
                dialogs.clear();
                for (MsgResult r : j.respostas)
                    dialogs.answer(r);
                // A window that holds the user until it closes is looked at while it shows.
                QString modal;
                QTimer vigia;
                vigia.setInterval(50);
                QObject::connect(&vigia, &QTimer::timeout, [&] {
                    QWidget* m = QApplication::activeModalWidget();
                    if (!m || !modal.isEmpty())
                        return;
                    modal = QString::fromLatin1(m->metaObject()->className()) + u' ' + m->objectName();
                    if (auto* f = dynamic_cast<TForm*>(m)) {
                        examina(f, tela, QStringLiteral("%1/%2").arg(pasta, QLatin1String(j.item)), j.semBotoes);
                        f->Close();
                    } else {
                        m->close();
                    }
                });
                vigia.start();
                principal->MenuItem(QLatin1String(j.item))->Click();
                QCoreApplication::processEvents();
                vigia.stop();
                if (!modal.isEmpty())
                    continue;
                TForm* form = FormCatalog::instance().openForm(QLatin1String(j.slot));
                // On a fresh database a window that needs rows first may say so and stay closed.
                if (!form && !comDados && !dialogs.messages().isEmpty())
                    continue;
                ASSERT_NE(form, nullptr) << dialogs.messages().join(QLatin1Char('|')).toStdString();
                examina(form, tela, QStringLiteral("%1/%2").arg(pasta, QLatin1String(j.item)), j.semBotoes);
                form->Close();
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
            }
        }
    }

    /// Every tab of `form` in turn: its buttons and navigators in sight, and its picture.
    void examina(TForm* form, QSize tela, const QString& base, bool semBotoes)
    {
        QWidget* top = form->isWindow() ? static_cast<QWidget*>(form) : principal;
        if (form->isWindow()) {
            EXPECT_LE(form->frameGeometry().width(), tela.width());
            EXPECT_LE(form->frameGeometry().height(), tela.height());
        }
        QList<QPair<QString, QWidget*>> vistas;
        const auto abas = form->findChildren<QTabWidget*>();
        for (QTabWidget* abas1 : abas)
            for (int i = 0; i < abas1->count(); ++i)
                if (abas1->isTabVisible(i))
                    vistas.append({QStringLiteral("%1-%2").arg(abas1->objectName()).arg(i), abas1->widget(i)});
        if (vistas.isEmpty())
            vistas.append({QStringLiteral("inicio"), nullptr});
        int vistos = 0;
        for (const auto& [nome, pagina] : vistas) {
            SCOPED_TRACE(nome.toStdString());
            if (pagina)
                mostraPaginaDe(pagina);
            QCoreApplication::processEvents();
            const QStringList fora = foraDeVista(form, top, vistos);
            EXPECT_TRUE(fora.isEmpty()) << fora.join(QStringLiteral("; ")).toStdString() << " of " << top->width() << "x"
                                        << top->height();
            top->grab().save(QStringLiteral("%1-%2-%3.png").arg(base, nome).arg(tela.width()));
        }
        if (!semBotoes) {
            EXPECT_GT(vistos, 0) << "no button or navigator in sight";
        }
    }

    TDMDep deposito;
    ScriptedDialogs dialogs;
};

TEST_F(JanelasTodas, ListsShowEveryHeadingWholeWithoutScrollingSidewaysAndTheQuickSaleKeepsOneFont)
{
    dadosRealistas();
    for (const QSize tela : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(tela.width());
        TForm::setScreenSizeForTesting(tela);
        principal->showNormal();
        principal->setGeometry(0, 0, tela.width(), tela.height() - 40);
        QCoreApplication::processEvents();
        auto abre = [this](const char* item, const char* slot) {
            dialogs.clear();
            principal->MenuItem(QLatin1String(item))->Click();
            QCoreApplication::processEvents();
            TForm* form = FormCatalog::instance().openForm(QLatin1String(slot));
            QCoreApplication::processEvents();
            return form;
        };
        const QString pasta = workDir() + QStringLiteral("/titulos");
        QDir().mkpath(pasta);
        auto fecha = [&](TForm* form) {
            form->window()->grab().save(QStringLiteral("%1/%2-%3.png").arg(pasta, form->objectName()).arg(tela.width()));
            form->Close();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        };

        // The label window: both lists hold their seven and nine headings whole.
        TForm* etiquetas = abre("GerarEtiquetasdePreo1", "TFrmEtiqueta");
        ASSERT_NE(etiquetas, nullptr);
        for (const char* nome : {"RxDBGrid2", "dxDBGrid1"}) {
            SCOPED_TRACE(nome);
            auto* grade = etiquetas->findChild<QTableView*>(QLatin1String(nome));
            ASSERT_NE(grade, nullptr);
            EXPECT_EQ(titulosCortados(grade), QStringList());
            EXPECT_LE(larguraDasColunas(grade), grade->viewport()->width());
        }
        fecha(etiquetas);

        // The custom price list, opened twice: the second time over the widths the first stored.
        for (int vez = 0; vez < 2; ++vez) {
            SCOPED_TRACE(vez);
            TForm* lista = abre("NovoCriarListadePreoPersonalizada1", "TFrmListagem");
            ASSERT_NE(lista, nullptr);
            for (const char* nome : {"RxDBGrid2", "dxDBGrid1"}) {
                SCOPED_TRACE(nome);
                auto* grade = lista->findChild<QTableView*>(QLatin1String(nome));
                ASSERT_NE(grade, nullptr);
                EXPECT_LE(larguraDasColunas(grade), grade->viewport()->width());
                EXPECT_GE(larguraDasColunas(grade), grade->viewport()->width() - grade->horizontalHeader()->count());
            }
            fecha(lista);
        }

        // The appointment book: the first group's heading is its employee's whole name.
        TForm* agenda = abre("Agendamento2", "TFrmControleSala");
        ASSERT_NE(agenda, nullptr);
        auto* grupos = agenda->findChild<QTableView*>(QStringLiteral("dxDBGrid1"));
        ASSERT_NE(grupos, nullptr);
        EXPECT_EQ(titulosCortados(grupos, 0), QStringList());
        fecha(agenda);

        // The quick sale's top row has the window's font, as its captions do.
        TForm* venda = abre("VendaRpida1", "TFrmVenda");
        ASSERT_NE(venda, nullptr);
        for (const char* nome : {"DBEdit1", "DBEdit3", "EditQtdTotal", "EditNItens", "EditTotalBruto", "DBEditDESVEN"}) {
            auto* campo = venda->findChild<QWidget*>(QLatin1String(nome));
            ASSERT_NE(campo, nullptr) << nome;
            EXPECT_DOUBLE_EQ(QFontInfo(campo->font()).pointSizeF(), QFontInfo(venda->font()).pointSizeF()) << nome;
        }
        fecha(venda);
    }
}

TEST_F(JanelasTodas, OnAFreshDatabaseEveryWindowKeepsItsButtonsInSight)
{
    percorre(QStringLiteral("vazio"), false);
}

TEST_F(JanelasTodas, WithAShopsRowsEveryWindowKeepsItsButtonsInSight)
{
    dadosRealistas();
    percorre(QStringLiteral("dados"), true);
}

} // namespace

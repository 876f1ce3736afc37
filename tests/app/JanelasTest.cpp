// Every window the menu opens fits the screens the shops use: at 1366×768 and at 1920×1080,
// with the user's reference resolution of 1024×768 (the forms grow their fonts), each window's
// navigator and closing buttons lie inside the main window, on every tab that has them. A
// picture of each window and tab is kept in the work folder ("janelas/<item>-<component>-<width>.png") for
// a look by eye.

#include "Janelas.h"
#include "ShellFixture.h"

#include "platform/forms/FormCatalog.h"
#include "app/FrmConfig.h"
#include "app/FrmEmpresa.h"
#include "app/FrmLembrete.h"
#include "app/FrmUsuario.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/TMenuItem.h"
#include "registers/RegisterForms.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// A function-local static, built on the first call and handed out by reference. Each row names the
// menu item to click and the slot that FormCatalog::openForm is asked for afterwards. It also
// lists the object names that findChild must find and that must lie wholly inside principal,
// checked one name at a time.
const QList<Janela>& janelas()
{
    static const QList<Janela> list = {
        {"Cidades1", "TFrmCidade", {"cxDBNavigator1", "cxSelecionar"}},
        {"Vencimentos1", "TFrmFluxoVenda", {"cxDBNavigator1"}},
        {"COF1", "TFrmCOF", {"cxDBNavigator1", "cxSelecionar"}},
        {"Unidades1", "TFrmUnidade", {"cxDBNavigator1", "cxSelecionar"}},
        {"PlanodeContas1", "TFrmPlano", {"cxDBNavigator1"}},
        {"abelaNCM1", "TFrmNCM", {"cxDBNavigator1", "cxSelecionar"}},
        {"SituaesdaOrdemdeServio1", "TFrmOSSituacao", {"cxDBNavigator1"}},
        {"SituaesdoOramento1", "TFrmORCSituacao", {"cxDBNavigator1"}},
        {"OpesdeAgendamento1", "TFrmControleSalaTipo", {"cxDBNavigator1"}},
        {"ModelosdeNotaFiscal1", "TFrmModeloNFE", {"cxDBNavigator1"}},
        {"IntermediadoresdeVendaouPagamento1", "TFrmIntermediador", {"cxDBNavigator1"}},
        {"Bancos1", "TFrmBanco", {"cxDBNavigator1"}},
        {"CEST1", "TFrmCEST", {"cxDBNavigator1"}},
        {"DIFALDiferencialdeAlquotaInterestadualdeICMS1", "TFrmDifal", {"cxButton15", "cxButton1"}},
        {"SeoGrupo1", "TFrmSecao", {"cxDBNavigator1", "cxDBNavigator2"}},
        {"ConfiguraodeProdutosNCMCESTCFOP1", "TFrmProdutoConfig", {"GroupBox1", "cxButton3"}},
        {"Fornecedores1", "TFrmFornecedor", {"cxDBNavigator1", "cxButton1", "cxDBNavigator2", "cxSelecionar"}},
        {"Vendedores1", "TFrmVendedor", {"cxDBNavigator1", "cxSelecionar"}},
        {"ransportadora1", "TFrmTransportadora", {"cxDBNavigator1", "cxDBNavigator2", "cxSelecionar"}},
        {"Funcionrio1", "TFrmFuncionario", {"cxDBNavigator1", "cxButton10", "cxSelecionar"}},
        {"Rotas1", "TFrmRota", {"cxDBNavigator1", "cxButton3"}},
        {"Empresa1", "TFrmEmpresa", {"DBNavigator1", "cxFechar"}},
        {"Usurio1", "TFrmUsuario", {"BtnNavegador0", "cxFechar"}},
        {"Lembrete1", "TFrmConfig", {"BtnFechar"}},
        {"Lembrete2", "TFrmLembrete", {"BitBtn1"}},
        {"Verso1", "TFrmSobre", {"LblEmail"}},
    };
    return list;
}

// Built on ShellFixture with the work name "janelas". Its ScriptedDialogs collects the messages
// that are printed when a window fails to open.
class Janelas : public ShellFixture {
protected:
    Janelas() : ShellFixture(QStringLiteral("janelas")) {}

    void SetUp() override
    {
        // The base SetUp runs first because every later line uses principal or dm. The five
        // register calls put the form families in place before any menu item is clicked.
        ShellFixture::SetUp();
        principal->setEnabled(true);
        usuario(1);
        registerRegisterForms();
        registerEmpresaForm();
        registerUsuarioForm();
        registerConfigForm();
        registerLembreteForms();
        QApplication::setActiveWindow(principal);
    }

    void TearDown() override
    {
        // Puts the screen size back before the base teardown, so the two sizes this test sets do
        // not carry into later tests.
        TForm::setScreenSizeForTesting(QSize(1280, 800));
        ShellFixture::TearDown();
    }

    ScriptedDialogs dialogs;
};

TEST_F(Janelas, EveryWindowFitsTheScreenWithItsNavigatorInSight)
{
    const QString pasta = workDir() + QStringLiteral("/janelas");
    // Emptied and made again, so pictures from an earlier run never mix with this one.
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    // The desktop keeps a panel and the window its title bar: what is left for the window.
    const int reservado = 40;
    // Each pass gives the main window the screen's width and its height minus reservado. At
    // 1366×768 that is 1366×728, and at 1920×1080 it is 1920×1040.
    for (const QSize tela : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(tela.width());
        // Set before the geometry and before any form opens, so every form in this pass opens
        // under that size.
        TForm::setScreenSizeForTesting(tela);
        // Maximised on the test's own screen the window would take that screen's size.
        principal->showNormal();
        principal->setGeometry(0, 0, tela.width(), tela.height() - reservado);
        QCoreApplication::processEvents();
        for (const Janela& j : janelas()) {
            SCOPED_TRACE(j.item);
            // Cleared per item, so the messages printed by a failed ASSERT_NE belong to this item
            // alone.
            dialogs.clear();
            principal->MenuItem(QLatin1String(j.item))->Click();
            QCoreApplication::processEvents();
            TForm* form = FormCatalog::instance().openForm(QLatin1String(j.slot));
            ASSERT_NE(form, nullptr) << dialogs.messages().join(QLatin1Char('|')).toStdString();
            for (const QString& nome : j.visiveis) {
                auto* w = form->findChild<QWidget*>(nome);
                ASSERT_NE(w, nullptr) << nome.toStdString();
                // A widget on a hidden tab page is not visible to principal, and inteiroDentro
                // would then return false. So its pages are shown first.
                mostraPaginaDe(w);
                QCoreApplication::processEvents();
                // Stops the test if opening the form changed the main window's size, since the fit
                // check below would then measure against a different window.
                ASSERT_EQ(principal->size(), QSize(tela.width(), tela.height() - reservado));
                // The message gives the top, height and room, e.g. "at 700+30 of 728": the bottom
                // edge at 730 falls past 728.
                EXPECT_TRUE(inteiroDentro(w, principal)) << nome.toStdString() << " at "
                                                         << w->mapTo(principal, QPoint(0, 0)).y() << "+"
                                                         << w->height() << " of " << principal->height();
                // Saved per widget as item-name-width.png, e.g. Cidades1-cxSelecionar-1366.png.
                principal->grab().save(QStringLiteral("%1/%2-%3-%4.png")
                                           .arg(pasta, QLatin1String(j.item), nome)
                                           .arg(tela.width()));
            }
            form->Close();
            // A second round handles events that were posted while the first round handled the
            // close, before the next item's menu click.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
    }
}

} // namespace

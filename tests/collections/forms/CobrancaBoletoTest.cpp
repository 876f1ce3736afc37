// The boleto settings window, the profile chooser and the two settings dialogs, driven through
// the main menu as a user does.

#include "BoletoFormsFixture.h"

#include "collections/forms/BoletoForms.h"
#include "collections/forms/FrmBoletoConfig.h"
#include "collections/forms/FrmBoletoSeleciona.h"
#include "collections/forms/FrmCobrancaBoleto.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Opens the boleto settings window through its menu item and reads back which bank radio is
// checked on each profile tab.
class CobrancaBoleto : public BoletoFormsFixture {
protected:
    CobrancaBoleto() : BoletoFormsFixture(QStringLiteral("cobrancaboleto")) {}

    TFrmCobrancaBoleto* abre()
    {
        principal->MenuItem(QStringLiteral("Boleto1"))->Click();
        QCoreApplication::processEvents();
        // openForm by class name returns the instance the menu opened; once the form has closed it
        // returns null, as the last test of this fixture checks.
        return static_cast<TFrmCobrancaBoleto*>(FormCatalog::instance().openForm(QStringLiteral("TFrmCobrancaBoleto")));
    }

    void fecha(TFrmCobrancaBoleto* form)
    {
        form->Close();
        QCoreApplication::processEvents();
    }

    QRadioButton* marcado(TFrmCobrancaBoleto* form, int perfil)
    {
        // Profiles are numbered from 1 but abas from 0, so profile 2 is abas[1].
        for (QRadioButton* r : form->abas[perfil - 1].bancos)
            if (r->isChecked())
                return r;
        return nullptr;
    }
};

// Each case picks a bank on one profile's tab, saves with F6 and checks the empresa columns. It
// then reopens the form to see that the same radio is checked and the transmission control has the
// same visibility.
TEST_F(CobrancaBoleto, AChoiceStoresCodeAndCollectionAndIsMarkedAgain)
{
    struct Case {
        int perfil;
        const char* legenda;
        const char* codigo;
        const char* cobranca;
        // Whether the tab's transmission control shows after the choice; only the 033 Santander
        // case expects it.
        bool transmissao;
    };
    for (const Case& c : {Case{1, "104 - CAIXA ECON. FEDERAL", "104", "cobCaixaEconomica", false},
                          Case{1, "104 - SICOB", "104", "cobCaixaSicob", false},
                          Case{2, "133 - CRESOL", "133", "cobBancoCresol", false},
                          Case{2, "008 - SANTANDER BRASIL", "008", "cobSantander", false},
                          Case{1, "033 - SANTANDER BRASIL", "033", "cobSantander", true},
                          Case{2, "085 - CECRED/EVOLUA/AILOS", "085", "cobBancoCECRED", false}}) {
        SCOPED_TRACE(c.legenda);
        TFrmCobrancaBoleto* form = abre();
        ASSERT_NE(form, nullptr);
        form->PageControl1->setCurrentIndex(c.perfil - 1);
        auto& aba = form->abas[c.perfil - 1];
        QRadioButton* escolha = nullptr;
        // The radio is found by its caption; a caption that matches nothing fails the case at the
        // next assert.
        for (QRadioButton* r : aba.bancos)
            if (r->text() == QLatin1String(c.legenda))
                escolha = r;
        ASSERT_NE(escolha, nullptr);
        escolha->click();
        EXPECT_EQ(aba.transmissao->isVisibleTo(form), c.transmissao);
        escolha->setFocus();
        // F6 reaches the form through the focused radio, as a user's key would.
        press(Qt::Key_F6);
        // Profile 1 uses the plain column names and profile 2 uses those ending in 3, e.g.
        // BancoCodigo3.
        const QString sufixo = c.perfil == 2 ? QStringLiteral("3") : QString();
        EXPECT_EQ(empresa(QStringLiteral("BancoCodigo") + sufixo), QLatin1String(c.codigo));
        EXPECT_EQ(empresa(QStringLiteral("BancoNome") + sufixo), QLatin1String(c.cobranca));
        fecha(form);

        // Reopened so the checked radio comes from the stored values, not from the earlier click.
        form = abre();
        form->PageControl1->setCurrentIndex(c.perfil - 1);
        QCoreApplication::processEvents();
        ASSERT_NE(marcado(form, c.perfil), nullptr);
        EXPECT_EQ(marcado(form, c.perfil)->text(), QLatin1String(c.legenda));
        EXPECT_EQ(form->abas[c.perfil - 1].transmissao->isVisibleTo(form), c.transmissao);
        fecha(form);
    }
}

// Caixa and SICOB share code 104, so focusing the already checked Caixa radio by Tab must leave
// QuEmpresa in browse state and keep cobCaixaEconomica stored.
TEST_F(CobrancaBoleto, LookingAtACaixaProfileNeverTurnsItIntoSicob)
{
    exec(QStringLiteral("update empresa set BancoCodigo = '104', BancoNome = 'cobCaixaEconomica'"));
    dm->QuEmpresa->Close();
    dm->QuEmpresa->Open();
    TFrmCobrancaBoleto* form = abre();
    QRadioButton* caixa = marcado(form, 1);
    ASSERT_NE(caixa, nullptr);
    EXPECT_EQ(caixa->text(), QStringLiteral("104 - CAIXA ECON. FEDERAL"));
    // Tabbing through the fields onto the marked bank, then saving.
    form->abas[0].agencia->setFocus();
    QCoreApplication::processEvents();
    caixa->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(dm->QuEmpresa->State(), dsBrowse) << "a look changes nothing";
    fecha(form);
    EXPECT_EQ(empresa(QStringLiteral("BancoNome")), QStringLiteral("cobCaixaEconomica"));
}

// Profile 2's defaults are written when its tab is shown, not when the form opens, and they stay
// after the form is closed through the close box.
TEST_F(CobrancaBoleto, ANullPaymentPlaceGetsItsDefaultsAsSoonAsTheTabShows)
{
    exec(QStringLiteral("update empresa set BancoDescricaoPag3 = null, BancoInstrucoes3 = null"));
    dm->QuEmpresa->Close();
    dm->QuEmpresa->Open();
    TFrmCobrancaBoleto* form = abre();
    EXPECT_EQ(empresa(QStringLiteral("BancoDescricaoPag3")), QString()) << "profile 2 is not shown yet";
    form->PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    fecha(form); // the close box: a pending edit is dropped, the defaults stay
    EXPECT_EQ(empresa(QStringLiteral("BancoDescricaoPag3")), QStringLiteral("Pagável em qualquer banco até o vencimento."));
    EXPECT_EQ(empresa(QStringLiteral("BancoInstrucoes3")), QStringLiteral("NÃO RECEBER APÓS 30 DIAS DE ATRASO"));
}

// F6 fills in only profile 1's agency digit (0), even while profile 2 is being edited. The profile
// 2 navigator's post fills in the columns ending in 3: digit 0 and species DM.
TEST_F(CobrancaBoleto, SavingDefaultsDifferBetweenF6AndTheNavigator)
{
    exec(QStringLiteral("update empresa set BancoDigitoAge = null, BancoDigitoAge3 = null, BANCOESPECIE3 = null"));
    dm->QuEmpresa->Close();
    dm->QuEmpresa->Open();
    TFrmCobrancaBoleto* form = abre();
    form->PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    press(Qt::Key_F7);
    digita(form->abas[1].agencia, QStringLiteral("4321"));
    press(Qt::Key_F6);
    EXPECT_EQ(empresa(QStringLiteral("BancoCodigoAge3")), QStringLiteral("4321"));
    EXPECT_EQ(empresa(QStringLiteral("BancoDigitoAge")), QStringLiteral("0"));
    EXPECT_EQ(empresa(QStringLiteral("BancoDigitoAge3")), QString()) << "F6 defaults profile 1 only";
    EXPECT_EQ(empresa(QStringLiteral("BANCOESPECIE3")), QString());

    press(Qt::Key_F7);
    form->abas[1].navegador->button(TDBNavigator::nbPost)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(empresa(QStringLiteral("BancoDigitoAge3")), QStringLiteral("0"));
    EXPECT_EQ(empresa(QStringLiteral("BANCOESPECIE3")), QStringLiteral("DM"));
    fecha(form);
}

// The close box drops the typed instructions, while cxButton5 saves them and closes the form.
// Return in the instructions memo moves focus to the payment place field instead of adding a line.
TEST_F(CobrancaBoleto, CloseBoxDiscardsFecharSavesAndEnterLeavesTheInstructions)
{
    TFrmCobrancaBoleto* form = abre();
    screenshot(form, QStringLiteral("boleto-configuracoes"));
    EXPECT_TRUE(form->cxButton5->isVisible());
    press(Qt::Key_F7);
    auto& aba = form->abas[0];
    aba.instrucoes->setFocus();
    QTest::keyClicks(aba.instrucoes, QStringLiteral("COBRAR MULTA"));
    QTest::keyClick(aba.instrucoes, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), aba.localPagamento);
    // The memo holds only the typed text, so the Return key was not stored as a line break.
    EXPECT_EQ(aba.instrucoes->toPlainText(), QStringLiteral("COBRAR MULTA"));
    form->Close(); // the close box
    QCoreApplication::processEvents();
    EXPECT_EQ(empresa(QStringLiteral("BancoInstrucoes")), QString());

    form = abre();
    press(Qt::Key_F7);
    form->abas[0].instrucoes->setFocus();
    QTest::keyClicks(form->abas[0].instrucoes, QStringLiteral("COBRAR MULTA"));
    form->cxButton5->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(empresa(QStringLiteral("BancoInstrucoes")), QStringLiteral("COBRAR MULTA"));
    // After cxButton5 the form is no longer open, so openForm finds none.
    EXPECT_FALSE(FormCatalog::instance().openForm(QStringLiteral("TFrmCobrancaBoleto")));
}

// Both profiles are active with distinct banks. The two control forms are replaced by stubs that
// record which profile the menu led to.
class EscolhaPerfil : public BoletoFormsFixture {
protected:
    EscolhaPerfil() : BoletoFormsFixture(QStringLiteral("escolhaperfil")) {}

    void SetUp() override
    {
        BoletoFormsFixture::SetUp();
        exec(QStringLiteral("update empresa set BOLETOATIVO = 'S', BOLETOATIVO3 = 'S', BancoNome = 'cobBradesco', "
                            "BancoCodigoAge = ' 1234 ', BancoNumeroConta = '56789', BancoNome3 = 'cobSicred', "
                            "BancoCodigoAge3 = '0101', BancoNumeroConta3 = '77'"));
        dm->QuEmpresa->Close();
        dm->QuEmpresa->Open();
        // Which control form the menu opened, in place of the real ones.
        FormCatalog::instance().add(QStringLiteral("GeraBoleto11"), QStringLiteral("TFrmBoleto2"), [this](QWidget* owner) {
            aberto = QStringLiteral("1");
            return new MdiChildForm(owner, QStringLiteral("FrmBoleto2"));
        });
        FormCatalog::instance().add(QStringLiteral("GeraBoleto21"), QStringLiteral("TFrmBoleto3"), [this](QWidget* owner) {
            aberto = QStringLiteral("2");
            return new MdiChildForm(owner, QStringLiteral("FrmBoleto3"));
        });
    }

    void TearDown() override
    {
        // The static hooks are cleared so that a handler capturing this test's locals is not
        // called by a later test.
        TFrmBoletoSeleciona::AoMostrar = nullptr;
        TFrmBoletoConfig::AoMostrar = nullptr;
        BoletoFormsFixture::TearDown();
    }

    QString aberto;
};

TEST_F(EscolhaPerfil, TheChooserNamesBothProfilesAndAnswersEmptyWhenClosedWithoutAChoice)
{
    QStringList legendas;
    QString escolhida;
    // Runs when the chooser shows: it records both captions, checks that neither is preselected
    // and saves a screenshot. It then clicks profile 2 or closes with Alt+F4, depending on
    // escolhida.
    TFrmBoletoSeleciona::AoMostrar = [&](TFrmBoletoSeleciona& f) {
        legendas = {f.RadioButton1->text(), f.RadioButton2->text()};
        EXPECT_FALSE(f.RadioButton1->isChecked());
        EXPECT_FALSE(f.RadioButton2->isChecked());
        screenshot(&f, QStringLiteral("boleto-seleciona"));
        if (escolhida == QLatin1String("2"))
            QTest::mouseClick(f.RadioButton2, Qt::LeftButton);
        else
            altF4(&f);
    };
    escolhida = QStringLiteral("2");
    principal->MenuItem(QStringLiteral("GeraBoleto1"))->Click();
    QCoreApplication::processEvents();
    // Each caption is the bank name without its cob prefix, the agency trimmed (' 1234 ' shows as
    // 1234), and the account.
    EXPECT_EQ(legendas, QStringList({QStringLiteral("Bradesco | Ag.: 1234 | CC: 56789"),
                                     QStringLiteral("Sicred | Ag.: 0101 | CC: 77")}));
    EXPECT_EQ(FrmBoletoSeleciona()->PegaBancoEscolhido(), QStringLiteral("2"));
    EXPECT_EQ(aberto, QStringLiteral("2"));

    // Closed with Alt+F4 after that choice: no profile, no control form.
    aberto.clear();
    escolhida.clear();
    principal->MenuItem(QStringLiteral("GeraBoleto1"))->Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(FrmBoletoSeleciona()->PegaBancoEscolhido(), QString());
    EXPECT_EQ(aberto, QString());
    // Without a choice, EscolhePerfilBoleto also answers empty.
    EXPECT_EQ(EscolhePerfilBoleto(), QString());
}

// With at most one profile active the chooser never shows: S/N gives 1, N/S gives 2, and N/N falls
// back to 1.
TEST_F(EscolhaPerfil, OneActiveProfileIsTakenWithoutAsking)
{
    int mostrado = 0;
    TFrmBoletoSeleciona::AoMostrar = [&](TFrmBoletoSeleciona& f) {
        ++mostrado;
        f.Close();
    };
    struct Case {
        const char* ativo;
        const char* ativo3;
        const char* perfil;
    };
    for (const Case& c : {Case{"S", "N", "1"}, Case{"N", "S", "2"}, Case{"N", "N", "1"}}) {
        exec(QStringLiteral("update empresa set BOLETOATIVO = '%1', BOLETOATIVO3 = '%2'")
                 .arg(QLatin1String(c.ativo), QLatin1String(c.ativo3)));
        dm->QuEmpresa->Close();
        dm->QuEmpresa->Open();
        EXPECT_EQ(EscolhePerfilBoleto(), QLatin1String(c.perfil)) << c.ativo << c.ativo3;
    }
    EXPECT_EQ(mostrado, 0);
}

// Each dialog edits its own number column in config. Gravar stores 35 and shows the success
// message; Cancelar drops the typed 99 and shows no message.
TEST_F(EscolhaPerfil, SettingsDialogsSaveTheirOwnProfileOnGravarAndDropItOnCancelar)
{
    exec(QStringLiteral("update config set NUMEROBOLETO = 10, NUMEROBOLETO3 = 20"));
    struct Case {
        TFrmBoletoConfig* dialogo;
        const char* coluna;
        bool grava;
        const char* esperado;
    };
    for (const Case& c : {Case{FrmBoleto3Config(), "NUMEROBOLETO3", true, "35"},
                          Case{FrmBoleto2Config(), "NUMEROBOLETO", true, "35"},
                          Case{FrmBoleto3Config(), "NUMEROBOLETO3", false, "35"}}) {
        SCOPED_TRACE(c.coluna);
        dialogs.clear();
        TFrmBoletoConfig::AoMostrar = [&](TFrmBoletoConfig& f) {
            // The edit is named DBEdit followed by the column, e.g. DBEditNUMEROBOLETO3.
            auto* edit = f.component<TDBEdit>(QStringLiteral("DBEdit") + QLatin1String(c.coluna));
            ASSERT_NE(edit, nullptr);
            digita(edit, c.grava ? QStringLiteral("35") : QStringLiteral("99"));
            screenshot(&f, QStringLiteral("boleto-config"));
            (c.grava ? f.BtnGravar : f.BtnCancelar)->click();
        };
        // The hook set above runs while the dialog shows, and its button click ends the dialog
        // before the checks below.
        c.dialogo->ShowModal();
        EXPECT_EQ(scalar(QStringLiteral("select %1 from config").arg(QLatin1String(c.coluna))), QLatin1String(c.esperado));
        EXPECT_EQ(dialogs.messages(), c.grava ? QStringList{QStringLiteral("Operação efetuada com sucesso.")} : QStringList{});
        // Whether the value was posted or cancelled, QuConfig ends in browse state.
        EXPECT_EQ(dm->QuConfig->State(), dsBrowse);
    }
}

} // namespace

// The company data window: the locked CNPJ/CPF, the save defaults of the navigator and of F6,
// the tax regime rules, the accountant's field of Bahia, the postal-code lookup against a
// loopback HTTPS service, the ways out, and the first run of a new installation.

#include "ShellFixture.h"

#include "platform/forms/FormCatalog.h"
#include "app/FrmEmpresa.h"
#include "app/TarefasLogin.h"
#include "registers/RegisterForms.h"
#include "platform/core/IniFile.h"
#include "platform/data/ADOQuery.h"
#include "support/ScriptedDialogs.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/net/TestCertificateAuthority.h"
#include "platform/net/TestHttpsServer.h"
#include "platform/services/AddressLookup.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Each test starts from one company row in the normal tax regime, with two cities known by their
// IBGE codes, and the company query reopened on that data. Only the company window is registered.
// A hand-over to another window therefore shows up as a "not available" placeholder in the MDI
// area.
class Empresa : public ShellFixture {
protected:
    Empresa() : ShellFixture(QStringLiteral("empresa")) {}

    void SetUp() override
    {
        ShellFixture::SetUp();
        principal->setEnabled(true);
        usuario(1);
        registerEmpresaForm();
        // The company's city is cleared before the cities are deleted, so the row never points at
        // a city that was removed.
        exec(QStringLiteral("update empresa set codcid = null"));
        // Deleting before inserting keeps a rerun from adding a second São Paulo or Salvador.
        exec(QStringLiteral("delete from cidade where codibge in ('3550308', '2927408')"));
        exec(QStringLiteral("insert into cidade (NOMCID, UFCID, CODUF, CODIBGE) values "
                            "('São Paulo', 'SP', 35, '3550308'), ('Salvador', 'BA', 29, '2927408')"));
        // The ids are read back because the database assigns new ones on every run.
        sp = scalar(QStringLiteral("select codcid from cidade where codibge = '3550308'")).toInt();
        salvador = scalar(QStringLiteral("select codcid from cidade where codibge = '2927408'")).toInt();
        // The baseline leaves NULL the bank digits and species, the service rate and the
        // accountant field, so the defaults a save fills and the fields the regime sets are
        // visible in the checks.
        exec(QStringLiteral(
            "update empresa set NOMEMP = 'Loja', RAZEMP = null, CNPEMP = null, CPFEMP = null, ENDEMP = null, "
            "BAIEMP = null, COMEMP = null, CEPEMP = null, IESTEMP = null, REGIMEEMP = 'Regime Normal', CSOSN = null, "
            "CSTICMS = null, CSTPIS = null, CSTCOFINS = null, STISS = null, ALIPISEMP = 1.65, ALICOFINSEMP = 7.6, "
            "ALISERVEMP = null, ALISNEMP = null, BancoDigitoAge = null, BancoDigitoAge3 = null, "
            "BANCOESPECIE = null, BANCOESPECIE3 = null, CNPJCPFCONTADOR = null"));
        DM()->RestoreDesignSQL(QStringLiteral("QuCidade"));
        dm->QuCidade->Open();
        // Reopening rereads the row the SQL above changed. Otherwise the query would still hold
        // the old values.
        dm->QuEmpresa->Close();
        dm->QuEmpresa->Open();
        QApplication::setActiveWindow(principal);
    }

    void TearDown() override
    {
        // The address lookup goes back to building a plain curl transport, so the CA-bound factory
        // of EmpresaCEP does not leak into other tests.
        AddressLookup::transport = [] { return std::unique_ptr<HttpTransport>(new CurlHttpTransport()); };
        // A pending edit is cancelled before teardown, so closing the forms saves nothing the test
        // left typed.
        if (dm->QuEmpresa->Active() && dm->QuEmpresa->State() != dsBrowse)
            dm->QuEmpresa->Cancel();
        ShellFixture::TearDown();
        // Emptying the names and documents after the shell is gone leaves the row as other tests
        // expect to find it.
        exec(QStringLiteral("update empresa set codcid = null, NOMEMP = null, CNPEMP = null, CPFEMP = null"));
        exec(QStringLiteral("delete from cidade where codibge in ('3550308', '2927408')"));
        dm->Connect->Close();
    }

    /// Empresa1 clicked, as the menu and the other forms open the window.
    TFrmEmpresa* abre()
    {
        principal->MenuItem(QStringLiteral("Empresa1"))->Click();
        QCoreApplication::processEvents();
        // static_cast trusts the catalog's type for this name. A null result means the menu opened
        // nothing.
        return static_cast<TFrmEmpresa*>(FormCatalog::instance().openForm(QStringLiteral("TFrmEmpresa")));
    }

    template <typename T = TDBEdit>
    T* item(TFrmEmpresa* form, const char* name)
    {
        // A missing name is reported with that name, and null is returned.
        T* w = form->component<T>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    /// Keys reach the form through the focused control, as a user's keys do.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        // With nothing focused, the key goes to the main window.
        QTest::keyClick(focus ? focus : principal, Qt::Key(key), mods);
        QCoreApplication::processEvents();
    }

    void typeInto(QWidget* w, const QString& text)
    {
        w->setFocus();
        QCoreApplication::processEvents();
        // A line edit is emptied by selecting all and pressing Backspace. Other widgets only get
        // the text appended.
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            line->selectAll();
            QTest::keyClick(w, Qt::Key_Backspace);
        }
        QTest::keyClicks(w, text);
        QCoreApplication::processEvents();
    }

    /// Moves the focus to `w`, so that the widget that had it is left.
    void focusTo(QWidget* w)
    {
        // TabFocusReason makes the focus change look like a user's Tab, so the exit checks of the
        // field being left run.
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    // Reads the query's buffer, not the table, so edits not yet saved are visible.
    QString campo(const char* column) { return dm->QuEmpresa->FieldByName(QString::fromLatin1(column))->AsString(); }

    int notAvailableWindows() const
    {
        // Counts the "not available" labels in the MDI area. Here one such label means a window
        // that is not registered, such as the product register, was asked for.
        return principal->Area->findChildren<QLabel*>(QStringLiteral("LblNaoDisponivel")).size();
    }

    ScriptedDialogs dialogs;
    int sp = 0;
    int salvador = 0;
};

TEST_F(Empresa, StoredDocumentOpensReadOnlyAndShiftF3UnlocksIt)
{
    struct Case {
        const char* column;
        const char* value;
        const char* edit;
        const char* other;
    };
    // Only one document column is filled in each case. The field of that document must open
    // locked, and the other field must stay editable.
    for (const Case& c : {Case{"CNPEMP", "11222333000181", "DBEditCNPEMP", "DBEditCPFEMP"},
                          Case{"CPFEMP", "52998224725", "DBEditCPFEMP", "DBEditCNPEMP"}}) {
        exec(QStringLiteral("update empresa set CNPEMP = null, CPFEMP = null, %1 = '%2'")
                 .arg(QLatin1String(c.column), QLatin1String(c.value)));
        TFrmEmpresa* form = abre();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Caption(), QStringLiteral("Empresa"));
        TDBEdit* edit = item(form, c.edit);
        EXPECT_TRUE(edit->ReadOnly()) << c.edit;
        // Both the form's own flag and the Qt widget's read-only state are checked.
        EXPECT_TRUE(edit->isReadOnly()) << c.edit;
        EXPECT_FALSE(item(form, c.other)->ReadOnly()) << c.other;

        focusTo(edit);
        press(Qt::Key_F3);
        EXPECT_TRUE(edit->ReadOnly()) << "F3 alone unlocks nothing";
        press(Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_FALSE(edit->ReadOnly()) << c.edit;
        EXPECT_FALSE(edit->isReadOnly()) << c.edit;
        // Once unlocked, the field holds the stored digits without the mask's punctuation.
        EXPECT_EQ(edit->UnmaskedText(), QLatin1String(c.value));
        form->Close();
        QCoreApplication::processEvents();
    }
}

TEST_F(Empresa, WrongCnpjKeepsTheUserInTheField)
{
    TFrmEmpresa* form = abre();
    ASSERT_NE(form, nullptr);
    // F7 starts editing the company row.
    press(Qt::Key_F7);
    typeInto(form->DBEditCNPEMP, QStringLiteral("11222333000100"));
    focusTo(form->DBEditIEEMP);
    // Leaving the field with a CNPJ whose check digits do not match shows the message and sends
    // the focus back to the field.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("CNPJ Inválido")});
    EXPECT_EQ(QApplication::focusWidget(), form->DBEditCNPEMP);

    dialogs.clear();
    typeInto(form->DBEditCNPEMP, QStringLiteral("11222333000181"));
    focusTo(form->DBEditIEEMP);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    press(Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select CNPEMP from empresa")), QStringLiteral("11222333000181"));
}

TEST_F(Empresa, NavigatorSaveFillsBothBoletoBanksAndF6OnlyTheFirst)
{
    struct Case {
        bool navigator;
        const char* digito3;
        const char* especie3;
    };
    // F6 fills only the first bank's defaults. The navigator's save also fills the third bank's,
    // with agency digit "0" and species "DM".
    for (const Case& c : {Case{false, "", ""}, Case{true, "0", "DM"}}) {
        exec(QStringLiteral("update empresa set BancoDigitoAge = null, BancoDigitoAge3 = null, BANCOESPECIE = null, "
                            "BANCOESPECIE3 = null, ALISERVEMP = null"));
        TFrmEmpresa* form = abre();
        ASSERT_NE(form, nullptr);
        auto* nav = item<TDBNavigator>(form, "DBNavigator1");
        // isVisibleTo checks visibility within the navigator, whether or not the window is on
        // screen.
        for (int b : {TDBNavigator::nbFirst, TDBNavigator::nbNext, TDBNavigator::nbInsert, TDBNavigator::nbDelete,
                      TDBNavigator::nbRefresh})
            EXPECT_FALSE(nav->button(b)->isVisibleTo(nav)) << b;
        EXPECT_TRUE(nav->button(TDBNavigator::nbPost)->isVisibleTo(nav));

        // The navigator's Edit button starts editing, so the two ways of saving start from the
        // same state.
        nav->button(TDBNavigator::nbEdit)->click();
        typeInto(form->DBEditRESEMP, QStringLiteral("Maria"));
        if (c.navigator)
            nav->button(TDBNavigator::nbPost)->click();
        else
            press(Qt::Key_F6);
        QCoreApplication::processEvents();
        EXPECT_EQ(dm->QuEmpresa->State(), dsBrowse);
        EXPECT_EQ(scalar(QStringLiteral("select RESEMP from empresa")), QStringLiteral("Maria"));
        // Both ways of saving put 0, DM and 0 into the first bank's agency digit, its species and
        // the service rate.
        EXPECT_EQ(scalar(QStringLiteral("select BancoDigitoAge from empresa")), QStringLiteral("0"));
        EXPECT_EQ(scalar(QStringLiteral("select BANCOESPECIE from empresa")), QStringLiteral("DM"));
        EXPECT_EQ(scalar(QStringLiteral("select ALISERVEMP from empresa")), QStringLiteral("0"));
        // A NULL column reads back as empty text, so "" here means F6 left the third bank's fields
        // alone.
        EXPECT_EQ(scalar(QStringLiteral("select BancoDigitoAge3 from empresa")), QLatin1String(c.digito3))
            << c.navigator;
        EXPECT_EQ(scalar(QStringLiteral("select BANCOESPECIE3 from empresa")), QLatin1String(c.especie3))
            << c.navigator;
        form->Close();
        QCoreApplication::processEvents();
    }
}

TEST_F(Empresa, SimplesNacionalZeroesTheRatesAndSetsItsTaxCodes)
{
    exec(QStringLiteral("update empresa set ALISERVEMP = 5, ALIPISEMP = 1.65, ALICOFINSEMP = 7.6"));
    TFrmEmpresa* form = abre();
    ASSERT_NE(form, nullptr);
    form->PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->DBEditALIPISEMP->ReadOnly());
    // The credit rate stays hidden while the regime is the normal one.
    EXPECT_FALSE(form->DBEditALISNEMP->isVisibleTo(form));

    press(Qt::Key_F7);
    TDBComboBox* regime = form->DBComboBoxREGIMEEMP;
    focusTo(regime);
    regime->setCurrentIndex(regime->findText(QStringLiteral("Simples Nacional")));
    // Emitted by hand, because setCurrentIndex does not send the signal a user's pick sends.
    emit regime->activated(regime->currentIndex());
    QCoreApplication::processEvents();
    EXPECT_EQ(campo("REGIMEEMP"), QStringLiteral("Simples Nacional"));
    // Picking Simples Nacional zeroes the service, PIS and COFINS rates, sets CSOSN 102 and locks
    // the two rates, all before leaving the combo.
    EXPECT_EQ(campo("ALISERVEMP"), QStringLiteral("0"));
    EXPECT_EQ(campo("ALIPISEMP"), QStringLiteral("0"));
    EXPECT_EQ(campo("ALICOFINSEMP"), QStringLiteral("0"));
    EXPECT_EQ(campo("CSOSN"), QStringLiteral("102"));
    EXPECT_TRUE(form->DBEditALIPISEMP->ReadOnly());
    EXPECT_TRUE(form->DBEditALICOFINSEMP->ReadOnly());

    // Leaving the regime combo fills the CST codes and the ISS situation, and shows the credit
    // rate as an editable field set to 0.
    focusTo(form->DBEditIMEMP);
    EXPECT_EQ(campo("CSTPIS"), QStringLiteral("99 Outras Operações"));
    EXPECT_EQ(campo("CSTCOFINS"), QStringLiteral("99 Outras Operações"));
    EXPECT_EQ(campo("CSTICMS"), QStringLiteral("41 - Não tributada;"));
    EXPECT_EQ(campo("STISS"), QStringLiteral("4-Isenta"));
    EXPECT_EQ(campo("ALISNEMP"), QStringLiteral("0"));
    EXPECT_TRUE(form->DBEditALISNEMP->isVisibleTo(form));
    EXPECT_FALSE(form->DBEditALISNEMP->ReadOnly());
    press(Qt::Key_F6);
    // concat returns NULL if any part is NULL, so this comparison also proves every column was
    // stored.
    EXPECT_EQ(scalar(QStringLiteral("select concat(REGIMEEMP, '|', ALISERVEMP, '|', ALIPISEMP, '|', ALICOFINSEMP, "
                                    "'|', CSOSN, '|', STISS) from empresa")),
              QStringLiteral("Simples Nacional|0|0|0|102|4-Isenta"));

    // Back to the normal regime: the rates open again, the credit rate hides, nothing is zeroed.
    press(Qt::Key_F7);
    focusTo(regime);
    regime->setCurrentIndex(regime->findText(QStringLiteral("Regime Normal")));
    emit regime->activated(regime->currentIndex());
    // Going back to the normal regime does not restore the rate, so 1,65 is typed again.
    typeInto(form->DBEditALIPISEMP, QStringLiteral("1,65"));
    focusTo(form->DBEditIMEMP);
    EXPECT_FALSE(form->DBEditALIPISEMP->ReadOnly());
    EXPECT_FALSE(form->DBEditALISNEMP->isVisibleTo(form));
    EXPECT_TRUE(form->DBEditALISNEMP->ReadOnly());
    EXPECT_DOUBLE_EQ(dm->QuEmpresa->FieldByName(QStringLiteral("ALIPISEMP"))->AsFloat(), 1.65);
    // Escape drops the pending edit and leaves the query browsing. The Simples Nacional row saved
    // earlier stays in the table.
    press(Qt::Key_Escape);
    EXPECT_EQ(dm->QuEmpresa->State(), dsBrowse);
}

TEST_F(Empresa, IssRateIsRoundedToTwoDecimalsOnLeaving)
{
    TFrmEmpresa* form = abre();
    ASSERT_NE(form, nullptr);
    form->PageControl1->setCurrentIndex(1);
    press(Qt::Key_F7);
    typeInto(form->DBEditALISERVEMP, QStringLiteral("2,345"));
    focusTo(form->DBEditIMEMP);
    // 2,345 becomes 2.35 when the field is left, so the half rounds up.
    EXPECT_DOUBLE_EQ(dm->QuEmpresa->FieldByName(QStringLiteral("ALISERVEMP"))->AsFloat(), 2.35);

    // Any value in this field brings up the advice to leave it blank when the company has no such
    // registration.
    typeInto(form->DBEditIESTEMP, QStringLiteral("123"));
    focusTo(form->DBEditIMEMP);
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("Caso não tenha INSCRIÇÃO ESTADUAL SUBSTITUIÇÃO TRIBUTÁRIA (Auxiliar) deixar "
                                         "esta campo em branco.")});
}

TEST_F(Empresa, AccountantFieldShowsOnlyForACityOfBahia)
{
    struct Case {
        int* city;
        bool shown;
    };
    for (const Case& c : {Case{&salvador, true}, Case{&sp, false}}) {
        // The query is reopened so the form reads the city just stored.
        exec(QStringLiteral("update empresa set codcid = %1").arg(*c.city));
        dm->QuEmpresa->Close();
        dm->QuEmpresa->Open();
        TFrmEmpresa* form = abre();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->DBEditCNPJCPFCONTADOR->isVisibleTo(form), c.shown) << *c.city;
        EXPECT_EQ(item<QLabel>(form, "LabelContador")->isVisibleTo(form), c.shown);
        form->Close();
        QCoreApplication::processEvents();
    }

    // Choosing another city while editing shows or hides it at once.
    TFrmEmpresa* form = abre();
    press(Qt::Key_F7);
    TDBLookupComboBox* cidade = form->DBLookupComboBoxCODCID;
    focusTo(cidade);
    const int index = cidade->findText(QStringLiteral("Salvador"));
    ASSERT_GE(index, 0);
    cidade->setCurrentIndex(index);
    // The pick is signalled by hand, then the focus leaves the combo. The city, its UF and the
    // accountant field all follow the new choice.
    emit cidade->activated(index);
    focusTo(form->DBEditCEPEMP);
    EXPECT_EQ(campo("CODCID"), QString::number(salvador));
    EXPECT_TRUE(form->DBEditCNPJCPFCONTADOR->isVisibleTo(form));
    EXPECT_EQ(form->DBEditUFCID->text(), QStringLiteral("BA"));
}

/// A peer that asks no client certificate, as a public service.
TestHttpsServer::Options plainTls()
{
    // The server then accepts a client without a certificate, as the real postal-code service
    // does.
    TestHttpsServer::Options options;
    options.requireClientCertificate = false;
    return options;
}

// Every lookup goes to a loopback HTTPS server signed by a test CA. The CA is the only one the
// transport trusts. The config.ini template points the lookup at it, with "%1" where the postal
// code goes. Each path returns one kind of answer: a single object, a list with a numeric IBGE
// code, an error flag, an empty list, or a body that is not JSON. Any other path gets status 500.
class EmpresaCEP : public Empresa {
protected:
    void SetUp() override
    {
        Empresa::SetUp();
        server = std::make_unique<TestHttpsServer>(
            ca, [](const TestHttpRequest& r) {
                if (r.path == "/ws/01001000/json/")
                    return TestHttpResponse::json(
                        200, QStringLiteral("{\"cep\": \"01001-000\", \"logradouro\": \"Praça da Sé\", \"complemento\": "
                                            "\"lado ímpar\", \"bairro\": \"Sé\", \"localidade\": \"São Paulo\", "
                                            "\"uf\": \"SP\", \"ibge\": \"3550308\"}")
                                 .toUtf8());
                if (r.path == "/ws/40010000/json/")
                    return TestHttpResponse::json(
                        200, QStringLiteral("[{\"logradouro\": \"Avenida da França\", \"bairro\": \"Comércio\", "
                                            "\"complemento\": \"\", \"ibge\": 2927408}]")
                                 .toUtf8());
                if (r.path == "/ws/99999999/json/")
                    return TestHttpResponse::json(200, "{\"erro\": true}");
                if (r.path == "/ws/88888888/json/")
                    return TestHttpResponse::json(200, "[]");
                if (r.path == "/ws/77777777/json/")
                    return TestHttpResponse::json(200, "<html>manutenção</html>");
                return TestHttpResponse::json(500, "{}");
            },
            plainTls());
        // The template keeps "%1", which serviceUrl replaces with the eight digits.
        TIniFile(QStringLiteral("c:\\Zedmar\\config.ini"))
            .WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECOCEP"),
                         server->baseUrl() + QStringLiteral("/ws/%1/json/"));
        const QByteArray pem = ca.caCertificatePem();
        // Each lookup builds a new curl transport that trusts only the test CA's certificate.
        AddressLookup::transport = [pem] {
            auto t = std::make_unique<CurlHttpTransport>();
            t->setDefaultCaData(pem);
            return std::unique_ptr<HttpTransport>(std::move(t));
        };
    }

    void TearDown() override
    {
        // The base teardown resets the transport factory first. The server is stopped after that.
        Empresa::TearDown();
        server.reset();
    }

    /// F7, the street and district as given, the postal code typed and left; waits for the answer.
    void consulta(TFrmEmpresa* form, const QString& cep, const QString& rua = {})
    {
        press(Qt::Key_F7);
        // The street is set straight in the buffer because a lookup only runs when the street is
        // empty. The district is cleared for the same purpose.
        dm->QuEmpresa->FieldByName(QStringLiteral("ENDEMP"))->setAsString(rua);
        dm->QuEmpresa->FieldByName(QStringLiteral("BAIEMP"))->setAsString(QString());
        typeInto(form->DBEditCEPEMP, cep);
        focusTo(form->DBEditRESEMP);
        // The lookup runs in the background. This waits up to 20 s for it to end before anything
        // is checked.
        QTRY_VERIFY_WITH_TIMEOUT(!form->ConsultandoCEP(), 20000);
        QCoreApplication::processEvents();
    }

    TestCertificateAuthority ca;
    std::unique_ptr<TestHttpsServer> server;
};

TEST_F(EmpresaCEP, AnswerFillsStreetDistrictComplementAndCity)
{
    struct Case {
        const char* cep;
        const char* rua;
        const char* bairro;
        const char* complemento;
        int* city;
    };
    // The Salvador answer is a list whose IBGE code is a number, not text. Either way the city is
    // matched by its IBGE code to the id stored in SetUp.
    for (const Case& c : {Case{"01001000", "Praça da Sé", "Sé", "lado ímpar", &sp},
                          Case{"40010000", "Avenida da França", "Comércio", "", &salvador}}) {
        TFrmEmpresa* form = abre();
        ASSERT_NE(form, nullptr);
        server->clearRequests();
        consulta(form, QLatin1String(c.cep));
        // One lookup makes exactly one request, and the request path carries the postal code
        // typed.
        ASSERT_EQ(server->requests().size(), 1);
        EXPECT_EQ(server->requests().first().path, QByteArray("/ws/") + c.cep + "/json/");
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        EXPECT_EQ(campo("ENDEMP"), QString::fromUtf8(c.rua));
        EXPECT_EQ(campo("BAIEMP"), QString::fromUtf8(c.bairro));
        EXPECT_EQ(campo("COMEMP"), QString::fromUtf8(c.complemento));
        EXPECT_EQ(campo("CODCID"), QString::number(*c.city));
        EXPECT_EQ(form->DBEditENDEMP->text(), QString::fromUtf8(c.rua));
        EXPECT_EQ(form->DBEditCNPJCPFCONTADOR->isVisibleTo(form), c.city == &salvador);
        press(Qt::Key_F6);
        EXPECT_EQ(scalar(QStringLiteral("select concat(CEPEMP, '|', ENDEMP, '|', codcid) from empresa")),
                  QStringLiteral("%1|%2|%3").arg(QLatin1String(c.cep), QString::fromUtf8(c.rua)).arg(*c.city));
        form->Close();
        QCoreApplication::processEvents();
    }
}

TEST_F(EmpresaCEP, NoAddressIsReportedAndFailuresStaySilent)
{
    struct Case {
        const char* cep;
        bool mensagem;
    };
    // The error flag and the empty list both mean no address, and the clerk is told so. The
    // non-JSON body and status 500 are failures, and they show nothing.
    for (const Case& c : {Case{"99999999", true}, Case{"88888888", true}, Case{"77777777", false},
                          Case{"50000000", false}}) {
        dialogs.clear();
        TFrmEmpresa* form = abre();
        ASSERT_NE(form, nullptr);
        consulta(form, QLatin1String(c.cep));
        EXPECT_EQ(dialogs.messages(), c.mensagem ? QStringList{QStringLiteral("Nenhum endereço encontrado.")}
                                                 : QStringList())
            << c.cep;
        EXPECT_EQ(campo("ENDEMP"), QString());
        // After any of these answers the row stays in editing with the street still empty.
        EXPECT_EQ(dm->QuEmpresa->State(), dsEdit);
        press(Qt::Key_Escape);
        form->Close();
        QCoreApplication::processEvents();
    }

    // A service that does not answer at all stops silently too.
    TIniFile(QStringLiteral("c:\\Zedmar\\config.ini"))
        .WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ENDERECOCEP"),
                     QStringLiteral("https://127.0.0.1:%1/ws/%2/json/").arg(unusedLoopbackPort()).arg(QStringLiteral("%1")));
    dialogs.clear();
    TFrmEmpresa* form = abre();
    consulta(form, QStringLiteral("01001000"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(campo("ENDEMP"), QString());
}

TEST_F(EmpresaCEP, ServiceIsNotAskedWithAStreetOrWithoutEightDigits)
{
    TFrmEmpresa* form = abre();
    ASSERT_NE(form, nullptr);
    // No request is sent when the street is already filled, nor when there are only four digits.
    consulta(form, QStringLiteral("01001000"), QStringLiteral("Rua Já Preenchida"));
    consulta(form, QStringLiteral("0100"));
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_EQ(campo("ENDEMP"), QString());

    // Whatever the row holds, only eight digits ever go into the address.
    for (const QString& bad : {QStringLiteral("0100100"), QStringLiteral("010010000"), QStringLiteral("01001-00"),
                               QStringLiteral("../../x1"), QString()})
        EXPECT_TRUE(AddressLookup::serviceUrl(bad).isEmpty()) << bad.toStdString();
    EXPECT_EQ(AddressLookup::serviceUrl(QStringLiteral("01001000")),
              server->baseUrl() + QStringLiteral("/ws/01001000/json/"));
}

TEST_F(Empresa, FecharSavesWhileTheCloseKeysDropThePendingEdit)
{
    struct Case {
        const char* how;
        const char* saved;
    };
    for (const Case& c : {Case{"Fechar", "Nova Loja"}, Case{"Alt+F4", "Loja"}, Case{"close box", "Loja"}}) {
        exec(QStringLiteral("update empresa set NOMEMP = 'Loja'"));
        dm->QuEmpresa->Close();
        dm->QuEmpresa->Open();
        TFrmEmpresa* form = abre();
        ASSERT_NE(form, nullptr);
        press(Qt::Key_F7);
        typeInto(form->DBEditNOMEMP, QStringLiteral("Nova Loja"));
        // The QPointer turns null when the window is destroyed, which shows that each way of
        // closing really closed it.
        QPointer<TFrmEmpresa> alive(form);
        const QString how = QLatin1String(c.how);
        // "Fechar" saves "Nova Loja". Alt+F4 and Close drop the pending edit, so the name stays
        // "Loja".
        if (how == QLatin1String("Fechar"))
            item<QPushButton>(form, "cxFechar")->click();
        else if (how == QLatin1String("Alt+F4"))
            press(Qt::Key_F4, Qt::AltModifier);
        else
            form->Close();
        QCoreApplication::processEvents();
        // Deletions scheduled with deleteLater run now, so the QPointer is checked only after the
        // window could have been destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull()) << c.how;
        EXPECT_EQ(dm->QuEmpresa->State(), dsBrowse) << c.how;
        EXPECT_EQ(scalar(QStringLiteral("select NOMEMP from empresa")), QLatin1String(c.saved)) << c.how;
        // Not a first run, so closing the window opens no product register.
        EXPECT_EQ(notAvailableWindows(), 0) << "only the first run goes on to the products";
    }
}

TEST_F(Empresa, NfseButtonsOpenTheirPublicPages)
{
    TFrmEmpresa* form = abre();
    ASSERT_NE(form, nullptr);
    form->cxListaServicos->click();
    form->cxConsultaCNAE->click();
    // The shell's service stub records the URLs instead of opening them. Both buttons must open an
    // https page.
    ASSERT_EQ(services->opened.size(), 2);
    for (const QUrl& url : services->opened)
        EXPECT_EQ(url.scheme(), QStringLiteral("https")) << url.toString().toStdString();

    // Pictures of both tabs in the work folder, for a look by eye.
    for (int tab : {0, 1}) {
        form->PageControl1->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        EXPECT_TRUE(principal->grab().save(workDir() + QStringLiteral("/empresa%1.png").arg(tab + 1)));
    }
}

TEST_F(Empresa, FirstRunOpensInEditingAndGoesOnToTheProducts)
{
    // With CODINTERNO and the company names empty, NovaInstalacao reports a new installation, and
    // PrimeiroAcesso opens the company window in editing.
    exec(QStringLiteral("update config set CODINTERNO = null"));
    exec(QStringLiteral("update empresa set NOMEMP = null, RAZEMP = null, CNPEMP = null, CPFEMP = null"));
    dm->QuEmpresa->Close();
    dm->QuEmpresa->Open();
    ASSERT_TRUE(TarefasLogin::NovaInstalacao(dm));
    TarefasLogin::PrimeiroAcesso(dm, principal);
    QCoreApplication::processEvents();
    // The pending first access is used up as soon as it opens the window.
    EXPECT_FALSE(TFrmEmpresa::primeiroAcessoPendente());
    auto* form = static_cast<TFrmEmpresa*>(FormCatalog::instance().openForm(QStringLiteral("TFrmEmpresa")));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(dm->QuEmpresa->State(), dsEdit);
    EXPECT_EQ(notAvailableWindows(), 0);

    typeInto(form->DBEditNOMEMP, QStringLiteral("Mercado Novo"));
    form->cxFechar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(scalar(QStringLiteral("select NOMEMP from empresa")), QStringLiteral("Mercado Novo"));
    // "Fechar" saves the name, and on this first run it also asks for the product register. That
    // register is not registered here, so it appears as one placeholder.
    EXPECT_EQ(notAvailableWindows(), 1) << "Produtos1 opened next";

    // Opened again from the menu, it is an ordinary visit: browsing, and nothing follows it.
    form = abre();
    ASSERT_NE(form, nullptr);
    // A second visit opens browsing and adds no second placeholder.
    EXPECT_EQ(dm->QuEmpresa->State(), dsBrowse);
    form->Close();
    QCoreApplication::processEvents();
    EXPECT_EQ(notAvailableWindows(), 1);
    // Puts CODINTERNO back to 'S', so later tests do not start as a first run.
    exec(QStringLiteral("update config set CODINTERNO = 'S'"));
}

TEST_F(Empresa, WhatIsTypedSurvivesTheCitiesRegisterOpenedFromTheButton)
{
    registerRegisterForms();
    exec(QStringLiteral("update config set CODINTERNO = null"));
    exec(QStringLiteral("update empresa set NOMEMP = null, RAZEMP = null, CNPEMP = null, CPFEMP = null"));
    // As on a first run without the reference tables: the city list is empty.
    exec(QStringLiteral("create temporary table cidade_guardada as select * from cidade"));
    exec(QStringLiteral("update empresa set codcid = null"));
    exec(QStringLiteral("delete from cidade"));
    dm->QuCidade->Close();
    dm->QuCidade->Open();
    dm->QuEmpresa->Close();
    dm->QuEmpresa->Open();
    TarefasLogin::PrimeiroAcesso(dm, principal);
    QCoreApplication::processEvents();
    auto* form = static_cast<TFrmEmpresa*>(FormCatalog::instance().openForm(QStringLiteral("TFrmEmpresa")));
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(dm->QuEmpresa->State(), dsEdit);
    typeInto(form->DBEditNOMEMP, QStringLiteral("Mercado Novo"));
    typeInto(form->DBEditENDEMP, QStringLiteral("Rua das Flores"));

    // "..." opens the cities register; a city is added there and the register closed.
    QTest::mouseClick(form->cxConsultaCidade, Qt::LeftButton);
    QCoreApplication::processEvents();
    TForm* cidades = FormCatalog::instance().openForm(QStringLiteral("TFrmCidade"));
    ASSERT_NE(cidades, nullptr);
    QWidget* nome = cidades->findChild<QWidget*>(QStringLiteral("DBEdit2"));
    ASSERT_NE(nome, nullptr);
    nome->setFocus();
    press(Qt::Key_F5);
    typeInto(nome, QStringLiteral("Itu"));
    auto* uf = cidades->findChild<QComboBox*>(QStringLiteral("DBComboBox1"));
    ASSERT_NE(uf, nullptr);
    // The state is typed through the combo's line edit, where the text is edited.
    typeInto(uf->lineEdit(), QStringLiteral("SP"));
    press(Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cidade where nomcid = 'Itu'")), QStringLiteral("1"));
    // cxButton5 closes the cities register, which must then no longer exist.
    cidades->findChild<QPushButton*>(QStringLiteral("cxButton5"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(TForm::exists(cidades));

    // Back in the company window: still editing, nothing typed lost, the new city offered.
    EXPECT_EQ(dm->QuEmpresa->State(), dsEdit);
    EXPECT_EQ(form->DBEditNOMEMP->text(), QStringLiteral("Mercado Novo"));
    EXPECT_EQ(campo("NOMEMP"), QStringLiteral("Mercado Novo"));
    EXPECT_EQ(campo("ENDEMP"), QStringLiteral("Rua das Flores"));
    // The company window's city list now offers the city just added.
    EXPECT_GE(form->DBLookupComboBoxCODCID->findText(QStringLiteral("Itu")), 0);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    form->cxFechar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(scalar(QStringLiteral("select concat(NOMEMP, '|', ENDEMP) from empresa")),
              QStringLiteral("Mercado Novo|Rua das Flores"));
    exec(QStringLiteral("update config set CODINTERNO = 'S'"));
    // Takes out the test's address and city and puts the saved cities back.
    exec(QStringLiteral("update empresa set ENDEMP = null, codcid = null"));
    exec(QStringLiteral("delete from cidade"));
    exec(QStringLiteral("insert into cidade select * from cidade_guardada"));
    exec(QStringLiteral("drop temporary table cidade_guardada"));
}

TEST_F(Empresa, InvalidCnpjOrCpfIsNeverSaved)
{
    // The checks of leaving the fields run again on every save, F6 and "Fechar" alike.
    struct Caso {
        const char* campo;
        const char* numero;
        const char* mensagem;
    };
    // An invalid CNPJ and an invalid CPF are each tried in turn. Each must be refused on save.
    for (const Caso& c : {Caso{"DBEditCNPEMP", "11222333000100", "CNPJ Inválido"},
                          Caso{"DBEditCPFEMP", "11111111111", "CPF Inválido"}}) {
        SCOPED_TRACE(c.campo);
        TFrmEmpresa* form = abre();
        ASSERT_NE(form, nullptr);
        dialogs.clear();
        press(Qt::Key_F7);
        auto* edit = form->findChild<TDBEdit*>(QLatin1String(c.campo));
        ASSERT_NE(edit, nullptr);
        typeInto(edit, QLatin1String(c.numero));
        // Saved straight from the field, without leaving it first.
        edit->setFocus();
        // F6 from inside the field still runs the field's check, so the invalid number is refused
        // without the field being left.
        press(Qt::Key_F6);
        EXPECT_TRUE(dialogs.messages().contains(QString::fromUtf8(c.mensagem)))
            << dialogs.messages().join(u'|').toStdString();
        EXPECT_EQ(dm->QuEmpresa->State(), dsEdit);
        // "Fechar" also refuses: the window stays open and nothing reaches the table.
        form->cxFechar->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(TForm::exists(form)) << "a refused save keeps the window";
        EXPECT_EQ(scalar(QStringLiteral("select concat(coalesce(CNPEMP, ''), coalesce(CPFEMP, '')) from empresa")), QString());
        // Escape drops the invalid value before the window is closed.
        press(Qt::Key_Escape);
        form->Close();
        QCoreApplication::processEvents();
    }
}

} // namespace

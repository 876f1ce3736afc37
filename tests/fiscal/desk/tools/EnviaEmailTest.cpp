// The note's e-mail dialog: recipients and subject from the note, the customer, the
// salesperson and the settings; the refusals of "Enviar"; and the mail account page, whose
// password goes to the secret store only.

#include "fiscal/desk/tools/UEnviaEmail.h"

#include "tools/DeskToolsFixture.h"

#include "fiscal/desk/nfsaida/ConfiguracoesDesk.h"
#include "platform/core/SecretStore.h"
#include "platform/forms/TDBEdit.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

using namespace zedmar;
using namespace zedmar::desktools;

namespace {

// Fixture for the e-mail dialog. Each test starts with two customers, one with an address and one
// without. There is a single salesperson, the mail account is cleared, no password is stored, and
// note 7 is open for customer 1.
struct EnviaEmail : test::DeskToolsFixture {
    EnviaEmail() : DeskToolsFixture(QStringLiteral("enviaemail")) {}
    void SetUp() override
    {
        DeskToolsFixture::SetUp();
        // The table is emptied so that salesperson 3 is the only one. The recipient cases below
        // count on that.
        exec("delete from vendedor");
        // Customer 1's address is stored with spaces on both sides. The expected recipients hold
        // it without them, so the dialog trims it before use.
        exec("insert into cliente (CODCLI, NOMCLI, EMACLI) values (1, 'COM EMAIL', ' compras@cliente.com.br '), (2, 'SEM EMAIL', '')");
        exec("insert into vendedor (CODVEN, NOMVEN, EMAVEN) values (3, 'RITA', 'rita@loja.com.br')");
        // Every account field is nulled, so a send is refused until the test fills them.
        // EMAILTEXTO is the only value kept, and the message body is later checked against it.
        exec("update config set EMAILSMTP = null, EMAILPORTA = null, EMAILUSER = null, EMAILNOME = null, EMAILSENHA = null,"
             " EMAILASSUNTO = null, EMAILTEXTO = 'Segue a nota.', EMAILCONTADOR = null, EMAILCONTADORENV = 'N',"
             " EMAILVENDENF = 'N', EMAILSSL = null, EMAILTSL = null");
        // With the secret gone the password is missing, and the send test shows that a missing
        // password counts as an incomplete account.
        SecretStore::remove(QLatin1String(nfsaida::kSegredoEmail));
        nota(1);
    }
    // Replaces every note with note 7 (number 123, salesperson 3) for the given customer. It then
    // reopens QuNFSaida on that note and reopens QuConfig, so the dialog sees settings written by
    // exec since the dataset was last opened.
    void nota(int cliente)
    {
        exec("delete from nfsaida");
        // IDNFE holds a Windows path. The attachments shown later keep only its file name, the
        // second one with the .pdf ending in place of .xml.
        exec(QStringLiteral("insert into nfsaida (CODNFS, NUMENFS, TIPODOC, CODCLI, CODVEN, IDNFE) values (7, 123, 'NFE', %1, 3,"
                            " 'c:\\\\Zedmar\\\\nfe\\\\35261211222333000181550010000001231000001236-nfe.xml')")
                 .arg(cliente));
        abre(dm->QuNFSaida, "select * from nfsaida where CODNFS = 7");
        dm->QuConfig->Close();
        dm->QuConfig->Open();
    }
};

TEST_F(EnviaEmail, RecipientsAndSubjectFollowTheSettings)
{
    // One row per case: customer, subject setting, accountant address and its send flag,
    // salesperson flag, then the expected To line and subject. The subject is "NF: " plus number
    // 123 padded to 000123. A non-empty setting is trimmed and joined after " | ", so " Loja
    // Modelo " gives "NF: 000123 | Loja Modelo". Recipients are joined by commas with no spaces:
    // the accountant first, then the customer, then the salesperson. Any empty address is simply
    // left out.
    const struct {
        const char* caso;
        int cliente;
        const char* assunto;
        const char* contador;
        const char* contadorEnv;
        const char* vendedorEnv;
        const char* para;
        const char* assuntoEsperado;
    } casos[] = {
        {"customer only", 1, "", "contador@escritorio.com.br", "N", "N", "compras@cliente.com.br", "NF: 000123"},
        {"accountant first", 1, " Loja Modelo ", "contador@escritorio.com.br", "S", "N",
         "contador@escritorio.com.br,compras@cliente.com.br", "NF: 000123 | Loja Modelo"},
        {"accountant alone", 2, "", "contador@escritorio.com.br", "S", "N", "contador@escritorio.com.br", "NF: 000123"},
        {"no accountant address", 1, "", "", "S", "N", "compras@cliente.com.br", "NF: 000123"},
        {"salesperson added", 1, "", "", "N", "S", "compras@cliente.com.br,rita@loja.com.br", "NF: 000123"},
        {"salesperson alone", 2, "", "", "N", "S", "rita@loja.com.br", "NF: 000123"},
    };
    // The same dialog is reused across all cases. Each show refills the fields from the current
    // note and settings.
    TFrmEnviaEmail* f = FrmEnviaEmail();
    for (const auto& c : casos) {
        // The settings are put in by string formatting. This only works because no case value
        // holds a quote.
        exec(QStringLiteral("update config set EMAILASSUNTO = '%1', EMAILCONTADOR = '%2', EMAILCONTADORENV = '%3', EMAILVENDENF = '%4'")
                 .arg(QLatin1String(c.assunto), QLatin1String(c.contador), QLatin1String(c.contadorEnv), QLatin1String(c.vendedorEnv)));
        // nota also reopens QuConfig, so the update above reaches the dialog.
        nota(c.cliente);
        mostra(f);
        EXPECT_EQ(f->EditPara->text(), QLatin1String(c.para)) << c.caso;
        EXPECT_EQ(f->EditAssunto->text(), QLatin1String(c.assuntoEsperado)) << c.caso;
        f->Close();
    }
    // The last case (customer 2, salesperson flag S) is still in force. The attachments, the body
    // and the starting tab are checked on that state.
    mostra(f);
    EXPECT_EQ(f->EditAnexo1->text(), QStringLiteral("35261211222333000181550010000001231000001236-nfe.xml"));
    EXPECT_EQ(f->EditAnexo2->text(), QStringLiteral("35261211222333000181550010000001231000001236-nfe.pdf"));
    EXPECT_EQ(f->component<QPlainTextEdit>(QStringLiteral("MemoMensagem"))->toPlainText(), QStringLiteral("Segue a nota."));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabEmail);
    screenshot(f, QStringLiteral("envia-email"));
    f->Close();
}

TEST_F(EnviaEmail, SendNeedsARecipientAndACompleteAccount)
{
    // nota(2) after the dialog exists: customer 2 has no address and the flags are still 'N' from
    // SetUp, so the To field shows empty.
    TFrmEnviaEmail* f = FrmEnviaEmail();
    nota(2);
    mostra(f);
    clica(f, "BtnEnviar");
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário informar pelo menos um e-mail para envio."));
    // A refused send leaves the result at "N".
    EXPECT_EQ(ResultadoEnvioEmail(), QStringLiteral("N"));

    // The recipient is typed by hand. Then every account field except the password is filled and
    // QuConfig is reopened so the dialog sees them.
    f->EditPara->setText(QStringLiteral("alguem@cliente.com.br"));
    exec("update config set EMAILSMTP = 'smtp.exemplo.com.br', EMAILPORTA = 587, EMAILUSER = 'loja@exemplo.com.br',"
         " EMAILNOME = 'Loja'");
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    clica(f, "BtnEnviar");
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário efetuar a configuração de sua conta de e-mail antes de prosseguir."))
        << "the password is part of the account";
    // An incomplete account moves the dialog to the settings tab and keeps it open, rather than
    // closing it.
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabConfig);
    EXPECT_TRUE(f->isVisible());

    // Now the password is in the secret store, so the account is complete. The tab goes back to
    // the message page before retrying.
    SecretStore::setValue(QLatin1String(nfsaida::kSegredoEmail), QStringLiteral("s3nha"));
    f->PageControl1->setCurrentWidget(f->TabEmail);
    clica(f, "BtnEnviar");
    // A send that passes both checks closes the dialog and records "S".
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(ResultadoEnvioEmail(), QStringLiteral("S"));
    EXPECT_EQ(f->EditPara->text(), QStringLiteral("alguem@cliente.com.br")) << "the desk reads the recipients after closing";
}

TEST_F(EnviaEmail, AccountPagePresetsHostsAndKeepsThePasswordOutOfTheRow)
{
    // An address that matches more than one provider test is settled by the test checked last. So
    // "outlook" in the local part does not beat a gmail.com domain, and an upper-case domain
    // matches no provider.
    EXPECT_EQ(ProvedorDoUsuario(QStringLiteral("loja.outlook@gmail.com")), Provedor::Gmail) << "the later test wins";
    EXPECT_EQ(ProvedorDoUsuario(QStringLiteral("loja@GMAIL.com")), Provedor::Outros) << "case-sensitive";

    // The stored user decides which provider is preset when the account page is shown.
    exec("update config set EMAILUSER = 'loja.outlook@gmail.com'");
    TFrmEnviaEmail* f = FrmEnviaEmail();
    mostra(f);
    // Showing the account tab puts QuConfig into edit. It also writes the Gmail host and port 465
    // into the row.
    f->PageControl1->setCurrentWidget(f->TabConfig);
    EXPECT_TRUE(f->RadioGmail->isChecked());
    EXPECT_EQ(dm->QuConfig->State(), dsEdit);
    EXPECT_EQ(dm->QuConfig->FieldByName("EMAILSMTP")->AsString(), QStringLiteral("smtp.gmail.com"));
    EXPECT_EQ(dm->QuConfig->FieldByName("EMAILPORTA")->AsInteger(), 465);
    screenshot(f, QStringLiteral("envia-email-configuracoes"));

    // A host typed by hand stays when the user name is left.
    f->DBEditSMTP->setFocus();
    f->DBEditSMTP->selectAll();
    // keyClicks after selectAll replaces the Gmail host with another provider's host.
    QTest::keyClicks(f->DBEditSMTP, QStringLiteral("smtp-mail.outlook.com"));
    f->DBEditUsuario->setFocus();
    // Leaving the host field sets the port and TSL flag that belong to the host just typed. Here
    // that is 587 and "S".
    EXPECT_EQ(dm->QuConfig->FieldByName("EMAILPORTA")->AsInteger(), 587) << "leaving the host sets the provider's port";
    EXPECT_EQ(dm->QuConfig->FieldByName("EMAILTSL")->AsString(), QStringLiteral("S"));
    f->DBEditUsuario->selectAll();
    // The user name now names a third domain. Leaving the field must not put that domain's host
    // over the one typed by hand.
    QTest::keyClicks(f->DBEditUsuario, QStringLiteral("loja@yahoo.com.br"));
    f->DBEditNome->setFocus();
    EXPECT_EQ(dm->QuConfig->FieldByName("EMAILSMTP")->AsString(), QStringLiteral("smtp-mail.outlook.com"));

    QTest::keyClicks(f->DBEditNome, QStringLiteral("Loja Modelo"));
    f->EditSenha->setFocus();
    QTest::keyClicks(f->EditSenha, QStringLiteral("s3nha"));
    // Saving leaves the button caption at "Gravando...". The row is written while the password
    // goes to the secret store.
    clica(f, "BtnGravar");
    EXPECT_EQ(f->BtnGravar->text(), QStringLiteral("Gravando..."));
    // ifnull turns a null EMAILSENHA into "-". So this line proves the row holds host, port, user
    // and name but no password.
    EXPECT_EQ(scalar("select concat(EMAILSMTP, '|', EMAILPORTA, '|', EMAILUSER, '|', EMAILNOME, '|', ifnull(EMAILSENHA, '-')) from config"),
              QStringLiteral("smtp-mail.outlook.com|587|loja@yahoo.com.br|Loja Modelo|-"));
    EXPECT_EQ(SecretStore::value(QLatin1String(nfsaida::kSegredoEmail)), QStringLiteral("s3nha"));
    EXPECT_TRUE(f->EditSenha->text().isEmpty()) << "the stored password is never shown";

    // Esc drops what was not saved and keeps the dialog open.
    dm->QuConfig->Edit();
    dm->QuConfig->FieldByName("EMAILNOME")->setAsString("Outro Nome");
    // Esc cancels the open edit, so the changed name never reaches the table.
    tecla(f, Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(dm->QuConfig->State(), dsBrowse);
    EXPECT_EQ(scalar("select EMAILNOME from config"), QStringLiteral("Loja Modelo"));
    // Alt+F4 is what closes the dialog, unlike Esc.
    tecla(f, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(f->isVisible());
}

} // namespace

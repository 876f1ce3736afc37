// The PIX settings window: the row it starts, the key types, the files it copies into the pix
// folder, and the PKCS#12 certificate turned into the PEM key and certificate.

#include "BoletoFormsFixture.h"
#include "platform/forms/Binding.h"

#include "collections/forms/FrmCobrancaPIX.h"
#include "collections/forms/PixSegredos.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TMenuItem.h"
#include "platform/net/TestCertificateAuthority.h"
#include "platform/net/TlsCredentials.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Tests the PIX settings window end to end: opening it on an empty table, classifying typed keys,
// copying chosen files into the pix folder, and turning a PKCS#12 file into a PEM key and
// certificate. SetUp empties cobrancapix and sets the company name, then reopens the company and
// PIX queries so the form reads the new rows. abre clicks the PIX menu item as a user would and
// fetches the window from the form catalogue. arquivoTemporario writes source files into a
// separate folder, so each test can tell an original from the copy the form makes.
class CobrancaPIX : public BoletoFormsFixture {
protected:
    CobrancaPIX() : BoletoFormsFixture(QStringLiteral("cobrancapix")) {}

    void SetUp() override
    {
        // The base SetUp runs first; the statements below then change the data it prepared.
        BoletoFormsFixture::SetUp();
        // Emptying the table lets the first test check the row that the window creates when it
        // opens.
        exec(QStringLiteral("delete from cobrancapix"));
        // The mixed-case name is what the first test expects to come back upper-cased as the
        // receiver name.
        exec(QStringLiteral("update empresa set NOMEMP = 'Loja da Ana'"));
        // Both queries are closed and reopened so the form sees the rows just changed instead of
        // the values they held before.
        dm->QuEmpresa->Close();
        dm->QuEmpresa->Open();
        dm->QuCobrancaPIX->Close();
        dm->QuCobrancaPIX->Open();
    }

    TFrmCobrancaPIX* abre()
    {
        // Events are processed after the click so the window it opens exists before the catalogue
        // is asked for it.
        principal->MenuItem(QStringLiteral("PIX1"))->Click();
        QCoreApplication::processEvents();
        // The cast assumes the catalogue returns the open TFrmCobrancaPIX; a null result is only
        // checked by the caller.
        return static_cast<TFrmCobrancaPIX*>(FormCatalog::instance().openForm(QStringLiteral("TFrmCobrancaPIX")));
    }

    QString arquivoTemporario(const QString& nome, const QByteArray& dados)
    {
        // Source files sit in pixorigem, apart from the pix folder the form copies into.
        const QString dir = workDir() + QStringLiteral("/pixorigem");
        QDir().mkpath(dir);
        QFile f(dir + QLatin1Char('/') + nome);
        // Open and write results go unchecked; the file is flushed and closed when f leaves scope,
        // after its name is returned.
        f.open(QIODevice::WriteOnly);
        f.write(dados);
        return f.fileName();
    }
};

TEST_F(CobrancaPIX, AnEmptyTableStartsWithTheCompanyNameAndKeyTypesFollowTheKey)
{
    TFrmCobrancaPIX* f = abre();
    ASSERT_NE(f, nullptr);
    // Opening on an empty table creates the row, and 'Loja da Ana' is stored as LOJA DA ANA.
    EXPECT_EQ(scalar(QStringLiteral("select NOMERECEBEDOR from cobrancapix")), QStringLiteral("LOJA DA ANA"));
    screenshot(f, QStringLiteral("pix-configuracoes"));
    // F7 puts the row into edit, so typing reaches the bound fields.
    press(Qt::Key_F7);
    struct Case {
        const char* chave;
        const char* tipo;
        bool erro;
    };
    // Each typed key sets the type combo by itself: the CPF number gives tchCPF, the address gives
    // tchEmail, and free text gives tchNenhuma and shows the error image.
    for (const Case& c : {Case{"52998224725", "tchCPF", false}, Case{"loja@exemplo.com.br", "tchEmail", false},
                          Case{"isto nao e chave", "tchNenhuma", true}}) {
        digita(f->edtSicoobChavePIX, QString::fromUtf8(c.chave));
        EXPECT_EQ(f->cbxSicoobTipoChave->currentText(), QLatin1String(c.tipo)) << c.chave;
        EXPECT_EQ(!f->imgSicoobErroChave->isHidden(), c.erro) << c.chave;
    }
    digita(f->edtSicoobChavePIX, QStringLiteral("52998224725"));
    // F6 saves, and the stored type is the one chosen by the last key typed.
    press(Qt::Key_F6);
    EXPECT_EQ(scalar(QStringLiteral("select SICOOBTIPOCHAVE from cobrancapix")), QStringLiteral("tchCPF"));
    EXPECT_EQ(scalar(QStringLiteral("select SICOOBCHAVEPIX from cobrancapix")), QStringLiteral("52998224725"));
}

TEST_F(CobrancaPIX, APfxBecomesAKeyAndCertificateThatLoadAndTheKeyStaysOutOfTheRow)
{
    TestCertificateAuthority ca;
    const TestKeyPair par = ca.issueClient(QStringLiteral("cooperado"), true);
    // The client pair is exported as a .pfx protected by s3nh@; the first attempt below uses a
    // different password.
    const QString pfx = arquivoTemporario(QStringLiteral("empresa.pfx"), par.toPkcs12(QStringLiteral("s3nh@")));
    TFrmCobrancaPIX* f = abre();
    f->edtArquivoPFX->setText(pfx);
    f->edtSenhaPFX->setText(QStringLiteral("errada"));
    guarded([f] { f->btExtrairClick(); });
    // A wrong password gives exactly one message and writes no key file into the pix folder.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first(), QStringLiteral("Senha do certificado PFX incorreta ou certificado inválido"));
    EXPECT_FALSE(QFile::exists(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\pix\\SicoobChavePrivada.key"))));

    dialogs.clear();
    f->edtSenhaPFX->setText(QStringLiteral("s3nh@"));
    // A typed destination climbing out of the folder keeps only its name.
    f->edtDestinoChave->setText(QStringLiteral("..\\..\\SicoobChavePrivada.key"));
    // With the right password, the message starts with the key path inside the pix folder, not
    // with the typed destination.
    f->btExtrair->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("- Chave Privada gerada em: c:\\Zedmar\\pix\\SicoobChavePrivada.key")));
    const QString chave = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\pix\\SicoobChavePrivada.key"));
    const QString certificado = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\pix\\SicoobCertificado.pem"));
    // The key file must grant no read or write to group or others.
    EXPECT_EQ(QFileInfo(chave).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    HttpClientCertificate fonte;
    fonte.privateKeyFile = chave;
    fonte.certificateFile = certificado;
    TlsCredentials credenciais;
    // Loading both files into TlsCredentials shows that the key and the certificate form a usable
    // pair; on failure its error text is printed.
    EXPECT_TRUE(credenciais.load(fonte)) << credenciais.error().toStdString();
    EXPECT_EQ(f->sicoobChave.status->text(), QStringLiteral("OK"));
    EXPECT_EQ(f->sicoobCertificado.status->text(), QStringLiteral("OK"));
    // After saving, the row keeps the certificate text but the key column is null or empty, while
    // pixsegredos holds the PEM private key.
    f->Gravar();
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(SICOOBARQCHAVEPRITXT, '') from cobrancapix")), QString());
    EXPECT_TRUE(scalar(QStringLiteral("select SICOOBARQCERTIFICADOTXT from cobrancapix")).startsWith(QStringLiteral("-----BEGIN CERTIFICATE")));
    EXPECT_TRUE(pixsegredos::valor(pixsegredos::SicoobChavePrivada).contains(QStringLiteral("PRIVATE KEY")));
}

TEST_F(CobrancaPIX, AChosenFileIsCopiedIntoThePixFolderAndChecked)
{
    TestCertificateAuthority ca;
    const TestKeyPair par = ca.issueClient(QStringLiteral("ailos"), true);
    TFrmCobrancaPIX* f = abre();
    // EscolheArquivo copies the file into the pix folder and checks it; a PEM certificate is
    // reported OK.
    f->EscolheArquivo(f->ailosCertificado, arquivoTemporario(QStringLiteral("ailos.crt"), par.certificatePem));
    EXPECT_EQ(f->ailosCertificado.status->text(), QStringLiteral("OK"));
    // A file that is not a key gets a status other than OK, yet it is still taken: after saving,
    // its bytes are in pixsegredos and not in the row.
    f->EscolheArquivo(f->ailosChave, arquivoTemporario(QStringLiteral("ailos.key"), QByteArray("não é chave")));
    EXPECT_NE(f->ailosChave.status->text(), QStringLiteral("OK"));
    f->Gravar();
    // The row stores the Windows-style pix path, which ProgramHome::resolve maps to the real copy.
    EXPECT_EQ(scalar(QStringLiteral("select AILOSARQCERTIFICADO from cobrancapix")), QStringLiteral("c:\\Zedmar\\pix\\ailos.crt"));
    EXPECT_TRUE(QFile::exists(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\pix\\ailos.crt"))));
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(AILOSARQCHAVEPRITXT, '') from cobrancapix")), QString());
    EXPECT_EQ(pixsegredos::valor(pixsegredos::AilosChavePrivada), QStringLiteral("não é chave"));
}

TEST_F(CobrancaPIX, TheTestChargeChecksTheSettingsAndThePayerBeforeAnyRequest)
{
    // One valid row for Sicoob; each case below changes a single thing, so exactly one check can
    // fail.
    exec(QStringLiteral("insert into cobrancapix (NOMERECEBEDOR, PSP, ATIVO, SICOOBCHAVEPIX, SICOOBCLIENTEID, TIMEOUTCOBRANCA) "
                        "values ('LOJA', 'Sicoob', 'S', '+5511987654321', 'meu-id', 600)"));
    dm->QuCobrancaPIX->Close();
    dm->QuCobrancaPIX->Open();
    struct Case {
        const char* muda;
        const char* pagador;
        const char* mensagem;
    };
    for (const Case& c : {Case{"ATIVO = 'N'", "", "É necessário ativar o serviço \"ATIVO\"."},
                          Case{"SICOOBCHAVEPIX = ''", "", "É necessário informar a CHAVE PIX."},
                          Case{"SICOOBCLIENTEID = null", "", "É necessário informar o CLIENT ID."},
                          Case{"PSP = 'Inter'", "", "PSP configurado é inválido"},
                          Case{"", "MARIA DA SILVA", "Informe o Documento"}}) {
        SCOPED_TRACE(c.mensagem);
        // Each pass restores the valid values first, so a change made by an earlier case does not
        // carry over.
        exec(QStringLiteral("update cobrancapix set PSP = 'Sicoob', ATIVO = 'S', SICOOBCHAVEPIX = '+5511987654321', SICOOBCLIENTEID = 'meu-id'"));
        // An empty change leaves the row valid, which leaves the payer without a document as the
        // only failure.
        if (*c.muda)
            exec(QStringLiteral("update cobrancapix set ") + QString::fromUtf8(c.muda));
        dm->QuCobrancaPIX->Close();
        dm->QuCobrancaPIX->Open();
        TFrmCobrancaPIX* f = abre();
        f->edtPagadorNome->setText(QString::fromUtf8(c.pagador));
        dialogs.clear();
        f->btPagarTeste->click();
        QCoreApplication::processEvents();
        // Exactly that message is shown and no transaction id is set, so the checks stop before
        // any charge request.
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(f->TxIdTeste(), QString());
        // The window is closed and events are processed before the next pass opens a fresh one on
        // the reopened row.
        f->Close();
        QCoreApplication::processEvents();
    }
}

} // namespace

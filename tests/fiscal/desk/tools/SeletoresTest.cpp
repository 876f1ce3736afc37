// The desk's pickers: intermediary of the current note, destination country, and the
// certificate grid filled from the program's PKCS#12 bundles.

#include "fiscal/desk/tools/USeletores.h"

#include "tools/DeskToolsFixture.h"

#include "fiscal/desk/nfsaida/ConfiguracoesDesk.h"
#include "fiscal/nfe/engine/IcpTestCertificates.h"
#include "fiscal/nfe/engine/ZERuDFeSSL.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/SecretStore.h"
#include "platform/forms/TDBComboBox.h"

#include <QComboBox>
#include <QTableWidget>

using namespace zedmar;
using namespace zedmar::desktools;

namespace {

// Fixture for the picker tests. It adds two intermediaries, note 7 without a key and note 8 with
// one, and opens the intermediaries ordered by name.
struct Seletores : test::DeskToolsFixture {
    Seletores() : DeskToolsFixture(QStringLiteral("seletores")) {}
    void SetUp() override
    {
        DeskToolsFixture::SetUp();
        exec("insert into intermediador (CODINT, NOME, CNPJINTERM) values (1, 'LOJA VIRTUAL SA', '11222333000181'),"
             " (2, 'MERCADO ONLINE', '99888777000166')");
        exec("insert into nfsaida (CODNFS, NUMENFS, TIPODOC, CHAVENFS) values (7, 123, 'NFE', null),"
             " (8, 124, 'NFE', '35261211222333000181550010000001241000001240')");
        abre(dm->QuIntermediador, "select * from intermediador order by nome");
    }
};

TEST_F(Seletores, IntermediaryGoesIntoAnOpenNoteOnly)
{
    abre(dm->QuNFSaida, "select * from nfsaida where CODNFS = 7");
    // The register's current row is moved to MERCADO ONLINE before the picker is shown.
    dm->QuIntermediador->Locate("CODINT", 2);
    TFrmNFSaidaIntermediario* f = FrmNFSaidaIntermediario();
    mostra(f);
    // Showing the picker puts a note without a key into edit and copies in the current
    // intermediary.
    EXPECT_EQ(dm->QuNFSaida->State(), dsEdit);
    EXPECT_EQ(dm->QuNFSaida->FieldByName("INTERNOME")->AsString(), QStringLiteral("MERCADO ONLINE"))
        << "the register's current row is offered";
    screenshot(f, QStringLiteral("intermediador"));

    auto* lookup = f->component<TDBLookupComboBox>(QStringLiteral("DBLookupComboBox1"));
    const int i = lookup->findText(QStringLiteral("LOJA VIRTUAL SA"));
    ASSERT_GE(i, 0);
    lookup->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, so the user's choice is simulated by emitting it.
    emit lookup->activated(i);
    EXPECT_EQ(dm->QuNFSaida->FieldByName("INTERINTCNPJ")->AsString(), QStringLiteral("11222333000181"));
    // OK closes the picker but leaves the note in edit, so the test posts it itself.
    clica(f, "cxButton1");
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(dm->QuNFSaida->State(), dsEdit) << "the desk saves the note";
    dm->QuNFSaida->Post();
    EXPECT_EQ(scalar("select concat(INTERNOME, '|', INTERINTCNPJ) from nfsaida where CODNFS = 7"),
              QStringLiteral("LOJA VIRTUAL SA|11222333000181"));

    // Without a CNPJ the picker stays; Esc drops what it changed.
    exec("update nfsaida set INTERNOME = null, INTERINTCNPJ = null where CODNFS = 7");
    abre(dm->QuNFSaida, "select * from nfsaida where CODNFS = 7");
    // No intermediary has CODINT 0, so the register is empty and there is no CNPJ to copy.
    abre(dm->QuIntermediador, "select * from intermediador where CODINT = 0");
    mostra(f);
    clica(f, "cxButton1");
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário informar o CNPJ do Intermediador."));
    EXPECT_TRUE(f->isVisible());
    tecla(f, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(dm->QuNFSaida->State(), dsBrowse);

    // An issued note is not put into editing, and the look-up cannot change it.
    abre(dm->QuNFSaida, "select * from nfsaida where CODNFS = 8");
    abre(dm->QuIntermediador, "select * from intermediador order by nome");
    mostra(f);
    EXPECT_EQ(dm->QuNFSaida->State(), dsBrowse);
    lookup->setCurrentIndex(lookup->findText(QStringLiteral("MERCADO ONLINE")));
    emit lookup->activated(lookup->currentIndex());
    EXPECT_EQ(dm->QuNFSaida->State(), dsBrowse);
    EXPECT_TRUE(dm->QuNFSaida->FieldByName("INTERNOME")->IsNull());
    tecla(f, Qt::Key_F4, Qt::AltModifier);
}

TEST_F(Seletores, CountryPickerKeepsTheLastChoice)
{
    EXPECT_FALSE(Paises().isEmpty());
    // Strict ordering also means no two countries share a name.
    for (qsizetype i = 1; i < Paises().size(); ++i)
        EXPECT_LT(Paises()[i - 1].nome, Paises()[i].nome) << "alphabetical order";

    TFrmNFSaidaSelecionaPais* f = FrmNFSaidaSelecionaPais();
    mostra(f);
    auto* nomes = f->component<QComboBox>(QStringLiteral("ComboBoxPais"));
    // A non-editable list allows only listed names.
    EXPECT_FALSE(nomes->isEditable());
    clica(f, "cxButton1");
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário informar o País de destino."));
    EXPECT_TRUE(f->isVisible());

    nomes->setCurrentIndex(nomes->findText(QStringLiteral("BRASIL")));
    screenshot(f, QStringLiteral("seleciona-pais"));
    clica(f, "cxButton1");
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(PaisDestinoNome(), QStringLiteral("BRASIL"));
    EXPECT_EQ(PaisDestinoCodigo(), QStringLiteral("1058"));

    mostra(f);
    nomes->setCurrentIndex(nomes->findText(QStringLiteral("PARAGUAI")));
    tecla(f, Qt::Key_F4, Qt::AltModifier);
    // Alt+F4 closes without OK, so the code stays at BRASIL's.
    EXPECT_EQ(PaisDestinoCodigo(), QStringLiteral("1058")) << "closing keeps the previous choice";
}

TEST_F(Seletores, CertificateGridListsTheProgramsBundlesWithACnpj)
{
    // A test authority issues A1 bundles. empresa keeps the default CNPJ, pessoal has none, and
    // outraSenha is issued with another password.
    test::IcpTestAuthority ac;
    test::A1Options empresa;
    empresa.serial = 0x1111;
    test::A1Options pessoal;
    pessoal.commonName = QStringLiteral("FULANO DE TAL");
    pessoal.cnpj.clear();
    pessoal.serial = 0x2222;
    test::A1Options outraSenha;
    outraSenha.serial = 0x3333;
    const QByteArray pfxEmpresa = ac.issueA1(QStringLiteral("segredo"), empresa);

    TListaCertificados lista;
    // Five inputs are read with "segredo". Of these, empresa and pessoal are read; the other
    // password and the junk fail, and the repeated empresa bundle is added once.
    LeCertificadosPFX({pfxEmpresa, ac.issueA1(QStringLiteral("segredo"), pessoal), ac.issueA1(QStringLiteral("outra"), outraSenha),
                       QByteArray("não é um pacote"), pfxEmpresa},
                      QStringLiteral("segredo"), lista);
    ASSERT_EQ(lista.Count(), 2) << "the personal one is read, the other password and the junk are not, the copy once";

    TFrmSelecionarCertificado* mostrado = nullptr;
    // The callback stands in for showing the picker, and its return is taken as the modal result.
    // A double-click on a row accepts it, and the chosen serial is both returned and written to
    // config.NSERIE.
    const QString serie = SelecionaCertificado(lista, [&](TFrmSelecionarCertificado& p) {
        mostrado = &p;
        mostra(&p);
        EXPECT_EQ(p.StringGrid1->rowCount(), 1) << "a certificate without a CNPJ stays out";
        EXPECT_EQ(p.StringGrid1->horizontalHeaderItem(0)->text(), QStringLiteral("Nº de Série"));
        EXPECT_EQ(p.StringGrid1->item(0, 2)->text(), QStringLiteral("11222333000181"));
        screenshot(&p, QStringLiteral("seleciona-certificado"));
        emit p.StringGrid1->cellDoubleClicked(0, 1);
        return p.ModalResult();
    });
    ASSERT_NE(mostrado, nullptr);
    EXPECT_FALSE(serie.isEmpty());
    EXPECT_EQ(scalar("select NSERIE from config"), serie);

    // A cancelled picker returns an empty serial and leaves NSERIE as it was.
    EXPECT_TRUE(SelecionaCertificado(lista, [](TFrmSelecionarCertificado&) { return int(mrCancel); }).isEmpty());
    EXPECT_EQ(scalar("select NSERIE from config"), serie) << "closing the picker keeps the setting";

    // The program's own bundle: the copy in its home, read with the stored password.
    SecretStore::setValue(QLatin1String(nfsaida::kSegredoCertificado), QStringLiteral("segredo"));
    {
        // The scope closes the file so it is flushed before it is read back.
        QFile copia(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Certificado.pfx")));
        ASSERT_TRUE(copia.open(QIODevice::WriteOnly));
        copia.write(pfxEmpresa);
    }
    TListaCertificados conhecidos;
    CertificadosConhecidos(*dm->Connect, QString(), conhecidos);
    ASSERT_EQ(conhecidos.Count(), 1);
    EXPECT_EQ(conhecidos.GetItem(0)->Cnpj, QStringLiteral("11222333000181"));
    // The secret is removed so that the other tests do not see a stored certificate password.
    SecretStore::remove(QLatin1String(nfsaida::kSegredoCertificado));
}

} // namespace

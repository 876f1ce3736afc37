// The header seen as its user works it: a customer picked in the lookup with the defaults it
// brings, the purpose and indicators stored and shown again on reopening, the marketplace
// intermediary, and an invoice whose authorised XML is on disk but whose row lacks it (with the
// tab pictures and key colours that tell an authorised invoice from one still to send).

#include "NFSaidaMesa.h"

#include "fiscal/desk/tools/USeletores.h"
#include "platform/core/ProgramHome.h"
#include "platform/forms/TDBNavigator.h"

#include <QFile>
#include <QTimer>

namespace zedmar::test {
namespace {

/// Picks `texto` in a lookup as a click in its list does.
void escolhe(QComboBox* c, const QString& texto)
{
    const int i = c->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    c->setFocus();
    c->setCurrentIndex(i);
    emit c->activated(i);
    QCoreApplication::processEvents();
}

struct Cabecalho : Mesa {
    void SetUp() override
    {
        Mesa::SetUp();
        exec("insert into cliente (codcli, nomcli, razcli, codcid, iefor, tipcli) values "
             "(4, 'ATACADO CURITIBA', 'ATACADO CURITIBA LTDA', 902, '9012345678', 'Jurídica')");
        exec("delete from intermediador");
        exec("insert into intermediador (CODINT, NOME, CNPJINTERM) values (1, 'LOJA VIRTUAL SA', '11222333000181')");
        for (TADOQuery* q : {dm->QuCliente, dm->QuIntermediador}) {
            q->Close();
            q->Open();
        }
    }
    QString coluna(const char* c) { return dm->QuNFSaida->FieldByName(QLatin1String(c))->AsString(); }
};

const QString kCinza = QStringLiteral("background-color: rgb(224, 226, 235);");
const QString kVermelho = QStringLiteral("background-color: rgb(255, 217, 217);");

/// The pictures of the data, items and instalments tabs and the colour of the key, protocol
/// and receipt fields (one colour when they agree).
QString aparencia(TFrmNFSaida* f)
{
    QStringList cores;
    for (TDBEdit* e : {f->DBEdit10, f->DBEdit6, f->DBEditRecibo})
        cores << e->styleSheet();
    cores.removeDuplicates();
    return QStringLiteral("%1 %2 %3 ").arg(f->ImagemAba(f->TabSheet1)).arg(f->ImagemAba(f->TabSheet2)).arg(f->ImagemAba(f->TabSheet3)) +
           cores.join(u'/');
}

TEST_F(Cabecalho, TheCustomerPickedBringsItsDefaultsWhichAreStoredAndShownAgain)
{
    TFrmNFSaida* f = abre();
    ASSERT_TRUE(f);
    press(Qt::Key_F5, {}, f->dxDBLookupEdit2);
    ASSERT_EQ(dm->QuNFSaida->State(), dsInsert);

    struct Caso {
        const char* cliente;
        const char* uf;
        const char* cof;
        const char* indFinal;
        const char* indPres;
    };
    // In the state with a seven-character IE: final consumer, presential, the nature inside
    // the state; another state with a longer IE: a normal consumer served at a distance.
    const Caso casos[] = {{"LOJA SETE", "SP", "9001", "1 - Consumidor Final", "1 - Presencial"},
                          {"ATACADO CURITIBA", "PR", "9002", "0 - Consumidor Normal", "3 - Não presencial \"TeleAtendimento\""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cliente);
        dm->QuNFSaida->FieldByName("indIntermed")->setAsString(QStringLiteral("1 - Com Intermediador \"Site Terceiros\""));
        escolhe(f->dxDBLookupEdit1, QString::fromUtf8(c.cliente));
        EXPECT_EQ(f->dxDBLookupEdit11->text(), QString::fromUtf8(c.uf));
        EXPECT_EQ(coluna("CODCOF"), QString::fromUtf8(c.cof));
        EXPECT_EQ(coluna("indFinal"), QString::fromUtf8(c.indFinal));
        EXPECT_EQ(coluna("indPres"), QString::fromUtf8(c.indPres));
        EXPECT_EQ(coluna("indIntermed"), QStringLiteral("0 - Sem Intermediador \"Site Próprio\""));
    }
    // Leaving the consumer indicator of a customer with a long IE keeps what the user chose.
    escolhe(f->DBIndFinal, QStringLiteral("0 - Consumidor Normal"));
    f->SaiIndFinal();
    EXPECT_EQ(coluna("indFinal"), QStringLiteral("0 - Consumidor Normal"));
    f->RbCompl->click();
    EXPECT_EQ(coluna("NFREF"), QStringLiteral("Compl"));
    foto(QStringLiteral("nfsaida-dados-cliente.png"));

    press(Qt::Key_F6, {}, f->dxDBLookupEdit2);
    ASSERT_EQ(dm->QuNFSaida->State(), dsBrowse);
    EXPECT_EQ(linhas("select concat_ws('|', numenfs, codcli, codcof, nfref, indfinal, indpres, indintermed) from nfsaida"),
              QStringLiteral("101|4|9002|Compl|0 - Consumidor Normal|3 - Não presencial \"TeleAtendimento\"|"
                             "0 - Sem Intermediador \"Site Próprio\""));

    // Reopened on a newer invoice, then moved back: the header shows what was stored.
    f->Close();
    QCoreApplication::processEvents();
    exec("insert into nfsaida (numenfs, codcli, codven, codcof, emisnfs, tiponfs, tipodoc, cancelada) values "
         "(102, 1, 1, 9001, '2026-03-10', 'S', 'NFE', 'N')");
    f = abre();
    ASSERT_TRUE(f);
    ASSERT_EQ(coluna("NUMENFS"), QStringLiteral("102"));
    EXPECT_EQ(f->dxDBLookupEdit11->text(), QStringLiteral("SP"));
    EXPECT_TRUE(f->RBNormal->isChecked());
    f->cxDBNavigator1->BtnClick(TDBNavigator::nbNext);
    QCoreApplication::processEvents();
    ASSERT_EQ(coluna("NUMENFS"), QStringLiteral("101"));
    EXPECT_EQ(f->dxDBLookupEdit1->currentText(), QStringLiteral("ATACADO CURITIBA"));
    EXPECT_EQ(f->dxDBLookupEdit11->text(), QStringLiteral("PR"));
    EXPECT_EQ(f->cxDBLookupComboBox3->currentText(), QStringLiteral("6102"));
    EXPECT_EQ(f->DBIndFinal->currentText(), QStringLiteral("0 - Consumidor Normal"));
    EXPECT_EQ(f->DBIndPres->currentText(), QStringLiteral("3 - Não presencial \"TeleAtendimento\""));
    EXPECT_TRUE(f->RbCompl->isChecked());
    EXPECT_TRUE(f->RadioButton3->isChecked());
}

TEST_F(Cabecalho, TheIntermediaryComesOnlyWithThirdPartySitesAndIsClearedWithout)
{
    const qint64 cod = notaGravada(3);
    TFrmNFSaida* f = abre();
    ASSERT_TRUE(f);
    const QString terceiros = QStringLiteral("1 - Com Intermediador \"Site Terceiros\"");

    // The button outside the third-party option only explains.
    f->cxButton49->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Opção disponível apenas para: \"1 - Com Intermediador \"Site Terceiros\"\"."));
    EXPECT_FALSE(desktools::FrmNFSaidaIntermediario()->isVisible());

    press(Qt::Key_F7, {}, f->dxDBLookupEdit2);
    ASSERT_EQ(dm->QuNFSaida->State(), dsEdit);
    bool aberta = false;
    QTimer::singleShot(0, [&] {
        auto* janela = desktools::FrmNFSaidaIntermediario();
        aberta = janela->isVisible() && janela->isModal();
        escolhe(janela->DBLookupComboBox1, QStringLiteral("LOJA VIRTUAL SA"));
        janela->cxButton1->click();
    });
    escolhe(f->DBindIntermed, terceiros);
    EXPECT_TRUE(aberta);
    EXPECT_EQ(coluna("INTERINTCNPJ"), QStringLiteral("11222333000181"));
    press(Qt::Key_F6, {}, f->dxDBLookupEdit2);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', indintermed, internome, interintcnpj) from nfsaida where codnfs = %1").arg(cod)),
              terceiros + QStringLiteral("|LOJA VIRTUAL SA|11222333000181"));

    // The button shows the stored intermediary again.
    aberta = false;
    QString mostrado;
    QTimer::singleShot(0, [&] {
        auto* janela = desktools::FrmNFSaidaIntermediario();
        aberta = janela->isVisible();
        mostrado = janela->DBEdit1->text();
        janela->cxButton1->click();
    });
    f->cxButton49->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(aberta);
    EXPECT_EQ(mostrado, QStringLiteral("11222333000181"));
    if (dm->QuNFSaida->Editing())
        dm->QuNFSaida->Cancel();

    // Back to the company's own site: name and CNPJ go.
    press(Qt::Key_F7, {}, f->dxDBLookupEdit2);
    escolhe(f->DBindIntermed, QStringLiteral("0 - Sem Intermediador \"Site Próprio\""));
    EXPECT_FALSE(desktools::FrmNFSaidaIntermediario()->isVisible());
    press(Qt::Key_F6, {}, f->dxDBLookupEdit2);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', indintermed, ifnull(internome, '-'), ifnull(interintcnpj, '-')) from nfsaida "
                                    "where codnfs = %1")
                         .arg(cod)),
              QStringLiteral("0 - Sem Intermediador \"Site Próprio\"|-|-"));
}

TEST_F(Cabecalho, AnAuthorisedXmlOnDiskCompletesTheInvoiceShownOrMovedTo)
{
    const QString chave = QStringLiteral("35240111222333000181550010000001231123456705");
    const QString pasta = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\nfe\\"));
    QDir().mkpath(pasta);
    QFile::remove(pasta + u'/' + chave + QStringLiteral("-procNfe.xml"));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ZEDMAR_SOURCE_ROOT") + QStringLiteral("/tests/fiscal/nfe/model/nfeproc-400.xml"),
                            pasta + u'/' + chave + QStringLiteral("-procNfe.xml")));
    QFile assinado(pasta + u'/' + chave + QStringLiteral("-nfe.xml"));
    ASSERT_TRUE(assinado.open(QIODevice::WriteOnly));
    assinado.write("<NFe/>");
    assinado.close();
    const QString idnfe = QStringLiteral("c:\\\\Zedmar\\\\nfe\\\\") + chave + QStringLiteral("-nfe.xml");
    // The older invoice is reached by the navigator, the newer one is shown at the opening;
    // the oldest has neither key nor file.
    const qint64 semArquivo = notaGravada(1);
    const qint64 antiga = notaGravada(1, QStringLiteral("idnfe = '%1'").arg(idnfe));
    exec(QStringLiteral("insert into nfsaida (numenfs, codcli, codven, codcof, emisnfs, tiponfs, tipodoc, cancelada, idnfe) values "
                        "(102, 1, 1, 9001, '2026-03-10', 'S', 'NFE', 'N', '%1')")
             .arg(idnfe));
    const qint64 nova = scalar("select max(codnfs) from nfsaida").toLongLong();
    const auto completa = [&](qint64 cod) {
        return scalar(QStringLiteral("select concat_ws('|', chavenfs, protocolonfe) from nfsaida where codnfs = %1").arg(cod));
    };

    TFrmNFSaida* f = abre();
    ASSERT_TRUE(f);
    EXPECT_EQ(completa(nova), chave + QStringLiteral("|135240000012345"));
    EXPECT_EQ(f->DBEdit6->text(), QStringLiteral("135240000012345"));
    EXPECT_EQ(aparencia(f), QStringLiteral("4 5 6 ") + kCinza);
    EXPECT_EQ(completa(antiga), QString());

    // A header being typed is not read again under the user's input.
    press(Qt::Key_F7, {}, f->dxDBLookupEdit2);
    f->CarregaXMLAutorizado();
    EXPECT_EQ(dm->QuNFSaida->State(), dsEdit);
    press(Qt::Key_Escape, {}, f->dxDBLookupEdit2);

    f->cxDBNavigator1->BtnClick(TDBNavigator::nbNext);
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->QuNFSaida->FieldByName("CODNFS")->AsLargeInt(), antiga);
    EXPECT_EQ(completa(antiga), chave + QStringLiteral("|135240000012345"));
    EXPECT_EQ(f->DBEdit10->text(), chave);
    EXPECT_EQ(aparencia(f), QStringLiteral("4 5 6 ") + kCinza) << "the key read from the file shows at once";

    // Still to be sent: the data tab says so and the fields are light red.
    f->cxDBNavigator1->BtnClick(TDBNavigator::nbNext);
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->QuNFSaida->FieldByName("CODNFS")->AsLargeInt(), semArquivo);
    EXPECT_EQ(aparencia(f), QStringLiteral("10 1 2 ") + kVermelho);
    f->cxDBNavigator1->BtnClick(TDBNavigator::nbFirst);
    QCoreApplication::processEvents();
    EXPECT_EQ(aparencia(f), QStringLiteral("4 5 6 ") + kCinza);
}

} // namespace
} // namespace zedmar::test

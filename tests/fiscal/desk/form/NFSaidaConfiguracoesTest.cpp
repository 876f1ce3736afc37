// The desk's settings tab: the save (INI, `config`, secrets kept out of both, the NCM table
// left alone), the protocol handed to the engine, the connection presets and margin defaults,
// the certificate file kept as protected bytes without copies, the certificate's expiry
// recorded and warned once a day, and the ICMS credit message.

#include "NFSaidaMesa.h"

#include "fiscal/desk/nfsaida/ConfiguracoesDesk.h"
#include "fiscal/desk/tools/UMsgDadosNFE.h"
#include "fiscal/desk/tools/USeletores.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/SecretStore.h"
#include "platform/forms/TDBMemo.h"
#include "IcpTestCertificates.h"

#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include <QTimer>

using namespace zedmar;

namespace {

// Each test starts with no INI file, none of the four secrets in the store, the config columns it
// checks emptied, the credit rate at 0 and the save wait at 0.
struct Configuracoes : test::Mesa {
    void SetUp() override
    {
        Mesa::SetUp();
        QFile::remove(nfsaida::ConfiguracoesDesk::arquivoIni());
        for (const char* s : {nfsaida::kSegredoCertificado, nfsaida::kSegredoProxy, nfsaida::kSegredoCSC, nfsaida::kSegredoPFX})
            SecretStore::remove(QLatin1String(s));
        // AVISOCERT null means no expiry warning is recorded yet, and ALIQUOTADADOSNFE 0 means the
        // credit message starts switched off.
        exec("update config set CAMINHO = null, SENHA = null, NSERIE = null, CERT = null, IDCSC = null, CSC = null, VENCCERT = null, "
             "AVISOCERT = null, ALIQUOTADADOSNFE = 0, MSGDADOSNFE = null");
        // EsperaSalvoMs is a static of the form, so this value holds for every form opened in
        // these tests.
        TFrmNFSaida::EsperaSalvoMs = 0;
    }
    // Opens the form on TabSheet5 and processes events so the tab-change handling runs; the first
    // test shows that this puts QuConfig into edit.
    TFrmNFSaida* abreConfiguracoes()
    {
        TFrmNFSaida* f = abre();
        f->PageControl1->setCurrentWidget(f->TabSheet5);
        QCoreApplication::processEvents();
        return f;
    }
    static QString ini(const char* secao, const char* chave)
    {
        return TIniFile(nfsaida::ConfiguracoesDesk::arquivoIni()).ReadString(QLatin1String(secao), QLatin1String(chave), QStringLiteral("<none>"));
    }
};

TEST_F(Configuracoes, TheSaveKeepsSecretsOutOfFileAndTableAndSpeaksTls12)
{
    // 71 invoices and an NCM no product uses.
    QStringList notas;
    for (int i = 1; i <= 71; ++i)
        notas << QStringLiteral("(%1, 1, 1, 9001, '2026-03-01', 'S', 'NFE', 10, 'N')").arg(i);
    exec(QStringLiteral("insert into nfsaida (numenfs, codcli, codven, codcof, emisnfs, tiponfs, tipodoc, totnfs, cancelada) values ") +
         notas.join(u','));
    exec("insert into ncm (codncm, codigo, alinacional) values (2, '84713012', 5)");

    TFrmNFSaida* f = abreConfiguracoes();
    ASSERT_TRUE(f);
    EXPECT_TRUE(dm->QuConfig->Editing());
    f->cbSSLType->setCurrentText(QStringLiteral("LT_TLSv1"));
    digita(f->DBEdit17, QStringLiteral("senha do pfx"));
    digita(f->EdCSC, QStringLiteral("CSC-123456"));
    digita(f->DBEditIdCSC, QStringLiteral("000001"));
    digita(f->EdProxySenha, QStringLiteral("proxy secreto"));
    digita(f->EdNFEsq, QStringLiteral("7,5"));
    f->RTipoNFCE->setChecked(true);
    f->DBMemo1->setFocus();
    f->DBMemo1->setPlainText(QStringLiteral("Venda, sem \"juros\" e 'taxas'"));
    // Return in the memo moves the focus on to dxSpinTimeOut and does not add a new line.
    QTest::keyClick(f->DBMemo1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->dxSpinTimeOut);
    f->cxButton15->click();
    EXPECT_EQ(f->cxButton15->text(), QStringLiteral("Salvo"));

    EXPECT_EQ(ini("WebService", "SSLType"), QStringLiteral("LT_TLSv1"));
    EXPECT_EQ(ini("Geral", "NFEsq"), QStringLiteral("7,5"));
    EXPECT_EQ(ini("Geral", "TipoNF"), QStringLiteral("NFC"));
    QFile arquivo(nfsaida::ConfiguracoesDesk::arquivoIni());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray conteudo = arquivo.readAll();
    // The raw INI bytes are searched, so no secret may appear in any section or under any key.
    for (const char* s : {"senha do pfx", "CSC-123456", "proxy secreto"})
        EXPECT_FALSE(conteudo.contains(s)) << s;
    // SENHA and CSC stay null, while IDCSC is not a secret and is stored as typed.
    EXPECT_EQ(scalar("select concat(ifnull(SENHA, 'null'), '|', ifnull(CSC, 'null'), '|', IDCSC) from config"), QStringLiteral("null|null|000001"));
    EXPECT_EQ(SecretStore::value(QLatin1String(nfsaida::kSegredoCertificado)), QStringLiteral("senha do pfx"));
    EXPECT_EQ(SecretStore::value(QLatin1String(nfsaida::kSegredoCSC)), QStringLiteral("CSC-123456"));
    EXPECT_EQ(SecretStore::value(QLatin1String(nfsaida::kSegredoProxy)), QStringLiteral("proxy secreto"));
    // Traced: the comma becomes a period, and each double or single quote becomes a space, so "sem
    // \"juros\" e 'taxas'" becomes "sem  juros  e  taxas " with doubled spaces.
    EXPECT_EQ(scalar("select MENSAGEM from config"), QStringLiteral("Venda. sem  juros  e  taxas "));
    EXPECT_EQ(scalar("select count(*) from ncm where codigo = '84713012'"), QStringLiteral("1"));

    // The stored choice stays what the user chose; the engine is handed TLS 1.2.
    TZERuNFe nfe;
    nfsaida::ConfiguracoesDesk cfg(*dm->Connect);
    // Le reads the stored page back from config and the INI; Aplica fills only the engine settings
    // given here, and the other three slots are null.
    nfsaida::PaginaNFe pagina = cfg.Le();
    cfg.Aplica(pagina, {&nfe.Configuracoes(), nullptr, nullptr, nullptr});
    EXPECT_EQ(pagina.sslType, QStringLiteral("LT_TLSv1"));
    EXPECT_EQ(nfe.Configuracoes().WebServices().SSLType(), TSSLType::LT_TLSv1_2);

    // Reopened, the tab shows the choices and no secret: the boxes are empty and say that
    // something is kept; an empty box saved again keeps it.
    f->Close();
    QCoreApplication::processEvents();
    f = abreConfiguracoes();
    EXPECT_EQ(f->cbSSLType->currentText(), QStringLiteral("LT_TLSv1"));
    EXPECT_TRUE(f->RTipoNFCE->isChecked());
    // Each secret box comes back empty, in password mode, with a placeholder that says a value is
    // kept.
    for (QLineEdit* e : {f->DBEdit17, f->EdCSC, f->EdProxySenha}) {
        EXPECT_TRUE(e->text().isEmpty());
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        EXPECT_EQ(e->placeholderText(), QStringLiteral("(gravada)"));
    }
    // Saving with the three boxes empty must keep the stored secrets and not clear them.
    f->cxButton15->click();
    EXPECT_EQ(SecretStore::value(QLatin1String(nfsaida::kSegredoCertificado)), QStringLiteral("senha do pfx"));
    EXPECT_EQ(SecretStore::value(QLatin1String(nfsaida::kSegredoCSC)), QStringLiteral("CSC-123456"));
    foto(QStringLiteral("configuracoes.png"));
    // Leaving the tab posts the row it kept in edit.
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    EXPECT_FALSE(dm->QuConfig->Editing());
}

TEST_F(Configuracoes, ProtocolAndLibraryPresetsAndMarginDefaults)
{
    TFrmNFSaida* f = abreConfiguracoes();
    ASSERT_TRUE(f);
    // setCurrentText alone does not emit activated in Qt, so the signal is emitted by hand, as a
    // user's pick would emit it.
    auto escolhe = [](QComboBox* c, const char* texto) {
        c->setCurrentText(QLatin1String(texto));
        emit c->activated(c->currentIndex());
    };
    auto listas = [f] {
        return QStringList{f->cbSSLLib->currentText(), f->cbSSLCryptLib->currentText(), f->cbSSLHttpLib->currentText(),
                           f->cbSSLXmlSignLib->currentText()}
            .join(u' ');
    };
    struct Caso {
        const char* lista;
        const char* valor;
        const char* depois;
    };
    // Each case starts from the lists the one before left.
    const Caso casos[] = {
        {"lib", "libCapicom", "libCapicom cryOpenSSL httpOpenSSL xsLibXml2"},
        {"tipo", "LT_all", "libWinCrypt cryWinCrypt httpWinHttp xsMsXml"},
        {"tipo", "LT_TLSv1_2", "libWinCrypt cryWinCrypt httpWinHttp xsLibXml2"},
        {"tipo", "LT_SSLv3", "libWinCrypt cryWinCrypt httpWinHttp xsLibXml2"},
        {"lib", "libOpenSSL", "libOpenSSL cryOpenSSL httpOpenSSL xsLibXml2"},
        {"lib", "libCapicomDelphiSoap", "libCapicomDelphiSoap cryOpenSSL httpOpenSSL xsLibXml2"},
        {"lib", "libWinCrypt", "libWinCrypt cryWinCrypt httpWinHttp xsLibXml2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        // Each case's lib or type choice may rewrite the other three lists; the expected string is
        // cryptography, HTTP and XML signing in that order.
        escolhe(QLatin1String(c.lista) == QLatin1String("lib") ? f->cbSSLLib : f->cbSSLType, c.valor);
        EXPECT_EQ(listas(), QLatin1String(c.depois));
    }

    // All ten boxes are set to 1 so that each default button shows which boxes it resets.
    for (QLineEdit* e : {f->EdNFSup, f->EdNFInf, f->EdNFEsq, f->EdNFDir, f->EdLarguraCodPro, f->EdNFCSup, f->EdNFCInf, f->EdNFCEsq,
                         f->EdNFCDir, f->EdNFCBobina})
        e->setText(QStringLiteral("1"));
    // cxButton42 resets only the NF-e margins and code width; EdNFCSup keeps 1 until cxButton43
    // resets the NFC-e set, whose last box, the roll width, becomes 302.
    f->cxButton42->click();
    EXPECT_EQ(QStringList({f->EdNFSup->text(), f->EdNFInf->text(), f->EdNFEsq->text(), f->EdNFDir->text(), f->EdLarguraCodPro->text()}),
              QStringList({"8", "8", "6", "5,1", "60"}));
    EXPECT_EQ(f->EdNFCSup->text(), QStringLiteral("1"));
    f->cxButton43->click();
    EXPECT_EQ(QStringList({f->EdNFCSup->text(), f->EdNFCInf->text(), f->EdNFCEsq->text(), f->EdNFCDir->text(), f->EdNFCBobina->text()}),
              QStringList({"8", "8", "6", "5,1", "302"}));
    // Nothing is written before the save.
    EXPECT_EQ(ini("Geral", "NFSup"), QStringLiteral("<none>"));
}

TEST_F(Configuracoes, TheCertificateFileIsKeptProtectedWithoutCopiesAndItsExpiryRecorded)
{
    test::IcpTestAuthority ac;
    test::A1Options opcoes;
    opcoes.validDays = 200;
    // A test authority issues an A1 PFX with password "1234" that is valid for 200 days.
    const QByteArray pfx = ac.issueA1(QStringLiteral("1234"), opcoes);
    const QString caminho = test::workDir() + QStringLiteral("/empresa.pfx");
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pfx);
    }
    TFrmNFSaida* f = abreConfiguracoes();
    ASSERT_TRUE(f);
    // The scripted file dialog answers the next file request with this path; the caption and kind
    // are checked afterwards.
    dialogs.chooseFile(caminho);
    f->cxButton10->click();
    EXPECT_EQ(dialogs.last().kind, ScriptedDialogs::Kind::File);
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Selecione o Certificado"));
    EXPECT_EQ(scalar("select concat(CAMINHO, '|', ifnull(CERT, 'null')) from config"), caminho + QStringLiteral("|null"));
    // The chosen file's exact bytes are kept in protected storage, while CERT in config stays
    // null.
    EXPECT_EQ(nfsaida::ConfiguracoesDesk::PFXGuardado(), pfx);
    for (const char* copia : {"c:\\Zedmar\\Certificado.pfx", "c:\\Zedmar\\data5\\Certificado.pfx"})
        EXPECT_FALSE(QFile::exists(ProgramHome::resolve(QLatin1String(copia)))) << copia;

    // The picker lists the kept certificate; its serial chosen, the save records the expiry,
    // also once the file is gone.
    digita(f->DBEdit17, QStringLiteral("1234"));
    f->cxButton15->click();
    // With the file deleted, the picker and the expiry can only come from the protected bytes.
    QFile::remove(caminho);
    QString listado;
    // Replaces the modal certificate picker: it records the serial in the first row, selects that
    // row and reports OK.
    f->mostraSeletorCertificado = [&listado](desktools::TFrmSelecionarCertificado& p) {
        listado = p.StringGrid1->rowCount() > 0 ? p.StringGrid1->item(0, 0)->text() : QString();
        p.StringGrid1->setCurrentCell(0, 0);
        return int(mrOk);
    };
    f->cxButton18->click();
    ASSERT_FALSE(listado.isEmpty());
    EXPECT_EQ(scalar("select NSERIE from config"), listado);
    f->cxButton15->click();
    // The certificate was issued now (the real clock) for 200 days.
    const QString vence = scalar("select VENCCERT from config");
    // Either the local or the UTC date is accepted, since the certificate's start date may fall on
    // either side of midnight; VENCCERT reads back as dd/MM/yyyy, just as 2030-01-01 reads
    // 01/01/2030 below.
    EXPECT_TRUE(vence == QDate::currentDate().addDays(200).toString(QStringLiteral("dd/MM/yyyy")) ||
                vence == QDateTime::currentDateTimeUtc().date().addDays(200).toString(QStringLiteral("dd/MM/yyyy")))
        << vence.toStdString();

    // A password that no longer opens it keeps the date recorded before.
    exec("update config set VENCCERT = '2030-01-01'");
    // With the wrong password the certificate cannot be opened, so the save leaves the earlier
    // expiry unchanged.
    digita(f->DBEdit17, QStringLiteral("errada"));
    f->cxButton15->click();
    EXPECT_EQ(scalar("select VENCCERT from config"), QStringLiteral("01/01/2030"));
}

TEST_F(Configuracoes, TheExpiryWarningComesOnceADay)
{
    struct Caso {
        int dias;               ///< days from today to the expiry
        const char* avisoCert;  ///< date of the last warning
        const char* mensagem;   ///< expected message, empty for none
        bool video;             ///< the video is offered
        bool registra;          ///< AVISOCERT becomes today
    };
    // The expected records assume Clock::today() is 2026-03-10: the warning comes from 10 days
    // before expiry, is skipped when AVISOCERT is already today, and offers the video from 3 days
    // before.
    const Caso casos[] = {
        {11, nullptr, "", false, false},
        {10, nullptr, "Seu Certificado Digital irá vencer em 10 dias;", false, true},
        {10, "2026-03-10", "", false, true},
        {3, "2026-03-09", "Seu Certificado Digital irá vencer em 3 dias;", true, true},
        {0, nullptr, "Seu Certificado Digital irá vencer em 0 dias;", true, true},
        {-1, nullptr, "Seu Certificado Digital encontra-se vencido, nenhuma nota poderá ser emitida ou cancelada.", true, true},
        {-1, "2026-03-10", "", false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dias);
        // The expiry is written as an ISO date relative to Clock::today(); AVISOCERT is either a
        // quoted date or SQL null.
        exec(QStringLiteral("update config set NSERIE = '0A1B', CAMINHO = null, VENCCERT = '%1', AVISOCERT = %2")
                 .arg(Clock::today().addDays(c.dias).toString(Qt::ISODate),
                      c.avisoCert ? QStringLiteral("'%1'").arg(QLatin1String(c.avisoCert)) : QStringLiteral("null")));
        // Both logs are cleared so that each case counts only the dialogs and links of its own
        // opening.
        dialogs.clear();
        services->opened.clear();
        if (c.video)
            dialogs.answer(MsgResult::Yes);
        TFrmNFSaida* f = abre();
        ASSERT_TRUE(f);
        const QStringList vistas = dialogs.messages();
        const QString mensagem = QString::fromUtf8(c.mensagem);
        if (mensagem.isEmpty()) {
            // Besides the exact text, no other dialog may mention the certificate at all.
            EXPECT_TRUE(vistas.filter(QStringLiteral("Certificado Digital")).isEmpty()) << vistas.join(u'|').toStdString();
        } else {
            EXPECT_TRUE(!vistas.isEmpty() && vistas.first().startsWith(mensagem)) << vistas.join(u'|').toStdString();
        }
        EXPECT_EQ(vistas.filter(QStringLiteral("vídeo explicativo")).size(), c.video ? 1 : 0);
        EXPECT_EQ(services->opened.size(), c.video ? 1 : 0);
        if (c.video && !services->opened.isEmpty()) {
            EXPECT_TRUE(services->opened.first().toString().endsWith(QStringLiteral("certificado-serie")));
        }
        const QString aviso = scalar("select ifnull(AVISOCERT, 'null') from config");
        EXPECT_EQ(aviso, c.registra ? QStringLiteral("2026-03-10") : QString(c.avisoCert ? QLatin1String(c.avisoCert) : QLatin1String("null")));
        // The form is closed so that the next case's abre() runs the expiry check again from
        // scratch.
        f->Close();
        QCoreApplication::processEvents();
    }
}

TEST_F(Configuracoes, TheCreditMessageOpensOnlyWithARateAndCanBeSwitchedOff)
{
    TFrmNFSaida* f = abreConfiguracoes();
    ASSERT_TRUE(f);
    // Leaving the rate with 0 opens nothing.
    digita(f->fcCalcEdit10, QStringLiteral("0"));
    // Moving the focus to the memo makes the rate box lose focus, which runs the handling of the
    // rate that was left.
    f->DBMemo1->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(scalar("select ifnull(MSGDADOSNFE, 'null') from config"), QStringLiteral("null"));

    // With 1,25 and no message, the default text is stored before the editor opens.
    bool aberto = false;
    QString textoNoEditor;
    digita(f->fcCalcEdit10, QStringLiteral("1,25"));
    // The single shot runs inside the editor's modal loop, so it sees the window open, reads its
    // text and closes it.
    QTimer::singleShot(0, [&] {
        auto* janela = desktools::FrmMsgDadosNFE();
        aberto = janela->isVisible();
        textoNoEditor = janela->DBMemo1->toPlainText();
        janela->Close();
    });
    f->DBMemo1->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(textoNoEditor.startsWith(QStringLiteral("Aproveitamento de crédito de ICMS no valor de VVALOR")));
    // The default text is already stored in config when the editor opens, because the editor shows
    // it.
    EXPECT_TRUE(scalar("select MSGDADOSNFE from config").endsWith(QStringLiteral("nos termos do artigo 23 da LC123 de 14/02/2006.")));
    EXPECT_EQ(scalar("select ALIQUOTADADOSNFE from config"), QStringLiteral("1,25"));

    // "-": a No keeps the rate, a Yes sets it to 0.
    dialogs.answer(MsgResult::No);
    // cxButton41 asks before clearing: No leaves the rate at 1,25, and Yes sets it to 0.
    f->cxButton41->click();
    EXPECT_EQ(scalar("select ALIQUOTADADOSNFE from config"), QStringLiteral("1,25"));
    dialogs.answer(MsgResult::Yes);
    f->cxButton41->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Gostaria de desativar a mensagem de Crédito de ICMS ?"));
    EXPECT_EQ(scalar("select ALIQUOTADADOSNFE from config"), QStringLiteral("0"));
}

} // namespace

// The month's XML export: counts and lists, the folders per type with cancelled notes and
// their events, notes rebuilt from the stored text, the archives made by the archiver (run
// for real and opened to check what they hold), the copies, the hand-over to the XML e-mail
// dialog and the export date that the login's reminder reads.

#include "fiscal/desk/tools/UExportaXML.h"

#include "tools/DeskToolsFixture.h"

#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>

using namespace zedmar;
using namespace zedmar::desktools;

namespace {

// This key belongs to the note held in nfeproc-400.xml. Note 103 uses it so the rebuilt file's
// name can be predicted.
const QString kChaveTexto = QStringLiteral("35240111222333000181550010000001231123456705"); // the stored text's own key

// Builds a 44-character key from a fixed 30-digit prefix, n padded to four digits, "100000" and n
// again. For example, chave(4) ends in "0004100000" + "0004". Values of n above 9999 would make
// the key longer.
QString chave(int n)
{
    const QString numero = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    return QStringLiteral("352605112223330001815500100000") + numero + QStringLiteral("100000") + numero;
}

// Reads the sample processed note from the source tree named by ZEDMAR_SOURCE_ROOT. If the file
// cannot be opened the text is empty.
QString textoDaNota()
{
    QFile f(qEnvironmentVariable("ZEDMAR_SOURCE_ROOT") + QStringLiteral("/tests/fiscal/nfe/model/nfeproc-400.xml"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Writes a file at a Windows-style program path, after ProgramHome::resolve maps it to a real
// location, creating its folders first. ASSERT_TRUE inside this void helper ends only the helper,
// not the calling test.
void escreve(const QString& caminhoDoSistema, const QByteArray& conteudo)
{
    const QString caminho = ProgramHome::resolve(caminhoDoSistema);
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write(conteudo);
}

/// The names inside an archive, as the archiver lists them.
QStringList conteudo(const QString& zip)
{
    // Runs the archiver's technical listing, keeps each "Path = " line and drops the archive's own
    // entry ending in .zip. mid(7) skips the seven characters of "Path = ". Sorting makes the
    // result comparable with a sorted expected list whatever order the archiver uses.
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("7zz")), {QStringLiteral("l"), QStringLiteral("-slt"), zip});
    p.waitForFinished();
    QStringList nomes;
    for (const QString& linha : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (linha.startsWith(QLatin1String("Path = ")) && !linha.endsWith(QLatin1String(".zip")))
            nomes << linha.mid(7).trimmed();
    nomes.sort();
    return nomes;
}

// Fixture for the export tests. The clock is fixed at 3 June 2026, 09:00, and the last export is
// recorded as 31 January. The XML e-mail dialog is replaced by a recorder of each hand-over.
struct ExportaXML : test::DeskToolsFixture {
    ExportaXML() : DeskToolsFixture(QStringLiteral("exportaxml")) {}
    void SetUp() override
    {
        DeskToolsFixture::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 6, 3), QTime(9, 0)));
        exec("delete from nfentrada");
        exec("delete from fornecedor");
        // EXPXMLMES starts at a known date, so a test can tell whether an export was recorded. The
        // mail user is null unless a test sets it.
        exec("update config set EXPXMLMES = '2026-01-31', EMAILUSER = null");
        exec("update empresa set CNPEMP = '11222333000181', NOMEMP = 'COMERCIO DE MATERIAIS DE CONSTRUCAO BOA VISTA LTDA'");
        exec("insert into cliente (CODCLI, NOMCLI) values (1, 'CLIENTE UM')");
        exec("insert into fornecedor (CODFOR, FANFOR) values (1, 'DISTRIBUIDORA')");
        dm->QuConfig->Close();
        dm->QuConfig->Open();
        // The real archiver when the machine has it: the archives are opened afterwards.
        services->onRun = [](const RecordingSystemServices::Started& s) { return DesktopServices().runProgram(s.program, s.arguments, 60000); };
        // Appends one entry per hand-over: the subject and archive path the form exposes at that
        // moment.
        TFrmExportaXML::DialogoEmailXML() = [this] { emails << QStringList{TFrmExportaXML::AssuntoEmail(), TFrmExportaXML::ArquivoZip()}; };
    }
    void TearDown() override
    {
        // The static hook captures this fixture. It is cleared so that nothing can call into a
        // destroyed fixture after the test.
        TFrmExportaXML::DialogoEmailXML() = nullptr;
        DeskToolsFixture::TearDown();
    }
    // Inserts an outgoing note for customer 1 with total 100. IDNFE is built from the key, or left
    // empty when the key is empty. arqxml is stored as UTF-8 bytes for notes rebuilt from text.
    void nota(int numero, const QString& tipodoc, const QDate& emissao, const QString& ch, const char* protocolo,
              const char* cancelada, const QString& arqxml = {})
    {
        TADOQuery q(nullptr, dm->Connect);
        q.SQL.Add("insert into nfsaida (NUMENFS, TIPODOC, CODCLI, EMISNFS, TOTNFS, CHAVENFS, IDNFE, PROTOCOLONFE, CANCELADA, ARQXML)"
                  " values (:n, :t, 1, :e, 100, :c, :i, :p, :x, :a)");
        q.ParamByName("n").setValue(numero);
        q.ParamByName("t").setValue(tipodoc);
        q.ParamByName("e").setValue(emissao);
        q.ParamByName("c").setValue(ch);
        q.ParamByName("i").setValue(ch.isEmpty() ? QString() : QStringLiteral("c:\\Zedmar\\nfe\\") + ch + QStringLiteral("-nfe.xml"));
        q.ParamByName("p").setValue(QString::fromLatin1(protocolo));
        q.ParamByName("x").setValue(QString::fromLatin1(cancelada));
        q.ParamByName("a").setValue(arqxml.toUtf8());
        q.ExecSQL();
    }
    // Inserts a purchase from supplier 1 dated 20 May 2026 with total 50. It carries the sample
    // note's text.
    void compra(int numero, const QString& ch)
    {
        TADOQuery q(nullptr, dm->Connect);
        q.SQL.Add("insert into nfentrada (NUMENFE, CODFOR, EMISNFE, TOTNFE, CHAVE, ARQXML) values (:n, 1, '2026-05-20', 50, :c, :a)");
        q.ParamByName("n").setValue(numero);
        q.ParamByName("c").setValue(ch);
        q.ParamByName("a").setValue(textoDaNota().toUtf8());
        q.ExecSQL();
    }
    TFrmExportaXML* abreForm()
    {
        auto* f = new TFrmExportaXML(principal);
        // Processing events lets the form finish its start-up before the test reads counts and
        // controls.
        QCoreApplication::processEvents();
        return f;
    }
    QString local(const char* caminho) { return ProgramHome::resolve(QString::fromUtf8(caminho)); }
    QList<QStringList> emails;
};

TEST_F(ExportaXML, LastDayOfTheMonthIsADate)
{
    // Each case pairs a date with its month's last day. February 2028 is a leap month, so it gives
    // 29.
    const std::pair<QDate, int> casos[] = {{QDate(2026, 2, 10), 28}, {QDate(2028, 2, 1), 29}, {QDate(2026, 4, 30), 30}, {QDate(2026, 12, 1), 31}};
    for (const auto& [data, dia] : casos)
        EXPECT_EQ(TFrmExportaXML::UltimoDiaMes(data), dia) << data.toString().toStdString();
}

TEST_F(ExportaXML, MonthWithNFeAndPurchasesExportsBothArchivesAndHandsEachToTheMail)
{
    // This test opens the archives, so it needs the real archiver.
    if (QStandardPaths::findExecutable(QStringLiteral("7zz")).isEmpty())
        GTEST_SKIP() << "7-Zip (7zz) is not installed";
    const QDate maio(2026, 5, 10);
    nota(101, "NFE", maio, chave(1), "135260000000001", "N");
    nota(102, "NFE", maio, chave(2), "135260000000002", "N");
    nota(103, "NFE", maio, kChaveTexto, "135260000000003", "N", textoDaNota());
    // Note 104 is cancelled.
    nota(104, "NFE", maio, chave(4), "135260000000004", "S");
    nota(105, "NFE", maio, chave(5), "", "N");               // key without protocol: listed only
    nota(106, "NFE", maio, QString(), "", "N");              // never authorised: neither counted nor listed
    // Note 107 falls on 30 April, outside the month being exported.
    nota(107, "NFE", QDate(2026, 4, 30), chave(7), "135260000000007", "N");
    // Note 1 has both a processed and a plain file, and only the processed one is archived. Note 2
    // has only the plain file. Note 3 has no file and is rebuilt from its text. Note 4 is
    // cancelled and has an event under cce.
    escreve(QStringLiteral("c:\\Zedmar\\nfe\\") + chave(1) + QStringLiteral("-procNfe.xml"), "<nfeProc>1</nfeProc>");
    escreve(QStringLiteral("c:\\Zedmar\\nfe\\") + chave(1) + QStringLiteral("-nfe.xml"), "<NFe>1</NFe>");
    escreve(QStringLiteral("c:\\Zedmar\\nfe\\") + chave(2) + QStringLiteral("-nfe.xml"), "<NFe>2</NFe>");
    escreve(QStringLiteral("c:\\Zedmar\\nfe\\") + chave(4) + QStringLiteral("-nfe.xml"), "<NFe>4</NFe>");
    escreve(QStringLiteral("c:\\Zedmar\\nfe\\") + chave(4) + QStringLiteral("-procNfe.xml"), "<nfeProc>4</nfeProc>");
    escreve(QStringLiteral("c:\\Zedmar\\nfe\\cce\\110111") + chave(4) + QStringLiteral("01-procEventoNFe.xml"), "<evento/>");
    compra(501, chave(51));
    compra(502, chave(52));
    // A mail user is set, and with it each archive is handed to the mail dialog.
    exec("update config set EMAILUSER = 'loja@exemplo.com.br'");
    dm->QuConfig->Close();
    dm->QuConfig->Open();

    TFrmExportaXML* f = abreForm();
    // 3 June minus 28 days is 6 May, so May 2026 is the month worked on.
    EXPECT_EQ(f->MonthCalendar1->selectedDate(), QDate(2026, 5, 6)) << "today minus 28 days";
    // The four counted are 101, 102, 103 and 105. Note 104 is cancelled, 106 has no key and 107 is
    // in April.
    EXPECT_EQ(f->ContaNFe(), 4) << "a note with a key but no protocol is counted";
    EXPECT_EQ(f->ContaNFCe(), 0);
    EXPECT_EQ(f->ContaEntradas(), 2);
    EXPECT_TRUE(f->CxNFE->isChecked());
    EXPECT_EQ(f->CxNFE->text(), QStringLiteral("NF-e (4)"));
    // Totals follow the counts: four notes of 100 give 400,00, and two purchases of 50 give
    // 100,00.
    EXPECT_EQ(f->PanelMensagem->text(),
              QStringLiteral("NF-e:  4  -  R$ 400,00   |   NFC-e:  0  -  R$ 0,00   |   Entradas:  2  -  R$ 100,00"));
    // The five rows are notes 101 to 105.
    EXPECT_EQ(f->RxDBGrid2->model()->rowCount(), 5) << "cancelled and unprotocolled notes are listed";
    principal->resize(1366, 768);
    screenshot(principal, QStringLiteral("exporta-xml"));

    const QString copias = test::workDir() + QStringLiteral("/copias-exporta");
    QDir(copias).removeRecursively();
    QDir().mkpath(copias);
    // The choices are answered in order: the first names the NF-e copy, the second the purchases
    // copy.
    dialogs.chooseFile(copias + QStringLiteral("/NOTAS.ZIP"));
    dialogs.chooseFile(copias + QStringLiteral("/compras"));
    clica(f, "cxSelecionar");

    // The month's folder is named 05_2026. The cancelled note and its event go under Canceladas,
    // and note 105, which has no file, is absent.
    const QString nfe = local("c:\\Zedmar\\nfe\\nfe\\05_2026");
    QStringList esperado{QStringLiteral("Canceladas"), QStringLiteral("Canceladas/110111") + chave(4) + QStringLiteral("01-procEventoNFe.xml"),
                           QStringLiteral("Canceladas/") + chave(4) + QStringLiteral("-nfe.xml"), chave(1) + QStringLiteral("-procNfe.xml"),
                           chave(2) + QStringLiteral("-nfe.xml"), kChaveTexto + QStringLiteral("-nfe.xml")};
    esperado.sort();
    EXPECT_EQ(conteudo(nfe + QStringLiteral("/05_2026.zip")), esperado);
    EXPECT_TRUE(QFile::exists(local("c:\\Zedmar\\nfe\\35240111222333000181550010000001231123456705-nfe.xml")))
        << "the note is rebuilt from its stored text in the NF-e folder";
    const QString entradas = local("c:\\Zedmar\\nfe\\entradas\\05_2026");
    EXPECT_EQ(conteudo(entradas + QStringLiteral("/05_2026.zip")),
              (QStringList{chave(51) + QStringLiteral("-nfe.xml"), chave(52) + QStringLiteral("-nfe.xml")}));
    // "NOTAS.ZIP" does not end in lower-case ".zip", so ".zip" is appended to it.
    EXPECT_TRUE(QFile::exists(copias + QStringLiteral("/NOTAS.ZIP.zip"))) << "the extension test is case-sensitive";
    EXPECT_TRUE(QFile::exists(copias + QStringLiteral("/compras.zip")));

    ASSERT_EQ(emails.size(), 2) << dialogs.messages().join(u'|').toStdString();
    // The subject holds the month, the CNPJ in formatted form, and the company name shortened to
    // "COMERCIO DE MATERIAIS DE CONSTRUCAO".
    EXPECT_EQ(emails[0][0], QStringLiteral("NF-e(s) do mês 05/2026 | 11.222.333/0001-81 | COMERCIO DE MATERIAIS DE CONSTRUCAO"));
    EXPECT_EQ(emails[0][1], copias + QStringLiteral("/NOTAS.ZIP.zip"));
    EXPECT_EQ(emails[1][0], QStringLiteral("Notas de Compra do mês 05/2026 | 11.222.333/0001-81 | COMERCIO DE MATERIAIS DE CONSTRUCAO"));
    EXPECT_EQ(emails[1][1], copias + QStringLiteral("/compras.zip"));
    // The recorded export date is the fixed today, not the exported month.
    EXPECT_EQ(scalar("select date_format(EXPXMLMES, '%Y-%m-%d') from config"), QStringLiteral("2026-06-03"));
    EXPECT_TRUE(dialogs.messages().filter(QStringLiteral("não encontrado")).isEmpty()) << dialogs.messages().join(u'|').toStdString();
    ASSERT_EQ(services->ran.size(), 2);
    // The archiver gets resolved paths, so its arguments hold no backslash.
    EXPECT_FALSE(services->ran[0].arguments.join(u' ').contains(u'\\')) << "no system path reaches the archiver";
}

TEST_F(ExportaXML, AFailingArchiverLeavesTheMonthUnrecorded)
{
    nota(101, "NFE", QDate(2026, 5, 10), chave(1), "135260000000001", "N");
    escreve(QStringLiteral("c:\\Zedmar\\nfe\\") + chave(1) + QStringLiteral("-nfe.xml"), "<NFe>1</NFe>");
    // With onRun cleared the recorder runs nothing. It returns runResult, here exit code 2.
    services->onRun = nullptr;
    services->runResult = 2;
    TFrmExportaXML* f = abreForm();
    clica(f, "cxSelecionar");
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Não foi possível compactar os arquivos das NF-e"))) << dialogs.last().text.toStdString();
    // A failed compression keeps the old date and hands nothing to the mail dialog.
    EXPECT_EQ(scalar("select date_format(EXPXMLMES, '%Y-%m-%d') from config"), QStringLiteral("2026-01-31"));
    EXPECT_TRUE(emails.isEmpty());

    // NotStarted stands for an archiver that could not be launched, which gives a "not found"
    // message instead.
    services->runResult = process::NotStarted;
    clica(f, "cxSelecionar");
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("não foi encontrado"))) << dialogs.last().text.toStdString();
    EXPECT_EQ(scalar("select date_format(EXPXMLMES, '%Y-%m-%d') from config"), QStringLiteral("2026-01-31"));
}

TEST_F(ExportaXML, WhatIsExportedFollowsTheListedDocuments)
{
    // Every NF-e of May cancelled: none counted, yet their files and events go to the accountant.
    nota(101, "NFE", QDate(2026, 5, 10), chave(1), "135260000000001", "S");
    escreve(QStringLiteral("c:\\Zedmar\\nfe\\") + chave(1) + QStringLiteral("-nfe.xml"), "<NFe>1</NFe>");
    nota(201, "NFC", QDate(2026, 5, 11), chave(21), "135260000000021", "N");
    services->onRun = [this](const RecordingSystemServices::Started& s) {
        QFile zip(s.arguments.at(3));
        zip.open(QIODevice::WriteOnly);
        zip.write("PK");
        return 0;
    };
    TFrmExportaXML* f = abreForm();
    EXPECT_EQ(f->ContaNFe(), 0);
    EXPECT_EQ(f->ContaNFCe(), 1);
    // NFC-e is preselected because 0 NF-e is fewer than 1 NFC-e.
    EXPECT_TRUE(f->CxNFCE->isChecked()) << "fewer NF-e than NFC-e";
    // Clicking NF-e ticks it as well, so both types are exported, giving two archiver runs.
    f->CxNFE->click();
    clica(f, "cxSelecionar");
    // The cancelled note is still copied, under Canceladas.
    EXPECT_TRUE(QFile::exists(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe\\nfe\\05_2026\\Canceladas\\") + chave(1) + QStringLiteral("-nfe.xml"))));
    ASSERT_EQ(services->ran.size(), 2) << "NF-e, then NFC-e";
    // The second run's archive sits under the nfc folder for the same month.
    EXPECT_TRUE(services->ran[1].arguments.at(3).contains(QLatin1String("/nfc/05_2026/")));
    EXPECT_EQ(scalar("select date_format(EXPXMLMES, '%Y-%m-%d') from config"), QStringLiteral("2026-06-03"));

    // A month with nothing to hand over says so and records nothing.
    exec("update config set EXPXMLMES = '2026-01-31'");
    // Selecting March and calling the click handler recounts for a month with no documents.
    f->MonthCalendar1->setSelectedDate(QDate(2026, 3, 15));
    f->MonthCalendar1Click();
    clica(f, "cxSelecionar");
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Nenhuma nota (NF-e/NFC-e/Entrada) foi encontrada neste período (março)."));
    EXPECT_EQ(scalar("select date_format(EXPXMLMES, '%Y-%m-%d') from config"), QStringLiteral("2026-01-31"));
}

TEST_F(ExportaXML, EqualCountsChooseNFCeAndTheMenuOpensTheForm)
{
    // One NF-e and one NFC-e in May: with equal counts the form chooses NFC-e.
    nota(101, "NFE", QDate(2026, 5, 10), chave(1), "1", "N");
    nota(201, "NFC", QDate(2026, 5, 11), chave(21), "2", "N");
    registerDeskToolsForms();
    principal->MenuItem(QStringLiteral("ExportarNFeEmitidas1"))->Click();
    // The form opened by the menu is found through the catalog by class name.
    auto* f = dynamic_cast<TFrmExportaXML*>(FormCatalog::instance().openForm(QStringLiteral("TFrmExportaXML")));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->CxNFCE->isChecked());
    EXPECT_EQ(f->Escolhido(), TipoXML::NFCe);
}

} // namespace

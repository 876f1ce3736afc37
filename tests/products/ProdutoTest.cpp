// The product register offscreen on the real database: new products and their first log line,
// the change log of later saves, deletions, photos with their stored copy and thumbnail, the
// package conversion, attachments, the search list and its memory, and the shell's tax window
// leaving a product being typed alone.

#include "registers/RegistersFixture.h"

#include "products/register/ProdutoArquivos.h"
#include "products/register/UProduto.h"
#include "products/register/UProdutoSatelites.h"

#include "app/FrmPrincipal.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TMenuItem.h"
#include "platform/services/Session.h"
#include "registers/UProdutoConfig.h"
#include "support/RecordingSystemServices.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

using namespace zedmar;
using namespace zedmar::test;

// Gives gtest a printer for QString so failed comparisons show the text in quotes rather than raw
// bytes; gtest finds a PrintTo overload for the value's type by itself.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The full texts the register stores in its tax fields; the fixture writes kCst00 and kPis01 into
// the company row and the first test expects them copied into a new product.
const QString kOrigem0 = QStringLiteral("0 - Nacional, exceto as indicadas nos códigos 3 a 5;");
const QString kCst00 = QStringLiteral("00 - Tributada integralmente;");
// kPis01 serves as both the PIS and the COFINS default: SetUp writes it into CSTPIS and CSTCOFINS
// alike, so a new product gets the same text in PIS and COFINS.
const QString kPis01 = QStringLiteral("01 Op.Trib. (BC = valor da op. alíq. normal (cumulativo/não cumulativo)");

// Fixture for the product register: every test starts from an empty home folder, a fixed clock,
// emptied product tables, one unit, section and group with code 1, two CFOP rows and a user with
// all product rights.
class Produto : public RegisterTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, since every step below goes through the database through
        // exec and DM().
        RegisterTest::SetUp();
        home = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/produto");
        // The home folder is wiped and made again so files left by an earlier test never show up,
        // above all in the write-back test that lists every file below home.
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        // System paths such as C:\Zedmar\Fotos are mapped below this folder, so photos,
        // attachments and ini files land in the test's own tree.
        ProgramHome::setRoot(home);
        // The fixed clock makes the time stamp in each expected log line, the ULTALTPREPRO date
        // and the ATUALIZAFOTOREDE suffix predictable.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
        // Espera becomes a no-op; TotalProdutos reports 10 products, well under the 1000 above
        // which the search list gets its "limit 150".
        TFrmProduto::Espera = [](int) {};
        TFrmProduto::TotalProdutos = [] { return 10; };
        for (const char* table : {"produto", "produtofoto", "logproduto", "cof", "grupo", "secao", "unidade"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        // Resetting the counter makes the first new product code 1; it is not reset again when a
        // test deletes, which is what the deletion test checks.
        exec(QStringLiteral("alter table produto AUTO_INCREMENT = 1"));
        // CFOP rows 1 and 2 are named by config.cof1 and cof2, which turn into the CFOP1 = 1 and
        // CFOP2 = 2 defaults of a new product.
        exec(QStringLiteral("insert into cof (CODCOF, COFCOF, DESCOF) values (1, 5102, 'Venda'), (2, 6102, 'Venda fora')"));
        exec(QStringLiteral("update config set cof1 = 1, cof2 = 2, AVISOPRODUTO = 9, AUTOPECAS = 'N', ATACADO = 'N', "
                            "ESTNEGATIVO = 'N', PRODUCAO = 'N'"));
        // arg(kCst00, kPis01) fills %1 with the ICMS text and both %2 with the PIS text, so CSTPIS
        // and CSTCOFINS hold the same value.
        exec(QStringLiteral("update empresa set CSOSN = '102', CSTICMS = '%1', CSTPIS = '%2', CSTCOFINS = '%2', "
                            "ALIPISEMP = 0.65, ALICOFINSEMP = 3")
                 .arg(kCst00, kPis01));
        // Code 1 for unit, section and group matches the 1, 1, 1 that antigo writes, so inserted
        // products point at real rows.
        exec(QStringLiteral("insert into unidade (CODUNI, DESUNI) values (1, 'UN')"));
        exec(QStringLiteral("insert into secao (CODSEC, DESSEC) values (1, 'GERAL')"));
        exec(QStringLiteral("insert into grupo (CODGRU, DESGRU, CODSEC) values (1, 'GERAL', 1)"));
        // LOGUSU is the name that shows up in log lines; PRODUTO5 gates deletion and PRODUTO2
        // gates clearing a supplier pair, as the tests below show by taking them away.
        usuario(QStringLiteral("LOGUSU = 'ANA', PRODUTO = 'S', PRODUTO2 = 'S', PRODUTO5 = 'S'"));
        // Each query gets its design SQL back before opening, so SQL that an earlier form changed,
        // such as the search "limit 150", does not carry over.
        for (const char* query : {"QuConfig", "QuEmpresa", "QuUnidade", "QuCOF", "QuSecao", "QuGrupoDetalhe", "QuProduto"}) {
            DM()->RestoreDesignSQL(QLatin1String(query));
            DM()->Query(QLatin1String(query))->Open();
        }
    }

    void TearDown() override
    {
        // Clock and home root go back to normal after the base tear-down, so code outside these
        // tests sees the real time and the real folders.
        RegisterTest::TearDown();
        Clock::reset();
        ProgramHome::setRoot(QString());
    }

    static void usuario(const QString& assignments)
    {
        // Changes only the row of the session's current user; tests call it with the form already
        // open, and the form's checks see the new rights at the next action.
        exec(QStringLiteral("update usuario set ") + assignments + QStringLiteral(" where codusu = %1").arg(Session::current().user()));
    }

    /// A product registered on an earlier day.
    static void antigo(int codpro, const QString& ide, const QString& des, double qtd, double preco)
    {
        // QString::arg fills the lowest free placeholder: arg(codpro) fills %1, arg(ide, des)
        // fills %2 (used twice, for IDEPRO and CODIGO) and %3, then %4 and %5 take quantity and
        // price. ADMPRO falls before the fixed clock's day, so later saves write change lines
        // instead of the first-save line.
        exec(QStringLiteral("insert into produto (CODPRO, IDEPRO, CODIGO, DESPRO, CODUNI, CODSEC, CODGRU, QTDPRO, PREPRO, "
                            "CUSPRO, ADMPRO, INVISIVEL) values (%1, '%2', '%2', '%3', 1, 1, 1, %4, %5, 0, '2024-01-10', 'N')")
                 .arg(codpro)
                 .arg(ide, des)
                 .arg(qtd)
                 .arg(preco));
    }

    TFrmProduto* abre()
    {
        // QuProduto gets its design SQL back and is reopened before the form is built, so a new
        // form never starts from the search SQL of one opened before.
        DM()->RestoreDesignSQL(QStringLiteral("QuProduto"));
        DM()->QuProduto->Open();
        // The form has no parent; tests that open it more than once delete it themselves before
        // calling abre again.
        form = new TFrmProduto(nullptr);
        form->resize(1366, 768);
        activate(form);
        return form;
    }

    // Looks up a named child of the open form and records a failure if it is missing, yet still
    // returns the null pointer.
    template <typename W>
    W* w(const char* name) const
    {
        W* found = form->findChild<W*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static QStringList logs()
    {
        TADOQuery q(nullptr, DM()->Connect);
        // Joins each log line to its stock as "LOG # QTDPRO" in codlog order, so one list
        // comparison checks the text, the quantity and the order of the lines.
        q.SQL.Add(QStringLiteral("select concat(LOG, ' # ', QTDPRO) as l from logproduto order by codlog"));
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.FieldByName(QStringLiteral("l"))->AsString();
        return out;
    }

    /// Writes a file below the home folder for a system path and gives its local path.
    QString arquivo(const QString& systemPath, const QByteArray& bytes) const
    {
        // resolveForWrite maps the system path below the home root; the test then puts the bytes
        // there as if the user had the file on that drive.
        const QString local = ProgramHome::resolveForWrite(systemPath);
        QFile f(local);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return local;
    }

    static QByteArray jpeg(int width, int height)
    {
        // A one-colour picture saved at quality 80 compresses very small, so even 4000 x 3000
        // stays under the 1,000,000-byte limit the photo test asserts.
        QImage img(width, height, QImage::Format_RGB888);
        img.fill(QColor(40, 120, 200));
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPEG", 80);
        return bytes;
    }

    QString home;
    TFrmProduto* form = nullptr;
    // Records the URLs the register hands to the system for opening, so tests can check what was
    // opened without launching anything.
    RecordingSystemServices services;
};

TEST_F(Produto, NewProductInEmptyTableTakesDefaultsAndLogsItsFirstSave)
{
    abre();
    // On an empty table the new product's IDEPRO and CODIGO both come out as 1, and the tax fields
    // take the config and company defaults set in SetUp.
    form->Inserir();
    EXPECT_EQ(DM()->QuProduto->FieldByName(QStringLiteral("IDEPRO"))->AsString(), QStringLiteral("1"));
    EXPECT_EQ(DM()->QuProduto->FieldByName(QStringLiteral("CODIGO"))->AsString(), QStringLiteral("1"));
    EXPECT_EQ(DM()->QuProduto->FieldByName(QStringLiteral("ORIGEM"))->AsString(), kOrigem0);
    EXPECT_EQ(DM()->QuProduto->FieldByName(QStringLiteral("CFOP1"))->AsInteger(), 1);
    EXPECT_EQ(DM()->QuProduto->FieldByName(QStringLiteral("CFOP2"))->AsInteger(), 2);
    EXPECT_EQ(DM()->QuProduto->FieldByName(QStringLiteral("CST"))->AsString(), kCst00);
    EXPECT_EQ(DM()->QuProduto->FieldByName(QStringLiteral("PIS"))->AsString(), kPis01);
    EXPECT_EQ(DM()->QuProduto->FieldByName(QStringLiteral("COFINS"))->AsString(), kPis01);
    // The comma and the double quote are there to show how the log line rewrites them.
    typeInto(form->DBEditDESPRO, QStringLiteral("PARAFUSO, 3\" INOX"));
    typeInto(form->DBEditQTDPRO, QStringLiteral("4"));
    // A comma decimal, as typed in the register's locale.
    typeInto(form->DBEditPREPRO, QStringLiteral("2,50"));
    // F6 saves: the test expects no dialog, one row and MOBILEATUALIZA set to S.
    press(form, Qt::Key_F6);
    EXPECT_EQ(dialogs.messages(), QStringList{});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produto")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select MOBILEATUALIZA from produto")), QStringLiteral("S"));
    // Quotes become blanks and commas points in the line; the stock is its quantity.
    EXPECT_EQ(logs(), QStringList{QStringLiteral("Cad. pela 1º vez: | 05/03/24 14:07 | ANA | 1 | 1 | PARAFUSO. 3  INOX # 4")});
}

TEST_F(Produto, RequiredFieldsAndDuplicatesStopTheSaveWithNothingWritten)
{
    // The existing product gives the two duplicate cases their clash: description MARTELO and code
    // 789.
    antigo(1, QStringLiteral("789"), QStringLiteral("MARTELO"), 1, 10);
    abre();
    struct Case {
        QString ide, des, preco, message;
    };
    for (const Case& c : {Case{QString(), QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("Informe o Código de Fábrica!")},
                          Case{QStringLiteral("55"), QString(), QStringLiteral("1"), QStringLiteral("Informe a Descrição do Produto!")},
                          Case{QStringLiteral("55"), QStringLiteral("X"), QString(), QStringLiteral("Informe o Preço de Venda!")},
                          Case{QStringLiteral("56"), QStringLiteral("MARTELO"), QStringLiteral("1"), QStringLiteral("Descrição já existente!")},
                          Case{QStringLiteral("789"), QStringLiteral("SERROTE"), QStringLiteral("1"),
                               QStringLiteral("Código de Fábrica / Barras já existente!")}}) {
        dialogs.clear();
        // Each case cancels and inserts again, so the fields typed for the last case never leak
        // into the next one.
        form->Cancelar();
        form->Inserir();
        typeInto(form->DBEditIDEPRO, c.ide);
        typeInto(form->DBEditDESPRO, c.des);
        // The price field is cleared explicitly so the empty-price case really reaches the save
        // with no price.
        form->DBEditPREPRO->setFocus();
        form->DBEditPREPRO->clear();
        if (!c.preco.isEmpty())
            typeInto(form->DBEditPREPRO, c.preco);
        guarded([&] { form->Gravar(); });
        EXPECT_EQ(dialogs.messages(), QStringList{c.message}) << c.message.toStdString();
        // A refused save leaves the record in insert mode, so the user can correct it; the counts
        // show that no product row and no log line were written.
        EXPECT_EQ(DM()->QuProduto->State(), dsInsert) << c.message.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from produto")), QStringLiteral("1"));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from logproduto")), QStringLiteral("0"));
    }
}

TEST_F(Produto, ChangesOfAnOlderProductWriteTheirLogLines)
{
    antigo(1, QStringLiteral("100"), QStringLiteral("ALICATE"), 5, 10);
    abre();
    // Stock alone: two stock lines, old and new quantity.
    form->Alterar();
    typeInto(form->DBEditQTDPRO, QStringLiteral("8"));
    form->Gravar();
    EXPECT_EQ(logs(), (QStringList{QStringLiteral("QTD. ALT. D: | 05/03/24 14:07 | ANA | 100 | 100 | ALICATE # 5"),
                                   QStringLiteral("QTD. ALT. P: | 05/03/24 14:07 | ANA | 100 | 100 | ALICATE # 8")}));
    // Price alone: no line, today's price date.
    exec(QStringLiteral("delete from logproduto"));
    form->Alterar();
    typeInto(form->DBEditPREPRO, QStringLiteral("12"));
    form->Gravar();
    EXPECT_EQ(logs(), QStringList{});
    // A price change alone writes no log line but stamps ULTALTPREPRO with the clock's day.
    EXPECT_EQ(scalar(QStringLiteral("select ULTALTPREPRO from produto")), QStringLiteral("05/03/2024"));
    // Description: No saves nothing, Yes writes the two identity lines.
    dialogs.answer(MsgResult::No);
    form->Alterar();
    typeInto(form->DBEditDESPRO, QStringLiteral("ALICATE UNIVERSAL"));
    typeInto(form->DBEditQTDPRO, QStringLiteral("9"));
    form->Gravar();
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Você está alterando dados de um produto já cadastrado, tem certeza que deseja sobrescrever estes dados ?"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(DESPRO, '/', QTDPRO) from produto")), QStringLiteral("ALICATE/8"));
    EXPECT_EQ(logs(), QStringList{});
    // With Yes the D line carries the old description and the P line the new one; the quantity
    // stays 8 since only the description was typed.
    dialogs.answer(MsgResult::Yes);
    form->Alterar();
    typeInto(form->DBEditDESPRO, QStringLiteral("ALICATE UNIVERSAL"));
    form->Gravar();
    EXPECT_EQ(logs(), (QStringList{QStringLiteral("ALTERADO D: | 05/03/24 14:07 | ANA | 100 | 100 | ALICATE # 8"),
                                   QStringLiteral("ALTERADO P: | 05/03/24 14:07 | ANA | 100 | 100 | ALICATE UNIVERSAL # 8")}));
}

TEST_F(Produto, DeletionAsksTwiceNeedsTheRightAndNeverPutsTheCounterBack)
{
    antigo(1, QStringLiteral("100"), QStringLiteral("ALICATE"), 5, 10);
    // A photo row gives the product something stored alongside it when it is deleted.
    exec(QStringLiteral("insert into produtofoto (CODPRO, FOTO) values (1, 'x')"));
    abre();
    // With PRODUTO5 empty, F8 is refused with a message before any confirmation.
    usuario(QStringLiteral("PRODUTO5 = ''"));
    press(form, Qt::Key_F8);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão.")});
    usuario(QStringLiteral("PRODUTO5 = 'S'"));
    dialogs.clear();
    // Deletion asks twice; Cancel at the second question keeps the product.
    dialogs.answer(MsgResult::OK).answer(MsgResult::Cancel);
    form->Excluir();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produto")), QStringLiteral("1"));
    dialogs.answer(MsgResult::OK).answer(MsgResult::OK);
    form->Excluir();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produto")), QStringLiteral("0"));
    // A deletion writes one EXCLUIDO line with the stock the product had, 5.
    EXPECT_EQ(logs(), QStringList{QStringLiteral("EXCLUIDO  | 05/03/24 14:07 | ANA | 100 | 100 | ALICATE # 5")});
    // The next product gets a code of its own: the deleted one's stored photo is not its.
    form->Inserir();
    typeInto(form->DBEditDESPRO, QStringLiteral("SERROTE"));
    form->Gravar();
    // The auto-increment is never put back: after code 1 is deleted the next product gets 2, so it
    // can never pick up the deleted product's photo row.
    EXPECT_EQ(scalar(QStringLiteral("select CODPRO from produto")), QStringLiteral("2"));
}

TEST_F(Produto, PhotoIsCopiedStoredAndThumbnailedAndRestoredWhenItsFileIsGone)
{
    antigo(7, QStringLiteral("700"), QStringLiteral("CHAVE"), 1, 10);
    abre();
    // 4000 x 3000 is large enough that the thumbnail size below follows from scaling, yet the file
    // stays under the storage limit.
    const QByteArray foto = jpeg(4000, 3000);
    ASSERT_LT(foto.size(), 1000000);
    arquivo(QStringLiteral("C:\\fotos\\chave.jpg"), foto);
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    // Queues the path the file dialog will return when InsereFoto asks for a file.
    dialogs.chooseFile(QStringLiteral("C:\\fotos\\chave.jpg"));
    form->InsereFoto();
    // Leaving the tab writes the product row.
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    // FOTPRO becomes the Fotos folder plus code and the chosen extension (7 and .jpg gives 7.jpg);
    // ATUALIZAFOTOREDE is the code, an underscore and the clock's stamp as year, month, day, hour
    // and minute.
    EXPECT_EQ(scalar(QStringLiteral("select concat(FOTPRO, '|', FOTCONFPRO, '|', ATUALIZAFOTOREDE) from produto")),
              QStringLiteral("C:\\Zedmar\\Fotos\\7.jpg|N|7_202403051407"));
    const QString local = ProgramHome::resolve(QStringLiteral("C:\\Zedmar\\Fotos\\7.jpg"));
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), foto);
    f.close();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produtofoto")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select FOTO = (select FOTO from produtofoto limit 1) from produtofoto")), QStringLiteral("1"));
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select FOTO, IMGBASE64 from produtofoto"));
    q.Open();
    // The database keeps the exact bytes of the file, not a re-encoded image.
    EXPECT_EQ(q.FieldByName(QStringLiteral("FOTO"))->AsBytes(), foto);
    const QImage mini = QImage::fromData(QByteArray::fromBase64(q.FieldByName(QStringLiteral("IMGBASE64"))->AsString().toLatin1()), "JPEG");
    // The thumbnail is 35 pixels wide with the aspect kept: 3000 * 35 / 4000 = 26.25, which
    // becomes 26 rows.
    EXPECT_EQ(mini.size(), QSize(35, 26));
    // Another workstation: the file is written back from the stored copy on display.
    QFile::remove(local);
    // With the copied file gone, showing the product writes it back from the stored bytes to the
    // same path.
    form->MostraProduto();
    ASSERT_TRUE(QFile::exists(local));
    QFile back(local);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), foto);
}

TEST_F(Produto, LargePhotoIsNotStoredAndAFailedCopyLeavesThePhotoAlone)
{
    antigo(3, QStringLiteral("300"), QStringLiteral("TRENA"), 1, 10);
    abre();
    // 1,000,001 bytes is one byte over the limit the register stores.
    arquivo(QStringLiteral("C:\\fotos\\grande.jpeg"), QByteArray(1000001, 'x'));
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    dialogs.chooseFile(QStringLiteral("C:\\fotos\\grande.jpeg"));
    form->InsereFoto();
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    // A photo too large to store still gets its copy and path (code 3 plus .jpeg), but FOTCONFPRO
    // is S, produtofoto gets no row, and the chosen file is handed once to the system for opening.
    EXPECT_EQ(scalar(QStringLiteral("select concat(FOTPRO, '|', FOTCONFPRO) from produto")),
              QStringLiteral("C:\\Zedmar\\Fotos\\3.jpeg|S"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produtofoto")), QStringLiteral("0"));
    ASSERT_EQ(services.opened.size(), 1);
    EXPECT_TRUE(services.opened.first().toLocalFile().endsWith(QStringLiteral("grande.jpeg")));
    // A file that is not there: message, FOTPRO as it was.
    dialogs.clear();
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    dialogs.chooseFile(QStringLiteral("C:\\fotos\\sumiu.jpg"));
    // The chosen file does not exist, so the copy fails: one message, and FOTPRO keeps the path
    // from the earlier photo.
    guarded([&] { form->InsereFoto(); });
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("Não foi possível copiar a foto.")));
    EXPECT_EQ(scalar(QStringLiteral("select FOTPRO from produto")), QStringLiteral("C:\\Zedmar\\Fotos\\3.jpeg"));
}

TEST_F(Produto, StoredPhotoIsWrittenBackOnlyUnderTheProductsOwnName)
{
    const QByteArray foto = jpeg(20, 10);
    struct Case {
        QString fotpro;
        QString written; ///< system path written, empty: none
    };
    // The three cases: a path under the product's own name is written back with its case kept; the
    // .rtm path gets nothing written; a foreign jpg path is written back as code 5 plus .jpg in
    // the Fotos folder.
    for (const Case& c : {Case{QStringLiteral("C:\\Zedmar\\Fotos\\5.JPG"), QStringLiteral("C:\\Zedmar\\Fotos\\5.JPG")},
                          Case{QStringLiteral("C:\\Zedmar\\relatorios\\Produtos.rtm"), QString()},
                          Case{QStringLiteral("C:\\Zedmar\\outra\\x.jpg"), QStringLiteral("C:\\Zedmar\\Fotos\\5.jpg")}}) {
        // Home and tables are reset for each case so the file listing sees only what this case
        // writes.
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        exec(QStringLiteral("delete from produto"));
        exec(QStringLiteral("delete from produtofoto"));
        antigo(5, QStringLiteral("500"), QStringLiteral("FITA"), 1, 1);
        // Backslashes are doubled because MySQL reads a backslash in a string literal as an
        // escape.
        exec(QStringLiteral("update produto set FOTPRO = '%1'").arg(QString(c.fotpro).replace(u'\\', QStringLiteral("\\\\"))));
        TADOQuery ins(nullptr, DM()->Connect);
        ins.SQL.Add(QStringLiteral("insert into produtofoto (CODPRO, FOTO) values (5, :foto)"));
        // The photo bytes go in as a bound parameter rather than text inside the SQL.
        ins.ParamByName(QStringLiteral("foto")).setValue(foto);
        ins.ExecSQL();
        abre();
        form->MostraProduto();
        // Lists every file below home, in any subfolder, as paths relative to home, to compare
        // against the single file expected.
        QDirIterator it(home, QDir::Files, QDirIterator::Subdirectories);
        QStringList written;
        while (it.hasNext())
            written << QDir(home).relativeFilePath(it.next());
        const QStringList expected =
            c.written.isEmpty() ? QStringList{}
                                : QStringList{QDir(home).relativeFilePath(ProgramHome::resolve(c.written))};
        EXPECT_EQ(written, expected) << c.fotpro.toStdString();
        // The form is deleted so the next case's abre builds a fresh one on the reset data.
        delete form;
    }
}

TEST_F(Produto, PackageConversionMultipliesStockDividesPricesAndRefusesNothing)
{
    antigo(4, QStringLiteral("400"), QStringLiteral("CAIXA LUVAS"), 3, 60);
    exec(QStringLiteral("update produto set CUSPRO = 24, QTDEMBALAGEM = 12"));
    abre();
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    // Three Yes answers are queued for the confirmations the conversion asks; the first one's text
    // is checked below.
    dialogs.answer(MsgResult::Yes).answer(MsgResult::Yes).answer(MsgResult::Yes);
    form->ConverteEmbalagem();
    EXPECT_EQ(dialogs.shown().at(0).text,
              QStringLiteral("Gostaria de converter a \"Qtd. Atual/Estoque\" em UN ?\r\nResultado:   \"Estoque: 3  *  12  =  36 UN\""));
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Operação efetuada com sucesso."));
    // With 12 per package: stock 3 * 12 = 36, cost 24 / 12 = 2, price 60 / 12 = 5.
    EXPECT_EQ(scalar(QStringLiteral("select concat(QTDPRO, '/', CUSPRO, '/', PREPRO) from produto")), QStringLiteral("36/2/5"));
    EXPECT_EQ(logs(),
              (QStringList{QStringLiteral("ALTERADO via conversão de QTD. da EMBALAGEM em UNIDADE D: | 05/03/24 14:07 | ANA | 400 | 400 | CAIXA LUVAS # 3"),
                           QStringLiteral("ALTERADO via conversão de QTD. da EMBALAGEM em UNIDADE P: | 05/03/24 14:07 | ANA | 400 | 400 | CAIXA LUVAS # 36")}));
    // A package of nothing converts nothing.
    for (const char* embalagem : {"0", "-2"}) {
        exec(QStringLiteral("delete from logproduto"));
        dialogs.clear();
        // The query is closed and reopened so the form sees the package size just written to the
        // table.
        form->Cancelar();
        exec(QStringLiteral("update produto set QTDEMBALAGEM = %1").arg(QLatin1String(embalagem)));
        DM()->QuProduto->Close();
        DM()->QuProduto->Open();
        form->PageControl1->setCurrentWidget(form->TabSheet1);
        form->PageControl1->setCurrentWidget(form->TabSheet3);
        dialogs.answer(MsgResult::Yes).answer(MsgResult::Yes).answer(MsgResult::Yes);
        guarded([&] { form->ConverteEmbalagem(); });
        // A zero or negative package size is refused with one message, leaving stock, cost and
        // price at 36/2/5 and writing no log line.
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Informe a Qtd. da Embalagem (maior que zero) antes de converter.")});
        EXPECT_EQ(scalar(QStringLiteral("select concat(QTDPRO, '/', CUSPRO, '/', PREPRO) from produto")), QStringLiteral("36/2/5"));
        EXPECT_EQ(logs(), QStringList{});
    }
}

TEST_F(Produto, AttachmentsKeepACopyThatAnotherProductNeverReplaces)
{
    antigo(1, QStringLiteral("100"), QStringLiteral("BOMBA"), 1, 1);
    antigo(2, QStringLiteral("200"), QStringLiteral("MOTOR"), 1, 1);
    abre();
    arquivo(QStringLiteral("C:\\docs\\manual.pdf"), "manual da bomba");
    ASSERT_TRUE(DM()->QuProduto->Locate(QStringLiteral("CODPRO"), 1));
    dialogs.chooseFile(QStringLiteral("C:\\docs\\manual.pdf"));
    // Slot 2 keeps the chosen path in ANEXO2 and a copy in the anexos folder in ANEXO2BK; its
    // button is BotaoAnexo[1], the array starting at zero.
    form->Anexa(2);
    EXPECT_EQ(scalar(QStringLiteral("select concat(ANEXO2, '|', ANEXO2BK) from produto where codpro = 1")),
              QStringLiteral("C:\\docs\\manual.pdf|c:\\Zedmar\\anexos\\manual.pdf"));
    EXPECT_EQ(form->BotaoAnexo[1]->text(), QStringLiteral("Anexado (2)"));
    EXPECT_TRUE(form->BotaoAnexo[1]->font().bold());
    arquivo(QStringLiteral("C:\\outros\\manual.pdf"), "manual do motor");
    ASSERT_TRUE(DM()->QuProduto->Locate(QStringLiteral("CODPRO"), 2));
    dialogs.chooseFile(QStringLiteral("C:\\outros\\manual.pdf"));
    // Product 2's file has the same name, so its copy gets the "_2" suffix and the first product's
    // copy keeps its content.
    form->Anexa(1);
    EXPECT_EQ(scalar(QStringLiteral("select ANEXO1BK from produto where codpro = 2")),
              QStringLiteral("c:\\Zedmar\\anexos\\manual_2.pdf"));
    QFile first(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\anexos\\manual.pdf")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("manual da bomba"));
    // Opening hands the file over as a document; a file gone from both places is reported.
    form->Anexa(1);
    ASSERT_EQ(services.opened.size(), 1);
    EXPECT_TRUE(services.opened.first().isLocalFile());
    QFile::remove(ProgramHome::resolve(QStringLiteral("C:\\outros\\manual.pdf")));
    QFile::remove(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\anexos\\manual_2.pdf")));
    dialogs.clear();
    // With both the original and the copy removed, opening reports the missing file.
    form->Anexa(1);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Arquivo não encontrado.")});
    dialogs.answer(MsgResult::Yes);
    // Removing asks first; Yes empties the slot, ANEXO1 reads back as NULL and the button returns
    // to "Anexar (1)".
    form->RemoveAnexo(1);
    EXPECT_EQ(form->BotaoAnexo[0]->text(), QStringLiteral("Anexar (1)"));
    EXPECT_EQ(scalar(QStringLiteral("select ANEXO1 from produto where codpro = 2")), QStringLiteral("<null>"));
}

TEST_F(Produto, SearchListIsCutAboveOneThousandProductsAndMatchesWordsInAnyOrder)
{
    antigo(1, QStringLiteral("1"), QStringLiteral("PARAFUSO SEXTAVADO INOX"), 1, 1);
    antigo(2, QStringLiteral("2"), QStringLiteral("INOX PORCA"), 1, 1);
    antigo(3, QStringLiteral("3"), QStringLiteral("PARAFUSO 100%"), 1, 1);
    struct Case {
        int total;
        bool limit;
    };
    // 1000 products keep the full list; 1001 appends "limit 150" and shows the check box for
    // listing all, and typing a search keeps the limit.
    for (const Case& c : {Case{1000, false}, Case{1001, true}}) {
        // Captures the case by value, so the lambda stays valid after the loop moves on.
        TFrmProduto::TotalProdutos = [c] { return c.total; };
        abre();
        form->PageControl1->setCurrentWidget(form->TabSheet2);
        EXPECT_EQ(DM()->QuProduto->SQL.Text().trimmed().endsWith(QStringLiteral(" limit 150")), c.limit) << c.total;
        EXPECT_EQ(form->cxCheckListaTodos->isVisibleTo(form), c.limit) << c.total;
        typeInto(form->Edit1, QStringLiteral("PARA"));
        EXPECT_EQ(DM()->QuProduto->SQL.Text().trimmed().endsWith(QStringLiteral(" limit 150")), c.limit) << c.total;
        delete form;
    }
    abre();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    auto achados = [&] {
        QStringList out;
        for (DM()->QuProduto->First(); !DM()->QuProduto->Eof(); DM()->QuProduto->Next())
            out << DM()->QuProduto->FieldByName(QStringLiteral("CODPRO"))->AsString();
        return out;
    };
    // Turns on the option saved under APROXIMADA, as the reopening below shows.
    form->cxCheckBox1->setChecked(true);
    typeInto(form->Edit1, QStringLiteral("inox parafuso"));
    // Both words must appear but in any order; a leading blank finds nothing, and "100%" finds
    // only product 3, so the percent sign is matched as itself.
    EXPECT_EQ(achados(), QStringList{QStringLiteral("1")});
    typeInto(form->Edit1, QStringLiteral(" inox parafuso"));
    EXPECT_EQ(achados(), QStringList{});
    typeInto(form->Edit1, QStringLiteral("100%"));
    EXPECT_EQ(achados(), QStringList{QStringLiteral("3")});
    typeInto(form->Edit1, QStringLiteral("porca inox"));
    EXPECT_EQ(achados(), QStringList{QStringLiteral("2")});
    // a, r, o, f and u are all in PARAFUSO, which products 1 and 3 have and product 2 lacks; zzz
    // and qqq come after the fifth word and are ignored.
    typeInto(form->Edit1, QStringLiteral("a r o f u zzz qqq"));
    EXPECT_EQ(achados(), (QStringList{QStringLiteral("3"), QStringLiteral("1")})) << "only the first five words count";
    // The column and the approximate choice survive closing and reopening.
    form->findChild<QRadioButton*>(QStringLiteral("cxRadioButton8"))->click();
    auto* grade = form->findChild<TDBGrid*>(QStringLiteral("RxDBGrid1"));
    grade->setColumnWidth(3, 333);
    // Processing events lets the form's close handling run, which writes Filtro.ini before it is
    // read.
    form->Close();
    QCoreApplication::processEvents();
    TIniFile ini(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Filtro.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("PRODUTO"), QStringLiteral("FILTRO")), QStringLiteral("marpro"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("PRODUTO"), QStringLiteral("APROXIMADA")), QStringLiteral("Sim"));
    abre();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    EXPECT_TRUE(form->findChild<QRadioButton*>(QStringLiteral("cxRadioButton8"))->isChecked());
    EXPECT_TRUE(form->cxCheckBox1->isChecked());
    EXPECT_EQ(form->searchColumn(), QStringLiteral("marpro"));
    // So do the column widths.
    typeInto(form->Edit1, QStringLiteral("x"));
    EXPECT_EQ(form->findChild<TDBGrid*>(QStringLiteral("RxDBGrid1"))->columnWidth(3), 333);
}

TEST_F(Produto, TaxWindowLeavesAProductBeingTypedAndClosesAnIdleRegister)
{
    antigo(1, QStringLiteral("100"), QStringLiteral("BOMBA"), 1, 1);
    DM()->QuProduto->Close();
    DM()->QuProduto->Open();
    // The catalog is emptied and filled with the product and tax-configuration forms so the main
    // menu can open them.
    FormCatalog::instance().clear();
    registerProductForms();
    registerProdutoConfigForm();
    auto* principal = new TFrmPrincipal(nullptr);
    principal->resize(1366, 768);
    principal->Show();
    principal->setEnabled(true);
    guarded([&] { principal->MenuItem(QStringLiteral("Produtos1"))->Click(); });
    auto* produto = qobject_cast<TFrmProduto*>(FormCatalog::instance().openForm(QStringLiteral("TFrmProduto")));
    ASSERT_NE(produto, nullptr);
    // While a product is being edited, the tax-window menu leaves the register open with its typed
    // description and insert state kept, and opens no tax window.
    produto->Alterar();
    typeInto(produto->DBEditDESPRO, QStringLiteral("BOMBA DAGUA"));
    guarded([&] { principal->MenuItem(QStringLiteral("ConfiguraodeProdutosNCMCESTCFOP1"))->Click(); });
    EXPECT_TRUE(TForm::exists(produto));
    EXPECT_EQ(DM()->QuProduto->State(), dsEdit);
    EXPECT_EQ(produto->DBEditDESPRO->text(), QStringLiteral("BOMBA DAGUA"));
    EXPECT_EQ(FormCatalog::instance().openForm(QStringLiteral("TFrmProdutoConfig")), nullptr);
    // Once nothing is being typed, the same menu closes the register; processing events lets the
    // close finish.
    produto->Cancelar();
    produto->PageControl1->setCurrentWidget(produto->TabSheet2);
    guarded([&] { principal->MenuItem(QStringLiteral("ConfiguraodeProdutosNCMCESTCFOP1"))->Click(); });
    QCoreApplication::processEvents();
    EXPECT_FALSE(TForm::exists(produto));
    // Its close handling ran: the search memory is written.
    TIniFile ini(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Filtro.ini")));
    // The close handling wrote the search memory, here the despro column.
    EXPECT_EQ(ini.ReadString(QStringLiteral("PRODUTO"), QStringLiteral("FILTRO")), QStringLiteral("despro"));
    // Deletes every remaining form but the main one, then the main one, and empties the catalog so
    // no later test finds these forms.
    for (TForm* f : TForm::forms())
        if (f != principal)
            delete f;
    delete principal;
    FormCatalog::instance().clear();
}

TEST_F(Produto, SettingsDialogWritesBothChecksAndTheLogViewerSearchesByProduct)
{
    antigo(12, QStringLiteral("12"), QStringLiteral("A"), 1, 1);
    antigo(112, QStringLiteral("112"), QStringLiteral("B"), 1, 1);
    antigo(5, QStringLiteral("5"), QStringLiteral("C"), 1, 1);
    for (int cod : {12, 112, 5})
        exec(QStringLiteral("insert into logproduto (CODPRO, LOG, QTDPRO) values (%1, 'linha %1', 1)").arg(cod));
    abre();
    {
        TFrmProdutoConfig2 dlg(form);
        dlg.Show();
        QCoreApplication::processEvents();
        // GroupBox2 stays hidden with the AUTOPECAS and ATACADO flags both off.
        EXPECT_FALSE(dlg.GroupBox2->isVisibleTo(&dlg));
        dlg.CheckBox1->setChecked(true);
        // With CheckBox1 checked, the button writes PRODUTOVALIDACOD as N and PRODUTOVALIDADES as
        // S.
        dlg.cxButton12Click();
    }
    TIniFile ini(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\config.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PRODUTOVALIDACOD")), QStringLiteral("N"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PRODUTOVALIDADES")), QStringLiteral("S"));
    // Applied from the next opening: a repeated description is saved.
    delete form;
    abre();
    form->Inserir();
    typeInto(form->DBEditDESPRO, QStringLiteral("A"));
    form->Gravar();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produto where despro = 'A'")), QStringLiteral("2"));

    // The log viewer takes the current product's code, 12, into its search field.
    ASSERT_TRUE(DM()->QuProduto->Locate(QStringLiteral("CODPRO"), 12));
    TFrmLogConsultaProd log(form);
    log.Show();
    QCoreApplication::processEvents();
    auto codigos = [&] {
        QStringList out;
        for (log.QuLog->First(); !log.QuLog->Eof(); log.QuLog->Next())
            out << log.QuLog->FieldByName(QStringLiteral("CODPRO"))->AsString();
        return out;
    };
    EXPECT_EQ(log.Edit1->text(), QStringLiteral("12"));
    // With cxCheckBox1 checked the code matches as part of a longer code, so 112 shows up as well;
    // unchecking it and searching again leaves only 12, and 5 never matches.
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("112"), QStringLiteral("12")}));
    log.cxCheckBox1->setChecked(false);
    log.Edit1Change();
    EXPECT_EQ(codigos(), QStringList{QStringLiteral("12")});
}

TEST_F(Produto, SupplierPairIsClearedToNullAloneAndOnlyWithTheRight)
{
    antigo(1, QStringLiteral("100"), QStringLiteral("BOMBA"), 1, 1);
    exec(QStringLiteral("update produto set DESCRICAO2 = 'D2', CODIGO2 = 'C2', DESCRICAO3 = 'D3', CODIGO3 = 'C3'"));
    abre();
    TFrmProdutoDescricao dlg(form);
    // Without PRODUTO2 the clear is refused with a message and CODIGO3 keeps its value.
    usuario(QStringLiteral("PRODUTO2 = 'N'"));
    guarded([&] { dlg.LimpaPar(3); });
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Usuário sem permissão.")});
    EXPECT_EQ(scalar(QStringLiteral("select CODIGO3 from produto")), QStringLiteral("C3"));
    usuario(QStringLiteral("PRODUTO2 = 'S'"));
    dialogs.answer(MsgResult::Yes);
    // With the right and a Yes, pair 3 becomes NULL in both fields while pair 2 is left as it was;
    // ifnull shows the NULLs as text.
    dlg.LimpaPar(3);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', DESCRICAO2, CODIGO2, ifnull(DESCRICAO3, 'null'), "
                                    "ifnull(CODIGO3, 'null')) from produto")),
              QStringLiteral("D2|C2|null|null"));
    DM()->QuProduto->Cancel();
}

TEST(ProdutoArquivos, PhotoExtensionsAndLogLines)
{
    using namespace zedmar::produto;
    struct Case {
        const char* name;
        const char* ext;
        bool jpeg;
        bool thumb;
    };
    // The extension is kept as written; .jpg and .jpeg count as JPEG in any case, while the
    // thumbnail is made for .jpeg, .jpg and .JPEG but not for .Jpg, and never for .png or .exe.
    for (const Case& c : {Case{"C:\\a\\foto.jpeg", ".jpeg", true, true}, Case{"C:\\a\\foto.jpg", ".jpg", true, true},
                          Case{"C:\\a\\foto.Jpg", ".Jpg", true, false}, Case{"C:\\a\\foto.JPEG", ".JPEG", true, true},
                          Case{"C:\\a\\foto.png", ".png", false, false}, Case{"C:\\a\\foto.exe", ".exe", false, false}}) {
        const QString ext = ExtensaoFoto(QLatin1String(c.name));
        EXPECT_EQ(ext, QLatin1String(c.ext)) << c.name;
        EXPECT_EQ(ExtensaoJpeg(ext), c.jpeg) << c.name;
        EXPECT_EQ(GeraMiniatura(CaminhoFoto(1, ext)), c.thumb) << c.name;
    }
    // The destination is always the Fotos folder plus the product code and the file's extension,
    // whatever folder the stored path names, and there is none for config.ini.
    EXPECT_EQ(DestinoRestauracao(9, QStringLiteral("..\\..\\x.jpg")), QStringLiteral("C:\\Zedmar\\Fotos\\9.jpg"));
    EXPECT_EQ(DestinoRestauracao(9, QStringLiteral("C:\\Zedmar\\config.ini")), QString());
    // The log line turns quotes into blanks, backslashes into slashes and commas into points, and
    // is cut to 254 characters even though the description alone has 300.
    const QString linha = LinhaLog(QStringLiteral("EXCLUIDO  | "), QDateTime(QDate(2024, 3, 5), QTime(9, 5)),
                                   QStringLiteral("JO\"SE"), QStringLiteral("A\\B"), QStringLiteral("1,5"),
                                   QString(300, u'X'));
    EXPECT_TRUE(linha.startsWith(QStringLiteral("EXCLUIDO  | 05/03/24 09:05 | JO SE | A/B | 1.5 | XXX")));
    EXPECT_EQ(linha.size(), 254);
}

} // namespace

namespace {

TEST_F(Produto, EveryTabFitsAt1366x768WithItsButtonsInSight)
{
    antigo(1, QStringLiteral("100"), QStringLiteral("BOMBA SUBMERSA 1/2 CV"), 3, 450);
    // Turning on AUTOPECAS and ATACADO and reloading QuConfig lays the form out with the most
    // fields it can show.
    exec(QStringLiteral("update config set AUTOPECAS = 'S', ATACADO = 'S'"));
    DM()->QuConfig->Close();
    DM()->QuConfig->Open();
    abre();
    // The window state is reset before resizing, so the form is exactly 1366 x 768 rather than
    // maximised.
    form->QWidget::setWindowState(Qt::WindowNoState);
    form->resize(1366, 768);
    QCoreApplication::processEvents();
    // A screenshot of each tab is saved under the work folder for looking at the layout by eye.
    const QString pasta = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/janelas");
    QDir().mkpath(pasta);
    // Maps the widget's top-left corner into form coordinates and checks that its whole rectangle
    // lies inside the form.
    auto inteiro = [&](const char* nome) {
        auto* b = form->findChild<QWidget*>(QLatin1String(nome));
        ASSERT_NE(b, nullptr) << nome;
        const QRect r(b->mapTo(form, QPoint(0, 0)), b->size());
        EXPECT_TRUE(form->rect().contains(r)) << nome;
    };
    for (QWidget* tab : {form->TabSheet1, form->TabSheet6, form->TabSheet3, form->TabSheet2}) {
        form->PageControl1->setCurrentWidget(tab);
        QCoreApplication::processEvents();
        form->grab().save(pasta + QStringLiteral("/produto-") + tab->objectName() + QStringLiteral(".png"));
        inteiro("cxButton6");
        if (tab == form->TabSheet1) {
            inteiro("cxDBNavigator1");
            inteiro("cxButton37");
            // Short fields share rows: the whole product shows without scrolling.
            for (QWidget* w = form->DBEditDESPRO; w; w = w->parentWidget()) {
                if (auto* area = qobject_cast<QScrollArea*>(w)) {
                    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << "the main tab scrolls";
                }
            }
            inteiro("DBEditULTALTPREPRO");
            inteiro("DBMemo1");
        }
        if (tab == form->TabSheet3) {
            inteiro("cxButton7");
            inteiro("cxButton4");
        }
        if (tab == form->TabSheet2)
            inteiro("cxSelecionar");
    }
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    form->Cancelar();
}

} // namespace

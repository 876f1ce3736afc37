// The quote form's working surface offscreen: the item panel's photo and product figures, the
// picker's choice, the item list's title sort, the tab pictures, the report designer button
// with its reminder, the customer lookup's columns and masks, and the WhatsApp and e-mail
// windows reached through their hooks; with pictures of every tab of a full quote.

#include "OrcamentoFixture.h"

#include "platform/core/ProgramHome.h"
#include "platform/forms/Abort.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "products/lookup/PickerResults.h"
#include "sales/documents/TelaListaDocumentos.h"

#include <QBuffer>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace zedmar;
using test::Orcamento;

namespace {

// Encodes a solid 40 × 30 image as JPG bytes for PRODUTOFOTO; being one colour, its middle stays
// close to that colour after compression.
QByteArray jpeg(const QColor& cor)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return bytes;
}

/// The colour at the middle of the picture a label shows (invalid: none).
QColor corDaFoto(const QLabel* l)
{
    const QPixmap p = l->pixmap();
    if (p.isNull())
        return {};
    const QImage img = p.toImage();
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

// Each channel may differ by less than 40, a margin for the colour shifts of JPG compression.
bool perto(const QColor& a, const QColor& b) { return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40; }

} // namespace

TEST_F(Orcamento, ItemPanelShowsThePhotoBroughtFromTheDatabaseAndTheProductsFigures)
{
    // The placeholder is red, the stored photo green.
    QImage vermelho(20, 20, QImage::Format_RGB32);
    vermelho.fill(Qt::red);
    // The red picture is written where ProgramHome resolves photo.bmp, before the form opens.
    ASSERT_TRUE(vermelho.save(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\photo.bmp")), "BMP"));
    exec("delete from unidade");
    exec("insert into unidade (CODUNI, DESUNI) values (3, 'PCT')");
    // Product 1 gets a photo path, a shelf and unit 3, and no version tag in ATUALIZAFOTOREDE.
    exec("update produto set FOTPRO = 'C:\\\\Zedmar\\\\Fotos\\\\1.jpg', ATUALIZAFOTOREDE = NULL, PARTILEIRA = 'A-03', CODUNI = 3 where CODPRO = 1");
    dm->Connect->Execute(QStringLiteral("insert into produtofoto (CODPRO, FOTO) values (1, :f)"), {{QStringLiteral("f"), jpeg(Qt::green)}});
    orcamento(5, "CAIXA1", QDate(2026, 12, 14));
    // A second line, of product 2, which has no photo, serves the placeholder and deletion checks.
    exec("insert into orcamentoprod (CODORC, CODPRO, QTDPRO, PREPRO, TOTPRO) values (5, 2, 1, 8.5, 8.5)");
    services->host = QStringLiteral("CAIXA1");
    TFrmOrcamento* f = abre();
    ASSERT_TRUE(f);
    // Product 1's line is made current before the items tab is shown, so the panel shows it.
    ASSERT_TRUE(dm->QuOrcamentoProd->Locate(QStringLiteral("CODPRO"), 1));
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();

    // This workstation had no copy: the stored photo is written to the product's file and the
    // product gets its version tag.
    const QString arquivo = ProgramHome::resolve(QStringLiteral("C:\\Zedmar\\Fotos\\1.jpg"));
    EXPECT_TRUE(QFileInfo::exists(arquivo));
    EXPECT_TRUE(perto(corDaFoto(f->Image1), Qt::green));
    EXPECT_EQ(linhas("select ATUALIZAFOTOREDE from produto where codpro = 1"), QStringLiteral("1_202612140930"));
    // Unit PCT, stock 10 with three decimals, shelf A-03 and price 20,00 all come from product 1.
    EXPECT_EQ((QStringList{f->DBEdit2->text(), f->DBEdit4->text(), f->DBEdit3->text(), f->fcCalcEdit8->text()}),
              (QStringList{"PCT", "10,000", "A-03", "20,00"}));
    // Shown again with the tag: the workstation notes the version it holds.
    f->MostraFotoProduto();
    const QString nota = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\fotos\\1_202612140930.txt"));
    EXPECT_EQ(TIniFile(nota).ReadString(QStringLiteral("FOTO"), QStringLiteral("CODIGO")), QStringLiteral("1_202612140930"));

    // A product without a photo shows the placeholder; a line without product keeps the panel.
    ASSERT_TRUE(dm->QuOrcamentoProd->Locate(QStringLiteral("CODPRO"), 2));
    // Product 2 shows the red placeholder and its own price of 8,50.
    f->MostraFotoProduto();
    EXPECT_TRUE(perto(corDaFoto(f->Image1), Qt::red));
    EXPECT_EQ(f->fcCalcEdit8->text(), QStringLiteral("8,50"));
    // Deleting the item shown brings the next one's photo.
    dialogs.answer(MsgResult::OK);
    // The scripted OK answers the deletion's confirmation; the line removed is product 2's, the
    // current one.
    f->ExcluiItem();
    EXPECT_EQ(linhas("select codpro from orcamentoprod where codorc = 5"), QStringLiteral("1"));
    EXPECT_TRUE(perto(corDaFoto(f->Image1), Qt::green));
}

TEST_F(Orcamento, PickerChoiceFillsTheItemOnceAtTheNextActivation)
{
    orcamento(5, "CAIXA1", QDate(2026, 12, 14));
    services->host = QStringLiteral("CAIXA1");
    TFrmOrcamento* f = abre();
    ASSERT_TRUE(f);
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    // Cancels the new line the items tab starts, so F3 acts on a browsing list.
    f->CancelaItem();
    // F3 on a browsing list puts the current item into edit and opens the picker.
    press(Qt::Key_F3);
    // Closes the picker or any other modal form opened over the quote so the test can go on.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TForm*>(w); form && form != f && form->isShownModal())
            form->Close();
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->QuOrcamentoProd->State(), dsEdit);
    products::ProdutoEscolhido escolhido;
    escolhido.CodPro = QStringLiteral("2");
    // The choice is left in the plain picker's results; the form takes it only at its next
    // activation.
    products::PickerResults::of(products::Picker::Plain).choose(escolhido);
    f->FormActivate();
    TADOQuery* it = dm->QuOrcamentoProd;
    EXPECT_EQ(it->FieldByName(QStringLiteral("CODPRO"))->AsInteger(), 2);
    // The line keeps its quantity of 2, so TOTPRO is 2 × 8,5 = 17.
    EXPECT_EQ(it->FieldByName(QStringLiteral("TOTPRO"))->AsFloat(), 17.0); // quantity 2 kept
    f->GravaItem();
    EXPECT_EQ(linhas("select codpro, qtdpro, totpro from orcamentoprod where codorc = 5"), QStringLiteral("2|2|17"));
    // The header total follows the single line left.
    EXPECT_EQ(linhas("select vlrorc from orcamento where codorc = 5"), QStringLiteral("17"));

    // The choice is spent: a new line is not filled by a later activation.
    f->NovoItem();
    // With the choice already spent, this activation has nothing to put into the new line.
    f->FormActivate();
    EXPECT_TRUE(dm->QuOrcamentoProd->FieldByName(QStringLiteral("CODPRO"))->IsNull());
}

TEST_F(Orcamento, ProductListsOpenOnTheLastProductSavedWhenTheSettingIsOn)
{
    struct Caso {
        const char* volta;
        bool toma;
    };
    // VOLTALISTAORC empty or 'S' makes a new line opened from the product list take the last
    // product saved, 2 at 8,5; 'N' leaves it at 0.
    for (const Caso c : {Caso{"", true}, Caso{"S", true}, Caso{"N", false}}) {
        TIniFile(QStringLiteral("c:\\Zedmar\\config.ini")).WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("VOLTALISTAORC"), QLatin1String(c.volta));
        // Quotes and items are cleared per case because abreComItemNovo inserts quote 5 each time.
        exec("delete from orcamento");
        exec("delete from orcamentoprod");
        TFrmOrcamento* f = abreComItemNovo(2);
        ASSERT_TRUE(f);
        f->GravaItem();
        f->NovoItem();
        f->dxDBLookupEdit3->showPopup();
        QCoreApplication::processEvents();
        f->dxDBLookupEdit3->hidePopup();
        TADOQuery* it = dm->QuOrcamentoProd;
        EXPECT_EQ(it->FieldByName(QStringLiteral("CODPRO"))->AsInteger(), c.toma ? 2 : 0) << c.volta;
        EXPECT_EQ(it->FieldByName(QStringLiteral("PREPRO"))->AsFloat(), c.toma ? 8.5 : 0.0) << c.volta;
        // The form is closed so the next case opens a fresh one.
        fecha();
    }
}

TEST_F(Orcamento, TitleClickSortsOnlyThisQuotesItemsAscendingThenDescending)
{
    orcamento(5, "CAIXA1", QDate(2026, 12, 14)); // AR01 ARROZ 2 × 20 = 40
    exec("insert into orcamentoprod (CODORC, CODPRO, QTDPRO, PREPRO, TOTPRO) values (5, 2, 5, 8.5, 42.5), (5, 1, 1, 19, 19)");
    // Quote 6, of another workstation, has its own item; neither the sorting nor a new line may
    // touch it.
    orcamento(6, "OUTRO", QDate(2026, 12, 14));
    services->host = QStringLiteral("CAIXA1");
    TFrmOrcamento* f = abre();
    ASSERT_TRUE(f);
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    f->CancelaItem();
    auto ordem = [&] {
        QStringList l;
        TADOQuery* it = dm->QuOrcamentoProd;
        for (it->First(); !it->Eof(); it->Next())
            l << QString::number(it->FieldByName(QStringLiteral("TOTPRO"))->AsFloat());
        return l.join(u' ');
    };
    EXPECT_EQ(ordem(), QStringLiteral("19 42.5 40")); // newest first
    struct Caso {
        int coluna;
        const char* ascendente;
        const char* descendente;
    };
    // Each column is clicked twice, ascending first; column 2's expected order follows the
    // quantities 1, 2, 5, column 3's the prices 8,5, 19, 20 and column 4's the totals.
    for (const Caso c : {Caso{0, "40 19 42.5", "42.5 19 40"}, Caso{1, "40 19 42.5", "42.5 19 40"}, Caso{2, "19 40 42.5", "42.5 40 19"},
                         Caso{3, "42.5 19 40", "40 19 42.5"}, Caso{4, "19 40 42.5", "42.5 40 19"}}) {
        f->RxDBGrid2->horizontalHeader()->sectionClicked(c.coluna);
        EXPECT_EQ(ordem(), QLatin1String(c.ascendente)) << c.coluna;
        f->RxDBGrid2->horizontalHeader()->sectionClicked(c.coluna);
        EXPECT_EQ(ordem(), QLatin1String(c.descendente)) << c.coluna;
    }
    // A line typed on the sorted list still belongs to this quote.
    f->NovoItem();
    dm->QuOrcamentoProd->FieldByName(QStringLiteral("CODPRO"))->setAsInteger(2);
    f->PreencheItemProduto();
    f->GravaItem();
    // Three stored lines plus the new one make 4.
    EXPECT_EQ(linhas("select count(*) from orcamentoprod where codorc = 5"), QStringLiteral("4"));
    EXPECT_EQ(linhas("select count(*) from orcamentoprod where codorc = 6"), QStringLiteral("1"));
}

TEST_F(Orcamento, TabPicturesTellWhatIsStoredAndWhatIsBeingTyped)
{
    // Quote 4 has a header only, quote 5 one item, quote 6 one item and two instalments.
    exec("insert into orcamento (CODORC, DATORC, CODVEN, CODCLI, VLRORC, VBRUTOORC, QTDORC, DESORC, VDESCORC, CONFPED, NOMEPC) "
         "values (4, '2026-12-14', 1, 7, 0, 0, 0, 0, 0, 'N', 'CAIXA1')");
    orcamento(5, "CAIXA1", QDate(2026, 12, 14));
    orcamento(6, "CAIXA1", QDate(2026, 12, 14), 2);
    services->host = QStringLiteral("CAIXA1");
    TFrmOrcamento* f = abre();
    ASSERT_TRUE(f);
    // Joins the picture index ImagemAba gives each of the three tabs into one string.
    auto figuras = [&] {
        return QStringLiteral("%1%2%3").arg(f->ImagemAba(f->TabSheet1)).arg(f->ImagemAba(f->TabSheet2)).arg(f->ImagemAba(f->TabSheet3));
    };
    // Drops any header edit, moves to the quote and refreshes the pictures.
    auto vai = [&](int codorc) {
        f->CancelaCabecalho();
        ASSERT_TRUE(dm->QuOrcamento->Locate(QStringLiteral("CODORC"), codorc));
        f->AtualizaSituacao();
    };
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    QCoreApplication::processEvents();
    vai(6);
    EXPECT_EQ(figuras(), QStringLiteral("456")) << "items and instalments";
    vai(5);
    EXPECT_EQ(figuras(), QStringLiteral("412")) << "items, no instalments";
    vai(4);
    EXPECT_EQ(figuras(), QStringLiteral("412")) << "stored header, no items";
    // F7 puts the stored header into edit.
    press(Qt::Key_F7);
    EXPECT_EQ(figuras(), QStringLiteral("012")) << "header being edited";
    f->CancelaCabecalho();
    // F5 starts a new quote.
    press(Qt::Key_F5);
    ASSERT_EQ(dm->QuOrcamento->State(), dsInsert);
    EXPECT_EQ(figuras(), QStringLiteral("012")) << "new quote";
    f->CancelaCabecalho();
    // The document list is reopened before quote 4 is located again.
    f->Lista->Abre(documentos::Recentes(documentos::Orcamentos(), 0));
    // The first item of a stored header marks the data done.
    vai(4);
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    // Opening the items tab of a quote without items starts a line.
    ASSERT_EQ(dm->QuOrcamentoProd->State(), dsInsert);
    EXPECT_EQ(figuras(), QStringLiteral("412")) << "first item being typed";
    dm->QuOrcamentoProd->FieldByName(QStringLiteral("CODPRO"))->setAsInteger(2);
    f->PreencheItemProduto();
    f->GravaItem();
    EXPECT_EQ(figuras(), QStringLiteral("412")) << "first item stored";
    // Saving a quote line leaves product 2's stock at 10.
    EXPECT_EQ(f->DBEdit4->text(), QStringLiteral("10,000"));
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    QCoreApplication::processEvents();
    // The plan being prepared keeps items and instalments pending until it is stored.
    vai(5);
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    QCoreApplication::processEvents();
    // The instalments tab of a quote without a plan prepares a row.
    ASSERT_EQ(dm->QuOrcamentoVenc->State(), dsInsert);
    EXPECT_EQ(figuras(), QStringLiteral("412")) << "plan being prepared";
    f->FinalizaOrcamento();
    EXPECT_EQ(figuras(), QStringLiteral("456")) << "plan stored";
}

TEST_F(Orcamento, ReportButtonBlinksUntilPointedAtAndCountsTheReminders)
{
    struct Caso {
        const char* alerta;
        bool pisca;
        const char* depois;
    };
    // ALERTA NULL or 2 blinks and 3 does not; pointing at the button stops the blinking, 2 becomes
    // 3, 3 stays and NULL becomes 0.
    for (const Caso c : {Caso{"NULL", true, "0"}, Caso{"2", true, "3"}, Caso{"3", false, "3"}}) {
        exec(QStringLiteral("update config set ALERTA = %1").arg(QLatin1String(c.alerta)));
        dm->QuConfig->Close();
        dm->QuConfig->Open();
        TFrmOrcamento* f = abre();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->LembretePiscando(), c.pisca) << c.alerta;
        // An Enter event sent straight to the button stands for the pointer reaching it.
        QEvent entra(QEvent::Enter);
        QCoreApplication::sendEvent(f->cxButton8, &entra);
        EXPECT_FALSE(f->LembretePiscando()) << c.alerta;
        // The button stays visible after it stops blinking.
        EXPECT_FALSE(f->cxButton8->isHidden()) << c.alerta;
        EXPECT_EQ(linhas("select ALERTA from config"), QLatin1String(c.depois)) << c.alerta;
        fecha();
    }
}

TEST_F(Orcamento, ReportButtonRemovesTheLogoOrOpensTheChosenTemplateForTheAdministrator)
{
    QStringList abertos;
    // The report editor hook records each template asked for instead of opening a designer.
    FormCatalog::instance().setReportEditor([&](const QString& modelo) { abertos << modelo; });
    TIniFile conf(QStringLiteral("c:\\Zedmar\\config.ini"));
    // A logo path in config.ini makes the button first offer to remove it.
    conf.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ORCAMENTO"), QStringLiteral("c:\\Zedmar\\logo.jpg"));
    TFrmOrcamento* f = abre();
    ASSERT_TRUE(f);
    // Yes removes the logo, and no template is opened.
    dialogs.answer(MsgResult::Yes);
    f->cxButton8->click();
    EXPECT_EQ(conf.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("ORCAMENTO")), QString());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Operação efetuada com sucesso."));
    EXPECT_TRUE(abertos.isEmpty());

    struct Caso {
        MsgResult cupom;
        const char* modelo;
    };
    // After declining the logo removal and agreeing to personalize, the third answer picks the
    // template: Yes gives orcamento3.rtm and No gives orcamento.rtm.
    for (const Caso c : {Caso{MsgResult::Yes, "orcamento3.rtm"}, Caso{MsgResult::No, "orcamento.rtm"}}) {
        abertos.clear();
        dialogs.answer(MsgResult::No).answer(MsgResult::Yes).answer(c.cupom); // no logo; personalize; roll?
        f->cxButton8->click();
        EXPECT_EQ(abertos, QStringList{QLatin1String(c.modelo)});
        EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Após as alterações é necessário \"Salvar\" o relatório")));
    }
    // The hook captures abertos by reference, so it is cleared before the test's locals go away.
    FormCatalog::instance().setReportEditor(nullptr);
}

TEST_F(Orcamento, CustomerOptionsChooseTheListedColumnAndTheMasksComeBackWhenTheFormIsLeft)
{
    orcamento(5, "CAIXA1", QDate(2026, 12, 14));
    services->host = QStringLiteral("CAIXA1");
    TFrmOrcamento* f = abre();
    ASSERT_TRUE(f);
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    QCoreApplication::processEvents();
    TField* cpf = dm->QuCliente->FieldByName(QStringLiteral("CPFCLI"));
    TField* tel = dm->QuCliente->FieldByName(QStringLiteral("TELCLI"));
    struct Caso {
        const char* opcao;
        const char* coluna;
        bool tiraMascaraCpf;
    };
    for (const Caso c : {Caso{"RbRazao", "RAZCLI", false}, Caso{"RbCPF", "CPFCLI", true}, Caso{"RbCel", "CELCLI", false}}) {
        // Each case starts from FormDeactivate, which puts the masks back, as the last check
        // shows.
        f->FormDeactivate();
        auto* r = f->findChild<QRadioButton*>(QLatin1String(c.opcao));
        ASSERT_TRUE(r) << c.opcao;
        r->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(f->dxDBLookupEdit1->ListField(), QLatin1String(c.coluna)) << c.opcao;
        // Only the CPF option takes the CPF mask off; the phone mask stays in every case.
        EXPECT_EQ(cpf->EditMask().isEmpty(), c.tiraMascaraCpf) << c.opcao;
        EXPECT_EQ(tel->EditMask(), QStringLiteral("(99)9999-9999;0;")) << c.opcao;
        // Leaving the lookup lists the names again.
        f->DBMemo1->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(f->dxDBLookupEdit1->ListField(), QStringLiteral("NOMCLI")) << c.opcao;
        EXPECT_TRUE(f->findChild<QRadioButton*>(QStringLiteral("RbNome"))->isChecked()) << c.opcao;
    }
    f->FormDeactivate();
    EXPECT_EQ(cpf->EditMask(), QStringLiteral("999999999-99;0;"));
}

TEST_F(Orcamento, PlanEditorsPrepareAPlanAndTheStoredListOpensTheInstalmentDialog)
{
    orcamento(5, "CAIXA1", QDate(2026, 12, 14));
    services->host = QStringLiteral("CAIXA1");
    int dialogos = 0;
    // Counts the instalment dialogs instead of showing them.
    TFrmOrcamento::MostraVencimentos = [&] { ++dialogos; };
    TFrmOrcamento* f = abre();
    ASSERT_TRUE(f);
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    QCoreApplication::processEvents();
    // The instalments tab of a quote without a plan prepares a row.
    ASSERT_EQ(dm->QuOrcamentoVenc->State(), dsInsert);
    // Esc drops the prepared row; entering the amount prepares it again.
    press(Qt::Key_Escape);
    ASSERT_EQ(dm->QuOrcamentoVenc->State(), dsBrowse);
    f->fcCalcEdit4->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->QuOrcamentoVenc->State(), dsInsert);
    // The prepared row takes the quote's whole total of 40.
    EXPECT_EQ(dm->QuOrcamentoVenc->FieldByName(QStringLiteral("VLRVEN"))->AsFloat(), 40.0);
    // The list while a row is typed sends the focus to the percentage; no dialog.
    f->RxDBGrid1->cellDoubleClicked(0, 0);
    EXPECT_EQ(dialogos, 0);
    f->FinalizaOrcamento();
    // One instalment of 40 is stored.
    EXPECT_EQ(linhas("select numven, vlrven from orcamentovenc where codorc = 5"), QStringLiteral("1|40"));
    f->RxDBGrid1->cellDoubleClicked(0, 0);
    // With the plan stored, the same double click opens the dialog.
    EXPECT_EQ(dialogos, 1);
    // With a stored plan the editors prepare nothing.
    f->dxSpinEdit2->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(dm->QuOrcamentoVenc->State(), dsBrowse);
}

TEST_F(Orcamento, WhatsAppAndEmailReachTheirWindowsWithTheQuote)
{
    orcamento(5, "CAIXA1", QDate(2026, 12, 14), 1);
    services->host = QStringLiteral("CAIXA1");
    TFrmOrcamento* f = abre();
    ASSERT_TRUE(f);
    QString lidoPelaJanela;
    // The WhatsApp hook reads the flag and the customer code while it runs, then puts the flag
    // back to 'N'.
    TFrmOrcamento::JanelaWhatsApp = [&] {
        lidoPelaJanela = TFrmOrcamento::PegaWhatsApp() + f->PegaCodCliente();
        TFrmOrcamento::DefineWhatsApp(QStringLiteral("N"));
    };
    QString tipo;
    // The e-mail hook records the document type and the seller code.
    TFrmOrcamento::EmailPadrao = [&](const QString& t) { tipo = t + u':' + f->PegaCodVendedor(); };
    QString acao;
    // The final action hook sets the action the test chose.
    TFrmOrcamento::EscolheAcaoFinal = [&] { TFrmOrcamento::DefineAcaoFinal(acao); };
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    QCoreApplication::processEvents();

    acao = QStringLiteral("Whats");
    f->ExecutaAcaoFinal();
    // The flag was 'S' while the window ran, and the customer is 7.
    EXPECT_EQ(lidoPelaJanela, QStringLiteral("S7"));
    // After the WhatsApp action the form returns to its first tab.
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);

    // With EMAILPADRAO 'S' the e-mail action reaches EmailPadrao; the quote's PDF is removed first
    // so its existence afterwards shows it was exported.
    exec("update config set EMAILPADRAO = 'S'");
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    const QString pdf = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Exportado\\Orcamento_5.pdf"));
    QFile::remove(pdf);
    acao = QStringLiteral("Email");
    f->ExecutaAcaoFinal();
    // Type Orcamento and seller 1, the quote's seller.
    EXPECT_EQ(tipo, QStringLiteral("Orcamento:1"));
    EXPECT_TRUE(QFileInfo::exists(pdf));

    // Without the messaging module the button says so and leaves the flag off.
    TFrmOrcamento::JanelaWhatsApp = nullptr;
    f->cxWhats->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("O envio de mensagens pelo WhatsApp não está disponível nesta versão."));
    EXPECT_EQ(TFrmOrcamento::PegaWhatsApp(), QStringLiteral("N"));
}

TEST_F(Orcamento, EveryTabOfAFullQuoteAtScreenSize)
{
    // Two more customers, one with a corporate name and one with a CPF, for the lookups seen in
    // the pictures.
    exec("insert into cliente (CODCLI, NOMCLI, RAZCLI, CPFCLI, TELCLI, CELCLI, CODVEN) values "
         "(12, 'MERCADINHO BOA VISTA', 'MERCADINHO BOA VISTA LTDA ME', '', '1133224455', '11988776655', 2), "
         "(13, 'JOSE CARLOS PEREIRA', '', '12345678909', '', '11999887766', 0)");
    exec("insert into vendedor (CODVEN, NOMVEN, INATIVO) values (3, 'RODRIGO ALMEIDA', 'N')");
    exec("insert into fluxovenda (CODVEN, DESVEN, PRAVEN, PRAVEN2, PRAVEN3, NUMVEN, BAIXA, ATIVO) values "
         "(5, 'BOLETO 30/60/90 DIAS', 30, 60, 90, 3, '', 'S')");
    exec("delete from unidade");
    exec("insert into unidade (CODUNI, DESUNI) values (1, 'UN'), (2, 'CX'), (3, 'PCT')");
    exec("insert into produto (CODPRO, IDEPRO, DESPRO, QTDPRO, PREPRO, ATAPRO, CUSPRO, INVISIVEL, ESTNEGATIVO, CODUNI, PARTILEIRA, FOTPRO) values "
         "(10, '7891000100103', 'LEITE CONDENSADO MOCA 395G', 148, 7.49, 6.9, 4.8, 'N', 'N', 1, 'CORREDOR 2 - P3', "
         "'C:\\\\Zedmar\\\\Fotos\\\\10.jpg'), "
         "(11, '7896005800010', 'CAFE TORRADO E MOIDO 500G', 64, 18.9, 17.5, 12.1, 'N', 'N', 3, 'CORREDOR 1 - P1', ''), "
         "(12, '7891910000197', 'ACUCAR REFINADO UNIAO 1KG', 230, 5.29, 4.99, 3.2, 'N', 'N', 3, 'CORREDOR 1 - P4', ''), "
         "(13, '7896036090244', 'OLEO DE SOJA LIZA 900ML', 96, 8.79, 8.2, 5.9, 'N', 'N', 1, 'CORREDOR 3 - P2', ''), "
         "(14, '7891149103102', 'CERVEJA PILSEN LATA 350ML CX 12', 40, 42.9, 39.9, 30, 'N', 'N', 2, 'DEPOSITO', '')");
    dm->Connect->Execute(QStringLiteral("insert into produtofoto (CODPRO, FOTO) values (10, :f)"), {{QStringLiteral("f"), jpeg(QColor(200, 60, 40))}});
    // The header totals match the items: 113,4 + 105,8 + 87,9 + 85,8 + 29,96 = 422,86; -5 % is
    // -21,14 after rounding, leaving 401,72, which the three instalments also add up to.
    exec("insert into orcamento (CODORC, DATORC, HORAORC, CODVEN, CODCLI, VLRORC, VBRUTOORC, QTDORC, DESORC, VDESCORC, CONFPED, NOMEPC, "
         "SITUACAO, OBSORC) values (1203, '2026-12-14', '09:12:00', 2, 12, 401.72, 422.86, 42, -5, -21.14, 'N', 'CAIXA1', '2-Aguardando', "
         "'Entrega na sexta-feira pela manhã. Confirmar o endereço de entrega com o comprador.')");
    exec("insert into orcamentoprod (CODORC, CODPRO, QTDPRO, PREPRO, TOTPRO) values (1203, 11, 6, 18.9, 113.4), "
         "(1203, 12, 20, 5.29, 105.8), (1203, 13, 10, 8.79, 87.9), (1203, 14, 2, 42.9, 85.8), (1203, 10, 4, 7.49, 29.96)");
    exec("insert into orcamentovenc (CODORC, NUMVEN, CODVEN, DATVEN, VLRVEN) values (1203, 1, 5, '2027-01-13', 133.91), "
         "(1203, 2, 5, '2027-02-12', 133.91), (1203, 3, 5, '2027-03-14', 133.90)");
    // Thirteen older quotes fill the list; for n = 1190 the day field is 08 (1190 mod 13 = 7, plus
    // 1), the seller 3 (1190 mod 3 = 2, plus 1), the customer 13 (n even), the value 37,5 (1190
    // mod 7 = 0) and CONFPED 'N' (1190 mod 4 = 2).
    for (int n = 1190; n < 1203; ++n)
        exec(QStringLiteral("insert into orcamento (CODORC, DATORC, CODVEN, CODCLI, VLRORC, VBRUTOORC, QTDORC, DESORC, VDESCORC, CONFPED, "
                            "NOMEPC, SITUACAO) values (%1, '2026-12-%2', %3, %4, %5, %5, 3, 0, 0, '%6', 'CAIXA1', '1-Aberto')")
                 .arg(n)
                 .arg(1 + n % 13, 2, 10, QLatin1Char('0'))
                 .arg(1 + n % 3)
                 .arg(n % 2 ? 12 : 13)
                 .arg(37.5 * (n % 7 + 1))
                 .arg(QLatin1String(n % 4 == 0 ? "S" : "N")));
    // The cached lists are reopened to take in the products, customers and seller just inserted.
    for (TADOQuery* q : {dm->QuProduto, dm->QuCliente, dm->QuVendedor, dm->QuVendedorAtivo}) {
        q->Close();
        q->Open();
    }
    services->host = QStringLiteral("CAIXA1");
    TFrmOrcamento* f = abre();
    ASSERT_TRUE(f);
    // The form is expected to open on quote 1203.
    EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("1203"));
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    QCoreApplication::processEvents();
    screenshot(QStringLiteral("orcamento-completo-dados.png"));
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    // Product 10 is the one with a stored photo.
    ASSERT_TRUE(dm->QuOrcamentoProd->Locate(QStringLiteral("CODPRO"), 10));
    f->MostraFotoProduto();
    QCoreApplication::processEvents();
    EXPECT_FALSE(f->Image1->pixmap().isNull());
    screenshot(QStringLiteral("orcamento-completo-itens.png"));
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    QCoreApplication::processEvents();
    screenshot(QStringLiteral("orcamento-completo-vencimentos.png"));
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    QCoreApplication::processEvents();
    screenshot(QStringLiteral("orcamento-completo-consulta.png"));
}

TEST_F(Orcamento, CreditViewShowsTheCustomersOpenReceivablesAgainstHisLimit)
{
    // The SALDODEV right is granted and usuario(1) called again after the change.
    exec("update usuario set SALDODEV = 'S' where CODUSU = 1");
    usuario(1);
    exec("update cliente set LIMITECREDITO = 500 where CODCLI = 7");
    orcamento(5, "CAIXA1", QDate(2026, 12, 14));
    services->host = QStringLiteral("CAIXA1");
    TFrmOrcamento* f = abre();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->cxLimitCre->isHidden());
    f->cxLimitCre->click();
    // With no receivables the view only says there is no balance due.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Não há Saldo Devedor."));
    // Customer 7 owes 450 + 300 = 750 on the rows with CONREC 'N'; the settled 99 and customer 1's
    // 70 are left out, so the available limit is 500 − 750 = −250.
    exec("insert into receber (NUMREC, CODCLI, VLRREC, CONREC, EMIREC, VENREC) values ('1/1', 7, 450, 'N', '2026-11-01', '2026-12-01'), "
         "('1/2', 7, 300, 'N', '2026-11-01', '2027-01-01'), ('2/1', 7, 99, 'S', '2026-10-01', '2026-11-01'), "
         "('3/1', 1, 70, 'N', '2026-10-01', '2026-11-01')");
    f->cxLimitCre->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Limite de crédito: R$ 500,00\r\n\r\nTotal do Saldo Devedor: R$ 750,00\r\n\r\n"
                                                  "Limite Disponível: R$ -250,00\t"));
}

TEST_F(Orcamento, F7RereadsTheQuoteOnceWhenAnotherQuoteBecameCurrent)
{
    orcamento(5, "CAIXA1", QDate(2026, 12, 14));
    exec("insert into orcamentoprod (CODORC, CODPRO, QTDPRO, PREPRO, TOTPRO) values (5, 2, 1, 8.5, 8.5)");
    services->host = QStringLiteral("CAIXA1");
    TFrmOrcamento* f = abre();
    ASSERT_TRUE(f);
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    f->CancelaItem();
    // Product 1's line is made current before the other workstation's change.
    ASSERT_TRUE(dm->QuOrcamentoProd->Locate(QStringLiteral("CODPRO"), 1));
    auto quantidade = [&] { return dm->QuOrcamentoProd->FieldByName(QStringLiteral("qtdpro"))->AsFloat(); };
    // Another workstation changed the quote: the first F7 reads it again and keeps the item.
    exec("update orcamentoprod set qtdpro = 7 where codorc = 5 and codpro = 1");
    f->dxDBLookupEdit3->setFocus();
    press(Qt::Key_F7);
    EXPECT_EQ(dm->QuOrcamentoProd->FieldByName(QStringLiteral("CODPRO"))->AsInteger(), 1);
    EXPECT_EQ(quantidade(), 7.0);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(f->dxDBSpinEdit1));
    // The same quote again: nothing is read.
    exec("update orcamentoprod set qtdpro = 9 where codorc = 5 and codpro = 1");
    press(Qt::Key_F7);
    // The second F7 leaves 7 in place though the database now holds 9.
    EXPECT_EQ(quantidade(), 7.0);
}

// The outgoing-invoice desk offscreen on the main window: invoice numbers by every way a new
// header is saved, the rights of the header saves, the item entry by reader and by total, the
// tax grid's apply-to-all questions, the header aids, the carrier of a transmitted invoice,
// the boletos of the instalments and a picture of each tab.

#include "NFSaidaMesa.h"

using namespace zedmar;

namespace {

using test::Mesa;

// Each of the four cases clears nfsaida, sets the counter to 100 and starts a new header with F5,
// which must show 101 before any save; the case then leaves the header by F6, by moving to the
// item tab, by F10 or by Esc, and checks config.numenfs, the nfsaida row count and the number
// stored.
TEST_F(Mesa, ANewInvoiceTakesItsNumberOnlyWhenSavedByAnyWay)
{
    // como names the way the header is left, contador is the config.numenfs expected afterwards
    // and linhas the nfsaida row count expected, all compared as text.
    struct Caso {
        const char* como;
        const char* contador;
        const char* linhas;
    };
    // The three save routes each expect the counter at 101 and one row, while Esc expects 100 and
    // no row, so the 101 shown during editing is only claimed when the header is written.
    const Caso casos[] = {{"F6", "101", "1"}, {"aba", "101", "1"}, {"F10", "101", "1"}, {"Esc", "100", "0"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        // The reset runs in every pass so each case starts from counter 100 and an empty table,
        // whatever the previous case saved.
        exec("delete from nfsaida");
        exec("update config set numenfs = 100");
        TFrmNFSaida* f = abre();
        ASSERT_TRUE(f);
        // F5 is sent to the header lookup edit, which starts a new header; 101 is the counter 100
        // plus one.
        press(Qt::Key_F5, {}, f->dxDBLookupEdit2);
        EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("101"));
        const QString como = QLatin1String(c.como);
        if (como == QLatin1String("F6"))
            press(Qt::Key_F6);
        else if (como == QLatin1String("aba"))
            f->PageControl1->setCurrentWidget(f->TabSheet2);
        else if (como == QLatin1String("F10"))
            press(Qt::Key_F10);
        else
            press(Qt::Key_Escape);
        // Queued events are run before the database is read, so any save triggered by the key or
        // the tab change has finished.
        QCoreApplication::processEvents();
        EXPECT_EQ(scalar("select numenfs from config"), QLatin1String(c.contador));
        EXPECT_EQ(scalar("select count(*) from nfsaida"), QLatin1String(c.linhas));
        // The stored number is checked only for the routes that expect a row.
        if (QLatin1String(c.linhas) == QLatin1String("1")) {
            EXPECT_EQ(scalar("select numenfs from nfsaida"), QStringLiteral("101"));
        }
        // F10 saves the header and also moves on to the item tab.
        if (como == QLatin1String("F10")) {
            EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
        }
        // The form is closed in each pass so the next abre() works on a fresh form.
        f->Close();
        QCoreApplication::processEvents();
    }
    // The next invoice after an F10 gets the next number: none is used twice.
    exec("delete from nfsaida");
    exec("update config set numenfs = 100");
    TFrmNFSaida* f = abre();
    press(Qt::Key_F5, {}, f->dxDBLookupEdit2);
    press(Qt::Key_F10);
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    press(Qt::Key_Escape, {}, f->dxDBLookupEdit2);
    press(Qt::Key_F5, {}, f->dxDBLookupEdit2);
    press(Qt::Key_F6);
    EXPECT_EQ(linhas("select numenfs from nfsaida order by codnfs"), QStringLiteral("101;102"));
}

// Choosing RadioButton4 on a new header must switch the number to 51, the nature to 9001, the
// freight to no freight and the label to NFC; after F6 the expected config is numenfs 100 and
// numenfc 51, and the row keeps 51 with tipodoc NFC.
TEST_F(Mesa, SwitchingANewInvoiceToNFCeTakesItsCounterNatureAndFreight)
{
    TFrmNFSaida* f = abre();
    press(Qt::Key_F5, {}, f->dxDBLookupEdit2);
    f->RadioButton4->click();
    EXPECT_EQ(dm->QuNFSaida->FieldByName("NUMENFS")->AsString(), QStringLiteral("51"));
    EXPECT_EQ(dm->QuNFSaida->FieldByName("CODCOF")->AsString(), QStringLiteral("9001"));
    EXPECT_EQ(dm->QuNFSaida->FieldByName("TIPOFRETENFS")->AsString(), QStringLiteral("9 - Sem Frete"));
    EXPECT_EQ(f->Label1->text(), QStringLiteral("NFC:"));
    press(Qt::Key_F6);
    // linhas joins columns with '|', so "100|51" is numenfs then numenfc.
    EXPECT_EQ(linhas("select numenfs, numenfc from config"), QStringLiteral("100|51"));
    EXPECT_EQ(linhas("select numenfs, tipodoc from nfsaida"), QStringLiteral("51|NFC"));
}

// With the NFSAIDA2 right set to 'N', each of three routes must refuse: F10 after editing the
// discount, moving to the item tab after editing it, and Shift+F3 on DBEdit10; each must show the
// permission message and leave desnfs empty in the table.
TEST_F(Mesa, AnExistingHeaderNeedsTheRightToChangeItWhateverSavesIt)
{
    const qint64 cod = notaGravada();
    direitos("NFSAIDA2 = 'N'");
    for (const char* como : {"F10", "aba", "chave"}) {
        SCOPED_TRACE(como);
        // The dialog count taken before the form opens lets ASSERT_GT prove this route raised its
        // own message instead of passing on an earlier one.
        const int antes = int(dialogs.shown().size());
        TFrmNFSaida* f = abre();
        ASSERT_TRUE(f);
        if (QLatin1String(como) == QLatin1String("chave")) {
            press(Qt::Key_F3, Qt::ShiftModifier, f->DBEdit10);
            // For the Shift+F3 route the field must also stay read-only.
            EXPECT_TRUE(f->DBEdit10->isReadOnly());
        } else {
            dm->QuNFSaida->Edit();
            dm->QuNFSaida->FieldByName("DESNFS")->setAsFloat(7);
            if (QLatin1String(como) == QLatin1String("F10"))
                press(Qt::Key_F10, {}, f->dxDBLookupEdit2);
            else
                f->PageControl1->setCurrentWidget(f->TabSheet2);
        }
        ASSERT_GT(dialogs.shown().size(), antes);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Usuário sem permissão para alteração."));
        // An empty result means the 7 put into DESNFS was never written.
        EXPECT_EQ(scalar(QStringLiteral("select desnfs from nfsaida where codnfs = %1").arg(cod)), QString());
        f->Close();
        QCoreApplication::processEvents();
    }
}

// The saved invoice has carrier 5, a key and a protocol; pressing cxButton13 must keep codtra at 5
// and show the transmitted-invoice message.
TEST_F(Mesa, TheCarrierOfATransmittedInvoiceStays)
{
    const qint64 cod = notaGravada(1, QStringLiteral("codtra = 5, chavenfs = '35260300000000000000550010000001011000001010', "
                                                     "protocolonfe = '135260000000001'"));
    TFrmNFSaida* f = abre();
    f->cxButton13->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(scalar(QStringLiteral("select codtra from nfsaida where codnfs = %1").arg(cod)), QStringLiteral("5"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Esta Nota já foi transmitida, não sendo possível a alteração."));
    // A typed invoice loses it.
    exec(QStringLiteral("update nfsaida set chavenfs = null, protocolonfe = null where codnfs = %1").arg(cod));
    // The update went straight to the table, so the dataset is refreshed to see the cleared key
    // and protocol; without it the button would still find the invoice transmitted.
    dm->QuNFSaida->Refresh();
    f->cxButton13->click();
    QCoreApplication::processEvents();
    // With no key or protocol the same button clears codtra.
    EXPECT_EQ(scalar(QStringLiteral("select codtra from nfsaida where codnfs = %1").arg(cod)), QString());
}

// With codigobarra 'S' the item tab opens straight into an insert; Enter on the code must save the
// item and start the next insert, and an unknown code must beep three times and show a message
// without saving.
TEST_F(Mesa, AReaderSavesTheItemAndUnknownCodesBeep)
{
    notaGravada();
    exec("update config set codigobarra = 'S'");
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsInsert);
    // A code typed with a slip corrected by backspace is the corrected code.
    digita(f->dxDBLookupEdit4, QStringLiteral("78910001001X"));
    QTest::keyClick(f->dxDBLookupEdit4, Qt::Key_Backspace);
    QTest::keyClicks(f->dxDBLookupEdit4, QStringLiteral("03"));
    press(Qt::Key_Return, {}, f->dxDBLookupEdit4);
    // The saved item is product 10, quantity 1, item order 1 and total 5; the new insert that
    // follows already carries order 2 and keeps the focus on the code field.
    EXPECT_EQ(linhas("select codpro, qtdpro, npedidocompra, totpro from nfsaidaprod"), QStringLiteral("10|1|1|5"));
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsInsert);
    EXPECT_EQ(dm->QuNFSaidaProd->FieldByName("NPEDIDOCOMPRA")->AsString(), QStringLiteral("2"));
    EXPECT_EQ(QApplication::focusWidget(), f->dxDBLookupEdit4);
    EXPECT_TRUE(services->beeps.isEmpty());

    digita(f->dxDBLookupEdit4, QStringLiteral("999"));
    press(Qt::Key_Return, {}, f->dxDBLookupEdit4);
    // services->beeps records each beep; three are expected, the first at 1000 Hz and the third
    // lasting 180 ms.
    ASSERT_EQ(services->beeps.size(), 3);
    EXPECT_EQ(services->beeps[0].frequency, 1000);
    EXPECT_EQ(services->beeps[2].durationMs, 180);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Produto não encontrado.\r\nCódigo: 999"));
    // The unknown code leaves CODPRO null on the open insert and the table still holds only the
    // first item.
    EXPECT_TRUE(dm->QuNFSaidaProd->FieldByName("CODPRO")->IsNull());
    EXPECT_EQ(scalar("select count(*) from nfsaidaprod"), QStringLiteral("1"));
    foto(QStringLiteral("nfsaida-itens.png"));
}

// Quantity 3 with a typed total of 10 must give the price 10 / 3 = 3.33333..., kept to four places
// as 3.3333.
TEST_F(Mesa, ATypedTotalGivesThePriceToFourPlaces)
{
    notaGravada();
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    digita(f->dxDBLookupEdit4, QStringLiteral("AR01"));
    press(Qt::Key_Return, {}, f->dxDBLookupEdit4);
    digita(f->dxDBSpinEdit1, QStringLiteral("3"));
    digita(f->fcCalcEdit2, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(dm->QuNFSaidaProd->FieldByName("PREPRO")->AsFloat(), 3.3333);
    // Without the right to change prices the total does not move the price.
    f->Close();
    QCoreApplication::processEvents();
    direitos("ALTERAPRECOVENDA = 'N'");
    f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    digita(f->dxDBLookupEdit4, QStringLiteral("AR01"));
    press(Qt::Key_Return, {}, f->dxDBLookupEdit4);
    digita(f->fcCalcEdit2, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(dm->QuNFSaidaProd->FieldByName("PREPRO")->AsFloat(), 20.0);
    EXPECT_TRUE(f->fcCalcEdit1->isReadOnly());
}

// itens() stores the saved invoice in nota and adds two items of total 100 each: product 11 with
// CST 40 and product 10 with CST 00, both CSOSN 102 and no ICMS rate or amount.
struct GradeImpostos : Mesa {
    qint64 nota = 0;
    void itens()
    {
        nota = notaGravada();
        exec(QStringLiteral("insert into nfsaidaprod (codnfs, codpro, qtdpro, prepro, totpro, csticms, csosn, npedidocompra, aliquotaicms, "
                            "valoricms) values (%1, 11, 1, 100, 100, '40', 102, '1', 0, 0), (%1, 10, 2, 50, 100, '00', 102, '2', 0, 0)")
                 .arg(nota));
    }
    /// Types `texto` into the grid cell of the current item at `campo` and commits it.
    void celula(TFrmNFSaida* f, const QString& campo, const QString& texto)
    {
        // The column is found by field name; if several match the last one is used, and ASSERT_GE
        // only leaves this helper, not the calling test.
        int coluna = -1;
        const auto cols = f->dxDBGrid1->Columns();
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].FieldName == campo)
                coluna = i;
        ASSERT_GE(coluna, 0);
        // Row 0 is edited, and the tests expect it to be product 10.
        const QModelIndex idx = f->dxDBGrid1->model()->index(0, coluna);
        f->dxDBGrid1->setCurrentIndex(idx);
        f->dxDBGrid1->edit(idx);
        QCoreApplication::processEvents();
        // The grid's line editor is found as a child; selectAll makes the typed text replace the
        // cell, and Return commits it.
        auto* ed = f->dxDBGrid1->findChild<QLineEdit*>();
        ASSERT_TRUE(ed);
        ed->selectAll();
        QTest::keyClicks(ed, texto);
        QTest::keyClick(ed, Qt::Key_Return);
        // Events are run twice so that work queued while the first batch runs, such as the
        // question and the save it leads to, is done before the caller reads the table.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TEST_F(GradeImpostos, ARateAppliedToAllSetsTheCodesOfItemsWithoutOwnICMS)
{
    itens();
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    // The Yes is queued before the edit so it answers the apply-to-all question the commit raises.
    dialogs.answer(MsgResult::Yes);
    celula(f, QStringLiteral("ALIQUOTAICMS"), QStringLiteral("18"));
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Gostaria de selecionar o mesma Alíquota ICMS para os demais produtos listados ?\r\nAlíquota ICMS = 18"));
    // Both items get rate 18 and amount 100 × 18% = 18; product 11, which had CST 40, is moved to
    // CST 00 and CSOSN 900, while product 10 keeps 00 and 102.
    EXPECT_EQ(linhas("select codpro, csticms, csosn, aliquotaicms, valoricms from nfsaidaprod order by codpro"),
              QStringLiteral("10|00|102|18|18;11|00|900|18|18"));
    foto(QStringLiteral("nfsaida-impostos.png"));
}

TEST_F(GradeImpostos, NoStillRecomputesTheRowAndLongRatesAreCut)
{
    itens();
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    // With No only the edited row is recomputed: product 10 gets rate 12 and amount 100 × 12% =
    // 12, product 11 stays at 0.
    dialogs.answer(MsgResult::No);
    celula(f, QStringLiteral("ALIQUOTAICMS"), QStringLiteral("12"));
    EXPECT_EQ(linhas("select codpro, aliquotaicms, valoricms from nfsaidaprod order by codpro"), QStringLiteral("10|12|12;11|0|0"));
    dialogs.answer(MsgResult::Yes);
    // 12,3456789 must be cut, not rounded: the question shows 12,34, the stored rate is 12,345
    // rather than 12,346, and 100 × 12,345% = 12,345 gives the amount 12,34 on both rows with PIS
    // CST 02.
    celula(f, QStringLiteral("ALIQUOTAPIS"), QStringLiteral("12,3456789"));
    EXPECT_TRUE(dialogs.last().text.endsWith(QStringLiteral("Alíquota PIS = 12,34")));
    EXPECT_EQ(linhas("select codpro, aliquotapis, cstpis, valorpis from nfsaidaprod order by codpro"),
              QStringLiteral("10|12,345|02|12,34;11|12,345|02|12,34"));
}

TEST_F(GradeImpostos, AYesOfAnAbandonedEditIsNotAppliedLater)
{
    itens();
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    // The answer was given, then the item edit was dropped with Esc.
    dm->QuNFSaidaProd->Edit();
    dialogs.answer(MsgResult::Yes);
    f->ValidaCelula(QStringLiteral("CODIGONCM"), QStringLiteral("99999999"));
    press(Qt::Key_Escape, {}, f->dxDBLookupEdit4);
    // A later finished edit of another column applies nothing of it.
    dialogs.answer(MsgResult::No);
    // A later CEST edit answered No must not carry the earlier Yes, so no row may end with NCM
    // 99999999.
    celula(f, QStringLiteral("CEST"), QStringLiteral("0300100"));
    EXPECT_EQ(scalar("select count(*) from nfsaidaprod where codigoncm = '99999999'"), QStringLiteral("0"));
}

TEST_F(GradeImpostos, CodeColumnsArePickListsThatStoreTheCode)
{
    itens();
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    // campo is the code column, entrada the start of the list entry picked (empty for the blank
    // entry) and guardado the value expected in the row.
    struct Caso {
        const char* campo;
        const char* entrada; ///< start of the entry chosen
        const char* guardado;
    };
    const Caso casos[] = {{"ORIGEM", "2 - Estrangeira", "2"},
                          {"CSOSN", "500", "500"},
                          {"CSTICMS", "60 - ICMS cobrado", "60"},
                          {"CSTPIS", "07 Op. Isenta", "07"},
                          {"CSTCOFINS", "49 Transfer", "49"},
                          {"CSTIPI", "53 - Saída Não-Tributada", "53"},
                          {"CSTIPI", "", "<null>"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        const QString campo = QLatin1String(c.campo);
        int coluna = -1;
        const auto cols = f->dxDBGrid1->Columns();
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].FieldName == campo)
                coluna = i;
        ASSERT_GE(coluna, 0);
        const QModelIndex idx = f->dxDBGrid1->model()->index(0, coluna);
        f->dxDBGrid1->setCurrentIndex(idx);
        f->dxDBGrid1->edit(idx);
        QCoreApplication::processEvents();
        // Each code column edits through a combo named "Lista" plus the field name.
        auto* lista = f->dxDBGrid1->findChild<QComboBox*>(QStringLiteral("Lista") + campo);
        ASSERT_TRUE(lista);
        int escolhida = -1;
        // The loop stops at the first entry that starts with entrada, or at the first empty entry
        // when entrada is empty.
        for (int i = 0; i < lista->count() && escolhida < 0; ++i)
            if (QString::fromUtf8(c.entrada).isEmpty() ? lista->itemText(i).isEmpty() : lista->itemText(i).startsWith(QString::fromUtf8(c.entrada)))
                escolhida = i;
        ASSERT_GE(escolhida, 0);
        lista->setCurrentIndex(escolhida);
        // No is queued so the apply-to-all question is answered for this row alone.
        dialogs.answer(MsgResult::No);
        QTest::keyClick(lista, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // The question shows the code, the row keeps the code alone.
        if (!QLatin1String(c.entrada).isEmpty()) {
            EXPECT_TRUE(dialogs.last().text.endsWith(QLatin1String(c.guardado))) << dialogs.last().text.toStdString();
        }
        // CODAUT identifies the current item row in the table.
        const QString codaut = dm->QuNFSaidaProd->FieldByName("CODAUT")->AsString();
        // The last two arguments give distinct texts for a missing row and a null column, so the
        // blank choice is checked as "<null>".
        EXPECT_EQ(test::scalar(*dm->Connect, QStringLiteral("select %1 from nfsaidaprod where codaut = %2").arg(campo, codaut), "<none>", "<null>"),
                  QLatin1String(c.guardado));
    }
    foto(QStringLiteral("nfsaida-lista-cst.png"));
}

// With the invoice set to the return nature 9003, typing an ICMS or IPI amount must change that
// tax's CST only when the item has a rate for it, and an ordinary sale must change neither code.
TEST_F(GradeImpostos, AReturnWithRateAndAmountDeclaresTheTaxCharged)
{
    itens();
    exec("insert into cof (codcof, cofcof, descof) values (9003, 5202, 'Devolução de compra para comercialização')");
    exec(QStringLiteral("update nfsaida set codcof = 9003 where codnfs = %1").arg(nota));
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    const QString codaut = dm->QuNFSaidaProd->FieldByName("CODAUT")->AsString();
    struct Caso {
        const char* antes;  ///< the item's rates and codes before the edit
        const char* campo;
        const char* valor;
        const char* depois; ///< CSTICMS|CSTIPI after it
    };
    // A rate of 12 turns ICMS CST 40 into 00, a rate of 10 turns IPI CST 53 into 99, and a zero
    // rate leaves the code alone.
    const Caso casos[] = {
        {"aliquotaicms = 12, csticms = '40', aliquotaipi = 0, cstipi = '53'", "VALORICMS", "5", "00|53"},
        {"aliquotaicms = 0, csticms = '40', aliquotaipi = 0, cstipi = '53'", "VALORICMS", "5", "40|53"},
        {"aliquotaicms = 0, csticms = '40', aliquotaipi = 10, cstipi = '53'", "VALORIPI", "3", "40|99"},
        {"aliquotaicms = 0, csticms = '40', aliquotaipi = 0, cstipi = '53'", "VALORIPI", "3", "40|53"},
    };
    // prepara writes the item state straight into the table, refreshes the header so a nature
    // change made by the test is seen, and reopens the item query so the grid shows the new
    // values.
    auto prepara = [&](const char* antes) {
        exec(QStringLiteral("update nfsaidaprod set %1 where codaut = %2").arg(QLatin1String(antes), codaut));
        dm->QuNFSaida->Refresh();
        dm->QuNFSaidaProd->Close();
        dm->QuNFSaidaProd->Open();
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.antes);
        prepara(c.antes);
        celula(f, QLatin1String(c.campo), QLatin1String(c.valor));
        EXPECT_EQ(scalar(QStringLiteral("select concat(csticms, '|', cstipi) from nfsaidaprod where codaut = %1").arg(codaut)),
                  QLatin1String(c.depois));
    }
    // An ordinary sale keeps the codes the user left.
    exec(QStringLiteral("update nfsaida set codcof = 9001 where codnfs = %1").arg(nota));
    // This prepara also carries the nature change to 9001 made just above into the header.
    prepara("aliquotaicms = 12, csticms = '40', aliquotaipi = 10, cstipi = '53'");
    celula(f, QStringLiteral("VALORIPI"), QStringLiteral("4"));
    celula(f, QStringLiteral("VALORICMS"), QStringLiteral("4"));
    EXPECT_EQ(scalar(QStringLiteral("select concat(csticms, '|', cstipi) from nfsaidaprod where codaut = %1").arg(codaut)), QStringLiteral("40|53"));
}

// fcCalcEdit8 shows the price of the current item's product, 5,00 for product 10 and 20,00 for
// product 11; the row order is not fixed, so the expectation follows which product comes first.
TEST_F(GradeImpostos, MovingOverTheItemsShowsEachProductsPrice)
{
    itens();
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    dm->QuNFSaidaProd->First();
    const QString primeiro = dm->QuNFSaidaProd->FieldByName("CODPRO")->AsString();
    EXPECT_EQ(f->fcCalcEdit8->text(), primeiro == QLatin1String("10") ? QStringLiteral("5,00") : QStringLiteral("20,00"));
    dm->QuNFSaidaProd->Next();
    EXPECT_EQ(f->fcCalcEdit8->text(), primeiro == QLatin1String("10") ? QStringLiteral("20,00") : QStringLiteral("5,00"));
}

TEST_F(Mesa, KindAndDirectionSwitchesOfANewInvoice)
{
    // The service natures are removed first so the NFS-e switch must create them, and two natures,
    // 1202 and 6403, are added for the lists checked later.
    exec("delete from cof where cofcof in (5933, 6933)");
    exec("insert into cof (codcof, cofcof, descof) values (9004, 1202, 'Devolução de venda'), (9005, 6403, 'Venda ST')");
    TFrmNFSaida* f = abre();
    ASSERT_TRUE(f);
    press(Qt::Key_F5, {}, f->dxDBLookupEdit2);
    auto campo = [this](const char* c) { return dm->QuNFSaida->FieldByName(QLatin1String(c))->AsString(); };
    // cfops walks QuCOF from first to end and joins the listed CFOPs with commas, leaving the
    // cursor at the end.
    auto cfops = [this] {
        QStringList l;
        for (dm->QuCOF->First(); !dm->QuCOF->Eof(); dm->QuCOF->Next())
            l << dm->QuCOF->FieldByName("COFCOF")->AsString();
        return l.join(u',');
    };
    // NFS-e: the service natures are made when missing, the one of the customer's state taken.
    f->RadioButton5->click();
    EXPECT_EQ(f->Label1->text(), QStringLiteral("NFS:"));
    EXPECT_EQ(campo("TIPODOC"), QStringLiteral("NFS"));
    EXPECT_EQ(campo("NUMENFS"), QStringLiteral("101"));
    EXPECT_EQ(campo("TIPOFRETENFS"), QStringLiteral("9 - Sem Frete"));
    EXPECT_EQ(scalar("select count(*) from cof where cofcof in (5933, 6933)"), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select cofcof from cof where codcof = %1").arg(campo("CODCOF"))), QStringLiteral("5933"));
    // Entrada with the default customer clears it and lists the entry natures only.
    auto entre = [](const QString& lista, int de, int ate) {
        for (const QString& c : lista.split(u','))
            if (c.toInt() <= de || c.toInt() >= ate)
                return false;
        return !lista.isEmpty();
    };
    f->RadioButton3->click();
    // Customer 1 is set before RadioButton1, which must clear it and list only natures from 1001
    // to 4999, 1202 among them.
    dm->QuNFSaida->FieldByName("CODCLI")->setAsInteger(1);
    f->RadioButton1->click();
    EXPECT_TRUE(dm->QuNFSaida->FieldByName("CODCLI")->IsNull());
    EXPECT_TRUE(entre(cfops(), 1000, 5000) && cfops().contains(QStringLiteral("1202"))) << cfops().toStdString();
    // Saída lists the natures of the customer's state, or those beyond it.
    dm->QuNFSaida->FieldByName("CODCLI")->setAsInteger(3);
    f->RadioButton2->click();
    EXPECT_TRUE(entre(cfops(), 5000, 6000) && cfops().contains(QStringLiteral("5102"))) << cfops().toStdString();
    f->RadioButton1->click();
    dm->QuNFSaida->FieldByName("CODCLI")->setAsInteger(2);
    f->RadioButton2->click();
    EXPECT_TRUE(entre(cfops(), 6000, 10000) && cfops().contains(QStringLiteral("6102")) && cfops().contains(QStringLiteral("7102")))
        << cfops().toStdString();
}

TEST_F(Mesa, AnInstalmentBeingTypedKeepsTheFocusInItsPlan)
{
    notaGravada();
    exec("insert into fluxovenda (codven, desven, praven, numven, ativo) values (1, 'A VISTA', 0, 1, 'S')");
    TFrmNFSaida* f = abre();
    ASSERT_TRUE(f);
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    QCoreApplication::processEvents();
    // Opening the instalment tab starts editing an instalment, and while it lasts a focus given to
    // RxDBGrid1 must move to dxDBLookupEdit5.
    ASSERT_TRUE(f->parcelaEditando());
    f->RxDBGrid1->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f->dxDBLookupEdit5);
    // Three instalments of the plan, from the count typed with Enter.
    dm->QuNFSaidaVenc->FieldByName("CODVEN")->setAsInteger(1);
    f->dxSpinEdit2->setValue(3);
    dialogs.answer(MsgResult::Yes);
    press(Qt::Key_Return, {}, f->dxSpinEdit2);
    EXPECT_EQ(dialogs.last().text, QStringLiteral(" Gerar Parcelas ? "));
    EXPECT_EQ(linhas("select vlrven from nfsaidavenc order by numven"), QStringLiteral("33,33;33,33;33,34"));
    EXPECT_EQ(f->dxSpinEdit2->value(), 3);
    // Generating the instalments ends the editing state while the spin edit keeps 3.
    EXPECT_FALSE(f->parcelaEditando());
    foto(QStringLiteral("nfsaida-vencimentos.png"));
}

TEST_F(Mesa, CustomerDefaultsAndIndicators)
{
    TFrmNFSaida* f = abre();
    press(Qt::Key_F5, {}, f->dxDBLookupEdit2);
    // A customer abroad gets the export nature.
    dm->QuNFSaida->FieldByName("CODCLI")->setAsInteger(2);
    // ClienteEscolhido is called directly after each customer is set; customer 2 must get nature
    // 442.
    f->ClienteEscolhido();
    EXPECT_EQ(dm->QuNFSaida->FieldByName("CODCOF")->AsString(), QStringLiteral("442"));
    // An NF-e customer with a seven-character IE is a final consumer.
    dm->QuNFSaida->FieldByName("CODCLI")->setAsInteger(3);
    f->ClienteEscolhido();
    EXPECT_EQ(dm->QuNFSaida->FieldByName("indFinal")->AsString(), QStringLiteral("1 - Consumidor Final"));
    EXPECT_EQ(dm->QuNFSaida->FieldByName("CODCOF")->AsString(), QStringLiteral("9001"));
    foto(QStringLiteral("nfsaida-dados.png"));
    // On an NFC-e only presential or home delivery stays when the field is left.
    f->RadioButton4->click();
    struct Caso {
        QString dado, fica;
    };
    const Caso casos[] = {{QStringLiteral("2 - Não presencial \"Pela Internet\""), QStringLiteral("1 - Presencial")},
                          {QStringLiteral("4 - Não presencial \"Entrega Domicílio\""), QStringLiteral("4 - Não presencial \"Entrega Domicílio\"")}};
    for (const Caso& c : casos) {
        dm->QuNFSaida->FieldByName("indPres")->setAsString(c.dado);
        f->SaiIndPres();
        EXPECT_EQ(dm->QuNFSaida->FieldByName("indPres")->AsString(), c.fica);
    }
}

struct Boletos : Mesa {
    qint64 nota = 0;
    // parcelas() saves an invoice of 450 tied to order 77 and adds three instalments of 150 on
    // bank 1, each due one month after the previous; it then sets the counters of both boleto
    // profiles, 500 and 900, a grace of 5 and a 2 interest on the first profile.
    void parcelas()
    {
        nota = notaGravada(1, QStringLiteral("totnfs = 450, tipotrans = 'PED', numeroped = 77"));
        for (int n = 1; n <= 3; ++n)
            exec(QStringLiteral("insert into nfsaidavenc (codnfs, numven, codven, datven, vlrven, codban) values (%1, %2, 1, '%3', 150, 1)")
                     .arg(nota)
                     .arg(n)
                     .arg(QDate(2026, 3, 10).addMonths(n - 1).toString(Qt::ISODate)));
        exec("update config set numeroboleto = 500, numeroboleto3 = 900, prazodev = 5, prazodev3 = 0, boletotaxa = 0, boletotaxa3 = 0");
        exec("update empresa set boletoativo = 'S', boletoativo3 = 'S', boletojuros = 2, boletojuros3 = 0");
    }
};

TEST_F(Boletos, OneBoletoPerInstalmentDueAfterTodayOnTheChosenProfile)
{
    parcelas();
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    QCoreApplication::processEvents();
    // AoMostrar runs when the profile choice opens; clicking RadioButton1 picks the first profile.
    TFrmBoletoSeleciona::AoMostrar = [](TFrmBoletoSeleciona& s) { s.RadioButton1->click(); };
    f->cxButton11->click();
    QCoreApplication::processEvents();
    // Only the second and third instalments get boletos, numbered 500 and 501 as invoice 101 with
    // the instalment number; interest 3 is 2% of 150, and the grace date lies 5 days after each
    // due date.
    EXPECT_EQ(linhas("select nosbol, numbol, vlrbol, jurbol, venbol, prazodev, modtip, numeroped, tipodocenv from boleto order by nosbol"),
              QStringLiteral("500|101-2|150|3|10/04/2026|15/04/2026|NFE|77|PED;501|101-3|150|3|10/05/2026|15/05/2026|NFE|77|PED"));
    // The counter moves past both boletos written, from 500 to 502.
    EXPECT_EQ(scalar("select numeroboleto from config"), QStringLiteral("502"));
    foto(QStringLiteral("nfsaida-vencimentos.png"));

    // Closing the choice without a click writes nothing, whatever was chosen before.
    exec("delete from boleto");
    // This time the choice is closed without a click, so neither boleto table may get a row and
    // the second counter must stay at 900.
    TFrmBoletoSeleciona::AoMostrar = [](TFrmBoletoSeleciona& s) { s.Close(); };
    f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    f->cxButton11->click();
    QCoreApplication::processEvents();
    // The hook is cleared so later tests do not run it.
    TFrmBoletoSeleciona::AoMostrar = nullptr;
    EXPECT_EQ(scalar("select count(*) from boleto"), QStringLiteral("0"));
    EXPECT_EQ(scalar("select count(*) from boleto3"), QStringLiteral("0"));
    EXPECT_EQ(scalar("select numeroboleto3 from config"), QStringLiteral("900"));
}

TEST_F(Mesa, TheListTabAndItsPicture)
{
    // notaGravada(3) must leave one invoice in the list, which the text filter keeps for "sete
    // loja", drops for "loja oito" and shows again for "loja".
    notaGravada(3);
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    QCoreApplication::processEvents();
    EXPECT_EQ(dm->QuNFSaida->RecordCount(), 1);
    f->cxCheckBox1->setChecked(true);
    digita(f->Edit1, QStringLiteral("sete loja"));
    EXPECT_EQ(dm->QuNFSaida->RecordCount(), 1);
    digita(f->Edit1, QStringLiteral("loja oito"));
    EXPECT_EQ(dm->QuNFSaida->RecordCount(), 0);
    digita(f->Edit1, QStringLiteral("loja"));
    foto(QStringLiteral("nfsaida-lista.png"));
    // Selecting returns to the header tab on invoice 101.
    f->cxSelecionar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(dm->QuNFSaida->FieldByName("NUMENFS")->AsString(), QStringLiteral("101"));
}

TEST_F(Mesa, ListWidthsComeBackAndTitlesSortBothWays)
{
    notaGravada(3);
    // Two more invoices of 30 and 70 join the saved one, whose total the sort check expects to be
    // 100.
    exec("insert into nfsaida (numenfs, codcli, codven, codcof, emisnfs, tiponfs, tipodoc, totnfs, cancelada) values "
         "(102, 1, 1, 9001, '2026-03-10', 'S', 'NFE', 30, 'N'), (103, 1, 1, 9001, '2026-03-10', 'S', 'NFE', 70, 'N')");
    {
        // The widths 50 to 61 are written under GRIDCONSULTANFS in column order, and the ini
        // object goes out of scope before the form opens.
        TIniFile ini(QStringLiteral("c:\\Zedmar\\ConfigGrid.ini"));
        const QStringList chaves = {"CODIGO", "VENDEDOR", "CLIENTE", "TELEFONE", "CELULAR", "EMISSAO", "VALOR", "NVENDA", "TIPO", "CFOP",
                                    "TIPOVENDA", "CANCELADA"};
        for (int i = 0; i < chaves.size(); ++i)
            ini.WriteString(QStringLiteral("GRIDCONSULTANFS"), chaves.at(i), QString::number(50 + i));
    }
    TFrmNFSaida* f = abre();
    ASSERT_TRUE(f);
    // Column 0 must read 50 and column 11 must read 61, i.e. 50 plus its index.
    EXPECT_EQ(f->RxDBGrid2->columnWidth(0), 50);
    EXPECT_EQ(f->RxDBGrid2->columnWidth(11), 61);
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    QCoreApplication::processEvents();
    // "VALOR": up, then down.
    auto totais = [this] {
        QStringList l;
        for (dm->QuNFSaida->First(); !dm->QuNFSaida->Eof(); dm->QuNFSaida->Next())
            l << dm->QuNFSaida->FieldByName("TOTNFS")->AsString();
        return l.join(u',');
    };
    // Section 6 is the VALOR column; two clicks must give opposite orders, one of them 30,70,100.
    emit f->RxDBGrid2->horizontalHeader()->sectionClicked(6);
    const QString primeira = totais();
    emit f->RxDBGrid2->horizontalHeader()->sectionClicked(6);
    const QString segunda = totais();
    EXPECT_NE(primeira, segunda);
    QStringList invertida = segunda.split(u',');
    std::reverse(invertida.begin(), invertida.end());
    EXPECT_EQ(primeira, invertida.join(u','));
    EXPECT_TRUE(primeira == QStringLiteral("30,70,100") || primeira == QStringLiteral("100,70,30")) << primeira.toStdString();
    // A width the user changed is kept at closing.
    f->RxDBGrid2->setColumnWidth(2, 333);
    f->Close();
    QCoreApplication::processEvents();
    EXPECT_EQ(TIniFile(QStringLiteral("c:\\Zedmar\\ConfigGrid.ini")).ReadString(QStringLiteral("GRIDCONSULTANFS"), QStringLiteral("CLIENTE")),
              QStringLiteral("333"));
}

TEST_F(Mesa, ThePickedProductFillsTheNewItem)
{
    notaGravada();
    TFrmNFSaida* f = abre();
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsInsert);
    // The plain picker is given the form as opener and a chosen product 11, which the form takes
    // on FormActivate.
    auto& resultados = products::PickerResults::of(products::Picker::Plain);
    resultados.setOpener(f);
    products::ProdutoEscolhido escolhido;
    escolhido.CodPro = QStringLiteral("11");
    resultados.choose(escolhido);
    f->FormActivate();
    // The item gets product 11, whose price 20.0 and code AR01 are shown.
    EXPECT_EQ(dm->QuNFSaidaProd->FieldByName("CODPRO")->AsString(), QStringLiteral("11"));
    EXPECT_DOUBLE_EQ(dm->QuNFSaidaProd->FieldByName("PREPRO")->AsFloat(), 20.0);
    EXPECT_EQ(f->dxDBLookupEdit4->currentText(), QStringLiteral("AR01"));
    EXPECT_EQ(f->fcCalcEdit8->text(), QStringLiteral("20,00"));
    // Taken once: a second activation changes nothing.
    dm->QuNFSaidaProd->FieldByName("PREPRO")->setAsFloat(18);
    f->FormActivate();
    EXPECT_DOUBLE_EQ(dm->QuNFSaidaProd->FieldByName("PREPRO")->AsFloat(), 18.0);
}

TEST_F(Mesa, AReturnTakesItsNatureAndAWholeICMSRate)
{
    notaGravada(3);
    TFrmNFSaida* f = abre();
    // AlteraNota puts the saved invoice in edit before the return option is clicked.
    f->AlteraNota();
    struct Caso {
        const char* digitado;
        const char* mensagem;
    };
    // Each refused rate is typed after a queued Yes and must raise its own message: a decimal, a
    // zero and an empty answer.
    const Caso recusadas[] = {{"12,5", "Dígite uma Alíquota válida, sem ponto ou vírgula."},
                              {"0", "Alíquota inválida."},
                              {"", "Alíquota não informada."}};
    for (const Caso& c : recusadas) {
        SCOPED_TRACE(c.digitado);
        // answer queues the Yes and type the text given to the rate prompt that follows.
        dialogs.answer(MsgResult::Yes).type(QString::fromUtf8(c.digitado));
        f->RbDevol->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.last().text, QString::fromUtf8(c.mensagem));
    }
    // The whole rate 12 must set the return nature with CFOP 5202, NFREF "Devol", the return ICMS
    // rate 12 and AVISODEV 'S'.
    dialogs.answer(MsgResult::Yes).type(QStringLiteral("12"));
    f->RbDevol->click();
    QCoreApplication::processEvents();
    TADOQuery* n = dm->QuNFSaida;
    EXPECT_EQ(scalar(QStringLiteral("select cofcof from cof where codcof = %1").arg(n->FieldByName("CODCOF")->AsString())),
              QStringLiteral("5202"));
    EXPECT_EQ(n->FieldByName("NFREF")->AsString(), QStringLiteral("Devol"));
    EXPECT_EQ(n->FieldByName("ALIICMSDEV")->AsFloat(), 12.0);
    EXPECT_EQ(n->FieldByName("AVISODEV")->AsString(), QStringLiteral("S"));
    // The customer a new invoice starts with cannot return goods.
    n->FieldByName("CODCLI")->setAsInteger(1);
    f->RbDevol->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário selecionar antes o Cliente/Fornecedor o qual irá devolver a mercadoria."));
    EXPECT_FALSE(f->RbDevol->isChecked());
}

} // namespace

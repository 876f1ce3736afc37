/*
 * Exercises a query opened through the fixture's query(name, sql) helper over the cliente, cidade
 * and tributo tables. The tests cover walking the cursor and reading typed fields, decimals held
 * as exact money, Locate, the check of persistent fields at Open, display formats and edit masks,
 * lookup fields, data-source signals and event handlers. Edits go through Edit or Insert, the
 * field setters and Post, and a test then reads the table back with scalar to see what reached the
 * server. Persistent fields are created on the query before Open and are then the only fields it
 * has.
 */
#include "DataFixture.h"

#include <QSignalSpy>

using QueryTest = DataFixture;

// Opens the three-row cliente result and checks the cursor flags at each end, the field type each
// column gets, and typed reads of a full row and of a row with NULLs. It also checks the error for
// an unknown field name and for moving a closed query.
TEST_F(QueryTest, OpensWalksAndReadsTypedFields)
{
    auto q = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente"));
    // SQL.Add appends a line to the statement, so the query runs 'select * from cliente' followed
    // by 'order by codcli'.
    q->SQL.Add(QStringLiteral("order by codcli"));
    q->Open();
    ASSERT_TRUE(q->Active());
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_TRUE(q->Bof());
    EXPECT_FALSE(q->Eof());
    EXPECT_EQ(q->RecNo(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("nomcli"))->AsString(), QStringLiteral("Ana Souza"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODCLI"))->DataType(), ftAutoInc);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOMCLI"))->DataType(), ftString);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOMCLI"))->Size(), 60);
    EXPECT_EQ(q->FieldByName(QStringLiteral("LIMCLI"))->DataType(), ftBCD);
    EXPECT_EQ(q->FieldByName(QStringLiteral("SALCLI"))->DataType(), ftFloat);
    EXPECT_EQ(q->FieldByName(QStringLiteral("OBSCLI"))->DataType(), ftMemo);
    EXPECT_EQ(q->FieldByName(QStringLiteral("FOTCLI"))->DataType(), ftBlob);
    EXPECT_EQ(q->FieldByName(QStringLiteral("LIMCLI"))->AsCurrency(), zedmar::Currency::parse(QStringLiteral("1500.50")));
    // AsString writes the decimal with a comma and drops trailing zeros, so 1500.50 reads as
    // '1500,5'.
    EXPECT_EQ(q->FieldByName(QStringLiteral("LIMCLI"))->AsString(), QStringLiteral("1500,5"));
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("SALCLI"))->AsFloat(), 12.5);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NASCLI"))->AsDateTime().date(), QDate(1980, 5, 17));
    EXPECT_EQ(q->FieldByName(QStringLiteral("NASCLI"))->AsString(), QStringLiteral("17/05/1980"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("HORCLI"))->AsString(), QStringLiteral("08:30:00"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("CADCLI"))->AsString(), QStringLiteral("02/01/2024 10:11:12"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODCID"))->AsInteger(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODCID"))->Value(), QVariant(1));

    q->Next();
    EXPECT_EQ(q->RecNo(), 2);
    // On a NULL column AsString is empty, AsFloat is 0 and Value is an invalid QVariant.
    EXPECT_TRUE(q->FieldByName(QStringLiteral("TELCLI"))->IsNull());
    EXPECT_EQ(q->FieldByName(QStringLiteral("TELCLI"))->AsString(), QString());
    EXPECT_EQ(q->FieldByName(QStringLiteral("LIMCLI"))->AsFloat(), 0.0);
    EXPECT_FALSE(q->FieldByName(QStringLiteral("NASCLI"))->Value().isValid());
    q->Next();
    // From record 2, the first Next reaches record 3 and the second finds no more rows, so Eof
    // turns on while RecNo stays 3.
    q->Next();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->RecNo(), 3);
    q->Prior();
    EXPECT_FALSE(q->Eof());
    q->First();
    // Prior on the first record sets Bof.
    q->Prior();
    EXPECT_TRUE(q->Bof());
    q->Last();
    // Last also leaves Eof set here, on the last record, which holds 'ana maria'.
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOMCLI"))->AsString(), QStringLiteral("ana maria"));

    int walked = 0;
    for (q->First(); !q->Eof(); q->Next())
        ++walked;
    EXPECT_EQ(walked, 3);

    EXPECT_THROW(q->FieldByName(QStringLiteral("nada")), EDatabaseError);
    try {
        q->FieldByName(QStringLiteral("nada"));
    } catch (const EDatabaseError& e) {
        // The message starts with the query's name.
        EXPECT_EQ(e.Message, QStringLiteral("QuCliente: Field 'nada' not found"));
    }
    q->Close();
    EXPECT_FALSE(q->Active());
    // Moving a closed query throws instead of doing nothing.
    EXPECT_THROW(q->First(), EDatabaseError);
}

// Decimal columns are read as Currency from their exact digits, keep those digits through Value, a
// copy, a post and a bound parameter, and are rounded only for display.
TEST_F(QueryTest, DecimalColumnsAreReadAsMoneyFromTheirDigits)
{
    conn->Execute(QStringLiteral("create table valores (COD int primary key, V154 decimal(15,4), V194 decimal(19,4), V132 decimal(13,2))"));
    conn->Execute(QStringLiteral("insert into valores values (1, 12345678901.2345, 123456789012345.6789, -0.05), (2, null, -99999999999.9999, 10)"));
    auto q = query(QStringLiteral("QuValores"), QStringLiteral("select * from valores order by cod"));
    q->Open();
    TField* v154 = q->FieldByName(QStringLiteral("V154"));
    TField* v194 = q->FieldByName(QStringLiteral("V194"));
    TField* v132 = q->FieldByName(QStringLiteral("V132"));
    // The raw value is the number times 10000: 12345678901.2345 gives 123456789012345, and the 19
    // digits of V194 give 1234567890123456789 the same way.
    EXPECT_EQ(v154->AsCurrency(), zedmar::Currency::fromRaw(123456789012345));
    EXPECT_EQ(v194->AsCurrency(), zedmar::Currency::fromRaw(1234567890123456789));
    EXPECT_EQ(v194->AsString(), QStringLiteral("123456789012345,6789"));
    EXPECT_EQ(v154->Value().value<zedmar::Currency>(), v154->AsCurrency()) << "the value is money, not a double";
    EXPECT_DOUBLE_EQ(v154->AsFloat(), 12345678901.2345) << "AsFloat stays for the callers that ask for it";
    EXPECT_DOUBLE_EQ(v154->Value().toDouble(), 12345678901.2345);
    v194->setDisplayFormat(QStringLiteral("#,##0.00"));
    // The display format rounds to two places and uses the dot for thousands, so the decimals 6789
    // show as 68.
    EXPECT_EQ(v194->DisplayText(), QStringLiteral("123.456.789.012.345,68"));
    v132->setCurrency(true);
    // With the currency flag, the sign comes before 'R$' in DisplayText, while Text keeps the
    // plain number for editing.
    EXPECT_EQ(v132->DisplayText(), QStringLiteral("-R$ 0,05"));
    EXPECT_EQ(v132->Text(), QStringLiteral("-0,05"));

    // Copied, posted and bound as digits: the table gets back what it gave.
    q->Next();
    EXPECT_EQ(v194->AsString(), QStringLiteral("-99999999999,9999"));
    q->Edit();
    // Value carries the Currency, so V194's -99999999999.9999 lands in V154 with all four
    // decimals.
    v154->setValue(v194->Value());
    q->Post();
    EXPECT_EQ(scalar(QStringLiteral("select concat(V154) from valores where cod = 2")), QStringLiteral("-99999999999.9999"));
    conn->Execute(QStringLiteral("update valores set V194 = :v where cod = 1"),
                  {{QStringLiteral("v"), QVariant::fromValue(zedmar::Currency::fromRaw(9223372036854775807))}});
    EXPECT_EQ(scalar(QStringLiteral("select concat(V194) from valores where cod = 1")), QStringLiteral("922337203685477.5807"));
    q->Refresh();
    q->First();
    v194 = q->FieldByName(QStringLiteral("V194")); // a reopen makes the fields anew
    EXPECT_EQ(v194->AsCurrency(), zedmar::Currency::fromRaw(9223372036854775807));
    q->Edit();
    // In edit mode the old value is still a Currency, equal to the value read.
    EXPECT_EQ(v194->OldValue().value<zedmar::Currency>(), v194->AsCurrency());
    q->Cancel();
}

// An empty result is at both ends at once, with record number 0, NULL fields and no record to
// delete.
TEST_F(QueryTest, EmptyResultIsBothEofAndBof)
{
    auto q = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente where codcli = -1"));
    q->Open();
    EXPECT_TRUE(q->IsEmpty());
    EXPECT_TRUE(q->Eof());
    EXPECT_TRUE(q->Bof());
    EXPECT_EQ(q->RecNo(), 0);
    EXPECT_TRUE(q->FieldByName(QStringLiteral("NOMCLI"))->IsNull());
    EXPECT_THROW(q->Delete(), EDatabaseError);
}

// Locate is case-sensitive and needs the whole value unless its options say otherwise. A failed
// search leaves the cursor where the last match put it.
TEST_F(QueryTest, LocateWithCaseAndPartialKeyOptions)
{
    auto q = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente order by codcli"));
    q->Open();
    EXPECT_FALSE(q->Locate(QStringLiteral("NOMCLI"), QStringLiteral("ana souza")));
    EXPECT_TRUE(q->Locate(QStringLiteral("NOMCLI"), QStringLiteral("ana souza"), loCaseInsensitive));
    EXPECT_EQ(q->RecNo(), 1);
    // 'ana m' with loPartialKey skips 'Ana Souza' on case and finds 'ana maria' at 3. 'ANA M'
    // finds nothing, and 'BRU' needs both options to reach 'Bruno Lima' at 2.
    EXPECT_TRUE(q->Locate(QStringLiteral("NOMCLI"), QStringLiteral("ana m"), loPartialKey));
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_FALSE(q->Locate(QStringLiteral("NOMCLI"), QStringLiteral("ANA M"), loPartialKey));
    EXPECT_TRUE(q->Locate(QStringLiteral("NOMCLI"), QStringLiteral("BRU"), loPartialKey | loCaseInsensitive));
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_TRUE(q->Locate(QStringLiteral("CODCLI"), 3));
    // With several fields, the values come as a list in the same order and all must match, so
    // CODCID 2 with ATIVO 'N' is customer 2.
    EXPECT_TRUE(q->Locate(QStringLiteral("CODCID;ATIVO"), QVariantList{2, QStringLiteral("N")}));
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODCLI"))->AsInteger(), 2);
    // '1500,50' is compared with the decimal as a number, so the trailing zero the field drops
    // does not matter.
    EXPECT_TRUE(q->Locate(QStringLiteral("LIMCLI"), QStringLiteral("1500,50")));
    EXPECT_EQ(q->RecNo(), 1);
    EXPECT_FALSE(q->Locate(QStringLiteral("CODCLI"), 99));
    EXPECT_EQ(q->RecNo(), 1) << "a failed locate leaves the cursor";
}

// Open compares each persistent field with the result's column and throws, leaving the query
// closed, when the size, the presence or the type differs. A matching list opens with only its own
// fields.
TEST_F(QueryTest, PersistentFieldsAreCheckedWhenOpening)
{
    // The table has DESTRI varchar(20); the field list says 40.
    auto q = query(QStringLiteral("QuTributo"), QStringLiteral("select * from tributo"));
    new TAutoIncField(q.get(), QStringLiteral("CODTRI"));
    new TStringField(q.get(), QStringLiteral("DESTRI"), 40);
    try {
        q->Open();
        FAIL() << "opened";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, QStringLiteral("QuTributo: Size mismatch for field 'DESTRI', expecting: 40 actual: 20"));
    }
    EXPECT_FALSE(q->Active());

    auto missing = query(QStringLiteral("QuCidade"), QStringLiteral("select CODCID, NOMCID from cidade"));
    new TIntegerField(missing.get(), QStringLiteral("CODCID"));
    new TStringField(missing.get(), QStringLiteral("NOMCID"), 40);
    // UFCID is not in the select list, so Open reports it as not found.
    new TStringField(missing.get(), QStringLiteral("UFCID"), 2);
    try {
        missing->Open();
        FAIL() << "opened";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, QStringLiteral("QuCidade: Field 'UFCID' not found"));
    }

    auto type = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente"));
    // LIMCLI is reported as a BCD column, so a float field does not fit it.
    new TFloatField(type.get(), QStringLiteral("LIMCLI"));
    try {
        type->Open();
        FAIL() << "opened";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, QStringLiteral("QuCliente: Type mismatch for field 'LIMCLI', expecting: Float actual: BCD"));
    }

    // A matching list opens, and only its fields are there.
    auto ok = query(QStringLiteral("QuCidade"), QStringLiteral("select * from cidade order by codcid"));
    TField* cod = new TIntegerField(ok.get(), QStringLiteral("CODCID"));
    TField* nome = new TStringField(ok.get(), QStringLiteral("NOMCID"), 40);
    ok->Open();
    // Though the statement selects every column, only the two declared fields exist.
    EXPECT_EQ(ok->FieldCount(), 2);
    EXPECT_EQ(cod->AsInteger(), 1);
    EXPECT_EQ(nome->AsString(), QStringLiteral("São Paulo"));
    // A persistent field's object name is the query's name followed by the field's name.
    EXPECT_EQ(nome->objectName(), QStringLiteral("QuCidadeNOMCID"));
    EXPECT_EQ(ok->FindField(QStringLiteral("UFCID")), nullptr);
}

// Display formats and an edit mask set on persistent fields before Open shape DisplayText only.
// Text keeps the plain value, and text typed with separators or mask literals is stored without
// them.
TEST_F(QueryTest, DisplayFormatsAndMasks)
{
    auto q = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente order by codcli"));
    TField* lim = new TBCDField(q.get(), QStringLiteral("LIMCLI"), 13, 2);
    TField* sal = new TFloatField(q.get(), QStringLiteral("SALCLI"));
    TField* nas = new TDateField(q.get(), QStringLiteral("NASCLI"));
    TField* hor = new TTimeField(q.get(), QStringLiteral("HORCLI"));
    TField* tel = new TStringField(q.get(), QStringLiteral("TELCLI"), 11);
    lim->setDisplayFormat(QStringLiteral("#,##0.00;(#,##0.00)"));
    sal->setDisplayFormat(QStringLiteral("#0.000"));
    nas->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    hor->setDisplayFormat(QStringLiteral("hh:mm"));
    // With this mask the stored text holds only the digits. The display shows '(11)3456-7890', and
    // the typed '(21)2222-3333' reaches the table as '2122223333'.
    tel->setEditMask(QStringLiteral("(99)9999-9999;0;"));
    q->Open();
    EXPECT_EQ(lim->DisplayText(), QStringLiteral("1.500,50"));
    EXPECT_EQ(lim->Text(), QStringLiteral("1500,5"));
    EXPECT_EQ(sal->DisplayText(), QStringLiteral("12,500"));
    EXPECT_EQ(nas->DisplayText(), QStringLiteral("17/05/1980"));
    EXPECT_EQ(hor->DisplayText(), QStringLiteral("08:30"));
    EXPECT_EQ(tel->DisplayText(), QStringLiteral("(11)3456-7890"));
    q->Next();
    EXPECT_EQ(sal->DisplayText(), QStringLiteral("-3,250"));
    // On the second record LIMCLI is NULL, and its display is empty rather than a formatted zero.
    EXPECT_EQ(lim->DisplayText(), QString());

    q->Edit();
    tel->setText(QStringLiteral("(21)2222-3333"));
    // '1.234,5' is read with the dot as the thousands separator, so the column gets 1234.5.
    sal->setText(QStringLiteral("1.234,5"));
    nas->setText(QStringLiteral("01/02/2003"));
    q->Post();
    EXPECT_EQ(scalar(QStringLiteral("select telcli from cliente where codcli=2")), QStringLiteral("2122223333"));
    EXPECT_EQ(scalar(QStringLiteral("select salcli from cliente where codcli=2")), QStringLiteral("1234,5"));
    EXPECT_EQ(scalar(QStringLiteral("select nascli from cliente where codcli=2")), QStringLiteral("01/02/2003"));
}

// Two lookup fields fetch the city's name and state from an open cidade query by matching CODCID.
// They follow the current record and a changed key without moving the cidade query.
TEST_F(QueryTest, LookupFieldsShowTheOtherTablesValue)
{
    auto cidades = query(QStringLiteral("QuCidade"), QStringLiteral("select * from cidade"));
    cidades->Open();
    // The cidade query is left on its last record so the check below can show that lookups do not
    // move it.
    cidades->Last();
    auto q = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente order by codcli"));
    new TAutoIncField(q.get(), QStringLiteral("CODCLI"));
    new TIntegerField(q.get(), QStringLiteral("CODCID"));
    TField* cidade = new TStringField(q.get(), QStringLiteral("cidade"), 40);
    cidade->setLookup(QStringLiteral("CODCID"), cidades.get(), QStringLiteral("CODCID"), QStringLiteral("NOMCID"));
    TField* uf = new TStringField(q.get(), QStringLiteral("ufcliente"), 2);
    uf->setLookup(QStringLiteral("CODCID"), cidades.get(), QStringLiteral("CODCID"), QStringLiteral("UFCID"));
    q->Open();
    EXPECT_EQ(cidade->AsString(), QStringLiteral("São Paulo"));
    EXPECT_EQ(uf->DisplayText(), QStringLiteral("SP"));
    q->Next();
    EXPECT_EQ(cidade->AsString(), QStringLiteral("Curitiba"));
    EXPECT_EQ(cidades->RecNo(), 3) << "a lookup does not move the looked-up data set";
    q->Edit();
    // Setting the key during an edit changes the lookup at once, before any post.
    q->FieldByName(QStringLiteral("CODCID"))->setAsInteger(3);
    EXPECT_EQ(cidade->AsString(), QStringLiteral("Campinas"));
    q->Cancel();
}

// A data source must emit one dataChanged and one stateChanged on Open, recordMoved on a move, and
// recordChanged on a field change. It must emit nothing while controls are disabled and one
// dataChanged when they are enabled again. Edit through it starts editing only while auto-edit is
// on.
TEST_F(QueryTest, DataSourceSignalsAndDisabledControls)
{
    auto q = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente order by codcli"));
    TDataSource ds(nullptr, q.get());
    QSignalSpy changed(&ds, &TDataSource::dataChanged);
    QSignalSpy moved(&ds, &TDataSource::recordMoved);
    QSignalSpy state(&ds, &TDataSource::stateChanged);
    QSignalSpy record(&ds, &TDataSource::recordChanged);
    q->Open();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(state.count(), 1);
    q->Next();
    EXPECT_EQ(moved.count(), 1);
    // Auto-edit is on unless turned off, so Edit through the data source puts the query in edit
    // mode.
    ds.Edit();
    EXPECT_EQ(q->State(), dsEdit);
    q->FieldByName(QStringLiteral("NOMCLI"))->setAsString(QStringLiteral("X"));
    EXPECT_EQ(record.count(), 1);
    q->Cancel();
    // Cancel restores the value read from the row.
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOMCLI"))->AsString(), QStringLiteral("Bruno Lima"));

    changed.clear();
    moved.clear();
    q->DisableControls();
    for (q->First(); !q->Eof(); q->Next()) {
    }
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    q->EnableControls();
    // Re-enabling sends a single dataChanged for all the moves made while disabled.
    EXPECT_EQ(changed.count(), 1);

    ds.setAutoEdit(false);
    ds.Edit();
    EXPECT_EQ(q->State(), dsBrowse);
    // With auto-edit off the query stays in browse, where a field refuses a new value.
    EXPECT_THROW(q->FieldByName(QStringLiteral("NOMCLI"))->setAsString(QStringLiteral("Y")), EDatabaseError);
}

// Event handlers run at their points: AfterScroll on Open and on each move, OnNewRecord on Insert,
// and BeforePost before each post, where a throw stops the post and keeps the insert open.
// Bookmarks follow an insert and become invalid after Refresh.
TEST_F(QueryTest, BookmarksRefreshAndEventHandlers)
{
    auto q = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente order by codcli"));
    int scrolls = 0;
    q->AfterScroll = [&](TDataSet*) { ++scrolls; };
    q->OnNewRecord = [](TDataSet* ds) { ds->FieldByName(QStringLiteral("ATIVO"))->setAsString(QStringLiteral("S")); };
    q->BeforePost = [](TDataSet* ds) {
        if (ds->FieldByName(QStringLiteral("NOMCLI"))->AsString().isEmpty())
            throw EDatabaseError(QStringLiteral("Informe o nome"));
    };
    q->Open();
    // Open counts as the first scroll, and each Next adds one.
    EXPECT_EQ(scrolls, 1);
    q->Next();
    q->Next();
    EXPECT_EQ(scrolls, 3);
    const auto mark = q->GetBookmark();
    q->First();
    q->Insert(); // before the first record
    EXPECT_EQ(q->FieldByName(QStringLiteral("ATIVO"))->AsString(), QStringLiteral("S"));
    EXPECT_FALSE(q->Modified()) << "what OnNewRecord sets is not a user change";
    // The handler throws for the empty name, so Post fails and the new record stays in insert.
    EXPECT_THROW(q->Post(), EDatabaseError);
    EXPECT_EQ(q->State(), dsInsert);
    q->FieldByName(QStringLiteral("NOMCLI"))->setAsString(QStringLiteral("Daniel"));
    q->Post();
    // The new record sits where it was inserted, first, so the bookmarked 'ana maria' has moved
    // from 3 to 4.
    EXPECT_EQ(q->RecNo(), 1);
    EXPECT_TRUE(q->GotoBookmark(mark));
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOMCLI"))->AsString(), QStringLiteral("ana maria"));
    EXPECT_EQ(q->RecNo(), 4);

    conn->Execute(QStringLiteral("update cliente set nomcli = 'Ana M.' where codcli = 3"));
    q->setRecNo(2);
    // Refresh rereads the table and keeps the record number. In the reread order the new customer,
    // inserted at the top before, comes last, with 'Ana M.', changed outside the query, just
    // before it.
    q->Refresh();
    EXPECT_EQ(q->RecNo(), 2);
    q->Last();
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOMCLI"))->AsString(), QStringLiteral("Daniel"));
    q->Prior();
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOMCLI"))->AsString(), QStringLiteral("Ana M."));
    EXPECT_FALSE(q->BookmarkValid(mark)) << "a reopen makes new records";
}

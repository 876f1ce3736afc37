// Finding things in an open data set: fields by name, bookmarks, Locate and reading a row
// without moving the cursor, on wide rows (cells past the row's offsets) as on narrow ones.
#include "DataFixture.h"

#include <QSignalSpy>

using LookupTest = DataFixture;

// FindField trims blanks and ignores case but needs the whole name, and gives nullptr for no match
// or an empty name. The second half checks that lookups follow the field list as persistent fields
// are created before Open and one is deleted again.
TEST_F(LookupTest, FieldsAreFoundByNameWithoutCaseAfterEveryChangeOfTheList)
{
    auto q = query(QStringLiteral("QuCidade"), QStringLiteral("select * from cidade order by codcid"));
    q->Open();
    EXPECT_EQ(q->FindField(QStringLiteral("nomcid")), q->Fields(1));
    EXPECT_EQ(q->FindField(QStringLiteral(" NomCid ")), q->Fields(1)) << "blanks around the name";
    // A prefix of a name is not a match.
    EXPECT_EQ(q->FindField(QStringLiteral("NOMCI")), nullptr);
    EXPECT_EQ(q->FindField(QString()), nullptr);

    // Persistent fields made after a first lookup, one of them deleted again.
    auto p = query(QStringLiteral("QuCidade"), QStringLiteral("select * from cidade order by codcid"));
    // This lookup runs before any field exists, so the later lookups must see fields added after
    // it.
    EXPECT_EQ(p->FindField(QStringLiteral("UFCID")), nullptr);
    TField* cod = new TIntegerField(p.get(), QStringLiteral("CODCID"));
    TField* uf = new TStringField(p.get(), QStringLiteral("UFCID"), 2);
    TField* extra = new TStringField(p.get(), QStringLiteral("nomcid"), 40);
    EXPECT_EQ(p->FindField(QStringLiteral("ufcid")), uf);
    delete extra;
    // Deleting the lower-case field removes it from the list, which now holds only CODCID and
    // UFCID, so NOMCID is no longer found even though the table has that column.
    EXPECT_EQ(p->FindField(QStringLiteral("NOMCID")), nullptr);
    // Opening binds the persistent fields to the result: FieldByName returns the pointer made
    // before Open, and UFCID reads the first city's state.
    p->Open();
    EXPECT_EQ(p->FieldByName(QStringLiteral("codcid")), cod);
    EXPECT_EQ(uf->AsString(), QStringLiteral("SP"));
}

// Bookmarks must follow their record through an insert and a delete that change record numbers,
// and the bookmark of a deleted record must become invalid.
TEST_F(LookupTest, BookmarksFindTheirRecordAfterOthersComeAndGo)
{
    auto q = query(QStringLiteral("QuCidade"), QStringLiteral("select * from cidade order by codcid"));
    q->Open();
    q->Last();
    const auto campinas = q->GetBookmark();
    q->First();
    const auto saoPaulo = q->GetBookmark();
    q->Insert();
    q->FieldByName(QStringLiteral("NOMCID"))->setAsString(QStringLiteral("Bauru"));
    q->Post();
    EXPECT_TRUE(q->GotoBookmark(campinas));
    // Campinas was record 3 of 3. The insert made before the first record pushes it to 4, and
    // deleting São Paulo below brings it back to 3.
    EXPECT_EQ(q->RecNo(), 4);
    EXPECT_TRUE(q->GotoBookmark(saoPaulo));
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOMCID"))->AsString(), QStringLiteral("São Paulo"));
    q->Delete();
    // Once its record is gone, the bookmark is invalid and GotoBookmark returns false instead of
    // throwing.
    EXPECT_FALSE(q->BookmarkValid(saoPaulo));
    EXPECT_FALSE(q->GotoBookmark(saoPaulo));
    EXPECT_TRUE(q->GotoBookmark(campinas));
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOMCID"))->AsString(), QStringLiteral("Campinas"));
}

// Locate must compare each column by its type. The cases cover names with and without case
// folding, including letters outside ASCII, doubles and 19-digit decimals by value, dates, a null,
// and several fields at once.
TEST_F(LookupTest, LocateComparesValuesAsTheirTypesDo)
{
    conn->Execute(QStringLiteral("create table medida (COD int primary key, NOME varchar(40), SOMA double, VALOR decimal(19,4), DIA date)"));
    conn->Execute(QStringLiteral("insert into medida values (1, 'SÃO JOSÉ', 0.1 + 0.2, 123456789012345.6789, '2024-03-01'), "
                                 "(2, 'são josé dos campos', 3, 123456789012345.6788, null), (3, 'Ærø', -0.5, 0, '2024-03-02')"));
    auto q = query(QStringLiteral("QuMedida"), QStringLiteral("select * from medida order by cod"));
    q->Open();
    struct Case {
        const char* fields;
        QVariant value;
        TLocateOptions options;
        int recNo; // 0: not found
    };
    // Without loPartialKey the whole value must match, so 'são josé' finds record 1 but not 'são
    // josé dos campos', and 'ær' finds nothing. Case-sensitive 'são' with loPartialKey skips the
    // upper-case record 1 and stops at 2.
    const Case cases[] = {
        {"NOME", QStringLiteral("são josé"), loCaseInsensitive, 1},
        {"NOME", QStringLiteral("SÃO JOSÉ D"), loCaseInsensitive | loPartialKey, 2},
        {"NOME", QStringLiteral("são josé"), {}, 0},
        {"NOME", QStringLiteral("são"), loPartialKey, 2},
        {"NOME", QStringLiteral("ærø"), loCaseInsensitive, 3},
        {"NOME", QStringLiteral("ær"), loCaseInsensitive, 0},
        {"SOMA", 0.3, {}, 1},
        {"SOMA", QStringLiteral("-0,5"), {}, 3},
        {"VALOR", QStringLiteral("123456789012345,6788"), {}, 2},
        {"VALOR", QVariant::fromValue(zedmar::Currency::fromRaw(1234567890123456789)), {}, 1},
        {"DIA", QDate(2024, 3, 2), {}, 3},
        {"DIA", QVariant(), {}, 2},
        {"COD;NOME", QVariantList{3, QStringLiteral("Ærø")}, {}, 3},
        {"COD;NOME", QVariantList{2, QStringLiteral("Ærø")}, {}, 0},
    };
    // The two VALOR rows differ only in the last of 19 digits, more than a double holds. So the
    // text and the Currency, raw 1234567890123456789 with four implied decimals, can reach
    // different records only if compared as exact decimals.
    for (const Case& c : cases) {
        q->First();
        const bool found = q->Locate(QString::fromLatin1(c.fields), c.value, c.options);
        // The record number is checked only when a match is expected, and a recNo of 0 means
        // Locate must return false.
        EXPECT_EQ(found, c.recNo > 0) << c.fields << " " << c.value.toString().toStdString();
        if (found) {
            EXPECT_EQ(q->RecNo(), c.recNo) << c.fields << " " << c.value.toString().toStdString();
        }
    }
}

// A 40-column table of 30 rows is read by walking the cursor and then through RowReader. The
// reader must show another row's values and afterwards restore the cursor without firing
// AfterScroll or recordMoved, also while the current record is being edited.
TEST_F(LookupTest, WideRowsAreReadCellByCellAndByAReaderWithoutMovingTheCursor)
{
    // 40 columns: cells past the row's offsets, nulls, and values longer than 127 bytes.
    QStringList cols{QStringLiteral("COD int primary key")};
    QStringList values;
    for (int c = 1; c < 40; ++c)
        cols << QStringLiteral("C%1 varchar(300)").arg(c);
    conn->Execute(QStringLiteral("create table larga (%1)").arg(cols.join(u',')));
    for (int r = 1; r <= 30; ++r) {
        QStringList row{QString::number(r)};
        for (int c = 1; c < 40; ++c)
            row << ((r + c) % 7 == 0 ? QStringLiteral("null") : QStringLiteral("'%1'").arg(QString(((r * c) % 5) * 60 + 1, QChar(u'a' + c % 26)) + QString::number(r)));
        conn->Execute(QStringLiteral("insert into larga values (%1)").arg(row.join(u',')));
    }
    // Rebuilds the inserted value of a cell, with QString() for NULL because a null field reads as
    // an empty string.
    auto expected = [](int r, int c) {
        return (r + c) % 7 == 0 ? QString() : QString(((r * c) % 5) * 60 + 1, QChar(u'a' + c % 26)) + QString::number(r);
    };
    auto q = query(QStringLiteral("QuLarga"), QStringLiteral("select * from larga order by cod"));
    TDataSource source(nullptr, q.get());
    q->Open();
    // Walking and reading a few cells of each row, then every cell (the whole row decoded).
    for (q->First(); !q->Eof(); q->Next()) {
        const int r = q->RecNo();
        // C33 is read before any earlier cell of the row, so a cell far into the row must be
        // reachable on its own.
        EXPECT_EQ(q->FieldByName(QStringLiteral("C33"))->AsString(), expected(r, 33));
        for (int c = 1; c < 40; ++c)
            ASSERT_EQ(q->Fields(c)->AsString(), expected(r, c)) << r << "," << c;
    }
    // The hooks are set after positioning, so only moves made by the reader would be counted.
    q->setRecNo(5);
    int scrolls = 0;
    q->AfterScroll = [&](TDataSet*) { ++scrolls; };
    QSignalSpy moved(&source, &TDataSource::recordMoved);
    {
        // The reader's row index counts from 0, so 19 shows record 20, whose COD is 20. For C17,
        // (20 * 17) % 5 is 0, so the value is 'r20', and C39 is not NULL because (20 + 39) % 7 is
        // 3.
        RowReader reader(*q, 19);
        EXPECT_EQ(q->RecNo(), 20);
        EXPECT_EQ(q->FieldByName(QStringLiteral("COD"))->AsInteger(), 20);
        EXPECT_EQ(q->FieldByName(QStringLiteral("C17"))->AsString(), expected(20, 17));
        EXPECT_EQ(q->FieldByName(QStringLiteral("C39"))->IsNull(), expected(20, 39).isEmpty());
    }
    // Leaving the reader's scope puts the cursor back on record 5, with no scroll handler call and
    // no recordMoved signal.
    EXPECT_EQ(q->RecNo(), 5);
    EXPECT_EQ(q->FieldByName(QStringLiteral("COD"))->AsInteger(), 5);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(moved.count(), 0);

    // While the current record is edited, a reader reads the stored row of another one.
    q->Edit();
    q->FieldByName(QStringLiteral("C1"))->setAsString(QStringLiteral("editado"));
    {
        // Index 5 is record 6. The reader shows its stored C1, while the pending 'editado' of
        // record 5 is kept aside and is back when the reader ends.
        RowReader reader(*q, 5);
        EXPECT_EQ(q->FieldByName(QStringLiteral("C1"))->AsString(), expected(6, 1));
    }
    EXPECT_EQ(q->FieldByName(QStringLiteral("C1"))->AsString(), QStringLiteral("editado"));
    q->Post();
    // After Post, Locate finds the edited value on record 5. It also finds the long C38 value of
    // record 29, which is 121 'm' followed by 29.
    EXPECT_TRUE(q->Locate(QStringLiteral("C1"), QStringLiteral("editado")));
    EXPECT_EQ(q->RecNo(), 5);
    EXPECT_TRUE(q->Locate(QStringLiteral("C38"), expected(29, 38)));
    EXPECT_EQ(q->RecNo(), 29);
}

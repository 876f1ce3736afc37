/*
 * These tests cover editing through TADOQuery. Changes made in the Edit, Append or Insert state
 * reach the table on Post. A row is found by its primary key or, when the table has none, by the
 * values it had when read. Every check reads the table again through DataFixture::scalar on
 * another query, so it sees what was written, not the data set's buffer. The tests cover cancel,
 * posting when the cursor moves, joins, rows changed by others, master-detail links through
 * TDataSource, hostile parameter text and parameter-name parsing.
 */
#include "DataFixture.h"

using EditTest = DataFixture;

TEST_F(EditTest, EditInsertAndDeleteAreWrittenBackByKey)
{
    auto q = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente order by codcli"));
    q->Open();
    // Moves to the second client (codcli 2). Only that row is written on Post.
    q->Next();
    q->Edit();
    q->FieldByName(QStringLiteral("NOMCLI"))->setAsString(QStringLiteral("Bruno Lima Jr"));
    q->FieldByName(QStringLiteral("LIMCLI"))->setAsCurrency(zedmar::Currency::parse(QStringLiteral("99.99")));
    q->FieldByName(QStringLiteral("NASCLI"))->setAsDateTime(QDateTime(QDate(2001, 9, 8), QTime()));
    q->Post();
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_EQ(scalar(QStringLiteral("select nomcli from cliente where codcli=2")), QStringLiteral("Bruno Lima Jr"));
    EXPECT_EQ(scalar(QStringLiteral("select limcli from cliente where codcli=2")), QStringLiteral("99,99"));
    EXPECT_EQ(scalar(QStringLiteral("select nascli from cliente where codcli=2")), QStringLiteral("08/09/2001"));
    // The first row stays unchanged, so the update touched only the edited key.
    EXPECT_EQ(scalar(QStringLiteral("select nomcli from cliente where codcli=1")), QStringLiteral("Ana Souza"));

    q->Append();
    EXPECT_EQ(q->State(), dsInsert);
    q->FieldByName(QStringLiteral("NOMCLI"))->setAsString(QStringLiteral("Carla"));
    // The blob holds a NUL, 0xFF, a quote, a backslash and 0x80, and the hex read-back shows that
    // all five bytes were stored as given.
    q->FieldByName(QStringLiteral("FOTCLI"))->setAsBytes(QByteArray("\x00\xff'\\\x80", 5));
    q->Post();
    const int id = q->FieldByName(QStringLiteral("CODCLI"))->AsInteger();
    // The auto-increment key is read back into the field on Post. It is 4 because the fixture
    // inserted three clients.
    EXPECT_EQ(id, 4) << "the new key is known after the post";
    EXPECT_EQ(q->RecordCount(), 4);
    EXPECT_EQ(scalar(QStringLiteral("select nomcli from cliente where codcli=4")), QStringLiteral("Carla"));
    EXPECT_EQ(scalar(QStringLiteral("select hex(fotcli) from cliente where codcli=4")), QStringLiteral("00FF275C80"));

    // The appended row can be edited at once, because its new key lets the update find it.
    q->Edit();
    q->FieldByName(QStringLiteral("ATIVO"))->setAsString(QStringLiteral("N"));
    q->Post();
    EXPECT_EQ(scalar(QStringLiteral("select ativo from cliente where codcli=4")), QStringLiteral("N"));

    q->First();
    q->Delete();
    EXPECT_EQ(q->RecordCount(), 3);
    // After Delete, the cursor moves to the next remaining row, codcli 2.
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODCLI"))->AsInteger(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente")), QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente where codcli=1")), QStringLiteral("0"));
}

TEST_F(EditTest, CancelLeavesRowAndTableAsTheyWere)
{
    auto q = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente order by codcli"));
    q->Open();
    q->Edit();
    q->FieldByName(QStringLiteral("NOMCLI"))->setAsString(QStringLiteral("Outro"));
    // OldValue keeps the value as read while the edit is pending.
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOMCLI"))->OldValue().toString(), QStringLiteral("Ana Souza"));
    q->Cancel();
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOMCLI"))->AsString(), QStringLiteral("Ana Souza"));
    q->Insert();
    q->FieldByName(QStringLiteral("NOMCLI"))->setAsString(QStringLiteral("Ninguém"));
    // Cancelling an insert drops the unposted row from the data set and writes nothing.
    q->Cancel();
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente")), QStringLiteral("3"));
}

TEST_F(EditTest, MovingTheCursorPostsPendingEdits)
{
    auto q = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente order by codcli"));
    q->Open();
    q->Edit();
    q->FieldByName(QStringLiteral("NOMCLI"))->setAsString(QStringLiteral("Ana S."));
    // Moving the cursor posts the pending edit first and returns the data set to browse.
    q->Next();
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_EQ(scalar(QStringLiteral("select nomcli from cliente where codcli=1")), QStringLiteral("Ana S."));
}

TEST_F(EditTest, TableWithoutKeyIsFoundByItsOldValues)
{
    auto q = query(QStringLiteral("QuPedidoVenc"), QStringLiteral("select * from pedidovenc where codped=1 order by numven"));
    q->Open();
    q->Next();
    q->Edit();
    q->FieldByName(QStringLiteral("VLRVEN"))->setAsFloat(60);
    // With no key, the row is found by all its old values, so only the second installment changes
    // from 50 to 60. Delete finds its row the same way.
    q->Post();
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(vlrven order by numven) from pedidovenc")), QStringLiteral("50,60"));
    q->Delete();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from pedidovenc")), QStringLiteral("1"));
}

TEST_F(EditTest, JoinedQueryWritesTheTableOfTheEditedFields)
{
    auto q = query(QStringLiteral("QuClienteCidade"),
                   QStringLiteral("select c.*, d.NOMCID, d.UFCID from cliente c join cidade d on d.codcid = c.codcid order by c.codcli"));
    q->Open();
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOMCID"))->AsString(), QStringLiteral("São Paulo"));
    q->Edit();
    q->FieldByName(QStringLiteral("NOMCLI"))->setAsString(QStringLiteral("Ana Paula"));
    // Editing a cliente field updates only cliente, and the joined city name stays as it was.
    q->Post();
    EXPECT_EQ(scalar(QStringLiteral("select nomcli from cliente where codcli=1")), QStringLiteral("Ana Paula"));
    EXPECT_EQ(scalar(QStringLiteral("select nomcid from cidade where codcid=1")), QStringLiteral("São Paulo"));
    q->Edit();
    q->FieldByName(QStringLiteral("UFCID"))->setAsString(QStringLiteral("XX"));
    q->Post();
    EXPECT_EQ(scalar(QStringLiteral("select ufcid from cidade where codcid=1")), QStringLiteral("XX"));
    // Editing UFCID updates cidade by its own key, so only the city of the current row changes.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cidade where ufcid='XX'")), QStringLiteral("1"));
}

TEST_F(EditTest, ARowChangedByAnotherUserIsNotOverwrittenSilently)
{
    auto q = query(QStringLiteral("QuPedidoVenc"), QStringLiteral("select * from pedidovenc where codped=1 order by numven"));
    q->Open();
    // Changing datven after the read makes the row's old values no longer match.
    conn->Execute(QStringLiteral("update pedidovenc set datven = '2024-04-15' where numven = 1"));
    q->Edit();
    q->FieldByName(QStringLiteral("VLRVEN"))->setAsFloat(70);
    EXPECT_THROW(q->Post(), EDatabaseError);
    // After the failed Post, the data set stays in dsEdit with its changes, so the user can retry
    // or cancel.
    EXPECT_EQ(q->State(), dsEdit) << "the edit stays, nothing is lost";
    q->Cancel();

    auto c = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente order by codcli"));
    c->Open();
    // The row with this key is gone, so the key-based update finds nothing and Post fails with a
    // message prefixed by the data set's name.
    conn->Execute(QStringLiteral("delete from cliente where codcli = 1"));
    c->Edit();
    c->FieldByName(QStringLiteral("NOMCLI"))->setAsString(QStringLiteral("Ana"));
    try {
        c->Post();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, QStringLiteral("QuCliente: O registro não foi encontrado para gravar a alteração; outro usuário pode tê-lo alterado ou excluído depois que foi lido."));
    }
}

TEST_F(EditTest, MasterDetailFollowsTheMasterAndInsertsTakeItsKey)
{
    auto pedido = query(QStringLiteral("QuPedido"), QStringLiteral("select * from pedido order by codped"));
    TDataSource dsPedido(nullptr, pedido.get());
    // The detail's :codped parameter takes the master's current CODPED through the TDataSource
    // link, and the detail is read again whenever the master moves.
    auto itens = query(QStringLiteral("QuPedidoProd"), QStringLiteral("select pedidoprod.* from pedidoprod"));
    itens->SQL.Add(QStringLiteral("where codped = :codped order by codaut desc"));
    itens->setDataSource(&dsPedido);
    pedido->Open();
    itens->Open();
    EXPECT_EQ(itens->RecordCount(), 2);
    // Items are ordered by codaut descending, so order 1's first item is product 11.
    EXPECT_EQ(itens->FieldByName(QStringLiteral("CODPRO"))->AsInteger(), 11);
    pedido->Next();
    EXPECT_EQ(itens->RecordCount(), 1);
    EXPECT_EQ(itens->FieldByName(QStringLiteral("QTDPRO"))->AsFloat(), 5.0);
    pedido->Next();
    // Order 3 has no items.
    EXPECT_TRUE(itens->IsEmpty());

    // A row inserted into the detail takes the master's key.
    itens->Append();
    // Append fills CODPED from the master's current row, order 3.
    EXPECT_EQ(itens->FieldByName(QStringLiteral("CODPED"))->AsInteger(), 3);
    itens->FieldByName(QStringLiteral("CODPRO"))->setAsInteger(12);
    itens->FieldByName(QStringLiteral("QTDPRO"))->setAsFloat(1.5);
    itens->Post();
    EXPECT_EQ(scalar(QStringLiteral("select qtdpro from pedidoprod where codped=3 and codpro=12")), QStringLiteral("1,5"));

    // The form replaces the detail's text: the link still holds.
    itens->Close();
    // The new text writes the parameter as :CODPED, and the link still fills it from the master's
    // CODPED field.
    itens->SQL.Clear();
    itens->SQL.Add(QStringLiteral("select pedidoprod.*, qtdpro * 2 as dobro from pedidoprod"));
    itens->SQL.Add(QStringLiteral("where codped = :CODPED"));
    itens->SQL.Add(QStringLiteral("order by codaut"));
    itens->Open();
    // The master is still on order 3, so the one row is the item inserted above. Its computed
    // dobro is 1.5 × 2 = 3.
    EXPECT_EQ(itens->RecordCount(), 1);
    EXPECT_EQ(itens->FieldByName(QStringLiteral("dobro"))->AsFloat(), 3.0);
    pedido->First();
    // Moving the master to order 1 refreshes the detail: two items, now in ascending codaut order,
    // starting with product 10.
    EXPECT_EQ(itens->RecordCount(), 2);
    EXPECT_EQ(itens->FieldByName(QStringLiteral("CODPRO"))->AsInteger(), 10);
    itens->Insert();
    EXPECT_EQ(itens->FieldByName(QStringLiteral("CODPED"))->AsInteger(), 1);
    itens->Cancel();

    // A master reopened with another text: the detail follows its new first row.
    pedido->Close();
    pedido->SQL.Clear();
    pedido->SQL.Add(QStringLiteral("select * from pedido where codped = 2"));
    pedido->Open();
    // Reopening the master with new text makes the detail follow the new first row, order 2.
    EXPECT_EQ(itens->RecordCount(), 1);
    EXPECT_EQ(itens->FieldByName(QStringLiteral("CODPED"))->AsInteger(), 2);
}

TEST_F(EditTest, UserTextCannotChangeWhatAStatementDoes)
{
    // Each text holds quotes, backslashes, a statement separator, a comment marker, LIKE wildcards
    // or a parameter-like name. Bound as a value, each must match only itself, so no client is
    // found.
    const QStringList hostile = {
        QStringLiteral("x' or '1'='1"),
        QStringLiteral("x\" or \"1\"=\"1"),
        QStringLiteral("a\\' ; delete from cliente; --"),
        QStringLiteral("\\"),
        QStringLiteral("100%"),
        QStringLiteral("O'Brien \\\"%_"),
        QStringLiteral(":codcli"),
    };
    for (const QString& text : hostile) {
        auto q = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente where nomcli = :nome"));
        q->ParamByName(QStringLiteral("nome")).setValue(text);
        q->Open();
        EXPECT_TRUE(q->IsEmpty()) << qPrintable(text);

        // Stored and read back unchanged, by a bound statement and by a data set.
        conn->Execute(QStringLiteral("insert into cidade (nomcid, ufcid) values (:n, 'ZZ')"), {{QStringLiteral("n"), text}});
        auto c = query(QStringLiteral("QuCidade"), QStringLiteral("select * from cidade where ufcid = 'ZZ'"));
        c->Open();
        ASSERT_EQ(c->RecordCount(), 1) << qPrintable(text);
        EXPECT_EQ(c->FieldByName(QStringLiteral("NOMCID"))->AsString(), text);
        c->Edit();
        c->FieldByName(QStringLiteral("NOMCID"))->setAsString(text + u'!');
        c->Post();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from cidade where ufcid = 'ZZ'")), QStringLiteral("1"));
        c->Delete();
    }
    // After the loop, both tables are back to their fixture counts, so no text changed what a
    // statement did.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente")), QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cidade")), QStringLiteral("3"));

    // '%' and '_' typed into a search match themselves.
    conn->Execute(QStringLiteral("insert into cliente (nomcli) values ('100% natural'), ('1000 natural')"));
    auto like = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente where nomcli like :nome"));
    // likePrefix escapes % and _ in its argument and matches it as a prefix, so "100%" finds "100%
    // natural" but not "1000 natural".
    like->ParamByName(QStringLiteral("nome")).setValue(zedmar::data::likePrefix(QStringLiteral("100%")));
    like->Open();
    EXPECT_EQ(like->RecordCount(), 1);
    EXPECT_EQ(like->FieldByName(QStringLiteral("NOMCLI"))->AsString(), QStringLiteral("100% natural"));
}

TEST_F(EditTest, ParametersSkipQuotedTextAndComments)
{
    const QStringList names = zedmar::data::parameterNames(QStringLiteral(
        "select ':x', \":y\", `a:b` from t -- :c\n where a = :a and b=:b /* :d */ and t = '10:30' and c = :a and x := 1 and h = 10:30"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    auto q = query(QStringLiteral("QuEmpresa"), QStringLiteral("select ':texto' as t"));
    // With parameter checking off, the text is not scanned for parameters, and the quoted ':texto'
    // comes back as is.
    q->setParamCheck(false);
    q->Open();
    EXPECT_EQ(q->Fields(0)->AsString(), QStringLiteral(":texto"));
}

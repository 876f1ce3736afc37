/*
 * Before every test, the same six tables are dropped and rebuilt with the same rows on a newly
 * opened connection, so each test may change data freely. query() makes named TADOQuery objects on
 * that connection. scalar() reduces a query's first value to text for assertions.
 */
#pragma once
// A connection to this program's test database, with a few tables shaped like the
// system's (a register, a document with its items, a table without key).

#include "platform/data/ADOQuery.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test opens its own connection, which is destroyed in TearDown.
        conn = std::make_unique<TADOConnection>();
        conn->setConnectionString(zedmar::test::TestDatabase::instance().connectionString());
        conn->Open();
        // All six tables are dropped in one statement, so rows left by an earlier test never
        // count. cliente's CODCID values 1 to 3 match the three cidade rows. tributo starts with
        // one row, so new rows get keys from 2. pedidovenc has no key, for lookup by old values.
        for (const char* sql : {
                 "DROP TABLE IF EXISTS cidade, cliente, pedido, pedidoprod, pedidovenc, tributo",
                 "CREATE TABLE cidade (CODCID int auto_increment primary key, NOMCID varchar(40), UFCID char(2))",
                 "CREATE TABLE cliente (CODCLI int auto_increment primary key, NOMCLI varchar(60), CODCID int, "
                 "TELCLI varchar(11), LIMCLI decimal(13,2), SALCLI double, NASCLI date, HORCLI time, OBSCLI text, "
                 "FOTCLI blob, CADCLI datetime, ATIVO char(1))",
                 "CREATE TABLE pedido (CODPED int primary key, CODCLI int, DATPED date)",
                 "CREATE TABLE pedidoprod (CODAUT int auto_increment primary key, CODPED int, CODPRO int, QTDPRO double)",
                 "CREATE TABLE pedidovenc (CODPED int, NUMVEN int, VLRVEN double, DATVEN date)",
                 "CREATE TABLE tributo (CODTRI int auto_increment primary key, DESTRI varchar(20))",
                 "INSERT INTO cidade (NOMCID, UFCID) VALUES ('São Paulo','SP'),('Curitiba','PR'),('Campinas','SP')",
                 "INSERT INTO cliente (NOMCLI, CODCID, TELCLI, LIMCLI, SALCLI, NASCLI, HORCLI, OBSCLI, CADCLI, ATIVO) VALUES "
                 "('Ana Souza',1,'1134567890',1500.50,12.5,'1980-05-17','08:30:00','boa cliente','2024-01-02 10:11:12','S'),"
                 "('Bruno Lima',2,NULL,NULL,-3.25,NULL,NULL,NULL,NULL,'N'),"
                 "('ana maria',3,'19987654321',0,0,'1990-12-31','23:59:59','', '2024-02-03 00:00:00','S')",
                 "INSERT INTO pedido VALUES (1,1,'2024-03-01'),(2,2,'2024-03-02'),(3,1,'2024-03-03')",
                 "INSERT INTO pedidoprod (CODPED, CODPRO, QTDPRO) VALUES (1,10,1),(1,11,2),(2,10,5)",
                 "INSERT INTO pedidovenc VALUES (1,1,50,'2024-04-01'),(1,2,50,'2024-05-01')",
                 "INSERT INTO tributo (DESTRI) VALUES ('ICMS')",
             })
            conn->Execute(QString::fromUtf8(sql));
    }
    void TearDown() override { conn.reset(); }

    // The object name set here prefixes error messages, as in "QuAux: ...". The query is returned
    // unopened, so callers can bind parameters or add SQL lines first. The caller owns it.
    std::unique_ptr<TADOQuery> query(const QString& name, const QString& sql)
    {
        auto q = std::make_unique<TADOQuery>(nullptr, conn.get());
        q->setObjectName(name);
        q->SQL.Add(sql);
        return q;
    }
    QString scalar(const QString& sql)
    {
        auto q = query(QStringLiteral("QuAux"), sql);
        q->Open();
        return q->IsEmpty() ? QStringLiteral("<none>") : q->Fields(0)->IsNull() ? QStringLiteral("<null>")
                                                                                : q->Fields(0)->AsString();
    }

    std::unique_ptr<TADOConnection> conn;
};

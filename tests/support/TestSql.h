#pragma once
// Statements and single values on a connection, for fixtures that set up and read back the
// rows a test is about.
//
//   zedmar::test::exec(*dm->Connect, QStringLiteral("delete from caixa"));
//   EXPECT_EQ(zedmar::test::scalar(*dm->Connect, QStringLiteral("select CAIXA from config")), "S");

#include <QString>
#include <QStringList>

class TADOConnection;

namespace zedmar::test {

/// Runs `sql` on `connection`, opening it first when it is closed.
void exec(TADOConnection& connection, const QString& sql);

/// First column of the first row of `sql` on `connection`: `none` when there is no row,
/// `null` when the value is null.
QString scalar(TADOConnection& connection, const QString& sql, const QString& none = QString(),
               const QString& null = QString());

/// Every row of `sql` on `connection`, its columns joined by "|", a null column as "-".
QStringList rows(TADOConnection& connection, const QString& sql);

} // namespace zedmar::test

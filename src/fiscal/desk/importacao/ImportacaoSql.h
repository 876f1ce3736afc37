/*
 * Wraps data::openBound and data::execBound so the import's statements take every value as a bound
 * parameter. It also converts Currency and optional values to QVariant and reads typed values from
 * a query's fields.
 */
#pragma once
// Statements of the import and the review with every value bound (internal to this folder).

#include "platform/core/Currency.h"
#include "platform/data/BoundSql.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"

#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

namespace zedmar::importacao::sql {

using Params = data::BoundValues;

inline std::unique_ptr<TADOQuery> abre(TADOConnection& conn, const QString& texto, const Params& params = {})
{
    return data::openBound(conn, texto, params);
}

inline qint64 executa(TADOConnection& conn, const QString& texto, const Params& params = {})
{
    return data::execBound(conn, texto, params);
}

inline qint64 ultimoId(TADOConnection& conn)
{
    // Reads the key of the last insert on this connection, so it must follow that insert with no
    // other insert in between.
    return abre(conn, QStringLiteral("select last_insert_id()"))->Fields(0)->AsInteger();
}

inline QVariant dinheiro(Currency c) { return c.toDouble(); }
// An empty optional becomes a null QVariant, not 0.
inline QVariant opcional(const std::optional<Currency>& c) { return c ? QVariant(c->toDouble()) : QVariant(); }
inline QVariant opcional(const std::optional<int>& n) { return n ? QVariant(*n) : QVariant(); }
inline Currency valor(TADOQuery& q, const QString& coluna) { return Currency::fromDouble(q.FieldByName(coluna)->AsFloat()); }
inline QString texto(TADOQuery& q, const QString& coluna) { return q.FieldByName(coluna)->AsString(); }
// Accepts "s" or " S " in any case; anything else, empty text included, gives false.
inline bool sim(const QString& s) { return s.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0; }

} // namespace zedmar::importacao::sql

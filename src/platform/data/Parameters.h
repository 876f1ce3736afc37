#pragma once
// Named parameters of a statement (":codped"). Values are bound, never spliced as the
// user wrote them: when the statement runs each parameter becomes a literal written by
// the client library's quoting for the connection's character set, so quotes,
// backslashes and '%' in a value cannot change what the statement does.

#include "platform/core/Currency.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <QString>
#include <QVariant>

class TParameter {
public:
    explicit TParameter(const QString& name = {}) : Name(name) {}
    QString Name;
    QVariant Value() const { return value_; }
    void setValue(const QVariant& v) { value_ = v; }
    // The usual typed setters.
    void setAsString(const QString& v) { value_ = v; }
    void setAsInteger(qint64 v) { value_ = v; }
    void setAsFloat(double v) { value_ = v; }
    /// Money is bound from its digits ("1234.5678"), never through a double.
    void setAsCurrency(zedmar::Currency v) { value_ = QVariant::fromValue(v); }
    void setAsDate(const QDate& v) { value_ = v; }
    void setAsDateTime(const QDateTime& v) { value_ = v; }
    void Clear() { value_ = QVariant(); }

private:
    QVariant value_;
};

class TParameters {
public:
    int Count() const { return int(items_.size()); }
    TParameter& operator[](int i) { return items_[i]; }
    const TParameter& operator[](int i) const { return items_[i]; }
    /// Throws "Parameter '<name>' not found".
    TParameter& ParamByName(const QString& name);
    TParameter* FindParam(const QString& name);
    const TParameter* FindParam(const QString& name) const;
    TParameter& CreateParameter(const QString& name);
    void Clear() { items_.clear(); }
    /// Parses the names of `sql` (in their order, each once) keeping the values of names
    /// that stay.
    void ParseSQL(const QString& sql);
    const QList<TParameter>& Items() const { return items_; }

private:
    QList<TParameter> items_;
};

namespace zedmar::data {

/// Names of the ":name" parameters of a statement, skipping quoted text, quoted names,
/// comments, "::" and ":=".
QStringList parameterNames(const QString& sql);

/// Rewrites `sql` with each ":name" replaced by `literal(name)`; "::" becomes ":".
QString substituteParameters(const QString& sql, const std::function<QString(const QString&)>& literal);

/// A LIKE pattern that matches `text` literally ('%', '_' and '\' in it match
/// themselves), with a '%' after it (prefix) or around it (anywhere).
QString likePrefix(const QString& text);
QString likeAnywhere(const QString& text);

} // namespace zedmar::data

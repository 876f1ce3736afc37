#pragma once
// The database server's and client library's errors as the user reads them: a Portuguese
// text of what happened and what to do, with the server's own text after it for support.

#include <QString>

namespace zedmar::data {

/// The Portuguese text of a server or client error `code`, followed by `original`.
QString serverErrorMessage(int code, const QString& original);

} // namespace zedmar::data

#pragma once
// The service order's unit state: plain values that live whether the form is open or not
// (the order to open next, the after-save action, the cash register codes, the copy flag…).

#include <QString>

namespace zedmar::os_estado {

QString& estado(const QString& nome);
inline bool sim(const QString& v) { return v == QLatin1String("S"); }

} // namespace zedmar::os_estado

#pragma once
// One line of the Sintegra file per record: the fields in the order and formats of each
// record's layout. The lines are not checked here; the writer checks their length.

#include "fiscal/desk/sintegra/SintegraRecords.h"

#include <QString>

namespace zedmar::sintegra {

QString line(const TRegistro10& r);
QString line(const TRegistro11& r);
QString line(const TRegistro50& r);
QString line(const TRegistro51& r);
QString line(const TRegistro53& r);
QString line(const TRegistro54& r);
QString line(const TRegistro55& r);
QString line(const TRegistro56& r);
QString line(const TRegistro60M& r);
QString line(const TRegistro60A& r);
QString line(const TRegistro60D& r);
QString line(const TRegistro60I& r);
QString line(const TRegistro60R& r);
QString line(const TRegistro61& r);
QString line(const TRegistro61R& r);
QString line(const TRegistro70& r);
QString line(const TRegistro71& r);
QString line(const TRegistro74& r);
QString line(const TRegistro75& r);
QString line(const TRegistro76& r);
QString line(const TRegistro77& r);
QString line(const TRegistro85& r);
QString line(const TRegistro86& r);
QString line(const TRegistro88Ean& r);
QString line(const TRegistro88EC& r);
QString line(const TRegistro88SF& r);
QString line(const TRegistro88C& r);
QString line(const TRegistro88D& r);
QString line(const TRegistro88E& r);
QString line(const TRegistro88T& r);
QString line(const TRegistro88SP02& r);
QString line(const TRegistro88SP03& r);
QString line(const TRegistro88STES& r);
QString line(const TRegistro88STITNF& r);
/// The "no incoming movement" line for the informant's CNPJ.
QString line88SME(const QString& informantCnpj);
/// The "no outgoing movement" line for the informant's CNPJ.
QString line88SMS(const QString& informantCnpj);

/// "08", "12", "13" or "14"; automatic follows the length of the bar code, "13" when it is
/// none of those lengths.
QString barCodeVersionDigits(TBarCodeVersion version, const QString& barCode);

} // namespace zedmar::sintegra

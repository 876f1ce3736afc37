#pragma once
// The invoices of an issue period for the desk's list, and the batch that transmits every
// invoice of the period not yet transmitted. Dates and the document kind are bound values.
//
//   auto notas = emissao::NotasDoPeriodo(conn, d1, d2, emissao::FiltroTransmissao::NaoTransmitidas, "NFE");
//   emissao::TransmiteTodas(conn, d1, d2, {}, [&](qint64 codnfs) { desk.transmite(codnfs); });

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class TADOConnection;

namespace zedmar::emissao {

enum class FiltroTransmissao { Ambas, Transmitidas, NaoTransmitidas };

/// CODNFS of the invoices (with their customer) issued from `inicio` to `fim` inclusive, newest
/// first; `tipodoc` "NFE" or "NFC" narrows the kind, empty takes both. An invoice is transmitted
/// when its CHAVENFS is not empty.
QList<qint64> NotasDoPeriodo(TADOConnection& conn, const QDate& inicio, const QDate& fim, FiltroTransmissao filtro,
                             const QString& tipodoc = {});

/// Calls `transmite` for every untransmitted invoice of the period whose total is above 0, the
/// oldest first, at most 3000; a refusal (zedmar::Abort) of one invoice ends the batch, as it
/// ends the action. Returns the number of invoices handed to `transmite`.
int TransmiteTodas(TADOConnection& conn, const QDate& inicio, const QDate& fim, const QString& tipodoc,
                   const std::function<void(qint64 codnfs)>& transmite);

} // namespace zedmar::emissao

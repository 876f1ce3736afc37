#pragma once
// The invoices of an issue period for the desk's list, and the batch that transmits every
// invoice of the period not yet transmitted. Dates and the document kind are bound values.
//
//   auto notas = emissao::NotasDoPeriodo(conn, d1, d2, emissao::FiltroTransmissao::NaoTransmitidas, "NFE");
//   emissao::TransmiteTodas(conn, d1, d2, {}, [&](qint64 codnfs) { desk.transmite(codnfs); });

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TADOConnection;

namespace zedmar::emissao {

enum class FiltroTransmissao { Ambas, Transmitidas, NaoTransmitidas };

/// The statement of the period's list (every column of `nfsaida`, only invoices whose customer
/// exists, newest first) with its bound values, for a query of the form or for
/// NotasDoPeriodo.
struct ConsultaPeriodo {
    QStringList sql;
    QList<QPair<QString, QVariant>> parametros;
};
ConsultaPeriodo ConsultaDoPeriodo(const QDate& inicio, const QDate& fim, FiltroTransmissao filtro, const QString& tipodoc = {});

/// CODNFS of the invoices (with their customer) issued from `inicio` to `fim` inclusive, newest
/// first; `tipodoc` "NFE" or "NFC" narrows the kind, empty takes both. An invoice is transmitted
/// when its CHAVENFS is not empty.
QList<qint64> NotasDoPeriodo(TADOConnection& conn, const QDate& inicio, const QDate& fim, FiltroTransmissao filtro,
                             const QString& tipodoc = {});

/// The most invoices one batch walks.
constexpr int kMaximoLote = 3000;

/// Calls `transmite` for every untransmitted invoice of the period whose total is above 0, the
/// oldest first, walking at most kMaximoLote rows; a refusal (zedmar::Abort) of one invoice
/// ends the batch, as it ends the action. Returns the number of invoices handed to
/// `transmite`; `esgotada` tells whether every row of the period was walked.
int TransmiteTodas(TADOConnection& conn, const QDate& inicio, const QDate& fim, const QString& tipodoc,
                   const std::function<void(qint64 codnfs)>& transmite, bool* esgotada = nullptr);

} // namespace zedmar::emissao

#pragma once
// The rows of an invoice's cancellation, written once the authority registered the event:
// the row marked cancelled with the event's protocol, the stock of its own items given back
// and its receivables deleted, in one transaction.
//
//   if (const QString numrec = nfeeventos::ParcelaRecebida(conn, codnfs); !numrec.isEmpty())
//       …refuse before anything is sent…
//   nfeeventos::RegistraCancelamento(conn, {codnfs, protocolo, justificativa});

#include <QString>

class TADOConnection;

namespace zedmar::nfeeventos {

/// The number (NUMREC) of a received receivable of the invoice; empty when none is received.
QString ParcelaRecebida(TADOConnection& conn, qint64 codnfs);

struct Cancelamento {
    qint64 codnfs = 0;
    QString protocolo;     ///< of the registered event
    QString justificativa; ///< appended to RECIBONFE after a blank
};

/// RECIBONFE + " " + justification (cut to the column's 100 characters), PROTOCOLOCANCNFE,
/// CANCELADA "S"; unless `config`.NAOMOVESTNFS is "S", the stock of the items typed on the
/// desk ("MANUAL", every item of a return) comes back (goes out again for an incoming
/// invoice); the invoice's receivables are deleted. All or nothing.
void RegistraCancelamento(TADOConnection& conn, const Cancelamento& c);

/// The authority already holds the cancellation: only the flag.
void MarcaCancelada(TADOConnection& conn, qint64 codnfs);

} // namespace zedmar::nfeeventos

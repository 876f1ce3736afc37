#pragma once
// The purchase return: the items of an incoming invoice prepared for it (every item ticked with
// its purchased quantity), the CFOP of the return by the supplier's state, and the outgoing
// invoice handed to the NF-e desk ("DEV", ".PEDIDO", the purchase's key as reference) with one
// item per returned line, written in one transaction with its number.

#include "fiscal/desk/entrada/NFEntradaBanco.h"

#include <QDate>
#include <QString>
#include <QTime>

class TADOConnection;

namespace zedmar::importacao {

using nfentrada::Recusa;

extern const QString kNenhumItemDevolvido;
extern const QString kCfopNaoCadastrado;
extern const QString kQuantidadeMaior;

/// Every item of `codnfe` ticked for the return with its purchased quantity.
void preparaDevolucao(TADOConnection& conn, qint64 codnfe);

/// The default CFOP of a return: 5202 within the state, 6202 outside it.
QString cfopPadraoDaDevolucao(bool outroEstado);
/// A typed CFOP made to fit the customer's state: outside it a leading 5 becomes 6 and a leading
/// 1 becomes 2; within it a leading 6 becomes 5 and a leading 2 becomes 1.
QString cfopDaDevolucao(const QString& digitado, bool outroEstado);
/// "E" for an entry CFOP (first digit 1 to 4), else "S".
QString tipoDaNota(const QString& cfop);

/// True when the supplier of `codnfe` is in another state than the company.
bool fornecedorDeOutroEstado(TADOConnection& conn, qint64 codnfe);

struct Devolucao {
    qint64 codnfs = 0;
    qint64 numero = 0;
    bool notaInteira = false;
};
/// Writes the return of `codnfe` as an outgoing invoice from its items' `QTDDEVOLUCAO` and
/// `CONFIRMADEVOLUCAO`. Refuses (Recusa) when no item is ticked, a quantity is above the
/// purchased one or the CFOP is not registered; the customer of the supplier is registered
/// when missing.
Devolucao geraDevolucao(TADOConnection& conn, qint64 codnfe, const QString& cfop, const QDate& hoje, const QTime& agora);

} // namespace zedmar::importacao

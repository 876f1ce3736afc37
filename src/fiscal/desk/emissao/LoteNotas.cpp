/*
 * Builds the SQL of an issue period's invoice list with its named values, runs it to get the
 * CODNFS of each invoice, and drives a batch that hands untransmitted invoices to an action the
 * caller supplies. ConsultaDoPeriodo is the only place the statement is built, so the list and the
 * batch always select the same rows. NotasDoPeriodo binds and reads that statement, and
 * TransmiteTodas walks the resulting list from its end.
 */
#include "fiscal/desk/emissao/LoteNotas.h"

#include "platform/data/ADOQuery.h"

namespace zedmar::emissao {

ConsultaPeriodo ConsultaDoPeriodo(const QDate& inicio, const QDate& fim, FiltroTransmissao filtro, const QString& tipodoc)
{
    ConsultaPeriodo c;
    c.sql << QStringLiteral("select nfsaida.* from nfsaida, cliente");
    QString onde = QStringLiteral("where nfsaida.codcli = cliente.codcli");
    // Ambas adds no condition on CHAVENFS, so both transmitted and untransmitted invoices come
    // back.
    if (filtro == FiltroTransmissao::Transmitidas)
        onde += QStringLiteral(" and not (nfsaida.CHAVENFS = '') and nfsaida.CHAVENFS is not null");
    else if (filtro == FiltroTransmissao::NaoTransmitidas)
        onde += QStringLiteral(" and ((nfsaida.CHAVENFS = '') or (nfsaida.CHAVENFS is null))");
    onde += QStringLiteral(" and nfsaida.EMISNFS between :inicio and :fim");
    c.parametros.append({QStringLiteral("inicio"), inicio});
    c.parametros.append({QStringLiteral("fim"), fim});
    if (!tipodoc.isEmpty()) {
        onde += QStringLiteral(" and nfsaida.TIPODOC = :tipo");
        c.parametros.append({QStringLiteral("tipo"), tipodoc});
    }
    c.sql << onde << QStringLiteral("order by nfsaida.codnfs desc");
    return c;
}

QList<qint64> NotasDoPeriodo(TADOConnection& conn, const QDate& inicio, const QDate& fim, FiltroTransmissao filtro, const QString& tipodoc)
{
    const ConsultaPeriodo c = ConsultaDoPeriodo(inicio, fim, filtro, tipodoc);
    TADOQuery q(nullptr, &conn);
    for (const QString& linha : c.sql)
        q.SQL.Add(linha);
    for (const auto& [nome, valor] : c.parametros)
        q.ParamByName(nome).setValue(valor);
    q.Open();
    QList<qint64> notas;
    for (q.First(); !q.Eof(); q.Next())
        notas.append(q.FieldByName(QStringLiteral("CODNFS"))->AsLargeInt());
    return notas;
}

int TransmiteTodas(TADOConnection& conn, const QDate& inicio, const QDate& fim, const QString& tipodoc,
                   const std::function<void(qint64 codnfs)>& transmite, bool* esgotada)
{
    const QList<qint64> notas = NotasDoPeriodo(conn, inicio, fim, FiltroTransmissao::NaoTransmitidas, tipodoc);
    if (esgotada)
        *esgotada = false;
    int enviadas = 0;
    // The list is newest first, so walking down from the last index sends the oldest invoice
    // first.
    qsizetype i = notas.size() - 1;
    for (int passos = 0; i >= 0 && passos < kMaximoLote; --i, ++passos) {
        TADOQuery q(nullptr, &conn);
        q.SQL.Add(QStringLiteral("select TOTNFS from nfsaida where CODNFS = :c"));
        q.ParamByName(QStringLiteral("c")).setValue(notas[i]);
        q.Open();
        // A row deleted since the list was read, or a total of 0 or less, is skipped, but it still
        // counts as one of the kMaximoLote steps.
        if (q.IsEmpty() || q.FieldByName(QStringLiteral("TOTNFS"))->AsFloat() <= 0)
            continue;
        ++enviadas;
        transmite(notas[i]);
    }
    // i is below 0 only when the loop ran out of rows before it ran out of steps; if the step
    // limit is reached with rows still left, esgotada stays false.
    if (esgotada)
        *esgotada = i < 0;
    return enviadas;
}

} // namespace zedmar::emissao

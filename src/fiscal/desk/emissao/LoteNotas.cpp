#include "fiscal/desk/emissao/LoteNotas.h"

#include "platform/data/ADOQuery.h"

namespace zedmar::emissao {

QList<qint64> NotasDoPeriodo(TADOConnection& conn, const QDate& inicio, const QDate& fim, FiltroTransmissao filtro, const QString& tipodoc)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select nfsaida.CODNFS from nfsaida, cliente"));
    QString onde = QStringLiteral("where nfsaida.CODCLI = cliente.CODCLI");
    if (filtro == FiltroTransmissao::Transmitidas)
        onde += QStringLiteral(" and not (nfsaida.CHAVENFS = '') and nfsaida.CHAVENFS is not null");
    else if (filtro == FiltroTransmissao::NaoTransmitidas)
        onde += QStringLiteral(" and ((nfsaida.CHAVENFS = '') or (nfsaida.CHAVENFS is null))");
    onde += QStringLiteral(" and nfsaida.EMISNFS between :inicio and :fim");
    if (!tipodoc.isEmpty())
        onde += QStringLiteral(" and nfsaida.TIPODOC = :tipo");
    q.SQL.Add(onde);
    q.SQL.Add(QStringLiteral("order by nfsaida.CODNFS desc"));
    q.ParamByName(QStringLiteral("inicio")).setValue(inicio);
    q.ParamByName(QStringLiteral("fim")).setValue(fim);
    if (!tipodoc.isEmpty())
        q.ParamByName(QStringLiteral("tipo")).setValue(tipodoc);
    q.Open();
    QList<qint64> notas;
    for (q.First(); !q.Eof(); q.Next())
        notas.append(q.FieldByName(QStringLiteral("CODNFS"))->AsLargeInt());
    return notas;
}

int TransmiteTodas(TADOConnection& conn, const QDate& inicio, const QDate& fim, const QString& tipodoc,
                   const std::function<void(qint64 codnfs)>& transmite)
{
    const QList<qint64> notas = NotasDoPeriodo(conn, inicio, fim, FiltroTransmissao::NaoTransmitidas, tipodoc);
    int enviadas = 0;
    for (qsizetype i = notas.size() - 1, passos = 0; i >= 0 && passos < 3000; --i, ++passos) {
        TADOQuery q(nullptr, &conn);
        q.SQL.Add(QStringLiteral("select TOTNFS from nfsaida where CODNFS = :c"));
        q.ParamByName(QStringLiteral("c")).setValue(notas[i]);
        q.Open();
        if (q.IsEmpty() || q.FieldByName(QStringLiteral("TOTNFS"))->AsFloat() <= 0)
            continue;
        ++enviadas;
        transmite(notas[i]);
    }
    return enviadas;
}

} // namespace zedmar::emissao

/*
 * Keeps what other forms hand to the outgoing-invoice desk for as long as the program runs. It all
 * lives in one function-local Estado that is created on first use and read or set by the Define,
 * Pega, Toma and Le functions. The flag strings start as "N", and the origin and the requested
 * invoice start empty. The seller and customer getters read the current row of the data module's
 * invoice query. NotaDaTransmissaoAutomatica looks up in nfsaida which handed-over NFC-e of an
 * origin document to transmit.
 */
#include "fiscal/desk/nfsaida/Repasse.h"

#include "data/DM.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"

namespace zedmar::nfsaida {

namespace {

struct Estado {
    NotaPedida notaAbrir;
    QString whatsApp = QStringLiteral("N");
    QString origem;
    QString transmissaoDireta = QStringLiteral("N");
    QString consultaParcelas = QStringLiteral("N");
    QString transmissaoFeita = QStringLiteral("N");
};

// A function-local static, so the state exists from the first call whatever order the forms start
// in, and every caller shares the same one.
Estado& estado()
{
    static Estado e;
    return e;
}

// Gives empty text when there is no data module or its invoice query is closed, so the getters can
// be called before the desk has opened an invoice.
QString campoDaNota(const char* coluna)
{
    TDM* dm = DM();
    if (!dm || !dm->QuNFSaida->Active())
        return {};
    return dm->QuNFSaida->FieldByName(QLatin1String(coluna))->AsString();
}

// Binds :tipo and :codigo, then gives the first column of the first row, or 0 when the query
// returns no row.
qint64 primeiraNota(TADOConnection& conn, const QString& sql, const QString& tipo, qint64 codigo)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(sql);
    q.ParamByName(QStringLiteral("tipo")).setValue(tipo);
    q.ParamByName(QStringLiteral("codigo")).setValue(codigo);
    q.Open();
    return q.IsEmpty() ? 0 : q.Fields(0)->AsLargeInt();
}

} // namespace

void DefineNotaAbrir(const QString& numero, const QString& tipodoc) { estado().notaAbrir = {numero, tipodoc}; }

NotaPedida TomaNotaAbrir()
{
    // Copies the request, then clears it, so a second call gives empty fields and the request is
    // honoured once.
    NotaPedida pedida = estado().notaAbrir;
    estado().notaAbrir = {};
    return pedida;
}

QString PegaVendedorNF() { return campoDaNota("CODVEN"); }
QString PegaClienteNF() { return campoDaNota("CODCLI"); }

void DefineWhatsApp(const QString& valor) { estado().whatsApp = valor; }
QString PegaWhatsApp() { return estado().whatsApp; }

QString DefineOrigemNF(const QString& origem)
{
    estado().origem = origem;
    return estado().origem;
}
QString OrigemNF() { return estado().origem; }

QString DefineTransmissaoDireta(const QString& valor)
{
    estado().transmissaoDireta = valor;
    return estado().transmissaoDireta;
}
QString TransmissaoDireta() { return estado().transmissaoDireta; }

void DefineConsultaParcelasNF(const QString& valor) { estado().consultaParcelas = valor; }
QString LeConsultaParcelasNF() { return estado().consultaParcelas; }

void DefineTransmissaoAutomaticaFeita(const QString& valor) { estado().transmissaoFeita = valor; }
QString TransmissaoAutomaticaFeita() { return estado().transmissaoFeita; }

QString TipoTransDaOrigem(const QString& origem)
{
    if (origem == QLatin1String("Venda"))
        return QStringLiteral("VEN");
    if (origem == QLatin1String("Pedido"))
        return QStringLiteral("PED");
    if (origem == QLatin1String("Pedido2"))
        return QStringLiteral("PED2");
    return {};
}

qint64 NotaDaTransmissaoAutomatica(TADOConnection& conn, const QString& origem, qint64 codigo)
{
    const QString tipo = TipoTransDaOrigem(origem);
    // An origin that TipoTransDaOrigem does not know gives 0 without running any query.
    if (tipo.isEmpty())
        return 0;
    // First tries the newest NFC-e of that document whose DADICNFS still contains ".PEDIDO". Only
    // when there is none does the second query take the newest NFC-e of that document regardless
    // of the marker.
    const qint64 marcada = primeiraNota(conn,
                                        QStringLiteral("select codnfs from nfsaida where DADICNFS like '%.PEDIDO%' and NUMEROPED = :codigo "
                                                       "and TIPOTRANS = :tipo and TIPODOC = 'NFC' order by codnfs desc limit 1"),
                                        tipo, codigo);
    if (marcada)
        return marcada;
    return primeiraNota(conn,
                        QStringLiteral("select codnfs from nfsaida where NUMEROPED = :codigo and TIPOTRANS = :tipo and TIPODOC = 'NFC' "
                                       "order by codnfs desc limit 1"),
                        tipo, codigo);
}

} // namespace zedmar::nfsaida

/*
 * Endpoint objects that check their arguments, build the provider's HTTP request for one resource
 * (path parameters, query parameters, JSON body) and send it through the provider. Each request
 * method calls PrepararHTTP before adding its own path or query values. Send compares the answer
 * code with the one expected: on a match the answer is parsed into a result schema, otherwise the
 * provider fills Problema from the error answer.
 */
#include "collections/pix/PixEndPoints.h"

#include "collections/pix/PixCD.h"

// Rejecting a null provider here lets every other method use psp_ without checking.
TZERuPixEndPoint::TZERuPixEndPoint(TZERuPSP* psp, const QString& path) : psp_(psp), path_(path)
{
    if (!psp)
        throw EZERuPixException(QStringLiteral("Componente ZERuPSP não atribuido"));
}

void TZERuPixEndPoint::Clear() { Problema.Clear(); }

void TZERuPixEndPoint::RaiseMissingParameter(const char* name)
{
    throw EZERuPixException(QStringLiteral("Parâmetros %1 inválido ou não informado").arg(QLatin1String(name)));
}

void TZERuPixEndPoint::RaiseEmptyObject(const char* name)
{
    throw EZERuPixException(QStringLiteral("Objeto %1 não preenchido").arg(QLatin1String(name)));
}

// Only an exact code counts as success, so a 200 from a call expecting 201 is treated as an error.
// On failure the result schema is left untouched and the false return tells the caller to read
// Problema.
bool TZERuPixEndPoint::Send(const QString& method, int success, TZERuPIXSchema& result)
{
    QByteArray answer;
    int code = 0;
    psp_->AcessarEndPoint(method, path_, answer, code);
    if (code == success) {
        result.SetAsJSON(QString::fromUtf8(answer));
        return true;
    }
    psp_->TratarRetornoComErro(code, answer, Problema);
    return false;
}

TZERuPixEndPointPix::TZERuPixEndPointPix(TZERuPSP* psp) : TZERuPixEndPoint(psp, QStringLiteral("/pix")) {}

void TZERuPixEndPointPix::Clear()
{
    TZERuPixEndPoint::Clear();
    PixConsultados.Clear();
    Pix.Clear();
    Devolucao.Clear();
    DevolucaoSolicitada.Clear();
}

bool TZERuPixEndPointPix::ConsultarPix(const QString& e2eid)
{
    if (psp_->LogLevel() > 1)
        psp_->WriteLog(QStringLiteral("ConsultarPix( %1 )").arg(e2eid));
    if (e2eid.trimmed().isEmpty())
        RaiseMissingParameter("e2eid");
    const QString error = ValidateEndToEndId(e2eid);
    if (!error.isEmpty())
        throw EZERuPixException(error);
    // Earlier results and Problema are emptied before this call's request is built.
    Clear();
    psp_->PrepararHTTP();
    psp_->URLPathParams().append(e2eid);
    return Send(QStringLiteral("GET"), 200, Pix);
}

TZERuPixEndPointCob::TZERuPixEndPointCob(TZERuPSP* psp) : TZERuPixEndPoint(psp, QStringLiteral("/cob")) {}

void TZERuPixEndPointCob::Clear()
{
    TZERuPixEndPoint::Clear();
    CobsConsultadas.Clear();
    CobSolicitada.Clear();
    CobGerada.Clear();
    CobRevisada.Clear();
    CobCompleta.Clear();
}

bool TZERuPixEndPointCob::CriarCobrancaImediata(const QString& txid)
{
    if (psp_->LogLevel() > 1)
        psp_->WriteLog(QStringLiteral("CriarCobrancaImediata( %1 )").arg(txid));
    if (CobSolicitada.IsEmpty())
        RaiseEmptyObject("CobSolicitada");
    // The body is read before Clear(), because Clear() also empties CobSolicitada.
    QByteArray body = CobSolicitada.AsJSON().trimmed().toUtf8();
    psp_->PrepararHTTP();
    QString method = QStringLiteral("POST");
    // With a txid the charge goes to /cob/{txid} by PUT, otherwise to /cob by POST.
    if (!txid.isEmpty()) {
        psp_->URLPathParams().append(txid);
        method = QStringLiteral("PUT");
    }
    // The provider may rewrite the body before it is set on the request.
    psp_->ConfigureBody(method, path_, body);
    psp_->Http().body = body;
    psp_->Http().contentType = "application/json";
    Clear();
    return Send(method, 201, CobGerada);
}

bool TZERuPixEndPointCob::RevisarCobrancaImediata(const QString& txid)
{
    if (psp_->LogLevel() > 1)
        psp_->WriteLog(QStringLiteral("RevisarCobrancaImediata( %1 )").arg(txid));
    if (txid.trimmed().isEmpty())
        RaiseMissingParameter("txid");
    if (CobRevisada.IsEmpty())
        RaiseEmptyObject("CobRevisada");
    // As with creation, the body must be taken before Clear() empties CobRevisada.
    QByteArray body = CobRevisada.AsJSON().trimmed().toUtf8();
    psp_->PrepararHTTP();
    psp_->URLPathParams().append(txid);
    psp_->ConfigureBody(QStringLiteral("PATCH"), path_, body);
    psp_->Http().body = body;
    psp_->Http().contentType = "application/json";
    Clear();
    return Send(QStringLiteral("PATCH"), 200, CobGerada);
}

bool TZERuPixEndPointCob::ConsultarCobrancaImediata(const QString& txid, int revisao)
{
    if (psp_->LogLevel() > 1)
        psp_->WriteLog(QStringLiteral("ConsultarCobrancaImediata( %1, %2 )").arg(txid).arg(revisao));
    if (txid.trimmed().isEmpty())
        RaiseMissingParameter("txid");
    Clear();
    psp_->PrepararHTTP();
    psp_->URLPathParams().append(txid);
    // A revisao of 0 adds no query parameter; a revisao of 2 adds revisao=2.
    if (revisao != 0)
        psp_->URLQueryParams().SetValue(QStringLiteral("revisao"), QString::number(revisao));
    return Send(QStringLiteral("GET"), 200, CobCompleta);
}

TZERuPixEndPointCobV::TZERuPixEndPointCobV(TZERuPSP* psp) : TZERuPixEndPoint(psp, QStringLiteral("/cobv")) {}

// Clearing also empties CobVSolicitada and CobVRevisada, the objects a caller fills in before
// sending.
void TZERuPixEndPointCobV::Clear()
{
    TZERuPixEndPoint::Clear();
    CobVGerada.Clear();
    CobVRevisada.Clear();
    CobVCompleta.Clear();
    CobVSolicitada.Clear();
    CobsVConsultadas.Clear();
}

#pragma once
// The endpoint objects of the PIX API ("/pix", "/cob", "/cobv") owned by a provider: each
// operation fills the provider's request, sends it, and reads the answer into the endpoint's
// result object or, on failure, into `Problema`.

#include "collections/pix/PixSchemasConsultas.h"

class TZERuPSP;

class TZERuPixEndPoint {
public:
    TZERuPixEndPoint(TZERuPSP* psp, const QString& path);
    virtual ~TZERuPixEndPoint() = default;
    TZERuPixEndPoint(const TZERuPixEndPoint&) = delete;
    TZERuPixEndPoint& operator=(const TZERuPixEndPoint&) = delete;

    /// Clears `Problema` and every schema object of the endpoint.
    virtual void Clear();
    QString EndPoint() const { return path_; }

    TZERuPIXProblema Problema;

protected:
    [[noreturn]] static void RaiseMissingParameter(const char* name);
    [[noreturn]] static void RaiseEmptyObject(const char* name);
    /// Sends the request prepared in the provider and reads the answer; false with
    /// `Problema` filled unless the result code is `success`.
    bool Send(const QString& method, int success, TZERuPIXSchema& result);

    TZERuPSP* psp_;
    QString path_;
};

class TZERuPixEndPointPix : public TZERuPixEndPoint {
public:
    explicit TZERuPixEndPointPix(TZERuPSP* psp);
    void Clear() override;
    bool ConsultarPix(const QString& e2eid);

    TZERuPIXConsultados PixConsultados;
    TZERuPIX Pix;
    TZERuPIXDevolucao Devolucao;
    TZERuPIXDevolucaoSolicitada DevolucaoSolicitada;
};

class TZERuPixEndPointCob : public TZERuPixEndPoint {
public:
    explicit TZERuPixEndPointCob(TZERuPSP* psp);
    void Clear() override;
    /// "POST" without txid (the provider assigns one), "PUT" with it; success is 201.
    bool CriarCobrancaImediata(const QString& txid = {});
    bool RevisarCobrancaImediata(const QString& txid);
    bool ConsultarCobrancaImediata(const QString& txid, int revisao = 0);

    TZERuPIXCobsConsultadas CobsConsultadas;
    TZERuPIXCobSolicitada CobSolicitada;
    TZERuPIXCobGerada CobGerada;
    TZERuPIXCobRevisada CobRevisada;
    TZERuPIXCobCompleta CobCompleta;
};

class TZERuPixEndPointCobV : public TZERuPixEndPoint {
public:
    explicit TZERuPixEndPointCobV(TZERuPSP* psp);
    void Clear() override;

    TZERuPIXCobVGerada CobVGerada;
    TZERuPIXCobVRevisada CobVRevisada;
    TZERuPIXCobVCompleta CobVCompleta;
    TZERuPIXCobVSolicitada CobVSolicitada;
    TZERuPIXCobsVConsultadas CobsVConsultadas;
};

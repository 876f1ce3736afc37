/*
 * Declares the list-query messages. TZERuPIXPaginacao is nested in both parameter types. Three
 * containers each pair a parameter block named "parametros" with a list: payments use
 * TZERuPIXParametrosConsultaPix, and both charge lists share TZERuPIXParametrosConsultaCob. The
 * constructors here do not call Clear; they rely on the member initializers.
 */
#pragma once
// Messages of the list queries: the parameters echoed by the provider with their paging
// block, and the lists of payments, immediate charges and due-date charges.

#include "collections/pix/PixSchemasCobV.h"

// Four counters, all zero by default, which TZERuPIXPaginacao::IsEmpty treats as absent.
class TZERuPIXPaginacao : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXPaginacao)
    explicit TZERuPIXPaginacao(const QString& jsonName = QStringLiteral("paginacao")) : TZERuPIXSchema(jsonName) {}
    int itensPorPagina = 0;
    int paginaAtual = 0;
    int quantidadeDePaginas = 0;
    int quantidadeTotalDeItens = 0;
};

// Filters for a payment query, including txid and the txIdPresente and devolucaoPresente flags,
// followed by paging.
class TZERuPIXParametrosConsultaPix : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXParametrosConsultaPix)
    explicit TZERuPIXParametrosConsultaPix(const QString& jsonName = QStringLiteral("parametros")) : TZERuPIXSchema(jsonName) {}
    QDateTime inicio;
    QDateTime fim;
    QString txid;
    bool txIdPresente = false;
    bool devolucaoPresente = false;
    QString cpf;
    QString cnpj;
    TZERuPIXPaginacao paginacao;
};

// Filters for a charge query; status is free text here rather than an enum.
class TZERuPIXParametrosConsultaCob : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXParametrosConsultaCob)
    explicit TZERuPIXParametrosConsultaCob(const QString& jsonName = QStringLiteral("parametros")) : TZERuPIXSchema(jsonName) {}
    QDateTime inicio;
    QDateTime fim;
    QString cpf;
    QString cnpj;
    bool locationPresente = false;
    QString status;
    TZERuPIXPaginacao paginacao;
};

class TZERuPIXConsultados : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXConsultados)
    explicit TZERuPIXConsultados(const QString& jsonName = {}) : TZERuPIXSchema(jsonName) {}
    TZERuPIXParametrosConsultaPix parametros;
    TZERuPIXArray pix;
};

// Identical in shape to TZERuPIXCobsVConsultadas; only the element type of cobs differs.
class TZERuPIXCobsConsultadas : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXCobsConsultadas)
    explicit TZERuPIXCobsConsultadas(const QString& jsonName = {}) : TZERuPIXSchema(jsonName) {}
    TZERuPIXParametrosConsultaCob parametros;
    TZERuPIXCobCompletaArray cobs;
};

class TZERuPIXCobsVConsultadas : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXCobsVConsultadas)
    explicit TZERuPIXCobsVConsultadas(const QString& jsonName = {}) : TZERuPIXSchema(jsonName) {}
    TZERuPIXParametrosConsultaCob parametros;
    TZERuPIXCobVCompletaArray cobs;
};

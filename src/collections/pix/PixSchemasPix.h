/*
 * Declares the received-payment message types. A payment nests an amount breakdown and a refund
 * list, and refunds nest a pair of timestamps. TZERuPIXSaqueTroco takes the name of its agent
 * member at construction and keeps it across assignment. The array types only fix the element type
 * and default member name: "devolucoes", "pix" and "violacoes". Each timestamp is paired with an
 * int bias field that its read and write calls use together.
 */
#pragma once
// Messages of a received PIX payment (with the breakdown of its amount and its refunds), of
// a refund, and of the API's error answer.

#include "collections/pix/PixSchemaBase.h"

// A single amount nested under a caller-chosen name; the breakdown uses it for original, juros,
// multa, abatimento and desconto.
class TZERuPIXValor : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXValor)
    explicit TZERuPIXValor(const QString& jsonName = {}) : TZERuPIXSchema(jsonName) { TZERuPIXValor::Clear(); }
    zedmar::Currency valor;
};

/// Withdrawal or change: the member that names the agent differs between messages.
class TZERuPIXSaqueTroco : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXSaqueTroco)
    TZERuPIXSaqueTroco(const QString& jsonName, const QString& agentMember)
        : TZERuPIXSchema(jsonName), agentMember_(agentMember) { TZERuPIXSaqueTroco::Clear(); }
    TZERuPIXSaqueTroco& operator=(const TZERuPIXSaqueTroco& o);
    // Returns the agent member name fixed at construction; assignment does not change it.
    QString AgentMember() const { return agentMember_; }

    zedmar::Currency valor; ///< -1 when not set
    bool modalidadeAlteracao = false;
    TZERuPIXModalidadeAgente modalidadeAgente = maNENHUM;
    int prestadorDeServicoDeSaque = -1; ///< ISPB of the agent, -1 when not set

private:
    QString agentMember_;
};

class TZERuPIXComponentesValor : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXComponentesValor)
    explicit TZERuPIXComponentesValor(const QString& jsonName = QStringLiteral("componentesValor"));
    // The breakdown's parts, each bound to its JSON member name here at declaration.
    TZERuPIXValor original{QStringLiteral("original")};
    // saque and troco both name their agent member "prestadorDeServicoDeSaque".
    TZERuPIXSaqueTroco saque{QStringLiteral("saque"), QStringLiteral("prestadorDeServicoDeSaque")};
    TZERuPIXSaqueTroco troco{QStringLiteral("troco"), QStringLiteral("prestadorDeServicoDeSaque")};
    TZERuPIXValor juros{QStringLiteral("juros")};
    TZERuPIXValor multa{QStringLiteral("multa")};
    TZERuPIXValor abatimento{QStringLiteral("abatimento")};
    TZERuPIXValor desconto{QStringLiteral("desconto")};
};

class TZERuPIXDevolucaoSolicitada : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXDevolucaoSolicitada)
    explicit TZERuPIXDevolucaoSolicitada(const QString& jsonName = {}) : TZERuPIXSchema(jsonName) { TZERuPIXDevolucaoSolicitada::Clear(); }
    QString descricao;
    TZERuPIXNaturezaDevolucao natureza = ndNENHUMA;
    zedmar::Currency valor;
};

// Two timestamps, request and settlement, each with its own bias that readDateTime fills and
// writeDateTime uses.
class TZERuPIXHorario : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXHorario)
    explicit TZERuPIXHorario(const QString& jsonName = QStringLiteral("horario")) : TZERuPIXSchema(jsonName) { TZERuPIXHorario::Clear(); }
    QDateTime solicitacao;
    int solicitacaoBias = 0;
    QDateTime liquidacao;
    int liquidacaoBias = 0;
};

// Extends the refund request with the fields returned for an existing refund: id, motivo, rtrId,
// status and timestamps.
class TZERuPIXDevolucao : public TZERuPIXDevolucaoSolicitada {
    ZERU_PIX_SCHEMA(TZERuPIXDevolucao)
    explicit TZERuPIXDevolucao(const QString& jsonName = {}) : TZERuPIXDevolucaoSolicitada(jsonName) { TZERuPIXDevolucao::Clear(); }
    QString id;
    QString motivo;
    QString rtrId;
    TZERuPIXStatusDevolucao status = stdNENHUM;
    TZERuPIXHorario horario;
};

class TZERuPIXDevolucoes : public TZERuPIXSchemaArrayOf<TZERuPIXDevolucao> {
public:
    explicit TZERuPIXDevolucoes(const QString& jsonName = QStringLiteral("devolucoes")) : TZERuPIXSchemaArrayOf(jsonName) {}
};

// A received payment: identifiers, total amount with its breakdown, key, timestamp with bias,
// payer information and refunds.
class TZERuPIX : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIX)
    explicit TZERuPIX(const QString& jsonName = {}) : TZERuPIXSchema(jsonName) { TZERuPIX::Clear(); }
    QString endToEndId;
    QString txid;
    zedmar::Currency valor;
    TZERuPIXComponentesValor componentesValor;
    QString chave;
    QDateTime horario;
    // Paired with horario; filled by readDateTime and passed back to writeDateTime.
    int horarioBias = 0;
    QString infoPagador;
    TZERuPIXDevolucoes devolucoes;
};

class TZERuPIXArray : public TZERuPIXSchemaArrayOf<TZERuPIX> {
public:
    explicit TZERuPIXArray(const QString& jsonName = QStringLiteral("pix")) : TZERuPIXSchemaArrayOf(jsonName) {}
};

// One violation of an error answer, with three free-text fields; its constructor does not call
// Clear.
class TZERuPIXViolacao : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXViolacao)
    explicit TZERuPIXViolacao(const QString& jsonName = {}) : TZERuPIXSchema(jsonName) {}
    QString razao;
    QString propriedade;
    QString valor;
};

class TZERuPIXViolacoes : public TZERuPIXSchemaArrayOf<TZERuPIXViolacao> {
public:
    explicit TZERuPIXViolacoes(const QString& jsonName = QStringLiteral("violacoes")) : TZERuPIXSchemaArrayOf(jsonName) {}
};

// The API's error answer; status is an int and 0 counts as unset.
class TZERuPIXProblema : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXProblema)
    explicit TZERuPIXProblema(const QString& jsonName = {}) : TZERuPIXSchema(jsonName) { TZERuPIXProblema::Clear(); }
    QString type;
    QString title;
    int status = 0;
    QString detail;
    QString correlationId;
    TZERuPIXViolacoes violacoes;
};

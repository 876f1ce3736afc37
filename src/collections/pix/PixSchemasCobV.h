/*
 * Declares the schema types of a due-date PIX charge. The request, its revision, the generated
 * charge and the complete charge all build on TZERuPIXCobBaseCopiaCola. The request branch loads
 * from INI text through LoadFromIni and the protected LoadCobV helper, which the revision can
 * reach as a subclass. The generated branch holds the fields returned for an existing charge. Each
 * constructor calls its own Clear by qualified name, so during construction the call runs that
 * class's version rather than a virtual override. Amount data sits in TZERuPIXCobVValor, which
 * nests the original amount and its four adjustments, each under its own JSON member name.
 */
#pragma once
// Messages of a PIX charge with a due date ("cobv"): calendar with due date and validity,
// amount with fine, interest, reduction and discounts.

#include "collections/pix/PixSchemasCob.h"

class TZERuPIXCalendarioCobVBase : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXCalendarioCobVBase)
    explicit TZERuPIXCalendarioCobVBase(const QString& jsonName = QStringLiteral("calendario")) : TZERuPIXSchema(jsonName) { TZERuPIXCalendarioCobVBase::Clear(); }
    // Yields either midnight of a stored day or an invalid QDateTime: the setter below drops the
    // time part and maps an invalid input to a default-constructed value.
    QDateTime criacao() const { return criacao_; }
    /// Keeps only the date (midnight).
    void setCriacao(const QDateTime& v) { criacao_ = v.isValid() ? QDateTime(v.date(), QTime(0, 0)) : QDateTime(); }
    QDate dataDeVencimento() const { return dataDeVencimento_; }
    void setDataDeVencimento(const QDate& v) { dataDeVencimento_ = v; }
    int criacaoBias = 0;
    int validadeAposVencimento = 0; ///< written when not negative

private:
    QDateTime criacao_;
    QDate dataDeVencimento_;
};
// Adds nothing to the base, so the request and generated calendars behave the same and differ only
// in type.
class TZERuPIXCalendarioCobVSolicitada : public TZERuPIXCalendarioCobVBase {};
class TZERuPIXCalendarioCobVGerada : public TZERuPIXCalendarioCobVBase {};

/// "abatimento" and "multa".
class TZERuPIXModalidadeValor : public TZERuPIXSchema {
    // The constructor has no default name, so every holder must pass one, as TZERuPIXCobVValor
    // does with "abatimento" and "multa".
    ZERU_PIX_SCHEMA(TZERuPIXModalidadeValor)
    explicit TZERuPIXModalidadeValor(const QString& jsonName) : TZERuPIXSchema(jsonName) { TZERuPIXModalidadeValor::Clear(); }
    int modalidade = 0;
    zedmar::Currency valorPerc;
};

// Same modalidade and valorPerc layout as its base; only the default member name "juros" is added.
class TZERuPIXJuros : public TZERuPIXModalidadeValor {
public:
    explicit TZERuPIXJuros(const QString& jsonName = QStringLiteral("juros")) : TZERuPIXModalidadeValor(jsonName) {}
};

// An element of the fixed-date discount array, so its default JSON name is empty.
class TZERuPIXDescontoDataFixa : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXDescontoDataFixa)
    explicit TZERuPIXDescontoDataFixa(const QString& jsonName = {}) : TZERuPIXSchema(jsonName) {}
    QDate data;
    zedmar::Currency valorPerc;
};

// Elements are TZERuPIXDescontoDataFixa, held under the member "descontoDataFixa"; the second
// template argument is 3.
class TZERuPIXDescontosDataFixa : public TZERuPIXSchemaArrayOf<TZERuPIXDescontoDataFixa, 3> {
public:
    explicit TZERuPIXDescontosDataFixa(const QString& jsonName = QStringLiteral("descontoDataFixa")) : TZERuPIXSchemaArrayOf(jsonName) {}
};

class TZERuPIXDesconto : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXDesconto)
    explicit TZERuPIXDesconto(const QString& jsonName = QStringLiteral("desconto")) : TZERuPIXSchema(jsonName) { TZERuPIXDesconto::Clear(); }
    int modalidade = 0;
    zedmar::Currency valorPerc;                  ///< modalities above 2
    TZERuPIXDescontosDataFixa descontosDataFixa; ///< modalities 1 and 2
};

// Groups the original amount with abatimento, desconto, juros and multa, each written and read
// under the name given at its declaration.
class TZERuPIXCobVValor : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXCobVValor)
    explicit TZERuPIXCobVValor(const QString& jsonName = QStringLiteral("valor")) : TZERuPIXSchema(jsonName) { TZERuPIXCobVValor::Clear(); }
    zedmar::Currency original;
    TZERuPIXModalidadeValor abatimento{QStringLiteral("abatimento")};
    TZERuPIXDesconto desconto;
    TZERuPIXJuros juros;
    TZERuPIXModalidadeValor multa{QStringLiteral("multa")};
};

// Request body of a due-date charge; LoadFromIni is overridden, and LoadCobV takes an already
// parsed PixIni plus a section name.
class TZERuPIXCobVSolicitada : public TZERuPIXCobBaseCopiaCola {
    ZERU_PIX_SCHEMA(TZERuPIXCobVSolicitada)
    explicit TZERuPIXCobVSolicitada(const QString& jsonName = {}) : TZERuPIXCobBaseCopiaCola(jsonName) { TZERuPIXCobVSolicitada::Clear(); }
    void LoadFromIni(const QString& textOrFile) override;
    TZERuPIXCalendarioCobVSolicitada calendario;
    TZERuPIXDadosDevedor devedor;
    TZERuPIXLocationCobSolicitada loc;
    TZERuPIXCobVValor valor;

protected:
    void LoadCobV(const zedmar::pix::PixIni& ini, const QString& section);
};

// Adds only a charge status to the request; its own LoadFromIni override replaces the request's.
class TZERuPIXCobVRevisada : public TZERuPIXCobVSolicitada {
    ZERU_PIX_SCHEMA(TZERuPIXCobVRevisada)
    explicit TZERuPIXCobVRevisada(const QString& jsonName = {}) : TZERuPIXCobVSolicitada(jsonName) { TZERuPIXCobVRevisada::Clear(); }
    void LoadFromIni(const QString& textOrFile) override;
    TZERuPIXStatusCobranca status = stcNENHUM;
};

// Derives from the common base directly, not from the request, so it does not get the request's
// LoadFromIni override; it adds recebedor, txid, revisao and status, and holds a complete
// location.
class TZERuPIXCobVGerada : public TZERuPIXCobBaseCopiaCola {
    ZERU_PIX_SCHEMA(TZERuPIXCobVGerada)
    explicit TZERuPIXCobVGerada(const QString& jsonName = {}) : TZERuPIXCobBaseCopiaCola(jsonName) { TZERuPIXCobVGerada::Clear(); }
    TZERuPIXCalendarioCobVGerada calendario;
    TZERuPIXDadosDevedor devedor;
    TZERuPIXDadosRecebedor recebedor;
    TZERuPIXLocationCompleta loc;
    TZERuPIXCobVValor valor;
    QString txid;
    int revisao = 0;
    TZERuPIXStatusCobranca status = stcNENHUM;
};

// A generated charge plus the list of PIX payments received against it.
class TZERuPIXCobVCompleta : public TZERuPIXCobVGerada {
    ZERU_PIX_SCHEMA(TZERuPIXCobVCompleta)
    explicit TZERuPIXCobVCompleta(const QString& jsonName = {}) : TZERuPIXCobVGerada(jsonName) { TZERuPIXCobVCompleta::Clear(); }
    TZERuPIXArray pix;
};

// List of complete due-date charges, held under the member "cobs".
class TZERuPIXCobVCompletaArray : public TZERuPIXSchemaArrayOf<TZERuPIXCobVCompleta> {
public:
    explicit TZERuPIXCobVCompletaArray(const QString& jsonName = QStringLiteral("cobs")) : TZERuPIXSchemaArrayOf(jsonName) {}
};

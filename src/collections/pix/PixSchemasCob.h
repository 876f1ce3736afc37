/*
 * Declares the immediate charge schemas as a class tree. TZERuPIXCobBase holds the key, the payer
 * request and the list of additional items. The request and the revision add nested calendar,
 * debtor, location and value parts. A separate branch adds the copy-and-paste text, the generated
 * answer and the full charge with its payment list. Each concrete class expands ZERU_PIX_SCHEMA
 * and clears its own level in its constructor. Nested parts are members whose default JSON names
 * place them in the parent object; setters cut texts or validate keys and documents, while public
 * fields take any value.
 */
#pragma once
// Messages of an immediate PIX charge ("cob"): the request that creates it, the revision, the
// answer and the full charge with its payments, and the parts the due-date charges share.

#include "collections/pix/PixSchemasPix.h"

class TZERuPIXInfoAdicional : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXInfoAdicional)
    explicit TZERuPIXInfoAdicional(const QString& jsonName = {}) : TZERuPIXSchema(jsonName) {}
    QString nome() const { return nome_; }
    // The name is trimmed and then cut, so "  Pedido  " becomes "Pedido". The value is cut at 200
    // characters without trimming.
    void setNome(const QString& v) { nome_ = v.trimmed().left(50); }
    QString valor() const { return valor_; }
    void setValor(const QString& v) { valor_ = v.left(200); }

private:
    QString nome_;
    QString valor_;
};

// Holds at most 50 items: NewSchema on a full array raises through RaisePixArrayLimit with the
// name infoAdicionais and the limit 50.
class TZERuPIXInfoAdicionalArray : public TZERuPIXSchemaArrayOf<TZERuPIXInfoAdicional, 50> {
public:
    explicit TZERuPIXInfoAdicionalArray(const QString& jsonName = QStringLiteral("infoAdicionais")) : TZERuPIXSchemaArrayOf(jsonName) {}
};

// The constructor calls this level's Clear by its qualified name, as every derived constructor
// does for its own level. LoadFromIni does nothing at this level.
class TZERuPIXCobBase : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXCobBase)
    explicit TZERuPIXCobBase(const QString& jsonName = {}) : TZERuPIXSchema(jsonName) { TZERuPIXCobBase::Clear(); }
    /// Fills the object from INI text or an INI file, without clearing it first.
    virtual void LoadFromIni(const QString& textOrFile) { (void)textOrFile; }

    QString chave() const { return chave_; }
    /// Raises "Chave Inválida: ..." for a text that is no PIX key.
    void setChave(const QString& v);
    QString solicitacaoPagador() const { return solicitacaoPagador_; }
    // The payer request is cut to 140 characters.
    void setSolicitacaoPagador(const QString& v) { solicitacaoPagador_ = v.left(140); }
    TZERuPIXInfoAdicionalArray infoAdicionais;

protected:
    void LoadInfoAdicionais(const zedmar::pix::PixIni& ini);
    QString chave_;
    QString solicitacaoPagador_;
};

class TZERuPIXCalendarioCobBase : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXCalendarioCobBase)
    explicit TZERuPIXCalendarioCobBase(const QString& jsonName = QStringLiteral("calendario")) : TZERuPIXSchema(jsonName) { TZERuPIXCalendarioCobBase::Clear(); }
    QDateTime criacao;
    // Each bias belongs to the date-time declared just before it: readDateTime fills it and
    // writeDateTime uses it.
    int criacaoBias = 0;
    QDateTime apresentacao;
    int apresentacaoBias = 0;
    // Zero counts as empty; the INI loader defaults it to 3600.
    int expiracao = 0;
};
// Separate classes with no extra fields. The inherited AssignSchema copies only between objects of
// the same dynamic class, so a request calendar ignores a generated one.
class TZERuPIXCalendarioCobSolicitada : public TZERuPIXCalendarioCobBase {};
class TZERuPIXCalendarioCobGerada : public TZERuPIXCalendarioCobBase {};

// Has no default JSON name, so each subclass supplies devedor or recebedor. cnpj, cpf and nome go
// through setters; the other fields are written as given.
class TZERuPIXDevedorRecebedorBase : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXDevedorRecebedorBase)
    explicit TZERuPIXDevedorRecebedorBase(const QString& jsonName) : TZERuPIXSchema(jsonName) { TZERuPIXDevedorRecebedorBase::Clear(); }
    QString cnpj() const { return cnpj_; }
    /// Digits only; a number with wrong check digits raises and keeps the previous value.
    void setCnpj(const QString& v);
    QString cpf() const { return cpf_; }
    void setCpf(const QString& v);
    QString nome() const { return nome_; }
    void setNome(const QString& v) { nome_ = v.left(200); }
    QString nomeFantasia;
    QString email;
    QString logradouro;
    QString cidade;
    QString cep;
    QString uf;

private:
    QString cnpj_;
    QString cpf_;
    QString nome_;
};
class TZERuPIXDevedor : public TZERuPIXDevedorRecebedorBase {
public:
    TZERuPIXDevedor() : TZERuPIXDevedorRecebedorBase(QStringLiteral("devedor")) {}
};
// Uses the same member name as TZERuPIXDevedor but is a different class, so AssignSchema between
// the two is ignored.
class TZERuPIXDadosDevedor : public TZERuPIXDevedorRecebedorBase {
public:
    TZERuPIXDadosDevedor() : TZERuPIXDevedorRecebedorBase(QStringLiteral("devedor")) {}
};
class TZERuPIXDadosRecebedor : public TZERuPIXDevedorRecebedorBase {
public:
    TZERuPIXDadosRecebedor() : TZERuPIXDevedorRecebedorBase(QStringLiteral("recebedor")) {}
};

class TZERuPIXLocationBase : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXLocationBase)
    explicit TZERuPIXLocationBase(const QString& jsonName = QStringLiteral("loc")) : TZERuPIXSchema(jsonName) { TZERuPIXLocationBase::Clear(); }
    qint64 id = 0;
    TZERuPIXTipoCobranca tipoCob = tcoNenhuma;
    QDateTime criacao;
    int criacaoBias = 0;
    QString txid;
    QString location;
};
// As with the calendars, these two classes only keep AssignSchema from mixing request and full
// locations.
class TZERuPIXLocationCobSolicitada : public TZERuPIXLocationBase {};
class TZERuPIXLocationCompleta : public TZERuPIXLocationBase {};

class TZERuPIXRetirada : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXRetirada)
    explicit TZERuPIXRetirada(const QString& jsonName = QStringLiteral("retirada")) : TZERuPIXSchema(jsonName) { TZERuPIXRetirada::Clear(); }
    // saque and troco share one class, and TZERuPIXRetirada writes only the first of the two that
    // is non-empty.
    TZERuPIXSaqueTroco saque{QStringLiteral("saque"), QStringLiteral("prestadorDoServicoDeSaque")};
    TZERuPIXSaqueTroco troco{QStringLiteral("troco"), QStringLiteral("prestadorDoServicoDeSaque")};
};

class TZERuPIXCobValor : public TZERuPIXSchema {
    ZERU_PIX_SCHEMA(TZERuPIXCobValor)
    explicit TZERuPIXCobValor(const QString& jsonName = QStringLiteral("valor")) : TZERuPIXSchema(jsonName) { TZERuPIXCobValor::Clear(); }
    zedmar::Currency original;
    // Written as the integer 1 only when true, and not counted by IsEmpty.
    bool modalidadeAlteracao = false;
    TZERuPIXRetirada retirada;
};

class TZERuPIXCobSolicitada : public TZERuPIXCobBase {
    ZERU_PIX_SCHEMA(TZERuPIXCobSolicitada)
    explicit TZERuPIXCobSolicitada(const QString& jsonName = {}) : TZERuPIXCobBase(jsonName) { TZERuPIXCobSolicitada::Clear(); }
    void LoadFromIni(const QString& textOrFile) override;
    TZERuPIXCalendarioCobSolicitada calendario;
    TZERuPIXDevedor devedor;
    TZERuPIXLocationCobSolicitada loc;
    TZERuPIXCobValor valor;

protected:
    // Shared with TZERuPIXCobRevisada, which passes its own section name.
    void LoadCob(const zedmar::pix::PixIni& ini, const QString& section);
};

class TZERuPIXCobRevisada : public TZERuPIXCobSolicitada {
    ZERU_PIX_SCHEMA(TZERuPIXCobRevisada)
    explicit TZERuPIXCobRevisada(const QString& jsonName = {}) : TZERuPIXCobSolicitada(jsonName) { TZERuPIXCobRevisada::Clear(); }
    void LoadFromIni(const QString& textOrFile) override;
    // In the INI this is the enumeration's integer position.
    TZERuPIXStatusCobranca status = stcNENHUM;
};

class TZERuPIXCobBaseCopiaCola : public TZERuPIXCobBase {
    ZERU_PIX_SCHEMA(TZERuPIXCobBaseCopiaCola)
    explicit TZERuPIXCobBaseCopiaCola(const QString& jsonName = {}) : TZERuPIXCobBase(jsonName) { TZERuPIXCobBaseCopiaCola::Clear(); }
    QString pixCopiaECola;
};

// Not derived from TZERuPIXCobSolicitada, so AssignSchema between the two is ignored.
class TZERuPIXCobGerada : public TZERuPIXCobBaseCopiaCola {
    ZERU_PIX_SCHEMA(TZERuPIXCobGerada)
    explicit TZERuPIXCobGerada(const QString& jsonName = {}) : TZERuPIXCobBaseCopiaCola(jsonName) { TZERuPIXCobGerada::Clear(); }
    TZERuPIXCalendarioCobGerada calendario;
    TZERuPIXDevedor devedor;
    TZERuPIXLocationCompleta loc;
    TZERuPIXCobValor valor;
    QString txid;
    // A revisao of 0 counts as empty.
    int revisao = 0;
    QString location;
    TZERuPIXStatusCobranca status = stcNENHUM;
};

class TZERuPIXCobCompleta : public TZERuPIXCobGerada {
    ZERU_PIX_SCHEMA(TZERuPIXCobCompleta)
    explicit TZERuPIXCobCompleta(const QString& jsonName = {}) : TZERuPIXCobGerada(jsonName) { TZERuPIXCobCompleta::Clear(); }
    TZERuPIXArray pix;
};

// No item limit; the items go under the member cobs.
class TZERuPIXCobCompletaArray : public TZERuPIXSchemaArrayOf<TZERuPIXCobCompleta> {
public:
    explicit TZERuPIXCobCompletaArray(const QString& jsonName = QStringLiteral("cobs")) : TZERuPIXSchemaArrayOf(jsonName) {}
};

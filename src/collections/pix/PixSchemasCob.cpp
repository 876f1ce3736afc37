/*
 * Moves immediate PIX charge messages to and from JSON objects. Each level's Clear resets its own
 * fields and then its parent's, and IsEmpty decides whether WriteToJSon writes anything.
 * DoWriteToJSon and DoReadFromJSon handle the level's own members; nested parts write themselves
 * under their own member names. Derived overrides call their parent's version before or after
 * their own members, and that call order sets the order in which members are added. Values read
 * from JSON skip the setters' checks. Setters and the INI loaders validate documents and keys and
 * raise EZERuPixException, and the INI loaders add to the current content instead of clearing it.
 */
#include "collections/pix/PixSchemasCob.h"

#include "collections/pix/PixException.h"
#include "collections/pix/PixUtil.h"

using namespace zedmar::pix;
using zedmar::Currency;

void TZERuPIXInfoAdicional::Clear()
{
    nome_.clear();
    valor_.clear();
}
bool TZERuPIXInfoAdicional::IsEmpty() const { return nome_.isEmpty() && valor_.isEmpty(); }
// Both members are forced out, so an item holding only a name still carries a valor member. An
// item with both texts empty writes nothing at all, because IsEmpty is checked before this runs.
void TZERuPIXInfoAdicional::DoWriteToJSon(JsonObject& o) const
{
    writeText(o, QStringLiteral("nome"), nome_, true);
    writeText(o, QStringLiteral("valor"), valor_, true);
}
// Reading goes through the setters, so a received nome is trimmed and cut to 50 characters and
// valor to 200. The other schemas store answers exactly as received.
void TZERuPIXInfoAdicional::DoReadFromJSon(const JsonObject& o)
{
    setNome(readText(o, QStringLiteral("nome")));
    setValor(readText(o, QStringLiteral("valor")));
}

void TZERuPIXCobBase::setChave(const QString& v)
{
    // An unchanged value returns before validation, so assigning the current key again never
    // raises.
    if (v == chave_)
        return;
    // ValidateKey yields an empty text for an accepted key and the message otherwise. Throwing
    // before the assignment leaves the previous key in place.
    const QString error = ValidateKey(v);
    if (!error.isEmpty())
        throw EZERuPixException(error);
    chave_ = v;
}

void TZERuPIXCobBase::Clear()
{
    chave_.clear();
    solicitacaoPagador_.clear();
    infoAdicionais.Clear();
}
bool TZERuPIXCobBase::IsEmpty() const { return chave_.isEmpty() && solicitacaoPagador_.isEmpty() && infoAdicionais.IsEmpty(); }
void TZERuPIXCobBase::DoWriteToJSon(JsonObject& o) const
{
    writeText(o, QStringLiteral("chave"), chave_);
    writeText(o, QStringLiteral("solicitacaoPagador"), solicitacaoPagador_);
    infoAdicionais.WriteToJSon(o);
}
void TZERuPIXCobBase::DoReadFromJSon(const JsonObject& o)
{
    // An answer is taken as the provider wrote it: only what this program sends is checked.
    chave_ = readText(o, QStringLiteral("chave"));
    solicitacaoPagador_ = readText(o, QStringLiteral("solicitacaoPagador"));
    infoAdicionais.ReadFromJSon(o);
}

// Reads the sections infoAdicionais001, infoAdicionais002 and so on, with the number padded to
// three digits. It stops at the first missing number, so sections 001, 002 and 004 add only two
// items. Items are appended to whatever the array already holds.
void TZERuPIXCobBase::LoadInfoAdicionais(const PixIni& ini)
{
    for (int i = 1;; ++i) {
        const QString section = QStringLiteral("infoAdicionais%1").arg(i, 3, 10, QChar(u'0'));
        if (!ini.hasSection(section))
            break;
        // NewSchema raises once the array already holds 50 items; the items added before that stay
        // in the array.
        TZERuPIXInfoAdicional* info = infoAdicionais.NewSchema();
        info->setNome(ini.readString(section, QStringLiteral("nome")));
        info->setValor(ini.readString(section, QStringLiteral("valor")));
    }
}

void TZERuPIXCalendarioCobBase::Clear()
{
    // The biases return to 0, which writes a zero offset ("Z"), not NoZone. IsEmpty ignores them,
    // so only the two dates and expiracao decide emptiness.
    criacao = apresentacao = {};
    criacaoBias = apresentacaoBias = 0;
    expiracao = 0;
}
bool TZERuPIXCalendarioCobBase::IsEmpty() const { return !criacao.isValid() && !apresentacao.isValid() && expiracao == 0; }
void TZERuPIXCalendarioCobBase::DoWriteToJSon(JsonObject& o) const
{
    writeDateTime(o, QStringLiteral("criacao"), criacao, criacaoBias);
    writeDateTime(o, QStringLiteral("apresentacao"), apresentacao, apresentacaoBias);
    writeInt(o, QStringLiteral("expiracao"), expiracao);
}
void TZERuPIXCalendarioCobBase::DoReadFromJSon(const JsonObject& o)
{
    // readDateTime stores each member's offset in its bias field, or NoZone when the text had no
    // designator. A read followed by a write therefore keeps the received zone form.
    criacao = readDateTime(o, QStringLiteral("criacao"), &criacaoBias);
    apresentacao = readDateTime(o, QStringLiteral("apresentacao"), &apresentacaoBias);
    expiracao = int(readInt(o, QStringLiteral("expiracao")));
}

void TZERuPIXDevedorRecebedorBase::setCnpj(const QString& v)
{
    // Formatting characters are dropped before the check, so a masked number is stored as bare
    // digits. Input with no digits clears the field without any validation.
    const QString digits = onlyDigits(v);
    if (!digits.isEmpty()) {
        const QString error = validateCnpj(digits);
        if (!error.isEmpty())
            throw EZERuPixException(error);
    }
    cnpj_ = digits;
}

void TZERuPIXDevedorRecebedorBase::setCpf(const QString& v)
{
    // Same rules as setCnpj: digits only, empty input clears the field, and a failed check throws
    // before cpf_ changes.
    const QString digits = onlyDigits(v);
    if (!digits.isEmpty()) {
        const QString error = validateCpf(digits);
        if (!error.isEmpty())
            throw EZERuPixException(error);
    }
    cpf_ = digits;
}

void TZERuPIXDevedorRecebedorBase::Clear()
{
    cnpj_.clear();
    cpf_.clear();
    nome_.clear();
    nomeFantasia.clear();
    email.clear();
    logradouro.clear();
    cidade.clear();
    cep.clear();
    uf.clear();
}
bool TZERuPIXDevedorRecebedorBase::IsEmpty() const
{
    return cnpj_.isEmpty() && cpf_.isEmpty() && nome_.isEmpty() && nomeFantasia.isEmpty() && email.isEmpty()
           && logradouro.isEmpty() && cidade.isEmpty() && cep.isEmpty() && uf.isEmpty();
}
void TZERuPIXDevedorRecebedorBase::DoWriteToJSon(JsonObject& o) const
{
    writeText(o, QStringLiteral("cnpj"), cnpj_);
    writeText(o, QStringLiteral("cpf"), cpf_);
    writeText(o, QStringLiteral("nome"), nome_);
    writeText(o, QStringLiteral("nomeFantasia"), nomeFantasia);
    writeText(o, QStringLiteral("email"), email);
    writeText(o, QStringLiteral("logradouro"), logradouro);
    writeText(o, QStringLiteral("cidade"), cidade);
    writeText(o, QStringLiteral("cep"), cep);
    writeText(o, QStringLiteral("uf"), uf);
}
void TZERuPIXDevedorRecebedorBase::DoReadFromJSon(const JsonObject& o)
{
    // Providers may mask documents in their answers; they are kept as received.
    cnpj_ = readText(o, QStringLiteral("cnpj"));
    cpf_ = readText(o, QStringLiteral("cpf"));
    // nome_ is assigned directly, so received names are not cut to the 200 characters that setNome
    // applies.
    nome_ = readText(o, QStringLiteral("nome"));
    nomeFantasia = readText(o, QStringLiteral("nomeFantasia"));
    email = readText(o, QStringLiteral("email"));
    logradouro = readText(o, QStringLiteral("logradouro"));
    cidade = readText(o, QStringLiteral("cidade"));
    cep = readText(o, QStringLiteral("cep"));
    uf = readText(o, QStringLiteral("uf"));
}

void TZERuPIXLocationBase::Clear()
{
    id = 0;
    tipoCob = tcoNenhuma;
    criacao = {};
    criacaoBias = 0;
    txid.clear();
    location.clear();
}
bool TZERuPIXLocationBase::IsEmpty() const
{
    return id == 0 && tipoCob == tcoNenhuma && !criacao.isValid() && txid.isEmpty() && location.isEmpty();
}
void TZERuPIXLocationBase::DoWriteToJSon(JsonObject& o) const
{
    writeInt(o, QStringLiteral("id"), id);
    writeText(o, QStringLiteral("tipoCob"), PIXTipoCobrancaToString(tipoCob));
    writeDateTime(o, QStringLiteral("criacao"), criacao, criacaoBias);
    writeText(o, QStringLiteral("txid"), txid);
    writeText(o, QStringLiteral("location"), location);
}
void TZERuPIXLocationBase::DoReadFromJSon(const JsonObject& o)
{
    // id keeps the full 64-bit result of readInt; the other integer fields are narrowed to int.
    id = readInt(o, QStringLiteral("id"));
    tipoCob = StringToPIXTipoCobranca(readText(o, QStringLiteral("tipoCob")));
    criacao = readDateTime(o, QStringLiteral("criacao"), &criacaoBias);
    txid = readText(o, QStringLiteral("txid"));
    location = readText(o, QStringLiteral("location"));
}

void TZERuPIXRetirada::Clear()
{
    saque.Clear();
    troco.Clear();
}
bool TZERuPIXRetirada::IsEmpty() const { return saque.IsEmpty() && troco.IsEmpty(); }
void TZERuPIXRetirada::DoWriteToJSon(JsonObject& o) const
{
    // Only one of the two is written: saque when it holds anything, otherwise troco. Reading fills
    // both, so an answer that carries both and is written back loses troco.
    if (!saque.IsEmpty())
        saque.WriteToJSon(o);
    else
        troco.WriteToJSon(o);
}
void TZERuPIXRetirada::DoReadFromJSon(const JsonObject& o)
{
    saque.ReadFromJSon(o);
    troco.ReadFromJSon(o);
}

void TZERuPIXCobValor::Clear()
{
    original = {};
    modalidadeAlteracao = false;
    retirada.Clear();
}
// modalidadeAlteracao is not part of this test. A zero original with an empty retirada counts as
// empty and writes nothing, even when the flag is set.
bool TZERuPIXCobValor::IsEmpty() const { return original.isZero() && retirada.IsEmpty(); }
void TZERuPIXCobValor::DoWriteToJSon(JsonObject& o) const
{
    writeAmount(o, QStringLiteral("original"), original);
    // The flag goes out as the integer 1 only when set; false is expressed by leaving the member
    // out.
    if (modalidadeAlteracao)
        writeInt(o, QStringLiteral("modalidadeAlteracao"), 1);
    retirada.WriteToJSon(o);
}
void TZERuPIXCobValor::DoReadFromJSon(const JsonObject& o)
{
    original = readAmount(o, QStringLiteral("original"));
    // True only when the member reads as the text "1" after trimming. "0", any other text or a
    // missing member gives false.
    modalidadeAlteracao = readText(o, QStringLiteral("modalidadeAlteracao")).trimmed() == u'1';
    retirada.ReadFromJSon(o);
}

void TZERuPIXCobSolicitada::Clear()
{
    TZERuPIXCobBase::Clear();
    calendario.Clear();
    devedor.Clear();
    loc.Clear();
    valor.Clear();
}
bool TZERuPIXCobSolicitada::IsEmpty() const
{
    return TZERuPIXCobBase::IsEmpty() && calendario.IsEmpty() && devedor.IsEmpty() && loc.IsEmpty() && valor.IsEmpty();
}
// The nested parts are added before chave, solicitacaoPagador and infoAdicionais, which is the
// reverse of the read order.
void TZERuPIXCobSolicitada::DoWriteToJSon(JsonObject& o) const
{
    calendario.WriteToJSon(o);
    devedor.WriteToJSon(o);
    loc.WriteToJSon(o);
    valor.WriteToJSon(o);
    TZERuPIXCobBase::DoWriteToJSon(o);
}
void TZERuPIXCobSolicitada::DoReadFromJSon(const JsonObject& o)
{
    TZERuPIXCobBase::DoReadFromJSon(o);
    calendario.ReadFromJSon(o);
    devedor.ReadFromJSon(o);
    loc.ReadFromJSon(o);
    valor.ReadFromJSon(o);
}

void TZERuPIXCobSolicitada::LoadCob(const PixIni& ini, const QString& s)
{
    // The key and the payer request go straight into the fields. So neither the check in setChave
    // nor the 140-character cut in setSolicitacaoPagador applies to INI values.
    chave_ = ini.readString(s, QStringLiteral("chave"));
    solicitacaoPagador_ = ini.readString(s, QStringLiteral("solicitacaoPagador"));
    // A missing expiracao key gives 3600, not 0.
    calendario.expiracao = int(ini.readInt(s, QStringLiteral("expiracao"), 3600));
    valor.original = ini.readAmount(s, QStringLiteral("valorOriginal"));
    valor.modalidadeAlteracao = ini.readBool(s, QStringLiteral("modalidadeAlteracao"));
    // These setters can raise partway through the load, leaving the fields read so far already
    // changed. An empty entry clears the document, and CPF and CNPJ can both end up filled.
    devedor.setCpf(ini.readString(s, QStringLiteral("devedorCPF")));
    devedor.setCnpj(ini.readString(s, QStringLiteral("devedorCNPJ")));
    devedor.setNome(ini.readString(s, QStringLiteral("devedorNome")));
    LoadInfoAdicionais(ini);
}

void TZERuPIXCobSolicitada::LoadFromIni(const QString& textOrFile)
{
    // Nothing is cleared first. Every key LoadCob reads overwrites its field even when the key is
    // missing, while fields it never reads, such as loc, calendario.criacao and the other devedor
    // data, keep their values.
    LoadCob(PixIni::load(textOrFile), QStringLiteral("CobSolicitada"));
}

void TZERuPIXCobRevisada::Clear()
{
    TZERuPIXCobSolicitada::Clear();
    status = stcNENHUM;
}
bool TZERuPIXCobRevisada::IsEmpty() const { return TZERuPIXCobSolicitada::IsEmpty() && status == stcNENHUM; }
void TZERuPIXCobRevisada::DoWriteToJSon(JsonObject& o) const
{
    TZERuPIXCobSolicitada::DoWriteToJSon(o);
    writeText(o, QStringLiteral("status"), PIXStatusCobrancaToString(status));
}
void TZERuPIXCobRevisada::DoReadFromJSon(const JsonObject& o)
{
    TZERuPIXCobSolicitada::DoReadFromJSon(o);
    status = StringToPIXStatusCobranca(readText(o, QStringLiteral("status")));
}
void TZERuPIXCobRevisada::LoadFromIni(const QString& textOrFile)
{
    // The INI is parsed once and serves both the charge fields and the status.
    const PixIni ini = PixIni::load(textOrFile);
    LoadCob(ini, QStringLiteral("CobRevisada"));
    // status is stored in the INI as the enumeration's integer position: 0 is stcNENHUM, 1
    // stcATIVA, 2 stcCONCLUIDA, and 3 and 4 the two removal states. A missing key reads as 0.
    status = TZERuPIXStatusCobranca(ini.readInt(QStringLiteral("CobRevisada"), QStringLiteral("status")));
}

void TZERuPIXCobBaseCopiaCola::Clear()
{
    TZERuPIXCobBase::Clear();
    pixCopiaECola.clear();
}
bool TZERuPIXCobBaseCopiaCola::IsEmpty() const { return TZERuPIXCobBase::IsEmpty() && pixCopiaECola.isEmpty(); }
void TZERuPIXCobBaseCopiaCola::DoWriteToJSon(JsonObject& o) const
{
    TZERuPIXCobBase::DoWriteToJSon(o);
    writeText(o, QStringLiteral("pixCopiaECola"), pixCopiaECola);
}
void TZERuPIXCobBaseCopiaCola::DoReadFromJSon(const JsonObject& o)
{
    TZERuPIXCobBase::DoReadFromJSon(o);
    pixCopiaECola = readText(o, QStringLiteral("pixCopiaECola"));
}

void TZERuPIXCobGerada::Clear()
{
    TZERuPIXCobBaseCopiaCola::Clear();
    calendario.Clear();
    devedor.Clear();
    loc.Clear();
    valor.Clear();
    txid.clear();
    revisao = 0;
    location.clear();
    status = stcNENHUM;
}
bool TZERuPIXCobGerada::IsEmpty() const
{
    return TZERuPIXCobBaseCopiaCola::IsEmpty() && calendario.IsEmpty() && devedor.IsEmpty() && loc.IsEmpty() && valor.IsEmpty()
           && txid.isEmpty() && revisao == 0 && location.isEmpty() && status == stcNENHUM;
}
// Members are added base first (chave, solicitacaoPagador, infoAdicionais, pixCopiaECola), then
// the nested parts, then txid, revisao, location and status.
void TZERuPIXCobGerada::DoWriteToJSon(JsonObject& o) const
{
    TZERuPIXCobBaseCopiaCola::DoWriteToJSon(o);
    calendario.WriteToJSon(o);
    devedor.WriteToJSon(o);
    loc.WriteToJSon(o);
    valor.WriteToJSon(o);
    writeText(o, QStringLiteral("txid"), txid);
    writeInt(o, QStringLiteral("revisao"), revisao);
    writeText(o, QStringLiteral("location"), location);
    writeText(o, QStringLiteral("status"), PIXStatusCobrancaToString(status));
}
void TZERuPIXCobGerada::DoReadFromJSon(const JsonObject& o)
{
    TZERuPIXCobBaseCopiaCola::DoReadFromJSon(o);
    calendario.ReadFromJSon(o);
    devedor.ReadFromJSon(o);
    loc.ReadFromJSon(o);
    valor.ReadFromJSon(o);
    txid = readText(o, QStringLiteral("txid"));
    revisao = int(readInt(o, QStringLiteral("revisao")));
    location = readText(o, QStringLiteral("location"));
    status = StringToPIXStatusCobranca(readText(o, QStringLiteral("status")));
}

void TZERuPIXCobCompleta::Clear()
{
    TZERuPIXCobGerada::Clear();
    pix.Clear();
}
bool TZERuPIXCobCompleta::IsEmpty() const { return TZERuPIXCobGerada::IsEmpty() && pix.IsEmpty(); }
void TZERuPIXCobCompleta::DoWriteToJSon(JsonObject& o) const
{
    TZERuPIXCobGerada::DoWriteToJSon(o);
    // The pix list is added after every charge member.
    pix.WriteToJSon(o);
}
void TZERuPIXCobCompleta::DoReadFromJSon(const JsonObject& o)
{
    TZERuPIXCobGerada::DoReadFromJSon(o);
    pix.ReadFromJSon(o);
}

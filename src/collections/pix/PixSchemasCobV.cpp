/*
 * Moves due-date PIX charge messages to and from JSON objects, in the same pattern as the
 * immediate charges. The calendar carries a due date and validadeAposVencimento. The value carries
 * original, abatimento, desconto, juros and multa. The request, revision, generated answer and
 * full charge build on the copy-and-paste base. Derived levels call their parent's overrides first
 * and then handle their nested parts in a fixed order. A discount's modalidade decides whether it
 * writes one valorPerc or a list of fixed-date items.
 */
#include "collections/pix/PixSchemasCobV.h"

using namespace zedmar::pix;
using zedmar::Currency;

void TZERuPIXCalendarioCobVBase::Clear()
{
    criacao_ = {};
    criacaoBias = 0;
    dataDeVencimento_ = {};
    validadeAposVencimento = 0;
}
bool TZERuPIXCalendarioCobVBase::IsEmpty() const
{
    return !criacao_.isValid() && !dataDeVencimento_.isValid() && validadeAposVencimento == 0;
}
void TZERuPIXCalendarioCobVBase::DoWriteToJSon(JsonObject& o) const
{
    writeDateTime(o, QStringLiteral("criacao"), criacao_, criacaoBias);
    writeText(o, QStringLiteral("dataDeVencimento"), dateToText(dataDeVencimento_));
    // validadeAposVencimento is forced out whenever it is 0 or more, so a calendar holding only a
    // due date still writes 0. A negative value leaves the member out.
    if (validadeAposVencimento >= 0)
        writeInt(o, QStringLiteral("validadeAposVencimento"), validadeAposVencimento, true);
}
void TZERuPIXCalendarioCobVBase::DoReadFromJSon(const JsonObject& o)
{
    setCriacao(readDateTime(o, QStringLiteral("criacao"), &criacaoBias));
    dataDeVencimento_ = readDate(o, QStringLiteral("dataDeVencimento"));
    validadeAposVencimento = int(readInt(o, QStringLiteral("validadeAposVencimento")));
}

void TZERuPIXModalidadeValor::Clear()
{
    modalidade = 0;
    valorPerc = {};
}
bool TZERuPIXModalidadeValor::IsEmpty() const { return modalidade == 0 && valorPerc.isZero(); }
void TZERuPIXModalidadeValor::DoWriteToJSon(JsonObject& o) const
{
    writeInt(o, QStringLiteral("modalidade"), modalidade);
    // A zero or negative valorPerc leaves the member out, while modalidade is always handed to
    // writeInt.
    if (valorPerc > Currency())
        writeAmount(o, QStringLiteral("valorPerc"), valorPerc);
}
void TZERuPIXModalidadeValor::DoReadFromJSon(const JsonObject& o)
{
    modalidade = int(readInt(o, QStringLiteral("modalidade")));
    valorPerc = readAmount(o, QStringLiteral("valorPerc"));
}

void TZERuPIXDescontoDataFixa::Clear()
{
    data = {};
    valorPerc = {};
}
// An item counts as empty, and so writes nothing, when either its date is invalid or its value is
// zero.
bool TZERuPIXDescontoDataFixa::IsEmpty() const { return !data.isValid() || valorPerc.isZero(); }
void TZERuPIXDescontoDataFixa::DoWriteToJSon(JsonObject& o) const
{
    writeText(o, QStringLiteral("data"), dateToText(data), true);
    writeAmount(o, QStringLiteral("valorPerc"), valorPerc);
}
void TZERuPIXDescontoDataFixa::DoReadFromJSon(const JsonObject& o)
{
    data = readDate(o, QStringLiteral("data"));
    valorPerc = readAmount(o, QStringLiteral("valorPerc"));
}

void TZERuPIXDesconto::Clear()
{
    modalidade = 0;
    valorPerc = {};
    descontosDataFixa.Clear();
}
bool TZERuPIXDesconto::IsEmpty() const { return modalidade == 0 && valorPerc.isZero() && descontosDataFixa.IsEmpty(); }
void TZERuPIXDesconto::DoWriteToJSon(JsonObject& o) const
{
    writeInt(o, QStringLiteral("modalidade"), modalidade);
    // modalidade selects the payload. 0 writes nothing beyond modalidade, 1 and 2 write the
    // descontosDataFixa list, and anything above 2 writes the single valorPerc. For example,
    // modalidade 3 with valorPerc 5 drops any list items.
    if (modalidade == 0)
        return;
    if (modalidade > 2)
        writeAmount(o, QStringLiteral("valorPerc"), valorPerc);
    else
        descontosDataFixa.WriteToJSon(o);
}
void TZERuPIXDesconto::DoReadFromJSon(const JsonObject& o)
{
    modalidade = int(readInt(o, QStringLiteral("modalidade")));
    // Reading uses the same split, except that modalidade 0 or below also takes the list branch.
    if (modalidade > 2)
        valorPerc = readAmount(o, QStringLiteral("valorPerc"));
    else
        descontosDataFixa.ReadFromJSon(o);
}

void TZERuPIXCobVValor::Clear()
{
    original = {};
    abatimento.Clear();
    desconto.Clear();
    juros.Clear();
    multa.Clear();
}
bool TZERuPIXCobVValor::IsEmpty() const
{
    return original.isZero() && abatimento.IsEmpty() && desconto.IsEmpty() && juros.IsEmpty() && multa.IsEmpty();
}
void TZERuPIXCobVValor::DoWriteToJSon(JsonObject& o) const
{
    writeAmount(o, QStringLiteral("original"), original);
    abatimento.WriteToJSon(o);
    desconto.WriteToJSon(o);
    juros.WriteToJSon(o);
    multa.WriteToJSon(o);
}
void TZERuPIXCobVValor::DoReadFromJSon(const JsonObject& o)
{
    original = readAmount(o, QStringLiteral("original"));
    abatimento.ReadFromJSon(o);
    desconto.ReadFromJSon(o);
    juros.ReadFromJSon(o);
    multa.ReadFromJSon(o);
}

void TZERuPIXCobVSolicitada::Clear()
{
    TZERuPIXCobBaseCopiaCola::Clear();
    calendario.Clear();
    devedor.Clear();
    loc.Clear();
    valor.Clear();
}
bool TZERuPIXCobVSolicitada::IsEmpty() const
{
    return TZERuPIXCobBaseCopiaCola::IsEmpty() && calendario.IsEmpty() && devedor.IsEmpty() && loc.IsEmpty() && valor.IsEmpty();
}
void TZERuPIXCobVSolicitada::DoWriteToJSon(JsonObject& o) const
{
    TZERuPIXCobBaseCopiaCola::DoWriteToJSon(o);
    calendario.WriteToJSon(o);
    devedor.WriteToJSon(o);
    loc.WriteToJSon(o);
    valor.WriteToJSon(o);
}
void TZERuPIXCobVSolicitada::DoReadFromJSon(const JsonObject& o)
{
    TZERuPIXCobBaseCopiaCola::DoReadFromJSon(o);
    calendario.ReadFromJSon(o);
    devedor.ReadFromJSon(o);
    loc.ReadFromJSon(o);
    valor.ReadFromJSon(o);
}

void TZERuPIXCobVSolicitada::LoadCobV(const PixIni& ini, const QString& s)
{
    // The helpers read from section s. num narrows to int, and a missing key gives 0 or an empty
    // text.
    const auto str = [&](const char* key) { return ini.readString(s, QLatin1String(key)); };
    const auto num = [&](const char* key) { return int(ini.readInt(s, QLatin1String(key))); };
    const auto amount = [&](const char* key) { return ini.readAmount(s, QLatin1String(key)); };
    // The key is validated through setChave only when present. An empty entry keeps the current
    // key, and a rejected key raises before any other field is read.
    if (!str("chave").isEmpty())
        setChave(str("chave"));
    setSolicitacaoPagador(str("solicitacaoPagador"));
    calendario.setCriacao(ini.readDateTime(s, QStringLiteral("criacao")));
    // A missing criacaoBias reads as 0, so the creation time is written with "Z".
    calendario.criacaoBias = num("criacaoBias");
    // Only the date part of the INI date-time is kept; any time written after it is dropped.
    calendario.setDataDeVencimento(ini.readDateTime(s, QStringLiteral("dataDeVencimento")).date());
    calendario.validadeAposVencimento = num("validadeAposVencimento");
    valor.original = amount("valorOriginal");
    valor.multa.modalidade = num("multaModalidade");
    valor.multa.valorPerc = amount("multaValorPercentual");
    valor.juros.modalidade = num("jurosModalidade");
    valor.juros.valorPerc = amount("jurosValorPercentual");
    valor.abatimento.modalidade = num("abatimentoModalidade");
    valor.abatimento.valorPerc = amount("abatimentoValorPercentual");
    valor.desconto.modalidade = num("descontoModalidade");
    // descontoValorPercentual reaches the JSON only when descontoModalidade is above 2. This
    // reader adds no fixed-date items, so modalidade 1 or 2 leaves the list without items.
    valor.desconto.valorPerc = amount("descontoValorPercentual");
    // These setters can raise partway through the load, leaving earlier fields changed. recebedor
    // is not read from the INI.
    devedor.setCpf(str("devedorCPF"));
    devedor.setCnpj(str("devedorCNPJ"));
    devedor.setNome(str("devedorNome"));
    LoadInfoAdicionais(ini);
}

void TZERuPIXCobVSolicitada::LoadFromIni(const QString& textOrFile)
{
    LoadCobV(PixIni::load(textOrFile), QStringLiteral("CobVSolicitada"));
}

void TZERuPIXCobVRevisada::Clear()
{
    TZERuPIXCobVSolicitada::Clear();
    status = stcNENHUM;
}
bool TZERuPIXCobVRevisada::IsEmpty() const { return TZERuPIXCobVSolicitada::IsEmpty() && status == stcNENHUM; }
void TZERuPIXCobVRevisada::DoWriteToJSon(JsonObject& o) const
{
    TZERuPIXCobVSolicitada::DoWriteToJSon(o);
    writeText(o, QStringLiteral("status"), PIXStatusCobrancaToString(status));
}
void TZERuPIXCobVRevisada::DoReadFromJSon(const JsonObject& o)
{
    TZERuPIXCobVSolicitada::DoReadFromJSon(o);
    status = StringToPIXStatusCobranca(readText(o, QStringLiteral("status")));
}
void TZERuPIXCobVRevisada::LoadFromIni(const QString& textOrFile)
{
    const PixIni ini = PixIni::load(textOrFile);
    LoadCobV(ini, QStringLiteral("CobVRevisada"));
    // The INI integer is cast by enumeration order, and a missing key gives stcNENHUM.
    status = TZERuPIXStatusCobranca(ini.readInt(QStringLiteral("CobVRevisada"), QStringLiteral("status")));
}

void TZERuPIXCobVGerada::Clear()
{
    TZERuPIXCobBaseCopiaCola::Clear();
    calendario.Clear();
    devedor.Clear();
    recebedor.Clear();
    loc.Clear();
    valor.Clear();
    txid.clear();
    revisao = 0;
    status = stcNENHUM;
}
bool TZERuPIXCobVGerada::IsEmpty() const
{
    return TZERuPIXCobBaseCopiaCola::IsEmpty() && calendario.IsEmpty() && devedor.IsEmpty() && recebedor.IsEmpty()
           && loc.IsEmpty() && valor.IsEmpty() && txid.isEmpty() && revisao == 0 && status == stcNENHUM;
}
void TZERuPIXCobVGerada::DoWriteToJSon(JsonObject& o) const
{
    TZERuPIXCobBaseCopiaCola::DoWriteToJSon(o);
    calendario.WriteToJSon(o);
    devedor.WriteToJSon(o);
    recebedor.WriteToJSon(o);
    loc.WriteToJSon(o);
    valor.WriteToJSon(o);
    // Unlike TZERuPIXCobGerada, these three members are forced out even when empty or zero, and
    // this level has no location member.
    writeText(o, QStringLiteral("txid"), txid, true);
    writeInt(o, QStringLiteral("revisao"), revisao, true);
    writeText(o, QStringLiteral("status"), PIXStatusCobrancaToString(status), true);
}
void TZERuPIXCobVGerada::DoReadFromJSon(const JsonObject& o)
{
    TZERuPIXCobBaseCopiaCola::DoReadFromJSon(o);
    calendario.ReadFromJSon(o);
    devedor.ReadFromJSon(o);
    recebedor.ReadFromJSon(o);
    loc.ReadFromJSon(o);
    valor.ReadFromJSon(o);
    txid = readText(o, QStringLiteral("txid"));
    revisao = int(readInt(o, QStringLiteral("revisao")));
    status = StringToPIXStatusCobranca(readText(o, QStringLiteral("status")));
}

void TZERuPIXCobVCompleta::Clear()
{
    TZERuPIXCobVGerada::Clear();
    pix.Clear();
}
bool TZERuPIXCobVCompleta::IsEmpty() const { return TZERuPIXCobVGerada::IsEmpty() && pix.IsEmpty(); }
void TZERuPIXCobVCompleta::DoWriteToJSon(JsonObject& o) const
{
    TZERuPIXCobVGerada::DoWriteToJSon(o);
    // The pix list is added after every charge member.
    pix.WriteToJSon(o);
}
void TZERuPIXCobVCompleta::DoReadFromJSon(const JsonObject& o)
{
    TZERuPIXCobVGerada::DoReadFromJSon(o);
    pix.ReadFromJSon(o);
}

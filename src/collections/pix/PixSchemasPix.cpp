/*
 * Implements the received-payment schemas: a single amount, the withdrawal and change parts, the
 * amount breakdown, refunds with their timestamps, the payment itself, and the API's error answer
 * with its list of violations. A payment writes its scalar fields, then hands the same JSON object
 * to its nested breakdown and refund list, and reads back in the same order. Each timestamp
 * carries a bias kept beside it: the bias is passed to writeDateTime and filled by readDateTime
 * through a pointer, so it survives a round trip. Withdrawal and change use -1 as the unset mark
 * for their amount and agent, and omit those members when writing.
 */
#include "collections/pix/PixSchemasPix.h"

using namespace zedmar::pix;
using zedmar::Currency;

void TZERuPIXValor::Clear() { valor = {}; }
// Empty exactly when the amount is zero.
bool TZERuPIXValor::IsEmpty() const { return valor.isZero(); }
void TZERuPIXValor::DoWriteToJSon(JsonObject& o) const { writeAmount(o, QStringLiteral("valor"), valor); }
// Parsed from the member's text with parseAmountLenient rather than with readAmount.
void TZERuPIXValor::DoReadFromJSon(const JsonObject& o) { valor = parseAmountLenient(readText(o, QStringLiteral("valor"))); }

// Copies the four data fields but neither agentMember_ nor the base part, so the target keeps its
// own JSON name and agent member name, as given at its construction.
TZERuPIXSaqueTroco& TZERuPIXSaqueTroco::operator=(const TZERuPIXSaqueTroco& o)
{
    valor = o.valor;
    modalidadeAlteracao = o.modalidadeAlteracao;
    modalidadeAgente = o.modalidadeAgente;
    prestadorDeServicoDeSaque = o.prestadorDeServicoDeSaque;
    return *this;
}

void TZERuPIXSaqueTroco::Clear()
{
    // A negative amount marks "not set"; DoWriteToJSon omits valor while it is below zero.
    valor = -Currency(1);
    modalidadeAlteracao = false;
    modalidadeAgente = maNENHUM;
    prestadorDeServicoDeSaque = -1;
}

// Only the agent modality decides emptiness; an amount or agent code without a modality still
// counts as empty.
bool TZERuPIXSaqueTroco::IsEmpty() const { return modalidadeAgente == maNENHUM; }

void TZERuPIXSaqueTroco::DoWriteToJSon(JsonObject& o) const
{
    // Zero is still written, because the test is >=; only the -1 mark from Clear is skipped.
    if (valor >= Currency())
        writeAmount(o, QStringLiteral("valor"), valor);
    // The flag goes out as the integer 1 or 0.
    writeInt(o, QStringLiteral("modalidadeAlteracao"), modalidadeAlteracao ? 1 : 0, true);
    writeText(o, QStringLiteral("modalidadeAgente"), PIXModalidadeAgenteToString(modalidadeAgente));
    if (prestadorDeServicoDeSaque >= 0)
        writeText(o, agentMember_, QStringLiteral("%1").arg(prestadorDeServicoDeSaque, 8, 10, QChar(u'0')));
}

void TZERuPIXSaqueTroco::DoReadFromJSon(const JsonObject& o)
{
    // When valor is absent it is left as it was, for example the -1 set by Clear.
    if (o.contains(QStringLiteral("valor")))
        valor = parseAmountLenient(readText(o, QStringLiteral("valor")));
    // True only when the trimmed text is exactly 1; "0", an empty string or "true" all give false.
    modalidadeAlteracao = readText(o, QStringLiteral("modalidadeAlteracao")).trimmed() == u'1';
    modalidadeAgente = StringToPIXModalidadeAgente(readText(o, QStringLiteral("modalidadeAgente")));
    bool ok = false;
    // toInt fails on empty or non-numeric text, giving -1; "00001234" gives 1234.
    const int agent = readText(o, agentMember_).trimmed().toInt(&ok);
    prestadorDeServicoDeSaque = ok ? agent : -1;
}

TZERuPIXComponentesValor::TZERuPIXComponentesValor(const QString& jsonName) : TZERuPIXSchema(jsonName)
{
    // Qualified call, so this class's Clear runs during construction.
    TZERuPIXComponentesValor::Clear();
}

void TZERuPIXComponentesValor::Clear()
{
    // Base pointers let one loop clear all seven parts through the virtual Clear.
    for (TZERuPIXSchema* s : std::initializer_list<TZERuPIXSchema*>{&original, &saque, &troco, &juros, &multa, &abatimento, &desconto})
        s->Clear();
}

bool TZERuPIXComponentesValor::IsEmpty() const
{
    return original.IsEmpty() && saque.IsEmpty() && troco.IsEmpty() && juros.IsEmpty() && multa.IsEmpty()
           && abatimento.IsEmpty() && desconto.IsEmpty();
}

void TZERuPIXComponentesValor::DoWriteToJSon(JsonObject& o) const
{
    // Writes the parts in the fixed order original, saque, troco, juros, multa, abatimento,
    // desconto, each under its own name.
    for (const TZERuPIXSchema* s : std::initializer_list<const TZERuPIXSchema*>{&original, &saque, &troco, &juros, &multa, &abatimento, &desconto})
        s->WriteToJSon(o);
}

void TZERuPIXComponentesValor::DoReadFromJSon(const JsonObject& o)
{
    // original may arrive as a bare value instead of an object; "original": "10.00" takes the
    // first branch and yields 10.00, while an object, null or an absent member goes to the normal
    // nested read.
    const JsonValue* v = o.find(QStringLiteral("original"));
    if (v && !v->isObject() && !v->isNull()) {
        original.Clear();
        original.valor = parseAmountLenient(v->text());
    } else {
        original.ReadFromJSon(o);
    }
    // The other six parts are always read as nested schemas.
    for (TZERuPIXSchema* s : std::initializer_list<TZERuPIXSchema*>{&saque, &troco, &juros, &multa, &abatimento, &desconto})
        s->ReadFromJSon(o);
}

void TZERuPIXDevolucaoSolicitada::Clear()
{
    descricao.clear();
    natureza = ndNENHUMA;
    valor = {};
}

bool TZERuPIXDevolucaoSolicitada::IsEmpty() const { return descricao.isEmpty() && natureza == ndNENHUMA && valor.isZero(); }

void TZERuPIXDevolucaoSolicitada::DoWriteToJSon(JsonObject& o) const
{
    writeText(o, QStringLiteral("descricao"), descricao);
    writeText(o, QStringLiteral("natureza"), PIXNaturezaDevolucaoToString(natureza));
    // A zero amount is left out, matching IsEmpty's test of valor.isZero().
    if (!valor.isZero())
        writeAmount(o, QStringLiteral("valor"), valor);
}

void TZERuPIXDevolucaoSolicitada::DoReadFromJSon(const JsonObject& o)
{
    descricao = readText(o, QStringLiteral("descricao"));
    natureza = StringToPIXNaturezaDevolucao(readText(o, QStringLiteral("natureza")));
    valor = readAmount(o, QStringLiteral("valor"));
}

void TZERuPIXHorario::Clear()
{
    solicitacao = {};
    liquidacao = {};
    solicitacaoBias = liquidacaoBias = 0;
}

bool TZERuPIXHorario::IsEmpty() const
{
    return !solicitacao.isValid() && !liquidacao.isValid() && solicitacaoBias == 0 && liquidacaoBias == 0;
}

void TZERuPIXHorario::DoWriteToJSon(JsonObject& o) const
{
    // The bias travels with each timestamp, so the offset read into the bias fields is written
    // back unchanged.
    writeDateTime(o, QStringLiteral("solicitacao"), solicitacao, solicitacaoBias, true);
    writeDateTime(o, QStringLiteral("liquidacao"), liquidacao, liquidacaoBias, true);
}

void TZERuPIXHorario::DoReadFromJSon(const JsonObject& o)
{
    solicitacao = readDateTime(o, QStringLiteral("solicitacao"), &solicitacaoBias);
    liquidacao = readDateTime(o, QStringLiteral("liquidacao"), &liquidacaoBias);
}

void TZERuPIXDevolucao::Clear()
{
    // Clears the base fields first, so descricao, natureza and valor are reset along with the
    // refund's own fields.
    TZERuPIXDevolucaoSolicitada::Clear();
    id.clear();
    motivo.clear();
    rtrId.clear();
    status = stdNENHUM;
    horario.Clear();
}

bool TZERuPIXDevolucao::IsEmpty() const
{
    return TZERuPIXDevolucaoSolicitada::IsEmpty() && id.isEmpty() && motivo.isEmpty() && rtrId.isEmpty() && status == stdNENHUM
           && horario.IsEmpty();
}

void TZERuPIXDevolucao::DoWriteToJSon(JsonObject& o) const
{
    // Base fields go first, then the refund's own fields and the nested horario block; the read
    // below follows the same order.
    TZERuPIXDevolucaoSolicitada::DoWriteToJSon(o);
    writeText(o, QStringLiteral("id"), id);
    writeText(o, QStringLiteral("motivo"), motivo);
    writeText(o, QStringLiteral("rtrId"), rtrId);
    writeText(o, QStringLiteral("status"), PIXStatusDevolucaoToString(status));
    horario.WriteToJSon(o);
}

void TZERuPIXDevolucao::DoReadFromJSon(const JsonObject& o)
{
    TZERuPIXDevolucaoSolicitada::DoReadFromJSon(o);
    id = readText(o, QStringLiteral("id"));
    motivo = readText(o, QStringLiteral("motivo"));
    rtrId = readText(o, QStringLiteral("rtrId"));
    status = StringToPIXStatusDevolucao(readText(o, QStringLiteral("status")));
    horario.ReadFromJSon(o);
}

void TZERuPIX::Clear()
{
    endToEndId.clear();
    txid.clear();
    valor = {};
    componentesValor.Clear();
    chave.clear();
    // The timestamp becomes invalid and its bias returns to zero; IsEmpty checks only the
    // timestamp, not horarioBias.
    horario = {};
    horarioBias = 0;
    infoPagador.clear();
    devolucoes.Clear();
}

bool TZERuPIX::IsEmpty() const
{
    return endToEndId.isEmpty() && txid.isEmpty() && valor.isZero() && componentesValor.IsEmpty() && chave.isEmpty()
           && !horario.isValid() && infoPagador.isEmpty() && devolucoes.IsEmpty();
}

void TZERuPIX::DoWriteToJSon(JsonObject& o) const
{
    writeText(o, QStringLiteral("endToEndId"), endToEndId, true);
    writeText(o, QStringLiteral("txid"), txid);
    writeAmount(o, QStringLiteral("valor"), valor);
    componentesValor.WriteToJSon(o);
    writeText(o, QStringLiteral("chave"), chave);
    writeDateTime(o, QStringLiteral("horario"), horario, horarioBias, true);
    writeText(o, QStringLiteral("infoPagador"), infoPagador, true);
    devolucoes.WriteToJSon(o);
}

void TZERuPIX::DoReadFromJSon(const JsonObject& o)
{
    endToEndId = readText(o, QStringLiteral("endToEndId"));
    txid = readText(o, QStringLiteral("txid"));
    valor = readAmount(o, QStringLiteral("valor"));
    // The breakdown reads from the same object o, under its own name "componentesValor".
    componentesValor.ReadFromJSon(o);
    chave = readText(o, QStringLiteral("chave"));
    horario = readDateTime(o, QStringLiteral("horario"), &horarioBias);
    infoPagador = readText(o, QStringLiteral("infoPagador"));
    devolucoes.ReadFromJSon(o);
}

void TZERuPIXViolacao::Clear()
{
    razao.clear();
    propriedade.clear();
    valor.clear();
}

bool TZERuPIXViolacao::IsEmpty() const { return razao.isEmpty() && propriedade.isEmpty() && valor.isEmpty(); }

void TZERuPIXViolacao::DoWriteToJSon(JsonObject& o) const
{
    writeText(o, QStringLiteral("razao"), razao);
    writeText(o, QStringLiteral("propriedade"), propriedade);
    writeText(o, QStringLiteral("valor"), valor);
}

void TZERuPIXViolacao::DoReadFromJSon(const JsonObject& o)
{
    razao = readText(o, QStringLiteral("razao"));
    propriedade = readText(o, QStringLiteral("propriedade"));
    valor = readText(o, QStringLiteral("valor"));
}

void TZERuPIXProblema::Clear()
{
    type.clear();
    title.clear();
    status = 0;
    detail.clear();
    correlationId.clear();
    violacoes.Clear();
}

bool TZERuPIXProblema::IsEmpty() const
{
    // A zero HTTP-style status counts as unset.
    return type.isEmpty() && title.isEmpty() && status == 0 && detail.isEmpty() && correlationId.isEmpty() && violacoes.IsEmpty();
}

void TZERuPIXProblema::DoWriteToJSon(JsonObject& o) const
{
    writeText(o, QStringLiteral("type"), type, true);
    writeText(o, QStringLiteral("title"), title, true);
    writeInt(o, QStringLiteral("status"), status, true);
    writeText(o, QStringLiteral("detail"), detail);
    writeText(o, QStringLiteral("correlationId"), correlationId);
    violacoes.WriteToJSon(o);
}

void TZERuPIXProblema::DoReadFromJSon(const JsonObject& o)
{
    type = readText(o, QStringLiteral("type"));
    title = readText(o, QStringLiteral("title"));
    // readInt's result is cast to int.
    status = int(readInt(o, QStringLiteral("status")));
    detail = readText(o, QStringLiteral("detail"));
    correlationId = readText(o, QStringLiteral("correlationId"));
    violacoes.ReadFromJSon(o);
}

// Banco da Amazônia's occurrence, reason and movement codes. The return codes and their texts
// differ between the CNAB 240 and the CNAB 400 layouts.

#include "collections/banks/amazonia/BancoAmazonia.h"
#include "collections/banks/BankRecords.h"
#include "collections/boleto/CommonCodes.h"

namespace zedmar {

using namespace cnab;

namespace {

// Each row pairs a two-digit CNAB 400 return code with the occurrence kind it reads as and the
// text shown for it. The CNAB 240 layout does not use this table; it takes common::returns240 (see
// returnCodes).
const ReturnCode return400[] = {
    {"02", toeRetornoRegistroConfirmado, "02-Confirmação de Entrada de Título"},
    {"03", toeRetornoRegistroRecusado, "03-Comando recusado"},
    {"05", toeRetornoLiquidadoSemRegistro, "05-Liquidado sem registro"},
    {"06", toeRetornoLiquidado, "06-Liquidação Normal"},
    {"07", toeRetornoLiquidadoPorConta, "07-Liquidação por Conta"},
    {"08", toeRetornoLiquidadoSaldoRestante, "08-Liquidação por Saldo"},
    {"10", toeRetornoBaixaSolicitada, "10-Baixa Solicitada"},
    {"11", toeRetornoTituloEmSer, "11-Titulos em Ser"},
    {"12", toeRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {"13", toeRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {"14", toeRetornoVencimentoAlterado, "14-Alteração de Vencimento do Titulo"},
    {"15", toeRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {"16", toeRetornoConfirmacaoAlteracaoJurosMora, "16-Confirmação de alteração de juros de mora"},
    {"19", toeRetornoRecebimentoInstrucaoProtestar, "19-Confirmação de recebimento de instruções para protesto"},
    {"20", toeRetornoDebitoEmConta, "20-Débito em Conta"},
    {"21", toeRetornoNomeSacadoAlterado, "21-Alteração do Nome do Sacado"},
    {"22", toeRetornoEnderecoSacadoAlterado, "22-Alteração do Endereço do Sacado"},
    {"23", toeRetornoEntradaEmCartorio, "23-Indicação de encaminhamento a cartório"},
    {"24", toeRetornoProtestoSustado, "24-Sustar Protesto"},
    {"25", toeRetornoJurosDispensados, "25-Dispensar Juros"},
    {"28", toeRetornoManutencaoTituloVencido, "28-Manutenção de titulo vencido"},
    {"31", toeRetornoDescontoConcedido, "31-Conceder desconto"},
    {"32", toeRetornoDescontoCancelado, "32-Não conceder desconto"},
    {"33", toeRetornoDescontoRetificado, "33-Retificar desconto"},
    {"34", toeRetornoAlterarDataDesconto, "34-Alterar data para desconto"},
    {"35", toeRetornoRecebimentoInstrucaoAlterarJuros, "35-Cobrar multa"},
    {"36", toeRetornoRecebimentoInstrucaoDispensarJuros, "36-Dispensar multa"},
    {"37", toeRetornoDispensarIndexador, "37-Dispensar indexador"},
    {"38", toeRetornoDispensarPrazoLimiteRecebimento, "38-Dispensar prazo limite para recebimento"},
    {"39", toeRetornoAlterarPrazoLimiteRecebimento, "39-Alterar prazo limite para recebimento"},
    {"44", toeRetornoChequeDevolvido, "44-Título pago com cheque devolvido"},
    {"46", toeRetornoChequePendenteCompensacao, "46-Título pago com cheque, aguardando compensação"},
    {"72", toeRetornoTipoCobrancaAlterado, "72-Alteração de tipo de cobrança"},
    {"96", toeRetornoDespesasProtesto, "96-Despesas de Protesto"},
    // 97 reads as a sustained protest (described by code 24); its own kind answers 97.
    {"97", toeRetornoProtestoSustado, "97-Despesas de Sustação de Protesto"},
    {"97", toeRetornoDespesasSustacaoProtesto, "97-Despesas de Sustação de Protesto"},
    {"98", toeRetornoDebitoCustasAntecipadas, "98-Débito de Custas Antecipadas"},
};

// Picks the code table for the layout in force at each call. Only c240 selects the shared CNAB 240
// table; any other layout gets this bank's CNAB 400 table. So the same numeric code can map to
// different kinds depending on Layout().
banks::ReturnCodes returnCodes(TZERuLayoutRemessa layout)
{
    if (layout == TZERuLayoutRemessa::c240)
        return {common::returns240};
    return {return400};
}

// Each row names the occurrence kinds it covers, then this bank's own code/text pairs, then a
// shared reason list from common. ReasonTextByNumber finds the row by the title's kind and looks
// the zero-padded reason code up in it.
const ReasonList reasons[] = {
    // Code 67 reads "66-" here.
    {{toeRetornoComandoRecusado}, {{"67", "66-Título/carne rejeitado"}}, common::commandRefusedReasons},
    {{toeRetornoDebitoTarifas}, {}, common::tariffReasons},
    {{toeRetornoLiquidado, toeRetornoLiquidadoAposBaixaOuNaoRegistro, toeRetornoLiquidadoEmCartorio,
      toeRetornoLiquidadoPorConta, toeRetornoLiquidadoSemRegistro, toeRetornoTituloPagoEmCheque},
     {},
     common::settlementReasons},
    {{toeRetornoRegistroConfirmado}, {}, common::entryConfirmedReasons},
    {{toeRetornoTipoCobrancaAlterado}, {}, common::chargeTypeChangedReasons},
};

// The write-off reasons; code 15 reads differently in the two layouts.
const ReasonList writeOffReasons[] = {
    {{toeRetornoBaixado, toeRetornoBaixaSolicitada, toeRetornoDebitoEmConta}, {}, common::writeOffReasons},
};

// Maps an occurrence kind to the two-digit movement code of a CNAB 240 segment. Each kind appears
// once, so the order of the rows does not matter to the linear search in MovementCode.
const std::pair<TZERuOccurrenceType, const char*> movementCodes[] = {
    {toeRemessaBaixar, "02"},
    {toeRemessaConcederAbatimento, "04"},
    {toeRemessaCancelarAbatimento, "05"},
    {toeRemessaConcederDesconto, "07"},
    {toeRemessaCancelarDesconto, "08"},
    {toeRemessaAlterarVencimento, "06"},
    {toeRemessaProtestar, "09"},
    {toeRemessaCancelarInstrucaoProtesto, "10"},
    {toeRemessaDispensarJuros, "31"},
    {toeRemessaAlterarNomeEnderecoSacado, "12"},
};

} // namespace

// The return code arrives as an int (for example 6 for "06"), and the lookup goes through the
// table of the current layout.
TZERuOccurrenceType TZERuBancoAmazonia::OccurrenceFromReturnCode(int code)
{
    return returnCodes(Layout()).kindOf(code);
}

// Reverse of OccurrenceFromReturnCode, using the same layout-selected table.
QString TZERuBancoAmazonia::OccurrenceToReturnCode(TZERuOccurrenceType kind)
{
    return returnCodes(Layout()).codeOf(kind);
}

QString TZERuBancoAmazonia::OccurrenceText(TZERuOccurrenceType kind)
{
    // 97 first reads as code 24's kind: its text is the one of the code.
    return returnCodes(Layout()).textAsRead(kind, UnknownOccurrenceText);
}

QString TZERuBancoAmazonia::ReasonTextByNumber(TZERuOccurrenceType kind, int reason)
{
    // Zero-pads to two characters to match the table keys, e.g. 5 becomes "05". rightJustified
    // does not truncate, so 123 stays "123".
    const QString code = QString::number(reason).rightJustified(2, u'0');
    // Write-off kinds are checked first, so their reason 15 can get its layout-specific text
    // before any table lookup.
    if (const ReasonList* list = reasonsOf(writeOffReasons, kind)) {
        // Reason 15 gets a fixed text by layout, e.g. "15-Protestado" when the layout is CNAB 400.
        // The write-off list is not consulted for this code.
        if (reason == 15)
            return Layout() == TZERuLayoutRemessa::c240 ? QStringLiteral("15-Título Excluído")
                                                        : QStringLiteral("15-Protestado");
        const char* text = reasonText(*list, code);
        return text ? tableText(text) : QString();
    }
    // For kinds outside both tables, or codes missing from the row, the result is an empty string
    // rather than a placeholder text.
    const ReasonList* list = reasonsOf(reasons, kind);
    const char* text = list ? reasonText(*list, code) : nullptr;
    return text ? tableText(text) : QString();
}

QString TZERuBancoAmazonia::MovementCode(TZERuOccurrenceType kind)
{
    // Linear search over the ten movement rows; the first matching kind wins.
    for (const auto& [k, code] : movementCodes)
        if (k == kind)
            return QLatin1String(code);
    // Every kind not listed, including a new entry, gets movement code "01".
    return QStringLiteral("01");
}

} // namespace zedmar

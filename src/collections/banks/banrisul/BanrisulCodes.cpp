// Banrisul's occurrence, command and reason codes. The return codes differ between the CNAB 240
// and the CNAB 400 layout, so their tables are chosen by the layout being read.

#include "collections/banks/banrisul/BancoBanrisul.h"
#include "collections/banks/BankRecords.h"
#include "collections/boleto/BankCodes.h"
#include "collections/boleto/CnabField.h"

namespace zedmar {

using namespace cnab;

namespace {

// Return codes of the CNAB 240 layout, each row pairing the bank's code with an occurrence kind
// and the text shown for it. The two layouts give some codes different kinds: "25" is
// toeRetornoBaixaPorProtesto here but toeRetornoBaixadoPorDevolucao in return400, and
// toeRetornoDadosAlterados is "27" here but "16" there. The "999" row is the in-transit entry, and
// its text carries the bank's "AB" label.
const ReturnCode return240[] = {
    {"02", toeRetornoRegistroConfirmado, "02–Entrada Confirmada"},
    {"03", toeRetornoRegistroRecusado, "03–Entrada Rejeitada"},
    {"04", toeRetornoTransferenciaCarteira, "04–Reembolso e Transf. ou Transf. de Carteira"},
    {"05", toeRetornoReembolsoDevolucaoDescontoVendor, "05–Reembolso e Devolucao Desconto e Vendor"},
    {"06", toeRetornoLiquidado, "06–Liquidação"},
    // A partial payment: the bank gives the code no description in this layout.
    {"07", toeRetornoLiquidadoParcialmente, nullptr},
    {"09", toeRetornoBaixado, "09–Baixa"},
    {"11", toeRetornoTituloEmSer, "11–Títulos em Carteira (em ser)"},
    {"12", toeRetornoAbatimentoConcedido, "12–Confirmação Recebimento Instrução de Abatimento"},
    {"13", toeRetornoAbatimentoCancelado, "13–Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {"14", toeRetornoVencimentoAlterado, "14–Confirmação Recebimento Instrução Alteração de Vencimento"},
    {"15", toeRetornoProtestoImediatoFalencia, "15–Confirmação de Protesto Imediato por Falencia"},
    {"17", toeRetornoLiquidadoAposBaixaOuNaoRegistro, "17–Liquidação Após Baixa ou Liquidação Título Não Registrado"},
    {"19", toeRetornoRecebimentoInstrucaoProtestar, "19–Confirmação Recebimento Instrução de Protesto"},
    {"20", toeRetornoInstrucaoCancelada,
     "20–Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {"23", toeRetornoEntradaEmCartorio, "23–Remessa a Cartório"},
    {"24", toeRetornoReservado, "24–Reservado"},
    {"25", toeRetornoBaixaPorProtesto, "25–Protestado e Baixado"},
    {"26", toeRetornoInstrucaoRejeitada, "26–Instrução Rejeitada"},
    {"27", toeRetornoDadosAlterados, "27–Confirmação do Pedido de Alteração de Outros Dados"},
    {"28", toeRetornoDebitoTarifas, "28–Débito de Tarifas/Custo"},
    {"30", toeRetornoAlteracaoDadosRejeitados, "30–Alteração de Dados Rejeitada"},
    {"999", toeRetornoEmTransito, "AB – Cobrança a Creditar (em trânsito)*"},
};

// Return codes of the CNAB 400 layout, used for every layout other than c240. In this table and in
// return240 each kind sits on at most one row, so a lookup from kind to code has a single answer.
// Kinds listed only in return240, such as toeRetornoReservado, have no row here.
const ReturnCode return400[] = {
    {"02", toeRetornoRegistroConfirmado, "02–Confirmação de entrada"},
    {"03", toeRetornoRegistroRecusado, "03–Entrada Rejeitada"},
    {"04", toeRetornoBaixaLiquidadoEdital, "04-Baixa de Título Liquidado por Edital"},
    {"06", toeRetornoLiquidado, "06-Liquidação Normal"},
    {"07", toeRetornoLiquidadoParcialmente, "07-Liquidação Parcial"},
    {"08", toeRetornoLiquidadoSaldoRestante, "08-Baixa por Pagamento, Liquidação pelo Saldo"},
    {"10", toeRetornoBaixadoInstAgencia, "10-Baixado Conforme Instruções"},
    {"12", toeRetornoAbatimentoConcedido, "12-Concessão de Abatimento"},
    {"13", toeRetornoAbatimentoCancelado, "13-Cancelamento de Abatimento"},
    {"14", toeRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {"15", toeRetornoLiquidadoEmCartorio, "15-Pagamento em Cartório"},
    {"16", toeRetornoDadosAlterados, "16-Alteração de Dados"},
    {"18", toeRetornoAlteracaoInstrucao, "18-Alteração de Instruções"},
    {"19", toeRetornoRecebimentoInstrucaoProtestar, "19-Confirmação de Instrução Protesto"},
    {"20", toeRetornoInstrucaoCancelada, "20-Confirmação de Instrução para Sustar Protesto"},
    {"21", toeRetornoAguardandoAutorizacaoProtestoEdital, "21-Aguardando Autorização para Protesto por Edital"},
    {"22", toeRetornoProtestoSustado, "22-Protesto Sustado por Alteração de Vencimento e Prazo de Cartório"},
    {"23", toeRetornoEntradaEmCartorio, "23-Confirmação da Entrada em Cartório"},
    {"25", toeRetornoBaixadoPorDevolucao, "25-Devolução, Liquidado Anteriormente"},
    {"26", toeRetornoDevolvidoPeloCartorio, "26-Devolvido pelo Cartório - Erro de Informação"},
    {"30", toeRetornoCobrancaCreditar, "30-Cobrança a Creditar"},
    {"31", toeRetornoTransitoPagoCartorio, "31-Título em Trânsito pago em Cartório"},
    {"32", toeRetornoReembolsoTransferenciaDescontoVendor,
     "32-Reembolso e Transferência Desconto e Vendor ou Carteira em Garantia"},
    {"33", toeRetornoReembolsoDevolucaoDescontoVendor, "33-Reembolso e Devolução Desconto e Vendor"},
    {"34", toeRetornoReembolsoNaoEfetuado, "34-Reembolso não Efetuado por Falta de Saldo"},
    {"40", toeRetornoBaixaPorProtesto, "40-Baixa de Títulos Protestados"},
    {"41", toeRetornoDespesasProtesto, "41-Despesas de Aponte"},
    {"42", toeRetornoRecebimentoInstrucaoAlterarDados, "42-Alteração de Título"},
    {"43", toeRetornoRelacaoDeTitulos, "43-Relação de Títulos"},
    {"44", toeRetornoDebitoMensalTarifasManutencaoTitulosVencidos, "44-Manutenção Mensal"},
    {"45", toeRetornoSustacaoEnvioCartorio, "45-Sustação de Cartório e Envio de Título a Cartório"},
    {"46", toeRetornoDebitoTarifas, "46-Fornecimento de Formulário Pré-Impresso"},
    {"47", toeRetornoPagadorDDA, "47-Confirmação de Entrada-Pagador DDA"},
    {"68", toeRetornoAcertoDadosRateioCredito, "68-Acerto dos Dados do Rateio de Crédito"},
    {"69", toeRetornoCancelamentoDadosRateio, "69-Cancelamento dos Dados do Rateio"},
    // Read back only: the bank reports a title in transit under "AB" in both layouts.
    {"999", toeRetornoEmTransito, nullptr},
};

// Commands written for each remittance kind, with two codes per row. RemittanceCommand passes
// whether the layout is c240, so that one of the two columns is taken. Several kinds share "01" in
// one column, such as toeRemessaCancelarInstrucaoProtesto and toeRemessaOutrasOcorrencias, so that
// code alone doesn't tell them apart. "01" is also the default that RemittanceCommand passes, and
// kinds without a row, such as toeRemessaRegistrar, are left to it.
const RemittanceCommand remittanceCommands[] = {
    {toeRemessaBaixar, "02", "02"},
    {toeRemessaConcederAbatimento, "04", "04"},
    {toeRemessaCancelarAbatimento, "05", "05"},
    {toeRemessaAlterarVencimento, "06", "06"},
    {toeRemessaProtestar, "09", "09"},
    {toeRemessaSustarProtesto, "01", "10"},
    {toeRemessaCancelarInstrucaoProtestoBaixa, "18", "01"},
    {toeRemessaCancelarInstrucaoProtesto, "19", "01"},
    {toeRemessaOutrasOcorrencias, "31", "01"},
    {toeRemessaAlterarNumeroDiasProtesto, "01", "16"},
    {toeRemessaAlterarJurosEMora, "12", "01"},
    {toeRemessaAlterarValorPercentualMulta, "14", "01"},
};

// Remittance codes read back into kinds. Each code here equals the second code of the matching
// remittanceCommands row, so "10" reads back as toeRemessaSustarProtesto and "16" as
// toeRemessaAlterarNumeroDiasProtesto. A code not listed, such as 01, is left to the
// toeRemessaRegistrar default passed by OccurrenceFromRemittanceCode.
const RemittanceCode remittanceCodes[] = {
    {"02", toeRemessaBaixar},
    {"04", toeRemessaConcederAbatimento},
    {"05", toeRemessaCancelarAbatimento},
    {"06", toeRemessaAlterarVencimento},
    {"09", toeRemessaProtestar},
    {"10", toeRemessaSustarProtesto},
    {"16", toeRemessaAlterarNumeroDiasProtesto},
};

// Reason texts grouped by occurrence kind: each entry first names the kinds it serves, then its
// code/text pairs. The three rejection kinds share the first list. Codes are matched as strings,
// so alphanumeric codes such as "AA" and "A4" sit beside numeric ones. The same lists serve both
// layouts, since ReasonTextByCode never consults Layout().
const ReasonList reasons[] = {
    {{toeRetornoAlteracaoDadosRejeitados, toeRetornoInstrucaoRejeitada, toeRetornoRegistroRecusado},
     {
         {"01", "01-Código do Banco inválido"},
         {"02", "02-Agencia/Conta/Numero de controle - Invalido cobranca partilhada"},
         {"04", "04-Código do movimento nao permitido para a carteira"},
         {"05", "05-Código do movimento inválido"},
         {"08", "08-Nosso Número inválido"},
         {"09", "09-Nosso Número duplicado"},
         {"10", "10-Carteira inválida"},
         {"15", "15-Características da cobrança incompatíveis - Analisar motivos(*)"},
         {"16", "16-Data de vencimento inválida - Analisar motivos(*)"},
         {"17", "17-Data de vencimento anterior a data de emissão"},
         {"18", "18-Vencimento fora do prazo de operação"},
         {"20", "20-Valor do título inválido (não numérico)"},
         {"21", "21-Espécie de título inválida (arquivo de registro)"},
         {"23", "23-Aceite inválido - verifica conteúdo válido"},
         {"24", "24-Data de emissão inválida - verifica se a data é numérica e se está no formato válido"},
         {"25", "25-Data de emissão posterior à data de processamento"},
         {"26", "26-Código de juros de mora inválido"},
         {"27", "27-Valor/Taxa de juros de mora inválido"},
         {"28", "28-Código de desconto inválido"},
         {"29", "29-Valor do desconto maior ou igual ao valor do título"},
         {"30", "30-Desconto a conceder não confere - Analisar motivos(*)"},
         {"32", "32-Valor de IOF inválido - Analisar motivos(*)"},
         {"33", "33-Valor do abatimento inválido - Analisar motivos(*)"},
         {"34", "34-Valor do abatimento maior ou igual ao valor do título"},
         {"37", "37-Código para protesto inválido - rejeita o título se o campo for diferente de branco,0,1 ou 3"},
         {"38", "38-Prazo para protesto inválido - se o código for 1 verifica se o campo é numérico"},
         {"39", "39-Pedido de protesto não permitido para o título - não permite protesto para as carteiras R,S,N e X"},
         {"40", "40-Título com ordem de protesto emitida (para retorno de alteração)"},
         {"41", "41-Pedido de cancelamento/sustação de protesto inválido"},
         {"42", "42-Código para baixa/devolução ou instrução inválido - verifica se o código é branco,0,1 ou 2"},
         {"43", "43-Prazo para baixa/devolução inválido - se o código é 1 verifica se o campo prazo é numérico"},
         {"44", "44-Código da moeda inválido"},
         {"45", "45-Nome do Pagador inválido ou alteração do Pagador não permitida"},
         {"46", "46-Tipo/número de inscrição do Pagador inválido"},
         {"47", "47-Endereço não informado ou alteração de endereço não permitida"},
         {"48", "48-CEP inválido ou alteração de CEP não permitida"},
         {"49", "49-CEP sem praça de cobrança ou alteração de cidade não permitida"},
         {"50", "50-CEP referente a um Banco correspondente"},
         {"52", "52-UF inválida ou alteração de UF não permitida"},
         {"53", "53-Tipo/número de inscrição do Sacador/Avalista inválido"},
         {"54", "54-Sacador/Avalista não informado - para a espécie AD o nome do Sacador é obrigatório"},
         {"57", "57-Código da multa inválido"},
         {"58", "58-Data da multa inválida"},
         {"59", "59-Valor/Percentual da multa inválido"},
         {"60", "60-Movimento para título não cadastrado - alteração ou devolução"},
         {"62", "62-Tipo de impressão inválido - Segmento 3S - Analisar motivos(*)"},
         {"63", "63-Entrada de título já cadastrado"},
         {"79", "79-Data de juros de mora inválido - valida data ou prazo na instrução de juros"},
         {"80", "80-Data do documento inválida - valida data ou prazo da instrução de desconto"},
         {"81", "81-CEP inválido do Sacador"},
         {"83", "83-Tipo/número de inscrição do Sacador inválido"},
         {"84", "84-Sacador não informado"},
         {"86", "86-Seu número inválido (para retorno de alteração)"},
     }},
    {{toeRetornoBaixado},
     {
         {"AA", "Baixa por pagamento"},
         {"09", "Comandado Banco"},
         {"10", "Comandado cliente Arquivo"},
         {"11", "Comandado cliente On-Line"},
         {"12", "Decurso prazo - cliente"},
     }},
    {{toeRetornoDebitoTarifas},
     {
         {"AA", "Tarifa de formulário Pré-Impresso"},
         {"01", "Tarifa de extrato de posição"},
         {"02", "Tarifa de manutenção de título vencido"},
         {"03", "Tarifa de sustação e envio para cartório"},
         {"04", "Tarifa de protesto"},
         {"05", "Tarifa de outras instruções"},
         {"06", "Tarifa de outras ocorrências(Registro/Liquidação)"},
         {"07", "Tarifa de envio de duplicata ao sacado"},
         {"08", "Custas de protesto"},
         {"09", "Custas de Sustação de Protesto"},
         {"10", "Custas do cartório distribuidor"},
         {"11", "Reservado"},
     }},
    {{toeRetornoLiquidado, toeRetornoLiquidadoAposBaixaOuNaoRegistro},
     {
         {"01", "Por saldo - Reservado"},
         {"02", "Por conta (parcial)"},
         {"03", "No próprio banco"},
         {"04", "Compensação Eletrônica"},
         {"05", "Compensação Convencional"},
         {"06", "Por meio Eletrônico"},
         {"07", "Reservado"},
         {"08", "Em Cartório"},
     }},
    {{toeRetornoRegistroConfirmado},
     {
         {"A4", "Sacado DDA"},
     }},
    {{toeRetornoTituloEmSer},
     {
         {"70", "Título não selecionado por erro no CNPJ/CPF ou endereço"},
         {"76", "Banco aguarda cópia autenticada do documento"},
         {"77", "Título selecionado falta seu número"},
         {"78", "Título rejeitado pelo cartório por estar irregular"},
         {"79", "Título não selecionado - praça não atendida"},
         {"80", "Cartório aguarda autorização para protestar por edital"},
         {"90", "Protesto sustado por solicitação do cedente"},
         {"91", "Protesto sustado por alteração no vencimento"},
         {"92", "Aponte cobrado de título sustado"},
         {"93", "Protesto sustado por alteração no prazo do protesto"},
         {"95", "Entidade Pública"},
         {"97", "Título em cartório"},
     }},
};

// Builds the lookup over the chosen layout's table on every call. Any layout that isn't c240 is
// read with return400.
banks::ReturnCodes returnCodes(TZERuLayoutRemessa layout)
{
    if (layout == TZERuLayoutRemessa::c240)
        return {return240};
    return {return400};
}

} // namespace

// The code is interpreted by the layout current at the call, so one number can yield different
// kinds. For example, 25 gives toeRetornoBaixaPorProtesto under c240 and
// toeRetornoBaixadoPorDevolucao otherwise, and 16 is listed only for CNAB 400.
TZERuOccurrenceType TZERuBanrisul::OccurrenceFromReturnCode(int code)
{
    return returnCodes(Layout()).kindOf(code);
}

// Reverse lookup in the same layout's table: toeRetornoBaixaPorProtesto comes back as "25" under
// c240 and as "40" otherwise.
QString TZERuBanrisul::OccurrenceToReturnCode(TZERuOccurrenceType kind)
{
    return returnCodes(Layout()).codeOf(kind);
}

QString TZERuBanrisul::OccurrenceText(TZERuOccurrenceType kind)
{
    // The 240 row "07" and the 400 row "999" carry no text, and some kinds appear in only one
    // table. UnknownOccurrenceText is handed to textAsRead for the kinds the table can't name.
    return returnCodes(Layout()).textAsRead(kind, UnknownOccurrenceText);
}

// Reads through remittanceCodes, which is the same whatever the layout.
TZERuOccurrenceType TZERuBanrisul::OccurrenceFromRemittanceCode(int code)
{
    return remittanceKind(remittanceCodes, code, toeRemessaRegistrar);
}

QString TZERuBanrisul::RemittanceCommand(TZERuOccurrenceType kind)
{
    return remittanceCommand(remittanceCommands, kind, Layout() == TZERuLayoutRemessa::c240, QStringLiteral("01"));
}

QString TZERuBanrisul::ReasonTextByCode(TZERuOccurrenceType kind, const QString& reason)
{
    // reasonsOf looks for the list whose kinds include this one. A kind that no list names, such
    // as toeRetornoBaixaPorProtesto, gets a null list and goes straight to the generic text.
    const ReasonList* list = reasonsOf(reasons, kind);
    // The text is null both when the kind has no list and when its list lacks the code, and both
    // cases end in the generic text below.
    if (const char* text = list ? reasonText(*list, reason) : nullptr)
        return tableText(text);
    // The generic text shows the reason with at least two digits: "7" becomes "07 - Outros
    // Motivos", while "123" keeps all three digits because rightJustified doesn't cut longer
    // strings. With the default 0 passed to toIntDef, a reason that isn't read as a number, such
    // as "AA", would print as "00".
    return QString::number(toIntDef(reason, 0)).rightJustified(2, u'0') + QStringLiteral(" - Outros Motivos");
}

} // namespace zedmar

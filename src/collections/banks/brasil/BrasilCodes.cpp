// Banco do Brasil's occurrence, command and reason codes (CNAB 400 and 240), as its manual
// lists them.

#include "collections/banks/brasil/BancoBrasil.h"
#include "collections/banks/BankRecords.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CommonCodes.h"
#include "collections/boleto/ZERuBoleto.h"

#include <algorithm>
#include <iterator>

namespace zedmar {

using namespace cnab;

namespace {

// The CNAB 240 codes beyond the FEBRABAN table.
const ReturnCode return240[] = {
    {"85", toeRetornoInclusaoDeNegativacao, "85 – Inclusão de Negativação"},
    {"86", toeRetornoExclusaoDeNegativacao, "86 – Exclusão de Negativação"},
};

// CNAB 400 return codes. Each row pairs the two-character code of the return file with an
// occurrence kind and the text shown for it. Codes 21, 22, 23 and 46 appear twice, each time with
// a second kind and the same text, so both kinds of such a pair carry one code and one text.
const ReturnCode return400[] = {
    {"02", toeRetornoRegistroConfirmado, "02-Confirmação de Entrada de Título"},
    {"03", toeRetornoComandoRecusado, "03-Comando recusado"},
    {"05", toeRetornoLiquidadoSemRegistro, "05-Liquidado sem registro"},
    {"06", toeRetornoLiquidado, "06-Liquidação Normal"},
    {"07", toeRetornoLiquidadoPorConta, "07-Liquidação por Conta"},
    {"08", toeRetornoLiquidadoSaldoRestante, "08-Liquidação por Saldo"},
    {"09", toeRetornoBaixaAutomatica, "09-Baixa de Título"},
    {"10", toeRetornoBaixaSolicitada, "10-Baixa Solicitada"},
    {"11", toeRetornoTituloEmSer, "11-Titulos em Ser"},
    {"12", toeRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {"13", toeRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {"14", toeRetornoVencimentoAlterado, "14-Alteração de Vencimento do Titulo"},
    {"15", toeRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {"16", toeRetornoConfirmacaoAlteracaoJurosMora, "16-Confirmação de alteração de juros de mora"},
    {"17", toeRetornoLiquidadoAposBaixaOuNaoRegistro, "17-Liquidação Após Baixa ou Liquidação de Título Não Registrado"},
    {"19", toeRetornoRecebimentoInstrucaoProtestar, "19-Confirmação de recebimento de instruções para protesto"},
    {"20", toeRetornoDebitoEmConta, "20-Débito em Conta"},
    {"21", toeRetornoRecebimentoInstrucaoAlterarNomeSacado, "21-Alteração do Nome do Sacado"},
    {"22", toeRetornoRecebimentoInstrucaoAlterarEnderecoSacado, "22-Alteração do Endereço do Sacado"},
    {"23", toeRetornoEncaminhadoACartorio, "23-Indicação de encaminhamento a cartório"},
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
    {"41", toeRetornoAcertoControleParticipante, "41-Alteração do número do controle do participante (25 posições)"},
    {"44", toeRetornoChequeDevolvido, "44-Título pago com cheque devolvido"},
    {"46", toeRetornoChequePendenteCompensacao, "46-Título pago com cheque, aguardando compensação"},
    {"72", toeRetornoTipoCobrancaAlterado, "72-Alteração de tipo de cobrança"},
    {"85", toeRetornoInclusaoDeNegativacao, "85 – Inclusão de Negativação"},
    {"86", toeRetornoExclusaoDeNegativacao, "86 – Exclusão de Negativação"},
    {"96", toeRetornoDespesasProtesto, "96-Despesas de Protesto"},
    {"97", toeRetornoDespesasSustacaoProtesto, "97-Despesas de Sustação de Protesto"},
    {"98", toeRetornoDebitoCustasAntecipadas, "98-Débito de Custas Antecipadas"},
    // Kinds written back under a code that reads as another kind.
    {"21", toeRetornoNomeSacadoAlterado, "21-Alteração do Nome do Sacado"},
    {"22", toeRetornoEnderecoSacadoAlterado, "22-Alteração do Endereço do Sacado"},
    {"23", toeRetornoEntradaEmCartorio, "23-Indicação de encaminhamento a cartório"},
    {"46", toeRetornoTituloPagoEmCheque, "46-Título pago com cheque, aguardando compensação"},
};

/// The commands the writers put into the title's records: the CNAB 240 movement code and the
/// CNAB 400 command (positions 109-110).
const RemittanceCommand remittanceCommands[] = {
    {toeRemessaBaixar, "02", "02"},
    {toeRemessaConcederAbatimento, "04", "04"},
    {toeRemessaCancelarAbatimento, "05", "05"},
    {toeRemessaConcederDesconto, "07", "31"},
    {toeRemessaCancelarDesconto, "08", "32"},
    {toeRemessaAlterarVencimento, "06", "06"},
    {toeRemessaProtestar, "09", "09"},
    {toeRemessaCancelarInstrucaoProtestoBaixa, "01", "10"},
    {toeRemessaCancelarInstrucaoProtesto, "10", "10"},
    {toeRemessaDispensarJuros, "31", "11"},
    {toeRemessaAlterarNomeEnderecoSacado, "12", "12"},
    {toeRemessaAlterarNumeroControle, "01", "08"},
    {toeRemessaAlterarControleParticipante, "01", "07"},
    {toeRemessaAlterarModalidade, "01", "40"},
    {toeRemessaDispensarCobrancaDeMulta, "01", "36"},
    {toeRemessaAlterarPrazoLimiteDeRecebimento, "01", "39"},
    {toeRemessaDispensarPrazoLimiteDeRecebimento, "01", "38"},
};

// Reading a remittance command back to a kind. Each row holds one code, so a code that
// remittanceCommands writes for several kinds (such as "10" or "01") comes back as at most one
// kind here. A code with no row gets the fallback passed by OccurrenceFromRemittanceCode,
// toeRemessaRegistrar.
const RemittanceCode remittanceCodes[] = {
    {"02", toeRemessaBaixar},
    {"04", toeRemessaConcederAbatimento},
    {"05", toeRemessaCancelarAbatimento},
    {"06", toeRemessaAlterarVencimento},
    {"07", toeRemessaAlterarControleParticipante},
    {"08", toeRemessaAlterarNumeroControle},
    {"09", toeRemessaProtestar},
    {"10", toeRemessaCancelarInstrucaoProtestoBaixa},
    {"11", toeRemessaDispensarJuros},
    {"12", toeRemessaAlterarNomeEnderecoSacado},
    {"31", toeRemessaOutrasOcorrencias},
    {"32", toeRemessaCancelarDesconto},
    {"40", toeRemessaAlterarModalidade},
};

/// What became of a request to take a payer off the credit-protection lists (both layouts).
const Reason negativationExcluded[] = {
    {"01", "01-Exclusão cancelada"},
    {"02", "02-Negativação excluída no agente negativador"},
    {"03", "03-Negativação excluída - devolução pelos correios"},
    {"04", "04-Negativação excluída - data de ocorrência decursada"},
    {"05", "05-Negativação excluída - determinação judicial"},
    {"06", "06-Negativação excluída - contestação do interessado"},
    {"07", "07-Negativação excluída - carta não retornou do correio"},
    {"08", "08-Exclusão negativação recusada - registro inexistente"},
    {"09", "09-Exclusão negativação recusada - motivos diversos"},
};

/// What became of a request to put a payer on the credit-protection lists (both layouts).
const Reason negativationIncluded[] = {
    {"01", "01-Negativação aceita no BB"},
    {"02", "02-Negativação aceita no agente negativador"},
    {"03", "03-Inclusão cancelada"},
    {"04", "04-Negativação recusada - pagador menor de idade"},
    {"05", "05-Negativação recusada - espécie do boleto não permitida"},
    {"06", "06-Negativação recusada - beneficiário não é PJ"},
    {"07", "07-Negativação recusada - moeda do boleto não é Real"},
    {"08", "08-Negativação recusada - endereço do pagador inválido"},
    {"09", "09-Negativação recusada pelo agente negativado"},
    {"10", "10-Negativação recusada - situação do boleto não permite NGTV"},
    {"11", "11-Negativação recusada - cadastro do benef. desatualizado"},
    {"12", "12-Negativação recusada - boleto inexistente"},
    {"13", "13-Negativação recusada - pagador não identificado"},
    {"14", "14-Recusa de tarifação de negativação"},
    {"15", "15-Negativação recusada - motivos diversos"},
};

// Reason texts by occurrence kind. A list gives an empty text for a reason it does not name,
// except the lists of `withOthers`; a kind of no list gives "NN - Outros Motivos".
const ReasonList reasons400[] = {
    {{toeRetornoChequePendenteCompensacao, toeRetornoLiquidado, toeRetornoLiquidadoEmCartorio, toeRetornoLiquidadoPorConta, toeRetornoLiquidadoSaldoRestante, toeRetornoLiquidadoSemRegistro},
     {},
     common::settlementReasons},
    {{toeRetornoConfirmacaoPedidoExclNegativacao, toeRetornoExclusaoDeNegativacao}, {}, negativationExcluded},
    {{toeRetornoConfirmacaoRecebPedidoNegativacao, toeRetornoInclusaoDeNegativacao}, {}, negativationIncluded},
    {{toeRetornoTipoCobrancaAlterado, toeRetornoTituloPagoEmCheque}, {}, common::chargeTypeChangedReasons},
    {{toeRetornoComandoRecusado}, {}, common::commandRefusedReasons},
};

// CNAB 240 reason lists. A row holds the kinds it serves, its own texts, and optionally a shared
// common table. The BaixaAutomatica row repeats the settlement texts of the Liquidado row and adds
// 15, besides common::writeOffReasons. The RegistroRecusado row also names three-digit reasons 101
// to 109, whose texts carry no number prefix. Reason 101 is looked up as "101" and matches that
// row directly.
const ReasonList reasons240[] = {
    {{toeRetornoBaixaSolicitada, toeRetornoDebitoEmConta}, {{"15", "15-Título Excluído"}}, common::writeOffReasons},
    {{toeRetornoConfirmacaoPedidoExclNegativacao, toeRetornoExclusaoDeNegativacao}, {}, negativationExcluded},
    {{toeRetornoConfirmacaoRecebPedidoNegativacao, toeRetornoInclusaoDeNegativacao}, {}, negativationIncluded},
    {{toeRetornoLiquidado, toeRetornoLiquidadoSemRegistro},
     {
         {"01", "01-Por saldo"},
         {"02", "02-Parcial"},
         {"03", "03-No proprio banco"},
         {"04", "04-Compensacao eletronica"},
         {"05", "05-Compensacao convencional"},
         {"06", "06-Por meio eletronico"},
         {"07", "07-Apos feriado local"},
         {"08", "08-Em cartorio"},
         {"09", "09-Comandada banco"},
         {"10", "10-Comandada cliente arquivo"},
         {"11", "11-Comandada cliente on-line"},
         {"12", "12-Decurso prazo - cliente"},
         {"13", "13-Decurso prazo - banco"},
         {"30", "30-Liquidação no Guichê de Caixa em cheque"},
         {"99", "99-Liquidado por agendamento"},
     }},
    {{toeRetornoBaixaAutomatica},
     {
         {"01", "01-Por saldo"},
         {"02", "02-Parcial"},
         {"03", "03-No proprio banco"},
         {"04", "04-Compensacao eletronica"},
         {"05", "05-Compensacao convencional"},
         {"06", "06-Por meio eletronico"},
         {"07", "07-Apos feriado local"},
         {"08", "08-Em cartorio"},
         {"09", "09-Comandada banco"},
         {"10", "10-Comandada cliente arquivo"},
         {"11", "11-Comandada cliente on-line"},
         {"12", "12-Decurso prazo - cliente"},
         {"13", "13-Decurso prazo - banco"},
         {"15", "15-Título Excluído"},
         {"30", "30-Liquidação no Guichê de Caixa em cheque"},
         {"99", "99-Liquidado por agendamento"},
     },
     common::writeOffReasons},
    {{toeRetornoDebitoTarifas}, {}, common::tariffReasons},
    {{toeRetornoRegistroConfirmado}, {}, common::entryConfirmedReasons},
    {{toeRetornoRegistroRecusado},
     {
         {"01", "01-Codigo do banco invalido"},
         {"02", "02-Codigo do registro detalhe invalido"},
         {"03", "03-Codigo do segmento invalido"},
         {"04", "04-Codigo do movimento nao permitido para carteira"},
         {"05", "05-Codigo de movimento invalido"},
         {"06", "06-Tipo/numero de inscricao do cedente Invalidos"},
         {"07", "07-Agencia/Conta/DV invalido"},
         {"08", "08-Nosso numero invalido"},
         {"09", "09-Nosso numero duplicado"},
         {"10", "10-Carteira invalida"},
         {"11", "11-Forma de cadastramento do titulo invalido"},
         {"12", "12-Tipo de documento invalido"},
         {"13", "13-Identificacao da emissao do bloqueto invalida"},
         {"14", "14-Identificacao da distribuicao do bloqueto invalida"},
         {"15", "15-Caracteristicas da cobranca incompativeis"},
         {"16", "16-Data de vencimento invalida"},
         {"17", "17-Data de vencimento anterior a data de emissao"},
         {"18", "18-Vencimento fora do prazo de operacao"},
         {"19", "19-Titulo a cargo de Bancos Correspondentes com vencimento inferior XX dias"},
         {"20", "20-Valor do titulo invalido"},
         {"21", "21-Especie do titulo invalida"},
         {"22", "22-Especie nao permitida para a carteira"},
         {"23", "23-Aceite invalido"},
         {"24", "24-Data da emissao invalida"},
         {"25", "25-Data da emissao posterior a data"},
         {"26", "26-Codigo de juros de mora invalido"},
         {"27", "27-Valor/Taxa de juros de mora invalido"},
         {"28", "28-Codigo do desconto invalido"},
         {"29", "29-Valor do desconto maior ou igual ao valor do titulo "},
         {"30", "30-Desconto a conceder nao confere"},
         {"31", "31-Concessao de desconto - ja existe desconto anterior"},
         {"32", "32-Valor do IOF invalido"},
         {"33", "33-Valor do abatimento invalido"},
         {"34", "34-Valor do abatimento maior ou igual ao valor do titulo"},
         {"35", "35-Abatimento a conceder nao confere"},
         {"36", "36-Concessao de abatimento - ja existe abatimento anterior"},
         {"37", "37-Codigo para protesto invalido"},
         {"38", "38-Prazo para protesto invalido"},
         {"39", "39-Pedido de protesto nao permitido para o titulo"},
         {"40", "40-Titulo com ordem de protesto emitida"},
         {"41", "41-Pedido de cancelamento/sustacao para titulos sem instrucao de protesto"},
         {"42", "42-Codigo para baixa/devolucao invalido"},
         {"43", "43-Prazo para baixa/devolucao invalido"},
         {"44", "44-Codigo da moeda invalido"},
         {"45", "45-Nome do sacado nao informado"},
         {"46", "46-Tipo/numero de inscricao do sacado invalidos"},
         {"47", "47-Endereco do sacado nao informado"},
         {"48", "48-CEP invalido"},
         {"49", "49-CEP sem praca de cobranca /nao localizado"},
         {"50", "50-CEP referente a um Banco Correspondente"},
         {"51", "51-CEP incompativel com a unidade da federacao"},
         {"52", "52-Unidade da federacao invalida"},
         {"53", "53-Tipo/numero de inscricao do sacador/avalista invalidos"},
         {"54", "54-Sacador/Avalista nao informado"},
         {"55", "55-Nosso numero no Banco Correspondente nao informado"},
         {"56", "56-Codigo do Banco Correspondente nao informado"},
         {"57", "57-Codigo da multa invalido"},
         {"58", "58-Data da multa invalida"},
         {"59", "59-Valor/Percentual da multa invalido"},
         {"60", "60-Movimento para titulo nao cadastrado"},
         {"61", "61-Alteracao da agencia cobradora/dv invalida"},
         {"62", "62-Tipo de impressao invalido"},
         {"63", "63-Entrada para titulo ja cadastrado"},
         {"64", "64-Numero da linha invalido"},
         {"65", "65-Codigo do banco para debito invalido"},
         {"66", "66-Agencia/conta/DV para debito invalido"},
         {"67", "67-Dados para debito incompativel com a identificacao da emissao do bloqueto"},
         {"88", "88-Arquivo em duplicidade"},
         {"99", "99-Contrato inexistente"},
         {"101", "Rejeição da alteração do número controle do participante"},
         {"102", "Rejeição da alteração dos dados do Pagador"},
         {"103", "Rejeição da alteração dos dados do Sacador/avalista"},
         {"104", "Pagador DDA"},
         {"105", "Registro Rejeitado – Título já Liquidado"},
         {"106", "Código do Convenente Inválido ou Encerrado"},
         {"107", "Título já se encontra na situação Pretendida"},
         {"108", "Valor do Abatimento inválido para cancelamento"},
         {"109", "Não autoriza pagamento parcial"},
     }},
};

// Kinds whose CNAB 240 lists give "NN - Outros Motivos" instead of an empty text for a reason they
// do not name. ReasonTextByNumber consults this only in the 240 layout, so it has no effect on the
// 400 lists.
const TZERuOccurrenceType withOthers240[] = {toeRetornoBaixaSolicitada, toeRetornoDebitoEmConta,
                                             toeRetornoRegistroConfirmado};

// Every layout other than c240 is handled as CNAB 400 throughout this file.
bool cnab240(TZERuLayoutRemessa layout) { return layout == TZERuLayoutRemessa::c240; }

// Picks the return table by layout. CNAB 240 joins the bank's own rows (85, 86) with
// common::returns240, while CNAB 400 uses return400 alone.
banks::ReturnCodes returns(TZERuLayoutRemessa layout)
{
    if (cnab240(layout))
        return {return240, common::returns240};
    return {return400};
}

// Fallback reason text, the number padded to at least two digits.
QString otherReason(int reason)
{
    // Reason 7 gives "07 - Outros Motivos". Reason 123 gives "123 - Outros Motivos", because
    // rightJustified pads but does not cut.
    return QString::number(reason).rightJustified(2, u'0') + QStringLiteral(" - Outros Motivos");
}

} // namespace

// The table is chosen from Layout() at each call, so the same code can map to another kind once
// the layout changes.
TZERuOccurrenceType TZERuBancoBrasil::OccurrenceFromReturnCode(int code)
{
    return returns(Layout()).kindOf(code);
}

QString TZERuBancoBrasil::OccurrenceToReturnCode(TZERuOccurrenceType kind)
{
    return returns(Layout()).codeOf(kind);
}

QString TZERuBancoBrasil::OccurrenceText(TZERuOccurrenceType kind)
{
    // UnknownOccurrenceText is handed to the table as the text for a kind it does not list.
    return returns(Layout()).text(kind, UnknownOccurrenceText);
}

QString TZERuBancoBrasil::OccurrenceToRemittanceCode(TZERuOccurrenceType kind)
{
    // The boolean chooses the CNAB 240 column of remittanceCommands over the CNAB 400 one. For
    // example, ConcederDesconto gives "07" in 240 and "31" in 400. A kind with no row gives "01".
    return remittanceCommand(remittanceCommands, kind, cnab240(Layout()), QStringLiteral("01"));
}

TZERuOccurrenceType TZERuBancoBrasil::OccurrenceFromRemittanceCode(int code)
{
    // Unlike the other lookups, this ignores the layout and always reads remittanceCodes.
    return remittanceKind(remittanceCodes, code, toeRemessaRegistrar);
}

// Resolves a reason number to a text in three steps: find the list serving the kind, look the
// number up in it, then decide between the fallback text and an empty string.
QString TZERuBancoBrasil::ReasonTextByNumber(TZERuOccurrenceType kind, int reason)
{
    const bool c240 = cnab240(Layout());
    // Only the list of the current layout is searched. A kind listed in reasons240 but not in
    // reasons400 falls to otherReason when the layout is 400.
    const ReasonList* list = c240 ? reasonsOf(reasons240, kind) : reasonsOf(reasons400, kind);
    // A kind that no list serves always gets "NN - Outros Motivos", in either layout.
    if (!list)
        return otherReason(reason);
    // The number becomes plain decimal text with no zero padding before the lookup. tableText
    // turns the table's char text into the returned QString.
    if (const char* text = reasonText(*list, QString::number(reason)))
        return tableText(text);
    // In CNAB 240, a BaixaSolicitada with reason 77 gives "77 - Outros Motivos" when neither its
    // own texts nor common::writeOffReasons name 77. A RegistroRecusado with reason 77 gives an
    // empty string.
    const bool others = c240 && std::find(std::begin(withOthers240), std::end(withOthers240), kind) != std::end(withOthers240);
    // An unnamed reason of a listed kind in the 400 layout always comes back empty.
    return others ? otherReason(reason) : QString();
}

} // namespace zedmar

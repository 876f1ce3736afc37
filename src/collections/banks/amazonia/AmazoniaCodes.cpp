// Banco da Amazônia's occurrence, reason and movement codes. The return codes and their texts
// differ between the CNAB 240 and the CNAB 400 layouts.

#include "collections/banks/amazonia/BancoAmazonia.h"
#include "collections/boleto/BankCodes.h"

namespace zedmar {

using namespace cnab;

namespace {

const ReturnCode return240[] = {
    {"02", toeRetornoRegistroConfirmado, "02 – Entrada confirmada"},
    {"03", toeRetornoRegistroRecusado, "03 – Entrada Rejeitada"},
    {"04", toeRetornoTransferenciaCarteiraEntrada, "04 – Transferência de Carteira/Entrada"},
    {"05", toeRetornoTransferenciaCarteiraBaixa, "05 – Transferência de Carteira/Baixa"},
    {"06", toeRetornoLiquidado, "06 – Liquidação"},
    {"09", toeRetornoBaixaAutomatica, "09 – Baixa"},
    {"11", toeRetornoTituloEmSer, "11 – Títulos em Carteira (em ser)"},
    {"12", toeRetornoAbatimentoConcedido, "12 – Confirmação Recebimento Instrução de Abatimento"},
    {"13", toeRetornoAbatimentoCancelado, "13 – Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {"14", toeRetornoVencimentoAlterado, "14 – Confirmação Recebimento Instrução Alteração de Vencimento"},
    {"15", toeRetornoBaixadoFrancoPagamento, "15 – Franco de Pagamento"},
    {"17", toeRetornoLiquidadoSemRegistro, "17 – Liquidação Após Baixa ou Liquidação Título Não Registrado"},
    {"19", toeRetornoRecebimentoInstrucaoProtestar, "19 – Confirmação Recebimento Instrução de Protesto"},
    {"20", toeRetornoRecebimentoInstrucaoSustarProtesto,
     "20 – Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {"23", toeRetornoEntradaEmCartorio, "23 – Remessa a Cartório"},
    {"24", toeRetornoRetiradoDeCartorio, "24 – Retirada de Cartório e Manutenção em Carteira"},
    {"25", toeRetornoBaixaPorProtesto, "25 – Protestado e Baixado"},
    {"26", toeRetornoInstrucaoRejeitada, "26 – Instrução Rejeitada"},
    {"27", toeRetornoAlteracaoUsoCedente, "27 – Confirmação do Pedido de Alteração de Outros Dados"},
    {"28", toeRetornoDebitoTarifas, "28 – Débito de Tarifas/Custas"},
    {"29", toeRetornoOcorrenciasDoSacado, "29 – Ocorrências do Sacado"},
    {"30", toeRetornoAlteracaoDadosRejeitados, "30 – Alteração de Dados Rejeitada"},
    {"44", toeRetornoChequeDevolvido, "44 – Título pago com cheque devolvido"},
    {"50", toeRetornoChequePendenteCompensacao, "50 – Título pago com cheque pendente de compensação"},
};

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

std::span<const ReturnCode> returnCodes(TZERuLayoutRemessa layout)
{
    if (layout == TZERuLayoutRemessa::c240)
        return return240;
    return return400;
}

const ReasonList reasons[] = {
    {{toeRetornoComandoRecusado},
     {
         {"01", "01-Identificação inválida"},
         {"02", "02-Variação da carteira inválida"},
         {"03", "03-Valor dos juros por um dia inválido"},
         {"04", "04-Valor do desconto inválido"},
         {"05", "05-Espécie de título inválida para carteira"},
         {"06", "06-Espécie de valor variável inválido"},
         {"07", "07-Prefixo da agência usuária inválido"},
         {"08", "08-Valor do título/apólice inválido"},
         {"09", "09-Data de vencimento inválida"},
         {"10", "10-Fora do prazo"},
         {"11", "11-Inexistência de margem para desconto"},
         {"12", "12-O Banco não tem agência na praça do sacado"},
         {"13", "13-Razões cadastrais"},
         {"14", "14-Sacado interligado com o sacador"},
         {"15", "15-Título sacado contra orgão do Poder Público"},
         {"16", "16-Título preenchido de forma irregular"},
         {"17", "17-Título rasurado"},
         {"18", "18-Endereço do sacado não localizado ou incompleto"},
         {"19", "19-Código do cedente inválido"},
         {"20", "20-Nome/endereco do cliente não informado /ECT/"},
         {"21", "21-Carteira inválida"},
         {"22", "22-Quantidade de valor variável inválida"},
         {"23", "23-Faixa nosso número excedida"},
         {"24", "24-Valor do abatimento inválido"},
         {"25", "25-Novo número do título dado pelo cedente inválido"},
         {"26", "26-Valor do IOF de seguro inválido"},
         {"27", "27-Nome do sacado/cedente inválido ou não informado"},
         {"28", "28-Data do novo vencimento inválida"},
         {"29", "29-Endereco não informado"},
         {"30", "30-Registro de título já liquidado"},
         {"31", "31-Numero do bordero inválido"},
         {"32", "32-Nome da pessoa autorizada inválido"},
         {"33", "33-Nosso número já existente"},
         {"34", "34-Numero da prestação do contrato inválido"},
         {"35", "35-Percentual de desconto inválido"},
         {"36", "36-Dias para fichamento de protesto inválido"},
         {"37", "37-Data de emissão do título inválida"},
         {"38", "38-Data do vencimento anterior a data da emissão do título"},
         {"39", "39-Comando de alteração indevido para a carteira"},
         {"40", "40-Tipo de moeda inválido"},
         {"41", "41-Abatimento não permitido"},
         {"42", "42-CEP do sacado inválido /ECT/"},
         {"43", "43-Codigo de unidade variavel incompativel com a data emissão do título"},
         {"44", "44-Dados para debito ao sacado inválidos"},
         {"45", "45-Carteira"},
         {"46", "46-Convenio encerrado"},
         {"47", "47-Título tem valor diverso do informado"},
         {"48", "48-Motivo de baixa inválido para a carteira"},
         {"49", "49-Abatimento a cancelar não consta do título"},
         {"50", "50-Comando incompativel com a carteira"},
         {"51", "51-Codigo do convenente inválido"},
         {"52", "52-Abatimento igual ou maior que o valor do título"},
         {"53", "53-Título já se encontra situação pretendida"},
         {"54", "54-Título fora do prazo admitido para a conta 1"},
         {"55", "55-Novo vencimento fora dos limites da carteira"},
         {"56", "56-Título não pertence ao convenente"},
         {"57", "57-Variação incompativel com a carteira"},
         {"58", "58-Impossivel a transferencia para a carteira indicada"},
         {"59", "59-Título vencido em transferencia para a carteira 51"},
         {"60", "60-Título com prazo superior a 179 dias em transferencia para carteira 51"},
         {"61", "61-Título já foi fichado para protesto"},
         {"62", "62-Alteração da situação de debito inválida para o codigo de responsabilidade"},
         {"63", "63-DV do nosso número inválido"},
         {"64", "64-Título não passivel de debito/baixa - situação anormal"},
         {"65", "65-Título com ordem de não protestar-não pode ser encaminhado a cartorio"},
         {"66", "66-Número do documento do sacado (CNPJ/CPF) inválido"},
         {"67", "66-Título/carne rejeitado"},
         {"68", "68-Código/Data/Percentual de multa inválido"},
         {"69", "69-Valor/Percentual de Juros Inválido"},
         {"70", "70-Título já se encontra isento de juros"},
         {"71", "71-Código de Juros Inválido"},
         {"72", "72-Prefixo da Ag. cobradora inválido"},
         {"73", "73–Numero do controle do participante inválido"},
         {"74", "74–Cliente não cadastrado no CIOPE (Desconto/Vendor)"},
         {"75", "75–Qtde. de dias do prazo limite p/ recebimento de título vencido inválido"},
         {"76", "76–Titulo excluído automaticamente por decurso deprazo CIOPE (Desconto/Vendor)"},
         {"77", "77–Titulo vencido transferido para a conta 1 – Carteira vinculada"},
         {"80", "80-Nosso número inválido"},
         {"81", "81-Data para concessão do desconto inválida"},
         {"82", "82-CEP do sacado inválido"},
         {"83", "83-Carteira/variação não localizada no cedente"},
         {"84", "84-Título não localizado na existencia"},
         {"99", "99-Outros motivos"},
     }},
    {{toeRetornoDebitoTarifas},
     {
         {"01", "01-Tarifa de Extrato de Posição"},
         {"02", "02-Tarifa de Manutenção de Título Vencido"},
         {"03", "03-Tarifa de Sustação"},
         {"04", "04-Tarifa de Protesto"},
         {"05", "05-Tarifa de Outras Instruções"},
         {"06", "06-Tarifa de Outras Ocorrências"},
         {"07", "07-Tarifa de Envio de Duplicata ao Sacado"},
         {"08", "08-Custas de Protesto"},
         {"09", "09-Custas de Sustação de Protesto"},
         {"10", "10-Custas de Cartório Distribuidor"},
         {"11", "11-Custas de Edital"},
         {"12", "12-Tarifa Sobre Devolução de Título Vencido"},
         {"13", "13-Tarifa Sobre Registro Cobrada na Baixa/Liquidação"},
         {"14", "14-Tarifa Sobre Reapresentação Automática"},
         {"15", "15-Tarifa Sobre Rateio de Crédito"},
         {"16", "16-Tarifa Sobre Informações Via Fax"},
         {"17", "17-Tarifa Sobre Prorrogação de Vencimento"},
         {"18", "18-Tarifa Sobre Alteração de Abatimento/Desconto"},
         {"19", "19-Tarifa Sobre Arquivo mensal (Em Ser)"},
         {"20", "20-Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco"},
     }},
    {{toeRetornoLiquidado, toeRetornoLiquidadoAposBaixaOuNaoRegistro, toeRetornoLiquidadoEmCartorio,
      toeRetornoLiquidadoPorConta, toeRetornoLiquidadoSemRegistro, toeRetornoTituloPagoEmCheque},
     {
         {"01", "01-Liquidação normal"},
         {"02", "02-Liquidação parcial"},
         {"03", "03-Liquidação por saldo"},
         {"04", "04-Liquidação com cheque a compensar"},
         {"05", "05-Liquidação de título sem registro (carteira 7 tipo 4)"},
         {"07", "07-Liquidação na apresentação"},
         {"09", "09-Liquidação em cartório"},
     }},
    {{toeRetornoRegistroConfirmado},
     {
         {"00", "00-Por meio magnético"},
         {"11", "11-Por via convencional"},
         {"16", "16-Por alteração do código do cedente"},
         {"17", "17-Por alteração da variação"},
         {"18", "18-Por alteração de carteira"},
     }},
    {{toeRetornoTipoCobrancaAlterado},
     {
         {"00", "00-Transferência de título de cobrança simples para descontada ou vice-versa"},
         {"52", "52-Reembolso de título vendor ou descontado"},
     }},
};

// The write-off reasons; code 15 reads differently in the two layouts.
const ReasonList writeOffReasons[] = {
    {{toeRetornoBaixado, toeRetornoBaixaSolicitada, toeRetornoDebitoEmConta},
     {
         {"00", "00-Solicitada pelo cliente"},
         {"14", "14-Protestado"},
         {"18", "18-Por alteração de carteira"},
         {"19", "19-Débito automático"},
         {"31", "31-Liquidado anteriormente"},
         {"32", "32-Habilitado em processo"},
         {"33", "33-Incobrável por nosso intermédio"},
         {"34", "34-Transferido para créditos em liquidação"},
         {"46", "46-Por alteração da variação"},
         {"47", "47-Por alteração da variação"},
         {"51", "51-Acerto"},
         {"90", "90-Baixa automática"},
     }},
};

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

TZERuOccurrenceType TZERuBancoAmazonia::OccurrenceFromReturnCode(int code)
{
    const ReturnCode* r = byCode(returnCodes(Layout()), code);
    return r ? r->kind : toeRetornoOutrasOcorrencias;
}

QString TZERuBancoAmazonia::OccurrenceToReturnCode(TZERuOccurrenceType kind)
{
    // A kind without a code of the bank gets none: answering "02" would describe an unknown
    // event as a confirmed entry.
    const ReturnCode* r = byKind(returnCodes(Layout()), kind);
    return r ? QLatin1String(r->code) : QString();
}

QString TZERuBancoAmazonia::OccurrenceText(TZERuOccurrenceType kind)
{
    const ReturnCode* r = byKind(returnCodes(Layout()), kind);
    if (!r)
        return UnknownOccurrenceText(kind);
    // The text of the code as the layout lists it (97 first reads as code 24's kind).
    for (const ReturnCode& entry : returnCodes(Layout()))
        if (qstrcmp(entry.code, r->code) == 0)
            return tableText(entry.text);
    return UnknownOccurrenceText(kind);
}

QString TZERuBancoAmazonia::ReasonTextByNumber(TZERuOccurrenceType kind, int reason)
{
    const QString code = QString::number(reason).rightJustified(2, u'0');
    if (const ReasonList* list = reasonsOf(writeOffReasons, kind)) {
        if (reason == 15)
            return Layout() == TZERuLayoutRemessa::c240 ? QStringLiteral("15-Título Excluído")
                                                        : QStringLiteral("15-Protestado");
        const char* text = reasonText(*list, code);
        return text ? tableText(text) : QString();
    }
    const ReasonList* list = reasonsOf(reasons, kind);
    const char* text = list ? reasonText(*list, code) : nullptr;
    return text ? tableText(text) : QString();
}

QString TZERuBancoAmazonia::MovementCode(TZERuOccurrenceType kind)
{
    for (const auto& [k, code] : movementCodes)
        if (k == kind)
            return QLatin1String(code);
    return QStringLiteral("01");
}

} // namespace zedmar

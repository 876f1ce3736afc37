// Banco do Brasil's occurrence, command and reason codes (CNAB 400 and 240), as its manual
// lists them.

#include "collections/banks/brasil/BancoBrasil.h"
#include "collections/boleto/BankCodes.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/ZERuBoleto.h"

#include <algorithm>
#include <iterator>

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
    {"20", toeRetornoRecebimentoInstrucaoSustarProtesto, "20 – Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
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
    {"85", toeRetornoInclusaoDeNegativacao, "85 – Inclusão de Negativação"},
    {"86", toeRetornoExclusaoDeNegativacao, "86 – Exclusão de Negativação"},
};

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

// Reason texts by occurrence kind. A list gives an empty text for a reason it does not name,
// except the lists of `withOthers`; a kind of no list gives "NN - Outros Motivos".
const ReasonList reasons400[] = {
    {{toeRetornoChequePendenteCompensacao, toeRetornoLiquidado, toeRetornoLiquidadoEmCartorio, toeRetornoLiquidadoPorConta, toeRetornoLiquidadoSaldoRestante, toeRetornoLiquidadoSemRegistro},
     {
         {"01", "01-Liquidação normal"},
         {"02", "02-Liquidação parcial"},
         {"03", "03-Liquidação por saldo"},
         {"04", "04-Liquidação com cheque a compensar"},
         {"05", "05-Liquidação de título sem registro (carteira 7 tipo 4)"},
         {"07", "07-Liquidação na apresentação"},
         {"09", "09-Liquidação em cartório"},
     }},
    {{toeRetornoConfirmacaoPedidoExclNegativacao, toeRetornoExclusaoDeNegativacao},
     {
         {"01", "01-Exclusão cancelada"},
         {"02", "02-Negativação excluída no agente negativador"},
         {"03", "03-Negativação excluída - devolução pelos correios"},
         {"04", "04-Negativação excluída - data de ocorrência decursada"},
         {"05", "05-Negativação excluída - determinação judicial"},
         {"06", "06-Negativação excluída - contestação do interessado"},
         {"07", "07-Negativação excluída - carta não retornou do correio"},
         {"08", "08-Exclusão negativação recusada - registro inexistente"},
         {"09", "09-Exclusão negativação recusada - motivos diversos"},
     }},
    {{toeRetornoConfirmacaoRecebPedidoNegativacao, toeRetornoInclusaoDeNegativacao},
     {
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
     }},
    {{toeRetornoTipoCobrancaAlterado, toeRetornoTituloPagoEmCheque},
     {
         {"00", "00-Transferência de título de cobrança simples para descontada ou vice-versa"},
         {"52", "52-Reembolso de título vendor ou descontado"},
     }},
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
         {"67", "67-Título/carne rejeitado"},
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
};

const ReasonList reasons240[] = {
    {{toeRetornoBaixaSolicitada, toeRetornoDebitoEmConta},
     {
         {"00", "00-Solicitada pelo cliente"},
         {"14", "14-Protestado"},
         {"15", "15-Título Excluído"},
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
    {{toeRetornoConfirmacaoPedidoExclNegativacao, toeRetornoExclusaoDeNegativacao},
     {
         {"01", "01-Exclusão cancelada"},
         {"02", "02-Negativação excluída no agente negativador"},
         {"03", "03-Negativação excluída - devolução pelos correios"},
         {"04", "04-Negativação excluída - data de ocorrência decursada"},
         {"05", "05-Negativação excluída - determinação judicial"},
         {"06", "06-Negativação excluída - contestação do interessado"},
         {"07", "07-Negativação excluída - carta não retornou do correio"},
         {"08", "08-Exclusão negativação recusada - registro inexistente"},
         {"09", "09-Exclusão negativação recusada - motivos diversos"},
     }},
    {{toeRetornoConfirmacaoRecebPedidoNegativacao, toeRetornoInclusaoDeNegativacao},
     {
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
     }},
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
         {"00", "00-Solicitada pelo cliente"},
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
         {"14", "14-Protestado"},
         {"15", "15-Título Excluído"},
         {"18", "18-Por alteração de carteira"},
         {"19", "19-Débito automático"},
         {"30", "30-Liquidação no Guichê de Caixa em cheque"},
         {"31", "31-Liquidado anteriormente"},
         {"32", "32-Habilitado em processo"},
         {"33", "33-Incobrável por nosso intermédio"},
         {"34", "34-Transferido para créditos em liquidação"},
         {"46", "46-Por alteração da variação"},
         {"47", "47-Por alteração da variação"},
         {"51", "51-Acerto"},
         {"90", "90-Baixa automática"},
         {"99", "99-Liquidado por agendamento"},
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
    {{toeRetornoRegistroConfirmado},
     {
         {"00", "00-Por meio magnético"},
         {"11", "11-Por via convencional"},
         {"16", "16-Por alteração do código do cedente"},
         {"17", "17-Por alteração da variação"},
         {"18", "18-Por alteração de carteira"},
     }},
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

const TZERuOccurrenceType withOthers240[] = {toeRetornoBaixaSolicitada, toeRetornoDebitoEmConta,
                                             toeRetornoRegistroConfirmado};

bool cnab240(TZERuLayoutRemessa layout) { return layout == TZERuLayoutRemessa::c240; }

std::span<const ReturnCode> returns(TZERuLayoutRemessa layout)
{
    if (cnab240(layout))
        return return240;
    return return400;
}

QString otherReason(int reason)
{
    return QString::number(reason).rightJustified(2, u'0') + QStringLiteral(" - Outros Motivos");
}

} // namespace

TZERuOccurrenceType TZERuBancoBrasil::OccurrenceFromReturnCode(int code)
{
    const ReturnCode* r = byCode(returns(Layout()), code);
    return r ? r->kind : toeRetornoOutrasOcorrencias;
}

QString TZERuBancoBrasil::OccurrenceToReturnCode(TZERuOccurrenceType kind)
{
    // A kind the bank has no code for gets none: answering "02" would describe an unknown
    // event as a confirmed entry.
    const ReturnCode* r = byKind(returns(Layout()), kind);
    return r ? QLatin1String(r->code) : QString();
}

QString TZERuBancoBrasil::OccurrenceText(TZERuOccurrenceType kind)
{
    const ReturnCode* r = byKind(returns(Layout()), kind);
    return r ? tableText(r->text) : UnknownOccurrenceText(kind);
}

QString TZERuBancoBrasil::OccurrenceToRemittanceCode(TZERuOccurrenceType kind)
{
    return remittanceCommand(remittanceCommands, kind, cnab240(Layout()), QStringLiteral("01"));
}

TZERuOccurrenceType TZERuBancoBrasil::OccurrenceFromRemittanceCode(int code)
{
    return remittanceKind(remittanceCodes, code, toeRemessaRegistrar);
}

QString TZERuBancoBrasil::ReasonTextByNumber(TZERuOccurrenceType kind, int reason)
{
    const bool c240 = cnab240(Layout());
    const ReasonList* list = c240 ? reasonsOf(reasons240, kind) : reasonsOf(reasons400, kind);
    if (!list)
        return otherReason(reason);
    if (const char* text = reasonText(*list, QString::number(reason)))
        return tableText(text);
    const bool others = c240 && std::find(std::begin(withOthers240), std::end(withOthers240), kind) != std::end(withOthers240);
    return others ? otherReason(reason) : QString();
}

} // namespace zedmar

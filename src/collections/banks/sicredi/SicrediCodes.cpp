// Sicredi's occurrence, command and reason codes. The bank gives some codes other meanings in
// CNAB 240 than in CNAB 400, so every table is chosen by the layout being read or written.

#include "collections/banks/sicredi/BancoSicredi.h"
#include "collections/banks/BankRecords.h"
#include "collections/boleto/BankCodes.h"
#include "collections/boleto/CnabField.h"

namespace zedmar {

using namespace cnab;

namespace {

// These codes read the same in both layouts. Each entry pairs a two-character code with its
// occurrence kind and a display text that starts with the code, as in "06-Liquidação".
// ReadReturn400 reads positions 109-110 as a number and passes it to OccurrenceFromReturnCode.
// That method searches this array together with the layout's own array, as returnCodes pairs them.
// An entry whose text is null, like the second "09", supplies a kind without a display text of its
// own.
const ReturnCode returnCommon[] = {
    {"02", toeRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {"03", toeRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {"06", toeRetornoLiquidado, "06-Liquidação"},
    {"09", toeRetornoBaixadoViaArquivo, "09-Baixa"},
    {"12", toeRetornoRecebimentoInstrucaoConcederAbatimento, "12-Confirmação do Recebimento Instrução de Abatimento"},
    {"13", toeRetornoRecebimentoInstrucaoCancelarAbatimento,
     "13-Confirmação do Recebimento Instrução de Cancelamento Abatimento"},
    {"14", toeRetornoRecebimentoInstrucaoAlterarVencimento,
     "14-Confirmação do Recebimento Instrução Alteração de Vencimento"},
    {"17", toeRetornoLiquidadoAposBaixaOuNaoRegistro, "17-Liquidação após Baixa ou Liquidação Título não Registrado"},
    {"19", toeRetornoRecebimentoInstrucaoProtestar, "19-Confirmação do Recebimento Instrução de Protesto"},
    {"20", toeRetornoRecebimentoInstrucaoSustarProtesto,
     "20-Confirmação do Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {"23", toeRetornoEntradaEmCartorio, "23-Entrada de Título em Cartório"},
    {"28", toeRetornoDebitoTarifas, "28-Débito de Tarifas Custas"},
    {"30", toeRetornoAlteracaoDadosRejeitados, "30-Alteração Rejeitada"},
    {"78", toeRetornoConfirmacaoDeRecebimentoDePedidoDeNegativacao,
     "78-Confirmação de Recebimento de Pedido de Negativação"},
    {"79", toeRetornoConfirmacaoDeRecebimentoDePedidoDeExclusaoDeNegativacao,
     "79-Confirmação de Recebimento de Pedido Exclusão de Negativação"},
    {"80", toeRetornoConfirmacaoDeEntradaDeNegativacao, "80-Confirmação de Entrada de Negativação"},
    {"81", toeRetornoEntradaDeNegativacaoRejeitada, "81-Entrada de Negativação Rejeitada"},
    {"82", toeRetornoConfirmacaoDeExclusaoDeNegativacao, "82-Confirmação de Exclusão de Negativação"},
    {"83", toeRetornoExlusaoDeNegativacaoRejeitada, "83-Exclusão de Negativação Rejeitada"},
    {"84", toeRetornoExclusaoENegativacaoPorOutrosMotivos, "84-Exclusão de Negativação por Outros Motivos"},
    {"85", toeRetornoOcorrenciaInformacionalPorOutrosMotivos, "85-Ocorrência Informacional por Outros Motivos"},
    // Read back only: a title written off by any means is reported under code 09.
    {"09", toeRetornoBaixado, nullptr},
};

// These codes have a CNAB 400 meaning only, and some numbers mean other things in return240. Here
// "07" is a payment intention, "24" an entry rejected for an irregular CEP and "27" a rejected
// write-off. In CNAB 240, "07" confirms a discount instruction, "24" a title taken back from the
// notary and "27" a change of other data. returnCodes picks this array for every layout except
// CNAB 240, so a 400 return never gets the 240 meanings.
const ReturnCode return400[] = {
    {"07", toeRetornoIntencaoDePagamento, "07-Intenção de pagamento"},
    {"10", toeRetornoBaixadoInstAgencia, "10-Baixado Conforme Instruções da Cooperativa de Crédito"},
    {"15", toeRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {"24", toeRetornoEntradaRejeitaCEPIrregular, "24-Entrada Rejeitada Por Cep Irregular"},
    {"27", toeRetornoBaixaRejeitada, "27-Baixa Rejeitada"},
    {"29", toeRetornoRejeicaoSacado, "29-Rejeição do Pagador"},
    {"32", toeRetornoInstrucaoRejeitada, "32-Instrução Rejeitada"},
    {"33", toeRetornoAlteracaoDadosNovaEntrada, "33-Confirmação de Pedido de Alteração de Outros Dados"},
    {"34", toeRetornoRetiradoDeCartorio, "34-Retirado de Cartório e Manutenção em Carteira"},
    {"35", toeRetornoAceiteSacado, "35-Aceite do Pagador"},
};

// These codes have a CNAB 240 meaning only. Several kinds that CNAB 400 reports under other
// numbers appear here under new ones. toeRetornoInstrucaoRejeitada comes as "26" instead of "32",
// toeRetornoBaixaRejeitada as "36" instead of "27" and toeRetornoRetiradoDeCartorio as "24"
// instead of "34". The payment intention comes as "91" instead of "07". The DDA answers "51" and
// "52" and the protested write-off "25" have no CNAB 400 entry in these arrays.
const ReturnCode return240[] = {
    {"07", toeRetornoRecebimentoInstrucaoConcederDesconto, "07-Confirmação do Recebimento da Instrução de desconto"},
    {"08", toeRetornoRecebimentoInstrucaoCancelarDesconto, "08-Confirmação do Recebimento do Cancelamento do desconto"},
    // The bank lists code 10 in CNAB 240 without a description of its own.
    {"10", toeRetornoBaixadoInstAgencia, nullptr},
    {"24", toeRetornoRetiradoDeCartorio, "24-Retirada de Cartório e Manutenção em Carteira"},
    {"25", toeRetornoBaixaPorProtesto, "25-Protestado e Baixado"},
    {"26", toeRetornoInstrucaoRejeitada, "26-Instrução Rejeitada"},
    {"27", toeRetornoAlteracaoUsoCedente, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {"36", toeRetornoBaixaRejeitada, "36-Baixa Rejeitada"},
    {"51", toeRetornoTituloDDAReconhecidoPagador, "51-Título Dda Reconhecido Pelo Pagador"},
    {"52", toeRetornoTituloDDANaoReconhecidoPagador, "52-Título Dda não Reconhecido Pelo Pagador"},
    {"91", toeRetornoIntencaoDePagamento, "07-Intenção de pagamento"},
};

// Holds the commands WriteDetail400 writes at positions 109-110, one entry per remittance kind
// with two codes. RemittanceCommand picks one of them by whether the layout is CNAB 240. Kinds
// without an instruction of their own in the second code, such as discount changes, interest
// waiver and interest change, share "01" there. "01" is also the fallback RemittanceCommand hands
// over. A chosen "31" is what makes WriteDetail400 write the changed-field letter.
const RemittanceCommand remittanceCommands[] = {
    {toeRemessaBaixar, "02", "02"},
    {toeRemessaConcederAbatimento, "04", "04"},
    {toeRemessaCancelarAbatimento, "05", "05"},
    {toeRemessaConcederDesconto, "07", "01"},
    {toeRemessaCancelarDesconto, "08", "01"},
    {toeRemessaAlterarVencimento, "06", "06"},
    {toeRemessaProtestar, "09", "09"},
    {toeRemessaCancelarInstrucaoProtestoBaixa, "10", "18"},
    {toeRemessaCancelarInstrucaoProtesto, "11", "19"},
    {toeRemessaDispensarJuros, "13", "01"},
    {toeRemessaOutrasOcorrencias, "31", "31"},
    {toeRemessaNegativacaoSerasa, "45", "45"},
    {toeRemessaExcluirNegativacaoSerasa, "75", "75"},
    {toeRemessaAlterarJurosEMora, "12", "01"},
    {toeRemessaAlterarValorDataDeDesconto, "16", "01"},
    {toeRemessaNaoConcederDesconto, "17", "01"},
    {toeRemessaExcluirNegativacaoSerasaEBaixar, "76", "76"},
};

// Used by OccurrenceFromRemittanceCode for both layouts, because the layout is not consulted
// there. Its codes follow the second code of remittanceCommands, so the protest cancellations are
// read from "18" and "19", not "10" and "11". Codes absent here, "01" among them, are left to
// remittanceKind with toeRemessaRegistrar as the default it is given.
const RemittanceCode remittanceCodes[] = {
    {"02", toeRemessaBaixar},
    {"04", toeRemessaConcederAbatimento},
    {"05", toeRemessaCancelarAbatimento},
    {"06", toeRemessaAlterarVencimento},
    {"09", toeRemessaProtestar},
    {"18", toeRemessaCancelarInstrucaoProtestoBaixa},
    {"19", toeRemessaCancelarInstrucaoProtesto},
    {"31", toeRemessaOutrasOcorrencias},
};

// CNAB 240 reasons. A list that names a kind twice is searched in order, so type 116's write-off
// texts come before the settlement texts it shares with 205 and 206.
const ReasonList reasons240[] = {
    {{toeRetornoAlteracaoDadosRejeitados, toeRetornoInstrucaoRejeitada, toeRetornoRegistroConfirmado,
      toeRetornoRegistroRecusado},
     {
         {"01", "01 - Código do banco inválido"},
         {"02", "02 - Código do registro detalhe inválido"},
         {"03", "03 - Código do segmento inválido"},
         {"04", "04 - Código de movimento não permitido para carteira"},
         {"05", "05 - Código de movimento inválido"},
         {"06", "06 - Tipo/Número de inscrição do cedente inválidos"},
         {"07", "07 - Agência/Conta/DV inválido"},
         {"08", "08 - Nosso número inválido"},
         {"09", "09 - Nosso número duplicado"},
         {"10", "10 - Carteira inválida"},
         {"11", "11 - Forma de cadastramento do título inválido"},
         {"12", "12 - Tipo de documento inválido"},
         {"13", "13 - Identificação da emissão do bloqueto inválida"},
         {"14", "14 - Identificação da distribuição do bloqueto inválida"},
         {"15", "15 - Características da cobrança incompatíveis"},
         {"16", "16 - Data de vencimento inválida"},
         {"17", "17 - Data de vencimento anterior à data de emissão"},
         {"18", "18 - Vencimento fora do prazo de operação"},
         {"19", "19 - Título a cargo de bancos correspondentes com vencimento inferior a XX dias"},
         {"20", "20 - Valor do título inválido"},
         {"21", "21 - Espécie do título inválida"},
         {"22", "22 - Espécie do título não permitida para a carteira"},
         {"23", "23 - Aceite inválido"},
         {"24", "24 - Data da emissão inválida"},
         {"25", "25 - Data da emissão posterior a data de entrada"},
         {"26", "26 - Código de juros de mora inválido"},
         {"27", "27 - Valor/Taxa de juros de mora inválido"},
         {"28", "28 - Código do desconto inválido"},
         {"29", "29 - Valor do desconto maior ou igual ao valor do título"},
         {"30", "30 - Desconto a conceder não confere"},
         {"31", "31 - Concessão de desconto - já existe desconto anterior"},
         {"32", "32 - Valor do IOF inválido"},
         {"33", "33 - Valor do abatimento inválido"},
         {"34", "34 - Valor do abatimento maior ou igual ao valor do título"},
         {"35", "35 - Valor a conceder não confere"},
         {"36", "36 - Concessão de abatimento - já existe abatimento aAnterior"},
         {"37", "37 - Código para protesto inválido"},
         {"38", "38 - Prazo para protesto/negativação inválido"},
         {"39", "39 - Pedido de protesto não permitido para o título"},
         {"40", "40 - Título com ordem de protesto/pedido de negativação emitido"},
         {"41", "41 - Pedido de cancelamento/sustação para títulos sem instrução de protesto"},
         {"42", "42 - Código para baixa/devolução inválido"},
         {"43", "43 - Prazo para baixa/devolução inválido"},
         {"44", "44 - Código da moeda inválido"},
         {"45", "45 - Nome do sacado não informado"},
         {"46", "46 - Tipo/Número de inscrição do sacado inválidos"},
         {"47", "47 - Endereço do sacado não informado"},
         {"48", "48 - CEP inválido"},
         {"49", "49 - CEP sem praça de cobrança (Não localizado)"},
         {"50", "50 - CEP referente a um banco correspondente"},
         {"51", "51 - CEP incompatível com a Unidade da Federação"},
         {"52", "52 - Unidade da Federação inválida"},
         {"53", "53 - Tipo/Número de inscrição do sacador/avalista inválidos"},
         {"54", "54 - Sacador/Avalista não informado"},
         {"55", "55 - Nosso número no banco correspondente não informado"},
         {"56", "56 - Código do banco correspondente não informado"},
         {"57", "57 - Código da multa inválido"},
         {"58", "58 - Data da multa inválida"},
         {"59", "59 - Valor/Percentual da multa inválido"},
         {"60", "60 - Movimento para título não cadastrado"},
         {"61", "61 - Alteração da agência cobradora/DV inválida"},
         {"62", "62 - Tipo de impressão inválido"},
         {"63", "63 - Entrada para título já cadastrado"},
         {"64", "64 - Número da linha inválido"},
         {"79", "79 - Data juros de mora inválido"},
         {"80", "80 - Data do desconto inválida"},
         {"84", "84 - Número autorização inexistente"},
         {"85", "85 - Título com pagamento vinculado"},
         {"86", "86 - Seu Número inválido"},
         {"87", "87 - e-mail/SMS enviado"},
         {"88", "88 - e-mail Lido"},
         {"89", "89 - e-mail/SMS devolvido - endereço de e-mail ou número do celular incorreto"},
         {"90", "90 - e-mail devolvido - caixa postal cheia "},
         {"91", "91 - e-mail/número do celular do sacado não informado"},
         {"92", "92 - Sacado optante por Bloqueto Eletrônico - e-mail não enviado"},
         {"93", "93 - Código para emissão de bloqueto não permite envio de e-mail "},
         {"94", "94 - Código da Carteira inválido para envio e-mail"},
         {"95", "95 - Contrato não permite o envio de e-mail"},
         {"96", "96 - Número de contrato inválido"},
         {"97", "97 - Rejeição da alteração do prazo limite de recebimento (a data deve ser informada no campo 28.3.p)"},
         {"98", "98 - Rejeição de dispensa de prazo limite de recebimento"},
         {"99", "99 - Rejeição da alteração do número do título dado pelo cedente"},
         {"A1", "A1 - Rejeição da alteração do número controle do participante"},
         {"A2", "A2 - Rejeição da alteração dos dados do sacado"},
         {"A3", "A3 - Rejeição da alteração dos dados do sacador/avalista"},
         {"A4", "A4 - Sacado DDA"},
         {"A5", "A5 - Registro Rejeitado – Título já Liquidado"},
         {"A6", "A6 -  Código do Convenente Inválido ou Encerrado"},
         {"A7", "A7 -  Título já se encontra na situação Pretendida"},
         {"A8", "A8 -  Valor do Abatimento inválido para cancelamento"},
         {"P1", "P1 -  Confirmado COM QrCode"},
         {"P2", "P2 -  Confirmado SEM QrCode"},
         {"P3", "P3 -  Chave Inválida"},
         {"P6", "P6 -  txid em duplicidade/invalido"},
     }},
    {{toeRetornoBaixado},
     {
         {"09", "09 - Comandada banco"},
         {"10", "10 - Comandada cliente arquivo"},
         {"11", "11 - Comandada cliente on-line"},
         {"12", "12 - Decurso prazo - cliente"},
         {"13", "13 - Decurso prazo - banco"},
         {"14", "14 - Protestado"},
         {"15", "15 - Título excluído"},
     }},
    {{toeRetornoBaixado, toeRetornoLiquidado, toeRetornoLiquidadoAposBaixaOuNaoRegistro},
     {
         {"01", "01 - Por saldo"},
         {"02", "02 - Por conta"},
         {"03", "03 - Liquidação no guichê de caixa em dinheiro"},
         {"04", "04 - Compensação eletrônica"},
         {"05", "05 - Compensação convencional"},
         {"06", "06 - Por meio eletrônico"},
         {"07", "07 - Após feriado local"},
         {"08", "08 - Em cartório"},
         {"30", "30 - Liquidação no guichê de caixa em cheque"},
         {"31", "31 - Liquidação em banco correspondente"},
         {"61", "61 - Liquidação PIX "},
     }},
    {{toeRetornoDebitoTarifas},
     {
         {"01", "01 - Tarifa de extrato de posição"},
         {"02", "02 - Tarifa de manutenção de título vencido"},
         {"03", "03 - Tarifa de sustação"},
         {"04", "04 - Tarifa de protesto"},
         {"05", "05 - Tarifa de outras instruções"},
         {"06", "06 - Tarifa de outras ocorrências"},
         {"08", "08 - Custas de protesto"},
         {"09", "09 - Custas de sustação de protesto"},
         {"10", "10 - Custas de cartório distribuidor"},
         {"11", "11 - Custas de edital"},
         {"12", "12 - Tarifa sobre devolução de título vencido"},
         {"13", "13 - Tarifa sobre registro cobrada na baixa/liquidação"},
         {"17", "17 - Tarifa sobre prorrogação de vencimento"},
         {"18", "18 - Tarifa sobre alteração de abatimento/desconto"},
         {"19", "19 - Tarifa sobre arquivo mensal (Em ser)"},
         {"20", "20 - Tarifa sobre emissão de bloqueto pré-emitido pelo banco"},
         {"S4", "S4 - Tarifa de Inclusão Negativação"},
         {"S5", "S5 - Tarifa de Exclusão Negativação"},
     }},
};

// Holds the CNAB 400 reasons, which findReason scans in array order. Every list names a single
// kind except the last, which serves both negativação rejections. The one-entry "00" lists exist
// because ReadReturn400 keeps the first reason of a line even when it is "00". That lets a
// confirmed entry look up "00-Ocorrência aceita, entrada confirmada". The "A"/"D" list for protest
// instructions is not used by ReadReturn400, which writes its own texts for occurrence 19.
const ReasonList reasons400[] = {
    {{toeRetornoAbatimentoCancelado},
     {
         {"00", "00-Ocorrência aceita, abatimento cancelado"},
     }},
    {{toeRetornoAbatimentoConcedido},
     {
         {"00", "00-Ocorrência aceita, abatimento concedido"},
     }},
    {{toeRetornoBaixadoViaArquivo},
     {
         {"00", "00-Ocorrência aceita, baixado automaticamente via arquivo"},
     }},
    {{toeRetornoLiquidadoEmCartorio},
     {
         {"00", "00-Ocorrência aceita, liquidação em cartório"},
     }},
    {{toeRetornoRecebimentoInstrucaoSustarProtesto},
     {
         {"00", "00-Ocorrência aceita, sustação de protesto"},
     }},
    {{toeRetornoRegistroConfirmado},
     {
         {"00", "00-Ocorrência aceita, entrada confirmada"},
     }},
    {{toeRetornoVencimentoAlterado},
     {
         {"00", "00-Ocorrência aceita, vencimento alterado"},
     }},
    {{toeRetornoBaixadoInstAgencia},
     {
         {"00", "00-Ocorrência aceita, baixado cfe. instruções na agência"},
         {"14", "14-Titulo protestado"},
     }},
    {{toeRetornoAlteracaoDadosNovaEntrada},
     {
         {"H4", "H4-Alteração de Carteira"},
     }},
    {{toeRetornoEntradaEmCartorio},
     {
         {"G2", "G2-Título aceito: sem a assinatura do sacado"},
         {"G3", "G3-Título aceito: rasurado ou rasgado"},
         {"G4", "G4-Título aceito: falta título(agência cedente deverá enviá-lo)"},
         {"G6", "G6-Título aceito: sem endosso ou cedente irregular"},
         {"G7", "G7-Título aceito: valor por extenso diferente do valor numérico"},
     }},
    {{toeRetornoOcorrenciasDoSacado},
     {
         {"M2", "M2-Não reconhecimento da dívida pelo sacado"},
     }},
    {{toeRetornoRecebimentoInstrucaoProtestar},
     {
         {"A", "A-Aceito"},
         {"D", "D-Desprezado"},
     }},
    {{toeRetornoExclusaoENegativacaoPorOutrosMotivos},
     {
         {"N1", "N1-Decurso de Prazo"},
         {"N2", "N2-Determinação Judicial"},
         {"N3", "N3-Solicitação de Empresa Conveniada"},
         {"N4", "N4-Devolução de Comunicado pelos Correios"},
         {"N5", "N5-Diversos"},
     }},
    {{toeRetornoOcorrenciaInformacionalPorOutrosMotivos},
     {
         {"N4", "N4-Devolução de Comunicado pelos Correios"},
         {"N5", "N5-Diversos"},
     }},
    {{toeRetornoIntencaoDePagamento},
     {
         {"H5", "H5-Recebimento de liquidação fora da rede Sicredi - VLB Inferior - Via compensação"},
     }},
    {{toeRetornoEntradaRejeitaCEPIrregular},
     {
         {"48", "48-CEP irregular"},
     }},
    {{toeRetornoAlteracaoDadosRejeitados},
     {
         {"C5", "C5-Título rejeitado pela centralizadora"},
         {"C6", "C6-Título já liquidado"},
         {"C7", "C7-Título já baixado"},
         {"01", "01-Código do Banco inválido"},
         {"05", "05-Código da ocorrência não numérico"},
         {"08", "08-Nosso número inválido"},
         {"15", "15-Agência\\Carteira\\Conta\\nosso número inválidos"},
         {"28", "28-Não implementado"},
         {"29", "29-Valor do desconto maior/igual ao valor do título"},
         {"33", "33-Valor do abatimento inválido"},
         {"34", "34-Valor do abatimento maior/igual ao valor do título"},
         {"38", "38-Prazo para protesto inválido"},
         {"39", "39-Pedido de protesto não permitido para o título"},
         {"40", "40-Título com ordem de protesto emitido"},
         {"60", "60-Movimento para título não cadastrado"},
     }},
    {{toeRetornoBaixaRejeitada},
     {
         {"A1", "A1-Praça do sacado não cadastrada"},
         {"C5", "C5-Título rejeitado pela centralizadora"},
         {"C6", "C6-Título já liquidado"},
         {"C7", "C7-Título já baixado"},
         {"00", "00-Ocorrência aceita, baixa rejeitada"},
         {"07", "07-Agência\\Conta\\dígito inválidos"},
         {"08", "08-Nosso número inválido"},
         {"10", "10-Carteira inválida"},
         {"15", "15-Agência\\Carteira\\Conta\\nosso número inválidos"},
         {"40", "40-Título com ordem de protesto emitida"},
         {"60", "60-Movimento para título não cadastrado"},
     }},
    {{toeRetornoDebitoTarifas},
     {
         {"A9", "A9-Tarifa de manutenção de título vencido"},
         {"B1", "B1-Tarifa de baixa da carteira"},
         {"B2", "B2-Não implementado"},
         {"B3", "B3-Tarifa de registro de entrada do título"},
         {"E1", "E1-Não implementado"},
         {"F5", "F5-Tarifa de entrada na rede SICREDI"},
         {"S4", "S4-Tarifa de inclusão negativação"},
         {"S5", "S5-Tarifa de exclusão negativação"},
         {"03", "03-Tarifa de sustação"},
         {"04", "04-Tarifa de protesto"},
         {"08", "08-Tarifa de custas de protesto"},
     }},
    {{toeRetornoInstrucaoRejeitada},
     {
         {"A1", "A1-Praça do sacado não cadastrada"},
         {"A2", "A2-Tipo de cobrança do título divergente com a praça do sacado"},
         {"A4", "A4-Cedente não cadastrado ou possui CNPJ/CPF inválido"},
         {"A5", "A5-Sacado não cadastrado"},
         {"A6", "A6-Data da instrução/ocorrência inválida"},
         {"B4", "B4-Tipo de moeda inválido"},
         {"B5", "B5-Tipo de desconto/juros inválido"},
         {"B6", "B6-Mensagem padrão não cadastrada"},
         {"B7", "B7-Seu número inválido"},
         {"B8", "B8-Percentual de multa inválido"},
         {"B9", "B9-Valor ou percentual de juros inválido"},
         {"C4", "C4-Título ainda não foi confirmado pela centralizadora"},
         {"C5", "C5-Título rejeitado pela centralizadora"},
         {"C6", "C6-Título já liquidado"},
         {"C7", "C7-Título já baixado"},
         {"D2", "D2-Espécie de documento não permite protesto/negativação de título"},
         {"F3", "F3-Instrução inválida, este título está caucionado/descontado"},
         {"F7", "F7-Falta de comprovante de prestação de serviço"},
         {"F8", "F8-Nome do cedente incompleto/incorreto"},
         {"F9", "F9-CNPJ/CPF incompatível com o nome do sacado/sacador avalista"},
         {"G1", "G1-CNPJ/CPF do sacador incompatível com a espécie"},
         {"G5", "G5-Praça de pagamento incompatível com o endereço"},
         {"G8", "G8-Linha digitável maior que o valor do título"},
         {"G9", "G9-Tipo de endosso inválido"},
         {"H1", "H1-Nome do sacador incompleto/incorreto"},
         {"L3", "L3-Apresentante não aceita publicação de edital"},
         {"L4", "L4-Dados do sacado em branco ou inválido"},
         {"J8", "J8-Erro de preenchimento do título"},
         {"I9", "I9-Não previsto no manual"},
         {"K9", "K9-Título de outra jurisdição territorial"},
         {"A3", "A3-Cooperativa/agência depositária divergente: atualiza o cadastro de praças da Coop./agência beneficiária"},
         {"C8", "C8-Existe mesma instrução pendente de confirmação para este título"},
         {"C9", "C9-Instrução prévia de concessão de abatimento não existe ou não confirmada"},
         {"J3", "J3-Rua/Número inexistente no endereço"},
         {"D1", "D1-Título dentro do prazo de vencimento (em dia)"},
         {"K1", "K1-Título apresentado em duplicidade"},
         {"G4", "G4-Título aceito: Falta título (cooperativa/ag. beneficiária deverá enviá-lo)"},
         {"L6", "L6-Tipo de comando de instrução inválida para beneficiário pessoa física."},
         {"01", "01-Código do Banco inválido"},
         {"02", "02-Código do registro detalhe inválido"},
         {"03", "03-Código da ocorrência inválido"},
         {"04", "04-Código de ocorrência não permitida para a carteira"},
         {"05", "05-Código de ocorrência não numérico"},
         {"07", "07-Agência\\Conta\\dígito inválidos"},
         {"08", "08-Nosso número inválido"},
         {"10", "10-Carteira inválida"},
         {"15", "15-Agência\\Carteira\\Conta\\nosso número inválidos"},
         {"16", "16-Data de vencimento inválida"},
         {"17", "17-Data de vencimento anterior à data de emissão"},
         {"21", "21-Espécie do título inválida"},
         {"22", "22-Espécie não permitida para a carteira"},
         {"24", "24-Data de emissão inválida"},
         {"29", "29-Valor do desconto maior/igual ao valor do título"},
         {"31", "31-Concessão de desconto - existe desconto anterior"},
         {"33", "33-Valor do abatimento inválido"},
         {"34", "34-Valor do abatimento maior/igual ao valor do título"},
         {"36", "36-Concessão de abatimento - existe abatimento anterior"},
         {"38", "38-Prazo para protesto inválido"},
         {"39", "39-Pedido de protesto não permitido para o título"},
         {"40", "40-Título com ordem de protesto emitido"},
         {"41", "41-Pedido cancelamento/sustação sem instrução de protesto"},
         {"45", "45-Nome do sacado inválido"},
         {"46", "46-Tipo/número de inscrição do sacado inválidos"},
         {"47", "47-Endereço do sacado não informado"},
         {"60", "60-Movimento para título não cadastrado"},
     }},
    {{toeRetornoLiquidado},
     {
         {"A8", "A8-Recebimento da liquidação fora da rede Sicredi - via compensação eletrônica"},
         {"C7", "C7-Título já baixado"},
         {"H5", "H5-Recebimento de liquidação fora da rede Sicredi - VLB Inferior - Via compensação"},
         {"H6", "H6-Recebimento de liquidação fora da rede Sicredi - VLB Superior - Via compensação"},
         {"H8", "H8-Recebimento de liquidação fora da rede Sicredi - Contingência Via Compe"},
         {"X1", "X1-Regularização centralizadora - Rede Sicredi"},
         {"X2", "X2-Regularização centralizadora - Compensação"},
         {"X3", "X3-Regularização centralizadora - Banco correspondente"},
         {"X4", "X4-Regularização centralizadora - VLB Inferior - via Compensação"},
         {"X5", "X5-Regularização centralizadora - VLB Superior - via Compensação"},
         {"X0", "X0-Pago com cheque"},
         {"X6", "X6-Pago com cheque - bloqueado 24 horas"},
         {"X7", "X7-Pago com cheque - bloqueado 48 horas"},
         {"X8", "X8-Pago com cheque - bloqueado 72 horas"},
         {"X9", "X9-Pago com cheque - bloqueado 96 horas"},
         {"XA", "XA-Pago com cheque - bloqueado 120 horas"},
         {"XB", "XB-Pago com cheque - bloqueado 144 horas"},
         {"C6", "C6-Título já Liquidado"},
         {"00", "00-Ocorrência aceita, liquidação normal"},
     }},
    {{toeRetornoLiquidadoAposBaixaOuNaoRegistro},
     {
         {"A8", "A8-Recebimento da liquidação fora da rede Sicredi - via compensação eletrônica"},
         {"C6", "C6-Título já liquidado"},
         {"H5", "H5-Recebimento de liquidação fora da rede Sicredi - VLB Inferior - via compensação"},
         {"H6", "H6-Recebimento de liquidação fora da rede Sicredi - VLB Superior - via compensação"},
         {"H8", "H8-Recebimento de liquidação fora da rede Sicredi - Contingência via compe"},
         {"C7", "C7-Título já baixado"},
         {"00", "00-Ocorrência aceita, liquidação após baixa"},
     }},
    {{toeRetornoRegistroRecusado},
     {
         {"A1", "A1-Praça do sacado não cadastrada"},
         {"A2", "A2-Tipo de cobrança do título divergente com a praça do sacado"},
         {"A3", "A3-Agência depositária divergente: atualiza o cadastro de praças da agência cedente"},
         {"A4", "A4-Beneficiário não cadastrado ou possui CNPJ/CPF inválido (Título emitido contendo Sacado e Emitente iguais)"},
         {"B4", "B4-Tipo de moeda inválido"},
         {"B5", "B5-Tipo de desconto/juros inválido"},
         {"B6", "B6-Mensagem padrão não cadastrada"},
         {"B7", "B7-Seu número inválido"},
         {"B8", "B8-Percentual de multa inválido"},
         {"B9", "B9-Valor ou percentual de juros inválido"},
         {"C5", "C5-Título rejeitado pela centralizadora"},
         {"C6", "C6-Título já liquidado"},
         {"D5", "D5-Quantidade inválida no pedido de bloquetos pré-impressos da cobrança sem registro"},
         {"D7", "D7-Cidade ou Estado do sacado não informado"},
         {"F6", "F6-Nosso número/Número da parcela fora de sequência - total de parcelas inválido"},
         {"H7", "H7-Espécie de documento necessita cedente ou avalista PJ"},
         {"H9", "H9-Dados do título não conferem com disquete"},
         {"I1", "I1-Sacado e sacador avalista são a mesma pessoa"},
         {"I2", "I2-Aguardar um dia útil após o vencimento para protestar"},
         {"I3", "I3-Data do vencimento rasurada"},
         {"I4", "I4-Vencimento - extenso não confere com número"},
         {"I5", "I5-Falta data de vencimento no título"},
         {"I6", "I6-DM/DMI sem comprovante autenticado ou declaração"},
         {"I7", "I7-Comprovante ilegível para conferência e microfilmagem"},
         {"I8", "I8-Nome solicitado não confere com emitente ou sacado"},
         {"I9", "I9-Confirmar se são 2 emitentes. Se sim, indicar os dados dos 2"},
         {"J1", "J1-Endereço do sacado igual ao do sacador ou do portador"},
         {"J2", "J2-Endereço do apresentante incompleto ou não informado"},
         {"J3", "J3-Rua/número inexistente no endereço"},
         {"J4", "J4-Falta endossodo favorecido para o apresentante"},
         {"J5", "J5-Data da emissão rasurada"},
         {"J6", "J6-Falta assinatura do sacador do título"},
         {"J7", "J7-Nome do apresentante não informado/incompleto/incorreto"},
         {"J8", "J8-Erro de preenchimento do título"},
         {"J9", "J9-Título com direito de regresso vencido"},
         {"K1", "K1-Título apresentado em duplicidade"},
         {"K2", "K2-Título ja protestado"},
         {"K3", "K3-Letra de cambio vencida - falta aceite do sacado"},
         {"K4", "K4-Falta declaração do saldo assinada no título"},
         {"K5", "K5-Contrato de cambio - Falta conta gráfica"},
         {"K6", "K6-Ausência do documento físico"},
         {"K7", "K7-Sacado falecido"},
         {"K8", "K8-Sacado apresentou quitação do título"},
         {"K9", "K9-Título de outra jurisdição territorial"},
         {"L1", "L1-Título com emissão anterior a concordata do sacado"},
         {"L2", "L2-Sacado consta na lista de falência"},
         {"L3", "L3-Apresentante não aceita publicação de edital"},
         {"L4", "L4-Dados do sacado em branco ou inválido"},
         {"C1", "C1-Data limite para concessão de desconto inválida"},
         {"C2", "C2-Aceite do título inválido"},
         {"C3", "C3-Campo alterado na instrução “31 – alteração de outros dados” inválido"},
         {"C4", "C4-Título ainda não foi confirmado pela centralizadora"},
         {"C7", "C7-Título já baixado"},
         {"C8", "C8-Existe mesma instrução pendente de confirmação para este título"},
         {"C9", "C9-Instrução prévia de concessão de abatimento não existe ou não confirmada"},
         {"A6", "A6-Data da instrução/ocorrência inválida"},
         {"L7", "L7-Não permitido cadastro de boleto com negativação automática e protesto automático simultaneamente"},
         {"D9", "D9-Registro mensagem para título não cadastrado"},
         {"02", "02-Código do registro detalhe inválido"},
         {"03", "03-Código da ocorrência inválido"},
         {"04", "04-Código da ocorrência não permitida para a carteira"},
         {"05", "05-Código de ocorrência não numérico"},
         {"08", "08-Nosso número inválido"},
         {"09", "09-Nosso número duplicado"},
         {"10", "10-Carteira inválida"},
         {"16", "16-Data de vencimento inválida"},
         {"18", "18-Vencimento fora do prazo de operação"},
         {"20", "20-Valor do título inválido"},
         {"21", "21-Espécie do título inválida"},
         {"22", "22-Espécie não permitida para a carteira"},
         {"24", "24-Data de emissão inválida"},
         {"38", "38-Prazo para protesto inválido"},
         {"44", "44-Agência cedente não prevista"},
         {"45", "45-Nome do sacado inválido"},
         {"46", "46-Tipo/número de inscrição do sacado inválidos"},
         {"47", "47-Endereco do sacado não informado"},
         {"48", "48-CEP inválido"},
         {"49", "49-Número de Inscrição do sacador/avalista inválido"},
         {"50", "50-Sacador/avalista não informado"},
         {"63", "63-Entrada para título já cadastrado"},
     }},
    {{toeRetornoEntradaDeNegativacaoRejeitada, toeRetornoExlusaoDeNegativacaoRejeitada},
     {
         {"S1", "S1 – Rejeitado pela empresa de negativação parceira."},
     }},
};

// Only c240 selects the CNAB 240 codes. Every other layout value gets the CNAB 400 arrays in
// returnCodes and ReasonTextByCode and the non-240 code in RemittanceCommand.
bool cnab240(TZERuLayoutRemessa layout) { return layout == TZERuLayoutRemessa::c240; }

/// The layout's own codes first, then those both layouts share.
banks::ReturnCodes returnCodes(TZERuLayoutRemessa layout)
{
    if (cnab240(layout))
        return {return240, returnCommon};
    // Any layout other than c240 ends here, with return400 as its own array.
    return {return400, returnCommon};
}

/// The text of `reason` in the first list naming `kind` that has it; null when none has it.
/// `listed` tells whether any list names the kind.
const char* findReason(std::span<const ReasonList> lists, TZERuOccurrenceType kind, const QString& reason,
                       bool& listed)
{
    // Cleared first, so a call that finds no list naming the kind reports false whatever the
    // caller's variable held before.
    listed = false;
    for (const ReasonList& list : lists) {
        // Lists match by membership. The first reasons240 list names four kinds, so it serves each
        // of them alike.
        if (std::find(list.kinds.begin(), list.kinds.end(), kind) == list.kinds.end())
            continue;
        // Set before the reason is looked up, so a kind named only by lists that lack this reason
        // still counts as listed. In reasons240, toeRetornoBaixado with "05" misses the write-off
        // list (09 to 15) and finds "05 - Compensação convencional" in the settlement list. With
        // "20", neither list has it, so null comes back with listed true.
        listed = true;
        // A hit ends the search at once. A miss goes on to the next list that names the kind.
        if (const char* text = reasonText(list, reason))
            return text;
    }
    return nullptr;
}

} // namespace

// Every lookup reads Layout() at the time of the call. For code 7, return400 gives
// toeRetornoIntencaoDePagamento while return240 gives
// toeRetornoRecebimentoInstrucaoConcederDesconto.
TZERuOccurrenceType TZERuBancoSicredi::OccurrenceFromReturnCode(int code)
{
    return returnCodes(Layout()).kindOf(code);
}

QString TZERuBancoSicredi::OccurrenceToReturnCode(TZERuOccurrenceType kind)
{
    // Searches the same layout-chosen pair of arrays as OccurrenceFromReturnCode, in the other
    // direction: kind to code.
    return returnCodes(Layout()).codeOf(kind);
}

QString TZERuBancoSicredi::OccurrenceText(TZERuOccurrenceType kind)
{
    // UnknownOccurrenceText is handed over as the text to use for a kind these arrays give no
    // text.
    return returnCodes(Layout()).textAsRead(kind, UnknownOccurrenceText);
}

TZERuOccurrenceType TZERuBancoSicredi::OccurrenceFromRemittanceCode(int code)
{
    // The layout is not consulted: both layouts share remittanceCodes and the toeRemessaRegistrar
    // default.
    return remittanceKind(remittanceCodes, code, toeRemessaRegistrar);
}

QString TZERuBancoSicredi::RemittanceCommand(TZERuOccurrenceType kind)
{
    // The layout flag chooses between the two codes of each entry; "01" is handed over for a kind
    // with no entry.
    return remittanceCommand(remittanceCommands, kind, cnab240(Layout()), QStringLiteral("01"));
}

// The layout's reason lists are tried first. Only when none gives a text is one built from the
// code itself. The built text depends on the layout, the kind and, in CNAB 400, whether any list
// names the kind. So one unknown code can come back in several ways.
QString TZERuBancoSicredi::ReasonTextByCode(TZERuOccurrenceType kind, const QString& reason)
{
    const bool c240 = cnab240(Layout());
    // findReason overwrites this. Its value later chooses between the two CNAB 400 fallback texts.
    bool listed = false;
    // The CNAB 240 array is wrapped in std::span so both arms of the conditional share one type;
    // reasons400 converts to it.
    if (const char* text = findReason(c240 ? std::span<const ReasonList>(reasons240) : reasons400, kind, reason, listed))
        return tableText(text);
    // Pads a one-character reason with a leading zero, so "5" becomes "05" in the built text.
    const QString code = padLeft(reason, 2, u'0');
    if (c240) {
        // A lettered code the rejection lists do not know has no text at all.
        const bool rejection = kind == toeRetornoAlteracaoDadosRejeitados || kind == toeRetornoInstrucaoRejeitada
                               || kind == toeRetornoRegistroConfirmado || kind == toeRetornoRegistroRecusado;
        // In CNAB 240, a reason that is not a number on one of the four kinds in the first
        // reasons240 list gets an empty text. "Z1" on a refused entry yields "", while "65" on the
        // same kind yields "65 - Outros motivos". "Z1" on a settlement that no list has a text for
        // yields "Z1 - Outros motivos".
        if (rejection && !isNumber(reason))
            return {};
        return code + QStringLiteral(" - Outros motivos");
    }
    const bool negativacao =
        kind == toeRetornoEntradaDeNegativacaoRejeitada || kind == toeRetornoExlusaoDeNegativacaoRejeitada;
    // In CNAB 400, "Outros Motivos" is used for kinds some list names. An unlisted kind, or either
    // negativação rejection although both are listed, gets "Motivos não identificados".
    // toeRetornoLiquidado with "Z9" gives "Z9 - Outros Motivos", and toeRetornoBaixaPorProtesto,
    // named by no CNAB 400 list, with "01" gives "01 - Motivos não identificados". A negativação
    // rejection with "S2" also gives "S2 - Motivos não identificados".
    return code + (listed && !negativacao ? QStringLiteral(" - Outros Motivos") : QStringLiteral(" - Motivos não identificados"));
}

} // namespace zedmar

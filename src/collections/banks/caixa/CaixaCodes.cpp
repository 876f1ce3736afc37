// Caixa's occurrence, command, reason and settlement channel codes, as its manuals list them
// for each layout.

#include "collections/banks/caixa/BancoCaixa.h"
#include "collections/banks/BankRecords.h"
#include "collections/boleto/BankCodes.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

namespace {

// Maps each two-digit CNAB 240 return code to an occurrence kind and its printed text. The codes
// skip values (there are no 10, 11 or 15 to 18), so a code outside the list goes to the fallback
// that returns() sets. Code 17 is not listed here; OccurrenceFromReturnCode handles it before this
// table is searched.
const ReturnCode return240[] = {
    {"01", toeRetornoSolicitacaoImpressaoTituloConfirmada, "01-Solicitação de Impressão de Títulos Confirmada"},
    {"02", toeRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {"03", toeRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {"04", toeRetornoTransferenciaCarteiraEntrada, "04-Transferência de Carteira/Entrada"},
    {"05", toeRetornoTransferenciaCarteiraBaixa, "05-Transferência de Carteira/Baixa"},
    {"06", toeRetornoLiquidado, "06-Liquidação"},
    {"07", toeRetornoRecebimentoInstrucaoConcederDesconto, "07-Confirmação do Recebimento da Instrução de Desconto"},
    {"08", toeRetornoRecebimentoInstrucaoCancelarDesconto, "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {"09", toeRetornoBaixado, "09-Baixa"},
    {"12", toeRetornoRecebimentoInstrucaoConcederAbatimento, "12-Confirmação Recebimento Instrução de Abatimento"},
    {"13", toeRetornoRecebimentoInstrucaoCancelarAbatimento, "13-Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {"14", toeRetornoRecebimentoInstrucaoAlterarVencimento, "14-Confirmação Recebimento Instrução Alteração de Vencimento"},
    {"19", toeRetornoRecebimentoInstrucaoProtestar, "19-Confirmação Recebimento Instrução de Protesto"},
    {"20", toeRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {"23", toeRetornoEncaminhadoACartorio, "23-Remessa a Cartório"},
    {"24", toeRetornoRetiradoDeCartorio, "24-Retirada de Cartório"},
    {"25", toeRetornoBaixaPorProtesto, "25-Protestado e Baixado (Baixa por ter sido protestado)"},
    {"26", toeRetornoInstrucaoRejeitada, "26-Instrução Rejeitada"},
    {"27", toeRetornoAlteracaoUsoCedente, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {"28", toeRetornoDebitoTarifas, "28-Débito de Tarifas/Custas"},
    {"30", toeRetornoAlteracaoOutrosDadosRejeitada, "30-Alteração de Dados Rejeitada"},
    {"35", toeRetornoConfirmacaoInclusaoBancoSacado, "35-Confirmação de Inclusão Banco de Sacado"},
    {"36", toeRetornoConfirmacaoAlteracaoBancoSacado, "36-Confirmação de Alteração Banco de Sacado"},
    {"37", toeRetornoConfirmacaoExclusaoBancoSacado, "37-Confirmação de Exclusão Banco de Sacado"},
    {"38", toeRetornoEmissaoBloquetoBancoSacado, "38-Emissão de Bloquetos de Banco de Sacado"},
    {"39", toeRetornoManutencaoSacadoRejeitada, "39-Manutenção de Sacado Rejeitada"},
    {"40", toeRetornoEntradaTituloBancoSacadoRejeitada, "40-Entrada de Título via Banco de Sacado Rejeitada"},
    {"41", toeRetornoManutencaoBancoSacadoRejeitada, "41-Manutenção de Banco de Sacado Rejeitada"},
    {"44", toeRetornoBaixaOuLiquidacaoEstornada, "44-Estorno de Baixa / Liquidação"},
    {"45", toeRetornoRecebimentoInstrucaoAlterarDados, "45-Alteração de Dados"},
    {"46", toeRetornoLiquidadoOnLine, "46-Liquidação On-line"},
    {"47", toeRetornoEstornoLiquidacaoOnLine, "47-Estorno de Liquidação On-line"},
    {"51", toeRetornoTituloDDAReconhecidoPagador, "51-Título DDA Reconhecido pelo Sacado"},
    {"52", toeRetornoTituloDDANaoReconhecidoPagador, "52-Título DDA Não Reconhecido pelo Sacado"},
    {"53", toeRetornoTituloDDARecusadoCIP, "53-Título DDA Recusado pela CIP"},
    {"61", toeRetornoConfirmacaoAlteracaoValorNominal, "61-Confirmação de Alteração do Valor Nominal do Título"},
    {"62", toeRetornoConfirmacaoAlteracaoValorPercentualMinimoMaximo, "62-Confirmação de Alteração do Valor/Percentual Mínimo/Máximo"},
};

// Maps the CNAB 400 return codes, which use a different numbering for many of the same kinds. For
// example, toeRetornoLiquidado is "21" here but "06" in return240, toeRetornoRegistroRecusado is
// "99" here but "03" there, and toeRetornoAlteracaoUsoCedente is "06" here but "27" there.
// Layout() therefore decides both the code a kind is written as and the kind a code is read as.
const ReturnCode return400[] = {
    {"01", toeRetornoRegistroConfirmado, "01-Entrada Confirmada"},
    {"02", toeRetornoBaixaManualConfirmada, "02-Baixa Manual Confirmada"},
    {"03", toeRetornoAbatimentoConcedido, "03-Abatimento Concedido"},
    {"04", toeRetornoAbatimentoCancelado, "04-Abatimento Cancelado"},
    {"05", toeRetornoVencimentoAlterado, "05-Vencimento Alterado"},
    {"06", toeRetornoAlteracaoUsoCedente, "06-Uso da Empresa Alterado"},
    {"07", toeRetornoPrazoProtestoAlterado, "07-Prazo de Protesto Alterado"},
    {"08", toeRetornoPrazoDevolucaoAlterado, "08-Prazo de Devolução Alterado"},
    {"09", toeRetornoDadosAlterados, "09-Alteração Confirmada"},
    {"10", toeRetornoAlteracaoReemissaoBloquetoConfirmada, "10-Alteração com Reemissão de Bloqueto Confirmada"},
    {"11", toeRetornoAlteracaoOpcaoProtestoParaDevolucaoConfirmada, "11-Alteração da Opção de Protesto para Devolução Confirmada"},
    {"12", toeRetornoAlteracaoOpcaoDevolucaoParaProtestoConfirmada, "12-Alteração da Opção de Devolução para Protesto Confirmada"},
    {"20", toeRetornoTituloEmSer, "20-Em Ser"},
    {"21", toeRetornoLiquidado, "21-Liquidação"},
    {"22", toeRetornoLiquidadoEmCartorio, "22-Liquidação em Cartório"},
    {"23", toeRetornoBaixadoPorDevolucao, "23-Baixa por Devolução"},
    {"25", toeRetornoBaixaPorProtesto, "25-Baixa por Protesto"},
    {"26", toeRetornoEncaminhadoACartorio, "26-Título Enviado para Cartório"},
    {"27", toeRetornoProtestoSustado, "27-Sustação de Protesto"},
    {"28", toeRetornoEstornoProtesto, "28-Estorno de Protesto"},
    {"29", toeRetornoProtestoOuSustacaoEstornado, "29-Estorno de Sustação de Protesto"},
    {"30", toeRetornoRecebimentoInstrucaoAlterarDados, "30-Alteração de Título"},
    {"31", toeRetornoTarifaDeManutencaoDeTitulosVencidos, "31-Tarifa sobre Título Vencido"},
    {"32", toeRetornoOutrasTarifasAlteracao, "32-Outras Tarifas de Alteração"},
    {"33", toeRetornoEstornoBaixaLiquidacao, "33-Estorno de Baixa / Liquidação"},
    {"34", toeRetornoDebitoTarifas, "34-Tarifas Diversas"},
    {"99", toeRetornoRegistroRecusado, "99-Rejeição do Título"},
};

// The command of the CNAB 240 segments; every other kind, registration included, is "01".
const RemittanceCommand commands240[] = {
    {toeRemessaBaixar, "02", "02"},
    {toeRemessaConcederAbatimento, "04", "04"},
    {toeRemessaCancelarAbatimento, "05", "05"},
    {toeRemessaConcederDesconto, "07", "07"},
    {toeRemessaCancelarDesconto, "08", "08"},
    {toeRemessaAlterarVencimento, "06", "06"},
    {toeRemessaProtestar, "09", "09"},
    {toeRemessaCancelarInstrucaoProtestoBaixa, "10", "10"},
    {toeRemessaCancelarInstrucaoProtesto, "11", "11"},
    {toeRemessaDispensarJuros, "13", "13"},
    {toeRemessaAlterarNomeEnderecoSacado, "31", "31"},
    {toeRemessaAlterarValorTitulo, "47", "47"},
    {toeRemessaAlterarJurosEMora, "12", "12"},
    {toeRemessaAlterarValorPercentualMulta, "14", "14"},
    {toeRemessaDispensarCobrancaDeMulta, "15", "15"},
    {toeRemessaAlterarValorDataDeDesconto, "16", "16"},
    {toeRemessaNaoConcederDesconto, "17", "17"},
    {toeRemessaAlterarValorDeAbatimento, "18", "18"},
    {toeRemessaAlterarDadosPagador, "37", "37"},
    {toeRemessaAlterarDadosRateioDeCredito, "33", "33"},
    {toeRemessaPedidoDeCancelamentoDadosDoRateioDeCredito, "34", "34"},
};

// The CNAB 400 detail's own commands; every other kind is "01" (entry of a title).
const RemittanceCommand commands400[] = {
    {toeRemessaBaixar, "02", "02"},
    {toeRemessaConcederAbatimento, "03", "03"},
    {toeRemessaCancelarAbatimento, "04", "04"},
    {toeRemessaAlterarVencimento, "05", "05"},
    {toeRemessaAlterarUsoEmpresa, "06", "06"},
    {toeRemessaAlterarPrazoProtesto, "07", "07"},
    {toeRemessaAlterarPrazoDevolucao, "08", "08"},
    {toeRemessaAlterarOutrosDados, "09", "09"},
    {toeRemessaAlterarDadosEmissaoBloqueto, "10", "10"},
    {toeRemessaAlterarProtestoDevolucao, "11", "11"},
    {toeRemessaAlterarDevolucaoProtesto, "12", "12"},
    {toeRemessaAlterarValorTitulo, "13", "13"},
};

// Command 48 reads back as a change of the minimum amount, which is written as "01".
const RemittanceCode fromRemittance[] = {
    {"02", toeRemessaBaixar},
    {"04", toeRemessaConcederAbatimento},
    {"05", toeRemessaCancelarAbatimento},
    {"06", toeRemessaAlterarVencimento},
    {"07", toeRemessaConcederDesconto},
    {"08", toeRemessaCancelarDesconto},
    {"09", toeRemessaProtestar},
    {"10", toeRemessaCancelarInstrucaoProtestoBaixa},
    {"11", toeRemessaCancelarInstrucaoProtesto},
    {"12", toeRemessaAlterarJurosEMora},
    {"13", toeRemessaDispensarJuros},
    {"14", toeRemessaAlterarValorPercentualMulta},
    {"15", toeRemessaDispensarCobrancaDeMulta},
    {"16", toeRemessaAlterarValorDataDeDesconto},
    {"17", toeRemessaNaoConcederDesconto},
    {"18", toeRemessaAlterarValorDeAbatimento},
    {"31", toeRemessaAlterarNomeEnderecoSacado},
    {"33", toeRemessaAlterarDadosRateioDeCredito},
    {"34", toeRemessaPedidoDeCancelamentoDadosDoRateioDeCredito},
    {"37", toeRemessaAlterarDadosPagador},
    {"47", toeRemessaAlterarValorTitulo},
    {"48", toeRemessaAlterarValorMinimo},
};

// Lists with a fallback: a code they do not name is "NN - Outros Motivos".
const ReasonList reasons240[] = {
    {{toeRetornoAlteracaoOutrosDadosRejeitada, toeRetornoInstrucaoRejeitada, toeRetornoRegistroConfirmado, toeRetornoRegistroRecusado},
     {
         {"01", "01-Código do Banco Inválido"},
         {"02", "02-Código do Registro Inválido"},
         {"03", "03-Código do Segmento Inválido"},
         {"04", "04-Código do Movimento não Permitido p/ Carteira"},
         {"05", "05-Código do Movimento Inválido"},
         {"06", "06-Tipo Número Inscrição Cedente Inválido"},
         {"07", "07-Agencia/Conta/DV Inválidos"},
         {"08", "08-Nosso Número Inválido"},
         {"09", "09-Nosso Número Duplicado"},
         {"10", "10-Carteira Inválida"},
         {"11", "11-Data de Geração Inválida"},
         {"12", "12-Tipo de Documento Inválido"},
         {"13", "13-Identif. Da Emissão do Bloqueto Inválida"},
         {"14", "14-Identif. Da Distribuição do Bloqueto Inválida"},
         {"15", "15-Características Cobrança Incompatíveis"},
         {"16", "16-Data de Vencimento Inválida"},
         {"17", "17-Data de Vencimento Anterior a Data de Emissão"},
         {"18", "18-Vencimento fora do prazo de operação"},
         {"19", "19-Título a Cargo de Bco Correspondentes c/ Vencto Inferior a XX Dias"},
         {"20", "20-Valor do Título Inválido"},
         {"21", "21-Espécie do Título Inválida"},
         {"22", "22-Espécie do Título Não Permitida para a Carteira"},
         {"23", "23-Aceite Inválido"},
         {"24", "24-Data da Emissão Inválida"},
         {"25", "25-Data da Emissão Posterior a Data de Entrada"},
         {"26", "26-Código de Juros de Mora Inválido"},
         {"27", "27-Valor/Taxa de Juros de Mora Inválido"},
         {"28", "28-Código do Desconto Inválido"},
         {"29", "29-Valor do Desconto Maior ou Igual ao Valor do Título"},
         {"30", "30-Desconto a Conceder Não Confere"},
         {"31", "31-Concessão de Desconto - Já Existe Desconto Anterior"},
         {"32", "32-Valor do IOF Inválido"},
         {"33", "33-Valor do Abatimento Inválido"},
         {"34", "34-Valor do Abatimento Maior ou Igual ao Valor do Título"},
         {"35", "35-Valor Abatimento a Conceder Não Confere"},
         {"36", "36-Concessão de Abatimento - Já Existe Abatimento Anterior"},
         {"37", "37-Código para Protesto Inválido"},
         {"38", "38-Prazo para Protesto Inválido"},
         {"39", "39-Pedido de Protesto Não Permitido para o Título"},
         {"40", "40-Título com Ordem de Protesto Emitida"},
         {"41", "41-Pedido Cancelamento/Sustação p/ Títulos sem Instrução Protesto"},
         {"42", "42-Código para Baixa/Devolução Inválido"},
         {"43", "43-Prazo para Baixa/Devolução Inválido"},
         {"44", "44-Código da Moeda Inválido"},
         {"45", "45-Nome do Sacado Não Informado"},
         {"46", "46-Tipo/Número de Inscrição do Sacado Inválidos"},
         {"47", "47-Endereço do Sacado Não Informado"},
         {"48", "48-CEP Inválido"},
         {"49", "49-CEP Sem Praça de Cobrança (Não Localizado)"},
         {"50", "50-CEP Referente a um Banco Correspondente"},
         {"51", "51-CEP incompatível com a Unidade da Federação"},
         {"52", "52-Unidade da Federação Inválida"},
         {"53", "53-Tipo/Número de Inscrição do Sacador/Avalista Inválidos"},
         {"54", "54-Sacador/Avalista Não Informado"},
         {"55", "55-Nosso número no Banco Correspondente Não Informado"},
         {"56", "56-Código do Banco Correspondente Não Informado"},
         {"57", "57-Código da Multa Inválido"},
         {"58", "58-Data da Multa Inválida"},
         {"59", "59-Valor/Percentual da Multa Inválido"},
         {"60", "60-Movimento para Título Não Cadastrado. Erro genérico para as situações:\r\n\"Cedente não cadastrado\" ou\r\n\"Agência Cedente não cadastrada ou desativada\""},
         {"61", "61-Alteração da Agência Cobradora/DV Inválida"},
         {"62", "62-Tipo de Impressão Inválido"},
         {"63", "63-Entrada para Título já Cadastrado"},
         {"64", "64-Entrada Inválida para Cobrança Caucionada"},
         {"65", "65-CEP do Sacado não encontrado"},
         {"66", "66-Agencia Cobradora não encontrada"},
         {"67", "67-Agencia Cedente não encontrada"},
         {"68", "68-Movimentação inválida para título"},
         {"69", "69-Alteração de dados inválida"},
         {"70", "70-Apelido do cliente não cadastrado"},
         {"71", "71-Erro na composição do arquivo"},
         {"72", "72-Lote de serviço inválido"},
         {"73", "73-Código do Cedente inválido"},
         {"74", "74-Cedente não pertencente a Cobrança Eletrônica"},
         {"75", "75-Nome da Empresa inválido"},
         {"76", "76-Nome do Banco inválido"},
         {"77", "77-Código da Remessa inválido"},
         {"78", "78-Data/Hora Geração do arquivo inválida"},
         {"79", "79-Número Sequencial do arquivo inválido"},
         {"80", "80-Versão do Lay out do arquivo inválido"},
         {"81", "81-Literal REMESSA-TESTE - Válido só p/ fase testes"},
         {"82", "82-Literal REMESSA-TESTE - Obrigatório p/ fase testes"},
         {"83", "83-Tp Número Inscrição Empresa inválido"},
         {"84", "84-Tipo de Operação inválido"},
         {"85", "85-Tipo de serviço inválido"},
         {"86", "86-Forma de lançamento inválido"},
         {"87", "87-Número da remessa inválido"},
         {"88", "88-Número da remessa menor/igual remessa anterior"},
         {"89", "89-Lote de serviço divergente"},
         {"90", "90-Número sequencial do registro inválido"},
         {"91", "91-Erro seq de segmento do registro detalhe"},
         {"92", "92-Cod movto divergente entre grupo de segm"},
         {"93", "93-Qtde registros no lote inválido"},
         {"94", "94-Qtde registros no lote divergente"},
         {"95", "95-Qtde lotes no arquivo inválido"},
         {"96", "96-Qtde lotes no arquivo divergente"},
         {"97", "97-Qtde registros no arquivo inválido"},
         {"98", "98-Qtde registros no arquivo divergente"},
         {"99", "99-Código de DDD inválido"},
     }},
    {{toeRetornoLiquidado, toeRetornoBaixado},
     {
         {"02", "02-Casa Lotérica"},
         {"03", "03-Agências CAIXA"},
         {"04", "04-Compensação Eletrônica"},
         {"05", "05-Compensação Convencional"},
         {"06", "06-Internet Banking"},
         {"07", "07-Correspondente Bancário"},
         {"08", "08-Em Cartório"},
         {"09", "09-Comandada Banco"},
         {"10", "10-Comandada Cliente via Arquivo"},
         {"11", "11-Comandada Cliente On-line"},
         {"12", "12-Decurso Prazo - Cliente"},
         {"13", "13-Decurso Prazo - Banco"},
         {"14", "14-Protestado"},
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
         {"12", "12-Redisponibilização de Arquivo Retorno Eletrônico"},
         {"13", "13-Tarifa Sobre Registro Cobrada na Baixa/Liquidação"},
         {"14", "14-Tarifa Sobre Reapresentação Automática"},
         {"15", "15-Banco de Sacados"},
         {"16", "16-Tarifa Sobre Informações Via Fax"},
         {"17", "17-Entrega Aviso Disp Bloqueto via e-amail ao sacado (s/ emissão Bloqueto)"},
         {"18", "18-Emissão de Bloqueto Pré-impresso CAIXA matricial"},
         {"19", "19-Emissão de Bloqueto Pré-impresso CAIXA A4"},
         {"20", "20-Emissão de Bloqueto Padrão CAIXA"},
         {"21", "21-Emissão de Bloqueto/Carnê"},
         {"31", "31-Emissão de Aviso de Vencido"},
         {"42", "42-Alteração cadastral de dados do título - sem emissão de aviso"},
         {"45", "45-Emissão de 2ª via de Bloqueto Cobrança Registrada"},
     }},
};

// Holds CNAB 400 reasons only for liquidated and written-off titles. It lists fewer channels than
// the 240 list: there is no 05 and nothing past 11. A 400 liquidation with reason 5 or 12
// therefore reaches the "Outros Motivos" fallback in ReasonTextByNumber, while in 240 the same
// numbers have their own text.
const ReasonList reasons400[] = {
    {{toeRetornoLiquidado, toeRetornoBaixado},
     {
         {"02", "02-Unidade Lotérica"},
         {"03", "03-Agências CAIXA"},
         {"04", "04-Compensação Eletrônica"},
         {"06", "06-Internet Banking"},
         {"07", "07-Correspondente CAIXAqui"},
         {"08", "08-Em Cartório"},
         {"09", "09-Comandada Banco"},
         {"10", "10-Comandada Cliente via Arquivo"},
         {"11", "11-Comandada Cliente On-line"},
     }},
};

// Lists without a fallback: a code they do not name has no text.
const ReasonList reasons400Closed[] = {
    {{toeRetornoRegistroRecusado},
     {
         {"01", "Remessa sem registro tipo 0"},
         {"02", "Identificação inválida da Empresa na CAIXA"},
         {"03", "Número Inválido da Remessa"},
         {"04", "Beneficiário não pertence a Cobrança Eletrônica"},
         {"05", "Código da Remessa Inválido"},
         {"06", "Literal da Remessa Inválido"},
         {"07", "Código de Serviço Inválido"},
         {"08", "Literal de Serviço Inválido"},
         {"09", "Código do Banco Inválido"},
         {"10", "Nome do Banco Inválido"},
         {"11", "Data de gravação Inválida"},
         {"12", "Número de Remessa já Processada"},
         {"13", "Tipo de registro esperado Inválido"},
         {"14", "Tipo de Ocorrência Inválido"},
         {"15", "Literal Remessa Inválida para fase de Testes"},
         {"16", "Identificação da empresa no Registro tipo 0 difere da identificação no Registro Tipo 1"},
         {"17", "Identificação na CAIXA inválida (Nosso Número)"},
         {"18", "Código da Carteira inválido"},
         {"19", "Número seqüencial do Registro Inválido"},
         {"20", "Tipo de Inscrição da empresa Inválido"},
         {"21", "Número de Inscrição da empresa Inválido"},
         {"22", "Literal REM.TST válida somente para a fase de Testes"},
         {"23", "Taxa de Comissão de Permanência Inválida"},
         {"24", "Nosso Número inválido para Cobrança Registrada emissão Beneficiário (14)"},
         {"25", "Dígito do Nosso Número não confere"},
         {"26", "Data de vencimento inválida"},
         {"27", "Valor do título inválido"},
         {"28", "Espécie de título Inválida"},
         {"29", "Código de Aceite Inválido"},
         {"30", "Data de emissão do título inválida"},
         {"31", "Instrução de Cobrança 1 Inválida"},
         {"32", "Instrução de Cobrança 2 Inválida"},
         {"33", "Instrução de Cobrança 3 Inválida"},
         {"34", "Valor de Juros Inválido"},
         {"35", "Data do Desconto Inválida"},
         {"36", "Valor do Desconto Inválido"},
         {"37", "Valor do IOF Inválido"},
         {"38", "Valor do Abatimento Inválido"},
         {"39", "Tipo de Inscrição do Pagador Inválido"},
         {"40", "Número de Inscrição do Pagador Inválido"},
         {"41", "Número de Inscrição do Pagador obrigatório"},
         {"42", "Nome do Pagador obrigatório"},
         {"43", "Endereço do Pagador obrigatório"},
         {"44", "CEP do Pagador Inválido"},
         {"45", "Cidade do Pagador obrigatório"},
         {"46", "Estado do Pagador obrigatório"},
         {"47", "Data da multa inválida"},
         {"48", "Valor da multa inválido"},
         {"49", "Prazo de protesto/devolução inválido"},
         {"50", "Prazo do protesto inválido"},
         {"51", "Prazo de devolução inválido"},
         {"52", "Moeda inválida"},
         {"53", "“USO DA EMPRESA” obrigatório"},
         {"54", "Remessa sem registro tipo 9"},
         {"55", "Solicitacao nao permitida para titulo incluido somente para protesto"},
         {"56", "Identificacao inválida da empresa na CAIXA"},
         {"57", "Identificacao inválida da empresa na CAIXA"},
         {"58", "Identificacao inválida da empresa na CAIXA"},
         {"59", "Identificacao inválida da empresa na CAIXA"},
         {"60", "Identificação da emissão do bloqueto inválida"},
         {"61", "Tipo de entrega inválido"},
         {"62", "Modalidade do titulo inválida"},
         {"63", "Forma de entrega de bloq.inválida para emis. banco"},
         {"64", "Forma de entrega de bloq.inválida para emis.cedente"},
         {"65", "Forma de emissao de bloqueto inválida"},
         {"66", "E-mail inválido"},
         {"67", "Número do DDD do celular do sacado inválido"},
         {"68", "Número do celular do sacado inválido"},
         {"69", "Tipo de mensagem de envio SMS inválido"},
         {"70", "Envio de sms do cedente inválido"},
         {"71", "Reenvio de SMS diferente de SMS ou SMS e postagem inválido"},
     }},
    {{toeRetornoTarifaDeManutencaoDeTitulosVencidos},
     {
         {"01", "01-Entrada de Título"},
         {"02", "02-Pedido de Baixa"},
         {"03", "03-Concessão de Abatimento"},
         {"04", "04-Cancelamento de Abatimento"},
         {"05", "05-Alteração de Vencimento"},
         {"06", "06-Alteração do uso da Empresa"},
         {"07", "07-Alteração do Prazo de Protesto"},
         {"08", "08-Alteração do Prazo de Devolução"},
         {"09", "09-Alteração de outros dados"},
         {"10", "10-Alt de dados c/ emissão / emissão de bloqueto"},
         {"11", "11-Alteração da opção de Protesto para Devolução"},
         {"12", "12-Alteração da opção de Devolução para Protesto"},
     }},
};

// Only c240 counts as CNAB 240. Every other layout value selects the 400 tables in returns() and
// in ReasonTextByNumber.
bool cnab240(TZERuLayoutRemessa layout) { return layout == TZERuLayoutRemessa::c240; }

/// A code neither table lists reports no occurrence.
banks::ReturnCodes returns(TZERuLayoutRemessa layout)
{
    // Builds the lookup on each call from the layout current at that moment. If Layout() changes
    // between reading a code and writing it back, the two directions use different tables.
    if (cnab240(layout))
        return {return240, {}, toeTipoOcorrenciaNenhum};
    // Any layout other than c240 reaches this line, with the same empty second member and the same
    // fallback kind as the 240 branch.
    return {return400, {}, toeTipoOcorrenciaNenhum};
}

} // namespace

// Converts a numeric return code to an occurrence kind using the table for the current layout. The
// CNAB 240 check for code 17 must run before the table lookup, because return240 has no entry for
// 17. In a 400 layout, code 17 is not intercepted; it goes to return400, which does not list it
// either, so it gets the toeTipoOcorrenciaNenhum fallback given in returns().
TZERuOccurrenceType TZERuCaixaEconomica::OccurrenceFromReturnCode(int code)
{
    // Settled after write-off or without registration: a code with no way back and no text.
    if (cnab240(Layout()) && code == 17)
        return toeRetornoLiquidadoAposBaixaOuNaoRegistro;
    return returns(Layout()).kindOf(code);
}

// Searches the same layout table in the reverse direction, so the code depends on Layout(). For
// example, toeRetornoLiquidado gives "06" under c240 and "21" otherwise. Kinds found in neither
// table, such as toeRetornoLiquidadoAposBaixaOuNaoRegistro, are left to codeOf's handling of an
// absent kind.
QString TZERuCaixaEconomica::OccurrenceToReturnCode(TZERuOccurrenceType kind)
{
    return returns(Layout()).codeOf(kind);
}

// Returns the table's text, which already starts with the code and a hyphen, for example
// "06-Liquidação". UnknownOccurrenceText is passed as the fallback, so a kind the current layout's
// table lacks gets that text instead of an empty string.
QString TZERuCaixaEconomica::OccurrenceText(TZERuOccurrenceType kind)
{
    return returns(Layout()).text(kind, UnknownOccurrenceText);
}

// Reads commands240 without checking Layout(), so the result always follows the CNAB 240
// numbering; RemittanceCode400 is the 400 counterpart. The two tables differ:
// toeRemessaAlterarValorTitulo is "47" here and "13" in 400, and toeRemessaConcederDesconto is
// "07" here but has no 400 entry, so there it becomes "01".
QString TZERuCaixaEconomica::OccurrenceToRemittanceCode(TZERuOccurrenceType kind)
{
    return remittanceCommand(commands240, kind, true, QStringLiteral("01"));
}

// Uses the CNAB 400 detail numbering. For example, toeRemessaConcederAbatimento gives "03" here
// versus "04" in commands240, and toeRemessaAlterarVencimento gives "05" versus "06". Kinds only
// the 240 table lists, such as toeRemessaProtestar, fall back to "01".
QString TZERuCaixaEconomica::RemittanceCode400(TZERuOccurrenceType kind)
{
    return remittanceCommand(commands400, kind, false, QStringLiteral("01"));
}

// Reads remittance codes with the fromRemittance table, which follows the CNAB 240 numbering,
// whatever the layout. A code it does not list, including 1 and any code outside the table,
// becomes toeRemessaRegistrar. For example, 4 is read as toeRemessaConcederAbatimento, although in
// commands400 that number means toeRemessaCancelarAbatimento.
TZERuOccurrenceType TZERuCaixaEconomica::OccurrenceFromRemittanceCode(int code)
{
    return remittanceKind(fromRemittance, code, toeRemessaRegistrar);
}

// Looks up reason text in one of two ways. Lists with a fallback are used for every CNAB 240 kind
// and for 400 liquidation and write-off. Lists without a fallback are used for all other 400
// kinds. A kind with no list gets an empty string on both paths.
QString TZERuCaixaEconomica::ReasonTextByNumber(TZERuOccurrenceType kind, int reason)
{
    // QString::number produces no leading zero: reason 5 becomes "5", while the table keys are two
    // digits, such as "05". Matching is left to reasonText. Only the fallback line pads the code
    // for display.
    const QString code = QString::number(reason);
    // This condition sends every kind in a 240 layout, plus liquidation and write-off in a 400
    // layout, to the lists with a fallback. For example, a 400 toeRetornoRegistroRecusado skips
    // this block and is looked up in reasons400Closed.
    if (cnab240(Layout()) || kind == toeRetornoLiquidado || kind == toeRetornoBaixado) {
        // In 240, reasons240 has three groups: rejections and confirmations, liquidation and
        // write-off channels, and tariff debits. A kind in none of them, such as
        // toeRetornoAlteracaoUsoCedente, finds no list. In 400, only liquidation and write-off
        // reach this line, and reasons400 groups exactly those two kinds.
        const ReasonList* list = cnab240(Layout()) ? reasonsOf(reasons240, kind) : reasonsOf(reasons400, kind);
        // A kind with no group returns empty here, before the "Outros Motivos" fallback. That
        // fallback applies only to unknown codes within a known group.
        if (!list)
            return {};
        // A matching entry is returned as stored, with its "NN-" prefix, through tableText.
        if (const char* text = reasonText(*list, code))
            return tableText(text);
        // Builds the fallback for a listed kind whose reason is not in its group. For example, a
        // 400 liquidation with reason 5 has code "5". Since reasons400 skips 05, the result is
        // padLeft("5", 2) followed by " - Outros Motivos". The separator has spaces around the
        // hyphen, unlike the table texts.
        return padLeft(code, 2) + QStringLiteral(" - Outros Motivos");
    }
    // Only two 400 kinds have closed lists: rejection, whose texts have no "NN-" prefix, and
    // toeRetornoTarifaDeManutencaoDeTitulosVencidos, whose texts do.
    const ReasonList* list = reasonsOf(reasons400Closed, kind);
    // Either a missing list or a missing entry leaves text null, so both cases lead to the same
    // empty result.
    const char* text = list ? reasonText(*list, code) : nullptr;
    // There is no fallback on this path. For example, a 400 rejection with reason 72 (the list
    // ends at 71), or any reason for a 400 kind without a list, returns an empty QString.
    return text ? tableText(text) : QString();
}

// Gives a settlement channel's name from its number alone, ignoring both Layout() and the
// occurrence kind. The names match the 240 liquidation reason texts without their "NN-" prefix.
QString TZERuCaixaEconomica::SettlementChannelName(int code)
{
    // The table starts at channel 2, so index 0 is code 2 and the thirteen entries cover codes 2
    // to 14 in order. Inserting or removing an entry shifts every later code.
    static const char* const names[] = {
        "Casa Lotérica",
        "Agências CAIXA",
        "Compensação Eletrônica",
        "Compensação Convencional",
        "Internet Banking",
        "Correspondente Bancário",
        "Em Cartório",
        "Comandada Banco",
        "Comandada Cliente via Arquivo",
        "Comandada Cliente On-line",
        "Decurso Prazo - Cliente",
        "Decurso Prazo - Banco",
        "Protestado",
    };
    // The range check keeps code - 2 within the thirteen indices 0 to 12. For example, code 6
    // reads names[4], "Internet Banking". Code 1, code 15 and negative codes return an empty
    // string.
    return code >= 2 && code <= 14 ? tableText(names[code - 2]) : QString();
}

} // namespace zedmar

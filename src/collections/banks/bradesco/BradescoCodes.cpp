// Bradesco's occurrence, command and reason codes (CNAB 400 and 240), as its manual lists them.

#include "collections/banks/bradesco/BancoBradesco.h"
#include "collections/boleto/BankCodes.h"
#include "collections/boleto/CnabField.h"

namespace zedmar {

using namespace cnab;

namespace {

// Codes found only in the CNAB 240 return. When the layout is c240, returnByCode and returnByKind
// search this table before returnCommon. Several numbers mean something else in return400. For
// example, code 15 here is toeRetornoBaixadoFrancoPagamento, while in return400 it is
// toeRetornoLiquidadoEmCartorio. toeRetornoRecebimentoInstrucaoSustarProtesto appears here as "46"
// and in returnCommon as "20". Because this table is searched first, a c240 layout answers "46"
// for that kind.
const ReturnCode return240[] = {
    {"04", toeRetornoTransferenciaCarteiraEntrada, "04-Transferência de Carteira/Entrada"},
    {"05", toeRetornoTransferenciaCarteiraBaixa, "05-Transferência de Carteira/Baixa"},
    {"07", toeRetornoRecebimentoInstrucaoConcederDesconto, "07-Confirmação do Recebimento da Instrução de Desconto"},
    {"08", toeRetornoRecebimentoInstrucaoCancelarDesconto, "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {"15", toeRetornoBaixadoFrancoPagamento, "15-Franco de Pagamento"},
    {"24", toeRetornoRetiradoDeCartorio, "24-Retirada de Cartório e Manutenção em Carteira"},
    {"25", toeRetornoBaixaPorProtesto, "25-Protestado e Baixado"},
    {"26", toeRetornoComandoRecusado, "26-Instrução Rejeitada"},
    {"27", toeRetornoRecebimentoInstrucaoAlterarDados, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {"33", toeRetornoAcertoDadosRateioCredito, "33-Confirmação da Alteração dos Dados do Rateio de Crédito"},
    {"34", toeRetornoCancelamentoDadosRateio, "34-Confirmação do Cancelamento dos Dados do Rateio de Crédito"},
    {"36", toeRetornoConfirmacaoEmailSMS, "36-Confirmação de Envio de E-mail/SMS"},
    {"37", toeRetornoEmailSMSRejeitado, "37-Envio de E-mail/SMS Rejeitado"},
    {"38", toeRetornoAlterarPrazoLimiteRecebimento, "38-Confirmação de Alteração do Prazo Limite de Recebimento"},
    {"39", toeRetornoDispensarPrazoLimiteRecebimento, "39-Confirmação de Dispensa de Prazo Limite de Recebimento"},
    {"40", toeRetornoAlteracaoSeuNumero, "40-Confirmação da Alteração do Número do Título Dado pelo Beneficiario"},
    {"41", toeRetornoAcertoControleParticipante, "41-Confirmação da Alteração do Número Controle do Participante"},
    {"42", toeRetornoRecebimentoInstrucaoAlterarNomeSacado, "42-Confirmação da Alteração dos Dados do Pagador"},
    {"43", toeRetornoAlterarSacadorAvalista, "43-Confirmação da Alteração dos Dados do Beneficiário Final"},
    {"44", toeRetornoChequeDevolvido, "44-Título Pago com Cheque Devolvido"},
    {"45", toeRetornoChequeCompensado, "45-Título Pago com Cheque Compensado"},
    {"46", toeRetornoRecebimentoInstrucaoSustarProtesto, "46-Instrução para Cancelar Protesto Confirmada"},
    {"47", toeRetornoProtestoImediatoFalencia, "47-Instrução para Protesto para Fins Falimentares Confirmada"},
    {"48", toeRemessaTransferenciaCarteira, "48-Confirmação de Instrução de Transferência de Carteira/Modalidade de Cobrança"},
    {"49", toeRetornoTipoCobrancaAlterado, "49-Alteração de Contrato de Cobrança"},
    {"50", toeRetornoChequePendenteCompensacao, "50-Título Pago com Cheque Pendente de Liquidação"},
    {"51", toeRetornoTituloDDAReconhecidoPagador, "51-Título DDA Reconhecido pelo Pagador"},
    {"52", toeRetornoTituloDDANaoReconhecidoPagador, "52-Título DDA não Reconhecido pelo Pagador"},
    {"53", toeRetornoTituloDDARecusadoCIP, "53-Título DDA recusado pela CIP"},
    {"54", toeRetornoBaixaTituloNegativadoSemProtesto, "54-Confirmação da Instrução de Baixa de Título Negativado sem Protesto"},
};

// Codes found only in the CNAB 400 return. Every layout other than c240 searches this table before
// returnCommon. The same kind can carry a different number here than in return240. For example,
// toeRetornoComandoRecusado is "32" here and "26" there, and toeRetornoRetiradoDeCartorio is "34"
// here and "24" there.
const ReturnCode return400[] = {
    {"10", toeRetornoBaixadoInstAgencia, "10-Baixado Conforme Instruções da Agência"},
    {"15", toeRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {"16", toeRetornoTituloPagoEmCheque, "16-Titulo Pago em Cheque - Vinculado"},
    {"18", toeRetornoAcertoDepositaria, "18-Acerto de Depositária"},
    {"21", toeRetornoAcertoControleParticipante, "21-Acerto do Controle do Participante"},
    {"22", toeRetornoTituloPagamentoCancelado, "22-Titulo com Pagamento Cancelado"},
    {"24", toeRetornoEntradaRejeitaCEPIrregular, "24-Entrada Rejeitada por CEP Irregular"},
    {"25", toeRetornoProtestoImediatoFalencia, "25-Confirmação Recebimento Instrução de Protesto Falimentar"},
    {"27", toeRetornoBaixaRejeitada, "27-Baixa Rejeitada"},
    {"32", toeRetornoComandoRecusado, "32-Instrução Rejeitada"},
    {"33", toeRetornoRecebimentoInstrucaoAlterarDados, "33-Confirmação Pedido Alteração Outros Dados"},
    {"34", toeRetornoRetiradoDeCartorio, "34-Retirado de Cartório e Manutenção Carteira"},
    {"40", toeRetornoEstornoPagamento, "40-Estorno de Pagamento"},
    {"55", toeRetornoTituloSustadoJudicialmente, "55-Sustado Judicial"},
    {"68", toeRetornoAcertoDadosRateioCredito, "68-Acerto dos Dados do Rateio de Crédito"},
    {"69", toeRetornoCancelamentoDadosRateio, "69-Cancelamento dos Dados do Rateio"},
    {"74", toeRetornoConfirmacaoPedidoExclNegativacao, "74-Confirmação Pedido de Exclusão de Negatativação"},
};

// The fallback table for both layouts, searched only when the layout's own table has no match. No
// code string here also appears in return240 or return400. A lookup by code therefore never
// reaches a common entry that a layout entry with the same number would hide. A lookup by kind can
// be decided by the layout table first, as with toeRetornoRecebimentoInstrucaoSustarProtesto.
const ReturnCode returnCommon[] = {
    {"02", toeRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {"03", toeRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {"06", toeRetornoLiquidado, "06-Liquidação Normal"},
    {"09", toeRetornoBaixadoViaArquivo, "09-Baixado Automaticamente via Arquivo"},
    {"11", toeRetornoTituloEmSer, "11-Em Ser - Arquivo de Títulos Pendentes"},
    {"12", toeRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {"13", toeRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {"14", toeRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {"17", toeRetornoLiquidadoAposBaixaOuNaoRegistro, "17-Liquidação após baixa ou Título não registrado"},
    {"19", toeRetornoRecebimentoInstrucaoProtestar, "19-Confirmação Recebimento Instrução de Protesto"},
    {"20", toeRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirmação Recebimento Instrução Sustação de Protesto"},
    {"23", toeRetornoEncaminhadoACartorio, "23-Entrada do Título em Cartório"},
    {"28", toeRetornoDebitoTarifas, "28-Débito de tarifas/custas"},
    {"29", toeRetornoOcorrenciasDoSacado, "29-Ocorrências do Pagador"},
    {"30", toeRetornoAlteracaoOutrosDadosRejeitada, "30-Alteração de Outros Dados Rejeitados"},
    {"35", toeRetornoDesagendamentoDebitoAutomatico, "35-Desagendamento do débito automático"},
    {"73", toeRetornoConfirmacaoRecebPedidoNegativacao, "73-Confirmação Recebimento Pedido de Negativação"},
};

// Each row holds a kind and two outgoing codes. remittanceCommand chooses between the two codes
// using the cnab240 flag passed at 494. The last column agrees with remittanceCodes for every kind
// listed in both tables, such as "18", "19", "07", "08", "23" and "24". Rows whose last column is
// "01" or "20" have no entry in remittanceCodes.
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
    {toeRemessaAlterarNomeEnderecoSacado, "31", "01"},
    {toeRemessaAlterarNumeroControle, "01", "08"},
    {toeRemessaOutrasOcorrencias, "01", "31"},
    {toeRemessaAlterarControleParticipante, "01", "07"},
    {toeRemessaTransferenciaCarteira, "01", "23"},
    {toeRemessaDevTransferenciaCarteira, "01", "24"},
    {toeRemessaProtestoFinsFalimentares, "01", "03"},
    {toeRemessaAlterarValorTitulo, "01", "20"},
    {toeRemessaDispensarCobrancaDeMulta, "15", "01"},
    {toeRemessaNegativacaoSemProtesto, "45", "01"},
    {toeRemessaBaixaTituloNegativadoSemProtesto, "46", "01"},
};

// Maps incoming remittance codes to kinds, using one table for every layout. There is no "01" row,
// so "01" reads back as toeRemessaRegistrar, the default passed at 499. That default pairs with
// the "01" that OccurrenceToRemittanceCode returns for toeRemessaRegistrar, which
// remittanceCommands does not list. The kinds for "22", "68" and "69" have no row in
// remittanceCommands, so sending them out also yields "01".
const RemittanceCode remittanceCodes[] = {
    {"02", toeRemessaBaixar},
    {"03", toeRemessaProtestoFinsFalimentares},
    {"04", toeRemessaConcederAbatimento},
    {"05", toeRemessaCancelarAbatimento},
    {"06", toeRemessaAlterarVencimento},
    {"07", toeRemessaAlterarControleParticipante},
    {"08", toeRemessaAlterarNumeroControle},
    {"09", toeRemessaProtestar},
    {"18", toeRemessaCancelarInstrucaoProtestoBaixa},
    {"19", toeRemessaCancelarInstrucaoProtesto},
    {"22", toeRemessaTransfCessaoCreditoIDProd10},
    {"23", toeRemessaTransferenciaCarteira},
    {"24", toeRemessaDevTransferenciaCarteira},
    {"31", toeRemessaOutrasOcorrencias},
    {"68", toeRemessaAcertarRateioCredito},
    {"69", toeRemessaCancelarRateioCredito},
};

// Each entry groups one or more occurrence kinds with the reason codes those kinds can carry. No
// kind appears in two groups, so reasonsOf finds the same group whatever the table order. Reason
// codes are strings and include letter codes such as "P1" to "P8" and three-digit ones such as
// "100" and "116". The same code can mean different things under different kinds. For example,
// "15" is a cheque payment under toeRetornoLiquidado but an invalid portfolio under
// toeRetornoBaixaRejeitada. These lists serve both layouts.
const ReasonList reasonLists[] = {
    {{toeRetornoAbatimentoCancelado, toeRetornoAbatimentoConcedido, toeRetornoVencimentoAlterado},
     {
         {"P8", "P8-Alteração não Permitida - QR CODE Pago ou Cancelado"},
     }},
    {{toeRetornoAlteracaoOutrosDadosRejeitada},
     {
         {"01", "01-Código do Banco inválido"},
         {"04", "04-Código de ocorrência não permitido para a carteira"},
         {"05", "05-Código da ocorrência não numérico"},
         {"08", "08-Nosso número inválido"},
         {"15", "15-Característica da cobrança incompatível"},
         {"16", "16-Data de vencimento inválido"},
         {"17", "17-Data de vencimento anterior a data de emissão"},
         {"18", "18-Vencimento fora do prazo de operação"},
         {"24", "24-Data de emissão Inválida"},
         {"26", "26-Código de juros de mora inválido"},
         {"27", "27-Valor/taxa de juros de mora inválido"},
         {"28", "28-Código de desconto inválido"},
         {"29", "29-Valor do desconto maior/igual ao valor do Título"},
         {"30", "30-Desconto a conceder não confere"},
         {"31", "31-Concessão de desconto já existente ( Desconto anterior )"},
         {"32", "32-Valor do IOF inválido"},
         {"33", "33-Valor do abatimento inválido"},
         {"34", "34-Valor do abatimento maior/igual ao valor do Título"},
         {"38", "38-Prazo para protesto inválido"},
         {"39", "39-Pedido de protesto não permitido para o Título"},
         {"40", "40-Título com ordem de protesto emitido"},
         {"42", "42-Código para baixa/devolução inválido"},
         {"46", "46-Tipo/número de inscrição do pagador inválidos"},
         {"48", "48-Cep Inválido"},
         {"53", "53-Tipo/Número de inscrição do beneficiário final inválidos"},
         {"54", "54-Beneficiário Final não informado"},
         {"57", "57-Código da multa inválido"},
         {"58", "58-Data da multa inválida"},
         {"60", "60-Movimento para Título não cadastrado"},
         {"79", "79-Data de Juros de mora Inválida"},
         {"80", "80-Data do desconto inválida"},
         {"85", "85-Título com Pagamento Vinculado."},
         {"88", "88-E-mail Pagador não lido no prazo 5 dias"},
         {"91", "91-E-mail Pagador não recebido"},
     }},
    {{toeRetornoBaixadoInstAgencia},
     {
         {"00", "00-Baixado conforme instrucoes na agencia"},
         {"14", "14-Titulo protestado"},
         {"15", "15-Titulo excluido"},
         {"16", "16-Titulo baixado pelo banco por decurso de prazo"},
         {"20", "20-Titulo baixado e transferido para desconto"},
     }},
    {{toeRetornoBaixadoViaArquivo},
     {
         {"00", "00-Ocorrencia aceita"},
         {"10", "10=Baixa comandada pelo cliente"},
     }},
    {{toeRetornoBaixaRejeitada},
     {
         {"04", "04-Codigo de ocorrencia nao permitido para a carteira"},
         {"07", "07-Agencia\\Conta\\Digito invalidos"},
         {"08", "08-Nosso numero invalido"},
         {"10", "10-Carteira invalida"},
         {"15", "15-Carteira\\Agencia\\Conta\\Nosso Numero invalidos"},
         {"40", "40-Titulo com ordem de protesto emitido"},
         {"42", "42-Codigo para baixa/devolucao via Telebradesco invalido"},
         {"60", "60-Movimento para titulo nao cadastrado"},
         {"77", "70-Transferencia para desconto nao permitido para a carteira"},
         {"85", "85-Titulo com pagamento vinculado"},
     }},
    {{toeRetornoComandoRecusado},
     {
         {"01", "01-Código do Banco inválido"},
         {"02", "02-Código do registro detalhe inválido"},
         {"04", "04-Código de ocorrência não permitido para a carteira"},
         {"05", "05-Código de ocorrência não numérico"},
         {"07", "07-Agência/Conta/dígito inválidos"},
         {"08", "08-Nosso número inválido"},
         {"10", "10-Carteira inválida"},
         {"15", "15-Características da cobrança incompatíveis"},
         {"16", "16-Data de vencimento inválida"},
         {"17", "17-Data de vencimento anterior a data de emissão"},
         {"18", "18-Vencimento fora do prazo de operação"},
         {"20", "20-Valor do título inválido"},
         {"21", "21-Espécie do Título inválida"},
         {"22", "22-Espécie não permitida para a carteira"},
         {"24", "24-Data de emissão inválida"},
         {"28", "28-Código de desconto via Telebradesco inválido"},
         {"29", "29-Valor do desconto maior/igual ao valor do Título"},
         {"30", "30-Desconto a conceder não confere"},
         {"31", "31-Concessão de desconto - Já existe desconto anterior"},
         {"33", "33-Valor do abatimento inválido"},
         {"34", "34-Valor do abatimento maior/igual ao valor do Título"},
         {"36", "36-Concessão abatimento - Já existe abatimento anterior"},
         {"38", "38-Prazo para protesto inválido"},
         {"39", "39-Pedido de protesto não permitido para o Título"},
         {"40", "40-Título com ordem de protesto emitido"},
         {"41", "41-Pedido cancelamento/sustação para Título sem instrução de protesto"},
         {"42", "42-Código para baixa/devolução inválido"},
         {"45", "45-Nome do Pagador não informado"},
         {"46", "46-Tipo/número de inscrição do Pagador inválidos"},
         {"47", "47-Endereço do Pagador não informado"},
         {"48", "48-CEP Inválido"},
         {"50", "50-CEP referente a um Banco correspondente"},
         {"53", "53-Tipo de inscrição do Beneficiário Final inválidos"},
         {"60", "60-Movimento para Título não cadastrado"},
         {"85", "85-Título com pagamento vinculado"},
         {"86", "86-Seu número inválido"},
         {"94", "94-Título Penhorado – Instrução Não Liberada pela Agência"},
     }},
    {{toeRetornoDebitoTarifas},
     {
         {"02", "02-Tarifa de permanência título cadastrado"},
         {"03", "03-Tarifa de sustação"},
         {"04", "04-Tarifa de protesto"},
         {"05", "05-Tarifa de outras instrucoes"},
         {"06", "06-Tarifa de outras ocorrências"},
         {"08", "08-Custas de protesto"},
         {"12", "12-Tarifa de registro"},
         {"13", "13-Tarifa titulo pago no Bradesco"},
         {"14", "14-Tarifa titulo pago compensacao"},
         {"15", "15-Tarifa título baixado não pago"},
         {"16", "16-Tarifa alteracao de vencimento"},
         {"17", "17-Tarifa concessão abatimento"},
         {"18", "18-Tarifa cancelamento de abatimento"},
         {"19", "19-Tarifa concessão desconto"},
         {"20", "20-Tarifa cancelamento desconto"},
         {"21", "21-Tarifa título pago cics"},
         {"22", "22-Tarifa título pago Internet"},
         {"23", "23-Tarifa título pago term. gerencial serviços"},
         {"24", "24-Tarifa título pago Pág-Contas"},
         {"25", "25-Tarifa título pago Fone Fácil"},
         {"26", "26-Tarifa título Déb. Postagem"},
         {"27", "27-Tarifa impressão de títulos pendentes"},
         {"28", "28-Tarifa título pago BDN"},
         {"29", "29-Tarifa título pago Term. Multi Funcao"},
         {"30", "30-Impressão de títulos baixados"},
         {"31", "31-Impressão de títulos pagos"},
         {"32", "32-Tarifa título pago Pagfor"},
         {"33", "33-Tarifa reg/pgto – guichê caixa"},
         {"34", "34-Tarifa título pago retaguarda"},
         {"35", "35-Tarifa título pago Subcentro"},
         {"36", "36-Tarifa título pago Cartao de Credito"},
         {"37", "37-Tarifa título pago Comp Eletrônica"},
         {"38", "38-Tarifa título Baix. Pg. Cartorio"},
         {"39", "39-Tarifa título baixado acerto BCO"},
         {"40", "40-Baixa registro em duplicidade"},
         {"41", "41-Tarifa título baixado decurso prazo"},
         {"42", "42-Tarifa título baixado Judicialmente"},
         {"43", "43-Tarifa título baixado via remessa"},
         {"44", "44-Tarifa título baixado rastreamento"},
         {"45", "45-Tarifa título baixado conf. Pedido"},
         {"46", "46-Tarifa título baixado protestado"},
         {"47", "47-Tarifa título baixado p/ devolucao"},
         {"48", "48-Tarifa título baixado franco pagto"},
         {"49", "49-Tarifa título baixado SUST/RET/CARTÓRIO"},
         {"50", "50-Tarifa título baixado SUS/SEM/REM/CARTÓRIO"},
         {"51", "51-Tarifa título transferido desconto"},
         {"52", "52-Cobrado baixa manual"},
         {"53", "53-Baixa por acerto cliente"},
         {"54", "54-Tarifa baixa por contabilidade"},
         {"55", "55-BIFAX"},
         {"56", "56-Consulta informações via internet"},
         {"57", "57-Arquivo retorno via internet"},
         {"58", "58-Tarifa emissão Papeleta"},
         {"59", "59-Tarifa fornec papeleta semi preenchida"},
         {"60", "60-Acondicionador de papeletas (RPB)S"},
         {"61", "61-Acond. De papelatas (RPB)s PERSONAL"},
         {"62", "62-Papeleta formulário branco"},
         {"63", "63-Formulário A4 serrilhado"},
         {"64", "64-Fornecimento de softwares transmiss"},
         {"65", "65-Fornecimento de softwares consulta"},
         {"66", "66-Fornecimento Micro Completo"},
         {"67", "67-Fornecimento MODEN"},
         {"68", "68-Fornecimento de máquina FAX"},
         {"69", "69-Fornecimento de maquinas oticas"},
         {"70", "70-Fornecimento de Impressoras"},
         {"71", "71-Reativação de título"},
         {"72", "72-Alteração de produto negociado"},
         {"73", "73-Tarifa emissao de contra recibo"},
         {"74", "74-Tarifa emissao 2ª via papeleta"},
         {"75", "75-Tarifa regravação arquivo retorno"},
         {"76", "76-Arq. Títulos a vencer mensal"},
         {"77", "77-Listagem auxiliar de crédito"},
         {"78", "78-Tarifa cadastro cartela instrução permanente"},
         {"79", "79-Canalização de Crédito"},
         {"80", "80-Cadastro de Mensagem Fixa"},
         {"81", "81-Tarifa reapresentação automática título"},
         {"82", "82-Tarifa registro título déb. Automático"},
         {"83", "83-Tarifa Rateio de Crédito"},
         {"84", "84-Emissão papeleta sem valor"},
         {"85", "85-Sem uso"},
         {"86", "86-Cadastro de reembolso de diferença"},
         {"87", "87-Relatório fluxo de pagto"},
         {"88", "88-Emissão Extrato mov. Carteira"},
         {"89", "89-Mensagem campo local de pagto"},
         {"90", "90-Cadastro Concessionária serv. Publ."},
         {"91", "91-Classif. Extrato Conta Corrente"},
         {"92", "92-Contabilidade especial"},
         {"93", "93-Realimentação pagto"},
         {"94", "94-Repasse de Créditos"},
         {"95", "95-Tarifa reg. pagto Banco Postal"},
         {"96", "96-Tarifa reg. Pagto outras mídias"},
         {"97", "97-Tarifa Reg/Pagto – Net Empresa"},
         {"98", "98-Tarifa título pago vencido"},
         {"99", "99-TR Tít. Baixado por decurso prazo"},
         {"100", "100-Arquivo Retorno Antecipado"},
         {"101", "101-Arq retorno Hora/Hora"},
         {"102", "102-TR. Agendamento Déb Aut"},
         {"103", "103-TR. Tentativa cons Déb Aut"},
         {"104", "104-TR Crédito on-line"},
         {"105", "105-TR. Agendamento rat. Crédito"},
         {"106", "106-TR Emissão aviso rateio"},
         {"107", "107-Extrato de protesto"},
         {"110", "110-Tarifa reg/pagto Bradesco Expresso"},
     }},
    {{toeRetornoDesagendamentoDebitoAutomatico},
     {
         {"81", "81-Tentativas esgotadas, baixado"},
         {"82", "82-Tentativas esgotadas, pendente"},
         {"83", "83-Cancelado pelo Pagador e Mantido Pendente, conforme negociação"},
         {"84", "84-Cancelado pelo Pagador e baixado, conforme negociação"},
     }},
    {{toeRetornoEntradaRejeitaCEPIrregular},
     {
         {"48", "48-CEP invalido"},
     }},
    {{toeRetornoLiquidado},
     {
         {"00", "00-Titulo pago com dinheiro"},
         {"15", "15-Titulo pago com cheque"},
         {"42", "42-Rateio nao efetuado"},
     }},
    {{toeRetornoLiquidadoAposBaixaOuNaoRegistro, toeRetornoLiquidadoEmCartorio},
     {
         {"00", "00-Pago com dinheiro"},
         {"15", "15-Pago com cheque"},
     }},
    {{toeRetornoOcorrenciasDoSacado},
     {
         {"78", "78-Pagador alega que faturamento e indevido"},
         {"116", "116-Pagador aceita/reconhece o faturamento"},
     }},
    {{toeRetornoRegistroConfirmado},
     {
         {"00", "00-Ocorrencia aceita"},
         {"01", "01-Codigo de banco inválido"},
         {"04", "04-Cod. movimentacao nao permitido p/ a carteira"},
         {"15", "15-Caracteristicas de Cobranca Imcompativeis"},
         {"17", "17-Data de vencimento anterior a data de emissão"},
         {"21", "21-Espécie do Título inválido"},
         {"24", "24-Data da emissão inválida"},
         {"38", "38-Prazo para protesto inválido"},
         {"39", "39-Pedido para protesto não permitido para título"},
         {"43", "43-Prazo para baixa e devolução inválido"},
         {"45", "45-Nome do Pagador inválido"},
         {"46", "46-Tipo/num. de inscrição do Pagador inválidos"},
         {"47", "47-Endereço do Pagador não informado"},
         {"48", "48-CEP invalido"},
         {"50", "50-CEP referente a Banco correspondente"},
         {"53", "53-Nº de inscrição do Beneficiário Final inválidos (CPF/CNPJ)"},
         {"54", "54-Beneficiário Final não informado"},
         {"67", "67-Débito automático agendado"},
         {"68", "68-Débito não agendado - erro nos dados de remessa"},
         {"69", "69-Débito não agendado - Pagador não consta no cadastro de autorizante"},
         {"70", "70-Débito não agendado - Cedente não autorizado pelo Pagador"},
         {"71", "71-Débito não agendado - Cedente não participa da modalidade de débito automático"},
         {"72", "72-Débito não agendado - Código de moeda diferente de R$"},
         {"73", "73-Débito não agendado - Data de vencimento inválida"},
         {"75", "75-Débito não agendado - Tipo do número de inscrição do pagador debitado inválido"},
         {"76", "76-Pagador Eletrônico DDA (NOVO)- Esse motivo somente será disponibilizado no arquivo retorno para as empresas cadastradas nessa condição"},
         {"86", "86-Seu número do documento inválido"},
         {"89", "89-Email pagador nao enviado - Titulo com debito automatico"},
         {"90", "90-Email pagador nao enviado - Titulo com cobranca sem registro"},
         {"P1", "P1-Registrado com QR CODE PIX"},
         {"P2", "P2-Registrado sem QR CODE PIX"},
         {"P3", "P3-Chave Pix Inválida"},
         {"P4", "P4-Chave Pix sem Cadastro no DICT"},
         {"P5", "P5-Chave Pix não Compatível CNPJ/CPF ou Agência/Conta Informada"},
         {"P6", "P6-Identificador (TXID) em Duplicidade"},
         {"P7", "P7-Identificador (TXID) Inválido ou Não Encontrado"},
         {"P8", "P8-Alteração Não Permitida - QR CODE concluído, removido pelo PSP ou removido pelo usuário recebedor"},
     }},
    {{toeRetornoRegistroRecusado},
     {
         {"02", "02-Codigo do registro detalhe invalido"},
         {"03", "03-Codigo da Ocorrencia Invalida"},
         {"04", "04-Codigo da Ocorrencia nao permitida para a carteira"},
         {"05", "05-Codigo de Ocorrencia nao numerico"},
         {"07", "Agencia\\Conta\\Digito invalido"},
         {"08", "Nosso numero invalido"},
         {"09", "Nosso numero duplicado"},
         {"10", "Carteira invalida"},
         {"13", "Idetificacao da emissao do boleto invalida"},
         {"16", "Data de vencimento invalida"},
         {"18", "Vencimento fora do prazo de operacao"},
         {"20", "Valor do titulo invalido"},
         {"21", "Especie do titulo invalida"},
         {"22", "Especie nao permitida para a carteira"},
         {"24", "Data de emissao invalida"},
         {"28", "Codigo de desconto invalido"},
         {"38", "Prazo para protesto invalido"},
         {"44", "Agencia cedente nao prevista"},
         {"45", "Nome cedente nao informado"},
         {"46", "Tipo/numero inscricao pagador invalido"},
         {"47", "Endereco pagador nao informado"},
         {"48", "CEP invalido"},
         {"50", "CEP irregular - Banco correspondente"},
         {"63", "Entrada para titulo ja cadastrado"},
         {"65", "Limite excedido"},
         {"66", "Numero autorizacao inexistente"},
         {"68", "Debito nao agendado - Erro nos dados da remessa"},
         {"69", "Debito nao agendado - Pagador nao consta no cadastro de autorizante"},
         {"70", "Debito nao agendado - Cedente nao autorizado pelo pagador"},
         {"71", "Debito nao agendado - Cedente nao participa de debito automatico"},
         {"72", "Debito nao agendado - Codigo de moeda diferente de R$"},
         {"73", "Debito nao agendado - Data de vencimento invalida"},
         {"74", "Debito nao agendado - Conforme seu pedido titulo nao registrado"},
         {"75", "Debito nao agendado - Tipo de numero de inscricao de debitado invalido"},
     }},
};

// Only c240 counts as CNAB 240. Every other value of TZERuLayoutRemessa takes the CNAB 400 tables,
// both here and in the remittance column choice at 494.
bool cnab240(TZERuLayoutRemessa layout) { return layout == TZERuLayoutRemessa::c240; }

/// The layout's own codes first, then those both layouts share.
const ReturnCode* returnByCode(TZERuLayoutRemessa layout, int code)
{
    // A null result means the layout table has no match for this code. For example, code 15
    // matches in both return240 and return400 but with different kinds.
    const ReturnCode* r = cnab240(layout) ? byCode(return240, code) : byCode(return400, code);
    // This runs only when the layout table has no entry, so code 2 reaches "02" in returnCommon
    // for either layout. A code missing from both tables returns null, which the callers turn into
    // their own defaults.
    return r ? r : byCode(returnCommon, code);
}

// Same search order as returnByCode, but matched on the kind. When a kind is listed in both the
// layout table and returnCommon, the layout's code is the one found.
const ReturnCode* returnByKind(TZERuLayoutRemessa layout, TZERuOccurrenceType kind)
{
    // For a c240 layout, toeRetornoProtestoImediatoFalencia stops here at "47". For any other
    // layout it stops at "25" in return400.
    const ReturnCode* r = cnab240(layout) ? byKind(return240, kind) : byKind(return400, kind);
    // With a 400 layout, toeRetornoRecebimentoInstrucaoSustarProtesto misses return400 and is
    // found here as "20".
    return r ? r : byKind(returnCommon, kind);
}

} // namespace

// Unknown codes fall back to toeRetornoOutrasOcorrencias, which none of the three return tables
// list. So OccurrenceToReturnCode cannot turn that result back into a code: for example, code 99
// comes back as an empty string.
TZERuOccurrenceType TZERuBancoBradesco::OccurrenceFromReturnCode(int code)
{
    // The layout is read on every call, so one object answers with the 240 or 400 meaning of a
    // code depending on its current Layout().
    const ReturnCode* r = returnByCode(Layout(), code);
    return r ? r->kind : toeRetornoOutrasOcorrencias;
}

// Returns the code from the first table that lists the kind: the layout table, then returnCommon.
QString TZERuBancoBradesco::OccurrenceToReturnCode(TZERuOccurrenceType kind)
{
    // A kind the bank has no code for gets none: answering "02" would describe an unknown
    // event as a confirmed entry.
    const ReturnCode* r = returnByKind(Layout(), kind);
    // The table codes are plain digits, so QLatin1String carries them unchanged. A kind found in
    // no table returns an empty QString rather than a default code.
    return r ? QLatin1String(r->code) : QString();
}

// Builds the human-readable text for a kind in two steps: it first finds the kind's code, then
// looks that code up again as the layout would read it in a return file.
QString TZERuBancoBradesco::OccurrenceText(TZERuOccurrenceType kind)
{
    // If no table lists the kind, there is no code to show, so UnknownOccurrenceText supplies the
    // text.
    const ReturnCode* r = returnByKind(Layout(), kind);
    if (!r)
        return UnknownOccurrenceText(kind);
    // The text of the code as the layout reads it back, which for a kind listed under two
    // codes is the first one.
    const ReturnCode* shown = returnByCode(Layout(), codeNumber(r->code));
    // With the shown tables, the layout tables and returnCommon share no code, so the re-lookup
    // lands on the same entry as r. For a 400 layout, toeRetornoRecebimentoInstrucaoSustarProtesto
    // goes to "20" and back to "20-Confirmação Recebimento Instrução Sustação de Protesto".
    // tableText turns the stored text into the QString returned.
    return shown ? tableText(shown->text) : UnknownOccurrenceText(kind);
}

// Turns a remittance kind into the code written to an outgoing file. The layout decides which of
// the two codes in a remittanceCommands row is used.
QString TZERuBancoBradesco::OccurrenceToRemittanceCode(TZERuOccurrenceType kind)
{
    // Any kind not in remittanceCommands, toeRemessaRegistrar included, gets "01". For example,
    // toeRemessaTransfCessaoCreditoIDProd10 also gets "01" here, even though remittanceCodes reads
    // "22" as that kind.
    return remittanceCommand(remittanceCommands, kind, cnab240(Layout()), QStringLiteral("01"));
}

// Unlike the return side, this reverse lookup ignores Layout() and always uses remittanceCodes.
TZERuOccurrenceType TZERuBancoBradesco::OccurrenceFromRemittanceCode(int code)
{
    // Codes not in remittanceCodes, including 1, 20, 45 and 46, come back as toeRemessaRegistrar.
    return remittanceKind(remittanceCodes, code, toeRemessaRegistrar);
}

// Reasons are matched as strings within the one group that lists the kind. The same code can
// therefore resolve differently under another kind, or not at all.
QString TZERuBancoBradesco::ReasonTextByCode(TZERuOccurrenceType kind, const QString& reason)
{
    // A kind with no reason group, such as toeRetornoChequeDevolvido, gets null here and goes
    // straight to the fallback text.
    const ReasonList* list = reasonsOf(reasonLists, kind);
    // reasonText is asked only when a group exists. Otherwise text stays null, and an unlisted
    // reason and an unlisted kind end the same way.
    const char* text = list ? reasonText(*list, reason) : nullptr;
    // Unmatched reasons keep the code the caller passed, followed by " - Outros Motivos". For
    // example, kind toeRetornoLiquidado with reason "99" gives "99 - Outros Motivos", while reason
    // "15" gives the listed "15-Titulo pago com cheque".
    return text ? tableText(text) : reason + QStringLiteral(" - Outros Motivos");
}

// Padding brings the number to the table's two-digit form. For example, 5 becomes "05", which
// under toeRetornoComandoRecusado finds "05-Código de ocorrência não numérico". rightJustified
// only pads and never cuts, so 116 stays "116" and still matches the three-digit entry under
// toeRetornoOcorrenciasDoSacado.
QString TZERuBancoBradesco::ReasonTextByNumber(TZERuOccurrenceType kind, int reason)
{
    // The CNAB 240 return carries the same reason codes as the CNAB 400 one.
    return ReasonTextByCode(kind, QString::number(reason).rightJustified(2, u'0'));
}

} // namespace zedmar

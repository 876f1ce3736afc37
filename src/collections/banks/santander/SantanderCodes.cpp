// Santander's occurrence, command and reason codes: each table has a part of its layout and a
// part both layouts share, as its manuals list them.

#include "collections/banks/santander/BancoSantander.h"
#include "collections/banks/BankRecords.h"
#include "collections/boleto/BankCodes.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

namespace {

// The DDA events are 51 to 53 in CNAB 240 and 35 to 37 in CNAB 400, as their texts say; the
// other numbers of each layout are still read as the same events.
const ReturnCode return240[] = {
    {"17", toeRetornoLiquidadoAposBaixaOuNaoRegistro, "17-Liq. Após Baixa/Liq.Tít. não Registrado"},
    {"24", toeRetornoRetiradoDeCartorio, "24-Retirada de Cartório/Manutenção em Carteira"},
    {"25", toeRetornoBaixaPorProtesto, "25-Protestado e Baixado"},
    {"26", toeRetornoInstrucaoRejeitada, "26-Instrução Rejeitada"},
    {"51", toeRetornoTituloDDAReconhecidoPagador, "51-Título DDA Reconhecido Pelo Sacado"},
    {"52", toeRetornoTituloDDANaoReconhecidoPagador, "52-Título DDA Não Reconhecido Pelo Sacado"},
    {"53", toeRetornoTituloDDARecusadoCIP, "53-Título DDA Recusado Pela CIP"},
    {"35", toeRetornoTituloDDAReconhecidoPagador, "51-Título DDA Reconhecido Pelo Sacado"},
    {"36", toeRetornoTituloDDANaoReconhecidoPagador, "52-Título DDA Não Reconhecido Pelo Sacado"},
    {"37", toeRetornoTituloDDARecusadoCIP, "53-Título DDA Recusado Pela CIP"},
    {"91", toeRetornoConfirmacaoDeAlteracaoDoValorMinimoPercentual, nullptr},
    {"92", toeRetornoConfirmacaoDeAlteracaoDoValorMaximoPercentual, nullptr},
};

// CNAB 400's own return codes, passed ahead of returnBoth. Numbers 17 and 24 to 26 name other
// events here than in return240. 51 to 53 read as the same DDA events as 35 to 37 and carry the
// 35-37 texts. 62 and 63 confirm the minimum and maximum percentage changes that return240 numbers
// 91 and 92, and their nullptr leaves them without a text of their own. Kinds 25 and 26 are also
// in returnBoth as 19 and 20, so in this layout each has two numbers.
const ReturnCode return400[] = {
    {"17", toeRetornoLiquidadoEmCartorio, "17-Liquidado em Cartório"},
    {"24", toeRetornoCustasCartorio, "24-Custas de Cartório"},
    {"25", toeRetornoRecebimentoInstrucaoProtestar, "25-Protestar Título"},
    {"26", toeRetornoRecebimentoInstrucaoSustarProtesto, "26-Sustar Protesto"},
    {"35", toeRetornoTituloDDAReconhecidoPagador, "35-Título DDA Reconhecido Pelo Sacado"},
    {"36", toeRetornoTituloDDANaoReconhecidoPagador, "36-Título DDA Não Reconhecido Pelo Sacado"},
    {"37", toeRetornoTituloDDARecusadoCIP, "37-Título DDA Recusado Pela CIP"},
    {"51", toeRetornoTituloDDAReconhecidoPagador, "35-Título DDA Reconhecido Pelo Sacado"},
    {"52", toeRetornoTituloDDANaoReconhecidoPagador, "36-Título DDA Não Reconhecido Pelo Sacado"},
    {"53", toeRetornoTituloDDARecusadoCIP, "37-Título DDA Recusado Pela CIP"},
    {"62", toeRetornoConfirmacaoDeAlteracaoDoValorMinimoPercentual, nullptr},
    {"63", toeRetornoConfirmacaoDeAlteracaoDoValorMaximoPercentual, nullptr},
};

// Codes read the same way in both layouts. Numbers 17, 24 to 26 and 35 to 37 live in the layout
// tables instead, so each layout can give them its own meaning. 18, 31, 33 and 34 appear in no
// table at all, whichever layout is chosen. 61, a confirmation of a nominal value change, has a
// nullptr text. toeRetornoRetiradoDeCartorio is here as 22 and also in return240 as 24, so under
// CNAB 240 that kind has two numbers.
const ReturnCode returnBoth[] = {
    {"01", toeRetornoTituloNaoExiste, "01-Título Não Existe"},
    {"02", toeRetornoRegistroConfirmado, "02-Entrada Tít.Confirmada"},
    {"03", toeRetornoRegistroRecusado, "03-Entrada Tít.Rejeitada"},
    {"04", toeRetornoTransferenciaCarteiraEntrada, "04-Transf. de Carteira/Entrada"},
    {"05", toeRetornoTransferenciaCarteiraBaixa, "05-Transf. de Carteira/Baixa"},
    {"06", toeRetornoLiquidado, "06-Liquidação"},
    {"07", toeRetornoLiquidadoPorConta, "07-Liquidação por Conta"},
    {"08", toeRetornoLiquidadoSaldoRestante, "08-Liquidação por Saldo"},
    {"09", toeRetornoBaixaAutomatica, "09-Baixa Automática"},
    {"10", toeRetornoBaixadoInstAgencia, "10-Tít.Baix.Conf.Instrução"},
    {"11", toeRetornoTituloEmSer, "11-Em Ser"},
    {"12", toeRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {"13", toeRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {"14", toeRetornoVencimentoAlterado, "14-Prorrogação de Vencimento"},
    {"15", toeRetornoProtestado, "15-Confirmação de Protesto"},
    {"16", toeRetornoTituloJaBaixado, "16-Tít.Já Baixado/Liquidado"},
    {"19", toeRetornoRecebimentoInstrucaoProtestar, "19-Recebimento da Instrução Protesto"},
    {"20", toeRetornoRecebimentoInstrucaoSustarProtesto, "20-Recebimento da Instrução Não Protestar"},
    {"21", toeRetornoEncaminhadoACartorio, "21-Tít. Enviado a Cartório"},
    {"22", toeRetornoRetiradoDeCartorio, "22-Tít. Retirado de Cartório"},
    {"23", toeRetornoEntradaEmCartorio, "23-Remessa a Cartório"},
    {"27", toeRetornoAlteracaoUsoCedente, "27-Confirmação alt.de outros dados"},
    {"28", toeRetornoDebitoTarifas, "28-Débito de tarifas e custas"},
    {"29", toeRetornoOcorrenciasDoSacado, "29-Ocorrência do sacado"},
    {"30", toeRetornoAlteracaoDadosRejeitados, "30-Alteração de dados rejeitada"},
    {"32", toeRetornoIOFInvalido, "32-Código IOF Inválido"},
    {"38", toeRetornoRecebimentoInstrucaoNaoProtestar, "38-Recebimento da Instrução Não Protestar"},
    {"61", toeRetornoConfirmacaoAlteracaoValorNominal, nullptr},
};

// Every other kind is a registration ("01"); CNAB 400 has no command for the discounts given
// or cancelled nor for the change of other data.
const RemittanceCommand commands[] = {
    {toeRemessaBaixar, "02", "02"},
    {toeRemessaConcederAbatimento, "04", "04"},
    {toeRemessaCancelarAbatimento, "05", "05"},
    {toeRemessaConcederDesconto, "10", "01"},
    {toeRemessaCancelarDesconto, "11", "01"},
    {toeRemessaAlterarVencimento, "06", "06"},
    {toeRemessaProtestar, "09", "09"},
    {toeRemessaCancelarInstrucaoProtesto, "18", "18"},
    {toeRemessaAlterarNumeroControle, "08", "08"},
    {toeRemessaAlterarControleParticipante, "07", "07"},
    {toeRemessaNaoProtestar, "98", "98"},
    {toeRemessaAlterarOutrosDados, "31", "01"},
    {toeRemessaAlterarValorMinimo, "48", "48"},
    {toeRemessaAlterarValorMaximo, "49", "49"},
    {toeRemessaAlteracaoValorNominal, "47", "47"},
};

// The reverse of commands, keyed by its first code column. It holds the same 15 codes sorted by
// number. "01" is absent, so it, like any code not listed, falls to the toeRemessaRegistrar passed
// in OccurrenceFromRemittanceCode.
const RemittanceCode fromRemittance[] = {
    {"02", toeRemessaBaixar},
    {"04", toeRemessaConcederAbatimento},
    {"05", toeRemessaCancelarAbatimento},
    {"06", toeRemessaAlterarVencimento},
    {"07", toeRemessaAlterarControleParticipante},
    {"08", toeRemessaAlterarNumeroControle},
    {"09", toeRemessaProtestar},
    {"10", toeRemessaConcederDesconto},
    {"11", toeRemessaCancelarDesconto},
    {"18", toeRemessaCancelarInstrucaoProtesto},
    {"31", toeRemessaAlterarOutrosDados},
    {"47", toeRemessaAlteracaoValorNominal},
    {"48", toeRemessaAlterarValorMinimo},
    {"49", toeRemessaAlterarValorMaximo},
    {"98", toeRemessaNaoProtestar},
};

// CNAB 240: lists without a fallback; a kind with no list gets "NN - Outros Motivos".
const ReasonList reasons240[] = {
    {{toeRetornoComandoRecusado, toeRetornoRegistroRecusado},
     {
         {"01", "Codigo do banco invalido"},
         {"02", "Codigo do registro detalhe invalido"},
         {"03", "Codigo do segmento invalido"},
         {"04", "Codigo do movimento nao permitido para carteira"},
         {"05", "Codigo de movimento invalido"},
         {"06", "Tipo/numero de inscricao do beneficiário invalidos"},
         {"07", "Agencia/Conta/DV invalido"},
         {"08", "Nosso numero invalido"},
         {"09", "Nosso numero duplicado"},
         {"10", "Carteira invalida"},
         {"11", "Forma de cadastramento do titulo invalido"},
         {"12", "Tipo de documento invalido"},
         {"13", "Identificacao da emissao do bloqueto invalida"},
         {"14", "Identificacao da distribuicao do bloqueto invalida"},
         {"15", "Caracteristicas da cobranca incompativeis"},
         {"16", "Data de vencimento invalida"},
         {"17", "Data de vencimento anterior a data de emissao"},
         {"18", "Vencimento fora do prazo de operacao"},
         {"19", "Titulo a cargo de Bancos Correspondentes com vencimento inferior XX dias"},
         {"20", "Valor do titulo invalido"},
         {"21", "Especie do titulo invalida"},
         {"22", "Especie nao permitida para a carteira"},
         {"23", "Aceite invalido"},
         {"24", "Data da emissao invalida"},
         {"25", "Data da emissao posterior a data"},
         {"26", "Codigo de juros de mora invalido"},
         {"27", "Valor/Taxa de juros de mora invalido"},
         {"28", "Codigo do desconto invalido"},
         {"29", "Valor do desconto maior ou igual ao valor do titulo "},
         {"30", "Desconto a conceder nao confere"},
         {"31", "Concessao de desconto - ja existe desconto anterior"},
         {"32", "Valor do IOF invalido"},
         {"33", "Valor do abatimento invalido"},
         {"34", "Valor do abatimento maior ou igual ao valor do titulo"},
         {"35", "Abatimento a conceder nao confere"},
         {"36", "Concessao de abatimento - ja existe abatimento anterior"},
         {"37", "Codigo para protesto invalido"},
         {"38", "Prazo para protesto invalido"},
         {"39", "Pedido de protesto nao permitido para o titulo"},
         {"40", "Titulo com ordem de protesto emitida"},
         {"41", "Pedido de cancelamento/sustacao para titulos sem instrucao de protesto"},
         {"42", "Codigo para baixa/devolucao invalido"},
         {"43", "Prazo para baixa/devolucao invalido"},
         {"44", "Codigo da moeda invalido"},
         {"45", "Nome do pagador nao informado"},
         {"46", "Tipo/numero de inscricao do pagador invalidos"},
         {"47", "Endereco do pagador nao informado"},
         {"48", "CEP invalido"},
         {"49", "CEP sem praca de cobranca /nao localizado"},
         {"50", "CEP referente a um Banco Correspondente"},
         {"51", "CEP incompativel com a unidade da federacao"},
         {"52", "Unidade da federacao invalida"},
         {"53", "Tipo/numero de inscricao do sacador/avalista invalidos"},
         {"54", "Sacador/Avalista nao informado"},
         {"55", "Nosso numero no Banco Correspondente nao informado"},
         {"56", "Codigo do Banco Correspondente nao informado"},
         {"57", "Codigo da multa invalido"},
         {"58", "Data da multa invalida"},
         {"59", "Valor/Percentual da multa invalido"},
         {"60", "Movimento para titulo nao cadastrado"},
         {"61", "Alteracao da agencia cobradora/dv invalida"},
         {"62", "Tipo de impressao invalido"},
         {"63", "Entrada para titulo ja cadastrado"},
         {"64", "Numero da linha invalido"},
         {"65", "A espécie de título não permite a instrução"},
         {"72", "Entrada de título Sem Registro"},
         {"90", "Identificador/Quantidade de Parcelas de carnê invalido"},
         {"92", "Data de Desconto Inválida"},
     }},
    {{toeRetornoLiquidado, toeRetornoLiquidadoEmCartorio, toeRetornoLiquidadoPorConta, toeRetornoLiquidadoSaldoRestante,
      toeRetornoLiquidadoSemRegistro},
     {
         {"01", "01-Por saldo"},
         {"02", "02-Por conta"},
         {"03", "03-No próprio banco"},
         {"04", "04-Compensação eletrônica"},
         {"05", "05-Compensação convencional"},
         {"06", "06-Arquivo magnético"},
         {"07", "07-Após feriado local"},
         {"08", "08-Em cartório"},
         {"09", "09-Pagamento Parcial"},
     }},
};

// CNAB 400: one list for every kind; a code it does not name gets "NNN - Outros Motivos".
const ReasonList reasons400[] = {
    {{},
     {
         {"001", "001-NOSSO NUMERO NAO NUMERICO"},
         {"002", "002-VALOR DO ABATIMENTO NAO NUMERICO"},
         {"003", "003-DATA VENCIMENTO NAO NUMERICA"},
         {"004", "004-CONTA COBRANCA NAO NUMERICA"},
         {"005", "005-CODIGO DA CARTEIRA NAO NUMERICO"},
         {"006", "006-CODIGO DA CARTEIRA INVALIDO"},
         {"007", "007-ESPECIE DO DOCUMENTO INVALIDA"},
         {"008", "008-UNIDADE DE VALOR NAO NUMERICA"},
         {"009", "009-UNIDADE DE VALOR INVALIDA"},
         {"010", "010-CODIGO PRIMEIRA INSTRUCAO NAO NUMERICA"},
         {"011", "011-CODIGO SEGUNDA INSTRUCAO NAO NUMERICA"},
         {"012", "012-VALOR DO TITULO EM OUTRA UNIDADE"},
         {"013", "013-VALOR DO TITULO NAO NUMERICO"},
         {"014", "014-VALOR DE MORA NAO NUMERICO"},
         {"015", "015-DATA EMISSAO NÃO NUMERICA"},
         {"016", "016-DATA DE VENCIMENTO INVALIDA"},
         {"017", "017-CODIGO DA AGENCIA COBRADORA NAO NUMERICA"},
         {"018", "018-VALOR DO IOC NAO NUMERICO"},
         {"019", "019-NUMERO DO CEP NAO NUMERICO"},
         {"020", "020-TIPO INSCRICAO NAO NUMERICO"},
         {"021", "021-NUMERO DO CGC OU CPF NAO NUMERICO"},
         {"022", "022-CODIGO OCORRENCIA INVALIDO"},
         {"024", "024-TOTAL PARCELA NAO NUMERICO"},
         {"025", "025-VALOR DESCONTO NAO NUMERICO"},
         {"026", "026-CODIGO BANCO COBRADOR INVALIDO"},
         {"027", "027-NUMERO PARCELAS CARNE NAO NUMERICO"},
         {"028", "028-NUMERO PARCELAS CARNE ZERADO"},
         {"029", "029-VALOR DE MORA INVALIDO"},
         {"030", "030-DT VENC MENOR DE 15 DIAS DA DT PROCES"},
         {"039", "039-PERFIL NAO ACEITA TITULO EM BCO CORRESP"},
         {"041", "041-AGENCIA COBRADORA NAO ENCONTRADA"},
         {"042", "042-CONTA COBRANCA INVALIDA"},
         {"043", "043-NAO BAIXAR,  COMPL. INFORMADO INVALIDO"},
         {"044", "044-NAO PROTESTAR, COMPL. INFORMADO INVALIDO"},
         {"045", "045-QTD DE DIAS DE BAIXA NAO PREENCHIDO"},
         {"046", "046-QTD DE DIAS PROTESTO NAO PREENCHIDO"},
         {"047", "047-TOT PARC. INF. NAO BATE C/ QTD PARC GER"},
         {"048", "048-CARNE COM PARCELAS COM ERRO"},
         {"049", "049-SEU NUMERO NAO CONFERE COM O CARNE"},
         {"051", "051-TITULO NAO ENCONTRADO"},
         {"052", "052-OCOR.  NAO ACATADA, TITULO  LIQUIDADO"},
         {"053", "053-OCOR. NAO ACATADA, TITULO BAIXADO"},
         {"054", "054-TITULO COM ORDEM DE PROTESTO JA EMITIDA"},
         {"055", "055-OCOR. NAO ACATADA, TITULO JA PROTESTADO"},
         {"056", "056-OCOR. NAO ACATADA, TIT. NAO VENCIDO"},
         {"057", "057-CEP DO SACADO INCORRETO"},
         {"058", "058-CGC/CPF INCORRETO"},
         {"059", "059-INSTRUCAO ACEITA SO P/ COBRANCA SIMPLES"},
         {"060", "060-ESPECIE DOCUMENTO NAO PROTESTAVEL"},
         {"061", "061-CEDENTE SEM CARTA DE PROTESTO"},
         {"062", "062-SACADO NAO PROTESTAVEL"},
         {"063", "063-CEP NAO ENCONTRADO NA TABELA DE PRACAS"},
         {"064", "064-TIPO DE COBRANCA NAO PERMITE PROTESTO"},
         {"065", "065-PEDIDO SUSTACAO JA SOLICITADO"},
         {"066", "066-SUSTACAO PROTESTO FORA DE PRAZO"},
         {"067", "067-CLIENTE NAO TRANSMITE REG. DE OCORRENCIA"},
         {"068", "068-TIPO DE VENCIMENTO INVALIDO"},
         {"069", "069-PRODUTO DIFERENTE DE COBRANCA SIMPLES"},
         {"070", "070-DATA PRORROGACAO MENOR QUE DATA VENCTO"},
         {"071", "071-DATA ANTECIPACAO MAIOR QUE DATA VENCTO"},
         {"072", "072-DATA DOCUMENTO SUPERIOR A DATA INSTRUCAO"},
         {"073", "073-ABATIMENTO MAIOR/IGUAL AO VALOR TITULO"},
         {"074", "074-PRIM. DESCONTO MAIOR/IGUAL VALOR TITULO"},
         {"075", "075-SEG. DESCONTO MAIOR/IGUAL VALOR TITULO"},
         {"076", "076-TERC. DESCONTO MAIOR/IGUAL VALOR TITULO"},
         {"077", "077-DESC. POR ANTEC. MAIOR/IGUAL VLR TITULO"},
         {"078", "078-NAO EXISTE ABATIMENTO P/ CANCELAR"},
         {"079", "079-NAO EXISTE PRIM. DESCONTO P/ CANCELAR"},
         {"080", "080-NAO EXISTE SEG. DESCONTO P/ CANCELAR"},
         {"081", "081-NAO EXISTE TERC. DESCONTO P/ CANCELAR"},
         {"082", "082-NAO EXISTE DESC. POR ANTEC. P/ CANCELAR"},
         {"084", "084-JA EXISTE SEGUNDO DESCONTO"},
         {"085", "085-JA EXISTE TERCEIRO DESCONTO"},
         {"086", "086-DATA SEGUNDO DESCONTO INVALIDA"},
         {"087", "087-DATA TERCEIRO DESCONTO INVALIDA"},
         {"089", "089-DATA MULTA MENOR/IGUAL QUE VENCIMENTO"},
         {"090", "090-JA EXISTE DESCONTO POR DIA ANTECIPACAO"},
         {"091", "091-JA EXISTE CONCESSAO DE DESCONTO"},
         {"092", "092-NOSSO NUMERO JA CADASTRADO"},
         {"093", "093-VALOR DO TITULO NAO INFORMADO"},
         {"094", "094-VALOR TIT. EM OUTRA MOEDA NAO INFORMADO"},
         {"095", "095-PERFIL NAO ACEITA VALOR TITULO ZERADO"},
         {"096", "096-ESPECIE DOCTO NAO PERMITE PROTESTO"},
         {"097", "097-ESPECIE DOCTO NAO PERMITE IOC ZERADO"},
         {"098", "098-DATA EMISSAO INVALIDA"},
         {"099", "099-REGISTRO DUPLICADO NO MOVIMENTO DIÁRIO"},
         {"100", "100-DATA EMISSAO MAIOR QUE A DATA VENCIMENTO"},
         {"101", "101-NOME DO SACADO NÃO INFORMADO"},
         {"102", "102-ENDERECO DO SACADO NÃO INFORMADO"},
         {"103", "103-MUNICIPIO DO SACADO NAO INFORMADO"},
         {"104", "104-UNIDADE DA FEDERACAO NAO INFORMADA"},
         {"105", "105-TIPO INSCRICAO NÃO EXISTE"},
         {"106", "106-CGC/CPF NAO INFORMADO"},
         {"107", "107-UNIDADE DA FEDERACAO INCORRETA"},
         {"108", "108-DIGITO CGC/CPF INCORRETO"},
         {"109", "109-VALOR MORA TEM QUE SER ZERO (TIT = ZERO)"},
         {"110", "110-DATA PRIMEIRO DESCONTO INVALIDA"},
         {"111", "111-DATA  DESCONTO NAO NUMERICA"},
         {"112", "112-VALOR DESCONTO NAO INFORMADO"},
         {"113", "113-VALOR DESCONTO INVALIDO"},
         {"114", "114-VALOR ABATIMENTO NAO INFORMADO"},
         {"115", "115-VALOR ABATIMENTO MAIOR VALOR TITULO"},
         {"116", "116-DATA MULTA NAO NUMERICA"},
         {"117", "117-VALOR DESCONTO MAIOR VALOR TITULO"},
         {"118", "118-DATA MULTA NAO INFORMADA"},
         {"119", "119-DATA MULTA MAIOR QUE DATA DE VENCIMENTO"},
         {"120", "120-PERCENTUAL MULTA NAO NUMERICO"},
         {"121", "121-PERCENTUAL MULTA NAO INFORMADO"},
         {"122", "122-VALOR IOF MAIOR QUE VALOR TITULO"},
         {"123", "123-CEP DO SACADO NAO NUMERICO"},
         {"124", "124-CEP SACADO NAO ENCONTRADO"},
         {"126", "126-CODIGO P. BAIXA / DEVOL. INVALIDO"},
         {"127", "127-CODIGO P. BAIXA / DEVOL. NAO NUMERICA"},
         {"128", "128-CODIGO PROTESTO INVALIDO"},
         {"129", "129-ESPEC DE DOCUMENTO NAO NUMERICA"},
         {"130", "130-FORMA DE CADASTRAMENTO NAO NUMERICA"},
         {"131", "131-FORMA DE CADASTRAMENTO INVALIDA"},
         {"132", "132-FORMA CADAST. 2 INVALIDA PARA CARTEIRA 3"},
         {"133", "133-FORMA CADAST. 2 INVALIDA PARA CARTEIRA 4"},
         {"134", "134-CODIGO DO MOV. REMESSA NAO NUMERICO"},
         {"135", "135-CODIGO DO MOV. REMESSA INVALIDO"},
         {"136", "136-CODIGO BCO NA COMPENSACAO NAO NUMERICO"},
         {"138", "138-NUM. LOTE REMESSA(DETALHE) NAO NUMERICO"},
         {"140", "140-COD. SEQUEC.DO REG. DETALHE INVALIDO"},
         {"141", "141-NUM. SEQ. REG. DO LOTE NAO NUMERICO"},
         {"142", "142-NUM.AG.CEDENTE/DIG.NAO NUMERICO"},
         {"144", "144-TIPO DE DOCUMENTO NAO NUMERICO"},
         {"145", "145-TIPO DE DOCUMENTO INVALIDO"},
         {"146", "146-CODIGO P. PROTESTO NAO NUMERICO"},
         {"147", "147-QTDE DE DIAS P. PROTESTO INVALIDO"},
         {"148", "148-QTDE DE DIAS P. PROTESTO NAO NUMERICO"},
         {"149", "149-CODIGO DE MORA INVALIDO"},
         {"150", "150-CODIGO DE MORA NAO NUMERICO"},
         {"151", "151-VL.MORA IGUAL A ZEROS P. COD.MORA 1"},
         {"152", "152-VL. TAXA MORA IGUAL A ZEROS P.COD MORA 2"},
         {"154", "154-VL. MORA NAO NUMERICO P. COD MORA 2"},
         {"155", "155-VL. MORA INVALIDO P. COD.MORA 4"},
         {"156", "156-QTDE DIAS P.BAIXA/DEVOL. NAO NUMERICO"},
         {"157", "157-QTDE DIAS BAIXA/DEV. INVALIDO P. COD. 1"},
         {"158", "158-QTDE DIAS BAIXA/DEV. INVALIDO P.COD. 2"},
         {"160", "160-BAIRRO DO SACADO NAO INFORMADO"},
         {"161", "161-TIPO INSC.CPF/CGC SACADOR/AVAL.NAO NUM."},
         {"162", "162-INDICADOR DE CARNE NAO NUMERICO"},
         {"163", "163-NUM. TOTAL DE PARC.CARNE NAO NUMERICO"},
         {"164", "164-NUMERO DO PLANO NAO NUMERICO"},
         {"165", "165-INDICADOR DE PARCELAS CARNE INVALIDO"},
         {"166", "166-N.SEQ. PARCELA INV.P.INDIC. MAIOR 0"},
         {"167", "167-N. SEQ.PARCELA INV.P.INDIC.DIF.ZEROS"},
         {"168", "168-N.TOT.PARC.INV.P.INDIC. MAIOR ZEROS"},
         {"169", "169-NUM.TOT.PARC.INV.P.INDIC.DIFER.ZEROS"},
         {"170", "170-FORMA DE CADASTRAMENTO 2 INV.P.CART.5"},
         {"199", "199-TIPO INSC.CGC/CPF SACADOR.AVAL.INVAL."},
         {"200", "200-NUM.INSC.(CGC)SACADOR/AVAL.NAO NUMERICO"},
         {"201", "201-ALT. DO CONTR. PARTICIPANTE INVALIDO"},
         {"202", "202-ALT. DO SEU NUMERO INVALIDA"},
         {"218", "218-BCO COMPENSACAO NAO NUMERICO (D3Q)"},
         {"219", "219-BCO COMPENSACAO INVALIDO (D3Q)"},
         {"220", "220-NUM. DO LOTE REMESSA NAO NUMERICO(D3Q)"},
         {"221", "221-NUM. SEQ. REG. NO LOTE (D3Q)"},
         {"222", "222-TIPO INSC.SACADO NAO NUMERICO (D3Q)"},
         {"223", "223-TIPO INSC.SACADO INVALIDO (D3Q)"},
         {"224", "224-NUM.INSC.SACADO NAO NUMERICO (D3Q)"},
         {"225", "225-NUM.INSC.SAC.INV.P.TIPO INSC.0 E 9(D3Q)"},
         {"226", "226-NUM.BCO COMPENSACAO NAO NUMERICO (D3R)"},
         {"228", "228-NUM. LOTE REMESSA NAO NUMERICO (D3R)"},
         {"229", "229-NUM. SEQ. REG. LOTE NAO NUMERICO (D3R)"},
         {"246", "246-COD.BCO COMPENSACAO NAO NUMERICO (D3S)"},
         {"247", "247-COD. BANCO COMPENSACAO INVALIDO (D3S)"},
         {"248", "248-NUM.LOTE REMESSA NAO NUMERICO (D3S)"},
         {"249", "249-NUM.SEQ.DO REG.LOTE NAO NUMERICO (D3S)"},
         {"250", "250-NUM.IDENT.DE IMPRESSAO NAO NUMERICO(D3S)"},
         {"251", "251-NUM.IDENT.DE IMPRESSAO INVALIDO (D3S)"},
         {"252", "252-NUM.LINHA IMPRESSA NAO NUMERICO(D3S)"},
         {"253", "253-COD.MSG. P.REC. SAC. NAO NUMERICO (D3S)"},
         {"254", "254-COD.MSG.P.REC.SACADO INVALIDO(D3S)"},
         {"258", "258-VL.MORA NAO NUMERICO P.COD=4(D3P)"},
         {"259", "259-CAD.TXPERM.SK.INV.P.COD.MORA=4(D3P)"},
         {"260", "260-VL.TIT(REAL).INV.P.COD.MORA = 1(DEP)"},
         {"261", "261-VL.OUTROS INV.P.COD.MORA = 1(D3P)"},
     }},
};

// Only c240 counts as CNAB 240; every other layout value takes the CNAB 400 tables and rules in
// this file.
bool cnab240(TZERuLayoutRemessa layout) { return layout == TZERuLayoutRemessa::c240; }

/// The layout's own codes first, then those both layouts share.
banks::ReturnCodes returnCodes(TZERuLayoutRemessa layout)
{
    // Under CNAB 240, return240 is passed first and returnBoth second.
    if (cnab240(layout))
        return {return240, returnBoth};
    // Any other layout gets return400 then returnBoth, so code 17 means
    // toeRetornoLiquidadoEmCartorio here but toeRetornoLiquidadoAposBaixaOuNaoRegistro under CNAB
    // 240.
    return {return400, returnBoth};
}

} // namespace

// Turns a return file's occurrence number into a kind, using the tables of the current Layout().
// ReadReturn400 passes columns 109-110 of each detail here. For example, 25 gives
// toeRetornoRecebimentoInstrucaoProtestar under CNAB 400 and toeRetornoBaixaPorProtesto under CNAB
// 240.
TZERuOccurrenceType TZERuBancoSantander::OccurrenceFromReturnCode(int code)
{
    // Layout() is read on each call, so the same number can map to another kind once the layout
    // changes.
    return returnCodes(Layout()).kindOf(code);
}

// The reverse lookup over the same pair of tables. For a kind listed under two numbers, such as a
// DDA event (35 and 51 in CNAB 400) or the protest instruction (19 and 25), the number returned
// rests on how codeOf searches the pair.
QString TZERuBancoSantander::OccurrenceToReturnCode(TZERuOccurrenceType kind)
{
    // The result is the table's code as text, two digits as listed, and not a number.
    return returnCodes(Layout()).codeOf(kind);
}

// Gives a kind's display text from the same pair of tables as the two methods above.
QString TZERuBancoSantander::OccurrenceText(TZERuOccurrenceType kind)
{
    // UnknownOccurrenceText is passed as the fallback for a kind whose text the tables cannot
    // give.
    return returnCodes(Layout()).text(kind, UnknownOccurrenceText);
}

// WriteDetail400 writes this code at columns 109-110 of the detail record.
QString TZERuBancoSantander::OccurrenceToRemittanceCode(TZERuOccurrenceType kind)
{
    // The layout flag picks the column of commands, and a kind absent from commands gets "01", a
    // registration. toeRemessaConcederDesconto therefore gives "10" under CNAB 240 but "01" under
    // CNAB 400, and toeRemessaAlterarOutrosDados gives "31" and "01" in the same way.
    return remittanceCommand(commands, kind, cnab240(Layout()), QStringLiteral("01"));
}

// Reads a remittance command number back into a kind, through fromRemittance alone, with no layout
// check.
TZERuOccurrenceType TZERuBancoSantander::OccurrenceFromRemittanceCode(int code)
{
    // Every CNAB 400 command code other than "01" is also in fromRemittance, so those codes read
    // back as their own kinds. A CNAB 400 discount or other-data change, which was written as
    // "01", reads back as a registration, as does any unlisted number.
    return remittanceKind(fromRemittance, code, toeRemessaRegistrar);
}

// Gives the text for one reason number of a return detail. ReadReturn400 calls it with each
// 3-column reason code and the title's occurrence kind, set just before.
QString TZERuBancoSantander::ReasonTextByNumber(TZERuOccurrenceType kind, int reason)
{
    // QString::number writes no leading zeros: reason 63 becomes "63" and reason 261 becomes
    // "261", and that text is what the tables are searched with.
    const QString code = QString::number(reason);
    // Under CNAB 400 the kind plays no part, and every kind shares the single list in reasons400.
    if (!cnab240(Layout())) {
        // reasons400 has one entry, so index 0 is that list; its empty kind set is never consulted
        // on this path.
        const char* text = reasonText(reasons400[0], code);
        // A hit goes through tableText. A miss builds the generic text: reason 300 is not listed,
        // so it gives "300 - Outros Motivos".
        return text ? tableText(text) : padLeft(code, 3) + QStringLiteral(" - Outros Motivos");
    }
    // Under CNAB 240 the list is chosen by kind: the two rejection kinds take the error list, and
    // the five liquidation kinds take the payment-channel list.
    const ReasonList* list = reasonsOf(reasons240, kind);
    // A kind with neither list, such as toeRetornoBaixaAutomatica, gets the generic text: reason
    // 12 gives "12 - Outros Motivos".
    if (!list)
        return padLeft(code, 2) + QStringLiteral(" - Outros Motivos");
    // For example, kind toeRetornoRegistroRecusado with reason 63 finds "Entrada para titulo ja
    // cadastrado".
    const char* text = reasonText(*list, code);
    // A kind that has a list but not the code, such as a liquidation with reason 10, gives an
    // empty string rather than the generic text that CNAB 400 would build.
    return text ? tableText(text) : QString();
}

} // namespace zedmar

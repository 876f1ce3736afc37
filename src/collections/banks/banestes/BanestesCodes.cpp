// Banestes' occurrence, reason and command codes. One return table serves both layouts; the
// remittance commands differ by layout.

#include "collections/banks/banestes/BancoBanestes.h"
#include "collections/banks/BankRecords.h"
#include "collections/boleto/BankCodes.h"

namespace zedmar {

using namespace cnab;

namespace {

// Each entry pairs a two-digit return code with an occurrence kind and a display text that begins
// with the same code, in ascending code order. No kind appears twice, so each kind has one code
// here. Codes 01, 10, 15, 16, 18, 31, 32, 36 to 39, 41, 44 to 50 and 54 to 97 have no entry. The
// return reader reaches this table through OccurrenceFromReturnCode with the number from columns
// 109 to 110 of each detail.
const ReturnCode returnCodes[] = {
    {"02", toeRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {"03", toeRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {"04", toeRetornoTransferenciaCarteiraEntrada, "04-Transferência de Carteira - Entrada"},
    {"05", toeRetornoTransferenciaCarteiraBaixa, "05-Transferencia Carteira - Baixa"},
    {"06", toeRetornoLiquidado, "06-Liquidação"},
    {"07", toeRetornoRecebimentoInstrucaoConcederDesconto, "07-Confirmação do Recebimento da Instrução de Desconto"},
    {"08", toeRetornoRecebimentoInstrucaoCancelarDesconto, "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {"09", toeRetornoBaixado, "09-Baixa"},
    {"11", toeRetornoTituloEmSer, "11-Título em Carteira(Em Ser)"},
    {"12", toeRetornoAbatimentoConcedido, "12-Confirmação do Recebimento de Instruções de Abatimento"},
    {"13", toeRetornoAbatimentoCancelado,
     "13-Confirmação do Recebimento de Instrução de Cancelamento de Abatimento"},
    {"14", toeRetornoVencimentoAlterado, "14-Confirmação do Recebimento de Instrução de Alteração de Vencimento"},
    {"17", toeRetornoLiquidadoAposBaixaOuNaoRegistro,
     "17-Liquidação após Baixa ou Liquidação de Título não Registrado"},
    {"19", toeRetornoRecebimentoInstrucaoProtestar, "19-Confirmação de Recebimento de Instrução de Protesto"},
    {"20", toeRetornoRecebimentoInstrucaoSustarProtesto,
     "20-Confirmação de Recebimento de Instrução de Sustação/Cancelamento de Protesto"},
    {"21", toeRetornoSegundaViaInstrumentoProtesto, "21-Solicitação de Segunda Via de Instrumento de Protesto"},
    {"22", toeRetornoSegundaViaInstrumentoProtestoCartorio,
     "22-Segunda Via de Instrumento de Protesto Emitida pelo Cartório"},
    {"23", toeRetornoEncaminhadoACartorio, "23-Remessa a Cartório"},
    {"24", toeRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, "24-Retirada de Cartório e Manutenção em Carteira"},
    {"25", toeRetornoBaixaPorProtesto, "25-Protestado e Baixado"},
    {"26", toeRetornoInstrucaoRejeitada, "26-Instrução Rejeitada"},
    {"27", toeRetornoDadosAlterados, "27-Confirmação do Pedido de Alteração Outros Dados"},
    {"28", toeRetornoDebitoTarifas, "28-Débito de Tarifas/Custas"},
    {"29", toeRetornoOcorrenciasDoSacado, "29-Ocorrência do Sacado"},
    {"30", toeRetornoAlteracaoDadosRejeitados, "30-Alteração de Outros Dados Rejeitada"},
    {"33", toeRetornoAcertoDadosRateioCredito, "33-Confirmação da Alteração dos Dados do Rateio de Crédito"},
    {"34", toeRetornoCancelamentoDadosRateio, "34-Confirmação do Cancelamento dos Dados do Rateio de Crédito"},
    {"35", toeRetornoDesagendamentoDebitoAutomatico, "35-Confirmação do Cancelamento do Débito Automático Agendado"},
    {"40", toeRetornoAlteracaoSeuNumero, "40-Confirmação da Alteração do Número do Título Dado pelo Cedente"},
    {"42", toeRetornoRecebimentoInstrucaoAlterarDados, "42-Confirmação da Alteração dos Dados do Sacado"},
    {"43", toeRetornoAlterarSacadorAvalista, "43-Confirmação da Alteração dos Dados do Sacador Avalista"},
    {"51", toeRetornoTituloDDAReconhecidoPagador, "51-Título DDA Reconhecido pelo Sacado"},
    {"52", toeRetornoTituloDDANaoReconhecidoPagador, "52-Título DDA Não Reconhecido pelo Sacado"},
    {"53", toeRetornoTituloDDARecusadoCIP, "53-Título DDA Recusado pela CIP"},
    {"98", toeRetornoProtestado, "98-Instrução de Protesto Processada"},
    {"99", toeRetornoRemessaRejeitada, "99-Remessa Rejeitada"},
};

/// One table for both layouts.
const banks::ReturnCodes returns{returnCodes};

const RemittanceCommand remittanceCommands[] = {
    {toeRemessaBaixar, "02", "02"},
    {toeRemessaConcederAbatimento, "04", "04"},
    {toeRemessaCancelarAbatimento, "05", "05"},
    {toeRemessaConcederDesconto, "07", "12"},
    {toeRemessaCancelarDesconto, "08", "13"},
    {toeRemessaAlterarVencimento, "06", "06"},
    {toeRemessaProtestar, "09", "09"},
    {toeRemessaCancelarInstrucaoProtestoBaixa, "10", "20"},
    {toeRemessaCancelarInstrucaoProtesto, "11", "18"},
    {toeRemessaAlterarSeuNumero, "01", "08"},
    {toeRemessaAlterarUsoEmpresa, "01", "07"},
    {toeRemessaNaoProtestar, "01", "10"},
    {toeRemessaNaoCobrarJurosMora, "13", "11"},
    {toeRemessaAlterarOutrosDados, "31", "01"},
    {toeRemessaAlterarJurosEMora, "12", "17"},
    {toeRemessaAlterarValorPercentualMulta, "14", "15"},
    {toeRemessaDispensarCobrancaDeMulta, "15", "16"},
    {toeRemessaAlterarValorDataDeDesconto, "16", "14"},
    {toeRemessaAlterarValorDeAbatimento, "18", "19"},
    {toeRemessaAlterarNumeroDoTituloDoBeneficiario, "21", "01"},
    {toeRemessaAlterarDadosPagador, "23", "23"},
    {toeRemessaAlterarDadosSacadorAvalista, "24", "24"},
    {toeRemessaRecusaAlegacaoDoPagador, "30", "01"},
    {toeRemessaAlterarDadosRateioDeCredito, "33", "01"},
    {toeRemessaPedidoDeCancelamentoDadosDoRateioDeCredito, "34", "01"},
    {toeRemessaPedidoDeDesagendamentoDoDebitoAutomatico, "35", "01"},
};

// Each list groups the occurrence kinds that share one reason table, keyed by two-character codes.
// The first list covers confirmed, refused and rejected entries and instructions, with codes 01 to
// 86 plus 92 and 98. The second covers write-offs and settlements and tells how they happened, 01
// to 15. The third lists fee and cost debits, 01 to 20. The fourth holds file-level errors, 01 to
// 19 and 99. The codes are compared with the zero-padded text built in ReasonTextByNumber.
const ReasonList reasons[] = {
    {{toeRetornoAlteracaoDadosRejeitados, toeRetornoInstrucaoRejeitada, toeRetornoRegistroConfirmado,
      toeRetornoRegistroRecusado},
     {
         {"01", "CODIGO DO BANCO INVALIDO"},
         {"02", "CODIGO DO REGISTRO DETALHE INVALIDO"},
         {"03", "CODIGO DE SEGMENTO INVALIDO"},
         {"04", "CODIGO DE MOVIMENTO NÃO PERMITIDO PARA CARTEIRA"},
         {"05", "CODIGO DE MOVIMENTO INVALIDO"},
         {"06", "TIPO/NUMERO DE INCRIÇÃO DO CEDENTE INVALIDO"},
         {"07", "AGENCIA/CONTA/DV INVALIDO"},
         {"08", "NOSSO NUMERO INVALIDO"},
         {"09", "NOSSO NUMERO DUPLICADO"},
         {"10", "CARTEIRA INVALIDA"},
         {"11", "FORMA DE CADASTRAMENTO DE TITULO INVALIDA"},
         {"12", "TIPO DE DOCUMENTO INVALIDO"},
         {"13", "IDENTIFICAÇÃO DA EMISSAO DE BOLETA INVALIDA"},
         {"14", "IDENTIFICAÇÃO DA DISTRIBUIÇAO DA BOLETA INVALIDA"},
         {"15", "CARACTERISTICAS DA COBRANÇA INCOMPATIVEIS"},
         {"16", "DATA DE VENCIMENTO INVALIDA"},
         {"17", "DATA DE VENCIMENTO ANTERIOR A DATA DE EMISSAO"},
         {"18", "VENCIMENTO FORA DO PRAZO DE OPERAÇÃO"},
         {"19", "TITULOS A CARGO DE BANCOS CORRESPODENTES COM VENCIMENTO INFERIOR A XX DIAS"},
         {"20", "VALOR DO TITULO INVALIDO"},
         {"21", "ESPECIE DO TITULO INVALIDO"},
         {"22", "ESPECIE DO TITULO NAO PERMITIDO PARA A CARTEIRA"},
         {"23", "ACEITE INVALIDO"},
         {"24", "DATA DA EMISSÃO INVALIDA"},
         {"25", "DATA DA EMISSÃO POSTERIOR A DATA DE ENTRADA"},
         {"26", "CODIGO DE JUROS E MORA INVALIDO"},
         {"27", "VALOR/TAXA JUROS INVALIDO"},
         {"28", "CODIGO DO DESCONTO INVALIDO"},
         {"29", "VALOR DO DESCONTO MAIOR OU IGUAL VALOR DO TITULO"},
         {"30", "DESCONTO A CONCEDER NAO CONFERE"},
         {"31", "CONCESSÃO DE DESCONTO - JA EXISTE DESCONTO ANTERIOR"},
         {"32", "VALOR DO IOF INVALIDO"},
         {"33", "VALOR DO ABATIMENTO INVALIDO"},
         {"34", "VALOR DO ABATIMENTO MAIOR OU IGUAL AO TITULO"},
         {"35", "VALOR A CONCEDER NAO CONFERE"},
         {"36", "CONCESSÃO DE ABATIMENTO - JA EXISTE ABATIMENTO ANTERIOR"},
         {"37", "CODIGO PARA PROTESTO INVALIDO"},
         {"38", "PRAZO PARA PROTESTO INVALIDO"},
         {"39", "PEDIDO DE PROTESTO NAO PERMITIDO PARA O TITULO"},
         {"40", "TITULO COM ORDEM DE PROTESTO EMITIDA"},
         {"41", "PEDIDO CANCELAMENTO/SUSTAÇÃO PARA TITULO SEM INSTRUÇÃO DE PROTESTO"},
         {"42", "CODIGO PARA BAIXA/DEVOLUÇÃO INVALIDO"},
         {"43", "PRAZO PARA BAIXA/DEVOLUÇÃO INVALIDO"},
         {"44", "CODIGO DA MOEDA INVALIDO"},
         {"45", "NOME DO SACADO NAO INFORMADO"},
         {"46", "TIPO/NUMERO DE INSCRIÇÃO DO SACADO INVALIDO"},
         {"47", "ENDEREÇO DO SACADO NÃO INFORMADO"},
         {"48", "CEP INVALIDO"},
         {"49", "CEP SEM PRAÇA DE COBRANÇA (NAO LOCALIZADO)"},
         {"50", "CEP REFERENTE A UM BANCO CORRESPODENTE"},
         {"51", "CEP INCOMPATIVEL COM A UNIDADE DA FEDERAÇÃO"},
         {"52", "UNIDADE DA FEDERAÇÃO INVALIDA"},
         {"53", "TIPO/NUMERO INSCRIÇÃO DO SACADOR/AVALISTA INVALIDO"},
         {"54", "SACADOR AVALISTA NAO INFORMADO"},
         {"55", "NOSSO NUMERO NO BANCO CORRESPODENTE NAO INFORMADO"},
         {"56", "CODIGO DO BANCO CORRESPODENTE NAO INFORMADO"},
         {"57", "CODIGO DA MULTA INVALIDO"},
         {"58", "DATA DA MULTA INVALIDA"},
         {"59", "VALOR PERCENTUAL DA MULTA INVALIDA"},
         {"60", "MOVIMENTO PARA TITULO NAO CADASTRADO"},
         {"61", "ALTERAÇÃO DA AGÊNCIA COBRADORA DV INVALIDO"},
         {"62", "TIPO IMPRESSÃO INVALIDA"},
         {"63", "ENTRADA TITULO JA CADASTRADO"},
         {"64", "NUMERO LINHA INVALIDO"},
         {"65", "CODIGO BANCO PARA DEBITO INVALIDO"},
         {"66", "AGENCIA / CC /DV PARA DEBITO INVALIDO"},
         {"67", "DADOS PARA DEBITO INCOMPATIVEL COM A IDENTIFICACAO DA EMISSAO DO BOLETO"},
         {"68", "DEBITO AUTOMATICO AGENDADO"},
         {"69", "DÉBITO NÃO AGENDADO - ERRO NOS DADOS DA REMESSA"},
         {"70", "DÉBITO NÃO AGENDADO - SACADO NÃO CONSTA DO CADASTRO DE AUTORIZANTE"},
         {"71", "DÉBITO NÃO AGENDADO - CEDENTE NÃO AUTORIZADO PELO SACADO"},
         {"72", "DÉBITO NÃO AGENDADO - CEDENTE NÃO PARTICIPA DA MODALIDADE DÉBITO AUTOMÁTICO"},
         {"73", "DÉBITO NÃO AGENDADO - CÓDIGO DE MOEDA DIFERENTE DE REAL (R$)"},
         {"74", "DÉBITO NÃO AGENDADO - DATA VENCIMENTO INVÁLIDA"},
         {"75", "DÉBITO NÃO AGENDADO, CONFORME SEU PEDIDO, TÍTULO NÃO REGISTRADO"},
         {"76", "DÉBITO NÃO AGENDADO, TIPO/NUM. INSCRIÇÃO DO DEBITADO, INVÁLIDO"},
         {"77", "TRANSFERÊNCIA PARA DESCONTO NÃO PERMITIDA PARA A CARTEIRA DO TÍTULO"},
         {"78", "DATA INFERIOR OU IGUAL AO VENCIMENTO PARA DÉBITO AUTOMÁTICO"},
         {"79", "DATA JUROS DE MORA INVÁLIDO"},
         {"80", "DATA DO DESCONTO INVÁLIDA"},
         {"81", "TENTATIVAS DE DÉBITO ESGOTADAS - BAIXADO"},
         {"82", "TENTATIVAS DE DÉBITO ESGOTADAS - PENDENTE"},
         {"83", "LIMITE EXCEDIDO"},
         {"84", "NÚMERO AUTORIZAÇÃO INEXISTENTE"},
         {"85", "TÍTULO COM PAGAMENTO VINCULADO"},
         {"86", "SEU NÚMERO INVÁLIDO"},
         {"92", "SACADO ELETRÔNICO - DDA"},
         {"98", "ERRO NA FORMAÇÃO DO CARNÊ"},
     }},
    {{toeRetornoBaixado, toeRetornoLiquidado, toeRetornoLiquidadoAposBaixaOuNaoRegistro},
     {
         {"01", "POR SALDO"},
         {"02", "POR CONTA"},
         {"03", "NO PROPRIO BANCO"},
         {"04", "COMPENSAÇÃO ELETRONICA"},
         {"05", "COMPENSAÇÃO CONVENCIONAL"},
         {"06", "POR MEIO ELETRÔNICO"},
         {"07", "DEPOIS DE FERIADO LOCAL"},
         {"08", "EM CARTÓRIO"},
         {"09", "COMANDADA BANCO"},
         {"10", "COMANDADA CLIENTE ARQUIVO"},
         {"11", "COMANDADA CLIENTE ONLINE"},
         {"12", "DECURSO PRAZO CLIENTE"},
         {"13", "DECURSO PRAZO BANCO"},
         {"14", "PROTESTADO"},
         {"15", "TITULO EXCLUIDO"},
     }},
    {{toeRetornoDebitoTarifas, toeRetornoTarifaOcorrencias},
     {
         {"01", "TARIFAS DE EXTRATO DE POSIÇÃO"},
         {"02", "TAFIFA DE MANUTENÇÃO DE TITULO VENCIDA"},
         {"03", "TARIFA DE SUSTAÇÃO"},
         {"04", "TARIFA DE PROTESTO"},
         {"05", "TARIFA DE OUTRAS INSTRUÇOES"},
         {"06", "TARIFA DE OUTRAS OCORRENCIAS"},
         {"07", "TARIFA DE ENVIO DE DUPLICATA AO SACADO"},
         {"08", "CUSTAS DE PROTESTO"},
         {"09", "CUSTAS DE SUSTAÇÃO DE PROTESTO"},
         {"10", "CUSTAS DE CARTÓRIO DISTRIBUIDOR"},
         {"11", "CUSTAS DE EDITAL"},
         {"12", "TARIFA SOBRE DEVOLUCAO E TITULO VENCIDO"},
         {"13", "TARIFA SOBRE REGISTRO COBRADO NA BAIXA"},
         {"14", "TARIFA SOBRE REAPRESENTAÇÃO AUTOMATICA"},
         {"15", "TARIFA SOBRE RATEIO DE CRÉDITO"},
         {"16", "TARIFA SOBRE INFORMAÇÃO VIA FAX"},
         {"17", "TARIFA SOBRE PRORROGAÇÃO DE VENCIMENTO"},
         {"18", "TARIFA SOBRE ALTERAÇÃO DE ABATIMENTO/DESCONTO"},
         {"19", "TARIFA SOBRE ARQUIVO MENSAL"},
         {"20", "TARIFA EMISSÃO BOLETO EMITIDO PELO BANCO"},
     }},
    {{toeRetornoOutrasOcorrencias},
     {
         {"01", "REMESSA EM DUPLICIDADE"},
         {"02", "ERRO NA SEQUÊNCIA DO REGISTRO"},
         {"03", "CÓDIGO DO BANCO INVÁLIDO"},
         {"04", "CEDENTE NÃO CADASTRADO"},
         {"05", "REGISTRO NÃO É HEADER"},
         {"06", "ARQUIVO NAO É REMESSA"},
         {"07", "SERVIÇO NÃO É COBRANCA"},
         {"08", "CONTA CORRENTE DIFERENTE DO REGISTRO HEADER"},
         {"09", "CÓDIGO DE OCORRÊNCIA INVÁLIDO"},
         {"10", "ERRO NA SEQUÊNCIA DO LOTE"},
         {"11", "NÚMERO DO LOTE DO REGISTRO DETALHES DIFERE DO REGISTRO DE HEADER"},
         {"12", "FALTA REGISTRO DE TRAILLER DO ARQUIVO"},
         {"13", "NÚMERO DO LOTE DO REGISTRO TRAILLER DIFERE DO REGISTRO DE HEADER"},
         {"14", "ERRO NA QUANTIDADE DE REGISTRO DO LOTE"},
         {"15", "NÚMERO DO LOTE DO REGISTRO TRAILLER INVÁLIDO"},
         {"16", "ERRO NA QUANTIDADE DE LOTES DO ARQUIVO"},
         {"17", "CÓDIGO DO SEGMENTO FORA DE ORDEM"},
         {"18", "CÓDIGO DO REGISTRO FORA DE ORDEM"},
         {"19", "CÓDIGO DO REGISTRO INVÁLIDO"},
         {"99", "OUTROS MOTIVOS"},
     }},
};

} // namespace

// Maps a numeric return code through the returnCodes table to its occurrence kind. For example,
// the settlement code 6 read from a detail is looked up as the "06" entry, toeRetornoLiquidado.
TZERuOccurrenceType TZERuBancoBanestes::OccurrenceFromReturnCode(int code)
{
    return returns.kindOf(code);
}

// Reverse lookup over the same table, from occurrence kind to its two-digit return code. For
// toeRetornoBaixado this is "09".
QString TZERuBancoBanestes::OccurrenceToReturnCode(TZERuOccurrenceType kind)
{
    return returns.codeOf(kind);
}

// Gives the table's display text for the kind, such as "09-Baixa" for toeRetornoBaixado, and
// passes UnknownOccurrenceText for kinds the table does not hold.
QString TZERuBancoBanestes::OccurrenceText(TZERuOccurrenceType kind)
{
    return returns.text(kind, UnknownOccurrenceText);
}

// Turns a numeric reason into text in three steps: find the list for the kind, look up the padded
// code, then fall back to a generic text. The return reader calls this only for codes other than
// "00".
QString TZERuBancoBanestes::ReasonTextByNumber(TZERuOccurrenceType kind, int reason)
{
    // A kind named in no list, such as toeRetornoTituloEmSer, gets an empty string for any reason
    // number.
    const ReasonList* list = reasonsOf(reasons, kind);
    if (!list)
        return {};
    // Pads to at least two digits, so reason 7 becomes "07". Qt's rightJustified does not
    // truncate, so 123 stays "123" and matches no entry.
    const QString code = QString::number(reason).rightJustified(2, u'0');
    // A code present in the kind's list returns that entry's text. For example, reason 9 under
    // toeRetornoRegistroRecusado gives the duplicated-number text.
    if (const char* text = reasonText(*list, code))
        return tableText(text);
    // The file-level errors have no fallback text.
    if (kind == toeRetornoOutrasOcorrencias)
        return {};
    // Codes missing from a list that does exist get the code plus a generic suffix. Reason 16
    // under toeRetornoLiquidado gives "16 - Outros Motivos", and a non-numeric reason read as 0
    // gives "00 - Outros Motivos".
    return code + QStringLiteral(" - Outros Motivos");
}

// Gives the code that the detail record writes in columns 109 to 110 for the title's occurrence
// kind.
QString TZERuBancoBanestes::OccurrenceToRemittanceCode(TZERuOccurrenceType kind)
{
    // The layout flag picks one of the two code columns in remittanceCommands. "01" is passed as
    // the last argument, the same code several entries already carry.
    return remittanceCommand(remittanceCommands, kind, Layout() == TZERuLayoutRemessa::c240, QStringLiteral("01"));
}

} // namespace zedmar

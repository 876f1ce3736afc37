/*
 * Implements Bradesco's bank-specific collection rules: the barcode free field, the printed and
 * file forms of the nosso número, CNAB 400 detail records with optional message and guarantor
 * records, CNAB 240 P/Q/R segments, PIX data read from return lines, and translation between the
 * bank's occurrence and reason codes and TZERuOccurrenceType. All code translation runs over the
 * static tables in the anonymous namespace. Each return-code lookup searches the table for the
 * current Layout() first and the common table second. The record writers share NossoNumeroForFile
 * and OccurrenceToRemittanceCode. WriteDetail240 also advances LotRecordCount, and only once every
 * segment of a title has been built.
 */
#include "collections/banks/BancoBradesco.h"

#include "collections/boleto/CnabField.h"
#include "collections/boleto/ZERuBoleto.h"

#include <QStringBuilder>

#include <QStringBuilder>

namespace zedmar {

using namespace cnab;

namespace {

// One row of a return table: the bank's numeric return code, the occurrence kind it maps to, and
// the text shown for it.
struct ReturnCode {
    int code;
    TZERuOccurrenceType kind;
    const char* text;
};

// Maps one occurrence kind to the movement code sent in a remittance. There is one column per
// layout, because the same command can carry different codes in CNAB 240 and CNAB 400.
struct RemittanceCommand {
    TZERuOccurrenceType kind;
    const char* cnab240;
    const char* cnab400;
};

// A group of occurrence kinds that share one table of reason codes and texts. The reason codes
// stay strings because some of them are letter codes such as "P8".
struct ReasonList {
    std::initializer_list<int> kinds;
    std::initializer_list<std::pair<const char*, const char*>> reasons;
};

// Return codes read only when Layout() is CNAB 240. A code missing here is looked up in
// returnCommon next, so one number can mean different kinds per layout: 15 gives kind 117 here and
// kind 207 in return400.
const ReturnCode return240[] = {
    {4, 292, "04-Transferência de Carteira/Entrada"},
    {5, 291, "05-Transferência de Carteira/Baixa"},
    {7, 238, "07-Confirmação do Recebimento da Instrução de Desconto"},
    {8, 236, "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {15, 117, "15-Franco de Pagamento"},
    {24, 251, "24-Retirada de Cartório e Manutenção em Carteira"},
    {25, 124, "25-Protestado e Baixado"},
    {26, 137, "26-Instrução Rejeitada"},
    {27, 227, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {33, 94, "33-Confirmação da Alteração dos Dados do Rateio de Crédito"},
    {34, 131, "34-Confirmação do Cancelamento dos Dados do Rateio de Crédito"},
    {36, 144, "36-Confirmação de Envio de E-mail/SMS"},
    {37, 184, "37-Envio de E-mail/SMS Rejeitado"},
    {38, 111, "38-Confirmação de Alteração do Prazo Limite de Recebimento"},
    {39, 183, "39-Confirmação de Dispensa de Prazo Limite de Recebimento"},
    {40, 108, "40-Confirmação da Alteração do Número do Título Dado pelo Beneficiario"},
    {41, 93, "41-Confirmação da Alteração do Número Controle do Participante"},
    {42, 230, "42-Confirmação da Alteração dos Dados do Pagador"},
    {43, 112, "43-Confirmação da Alteração dos Dados do Beneficiário Final"},
    {44, 133, "44-Título Pago com Cheque Devolvido"},
    {45, 132, "45-Título Pago com Cheque Compensado"},
    {46, 242, "46-Instrução para Cancelar Protesto Confirmada"},
    {47, 224, "47-Instrução para Protesto para Fins Falimentares Confirmada"},
    {48, 20, "48-Confirmação de Instrução de Transferência de Carteira/Modalidade de Cobrança"},
    {49, 280, "49-Alteração de Contrato de Cobrança"},
    {50, 134, "50-Título Pago com Cheque Pendente de Liquidação"},
    {51, 282, "51-Título DDA Reconhecido pelo Pagador"},
    {52, 281, "52-Título DDA não Reconhecido pelo Pagador"},
    {53, 283, "53-Título DDA recusado pela CIP"},
    {54, 129, "54-Confirmação da Instrução de Baixa de Título Negativado sem Protesto"},
};

// Return codes read only when the layout is not CNAB 240. None of these codes also appears in
// returnCommon, so a code is never found in both tables.
const ReturnCode return400[] = {
    {10, 118, "10-Baixado Conforme Instruções da Agência"},
    {15, 207, "15-Liquidação em Cartório"},
    {16, 288, "16-Titulo Pago em Cheque - Vinculado"},
    {18, 95, "18-Acerto de Depositária"},
    {21, 93, "21-Acerto do Controle do Participante"},
    {22, 287, "22-Titulo com Pagamento Cancelado"},
    {24, 192, "24-Entrada Rejeitada por CEP Irregular"},
    {25, 224, "25-Confirmação Recebimento Instrução de Protesto Falimentar"},
    {27, 126, "27-Baixa Rejeitada"},
    {32, 137, "32-Instrução Rejeitada"},
    {33, 227, "33-Confirmação Pedido Alteração Outros Dados"},
    {34, 251, "34-Retirado de Cartório e Manutenção Carteira"},
    {40, 197, "40-Estorno de Pagamento"},
    {55, 289, "55-Sustado Judicial"},
    {68, 94, "68-Acerto dos Dados do Rateio de Crédito"},
    {69, 131, "69-Cancelamento dos Dados do Rateio"},
    {74, 148, "74-Confirmação Pedido de Exclusão de Negatativação"},
};

// Return codes shared by both layouts, searched after the layout table. None of them repeats a
// code of return240 or return400. OccurrenceText depends on this: a code derived from a kind leads
// back to the row it came from.
const ReturnCode returnCommon[] = {
    {2, 246, "02-Entrada Confirmada"},
    {3, 247, "03-Entrada Rejeitada"},
    {6, 205, "06-Liquidação Normal"},
    {9, 120, "09-Baixado Automaticamente via Arquivo"},
    {11, 284, "11-Em Ser - Arquivo de Títulos Pendentes"},
    {12, 92, "12-Abatimento Concedido"},
    {13, 91, "13-Abatimento Cancelado"},
    {14, 295, "14-Vencimento Alterado"},
    {17, 206, "17-Liquidação após baixa ou Título não registrado"},
    {19, 241, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, 242, "20-Confirmação Recebimento Instrução Sustação de Protesto"},
    {23, 186, "23-Entrada do Título em Cartório"},
    {28, 173, "28-Débito de tarifas/custas"},
    {29, 217, "29-Ocorrências do Pagador"},
    {30, 106, "30-Alteração de Outros Dados Rejeitados"},
    {35, 174, "35-Desagendamento do débito automático"},
    {73, 149, "73-Confirmação Recebimento Pedido de Negativação"},
};

// Searched in order by kind, and the first match wins. The column is chosen by layout: kind 5
// sends "07" in CNAB 240 and "01" in CNAB 400, while kind 15 sends "01" and "08". A kind absent
// here falls back to "01" in OccurrenceToRemittanceCode.
const RemittanceCommand remittanceCommands[] = {
    {1, "02", "02"},
    {3, "04", "04"},
    {4, "05", "05"},
    {5, "07", "01"},
    {6, "08", "01"},
    {7, "06", "06"},
    {9, "09", "09"},
    {11, "10", "18"},
    {12, "11", "19"},
    {13, "13", "01"},
    {14, "31", "01"},
    {15, "01", "08"},
    {16, "01", "31"},
    {17, "01", "07"},
    {20, "01", "23"},
    {21, "01", "24"},
    {27, "01", "03"},
    {38, "01", "20"},
    {51, "15", "01"},
    {66, "45", "01"},
    {67, "46", "01"},
};

// Remittance movement code to occurrence kind, with no regard to layout. For example, 18 gives
// kind 11, whose CNAB 400 command in remittanceCommands is also "18". A code absent here gives
// kind 0.
const std::pair<int, TZERuOccurrenceType> remittanceCodes[] = {
    {2, 1}, {3, 27}, {4, 3}, {5, 4}, {6, 7}, {7, 17}, {8, 15}, {9, 9}, {18, 11}, {19, 12}, {22, 19}, {23, 20}, {24, 21}, {31, 16}, {68, 23}, {69, 24},
};

// Each kind appears in exactly one group, so ReasonTextByCode finds at most one list for a kind.
// Kinds not listed get only the generic "Outros Motivos" text.
const ReasonList reasonLists[] = {
    {{91, 92, 295},
     {
         {"P8", "P8-Alteração não Permitida - QR CODE Pago ou Cancelado"},
     }},
    {{106},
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
    {{118},
     {
         {"00", "00-Baixado conforme instrucoes na agencia"},
         {"14", "14-Titulo protestado"},
         {"15", "15-Titulo excluido"},
         {"16", "16-Titulo baixado pelo banco por decurso de prazo"},
         {"20", "20-Titulo baixado e transferido para desconto"},
     }},
    {{120},
     {
         {"00", "00-Ocorrencia aceita"},
         {"10", "10=Baixa comandada pelo cliente"},
     }},
    {{126},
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
    {{137},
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
    {{173},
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
    {{174},
     {
         {"81", "81-Tentativas esgotadas, baixado"},
         {"82", "82-Tentativas esgotadas, pendente"},
         {"83", "83-Cancelado pelo Pagador e Mantido Pendente, conforme negociação"},
         {"84", "84-Cancelado pelo Pagador e baixado, conforme negociação"},
     }},
    {{192},
     {
         {"48", "48-CEP invalido"},
     }},
    {{205},
     {
         {"00", "00-Titulo pago com dinheiro"},
         {"15", "15-Titulo pago com cheque"},
         {"42", "42-Rateio nao efetuado"},
     }},
    {{206, 207},
     {
         {"00", "00-Pago com dinheiro"},
         {"15", "15-Pago com cheque"},
     }},
    {{217},
     {
         {"78", "78-Pagador alega que faturamento e indevido"},
         {"116", "116-Pagador aceita/reconhece o faturamento"},
     }},
    {{246},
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
    {{247},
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


// Linear search for the first row whose bank code equals code. Returns nullptr when there is none,
// so callers can fall back to another table.
template <size_t N>
const ReturnCode* byCode(const ReturnCode (&table)[N], int code)
{
    // The codes are unique within each table, so the first match is the only one.
    for (const ReturnCode& r : table)
        if (r.code == code)
            return &r;
    return nullptr;
}

// Reverse lookup that returns the first row with the given kind. A kind can appear in both a
// layout table and returnCommon: kind 242 is 46 in return240 and 20 in returnCommon. Which code a
// caller gets therefore depends on which table it searches first.
template <size_t N>
const ReturnCode* byKind(const ReturnCode (&table)[N], TZERuOccurrenceType kind)
{
    for (const ReturnCode& r : table)
        if (r.kind == kind)
            return &r;
    return nullptr;
}

// Zero-pads to at least two characters without cutting longer numbers: 5 gives "05" and 100 gives
// "100".
QString twoDigits(int n) { return QString::number(n).rightJustified(2, u'0'); }

// Date format patterns passed to formatDate: six digits for CNAB 400 fields and eight for CNAB 240
// fields.
const QString ddmmyy = QStringLiteral("ddmmyy");
const QString ddmmyyyy = QStringLiteral("ddmmyyyy");

// Joins address parts with single spaces and keeps empty parts. Street "Rua A", number "10", empty
// complement and district "Centro" give "Rua A 10  Centro" with two spaces. Callers then pad or
// cut the result to the field width.
QString joined(const QString& a, const QString& b, const QString& c, const QString& d)
{
    return a + u' ' + b + u' ' + c + u' ' + d;
}

} // namespace

// Sets the bank's fixed identity and the field widths that the shared code reads: 4 agency digits,
// 7 account digits, a 2-character carteira and at most 11 nosso número digits. The layout version
// numbers, recording density, check-digit weight and header system code are taken as given.
TZERuBancoBradesco::TZERuBancoBradesco(TZERuBanco* owner) : TZERuBancoClass(owner)
{
    Numero = 237;
    Digito = 2;
    Nome = QStringLiteral("BRADESCO");
    TamanhoMaximoNossoNum = 11;
    agencyLength_ = 4;
    accountLength_ = 7;
    CarteiraLength = 2;
    LayoutVersaoArquivo = 84;
    LayoutVersaoLote = 42;
    DensidadeGravacao = QStringLiteral("06250");
    NossoNumeroWeightLast = 7;
    HeaderSystemCode = QStringLiteral("MX");
}

// --- nosso número and barcode -------------------------------------------------------------

QString TZERuBancoBradesco::NossoNumeroDigitText()
{
    // The check-digit calculator must already have run for the current nosso número. A remainder
    // of 1 is written as the letter P instead of a digit; any other remainder gives the
    // calculator's final digit.
    if (CheckDigitCalculator.Remainder == 1)
        return QStringLiteral("P");
    return QString::number(CheckDigitCalculator.FinalDigit);
}

QString TZERuBancoBradesco::BarcodeFreeField(const TZERuTitulo& t)
{
    // Builds the barcode free field: the agency (checked against AgencyLength() and zero-padded to
    // 4), the carteira, the nosso número, the last 7 account characters left-padded with zeros,
    // and a trailing '0'. Account "12345678" contributes "2345678", and "123" contributes
    // "0000123".
    const TZERuCedente& c = Cedente();
    return fitDigits(c.Agencia(), AgencyLength(), QStringLiteral("Agência")).rightJustified(4, u'0')
        + t.Carteira() + t.NossoNumero() + padLeft(c.Conta().right(7), 7, u'0') + u'0';
}

void TZERuBancoBradesco::NossoNumeroForFile(QString& nossoNumero, QString& digit,
                                            const TZERuTitulo& t)
{
    // Defaults used when nothing below replaces them, so both outputs always hold text.
    nossoNumero = QStringLiteral("0");
    digit = QStringLiteral("0");
    // When the bank issues the boleto, a nosso número that is empty or all zeros is sent as zeros
    // of the length MaxNossoNumeroLength gives, with digit "0". This leaves the bank to assign the
    // number.
    if (Cedente().ResponEmissao == TZERuResponEmissao::tbBancoEmite) {
        const QString n = t.NossoNumero();
        if (!n.isEmpty() && n != zeros(TamanhoMaximoNossoNum)) {
            nossoNumero = n;
            digit = NossoNumeroCheckDigit(t);
        } else {
            nossoNumero = zeros(MaxNossoNumeroLength(t.Carteira(), t.NossoNumero(), QString()));
        }
        return;
    }
    // When the company issues the boleto, its own nosso número is sent as it stands. A check digit
    // is computed only when the number is not empty.
    nossoNumero = t.NossoNumero();
    digit = nossoNumero.isEmpty() ? QStringLiteral("0") : NossoNumeroCheckDigit(t);
}

// Printed form carteira/number-digit, for example carteira "09", number "00000000123" and digit d
// give "09/00000000123-d".
QString TZERuBancoBradesco::NossoNumeroForPrint(const TZERuTitulo& t)
{
    return t.Carteira() + u'/' + t.NossoNumero() + u'-' + NossoNumeroCheckDigit(t);
}

// --- CNAB 400 -----------------------------------------------------------------------------

double TZERuBancoBradesco::FinePercentage(const TZERuTitulo& t)
{
    // FinePercent holds either a percentage or, when FineIsValue is set, an amount. An amount is
    // turned into a percentage of the document value: 10.00 on a 200.00 document gives 5. A
    // document value of zero or less gives 0, which avoids a division by zero.
    if (!t.FineIsValue)
        return t.FinePercent;
    const double amount = t.DocumentAmount().toDouble();
    return amount > 0 ? t.FinePercent / amount * 100.0 : 0.0;
}

QString TZERuBancoBradesco::BuildDetail400(const TZERuTitulo& t, const QStringList& lines)
{
    // Builds the type-1 CNAB 400 detail record from the title, its payer and the cedente's
    // account. The sequence number is the record's position once appended to lines. Every fit*
    // call checks a field's width, so one bad value stops the whole record from being built.
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado;
    QString nn, digit;
    NossoNumeroForFile(nn, digit, t);
    // A first discount date before 2000 or invalid is written as six zeros instead of a date.
    const QDate discountDate =
        (t.DiscountDate1.isValid() && t.DiscountDate1 >= QDate(2000, 1, 1)) ? t.DiscountDate1
                                                                           : QDate();
    // Carteira is read as an integer, and a non-numeric or negative value becomes 0 before
    // zero-padding: "09" goes as "009". The fine flag is '2' only when FinePercent is positive.
    // The fine goes as hundredths of a percent, rounded half-even into 4 digits, so 5% becomes
    // 0500. The sequence is the number of lines already written plus one: after a header alone,
    // this record is 2.
    QString r = QStringLiteral("1") % zeros(19) % u'0'
        % fitNumber(qMax(toIntDef(t.Carteira().trimmed(), 0), 0), 3, QStringLiteral("Carteira"))
        % fitDigits(c.Agencia(), 5, QStringLiteral("Agência"))
        % fitDigits(c.Conta(), 7, QStringLiteral("Conta"))
        % fitLeft(c.ContaDigito.trimmed(), 1, QStringLiteral("Dígito da Conta"))
        % fitRight(t.CompanyTitleId, 25, QStringLiteral("Seu Número")) % QStringLiteral("000")
        % (t.FinePercent > 0 ? u'2' : u'0')
        % fitNumber(roundHalfEven(FinePercentage(t) * 100), 4, QStringLiteral("Percentual de Multa"))
        // An empty nosso número still fills its columns, so the rest of the record stays in place.
        % fitLeft(nn, 11, QStringLiteral("Nosso Número")) % fitLeft(digit, 1, QStringLiteral("Dígito do Nosso Número"))
        % fitAmount(t.UndatedDiscountAmount, 10, QStringLiteral("Desconto"))
        % IssuerCode(t) % u' ' % blanks(10) % u' ' % u'2' % blanks(2)
        % fitLeft(OccurrenceToRemittanceCode(t.Occurrence.Kind), 2, QStringLiteral("Código de Ocorrência"))
        % fitRight(t.DocumentNumber, 10, QStringLiteral("Número do Documento"))
        % formatDate(t.DueDate(), ddmmyy)
        % fitAmount(t.DocumentAmount(), 13, QStringLiteral("Valor do Documento")) % zeros(8)
        % fitRight(DocumentKindCode(t), 2, QStringLiteral("Espécie do Documento")) % u'N'
        % formatDate(t.DocumentDate, ddmmyy) % InstructionCodes400(t)
        % fitAmount(t.InterestValue, 13, QStringLiteral("Valor de Mora/Juros"))
        % (discountDate.isValid() ? formatDate(discountDate, ddmmyy) : zeros(6))
        % fitAmount(t.DiscountAmount1, 13, QStringLiteral("Valor do Desconto"))
        % fitAmount(t.IOFAmount, 13, QStringLiteral("Valor do IOF"))
        % fitAmount(t.AbatementAmount, 13, QStringLiteral("Valor do Abatimento"))
        % PayerKindCode(t)
        % fitLeft(digitsOf(s.Document), 14, QStringLiteral("CNPJ/CPF do Sacado"))
        % padRight(s.Name, 40) % padRight(joined(s.Street, s.Number, s.Complement, s.District), 40)
        % padRight(s.FreeText, 12)
        // The CEP goes as its 8 digits: a stored "12345-678" cut to 8 characters would lose a digit.
        % fitLeft(digitsOf(s.PostalCode), 8, QStringLiteral("CEP do Sacado"))
        % padRight(t.Messages.isEmpty() ? QString() : t.Messages.first(), 60)
        % fitNumber(lines.size() + 1, 6, QStringLiteral("Sequencial do registro"));
    // The first NF-e access key, when there is one, is appended after the sequence number and so
    // lengthens the record.
    if (!t.NFeList.empty())
        r += t.NFeList.front().AccessKey;
    // The whole record, payer name and address included, is upper-cased before it is returned.
    return upperCase(std::move(r));
}

// Builds the type-2 record that carries messages 2 to 5. The first message already went into the
// detail record, so no record is built unless there are at least two messages.
QString TZERuBancoBradesco::MessageRecord400(const TZERuTitulo& t, int sequence)
{
    // The empty result tells WriteDetail400 to add no record.
    if (t.Messages.size() <= 1)
        return {};
    const TZERuCedente& c = Cedente();
    QString nn, digit;
    NossoNumeroForFile(nn, digit, t);
    // Message slots past the end of the list are written as 80 blanks, so the record keeps its
    // width with only two messages.
    auto line = [&](int i) { return padRight(i < t.Messages.size() ? t.Messages[i] : QString(), 80); };
    // A missing second or third discount date goes as six zeros.
    auto date = [](const QDate& d) { return d.isValid() ? formatDate(d, ddmmyy) : zeros(6); };
    // The record ends with the same carteira, agency, account and nosso número as the detail
    // record, which ties it to the same title. Its sequence is the given count plus one.
    QString r = QStringLiteral("2") % line(1) % line(2) % line(3) % line(4)
        % date(t.DiscountDate2) % fitAmount(t.DiscountAmount2, 13, QStringLiteral("Valor do Desconto 2"))
        % date(t.DiscountDate3) % fitAmount(t.DiscountAmount3, 13, QStringLiteral("Valor do Desconto 3"))
        % blanks(7)
        % fitNumber(qMax(toIntDef(t.Carteira().trimmed(), 0), 0), 3, QStringLiteral("Carteira"))
        % fitDigits(c.Agencia(), 5, QStringLiteral("Agência"))
        % fitDigits(c.Conta(), 7, QStringLiteral("Conta"))
        % fitLeft(c.ContaDigito, 1, QStringLiteral("Dígito da Conta"))
        % fitLeft(nn, 11, QStringLiteral("Nosso Número"))
        % fitLeft(digit, 1, QStringLiteral("Dígito do Nosso Número"))
        % fitNumber(sequence + 1, 6, QStringLiteral("Sequencial do registro"));
    return upperCase(std::move(r));
}

// Builds the type-7 guarantor record: the guarantor's address, CEP, city and state, then the
// title's carteira, account and nosso número. WriteDetail400 calls it only when the guarantor has
// a name.
QString TZERuBancoBradesco::guarantorRecord(const TZERuTitulo& t, int sequence)
{
    const TZERuSacadoAvalista& g = t.Sacado.Guarantor;
    const TZERuCedente& c = Cedente();
    QString nn, digit;
    NossoNumeroForFile(nn, digit, t);
    // The address is trimmed before padding to 45, so empty parts leave no leading or trailing
    // spaces. The CEP keeps only its digits, zero-filled from the left to 8.
    QString r = QStringLiteral("7")
        % padRight((g.Street + u' ' + g.Number + u' ' + g.District).trimmed(), 45)
        % fitRight(digitsOf(g.PostalCode), 8, QStringLiteral("CEP do Sacador/Avalista"), u'0')
        % padRight(g.City, 20) % padRight(g.State, 2) % blanks(290)
        % fitLeft(t.Carteira(), 3, QStringLiteral("Carteira"))
        % fitLeft(digitsOf(c.Agencia()), 5, QStringLiteral("Agência"))
        % fitLeft(c.Conta(), 7, QStringLiteral("Conta"))
        % fitLeft(c.ContaDigito, 1, QStringLiteral("Dígito da Conta"), u' ')
        % fitLeft(nn, 11, QStringLiteral("Nosso Número"))
        % fitLeft(digit, 1, QStringLiteral("Dígito do Nosso Número"), u' ')
        % fitNumber(sequence + 1, 6, QStringLiteral("Sequencial do registro"));
    return upperCase(std::move(r));
}

// Appends the detail record, then the optional message and guarantor records, in that order. Each
// one's sequence counts the lines already written plus the records built before it. With one
// header line, for example, the detail is 2, the message 3 and the guarantor 4.
void TZERuBancoBradesco::WriteDetail400(const TZERuTitulo& t, QStringList& lines)
{
    // Built in full before anything is appended, so a refused value leaves the list as it was.
    QStringList records;
    // BuildDetail400 reads lines.size() for its own sequence, and lines has not yet grown at this
    // point.
    records << BuildDetail400(t, lines);
    const QString message = MessageRecord400(t, int(lines.size() + records.size()));
    if (!message.isEmpty())
        records << message;
    if (!t.Sacado.Guarantor.Name.isEmpty())
        records << guarantorRecord(t, int(lines.size() + records.size()));
    // The records are appended together, only after all of them have been built.
    lines << records;
}

// Runs the base class's handling first, then looks for PIX data on the same return line.
void TZERuBancoBradesco::ReadReturnLineHook(TZERuTitulo* t, const QString& line)
{
    TZERuBancoClass::ReadReturnLineHook(t, line);
    // A PIX line before any title line has no title to belong to.
    if (!t)
        return;
    // The QR code URL and its transaction id are read from fixed column ranges of the line. Both
    // are trimmed, so a blank range counts as empty.
    const QString url = cols(line, 29, 105).trimmed();
    const QString txId = cols(line, 106, 140).trimmed();
    // The QR code is built only when both values are present. A line that carries only one of them
    // leaves the title's PixQRCode as it was.
    if (!url.isEmpty() && !txId.isEmpty())
        t->PixQRCode.BuildFromUrl(url, txId, *t);
}

// --- CNAB 240 -----------------------------------------------------------------------------

QString TZERuBancoBradesco::WriteDetail240(const TZERuTitulo& t)
{
    // Builds the P and Q segments of one title, plus an R segment when there are further discounts
    // or a fine. It returns them joined by CRLF and advances LotRecordCount by the number of
    // segments written.
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado;
    const QString bank = fitNumber(Numero, 3, QStringLiteral("Número do Banco"));
    const QString movement = fitLeft(OccurrenceToRemittanceCode(t.Occurrence.Kind), 2,
                                     QStringLiteral("Código de Movimento"));
    // Shared prefix of every segment: bank number, lot "0001", record type '3', the sequence
    // within the lot, the segment letter, a blank and the movement code.
    auto head = [&](int sequence, QChar segment) -> QString {
        return bank + QStringLiteral("0001") % u'3'
            % fitNumber(sequence, 5, QStringLiteral("Sequencial do registro no lote")) % segment
            % u' ' % movement;
    };
    // An amount of zero or less goes as 15 zeros instead of passing through fitAmount.
    auto amountIfPositive = [](Currency v, const QString& field) {
        return v > Currency() ? fitAmount(v, 15, field) : zeros(15);
    };

    // Protest is requested only with both a valid protest date and a positive day count. Otherwise
    // the code goes as "3" and the days as "00".
    const bool protest = t.ProtestDate().isValid() && t.DiasDeProtesto > 0;
    // A last payment date after the due date sets the flag to '1' and sends the number of days
    // between the two dates, so 40 days after the due date gives "040". Otherwise the flag is '2'
    // and the days are "000".
    const bool limit = t.LastPaymentDate.isValid() && t.LastPaymentDate > t.DueDate();
    // The company's own title id is sent when it has one, and the document number otherwise.
    const QString identification = !t.CompanyTitleId.isEmpty() ? t.CompanyTitleId : t.DocumentNumber;
    // The segments are built before the counter moves, so a refused value leaves it as it was.
    const int first = LotRecordCount + 1;

    // Unlike the CNAB 400 record, the P segment uses the title's nosso número and check digit
    // directly instead of going through NossoNumeroForFile.
    const QString p = head(first, u'P')
        % fitDigits(c.Agencia(), 5, QStringLiteral("Agência"))
        % fitRight(c.AgenciaDigito, 1, QStringLiteral("Dígito da Agência"), u'0')
        % fitLeft(c.Conta(), 12, QStringLiteral("Conta"))
        % fitLeft(c.ContaDigito, 1, QStringLiteral("Dígito da Conta")) % u' '
        % fitLeft(t.Carteira(), 3, QStringLiteral("Carteira")) % zeros(5)
        % fitLeft(t.NossoNumero(), 11, QStringLiteral("Nosso Número"))
        % fitLeft(NossoNumeroCheckDigit(t), 1, QStringLiteral("Dígito do Nosso Número"))
        % fitLeft(TitleCharacteristicCode(t), 1, QStringLiteral("Característica do Título"))
        % u'1' % u'1' % IssueResponsibilityCode() % IssueResponsibilityCode()
        % fitRight(t.DocumentNumber, 15, QStringLiteral("Número do Documento"))
        % formatDate(t.DueDate(), ddmmyyyy)
        % fitAmount(t.DocumentAmount(), 15, QStringLiteral("Valor do Documento")) % zeros(5) % u'0'
        % fitRight(DocumentKindCode(t), 2, QStringLiteral("Espécie do Documento"))
        % AcceptanceLetter(t) % formatDate(t.DocumentDate, ddmmyyyy) % InterestCode(t)
        % InterestDateText(t, ddmmyyyy)
        % amountIfPositive(t.InterestValue, QStringLiteral("Valor de Mora/Juros"))
        % DiscountCode(t) % DiscountDateText(t, ddmmyyyy)
        % amountIfPositive(t.DiscountAmount1, QStringLiteral("Valor do Desconto"))
        % fitAmount(t.IOFAmount, 15, QStringLiteral("Valor do IOF"))
        % fitAmount(t.AbatementAmount, 15, QStringLiteral("Valor do Abatimento"))
        % fitRight(identification, 25, QStringLiteral("Seu Número"))
        % (protest ? ProtestDayKindCode(t) : QStringLiteral("3"))
        % (protest ? fitNumber(t.DiasDeProtesto, 2, QStringLiteral("Dias de Protesto")) : zeros(2))
        % (limit ? u'1' : u'2')
        % (limit ? fitNumber(wholeDaysBetween(t.DueDate(), t.LastPaymentDate), 3,
                             QStringLiteral("Prazo Limite de Recebimento"))
                 : zeros(3))
        % QStringLiteral("09") % zeros(10) % u' ';

    // Only the CEP's digits are used. The Q segment sends the first 5 and the next 3 separately,
    // so "12345678" goes as "12345" and "678".
    const QString postal = digitsOf(s.PostalCode);
    // fitLeft is called here only for what it does with a CEP longer than 8 digits. Its returned
    // text is not used.
    if (postal.size() > 8)
        fitLeft(postal, 8, QStringLiteral("CEP do Sacado"));
    // The person-kind flag is '2' for a legal entity and '1' for anything else. A short CEP such
    // as "1234" goes as "01234" followed by three blanks.
    const QString q = head(first + 1, u'Q')
        % (s.PersonKind == TZERuPessoa::pJuridica ? u'2' : u'1')
        % fitLeft(digitsOf(s.Document), 15, QStringLiteral("CNPJ/CPF do Sacado"))
        % padRight(s.Name, 40) % padRight(joined(s.Street, s.Number, s.Complement, s.District), 40)
        % padRight(s.District, 15) % padLeft(postal.left(5), 5, u'0')
        % padRight(postal.mid(5, 3), 3) % padRight(s.City, 15) % padRight(s.State, 2) % u'0'
        % fitLeft(digitsOf(s.Guarantor.Document), 15, QStringLiteral("CNPJ/CPF do Sacador/Avalista"))
        % padRight(s.Guarantor.Name, 40) % QStringLiteral("000") % blanks(20) % blanks(8);

    // Segments are separated by CRLF, and no line break is added after the last one.
    QString segments = p + QStringLiteral("\r\n") + q;
    int count = 2;
    // The R segment is added only when the title has a second or third discount or a fine.
    if (t.DiscountKind2 != 0 || t.DiscountKind3 != 0 || t.FinePercent > 0) {
        // A discount with kind 0 always sends zeros for its date and amount. Its date and amount
        // are sent only when the kind is non-zero and they are valid or positive.
        auto discount = [&](int kind, const QDate& date, Currency amount, const QString& field) -> QString {
            return fitLeft(DiscountKindCode(kind), 1, field)
                % (kind != 0 && date.isValid() ? formatDate(date, ddmmyyyy) : zeros(8))
                % (kind != 0 && amount > Currency() ? fitAmount(amount, 15, field) : zeros(15));
        };
        // The fine goes as FinePercent in hundredths, rounded half-even into 15 digits, so 2 gives
        // 200. This is the stored value, not the percentage FinePercentage derives from an amount.
        const QString r = head(first + 2, u'R')
            % discount(t.DiscountKind2, t.DiscountDate2, t.DiscountAmount2,
                       QStringLiteral("Desconto 2"))
            % discount(t.DiscountKind3, t.DiscountDate3, t.DiscountAmount3,
                       QStringLiteral("Desconto 3"))
            % FineCode(t) % FineDateText(t, ddmmyyyy)
            % (t.FinePercent > 0
                   ? fitNumber(roundHalfEven(t.FinePercent * 100), 15, QStringLiteral("Multa"))
                   : zeros(15))
            % blanks(10) % blanks(28) % zeros(8) % blanks(4) % blanks(40) % blanks(20) % zeros(8)
            % zeros(3) % zeros(5) % u' ' % zeros(12) % u' ' % u' ' % u'3' % blanks(9);
        segments += QStringLiteral("\r\n") + r;
        ++count;
    }
    // The counter moves only here, after every segment of the title has been built.
    LotRecordCount += count;
    return segments;
}

// --- codes --------------------------------------------------------------------------------

TZERuOccurrenceType TZERuBancoBradesco::OccurrenceFromReturnCode(int code)
{
    // Looks in the current layout's table first and in returnCommon second: 15 is kind 117 in CNAB
    // 240 and kind 207 in CNAB 400, while 2 is kind 246 in both. A code found in neither gives
    // OccurrenceRetornoOutrasOcorrencias.
    const ReturnCode* r = Layout() == TZERuLayoutRemessa::c240 ? byCode(return240, code)
                                                               : byCode(return400, code);
    if (!r)
        r = byCode(returnCommon, code);
    return r ? r->kind : OccurrenceRetornoOutrasOcorrencias;
}

QString TZERuBancoBradesco::OccurrenceToReturnCode(TZERuOccurrenceType kind)
{
    // Same search order, which matters for kinds that appear twice: kind 242 gives "46" in CNAB
    // 240 and "20" in CNAB 400, where only returnCommon has it. The code is zero-padded to two
    // digits.
    const ReturnCode* r = Layout() == TZERuLayoutRemessa::c240 ? byKind(return240, kind)
                                                               : byKind(return400, kind);
    if (!r)
        r = byKind(returnCommon, kind);
    // A kind the bank has no code for gets none: answering "02" would describe an unknown
    // event as a confirmed entry.
    return r ? twoDigits(r->code) : QString();
}

// Maps the kind to its code first, then finds the row for that code to get its text. When no code
// exists it falls back to the generic unknown-occurrence text.
QString TZERuBancoBradesco::OccurrenceText(TZERuOccurrenceType kind)
{
    const QString code = OccurrenceToReturnCode(kind);
    if (code.isEmpty())
        return UnknownOccurrenceText(kind);
    // The layout tables and returnCommon share no codes, so this second lookup lands on the row
    // the code came from.
    const int n = toIntDef(code, 0);
    const ReturnCode* r = Layout() == TZERuLayoutRemessa::c240 ? byCode(return240, n)
                                                               : byCode(return400, n);
    if (!r)
        r = byCode(returnCommon, n);
    return r ? QString::fromUtf8(r->text) : UnknownOccurrenceText(kind);
}

QString TZERuBancoBradesco::OccurrenceToRemittanceCode(TZERuOccurrenceType kind)
{
    // The first row with this kind gives the code for the current layout.
    for (const RemittanceCommand& c : remittanceCommands)
        if (c.kind == kind)
            return QLatin1String(Layout() == TZERuLayoutRemessa::c240 ? c.cnab240 : c.cnab400);
    // A kind with no command here is sent as "01".
    return QStringLiteral("01");
}

TZERuOccurrenceType TZERuBancoBradesco::OccurrenceFromRemittanceCode(int code)
{
    // Returns the kind for the first matching code. A code not in remittanceCodes gives 0.
    for (const auto& [c, kind] : remittanceCodes)
        if (c == code)
            return kind;
    return 0;
}

QString TZERuBancoBradesco::ReasonTextByCode(TZERuOccurrenceType kind, const QString& reason)
{
    // Returned both when the kind has no reason list and when its list has no entry for this
    // reason, for example "99 - Outros Motivos".
    const QString otherReasons = reason + QStringLiteral(" - Outros Motivos");
    // A numeric reason is compared by value, so "8", "08" and "008" all match the entry "08".
    // Letter codes such as "P1" are compared as trimmed text. A numeric reason never matches a
    // P-code, and a non-numeric one never matches a numeric code.
    const bool numeric = isNumber(reason);
    const int number = numeric ? toIntDef(reason, 999) : 999;
    // Only the single list that holds the kind is searched. The search ends at that list whether
    // or not an entry matches.
    for (const ReasonList& list : reasonLists) {
        if (std::find(list.kinds.begin(), list.kinds.end(), int(kind)) == list.kinds.end())
            continue;
        for (const auto& [code, text] : list.reasons) {
            const QString c = QLatin1String(code);
            const bool textCode = c.startsWith(u'P');
            if (textCode ? (!numeric && reason.trimmed() == c)
                         : (numeric && toIntDef(c, -1) == number))
                return QString::fromUtf8(text);
        }
        return otherReasons;
    }
    return otherReasons;
}

// Forwards to ReasonTextByCode with the number padded to two digits: 8 becomes "08" and 100 stays
// "100", which matches entry "100" of the list for kind 173.
QString TZERuBancoBradesco::ReasonTextByNumber(TZERuOccurrenceType kind, int reason)
{
    // The CNAB 240 return carries the same reason codes as the CNAB 400 one.
    return ReasonTextByCode(kind, twoDigits(reason));
}

} // namespace zedmar

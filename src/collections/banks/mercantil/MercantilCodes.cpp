// Banco Mercantil's occurrence and command codes.

#include "collections/banks/mercantil/BancoMercantil.h"
#include "collections/banks/BankRecords.h"
#include "collections/boleto/BankCodes.h"

namespace zedmar {

using namespace cnab;

namespace {

// Each return entry pairs the bank's two-digit code with an occurrence kind and the text that
// OccurrenceText shows. The `returns` lookup reads it in both directions.
const ReturnCode returnCodes[] = {
    {"02", toeRetornoRegistroConfirmado, "Entrada confirmada"},
    {"03", toeRetornoRegistroRecusado, "Entrada rejeitada"},
    {"04", toeRetornoBaixaTransferenciaParaDesconto, "Transferência de contrato"},
    {"06", toeRetornoLiquidado, "Liquidado"},
    {"09", toeRetornoBaixaAutomatica, "Baixa Automática"},
    {"10", toeRetornoBaixadoViaArquivo, "Baixa pedido do cedente"},
    {"12", toeRetornoAbatimentoConcedido, "Abatimento/Desconto concedido"},
    {"13", toeRetornoAbatimentoCancelado, "Abatimento/Desconto cancelado"},
    {"14", toeRetornoVencimentoAlterado, "Alteração de vencimento"},
    {"15", toeRetornoLiquidadoEmCartorio, "Liquidado em cartório"},
    {"16", toeRetornoChequePendenteCompensacao, "Liquidado com cheque a compensar"},
    {"19", toeRetornoProtestado, "Alteração de instrução protesto"},
    {"22", toeRetornoAlteracaoSeuNumero, "Alteração de seu número"},
    {"23", toeRetornoDebitoEmConta, "Liquidado por débito em conta"},
    {"24", toeRetornoLiquidadoPorConta, "Liquidado pelo Banco Correspondente"},
    {"31", toeRetornoBaixadoFrancoPagamento, "Baixa franco de pagamento"},
    {"55", toeRetornoAlteracaoInstrucao, "Instrução codificada"},
    {"56", toeRetornoSustacaoSolicitada, "Sustar protesto e manter em carteira"},
    {"65", toeRetornoSegundaViaInstrumentoProtesto, "Emissão de Segunda via de aviso"},
    {"83", toeRetornoTarifaInstrucao, "Cobrança automática de tarifas"},
    {"85", toeRetornoBaixaPorProtesto, "Baixa de título protestado"},
};

/// A code the table does not list reports no occurrence.
const banks::ReturnCodes returns{returnCodes, {}, toeTipoOcorrenciaNenhum};

// Maps a title's occurrence kind to the command written at 109-110. Both code columns hold the
// same value for this bank.
const RemittanceCommand remittanceCommands[] = {
    {toeRemessaBaixar, "02", "02"},
    {toeRemessaConcederAbatimento, "04", "04"},
    {toeRemessaCancelarAbatimento, "05", "05"},
    {toeRemessaAlterarVencimento, "06", "06"},
    {toeRemessaProtestar, "09", "09"},
    {toeRemessaCancelarInstrucaoProtestoBaixa, "18", "18"},
    {toeRemessaCancelarInstrucaoProtesto, "19", "19"},
    {toeRemessaAlterarNumeroControle, "08", "08"},
    {toeRemessaOutrasOcorrencias, "31", "31"},
};

// Codes read from a remittance file, mapped back to kinds. Reading accepts 07, 10, 34 and 90,
// which the command table never writes.
const RemittanceCode remittanceCodes[] = {
    {"02", toeRemessaBaixar},
    {"04", toeRemessaConcederAbatimento},
    {"05", toeRemessaCancelarAbatimento},
    {"06", toeRemessaAlterarVencimento},
    {"07", toeRemessaAlterarUsoEmpresa},
    {"09", toeRemessaProtestar},
    {"10", toeRemessaNaoProtestar},
    {"18", toeRemessaCancelarInstrucaoProtestoBaixa},
    {"19", toeRemessaCancelarInstrucaoProtesto},
    {"31", toeRemessaOutrasOcorrencias},
    {"34", toeRemessaBaixaPorPagtoDiretoCedente},
    {"90", toeRemessaOutrasAlteracoes},
};

} // namespace

// A code missing from the table yields toeTipoOcorrenciaNenhum, the default given to `returns`.
TZERuOccurrenceType TZERuBancoMercantil::OccurrenceFromReturnCode(int code)
{
    return returns.kindOf(code);
}

// This is the reverse lookup on the same table, from a kind to the bank's two-digit code.
QString TZERuBancoMercantil::OccurrenceToReturnCode(TZERuOccurrenceType kind)
{
    return returns.codeOf(kind);
}

QString TZERuBancoMercantil::OccurrenceText(TZERuOccurrenceType kind)
{
    // A kind without a code of the bank is unknown, not a text of its own ("00-").
    const ReturnCode* r = returns.byKind(kind);
    // The code and the text are joined by a hyphen, so toeRetornoLiquidado gives "06-Liquidado".
    return r ? QLatin1String(r->code) + u'-' + QString::fromUtf8(r->text) : UnknownOccurrenceText(kind);
}

TZERuOccurrenceType TZERuBancoMercantil::OccurrenceFromRemittanceCode(int code)
{
    // An unlisted code, including "01", is read as a registration.
    return remittanceKind(remittanceCodes, code, toeRemessaRegistrar);
}

QString TZERuBancoMercantil::RemittanceCommand(TZERuOccurrenceType kind)
{
    // Any kind the command table does not list falls back to "01", the registration command.
    return remittanceCommand(remittanceCommands, kind, false, QStringLiteral("01"));
}

} // namespace zedmar

/*
 * Implements clearing, emptiness tests and JSON write and read for the paging block, the two kinds
 * of query parameters, and the three result containers. Each container delegates to its parametros
 * member and then to its list, in the same order for writing and reading, passing the enclosing
 * JSON object to both. The query times are written as UTC text through dateTimeToUtcText and read
 * back with readDateTime. The payment-query parameters never report empty, so the payment
 * container never reports empty either, while the two charge containers can.
 */
#include "collections/pix/PixSchemasConsultas.h"

using namespace zedmar::pix;

// The chained assignment sets all four counters to zero, which is the state IsEmpty tests for.
void TZERuPIXPaginacao::Clear() { itensPorPagina = paginaAtual = quantidadeDePaginas = quantidadeTotalDeItens = 0; }
bool TZERuPIXPaginacao::IsEmpty() const
{
    // Empty only when all four counters are zero; a block with itensPorPagina 100 and every other
    // counter 0 is not empty.
    return itensPorPagina == 0 && paginaAtual == 0 && quantidadeDePaginas == 0 && quantidadeTotalDeItens == 0;
}
void TZERuPIXPaginacao::DoWriteToJSon(JsonObject& o) const
{
    writeInt(o, QStringLiteral("itensPorPagina"), itensPorPagina, true);
    writeInt(o, QStringLiteral("paginaAtual"), paginaAtual, true);
    writeInt(o, QStringLiteral("quantidadeDePaginas"), quantidadeDePaginas, true);
    writeInt(o, QStringLiteral("quantidadeTotalDeItens"), quantidadeTotalDeItens, true);
}
void TZERuPIXPaginacao::DoReadFromJSon(const JsonObject& o)
{
    // readInt's result is cast to int for each counter.
    itensPorPagina = int(readInt(o, QStringLiteral("itensPorPagina")));
    paginaAtual = int(readInt(o, QStringLiteral("paginaAtual")));
    quantidadeDePaginas = int(readInt(o, QStringLiteral("quantidadeDePaginas")));
    quantidadeTotalDeItens = int(readInt(o, QStringLiteral("quantidadeTotalDeItens")));
}

void TZERuPIXParametrosConsultaPix::Clear()
{
    // Both times become default-constructed, invalid QDateTime values.
    inicio = fim = {};
    txid.clear();
    txIdPresente = devolucaoPresente = false;
    cpf.clear();
    cnpj.clear();
    paginacao.Clear();
}
// Always false, so a cleared payment-query parameter block still counts as present.
bool TZERuPIXParametrosConsultaPix::IsEmpty() const { return false; }
void TZERuPIXParametrosConsultaPix::DoWriteToJSon(JsonObject& o) const
{
    // Times go out as UTC text; an invalid time is passed to dateTimeToUtcText like any other.
    writeText(o, QStringLiteral("inicio"), dateTimeToUtcText(inicio), true);
    writeText(o, QStringLiteral("fim"), dateTimeToUtcText(fim), true);
    writeText(o, QStringLiteral("txid"), txid);
    writeBool(o, QStringLiteral("txIdPresente"), txIdPresente);
    writeBool(o, QStringLiteral("devolucaoPresente"), devolucaoPresente);
    writeText(o, QStringLiteral("cpf"), cpf);
    writeText(o, QStringLiteral("cnpj"), cnpj);
    // Paging is written into the same object o, under the name its constructor defaulted to.
    paginacao.WriteToJSon(o);
}
void TZERuPIXParametrosConsultaPix::DoReadFromJSon(const JsonObject& o)
{
    inicio = readDateTime(o, QStringLiteral("inicio"));
    fim = readDateTime(o, QStringLiteral("fim"));
    txid = readText(o, QStringLiteral("txid"));
    txIdPresente = readBool(o, QStringLiteral("txIdPresente"));
    devolucaoPresente = readBool(o, QStringLiteral("devolucaoPresente"));
    cpf = readText(o, QStringLiteral("cpf"));
    cnpj = readText(o, QStringLiteral("cnpj"));
    // Read order follows the write order above, ending with the nested paging block.
    paginacao.ReadFromJSon(o);
}

// Unlike the payment-query version, this one has no txid or returned-flag fields to reset, but it
// does reset locationPresente and status.
void TZERuPIXParametrosConsultaCob::Clear()
{
    inicio = fim = {};
    cpf.clear();
    cnpj.clear();
    locationPresente = false;
    status.clear();
    paginacao.Clear();
}
bool TZERuPIXParametrosConsultaCob::IsEmpty() const
{
    // locationPresente is not part of the test, so a block with only that flag set still counts as
    // empty.
    return !inicio.isValid() && !fim.isValid() && cpf.isEmpty() && cnpj.isEmpty() && status.isEmpty() && paginacao.IsEmpty();
}
void TZERuPIXParametrosConsultaCob::DoWriteToJSon(JsonObject& o) const
{
    writeText(o, QStringLiteral("inicio"), dateTimeToUtcText(inicio), true);
    writeText(o, QStringLiteral("fim"), dateTimeToUtcText(fim), true);
    writeText(o, QStringLiteral("cpf"), cpf);
    writeText(o, QStringLiteral("cnpj"), cnpj);
    writeBool(o, QStringLiteral("locationPresente"), locationPresente);
    writeText(o, QStringLiteral("status"), status, true);
    paginacao.WriteToJSon(o);
}
void TZERuPIXParametrosConsultaCob::DoReadFromJSon(const JsonObject& o)
{
    inicio = readDateTime(o, QStringLiteral("inicio"));
    fim = readDateTime(o, QStringLiteral("fim"));
    cpf = readText(o, QStringLiteral("cpf"));
    cnpj = readText(o, QStringLiteral("cnpj"));
    locationPresente = readBool(o, QStringLiteral("locationPresente"));
    status = readText(o, QStringLiteral("status"));
    // Paging is read last from the same object, mirroring DoWriteToJSon.
    paginacao.ReadFromJSon(o);
}

void TZERuPIXConsultados::Clear()
{
    parametros.Clear();
    pix.Clear();
}
// Because TZERuPIXParametrosConsultaPix::IsEmpty always returns false, this also always returns
// false, whatever pix holds.
bool TZERuPIXConsultados::IsEmpty() const { return parametros.IsEmpty() && pix.IsEmpty(); }
void TZERuPIXConsultados::DoWriteToJSon(JsonObject& o) const
{
    parametros.WriteToJSon(o);
    pix.WriteToJSon(o);
}
void TZERuPIXConsultados::DoReadFromJSon(const JsonObject& o)
{
    parametros.ReadFromJSon(o);
    pix.ReadFromJSon(o);
}

void TZERuPIXCobsConsultadas::Clear()
{
    parametros.Clear();
    cobs.Clear();
}
// Empty only when both the parameters and the charge list are empty.
bool TZERuPIXCobsConsultadas::IsEmpty() const { return parametros.IsEmpty() && cobs.IsEmpty(); }
void TZERuPIXCobsConsultadas::DoWriteToJSon(JsonObject& o) const
{
    parametros.WriteToJSon(o);
    cobs.WriteToJSon(o);
}
void TZERuPIXCobsConsultadas::DoReadFromJSon(const JsonObject& o)
{
    parametros.ReadFromJSon(o);
    cobs.ReadFromJSon(o);
}

void TZERuPIXCobsVConsultadas::Clear()
{
    parametros.Clear();
    cobs.Clear();
}
// Same logic as the immediate-charge container; only the element type of cobs differs.
bool TZERuPIXCobsVConsultadas::IsEmpty() const { return parametros.IsEmpty() && cobs.IsEmpty(); }
void TZERuPIXCobsVConsultadas::DoWriteToJSon(JsonObject& o) const
{
    parametros.WriteToJSon(o);
    cobs.WriteToJSon(o);
}
// Parameters are read before the list, matching the write order.
void TZERuPIXCobsVConsultadas::DoReadFromJSon(const JsonObject& o)
{
    parametros.ReadFromJSon(o);
    cobs.ReadFromJSon(o);
}

/*
 * Copies photos both ways between this workstation's photo folders and the database's photo
 * tables. For JPEG product photos it also stores a resized copy as base64 text and flags the
 * product. The data module's shared product and customer queries are pointed at rows with a photo
 * name, walked, and then reset to their usual listing. Each stored photo is read on a query of its
 * own, which leaves the walked cursor alone. Executa asks first and reports the counts, and
 * Sincroniza does the work.
 */
#include "app/SincronizaFotos.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace zedmar {
namespace {

// Replaces the query's whole text and reopens it; the shared queries stay changed until one of the
// reset functions below runs.
void consulta(TADOQuery* q, std::initializer_list<const char*> linhas)
{
    q->Close();
    q->SQL.Clear();
    for (const char* linha : linhas)
        q->SQL.Add(QLatin1String(linha));
    q->Open();
}

void produtosComoSempre(TDM* dm)
{
    consulta(dm->QuProduto, {"select * from produto", "where produto.invisivel = 'N'", "order by produto.despro"});
}

void clientesComoSempre(TDM* dm)
{
    consulta(dm->QuCliente, {"select * from cliente", "order by nomcli"});
}

bool grava(const QString& arquivo, const QByteArray& bytes)
{
    QFile f(arquivo);
    // True only when the file opened and every byte was written; a short write leaves a partial
    // file and reports false.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray le(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A stored photo by its key, read on a query of its own (null when there is none).
QByteArray fotoGuardada(TADOConnection& c, const char* tabela, const char* chave, int codigo)
{
    TADOQuery q(nullptr, &c);
    q.SQL.Add(QStringLiteral("select FOTO from %1 where %2 = :codigo limit 1").arg(QLatin1String(tabela), QLatin1String(chave)));
    q.ParamByName(QStringLiteral("codigo")).setValue(codigo);
    q.Open();
    // A missing row and a null FOTO both give an empty array, which the callers treat as no photo.
    return q.IsEmpty() || q.Fields(0)->IsNull() ? QByteArray() : q.Fields(0)->AsBytes();
}

} // namespace

QString SincronizaFotos::Extensao(const QString& path)
{
    // e.g. "12.jpeg" has its point fifth from the end, so ".jpeg"; "a.jpg" gives ".jpg"; "foto.jp"
    // gives "o.jp", which the pattern rejects, so empty.
    const QString ext = path.size() >= 5 && path.at(path.size() - 5) == u'.' ? path.right(5) : path.right(4);
    static const QRegularExpression valida(QStringLiteral("^\\.[A-Za-z0-9]{3,4}$"));
    return valida.match(ext).hasMatch() ? ext : QString();
}

QByteArray SincronizaFotos::Base64Mime(const QByteArray& bytes)
{
    const QByteArray b64 = bytes.toBase64();
    QByteArray out;
    // e.g. 100 bytes give 136 base64 characters, written as 76 and 60 with one CRLF between them
    // and none at the end.
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        if (i)
            out += "\r\n";
        out += b64.mid(i, 76);
    }
    return out;
}

ResultadoFotos SincronizaFotos::Sincroniza()
{
    TDM* dm = DM();
    TADOConnection& c = *dm->Connect;
    ResultadoFotos r;
    // Only the folder of each resolved path is kept, and only the thumbnail folder is created
    // here, so writes into a missing product or customer folder fail and go uncounted.
    const QString pastaProdutos = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Fotos\\x"));
    const QString pastaClientes = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Fotos\\Clientes\\x"));
    const QString pastaMiniaturas = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Fotos\\Image64\\x"));
    const QDir produtos = QFileInfo(pastaProdutos).dir();
    const QDir clientes = QFileInfo(pastaClientes).dir();
    const QDir miniaturas = QFileInfo(pastaMiniaturas).dir();
    QDir().mkpath(miniaturas.path());

    TADOQuery* produto = dm->QuProduto;
    consulta(produto, {"select * from produto", "where FOTPRO is not null", "order by codpro"});
    for (produto->First(); !produto->Eof(); produto->Next()) {
        try {
            const int codigo = produto->FieldByName(QStringLiteral("CODPRO"))->AsInteger();
            const QString ext = Extensao(produto->FieldByName(QStringLiteral("FOTPRO"))->AsString().trimmed());
            if (ext.isEmpty())
                continue;
            const QByteArray foto = fotoGuardada(c, "produtofoto", "CODPRO", codigo);
            if (foto.isEmpty())
                continue;
            const QString arquivo = produtos.filePath(QString::number(codigo) + ext);
            // An existing file is never overwritten; the count rises only for a file written now.
            if (!QFileInfo::exists(arquivo) && grava(arquivo, foto))
                ++r.produtos;
            // Only .jpg and .jpeg, in any case, get a thumbnail, even when the product's file
            // already existed, so one product can add two to the count.
            if (ext.compare(QLatin1String(".jpg"), Qt::CaseInsensitive) != 0 && ext.compare(QLatin1String(".jpeg"), Qt::CaseInsensitive) != 0)
                continue;
            const QString miniatura = miniaturas.filePath(QString::number(codigo) + ext);
            // The full photo is written to the thumbnail folder and resized in place by
            // RedimensionaFoto with 35; if either step fails, the product's rows stay unchanged.
            if (!grava(miniatura, foto) || !RedimensionaFoto(miniatura, 35))
                continue;
            // The base64 is taken from the resized file as read back; then both of the product's
            // mobile flags are set to 'S'.
            c.Execute(QStringLiteral("update produtofoto set IMGBASE64 = :imagem where CODPRO = :codigo"),
                      {{QStringLiteral("imagem"), Base64Mime(le(miniatura))}, {QStringLiteral("codigo"), codigo}});
            c.Execute(QStringLiteral("update produto set MOBILEATUFOTO = 'S', MOBILEATUALIZA = 'S' where CODPRO = :codigo"),
                      {{QStringLiteral("codigo"), codigo}});
            ++r.produtos;
        } catch (const EDatabaseError&) {
            // A product that cannot be brought into step is left; the others go on.
        }
    }
    produtosComoSempre(dm);

    TADOQuery* cliente = dm->QuCliente;
    consulta(cliente, {"select * from cliente", "where FOTOCLI is not null", "order by codcli"});
    // This workstation's photo files into the rows that have none.
    for (cliente->First(); !cliente->Eof(); cliente->Next()) {
        try {
            const int codigo = cliente->FieldByName(QStringLiteral("CODCLI"))->AsInteger();
            const QString ext = Extensao(cliente->FieldByName(QStringLiteral("FOTOCLI"))->AsString().trimmed());
            const QFileInfo arquivo(clientes.filePath(QString::number(codigo) + ext));
            // Only files of at most 999999 bytes are uploaded, and only for customers with no
            // stored photo; uploads add nothing to the count.
            if (ext.isEmpty() || !arquivo.isFile() || arquivo.size() > 999999)
                continue;
            if (!fotoGuardada(c, "clientefoto", "CODCLI", codigo).isEmpty())
                continue;
            const QByteArray bytes = le(arquivo.filePath());
            c.Execute(QStringLiteral("insert into clientefoto (CODCLI, FOTO) values (:codigo, :foto) on duplicate key update FOTO = :foto2"),
                      {{QStringLiteral("codigo"), codigo}, {QStringLiteral("foto"), bytes}, {QStringLiteral("foto2"), bytes}});
        } catch (const EDatabaseError&) {
        }
    }
    // The stored photos into the files this workstation lacks.
    for (cliente->First(); !cliente->Eof(); cliente->Next()) {
        try {
            const int codigo = cliente->FieldByName(QStringLiteral("CODCLI"))->AsInteger();
            const QString ext = Extensao(cliente->FieldByName(QStringLiteral("FOTOCLI"))->AsString().trimmed());
            const QString arquivo = clientes.filePath(QString::number(codigo) + ext);
            // Runs after the upload loop on the same rows, so a customer whose file was just
            // uploaded is skipped here because the file exists.
            if (ext.isEmpty() || QFileInfo::exists(arquivo))
                continue;
            const QByteArray foto = fotoGuardada(c, "clientefoto", "CODCLI", codigo);
            if (!foto.isEmpty() && grava(arquivo, foto))
                ++r.clientes;
        } catch (const EDatabaseError&) {
        }
    }
    clientesComoSempre(dm);
    return r;
}

void SincronizaFotos::Executa()
{
    TDM* dm = DM();
    // The photo queries decide whether there is anything to do; a query with no rows is reset at
    // once, and the other stays on its photo rows until the answer.
    consulta(dm->QuProduto, {"select * from produto", "where FOTPRO is not null", "order by codpro"});
    const bool temProdutos = !dm->QuProduto->IsEmpty();
    if (!temProdutos)
        produtosComoSempre(dm);
    consulta(dm->QuCliente, {"select * from cliente", "where FOTOCLI is not null", "order by codcli"});
    const bool temClientes = !dm->QuCliente->IsEmpty();
    if (!temClientes)
        clientesComoSempre(dm);
    if (!temProdutos && !temClientes) {
        MessageDlg(QStringLiteral("Não foi inserida nenhuma foto para sincronizar."), MsgDlgType::Information, MsgButtons::OK);
        return;
    }
    if (MessageBox(QStringLiteral("Gostaria de Sincronizar as fotos agora ?\r\nEsta operação pode demorar alguns minutos."), QString(),
                   mb::YesNo)
        != MsgResult::Yes) {
        // On No both queries are reset, since at least one was left on its photo rows.
        produtosComoSempre(dm);
        clientesComoSempre(dm);
        return;
    }
    const ResultadoFotos r = Sincroniza();
    MessageDlg(QStringLiteral("Operação efetuada com sucesso.\r\n\r\nFotos de Produtos sincronizadas ( %1 )\r\nFotos de Clientes sincronizadas ( %2 )")
                   .arg(r.produtos)
                   .arg(r.clientes),
               MsgDlgType::Information, MsgButtons::OK);
}

} // namespace zedmar

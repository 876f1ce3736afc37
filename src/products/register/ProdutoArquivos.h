#pragma once
// The product register's files and change log, apart from the window: the photo paths and
// their extension rule, the stored copy written back to the photo folder, the attachment
// copies, and the change-log lines of logproduto.

#include <QDateTime>
#include <QString>

namespace zedmar::produto {

/// Folder of the photo files, of their thumbnails, and of the attachment copies.
inline constexpr const char* PastaFotos = "C:\\Zedmar\\Fotos\\";
inline constexpr const char* PastaMiniaturas = "C:\\Zedmar\\Fotos\\Image64\\";
inline constexpr const char* PastaAnexos = "c:\\Zedmar\\anexos\\";
inline constexpr const char* Placeholder = "c:\\Zedmar\\photo.bmp";

/// Photos above this size are neither stored in the database nor thumbnailed.
inline constexpr qint64 LimiteFotoBanco = 1000000;
/// Photos of this size or more are never loaded into the register's pictures.
inline constexpr qint64 LimiteFotoTela = 1100000;
/// Width of the thumbnail (its JPEG quality is twice this).
inline constexpr int LarguraMiniatura = 35;

/// The extension of a chosen photo: the last five characters when the fifth from the end is
/// a point (".jpeg"), otherwise the last four (".jpg").
QString ExtensaoFoto(const QString& arquivo);
/// Whether `extensao` names a JPEG photo, in any case.
bool ExtensaoJpeg(const QString& extensao);
/// Whether a thumbnail is made: the photo path ends in exactly ".jpeg", ".jpg", ".JPEG" or ".JPG".
bool GeraMiniatura(const QString& fotpro);
/// "C:\Zedmar\Fotos\" + code + extension.
QString CaminhoFoto(int codpro, const QString& extensao);
/// Where the stored copy of a product's photo may be written back: the photo folder under the
/// product's code with the JPEG extension `fotpro` ends in; empty when `fotpro` names no JPEG,
/// so the stored bytes never land anywhere else, whatever the column holds.
QString DestinoRestauracao(int codpro, const QString& fotpro);
/// The photo tag: code, "_" and the moment as "yyyymmddhhmm".
QString EtiquetaFoto(int codpro, const QDateTime& momento);

/// The name part of a chosen path (after its last backslash or slash).
QString NomeArquivo(const QString& caminho);
/// The attachment copy of `nome` for product `codpro` in the attachments folder: the name
/// itself while no file holds it, else the name with the product's code (and a counter)
/// before its extension, so one product's copy never replaces another's.
QString CopiaAnexoLivre(const QString& nome, int codpro);

/// The text of a change-log line: tag, "dd/mm/yy hh:mm", then " | " + login, factory code,
/// internal code and description, each without quotes, commas or backslashes; at most the 254
/// characters of logproduto.LOG.
QString LinhaLog(const QString& tag, const QDateTime& momento, const QString& login, const QString& idepro,
                 const QString& codigo, const QString& despro);
/// Inserts one change-log line (bound values) through the data module's connection; throws
/// on a database error (the callers decide whether it stops them).
void GravaLog(int codpro, const QString& tag, const QString& idepro, const QString& codigo, const QString& despro,
              double quantidade);

} // namespace zedmar::produto

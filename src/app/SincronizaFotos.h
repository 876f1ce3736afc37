#pragma once
// The main menu's "Sincronizar Fotos": the photo files of this workstation and the photo
// tables of the database brought into step, and for each JPEG product photo a thumbnail of
// 35 pixels in base64 text (what the phone sales read). Files are written and read only in
// the photo folders under the product's or customer's code ("Fotos\<code><ext>",
// "Fotos\Clientes\<code><ext>"), as the registers name them, whatever path a row holds.

#include <QString>

namespace zedmar {

struct ResultadoFotos {
    int produtos = 0;
    int clientes = 0;
};

class SincronizaFotos {
public:
    /// The menu command, with its questions and messages.
    static void Executa();
    /// The work after the question (also what the tests run).
    static ResultadoFotos Sincroniza();
    /// The extension the registers give a photo named `path`: the last five characters when
    /// the fifth from the end is a point, else the last four; empty when that is not a point
    /// followed by three or four letters or digits.
    static QString Extensao(const QString& path);
    /// Base64 in lines of 76 characters ended by CR LF.
    static QByteArray Base64Mime(const QByteArray& bytes);
};

} // namespace zedmar

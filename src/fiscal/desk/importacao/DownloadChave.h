#pragma once
// A supplier's NF-e fetched by its access key: the key typed with any punctuation checked, the
// recipient's confirmation of the operation (event 210200) registered, and the complete
// document of the national distribution kept as nfe/Entradas/Downloads/<key>-nfe.xml of the
// program home, named only from the checked key.

#include "fiscal/desk/entrada/NFEntradaBanco.h"

#include <QString>
#include <functional>

class TZERuNFe;

namespace zedmar::importacao {

using nfentrada::Recusa;

extern const QString kChaveCurta;
extern const QString kChaveDigitadaInvalida;
extern const QString kNenhumDocumento;

/// The typed key without blanks and the characters - . / , ( ).
QString normalizaChave(const QString& digitada);
/// The normalised key, or Recusa with the message (too short, or not a valid access key).
QString chaveConferida(const QString& digitada);
/// The download's file for a checked key.
QString arquivoDaChave(const QString& chave);

/// Registers the confirmation of the operation for `chave` as the company `cnpj`, waits
/// (`espera`, 8000 ms) and asks the distribution for the document; gives the file written, or
/// an empty text when the answer held no complete document. Refusals of the event (136: not
/// for this company; any other but 135 and 573) and "nothing found" (137) are Recusa with
/// their message; the component's own errors pass through.
QString baixaPelaChave(TZERuNFe& nfe, const QString& chave, const QString& cnpj, const std::function<void(int ms)>& espera);

} // namespace zedmar::importacao

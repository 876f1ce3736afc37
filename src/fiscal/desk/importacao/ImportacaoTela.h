#pragma once
// The incoming invoice form's supplier import with its questions, file dialog, progress
// window and review, over the rules of ImportaXML.h; and the form's own NF-e component, set up
// from the program INI.

#include <QString>
#include <functional>

class QWidget;
class TZERuNFe;

namespace zedmar::importacao {

/// The incoming invoice form's NF-e component (one for the run), configured from the program
/// INI the first time it is used.
TZERuNFe& ZERuNFe1();
/// Applies the program INI and the certificate to ZERuNFe1 again.
void ConfiguraNFe();

/// The title of the last import: "Nota Nº: <nNF> - <emitter xNome>".
QString TituloNota();

/// "Importar": asks for the file (or takes `arquivoBaixado`, the file of the download by key),
/// checks and imports it, offers the review of unknown items and keeps a copy of the document.
/// Gives the new invoice's CODNFE, or the registered one when the invoice was imported
/// before (after its message). Other stops end silently after their message.
qint64 ImportaXML(QWidget* dono, const QString& arquivoBaixado = {});

/// "Download pela Chave": asks for the key, confirms the operation, fetches the document and
/// offers to import it (`importa` runs the import with the downloaded file).
void DownloadPelaChave(QWidget* dono, const std::function<void(const QString& arquivo)>& importa);

/// The wait between the confirmation of the operation and the request for the document
/// (8 seconds, the form blocked); tests put a shorter one in.
std::function<void(int ms)>& EsperaDownload();

/// "Imprimir": the DANFE of the invoice's document (its stored file, else its `ARQXML`, else a
/// file the user chooses for an invoice typed by hand), through the DANFE layouts with the
/// program INI's margins; the preview lets the user print it.
void ImprimeDanfe(QWidget* dono, qint64 codnfe);

/// "Salvar NF/XML": a copy of the invoice's document where the user chooses.
void SalvaXML(qint64 codnfe);

/// "Gerar Etiquetas": the price labels of the invoice's products, then the label window.
void GeraEtiquetas(qint64 codnfe);

/// "Devolver": checks the invoice, ticks every item for a full return and shows the return's
/// dialog. Gives the outgoing invoice written (0: none).
qint64 Devolve(QWidget* dono, qint64 codnfe);

} // namespace zedmar::importacao

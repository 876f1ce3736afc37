#pragma once
// The stored document of an outgoing invoice, loaded into the NF-e component for the DANFE,
// its PDF, a copy of its XML or the e-mail. The file is found from the checked access key
// (CHAVENFS, else the key named by IDNFE) in the component's NF-e folder, the authorised
// "-procNfe.xml" before the "-nfe.xml"; otherwise ARQXML is loaded and saved again under the
// component's folder and name (an invoice generated on another workstation). A cancelled
// invoice gets the status 101 in its protocol, so the print marks it cancelled.
//
//   emissao::DocumentoNota doc(*DM()->Connect, nfe);
//   doc.Carrega(codnfs);                 // may Abort() after its message
//   nfe.NotasFiscais.PrintDanfePdf();
//   QString pdf = doc.ArquivoPdf();      // the PDF the linked print component wrote

#include <QString>

class TADOConnection;
class TZERuNFe;

namespace zedmar::emissao {

class DocumentoNota {
public:
    DocumentoNota(TADOConnection& conn, TZERuNFe& nfe) : conn_(conn), nfe_(nfe) {}

    /// Loads the invoice's document; `mensagemSemArquivo` is shown when neither the file nor
    /// ARQXML holds it.
    void Carrega(qint64 codnfs, const QString& mensagemSemArquivo = QStringLiteral("Esta Nota não foi gerada ainda."));
    /// The status 101 written again into the loaded document of a cancelled invoice (after a
    /// consultation replaced its protocol).
    void MarcaCancelada();
    /// The loaded document was denied (110, 301–303): it is no authorised invoice.
    bool Denegada() const;
    /// The invoice's file of `chave` in the component's folder; empty when there is none.
    QString ArquivoDaChave(const QString& chave, const QString& idnfe = QString()) const;
    /// The access key of the loaded document.
    QString Chave() const;
    /// The DANFE PDF written last by the linked print component; empty when none.
    QString ArquivoPdf() const;
    /// The XML file of the loaded document (with its protocol when it has one).
    QString ArquivoXml() const;

    /// The price-label queue (`etiqueta`) replaced by one row per item of the invoice: product,
    /// its own code and description, the unit price to two decimals and the quantity as it is.
    /// Returns the number of rows queued.
    static int FilaEtiquetas(TADOConnection& conn, qint64 codnfs);

private:
    TADOConnection& conn_;
    TZERuNFe& nfe_;
    bool cancelada_ = false;
};

} // namespace zedmar::emissao

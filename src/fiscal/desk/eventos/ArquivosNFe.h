#pragma once
// The files of an invoice, named from its access key after the key's check digit passed, in
// the folders the NF-e component's settings give. The invoice row's IDNFE is typed text the
// user can correct: it never names a file by itself.
//
//   const QString chave = nfeeventos::ChaveDaNota(chavenfs, idnfe);
//   if (!chave.isEmpty()) {
//       const auto arquivos = nfeeventos::ArquivosDaNota(chave, pastaNFe);
//       QFile::exists(arquivos.proc);    // <pasta>/<chave>-procNfe.xml
//   }

#include <QDate>
#include <QString>

namespace zedmar::nfeeventos {

/// The invoice's 44-digit access key: CHAVENFS when it is a valid key, else the key that
/// begins the file name in IDNFE; empty when neither holds a key whose check digit is right.
QString ChaveDaNota(const QString& chavenfs, const QString& idnfe);

/// The files of one invoice in its NF-e folder (local paths).
struct ArquivosNota {
    QString chave;
    QString pasta;
    QString xml;  ///< <chave>-nfe.xml
    QString proc; ///< <chave>-procNfe.xml
    QString pdf;  ///< <chave>-nfe.pdf
    /// The authorised XML when it exists, else the XML; empty when neither exists.
    QString existente() const;
};

ArquivosNota ArquivosDaNota(const QString& chave, const QString& pasta);

/// The processed event file: the event code, the key, the sequence with two digits and
/// "-procEventoNFe.xml", in `pasta`.
QString ArquivoEvento(const QString& pasta, const QString& codigoEvento, const QString& chave, int sequencia);

/// "MM_yyyy": the month folders of the voiding answers.
QString MesAnoPasta(const QDate& data);

/// `pasta` + "/" + `nome`, whatever separator the folder ends with.
QString NaPasta(const QString& pasta, const QString& nome);

} // namespace zedmar::nfeeventos

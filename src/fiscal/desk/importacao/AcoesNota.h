#pragma once
// What an imported incoming invoice offers after it is saved: its stored XML file (named only
// from its checked access key), the copy of the document written again from the row when the
// file is gone, and the price labels of its products for this workstation.

#include <QDate>
#include <QString>

class TADOConnection;

namespace zedmar::importacao {

/// The stored file of an invoice: nfe/Entradas/<MM_yyyy of its emission>/<key>-nfe.xml of the
/// program home; empty when the key is not 44 digits.
QString arquivoGuardado(const QString& chave, const QDate& emissao);

/// The stored file of invoice `codnfe`, written again from `ARQXML` when it is missing; empty
/// when the invoice has neither (typed by hand).
QString xmlDaNota(TADOConnection& conn, qint64 codnfe);

/// What the DANFE print of invoice `codnfe` reads: its stored file when it is there, else the
/// copy kept in `ARQXML`; both empty for an invoice typed by hand (or one not found).
struct DocumentoDaNota {
    QString arquivo;
    QString texto;
};
DocumentoDaNota documentoDaNota(TADOConnection& conn, qint64 codnfe);

/// The labels of the invoice's products, one row per item with its quantity, replacing only the
/// rows this workstation made before. Gives the number of labels rows written.
int geraEtiquetas(TADOConnection& conn, qint64 codnfe, const QString& estacao);

} // namespace zedmar::importacao

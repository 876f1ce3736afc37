#pragma once
// The service order's other documents, without a window: boleto titles of its instalments,
// a copy of an order into a new one, and the name of an attachment's kept copy.

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <stdexcept>

class TADOConnection;

namespace zedmar::os {

/// What one "Gerar Boleto" wrote.
struct BoletosGerados {
    int perfil = 1;
    QList<qint64> numeros; ///< NUMBOL of the rows written, in instalment order
};

/// Writes one boleto row per instalment of order `codos` due after `hoje`, on profile `perfil`
/// (1: `boleto`, NUMEROBOLETO; 2: `boleto3`, NUMEROBOLETO3), numbered from the profile's
/// counter, in one transaction; with `substituir` the order's unsent rows of that table go
/// first.
BoletosGerados GeraBoletos(TADOConnection& conn, qint64 codos, int perfil, const QDate& hoje, bool substituir);

/// Whether the order already has unsettled titles in the profile's table.
bool TemBoleto(TADOConnection& conn, qint64 codos, int perfil);

/// Refused copy: a product that may not go below zero lacks stock for a copied item.
class EstoqueInsuficiente : public std::runtime_error {
public:
    explicit EstoqueInsuficiente(QString produto) : std::runtime_error("estoque"), produto_(std::move(produto)) {}
    const QString& produto() const { return produto_; }

private:
    QString produto_;
};

/// Copies order `codos` into a new one (emission `hoje` at `agora`, BAIXAOS "N", FATOS empty,
/// the first situation) with its items in entry order; the items take their stock as any item
/// does (config.NAOMOVESTOS aside), refused before anything is written when a product that may
/// not go below zero lacks it. One transaction; gives the new order's code.
qint64 CopiaOS(TADOConnection& conn, qint64 codos, const QDate& hoje, const QTime& agora);

/// The attachments folder of the program ("c:\Zedmar\Anexos\").
QString PastaAnexos();
/// The kept copy of `arquivo` attached to order `codos`: a folder per order below the
/// attachments folder, the file's own name (no folder of the chosen path survives).
QString CopiaAnexo(qint64 codos, const QString& arquivo);
/// The local path of a kept copy when it lies below the attachments folder and exists; empty
/// otherwise (a stored path pointing elsewhere is never opened).
QString CopiaAnexoLocal(const QString& copia);

} // namespace zedmar::os

#pragma once
// What the desk form's units share: the run-long state of the desk (it outlives the window,
// other forms and the next opening read it) and small helpers.

#include "platform/data/ADOConnection.h"

#include <QHash>
#include <QString>
#include <QTime>
#include <QVariant>
#include <initializer_list>
#include <utility>

class QPushButton;
class QWidget;

namespace zedmar::nfsaidaform {

/// Apply-to-all memory of one tax-grid column.
struct AplicaTodos {
    bool perguntado = false;
    bool aplicar = false;
    bool aplicado = false;
    QString valor;
};

struct Estado {
    QString retiradaEmCurso = QStringLiteral("N");
    bool filtroLido = false;
    bool clienteChamado = false;
    QString codigoDigitado;
    QTime inicioDigitacao = QTime(23, 59, 59);
    bool navegacaoManual = false;
    bool voltaFocoCodigo = false;
    QString campoConsulta = QStringLiteral("cliente.nomcli");
    bool ordemDescendente = false;
    int ultimoProdutoGravado = 0;
    /// Columns of the tax grid (field names) with their apply-to-all memory, and the invoice
    /// the answers were given on.
    QHash<QString, AplicaTodos> aplicaTodos;
    qint64 notaAplicaTodos = -1;
};

Estado& estado();

using Linha = QHash<QString, QVariant>;
using Parametros = std::initializer_list<std::pair<QString, QVariant>>;

/// The first row of a bound statement, columns by upper-case name; empty without rows.
Linha leLinha(TADOConnection& conn, const QString& sql, Parametros params = {});
/// The first column of the first row.
QVariant leValor(TADOConnection& conn, const QString& sql, Parametros params = {});

QPushButton* botao(QWidget* parent, const char* name, const QString& caption, const QString& hint = {});

/// "devolução" in any of the system's spellings, in a trimmed text longer than nine characters.
bool ehNaturezaDevolucao(const QString& descricao);

/// An information box followed by the silent stop.
[[noreturn]] void recusa(const QString& texto);

} // namespace zedmar::nfsaidaform

#pragma once
// Pieces the finance windows share: statements of the shared queries, buttons, the user's
// stamp and the open-register requirement.

#include "finance/Financeiro.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

class QPushButton;
class QWidget;
class TADOQuery;

namespace zedmar::financas {

/// Replaces the statement of `query` by `linhas`, binds `params` and opens it.
void reabre(TADOQuery* query, const QStringList& linhas,
            std::initializer_list<std::pair<QString, QVariant>> params = {});
/// The plan of accounts (`DM()->QuPlano`) of one kind ("Recebimento", "Pagamento"), open.
void reabrePlano(const QString& tipo);
/// The query's design statement, open.
void restaura(TADOQuery* query);

QPushButton* botao(QWidget* parent, const QString& name, const QString& caption);

/// The logged-in user's login.
QString loginUsuario();
/// "login - dd/mm/yy hh:mm" of now: who last settled or changed a row.
QString carimboUsuario();

/// With register control on and no register open: "É necessário abrir o caixa antes de
/// prosseguir.", the offer to open one (AbreCaixa1) and the silent stop.
void exigeCaixa(const financeiro::EstadoCaixa& estado);

/// The register state read now (config.CAIXA and the newest register of account 1).
financeiro::EstadoCaixa estadoCaixaAtual();

} // namespace zedmar::financas

#pragma once
// The logged-in user's own row. For the administrator QuUsuario holds every user, and the
// users window moves its current row while it edits them: rights and the user's settings are
// read from the row of TFrmLogin::UsuarioAtual() whatever row the query shows. A query that
// does not hold that user (loaded by hand for one user) is read at its current row.

#include <QString>
#include <QVariant>

namespace zedmar {

/// `column` of the logged-in user's row (invalid without a user or such a column).
QVariant UsuarioLogado(const QString& column);
/// The same as text: a right's "S"/"N", empty when unknown.
QString DireitoUsuario(const QString& column);
/// The logged-in user's code (1 is the administrator).
int CodigoUsuarioLogado();

} // namespace zedmar

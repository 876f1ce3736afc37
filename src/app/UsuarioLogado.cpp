/*
 * Reads one column for the logged-in user from the data module's user query, preferring the row
 * whose CODUSU matches the login's current user. The right's text and the user code are both
 * derived from it.
 */
#include "app/UsuarioLogado.h"

#include "app/FrmLogin.h"
#include "data/DM.h"

namespace zedmar {

QVariant UsuarioLogado(const QString& column)
{
    TADOQuery* q = DM() ? DM()->QuUsuario : nullptr;
    if (!q || !q->Active() || q->IsEmpty())
        return {};
    TField* field = q->FindField(column);
    if (!field)
        return {};
    const int codigo = TFrmLogin::UsuarioAtual();
    const QString chave = QStringLiteral("CODUSU");
    // A code of zero or less, or one the lookup does not find, falls back to the query's current
    // row.
    if (codigo > 0 && q->Lookup(chave, codigo, chave).isValid())
        return q->Lookup(chave, codigo, column);
    return field->Value();
}

QString DireitoUsuario(const QString& column)
{
    const QVariant value = UsuarioLogado(column);
    return value.isValid() ? value.toString() : QString();
}

int CodigoUsuarioLogado()
{
    // A null or missing CODUSU falls back to the login's own user number.
    const QVariant codigo = UsuarioLogado(QStringLiteral("CODUSU"));
    return codigo.isValid() && !codigo.isNull() ? codigo.toInt() : TFrmLogin::UsuarioAtual();
}

} // namespace zedmar

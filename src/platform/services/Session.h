#pragma once
// The session of the logged-in user: who logged in, on which company's server, in which mode,
// and that user's rights. The login begins it; every form asks here instead of looking at the
// data module's QuUsuario, which the users window moves from user to user: after the
// administrator moves to another user there, the administrator's rights still apply.
//
//   if (!Session::current().allows(QStringLiteral("FORNECEDOR3")))
//       Refuse(QStringLiteral("Usuário sem permissão."));
//
// Rights are read from the user's own row as it is stored when asked, so a right the
// administrator changes applies from the next action on, as it does on the other terminals.

#include "platform/forms/TForm.h"

#include <QHash>
#include <QString>

class TADOConnection;

namespace zedmar {

class Session {
public:
    static Session& current();

    /// After a login: `user` is the code of the user's `usuario` row, `mode` "L" on the server
    /// workstation and "T" on a terminal, `company` 1 or 2 (the server the login connected to).
    void begin(TADOConnection* connection, int user, const QString& mode, int company = 1);
    /// Nobody logged in (user 0): every right passes, as before a login.
    void end();

    int user() const { return user_; }
    bool loggedIn() const { return user_ > 0 && connection_; }
    /// The administrator is user 1.
    bool administrator() const { return user_ == 1; }
    QString mode() const { return mode_; }
    int company() const { return company_; }
    TADOConnection* connection() const { return connection_; }

    /// A column of the user's row ("VENDEDOR2", "RESOLUCAO", "CODVEN"; any case); empty when
    /// nobody is logged in, the row is gone or the table has no such column.
    QString value(const QString& column) const;
    /// The whole row, by upper-case column name, read once (the menu rules read hundreds).
    QHash<QString, QString> row() const;
    /// False only when the right `column` holds "N": empty and null pass, as the rights columns
    /// of older rows are empty.
    bool allows(const QString& column) const { return value(column) != QLatin1String("N"); }
    /// True only when the right `column` holds "S" (the rights that a user must be given).
    bool granted(const QString& column) const { return value(column) == QLatin1String("S"); }

private:
    Session() = default;
    TADOConnection* connection_ = nullptr;
    int user_ = 0;
    QString mode_;
    int company_ = 1;
};

/// The one scaling rule of the windows: a form laid out for 1024 x 768 is scaled to the screen
/// size the logged-in user chose (`RESOLUCAO`, "1024x768"); nothing when it is empty.
void ScaleToUser(TForm* form, ScaleRule rule = ScaleRule::Standard);

} // namespace zedmar

#pragma once
// The main menu's "Importar Vendas da Empresa ( 1 )": master data, sales orders and quick sales
// of the first company's server copied into the second company's, into which the user is
// logged. The client tools of the database (mariadb-dump, mariadb) run with argument lists and
// the account in an option file only this user can read; the dump is checked whole before
// anything of the second company is emptied or loaded.

#include <QString>
#include <QStringList>
#include <functional>

namespace zedmar {

/// One side of the copy: server, port and database (the account is the workstation's for
/// that server, DatabaseSettings::accountFor).
struct ServidorEmpresa {
    QString host;
    int port = 3307;
    QString database = QStringLiteral("Zedmar");
};

class ImportaEmpresa {
public:
    /// The tables copied, in the dump's order.
    static const QStringList& Tabelas();
    /// The first company's server (registry EndereçoIP) and the second's (EndereçoIP2 and
    /// EndereçoIP2Porta); tests point both at their own databases.
    static std::function<ServidorEmpresa()> Origem;
    static std::function<ServidorEmpresa()> Destino;
    /// The client programs (found in the PATH); tests may point them elsewhere.
    static QString ProgramaDump;
    static QString ProgramaCarga;

    /// The menu command: question, dump, check, load, the Simples Nacional presets, messages.
    static void Executa();
    /// The statement that zeroes every per-state ICMS preset of the NCM table.
    static QString ZeraIcmsNcm();
};

} // namespace zedmar

#pragma once
// The statements of the desk's invoice list: the list on entering the tab, the searches while
// typing or on Enter, "Listar" / "Todos" and the title sort. Every typed text is a bound
// parameter (likePrefix / likeAnywhere, so '%', '_', quotes and '\' match themselves), the
// searched column comes from a fixed list and the row limit is a number.
//
//   ListaNFSaida::Opcoes o;  o.campo = "cliente.nomcli";  o.limite = 50;
//   ListaNFSaida::aplica(*DM()->QuNFSaida, ListaNFSaida::busca(o, "ana silva", ListaNFSaida::Modo::Aproximada));

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class TADOQuery;

namespace zedmar {

class ListaNFSaida {
public:
    enum class Tipo { Ambas, NFe, NFCe };
    /// How the typed text matches: from the start, anywhere as one piece, or word by word
    /// (each of the first five words anywhere, in any order).
    enum class Modo { Prefixo, Contem, Aproximada };

    struct Opcoes {
        QString campo = QStringLiteral("cliente.nomcli"); ///< one of campos()
        Tipo tipo = Tipo::Ambas;
        bool todos = false; ///< no row limit
        int limite = 50;
        bool cpfCnpj = false; ///< the NFC-e consumer's CPF/CNPJ instead of the column
    };

    struct Consulta {
        QStringList sql;
        QList<QPair<QString, QVariant>> parametros;
    };

    /// The searchable columns: "cliente.nomcli", "nfsaida.numenfs", "nfsaida.totnfs",
    /// "nfsaida.numeroped", "cliente.razcli", "vendedor.nomven".
    static const QStringList& campos();

    /// Entering the list tab: the newest invoices of the kind.
    static Consulta inicial(const Opcoes& o);
    static Consulta busca(const Opcoes& o, const QString& texto, Modo modo);
    /// A click on title `coluna` of the list (0, 1, 2, 5, 6, 7, 8 sort; others give an empty
    /// statement): every kind, no limit.
    static Consulta ordenada(const Opcoes& o, const QString& texto, bool aproximada, int coluna, bool descendente);

    /// Closes `q`, gives it the statement and its parameters and opens it.
    static void aplica(TADOQuery& q, const Consulta& c);
};

} // namespace zedmar

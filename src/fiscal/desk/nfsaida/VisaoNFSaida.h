#pragma once
// What the outgoing-invoice desk shows of the invoice's state: tab icons, the key fields'
// colour, the header groups and radio choices, the list's remembered search options and the
// answer XML handed to the viewer. The desk form applies the result to its controls; nothing
// here touches a widget, so the rules are checked without the form.

#include "platform/data/DB.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace zedmar::nfsaida {

/// The invoice list's search options, kept in Filtro.ini, section NFSAIDA.
struct FiltroLista {
    /// FILTRO values in the order of the list's radio buttons "&Nº Nota", "C&liente",
    /// "T&otal", "Nº Ped.", "Razão".
    static const QStringList& colunas();

    int coluna = -1;         ///< checked radio button; -1: none
    bool aproximada = false; ///< "Consulta Apro&ximada"
    bool rapida = false;     ///< "Cons. Rápida"

    /// Reads the section over the choices the form shows now: a FILTRO outside the list keeps
    /// the shown column; each box is set when its key is "Sim" and cleared otherwise.
    static FiltroLista le(const FiltroLista& atual);
    /// FILTRO only when a column is checked; both boxes as "Sim"/"Nao".
    void grava() const;
};

enum class Aba { Dados, Itens, Vencimentos };

/// What the tab refresh reads of the desk.
struct EstadoNota {
    Aba aba = Aba::Dados;
    TDataSetState cabecalho = dsBrowse;
    bool vencimentosEmEdicao = false;
    bool temParcelas = false; ///< the instalment list's current row has a CODNFS
    QString chave;            ///< CHAVENFS
    QString tipodoc;          ///< TIPODOC
    QString nfref;            ///< NFREF
    QString cancelada;        ///< CANCELADA
    QString tiponfs;          ///< TIPONFS
};

/// What the tab refresh changes; an empty optional leaves that control as it is.
struct VisaoNota {
    std::optional<int> imagemDados, imagemItens, imagemVencimentos;
    std::optional<bool> gruposCabecalho; ///< document type, direction and purpose groups enabled
    std::optional<QColor> corChave;      ///< access-key, protocol and receipt fields
    std::optional<QString> tipoDocumento; ///< "NFC", "NFE" or "NFS" radio button
    QString finalidade;                  ///< "Compl", "Devol", "Ajuste" or "Normal"
    bool canceladaHabilitada = false;    ///< "Cancelada" check box
    bool saida = true;                   ///< "Saída" checked, else "Entrada"
};

/// Tab icons, header groups, key colour and radio choices for the invoice's state.
VisaoNota AtualizaAbas(const EstadoNota& e);
/// AtualizaAbas plus the "Cancelada" box and the direction.
VisaoNota AtualizaEstadoNota(const EstadoNota& e);

/// Writes an answer XML as "temp.xml" in the program's folder for the viewer; gives its path,
/// empty when it could not be written.
QString GravaXMLResposta(const QStringList& linhas);

} // namespace zedmar::nfsaida

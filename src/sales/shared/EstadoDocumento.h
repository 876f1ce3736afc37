#pragma once
// What a document form offers other forms over its unit state (named values that live for the
// whole run, whether the form is open or not): the after-save choice, the instalment
// consultation and WhatsApp flags, and any value by name. They work whether the form is open
// or not.

#include <QString>

namespace zedmar::telas {

/// The accessors over the unit state `estado` (the named value, created empty), inherited by
/// the form so that other forms call them on it (`TFrmPedido::DefineAcaoFinal`).
template <QString& (*estado)(const QString&)>
struct EstadoDocumento {
    /// The after-save chooser's choice, which the form performs when it shows again.
    static void DefineAcaoFinal(const QString& acao) { estado(QStringLiteral("AcaoFinal")) = acao; }
    static QString PegaAcaoFinal() { return estado(QStringLiteral("AcaoFinal")); }
    /// "S" while the receivables window consults the document's instalments.
    static void DefineConsultaParcelas(const QString& flag) { estado(QStringLiteral("ConsultaParcelas")) = flag; }
    static QString PegaConsultaParcelas() { return estado(QStringLiteral("ConsultaParcelas")); }
    /// "S" while the WhatsApp window works on a document opened from this form.
    static void DefineWhatsApp(const QString& flag) { estado(QStringLiteral("WhatsApp")) = flag; }
    static QString PegaWhatsApp() { return estado(QStringLiteral("WhatsApp")); }
    /// Any value of the unit state, as other steps read and set it.
    static QString Estado(const QString& nome) { return estado(nome); }
    static void DefineEstado(const QString& nome, const QString& valor) { estado(nome) = valor; }
};

} // namespace zedmar::telas

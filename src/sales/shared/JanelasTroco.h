#pragma once
// The windows of the change aid every sales document shares: the amount-received window
// (the total in green, bold and underlined over an edit and an OK button) and the text window
// that shows the change and its notes and coins (also the quick sale's credit-limit notice).
// Both are built when called and freed on return; they differ between documents only by
// object name, caption, size and the look of the labels, which the callers pass.
//
//   JanelaRecebido::Opcoes o;            // "FormValor", "Auxilio ao Troco", 510 x 281
//   o.total = QStringLiteral("37,50");
//   if (auto texto = JanelaRecebido::Pede(o)) ... troco::texto(...) ...
//   JanelaTextoTroco::Mostra(QStringLiteral("\r\n") + texto);   // "FrmMostraTroco", "Troco"

#include "platform/forms/TForm.h"

#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zedmar {

/// Runs once a change window is showing (the quick sale's tests answer its windows so).
using AoMostrarJanelaTroco = std::function<void(TForm& janela)>;

class JanelaRecebido : public TForm {
public:
    struct Opcoes {
        QString nome = QStringLiteral("FormValor");
        QString titulo = QStringLiteral("Auxilio ao Troco");
        /// The total as the document shows it, between "<< " and " >>".
        QString total;
        QSize tamanho{510, 281};
        QString botao = QStringLiteral("OK");
        /// The documents' look: bold labels, green text on light yellow in the edit and the
        /// OK button as wide as the edit. Off: plain labels and a small centred button.
        bool destaque = true;
        AoMostrarJanelaTroco aoMostrar;
    };

    explicit JanelaRecebido(const Opcoes& opcoes);

    /// Shows the window modally: the text typed, trimmed, when it closed with OK and the text
    /// is not empty; nothing otherwise.
    static std::optional<QString> Pede(const Opcoes& opcoes);

    QLineEdit* recebido = nullptr;
    QPushButton* ok = nullptr;

protected:
    void FormShow() override;

private:
    AoMostrarJanelaTroco aoMostrar_;
};

class JanelaTextoTroco : public TForm {
public:
    /// A read-only text in Verdana over an OK button.
    JanelaTextoTroco(const QString& nome, const QString& titulo, QSize tamanho, AoMostrarJanelaTroco aoMostrar = {});

    /// Shows `texto` modally in the window "FrmMostraTroco" captioned "Troco" (450 x 450)
    /// unless other values are given.
    static void Mostra(const QString& texto, const QString& nome = QStringLiteral("FrmMostraTroco"),
                       const QString& titulo = QStringLiteral("Troco"), QSize tamanho = QSize(450, 450),
                       const AoMostrarJanelaTroco& aoMostrar = {});

    QPlainTextEdit* texto = nullptr;
    QPushButton* ok = nullptr;

protected:
    void FormShow() override;

private:
    AoMostrarJanelaTroco aoMostrar_;
};

} // namespace zedmar

#pragma once
// The progress window: a title and a status line shown while a long step runs. Texts are
// painted at once, since the steps around it hold the event loop.

#include "platform/forms/TForm.h"

class QLabel;

class TFrmStatusNFe : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmStatusNFe(QWidget* owner = nullptr);
    /// Shows the window with `title` and `status` and paints it.
    void Mostra(const QString& title, const QString& status);
    void Esconde();
    /// Shows the texts for a moment, then hides: a step's outcome the user need not answer.
    /// Window events keep running meanwhile; keys and clicks wait.
    void MostraPorUmInstante(const QString& title, const QString& status, int ms = 1300);
    QLabel* LblTitulo = nullptr;
    QLabel* LblStatus = nullptr;
};

/// The progress window for the time of one step: shown with a title and "Aguarde...", hidden
/// and freed when the step ends, also when it fails.
class ProgressoAguarde {
public:
    ProgressoAguarde(QWidget* owner, const QString& title);
    ~ProgressoAguarde();
    ProgressoAguarde(const ProgressoAguarde&) = delete;
    ProgressoAguarde& operator=(const ProgressoAguarde&) = delete;
    /// Hides the window before the step's last message.
    void Esconde();

private:
    TFrmStatusNFe* janela_;
};

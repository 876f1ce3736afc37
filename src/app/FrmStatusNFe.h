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
    QLabel* LblTitulo = nullptr;
    QLabel* LblStatus = nullptr;
};

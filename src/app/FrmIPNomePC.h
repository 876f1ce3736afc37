#pragma once
// TFrmIPNomePC: the computers found on the local network; the user picks the one where the
// server runs and the window tries to reach its database by name, then by IP.

#include "platform/forms/TForm.h"

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

class TADOConnection;

class TFrmIPNomePC : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmIPNomePC(QWidget* owner = nullptr);

    /// The name and IP with which the last connect attempt succeeded (empty otherwise).
    static QString NomeConectado();
    static QString IPConectado();

    /// The connection text tried for a server name or IP. Tests point it at their server.
    static std::function<QString(const QString& server)> TextoConexao;

    void cxButton1Click();

    QLabel* Panel7 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QLabel* PanelMsg = nullptr;
    TADOConnection* Connect = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void FormShow() override;

private:
    bool tenta(const QString& server);
};

/// The window created once at start.
TFrmIPNomePC* FrmIPNomePC();

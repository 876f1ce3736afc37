#pragma once
// TFrmCaixaFecha ("Fecha Caixa/Banco"): closes the open register of the cash drawer with its
// computed balance, which becomes the account's balance and the next opening's value.

#include "platform/forms/TForm.h"

class QLabel;
class QPushButton;

namespace zedmar {

class TDBGrid;

class TFrmCaixaFecha : public TForm {
    Q_OBJECT
public:
    explicit TFrmCaixaFecha(QWidget* owner);

    /// "&Processar/Fechar": sums, asks and closes; true when the register was closed.
    bool BtnProcessarClick();

    QPushButton* BtnFechar = nullptr;
    QPushButton* BtnAjuda = nullptr;
    QPushButton* BtnProcessar = nullptr;
    QPushButton* BtnFluxo = nullptr;
    QPushButton* BtnPedFluxo = nullptr;
    QPushButton* BtnPedVendedor = nullptr;
    QPushButton* BtnVendaFluxo = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    QLabel* LblCodigo = nullptr;
    QLabel* LblAberto = nullptr;
    QLabel* LblFechado = nullptr;
    QLabel* LblSaldo = nullptr;

protected:
    void FormActivate() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    bool processa();
    void mostraCaixa();
    QString nomeConta() const;

    bool fechado_ = false;
};

} // namespace zedmar

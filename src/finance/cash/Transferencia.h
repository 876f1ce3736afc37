#pragma once
// TFrmTransferencia ("Transferência de Saldo"): moves money from one account to another and
// takes a transfer back; each transfer prints on its own page (Transferencia.rtm).

#include "platform/forms/TForm.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace zedmar {

namespace print {
class RenderedDocument;
}

class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;

class TFrmTransferencia : public TForm {
    Q_OBJECT
public:
    explicit TFrmTransferencia(QWidget* owner);

    void BtnNovaClick();
    void BtnTransferirClick();
    void BtnExtornarClick();
    void BtnCancelarClick();
    void BtnImprimirClick();

    QPushButton* BtnNova = nullptr;
    QPushButton* BtnTransferir = nullptr;
    QPushButton* BtnExtornar = nullptr;
    QPushButton* BtnCancelar = nullptr;
    QPushButton* BtnImprimir = nullptr;
    QPushButton* BtnEditar = nullptr;
    QPushButton* BtnAjuda = nullptr;
    QPushButton* BtnFechar = nullptr;
    TDBLookupComboBox* CmbDebitada = nullptr;
    TDBLookupComboBox* CmbCreditada = nullptr;
    QLineEdit* EditAgencia1 = nullptr;
    QLineEdit* EditConta1 = nullptr;
    QLineEdit* EditAgencia2 = nullptr;
    QLineEdit* EditConta2 = nullptr;
    TDBEdit* EditValor = nullptr;
    TDBEdit* EditCodigo = nullptr;
    TDBGrid* DBGrid1 = nullptr;

    /// Replaces the print preview (tests read the pages).
    std::function<void(print::RenderedDocument&, QWidget*)> PreviewRelatorio;

protected:
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool digitando() const;
    void mostraContas();
    void reabreListas();
};

} // namespace zedmar

#pragma once
// TFrmBoletoSeleciona ("Selecione o Banco"): which bank profile a boleto is issued with, when
// both are active. Created once and reused; each showing starts without a choice, so closing it
// without a click answers empty and the caller issues nothing.

#include "platform/forms/TForm.h"

#include <functional>

class QRadioButton;

namespace zedmar {

class TFrmBoletoSeleciona : public TForm {
    Q_OBJECT
public:
    explicit TFrmBoletoSeleciona(QWidget* owner);

    /// "1", "2", or empty when the last showing closed without a choice.
    QString PegaBancoEscolhido() const { return escolha_; }

    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;

    /// Runs once the dialog is showing (tests answer it here).
    static std::function<void(TFrmBoletoSeleciona&)> AoMostrar;

protected:
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void escolhe(const QString& perfil);
    QString escolha_;
};

/// How the issuing forms and the main menu ask for the profile: the chooser when both profiles
/// are active; else profile 2 when only it is active, profile 1 otherwise. Empty when the user
/// closed the chooser without choosing.
QString EscolhePerfilBoleto();

} // namespace zedmar

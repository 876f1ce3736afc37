#pragma once
// "Configurações - Boleto": the boleto settings of one bank profile in the `config` row (layout,
// numbering, remittance, terms and fee), shown modally by its control form. TFrmBoleto2Config
// edits profile 1, TFrmBoleto3Config profile 2; both are created once and reused.

#include "platform/forms/TForm.h"

#include <functional>

class QPushButton;

namespace zedmar {

class TFrmBoletoConfig : public TForm {
    Q_OBJECT
public:
    TFrmBoletoConfig(QWidget* owner, int perfil, const QString& name);

    void BtnGravarClick();
    void BtnCancelarClick();

    QPushButton* BtnGravar = nullptr;
    QPushButton* BtnCancelar = nullptr;

    /// Runs once a settings dialog is showing (tests answer it here).
    static std::function<void(TFrmBoletoConfig&)> AoMostrar;

protected:
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void gravaControles();
};

class TFrmBoleto2Config : public TFrmBoletoConfig {
    Q_OBJECT
public:
    explicit TFrmBoleto2Config(QWidget* owner) : TFrmBoletoConfig(owner, 1, QStringLiteral("FrmBoleto2Config")) {}
};

class TFrmBoleto3Config : public TFrmBoletoConfig {
    Q_OBJECT
public:
    explicit TFrmBoleto3Config(QWidget* owner) : TFrmBoletoConfig(owner, 2, QStringLiteral("FrmBoleto3Config")) {}
};

} // namespace zedmar

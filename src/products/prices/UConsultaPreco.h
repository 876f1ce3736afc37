#pragma once
// The sellers' price lookups (menu item ConsultaparaVendedor1): the product lookup screen
// "Consulta Preços" that chooses nothing. Double-click, Enter and Space add the product's price
// to a running total; double-click and Enter also collect its line in the clipboard.
// TFrmConsultaPreco2 is the auto-parts shop's, with the application and year search.

#include "platform/core/Currency.h"
#include "products/lookup/UConsultaProduto.h"

class QLineEdit;

namespace zedmar {

class TFrmConsultaPreco : public TFrmConsultaProdutoBase {
    Q_OBJECT
public:
    explicit TFrmConsultaPreco(QWidget* owner);

    QGroupBox* GroupBox4 = nullptr;
    QLineEdit* fcCalcEdit6 = nullptr; ///< the running total (a click clears it)
    QPushButton* cxButton3 = nullptr; ///< "Imprimir"

    Currency Total() const { return total_; }
    void ZeraTotal();
    void Copiar1Click() override;
    void Escolhe(bool porTecla = false) override;
    /// The clipboard line of the current row, with its label ("Código:" or "Código: ").
    QString Linha(const QString& rotulo) const;

protected:
    TFrmConsultaPreco(QWidget* owner, const QString& name, const OpcoesConsulta& opcoes);
    void GuardaResultado() override {}
    void FormShow() override;
    void FormDeactivate() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Where Enter in the list leaves the focus.
    virtual QWidget* focoAposEnter() const;

private:
    void monta();
    void soma();
    void devolveLista();

    Currency total_;
    bool fechando_ = false;
};

class TFrmConsultaPreco2 : public TFrmConsultaPreco {
    Q_OBJECT
public:
    explicit TFrmConsultaPreco2(QWidget* owner);

protected:
    QWidget* focoAposEnter() const override;
    bool& ordem() override;
};

void registerSellerLookupForms();

} // namespace zedmar

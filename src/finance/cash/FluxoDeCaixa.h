#pragma once
// TFrmFluxoDeCaixa ("Rel. Fluxo de Caixa"): what came into and went out of one account, one
// register of it, or every account over a period; the balance heads the printed movements.

#include "platform/forms/TForm.h"

#include <functional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zedmar {

namespace print {
class RenderedDocument;
class Report;
} // namespace print

class TDBGrid;

class TFrmFluxoDeCaixa : public TForm {
    Q_OBJECT
public:
    explicit TFrmFluxoDeCaixa(QWidget* owner);

    /// "&Imprimir": sums the scope and prints its template; false when nothing was printed.
    bool BtnImprimirClick();
    /// The balance of the last print (shown as "R$ ..." in the template).
    double UltimoSaldo() const { return ultimoSaldo_; }

    QPushButton* BtnImprimir = nullptr;
    QPushButton* BtnEditar = nullptr;
    QPushButton* BtnFechar = nullptr;
    QLineEdit* EditBusca = nullptr;
    QRadioButton* RadioNome = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    TDBGrid* DBGrid2 = nullptr;
    QDateEdit* DataInicial = nullptr;
    QDateEdit* DataFinal = nullptr;
    QCheckBox* ChkTodos = nullptr;
    QRadioButton* RadioA4 = nullptr;
    QRadioButton* RadioCupom = nullptr;

    /// Replaces the print preview (tests read the pages).
    std::function<void(print::RenderedDocument&, QWidget*)> PreviewRelatorio;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void escolheConta();
    void escolheCaixa();
    void buscaConta(const QString& texto);
    void periodoDoCaixa();
    bool imprime(const QString& modelo, const std::function<void(print::Report&)>& valores);

    bool controleCaixa_ = false;
    QVariant caixa_; ///< the selected register (null when none)
    double ultimoSaldo_ = 0;
};

} // namespace zedmar

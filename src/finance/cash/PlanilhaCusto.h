#pragma once
// TFrmPlanilhaCusto ("Planilha de Custos"): one sheet of costs per month, its totals and the
// margin they give, and the re-pricing of every product by that margin.

#include "platform/forms/TForm.h"

#include <QList>
#include <functional>

class QCalendarWidget;
class QDoubleSpinBox;
class QPushButton;

namespace zedmar {

namespace print {
class RenderedDocument;
}

class TDBEdit;
class TDBGrid;
class TDBMemo;
class TDBNavigator;

class TFrmPlanilhaCusto : public TForm {
    Q_OBJECT
public:
    explicit TFrmPlanilhaCusto(QWidget* owner);

    /// "&Selecionar" and calendar clicks: the sheet of the calendar's month, created when new.
    void cxButton2Click();
    /// The sheet's totals from its rows, its margins, saved.
    void TotalizaPlanilha();
    /// "< Reajustar Preço dos Produtos >".
    void cxButton3Click();
    void NovaLinha();
    void GravaLinha();
    void ExcluiLinha();
    void ExcluiPlanilha();
    void Imprime();
    static int DiasDoMes(const QDate& data);

    QCalendarWidget* Calendario = nullptr;
    QPushButton* BtnSelecionar = nullptr;
    TDBEdit* EditTotalRecebido = nullptr;
    TDBEdit* EditTotalCusto = nullptr;
    TDBEdit* EditMargem = nullptr;
    QDoubleSpinBox* SpinAcrescer = nullptr;
    TDBEdit* EditNovaMargem = nullptr;
    QPushButton* BtnExcluirPlanilha = nullptr;
    QPushButton* BtnReajustar = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    TDBMemo* MemoObs = nullptr;
    TDBEdit* EditSomaCusto = nullptr;
    TDBEdit* EditSomaRecebido = nullptr;
    TDBEdit* EditSomaLucro = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    QPushButton* BtnEditar = nullptr;
    QPushButton* BtnFechar = nullptr;

    std::function<void(print::RenderedDocument&, QWidget*)> PreviewRelatorio;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void calculaMargens();
    void abreLinhas();
    QList<int> larguras() const;

    QList<int> largurasIniciais_;
};

} // namespace zedmar

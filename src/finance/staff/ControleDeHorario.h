#pragma once
// The working-hours bank window: an employee's month of clock times, each row recalculated when
// its edit ends, the month's totals and their value stored on the employee.

#include "platform/forms/TForm.h"

#include <functional>

class QCalendarWidget;
class QLineEdit;
class QPushButton;

namespace zedmar {

class TDBGrid;
namespace print {
class RenderedDocument;
}

class TFrmControleDeHorario : public TForm {
    Q_OBJECT
public:
    explicit TFrmControleDeHorario(QWidget* owner);
    ~TFrmControleDeHorario() override;

    /// "&Selecionar": the current employee's month of the calendar, created on demand, summed.
    void Selecionar();
    /// "Anterior" / "Próximo": the neighbour employee's rows of the month, totals cleared.
    void Vizinho(bool proximo);
    /// "Relatório Individual": the current employee's month ("ControleDeHorario.rtm") with the
    /// totals just summed.
    void RelatorioIndividual();
    /// "&Relatório Resumido": every employee's totals of the calendar's month, summed again and
    /// stored, one line each ("ControleDeHorario2.rtm").
    void RelatorioResumido();

    TDBGrid* GridFuncionario = nullptr;
    QCalendarWidget* MonthCalendar1 = nullptr;
    QPushButton* BtnSelecionar = nullptr;
    QPushButton* BtnAtualizar = nullptr;
    QPushButton* BtnAnterior = nullptr;
    QPushButton* BtnProximo = nullptr;
    TDBGrid* GridHoras = nullptr;
    QLineEdit* EditTotal = nullptr;
    QLineEdit* EditExtra = nullptr;
    QLineEdit* EditExtra100 = nullptr;
    QLineEdit* EditFalta = nullptr;
    QLineEdit* EditFalta100 = nullptr;
    QLineEdit* EditValorExtra = nullptr;
    QLineEdit* EditValorExtra100 = nullptr;
    QPushButton* BtnIndividual = nullptr;
    QPushButton* BtnResumido = nullptr;
    QPushButton* BtnFechar = nullptr;

    /// Replaces the preview (tests read the pages).
    std::function<void(print::RenderedDocument&, QWidget*)> PreviewRelatorio;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void listaMes(int codfun);
    void zeraTotais();
    void calculaLinha();
};

} // namespace zedmar

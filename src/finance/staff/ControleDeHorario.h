#pragma once
// The working-hours bank window: an employee's month of clock times, each row recalculated when
// its edit ends, the month's totals and their value stored on the employee.

#include "platform/forms/TForm.h"

class QCalendarWidget;
class QLineEdit;
class QPushButton;

namespace zedmar {

class TDBGrid;

class TFrmControleDeHorario : public TForm {
    Q_OBJECT
public:
    explicit TFrmControleDeHorario(QWidget* owner);
    ~TFrmControleDeHorario() override;

    /// "&Selecionar": the current employee's month of the calendar, created on demand, summed.
    void Selecionar();
    /// "Anterior" / "Próximo": the neighbour employee's rows of the month, totals cleared.
    void Vizinho(bool proximo);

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
    QPushButton* BtnFechar = nullptr;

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

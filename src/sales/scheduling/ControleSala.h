#pragma once
// The appointment book window: the bookings of one day in five professionals' column groups,
// the month laid out on demand, the filtered lists and the report by customer.

#include "platform/forms/TForm.h"

#include <QStringList>

#include <functional>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;

namespace zedmar {

class TDBGrid;
namespace print {
class RenderedDocument;
}

class TFrmControleSala : public TForm {
    Q_OBJECT
public:
    explicit TFrmControleSala(QWidget* owner);

    /// "&Selecionar": the calendar's day, building its month when the day has no rows.
    void cxSelecionarClick();
    /// "Atualizar {F5}".
    void cxButton2Click();
    /// "&Consultar": the filtered bookings; false when the chosen employee heads no group.
    bool cxButton1Click();
    /// "Imprimir" of the report by customer: this run's work rows printed and dropped.
    void GeraRelatorioPorCliente();
    /// "Imprimir" of "Consultar": the rows "&Consultar" lists, every group's bookings or only
    /// the chosen professional's.
    void ImprimeConsulta();
    /// The block and clear buttons of group 1..5 on the current row.
    void Bloqueia(int grupo);
    void Limpa(int grupo);
    /// The captions of the five groups.
    QStringList Titulos() const { return titulos_; }

    QPushButton* cxSelecionar = nullptr;
    QCalendarWidget* MonthCalendar1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QComboBox* RxDBLookupCombo1 = nullptr; ///< customer
    QComboBox* RxDBLookupCombo2 = nullptr; ///< situation of the query
    QCheckBox* cxCheckBox1 = nullptr;      ///< "&Todas"
    QDateEdit* DateEdit1 = nullptr;
    QDateEdit* DateEdit2 = nullptr;
    QComboBox* RxDBLookupCombo4 = nullptr; ///< employee
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton6 = nullptr;
    QPushButton* cxButton3 = nullptr; ///< "Imprimir" of the query
    QPushButton* cxButton8 = nullptr; ///< "Editar Relatório" of the query's print
    QPushButton* cxButton5 = nullptr; ///< "Editar Relatório" of the report by customer
    QDateEdit* DateEdit3 = nullptr;
    QDateEdit* DateEdit4 = nullptr;
    QComboBox* RxDBLookupCombo3 = nullptr; ///< situation of the report
    QPushButton* cxButton4 = nullptr;
    QPushButton* cxButton9 = nullptr;
    TDBGrid* dxDBGrid3 = nullptr;
    TDBGrid* dxDBGrid1 = nullptr;
    QList<QPushButton*> BtnBloqueia;
    QList<QPushButton*> BtnLimpa;
    /// Replaces the report preview (tests read the pages).
    std::function<void(print::RenderedDocument&, QWidget*)> PreviewRelatorio;

protected:
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void leDia(const QDate& dia);
    void carregaListas();
    void colunas();
    int grupoAtual() const;
    QVariant situacao(QComboBox* combo) const;

    QStringList titulos_;
    QVariant ultimaSituacao_;
};

} // namespace zedmar

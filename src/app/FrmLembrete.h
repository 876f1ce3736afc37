#pragma once
// TFrmLembrete: what falls due around today (open receivables, payables and post-dated
// cheques due from yesterday to the day after tomorrow) with the way to the windows that
// settle them. TFrmSobre (FrmSobre.h) is registered here too: both hang off the "Utilitários"
// and "Ajuda" menus.
//
// The reminder rewrites the data module's QuReceber, QuPagar and QuCheque and leaves them so;
// the finance windows set their own statements when they open. It is a child of the main
// window that closes itself as soon as another window is activated.

#include "platform/forms/TForm.h"

#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TADOQuery;

class TFrmLembrete : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmLembrete(QWidget* owner = nullptr);

    /// The light backgrounds of the odd record numbers of each grid.
    static const QColor CorReceber;
    static const QColor CorPagar;
    static const QColor CorCheque;

    /// Runs the three statements again (from the program clock's today) and fills the grids.
    void AtualizaContas();

    /// A double click on a grid: the user's right, then the finance window through its menu item.
    void DBGrid1DblClick();
    void DBGrid2DblClick();
    void DBGrid3DblClick();
    void CheckBox1Click();

    QCheckBox* CheckBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QLabel* Label2 = nullptr;
    QTableWidget* DBGrid2 = nullptr;
    QLabel* Label3 = nullptr;
    QTableWidget* DBGrid3 = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    void FormClose(zedmar::TCloseAction& action) override;
    void FormDeactivate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void resizeEvent(QResizeEvent* event) override;

private:
    void abreContas(const QString& permissao, const QString& item);
    /// The columns' shares of the grids' width.
    void ajustaColunas();
    /// The check box's change is the user's only while it has the focus (loading it is not).
    bool marca_ = false;
};

namespace zedmar {

/// Adds the reminder and the About window to the main window's form catalogue.
void registerLembreteForms();

} // namespace zedmar

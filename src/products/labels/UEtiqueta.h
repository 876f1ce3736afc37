#pragma once
// The price-label window "Etiquetas" (menu item GerarEtiquetasdePreo1): products on the left
// are queued (`etiqueta`) on the right with the number of labels wanted; printing rebuilds the
// print list (`etiqueta2`) and prints the chosen design's template. Other windows fill the
// queue themselves and then open this one.

#include "platform/forms/TForm.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zedmar {

class TDBGrid;
namespace print {
class Report;
}

/// Adds the label window to the main window's form catalogue.
void registerLabelForms();

class TFrmEtiqueta : public TForm {
    Q_OBJECT
public:
    explicit TFrmEtiqueta(QWidget* owner);

    /// Runs instead of printing (tests): the report as loaded and set up.
    static std::function<void(print::Report&)> Imprime;

    void PesquisaProdutos();
    void PesquisaFila();
    /// ">>": queues the product under the cursor (once).
    void Insere();
    /// "Inserir Todos": the queue becomes every listed product.
    void InsereTodos();
    /// "<<": removes the queue row under the cursor.
    void Exclui();
    void ExcluiTodos();
    void Imprimir();
    /// The template of the chosen design ("Etiqueta.rtm" ... "Etiqueta4.rtm").
    QString Modelo() const;
    void EditaModelo();

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QRadioButton* cxRadioButton1 = nullptr;  ///< factory code
    QRadioButton* cxRadioButton10 = nullptr; ///< internal code
    QRadioButton* cxRadioButton2 = nullptr;  ///< description
    QRadioButton* cxRadioButton11 = nullptr; ///< shelf
    QRadioButton* cxRadioButton4 = nullptr;  ///< queue: factory code
    QRadioButton* cxRadioButton3 = nullptr;  ///< queue: description
    QCheckBox* cxCheckBox2 = nullptr;
    QCheckBox* cxCheckBox1 = nullptr;
    QCheckBox* cxCheckEti = nullptr;
    TDBGrid* RxDBGrid2 = nullptr;
    TDBGrid* dxDBGrid1 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton4 = nullptr;
    QPushButton* cxButton5 = nullptr;
    QPushButton* cxButton6 = nullptr;
    QPushButton* cxSelecionar = nullptr;
    QRadioButton* Modelos[5] = {}; ///< cxRadioButton5 ... cxRadioButton9

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The grids' column shares for their present widths.
    void ajustaColunas();
    void enfileira(bool verificaRepetido);
    /// The queue of this workstation (with the rows of no workstation), `condicao` added with
    /// "and".
    void reabreFila(const QString& condicao = {}, const QVariantMap& params = {});
    /// Empties this workstation's queue, leaving the other workstations' batches.
    void apagaFila();
    static QString estacao();
};

} // namespace zedmar

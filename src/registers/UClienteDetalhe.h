#pragma once
// Everything one customer has bought, document by document and item by item, in five lists:
// sales orders, outgoing invoices, quick sales, service orders and bar orders. The customer
// register shows it for TFrmCliente::ClienteSelecionado(); a double click opens the document
// through its menu item, and the window hides as soon as it loses the focus.

#include "platform/forms/TForm.h"

#include <QList>

class QLabel;
class TADOQuery;
class TDataSource;

namespace zedmar {
class TDBGrid;

class TFrmClienteDetalhe : public TForm {
    Q_OBJECT
public:
    /// The window of the run, made on first use and kept.
    static TFrmClienteDetalhe* instance();

    /// Shows the window for the register's current values and fills it.
    void Mostra();
    /// What a double click on line `row` of list `lista` (0 = orders … 4 = bar orders) does.
    void AbreDocumento(int lista, int row);

    QLabel* lblcadastrarcidades = nullptr;
    TDBGrid* RxDBGrid1 = nullptr; ///< sales orders
    TDBGrid* RxDBGrid3 = nullptr; ///< outgoing invoices
    TDBGrid* RxDBGrid4 = nullptr; ///< quick sales
    TDBGrid* RxDBGrid5 = nullptr; ///< service orders
    TDBGrid* RxDBGrid6 = nullptr; ///< bar orders
    TADOQuery* Lista(int lista) const { return listas_.at(lista).query; }

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormDeactivate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    explicit TFrmClienteDetalhe(QWidget* owner);
    struct Grade {
        TADOQuery* query;
        TDataSource* source;
        TDBGrid* grid;
    };
    QList<Grade> listas_;
    bool escalado_ = false;
};

} // namespace zedmar

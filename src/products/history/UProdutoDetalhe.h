#pragma once
// Where one product has moved: purchase invoices, stock-in, sales orders, service orders, bar
// orders, quick sales, outgoing invoices and stock-out, newest first, one grid per kind, each
// shown only to users with the kind's right and only when the product has lines there. A
// double-click opens the document in its own form through that form's open setter and menu
// item. One window for the whole run: the register's "Detalhes" shows it, and it hides itself
// whenever it loses the focus.

#include "platform/forms/TForm.h"

#include <QList>
#include <QString>
#include <functional>

class QLabel;
class TADOQuery;
class TDataSource;

namespace zedmar {

class TDBGrid;

class TFrmProdutoDetalhe : public TForm {
    Q_OBJECT
public:
    explicit TFrmProdutoDetalhe(QWidget* owner);

    /// The window of the run (created at the first call).
    static TFrmProdutoDetalhe* instancia();
    /// The register's "Detalhes": shows the window on the register's current product.
    static void Mostra();

    struct Tipo {
        QString grade;     ///< component name of the grid ("RxDBGrid2")
        QString consulta;  ///< query name ("QuProdutoDetalheNFE")
        QString permissao; ///< right of usuario
        QString tabelaItens;
        QString select; ///< the select line, names joined in
        QString ordem;
        QString chave;    ///< the column the double-click hands to the setter
        QString menuItem; ///< the document form's menu item
        QList<std::pair<QString, QString>> colunas; ///< field, title
        QList<double> fracoes;
        QColor cor;
    };
    static const QList<Tipo>& tipos();

    /// The setters of the document forms, by menu item; an area that builds a document form
    /// puts its own here (the stock documents do).
    static QHash<QString, std::function<void(const QString&)>>& abridores();

    void Atualiza();
    void AbreDocumento(int tipo, int row);

    QLabel* lblcadastrarcidades = nullptr;
    QList<TDBGrid*> grades;

protected:
    void FormActivate() override;
    void FormDeactivate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void dimensiona();
    QList<TADOQuery*> consultas_;
    bool escalado_ = false;
    int mostradas_ = 0;
};

} // namespace zedmar

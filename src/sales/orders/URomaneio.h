#pragma once
// The delivery manifest "Romaneio de Expedição" (TFrmRomaneio, menu item PeddeVendaRomaneio1)
// and its history "Consulta Romaneio" (TFrmRomaneioLog, the button "Consultar").
//
// Left: the sales orders (typed search by customer or number, or an issue-date range); right:
// the installation's one working manifest (QuRomaneio), numbered by config.NUMEROROMANEIO.
// ">>" adds the selected order with its history and picking rows, "<<" takes one out with
// them (also the grid's own delete), "&Imprimir" prints the manifest and its picking list. The
// writes are romaneio:: routines, one transaction each.

#include "platform/forms/TForm.h"

#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TADOQuery;
class TDataSource;

namespace zedmar {
namespace print {
class Report;
}
class TDBGrid;

class TFrmRomaneio : public TForm {
    Q_OBJECT
public:
    explicit TFrmRomaneio(QWidget* owner);
    ~TFrmRomaneio() override;

    void BuscaPedidos();   ///< typing in the search text
    void Filtrar();        ///< "Filtrar": the orders issued between the two dates
    void Insere();         ///< ">>"
    void Exclui();         ///< "<<"
    void InsereTodos();    ///< "Inserir Todos os Listados Acima >>"
    void ExcluiTodos();    ///< "<<  Excluir Todos do Romaneio"
    void NovoRomaneio();   ///< "&Novo Romaneio"
    void NumeroDigitado(); ///< leaving the manifest number
    void Imprime();        ///< "&Imprimir"

    /// Prints a loaded template (tests read it instead).
    static std::function<void(print::Report&, QWidget*)> ImprimeRelatorio;

    TDBGrid* RxDBGrid2 = nullptr; ///< the orders
    QLineEdit* Edit1 = nullptr;
    QRadioButton* cxRadioButton2 = nullptr; ///< "&Cliente"
    QRadioButton* cxRadioButton1 = nullptr; ///< "&Ped."
    QCheckBox* cxCheckBox2 = nullptr;       ///< "Consulta &Aproximada"
    QDateEdit* DateEdit2 = nullptr;
    QDateEdit* DateEdit3 = nullptr;
    QPushButton* cxButton20 = nullptr; ///< "Filtrar"
    QPushButton* cxButton1 = nullptr;  ///< ">>"
    QPushButton* cxButton2 = nullptr;  ///< "<<"
    QPushButton* cxButton9 = nullptr;
    QPushButton* cxButton10 = nullptr;
    QLineEdit* Edit2 = nullptr;        ///< the manifest number
    QComboBox* RxDBLookupCombo1 = nullptr; ///< the carrier
    QPushButton* cxButton30 = nullptr; ///< "-"
    QPushButton* cxSelecionar = nullptr; ///< "&Imprimir"
    QPushButton* cxButton3 = nullptr;  ///< "&Novo Romaneio"
    QPushButton* cxButton4 = nullptr;  ///< "Consultar"
    TDBGrid* dxDBGrid1 = nullptr;      ///< the working manifest

    /// Lists the newest 500 orders again, unless "insert all" ran since the window showed.
    void FormActivate() override;

protected:
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int numero() const;
    void listaPadrao();
    void reabreRomaneio();
    void freteEditado();
    void carregaTransportadoras();

    TADOQuery* pedidos_ = nullptr;
    TDataSource* dsPedidos_ = nullptr;
    bool inserindoTodos_ = false;
    bool freteAlterado_ = false;
};

class TFrmRomaneioLog : public TForm {
    Q_OBJECT
public:
    explicit TFrmRomaneioLog(QWidget* owner);
    /// Made once and kept, so the last search stays for the next showing.
    static TFrmRomaneioLog* instance();

    void Busca();   ///< typing in the search text
    void Imprime(); ///< "&Imprimir": the manifest of the current row again

    QLineEdit* Edit1 = nullptr;
    QRadioButton* cxRadioButton1 = nullptr; ///< "&Nº do Romaneio"
    QRadioButton* cxRadioButton2 = nullptr; ///< "&Transportadora"
    QRadioButton* cxRadioButton3 = nullptr; ///< "&Cliente"
    TDBGrid* dxDBGrid1 = nullptr;
    QPushButton* cxSelecionar = nullptr;
    QPushButton* cxButton5 = nullptr; ///< "Fechar"

protected:
    void FormShow() override;
};

void registerManifestForms();

} // namespace zedmar

#pragma once
// The purchase requisition "Requisição" (menu item Requisio1): a header naming the supplier and
// the salesperson who asks, its items with their sums, the search tab, the prints on a whole or
// half A4 sheet from the template "Requisicao.rtm" and the payable a requisition generates.
// Every write goes through the routines of Requisicao.h.

#include "platform/forms/TForm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zedmar {

class TDBGrid;
class TDBNavigator;
namespace print {
class Report;
}

class TFrmRequisicao : public TForm {
    Q_OBJECT
public:
    explicit TFrmRequisicao(QWidget* owner = nullptr);
    ~TFrmRequisicao() override;

    /// Last touch on a print before it runs (tests send it to a PDF file).
    static std::function<void(print::Report&)> AjustaRelatorio;

    // Header
    void NovaRequisicao();
    void AlteraRequisicao();
    void GravaRequisicao();
    void CancelaRequisicao();
    void ExcluiRequisicao();
    void GeraContaPagar();
    // Items
    void NovoItem();
    void AlteraItem();
    void GravaItemRequisicao();
    void CancelaItemRequisicao();
    void ExcluiItemRequisicao();
    // Prints
    void ImprimeFolhaA4();
    void ImprimeMeiaFolha();
    // Search
    void Consulta();
    void OrdenaLista(int coluna);

    QTabWidget* PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr;
    QGroupBox* GroupBox2 = nullptr; ///< header
    QGroupBox* GroupBox1 = nullptr; ///< items
    QDateEdit* DBDateEdit1 = nullptr;
    QComboBox* dxDBLookupEdit2 = nullptr; ///< salesperson
    QComboBox* dxDBLookupEdit1 = nullptr; ///< supplier
    QLineEdit* DBEdit3 = nullptr;         ///< CODREQ
    QPlainTextEdit* DBMemo1 = nullptr;    ///< OBSREQ
    QLineEdit* dxDBSpinEdit3 = nullptr;   ///< QTDREQ
    QLineEdit* fcCalcEdit3 = nullptr;     ///< VLRREQ
    QCheckBox* DBCheckBox1 = nullptr;     ///< BAIXA
    QComboBox* cxDBLookupComboBox2 = nullptr; ///< item code (editable)
    QComboBox* cxDBLookupComboBox1 = nullptr; ///< item description (editable)
    QComboBox* DBComboBox1 = nullptr;         ///< unit
    QLineEdit* dxDBSpinEdit1 = nullptr;       ///< quantity
    QLineEdit* fcCalcEdit1 = nullptr;         ///< cost
    QLineEdit* fcCalcEdit2 = nullptr;         ///< total (read-only)
    TDBNavigator* cxDBNavigator1 = nullptr;
    TDBNavigator* cxDBNavigator2 = nullptr;
    QPushButton* cxButton15 = nullptr; ///< "Gerar - Conta a Pagar"
    QPushButton* cxButton16 = nullptr; ///< "Imprime Folha A4 {F1}"
    QPushButton* cxButton13 = nullptr; ///< "Imprime Meia Folha {F2}"
    TDBGrid* RxDBGrid55 = nullptr;     ///< items
    QLineEdit* Edit1 = nullptr;        ///< search text
    QCheckBox* cxCheckBox1 = nullptr;  ///< "Consulta Apro&ximada"
    QRadioButton *cxRadioButton1 = nullptr, *cxRadioButton2 = nullptr, *cxRadioButton3 = nullptr;
    QPushButton* cxSelecionar = nullptr;
    TDBGrid* RxDBGrid2 = nullptr; ///< search list
    QPushButton* cxButton2 = nullptr;  ///< Fechar
    QPushButton* cxButton9 = nullptr;  ///< Ajuda
    QPushButton* cxButton11 = nullptr; ///< Editar Relatório

protected:
    void FormActivate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDados();
    void buildConsulta();
    void carregaListas();
    void abreRequisicoes(qint64 posicionaEm);
    void mostraCabecalho();
    void mostraItem();
    void produtoPor(bool pelaDescricao);
    void atualizaTotalItem();
    void atualizaNavegadores();
    void imprime(bool meiaFolha);
    bool mudandoAba(int para);
    qint64 codigoAtual() const;

    bool editando_ = false;
    bool inserindo_ = false;
    bool itemPendente_ = false;
    qint64 itemEditado_ = 0; ///< CODAUT under edit, 0 for a new item
    bool ordemDescendente_ = false;
};

/// Puts the requisition under its menu item (Requisio1, slot "TFrmRequisicao").
void registerRequisicaoForms();

} // namespace zedmar

#pragma once
// The two join windows: several quick sales (`TFrmVendaGeraNFe`, hidden menu item
// `VendaGeraNFe1`) or several sales orders (`TFrmPedidoGeraNFe`, `PedidoGeraNFe1`) become one
// NF-e or NFC-e handed over to the NF-e desk. Left: the documents found by customer or code and
// issue date; right: this workstation's and user's work list (`ListaGeraNFe`); below it the
// recipient, the model and "&Gerar NF".

#include "fiscal/desk/joins/ListaGeraNFe.h"
#include "platform/forms/TForm.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TADOQuery;

namespace zedmar {
class TDBGrid;
}

namespace zedmar::deskjoins {

class TFrmGeraNFe : public TForm {
    Q_OBJECT
public:
    ~TFrmGeraNFe() override;

    ListaGeraNFe& Lista() { return *lista_; }

    // Handlers, by their component names.
    void Edit1Change();
    void cxButton20Click(); ///< "Filtrar"
    void cxButton1Click();  ///< ">>"
    void cxButton4Click();  ///< "&Inserir Todos (Listados)"
    void cxButton2Click();  ///< "<<"
    void cxButton3Click();  ///< "&Excluir Todos (Selecionados)"
    void cxSelecionarClick(); ///< "&Gerar NF"

    /// Chooses the recipient by customer code (as picking its name in the box does); the
    /// data module's customer record moves to it.
    void EscolheDestinatario(const QVariant& codcli);
    /// The recipient's code; null while the box names no customer.
    QVariant Destinatario() const;

    QLineEdit* Edit1 = nullptr;
    QCheckBox* CbAproximada = nullptr;
    QRadioButton* RbCliente = nullptr;
    QRadioButton* RbCodigo = nullptr;
    QDateEdit* DateEdit1 = nullptr;
    QDateEdit* DateEdit2 = nullptr;
    QPushButton* cxButton20 = nullptr;
    TDBGrid* dxDBGrid1 = nullptr;
    TDBGrid* dxDBGrid2 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* cxButton4 = nullptr;
    QComboBox* dxDBLookupEdit1 = nullptr;
    QRadioButton* RbNFe = nullptr;
    QRadioButton* RbNFCe = nullptr;
    QPushButton* cxSelecionar = nullptr;
    QLabel* LblLista = nullptr;
    QLabel* LblSelecionados = nullptr;
    /// The documents found and the work list (queries of the form: two join windows open at
    /// once each show their own).
    TADOQuery* QuDocumentos = nullptr;
    TADOQuery* QuPedidoGeraNFe = nullptr;

protected:
    struct Textos {
        QString caption, lista, selecionados, porCodigo;
    };
    TFrmGeraNFe(QWidget* owner, const QString& name, Origem origem, const Textos& textos);

    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void busca(bool comDatas);
    void reabreLista();
    void carregaClientes();
    void destinatarioDoDocumento();
    void posicionaCliente(const QVariant& codcli);

    std::unique_ptr<ListaGeraNFe> lista_;
};

class TFrmVendaGeraNFe : public TFrmGeraNFe {
    Q_OBJECT
public:
    explicit TFrmVendaGeraNFe(QWidget* owner);
};

class TFrmPedidoGeraNFe : public TFrmGeraNFe {
    Q_OBJECT
public:
    explicit TFrmPedidoGeraNFe(QWidget* owner);
};

/// Registers both windows under their hidden menu items.
void registerDeskJoinForms();

} // namespace zedmar::deskjoins

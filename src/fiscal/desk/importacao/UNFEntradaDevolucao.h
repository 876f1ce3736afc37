#pragma once
// The purchase return's dialogs: "Selecione os itens a serem devolvidos"
// (TFrmNFEntradaDevolucao: the items with the quantity to return and the tick, " &Gerar
// Devolução"), "CFOP | Finalidade" (TFrmNFEntradaDevolucaoCFOP: the CFOP of the return) and
// the notice of a return written (TFrmAvisoDevolucao).

#include "platform/forms/TForm.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TADOQuery;
class TDataSource;

namespace zedmar {

class TDBGrid;

class TFrmNFEntradaDevolucaoCFOP : public TForm {
    Q_OBJECT
public:
    explicit TFrmNFEntradaDevolucaoCFOP(QWidget* owner = nullptr);
    /// Offers the choices of the customer's state (outside it 6202 / 6949, else 5202 / 5949).
    void Prepara(bool outroEstado);
    QString CFOPEscolhido;

    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QPushButton* cxGravar = nullptr;
    void cxGravarClick();

private:
    QRadioButton* RadioButton3 = nullptr; ///< hidden: neither choice selected at first
    bool outroEstado_ = false;
};

/// "Aviso": the return is written and waits in the outgoing NF-e desk. A window of its own
/// (550 × 190) with the text centred under an empty line and one OK button.
class TFrmAvisoDevolucao : public TForm {
    Q_OBJECT
public:
    explicit TFrmAvisoDevolucao(QWidget* owner = nullptr);
    static const QString kTexto;

    QLabel* Label1 = nullptr;
    QPushButton* btnOK = nullptr;
};

class TFrmNFEntradaDevolucao : public TForm {
    Q_OBJECT
public:
    explicit TFrmNFEntradaDevolucao(QWidget* owner = nullptr);
    /// Loads the prepared items of invoice `codnfe`.
    void Carrega(qint64 codnfe);

    QLabel* Label1 = nullptr;
    TDBGrid* dxDBGrid1 = nullptr;
    QPushButton* cxSelecionar = nullptr;
    QPushButton* cxFechar = nullptr;
    /// The help video of the return, in the web browser.
    QPushButton* cxAjuda = nullptr;
    TADOQuery* QuItens = nullptr;
    /// The CFOP dialog the return asks (replaceable by tests).
    TFrmNFEntradaDevolucaoCFOP* DialogoCFOP = nullptr;
    /// The outgoing invoice the last return wrote (0: none).
    qint64 codnfsGerado = 0;

    void cxSelecionarClick();

protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormClose(TCloseAction& action) override;

private:
    void abre();
    void marcaAlterada();
    void postaPendente();

    TADOQuery* QuProdutos = nullptr;
    TDataSource* DsItens = nullptr;
    qint64 codnfe_ = 0;
    bool perguntouTodos_ = false, selecionarTodos_ = false, todosAplicado_ = false;
    bool carregando_ = false;
};

} // namespace zedmar

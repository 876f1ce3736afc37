#pragma once
// Staff pay: the generation of a month's payments for every employee (TFrmGerarPagamento) and
// the payments one by one with their addition and deduction lines, settling and receipt
// (TFrmPagamentoFun).

#include "finance/Comum.h"
#include "platform/forms/TForm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zedmar {

class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBNavigator;
namespace print {
class RenderedDocument;
class Report;
}

/// "Gera Pagamentos": one open payment per employee, due on a day of a month.
class TFrmGerarPagamento : public TForm {
    Q_OBJECT
public:
    explicit TFrmGerarPagamento(QWidget* owner);

    void BtnGerarClick();

    QSpinBox* SpinDia = nullptr;
    QSpinBox* SpinMes = nullptr;
    QLabel* LblMes = nullptr;
    QLineEdit* EditTipo = nullptr;
    QComboBox* CmbBanco = nullptr;
    QLineEdit* EditAgencia = nullptr;
    QLineEdit* EditConta = nullptr;
    QPushButton* BtnConsultaBanco = nullptr;
    QPushButton* BtnGerar = nullptr;
    QPushButton* BtnFechar = nullptr;

protected:
    void FormActivate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void carregaBancos();
};

/// "Pagamento de Funcionários": one payment and its lines, the open and the paid lists.
class TFrmPagamentoFun : public TForm {
    Q_OBJECT
public:
    explicit TFrmPagamentoFun(QWidget* owner);

    void GravaPagamento();
    void ExcluiPagamento();
    void NovoPagamento();
    /// False (after the message, back in edit) when the number repeats an open payment of the
    /// same employee.
    bool ValidaNumeroDoc();
    void CancelaEdicao();
    void MostraRegistro();
    /// The first visit of the lines box: the automatic INSS and family-allowance lines.
    void EntraLinhas();
    void GravaLinha();
    void ExcluiLinha();
    /// Settles (`baixa`) or reopens the current payment of the list shown.
    void Baixa(bool baixa);
    void Recibo();
    /// The payment statement ("PagamentoFun.rtm") on A4 paper (F1) or on the template's own
    /// paper, a half sheet as shipped (F2).
    void ImprimeFolhaA4();
    void ImprimeMeiaFolha();
    /// "Imprimir" of a list tab (1 "a Pagar", 2 "Pagos"): the rows it lists.
    void ImprimeLista(int aba);
    /// "Calcular": the change of what was received over the payment's initial amount.
    void Calcula();
    /// The list of the tab (1 "a Pagar", 2 "Pagos") searched by the typed text.
    void Busca(int aba);

    QTabWidget* PageControl1 = nullptr;
    TDBEdit* EditNumero = nullptr;
    TDBEdit* EditCodigo = nullptr;
    TDBLookupComboBox* CmbFuncionario = nullptr;
    TDBEdit* EditTipo = nullptr;
    TDBEdit* EditEmissao = nullptr;
    TDBEdit* EditVencimento = nullptr;
    QLineEdit* EditSalario = nullptr;
    QLineEdit* EditSalarioFamilia = nullptr;
    QLineEdit* EditINSS = nullptr;
    QGroupBox* GroupLinhas = nullptr;
    TDBGrid* GridLinhas = nullptr;
    QComboBox* CmbDescricao = nullptr;
    QComboBox* CmbTipoLinha = nullptr;
    QLineEdit* EditValorLinha = nullptr;
    QPushButton* BtnNovoLinha = nullptr;
    QPushButton* BtnGravarLinha = nullptr;
    QPushButton* BtnExcluirLinha = nullptr;
    TDBEdit* EditSalarioPagar = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    QLabel* LblRegistro = nullptr;
    QLineEdit* EditBusca[3] = {};
    QRadioButton* RadioFuncionario[3] = {};
    QRadioButton* RadioNumero[3] = {};
    QRadioButton* RadioValor[3] = {};
    QCheckBox* ChkAproximada[3] = {};
    TDBGrid* Grid[3] = {};
    QCheckBox* ChkBaixa[3] = {};
    QPushButton* BtnRecibo[3] = {};
    QPushButton* BtnFechar = nullptr;
    QPushButton* BtnImprimeA4 = nullptr;
    QPushButton* BtnImprimeMeia = nullptr;
    QPushButton* BtnImprimir[3] = {};
    QPushButton* BtnEditarLista = nullptr;     ///< "Editar Relatório": ContaPagaFuncionario3.rtm
    QPushButton* BtnEditarPagamento = nullptr; ///< "Editar Relatório": PagamentoFun.rtm
    QLineEdit* EditRecebido = nullptr;
    QLineEdit* EditTroco = nullptr;
    QPushButton* BtnCalcular = nullptr;

    /// Replaces the preview (tests read the pages).
    std::function<void(print::RenderedDocument&, QWidget*)> PreviewRelatorio;

protected:
    void FormShow() override;
    void FormDeactivate() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool editando() const;
    bool podeAlterar() const;
    void lista(int aba);
    void atualizaFuncionario();
    void mostraBaixa();
    void carregaCatalogo();
    void imprimePagamento(bool a4);
    bool linhasVisitadas_ = false;
    financas::CalculadoraTroco calculadora_;
};

} // namespace zedmar

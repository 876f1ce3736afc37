#pragma once
// Staff pay: the generation of a month's payments for every employee (TFrmGerarPagamento) and
// the payments one by one with their addition and deduction lines, settling and receipt
// (TFrmPagamentoFun).

#include "platform/forms/TForm.h"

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
    bool linhasVisitadas_ = false;
};

} // namespace zedmar

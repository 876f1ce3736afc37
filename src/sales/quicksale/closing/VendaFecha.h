#pragma once
// TFrmVendaFecha: the modal closing of a quick sale. Seller, customer, note, payment plan,
// discount or surcharge (a signed percentage or an amount, within the customer's or the
// user's limit), first due date and number of instalments; "&Finalizar Venda (F2)" checks the
// cash register, the customer and the credit limit, takes a PIX payment, writes the sale's
// totals, its instalments and one receivable per instalment, and marks the sale closed.
//
// It works on TDM's shared sets: the sale row of QuVenda (in edit mode, as the sale form
// leaves it), its item sums, its instalments (QuVendaVenc), the plans, customers, sellers,
// user, settings, banks and cash registers. What it needs of the sale form goes through
// FormularioVenda, which the sale form implements and registers.
//
//   TFrmVendaFecha::DefineFormularioVenda(this);
//   TFrmVendaFecha::instance()->ShowModal();
//   if (TFrmVendaFecha::instance()->PegaVendaFechada() == "S") ...   // print, chooser...
//
// A closing replaces the sale's instalments and its receivables (refused while one of them has
// been received), and an abandoned PIX payment removes what the closing wrote.

#include "platform/core/Currency.h"
#include "platform/forms/TForm.h"

#include <QPointer>
#include <QString>
#include <functional>

class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDataSet;

namespace zedmar {
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBText;

/// What the closing reads and sets on the quick-sale form.
class FormularioVenda {
public:
    virtual ~FormularioVenda() = default;
    /// The form's closed-sale state ("S" once the open sale was closed).
    virtual QString PegaVendaFechada() const = 0;
    virtual void DefineVendaFechada(const QString& valor) = 0;
    /// The receivables flags: the receivables window lists only this sale's open rows and
    /// comes back to the sale.
    virtual void DefineConsultaParcelas(const QString& consulta, const QString& retorno) = 0;
};

class TFrmVendaFecha : public TForm {
public:
    explicit TFrmVendaFecha(QWidget* owner = nullptr);
    static TFrmVendaFecha* instance();

    /// The sale form the closing works for (nullptr: a state of its own).
    static void DefineFormularioVenda(FormularioVenda* formulario);

    /// "S" when the last showing finished the sale.
    QString PegaVendaFechada() const { return fechamentoConcluido_; }
    /// The code of the sale last finished here.
    QVariant UltimaVendaFechada() const { return ultimaVendaFechada_; }

    /// The PIX payment of `valor`: "S" when paid. By default the PIX window of the
    /// collections; tests answer it by script.
    static std::function<QString(double valor)> PagaPIX;
    /// Runs once each of the closing's own small windows (change aid, change, credit limit)
    /// is showing: tests answer them.
    static std::function<void(TForm& janela)> AoMostrarJanela;
    /// The pause after "Finalizando..." (tests set 0).
    static int EsperaFinalizandoMs;

    // The handlers, as the controls call them.
    void PercentualAlterado();
    void ValorAlterado();
    void PlanoAlterado();
    void ClienteAlterado();
    void Finaliza();
    void ConsultaSaldoDevedor();

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormDeactivate() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDataSet* Venda() const;
    void EditaVenda();
    Currency SomaItens(double* quantidade = nullptr);
    double LimiteDesconto() const;
    void ZeraDesconto();
    void PosicionaCliente();
    void AparenciaFechada(bool fechada);
    void RestauraBotao();
    QString PedeValorRecebido();
    void MostraTexto(const QString& titulo, const QString& texto, QSize tamanho);
    QString VendaFechadaDoFormulario() const;
    void DefineVendaFechadaNoFormulario(const QString& valor);
    void EscolhePlanoDoAplicativo();

    TDBLookupComboBox* dxDBLookupEdit2 = nullptr; // seller
    TDBLookupComboBox* dxDBLookupEdit1 = nullptr; // customer
    TDBLookupComboBox* dxDBLookupEdit5 = nullptr; // plan
    TDBMemo* DBMemo1 = nullptr;
    TDBText* DBLabelMobile = nullptr;
    QDoubleSpinBox* dxDBSpinEdit3 = nullptr; // percentage
    QDoubleSpinBox* dxDBSpinEdit5 = nullptr; // amount
    QSpinBox* dxDBSpinEdit4 = nullptr;       // instalments
    QDateEdit* DBDateEdit1 = nullptr;
    TDBEdit* fcCalcEdit3 = nullptr;
    QPushButton* cxButton7 = nullptr; // finish
    QPushButton* cxButton1 = nullptr; // cancel
    QPushButton* cxButton4 = nullptr;
    QPushButton* cxButton15 = nullptr;
    QPushButton* cxButton18 = nullptr;
    QPushButton* cxButton17 = nullptr;
    QPushButton* cxButton19 = nullptr;
    QPushButton* cxLimitCre = nullptr;
    QList<QRadioButton*> radios_;

    QString fechamentoConcluido_ = QStringLiteral("N");
    QVariant ultimaVendaFechada_;
    QVariant vendedorEscolhido_;
    QString clienteConsultado_ = QStringLiteral("N");
    bool carregando_ = false;
    QString vendaFechadaPropria_ = QStringLiteral("N");
};

} // namespace zedmar

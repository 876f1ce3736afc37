#pragma once
// TFrmPagamento ("Pagamento de Contas"): the payable entry, the open payables (payment) and
// the paid ones (reversal with its log); while the incoming-invoice window is open both lists
// show only that invoice's payables.

#include "finance/Financeiro.h"
#include "finance/ListaContas.h"

namespace zedmar {

class EntradaPagar;

class TFrmPagamento : public TFrmContas {
    Q_OBJECT
public:
    explicit TFrmPagamento(QWidget* owner);
    ~TFrmPagamento() override;

    /// "Verificar Estorno" of the paid list.
    void BtnVerificarEstornoClick();
    void FormActivate() override;
    void FormDeactivate() override;

    EntradaPagar* Entrada = nullptr;
    QPushButton* BtnVerificarEstorno = nullptr;

    /// The incoming invoice whose payables the lists are limited to (null: none). By default
    /// the current invoice of the incoming-invoice window while it is open.
    static std::function<QVariant()> NotaAberta;

protected:
    QWidget* criaEntrada(QWidget* parent) override;
    bool entradaEditando() const override;
    void cancelaEntrada() override;
    void teclaEntrada(int& key) override;
    QString restricaoLista(bool baixadas, QVariantMap& params) override;
    void baixaClicada(Lista& lista, bool marcar) override;
    QString bloqueioExclusao() override;
    void gravaEdicaoLista(Lista& lista) override;

private:
    void regrasDaEdicao();

    financeiro::EstadoCaixa estado_;
    bool primeiraAtivacao_ = true;
};

} // namespace zedmar

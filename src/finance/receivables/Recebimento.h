#pragma once
// TFrmRecebimento ("Recebimento de Contas"): the receivables entry, the open receivables
// (receipt with interest, partial receipt with its rest) and the received ones (reversal with
// its log).

#include "finance/Financeiro.h"
#include "finance/ListaContas.h"

namespace zedmar {

class EntradaReceber;

class TFrmRecebimento : public TFrmContas {
    Q_OBJECT
public:
    explicit TFrmRecebimento(QWidget* owner);
    ~TFrmRecebimento() override;

    /// The interest of the open list's current row (a click on it).
    void CalculaJuros();
    /// "Estorno" of the received list: the reversal log.
    void BtnEstornoClick();
    /// "Gerar Carnês": the payment booklet of the listed receivables.
    void BtnCarnesClick();

    /// The hand-overs of the current receivable: a boleto title, a receipt, a cheque.
    void GeraBoletoClick();
    void ReciboClick();
    void CadastraChequeClick();

    EntradaReceber* Entrada = nullptr;
    /// "Gerar Boleto", "Recibo" and "Cadastrar Cheques" of each list (0: open, 1: received).
    QPushButton* BtnBoleto[2] = {};
    QPushButton* BtnRecibo[2] = {};
    QPushButton* BtnCheque[2] = {};
    QPushButton* BtnEstorno = nullptr;
    QPushButton* BtnCarnes = nullptr;

    void FormActivate() override;
    void FormDeactivate() override;

protected:
    QWidget* criaEntrada(QWidget* parent) override;
    bool entradaEditando() const override;
    void cancelaEntrada() override;
    void teclaEntrada(int& key) override;
    QString restricaoLista(bool baixadas, QVariantMap& params) override;
    void baixaClicada(Lista& lista, bool marcar) override;
    QString bloqueioExclusao() override;
    void gravaEdicaoLista(Lista& lista) override;
    void listaLida(Lista& lista) override;

private:
    void regrasDaEdicao();
    void recebe(Lista& lista);
    void estorna(Lista& lista, bool daListaAberta);

    financeiro::EstadoCaixa estado_;
    bool primeiraAtivacao_ = true;
    bool mostrandoRecebidas_ = false;
};

} // namespace zedmar

#pragma once
// The depot: the address window TFrmDepositoIP (the depot server's address, stored in the
// registry value EndereçoIPDep) and the depot stock lookup TFrmDepositoConsulta (menu item
// ConsultaEstoqueAlmoxarifado1) on the depot data module's lists, with the local list below.

#include "products/prices/JanelaProdutos.h"

class QLineEdit;
class QPushButton;
class QLabel;

namespace zedmar {

class TFrmDepositoIP : public TForm {
    Q_OBJECT
public:
    explicit TFrmDepositoIP(QWidget* owner);

    QLineEdit* Edit1 = nullptr;
    QPushButton* cxButton2 = nullptr; ///< "&Conectar"
    QPushButton* cxButton3 = nullptr; ///< the help video

    /// "&Conectar".
    void cxButton2Click();

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
};

class TFrmDepositoConsulta : public TFrmListaProdutosBase {
    Q_OBJECT
public:
    explicit TFrmDepositoConsulta(QWidget* owner);

    QLabel* LabelLocal = nullptr;
    TDBGrid* RxDBGridLocal = nullptr;
    QPushButton* cxButtonLoc = nullptr;       ///< "Consultar em Ambos Estoques"
    QPushButton* cxButtonSetaBaixo = nullptr; ///< "Todos"
    QPushButton* cxButton3 = nullptr;         ///< " Imprimir"
    QPushButton* cxButton1 = nullptr;         ///< settings: the address window
    QPushButton* cxButton8 = nullptr;         ///< edits the depot list's template
    QPushButton* cxButton2 = nullptr;         ///< edits the combined list's template

    /// Whether the depot list can be read.
    static bool Conectado();
    /// "Consultar em Ambos Estoques".
    void cxButtonLocClick();
    /// "Todos".
    void cxButtonSetaBaixoClick();
    /// " Imprimir".
    void cxButton3Click();
    /// The sum of both stocks of the depot grid's current product (double-click or Enter).
    void TotalEstoque(bool daLocal);
    /// Down at the last depot row, or the wheel turned down over either grid there: the rest
    /// of the search, without the row limit, staying on that row.
    /// True when it loaded (the key that asked is then spent).
    bool CarregaRestante();
    /// The depot code the last loading of the rest stood on (one for the run).
    static qlonglong& CodigoLembrado();
    /// This workstation's name in the combined list.
    static QString Estacao();

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void lista(const products::Instrucao& instrucao) override;
    products::EstadoBusca estado() const override;
    std::optional<products::Instrucao> ordenada(int column, bool desc) const override;
    products::Instrucao listaInicial() const override;

private:
    void conecta();
    void reescreveBusca();
    void acrescentaLinha(const QString& rotulo);
};

void registerDepotForms();

} // namespace zedmar

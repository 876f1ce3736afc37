#pragma once
// TFrmChequeBaixado ("Controle de Cheques"): the cheques received, from their entry to their
// clearing: the register tab, the pending list with clearing, filters and print, the cleared
// list with reversal, and the change calculator.

#include "platform/forms/TForm.h"
#include "finance/Comum.h"

#include <QList>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zedmar {

namespace print {
class RenderedDocument;
}

class ChequeRegistro;
class TDBEdit;
class TDBGrid;

class TFrmChequeBaixado : public TForm {
    Q_OBJECT
public:
    explicit TFrmChequeBaixado(QWidget* owner);

    /// One list tab: its search, filters, grid and "Baixa" box.
    struct Lista {
        bool baixados = false;
        QWidget* pagina = nullptr;
        QLineEdit* busca = nullptr;
        QList<QRadioButton*> por; ///< Cliente, Nº do Cheque, Valor, Destinatário
        QCheckBox* aproximada = nullptr;
        QDateEdit* de = nullptr;
        QDateEdit* ate = nullptr;
        QPushButton* filtrar = nullptr;
        TDBGrid* grade = nullptr;
        QCheckBox* baixa = nullptr;
        TDBEdit* dataBaixa = nullptr;
        QPushButton* atualizar = nullptr;
        QPushButton* selecionar = nullptr;
        QPushButton* imprimir = nullptr;
    };

    void GravaCheque();
    void ExcluiCheque();
    /// Re-runs the list's search with the text of its box.
    void Busca(Lista& lista);
    /// Title click: the list in the order of `coluna`, alternating direction.
    void Ordena(Lista& lista, const QString& coluna);
    /// The period filter of the list.
    void Filtra(Lista& lista);
    /// The "Baixa" box of the list ticked or cleared on the current cheque.
    void MarcaBaixa(Lista& lista, bool marcada);
    /// Delete key on a list.
    void ExcluiDaLista(Lista& lista);
    void VerificaEstorno();
    void Imprime(Lista& lista);
    void Calcula();

    QTabWidget* PageControl1 = nullptr;
    ChequeRegistro* Registro = nullptr;
    Lista PreDatados;
    Lista Baixados;
    QCheckBox* ChkHoje = nullptr;
    QPushButton* BtnVerificar = nullptr;
    QLineEdit* EditRecebido = nullptr;
    QLineEdit* EditTroco = nullptr;
    QPushButton* BtnCalcular = nullptr;
    QPushButton* BtnEditar1 = nullptr;
    QPushButton* BtnEditar2 = nullptr;
    QPushButton* BtnAjuda = nullptr;
    QPushButton* BtnFechar = nullptr;

    std::function<void(print::RenderedDocument&, QWidget*)> PreviewRelatorio;

protected:
    void FormClose(TCloseAction& action) override;
    void FormDeactivate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    financas::CalculadoraTroco calculadora_;
    void montaLista(Lista& lista, QWidget* pagina);
    QString colunaBusca(const Lista& lista) const;
    void abreTodos(const Lista& lista, const QString& ordem);
    void entraNaLista(Lista& lista);
    void gravaOuCancela();
    void mostraBaixa(Lista& lista);
    void leFiltro();
    void gravaFiltro();
    bool mostraAba(int indice);

    bool filtroLido_ = false;
    bool descendente_ = false;
    bool ajustando_ = false;
};

} // namespace zedmar

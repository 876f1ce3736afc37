#pragma once
// The product lookup screen "Consulta Preços" and its two pickers: the plain picker
// TFrmConsultaProduto (lists through QuProdutoConsulta, hands back the code) and the quick-sale
// picker TFrmConsultaProduto2 (lists through QuProduto, hands back eleven values). Document
// forms open them with AbreConsultaProduto (PickerResults.h) and take the choice once.

#include "platform/forms/TForm.h"
#include "products/lookup/BuscaProduto.h"
#include "products/lookup/PickerResults.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;
class TADOQuery;
class TDataSource;

namespace zedmar {

class TDBGrid;

/// What sets one lookup screen apart from the others.
struct OpcoesConsulta {
    products::Picker kind;
    TADOQuery* lista;
    QString primeiraLinha;
    QString radioInterno; ///< caption of cxRadioButton6
    int pares = 0;        ///< application/year pairs searched and shown (auto parts)
    bool visivelSoAproximada = false;
    /// The pickers hand back the product chosen; the sellers' price lookups choose nothing
    /// and leave the pickers' results alone.
    bool devolveEscolha = true;
    /// The internal code stands at position 2 and the factory code at 3 (their sorts go with
    /// them; widths stay with the positions).
    bool trocaCodigos = false;
};

class TFrmConsultaProdutoBase : public TForm {
    Q_OBJECT
public:
    /// The sort direction of the title clicks of the ordinary screens: one value for all of
    /// them, the whole run.
    static bool& OrdemDescendente();

    QGroupBox* GroupBox1 = nullptr; ///< its caption is the record counter
    QLineEdit* Edit1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QList<QRadioButton*> Radios;           ///< cxRadioButton1 to cxRadioButton7
    QCheckBox* cxCheckBox1 = nullptr;      ///< "Consulta Apro&ximada"
    QComboBox* RxDBLookupCombo1 = nullptr; ///< sections
    QComboBox* RxDBLookupCombo2 = nullptr; ///< groups
    QCheckBox* cxCheckBox2 = nullptr;      ///< "&Todas"
    QCheckBox* cxCheckBox3 = nullptr;      ///< "Todo&s"
    TDBGrid* RxDBGrid2 = nullptr;
    QLabel* Image1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QPushButton* cxButton5 = nullptr;
    /// Auto parts: "Aplicação:" and "Ano:", and the application lines dxDBGrid1 to 10.
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QList<QTableWidget*> Aplicacoes;

    /// The list's query (QuProduto or QuProdutoConsulta).
    TADOQuery* Lista() const { return lista_; }
    /// The search column now in use.
    QString Coluna() const { return coluna_; }

    /// C-rule operations the tests and the auto-parts pickers drive.
    void AtualizaContador();
    void RxDBGrid2TitleBtnClick(int column);
    void RxDBGrid2CellClick();
    void MostrarFoto1Click();
    void MostrarFotonoWindows1Click();
    virtual void Copiar1Click();
    /// Double-click (`porTecla` false) or Enter in the list.
    virtual void Escolhe(bool porTecla = false);
    /// The closing button.
    virtual void cxButton5Click();

protected:
    TFrmConsultaProdutoBase(QWidget* owner, const QString& name, const OpcoesConsulta& opcoes);
    /// This screen's sort direction.
    virtual bool& ordem() { return OrdemDescendente(); }

    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    /// Stores the results of the current row.
    virtual void GuardaResultado() = 0;

    products::Picker kind_;

private:
    products::EstadoBusca estado() const;
    void lista(const products::Instrucao& instrucao);
    void Edit1Change();
    void Edit2Change();
    void criaAplicacoes(QVBoxLayout* corpo);
    void mostraAplicacoes();
    void escala();
    void Edit1KeyDown(int key);
    void radioClick(QRadioButton* radio);
    void secaoEscolhida(bool porUsuario);
    void grupoEscolhido(bool porUsuario);
    void todasClick();
    void todosClick();
    void carregaFiltros();
    void leLarguras();
    void aplicaLarguras();
    void abre(const products::Instrucao& instrucao);
    void GravaConfiguracao();
    /// The photo file of the current row, restored from the stored copy when missing.
    QString buscaFoto();
    void MarcaFotoAtualizada(int codpro, const QString& etiqueta);

    TADOQuery* lista_;
    TDataSource* fonte_;
    QString primeiraLinha_;
    int pares_;
    bool trocaCodigos_ = false;
    bool visivelSoAproximada_;
    QString coluna_ = QStringLiteral("produto.despro");
    QList<int> larguras_; ///< as read at creation
    QList<int> atuais_;   ///< as the user left them
    bool aplicando_ = false;
    QList<int> ocultas_; ///< "Seção" or "P. Atacado", by the wholesale setting
    TADOQuery* secoes_;
    TADOQuery* grupos_;
    bool carregando_ = false;
};

/// The plain picker: the code of the chosen product (PickerResults of Picker::Plain).
class TFrmConsultaProduto : public TFrmConsultaProdutoBase {
    Q_OBJECT
public:
    explicit TFrmConsultaProduto(QWidget* owner);
    static QString PegaCodPro();
    void cxButton5Click() override;

protected:
    void GuardaResultado() override;
};

/// The quick-sale picker: eleven values of the chosen product (Picker::QuickSale).
class TFrmConsultaProduto2 : public TFrmConsultaProdutoBase {
    Q_OBJECT
public:
    explicit TFrmConsultaProduto2(QWidget* owner);
    TFrmConsultaProduto2(QWidget* owner, const QString& name, const OpcoesConsulta& opcoes);
    static QString PegaCodPro();
    static QString PegaIdePro();
    static QString PegaDesPro();
    static QString PegaCodigoNCM();
    static QString PegaEANTrib();
    static QString PegaEAN();
    static QString PegaInformacao();
    static QString PegaMargem();
    static QString PegaCusto();
    static QString PegaUnidade();
    static QString PegaPreco();

protected:
    void GuardaResultado() override;
};

/// The auto-parts plain picker: twenty application pairs, the plain picker's results.
class TFrmConsultaProduto3 : public TFrmConsultaProdutoBase {
    Q_OBJECT
public:
    explicit TFrmConsultaProduto3(QWidget* owner);
    static QString PegaCodPro() { return TFrmConsultaProduto::PegaCodPro(); }

protected:
    void GuardaResultado() override;
    bool& ordem() override;
};

/// The auto-parts quick-sale picker: ten application pairs, the quick-sale results.
class TFrmConsultaProduto4 : public TFrmConsultaProduto2 {
    Q_OBJECT
public:
    explicit TFrmConsultaProduto4(QWidget* owner);

protected:
    bool& ordem() override;
};

/// Registers the lookup screens' menu items.
void registerLookupForms();

} // namespace zedmar

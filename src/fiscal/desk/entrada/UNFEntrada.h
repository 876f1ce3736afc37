#pragma once
// The incoming invoice "Nota Fiscal de Entrada" (menu item PedidosdeCompra1): the header on the
// data tab, the items with their stock and cost moves, the instalments with their payables and
// the list of invoices. Every write goes through the routines of NFEntradaBanco.h.

#include "fiscal/desk/entrada/NFEntradaBanco.h"
#include "platform/forms/TForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace zedmar {

class TDBGrid;

class TFrmNFEntrada : public TForm {
    Q_OBJECT
public:
    explicit TFrmNFEntrada(QWidget* owner = nullptr);

    /// The next opening shows only the invoices of this number.
    static void InformaNumeroNota(const QString& numero);

    // Header
    void NovaNota();
    void GravaNota();
    void AlteraNota();
    void ExcluiNota();
    void VerificaFinalizada();
    // Items
    void GravaItem();
    void AlteraItem();
    void ExcluiItem();
    /// "Importar": the supplier's NF-e file (or the downloaded one) as a new invoice.
    void ImportaXML(const QString& arquivoBaixado = {});
    // Instalments
    void GravaVencimento();
    void ExcluiVencimentos();

    QTabWidget* PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* DBEdit1 = nullptr;      ///< NUMENFE
    QLineEdit* DBEdit2 = nullptr;      ///< SERIE
    QComboBox* dxDBLookupEdit1 = nullptr; ///< supplier
    QComboBox* dxDBLookupEdit2 = nullptr; ///< CFOP
    QDateEdit* DateEmissao = nullptr;
    QDateEdit* DateEntrada = nullptr;
    QLineEdit* fcCalcEdit3 = nullptr;  ///< TOTNFE
    QComboBox* dxDBLookupEdit3 = nullptr; ///< item product
    QLineEdit* dxDBSpinEdit1 = nullptr;   ///< item quantity
    QLineEdit* fcCalcEdit2 = nullptr;     ///< item line total
    QLineEdit* dxDBSpinEdit2 = nullptr;   ///< item margin
    QLabel* lblTotalItens = nullptr;
    QComboBox* cbBanco = nullptr;
    QComboBox* cbPlano = nullptr;
    QLineEdit* edPercentual = nullptr;
    QSpinBox* edParcelas = nullptr;
    QLineEdit* edValorVenc = nullptr;
    QDateEdit* DateVencimento = nullptr;
    TDBGrid* RxDBGrid55 = nullptr; ///< items
    TDBGrid* RxDBGrid1 = nullptr;  ///< instalments
    TDBGrid* RxDBGrid2 = nullptr;  ///< list
    QLineEdit* EditUltimas = nullptr; ///< "Listar últimas" N
    QLineEdit* Edit1 = nullptr;       ///< search text
    QComboBox* RadioPor = nullptr;    ///< search column
    QCheckBox* cxCheckBox1 = nullptr; ///< "Consulta Aproximada"
    QPushButton* cxButton6 = nullptr; ///< Fechar
    QPushButton* cxButton7 = nullptr; ///< Configurações
    QPushButton* cxImportar = nullptr; ///< Importar
    QPushButton* cxButton11 = nullptr; ///< Download pela Chave
    QPushButton* cxButton10 = nullptr; ///< Salvar NF/XML
    QPushButton* cxButton13 = nullptr; ///< Gerar Etiquetas
    QPushButton* cxDevolver = nullptr; ///< Devolver

protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDados();
    void buildItens();
    void buildVencimentos();
    void buildLista();
    void carregaListas();
    void abreLista();
    void mostraNota();
    void atualizaCFOP(bool definePadrao);
    void atualizaDetalhes();
    bool mudandoAba(int para);
    void entraVencimentos();
    qint64 codigoAtual() const;
    bool editando() const { return editando_; }
    nfentrada::Configuracao configuracao();

    bool editando_ = false;
    bool inserindo_ = false;
    int abaAtual_ = 0;
    qint64 itemEditado_ = 0; ///< CODAUT of the line under F7, 0 for a new one
    QString descricaoImportada_, codigoImportado_;
};

/// Puts the incoming invoice under its menu item (PedidosdeCompra1, slot "TFrmNFEntrada").
void registerNFEntradaForms();

} // namespace zedmar

#pragma once
// The customer register: the people and firms the business sells to. Five tabs: the record
// (identity, address and contact, observation with three attached files), additional data
// (photo, salesperson, family and references, credit, tax), the contact history of the
// current customer, the finder of customers to contact, and the search list.
//
// Saves run the checks of a complete record when the settings ask for it, test a new
// customer's name and CPF/CNPJ against the others before writing, and ask before the name of
// a customer registered on an earlier day is overwritten (both names are logged in
// `logcliente`). Deleting refuses customers 1 and 2 and any customer that receivables,
// cheques, monthly fees or sales documents still refer to, before any question.
//
// The values handed to other windows belong to the unit, not to a window: the document
// windows read ClienteAoFechar() after the register closed, and the purchase history and the
// documents it opens read ClienteSelecionado() / TituloHistorico().

#include "platform/services/AddressLookup.h"
#include "registers/RegisterForm.h"

#include <QHash>
#include <QString>
#include <memory>

class QCheckBox;
class QLabel;
class QSpinBox;
class QDateEdit;
class QToolButton;
class QResizeEvent;
class QComboBox;

namespace zedmar {
class TCidadeUF;
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
namespace print {
class Report;
}

class TFrmCliente : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmCliente(QWidget* owner);
    ~TFrmCliente() override;

    // ---- values of the unit: they outlive the window
    /// The customer that was current when the register last closed ("" when none).
    static QString ClienteAoFechar();
    /// The customer whose purchase history was last opened from the register.
    static QString ClienteSelecionado();
    /// The header of that history ("Nome: … | Fone: … | Cel.: …").
    static QString TituloHistorico();

    // ---- operations (public: the tests run them as the keys and buttons do)
    void Inserir(Origem origem) override;
    void Alterar(Origem origem) override;
    void Navegar(int button) override;
    void AjustaTipoPessoa();
    /// The purchase history of the current customer (the navigator's, the list's and the
    /// finder's "Histórico de Compras").
    void HistoricoCompras();
    void ImprimeEtiqueta();
    print::Report& EtiquetaCorreio() { return *etiqueta_; }
    void cxButton8Click();  ///< "Editar Relatório"
    void cxButton26Click(); ///< settings
    void cxButton6Click();  ///< "Cadastrar | CNPJ"
    void cxButton1Click();  ///< "Consulta Cidade"
    void cxButton7Click();  ///< "&Salvar" of the additional tab
    /// The "-" buttons: the city, the salesperson, the discount limit and the credit.
    enum class Remover { Cidade,
                         Vendedor,
                         LimiteDesconto,
                         Credito };
    void RemoveCampo(Remover qual);
    void ZERuCEP1BuscaEfetuada(AddressLookup::Answer resultado, const AddressLookup::Address& endereco);
    bool ConsultandoCEP() const;

    // search
    void LeFiltro();
    void GravaFiltro();
    void OrdenaLista(int column);

    // photo and attachments
    void InsereFoto();
    void VisualizaFoto();
    void ExcluiFoto();
    void MostraFoto();
    /// The photo file of the current customer on this workstation ("" when the row names none
    /// or names a file outside the photo folder).
    QString ArquivoFoto() const;
    void Anexa(int slot);
    void RemoveAnexo(int slot);
    /// Where a copy of `arquivo` attached to customer `codigo` is kept.
    static QString CopiaAnexo(int codigo, const QString& arquivo);

    // post-sales
    void GravaHistorico();
    void InsereHistorico();
    void ExcluiHistorico();
    enum class Busca { NaoCompram,
                       NaoContatados,
                       Nunca };
    /// "&Localizar" (no city) and the city's "Filtrar" (with the city code).
    void Localizar(const QVariant& cidade = {});
    void FiltraAgendados();
    void FiltraContatados();
    void FiltraPalavra();
    enum class Acao { PosVendas,
                      Historico,
                      WhatsApp };
    void AcaoCliente(Acao acao);
    void ImprimePosVendas();
    print::Report& PosVendas() { return *posVendas_; }

    QString FlagCidade() const { return flagCidade_; }
    QString FlagHistorico() const { return flagHistorico_; }

    // ---- components: edit tab
    TDBCheckBox* cxDBCheckBox1 = nullptr;           ///< "P. &Jurídica" (TIPCLI)
    TDBEdit* DBEdit1 = nullptr;                     ///< CODCLI
    TDBEdit* DBDateEdit1 = nullptr;                 ///< ADMCLI
    TDBEdit* DBEdit2 = nullptr;                     ///< NOMCLI
    TDBEdit* DBEdit3 = nullptr;                     ///< RAZCLI
    TDBEdit* DBEdit4 = nullptr;                     ///< NATCLI
    TDBEdit* DBEdit5 = nullptr;                     ///< RGCLI
    TDBEdit* DBEdit19 = nullptr;                    ///< CPFCLI
    TDBEdit* DBEdit6 = nullptr;                     ///< IEFOR
    TDBEdit* DBEdit20 = nullptr;                    ///< CNPCLI
    TDBCheckBox* cxDBCheckBox2 = nullptr;           ///< "Atacado"
    TDBCheckBox* cxDBCheckBox3 = nullptr;           ///< "Envia /p Mobile"
    TDBEdit* DBEdit17 = nullptr;                    ///< ULTCOMPRA
    TDBEdit* DBEdit12 = nullptr;                    ///< CEPCLI
    TDBEdit* DBEdit7 = nullptr;                     ///< ENDCLI
    TDBEdit* DBEdit8 = nullptr;                     ///< NUMCLI
    TDBEdit* DBEdit9 = nullptr;                     ///< COMCLI
    TDBEdit* DBEdit10 = nullptr;                    ///< BAICLI
    TDBLookupComboBox* DBLookupComboBox1 = nullptr; ///< CODCID
    TCidadeUF* DBComboBox1 = nullptr;
    QPushButton* cxButton1 = nullptr;     ///< "Consulta Cidade"
    QPushButton* cxButton18 = nullptr;    ///< "Excluir Cidade"
    TDBEdit* DBEdit11 = nullptr;          ///< TELCLI
    TDBEdit* DBEdit15 = nullptr;          ///< CELCLI
    TDBEdit* DBEdit14 = nullptr;          ///< FAXCLI
    TDBEdit* DBEdit13 = nullptr;          ///< CODPAIS
    TDBEdit* DBEdit16 = nullptr;          ///< EMACLI
    TDBMemo* DBMemo1 = nullptr;           ///< OBSCLI
    TDBCheckBox* cxDBCheckBox4 = nullptr; ///< OBSCLIAVISO
    QPushButton* cxButton10 = nullptr;    ///< "Anexar (1)"
    QPushButton* cxButton11 = nullptr;
    QPushButton* cxButton13 = nullptr; ///< "Anexar (2)"
    QPushButton* cxButton15 = nullptr;
    QPushButton* cxButton16 = nullptr; ///< "Anexar (3)"
    QPushButton* cxButton17 = nullptr;
    QPushButton* cxButton6 = nullptr;     ///< "Cadastrar | CNPJ"
    QPushButton* cxButton8 = nullptr;     ///< "Editar Relatório"
    QPushButton* cxButton26 = nullptr;    ///< settings
    QToolButton* BotaoEtiqueta = nullptr; ///< the navigator's "Imprimir Etiqueta de Envio"

    // additional tab
    QWidget* TabSheet3 = nullptr;
    QGroupBox* GroupBox8 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* cxButton2 = nullptr;               ///< "&Inserir Foto"
    QPushButton* cxButton5Foto = nullptr;           ///< "&Visualizar" (component cxButton5)
    QPushButton* cxButton3 = nullptr;               ///< "&Excluir Foto"
    TDBCheckBox* cxDBCheckBox5 = nullptr;           ///< "Bloquear /p Venda"
    TDBLookupComboBox* DBLookupComboBox2 = nullptr; ///< CODVEN
    QPushButton* cxButton20 = nullptr;
    TDBEdit* fcCalcEdit2 = nullptr; ///< LIMITEDESC
    QPushButton* cxButton14 = nullptr;
    TDBEdit* fcCalcEdit3 = nullptr; ///< LIMITECREDITO
    TDBEdit* fcCalcEdit4 = nullptr; ///< VALORCREDITO
    QPushButton* cxButton19 = nullptr;
    TDBCheckBox* cxDBCheckBox6 = nullptr; ///< "Isento de Impostos"
    TDBComboBox* DBComboBox2 = nullptr;   ///< REGIME
    QPushButton* cxButton7 = nullptr;     ///< "&Salvar"

    // contact tab
    QWidget* TabSheet4 = nullptr;
    QGroupBox* GroupBox12 = nullptr;
    TDBEdit* DBDateEdit2 = nullptr; ///< DATHIS
    TDBEdit* DBEdit21 = nullptr;    ///< CONTATO
    TDBEdit* DBEdit22 = nullptr;    ///< CELHIS
    TDBEdit* DBDateEdit3 = nullptr; ///< DATAAGEN
    TDBEdit* DBEdit23 = nullptr;    ///< HORAAGEN
    TDBEdit* fcCalcEdit1 = nullptr; ///< VLRHIS
    TDBMemo* DBMemo3 = nullptr;     ///< OBSHIS
    TDBNavigator* cxDBNavigator2 = nullptr;
    TDBGrid* dxDBGrid1 = nullptr;

    // finder tab
    QWidget* TabSheet5 = nullptr;
    QRadioButton* cxNunca = nullptr;
    QRadioButton* cxNaoCompraram = nullptr;
    QRadioButton* cxNaoContatados = nullptr;
    QSpinBox* dxSpinCOMPRAM = nullptr;
    QSpinBox* dxSpinCONTATADOS = nullptr;
    QDateEdit* DateEdit2 = nullptr;
    QDateEdit* DateEdit4 = nullptr;
    QDateEdit* DateEdit1 = nullptr;
    QDateEdit* DateEdit3 = nullptr;
    QComboBox* dxDBLookupEdit3 = nullptr;
    QLineEdit* EditPalavraChave = nullptr;
    QPushButton* cxButton24 = nullptr;
    QPushButton* cxButton25 = nullptr;
    QPushButton* cxButton27 = nullptr;
    QPushButton* cxButton28 = nullptr;
    QPushButton* cxButton29 = nullptr;
    QPushButton* cxButton22 = nullptr;
    QPushButton* cxButton23 = nullptr;
    QPushButton* cxButton21 = nullptr;
    QPushButton* cxWhats = nullptr;
    TDBGrid* RxDBGrid1 = nullptr;
    TDBGrid* RxDBGrid3 = nullptr;

    // search tab
    QLineEdit* Edit2 = nullptr;
    QCheckBox* cxCheckBox1 = nullptr;
    QPushButton* cxButton12 = nullptr;

protected:
    void CheckRequired() override;
    void CheckBeforePost() override;
    void VerificaDuplicidade() override;
    void SetDefaults() override;
    void BeforeEdit() override;
    void DoPost() override;
    void GuardDeleteBefore(Origem origem) override;
    void DoDelete() override;
    QWidget* FirstEdit() const override;
    void FormShow() override;
    void FormActivate() override;
    void FormDeactivate() override;
    void FormClose(TCloseAction& action) override;
    void TabSheet1Show() override;
    void TabSheet2Enter() override;
    void Edit1Change() override;
    bool searchContains() const override;
    void cxSelecionarClick() override;
    void RxDBGrid2DblClick(int row, int column) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void criaAdicionais();
    void criaPosVendas();
    void criaBusca();
    void TabSheet3Enter();
    void TabSheet3Exit();
    void TabSheet4Enter();
    void TabSheet4Exit();
    void mostraPagina(QWidget* page);
    void escreveLog(const QString& prefixo, const QString& nome);
    void montaConsulta(const QString& ordem);
    bool historicoEditando() const;
    void mostraGradePosVendas(bool comContato, bool semContato);
    void filtraPorData(const QString& coluna, QDateEdit* de, QDateEdit* ate);
    static QPushButton* botao(QWidget* parent, const char* name, const QString& caption, const QString& hint = {});
    void atualizaAnexos();
    void mostraImagem(const QString& arquivo);
    void leLarguras();
    void gravaLarguras();
    void aplicaLarguras();
    void larguraLista();

    QString nomeInicial_;
    QString flagCidade_ = QStringLiteral("N");
    QString flagHistorico_ = QStringLiteral("N");
    QString flagFechando_ = QStringLiteral("N");
    QString flagFiltro_ = QStringLiteral("N");
    bool validaDocumento_ = true;
    bool validaNome_ = true;
    bool ordemDesc_ = false;
    bool limiteSomenteLeitura_ = false;
    AddressLookup* cep_ = nullptr;
    std::unique_ptr<print::Report> etiqueta_;
    std::unique_ptr<print::Report> posVendas_;
    QHash<int, int> larguras_; ///< search grid column -> width read from ConfigGrid.ini
};

/// Adds the register to the main window's form catalogue.
void registerClienteForm();

} // namespace zedmar

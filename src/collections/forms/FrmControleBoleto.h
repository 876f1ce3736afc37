#pragma once
// The boleto control form of one bank profile ("Controle de Boletos"): the titles of the
// profile's table, their numbers, the slips, the remittance file for the bank and the bank's
// return file. TFrmBoleto3 is the form of profile 2 (table boleto3); the form of profile 1 is
// the same class over its own profile.
//
// The titles are rows of the data module's query of the profile (QuBoleto3), which the
// documents that issue boletos share; each tab lists what it needs in that query.

#include "collections/forms/BoletoPerfil.h"
#include "platform/forms/TForm.h"

#include <QDate>
#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TADOQuery;
class TDataSource;
class TField;

namespace zedmar {
namespace print {
class Report;
}
class TZERuBoleto;
class TZERuBoletoFCFortes;
struct TituloLinha;
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBMemo;
class TDBNavigator;

/// The windows of the messaging module that the control forms hand their output to. They come
/// with that module; until then, and in tests, whoever sets these takes the call.
struct JanelasBoleto {
    /// The WhatsApp window, modal: it composes the boleto message from the form's current row,
    /// the company and the held digitable line (`PegaLinhaDigitavelBoleto`).
    static std::function<void(int perfil)> WhatsApp;
    /// The standard e-mail dialog: the document kind ("Boleto" or "BoletoZip") and the boleto's
    /// origin ("1" or "3"), shown modally.
    static std::function<void(const QString& tipoDocumento, const QString& origem)> EmailPadrao;
    /// The boleto slips on paper (preview and printer of the print component); tests record.
    static std::function<void(TZERuBoletoFCFortes& impressao)> Imprime;
    /// The list report on its device (the preview); tests record.
    static std::function<void(print::Report& relatorio)> Relatorio;
};

/// The WhatsApp context of a profile's form ("S" while the window composes a boleto message,
/// and the digitable line it sends), read by the WhatsApp window.
void DefineWhatsAppBoleto(int perfil, const QString& valor);
QString PegaWhatsAppBoleto(int perfil);
QString PegaLinhaDigitavelBoleto(int perfil);

class TFrmControleBoleto : public TForm {
    Q_OBJECT
public:
    TFrmControleBoleto(QWidget* owner, int perfil, const QString& name);
    ~TFrmControleBoleto() override;

    const boletoforms::BoletoPerfil& Perfil() const { return perfil_; }
    TZERuBoleto& Boleto() { return *boleto_; }

    // ---- titles (edit tab)
    void NovoBoleto();
    void GravaBoleto();
    void ExcluiBoleto();
    /// The current row as the one title of the component (or one more, while several rows
    /// make one job); stores the slip's digitable line in the row.
    void PreencheTitulo();
    /// F1: the current title alone.
    void Imprime();
    /// The navigator's "Imprimir": the current title, or every open title of its document.
    void ImprimeGrupo();
    void Exporta();
    /// "Envia por E-mail": the PDF of the title or of its document's open titles, then the mail.
    void EnviaEmail();
    /// "WhatsApp": PDF copies of the title (or of its document's open titles from it on), its
    /// digitable line held for the message, then the WhatsApp window.
    void EnviaWhatsApp();
    /// "&Imprimir Vários Boletos": the selected rows of `grid` as one job, then one PDF.
    void ImprimeVarios(TDBGrid* grid);
    /// The list report of the tab shown (template boleto.rtm / boleto3.rtm).
    void ImprimeLista();
    /// The Delete key in the open or the remittance list: every selected row, each checked.
    void ExcluiSelecionados(TDBGrid* grid);
    /// A click on the "Baixa" cell of the open list: settles or reopens the row by hand.
    void AlternaBaixa();
    /// The open list sorted by a column header ("Cód.", "Cliente", ...); each click flips the order.
    void OrdenaListaAberta(int coluna);
    void FiltraPeriodoAbertos();
    void FiltraPeriodoBaixados();
    void PendenciasDeHoje(bool marcado);
    /// "Atualizar": a new title for an overdue one, with interest, fine and fee.
    void AtualizaJuros();
    // ---- lists
    void ListaAbertos();
    void ListaBaixados();
    // ---- remittance and return
    void MostraRemessa();
    void GeraRemessa();
    /// Reads the return file `caminho` (the file dialog's choice).
    void LeRetorno(const QString& caminho);
    void MostraRetorno();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* TabSheet5 = nullptr;
    QLabel* LabelTitulo = nullptr;
    QPushButton* cxButton6 = nullptr;  ///< "Fechar"
    QPushButton* cxButton12 = nullptr; ///< "Configurações"
    TDBLookupComboBox* DBLookupCliente = nullptr;
    TDBEdit* DBEdit4 = nullptr; ///< "Seu Número"
    TDBEdit* DBEditNOSBOL = nullptr;
    TDBEdit* fcCalcEdit4 = nullptr; ///< title value
    TDBEdit* DBDateEdit1 = nullptr; ///< due date
    TDBEdit* DBDateEditEMIBOL = nullptr;
    TDBEdit* DBDateEditPRAZODEV = nullptr;
    TDBEdit* DBEditLINHADIG = nullptr;
    TDBMemo* DBMemo1 = nullptr; ///< internal note
    TDBMemo* DBMemo2 = nullptr; ///< instructions
    QLabel* LBTaxaBoleto = nullptr;
    QLabel* GroupBox5 = nullptr; ///< record counter
    TDBNavigator* cxDBNavigator1 = nullptr;
    QPushButton* cxButton8 = nullptr; ///< "Atualizar" (late fee)
    QPushButton* cxButtonWhats = nullptr;
    QPushButton* cxButton4 = nullptr;  ///< "Consulta Cliente"
    QPushButton* cxButton5 = nullptr;  ///< "Alterar Instruções Padrão"
    QPushButton* cxButton11 = nullptr; ///< "Ajuda"
    QPushButton* cxEmail = nullptr;    ///< "Envia por E-mail"
    QPushButton* cxExportar = nullptr; ///< "Exportar"

    /// The search and period controls of the open list and of the settled list.
    struct Busca {
        QLineEdit* texto = nullptr;
        QCheckBox* aproximada = nullptr;
        QRadioButton* codigo = nullptr;
        QRadioButton* cliente = nullptr;
        QRadioButton* seuNumero = nullptr;
        QRadioButton* nossoNumero = nullptr;
        QRadioButton* valor = nullptr;
        QDateEdit* de = nullptr;
        QDateEdit* ate = nullptr;
        QRadioButton* porVencimento = nullptr; ///< settled list: "Baixado em"
        QRadioButton* porEmissao = nullptr;    ///< settled list: "Pago em"
        QPushButton* periodo = nullptr;
        QPushButton* imprimir = nullptr;
        QPushButton* atualizar = nullptr;
        QPushButton* selecionar = nullptr;
        QPushButton* varios = nullptr;
    };
    Busca abertos;
    Busca baixados;
    QCheckBox* CheckBox1 = nullptr; ///< "Pendências de Hoje"

    TDBGrid* dxDBGrid1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* cxButton2 = nullptr;
    TDBGrid* dxDBGrid2 = nullptr;
    TDBGrid* dxDBGrid3 = nullptr;
    QDateEdit* DateEdit3 = nullptr;
    QDateEdit* DateEdit4 = nullptr;
    QRadioButton* RadioAmbos = nullptr;
    QRadioButton* RadioEnviados = nullptr;
    QRadioButton* RadioNaoEnviados = nullptr;
    QPushButton* cxButton15 = nullptr;
    QPushButton* cxButton16 = nullptr; ///< list report of the remittance tab
    QPushButton* cxButton18 = nullptr; ///< list report of the return tab
    QPushButton* cxButton10 = nullptr; ///< "&Gerar Remessa"
    QPushButton* cxLabel1 = nullptr;   ///< the last remittance file
    TDBGrid* dxDBGrid4 = nullptr;
    QPushButton* cxButtonRetorno = nullptr;
    QLabel* PanelRegistro = nullptr;
    QLabel* LBUltimo = nullptr;

protected:
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* criaCadastro();
    QWidget* criaLista(TDBGrid*& grid, const QString& nome, bool abertos);
    void busca(bool abertos, const QString& ordem = {});
    QString colunaBusca(const Busca& b) const;
    /// The open titles of the current row's document, when it has neighbours in the list.
    bool emGrupo();
    void abreGrupo(const QString& modtip, qint64 modcod);
    void voltaAosAbertos(qint64 codbol);
    /// Builds every row of the list from the current one into the component, one title each.
    void montaVarios(bool desdeInicio);
    void atualizaSePendente();
    void consultaCliente();
    void mostraJuros();
    void mostraLimite();
    void aplicaATodos();
    /// "c:\Zedmar\exportado\" + the folders + "Boleto_" + `numero` + ".pdf": refused unless
    /// every part is digits (a folder may be a known document kind) and the path stays inside
    /// the export folder.
    QString caminhoExportado(const QStringList& pastas, const QString& numero) const;
    QWidget* criaRemessa();
    QWidget* criaRetorno();
    QString col(const QString& base) const { return perfil_.coluna(base); }
    QString tabela() const { return perfil_.tabela; }
    /// The profile's own setting (suffix 3 on profile 2); `comum` reads one both profiles share.
    TField* config(const QString& base, bool comum = false);
    QString empresa(const QString& base) const;
    bool editando() const;
    void lista(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> params = {});
    void mostraRegistro();
    void mostraTaxa();
    void escolheBanco();
    void preencheCedente(bool arquivo);
    void validaConta();
    void preencheDados(TituloLinha& linha, bool remessa);
    QString nomeRemessa(int numero) const;
    int processaRetorno(const QString& nome, QDate& hoje);
    void listaRetorno(const QString& nome);

    const boletoforms::BoletoPerfil& perfil_;
    TADOQuery* titulos_ = nullptr;
    TDataSource* ds_ = nullptr;
    std::unique_ptr<TZERuBoleto> boleto_;
    std::unique_ptr<TZERuBoletoFCFortes> impressao_;
    bool acumulaTitulos_ = false;
    bool atualizaPendente_ = false; ///< a resize asks the next output to refresh the list first
    bool atualizandoJuros_ = false;
    QString ordem_;                ///< the open list's sort direction: "" or "desc"
    bool perguntouTodos_ = false, aplicaTodos_ = false;
    QString valorTodos_;
    QString previsao_; ///< the number a new title was given on screen, until its save takes the real one
};

/// The control form of profile 1 (table boleto), menu item GeraBoleto11.
class TFrmBoleto2 : public TFrmControleBoleto {
    Q_OBJECT
public:
    explicit TFrmBoleto2(QWidget* owner) : TFrmControleBoleto(owner, 1, QStringLiteral("FrmBoleto2")) {}
};

class TFrmBoleto3 : public TFrmControleBoleto {
    Q_OBJECT
public:
    explicit TFrmBoleto3(QWidget* owner) : TFrmControleBoleto(owner, 2, QStringLiteral("FrmBoleto3")) {}
};

} // namespace zedmar

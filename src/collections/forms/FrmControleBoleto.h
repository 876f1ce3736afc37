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
#include <memory>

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
class TZERuBoleto;
class TZERuBoletoFCFortes;
struct TituloLinha;
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBMemo;
class TDBNavigator;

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
    void Imprime();
    void Exporta();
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
    QPushButton* cxButton10 = nullptr; ///< "&Gerar Remessa"
    QPushButton* cxLabel1 = nullptr;   ///< the last remittance file
    TDBGrid* dxDBGrid4 = nullptr;
    QPushButton* cxButtonRetorno = nullptr;
    QLabel* PanelRegistro = nullptr;
    QLabel* LBUltimo = nullptr;

protected:
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    QWidget* criaCadastro();
    QWidget* criaLista(TDBGrid*& grid, const QString& nome, bool abertos);
    QWidget* criaRemessa();
    QWidget* criaRetorno();
    QString col(const QString& base) const { return perfil_.coluna(base); }
    QString tabela() const { return perfil_.tabela; }
    TField* config(const QString& base);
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
    QString previsao_; ///< the number a new title was given on screen, until its save takes the real one
};

class TFrmBoleto3 : public TFrmControleBoleto {
    Q_OBJECT
public:
    explicit TFrmBoleto3(QWidget* owner) : TFrmControleBoleto(owner, 2, QStringLiteral("FrmBoleto3")) {}
};

} // namespace zedmar

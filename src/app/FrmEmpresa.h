#pragma once
// TFrmEmpresa: the one row of `empresa`: the firm's identity, address and contacts printed on
// its documents, and its default tax setting for NF-e items. It works on the data module's
// QuEmpresa, which stays open for the whole run.
//
// The postal code fills the address through the program's lookup (AddressLookup).

#include "platform/forms/TForm.h"

#include <QString>
#include <functional>
#include <memory>

class QFormLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class TADOQuery;

class TDataSet;

namespace zedmar {
class AddressLookup;
class FormRows;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBNavigator;

/// Adds the company data window to the main window's form catalogue.
void registerEmpresaForm();

class TFrmEmpresa : public TForm {
    Q_OBJECT
public:
    explicit TFrmEmpresa(QWidget* owner);
    ~TFrmEmpresa() override;

    /// Set by the login's first-run task around its click on Empresa1: the window created
    /// then puts the row into editing when shown and opens the product register when closed.
    static void setPrimeiroAcesso(bool primeiro);
    static bool primeiroAcessoPendente();

    /// True while a postal-code lookup has not come back yet.
    bool ConsultandoCEP() const;

    // ---- handlers
    void Salvar(bool peloNavegador);
    void cxFecharClick();
    void RegimeChange();
    void RegimeExit();
    void MostraContador();

    QTabWidget* PageControl1 = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    TDBNavigator* DBNavigator2 = nullptr;
    QPushButton* cxFechar = nullptr;
    QPushButton* cxConsultaCidade = nullptr;
    QPushButton* cxListaServicos = nullptr;
    QPushButton* cxConsultaCNAE = nullptr;

    TDBEdit* DBEditNOMEMP = nullptr;
    TDBEdit* DBEditRAZEMP = nullptr;
    TDBEdit* DBEditCNPEMP = nullptr;
    TDBEdit* DBEditIEEMP = nullptr;
    TDBEdit* DBEditCPFEMP = nullptr;
    TDBEdit* DBEditENDEMP = nullptr;
    TDBEdit* DBEditCOMEMP = nullptr;
    TDBEdit* DBEditNUMEMP = nullptr;
    TDBEdit* DBEditBAIEMP = nullptr;
    TDBLookupComboBox* DBLookupComboBoxCODCID = nullptr;
    TDBEdit* DBEditUFCID = nullptr;
    TDBEdit* DBEditCEPEMP = nullptr;
    TDBEdit* DBEditRESEMP = nullptr;
    TDBEdit* DBEditTELEMP = nullptr;
    TDBEdit* DBEditFAXEMP = nullptr;
    TDBEdit* DBEditEMAEMP = nullptr;
    QLabel* LabelContador = nullptr;
    TDBEdit* DBEditCNPJCPFCONTADOR = nullptr;

    TDBEdit* DBEditcListServ = nullptr;
    TDBEdit* DBEditIMEMP = nullptr;
    TDBEdit* DBEditCNAEEMP = nullptr;
    TDBEdit* DBEditALISERVEMP = nullptr;
    TDBComboBox* DBComboBoxTIPEMP = nullptr;
    TDBComboBox* DBComboBoxREGIMEEMP = nullptr;
    TDBComboBox* DBComboBoxCSTICMS = nullptr;
    TDBComboBox* DBComboBoxCSTPIS = nullptr;
    TDBComboBox* DBComboBoxCSTCOFINS = nullptr;
    TDBEdit* DBEditALIPISEMP = nullptr;
    TDBEdit* DBEditALICOFINSEMP = nullptr;
    QLabel* LabelALISNEMP = nullptr;
    TDBEdit* DBEditALISNEMP = nullptr;
    TDBEdit* DBEditIESTEMP = nullptr;
    TDBComboBox* DBComboBoxCSOSN = nullptr;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    // The window's parts, built in order by the constructor.
    void criaCadastro();
    void criaCidade(FormRows& rows);
    void criaFiscal();
    void ligaEventos();
    QWidget* pagina(const QString& name, const QString& caption, TDBNavigator*& nav, const QString& navName);
    TDBNavigator* navegador(QWidget* parent, const QString& name);
    QFormLayout* grupo(QWidget* parent, const QString& name, const QString& caption);
    void validaCNPJ();
    void validaCPF();
    bool editando() const;
    void travaDocumentos();
    void aplicaRegime(bool simples);
    /// Runs `handler` when `widget` loses the focus, after the widget has written its value.
    void aoSair(QWidget* widget, std::function<void()> handler);

    TADOQuery* empresa_ = nullptr;
    bool primeiroAcesso_ = false;
    AddressLookup* cep_ = nullptr;
};

} // namespace zedmar

#pragma once
// The section and group register: one section at a time with the list of its groups, both
// edited side by side on one tab, each with its own navigator and record counter. Closing
// gives every section without a group one group named after it, and leaves the groups query
// listing every group.

#include "platform/forms/TForm.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TADOQuery;
class TDataSource;

namespace zedmar {

class TDBEdit;
class TDBGrid;
class TDBNavigator;
class TDBText;

class TFrmSecao : public TForm {
    Q_OBJECT
public:
    explicit TFrmSecao(QWidget* owner);
    ~TFrmSecao() override;

    // ---- sections (the operations the navigator, the keys and the tests run)
    void GravaSecao();
    void CancelaEdicaoSecao();
    void InsereSecao();
    void AlteraSecao();
    void ExcluiSecao();
    void CancelaSecao();
    void NavegaSecao(int button);

    // ---- groups of the current section
    void GravaGrupo();
    void CancelaEdicaoGrupo();
    void InsereGrupo();
    void AlteraGrupo();
    void ExcluiGrupo();
    void CancelaGrupo();
    void NavegaGrupo(int button);

    /// Both counters: "Registro n de m" as the captions of GroupBox5 and GroupBox6.
    void AtualizaStatus();
    /// Closing: drops pending edits, gives each section without a group one group named after
    /// it, and leaves the groups query unfiltered.
    void CriaGruposPadrao();

    QLabel* Label1 = nullptr;
    QPushButton* cxButton3 = nullptr; ///< "Ajuda"
    QPushButton* cxButton6 = nullptr; ///< "Fechar"
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    TDBEdit* DBEdit1 = nullptr;
    TDBEdit* DBEdit2 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    TDBNavigator* cxDBNavigator1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    TDBEdit* DBEdit3 = nullptr;
    TDBEdit* DBEdit4 = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    TDBNavigator* cxDBNavigator2 = nullptr;
    QWidget* Panel5 = nullptr;
    TDBText* DBText1 = nullptr;
    TDBGrid* RxDBGrid2 = nullptr;

protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormClose(TCloseAction& action) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// One of the two records edited side by side.
    struct Lado {
        TADOQuery* query = nullptr;
        TDataSource* source = nullptr;
        TDBEdit* nome = nullptr;
        QString campoChave;
        QString campoNome;
        QString mensagemNome;
    };

    /// The component names and texts of one record's box.
    struct Nomes {
        const char* grupo;  ///< the box
        const char* titulo; ///< its caption
        const char* codigo; ///< the code edit
        const char* nome;   ///< the name edit
        const char* rotulo; ///< the name edit's label
        const char* dica;   ///< the name edit's hint
    };

    QWidget* criaCabecalho();
    QGroupBox* criaRegistro(const Lado& lado, const Nomes& nomes, TDBEdit*& codigo, TDBEdit*& nome);
    QGroupBox* criaNavegacao(Lado& lado, const QString& boxName, const QString& navName, TDBNavigator*& nav);
    QWidget* criaListaGrupos();
    TDBNavigator* criaNavegador(QWidget* parent, const QString& name, TDataSource* source);
    void navegadorClick(Lado& lado, int button);
    void grava(Lado& lado);
    void exclui(Lado& lado);
    void altera(Lado& lado);
    static void move(TADOQuery* query, int button);
    static bool editando(const TADOQuery* query);
    static QString contador(const TADOQuery* query);
    void cxButton6Click();
    void layoutGrid();

    Lado secao_;
    Lado grupo_;
    bool fechado_ = false;
};

/// Adds this unit's form to the main window's form catalogue.
void registerSecaoForm();

} // namespace zedmar

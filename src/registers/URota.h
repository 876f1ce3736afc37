#pragma once
// The route register: routes (`rota`) and the cities each route covers (`rotacidade`). One
// page, three panels side by side: the route with its navigator and print buttons, a
// searchable list of every city, and the current route's cities, with ">>" adding the chosen
// city to the route and "<<" removing the chosen route city. A route's customers are the
// customers of its cities.
//
// The window filters the shared city query (other registers look cities up through it), so it
// gives that query its normal text back whenever it is deactivated or closed.

#include "registers/RegisterForm.h"

#include <memory>

class QCheckBox;
class QGroupBox;

namespace zedmar {
class TDBEdit;
class TDBGrid;
class TDBText;

namespace print {
class Report;
class ReportLayout;
} // namespace print

class TFrmRota : public TRegisterForm {
    Q_OBJECT
public:
    explicit TFrmRota(QWidget* owner);
    ~TFrmRota() override;

    // ---- the window's actions (public: the menu and the tests run them as the user does)
    /// ">>": adds the city chosen in the city list to the current route.
    void cxButton1Click();
    /// "<<": removes the chosen city of the route, without a question.
    void cxButton2Click();
    /// "Imprimir Cidades da Rota".
    void cxButton17Click();
    /// "Imprimir Clientes da Rota".
    void cxButton3Click();
    /// "Editar Relatório".
    void cxButton8Click();

    /// The built-in designs, printed when the installation has no template of its own.
    static print::ReportLayout LayoutRotas();
    static print::ReportLayout LayoutRotasCli();

    // Components (named as the window names them). `RxDBGrid2` (the city list) and `Edit1`
    // (its search edit) are the template's members.
    QPushButton* cxButton8 = nullptr;  ///< "Editar Relatório" in the header band
    QGroupBox* GroupBox1 = nullptr;    ///< "1 - Rotas"
    QGroupBox* GroupBox2 = nullptr;    ///< "2 - Selecione a Cidade"
    QGroupBox* GroupBox3 = nullptr;    ///< "3 - Cidades da Rota"
    TDBEdit* DBEdit1 = nullptr;        ///< CODROT, read-only
    TDBEdit* DBEdit2 = nullptr;        ///< DESROT
    QPushButton* cxButton17 = nullptr; ///< "Imprimir Cidades da Rota"
    QPushButton* cxButton3 = nullptr;  ///< "Imprimir Clientes da Rota"
    QCheckBox* cxCheckBox2 = nullptr;  ///< "Consulta &Aproximada"
    QPushButton* cxButton1 = nullptr;  ///< ">>"
    QPushButton* cxButton2 = nullptr;  ///< "<<"
    TDBText* DBText1 = nullptr;        ///< the current route's name over its cities
    TDBGrid* RxDBGrid1 = nullptr;      ///< the route's cities

    std::unique_ptr<print::Report> Rotas;
    std::unique_ptr<print::Report> RotasCli;

protected:
    void CheckRequired() override;
    void Edit1Change() override;
    void FormDeactivate() override;
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* criaRota(QWidget* parent);
    QGroupBox* criaCidades(QWidget* parent);
    QWidget* criaBotoes(QWidget* parent);
    QGroupBox* criaCidadesDaRota(QWidget* parent);
    void criaTeclas();
    /// Gives the shared city query its normal text ("order by nomcid") and opens it.
    void RestauraCidades();
    void AdicionaCidade(bool fromEnter);
    void layoutGrids();
    void imprime(print::Report& report, const QString& templateFile);
};

/// Adds this unit's form to the main window's form catalogue.
void registerRotaForm();

} // namespace zedmar

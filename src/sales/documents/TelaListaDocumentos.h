#pragma once
// The list tab's controls, built once for service orders and quotes: the search box with its
// "Por" choices and approximate switch, the count of newest documents with "Listar" and
// "Todas"/"Todos", the read-only grid over the form's document data set and "&Selecionar".
// Every statement it runs comes from ListaDocumentos (values bound); the form decides what
// opening a document means (OnSeleciona) and what the Delete key does (OnExclui).
//
//   lista_ = new TListaDocumentos(TabSheet4, documentos::Orcamentos(), DM()->QuOrcamento, DM()->DsOrcamento);
//   lista_->OnSeleciona = [this] { PageControl1->setCurrentWidget(TabSheet1); };

#include "sales/documents/ListaDocumentos.h"

#include <QColor>
#include <QList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TADOQuery;
class TDataSource;

namespace zedmar {
class TDBGrid;

class TListaDocumentos : public QWidget {
    Q_OBJECT
public:
    TListaDocumentos(QWidget* parent, documentos::TipoDocumento tipo, TADOQuery* query, TDataSource* fonte);

    const documentos::TipoDocumento& Tipo() const { return tipo_; }
    /// The service order's custom captions on its columns and choices.
    void DefineLegendas(const QStringList& legendas);

    /// Opens `busca` in the form's data set.
    void Abre(const documentos::Busca& busca);
    /// The form's first list: the newest documents, narrowed to `nomePc` when it has some.
    void AbreInicial(const QString& nomePc = {});
    /// Entering the tab: the stored choice the first time, the text cleared when the list was
    /// not loaded (and with the join choice where the kind says so), reloaded unless loaded.
    void Entra();
    /// Leaving the tab: marks the list loaded; with the join choice or more than 36
    /// instalments (`parcelas`) only the current document stays. Gives whether it reduced.
    bool Sai(int parcelas);
    void MarcaNaoCarregada() { carregada_ = false; }
    bool Carregada() const { return carregada_; }

    void Pesquisa(); ///< the typed search (Edit1 change)
    void Listar();   ///< "Listar"
    void Todas();    ///< "Todas"/"Todos" clicked
    void Ordena(int coluna);
    /// Flips the direction of the title clicks and gives it (true: descending). The first
    /// click of a form sorts ascending; a form's other grids may share the direction.
    bool AlternaDirecao();
    /// The background the list paints row `linha` (0-based) with: for service orders the
    /// rows of orders not yet closed; invalid where the grid paints as usual.
    QColor CorDaLinhaDaGrade(int linha) const;
    /// The current search choice (index into the kind's choices).
    int Escolha() const;
    void DefineEscolha(int escolha);
    /// The count box (`dxUltimos`).
    int Limite() const;
    void DefineLimite(int limite);
    /// The codes of the selected rows (the current one when none is marked).
    QList<qint64> Selecionados() const;
    /// Closing the form: the search choice, the switch and the changed widths are stored.
    void GravaAoFechar();

    std::function<void()> OnSeleciona;
    std::function<void()> OnExclui;

    QLineEdit* Edit1 = nullptr;
    QCheckBox* cxCheckBox1 = nullptr;
    QSpinBox* dxUltimos = nullptr;
    QPushButton* cxFiltro = nullptr;
    QCheckBox* CxFiltroTodos = nullptr;
    QPushButton* cxSelecionar = nullptr;
    TDBGrid* RxDBGrid5 = nullptr;
    QList<QRadioButton*> Escolhas;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void seleciona();
    void aplicaLarguras();

    documentos::TipoDocumento tipo_;
    TADOQuery* query_;
    TDataSource* fonte_;
    bool carregada_ = false;
    bool filtroLido_ = false;
    bool descendente_ = true; ///< the next title click flips it: the first one sorts ascending
    bool semReLista_ = false;
    QList<int> larguras_;
};

} // namespace zedmar

#pragma once
// TFrmContas: the frame the receivables and payments windows share: an entry tab, the list of
// open accounts and the list of settled ones over one shared query, each list with its search
// as the user types (the column from a fixed list, the text bound), the remembered search in
// Filtro.ini, sorting by column title, the date-range filter, deletion of the selected rows,
// the payment panel with its "Baixa" box and the keys F5, F9, F10, F12, Esc, Delete, Alt+F4.
// The receivables and payables windows give the texts and columns (Contas) and the money
// operations.

#include "platform/forms/TForm.h"
#include "platform/print/Report.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TADOQuery;
class TDataSource;

namespace zedmar {

class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;

struct ColunaLista {
    QString campo;
    QString titulo;
    double fracao = 0;
    QString ordem; ///< column of "order by" when the title is clicked (empty: not sortable)
    bool editavel = false;
};

struct OpcaoBusca {
    QString titulo;
    QString coluna;
    bool lembrada = true; ///< written to Filtro.ini
};

/// What differs between the receivables and the payables windows.
struct Contas {
    QString caption;
    QString tabela;              ///< "receber"
    QString chave;               ///< "codrec"
    QString baixa;               ///< "conrec"
    QString vencimento;          ///< "venrec"
    QString baixadoEm;           ///< "recmen"
    QString parte;               ///< "cliente"
    QString juncaoParte;         ///< "receber.codcli=cliente.codcli"
    QString ordemBaixadas;       ///< "order by recmen"
    QString ordemBaixadasFiltro; ///< "order by receber.recmen, cliente.nomcli"
    QString ordemAbertasFiltro;
    QString secaoFiltro; ///< "RECEBER"
    QString permissao;   ///< "CONTARECEBER2"
    QStringList abas;    ///< entry, open list, settled list
    QString mensagemEdicao;
    QString rotuloBaixadoEm; ///< "Recebido  em"
    QString rotuloBanco;     ///< "Banco/Caixa"
    QString relatorio;       ///< "ContaReceber3.rtm"
    QString pipeline;        ///< the list's pipeline in the template ("DBReceber")
    QStringList titulos;     ///< the print's title from the open and from the settled list
    QString ajuda;           ///< "recebimento.mp4"
    QList<OpcaoBusca> opcoes;
    QList<ColunaLista> colunasAbertas;
    QList<ColunaLista> colunasBaixadas;
    TADOQuery* query = nullptr;
    TDataSource* source = nullptr;
};

class TFrmContas : public TForm {
    Q_OBJECT
public:
    TFrmContas(QWidget* owner, const QString& name, Contas contas);

    /// One of the two lists with its search and payment panels (suffix 1: open, 2: settled).
    struct Lista {
        bool baixadas = false;
        QWidget* aba = nullptr;
        QLineEdit* busca = nullptr;
        QCheckBox* aproximada = nullptr;
        QList<QRadioButton*> por;
        QDateEdit* de = nullptr;
        QDateEdit* ate = nullptr;
        QPushButton* filtrar = nullptr;
        QPushButton* imprimir = nullptr;
        TDBGrid* grade = nullptr;
        QCheckBox* chkBaixa = nullptr;
        TDBLookupComboBox* banco = nullptr;
        QLabel* agencia = nullptr;
        QLabel* conta = nullptr;
        QPushButton* consultaBanco = nullptr;
        TDBEdit* baixadoEm = nullptr;
        QPushButton* atualizar = nullptr;
        QPushButton* selecionar = nullptr;
        QWidget* painel = nullptr; ///< the payment panel: the windows add their buttons here
        QList<ColunaLista> colunas;
        bool descendente = false;
        bool ordenada = false; ///< a title was clicked already (the first click sorts ascending)
    };

    // ---- operations (public: the keys, buttons and tests run them)
    void MostraEntrada();
    void MostraAbertas();
    void MostraBaixadas();
    /// The list's statement again, as entering it does.
    void Atualiza(Lista& lista);
    /// Search as the user types.
    void Busca(Lista& lista);
    /// A click on a column title.
    void Ordena(Lista& lista, int coluna);
    void Filtra(Lista& lista);
    /// The Delete key on a list.
    void ExcluiDaLista(Lista& lista);
    Lista& ListaAbertas() { return abertas_; }
    Lista& ListaBaixadas() { return baixadas_; }
    /// The search column of the chosen option.
    QString ColunaBusca(const Lista& lista) const;
    /// "Imprimir": the rows of the list on screen through the window's template.
    void Imprime(Lista& lista);
    /// Loads `templateName` (a seed copied in when the installation lacks it) over the rows on
    /// screen, as the pipeline of the description.
    void carregaRelatorio(const QString& templateName);

    /// The report loaded last (nullptr before the first print).
    print::Report* Relatorio() const { return relatorio_.get(); }
    /// Replaces the preview of the window's prints (tests read the pages here).
    std::function<void(print::RenderedDocument&, QWidget*)> PreviewRelatorio;

    QPushButton* BtnFechar = nullptr;
    QPushButton* BtnAjuda = nullptr;
    QPushButton* BtnEditarRelatorio = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;

protected:
    // ---- what each window adds
    /// The end of a list window's constructor: the open list's statement kept in `lista` (it is
    /// read once, when the window is activated), the entry (criaEntrada) on its tab, the open
    /// list shown, the window maximised and shown.
    void concluiCriacao(TADOQuery* lista, const QString& abertas);
    /// Builds the entry tab's content.
    virtual QWidget* criaEntrada(QWidget* parent) = 0;
    /// A row is being edited or inserted on the entry tab.
    virtual bool entradaEditando() const;
    /// Cancels an edit of the entry tab.
    virtual void cancelaEntrada();
    /// F5, F6, F7, F8, Esc on the entry tab (key = 0 when taken).
    virtual void teclaEntrada(int& key) { Q_UNUSED(key); }
    /// The narrowing of the open and settled lists with an empty search (a document's
    /// accounts); empty: none. `params` receives its bound values.
    virtual QString restricaoLista(bool baixadas, QVariantMap& params)
    {
        Q_UNUSED(baixadas);
        Q_UNUSED(params);
        return {};
    }
    /// The "Baixa" box of a list was clicked with the new state.
    virtual void baixaClicada(Lista& lista, bool marcar) = 0;
    /// The message that stops the deletion of the current row (a document's account); empty: none.
    virtual QString bloqueioExclusao() { return {}; }
    /// An edit in progress on a list is stored (the window's rules for it).
    virtual void gravaEdicaoLista(Lista& lista);
    /// After a list was read.
    virtual void listaLida(Lista& lista) { Q_UNUSED(lista); }

    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormClose(TCloseAction& action) override;

    /// Reads the list again keeping the current row (by key) where it still is listed.
    void releLista(Lista& lista);
    /// Codes settled in this visit of the open list, which it keeps showing until it is left.
    QSet<qint64> baixadosNaVisita;
    /// The key of the current row (null without one).
    QVariant chaveAtual() const;
    /// Shows the "Baixa" box of `lista` as the current row has it.
    void mostraBaixa(Lista& lista);
    Lista* listaAtual();

    Contas c_;
    Lista abertas_;
    Lista baixadas_;

private:
    void criaLista(Lista& lista, QWidget* aba, const QString& sufixo);
    void entraNaLista(Lista& lista);
    void leFiltro();
    void gravaFiltro();
    QString condicaoAbertas(bool comVisita) const;
    QString semBusca(const Lista& lista, QVariantMap& params);
    void abre(const QString& sql, const QVariantMap& params);
    void ajustaColunas(Lista& lista);
    void mudouAba(int index);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<print::Report> relatorio_;
    bool filtroLido_ = false;
    int abaAtual_ = 1;
};

} // namespace zedmar

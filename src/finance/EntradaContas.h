#pragma once
// What the receivables and payables windows ask of an account entry (the fields of one row
// of the shared query with its navigator and operations), and TFrmCadastroContas, the entry
// window with a search of the open accounts that TFrmReceber and TFrmPagar are.

#include "finance/Financeiro.h"
#include "platform/forms/TForm.h"

#include <QList>
#include <QVariant>
#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TADOConnection;
class TADOQuery;
class TDataSource;

namespace zedmar {

class TDBEdit;
class TDBGrid;
class TDBNavigator;

/// The columns of the account table an entry works on: what differs between receivables and
/// payables ("receber", "codrec", "numrec", "codcli", "conrec").
struct ColunasConta {
    QString tabela;
    QString chave;
    QString numero;
    QString parte;
    QString baixa;
};

class EntradaContas : public QWidget {
    Q_OBJECT
public:
    /// `query`: the shared query whose current row the entry shows, a row of `colunas.tabela`.
    EntradaContas(QWidget* parent, TADOQuery* query, ColunasConta colunas)
        : QWidget(parent), query_(query), colunas_(std::move(colunas))
    {
    }
    virtual void Novo() = 0;
    virtual void Grava() = 0;
    virtual void Exclui() = 0;
    /// The record counter and what follows the current row.
    virtual void AtualizaStatus() = 0;
    /// Puts a listed row into edit.
    void Altera();
    /// Drops a pending change, then the number check runs for the row shown.
    void Cancela();
    bool Editando() const;

    /// F5, F6, F7, F8 and Esc of an entry tab (key = 0 when taken).
    void Tecla(int& key);

    QGroupBox* GroupBoxNavegador = nullptr; ///< its title is the record counter
    TDBNavigator* DBNavigator1 = nullptr;

protected:
    /// The edit "DBEdit<coluna>" of the column `coluna` of `source`.
    TDBEdit* campoEditavel(TDataSource* source, const char* coluna);
    /// The navigator in its group box, every button with its key as hint: new, delete, edit,
    /// save and cancel are the entry's; a move first drops a pending change.
    void criaNavegador(TDataSource* source);
    /// Deletes the current row by `statement` (its key bound as :c), reads the rows again and
    /// stays at the same position.
    void excluiAtual(const QString& statement, const QVariant& key);
    /// The deletion of the current row: without the right `direito` "Usuário sem permissão para
    /// exclusão."; nothing for an empty list or a new row; a settled row refused when
    /// `recusaBaixada`; a row that `vinculo` names a reason for (a document it belongs to)
    /// refused with that text; then "Confirma Exclusão?" and the deletion.
    void excluiConta(const QString& direito, bool recusaBaixada, const std::function<QString()>& vinculo);
    /// The open row's document number repeats another open one of the same party: back into
    /// edit with "Número do Documento já existente!" and the focus on `editorNumero_`.
    void verificaDuplicidade();
    /// The next free document number: the largest key plus one.
    QString proximoNumero() const;
    /// Replaces the current row by `parcelas` in one transaction: `insere` writes each, with
    /// the number "<numero>/<n>"; a stored row is deleted. Then the open rows are read again,
    /// the last one current.
    void gravaParcelas(const QList<financeiro::Parcela>& parcelas, const QString& numero,
                       const std::function<void(TADOConnection& conn, const QString& numero, const financeiro::Parcela& p)>& insere);
    /// The table's open rows in key order, the current one first or last.
    void releAbertas(bool ultimo);
    /// The message, the focus on `foco` and the silent stop.
    [[noreturn]] static void recusa(const QString& texto, QWidget* foco = nullptr);

    TADOQuery* query_;
    ColunasConta colunas_;
    QWidget* editorNumero_ = nullptr;
};

/// What differs between TFrmReceber and TFrmPagar.
struct CadastroContas {
    QString nome; ///< form name
    QString caption;
    QString tabela;      ///< "receber"
    QString parte;       ///< "cliente"
    QString juncaoParte; ///< "receber.codcli=cliente.codcli"
    QString baixa;       ///< "conrec"
    QString vencimento;  ///< "venrec"
    QString chave;       ///< "codrec"
    QString tipoPlano;   ///< "Recebimento"
    QString mensagemEdicao;
    QString ajuda;
    struct Opcao {
        QString nome, titulo, coluna;
    };
    QList<Opcao> opcoes; ///< the first is not the default: `opcaoPadrao` is
    int opcaoPadrao = 0;
    struct Coluna {
        QString campo, titulo;
        double fracao;
    };
    QList<Coluna> colunas;
    TADOQuery* query = nullptr;
    TDataSource* source = nullptr;
};

class TFrmCadastroContas : public TForm {
    Q_OBJECT
public:
    TFrmCadastroContas(QWidget* owner, CadastroContas c);

    void Busca();
    void BuscaVencimento();
    void MostraConsulta();

    EntradaContas* Entrada = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QLineEdit* EditBusca = nullptr;
    QCheckBox* ChkAproximada = nullptr;
    QList<QRadioButton*> Radios;
    QLineEdit* EditVencimento = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    QPushButton* BtnSelecionar = nullptr;
    QPushButton* BtnFechar = nullptr;
    QPushButton* BtnAjuda = nullptr;

protected:
    /// Puts the entry on its tab, lists the open accounts and starts a new one: the windows
    /// call it at the end of their constructor.
    void conclui(EntradaContas* entrada);

    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormClose(TCloseAction& action) override;
    void resizeEvent(QResizeEvent* event) override;

    CadastroContas c_;

private:
    bool fechando_ = false;
};

} // namespace zedmar

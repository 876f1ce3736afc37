#pragma once
// The instalment dialogs every sales and purchase document shows: one window, seven members
// that differ only by their policy (the document's header and instalment sets, the plan
// column, the total and the dates, which receivable or payable rows follow the instalments).
//
//   // the closing has written vendavenc and one receivable per instalment, QuVendaVenc open
//   TFrmVencimentoVEN::instance()->ShowModal();
//   // the instalments hold the user's changes, posted; the receivables match them
//
// The dialog never creates or deletes rows: it edits the instalments in place, spreads a
// changed amount over the instalments that follow (the last one takes the remainder, so the
// instalments always add up to the total), carries every edit into the document's
// receivables (payables for the incoming invoice) and refuses to close while an amount is
// out of bounds.

#include "platform/forms/TForm.h"

#include <QPointer>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class TDataSet;
class TDataSource;
class TADOQuery;

namespace zedmar {
class TDBGrid;
class TDBLookupComboBox;

/// Which rows of finance follow the instalments.
enum class SincroniaParcelas { Receber, Pagar, Nenhuma };

/// When the receivable takes the document's cash register.
enum class CaixaDaParcela {
    Sempre,        ///< every row (quick sale, sales order)
    SoQuitada,     ///< not written on an open row (service order, bar order)
    Nunca          ///< never (outgoing invoice)
};

/// What makes one member of the family.
struct PoliticaVencimento {
    QString formulario;     ///< component name of the window
    QString titulo;         ///< "Parcelas" / "Vencimentos"
    QString cabecalho;      ///< header query of TDM ("QuVenda")
    QString parcelas;       ///< instalment data source of TDM ("DsVendaVenc")
    QString colunaPlano;    ///< plan column of the instalment rows ("CODFLU", "CODVEN")
    QString chave;          ///< the header's key column ("CODVEN")
    QString colunaTotal;    ///< the header's total ("VLRVEN")
    QString colunaEmissao;  ///< the date instalments may not fall before
    QString colunaDataPlano; ///< the date plan offsets and the paid-at-issue test count from
    QString colunaCaixa;    ///< the header's cash register column, empty without one
    QString colunaReceber;  ///< origin column of receber (or pagar) the rows are matched by
    /// The receivable's (payable's) NUMREC (NUMPAG) of instalment `n`.
    std::function<QString(TDataSet& cabecalho, int n)> numero;
    /// The total the grid's checks and the re-spread use (the closing check uses colunaTotal).
    std::function<double(TDataSet& cabecalho)> totalEdicao;
    SincroniaParcelas sincronia = SincroniaParcelas::Receber;
    CaixaDaParcela caixa = CaixaDaParcela::Sempre;
    double minimo = 0.10;
    bool botaoGravar = false;       ///< the quick sale's "&Gravar / Fechar (F2)"
    bool dataAntesDoValor = false;  ///< the due date is checked before the amount
    bool planosAtivosNoClique = true; ///< a click on the grid offers only active plans
    bool restauraPlanos = true;     ///< closing gives the plan list every plan again
    bool colunaDuplicata = false;   ///< "Nº Dupl." (NDUPLICATA) after "Parcela"
    bool colunaBanco = true;        ///< "Caixa/Banco"
    bool parcelaEditavel = false;   ///< "Parcela" may be typed
};

/// TDM's plan list (QuFluxoVenda) by description: only the offered plans, or every plan.
void PlanosOferecidos();
void TodosOsPlanos();
/// Waits `ms` while the windows keep painting (the "Gravando..." and "Finalizando..." pauses).
void PausaVisivel(int ms);

const PoliticaVencimento& politicaVencimentoVEN();
const PoliticaVencimento& politicaVencimentoPED();
const PoliticaVencimento& politicaVencimentoPED2();
const PoliticaVencimento& politicaVencimentoORC();
const PoliticaVencimento& politicaVencimentoOS();
const PoliticaVencimento& politicaVencimentoNFS();
const PoliticaVencimento& politicaVencimentoNFE();

class TFrmVencimento : public TForm {
public:
    TFrmVencimento(QWidget* owner, const PoliticaVencimento& politica);

    const PoliticaVencimento& Politica() const { return politica_; }

    /// Carries every instalment into its receivable (payable) row.
    void AtualizaReceber();
    /// What follows an edit of the current instalment (the grid's cell edit, a plan or bank
    /// chosen): the amount and date checks, the re-spread, then the receivable sync.
    void Editado();
    /// The plan of the current instalment was chosen: its due date follows the plan.
    void PlanoAlterado();
    /// A click on the grid: only the offered plans in the plan list.
    void GridClicado();

    /// How long "Gravando..." stays on the save button (tests set 0).
    static int EsperaGravandoMs;

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormCloseQuery(bool& canClose) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

    TDataSet* Cabecalho() const;
    TDataSource* FonteParcelas() const;
    TDataSet* Parcelas() const;
    double Total() const;
    void Espalha(int linha, double total);

    const PoliticaVencimento& politica_;
    TDBGrid* dxDBGrid1 = nullptr;
    TDBLookupComboBox* cbPlano = nullptr;
    TDBLookupComboBox* cbBanco = nullptr;
    QPushButton* cxGravar = nullptr;
    QPushButton* cxFechar = nullptr;
    QLabel* lblDiferenca = nullptr;
    bool parcelaAlterada_ = false;
    bool escalado_ = false;
    bool editando_ = false;
};

#define ZEDMAR_VENCIMENTO_MEMBRO(Nome)                      \
    class TFrmVencimento##Nome : public TFrmVencimento {     \
    public:                                                  \
        explicit TFrmVencimento##Nome(QWidget* owner = nullptr); \
        static TFrmVencimento##Nome* instance();             \
    };

ZEDMAR_VENCIMENTO_MEMBRO(VEN)
ZEDMAR_VENCIMENTO_MEMBRO(PED)
ZEDMAR_VENCIMENTO_MEMBRO(PED2)
ZEDMAR_VENCIMENTO_MEMBRO(ORC)
ZEDMAR_VENCIMENTO_MEMBRO(OS)
ZEDMAR_VENCIMENTO_MEMBRO(NFS)
ZEDMAR_VENCIMENTO_MEMBRO(NFE)

#undef ZEDMAR_VENCIMENTO_MEMBRO

} // namespace zedmar

/*
 * Shows and checks the instalments of a sales document in one window class, TFrmVencimento, whose
 * behaviour comes from a PoliticaVencimento picked per document kind (VEN, PED, PED2, ORC, OS,
 * NFS, NFE). Each policy starts from base() and then changes a few fields. In the window, closing
 * a grid cell editor or choosing a plan or bank runs Editado. Editado checks the value and the
 * date, posts the row, spreads what is left of the total over the later instalments (Espalha), and
 * then rewrites the matching receber or pagar rows (AtualizaReceber). FormCloseQuery reruns a
 * pending edit, checks the sum against the document total, and only then lets the window close.
 */
#include "sales/shared/Vencimento.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Currency.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBGrid.h"
#include "platform/services/Session.h"

#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace zedmar {

// How long FormCloseQuery keeps "Gravando..." on the save button; PausaVisivel returns at once for
// 0 or less, so setting it to 0 removes the wait.
int TFrmVencimento::EsperaGravandoMs = 1500;

namespace {

// The save button's caption, put back by FormShow and after the closing pause.
const QString kGravar = QStringLiteral("&Gravar / Fechar (F2)");
// Shown by FormCloseQuery when the sum or a single instalment is out of bounds; the window then
// stays open.
const QString kIrregular = QStringLiteral("Encontrada uma irregularidade no valor da parcela, recalcule-a.");

/// Amounts of these dialogs go to cents by the plain rounding (ties to even).
double centavos(double valor)
{
    return Arredonda(valor, 2);
}

// Every amount is read through this as currency turned into a double, and is rounded with centavos
// before it is compared or summed.
double valorDe(TField* f)
{
    return f->AsCurrency().toDouble();
}

// Builds the instalment number that AtualizaReceber matches in NUMREC/NUMPAG: the `coluna` value,
// "/", then n. For example CODPED 1234 and n 2 give "1234/2", and with a `sufixo` column holding 5
// they give "1234/2-Mesa:5".
std::function<QString(TDataSet&, int)> numeroPor(const QString& coluna, const QString& sufixo = {})
{
    return [coluna, sufixo](TDataSet& cab, int n) {
        QString s = cab.FieldByName(coluna)->AsString() + u'/' + QString::number(n);
        if (!sufixo.isEmpty())
            s += QStringLiteral("-Mesa:") + cab.FieldByName(sufixo)->AsString();
        return s;
    };
}

// Fields shared by the policies: form name "FrmVencimento"+nome, plan kept in CODVEN, one date
// column used both for the due-date check and for plan dates, cash from CODCAI, and receivables
// matched and numbered by the document key; other fields keep PoliticaVencimento's defaults.
PoliticaVencimento base(const QString& nome, const QString& cab, const QString& parcelas, const QString& chave,
                        const QString& total, const QString& emissao)
{
    PoliticaVencimento p;
    p.formulario = QStringLiteral("FrmVencimento") + nome;
    p.titulo = QStringLiteral("Vencimentos");
    p.cabecalho = cab;
    p.parcelas = parcelas;
    p.colunaPlano = QStringLiteral("CODVEN");
    p.chave = chave;
    p.colunaTotal = total;
    p.colunaEmissao = emissao;
    p.colunaDataPlano = emissao;
    p.colunaCaixa = QStringLiteral("CODCAI");
    p.colunaReceber = chave;
    p.numero = numeroPor(chave);
    return p;
}

} // namespace

// Each policy is a function-local static, built once on first call; the windows hold a reference
// to it, so it must outlive them. VEN stores the plan in CODFLU and is the only policy here with
// the save button, which also changes column widths, skips centring and adds F2/Enter handling.
const PoliticaVencimento& politicaVencimentoVEN()
{
    static const PoliticaVencimento p = [] {
        PoliticaVencimento p = base(QStringLiteral("VEN"), QStringLiteral("QuVenda"), QStringLiteral("DsVendaVenc"),
                                    QStringLiteral("CODVEN"), QStringLiteral("VLRVEN"), QStringLiteral("DATVEN"));
        p.titulo = QStringLiteral("Parcelas");
        p.colunaPlano = QStringLiteral("CODFLU");
        p.botaoGravar = true;
        return p;
    }();
    return p;
}

// PED uses base() unchanged.
const PoliticaVencimento& politicaVencimentoPED()
{
    static const PoliticaVencimento p = base(QStringLiteral("PED"), QStringLiteral("QuPedido"), QStringLiteral("DsPedidoVenc"),
                                             QStringLiteral("CODPED"), QStringLiteral("VLRPED"), QStringLiteral("DATPED"));
    return p;
}

// PED2 numbers its instalments from CODPED plus the "-Mesa:" suffix but finds its receivables
// through CODPED2, and writes the cash only on settled instalments.
const PoliticaVencimento& politicaVencimentoPED2()
{
    static const PoliticaVencimento p = [] {
        PoliticaVencimento p = base(QStringLiteral("PED2"), QStringLiteral("QuPedido2"), QStringLiteral("DsPedidoVenc2"),
                                    QStringLiteral("CODPED"), QStringLiteral("VLRPED"), QStringLiteral("DATPED"));
        p.colunaReceber = QStringLiteral("CODPED2");
        p.numero = numeroPor(QStringLiteral("CODPED"), QStringLiteral("HISTCODQUA"));
        p.caixa = CaixaDaParcela::SoQuitada;
        return p;
    }();
    return p;
}

// ORC writes no receivables and has no cash column and no bank lookup or bank column.
const PoliticaVencimento& politicaVencimentoORC()
{
    static const PoliticaVencimento p = [] {
        PoliticaVencimento p = base(QStringLiteral("ORC"), QStringLiteral("QuOrcamento"), QStringLiteral("DsOrcamentoVenc"),
                                    QStringLiteral("CODORC"), QStringLiteral("VLRORC"), QStringLiteral("DATORC"));
        p.sincronia = SincroniaParcelas::Nenhuma;
        p.colunaCaixa.clear();
        p.colunaBanco = false;
        return p;
    }();
    return p;
}

// OS writes the cash only on settled instalments.
const PoliticaVencimento& politicaVencimentoOS()
{
    static const PoliticaVencimento p = [] {
        PoliticaVencimento p = base(QStringLiteral("OS"), QStringLiteral("QuOS"), QStringLiteral("DsOsVenc"),
                                    QStringLiteral("CODOS"), QStringLiteral("VLROS"), QStringLiteral("DATOS"));
        p.caixa = CaixaDaParcela::SoQuitada;
        return p;
    }();
    return p;
}

// NFS numbers by NUMENFS, checks the date before the value, shows the duplicate column and never
// writes the cash.
const PoliticaVencimento& politicaVencimentoNFS()
{
    static const PoliticaVencimento p = [] {
        PoliticaVencimento p = base(QStringLiteral("NFS"), QStringLiteral("QuNFSaida"), QStringLiteral("DsNFSaidaVenc"),
                                    QStringLiteral("CODNFS"), QStringLiteral("TOTNFS"), QStringLiteral("EMISNFS"));
        p.numero = [](TDataSet& cab, int n) { return cab.FieldByName(QStringLiteral("NUMENFS"))->AsString() + u'/' + QString::number(n); };
        // Without the substitute tax charged on the invoice, the instalments carry the total less it.
        p.totalEdicao = [](TDataSet& cab) {
            // Example: TOTNFS 1000.00 and VSUBNFS 80.00 with CONFCST60 other than "S" give 920.00
            // to spread; with "S" the full 1000.00.
            const double total = valorDe(cab.FieldByName(QStringLiteral("TOTNFS")));
            if (cab.FieldByName(QStringLiteral("CONFCST60"))->AsString() == QLatin1String("S"))
                return total;
            return total - valorDe(cab.FieldByName(QStringLiteral("VSUBNFS")));
        };
        p.caixa = CaixaDaParcela::Nunca;
        p.colunaCaixa.clear();
        p.dataAntesDoValor = true;
        p.colunaDuplicata = true;
        return p;
    }();
    return p;
}

// NFE writes pagar rows, takes plan dates from EMISNFE while the due-date check uses ENTRNFE, and
// refuses instalments under 0.50 at close. It leaves the plan list alone on clicks and at close,
// and lets the Parcela column be typed.
const PoliticaVencimento& politicaVencimentoNFE()
{
    static const PoliticaVencimento p = [] {
        PoliticaVencimento p = base(QStringLiteral("NFE"), QStringLiteral("QuNFEntrada"), QStringLiteral("DsNFEntradaVenc"),
                                    QStringLiteral("CODNFE"), QStringLiteral("TOTNFE"), QStringLiteral("ENTRNFE"));
        p.colunaDataPlano = QStringLiteral("EMISNFE");
        p.numero = [](TDataSet& cab, int n) { return cab.FieldByName(QStringLiteral("NUMENFE"))->AsString() + u'/' + QString::number(n); };
        p.sincronia = SincroniaParcelas::Pagar;
        p.minimo = 0.50;
        p.planosAtivosNoClique = false;
        p.restauraPlanos = false;
        p.parcelaEditavel = true;
        return p;
    }();
    return p;
}

// ------------------------------------------------------------------ the window

TFrmVencimento::TFrmVencimento(QWidget* owner, const PoliticaVencimento& politica)
    : TForm(owner, politica.formulario), politica_(politica)
{
    // Lets FormKeyDown see the keys typed while the grid has the focus.
    KeyPreview = true;
    setCaption(politica.titulo);
    resize(760, 420);

    auto* layout = new QVBoxLayout(this);
    dxDBGrid1 = new TDBGrid(this, QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setOddRowTint(false);
    dxDBGrid1->setDataSource(FonteParcelas());
    layout->addWidget(dxDBGrid1, 1);

    // The plan and the bank of the current instalment are chosen from their lists here: the
    // grid shows their names.
    auto* escolhas = new QGridLayout;
    auto* lblPlano = new QLabel(QStringLiteral("Tipo de Venda:"), this);
    // The plan is written to the policy's plan column of the current instalment and listed from
    // DsFluxoVenda by CODVEN, showing DESVEN.
    cbPlano = new TDBLookupComboBox(this, QStringLiteral("cbPlano"), FonteParcelas(), politica.colunaPlano, DM()->DsFluxoVenda,
        QStringLiteral("CODVEN"), QStringLiteral("DESVEN"));
    escolhas->addWidget(lblPlano, 0, 0);
    escolhas->addWidget(cbPlano, 0, 1);
    // Without a bank column cbBanco is not created; the later `if (cbBanco)` depends on that.
    if (politica.colunaBanco) {
        cbBanco = new TDBLookupComboBox(this, QStringLiteral("cbBanco"), FonteParcelas(), QStringLiteral("CODBAN"), DM()->DsBanco,
            QStringLiteral("CODBAN"), QStringLiteral("NOMBAN"));
        escolhas->addWidget(new QLabel(QStringLiteral("Caixa/Banco:"), this), 0, 2);
        escolhas->addWidget(cbBanco, 0, 3);
    }
    escolhas->setColumnStretch(1, 1);
    escolhas->setColumnStretch(3, 1);
    layout->addLayout(escolhas);

    auto* botoes = new QHBoxLayout;
    lblDiferenca = new QLabel(this);
    lblDiferenca->setObjectName(QStringLiteral("lblDiferenca"));
    botoes->addWidget(lblDiferenca, 1);
    // Both buttons only call Close: the checks and the pause happen in FormCloseQuery.
    if (politica.botaoGravar) {
        cxGravar = new QPushButton(kGravar, this);
        cxGravar->setObjectName(QStringLiteral("cxGravar"));
        cxGravar->setMinimumWidth(200);
        botoes->addWidget(cxGravar);
        bind(cxGravar, &QPushButton::clicked, this, [this] { Close(); });
    }
    cxFechar = new QPushButton(QStringLiteral("Fechar"), this);
    cxFechar->setObjectName(QStringLiteral("cxFechar"));
    botoes->addWidget(cxFechar);
    bind(cxFechar, &QPushButton::clicked, this, [this] { Close(); });
    layout->addLayout(botoes);

    // A cell edit ends when the grid closes its editor: then the checks, spread and sync run.
    bind(dxDBGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { Editado(); });
    bind(dxDBGrid1, &QAbstractItemView::clicked, this, [this] { GridClicado(); });
    // PlanoAlterado runs first so the due date taken from the plan is already in the row when
    // Editado checks and posts it.
    bind(cbPlano, &QComboBox::activated, this, [this] {
        PlanoAlterado();
        Editado();
    });
    if (cbBanco)
        bind(cbBanco, &QComboBox::activated, this, [this] { Editado(); });
}

TDataSet* TFrmVencimento::Cabecalho() const
{
    return DM()->Query(politica_.cabecalho);
}

TDataSource* TFrmVencimento::FonteParcelas() const
{
    return DM()->DataSource(politica_.parcelas);
}

TDataSet* TFrmVencimento::Parcelas() const
{
    return FonteParcelas()->DataSet();
}

// Editado and Espalha spread this amount (the policy's totalEdicao when set), while FormCloseQuery
// checks against colunaTotal directly.
double TFrmVencimento::Total() const
{
    TDataSet* cab = Cabecalho();
    if (politica_.totalEdicao)
        return politica_.totalEdicao(*cab);
    return valorDe(cab->FieldByName(politica_.colunaTotal));
}

void TFrmVencimento::FormShow()
{
    TDataSet* parcelas = Parcelas();
    // An open instalment set of more than 20 rows is closed and reopened before the columns are
    // laid out.
    if (parcelas->Active() && parcelas->RecordCount() > 20) {
        parcelas->Close();
        parcelas->Open();
    }
    QList<TColumn> colunas;
    const bool ven = politica_.botaoGravar;
    // Example: a 760-px window gives w = 690, so Parcela gets 8 % = 55 px unless its title plus
    // "00" is wider, plus 16 px.
    const int w = width() - 70;
    // Fractions of the window, never narrower than the column's own title or a date.
    auto larg = [&](double fracao, const QString& titulo) {
        return qMax(int(w * fracao), fontMetrics().horizontalAdvance(titulo + QStringLiteral("00")) + 16);
    };
    // The last flag is true for the two name columns, which are chosen through the lookups, and
    // for Parcela unless the policy lets it be typed.
    colunas << TColumn{QStringLiteral("NUMVEN"), QStringLiteral("Parcela"), larg(0.08, QStringLiteral("Parcela")), !politica_.parcelaEditavel};
    if (politica_.colunaDuplicata)
        colunas << TColumn{QStringLiteral("NDUPLICATA"), QStringLiteral("Nº Dupl."), larg(0.08, QStringLiteral("Nº Dupl.")), false};
    colunas << TColumn{QStringLiteral("venc"), QStringLiteral("Tipo de Venda"), larg(ven ? 0.3 : 0.32, QString()), true};
    if (politica_.colunaBanco)
        colunas << TColumn{QStringLiteral("banco"), QStringLiteral("Caixa/Banco"),
                           larg(ven ? 0.3 : politica_.colunaDuplicata ? 0.18 : 0.24, QString()), true};
    colunas << TColumn{QStringLiteral("DATVEN"), QStringLiteral("Vencimento"), larg(ven ? 0.1 : 0.13, QStringLiteral("00/00/00000")), false};
    colunas << TColumn{QStringLiteral("VLRVEN"), QStringLiteral("Valor"), larg(ven ? 0.15 : 0.16, QStringLiteral("R$ 00.000,00")), false};
    dxDBGrid1->setColumns(colunas);
    // Scaling to the user's settings happens once per window, though the window may be shown many
    // times.
    if (!escalado_) {
        escalado_ = true;
        ScaleToUser(this);
    }
    if (cxGravar)
        cxGravar->setText(kGravar);
    // Typing in the grid starts an edit only while the window is shown; FormCloseQuery turns this
    // off again.
    FonteParcelas()->setAutoEdit(true);
    parcelaAlterada_ = false;
    dxDBGrid1->setFocus();
}

void TFrmVencimento::FormActivate()
{
    FonteParcelas()->setAutoEdit(true);
    // Windows without the save button are centred on their screen at each activation.
    if (!politica_.botaoGravar && screen()) {
        const QRect tela = screen()->availableGeometry();
        move(tela.center() - rect().center());
    }
}

void TFrmVencimento::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        // Zeroing the key keeps it from reaching the grid after the form has acted on it.
        key = 0;
        Close();
        return;
    }
    if (cxGravar && key == Qt::Key_F2) {
        key = 0;
        cxGravar->click();
        return;
    }
    // The cell editor has the focus while a cell is typed: Enter there ends the edit.
    if (cxGravar && (key == Qt::Key_Return || key == Qt::Key_Enter) && dxDBGrid1->hasFocus()) {
        key = 0;
        cxGravar->setFocus();
    }
}

namespace {

// Rebuilds the shared DM plan query: only plans with ativo="S" when `soOferecidos`, all of them
// otherwise, ordered by desven in both cases.
void abrePlanos(bool soOferecidos)
{
    TADOQuery* planos = DM()->QuFluxoVenda;
    planos->Close();
    planos->SQL.Clear();
    planos->SQL.Add(QStringLiteral("select * from fluxovenda"));
    if (soOferecidos)
        planos->SQL.Add(QStringLiteral("where ativo=\"S\""));
    planos->SQL.Add(QStringLiteral("order by desven"));
    planos->Open();
}

} // namespace

void PlanosOferecidos()
{
    abrePlanos(true);
}

void TodosOsPlanos()
{
    abrePlanos(false);
}

// Keeps painting without user input until `ms` has passed: each round handles pending non-input
// events for up to 50 ms, then sleeps 20 ms. The "Gravando..." caption therefore shows, while
// clicks and keys wait.
void PausaVisivel(int ms)
{
    if (ms <= 0)
        return;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        QThread::msleep(20);
    }
}

void TFrmVencimento::GridClicado()
{
    // Reopens the list with only the offered plans when a cell is clicked, for policies that ask
    // for it.
    if (!politica_.planosAtivosNoClique)
        return;
    TDataSet* parcelas = Parcelas();
    if (parcelas->Editing())
        return; // a reopened plan list would move the lookup under the row being typed
    PlanosOferecidos();
}

// A plan chosen during an edit sets DATVEN to the header's plan date plus the plan's PRAVEN days;
// with PRAVEN 30 the due date lands 30 days after that date. A null plan, an unknown plan or a
// null PRAVEN leave the date as it was.
void TFrmVencimento::PlanoAlterado()
{
    TDataSet* parcelas = Parcelas();
    if (!parcelas->Editing())
        return;
    const QVariant plano = parcelas->FieldByName(politica_.colunaPlano)->Value();
    if (plano.isNull())
        return;
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select PRAVEN from fluxovenda where codven = :plano"));
    q.ParamByName(QStringLiteral("plano")).setValue(plano);
    q.Open();
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("PRAVEN"))->IsNull())
        return;
    const QDate emissao = Cabecalho()->FieldByName(politica_.colunaDataPlano)->AsDate();
    parcelas->FieldByName(QStringLiteral("DATVEN"))->setAsDate(emissao.addDays(q.FieldByName(QStringLiteral("PRAVEN"))->AsInteger()));
}

void TFrmVencimento::Editado()
{
    // Posting, cancelling and message boxes below can close the editor again; the flag makes those
    // nested calls return, and Fim clears it on every exit, including the exception thrown by
    // Abort.
    if (editando_)
        return;
    editando_ = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{editando_};

    TDataSet* parcelas = Parcelas();
    if (parcelas->Editing()) {
        const double total = Total();
        TField* valor = parcelas->FieldByName(QStringLiteral("VLRVEN"));
        // Only a change to an existing row counts; a value typed in an inserted row is not spread.
        const bool valorMudou = parcelas->State() == dsEdit && valor->Value() != valor->OldValue();
        if (valorMudou) {
            // The last instalment takes what the others leave: its amount is never typed.
            if (parcelas->RecNo() == parcelas->RecordCount()) {
                ShowMessage(QStringLiteral("Não é permitida alteração do valor desta parcela"));
                parcelas->Cancel();
                AtualizaReceber();
                return;
            }
            // Stays set until the row is posted and spread, or until a check cancels the edit.
            parcelaAlterada_ = true;
        }
        const double v = valorDe(valor);
        const QDate vencimento = parcelas->FieldByName(QStringLiteral("DATVEN"))->AsDate();
        const QDate emissao = Cabecalho()->FieldByName(politica_.colunaEmissao)->AsDate();
        auto confereValor = [&] {
            // A single instalment must equal the total to the cent; otherwise the edit is
            // cancelled without a message and nothing is posted. The 1.0 + form lets qFuzzyCompare
            // compare amounts near zero.
            if (parcelas->RecordCount() == 1 && !qFuzzyCompare(1.0 + centavos(v), 1.0 + centavos(total))) {
                parcelas->Cancel();
                parcelaAlterada_ = false;
                return false;
            }
            // Abort leaves Editado here, so neither Post nor AtualizaReceber runs for this edit.
            if (centavos(v) > centavos(total)) {
                ShowMessage(QStringLiteral("O valor da parcela é maior que o total da venda."));
                parcelas->Cancel();
                parcelaAlterada_ = false;
                Abort();
            }
            return true;
        };
        auto confereData = [&] {
            // Only checked when both dates are valid; an empty date passes.
            if (emissao.isValid() && vencimento.isValid() && emissao > vencimento) {
                ShowMessage(QStringLiteral("Data de vencimento menor que da emissão."));
                parcelas->Cancel();
                parcelaAlterada_ = false;
                Abort();
            }
        };
        bool segue = true;
        // With the date first, a bad date is reported even when the value would also fail;
        // otherwise the date is checked only after the value passes.
        if (politica_.dataAntesDoValor) {
            confereData();
            segue = confereValor();
        } else {
            segue = confereValor();
            if (segue)
                confereData();
        }
        if (segue) {
            parcelas->Post();
            if (parcelaAlterada_) {
                parcelaAlterada_ = false;
                // Spreads from the posted row, whose RecNo is the instalment just typed.
                Espalha(parcelas->RecNo(), total);
            }
        }
    }
    // Runs even when no row was being edited, so each closed editor rewrites the receivables.
    AtualizaReceber();
}

// Sums instalments 1..linha as they stand and splits the rest of `total` over the later ones.
// Example: total 100.00, three instalments, first typed 0.00: rest 100.00, shares 33.33 and 33.33,
// and the last gets 100.00 − 66.66 = 33.34. Editing the last row spreads nothing.
void TFrmVencimento::Espalha(int linha, double total)
{
    TDataSet* parcelas = Parcelas();
    const int n = parcelas->RecordCount();
    const int seguintes = n - linha;
    if (seguintes <= 0)
        return;
    // The grid is not repainted at each row move; controls are re-enabled before an error is
    // rethrown.
    parcelas->DisableControls();
    try {
        double soma = 0;
        parcelas->First();
        for (int i = 1; i <= linha && !parcelas->Eof(); ++i, parcelas->Next())
            soma = centavos(soma + valorDe(parcelas->FieldByName(QStringLiteral("VLRVEN"))));
        const double resto = centavos(total - soma);
        // Equal shares in cents, the last instalment taking the remainder so the total is kept.
        const double parte = seguintes == 1 ? resto : centavos(resto / seguintes);
        double dado = 0;
        for (int k = 1; k <= seguintes && !parcelas->Eof(); ++k, parcelas->Next()) {
            const double v = k == seguintes ? centavos(resto - dado) : parte;
            dado = centavos(dado + v);
            parcelas->Edit();
            parcelas->FieldByName(QStringLiteral("VLRVEN"))->setAsCurrency(Currency::fromDouble(v));
            parcelas->Post();
        }
        // Puts the cursor back on the edited row.
        parcelas->setRecNo(linha);
    } catch (...) {
        parcelas->EnableControls();
        throw;
    }
    parcelas->EnableControls();
}

// Updates, within one transaction, the existing receber or pagar row of every instalment, matched
// by document key and number. An instalment without such a row is skipped by the update and no row
// is inserted. Commit comes only after every row is written.
void TFrmVencimento::AtualizaReceber()
{
    if (politica_.sincronia == SincroniaParcelas::Nenhuma)
        return;
    TDataSet* parcelas = Parcelas();
    if (!parcelas->Active() || parcelas->IsEmpty())
        return;
    TDataSet* cab = Cabecalho();
    TADOConnection& conn = *DM()->Connect;
    const QVariant documento = cab->FieldByName(politica_.chave)->Value();
    const QDate emissao = cab->FieldByName(politica_.colunaDataPlano)->AsDate();
    // Null when the policy has no cash column; such instalments then write a null CODCAI.
    const QVariant caixaDoc = politica_.colunaCaixa.isEmpty() ? QVariant() : cab->FieldByName(politica_.colunaCaixa)->Value();

    TADOQuery plano(nullptr, &conn);
    plano.SQL.Add(QStringLiteral("select * from fluxovenda where codven = :plano"));

    // The loop walks every row; the bookmark brings the cursor back to the instalment the user was
    // on.
    const TDataSet::TBookmark marca = parcelas->GetBookmark();
    parcelas->DisableControls();
    try {
        TransactionGuard guarda(conn);
        for (parcelas->First(); !parcelas->Eof(); parcelas->Next()) {
            const int n = parcelas->FieldByName(QStringLiteral("NUMVEN"))->AsInteger();
            const double valor = centavos(valorDe(parcelas->FieldByName(QStringLiteral("VLRVEN"))));
            const QDate vencimento = parcelas->FieldByName(QStringLiteral("DATVEN"))->AsDate();
            const QVariant codban = parcelas->FieldByName(QStringLiteral("CODBAN"))->Value();
            plano.Close();
            plano.ParamByName(QStringLiteral("plano")).setValue(parcelas->FieldByName(politica_.colunaPlano)->Value());
            plano.Open();
            const bool temPlano = !plano.IsEmpty();
            auto col = [&](const char* c) { return temPlano ? plano.FieldByName(QLatin1String(c))->Value() : QVariant(); };
            const QString descricao = temPlano ? plano.FieldByName(QStringLiteral("DESVEN"))->AsString() : QString();
            // An immediate plan: found, with PRAVEN present and equal to 0; a null PRAVEN does not
            // count.
            const bool pravenZero = temPlano && !plano.FieldByName(QStringLiteral("PRAVEN"))->IsNull()
                                    && plano.FieldByName(QStringLiteral("PRAVEN"))->AsInteger() == 0;
            // Example: CODBAN 5 writes cash 0, while a null CODBAN or CODBAN 1 writes the
            // document's own cash.
            const QVariant caixa = codban.isNull() || codban.toInt() < 2 ? caixaDoc : QVariant(0);
            const QString numero = politica_.numero(*cab, n);

            QVariantMap p{{QStringLiteral("doc"), documento},
                          {QStringLiteral("num"), numero},
                          {QStringLiteral("tip"), descricao},
                          {QStringLiteral("valor"), QVariant::fromValue(Currency::fromDouble(valor))},
                          {QStringLiteral("ban"), codban},
                          {QStringLiteral("ven"), vencimento}};
            QString sql;
            if (politica_.sincronia == SincroniaParcelas::Pagar) {
                // Paid only with an immediate plan whose own NUMVEN is 1 and a due date equal to
                // the header date. Paid rows get CONPAG "S" and PAGAGO on the due date; the others
                // get "N" and a null date typed as QDate.
                const bool pago = pravenZero && col("NUMVEN").toInt() == 1 && vencimento == emissao;
                p.insert(QStringLiteral("cai"), caixa);
                p.insert(QStringLiteral("con"), pago ? QStringLiteral("S") : QStringLiteral("N"));
                p.insert(QStringLiteral("quando"), pago ? QVariant(vencimento) : QVariant(QMetaType(QMetaType::QDate)));
                sql = QStringLiteral("update pagar set CODCAI=:cai, TIPPAG=:tip, VLRPAG=:valor, VLRAGO=:valor, CODBAN=:ban,"
                                     " VENPAG=:ven, CONPAG=:con, PAGAGO=:quando where %1=:doc and NUMPAG=:num")
                          .arg(politica_.colunaReceber);
            } else {
                bool quitada = true;
                QVariant quando;
                // Settled on the due date when the plan is immediate and due that day, else on the
                // header date when the plan's BAIXA is "X"; otherwise open, with a null RECMEN.
                if (pravenZero && vencimento == emissao)
                    quando = vencimento;
                else if (col("BAIXA").toString() == QLatin1String("X"))
                    quando = emissao;
                else
                    quitada = false;
                p.insert(QStringLiteral("con"), quitada ? QStringLiteral("S") : QStringLiteral("N"));
                p.insert(QStringLiteral("quando"), quitada ? quando : QVariant(QMetaType(QMetaType::QDate)));
                p.insert(QStringLiteral("juros"), col("JUROS"));
                p.insert(QStringLiteral("jurosdia"), col("JUROSDIA"));
                // Sempre writes CODCAI on every row, SoQuitada only on settled ones, and Nunca
                // never, so then the stored CODCAI is left as it was.
                const bool comCaixa = politica_.caixa == CaixaDaParcela::Sempre
                                      || (politica_.caixa == CaixaDaParcela::SoQuitada && quitada);
                if (comCaixa)
                    p.insert(QStringLiteral("cai"), caixa);
                // %1 becomes the CODCAI assignment or nothing, and %2 is the policy's receivables
                // key column; VLRREC and VLRMEN both get the instalment value.
                sql = QStringLiteral("update receber set %1TIPREC=:tip, VLRREC=:valor, VLRMEN=:valor, CODBAN=:ban,"
                                     " JUROS=:juros, JUROSDIA=:jurosdia, VENREC=:ven, CONREC=:con, RECMEN=:quando"
                                     " where %2=:doc and NUMREC=:num")
                          .arg(comCaixa ? QStringLiteral("CODCAI=:cai, ") : QString(), politica_.colunaReceber);
            }
            TParameters params;
            for (auto it = p.cbegin(); it != p.cend(); ++it)
                params.CreateParameter(it.key()).setValue(it.value());
            conn.Execute(sql, params);
        }
        guarda.commit();
    } catch (...) {
        // On any error the cursor and the grid are restored before the error goes on.
        parcelas->GotoBookmark(marca);
        parcelas->EnableControls();
        throw;
    }
    parcelas->GotoBookmark(marca);
    parcelas->EnableControls();
}

void TFrmVencimento::FormCloseQuery(bool& canClose)
{
    TDataSet* parcelas = Parcelas();
    if (!parcelas->Active())
        return;
    if (parcelas->Editing()) {
        // A pending edit goes through the grid's checks; a refused one keeps the dialog open.
        if (guarded([this] { Editado(); }) != HandlerOutcome::Completed) {
            canClose = false;
            return;
        }
        if (parcelas->Editing())
            parcelas->Post();
    }
    if (!parcelas->IsEmpty()) {
        // Tolerance of 1.00 above the header total: with a total of 500.00, a sum of 500.80 passes
        // and 501.01 is refused; the check uses colunaTotal even for NFS.
        const double total = centavos(valorDe(Cabecalho()->FieldByName(politica_.colunaTotal)));
        const double limite = centavos(total + 1.00);
        double soma = 0;
        const TDataSet::TBookmark marca = parcelas->GetBookmark();
        QList<double> valores;
        for (parcelas->First(); !parcelas->Eof(); parcelas->Next()) {
            const double v = centavos(valorDe(parcelas->FieldByName(QStringLiteral("VLRVEN"))));
            valores << v;
            soma = centavos(soma + v);
        }
        parcelas->GotoBookmark(marca);
        for (double v : valores) {
            // The sum test repeats for each value but can only fail on the first; the tiny margin
            // lets an instalment of exactly the minimum pass despite rounding.
            if (soma > limite || v > limite || v < politica_.minimo - 0.000001) {
                ShowMessage(kIrregular);
                canClose = false;
                return;
            }
        }
    }
    // Puts back the full plan list, so inactive plans shown on other rows keep their names.
    if (politica_.restauraPlanos)
        TodosOsPlanos();
    FonteParcelas()->setAutoEdit(false);
    // The caption is painted during the pause, then restored for the next showing.
    if (cxGravar) {
        cxGravar->setText(QStringLiteral("Gravando..."));
        PausaVisivel(EsperaGravandoMs);
        cxGravar->setText(kGravar);
    }
}

// ------------------------------------------------------------------ the seven members

#define ZEDMAR_VENCIMENTO_MEMBRO(Nome)                                                        \
    TFrmVencimento##Nome::TFrmVencimento##Nome(QWidget* owner)                                \
        : TFrmVencimento(owner, politicaVencimento##Nome()) {}                                \
    TFrmVencimento##Nome* TFrmVencimento##Nome::instance()                                    \
    {                                                                                         \
        static QPointer<TFrmVencimento##Nome> form;                                           \
        if (!form)                                                                            \
            form = new TFrmVencimento##Nome();                                                \
        return form;                                                                          \
    }

// Each member class's constructor passes its policy, and instance() keeps one window per kind in a
// static QPointer. That window is created without an owner on the first call and created again
// after the previous one has been deleted.
ZEDMAR_VENCIMENTO_MEMBRO(VEN)
ZEDMAR_VENCIMENTO_MEMBRO(PED)
ZEDMAR_VENCIMENTO_MEMBRO(PED2)
ZEDMAR_VENCIMENTO_MEMBRO(ORC)
ZEDMAR_VENCIMENTO_MEMBRO(OS)
ZEDMAR_VENCIMENTO_MEMBRO(NFS)
ZEDMAR_VENCIMENTO_MEMBRO(NFE)

#undef ZEDMAR_VENCIMENTO_MEMBRO

} // namespace zedmar

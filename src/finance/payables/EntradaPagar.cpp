/*
 * Edits one payable, the current row of DM()->QuPagar, through data-bound widgets laid out in two
 * columns under the navigator, and handles the attached document kept in the attachments folder.
 * Field changes, typed amounts and the two addition/discount spinners feed each other through
 * mudouCampo, valorDigitado, percentualMudou and acrescimoMudou, and the shared ajustando_ flag
 * stops one update from firing the others. Grava checks permissions and the link to an incoming
 * invoice, fills defaults and then either splits the payable into instalments or posts it.
 * AtualizaStatus refreshes the navigator title, the attachment button, the spinners and the
 * account labels after each move, change or save.
 */
#include "finance/payables/EntradaPagar.h"

#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "platform/services/Session.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "platform/core/Clock.h"
#include "platform/core/DecimalText.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"
#include "platform/os/SystemServices.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace zedmar {

using namespace financas;

namespace {

// Every method works on this one query's current row, so a move of its cursor elsewhere changes
// what every helper reads and writes.
TADOQuery* qp() { return DM()->QuPagar; }
TField* campo(const char* nome) { return qp()->FieldByName(QLatin1String(nome)); }

// Base folder of kept copies, passed through ProgramHome::resolve before any file access.
const QString kPastaAnexos = QStringLiteral("c:\\Zedmar\\Anexos\\");

// Refusal text naming the payable's NUMPAG; `vinculo` supplies the participle that fits the
// sentence ("vinculado" when saving, "vinculada" when deleting).
QString mensagemNota(const char* vinculo)
{
    return QStringLiteral("Operação não permitida.\r\nExiste uma Nota de Entrada (Código: ") + campo("NUMPAG")->AsString() + QStringLiteral(") ") + QLatin1String(vinculo) + QStringLiteral(" a esta conta.");
}

/// The plain file name of a stored path of either kind of separator; empty when it is no plain
/// name ("..", nothing after the last separator).
QString nomeDoArquivo(const QString& caminho)
{
    // Cuts after whichever separator comes last; with neither present lastIndexOf gives -1 for
    // both, so the whole string is kept. Example: "a/b\\c.txt" gives "c.txt", while "a\\" gives ""
    // and is rejected below.
    const QString nome = caminho.mid(std::max(caminho.lastIndexOf(u'\\'), caminho.lastIndexOf(u'/')) + 1);
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        return {};
    return nome;
}

} // namespace

EntradaPagar::EntradaPagar(QWidget* parent, bool daLista)
    : EntradaContas(parent, qp(),
                    {QStringLiteral("pagar"), QStringLiteral("codpag"), QStringLiteral("numpag"), QStringLiteral("codfor"), QStringLiteral("conpag")}),
      daLista_(daLista)
{
    setObjectName(QStringLiteral("EntradaPagar"));
    TDataSource* ds = DM()->DsPagar;
    // Builds a lookup bound to field `nome` of DsPagar, listing `mostra` from `lista` and storing
    // its `chave`.
    auto lookup = [&](const char* nome, TDataSource* lista, const char* chave, const char* mostra) {
        auto* l = new TDBLookupComboBox(this, QStringLiteral("DBLookup") + QLatin1String(nome));
        l->setDataSource(ds);
        l->setDataField(QLatin1String(nome));
        l->setListSource(lista);
        l->setKeyField(QLatin1String(chave));
        l->setListField(QLatin1String(mostra));
        return l;
    };
    DBEditCODPAG = campoEditavel(ds, "CODPAG");
    DBEditCODPAG->setReadOnly(true);
    DBEditEMIPAG = campoEditavel(ds, "EMIPAG");
    DBLookupCODFOR = lookup("CODFOR", DM()->DsFornecedor, "CODFOR", "FANFOR");
    BtnConsultaFornecedor = botao(this, QStringLiteral("BtnConsultaFornecedor"), QStringLiteral("Consulta Fornecedor"));
    DBEditNUMPAG = campoEditavel(ds, "NUMPAG");
    // The base class is given the document-number editor as its own number editor.
    editorNumero_ = DBEditNUMPAG;
    DBEditTIPPAG = campoEditavel(ds, "TIPPAG");
    DBLookupCODPLA = lookup("CODPLA", DM()->DsPlano, "CODPLA", "DESPLA");
    BtnConsultaPlano = botao(this, QStringLiteral("BtnConsultaPlano"), QStringLiteral("Consulta Plano de Conta"));
    DBEditVENPAG = campoEditavel(ds, "VENPAG");
    DBMemoOBSPAG = new TDBMemo(this, QStringLiteral("DBMemoOBSPAG"));
    DBMemoOBSPAG->setDataSource(ds);
    DBMemoOBSPAG->setDataField(QStringLiteral("OBSPAG"));
    DBMemoOBSPAG->setMaximumHeight(70);
    DBEditVLRPAG = campoEditavel(ds, "VLRPAG");
    DBEditVLRPAG->setMaxLength(20);
    DBEditVLRAGO = campoEditavel(ds, "VLRAGO");
    DBEditVLRAGO->setReadOnly(true);
    SpinPercentual = new QDoubleSpinBox(this);
    SpinPercentual->setObjectName(QStringLiteral("SpinPercentual"));
    // The lower bound of -100 allows at most a full discount; positive values are additions.
    SpinPercentual->setRange(-100, 100000);
    SpinPercentual->setDecimals(2);
    SpinPercentual->setPrefix(QStringLiteral("% "));
    SpinAcrescimo = new QDoubleSpinBox(this);
    SpinAcrescimo->setObjectName(QStringLiteral("SpinAcrescimo"));
    SpinAcrescimo->setRange(-99999999999.0, 99999999999.0);
    SpinAcrescimo->setDecimals(2);
    // Amounts with the decimal comma, as every other field shows them.
    for (QDoubleSpinBox* spin : {SpinPercentual, SpinAcrescimo})
        spin->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    SpinParcelas = new QSpinBox(this);
    SpinParcelas->setObjectName(QStringLiteral("SpinParcelas"));
    // One means no split; Grava only offers instalments above one.
    SpinParcelas->setRange(1, 100);
    DBLookupCODBAN = lookup("CODBAN", DM()->DsBanco, "CODBAN", "NOMBAN");
    LblAgencia = new QLabel(this);
    LblAgencia->setObjectName(QStringLiteral("LblAgencia"));
    LblConta = new QLabel(this);
    LblConta->setObjectName(QStringLiteral("LblConta"));
    DBEditCHEPAG = campoEditavel(ds, "CHEPAG");
    DBEditVENCHE = campoEditavel(ds, "VENCHE");
    DBCheckBoxCONPAG = new TDBCheckBox(this, QStringLiteral("DBCheckBoxCONPAG"));
    DBCheckBoxCONPAG->setText(QStringLiteral("Baixa"));
    DBCheckBoxCONPAG->setDataSource(ds);
    DBCheckBoxCONPAG->setDataField(QStringLiteral("CONPAG"));
    DBEditPAGAGO = campoEditavel(ds, "PAGAGO");
    BtnAnexar = botao(this, QStringLiteral("BtnAnexar"), QStringLiteral("Anexar Doc."));
    BtnRemoverAnexo = botao(this, QStringLiteral("BtnRemoverAnexo"), QStringLiteral("Remover Anexo"));

    auto linha = [&](std::initializer_list<QWidget*> ws) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : ws)
            h->addWidget(w);
        h->addStretch(1);
        return h;
    };
    for (QWidget* w : {static_cast<QWidget*>(DBEditCODPAG), static_cast<QWidget*>(DBEditEMIPAG),
                       static_cast<QWidget*>(DBEditVENPAG), static_cast<QWidget*>(DBEditVLRPAG),
                       static_cast<QWidget*>(DBEditVLRAGO), static_cast<QWidget*>(DBEditVENCHE),
                       static_cast<QWidget*>(DBEditPAGAGO), static_cast<QWidget*>(DBEditCHEPAG)})
        w->setMaximumWidth(160);
    DBLookupCODFOR->setMinimumWidth(320);
    DBLookupCODPLA->setMinimumWidth(320);
    DBEditNUMPAG->setMaximumWidth(320);
    DBEditTIPPAG->setMaximumWidth(320);
    auto* esquerda = new QFormLayout;
    esquerda->addRow(QStringLiteral("Código:"), DBEditCODPAG);
    esquerda->addRow(QStringLiteral("Emissão:"), DBEditEMIPAG);
    esquerda->addRow(QStringLiteral("Fornecedor:"), linha({DBLookupCODFOR, BtnConsultaFornecedor}));
    esquerda->addRow(QStringLiteral("Nº do Doc:"), DBEditNUMPAG);
    esquerda->addRow(QStringLiteral("Tipo do Doc:"), DBEditTIPPAG);
    esquerda->addRow(QStringLiteral("Plano de Contas:"), linha({DBLookupCODPLA, BtnConsultaPlano}));
    esquerda->addRow(QStringLiteral("Vencimento:"), DBEditVENPAG);
    esquerda->addRow(QStringLiteral("Observação:"), DBMemoOBSPAG);
    auto* direita = new QFormLayout;
    direita->addRow(QStringLiteral("Valor:"), DBEditVLRPAG);
    direita->addRow(QStringLiteral("V. Bruto:"), DBEditVLRAGO);
    direita->addRow(QStringLiteral("Acrésc./Desc:"), linha({SpinPercentual, SpinAcrescimo}));
    direita->addRow(QStringLiteral("Gerar Parcelas (Nº):"), SpinParcelas);
    direita->addRow(QStringLiteral("Caixa/Banco:"), DBLookupCODBAN);
    direita->addRow(QStringLiteral("Agência / Conta:"), linha({LblAgencia, LblConta}));
    direita->addRow(QStringLiteral("Nº do Cheque:"), DBEditCHEPAG);
    direita->addRow(QStringLiteral("Pré-Datado /p:"), DBEditVENCHE);
    direita->addRow(DBCheckBoxCONPAG);
    direita->addRow(QStringLiteral("Pago em:"), DBEditPAGAGO);
    direita->addRow(linha({BtnAnexar, BtnRemoverAnexo}));
    auto* colunas = new QHBoxLayout;
    colunas->addLayout(esquerda, 3);
    colunas->addSpacing(24);
    colunas->addLayout(direita, 2);

    criaNavegador(ds);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxNavegador);
    layout->addLayout(colunas);
    layout->addStretch(1);

    // Moves and data changes refresh the status; field changes run the date rule of mudouCampo.
    bind(ds, &TDataSource::recordMoved, this, [this] { AtualizaStatus(); });
    bind(ds, &TDataSource::dataChanged, this, [this] { AtualizaStatus(); });
    bind(ds, &TDataSource::recordChanged, this, [this](TField* f) { mudouCampo(f); });
    // Only textEdited is bound, so the amount handler runs on user typing and not when the field
    // is filled by code.
    bind(DBEditVLRPAG, &QLineEdit::textEdited, this, [this](const QString& t) { valorDigitado(t); });
    bind(SpinPercentual, &QDoubleSpinBox::valueChanged, this, [this](double p) { percentualMudou(p); });
    bind(SpinAcrescimo, &QDoubleSpinBox::valueChanged, this, [this](double a) { acrescimoMudou(a); });
    bind(BtnAnexar, &QPushButton::clicked, this, [this] { AnexarClick(); });
    bind(BtnRemoverAnexo, &QPushButton::clicked, this, [this] { RemoverAnexoClick(); });
    // With a supplier chosen, QuFornecedor is reopened on that one row before the suppliers menu
    // item is clicked; without one the menu opens on whatever the query already holds.
    bind(BtnConsultaFornecedor, &QPushButton::clicked, this, [] {
        const QVariant fornecedor = campo("CODFOR")->Value();
        if (!fornecedor.isNull())
            reabre(DM()->QuFornecedor, {QStringLiteral("select * from fornecedor"), QStringLiteral("where codfor = :c")},
                   {{QStringLiteral("c"), fornecedor}});
        FrmPrincipal()->MenuItem(QStringLiteral("Fornecedores1"))->Click();
    });
    bind(BtnConsultaPlano, &QPushButton::clicked, this,
         [] { FrmPrincipal()->MenuItem(QStringLiteral("PlanodeContas1"))->Click(); });
    // Fills the title, the attachment button and the labels for the starting row.
    AtualizaStatus();
}

EntradaPagar::~EntradaPagar() = default;

void EntradaPagar::AtualizaStatus()
{
    GroupBoxNavegador->setTitle(TDBNavigator::TextoRegistro(qp()));
    // Either the original path or the kept copy's path marks the payable as having an attachment.
    const bool anexo = qp()->Active() && !qp()->IsEmpty()
                       && (!campo("ANEXO1")->AsString().isEmpty() || !campo("ANEXO1BK")->AsString().isEmpty());
    BtnAnexar->setText(anexo ? QStringLiteral("Anexado") : QStringLiteral("Anexar Doc."));
    BtnAnexar->setStyleSheet(anexo ? QStringLiteral("font-weight: bold") : QString());
    mostraAdicional();
    TADOQuery* b = DM()->QuBanco;
    // No bank code is read from a closed or empty payables query, and the labels stay blank then.
    const QVariant banco = qp()->Active() && !qp()->IsEmpty() ? campo("CODBAN")->Value() : QVariant();
    // Locate moves QuBanco's current row to the payable's account as a side effect; when it is not
    // found both labels are cleared.
    const bool achou = !banco.isNull() && b->Active() && b->Locate(QStringLiteral("CODBAN"), banco, {});
    LblAgencia->setText(achou ? b->FieldByName(QStringLiteral("AGEBAN"))->AsString() : QString());
    LblConta->setText(achou ? b->FieldByName(QStringLiteral("CONBAN"))->AsString() : QString());
}

void EntradaPagar::mostraAdicional()
{
    // Skipped while another handler is writing, so loading the stored values into the spinners
    // cannot override values that handler is setting.
    if (ajustando_ || !qp()->Active() || qp()->IsEmpty())
        return;
    ajustando_ = true;
    SpinPercentual->setValue(campo("DESCPORCPAG")->AsFloat());
    SpinAcrescimo->setValue(campo("DESCVALORPAG")->AsFloat());
    ajustando_ = false;
}

void EntradaPagar::mudouCampo(TField* f)
{
    // The due date and paid rules apply only to a new payable, and never to writes made by the
    // code itself.
    if (!f || qp()->State() != dsInsert || ajustando_)
        return;
    ajustando_ = true;
    struct Fim {
        bool& b;
        // Clears the flag on every exit, the early return included.
        ~Fim() { b = false; }
    } fim{ajustando_};
    // An issue date change first copies itself into the due date and then falls through to the due
    // date rule below.
    if (f->FieldName().compare(QLatin1String("EMIPAG"), Qt::CaseInsensitive) == 0) {
        campo("VENPAG")->setValue(f->Value());
        f = campo("VENPAG");
    }
    if (f->FieldName().compare(QLatin1String("VENPAG"), Qt::CaseInsensitive) == 0) {
        const QDate emissao = campo("EMIPAG")->AsDate();
        const QDate vencimento = campo("VENPAG")->AsDate();
        if (!emissao.isValid() || !vencimento.isValid())
            return;
        // Due later is owed; due on the issue date is already paid.
        if (emissao < vencimento) {
            campo("CONPAG")->setValue(QStringLiteral("N"));
            campo("PAGAGO")->Clear();
        } else if (emissao == vencimento) {
            campo("CONPAG")->setValue(QStringLiteral("S"));
            campo("PAGAGO")->setValue(vencimento);
        }
    }
}

void EntradaPagar::valorDigitado(const QString& texto)
{
    if (!Editando())
        return;
    // plainDecimal turns the typed text into a number string; an empty result leaves the gross
    // amount untouched.
    const QString valor = plainDecimal(texto);
    ajustando_ = true;
    // A payable linked to an invoice keeps its gross amount; only a free payable takes the typed
    // value as gross.
    if (!valor.isEmpty() && campo("CODNFE")->IsNull())
        campo("VLRAGO")->setValue(valor.toDouble());
    // Any typed amount resets the addition or discount to zero in both the fields and the
    // spinners.
    campo("DESCPORCPAG")->setValue(0);
    campo("DESCVALORPAG")->setValue(0);
    SpinPercentual->setValue(0);
    SpinAcrescimo->setValue(0);
    ajustando_ = false;
}

void EntradaPagar::percentualMudou(double p)
{
    // Only a change typed in the focused spinner counts; values set by code return here.
    if (ajustando_ || !SpinPercentual->hasFocus())
        return;
    if (!Editando())
        qp()->Edit();
    const double bruto = campo("VLRAGO")->AsFloat();
    ajustando_ = true;
    campo("DESCPORCPAG")->setValue(Arredonda(p, 2));
    // Example: p = 10 on a gross of 200 gives DESCVALORPAG 20.00 and VLRPAG 220.00.
    campo("DESCVALORPAG")->setValue(abntRound(p / 100.0 * bruto, 2));
    campo("VLRPAG")->setValue(abntRound(p / 100.0 * bruto + bruto, 2));
    // Reflected in the other spinner with ajustando_ still set, so acrescimoMudou returns at once.
    SpinAcrescimo->setValue(campo("DESCVALORPAG")->AsFloat());
    ajustando_ = false;
}

void EntradaPagar::acrescimoMudou(double a)
{
    if (ajustando_ || !SpinAcrescimo->hasFocus())
        return;
    if (!Editando())
        qp()->Edit();
    const double bruto = campo("VLRAGO")->AsFloat();
    ajustando_ = true;
    campo("DESCVALORPAG")->setValue(Arredonda(a, 2));
    campo("VLRPAG")->setValue(abntRound(a + bruto, 2));
    // Without a gross amount there is no percent of it.
    const double percentual = bruto == 0 ? 0.0 : abntRound(((a + bruto) / bruto - 1) * 100, 3);
    campo("DESCPORCPAG")->setValue(Arredonda(percentual, 2));
    SpinPercentual->setValue(campo("DESCPORCPAG")->AsFloat());
    ajustando_ = false;
}

void EntradaPagar::Novo()
{
    // A pending edit is saved before the new row is appended.
    if (Editando())
        Grava();
    qp()->Append();
    // Set while the defaults are written, so mudouCampo does not rerun the date rule on them.
    ajustando_ = true;
    campo("CODBAN")->setValue(1);
    campo("CODPLA")->setValue(6);
    // proximoNumero supplies the next document number.
    campo("NUMPAG")->setValue(proximoNumero());
    campo("CONPAG")->setValue(QStringLiteral("S"));
    campo("PAGAGO")->setValue(Clock::today());
    campo("EMIPAG")->setValue(Clock::today());
    campo("VENPAG")->setValue(Clock::today());
    ajustando_ = false;
    SpinParcelas->setValue(1);
    DBEditEMIPAG->setFocus();
    AtualizaStatus();
}

void EntradaPagar::Grava()
{
    if (!Editando())
        return;
    // Pushes the text still in the editors into the fields before any check reads them.
    DM()->DsPagar->notifyUpdateData();
    // Only an existing row in edit needs the change permission; a new row in insert is not checked
    // here.
    const bool existente = qp()->State() == dsEdit;
    if (existente && !Session::current().allows(QStringLiteral("CONTAPAGAR2"))) {
        qp()->Cancel();
        recusa(QStringLiteral("Usuário sem permissão para alteração."));
    }
    // An incoming invoice's payable changes its amount only through an addition or discount.
    if (existente && !campo("CODNFE")->IsNull()
        && Arredonda(campo("VLRPAG")->AsFloat(), 2) != Arredonda(campo("VLRAGO")->AsFloat(), 2)
        && campo("DESCVALORPAG")->AsFloat() == 0) {
        const QString mensagem = mensagemNota("vinculado");
        qp()->Cancel();
        recusa(mensagem);
    }
    if (campo("CODFOR")->IsNull())
        recusa(QStringLiteral("É necessário informar o Fornecedor!"), DBLookupCODFOR);
    if (campo("CODPLA")->IsNull())
        recusa(QStringLiteral("É necessário informar o Plano de Conta!"), DBLookupCODPLA);
    // Above one instalment, and only after the user agrees, the row goes to divide and is not
    // posted here.
    if (SpinParcelas->value() > 1
        && MessageBox(QStringLiteral(" Gerar Parcelas ? "), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes) {
        divide(SpinParcelas->value());
        return;
    }
    // Held while the defaults below are filled in, so mudouCampo does not react to them.
    ajustando_ = true;
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{ajustando_};
    if (campo("EMIPAG")->IsNull())
        campo("EMIPAG")->setValue(Clock::today());
    if (campo("VENPAG")->IsNull())
        campo("VENPAG")->setValue(campo("EMIPAG")->Value());
    if (campo("VLRAGO")->IsNull())
        campo("VLRAGO")->setValue(campo("VLRPAG")->Value());
    if (campo("CODBAN")->IsNull())
        campo("CODBAN")->setValue(1);
    // A paid payable gets a paid date (the issue date when missing), the current time and the
    // register code that estado_ gives for its account. Any value other than "S" is stored as "N"
    // with no paid date.
    if (campo("CONPAG")->AsString() == QLatin1String("S")) {
        if (campo("PAGAGO")->IsNull())
            campo("PAGAGO")->setValue(campo("EMIPAG")->Value());
        campo("HORAPAG")->setValue(Clock::time());
        campo("CODCAI")->setValue(estado_.codigoPara(campo("CODBAN")->Value()));
    } else {
        campo("CONPAG")->setValue(QStringLiteral("N"));
        campo("PAGAGO")->Clear();
    }
    qp()->Post();
    // Runs after the post, against the stored row.
    verificaDuplicidade();
    AtualizaStatus();
}

void EntradaPagar::divide(int n)
{
    financeiro::NovoPagar base;
    base.tipo = campo("TIPPAG")->AsString();
    base.fornecedor = campo("CODFOR")->Value();
    base.plano = campo("CODPLA")->Value();
    base.nota = campo("CODNFE")->Value();
    base.emissao = campo("EMIPAG")->IsNull() ? Clock::today() : campo("EMIPAG")->AsDate();
    // An instalment of a free payable uses account 1; one linked to an invoice goes through
    // contaOuCaixa with the payable's account.
    base.banco = base.nota.isNull() ? QVariant(1) : financeiro::contaOuCaixa(campo("CODBAN")->Value());
    base.observacao = campo("OBSPAG")->AsString();
    // The first due date defaults to today; divideParcelas spreads the amount over n instalments
    // from it.
    const QDate primeiro = campo("VENPAG")->IsNull() ? Clock::today() : campo("VENPAG")->AsDate();
    gravaParcelas(financeiro::divideParcelas(campo("VLRPAG")->AsFloat(), n, primeiro), campo("NUMPAG")->AsString(),
                  [&base](TADOConnection& conn, const QString& numero, const financeiro::Parcela& p) {
                      // Each instalment is a copy of the shared base with its own number, due date
                      // and amount.
                      financeiro::NovoPagar conta = base;
                      conta.numero = numero;
                      conta.vencimento = p.vencimento;
                      conta.valor = p.valor;
                      financeiro::inserePagar(conn, conta);
                  });
    // Reset so the next save does not offer the split again.
    SpinParcelas->setValue(1);
    AtualizaStatus();
}

void EntradaPagar::Exclui()
{
    // The check returns an empty string when no invoice is linked, and the refusal text when one
    // is.
    excluiConta(QStringLiteral("CONTAPAGAR2"), daLista_, [] { return campo("CODNFE")->IsNull() ? QString() : mensagemNota("vinculada"); });
}

// ------------------------------------------------------------------ attached document

QString EntradaPagar::CopiaDoAnexo() const
{
    if (!qp()->Active() || qp()->IsEmpty())
        return {};
    // Only a file directly inside the attachments folder is ever opened, whatever the column holds.
    const QString nome = nomeDoArquivo(campo("ANEXO1BK")->AsString());
    if (nome.isEmpty())
        return {};
    // The folder and the candidate file are both resolved, so their absolute paths can be
    // compared.
    const QString pasta = QDir(ProgramHome::resolve(kPastaAnexos)).absolutePath();
    const QFileInfo copia(ProgramHome::resolve(kPastaAnexos + nome));
    // The copy must sit directly in the folder and be an existing regular file.
    if (copia.absolutePath() != pasta || !copia.isFile())
        return {};
    return copia.absoluteFilePath();
}

void EntradaPagar::AnexarClick()
{
    // A new row is saved first so it has a CODPAG for the copy's name.
    if (qp()->State() == dsInsert)
        Grava();
    // Makes the attachments folder (the folders of a path in it) when it is missing.
    ProgramHome::resolveForWrite(kPastaAnexos + QStringLiteral("anexo"));
    // With no original path stored, the click attaches a new document; otherwise it opens the kept
    // copy.
    if (campo("ANEXO1")->AsString().isEmpty()) {
        if (!Session::current().allows(QStringLiteral("CONTAPAGAR2"))) {
            if (Editando())
                qp()->Cancel();
            recusa(QStringLiteral("Usuário sem permissão."));
        }
        const std::optional<QString> arquivo = OpenFileDialog(QStringLiteral("Selecione o Arquivo"), QStringLiteral("*.*"));
        if (!arquivo || arquivo->isEmpty())
            recusa(QStringLiteral("É necessário selecionar um arquivo antes de prosseguir."));
        // Only the chosen file's own name is used to build the copy's name.
        const QString nome = nomeDoArquivo(*arquivo);
        if (nome.isEmpty())
            recusa(QStringLiteral("É necessário selecionar um arquivo antes de prosseguir."));
        // Each payable keeps its own copy: documents of one name attached to two payables
        // never overwrite each other.
        const QString copia = campo("CODPAG")->AsString() + u'_' + nome;
        BtnAnexar->setText(QStringLiteral("Aguarde"));
        CopiaArquivo(*arquivo, kPastaAnexos + copia);
        if (!Editando())
            qp()->Edit();
        // ANEXO1 keeps the path the user chose and ANEXO1BK the kept copy's path.
        campo("ANEXO1")->setValue(*arquivo);
        campo("ANEXO1BK")->setValue(QStringLiteral("c:\\Zedmar\\anexos\\") + copia);
        qp()->Post();
        AtualizaStatus();
        return;
    }
    // Goes through CopiaDoAnexo, so only a file found inside the attachments folder is opened.
    const QString copia = CopiaDoAnexo();
    if (copia.isEmpty())
        recusa(QStringLiteral("Arquivo não encontrado."));
    SystemServices::instance().openUrl(QUrl::fromLocalFile(copia));
}

void EntradaPagar::RemoverAnexoClick()
{
    // Removing needs the same permission as changing a payable; a pending edit is cancelled first.
    if (!Session::current().allows(QStringLiteral("CONTAPAGAR2"))) {
        if (Editando())
            qp()->Cancel();
        recusa(QStringLiteral("Usuário sem permissão."));
    }
    if (MessageBox(QStringLiteral("Deseja remover este anexo ?"), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes) {
        if (!Editando())
            qp()->Edit();
        // Only the stored paths are cleared; the kept copy stays in the folder.
        campo("ANEXO1")->Clear();
        campo("ANEXO1BK")->Clear();
        qp()->Post();
    }
    // Refreshes the button text whichever answer was given.
    AtualizaStatus();
}

} // namespace zedmar

// Editing on the desk: a new invoice with its defaults, the edits of header, items and
// instalments, the three navigators and the buttons that open the registers.

#include "fiscal/desk/form/UNFSaida.h"

#include "fiscal/desk/form/NFSaidaComum.h"

#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "fiscal/desk/nfsaida/NFSaidaDesk.h"
#include "fiscal/desk/nfsaida/Repasse.h"
#include "fiscal/desk/tools/USeletores.h"
#include "platform/core/Clock.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/services/Session.h"
#include "products/lookup/PickerResults.h"
#include "sales/shared/Vencimento.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QGroupBox>
#include <cmath>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace zedmar {

using namespace nfsaidaform;

// ---------------------------------------------------------------- header

void TFrmNFSaida::NovaNota()
{
    // Every default written below goes into the header row that Desk().NovaNota opens, so
    // reabreConfig runs first and the later cfg lookups read fresh settings.
    TDM* dm = DM();
    reabreConfig();
    // The NFC-e choice is read from RadioButton4 before any field is touched, because marcaTipo
    // further down may change which button is checked.
    const bool nfce = RadioButton4->isChecked();
    Desk().NovaNota(nfce);
    auto num = [this](const char* c, double v) { nf(QLatin1String(c))->setAsFloat(v); };
    // The service rate comes from the first row of empresa returned by the query, with no filter
    // applied.
    nf(QStringLiteral("ASERNFS"))->setValue(leValor(*dm->Connect, QStringLiteral("select ALISERVEMP from empresa limit 1")));
    nf(QStringLiteral("TIPOFRETENFS"))->setAsString(QStringLiteral("0 - Emitente"));
    // Each tax base, tax value and total starts at zero, so a new invoice never carries sums over
    // from the row that was current before.
    for (const char* c : {"BICMSNFS", "VICMNFS", "BSUBNFS", "VSUBNFS", "VLRNFS", "VIPINFS", "VSERNFS", "VPIS", "VCOFINS", "VSEGNFS",
                          "VOUTNFS", "DESNFS", "TOTNFS"})
        num(c, 0);
    nf(QStringLiteral("TIPONFS"))->setAsString(QStringLiteral("S"));
    // The button is only set when it is not already checked, so its toggled handler fires only on
    // a real change, and only when marcandoTipo_ is clear.
    if (!RadioButton2->isChecked())
        RadioButton2->setChecked(true);
    nf(QStringLiteral("EMISNFS"))->setAsDate(Clock::today());
    nf(QStringLiteral("SAIDNFS"))->setAsDate(Clock::today());
    nf(QStringLiteral("HORANFS"))->setValue(Clock::now().time());
    nf(QStringLiteral("DADICNFS"))->setAsString(cfg(QStringLiteral("MENSAGEM")));
    nf(QStringLiteral("CODVEN"))->setAsInteger(1);
    nf(QStringLiteral("CODCLI"))->setAsInteger(1);
    nf(QStringLiteral("CANCELADA"))->setAsString(QStringLiteral("N"));
    const QString uf = ufCliente();
    // The client's state picks the operation code. For example, client "SP" and company "MG" gives
    // COF2; the same state, or an empty client state, gives COF1.
    nf(QStringLiteral("CODCOF"))->setAsString(!uf.isEmpty() && uf != ufEmpresa() ? cfg(QStringLiteral("COF2")) : cfg(QStringLiteral("COF1")));
    nf(QStringLiteral("indFinal"))->setAsString(QStringLiteral("1 - Consumidor Final"));
    nf(QStringLiteral("indPres"))->setAsString(QStringLiteral("1 - Presencial"));
    nf(QStringLiteral("indIntermed"))->setAsString(QStringLiteral("0 - Sem Intermediador \"Site Próprio\""));
    // A vendor code stored in the session replaces the default vendor 1. An empty session value
    // keeps 1.
    const QString vendedor = Session::current().value(QStringLiteral("CODVEN"));
    if (!vendedor.isEmpty())
        nf(QStringLiteral("CODVEN"))->setAsString(vendedor);
    dxDBLookupEdit2->setFocus();
    cxDBCheckBox1->setEnabled(false);
    dxDBLookupEdit11->setText(uf);
    // The freight mode follows the chosen model and replaces the value set above: NF-e keeps "0 -
    // Emitente" and NFC-e gets "9 - Sem Frete".
    if (RTipoNFE->isChecked()) {
        marcaTipo(RadioButton3);
        nf(QStringLiteral("TIPOFRETENFS"))->setAsString(QStringLiteral("0 - Emitente"));
    } else {
        marcaTipo(RadioButton4);
        nf(QStringLiteral("TIPOFRETENFS"))->setAsString(QStringLiteral("9 - Sem Frete"));
    }
    GroupBox18->setEnabled(true);
    GroupBox13->setEnabled(true);
    GroupBox27->setEnabled(true);
}

void TFrmNFSaida::ChecaFinalizada()
{
    Desk().VerificaNotaFinalizada();
}

void TFrmNFSaida::AlteraNota()
{
    TDM* dm = DM();
    // There is nothing to edit without an open, non-empty invoice query, so the method returns
    // quietly.
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    // The finished-invoice check runs before Edit, so the record is never put into edit state when
    // it must stay locked.
    ChecaFinalizada();
    dm->QuNFSaida->Edit();
    // The three groups open only while the header is really in edit and CHAVENFS holds at most
    // five characters. This is the same limit RemoveTransportador uses to treat an invoice as
    // transmitted.
    const bool abertos = cabecalhoEditando() && nf(QStringLiteral("CHAVENFS"))->AsString().size() <= 5;
    GroupBox18->setEnabled(abertos);
    GroupBox13->setEnabled(abertos);
    GroupBox27->setEnabled(abertos);
}

void TFrmNFSaida::GravaCabecalho()
{
    Desk().GravaCabecalho();
}

void TFrmNFSaida::ExcluiNota()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    Desk().ExcluiNota();
    // The screen is refreshed after the deletion so it shows whichever invoice the query now
    // stands on.
    AtualizaTela();
}

void TFrmNFSaida::CancelaCabecalho()
{
    TDM* dm = DM();
    // Cancel is sent only when a header edit is pending, but the tabs and CFOP list are reloaded
    // in every case.
    if (cabecalhoEditando())
        dm->QuNFSaida->Cancel();
    AtualizaAbas();
    CarregaCFOP();
}

void TFrmNFSaida::RemoveTransportador()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    // A finished or transmitted invoice keeps its carrier: the edit lock applies here too.
    ChecaFinalizada();
    // A protocol longer than three characters, or a key longer than five, means the invoice was
    // transmitted, and the request is refused through recusa.
    if (nf(QStringLiteral("PROTOCOLONFE"))->AsString().size() > 3 || nf(QStringLiteral("CHAVENFS"))->AsString().size() > 5)
        recusa(QStringLiteral("Esta Nota já foi transmitida, não sendo possível a alteração."));
    if (!Session::current().allows(QStringLiteral("NFSAIDA2")))
        recusa(QStringLiteral("Usuário sem permissão para alteração."));
    // The header is put into edit only when it is not already there, so pending header changes are
    // posted together with the cleared carrier.
    if (!cabecalhoEditando())
        dm->QuNFSaida->Edit();
    nf(QStringLiteral("CODTRA"))->Clear();
    nf(QStringLiteral("CODVEI"))->Clear();
    // Post runs straight away, so the carrier and vehicle removal is saved without the user
    // pressing post.
    dm->QuNFSaida->Post();
}

void TFrmNFSaida::navegaCabecalho(int b)
{
    TDM* dm = DM();
    switch (b) {
    case TDBNavigator::nbFirst:
    case TDBNavigator::nbPrior:
    case TDBNavigator::nbNext:
    case TDBNavigator::nbLast:
        // The CFOP list is loaded before the cursor moves. Screen, authorised XML and tabs are
        // then refreshed for the new row.
        CarregaCFOP();
        if (b == TDBNavigator::nbFirst)
            dm->QuNFSaida->First();
        else if (b == TDBNavigator::nbPrior)
            dm->QuNFSaida->Prior();
        else if (b == TDBNavigator::nbNext)
            dm->QuNFSaida->Next();
        else
            dm->QuNFSaida->Last();
        AtualizaTela();
        CarregaXMLAutorizado();
        AtualizaAbas();
        break;
    case TDBNavigator::nbInsert:
        // Insert while the header is being edited saves that header instead of starting a second
        // invoice.
        if (cabecalhoEditando())
            GravaCabecalho();
        else
            NovaNota();
        break;
    case TDBNavigator::nbDelete: ExcluiNota(); break;
    case TDBNavigator::nbEdit: AlteraNota(); break;
    case TDBNavigator::nbPost:
        // Post does nothing unless the header is in edit or insert.
        if (cabecalhoEditando())
            GravaCabecalho();
        break;
    case TDBNavigator::nbCancel: CancelaCabecalho(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- items

void TFrmNFSaida::NovoItem(bool regraDevolucao, bool focaCodigo)
{
    TDM* dm = DM();
    TADOQuery& itens = *dm->QuNFSaidaProd;
    // Items are only added to a saved header: an open header edit blocks the insertion.
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty() || cabecalhoEditando())
        return;
    if (itemEditando())
        itens.Cancel();
    // The next sequence number is one more than NPEDIDOCOMPRA of the first row in the dataset's
    // order. If that row holds "3", the new item gets "4". An empty list, or a null value, gives
    // "1".
    itens.First();
    int n = 1;
    if (!itens.IsEmpty() && !it(QStringLiteral("NPEDIDOCOMPRA"))->IsNull())
        n = it(QStringLiteral("NPEDIDOCOMPRA"))->AsString().toInt() + 1;
    itens.Append();
    it(QStringLiteral("QTDPRO"))->setAsFloat(1);
    it(QStringLiteral("NPEDIDOCOMPRA"))->setAsString(QString::number(n));
    it(QStringLiteral("TIPOINSERCAO"))->setAsString(QStringLiteral("MANUAL"));
    // The goods' origin follows the product the shared product list stands on.
    QString origem;
    if (TADOQuery& produtos = *dm->QuProduto; produtos.Active() && !produtos.IsEmpty())
        if (TField* o = produtos.FindField(QStringLiteral("ORIGEM")))
            origem = o->AsString().trimmed();
    // Only the first character of the product's origin is stored. For example, "2 - Estrangeira"
    // becomes "2", and a blank or missing origin becomes "0".
    it(QStringLiteral("ORIGEM"))->setAsString(origem.isEmpty() ? QStringLiteral("0") : origem.left(1));
    // CSOSN 900 is set only when the caller asks for the return rule and the invoice's nature is a
    // return.
    if (regraDevolucao && naturezaDevolucao())
        it(QStringLiteral("CSOSN"))->setAsInteger(900);
    dxDBLookupEdit4->setEditText(QString());
    if (focaCodigo) {
        dxDBLookupEdit4->setFocus();
        fcCalcEdit8->setText(QStringLiteral("0,00"));
    }
    // The typed code and the typing start time are reset, so the next code entry starts from
    // nothing.
    estado().codigoDigitado.clear();
    estado().inicioDigitacao = QTime(23, 59, 59);
}

void TFrmNFSaida::AlteraItem()
{
    TDM* dm = DM();
    if (!dm->QuNFSaidaProd->Active() || dm->QuNFSaidaProd->IsEmpty())
        return;
    Desk().IniciaEdicaoItem();
    mostraCodigoDoItem();
}

void TFrmNFSaida::GravaItem()
{
    // The invoice key is read before the save so the code can tell afterwards whether the same
    // invoice is still current.
    const qint64 nota = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    const int produto = it(QStringLiteral("CODPRO"))->AsInteger();
    Desk().GravaItem();
    estado().ultimoProdutoGravado = produto;
    // The item summary is refreshed only when saving left the same invoice current, so it is never
    // rebuilt against another invoice.
    if (nf(QStringLiteral("CODNFS"))->AsLargeInt() == nota)
        resumoItens();
}

void TFrmNFSaida::CancelaItem()
{
    // Any pending apply-to-all choice is discarded before the item edit is cancelled.
    DescartaAplicaTodos();
    if (itemEditando())
        DM()->QuNFSaidaProd->Cancel();
}

void TFrmNFSaida::SalvaEProximo(bool noTotal)
{
    Q_UNUSED(noTotal);
    // The insert state has to be captured before GravaItem, because saving ends it. Only a newly
    // added item chains into another new one; saving an edited item stops here.
    const bool novo = DM()->QuNFSaidaProd->State() == dsInsert;
    GravaItem();
    if (!novo)
        return;
    NovoItem(false, true);
    fcCalcEdit8->setText(QStringLiteral("0,00"));
    limpaDigitacao();
    dxDBLookupEdit4->setFocus();
}

void TFrmNFSaida::PrecoDoItem()
{
    TDM* dm = DM();
    // A price is looked up only for an item being inserted that already has a product. Editing an
    // existing item keeps its stored price.
    if (dm->QuNFSaidaProd->State() != dsInsert || it(QStringLiteral("CODPRO"))->IsNull())
        return;
    const double preco = leValor(*dm->Connect, QStringLiteral("select PREPRO from produto where codpro = :c"),
                                 {{QStringLiteral("c"), it(QStringLiteral("CODPRO"))->AsInteger()}})
                             .toDouble();
    it(QStringLiteral("PREPRO"))->setAsFloat(preco);
    // The total is rounded to four decimals. For example, price 0.33333 times quantity 3 gives
    // 0.99999, which becomes 9999.9 after multiplying by 10000, rounds to 10000 and ends as 1.0.
    it(QStringLiteral("TOTPRO"))->setAsFloat(std::round(preco * it(QStringLiteral("QTDPRO"))->AsFloat() * 10000.0) / 10000.0);
    // The price editor shows Brazilian formatting with two decimals, so 12.5 appears as "12,50".
    fcCalcEdit8->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(preco, 'f', 2));
}

void TFrmNFSaida::navegaItens(int b)
{
    TDM* dm = DM();
    TADOQuery& itens = *dm->QuNFSaidaProd;
    switch (b) {
    case TDBNavigator::nbFirst:
    case TDBNavigator::nbPrior:
    case TDBNavigator::nbNext:
    case TDBNavigator::nbLast:
        // Moving to another item first drops any pending item edit and apply-to-all choice.
        CancelaItem();
        if (b == TDBNavigator::nbFirst)
            itens.First();
        else if (b == TDBNavigator::nbPrior)
            itens.Prior();
        else if (b == TDBNavigator::nbNext)
            itens.Next();
        else
            itens.Last();
        break;
    case TDBNavigator::nbInsert:
        // Insert checks the finished-invoice lock, saves any item still in edit, and then appends
        // a new item with the return rule applied.
        ChecaFinalizada();
        if (itemEditando())
            GravaItem();
        NovoItem(true, true);
        break;
    case TDBNavigator::nbDelete:
        if (!itens.IsEmpty()) {
            // The product code is kept before deletion, because the row is gone once
            // Desk().ExcluiItem returns.
            estado().ultimoProdutoGravado = it(QStringLiteral("CODPRO"))->AsInteger();
            Desk().ExcluiItem();
            resumoItens();
        }
        break;
    case TDBNavigator::nbEdit: AlteraItem(); break;
    case TDBNavigator::nbPost:
        // A cell editor still open in the grid keeps its value until it closes: close it and
        // let the user repeat the key.
        if (QWidget* foco = QApplication::focusWidget(); foco && dxDBGrid1->viewport()->isAncestorOf(foco) && itens.State() == dsEdit) {
            PanelMensagem->setFocus();
            dxDBGrid1->setFocus();
            return;
        }
        if (itemEditando())
            GravaItem();
        break;
    case TDBNavigator::nbCancel: CancelaItem(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- instalments

void TFrmNFSaida::NovaParcela()
{
    TDM* dm = DM();
    // While an instalment is already being edited, the insert button acts as a save and generates
    // the instalments.
    if (parcelaEditando()) {
        GravaVencimentos();
        return;
    }
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty() || cabecalhoEditando())
        return;
    // New instalments are refused while any already exist for the invoice.
    if (!dm->QuNFSaidaVenc->IsEmpty())
        recusa(QStringLiteral("Parcela já existente!!! Redigite-a!!!"));
    // The payment-plan query is reopened with only active plans, ordered by desven, before
    // Desk().NovaParcela, so the lookup lists the current plans.
    TADOQuery& fluxo = *dm->QuFluxoVenda;
    fluxo.Close();
    fluxo.SQL.Clear();
    fluxo.SQL.Add(QStringLiteral("select * from fluxovenda"));
    fluxo.SQL.Add(QStringLiteral("where ativo = \"S\""));
    fluxo.SQL.Add(QStringLiteral("order by desven"));
    fluxo.Open();
    Desk().NovaParcela();
    // The spin box shows the instalment count Desk holds once the new instalment has been set up.
    dxSpinEdit2->setValue(Desk().controles.numeroParcelas);
    dxDBLookupEdit5->setFocus();
}

void TFrmNFSaida::GravaVencimentos()
{
    if (!parcelaEditando())
        return;
    // The count, return flag and complement flag are copied from the screen into Desk's controls
    // before GeraParcelas reads them.
    Desk().controles.numeroParcelas = dxSpinEdit2->value();
    Desk().controles.devolucao = RbDevol->isChecked();
    Desk().controles.complementar = RbCompl->isChecked();
    Desk().GeraParcelas();
    // The spin box then shows how many instalment rows exist, never less than one. For example, 0
    // rows shows 1.
    dxSpinEdit2->setValue(qMax(1, DM()->QuNFSaidaVenc->RecordCount()));
}

void TFrmNFSaida::AbreVencimentos()
{
    TDM* dm = DM();
    // The finished-invoice lock is checked before anything else. The due-dates dialog opens only
    // for saved instalments linked to an invoice and with no edit pending.
    ChecaFinalizada();
    if (!dm->QuNFSaidaVenc->Active() || dm->QuNFSaidaVenc->IsEmpty() || vc(QStringLiteral("CODNFS"))->IsNull())
        return;
    dxDBLookupEdit5->setFocus();
    if (!parcelaEditando())
        TFrmVencimentoNFS::instance()->ShowModal();
}

void TFrmNFSaida::ExcluiVencimentos()
{
    Desk().ExcluiParcelas();
    // After the instalments are deleted, the count control goes back to one.
    dxSpinEdit2->setValue(1);
}

void TFrmNFSaida::navegaParcelas(int b)
{
    TDM* dm = DM();
    TADOQuery& venc = *dm->QuNFSaidaVenc;
    switch (b) {
    case TDBNavigator::nbFirst:
    case TDBNavigator::nbPrior:
    case TDBNavigator::nbNext:
    case TDBNavigator::nbLast:
        // A pending instalment edit is cancelled before the cursor moves, so the edit is never
        // carried onto another row.
        if (parcelaEditando())
            venc.Cancel();
        if (b == TDBNavigator::nbFirst)
            venc.First();
        else if (b == TDBNavigator::nbPrior)
            venc.Prior();
        else if (b == TDBNavigator::nbNext)
            venc.Next();
        else
            venc.Last();
        break;
    case TDBNavigator::nbInsert: NovaParcela(); break;
    case TDBNavigator::nbDelete: ExcluiVencimentos(); break;
    case TDBNavigator::nbEdit: AbreVencimentos(); break;
    case TDBNavigator::nbPost: GravaVencimentos(); break;
    case TDBNavigator::nbCancel:
        if (parcelaEditando())
            venc.Cancel();
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- register buttons

void TFrmNFSaida::ligaCabecalho()
{
    bind(cxButton1, &QPushButton::clicked, this, [this] {
        // After the vendor register closes, QuVendedor is reopened with just the invoice's vendor,
        // so the lookup shows that vendor.
        FormCatalog::instance().openItem(QStringLiteral("Vendedores1"));
        TDM* dm = DM();
        if (dm->QuNFSaida->Active() && !nf(QStringLiteral("CODVEN"))->IsNull()) {
            TADOQuery& q = *dm->QuVendedor;
            q.Close();
            q.SQL.Clear();
            q.SQL.Add(QStringLiteral("select * from vendedor where codven = :c"));
            q.ParamByName(QStringLiteral("c")).setValue(nf(QStringLiteral("CODVEN"))->Value());
            q.Open();
        }
    });
    bind(cxButton2, &QPushButton::clicked, this, [this] {
        // The flag is set before the client register opens. Afterwards the current client list is
        // searched first and is reloaded with a single client only when Locate fails.
        estado().clienteChamado = true;
        FormCatalog::instance().openItem(QStringLiteral("Clientes1"));
        TDM* dm = DM();
        if (!dm->QuNFSaida->Active() || nf(QStringLiteral("CODCLI"))->IsNull())
            return;
        if (!dm->QuCliente->Locate(QStringLiteral("CODCLI"), nf(QStringLiteral("CODCLI"))->Value())) {
            TADOQuery& q = *dm->QuCliente;
            q.Close();
            q.SQL.Clear();
            q.SQL.Add(QStringLiteral("select * from cliente where codcli = :c"));
            q.ParamByName(QStringLiteral("c")).setValue(nf(QStringLiteral("CODCLI"))->Value());
            q.Open();
        }
    });
    bind(cxButton8, &QPushButton::clicked, this, [] { FormCatalog::instance().openItem(QStringLiteral("COF1")); });
    bind(cxButton12, &QPushButton::clicked, this, [this] {
        FormCatalog::instance().openItem(QStringLiteral("ransportadora1"));
        TDM* dm = DM();
        if (dm->QuNFSaida->Active() && !nf(QStringLiteral("CODTRA"))->IsNull()) {
            TADOQuery& q = *dm->QuTransportadora;
            q.Close();
            q.SQL.Clear();
            q.SQL.Add(QStringLiteral("select * from transportadora where codtra = :c"));
            q.ParamByName(QStringLiteral("c")).setValue(nf(QStringLiteral("CODTRA"))->Value());
            q.Open();
        }
    });
    bind(cxButton13, &QPushButton::clicked, this, [this] { RemoveTransportador(); });
    bind(cxButton49, &QPushButton::clicked, this, [this] {
        // The intermediary dialog opens only when indIntermed holds exactly this third-party-site
        // text. Any other value is refused through recusa.
        if (nf(QStringLiteral("indIntermed"))->AsString() != QStringLiteral("1 - Com Intermediador \"Site Terceiros\""))
            recusa(QStringLiteral("Opção disponível apenas para: \"1 - Com Intermediador \"Site Terceiros\"\"."));
        desktools::FrmNFSaidaIntermediario()->ShowModal();
    });
    bind(RadioButton3, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            TipoNFe();
    });
    bind(RadioButton4, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            TipoNFCe();
    });
    bind(RadioButton5, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            TipoNFSe();
    });
    bind(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        // Entry and exit handlers are skipped while marcandoTipo_ is set, so marking the type by
        // code does not run them.
        if (on && !marcandoTipo_)
            Entrada();
    });
    bind(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !marcandoTipo_)
            Saida();
    });
    bind(RBNormal, &QRadioButton::clicked, this, [this] {
        // Normal, complement and adjustment write NFREF only while the header is in edit.
        // Otherwise the click changes the button but not the record.
        if (cabecalhoEditando())
            nf(QStringLiteral("NFREF"))->Clear();
    });
    bind(RbCompl, &QRadioButton::clicked, this, [this] {
        if (cabecalhoEditando())
            nf(QStringLiteral("NFREF"))->setAsString(QStringLiteral("Compl"));
    });
    bind(RbAjuste, &QRadioButton::clicked, this, [this] {
        if (cabecalhoEditando())
            nf(QStringLiteral("NFREF"))->setAsString(QStringLiteral("Ajuste"));
    });
    bind(dxDBLookupEdit1, &QComboBox::activated, this, [this](int) { ClienteEscolhido(); });
    bind(RbDevol, &QRadioButton::clicked, this, [this] { EntraDevolucao(); });
    bind(cxDBLookupComboBox3, &QComboBox::activated, this, [this](int) { CfopEscolhido(); });
    bind(dxDBLookupEdit7, &QComboBox::activated, this, [this](int) { CfopEscolhido(); });
    bind(cxCheckBox2, &QCheckBox::clicked, this, [this] {
        // The client lookup switches between company name (RAZCLI) and plain name (NOMCLI) and
        // takes focus for the next search.
        dxDBLookupEdit1->setListField(cxCheckBox2->isChecked() ? QStringLiteral("RAZCLI") : QStringLiteral("NOMCLI"));
        dxDBLookupEdit1->setFocus();
    });
    bind(fcCalcEdit5, &QLineEdit::textEdited, this, [this](const QString&) { TotalDigitado(); });
    // Events of these widgets go through this form's eventFilter before reaching them.
    for (QWidget* w : std::initializer_list<QWidget*>{DBIndPres, DBIndFinal, DBMemo3, fcCalcEdit22, DBEdit10, DBEdit6, dxDBLookupEdit1})
        w->installEventFilter(this);
    bind(DBindIntermed, &QComboBox::activated, this, [this](int) {
        if (!cabecalhoEditando())
            return;
        // Any option other than the third-party site clears the intermediary's name and CNPJ.
        // Choosing it opens the intermediary dialog.
        if (DBindIntermed->currentText() != QStringLiteral("1 - Com Intermediador \"Site Terceiros\"")) {
            nf(QStringLiteral("INTERNOME"))->Clear();
            nf(QStringLiteral("INTERINTCNPJ"))->Clear();
        } else {
            desktools::FrmNFSaidaIntermediario()->ShowModal();
        }
    });
}

} // namespace zedmar

/*
 * Runs the quick sale's closing dialog over the shared sale dataset (DM()->QuVenda), where the
 * seller, customer, plan, observation, discount or surcharge, first due date and instalment count
 * are edited. PercentualAlterado and ValorAlterado keep the percentage and value spins in step
 * with DESVEN, VDESCVEN and VLRVEN. carregando_ is raised around each programmatic setValue so the
 * spins' valueChanged handlers don't recompute. Finaliza first checks the cash register, the
 * customer, settled receipts, change and the credit limit, and takes a single PIX payment. It then
 * writes the sale, its instalments and its receivables in one transaction, may charge PIX per
 * instalment and undo the closing, and finally sets FECHADA "S" in a separate transaction. The
 * closed state is shared with the sale form registered through DefineFormularioVenda, and a
 * private copy is kept for when none is registered.
 */
#include "sales/quicksale/closing/VendaFecha.h"

#include "app/Funcoes.h"
#include "collections/forms/BoletoForms.h"
#include "collections/forms/FrmPIXPag.h"
#include "data/DM.h"
#include "finance/Financeiro.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBText.h"
#include "registers/UCliente.h"
#include "sales/quicksale/closing/Troco.h"
#include "sales/shared/JanelasTroco.h"
#include "sales/shared/Vencimento.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

namespace zedmar {

// The default charge opens the PIX form modally for the amount and returns its result. Finaliza
// treats only "S" as paid and treats a null PagaPIX as not paid.
std::function<QString(double)> TFrmVendaFecha::PagaPIX = [](double valor) {
    TFrmPIXPag* pix = FrmPIXPag();
    pix->DefineOrigem(QStringLiteral("Venda"), valor);
    pix->ShowModal();
    return pix->PegaResultadoPagamento();
};
// Handed to the change and credit-limit windows when they are shown; it is empty unless assigned.
std::function<void(TForm&)> TFrmVendaFecha::AoMostrarJanela;
// How long the "Finalizando..." caption stays up before the closing goes on.
int TFrmVendaFecha::EsperaFinalizandoMs = 1000;

namespace {

const QString kFinalizar = QStringLiteral("&Finalizar Venda (F2)");
const QString kMoeda = QStringLiteral("R$ #,##0.00");

// A function-local static, so every instance of the dialog shares one pointer. It stays null until
// DefineFormularioVenda sets it.
FormularioVenda*& formularioVenda()
{
    static FormularioVenda* f = nullptr;
    return f;
}

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// A null field reads as a zero amount, so sums over no rows count as 0.
Currency moeda(TField* f)
{
    return f->IsNull() ? Currency() : f->AsCurrency();
}

QString textoMoeda(Currency valor)
{
    return FormatFloat(kMoeda, valor);
}

/// A row of the one-row settings table, read fresh.
QVariant config(const QString& coluna)
{
    // A new query on every call gives the value as it is now, not a cached row. An empty table
    // gives an invalid QVariant, which never equals "S".
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select * from config"));
    q.Open();
    return q.IsEmpty() ? QVariant() : q.FieldByName(coluna)->Value();
}

} // namespace

void TFrmVendaFecha::DefineFormularioVenda(FormularioVenda* formulario)
{
    formularioVenda() = formulario;
}

QString TFrmVendaFecha::VendaFechadaDoFormulario() const
{
    // With no registered form, the answer comes from the copy DefineVendaFechadaNoFormulario
    // keeps.
    return formularioVenda() ? formularioVenda()->PegaVendaFechada() : vendaFechadaPropria_;
}

void TFrmVendaFecha::DefineVendaFechadaNoFormulario(const QString& valor)
{
    // The private copy is always updated, so VendaFechadaDoFormulario still answers after the form
    // is unregistered.
    vendaFechadaPropria_ = valor;
    if (formularioVenda())
        formularioVenda()->DefineVendaFechada(valor);
}

TFrmVendaFecha* TFrmVendaFecha::instance()
{
    // The QPointer turns null when the dialog is destroyed, so the next call builds a fresh one.
    static QPointer<TFrmVendaFecha> form;
    if (!form)
        form = new TFrmVendaFecha();
    return form;
}

TFrmVendaFecha::TFrmVendaFecha(QWidget* owner) : TForm(owner, QStringLiteral("FrmVendaFecha"))
{
    // Lets FormKeyDown see Esc, Alt+F4 and F2 before the focused widget does.
    KeyPreview = true;
    setCaption(QStringLiteral("Fechamento da Venda"));
    setFixedSize(727, 549);
    TDM* dm = DM();

    auto* layout = new QVBoxLayout(this);
    auto* campos = new QGridLayout;
    int linha = 0;
    auto botaoLado = [this](const QString& nome, const QString& dica) {
        auto* b = new QPushButton(QStringLiteral("..."), this);
        b->setObjectName(nome);
        b->setToolTip(dica);
        b->setFixedWidth(36);
        return b;
    };

    // The seller lookup writes CODVENDEDOR of the sale and lists active sellers by NOMVEN.
    dxDBLookupEdit2 = new TDBLookupComboBox(this, QStringLiteral("dxDBLookupEdit2"), dm->DsVenda, QStringLiteral("CODVENDEDOR"), dm->DsVendedorAtivo,
        QStringLiteral("CODVEN"), QStringLiteral("NOMVEN"));
    cxButton4 = botaoLado(QStringLiteral("cxButton4"), QStringLiteral("Consulta Vendedor"));
    campos->addWidget(new QLabel(QStringLiteral("Vendedor:"), this), linha, 0);
    campos->addWidget(dxDBLookupEdit2, linha, 1, 1, 3);
    campos->addWidget(cxButton4, linha++, 4);

    dxDBLookupEdit1 = new TDBLookupComboBox(this, QStringLiteral("dxDBLookupEdit1"), dm->DsVenda, QStringLiteral("CODCLI"), dm->DsCliente,
        QStringLiteral("CODCLI"), QStringLiteral("NOMCLI"));
    cxButton15 = botaoLado(QStringLiteral("cxButton15"), QStringLiteral("Consulta Cliente"));
    campos->addWidget(new QLabel(QStringLiteral("Cliente:"), this), linha, 0);
    campos->addWidget(dxDBLookupEdit1, linha, 1, 1, 3);
    campos->addWidget(cxButton15, linha++, 4);

    auto* busca = new QHBoxLayout;
    // Each option pairs a caption (its & marks the accelerator) with the customer column the
    // lookup lists by. Options from index 2 on (CPF, CNPJ, telephone, mobile) are the numeric ones
    // whose masks the click handler clears.
    const QList<QPair<QString, QString>> opcoes{{S("Consultar por &Nome"), QStringLiteral("NOMCLI")},
                                                {S("&Razão"), QStringLiteral("RAZCLI")},
                                                {S("C&PF"), QStringLiteral("CPFCLI")},
                                                {S("CNP&J"), QStringLiteral("CNPCLI")},
                                                {S("&Telefone"), QStringLiteral("TELCLI")},
                                                {S("C&el&ular"), QStringLiteral("CELCLI")}};
    for (int i = 0; i < opcoes.size(); ++i) {
        auto* r = new QRadioButton(opcoes[i].first, this);
        r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        radios_ << r;
        busca->addWidget(r);
        const QString coluna = opcoes[i].second;
        bind(r, &QRadioButton::clicked, this, [this, coluna, i] {
            // The register's masks hide the digits: a search by number types them plain.
            if (i >= 2)
                if (TField* f = DM()->QuCliente->FindField(coluna))
                    f->setEditMask(QString());
            dxDBLookupEdit1->setListField(coluna);
            dxDBLookupEdit1->setFocus();
        });
    }
    // Search by name is checked to match the lookup's starting list field, and eventFilter returns
    // to it whenever focus leaves.
    radios_.first()->setChecked(true);
    campos->addLayout(busca, linha++, 1, 1, 4);

    DBMemo1 = new TDBMemo(this, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(dm->DsVenda);
    DBMemo1->setDataField(QStringLiteral("OBSVEN"));
    DBMemo1->setMaximumHeight(70);
    campos->addWidget(new QLabel(QStringLiteral("Observação:"), this), linha, 0);
    campos->addWidget(DBMemo1, linha++, 1, 1, 4);

    DBLabelMobile = new TDBText(this, QStringLiteral("DBLabelMobile"));
    DBLabelMobile->setDataSource(dm->DsVenda);
    DBLabelMobile->setDataField(QStringLiteral("MOBILEINF"));
    campos->addWidget(DBLabelMobile, linha++, 1, 1, 4);

    dxDBLookupEdit5 = new TDBLookupComboBox(this, QStringLiteral("dxDBLookupEdit5"), dm->DsVenda, QStringLiteral("CODFLU"), dm->DsFluxoVenda,
        QStringLiteral("CODVEN"), QStringLiteral("DESVEN"));
    cxButton18 = botaoLado(QStringLiteral("cxButton18"), QStringLiteral("Consulta Tipo de Venda"));
    campos->addWidget(new QLabel(QStringLiteral("Tipo de Venda:"), this), linha, 0);
    campos->addWidget(dxDBLookupEdit5, linha, 1, 1, 3);
    campos->addWidget(cxButton18, linha++, 4);

    // Percentage of adjustment: negative values are a discount and positive ones a surcharge,
    // because PercentualAlterado adds soma × percentage / 100 to the item sum. The minimum of -100
    // is later narrowed to the discount limit.
    dxDBSpinEdit3 = new QDoubleSpinBox(this);
    dxDBSpinEdit3->setObjectName(QStringLiteral("dxDBSpinEdit3"));
    dxDBSpinEdit3->setDecimals(2);
    dxDBSpinEdit3->setRange(-100, 1000);
    dxDBSpinEdit3->setSuffix(QStringLiteral(" %"));
    dxDBSpinEdit5 = new QDoubleSpinBox(this);
    dxDBSpinEdit5->setObjectName(QStringLiteral("dxDBSpinEdit5"));
    dxDBSpinEdit5->setDecimals(2);
    dxDBSpinEdit5->setRange(-99999999, 99999999);
    // Brazilian formatting, with a comma for decimals and a dot for thousands, for both spins.
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    dxDBSpinEdit3->setLocale(brasil);
    dxDBSpinEdit5->setLocale(brasil);
    dxDBSpinEdit5->setGroupSeparatorShown(true);
    campos->addWidget(new QLabel(QStringLiteral("Acréscimo/Desconto (%):"), this), linha, 0);
    campos->addWidget(dxDBSpinEdit3, linha, 1);
    campos->addWidget(new QLabel(QStringLiteral("Valor (R$):"), this), linha, 2);
    campos->addWidget(dxDBSpinEdit5, linha++, 3);

    DBDateEdit1 = new QDateEdit(this);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    DBDateEdit1->setCalendarPopup(true);
    DBDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dxDBSpinEdit4 = new QSpinBox(this);
    dxDBSpinEdit4->setObjectName(QStringLiteral("dxDBSpinEdit4"));
    // At least one instalment. Finaliza also clamps the count to 1 or more.
    dxDBSpinEdit4->setRange(1, 999);
    cxButton17 = botaoLado(QStringLiteral("cxButton17"), QStringLiteral("Consulta Parcela"));
    cxButton19 = botaoLado(QStringLiteral("cxButton19"), QStringLiteral("Alterar Parcela"));
    cxButton17->setText(QStringLiteral("Consultar"));
    cxButton19->setText(QStringLiteral("Alterar"));
    cxButton17->setMaximumWidth(QWIDGETSIZE_MAX);
    cxButton19->setMaximumWidth(QWIDGETSIZE_MAX);
    cxButton17->setMinimumWidth(90);
    cxButton19->setMinimumWidth(90);
    campos->addWidget(new QLabel(QStringLiteral("1º Vencimento:"), this), linha, 0);
    campos->addWidget(DBDateEdit1, linha, 1);
    campos->addWidget(new QLabel(QStringLiteral("Parcelas:"), this), linha, 2);
    auto* parcelas = new QHBoxLayout;
    parcelas->addWidget(dxDBSpinEdit4, 1);
    parcelas->addWidget(cxButton19);
    parcelas->addWidget(cxButton17);
    campos->addLayout(parcelas, linha++, 3, 1, 2);

    // The total is read-only and always comes from VLRVEN. AparenciaFechada colours it red when
    // the sale is closed and green when it is open.
    fcCalcEdit3 = new TDBEdit(this, QStringLiteral("fcCalcEdit3"));
    fcCalcEdit3->setDataSource(dm->DsVenda);
    fcCalcEdit3->setDataField(QStringLiteral("VLRVEN"));
    fcCalcEdit3->setReadOnly(true);
    QFont grande = fcCalcEdit3->font();
    grande.setPixelSize(26);
    grande.setBold(true);
    fcCalcEdit3->setFont(grande);
    cxLimitCre = botaoLado(QStringLiteral("cxLimitCre"), QStringLiteral("Consulta Saldo Devedor"));
    cxLimitCre->setText(QStringLiteral("Saldo"));
    cxLimitCre->setMaximumWidth(QWIDGETSIZE_MAX);
    cxLimitCre->setMinimumWidth(60);
    campos->addWidget(new QLabel(QStringLiteral("Total:"), this), linha, 0);
    campos->addWidget(fcCalcEdit3, linha, 1, 1, 3);
    campos->addWidget(cxLimitCre, linha++, 4);
    campos->setColumnStretch(1, 1);
    campos->setColumnStretch(3, 1);
    layout->addLayout(campos);
    layout->addStretch(1);

    auto* botoes = new QHBoxLayout;
    cxButton1 = new QPushButton(QStringLiteral("Cancelar"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setToolTip(QStringLiteral("Cancelar {ESC}"));
    cxButton7 = new QPushButton(kFinalizar, this);
    cxButton7->setObjectName(QStringLiteral("cxButton7"));
    cxButton7->setMinimumHeight(44);
    botoes->addWidget(cxButton1);
    botoes->addStretch(1);
    botoes->addWidget(cxButton7);
    layout->addLayout(botoes);

    bind(cxButton7, &QPushButton::clicked, this, [this] { Finaliza(); });
    bind(cxButton1, &QPushButton::clicked, this, [this] { Close(); });
    bind(cxLimitCre, &QPushButton::clicked, this, [this] { ConsultaSaldoDevedor(); });
    // valueChanged also fires on programmatic setValue. carregando_ blocks these two handlers
    // while the code itself moves a spin.
    bind(dxDBSpinEdit3, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!carregando_)
            PercentualAlterado();
    });
    bind(dxDBSpinEdit5, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!carregando_)
            ValorAlterado();
    });
    bind(dxDBLookupEdit5, &QComboBox::activated, this, [this] { PlanoAlterado(); });
    bind(dxDBLookupEdit1, &QComboBox::activated, this, [this] { ClienteAlterado(); });
    // The seller picked by hand stays with a customer who has none of their own.
    bind(dxDBLookupEdit2, &QComboBox::activated, this, [this] { vendedorEscolhido_ = dxDBLookupEdit2->KeyValue(); });
    dxDBLookupEdit1->installEventFilter(this);
    // The date and count are written into the sale only while it is being edited, and never while
    // values are being loaded.
    bind(DBDateEdit1, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (!carregando_ && Venda()->Editing())
            Venda()->FieldByName(QStringLiteral("DATVENC"))->setAsDate(d);
    });
    bind(dxDBSpinEdit4, &QSpinBox::valueChanged, this, [this](int n) {
        if (!carregando_ && Venda()->Editing())
            Venda()->FieldByName(QStringLiteral("PARCELA"))->setAsInteger(n);
    });
    // When the sale has a seller, QuVendedor is narrowed to that seller before the register opens.
    // The dialog then closes in every case.
    bind(cxButton4, &QPushButton::clicked, this, [this] {
        TDataSet* venda = Venda();
        if (!venda->FieldByName(QStringLiteral("CODVENDEDOR"))->IsNull()) {
            TADOQuery* q = DM()->QuVendedor;
            q->Close();
            q->SQL.Clear();
            q->SQL.Add(QStringLiteral("select * from vendedor"));
            q->SQL.Add(QStringLiteral("where codven = :codven"));
            q->ParamByName(QStringLiteral("codven")).setValue(venda->FieldByName(QStringLiteral("CODVENDEDOR"))->Value());
            q->Open();
        }
        FormCatalog::instance().openItem(QStringLiteral("Vendedores1"));
        Close();
    });
    // clienteConsultado_ "S" tells FormActivate to take the customer chosen in the register when
    // the dialog is active again.
    bind(cxButton15, &QPushButton::clicked, this, [this] {
        PosicionaCliente();
        clienteConsultado_ = QStringLiteral("S");
        FormCatalog::instance().openItem(QStringLiteral("Clientes1"));
        Close();
    });
    bind(cxButton18, &QPushButton::clicked, this, [this] {
        FormCatalog::instance().openItem(QStringLiteral("Vencimentos1"));
        Close();
    });
    // Instalments can only be viewed when they exist and aren't being edited. Otherwise a message
    // is shown and Abort ends the click.
    bind(cxButton17, &QPushButton::clicked, this, [this] {
        TDataSet* parcelas = DM()->QuVendaVenc;
        if (parcelas->Active() && !parcelas->IsEmpty() && !parcelas->Editing()) {
            if (formularioVenda())
                formularioVenda()->DefineConsultaParcelas(QStringLiteral("S"), QStringLiteral("S"));
            FormCatalog::instance().openItem(QStringLiteral("RecebimentosdeContas1"));
            Close();
            return;
        }
        ShowMessage(QStringLiteral("Não existe parcelas a consultar."));
        Abort();
    });
    // The instalment editor opens only when the sale has instalments; otherwise the click does
    // nothing.
    bind(cxButton19, &QPushButton::clicked, this, [] {
        TDataSet* parcelas = DM()->QuVendaVenc;
        if (parcelas->Active() && !parcelas->IsEmpty())
            TFrmVencimentoVEN::instance()->ShowModal();
    });
}

TDataSet* TFrmVendaFecha::Venda() const
{
    return DM()->QuVenda;
}

void TFrmVendaFecha::EditaVenda()
{
    // Calling it when the sale is already in edit mode changes nothing, so callers can use it
    // freely before writing fields.
    if (!Venda()->Editing())
        Venda()->Edit();
}

Currency TFrmVendaFecha::SomaItens(double* quantidade)
{
    // The query is closed and reopened so the sums include every item as it stands now; SomaQtd is
    // only read when a pointer is passed.
    TADOQuery* soma = DM()->QuVendaSomaProd;
    soma->Close();
    soma->Open();
    if (quantidade)
        *quantidade = soma->FieldByName(QStringLiteral("SomaQtd"))->AsFloat();
    return moeda(soma->FieldByName(QStringLiteral("SomaVlr")));
}

// The customer's LIMITEDESC wins when it is positive. Otherwise the user's LIMDESCTOTVENVALOR
// applies when LIMDESCTOTVEN is "S". A result of 0 means no limit, and the percentage minimum
// stays -100. Example: customer 0, user "S" with 10 gives 10, and the minimum becomes -10.
double TFrmVendaFecha::LimiteDesconto() const
{
    TDataSet* cliente = DM()->QuCliente;
    if (cliente->Active() && !cliente->IsEmpty()) {
        const double limite = cliente->FieldByName(QStringLiteral("LIMITEDESC"))->AsFloat();
        if (limite > 0)
            return limite;
    }
    TDataSet* usuario = DM()->QuUsuario;
    if (usuario->Active() && !usuario->IsEmpty()
        && usuario->FieldByName(QStringLiteral("LIMDESCTOTVEN"))->AsString() == QLatin1String("S")) {
        const double limite = usuario->FieldByName(QStringLiteral("LIMDESCTOTVENVALOR"))->AsFloat();
        if (limite > 0)
            return limite;
    }
    return 0;
}

void TFrmVendaFecha::ZeraDesconto()
{
    // Both spins are zeroed under carregando_ so their handlers don't recompute. Then the sale
    // drops any adjustment and VLRVEN becomes the plain item sum.
    carregando_ = true;
    dxDBSpinEdit3->setValue(0);
    dxDBSpinEdit5->setValue(0);
    carregando_ = false;
    EditaVenda();
    const Currency soma = SomaItens();
    Venda()->FieldByName(QStringLiteral("DESVEN"))->setAsFloat(0);
    Venda()->FieldByName(QStringLiteral("VDESCVEN"))->setAsFloat(0);
    Venda()->FieldByName(QStringLiteral("VLRVEN"))->setAsCurrency(soma);
}

void TFrmVendaFecha::PosicionaCliente()
{
    TADOQuery* cliente = DM()->QuCliente;
    const QVariant codcli = Venda()->FieldByName(QStringLiteral("CODCLI"))->Value();
    // A sale without a customer leaves QuCliente where it is.
    if (codcli.isNull())
        return;
    // Locate only searches the rows already loaded. When the customer isn't among them, the query
    // is reloaded with just that customer.
    if (cliente->Active() && cliente->Locate(QStringLiteral("CODCLI"), codcli))
        return;
    cliente->Close();
    cliente->SQL.Clear();
    cliente->SQL.Add(QStringLiteral("select * from cliente"));
    cliente->SQL.Add(QStringLiteral("where codcli = :codcli"));
    cliente->ParamByName(QStringLiteral("codcli")).setValue(codcli);
    cliente->Open();
}

void TFrmVendaFecha::AparenciaFechada(bool fechada)
{
    cxButton7->setText(fechada ? QStringLiteral("Finalizada") : kFinalizar);
    cxButton7->setToolTip(cxButton7->text());
    cxButton7->setIcon(GlifoDaAjuda(fechada ? QStringLiteral("Check4.bmp") : QStringLiteral("Check5.bmp")));
    // Red marks a closed sale and green an open one.
    fcCalcEdit3->setStyleSheet(fechada ? QStringLiteral("color: red") : QStringLiteral("color: green"));
}

void TFrmVendaFecha::RestauraBotao()
{
    cxButton7->setText(kFinalizar);
    cxButton7->setToolTip(kFinalizar);
    cxButton7->setIcon(GlifoDaAjuda(QStringLiteral("Check5.bmp")));
}

void TFrmVendaFecha::FormShow()
{
    // fechamentoConcluido_ goes back to "N" on every showing and only Finaliza sets it to "S".
    fechamentoConcluido_ = QStringLiteral("N");
    TDM* dm = DM();
    PlanosOferecidos();

    TDataSet* usuario = dm->QuUsuario;
    const bool temUsuario = usuario->Active() && !usuario->IsEmpty();
    cxLimitCre->setVisible(temUsuario && usuario->FieldByName(QStringLiteral("SALDODEV"))->AsString() == QLatin1String("S"));
    // A user with a seller of their own cannot change the seller, so focus starts on the customer
    // instead.
    const bool vendedorFixo = temUsuario && !usuario->FieldByName(QStringLiteral("CODVEN"))->IsNull();
    dxDBLookupEdit2->setEnabled(!vendedorFixo);
    dxDBLookupEdit2->setFocusPolicy(vendedorFixo ? Qt::NoFocus : Qt::StrongFocus);
    (vendedorFixo ? static_cast<QWidget*>(dxDBLookupEdit1) : dxDBLookupEdit2)->setFocus();

    TDataSet* venda = Venda();
    const bool fechada = venda->FieldByName(QStringLiteral("FECHADA"))->AsString() == QLatin1String("S")
                         || VendaFechadaDoFormulario() == QLatin1String("S");
    AparenciaFechada(fechada);
    // When the sale just closed is shown again, it is refreshed to pick up the FECHADA that
    // Finaliza wrote by SQL. The refresh is skipped while the sale is in edit mode.
    if (ultimaVendaFechada_.isValid() && venda->FieldByName(QStringLiteral("CODVEN"))->Value() == ultimaVendaFechada_
        && !venda->Editing())
        venda->Refresh();
    PosicionaCliente();

    // The minimum goes back to -100 before loading so a stored DESVEN isn't cut by the previous
    // customer's limit. The customer's limit is applied once the values are in.
    carregando_ = true;
    dxDBSpinEdit3->setMinimum(-100);
    dxDBSpinEdit3->setValue(venda->FieldByName(QStringLiteral("DESVEN"))->AsFloat());
    dxDBSpinEdit5->setValue(moeda(venda->FieldByName(QStringLiteral("VDESCVEN"))).toDouble());
    const QDate vencimento = venda->FieldByName(QStringLiteral("DATVENC"))->AsDate();
    DBDateEdit1->setDate(vencimento.isValid() ? vencimento : Clock::today());
    const int parcelas = venda->FieldByName(QStringLiteral("PARCELA"))->AsInteger();
    // A zero or null PARCELA shows as one instalment.
    dxDBSpinEdit4->setValue(parcelas > 0 ? parcelas : 1);
    carregando_ = false;
    const double limite = LimiteDesconto();
    dxDBSpinEdit3->setMinimum(limite > 0 ? -limite : -100);
    EscolhePlanoDoAplicativo();
}

void TFrmVendaFecha::EscolhePlanoDoAplicativo()
{
    TDataSet* venda = Venda();
    // PARCELADIASPEDOK holds up to seven day offsets in 3-character slots every 4 characters
    // (positions 0, 4, … 24). For example, "030 060 090" gives 30, 60 and 90. Empty or "0" leaves
    // the plan alone.
    const QString dias = venda->FieldByName(QStringLiteral("PARCELADIASPEDOK"))->AsString();
    if (dias.isEmpty() || dias == QLatin1String("0") || !venda->Editing())
        return;
    QStringList prazos;
    for (int pos = 0; pos < 25 && pos < dias.size(); pos += 4) {
        const QString d = dias.mid(pos, 3).trimmed();
        if (!d.isEmpty())
            prazos << d;
    }
    const int n = venda->FieldByName(QStringLiteral("PARCELANPEDOK"))->AsInteger();
    TADOQuery q(nullptr, DM()->Connect);
    QString sql = QStringLiteral("select * from fluxovenda");
    // Only with 1 to 7 instalments and at least one offset is the query filtered to an active plan
    // with that many instalments and matching offsets. Otherwise the query has no filter and the
    // first plan row returned is used.
    if (n >= 1 && n <= 7 && !prazos.isEmpty()) {
        sql += QStringLiteral(" where numven = :n and ativo = 'S'");
        for (int k = 0; k < n && k < prazos.size(); ++k)
            sql += QStringLiteral(" and praven%1 = :p%2").arg(k == 0 ? QString() : QString::number(k + 1)).arg(k);
    }
    q.SQL.Add(sql);
    // Parameters exist only in the filtered SQL, so they are bound only then.
    if (sql.contains(u':')) {
        q.ParamByName(QStringLiteral("n")).setValue(n);
        for (int k = 0; k < n && k < prazos.size(); ++k)
            q.ParamByName(QStringLiteral("p%1").arg(k)).setValue(prazos[k].toInt());
    }
    q.Open();
    if (!q.IsEmpty()) {
        venda->FieldByName(QStringLiteral("CODFLU"))->setValue(q.FieldByName(QStringLiteral("CODVEN"))->Value());
        // The plan's PRAVEN moves the first due date to that many days after the sale date.
        if (!q.FieldByName(QStringLiteral("PRAVEN"))->IsNull())
            DBDateEdit1->setDate(venda->FieldByName(QStringLiteral("DATVEN"))->AsDate().addDays(q.FieldByName(QStringLiteral("PRAVEN"))->AsInteger()));
    }
    // A count below 2 means a single instalment.
    const int parcelas = n < 2 ? 1 : n;
    dxDBSpinEdit4->setValue(parcelas);
    venda->FieldByName(QStringLiteral("PARCELA"))->setAsInteger(parcelas);
}

void TFrmVendaFecha::FormActivate()
{
    // Runs after returning from the customer register opened by cxButton15.
    if (clienteConsultado_ == QLatin1String("S")) {
        clienteConsultado_ = QStringLiteral("N");
        dxDBLookupEdit1->setFocus();
        EditaVenda();
        bool ok = false;
        const int codcli = TFrmCliente::ClienteAoFechar().toInt(&ok);
        // A register closed without a customer leaves the sale's own.
        if (ok && codcli > 0) {
            Venda()->FieldByName(QStringLiteral("CODCLI"))->setAsInteger(codcli);
            PosicionaCliente();
        }
        // Recomputes the adjustment and total with the customer now in place.
        PercentualAlterado();
    }
    // Cleared in every case so a later activation doesn't reload the customer.
    clienteConsultado_ = QStringLiteral("N");
}

void TFrmVendaFecha::FormDeactivate()
{
    TDataSet* cliente = DM()->QuCliente;
    // Puts back the masks the numeric search options cleared, so the customer register shows them
    // formatted again.
    const QList<QPair<const char*, const char*>> mascaras{{"CPFCLI", "999999999-99;0;"},
                                                          {"CNPCLI", "99.999.999/9999-99;0;"},
                                                          {"TELCLI", "(99)9999-9999;0;"},
                                                          {"CELCLI", "(99)99999-9999;0;"}};
    for (const auto& m : mascaras)
        if (TField* f = cliente->FindField(QLatin1String(m.first)))
            f->setEditMask(QLatin1String(m.second));
}

void TFrmVendaFecha::FormClose(TCloseAction& action)
{
    Q_UNUSED(action);
    TodosOsPlanos();
    TDataSet* venda = Venda();
    // Pending edits on a closed sale are dropped, so nothing typed here is posted over it.
    if (venda->Editing()
        && (venda->FieldByName(QStringLiteral("FECHADA"))->AsString() == QLatin1String("S")
            || VendaFechadaDoFormulario() == QLatin1String("S")))
        venda->Cancel();
}

bool TFrmVendaFecha::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the customer lookup goes back to the search by name.
    if (watched == dxDBLookupEdit1 && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        dxDBLookupEdit1->setListField(QStringLiteral("NOMCLI"));
        radios_.first()->setChecked(true);
    }
    return TForm::eventFilter(watched, event);
}

void TFrmVendaFecha::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Escape || (key == Qt::Key_F4 && (shift & Qt::AltModifier))) {
        // The key is zeroed so it is consumed here. F2 goes through the button, so it takes the
        // same path as a click.
        key = 0;
        Close();
    } else if (key == Qt::Key_F2) {
        key = 0;
        cxButton7->click();
    }
}

// ------------------------------------------------------------------ discount and surcharge

void TFrmVendaFecha::PercentualAlterado()
{
    // Only a sale in edit mode is recomputed. Example: items 200.00 at -5 % give an adjustment of
    // -10.00 and VLRVEN of 190.00, and the value spin shows -10.00.
    TDataSet* venda = Venda();
    if (!venda->Editing())
        return;
    const Currency soma = SomaItens();
    EditaVenda();
    const double percentual = dxDBSpinEdit3->value();
    const Currency valor = round2(soma * Currency::fromDouble(percentual / 100.0));
    venda->FieldByName(QStringLiteral("DESVEN"))->setAsFloat(percentual);
    venda->FieldByName(QStringLiteral("VDESCVEN"))->setAsCurrency(valor);
    venda->FieldByName(QStringLiteral("VLRVEN"))->setAsCurrency(round2(valor + soma));
    carregando_ = true;
    dxDBSpinEdit5->setValue(valor.toDouble());
    carregando_ = false;
}

void TFrmVendaFecha::ValorAlterado()
{
    // The value typed in is the adjustment, and the total is items plus that value. Only discounts
    // are checked against the limit, never surcharges.
    TDataSet* venda = Venda();
    if (!venda->Editing())
        return;
    const Currency soma = SomaItens();
    EditaVenda();
    Currency valor = Currency::fromDouble(dxDBSpinEdit5->value());
    const double limite = LimiteDesconto();
    if (limite > 0) {
        const Currency maximo = soma * Currency::fromDouble(limite / 100.0);
        // Example: limit 10 % on items of 200.00, with -30.00 typed. The maximum is 20.00, and -30
        // < -20, so the percentage becomes -10 and the value -20.00.
        if (valor < -maximo) {
            // A larger discount than allowed falls back to the limit itself.
            carregando_ = true;
            dxDBSpinEdit3->setValue(-limite);
            carregando_ = false;
            PercentualAlterado();
            valor = -maximo;
            carregando_ = true;
            dxDBSpinEdit5->setValue(valor.toDouble());
            carregando_ = false;
        }
    }
    venda->FieldByName(QStringLiteral("VDESCVEN"))->setAsCurrency(valor);
    venda->FieldByName(QStringLiteral("VLRVEN"))->setAsCurrency(soma + valor);
}

void TFrmVendaFecha::PlanoAlterado()
{
    TDataSet* venda = Venda();
    // Skipped while the instalment editor is open, since it changes the plan itself, and when the
    // sale isn't being edited.
    if (TFrmVencimentoVEN::instance()->isVisible() || !venda->Editing())
        return;
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select * from fluxovenda where codven = :codven"));
    q.ParamByName(QStringLiteral("codven")).setValue(venda->FieldByName(QStringLiteral("CODFLU"))->Value());
    q.Open();
    if (q.IsEmpty())
        return;
    // The plan's PRAVEN and NUMVEN, when set, give the first due date and the instalment count.
    // Values the plan leaves null keep what the sale had.
    if (!q.FieldByName(QStringLiteral("PRAVEN"))->IsNull()) {
        const QDate d = venda->FieldByName(QStringLiteral("DATVEN"))->AsDate().addDays(q.FieldByName(QStringLiteral("PRAVEN"))->AsInteger());
        venda->FieldByName(QStringLiteral("DATVENC"))->setAsDate(d);
        carregando_ = true;
        DBDateEdit1->setDate(d);
        carregando_ = false;
    }
    if (!q.FieldByName(QStringLiteral("NUMVEN"))->IsNull()) {
        venda->FieldByName(QStringLiteral("PARCELA"))->setAsInteger(q.FieldByName(QStringLiteral("NUMVEN"))->AsInteger());
        carregando_ = true;
        dxDBSpinEdit4->setValue(qMax(1, q.FieldByName(QStringLiteral("NUMVEN"))->AsInteger()));
        carregando_ = false;
    }
    // A card fee becomes a surcharge percentage. A plan without one clears any adjustment left
    // from the previous plan.
    const double taxa = q.FieldByName(QStringLiteral("TAXACARTAO"))->AsFloat();
    if (taxa > 0) {
        carregando_ = true;
        dxDBSpinEdit3->setValue(taxa);
        carregando_ = false;
        PercentualAlterado();
    } else if (dxDBSpinEdit3->value() != 0 || dxDBSpinEdit5->value() != 0) {
        ZeraDesconto();
    }
}

void TFrmVendaFecha::ClienteAlterado()
{
    TDataSet* venda = Venda();
    EditaVenda();
    PosicionaCliente();
    TDataSet* cliente = DM()->QuCliente;
    TDataSet* usuario = DM()->QuUsuario;
    const bool vendedorFixo = usuario->Active() && !usuario->IsEmpty() && !usuario->FieldByName(QStringLiteral("CODVEN"))->IsNull();
    // A user with a seller of their own keeps that seller. Otherwise the customer's seller wins,
    // and a seller picked by hand is used for customers who have none.
    if (!vendedorFixo && cliente->Active() && !cliente->IsEmpty()) {
        const int proprio = cliente->FieldByName(QStringLiteral("CODVEN"))->AsInteger();
        if (proprio > 0)
            venda->FieldByName(QStringLiteral("CODVENDEDOR"))->setAsInteger(proprio);
        else if (vendedorEscolhido_.isValid())
            venda->FieldByName(QStringLiteral("CODVENDEDOR"))->setValue(vendedorEscolhido_);
    }
    // A customer with their own discount limit starts from no adjustment, so a larger discount set
    // earlier doesn't stay.
    if (cliente->Active() && !cliente->IsEmpty() && cliente->FieldByName(QStringLiteral("LIMITEDESC"))->AsFloat() > 0)
        ZeraDesconto();
    const double limite = LimiteDesconto();
    // Applies the new customer's or user's limit to the percentage spin.
    dxDBSpinEdit3->setMinimum(limite > 0 ? -limite : -100);
}

void TFrmVendaFecha::ConsultaSaldoDevedor()
{
    PosicionaCliente();
    TADOQuery q(nullptr, DM()->Connect);
    // Sums the customer's receivables that are still open (conrec "N"). When there are none, a
    // message is shown and Abort ends the action.
    q.SQL.Add(QStringLiteral("select sum(receber.vlrrec) as SomaCrediario from receber where conrec=\"N\" and codcli = :codcli"));
    q.ParamByName(QStringLiteral("codcli")).setValue(Venda()->FieldByName(QStringLiteral("CODCLI"))->Value());
    q.Open();
    const Currency soma = moeda(q.FieldByName(QStringLiteral("SomaCrediario")));
    if (soma == Currency()) {
        MessageBox(QStringLiteral("Não há Saldo Devedor."), QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        Abort();
    }
    TDataSet* cliente = DM()->QuCliente;
    const Currency limite = cliente->Active() && !cliente->IsEmpty() ? moeda(cliente->FieldByName(QStringLiteral("LIMITECREDITO"))) : Currency();
    QString texto;
    // With a credit limit, the available amount is the limit minus the open total. Example:
    // 1000.00 limit and 1200.00 open show -200,00.
    if (limite > Currency())
        texto = QStringLiteral("Limite de crédito: ") + textoMoeda(limite) + QStringLiteral("\r\n\r\nTotal do Saldo Devedor: ")
                + textoMoeda(soma) + QStringLiteral("\r\n\r\nLimite Disponível: R$ ")
                + FormatFloat(QStringLiteral("#,##0.00;-#,##0.00"), limite - soma) + u'\t';
    else
        texto = QStringLiteral("Total do Saldo Devedor: ") + textoMoeda(soma);
    MessageBox(texto, QStringLiteral("Informação"), mb::OK + mb::IconInformation);
}

// ------------------------------------------------------------------ the small windows

QString TFrmVendaFecha::PedeValorRecebido()
{
    JanelaRecebido::Opcoes o;
    o.nome = QStringLiteral("FrmTroco");
    o.total = textoMoeda(moeda(Venda()->FieldByName(QStringLiteral("VLRVEN"))));
    o.botao = QStringLiteral("Ok");
    o.destaque = false;
    o.aoMostrar = AoMostrarJanela;
    // Gives an empty string when the window closes without a value, and Finaliza then skips the
    // change.
    return JanelaRecebido::Pede(o).value_or(QString());
}

void TFrmVendaFecha::MostraTexto(const QString& titulo, const QString& texto, QSize tamanho)
{
    // The window's name follows the title, so "Troco" and any other title each use their own
    // window.
    JanelaTextoTroco::Mostra(texto, titulo == QLatin1String("Troco") ? QStringLiteral("FrmMostraTroco") : QStringLiteral("FrmLimiteCredito"),
                             titulo, tamanho, AoMostrarJanela);
}

// ------------------------------------------------------------------ finishing the sale

void TFrmVendaFecha::Finaliza()
{
    TDM* dm = DM();
    TADOConnection& conn = *dm->Connect;
    TDataSet* venda = Venda();
    // The sale is put into edit mode before anything is read, so the fields read below belong to
    // the record being closed.
    EditaVenda();
    const QVariant codven = venda->FieldByName(QStringLiteral("CODVEN"))->Value();
    const QDate dataVenda = venda->FieldByName(QStringLiteral("DATVEN"))->AsDate();
    // A sale being closed again keeps its cash register and isn't charged PIX a second time.
    const bool jaFechada = venda->FieldByName(QStringLiteral("FECHADA"))->AsString() == QLatin1String("S");

    // 1. The cash register.
    QVariant caixa = 0;
    const financeiro::EstadoCaixa estado = financeiro::estadoCaixa(conn);
    // Under cash control, a closed register always ends the action. Answering yes first closes
    // this dialog and opens the register's opening form. Without cash control, caixa stays 0.
    if (estado.controle) {
        if (!estado.aberto) {
            ShowMessage(QStringLiteral("É necessário abrir o caixa antes de prosseguir."));
            if (MessageBox(QStringLiteral("Gostaria de Abrir o Caixa agora ?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion)
                == MsgResult::Yes) {
                Close();
                FormCatalog::instance().openItem(QStringLiteral("AbreCaixa1"));
            }
            Abort();
        }
        // A sale closed before keeps its own CODCAI; otherwise the register open now is used.
        caixa = jaFechada && !venda->FieldByName(QStringLiteral("CODCAI"))->IsNull() ? venda->FieldByName(QStringLiteral("CODCAI"))->Value()
                                                                                      : QVariant(estado.codigo);
    }

    // 2. The plan and its bank.
    TADOQuery plano(nullptr, &conn);
    plano.SQL.Add(QStringLiteral("select * from fluxovenda where codven = :codven"));
    plano.ParamByName(QStringLiteral("codven")).setValue(venda->FieldByName(QStringLiteral("CODFLU"))->Value());
    plano.Open();
    const bool temPlano = !plano.IsEmpty();
    auto pcol = [&](const QString& c) { return temPlano ? plano.FieldByName(c)->Value() : QVariant(); };
    // The plan's bank is used when its code is above 1; every other case, including no plan, uses
    // bank 1.
    const int banco = temPlano && plano.FieldByName(QStringLiteral("CODBAN"))->AsInteger() > 1 ? plano.FieldByName(QStringLiteral("CODBAN"))->AsInteger() : 1;
    const QString descricaoPlano = temPlano ? plano.FieldByName(QStringLiteral("DESVEN"))->AsString() : QString();
    // A plan whose BAIXA is "X" writes its receivables as settled on the sale date.
    const bool baixaPeloPlano = pcol(QStringLiteral("BAIXA")).toString() == QLatin1String("X");

    // 3-6. The customer.
    if (venda->FieldByName(QStringLiteral("CODCLI"))->IsNull()) {
        MessageBox(QStringLiteral("É necessário informar um Cliente."), QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        dxDBLookupEdit1->setFocus();
        Abort();
    }
    PosicionaCliente();
    TDataSet* cliente = dm->QuCliente;
    // A blocked customer is removed from the sale and focus returns to the lookup.
    if (cliente->FieldByName(QStringLiteral("PERMISvENDA"))->AsString() == QLatin1String("S")) {
        MessageBox(QStringLiteral("Não é possível efetuar vendas para este cliente, cliente bloqueado."), QStringLiteral("Informação"),
                   mb::OK + mb::IconInformation);
        venda->FieldByName(QStringLiteral("CODCLI"))->Clear();
        dxDBLookupEdit1->setFocus();
        Abort();
    }
    // When the customer's note is flagged as a warning, it is shown, and any answer other than yes
    // stops the closing.
    if (cliente->FieldByName(QStringLiteral("OBSCLIAVISO"))->AsString() == QLatin1String("S")
        && !cliente->FieldByName(QStringLiteral("OBSCLI"))->AsString().isEmpty()
        && MessageBox(cliente->FieldByName(QStringLiteral("OBSCLI"))->AsString() + QStringLiteral("\r\n\r\nGostaria de finalizar a venda mesmo assim ?"),
                      QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion)
               != MsgResult::Yes)
        Abort();
    // A customer credit is only reported; it is not taken off the total.
    const Currency credito = moeda(cliente->FieldByName(QStringLiteral("VALORCREDITO")));
    if (credito > Currency())
        MessageBox(QStringLiteral("Este Cliente possui um Crédito de R$ ") + FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), credito)
                       + QStringLiteral("\t."),
                   QStringLiteral("Informação"), mb::OK + mb::IconInformation);

    // Receivables a receipt has settled belong to the cash already: the closing would
    // write the sale's receivables again beside them.
    {
        TADOQuery recebidas(nullptr, &conn);
        recebidas.SQL.Add(QStringLiteral("select count(*) as N from receber where codven = :codven and conrec = 'S' and LOGUSU is not null"));
        recebidas.ParamByName(QStringLiteral("codven")).setValue(codven);
        recebidas.Open();
        if (recebidas.FieldByName(QStringLiteral("N"))->AsInteger() > 0) {
            MessageBox(QStringLiteral("Esta venda já possui parcelas recebidas. Estorne os recebimentos em Contas a Receber antes de finalizá-la novamente."),
                       QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
            Abort();
        }
    }

    // The totals the closing will write, worked out before anything is written.
    double quantidade = 0;
    const Currency soma = SomaItens(&quantidade);
    const Currency valorAjuste = Currency::fromDouble(dxDBSpinEdit5->value());
    // The total is the item sum plus the value spin's adjustment, which is negative for a
    // discount. Example: 200.00 + (-10.00) = 190.00.
    const Currency total = soma + valorAjuste;

    // 7. The change aid.
    QString recebido;
    // The setting is read fresh. An empty amount skips the change, and an amount that isn't a
    // number aborts before anything is written.
    if (config(QStringLiteral("GERATROCO")).toString() == QLatin1String("S")) {
        recebido = PedeValorRecebido();
        if (!recebido.isEmpty()) {
            Currency valor;
            if (!Currency::tryParse(PontoParaVirgula(recebido), valor)) {
                MessageBox(QStringLiteral("O valor informado é inválido."), QStringLiteral("Informação"), mb::OK + mb::IconInformation);
                Abort();
            }
            MostraTexto(QStringLiteral("Troco"), QStringLiteral("\r\n") + troco::texto(valor, total), QSize(450, 450));
        }
    }

    // 8-9.
    cxButton7->setText(QStringLiteral("Finalizando..."));
    // Waits EsperaFinalizandoMs with the new caption showing.
    PausaVisivel(EsperaFinalizandoMs);
    QDate primeiro = DBDateEdit1->date();
    // A first due date before the sale date is moved up to the sale date. The date edit is updated
    // under carregando_, since DATVENC is written below anyway.
    if (primeiro < dataVenda) {
        primeiro = dataVenda;
        carregando_ = true;
        DBDateEdit1->setDate(primeiro);
        carregando_ = false;
    }
    const int n = qMax(1, dxDBSpinEdit4->value());

    // The credit limit (before anything is written): a sale due on its date is never held.
    const Currency limite = moeda(cliente->FieldByName(QStringLiteral("LIMITECREDITO")));
    // The limit is checked only for a positive limit and a first due date after the sale date.
    // Receivables of this sale are left out of the open total because the closing deletes and
    // rewrites them. Example: limit 1000.00, 700.00 open and a 400.00 sale exceed it by 100,00.
    if (limite > Currency() && primeiro > dataVenda) {
        TADOQuery aberto(nullptr, &conn);
        aberto.SQL.Add(QStringLiteral("select sum(receber.vlrrec) as SomaCrediario from receber where conrec=\"N\" and codcli = :codcli"
                                      " and (codven is null or codven <> :codven)"));
        aberto.ParamByName(QStringLiteral("codcli")).setValue(venda->FieldByName(QStringLiteral("CODCLI"))->Value());
        aberto.ParamByName(QStringLiteral("codven")).setValue(codven);
        aberto.Open();
        const Currency emAberto = moeda(aberto.FieldByName(QStringLiteral("SomaCrediario")));
        if (limite < emAberto + total) {
            MostraTexto(QStringLiteral("Limite de Crédito"),
                        QStringLiteral("Limite de crédito atingido.\r\n\r\nLimite de crédito: ") + textoMoeda(limite)
                            + QStringLiteral("\r\nTotal de parcelas em aberto: ") + textoMoeda(emAberto)
                            + QStringLiteral("\r\nTotal da venda: ") + textoMoeda(total)
                            + QStringLiteral("\r\n\r\nTotal do valor excedido: R$ ") + (emAberto + total - limite).toString(2, u','),
                        QSize(550, 290));
            RestauraBotao();
            Abort();
        }
    }

    // A single PIX payment is taken before anything is written.
    const bool pixAtivo = [&] {
        TADOQuery q(nullptr, &conn);
        // Only the first row of cobrancapix is looked at.
        q.SQL.Add(QStringLiteral("select ATIVO from cobrancapix"));
        q.Open();
        return !q.IsEmpty() && q.FieldByName(QStringLiteral("ATIVO"))->AsString() == QLatin1String("S");
    }();
    const bool refechamento = jaFechada && VendaFechadaDoFormulario() == QLatin1String("S");
    // A single-instalment PIX plan is charged for the whole total. The dialog is hidden while the
    // PIX window is up, and anything but "S" aborts with nothing written.
    if (descricaoPlano.trimmed() == QLatin1String("PIX") && pixAtivo && n == 1 && !refechamento) {
        hide();
        const QString pago = PagaPIX ? PagaPIX(round2(total).toDouble()) : QStringLiteral("N");
        show();
        if (pago != QLatin1String("S")) {
            RestauraBotao();
            ShowMessage(QStringLiteral("PIX cancelado !!!  A venda não foi finalizada."));
            Abort();
        }
    }

    // 10-14: the sale, its instalments and receivables, in one transaction.
    const QString observacao = [&] {
        QString o = venda->FieldByName(QStringLiteral("OBSVEN"))->AsString();
        // Quotes in the observation become spaces before it is copied into each receivable's
        // OBSREC.
        o.replace(u'"', u' ');
        o.replace(u'\'', u' ');
        return o;
    }();
    // Taken once, so HORAVEN and every receivable's HORAREC carry the same time.
    const QTime agora = Clock::time();
    {
        // Everything up to commit() belongs to one transaction: the sale row, the deletes and
        // every instalment and receivable.
        TransactionGuard guarda(conn);
        // The items grid is taken out of any pending edit before the sale row is posted.
        dm->QuVendaProd->CheckBrowseMode();
        EditaVenda();
        venda->FieldByName(QStringLiteral("VBRUTOVEN"))->setAsCurrency(soma);
        venda->FieldByName(QStringLiteral("VLRVEN"))->setAsCurrency(total);
        venda->FieldByName(QStringLiteral("VDESCVEN"))->setAsCurrency(valorAjuste);
        // DESVEN is stored as the percentage the total differs from the items. Example: 190.00
        // over 200.00 gives (0.95 - 1) × 100 = -5. It is skipped for a zero item sum, where the
        // division has no meaning.
        if (soma != Currency())
            venda->FieldByName(QStringLiteral("DESVEN"))->setAsFloat((total.toDouble() / soma.toDouble() - 1) * 100);
        venda->FieldByName(QStringLiteral("QTDVEN"))->setAsFloat(quantidade);
        if (!recebido.isEmpty())
            venda->FieldByName(QStringLiteral("VRECEBIDO"))->setAsCurrency(round2(Currency::parse(PontoParaVirgula(recebido))));
        venda->FieldByName(QStringLiteral("CODCAI"))->setValue(caixa);
        venda->FieldByName(QStringLiteral("DATVENC"))->setAsDate(primeiro);
        venda->FieldByName(QStringLiteral("PARCELA"))->setAsInteger(n);
        // The date part is the fixed 1899-12-30, so only the time of day carries meaning.
        venda->FieldByName(QStringLiteral("HORAVEN"))->setAsDateTime(QDateTime(QDate(1899, 12, 30), agora));
        venda->Post();

        // Unsent collection slips of this sale are removed from both tables; those marked as sent
        // stay.
        for (const char* tabela : {"boleto", "boleto3"})
            conn.Execute(QStringLiteral("delete from %1 where MODCOD = :cod and MODTIP = 'VEN' and (ENVIADO is null or ENVIADO = 'N')")
                             .arg(QLatin1String(tabela)),
                         {{QStringLiteral("cod"), codven.toString()}});
        conn.Execute(QStringLiteral("delete from vendavenc where codven = :codven"), {{QStringLiteral("codven"), codven}});
        // The closing replaces what an earlier closing wrote; received rows refused it above.
        conn.Execute(QStringLiteral("delete from receber where codven = :codven"), {{QStringLiteral("codven"), codven}});

        // Equal instalments in cents; the last one takes the remainder so they add up to the total.
        const Currency totalCent = round2(total);
        // Example: 100.00 in 3 instalments gives 33.33, 33.33 and a last one of 100.00 - 66.66 =
        // 33.34.
        const Currency parte = n > 1 ? round2(totalCent / Currency(n)) : totalCent;
        QList<int> prazos;
        bool semPrazos = true;
        // prazos[0..6] hold PRAVEN to PRAVEN7, and a missing plan makes them all 0. semPrazos
        // stays true when PRAVEN2 to PRAVEN7 are all zero.
        for (int k = 1; k <= 7; ++k) {
            const QVariant p = pcol(k == 1 ? QStringLiteral("PRAVEN") : QStringLiteral("PRAVEN%1").arg(k));
            prazos << p.toInt();
            if (k > 1 && p.toInt() != 0)
                semPrazos = false;
        }
        QDate vencimento = primeiro;
        for (int k = 1; k <= n; ++k) {
            const Currency valor = k == n ? totalCent - parte * (n - 1) : parte;
            conn.Execute(QStringLiteral("insert into vendavenc (CODVEN, NUMVEN, CODFLU, DATVEN, VLRVEN, CODBAN) values (:codven, :n, :codflu, :datven, :valor, :banco)"),
                         {{QStringLiteral("codven"), codven},
                          {QStringLiteral("n"), k},
                          {QStringLiteral("codflu"), venda->FieldByName(QStringLiteral("CODFLU"))->Value()},
                          {QStringLiteral("datven"), vencimento},
                          {QStringLiteral("valor"), QVariant::fromValue(valor)},
                          {QStringLiteral("banco"), banco}});
            bool quitada = false;
            QDate quando;
            // A single instalment due on or before the sale date is settled on its due date. A
            // later one is settled on the sale date only under a BAIXA plan. With several
            // instalments, a BAIXA plan settles them all on the sale date; otherwise only the
            // first is settled, and only when it falls on the sale date.
            if (n == 1) {
                if (vencimento <= dataVenda) {
                    quitada = true;
                    quando = vencimento;
                } else if (baixaPeloPlano) {
                    quitada = true;
                    quando = dataVenda;
                }
            } else if (baixaPeloPlano) {
                quitada = true;
                quando = dataVenda;
            } else if (k == 1 && primeiro == dataVenda) {
                quitada = true;
                quando = vencimento;
            }
            // Each instalment gets one receivable, numbered "sale/instalment" (sale 15's second is
            // "15/2"). Its face and receivable values are the same, and the received date is a
            // null date while it is open.
            conn.Execute(QStringLiteral("insert into receber (CODREC, NUMREC, CONREC, CODVEN, CODNFS, TIPREC, CODCLI, CODPLA, EMIREC, VENREC, RECMEN,"
                                        " VLRMEN, VLRREC, CHEREC, CHDREC, CODBAN, OBSREC, JUROS, JUROSDIA, HORAREC, CODCAI)"
                                        " values (null, :num, :con, :codven, null, :tip, :codcli, 11, :emi, :ven, :rec, :valor, :valor,"
                                        " null, null, :banco, :obs, :juros, :jurosdia, :hora, :caixa)"),
                         {{QStringLiteral("num"), codven.toString() + u'/' + QString::number(k)},
                          {QStringLiteral("con"), quitada ? QStringLiteral("S") : QStringLiteral("N")},
                          {QStringLiteral("codven"), codven},
                          {QStringLiteral("tip"), descricaoPlano},
                          {QStringLiteral("codcli"), venda->FieldByName(QStringLiteral("CODCLI"))->Value()},
                          {QStringLiteral("emi"), dataVenda},
                          {QStringLiteral("ven"), vencimento},
                          {QStringLiteral("rec"), quitada ? QVariant(quando) : QVariant(QMetaType(QMetaType::QDate))},
                          {QStringLiteral("valor"), QVariant::fromValue(valor)},
                          {QStringLiteral("banco"), banco},
                          {QStringLiteral("obs"), observacao},
                          {QStringLiteral("juros"), pcol(QStringLiteral("JUROS"))},
                          {QStringLiteral("jurosdia"), pcol(QStringLiteral("JUROSDIA"))},
                          {QStringLiteral("hora"), agora.toString(QStringLiteral("HH:mm:ss"))},
                          {QStringLiteral("caixa"), caixa}});
            // The next due date: a month on, or the plan's own offsets.
            if (semPrazos)
                vencimento = vencimento.addDays(vencimento.daysInMonth());
            else if (k <= 6 && prazos[k] > 0)
                vencimento = vencimento.addDays(prazos[k] - prazos[k - 1]);
        }
        guarda.commit();
    }

    TADOQuery* parcelas = dm->QuVendaVenc;
    parcelas->Close();
    parcelas->SQL.Clear();
    parcelas->SQL.Add(QStringLiteral("SELECT * FROM Vendavenc"));
    parcelas->SQL.Add(QStringLiteral("where vendavenc.codven=:codven"));
    parcelas->SQL.Add(QStringLiteral(" ORDER BY vendavenc.numven"));
    parcelas->Open();
    // With more than one instalment, the editor opens modally over what was just written.
    if (n > 1 && !parcelas->IsEmpty())
        TFrmVencimentoVEN::instance()->ShowModal();

    // PIX per instalment: an unpaid one undoes the closing.
    if (n > 1 && pixAtivo && !refechamento) {
        // Amounts are gathered first, so the PIX windows open after the scan of the grid has
        // finished. Only instalments whose own plan is named "PIX" are charged.
        QList<double> cobrar;
        for (parcelas->First(); !parcelas->Eof(); parcelas->Next()) {
            TADOQuery p(nullptr, &conn);
            p.SQL.Add(QStringLiteral("select DESVEN from fluxovenda where codven = :c"));
            p.ParamByName(QStringLiteral("c")).setValue(parcelas->FieldByName(QStringLiteral("CODFLU"))->Value());
            p.Open();
            if (!p.IsEmpty() && p.FieldByName(QStringLiteral("DESVEN"))->AsString().trimmed() == QLatin1String("PIX"))
                cobrar << moeda(parcelas->FieldByName(QStringLiteral("VLRVEN"))).toDouble();
        }
        for (double valor : cobrar) {
            hide();
            const QString pago = PagaPIX ? PagaPIX(valor) : QStringLiteral("N");
            show();
            if (pago == QLatin1String("S"))
                continue;
            // An unpaid instalment removes every instalment and receivable of the sale and reopens
            // it, all in one transaction. The dialog then shows the sale as open again and Abort
            // ends the action.
            RestauraBotao();
            {
                TransactionGuard guarda(conn);
                conn.Execute(QStringLiteral("delete from vendavenc where codven = :codven"), {{QStringLiteral("codven"), codven}});
                conn.Execute(QStringLiteral("delete from receber where codven = :codven"), {{QStringLiteral("codven"), codven}});
                conn.Execute(QStringLiteral("update venda set FECHADA=\"N\" where codven = :codven"), {{QStringLiteral("codven"), codven}});
                guarda.commit();
            }
            parcelas->Close();
            parcelas->Open();
            ShowMessage(QStringLiteral("PIX cancelado !!!  A venda não foi finalizada."));
            if (venda->Editing())
                venda->Cancel();
            venda->Refresh();
            DefineVendaFechadaNoFormulario(QStringLiteral("N"));
            AparenciaFechada(false);
            Abort();
        }
    }

    // 15. Closed.
    {
        TransactionGuard guarda(conn);
        // The sale is marked closed, and the customer's last purchase set to today, only after
        // every charge above has succeeded.
        conn.Execute(QStringLiteral("update venda set FECHADA=\"S\" where codven = :codven"), {{QStringLiteral("codven"), codven}});
        conn.Execute(QStringLiteral("update cliente set ultcompra = :hoje where codcli = :codcli"),
                     {{QStringLiteral("hoje"), Clock::today()}, {QStringLiteral("codcli"), venda->FieldByName(QStringLiteral("CODCLI"))->Value()}});
        guarda.commit();
    }
    // Edits are dropped and the row re-read, so the dataset shows the FECHADA written by SQL.
    if (venda->Editing())
        venda->Cancel();
    venda->Refresh();
    DefineVendaFechadaNoFormulario(QStringLiteral("S"));
    // Lets FormShow refresh this sale when the dialog is shown again.
    ultimaVendaFechada_ = codven;
    // Set only here, at the end of a full closing; FormShow sets it back to "N".
    fechamentoConcluido_ = QStringLiteral("S");
    RestauraBotao();
    Close();
}

} // namespace zedmar

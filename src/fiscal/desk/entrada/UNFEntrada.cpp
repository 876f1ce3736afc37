#include "fiscal/desk/entrada/UNFEntrada.h"

#include "fiscal/desk/entrada/UNFEntradaConfig.h"
#include "fiscal/desk/importacao/ImportacaoTela.h"

#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/services/Session.h"

#include <QCheckBox>
#include <functional>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zedmar {

using namespace nfentrada;

namespace {

QString& numeroInformado()
{
    static QString numero;
    return numero;
}

Currency valor(const QLineEdit* e)
{
    Currency c;
    Currency::tryParse(e->text().trimmed(), c);
    return c;
}

QString texto(Currency c, int casas = 2) { return c.toString(casas, u','); }

// Runs a write and shows its refusal as the form's message, then stops silently.
template <class F> auto executa(F&& f)
{
    try {
        return f();
    } catch (const Recusa& r) {
        MessageBox(r.texto, QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    return decltype(f())();
}

void preencheCombo(QComboBox* combo, const QString& sql)
{
    // Long descriptions (CFOPs) must not widen the window past the screen.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(20);
    const QVariant atual = combo->currentData();
    combo->clear();
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(sql);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        combo->addItem(q.Fields(1)->AsString(), q.Fields(0)->Value());
    const int i = combo->findData(atual);
    combo->setCurrentIndex(i >= 0 ? i : (combo->count() ? 0 : -1));
}

QLineEdit* campo(QGridLayout* g, int linha, int coluna, const char* nome, const QString& rotulo, QWidget* pai)
{
    auto* l = new QLabel(rotulo, pai);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    l->setBuddy(e);
    g->addWidget(l, linha, coluna);
    g->addWidget(e, linha, coluna + 1);
    return e;
}

} // namespace

void TFrmNFEntrada::InformaNumeroNota(const QString& numero) { numeroInformado() = numero; }

TFrmNFEntrada::TFrmNFEntrada(QWidget* owner) : TForm(owner, QStringLiteral("FrmNFEntrada"))
{
    setWindowTitle(QStringLiteral("Nota Fiscal de Entrada"));
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    KeyPreview = true;

    auto* root = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    barra->addStretch(1);
    cxImportar = new QPushButton(QStringLiteral("Importar"), this);
    cxImportar->setObjectName(QStringLiteral("cxImportar"));
    barra->addWidget(cxImportar);
    bind(cxImportar, &QPushButton::clicked, this, [this] { ImportaXML(); });
    // The supplier document's actions (download, copy, labels, return) live with the import.
    auto acao = [this, barra](QPushButton*& b, const char* nome, const QString& texto, std::function<void()> f) {
        b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        barra->addWidget(b);
        bind(b, &QPushButton::clicked, this, std::move(f));
    };
    acao(cxButton11, "cxButton11", QStringLiteral("Download pela Chave"),
         [this] { importacao::DownloadPelaChave(this, [this](const QString& arquivo) { ImportaXML(arquivo); }); });
    acao(cxButton10, "cxButton10", QStringLiteral("Salvar NF/XML"), [this] { importacao::SalvaXML(codigoAtual()); });
    acao(cxButton13, "cxButton13", QStringLiteral("Gerar Etiquetas"), [this] { importacao::GeraEtiquetas(codigoAtual()); });
    acao(cxDevolver, "cxDevolver", QStringLiteral("Devolver"), [this] { importacao::Devolve(this, codigoAtual()); });
    cxButton7 = new QPushButton(QStringLiteral("Configurações"), this);
    cxButton7->setObjectName(QStringLiteral("cxButton7"));
    barra->addWidget(cxButton7);
    bind(cxButton7, &QPushButton::clicked, this, [] {
        if (!Session::current().allows(QStringLiteral("CONFGERAL"))) {
            MessageBox(QStringLiteral("Usuário sem permissão!"), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
            Abort();
        }
        TFrmNFEntradaConfig::instance()->ShowModal();
    });
    cxButton6 = new QPushButton(QStringLiteral("Fechar"), this);
    cxButton6->setObjectName(QStringLiteral("cxButton6"));
    barra->addWidget(cxButton6);
    bind(cxButton6, &QPushButton::clicked, this, [this] { Close(); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);
    root->addLayout(barra);
    auto aba = [this](QWidget*& w, const char* nome, const QString& legenda) {
        w = new QWidget;
        w->setObjectName(QLatin1String(nome));
        PageControl1->addTab(w, legenda);
    };
    aba(TabSheet1, "TabSheet1", QStringLiteral("&Dados {F9}"));
    aba(TabSheet2, "TabSheet2", QStringLiteral("&Itens {F10}"));
    aba(TabSheet3, "TabSheet3", QStringLiteral("&Vencimentos {F11}"));
    aba(TabSheet4, "TabSheet4", QStringLiteral("&Consultar {F12}"));
    buildDados();
    buildItens();
    buildVencimentos();
    buildLista();
    PageControl1->tabBar()->installEventFilter(this);
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int para) {
        abaAtual_ = para;
        if (PageControl1->widget(para) == TabSheet3)
            entraVencimentos();
        atualizaDetalhes();
    });

    carregaListas();
    // The first list: as many invoices as the workstation last asked for, 400 at most.
    bool ok = false;
    const int guardado = TIniFile(QStringLiteral("c:\\Zedmar\\Filtro.ini"))
                             .ReadString(QStringLiteral("FILTROS"), QStringLiteral("NFENTRADA"))
                             .trimmed()
                             .toInt(&ok);
    if (ok && guardado > 0)
        EditUltimas->setText(QString::number(std::min(guardado, 400)));
    abreLista();
    if (!numeroInformado().isEmpty()) {
        TADOQuery* q = DM()->QuNFEntrada;
        q->Close();
        q->SQL.Clear();
        q->SQL.Add(QStringLiteral("select * from nfentrada where NUMENFE = :n"));
        q->ParamByName(QStringLiteral("n")).setValue(numeroInformado().toInt());
        q->Open();
        numeroInformado().clear();
    }
    mostraNota();
    ScaleToUser(this);
    Show();
}

void TFrmNFEntrada::buildDados()
{
    auto* v = new QVBoxLayout(TabSheet1);
    GroupBox1 = new QGroupBox(TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    v->addWidget(GroupBox1);
    v->addStretch(1);
    auto* g = new QGridLayout(GroupBox1);
    DBEdit1 = campo(g, 0, 0, "DBEdit1", QStringLiteral("Nº da Nota:"), GroupBox1);
    DBEdit2 = campo(g, 0, 2, "DBEdit2", QStringLiteral("Série:"), GroupBox1);
    g->addWidget(new QLabel(QStringLiteral("Fornecedor:"), GroupBox1), 1, 0);
    dxDBLookupEdit1 = new QComboBox(GroupBox1);
    dxDBLookupEdit1->setObjectName(QStringLiteral("dxDBLookupEdit1"));
    g->addWidget(dxDBLookupEdit1, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("CFOP:"), GroupBox1), 2, 0);
    dxDBLookupEdit2 = new QComboBox(GroupBox1);
    dxDBLookupEdit2->setObjectName(QStringLiteral("dxDBLookupEdit2"));
    g->addWidget(dxDBLookupEdit2, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Data de Emissão:"), GroupBox1), 3, 0);
    DateEmissao = new QDateEdit(GroupBox1);
    DateEmissao->setObjectName(QStringLiteral("DateEmissao"));
    DateEmissao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    g->addWidget(DateEmissao, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Data de Entrada:"), GroupBox1), 3, 2);
    DateEntrada = new QDateEdit(GroupBox1);
    DateEntrada->setObjectName(QStringLiteral("DateEntrada"));
    DateEntrada->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    g->addWidget(DateEntrada, 3, 3);
    fcCalcEdit3 = campo(g, 4, 0, "fcCalcEdit3", QStringLiteral("Total da Nota:"), GroupBox1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    bind(dxDBLookupEdit1, &QComboBox::currentIndexChanged, this, [this] {
        if (editando_)
            atualizaCFOP(true);
    });
}

void TFrmNFEntrada::buildItens()
{
    auto* v = new QVBoxLayout(TabSheet2);
    auto* painel = new QGridLayout;
    v->addLayout(painel);
    painel->addWidget(new QLabel(QStringLiteral("Produto:"), TabSheet2), 0, 0);
    dxDBLookupEdit3 = new QComboBox(TabSheet2);
    dxDBLookupEdit3->setObjectName(QStringLiteral("dxDBLookupEdit3"));
    painel->addWidget(dxDBLookupEdit3, 0, 1, 1, 5);
    dxDBSpinEdit1 = campo(painel, 1, 0, "dxDBSpinEdit1", QStringLiteral("Qtd.:"), TabSheet2);
    fcCalcEdit2 = campo(painel, 1, 2, "fcCalcEdit2", QStringLiteral("Custo Total:"), TabSheet2);
    dxDBSpinEdit2 = campo(painel, 1, 4, "dxDBSpinEdit2", QStringLiteral("Margem (%):"), TabSheet2);
    RxDBGrid55 = new TDBGrid(TabSheet2, QStringLiteral("RxDBGrid55"));
    RxDBGrid55->setDataSource(DM()->DsNFEntradaProd);
    RxDBGrid55->setColumns({{QStringLiteral("ide"), QStringLiteral("Cód. Barras")},
                            {QStringLiteral("des"), QStringLiteral("Descrição")},
                            {QStringLiteral("qtdpro"), QStringLiteral("Qtd.")},
                            {QStringLiteral("CUSPRO"), QStringLiteral("Custo Bruto")},
                            {QStringLiteral("CUSTOLIQ"), QStringLiteral("C.+Impostos")},
                            {QStringLiteral("MARGNFE"), QStringLiteral("Marg.(%)")},
                            {QStringLiteral("PREPRO"), QStringLiteral("Preço Venda")},
                            {QStringLiteral("TOTPRO"), QStringLiteral("Custo Total")}});
    RxDBGrid55->setColumnShares({0.13, 0.37, 0.07, 0.09, 0.09, 0.07, 0.09, 0.09});
    RxDBGrid55->setReadOnly(true);
    RxDBGrid55->setOddRowTint(true);
    v->addWidget(RxDBGrid55, 1);
    // Choosing the product brings its margin, as the price rules start from it.
    bind(dxDBLookupEdit3, &QComboBox::currentIndexChanged, this, [this] {
        TADOQuery q(nullptr, DM()->Connect);
        q.SQL.Add(QStringLiteral("select LUCPRO from produto where codpro = :p"));
        q.ParamByName(QStringLiteral("p")).setValue(dxDBLookupEdit3->currentData());
        q.Open();
        dxDBSpinEdit2->setText(q.Eof() || q.Fields(0)->IsNull() ? QString() : texto(Currency::fromDouble(q.Fields(0)->AsFloat()).rounded(3), 3));
    });
    lblTotalItens = new QLabel(TabSheet2);
    lblTotalItens->setObjectName(QStringLiteral("lblTotalItens"));
    v->addWidget(lblTotalItens);
}

void TFrmNFEntrada::buildVencimentos()
{
    auto* v = new QVBoxLayout(TabSheet3);
    auto* painel = new QGridLayout;
    v->addLayout(painel);
    painel->addWidget(new QLabel(QStringLiteral("Caixa/Banco:"), TabSheet3), 0, 0);
    cbBanco = new QComboBox(TabSheet3);
    cbBanco->setObjectName(QStringLiteral("cbBanco"));
    painel->addWidget(cbBanco, 0, 1);
    painel->addWidget(new QLabel(QStringLiteral("Tipo de Compra:"), TabSheet3), 0, 2);
    cbPlano = new QComboBox(TabSheet3);
    cbPlano->setObjectName(QStringLiteral("cbPlano"));
    painel->addWidget(cbPlano, 0, 3);
    edPercentual = campo(painel, 1, 0, "edPercentual", QStringLiteral("Acrés(+%) | Desc(-%):"), TabSheet3);
    painel->addWidget(new QLabel(QStringLiteral("Nº Parcelas:"), TabSheet3), 1, 2);
    edParcelas = new QSpinBox(TabSheet3);
    edParcelas->setObjectName(QStringLiteral("edParcelas"));
    edParcelas->setRange(1, 120);
    painel->addWidget(edParcelas, 1, 3);
    edValorVenc = campo(painel, 2, 0, "edValorVenc", QStringLiteral("Valor Total:"), TabSheet3);
    painel->addWidget(new QLabel(QStringLiteral("Vencimento:"), TabSheet3), 2, 2);
    DateVencimento = new QDateEdit(TabSheet3);
    DateVencimento->setObjectName(QStringLiteral("DateVencimento"));
    DateVencimento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    painel->addWidget(DateVencimento, 2, 3);
    painel->setColumnStretch(1, 1);
    painel->setColumnStretch(3, 1);
    RxDBGrid1 = new TDBGrid(TabSheet3, QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setDataSource(DM()->DsNFEntradaVenc);
    RxDBGrid1->setColumns({{QStringLiteral("NUMVEN"), QStringLiteral("Parcela")},
                           {QStringLiteral("venc"), QStringLiteral("Vencimento")},
                           {QStringLiteral("banco"), QStringLiteral("Caixa/Banco")},
                           {QStringLiteral("DATVEN"), QStringLiteral("Vencimento")},
                           {QStringLiteral("VLRVEN"), QStringLiteral("Valor")}});
    RxDBGrid1->setColumnShares({0.1, 0.35, 0.25, 0.14, 0.16});
    RxDBGrid1->setReadOnly(true);
    RxDBGrid1->setOddRowTint(true);
    v->addWidget(RxDBGrid1, 1);
    bind(cbPlano, &QComboBox::currentIndexChanged, this, [this] {
        TADOQuery q(nullptr, DM()->Connect);
        q.SQL.Add(QStringLiteral("select PRAVEN, NUMVEN from fluxovenda where codven = :c"));
        q.ParamByName(QStringLiteral("c")).setValue(cbPlano->currentData());
        q.Open();
        if (q.Eof())
            return;
        if (q.Fields(0)->AsInteger() > 0)
            DateVencimento->setDate(DateEmissao->date().addDays(q.Fields(0)->AsInteger()));
        if (q.Fields(1)->AsInteger() > 0)
            edParcelas->setValue(q.Fields(1)->AsInteger());
    });
}

void TFrmNFEntrada::buildLista()
{
    auto* v = new QVBoxLayout(TabSheet4);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Descrição:"), TabSheet4));
    Edit1 = new QLineEdit(TabSheet4);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    linha->addWidget(Edit1, 1);
    linha->addWidget(new QLabel(QStringLiteral("Por:"), TabSheet4));
    RadioPor = new QComboBox(TabSheet4);
    RadioPor->setObjectName(QStringLiteral("RadioPor"));
    RadioPor->addItems({QStringLiteral("Fornecedor"), QStringLiteral("Nº da Nota"), QStringLiteral("Total"), QStringLiteral("Chave")});
    linha->addWidget(RadioPor);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Consulta Aproximada"), TabSheet4);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    linha->addWidget(cxCheckBox1);
    linha->addWidget(new QLabel(QStringLiteral("Listar últimas"), TabSheet4));
    EditUltimas = new QLineEdit(QStringLiteral("100"), TabSheet4);
    EditUltimas->setObjectName(QStringLiteral("dxUltimos"));
    EditUltimas->setMaximumWidth(80);
    linha->addWidget(EditUltimas);
    linha->addWidget(new QLabel(QStringLiteral("NF´s"), TabSheet4));
    auto* listar = new QPushButton(QStringLiteral("Listar"), TabSheet4);
    listar->setObjectName(QStringLiteral("cxFiltro"));
    linha->addWidget(listar);
    v->addLayout(linha);
    bind(listar, &QPushButton::clicked, this, [this] { abreLista(); });
    bind(Edit1, &QLineEdit::textChanged, this, [this] { abreLista(); });
    RxDBGrid2 = new TDBGrid(TabSheet4, QStringLiteral("RxDBGrid2"));
    RxDBGrid2->setDataSource(DM()->DSNFEntrada);
    RxDBGrid2->setColumns({{QStringLiteral("NUMENFE"), QStringLiteral("Nº Nota")},
                           {QStringLiteral("fanfor"), QStringLiteral("Fornecedor")},
                           {QStringLiteral("EMISNFE"), QStringLiteral("Entrada")},
                           {QStringLiteral("ENTRNFE"), QStringLiteral("Emissão")},
                           {QStringLiteral("TOTNFE"), QStringLiteral("Total")}});
    RxDBGrid2->setColumnShares({0.11, 0.45, 0.12, 0.12, 0.2});
    RxDBGrid2->setReadOnly(true);
    RxDBGrid2->setOddRowTint(true);
    v->addWidget(RxDBGrid2, 1);
    bind(RxDBGrid2, &TDBGrid::doubleClicked, this, [this] { PageControl1->setCurrentWidget(TabSheet1); });
}

void TFrmNFEntrada::carregaListas()
{
    preencheCombo(dxDBLookupEdit1, QStringLiteral("select codfor, fanfor from fornecedor order by fanfor"));
    preencheCombo(dxDBLookupEdit3, QStringLiteral("select codpro, despro from produto where invisivel is null or invisivel <> 'S' order by despro"));
    preencheCombo(cbBanco, QStringLiteral("select codban, nomban from banco order by codban"));
    preencheCombo(cbPlano, QStringLiteral("select codven, desven from fluxovenda order by codven"));
    atualizaCFOP(false);
}

void TFrmNFEntrada::abreLista()
{
    const int n = std::clamp(EditUltimas->text().toInt(), 1, 9999);
    EditUltimas->setText(QString::number(n));
    // The search column comes from a fixed list; the typed text is bound.
    static const char* const colunas[] = {"fornecedor.fanfor", "nfentrada.numenfe", "nfentrada.totnfe", "nfentrada.CHAVE"};
    const QString busca = Edit1->text().trimmed();
    TADOQuery* q = DM()->QuNFEntrada;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select nfentrada.* from nfentrada left join fornecedor on fornecedor.codfor = nfentrada.codfor"));
    if (!busca.isEmpty())
        q->SQL.Add(QStringLiteral("where %1 like :t").arg(QLatin1String(colunas[std::clamp(RadioPor->currentIndex(), 0, 3)])));
    q->SQL.Add(QStringLiteral("order by nfentrada.codnfe desc limit :n"));
    if (!busca.isEmpty())
        q->ParamByName(QStringLiteral("t")).setValue(cxCheckBox1->isChecked() ? data::likeAnywhere(busca) : data::likePrefix(busca));
    q->ParamByName(QStringLiteral("n")).setValue(n);
    q->Open();
}

qint64 TFrmNFEntrada::codigoAtual() const
{
    TADOQuery* q = DM()->QuNFEntrada;
    if (inserindo_ || !q->Active() || q->Eof())
        return 0;
    return q->FieldByName(QStringLiteral("CODNFE"))->AsInteger();
}

void TFrmNFEntrada::mostraNota()
{
    TADOQuery* q = DM()->QuNFEntrada;
    const bool tem = codigoAtual() != 0;
    DBEdit1->setText(tem ? q->FieldByName(QStringLiteral("NUMENFE"))->AsString() : QString());
    DBEdit2->setText(tem ? q->FieldByName(QStringLiteral("SERIE"))->AsString() : QStringLiteral("1"));
    dxDBLookupEdit1->setCurrentIndex(tem ? dxDBLookupEdit1->findData(q->FieldByName(QStringLiteral("CODFOR"))->Value()) : -1);
    atualizaCFOP(false);
    dxDBLookupEdit2->setCurrentIndex(tem ? dxDBLookupEdit2->findData(q->FieldByName(QStringLiteral("CODCOF"))->Value()) : -1);
    DateEmissao->setDate(tem ? q->FieldByName(QStringLiteral("EMISNFE"))->AsDate() : Clock::today());
    DateEntrada->setDate(tem ? q->FieldByName(QStringLiteral("ENTRNFE"))->AsDate() : Clock::today());
    fcCalcEdit3->setText(tem ? texto(Currency::fromDouble(q->FieldByName(QStringLiteral("TOTNFE"))->AsFloat())) : QString());
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, DBEdit2, dxDBLookupEdit1, dxDBLookupEdit2, DateEmissao, DateEntrada, fcCalcEdit3})
        w->setEnabled(editando_);
    GroupBox1->setTitle(q->Active() && q->RecordCount() ? QStringLiteral("Registro %1 de %2").arg(q->RecNo()).arg(q->RecordCount())
                                                       : QStringLiteral("Registro 0 de 0"));
    atualizaDetalhes();
}

void TFrmNFEntrada::atualizaDetalhes()
{
    TADOQuery* s = DM()->QuNFEntradaSomaProd;
    s->Close();
    s->Open();
    const Currency total = Currency::fromDouble(s->Active() && !s->Eof() ? s->FieldByName(QStringLiteral("SomaVlr"))->AsFloat() : 0);
    lblTotalItens->setText(QStringLiteral("Total: R$ %1    Nº Itens: %2").arg(texto(total)).arg(DM()->QuNFEntradaProd->RecordCount()));
}

// The supplier's state picks the entry CFOPs: within the state 1001–1999 (COF1NFE), outside it
// 2001–2999 (COF2NFE), without a state any entry code below 5000.
void TFrmNFEntrada::atualizaCFOP(bool definePadrao)
{
    TADOQuery uf(nullptr, DM()->Connect);
    uf.SQL.Add(QStringLiteral("select (select cidade.ufcid from fornecedor left join cidade on cidade.codcid = fornecedor.cidfor "
                              "where fornecedor.codfor = :f), (select cidade.ufcid from empresa left join cidade on "
                              "cidade.codcid = empresa.codcid limit 1), (select COF1NFE from config limit 1), (select COF2NFE from config limit 1)"));
    uf.ParamByName(QStringLiteral("f")).setValue(dxDBLookupEdit1->currentData());
    uf.Open();
    const FaixaCFOP faixa = faixaCFOP(uf.Fields(0)->AsString(), uf.Fields(1)->AsString());
    preencheCombo(dxDBLookupEdit2, QStringLiteral("select codcof, concat(cofcof, ' - ', coalesce(descof, '')) from cof where cofcof > %1 and cofcof < %2 "
                                                  "order by cofcof").arg(faixa.acimaDe).arg(faixa.abaixoDe));
    if (definePadrao) {
        const QVariant padrao = uf.Fields(faixa.foraDoEstado ? 3 : 2)->Value();
        dxDBLookupEdit2->setCurrentIndex(dxDBLookupEdit2->findData(padrao));
    }
}

void TFrmNFEntrada::ImportaXML(const QString& arquivoBaixado)
{
    const qint64 codnfe = importacao::ImportaXML(this, arquivoBaixado);
    abreLista();
    DM()->QuNFEntrada->Locate(QStringLiteral("CODNFE"), codnfe);
    mostraNota();
    PageControl1->setCurrentWidget(TabSheet2);
}

nfentrada::Configuracao TFrmNFEntrada::configuracao() { return configuracaoDaCompra(*DM()->Connect); }

void TFrmNFEntrada::NovaNota()
{
    if (editando_) {
        GravaNota();
        return;
    }
    editando_ = true;
    inserindo_ = true;
    mostraNota();
    DBEdit2->setText(QStringLiteral("1"));
    DBEdit1->setFocus();
}

void TFrmNFEntrada::VerificaFinalizada()
{
    if (Session::current().granted(QStringLiteral("FATURADO")) || codigoAtual() == 0)
        return;
    if (DM()->QuNFEntrada->FieldByName(QStringLiteral("FATNFE"))->AsString() == QLatin1String("S")) {
        MessageBox(QStringLiteral("Esta Nota de Entrada já foi finalizada, não sendo possível a alteração."), QStringLiteral("Aviso"),
                   mb::OK + mb::IconWarning);
        Abort();
    }
}

void TFrmNFEntrada::AlteraNota()
{
    if (codigoAtual() == 0)
        return;
    VerificaFinalizada();
    editando_ = true;
    mostraNota();
    DBEdit1->setFocus();
}

void TFrmNFEntrada::GravaNota()
{
    if (!editando_)
        return;
    if (!inserindo_ && !Session::current().allows(QStringLiteral("NFENTRADA2"))) {
        MessageBox(QStringLiteral("Usuário sem permissão para alteração."), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    Cabecalho c;
    c.codnfe = inserindo_ ? 0 : codigoAtual();
    c.numenfe = DBEdit1->text().trimmed().toInt();
    c.serie = DBEdit2->text().trimmed().toInt();
    c.codfor = dxDBLookupEdit1->currentData().toInt();
    c.codcof = dxDBLookupEdit2->currentData().toInt();
    c.emissao = DateEmissao->date();
    c.entrada = DateEntrada->date();
    c.hora = inserindo_ ? Clock::time() : QTime();
    c.total = valor(fcCalcEdit3);
    const bool nova = inserindo_;
    const qint64 codnfe = executa([&] { return gravaCabecalho(*DM()->Connect, c); });
    editando_ = inserindo_ = false;
    abreLista();
    DM()->QuNFEntrada->Locate(QStringLiteral("CODNFE"), codnfe);
    mostraNota();
    if (nova)
        PageControl1->setCurrentWidget(TabSheet2);
}

void TFrmNFEntrada::ExcluiNota()
{
    const qint64 codnfe = codigoAtual();
    if (codnfe == 0)
        return;
    if (!Session::current().allows(QStringLiteral("NFENTRADA2"))) {
        MessageBox(QStringLiteral("Usuário sem permissão para exclusão."), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    VerificaFinalizada();
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel + mb::IconQuestion) != MsgResult::OK)
        return;
    executa([&] { excluiNota(*DM()->Connect, codnfe, configuracao()); });
    abreLista();
    mostraNota();
}

void TFrmNFEntrada::GravaItem()
{
    const qint64 codnfe = codigoAtual();
    if (codnfe == 0)
        return;
    VerificaFinalizada();
    if (itemEditado_ != 0 && !Session::current().allows(QStringLiteral("NFENTRADA3"))) {
        MessageBox(QStringLiteral("Usuário sem permissão para alteração."), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    Item i;
    i.codnfe = codnfe;
    i.codaut = itemEditado_;
    i.codpro = dxDBLookupEdit3->currentData().toInt();
    i.quantidade = valor(dxDBSpinEdit1);
    if (i.quantidade.isZero())
        i.quantidade = Currency(1);
    i.total = valor(fcCalcEdit2);
    if (!dxDBSpinEdit2->text().trimmed().isEmpty())
        i.margem = valor(dxDBSpinEdit2);
    if (i.codaut != 0) {
        i.descricaoImportada = descricaoImportada_;
        i.codigoImportado = codigoImportado_;
    }
    i.cfop = QVariant();
    executa([&] { return gravaItem(*DM()->Connect, i, configuracao(), Clock::today()); });
    itemEditado_ = 0;
    DM()->QuNFEntradaProd->Close();
    DM()->QuNFEntradaProd->Open();
    fcCalcEdit2->clear();
    dxDBSpinEdit1->setText(QStringLiteral("1"));
    atualizaDetalhes();
}

void TFrmNFEntrada::AlteraItem()
{
    TADOQuery* itens = DM()->QuNFEntradaProd;
    if (!itens->Active() || itens->Eof())
        return;
    // A line typed by hand freezes with the finalised invoice; an imported one stays editable.
    descricaoImportada_ = itens->FieldByName(QStringLiteral("DESPROIMPORTADO"))->AsString();
    codigoImportado_ = itens->FieldByName(QStringLiteral("CODIGOIMPORTADO"))->AsString();
    if (descricaoImportada_.trimmed().isEmpty())
        VerificaFinalizada();
    itemEditado_ = itens->FieldByName(QStringLiteral("CODAUT"))->AsInteger();
    dxDBLookupEdit3->setCurrentIndex(dxDBLookupEdit3->findData(itens->FieldByName(QStringLiteral("CODPRO"))->Value()));
    dxDBSpinEdit1->setText(texto(Currency::fromDouble(itens->FieldByName(QStringLiteral("QTDPRO"))->AsFloat()), 3));
    fcCalcEdit2->setText(texto(Currency::fromDouble(itens->FieldByName(QStringLiteral("TOTPRO"))->AsFloat())));
    if (!itens->FieldByName(QStringLiteral("MARGNFE"))->IsNull())
        dxDBSpinEdit2->setText(texto(Currency::fromDouble(itens->FieldByName(QStringLiteral("MARGNFE"))->AsFloat()), 3));
    dxDBSpinEdit1->setFocus();
}

void TFrmNFEntrada::ExcluiItem()
{
    TADOQuery* itens = DM()->QuNFEntradaProd;
    if (!itens->Active() || itens->Eof())
        return;
    if (!Session::current().allows(QStringLiteral("NFENTRADA3"))) {
        MessageBox(QStringLiteral("Usuário sem permissão para exclusão."), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    if (itens->FieldByName(QStringLiteral("DESPROIMPORTADO"))->AsString().trimmed().isEmpty())
        VerificaFinalizada();
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel + mb::IconQuestion) != MsgResult::OK)
        return;
    excluiItem(*DM()->Connect, itens->FieldByName(QStringLiteral("CODAUT"))->AsInteger(), configuracao());
    itens->Close();
    itens->Open();
    atualizaDetalhes();
}

void TFrmNFEntrada::entraVencimentos()
{
    if (codigoAtual() == 0)
        return;
    const Currency total = Currency::fromDouble(DM()->QuNFEntrada->FieldByName(QStringLiteral("TOTNFE"))->AsFloat());
    edValorVenc->setText(texto(total));
    edPercentual->setText(QStringLiteral("0"));
    const int parcelas = DM()->QuNFEntradaVenc->RecordCount();
    edParcelas->setValue(parcelas > 0 ? parcelas : 1);
    DateVencimento->setDate(DateEmissao->date());
    const int i = cbBanco->findData(1);
    if (i >= 0)
        cbBanco->setCurrentIndex(i);
}

void TFrmNFEntrada::GravaVencimento()
{
    const qint64 codnfe = codigoAtual();
    if (codnfe == 0)
        return;
    VerificaFinalizada();
    if (DM()->QuNFEntradaVenc->RecordCount() > 0) {
        MessageBox(QStringLiteral("Parcela já existente!!! Redigite-a!!!"), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    Vencimento v;
    v.codnfe = codnfe;
    v.plano = cbPlano->currentData().isValid() ? cbPlano->currentData().toInt() : 1;
    v.banco = cbBanco->currentData().isValid() ? cbBanco->currentData().toInt() : 1;
    v.valor = totalComPercentual(valor(edValorVenc), valor(edPercentual));
    v.parcelas = edParcelas->value();
    v.primeiro = DateVencimento->date();
    v.hora = Clock::time();
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select PRAVEN, PRAVEN2, PRAVEN3, PRAVEN4, PRAVEN5, PRAVEN6, PRAVEN7 from fluxovenda where codven = :c"));
    q.ParamByName(QStringLiteral("c")).setValue(v.plano);
    q.Open();
    if (!q.Eof())
        for (int k = 0; k < 7; ++k)
            v.prazos.dias[k] = q.Fields(k)->AsInteger();
    if (v.parcelas > 1
        && MessageBox(QStringLiteral(" Gerar Parcelas ? "), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        v.parcelas = 1;
    try {
        gravaVencimentos(*DM()->Connect, v);
    } catch (const Recusa& r) {
        MessageBox(r.texto, QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        if (r.texto == kAbraOCaixa
            && MessageBox(QStringLiteral("Gostaria de Abrir o Caixa agora ?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion)
                   == MsgResult::Yes)
            FormCatalog::instance().openItem(QStringLiteral("AbreCaixa1"));
        Abort();
    }
    DM()->QuNFEntradaVenc->Close();
    DM()->QuNFEntradaVenc->Open();
}

void TFrmNFEntrada::ExcluiVencimentos()
{
    const qint64 codnfe = codigoAtual();
    if (codnfe == 0 || DM()->QuNFEntradaVenc->RecordCount() == 0)
        return;
    if (!Session::current().allows(QStringLiteral("NFENTRADA4"))) {
        MessageBox(QStringLiteral("Usuário sem permissão para exclusão."), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    VerificaFinalizada();
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel + mb::IconQuestion) != MsgResult::OK)
        return;
    executa([&] { excluiVencimentos(*DM()->Connect, codnfe); });
    DM()->QuNFEntradaVenc->Close();
    DM()->QuNFEntradaVenc->Open();
}

// Before any tab switch: a pending header is saved (or refused), a duplicate cancels the insert,
// leaving the instalments with instalments finalises the invoice.
bool TFrmNFEntrada::mudandoAba(int para)
{
    QWidget* destino = PageControl1->widget(para);
    if (editando_) {
        if (inserindo_ && notaJaCadastrada(*DM()->Connect, dxDBLookupEdit1->currentData().toInt(), DBEdit1->text().trimmed().toInt())) {
            MessageBox(kNotaJaCadastrada, QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
            editando_ = inserindo_ = false;
            mostraNota();
            PageControl1->setCurrentWidget(TabSheet1);
            return false;
        }
        GravaNota();
    }
    if (PageControl1->currentWidget() == TabSheet3 && codigoAtual() != 0) {
        const qint64 codnfe = codigoAtual();
        if (finaliza(*DM()->Connect, codnfe)) {
            DM()->QuNFEntrada->Refresh();
            DM()->QuNFEntrada->Locate(QStringLiteral("CODNFE"), codnfe);
        }
    }
    if (PageControl1->currentWidget() == TabSheet4 && destino != TabSheet4 && codigoAtual() == 0) {
        MessageBox(QStringLiteral("Nota não encontrada."), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        return false;
    }
    if (destino == TabSheet1)
        mostraNota();
    return true;
}

bool TFrmNFEntrada::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PageControl1->tabBar() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        const int para = PageControl1->tabBar()->tabAt(me->position().toPoint());
        if (para < 0 || para == PageControl1->currentIndex())
            return false;
        bool segue = false;
        guarded([&] { segue = mudandoAba(para); });
        return !segue;
    }
    return TForm::eventFilter(watched, event);
}

void TFrmNFEntrada::FormKeyDown(int& key, Qt::KeyboardModifiers)
{
    auto vaiPara = [&](QWidget* aba) {
        key = 0;
        if (mudandoAba(PageControl1->indexOf(aba)))
            PageControl1->setCurrentWidget(aba);
    };
    switch (key) {
    case Qt::Key_F9: return vaiPara(TabSheet1);
    case Qt::Key_F10: return vaiPara(TabSheet2);
    case Qt::Key_F11: return vaiPara(TabSheet3);
    case Qt::Key_F12: return vaiPara(TabSheet4);
    default: break;
    }
    QWidget* aba = PageControl1->currentWidget();
    const int k = key;
    if (k != Qt::Key_F5 && k != Qt::Key_F6 && k != Qt::Key_F7 && k != Qt::Key_F8 && k != Qt::Key_Escape)
        return;
    key = 0;
    if (aba == TabSheet1) {
        if (k == Qt::Key_F5) NovaNota();
        else if (k == Qt::Key_F6) GravaNota();
        else if (k == Qt::Key_F7) AlteraNota();
        else if (k == Qt::Key_F8) ExcluiNota();
        else { editando_ = inserindo_ = false; mostraNota(); }
    } else if (aba == TabSheet2) {
        if (k == Qt::Key_F5 || k == Qt::Key_F6) GravaItem();
        else if (k == Qt::Key_F7) AlteraItem();
        else if (k == Qt::Key_F8) ExcluiItem();
        else itemEditado_ = 0;
    } else if (aba == TabSheet3) {
        if (k == Qt::Key_F5 || k == Qt::Key_F6) GravaVencimento();
        else if (k == Qt::Key_F8) ExcluiVencimentos();
    } else if (aba == TabSheet4 && k == Qt::Key_F8) {
        ExcluiNota();
    }
}

void TFrmNFEntrada::FormClose(TCloseAction& action)
{
    TIniFile(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Filtro.ini")))
        .WriteString(QStringLiteral("FILTROS"), QStringLiteral("NFENTRADA"), EditUltimas->text());
    editando_ = inserindo_ = false;
    TADOQuery* q = DM()->QuNFEntrada;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from nfentrada order by codnfe limit 1;"));
    action = caFree;
}

void registerNFEntradaForms()
{
    FormCatalog::instance().add<TFrmNFEntrada>(QStringLiteral("PedidosdeCompra1"), QStringLiteral("TFrmNFEntrada"));
}

} // namespace zedmar

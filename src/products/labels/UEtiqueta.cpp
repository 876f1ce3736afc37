/*
 * Window for price labels. The left grid lists visible products from DM()->QuProdutoEtiqueta,
 * filtered as the user types, and the right grid shows this workstation's rows of the etiqueta
 * queue through DM()->QuEtiqueta. Inserting copies the current product, or every listed one, into
 * the queue with one bound INSERT each. Imprimir rebuilds etiqueta2 from the queue with
 * GeraListaImpressao before loading the chosen template. The queue query gets its SQL only from
 * reabreFila; the insert and delete actions just close and reopen it, so the workstation filter
 * and the last search typed stay in force.
 */
#include "products/labels/UEtiqueta.h"

#include "products/labels/FilaEtiquetas.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/os/SystemServices.h"
#include "platform/print/Report.h"
#include "reports/ReportMenus.h"
#include "reports/UDmRel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace zedmar {

// Optional hook: when it is set, Imprimir hands it each loaded report and replaces the report's
// preview with one that does nothing. When it is empty, the loaded report is left as it is.
std::function<void(print::Report&)> TFrmEtiqueta::Imprime;

namespace {

// The columns the product list's fields are declared with.
const QString kSelecaoProdutos =
    QStringLiteral("select CODPRO, IDEPRO, DESPRO, PREPRO, QTDPRO, CODIGO, cEAN, CODSEC, CODGRU, PARTILEIRA from produto");

// Indexed like Modelos: button i selects kModelos[i]. Entries 3 and 4 are the EAN designs that
// Imprimir checks for.
const char* const kModelos[5] = {"Etiqueta.rtm", "Etiqueta1.rtm", "Etiqueta2.rtm", "Etiqueta3.rtm", "Etiqueta4.rtm"};

QRadioButton* radio(QWidget* parent, const char* nome, const QString& texto)
{
    auto* r = new QRadioButton(texto, parent);
    r->setObjectName(QLatin1String(nome));
    return r;
}

QPushButton* botao(QWidget* parent, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(QLatin1String(nome));
    return b;
}

/// Headings of two lines: half a screen holds seven to nine columns, and "Cód. Barra/Int" or
/// "Cód. Interno" on one line leave the short columns ("Seção", "Grupo", "Localização") too
/// little to show theirs.
void titulosEmDuasLinhas(TDBGrid* grade)
{
    QHeaderView* cabecalho = grade->horizontalHeader();
    cabecalho->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    QFont negrito = cabecalho->font();
    negrito.setBold(true);
    const int margem = cabecalho->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecalho);
    // Height for two bold lines plus the header margin on both sides and 4 pixels. Bold is
    // measured because headings are drawn bold for the current row's columns.
    cabecalho->setFixedHeight(2 * QFontMetrics(negrito).lineSpacing() + 2 * margem + 4);
}

/// Shares of `grade`'s visible width that keep every heading whole (each word on its line) and
/// give what is left to the columns by `pesos`.
QList<double> partesComTitulos(const TDBGrid* grade, const QList<double>& pesos)
{
    const int disponivel = grade->viewport()->width();
    const QList<TColumn> colunas = grade->Columns();
    // Returns the weights unchanged when the viewport has no width yet or the weight count does
    // not match the columns, so the caller always gets one share per column.
    if (disponivel <= 0 || colunas.size() != pesos.size())
        return pesos;
    const QHeaderView* cabecalho = grade->horizontalHeader();
    // The current row's columns show their headings in bold.
    QFont negrito = cabecalho->font();
    negrito.setBold(true);
    const QFontMetrics medida(negrito);
    // Room around a heading: the header margin on both sides plus 6 pixels.
    const int margem = 2 * cabecalho->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecalho) + 6;
    QList<int> minimos;
    int ocupado = 0;
    for (const TColumn& c : colunas) {
        int palavra = 0;
        // The minimum is the widest single word, because headings wrap at spaces; for example,
        // "Cód. Barra/Int" needs only the width of "Barra/Int" plus the margin.
        for (const QString& p : c.Title.split(u' ', Qt::SkipEmptyParts))
            palavra = std::max(palavra, medida.horizontalAdvance(p));
        minimos << palavra + margem;
        ocupado += minimos.last();
    }
    double totalPesos = 0;
    for (double p : pesos)
        totalPesos += p;
    // If the minimums already exceed the viewport, nothing is left to share: each column gets just
    // its minimum, and the shares add up to more than 1.
    const int sobra = std::max(0, disponivel - ocupado);
    QList<double> partes;
    for (int i = 0; i < colunas.size(); ++i)
        partes << (minimos[i] + (totalPesos > 0 ? sobra * pesos[i] / totalPesos : 0.0)) / disponivel;
    return partes;
}

void reabre(TADOQuery* q, const QStringList& linhas, const QVariantMap& params)
{
    q->Close();
    q->SQL.Clear();
    for (const QString& l : linhas)
        q->SQL.Add(l);
    // Each key is bound by name, so the map's keys have to be parameter names used in the new SQL.
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()).setValue(it.value());
    q->Open();
}

} // namespace

TFrmEtiqueta::TFrmEtiqueta(QWidget* owner) : TForm(owner, QStringLiteral("FrmEtiqueta"))
{
    setCaption(QStringLiteral("Etiquetas"));
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Etiquetas de Preço"), this);
    QFont f = titulo->font();
    f.setPointSize(16);
    f.setBold(true);
    titulo->setFont(f);
    topo->addWidget(titulo, 1);
    cxButton4 = botao(this, "cxButton4", QStringLiteral("Editar Relatório"));
    cxButton4->setToolTip(QStringLiteral("Editar Relatório (Modelo 1/4), assinale o modelo abaixo para editar o desejado."));
    cxButton5 = botao(this, "cxButton5", QStringLiteral("Fechar"));
    cxButton5->setToolTip(QStringLiteral("Fechar"));
    topo->addWidget(cxButton4);
    topo->addWidget(cxButton5);
    v->addLayout(topo);

    auto* corpo = new QHBoxLayout;
    // Products.
    auto* esq = new QVBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    esq->addWidget(Edit1);
    auto* por = new QGroupBox(QStringLiteral("Por"), this);
    auto* ph = new QHBoxLayout(por);
    cxRadioButton1 = radio(por, "cxRadioButton1", QStringLiteral("&Cód. Fáb."));
    cxRadioButton10 = radio(por, "cxRadioButton10", QStringLiteral("&Cód. Interno"));
    cxRadioButton2 = radio(por, "cxRadioButton2", QStringLiteral("&Decrição"));
    cxRadioButton11 = radio(por, "cxRadioButton11", QStringLiteral("Localização"));
    // Product searches start by description.
    cxRadioButton2->setChecked(true);
    for (QRadioButton* r : {cxRadioButton1, cxRadioButton10, cxRadioButton2, cxRadioButton11}) {
        ph->addWidget(r);
        // Picking a search column sends the focus back to the search box, ready for typing.
        bind(r, &QRadioButton::clicked, this, [this] { Edit1->setFocus(); });
    }
    cxCheckBox2 = new QCheckBox(QStringLiteral("Consulta &Aproximada"), por);
    cxCheckBox2->setObjectName(QStringLiteral("cxCheckBox2"));
    ph->addWidget(cxCheckBox2);
    esq->addWidget(por);
    RxDBGrid2 = new TDBGrid(this, QStringLiteral("RxDBGrid2"));
    RxDBGrid2->setDataSource(DM()->DsProdutoEtiqueta);
    RxDBGrid2->setReadOnly(true);
    RxDBGrid2->setOddRowTint(true);
    RxDBGrid2->setColumns({{QStringLiteral("IDEPRO"), QStringLiteral("Cód. Fáb."), 0},
                           {QStringLiteral("CODIGO"), QStringLiteral("Cód. Interno"), 0},
                           {QStringLiteral("DESPRO"), QStringLiteral("Descrição"), 0},
                           {QStringLiteral("cEAN"), QStringLiteral("EAN/GTIN"), 0},
                           {QStringLiteral("secao"), QStringLiteral("Seção"), 0},
                           {QStringLiteral("grupo"), QStringLiteral("Grupo"), 0},
                           {QStringLiteral("PARTILEIRA"), QStringLiteral("Localização"), 0}});
    titulosEmDuasLinhas(RxDBGrid2);
    // The grid itself is filtered for the Enter key and its viewport for resizes; see eventFilter.
    RxDBGrid2->installEventFilter(this);
    RxDBGrid2->viewport()->installEventFilter(this);
    esq->addWidget(RxDBGrid2, 1);
    esq->addWidget(new QLabel(QStringLiteral("Selecione os PRODUTOS a serem impressos."), this));
    auto* esqBaixo = new QHBoxLayout;
    cxButton6 = botao(this, "cxButton6", QStringLiteral("Inserir Todos"));
    cxCheckEti = new QCheckBox(QStringLiteral("Enviar o Cód. Interno no lugar do Cód. de Barras"), this);
    cxCheckEti->setObjectName(QStringLiteral("cxCheckEti"));
    esqBaixo->addWidget(cxButton6);
    esqBaixo->addWidget(cxCheckEti);
    esqBaixo->addStretch(1);
    esq->addLayout(esqBaixo);
    // Seven columns on the left, nine in the queue.
    corpo->addLayout(esq, 7);

    auto* meio = new QVBoxLayout;
    meio->addStretch(1);
    cxButton1 = botao(this, "cxButton1", QStringLiteral(">>"));
    cxButton1->setToolTip(QStringLiteral("Inserir"));
    cxButton2 = botao(this, "cxButton2", QStringLiteral("<<"));
    cxButton2->setToolTip(QStringLiteral("Excluir"));
    meio->addWidget(cxButton1);
    meio->addWidget(cxButton2);
    meio->addStretch(1);
    corpo->addLayout(meio);

    // Queue.
    auto* dir = new QVBoxLayout;
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    dir->addWidget(Edit2);
    auto* por2 = new QGroupBox(QStringLiteral("Por"), this);
    auto* ph2 = new QHBoxLayout(por2);
    cxRadioButton4 = radio(por2, "cxRadioButton4", QStringLiteral("&Cód. Fáb."));
    cxRadioButton3 = radio(por2, "cxRadioButton3", QStringLiteral("&Decrição"));
    cxRadioButton3->setChecked(true);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Consulta &Aproximada"), por2);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    ph2->addWidget(cxRadioButton4);
    ph2->addWidget(cxRadioButton3);
    ph2->addWidget(cxCheckBox1);
    dir->addWidget(por2);
    dxDBGrid1 = new TDBGrid(this, QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setDataSource(DM()->DsEtiqueta);
    dxDBGrid1->setColumns({{QStringLiteral("IDEPRO"), QStringLiteral("Cód. Barra/Int"), 0},
                           {QStringLiteral("DESPRO"), QStringLiteral("Descrição"), 0},
                           {QStringLiteral("QTDPRO"), QStringLiteral("Qtd."), 0},
                           {QStringLiteral("PREPRO"), QStringLiteral("Preço"), 0},
                           {QStringLiteral("CODIGO"), QStringLiteral("Cód. Interno"), 0},
                           {QStringLiteral("EAN"), QStringLiteral("EAN/GTIN"), 0},
                           {QStringLiteral("SECAO"), QStringLiteral("Seção"), 0},
                           {QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 0},
                           {QStringLiteral("PARTILEIRA"), QStringLiteral("Localização"), 0}});
    titulosEmDuasLinhas(dxDBGrid1);
    // Only the viewport is filtered here: the queue grid reacts to resizes but has no Enter
    // handling.
    dxDBGrid1->viewport()->installEventFilter(this);
    // If the viewport has no width yet, the plain weights are used; the resize filter applies the
    // real shares later.
    ajustaColunas();
    dir->addWidget(dxDBGrid1, 1);
    auto* aviso = new QLabel(QStringLiteral("Pode-se alterar os valores (Cod,Desc,Qtd,Preço) acima."), this);
    aviso->setStyleSheet(QStringLiteral("color: red"));
    dir->addWidget(aviso);
    auto* dirBaixo = new QHBoxLayout;
    cxButton3 = botao(this, "cxButton3", QStringLiteral("&Excluir Todos"));
    dirBaixo->addWidget(cxButton3);
    const char* nomes[5] = {"cxRadioButton5", "cxRadioButton6", "cxRadioButton7", "cxRadioButton8", "cxRadioButton9"};
    const QString textos[5] = {QStringLiteral("Modelo &1"), QStringLiteral("Modelo &2"), QStringLiteral("Modelo &3"),
                               QStringLiteral("EAN13"), QStringLiteral("EAN 13-2")};
    // The group keeps the five model buttons exclusive among themselves, separate from any other
    // radio button with the same parent.
    auto* grupoModelos = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        Modelos[i] = radio(this, nomes[i], textos[i]);
        grupoModelos->addButton(Modelos[i]);
        dirBaixo->addWidget(Modelos[i]);
    }
    Modelos[0]->setChecked(true);
    cxSelecionar = botao(this, "cxSelecionar", QStringLiteral("&Imprimir"));
    dirBaixo->addWidget(cxSelecionar);
    dir->addLayout(dirBaixo);
    corpo->addLayout(dir, 9);
    v->addLayout(corpo, 1);
    // Opened at the product windows' height (at its bare minimum the lists showed four rows)
    // and as wide as the screen allows, for the sixteen columns of the two lists.
    resize(std::clamp(screenSize().width() - 20, 1024, 1600), 700);

    // Each keystroke reruns the search, reopening the query with the new pattern.
    bind(Edit1, &QLineEdit::textChanged, this, [this] { PesquisaProdutos(); });
    bind(Edit2, &QLineEdit::textChanged, this, [this] { PesquisaFila(); });
    bind(cxButton1, &QPushButton::clicked, this, [this] { Insere(); });
    bind(cxButton2, &QPushButton::clicked, this, [this] { Exclui(); });
    bind(cxButton3, &QPushButton::clicked, this, [this] { ExcluiTodos(); });
    bind(cxButton6, &QPushButton::clicked, this, [this] { InsereTodos(); });
    bind(cxSelecionar, &QPushButton::clicked, this, [this] { Imprimir(); });
    bind(cxButton4, &QPushButton::clicked, this, [this] { EditaModelo(); });
    bind(cxButton5, &QPushButton::clicked, this, [this] { close(); });
    // A double-click on a product queues it, and a double-click on a queue row deletes it.
    bind(RxDBGrid2, &TDBGrid::cellDoubleClicked, this, [this] { Insere(); });
    bind(dxDBGrid1, &TDBGrid::cellDoubleClicked, this, [this] { Exclui(); });
    // The setting is the installation's: the box writes it at once.
    bind(cxCheckEti, &QCheckBox::toggled, this, [](bool marcado) {
        // The update has no condition, so it sets the column on every config row. DM()->QuConfig
        // is not reopened here.
        DM()->Connect->Execute(QStringLiteral("update config set ETIQUETACONF = :v"),
                               {{QStringLiteral("v"), marcado ? QStringLiteral("S") : QStringLiteral("N")}});
    });
}

void TFrmEtiqueta::FormShow()
{
    TADOQuery* config = DM()->QuConfig;
    // The box is set from the loaded config with its signal blocked, so showing the window does
    // not write the setting back. A closed or empty config leaves the box as it was.
    if (config->Active() && !config->IsEmpty()) {
        const QSignalBlocker b(cxCheckEti);
        cxCheckEti->setChecked(config->FieldByName(QStringLiteral("ETIQUETACONF"))->AsString() == QLatin1String("S"));
    }
    {
        // Blocked so that clearing the boxes does not start two searches; both full lists are
        // loaded right after.
        const QSignalBlocker b1(Edit1), b2(Edit2);
        Edit1->clear();
        Edit2->clear();
    }
    cxRadioButton2->setChecked(true);
    cxRadioButton3->setChecked(true);
    // Shows only products whose invisivel is "N", ordered by description, with no search filter.
    reabre(DM()->QuProdutoEtiqueta,
           {kSelecaoProdutos, QStringLiteral("where invisivel=\"N\""), QStringLiteral("order by despro")}, {});
    reabreFila();
    Edit1->setFocus();
}

void TFrmEtiqueta::PesquisaProdutos()
{
    // The column comes from the chosen button only; the typed text is bound.
    const QString coluna = cxRadioButton1->isChecked()    ? QStringLiteral("idepro")
                           : cxRadioButton10->isChecked() ? QStringLiteral("codigo")
                           : cxRadioButton11->isChecked() ? QStringLiteral("PARTILEIRA")
                                                          : QStringLiteral("despro");
    const QString t = Edit1->text();
    // The Aproximada box picks likeAnywhere over likePrefix for the bound pattern.
    reabre(DM()->QuProdutoEtiqueta,
           {kSelecaoProdutos, QStringLiteral("where %1 like :t and invisivel=\"N\"").arg(coluna),
            QStringLiteral("order by despro")},
           {{QStringLiteral("t"), cxCheckBox2->isChecked() ? data::likeAnywhere(t) : data::likePrefix(t)}});
}

void TFrmEtiqueta::PesquisaFila()
{
    const QString coluna = cxRadioButton4->isChecked() ? QStringLiteral("idepro") : QStringLiteral("despro");
    const QString t = Edit2->text();
    // The search condition is added after the workstation filter, so it only narrows this
    // workstation's rows.
    reabreFila(QStringLiteral("%1 like :t").arg(coluna),
               {{QStringLiteral("t"), cxCheckBox1->isChecked() ? data::likeAnywhere(t) : data::likePrefix(t)}});
}

// The machine's host name is the key that tags and selects this workstation's queue rows.
QString TFrmEtiqueta::estacao() { return SystemServices::instance().hostName(); }

void TFrmEtiqueta::apagaFila()
{
    // Deletes this workstation's rows and the rows with no station, the same set that reabreFila
    // shows.
    DM()->Connect->Execute(QStringLiteral("delete from etiqueta where ESTACAO = :estacao or ESTACAO is null"),
                           {{QStringLiteral("estacao"), estacao()}});
}

void TFrmEtiqueta::reabreFila(const QString& condicao, const QVariantMap& params)
{
    // Each workstation prints its own batch; rows written without one are everybody's.
    QStringList linhas{QStringLiteral("select * from etiqueta"), QStringLiteral("where (ESTACAO = :estacao or ESTACAO is null)")};
    if (!condicao.isEmpty())
        linhas << QStringLiteral("and ") + condicao;
    QVariantMap valores = params;
    // Inserted after the caller's values, so it overrides any caller key with the same name.
    valores.insert(QStringLiteral("estacao"), estacao());
    reabre(DM()->QuEtiqueta, linhas, valores);
}

// Inserts the product list's current row. With verificaRepetido, it first scans the open queue
// query and stops with a message if the same CODPRO is already listed; that scan moves the queue's
// cursor.
void TFrmEtiqueta::enfileira(bool verificaRepetido)
{
    TADOQuery* p = DM()->QuProdutoEtiqueta;
    TADOQuery* fila = DM()->QuEtiqueta;
    const QVariant codpro = p->FieldByName(QStringLiteral("CODPRO"))->Value();
    if (verificaRepetido) {
        for (fila->First(); !fila->Eof(); fila->Next())
            if (fila->FieldByName(QStringLiteral("CODPRO"))->AsInteger() == codpro.toInt()) {
                ShowMessage(QStringLiteral("Este produto já está inserido."));
                return;
            }
    }
    // Each text is cleaned by TextoDaFila before it is bound, so commas and quotes never reach the
    // queue as typed.
    auto texto = [p](const char* coluna) { return products::TextoDaFila(p->FieldByName(QLatin1String(coluna))->AsString()); };
    const double estoque = p->FieldByName(QStringLiteral("QTDPRO"))->AsFloat();
    DM()->Connect->Execute(
        QStringLiteral("INSERT INTO etiqueta(CODETI,CODPRO,IDEPRO,DESPRO,PREPRO,QTDPRO,EAN,SECAO,GRUPO,CODIGO,PARTILEIRA,ESTACAO) "
                       "VALUES(null,:codpro,:idepro,:despro,:prepro,:qtd,:ean,:secao,:grupo,:codigo,:partileira,:estacao)"),
        {{QStringLiteral("codpro"), codpro},
         {QStringLiteral("idepro"), cxCheckEti->isChecked() ? texto("CODIGO") : texto("IDEPRO")},
         {QStringLiteral("despro"), texto("DESPRO")},
         {QStringLiteral("prepro"), QVariant(Arredonda(p->FieldByName(QStringLiteral("PREPRO"))->AsFloat(), 2))},
         {QStringLiteral("qtd"), QVariant(estoque >= 1 ? estoque : 1.0)},
         {QStringLiteral("ean"), texto("cEAN")},
         {QStringLiteral("secao"), texto("secao")},
         {QStringLiteral("grupo"), texto("grupo")},
         {QStringLiteral("codigo"), texto("CODIGO")},
         {QStringLiteral("partileira"), texto("PARTILEIRA")},
         {QStringLiteral("estacao"), estacao()}});
}

void TFrmEtiqueta::Insere()
{
    TADOQuery* p = DM()->QuProdutoEtiqueta;
    // Does nothing when the product list is closed or empty.
    if (!p->Active() || p->IsEmpty())
        return;
    enfileira(true);
    // Reopens with the same SQL so the new row appears under the current filter.
    DM()->QuEtiqueta->Close();
    DM()->QuEtiqueta->Open();
}

void TFrmEtiqueta::InsereTodos()
{
    TADOQuery* p = DM()->QuProdutoEtiqueta;
    // Clears this workstation's queue first, so the repeat check is skipped. The loop moves the
    // product list's cursor to its end.
    apagaFila();
    for (p->First(); !p->Eof(); p->Next())
        enfileira(false);
    DM()->QuEtiqueta->Close();
    DM()->QuEtiqueta->Open();
}

void TFrmEtiqueta::Exclui()
{
    TADOQuery* fila = DM()->QuEtiqueta;
    // Deletes the current queue row through the dataset; a closed or empty queue is left alone.
    if (fila->Active() && !fila->IsEmpty())
        fila->Delete();
}

void TFrmEtiqueta::ExcluiTodos()
{
    apagaFila();
    DM()->QuEtiqueta->Close();
    DM()->QuEtiqueta->Open();
}

QString TFrmEtiqueta::Modelo() const
{
    for (int i = 0; i < 5; ++i)
        if (Modelos[i]->isChecked())
            return QLatin1String(kModelos[i]);
    // Falls back to the first design if no button is checked.
    return QLatin1String(kModelos[0]);
}

void TFrmEtiqueta::Imprimir()
{
    // Models 3 and 4 are the EAN designs that get the per-label barcode choice below.
    const bool ean = Modelos[3]->isChecked() || Modelos[4]->isChecked();
    if (ean)
        ShowMessage(QStringLiteral("Atenção\r\nSerá impresso o código de barras somente se no campo cEAN/GTIN na aba Adicionais "
                                   "do Cadastro de Produtos estiver preenchido com um código de 13 dígitos."));
    TADOQuery* fila = DM()->QuEtiqueta;
    // Posts an edit still pending in the queue grid, so the print list includes values just typed.
    if (fila->State() != dsBrowse)
        fila->Post();
    products::GeraListaImpressao(*fila);
    // Reopened so the templates read the print list that was just rebuilt.
    DM()->QuEtiqueta2->Close();
    DM()->QuEtiqueta2->Open();
    print::Report r;
    // The report name is the file name without its extension; for example, "Etiqueta3.rtm" gives
    // "Etiqueta3".
    r.name = Modelo().section(QLatin1Char('.'), 0, 0);
    DMRel()->printTemplate(
        r, Modelo(),
        [this, ean](print::Report& carregado) {
            if (ean)
                for (print::Band& b : carregado.layout.bands) {
                    if (b.kind != print::BandKind::Detail)
                        continue;
                    QStringList barras;
                    for (const print::Component& c : b.components)
                        if (c.kind == print::ComponentKind::Barcode)
                            barras << c.name;
                    if (barras.isEmpty())
                        continue;
                    // The code's own form decides: a 13-digit code without its check digit
                    // would not print as EAN-13.
                    b.beforePrint = [barras](print::PrintContext& ctx) {
                        // Chosen per label from the IDEPRO of the row being printed; for example,
                        // a 13-digit code whose last digit is not its check digit gets Code 128.
                        const auto tipo = products::SimboloDaEtiqueta(ctx.field(QStringLiteral("IDEPRO")).toString());
                        for (const QString& n : barras)
                            ctx.component(n).barcodeType = tipo;
                    };
                }
            if (Imprime) {
                Imprime(carregado);
                carregado.preview = [](print::RenderedDocument&, QWidget*) {};
            }
        },
        this);
}

void TFrmEtiqueta::EditaModelo()
{
    // Like every template: the main window's designer, for the administrator only.
    FormCatalog::instance().editReport(Modelo());
}

void TFrmEtiqueta::ajustaColunas()
{
    // Half a screen each: every heading whole, the rest to the description and the codes.
    RxDBGrid2->setColumnShares(partesComTitulos(RxDBGrid2, {0.12, 0.04, 0.62, 0.14, 0.02, 0.02, 0.04}));
    dxDBGrid1->setColumnShares(partesComTitulos(dxDBGrid1, {0.12, 0.52, 0.04, 0.08, 0.04, 0.12, 0.02, 0.02, 0.04}));
}

bool TFrmEtiqueta::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport has its new size when it is told of it: the shares follow before the grid
    // lays its columns out again.
    if (event->type() == QEvent::Resize && dxDBGrid1 && (watched == RxDBGrid2->viewport() || watched == dxDBGrid1->viewport()))
        ajustaColunas();
    // Enter in the product grid queues the current product, puts the focus back in the search box
    // and consumes the key.
    if (watched == RxDBGrid2 && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            guarded([this] { Insere(); });
            Edit1->setFocus();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void registerLabelForms()
{
    // Registers the window with the catalogue under its menu item and class name.
    FormCatalog::instance().add<TFrmEtiqueta>(QStringLiteral("GerarEtiquetasdePreo1"), QStringLiteral("TFrmEtiqueta"));
}

} // namespace zedmar

/*
 * Creates and parents the widgets that sales-document forms share, offers checks and cancels over
 * a TADOQuery's edit state, and keeps the icon numbers of three tabs. `ImagensAbas` holds one
 * number per typing tab. A form updates those numbers through `PelaAba` or `Guardado` as its state
 * changes, then calls `Pinta`, which turns each number into a picture through `imagemAba`.
 * `imagemAba` paints each icon once and caches it for the rest of the process.
 */
#include "sales/shared/ControlesTela.h"

#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBNavigator.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace zedmar::telas {

QPushButton* botao(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // NoFocus keeps a click from pulling the focus out of the field being typed in; an empty hint
    // leaves no tooltip.
    b->setFocusPolicy(Qt::NoFocus);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QLineEdit* mostrador(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QIcon imagemAba(int indice)
{
    // The cache is per process and never cleared, so each index is painted at most once.
    static QHash<int, QIcon> feitas;
    if (auto it = feitas.constFind(indice); it != feitas.constEnd())
        return *it;
    // Only the threshold matters: 5 gives the green tick, while 2, and also 3, give the orange
    // pencil.
    const bool pronto = indice >= 4;
    QPixmap px(32, 32);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(pronto ? QColor(0, 140, 60) : QColor(230, 130, 0));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (pronto) {
        p.drawPolyline(QPolygonF({QPointF(9, 16.5), QPointF(14, 21.5), QPointF(23, 11)}));
    } else {
        // A pencil stroke: something is being typed.
        p.drawLine(QPointF(10, 22), QPointF(21, 11));
        p.drawPoint(QPointF(9, 23));
    }
    p.end();
    // `insert` returns an iterator to the stored icon, and the copy handed back comes from it.
    return *feitas.insert(indice, QIcon(px));
}

TDBEdit* campo(QWidget* parent, const char* name, TDataSource* ds, const char* field, bool somenteLeitura)
{
    auto* e = new TDBEdit(parent, QLatin1String(name), ds, QLatin1String(field));
    e->setReadOnly(somenteLeitura);
    // A read-only edit is also left out of focus traversal, so tabbing skips it.
    if (somenteLeitura)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

TDBNavigator* navegador(QWidget* parent, const char* name, TDataSource* ds, const QString& ultimo)
{
    auto* n = new TDBNavigator(parent, QLatin1String(name));
    n->setDataSource(ds);
    n->ShowFormButtons(ultimo);
    return n;
}

QHBoxLayout* faixaTitulo(QWidget* form, const QString& texto)
{
    auto* titulo = new QHBoxLayout;
    auto* lbl = new QLabel(texto, form);
    lbl->setObjectName(QStringLiteral("LblTitulo"));
    QFont f = lbl->font();
    f.setBold(true);
    // The font is scaled by 1.4, so a 10-point label becomes 14-point.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lbl->setFont(f);
    // Stretch 1 lets the title take the spare width, so widgets added later keep their natural
    // size.
    titulo->addWidget(lbl, 1);
    return titulo;
}

QTabWidget* paginas(QWidget* form, const std::array<QWidget**, 4>& abas, const std::array<QString, 4>& legendas)
{
    auto* p = new QTabWidget(form);
    p->setObjectName(QStringLiteral("PageControl1"));
    for (std::size_t i = 0; i < abas.size(); ++i) {
        auto* w = new QWidget(p);
        w->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        p->addTab(w, legendas[i]);
        *abas[i] = w;
    }
    return p;
}

QLabel* rotuloGrupo(QWidget* aba, QBoxLayout* layout, const char* name)
{
    auto* l = new QLabel(aba);
    l->setObjectName(QLatin1String(name));
    QFont negrito = l->font();
    negrito.setBold(true);
    l->setFont(negrito);
    layout->addWidget(l);
    return l;
}

std::array<TDBLookupComboBox*, 2> produtosDoItem(QWidget* parent, TDataSource* item, TDataSource* produtos, const QObject* contexto,
                                                 const std::function<void()>& escolhido)
{
    auto* codigo = new TDBLookupComboBox(parent, QStringLiteral("dxDBLookupEdit4"));
    auto* descricao = new TDBLookupComboBox(parent, QStringLiteral("dxDBLookupEdit3"));
    // Both combos edit the same `CODPRO` of the item and differ only in the list field shown, so a
    // pick in one also changes what the other shows.
    for (auto* c : {codigo, descricao}) {
        c->setDataSource(item);
        c->setDataField(QStringLiteral("CODPRO"));
        c->setListSource(produtos);
        c->setKeyField(QStringLiteral("CODPRO"));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        // `escolhido` is captured by value, so the function outlives this call. `activated` fires
        // on a pick in the list, not on programmatic changes.
        bind(c, &QComboBox::activated, contexto, [escolhido](int) { escolhido(); });
    }
    codigo->setListField(QStringLiteral("IDEPRO"));
    descricao->setListField(QStringLiteral("DESPRO"));
    return {codigo, descricao};
}

std::array<QDoubleSpinBox*, 2> ajustesDaParcela(QWidget* parent, QObject* filtro)
{
    auto* percentual = new QDoubleSpinBox(parent);
    percentual->setObjectName(QStringLiteral("dxSpinEdit1"));
    // The lower bound of −100 keeps a percentage discount from exceeding the whole value.
    percentual->setRange(-100, 9999);
    percentual->setDecimals(3);
    auto* valor = new QDoubleSpinBox(parent);
    valor->setObjectName(QStringLiteral("dxSpinEdit3"));
    valor->setToolTip(QStringLiteral("Valor Acréscido ou Descontado"));
    valor->setRange(-99999999, 99999999);
    valor->setDecimals(2);
    for (QDoubleSpinBox* s : {percentual, valor}) {
        // The Brazilian locale makes the comma the decimal separator, so "12,5" is typed.
        s->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        s->installEventFilter(filtro);
    }
    return {percentual, valor};
}

// The `Active` check comes first, so a closed query counts as not pending.
bool pendente(const TADOQuery* q) { return q->Active() && (q->State() == dsInsert || q->State() == dsEdit); }

void cancela(TADOQuery* q)
{
    if (pendente(q))
        q->Cancel();
}

void cancelaParcela(TADOQuery* q, const std::array<QDoubleSpinBox*, 2>& ajustes)
{
    // With nothing pending, the boxes keep their values as well.
    if (!pendente(q))
        return;
    for (QDoubleSpinBox* s : ajustes) {
        const QSignalBlocker calado(s);
        s->setValue(0);
    }
    q->Cancel();
}

// Short-circuit order keeps `FieldByName` from running on a closed or empty query.
bool temDocumento(TADOQuery* q, const QString& chave) { return q->Active() && !q->IsEmpty() && !q->FieldByName(chave)->IsNull(); }

// Only the flags that matter for the tab shown are read. For example, on the data tab with a
// stored document, its header being edited and instalments present, the result is {0, 5, 6}.
// `itensCompletos` matters only on the items tab and `parcelaPendente` only on the instalments
// tab, and any other tab number changes nothing.
void ImagensAbas::PelaAba(int aba, bool inserindo, bool cabecalhoPendente, bool parcelas, bool parcelaPendente, bool itensCompletos)
{
    if (aba == Dados) {
        if (inserindo) {
            // A new document resets all three numbers whatever the other flags say.
            imagens_ = {0, 1, 2};
        } else {
            imagens_[Dados] = cabecalhoPendente ? 0 : 4;
            imagens_[Itens] = parcelas ? 5 : 1;
            imagens_[Vencimentos] = parcelas ? 6 : 2;
        }
    } else if (aba == Itens) {
        imagens_[Itens] = parcelas && itensCompletos ? 5 : 1;
    } else if (aba == Vencimentos) {
        const bool prontas = parcelas && !parcelaPendente;
        imagens_[Itens] = prontas ? 5 : 1;
        imagens_[Vencimentos] = prontas ? 6 : 2;
    }
}

void ImagensAbas::Guardado(bool completo)
{
    // The header always becomes 4, and the other two become 5 and 6, or 1 and 2.
    imagens_ = completo ? std::array<int, 3>{4, 5, 6} : std::array<int, 3>{4, 1, 2};
}

void ImagensAbas::Pinta(QTabWidget* paginas, const std::array<QWidget*, 3>& abas) const
{
    for (std::size_t i = 0; i < abas.size(); ++i)
        paginas->setTabIcon(paginas->indexOf(abas[i]), imagemAba(imagens_[i]));
}

int ImagensAbas::Imagem(const std::array<QWidget*, 3>& abas, const QWidget* aba) const
{
    // Tabs are matched by pointer, in the same order as the stored numbers.
    for (std::size_t i = 0; i < abas.size(); ++i)
        if (abas[i] == aba)
            return imagens_[i];
    return -1;
}

} // namespace zedmar::telas

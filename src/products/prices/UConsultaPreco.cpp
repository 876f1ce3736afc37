/*
 * Builds the sellers' price lookup on the common product lookup screen. It adds a read-only total
 * box and a print button. Choosing rows adds each price to a Currency total and appends a labelled
 * line to the clipboard; a click on the total clears it. When the window loses focus to another
 * window, or closes, the shared product query is reopened with the default statement. The
 * fechando_ flag keeps a deactivation after closing from reopening it a second time. A catalogue
 * entry picks the auto-parts variant when the configuration's AUTOPECAS field is "S".
 */
#include "products/prices/UConsultaPreco.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Format.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/os/SystemServices.h"
#include "products/prices/JanelaProdutos.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace zedmar {

using namespace products;

namespace {

OpcoesConsulta opcoesVendedor(int pares)
{
    // The lookup works on DM()->QuProduto and never hands a choice back to a caller.
    OpcoesConsulta o{Picker::QuickSale, DM()->QuProduto, QStringLiteral("select * from produto"), QStringLiteral("Cód. &Interno")};
    o.pares = pares;
    // A non-zero pares (20 for the auto-parts form) also turns on the two options below.
    o.visivelSoAproximada = pares > 0;
    o.devolveEscolha = false;
    o.trocaCodigos = pares > 0;
    return o;
}

QString campo(TDataSet* q, const char* nome)
{
    // Gives an empty string for an inactive or empty dataset, or for a field the dataset lacks.
    if (!q->Active() || q->IsEmpty())
        return {};
    TField* f = q->FindField(QLatin1String(nome));
    return f ? f->AsString() : QString();
}

} // namespace

TFrmConsultaPreco::TFrmConsultaPreco(QWidget* owner) : TFrmConsultaPreco(owner, QStringLiteral("FrmConsultaPreco"), opcoesVendedor(0))
{
    // Only this public constructor shows the form. The derived form calls Show itself, once its
    // own overrides are in place.
    Show();
}

TFrmConsultaPreco::TFrmConsultaPreco(QWidget* owner, const QString& name, const OpcoesConsulta& opcoes)
    : TFrmConsultaProdutoBase(owner, name, opcoes)
{
    monta();
}

void TFrmConsultaPreco::monta()
{
    GroupBox4 = new QGroupBox(this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* linha = new QHBoxLayout(GroupBox4);
    fcCalcEdit6 = new QLineEdit(GroupBox4);
    fcCalcEdit6->setObjectName(QStringLiteral("fcCalcEdit6"));
    fcCalcEdit6->setReadOnly(true);
    fcCalcEdit6->setToolTip(QStringLiteral("Total"));
    fcCalcEdit6->setAlignment(Qt::AlignRight);
    fcCalcEdit6->setMaximumWidth(160);
    fcCalcEdit6->installEventFilter(this);
    cxButton3 = new QPushButton(QStringLiteral("Imprimir"), GroupBox4);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    linha->addStretch(1);
    linha->addWidget(fcCalcEdit6);
    linha->addWidget(cxButton3);
    // The total box goes second in the root layout, and only when that layout is a box layout.
    if (auto* raiz = qobject_cast<QBoxLayout*>(layout()))
        raiz->insertWidget(1, GroupBox4);
    bind(cxButton3, &QPushButton::clicked, this, [this] {
        ImprimeLista(QStringLiteral("ListaPreco"), QStringLiteral("ListaPreco.rtm"), QStringLiteral("DBProduto"), Lista(), this);
    });
    // Starts the box at zero so it reads as a currency amount from the start.
    ZeraTotal();
}

void TFrmConsultaPreco::ZeraTotal()
{
    total_ = Currency();
    fcCalcEdit6->setText(QStringLiteral("R$ ") + FormatFloat(QStringLiteral("#0.00"), total_));
}

void TFrmConsultaPreco::soma()
{
    if (!Lista()->Active() || Lista()->IsEmpty())
        return;
    // Adds through Currency rather than summing doubles.
    total_ += Currency::fromDouble(Lista()->FieldByName(QStringLiteral("PREPRO"))->AsFloat());
    fcCalcEdit6->setText(QStringLiteral("R$ ") + FormatFloat(QStringLiteral("#0.00"), total_));
}

QString TFrmConsultaPreco::Linha(const QString& rotulo) const
{
    TADOQuery* q = Lista();
    // An empty or closed list gives a price of 0 rather than reading a missing row.
    const double preco = q->Active() && !q->IsEmpty() ? Arredonda(q->FieldByName(QStringLiteral("PREPRO"))->AsFloat(), 2) : 0.0;
    return rotulo + campo(q, "IDEPRO") + QStringLiteral(" | ") + campo(q, "DESPRO") + QStringLiteral(" | ") + campo(q, "MARPRO")
           + QStringLiteral(" | R$: ") + FloatToStr(preco);
}

void TFrmConsultaPreco::Copiar1Click()
{
    // Replaces the clipboard, unlike Escolhe, which appends to it.
    SystemServices::instance().setClipboardText(Linha(QStringLiteral("Código: ")));
}

void TFrmConsultaPreco::Escolhe(bool porTecla)
{
    if (porTecla) {
        // Enter first does what a click on the row does, then moves focus to the search box
        // (Edit1, or Edit3 in the auto-parts form).
        RxDBGrid2CellClick();
        focoAposEnter()->setFocus();
    }
    soma();
    SystemServices& s = SystemServices::instance();
    // The line and a CRLF go after the existing clipboard text, so lines accumulate. Enter gives
    // the label with a space, a click gives it without.
    s.setClipboardText(s.clipboardText() + Linha(porTecla ? QStringLiteral("Código: ") : QStringLiteral("Código:")) + QStringLiteral("\r\n"));
}

QWidget* TFrmConsultaPreco::focoAposEnter() const
{
    return Edit1;
}

void TFrmConsultaPreco::FormShow()
{
    // Cleared on every showing, so a reopened window reacts to deactivation again.
    fechando_ = false;
    Edit1->setFocus();
    TFrmConsultaProdutoBase::FormShow();
}

void TFrmConsultaPreco::devolveLista()
{
    // Every other window reads the shared product list as it expects it.
    Instrucao{{QStringLiteral("select * from produto"), QStringLiteral("where invisivel = \"N\""), QStringLiteral("order by despro")}, {}}
        .abre(Lista());
}

void TFrmConsultaPreco::FormDeactivate()
{
    // This screen's own dialogs are modal children of it: they do not count as leaving.
    if (!fechando_ && !QApplication::activeModalWidget())
        devolveLista();
}

void TFrmConsultaPreco::FormClose(TCloseAction& action)
{
    TFrmConsultaProdutoBase::FormClose(action);
    // Set after the base close and before reopening the list, so a deactivation that follows the
    // close does not reopen it again.
    fechando_ = true;
    devolveLista();
}

void TFrmConsultaPreco::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Space adds without consuming the key: a blank typed into the search box still gets there.
    if (key == Qt::Key_Space && RxDBGrid2->isVisible())
        soma();
    TFrmConsultaProdutoBase::FormKeyDown(key, shift);
}

bool TFrmConsultaPreco::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fcCalcEdit6 && event->type() == QEvent::MouseButtonPress) {
        ZeraTotal();
        // Returns false so the click still reaches the edit.
        return false;
    }
    return TFrmConsultaProdutoBase::eventFilter(watched, event);
}

// ---------------------------------------------------------------- auto parts

TFrmConsultaPreco2::TFrmConsultaPreco2(QWidget* owner)
    : TFrmConsultaPreco(owner, QStringLiteral("FrmConsultaPreco2"), opcoesVendedor(20))
{
    Show();
}

QWidget* TFrmConsultaPreco2::focoAposEnter() const
{
    return Edit3;
}

bool& TFrmConsultaPreco2::ordem()
{
    // Shared by every auto-parts lookup. It starts descending and keeps its value between
    // openings.
    static bool descendente = true;
    return descendente;
}

void registerSellerLookupForms()
{
    FormCatalog::instance().add(QStringLiteral("ConsultaparaVendedor1"), QStringLiteral("TFrmConsultaPreco"), [](QWidget* owner) -> TForm* {
        TADOQuery* c = DM()->QuConfig;
        // A closed or empty configuration query counts as not auto parts.
        const bool autopecas = c->Active() && !c->IsEmpty() && c->FieldByName(QStringLiteral("AUTOPECAS"))->AsString() == QLatin1String("S");
        if (autopecas)
            return new TFrmConsultaPreco2(owner);
        return new TFrmConsultaPreco(owner);
    });
}

} // namespace zedmar

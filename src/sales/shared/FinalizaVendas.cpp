/*
 * Asks which follow-up action to take once a sales document is done, and hands the chosen action
 * code to the receiver registered for the current origin before closing. Each document kind
 * registers its receiver once in a process-wide hash. The document then sets the origin on the
 * shared instance and shows it. FormShow lays out and sizes the window for the buttons that origin
 * uses. F1..F10 click the button at the same position in acoes_. F12 or Alt+F4 close without a
 * choice, and Down on the first button sends focus to the close button.
 */
#include "sales/shared/FinalizaVendas.h"

#include "platform/forms/Binding.h"

#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace zedmar {

namespace {

// A function-local static, so the map exists at first use whatever the order of static
// initialisation. It holds one receiver per origin text, and QHash::insert replaces an earlier
// registration for the same origin.
QHash<QString, TFrmFinalizaVendas::Receptor>& receptores()
{
    static QHash<QString, TFrmFinalizaVendas::Receptor> r;
    return r;
}

// The only texts DefineOrigem accepts; the match is exact and case-sensitive.
const QStringList& origens()
{
    static const QStringList o{QStringLiteral("Orcamento"), QStringLiteral("Venda"), QStringLiteral("Pedido"),
                               QStringLiteral("OS"), QStringLiteral("Pedido2")};
    return o;
}

// One action button: its object name, its caption (UTF-8, with accents and the key hint) and the
// action code passed to the receiver.
struct Botao {
    const char* nome;
    const char* titulo;
    const char* acao;
};

// The order fixes the keys. Entry i answers F(i+1) in FormKeyDown and becomes acoes_[i]. The named
// pointers in the constructor are taken by the same positions, so inserting a row means shifting
// both.
const Botao kBotoes[] = {
    {"cxImpA4", "Imprimir A4 (F1)", "ImpA4"},
    {"cxImpMeia", "Imprimir ½ (F2)", "ImpMeia"},
    {"cxNFE", "Gerar NF-e (F3)", "GeraNFe"},
    {"cxNFCe", "Gerar NFC-e (Cupom) (F4)", "GeraNFCe"},
    {"cxEmail", "E-Mail (F5)", "Email"},
    {"cxWhats", "WhatsApp (F6)", "Whats"},
    {"cxBoleto", "Boleto (F7)", "Boleto"},
    {"cxCarne", "Carnê (F8)", "Carne"},
    {"cxPromissoria", "Promissória (F9)", "Promissoria"},
    {"cxDuplicata", "Duplicata (F10)", "Duplicata"},
};

} // namespace

TFrmFinalizaVendas::TFrmFinalizaVendas(QWidget* owner) : TForm(owner, QStringLiteral("FrmFinalizaVendas"))
{
    KeyPreview = true;
    setCaption(QStringLiteral("Finalizar"));
    setStyleSheet(QStringLiteral("QWidget#FrmFinalizaVendas { background: white; }"
                                 " QFrame#Panel1 { border: 2px solid black; background: white; }"
                                 " QPushButton { font-family: Verdana; }"));
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(11);
    setFont(f);
    painel_ = new QFrame(this);
    painel_->setObjectName(QStringLiteral("Panel1"));
    for (const Botao& b : kBotoes) {
        // fromUtf8 because several captions carry accented characters.
        auto* botao = new QPushButton(QString::fromUtf8(b.titulo), painel_);
        botao->setObjectName(QLatin1String(b.nome));
        botao->resize(285, 49);
        const QString acao = QLatin1String(b.acao);
        // The action code is captured by value, so each button keeps its own code after the loop
        // ends.
        bind(botao, &QPushButton::clicked, this, [this, acao] { Escolhe(acao); });
        acoes_ << botao;
    }
    // The named pointers alias list entries by position in kBotoes.
    cxImpA4 = acoes_[0];
    cxImpMeia = acoes_[1];
    cxNFE = acoes_[2];
    cxNFCe = acoes_[3];
    cxEmail = acoes_[4];
    cxWhats = acoes_[5];
    cxBoleto = acoes_[6];
    cxCarne = acoes_[7];
    cxPromissoria = acoes_[8];
    cxDuplicata = acoes_[9];
    // The close button is in neither kBotoes nor acoes_. FormShow therefore never hides it, and
    // the F1..F10 lookup never reaches it.
    cxFechar = new QPushButton(QStringLiteral("(F12)"), painel_);
    cxFechar->setObjectName(QStringLiteral("cxFechar"));
    cxFechar->setGeometry(392, 22, 81, 49);
    bind(cxFechar, &QPushButton::clicked, this, [this] { Close(); });
    // Lets eventFilter see Down pressed on the first button.
    cxImpA4->installEventFilter(this);
    // A full-height starting size; FormShow resizes the window for each origin.
    setFixedSize(490, 668);
    painel_->setGeometry(0, 0, 490, 668);
}

TFrmFinalizaVendas* TFrmFinalizaVendas::instance()
{
    // QPointer becomes null when the form is deleted, so the next call builds a fresh form instead
    // of returning a dangling pointer.
    static QPointer<TFrmFinalizaVendas> form;
    if (!form)
        form = new TFrmFinalizaVendas();
    return form;
}

void TFrmFinalizaVendas::DefineReceptor(const QString& origem, Receptor receptor)
{
    receptores().insert(origem, std::move(receptor));
}

void TFrmFinalizaVendas::DefineOrigem(const QString& origem)
{
    // Unknown text leaves origem_ unchanged, so the last valid origin's layout and receiver stay
    // in force.
    if (origens().contains(origem))
        origem_ = origem;
}

void TFrmFinalizaVendas::FormShow()
{
    struct Posicao {
        QPushButton* botao;
        int topo;
    };
    QList<Posicao> visiveis;
    int altura = 0;
    // Venda and Pedido show all ten buttons (height 668). OS and Pedido2 drop Carnê and Duplicata,
    // so Promissória moves up to top 457 (height 544). Orcamento shows only the two prints, e-mail
    // and WhatsApp (height 304). Within a group the tops step by 55.
    if (origem_ == QLatin1String("Venda") || origem_ == QLatin1String("Pedido")) {
        altura = 668;
        visiveis = {{cxImpA4, 22}, {cxImpMeia, 77}, {cxNFE, 148}, {cxNFCe, 203}, {cxEmail, 273},
                    {cxWhats, 328}, {cxBoleto, 402}, {cxCarne, 457}, {cxPromissoria, 512}, {cxDuplicata, 567}};
    } else if (origem_ == QLatin1String("OS") || origem_ == QLatin1String("Pedido2")) {
        altura = 544;
        visiveis = {{cxImpA4, 22}, {cxImpMeia, 77}, {cxNFE, 148}, {cxNFCe, 203}, {cxEmail, 273},
                    {cxWhats, 328}, {cxBoleto, 402}, {cxPromissoria, 457}};
    } else if (origem_ == QLatin1String("Orcamento")) {
        altura = 304;
        visiveis = {{cxImpA4, 22}, {cxImpMeia, 77}, {cxEmail, 148}, {cxWhats, 203}};
    } else {
        return; // no valid origin yet: the layout of the last showing stays
    }
    // Hides everything first, because the single instance still has the previous origin's buttons
    // visible.
    for (QPushButton* b : acoes_)
        b->setVisible(false);
    for (const Posicao& p : visiveis) {
        p.botao->move(100, p.topo);
        p.botao->setVisible(true);
    }
    setFixedSize(490, altura);
    painel_->setGeometry(0, 0, 490, altura);
    // Focus starts on the A4 print, so Enter picks it and Down reaches the close button through
    // eventFilter.
    cxImpA4->setFocus();
}

void TFrmFinalizaVendas::FormActivate()
{
    // With no screen yet, the position stays as it is.
    if (QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}

void TFrmFinalizaVendas::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 is tested before the F1..F10 range, because F4 also lies in that range.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0; // consumed: F4 must not choose the NFC-e on its way out
        Close();
        return;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10) {
        // Key_F1..Key_F10 are consecutive, so the index runs 0..9; for example, F3 gives 2, which
        // is cxNFE.
        QPushButton* b = acoes_.at(key - Qt::Key_F1);
        key = 0;
        // A hidden button ignores its key, which is still consumed. With origin Orcamento, F3 does
        // nothing.
        if (!b->isHidden())
            b->click();
        return;
    }
    if (key == Qt::Key_F12) {
        key = 0;
        cxFechar->click();
    }
}

bool TFrmFinalizaVendas::eventFilter(QObject* watched, QEvent* event)
{
    // Only Down on cxImpA4 is diverted; returning true keeps the button from receiving it.
    if (watched == cxImpA4 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        cxFechar->setFocus();
        return true;
    }
    return TForm::eventFilter(watched, event);
}

void TFrmFinalizaVendas::Escolhe(const QString& acao)
{
    // With no receiver, or an empty function, the window still closes and the choice is dropped.
    const auto it = receptores().constFind(origem_);
    if (it != receptores().cend() && *it)
        (*it)(acao);
    // The receiver runs before Close, while the window is still shown.
    Close();
}

} // namespace zedmar

/*
 * Builds the two change-aid windows on the stack inside their static helpers and runs them
 * modally. Pede shows the total over an edit and returns the trimmed text only when the window
 * closed with OK. Mostra shows a read-only text over an OK button. On showing, each window centres
 * itself on its screen, puts focus on its working widget and schedules the optional hook. Callers
 * choose the object name, caption, size and look.
 */
#include "sales/shared/JanelasTroco.h"

#include "platform/forms/Binding.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace zedmar {

namespace {

// Uses pixel size rather than point size, so text size does not follow the screen's DPI setting.
QFont verdana(int pixels, bool negrito = false)
{
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

// Matches the window's centre to the centre of the available area. For example, a 1920x1040 area
// and a 510x281 window give (960,520) − (254,140) = (706,380).
void centraNaTela(QWidget* janela)
{
    if (QScreen* tela = janela->screen())
        janela->move(tela->availableGeometry().center() - janela->rect().center());
}

/// The test hook runs once the modal loop is running, so it may answer the window.
void avisaMostrada(TForm* janela, const AoMostrarJanelaTroco& aoMostrar)
{
    if (aoMostrar)
        QTimer::singleShot(0, janela, [janela, aoMostrar] { aoMostrar(*janela); });
}

} // namespace

// ---------------------------------------------------------------- amount received

JanelaRecebido::JanelaRecebido(const Opcoes& opcoes) : TForm(nullptr, opcoes.nome), aoMostrar_(opcoes.aoMostrar)
{
    setCaption(opcoes.titulo);
    setFixedSize(opcoes.tamanho);
    setFont(verdana(16));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);

    // Labels are bold when destaque is set.
    auto rotulo = [&](const QString& texto, const QString& nome) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(nome);
        l->setFont(verdana(16, opcoes.destaque));
        layout->addWidget(l);
        return l;
    };
    rotulo(QStringLiteral("Total da Venda"), QStringLiteral("lblTitulo"));
    // Frames the total as "<< 37,50 >>" and then replaces the 16-pixel label font with the
    // 26-pixel bold underlined one.
    QLabel* total = rotulo(QStringLiteral("<< ") + opcoes.total + QStringLiteral(" >>"), QStringLiteral("lblTotal"));
    QFont destaque = verdana(26, true);
    destaque.setUnderline(true);
    total->setFont(destaque);
    total->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0)"));
    // The stretch pushes the prompt, edit and button to the bottom.
    layout->addStretch(1);
    rotulo(QStringLiteral("Informe o Valor Recebido"), QStringLiteral("lblRecebido"));

    recebido = new QLineEdit(this);
    recebido->setObjectName(QStringLiteral("edtRecebido"));
    if (opcoes.destaque)
        recebido->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0); background-color: rgb(255, 255, 249)"));
    layout->addWidget(recebido);

    ok = new QPushButton(opcoes.botao, this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    if (opcoes.destaque)
        layout->addWidget(ok);
    else
        layout->addWidget(ok, 0, Qt::AlignHCenter);
    // OK and Enter in the edit both end with mrOk. Closing any other way gives another result, and
    // Pede then returns nothing.
    bind(ok, &QPushButton::clicked, this, [this] { setModalResult(mrOk); });
    bind(recebido, &QLineEdit::returnPressed, this, [this] { setModalResult(mrOk); });
}

void JanelaRecebido::FormShow()
{
    centraNaTela(this);
    // Focus goes to the edit so the amount can be typed at once.
    recebido->setFocus();
    avisaMostrada(this, aoMostrar_);
}

std::optional<QString> JanelaRecebido::Pede(const Opcoes& opcoes)
{
    // The window lives only for this call, so its edit is read before returning.
    JanelaRecebido janela(opcoes);
    if (janela.ShowModal() != mrOk)
        return std::nullopt;
    // Only trimmed, never parsed: "  " yields nothing, and any other text is returned as typed for
    // the caller to convert.
    const QString texto = janela.recebido->text().trimmed();
    if (texto.isEmpty())
        return std::nullopt;
    return texto;
}

// ---------------------------------------------------------------- change text

JanelaTextoTroco::JanelaTextoTroco(const QString& nome, const QString& titulo, QSize tamanho, AoMostrarJanelaTroco aoMostrar)
    : TForm(nullptr, nome), aoMostrar_(std::move(aoMostrar))
{
    setCaption(titulo);
    setFixedSize(tamanho);
    auto* layout = new QVBoxLayout(this);
    texto = new QPlainTextEdit(this);
    texto->setObjectName(QStringLiteral("Memo1"));
    texto->setReadOnly(true);
    texto->setFrameShape(QFrame::NoFrame);
    // The memo takes no focus, so the keyboard stays on OK and Enter closes the window.
    texto->setFocusPolicy(Qt::NoFocus);
    texto->setFont(verdana(18));
    // The text sits on the window's own colour, as a message does.
    QPalette cores = texto->palette();
    // Base takes the Window colour, so the memo has no white box behind the text.
    cores.setColor(QPalette::Base, cores.color(QPalette::Window));
    texto->setPalette(cores);
    layout->addWidget(texto, 1);
    ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setFixedSize(100, 37);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    bind(ok, &QPushButton::clicked, this, [this] { setModalResult(mrOk); });
}

void JanelaTextoTroco::FormShow()
{
    centraNaTela(this);
    ok->setFocus();
    avisaMostrada(this, aoMostrar_);
}

void JanelaTextoTroco::Mostra(const QString& texto, const QString& nome, const QString& titulo, QSize tamanho,
                              const AoMostrarJanelaTroco& aoMostrar)
{
    JanelaTextoTroco janela(nome, titulo, tamanho, aoMostrar);
    // The text is set before showing. ShowModal's result is ignored, so any way of closing ends
    // the call.
    janela.texto->setPlainText(texto);
    janela.ShowModal();
}

} // namespace zedmar

/*
 * Runs a time-clock kiosk window. A one-second timer refreshes the clock label, and a blink timer
 * toggles the waiting prompt. Filling the masked field with 11 characters triggers LeCartao, which
 * stops the blink, records the reading through horario::registraLeitura and shows the outcome.
 * LeCartao also starts the restart timer, which calls Reinicia six seconds later to clear
 * everything and restart the blink. While that timer is active, new input does not trigger another
 * reading. FormShow first calls horario::criaMes for every employee code with today's date.
 */
#include "finance/staff/Cartao.h"

#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "finance/staff/Horario.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/Binding.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace zedmar {

namespace {

// The blink timer alternates the prompt between this text and an empty string, and Reinicia puts
// it back.
const QString Aguardando = QStringLiteral("Insira seu cartão...");

// Builds a centered bold label whose minimum height is three times its point size, so a 22-point
// label is at least 66 pixels high.
QLabel* painel(QWidget* parent, const QString& name, int pontos)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSize(pontos);
    f.setBold(true);
    l->setFont(f);
    l->setMinimumHeight(pontos * 3);
    return l;
}

} // namespace

TFrmCartao::TFrmCartao(QWidget* owner) : TForm(owner, QStringLiteral("FrmCartao"))
{
    setCaption(QStringLiteral("Cartão Ponto"));
    KeyPreview = true;
    resize(620, 380);
    auto* layout = new QVBoxLayout(this);
    LblHora = painel(this, QStringLiteral("LblHora"), 22);
    LblHora->setStyleSheet(QStringLiteral("background: #1f3b63; color: white"));
    PnlMensagem = painel(this, QStringLiteral("PnlMensagem"), 16);
    PnlNome = painel(this, QStringLiteral("PnlNome"), 16);
    PnlData = painel(this, QStringLiteral("PnlData"), 14);
    for (QLabel* p : {PnlNome, PnlData})
        p->setStyleSheet(QStringLiteral("background: #2e8b57; color: white"));
    EditCartao = new QLineEdit(this);
    EditCartao->setObjectName(QStringLiteral("EditCartao"));
    // Eleven is the length the textChanged handler waits for, so the reading starts as soon as the
    // limit is reached.
    EditCartao->setMaxLength(11);
    EditCartao->setEchoMode(QLineEdit::Password);
    layout->addWidget(LblHora);
    layout->addWidget(PnlMensagem);
    layout->addWidget(PnlNome);
    layout->addWidget(PnlData);
    layout->addWidget(EditCartao);

    TimerHora = new QTimer(this);
    TimerHora->setInterval(1000);
    TimerPisca = new QTimer(this);
    TimerPisca->setInterval(850);
    TimerReinicia = new QTimer(this);
    // A reading's result stays on screen for 6000 ms before Reinicia clears it.
    TimerReinicia->setInterval(6000);
    bind(TimerHora, &QTimer::timeout, this, [this] { LblHora->setText(Clock::time().toString(QStringLiteral("hh:mm:ss"))); });
    bind(TimerPisca, &QTimer::timeout, this,
         [this] { PnlMensagem->setText(PnlMensagem->text().isEmpty() ? Aguardando : QString()); });
    bind(TimerReinicia, &QTimer::timeout, this, [this] { Reinicia(); });
    bind(EditCartao, &QLineEdit::textChanged, this, [this](const QString& texto) {
        // The timer check stops a second reading from starting while the previous result is still
        // on screen.
        if (texto.size() == 11 && !TimerReinicia->isActive())
            LeCartao();
    });
    // Filled once here so the label is not blank during the first second, before TimerHora first
    // fires.
    LblHora->setText(Clock::time().toString(QStringLiteral("hh:mm:ss")));
    PnlMensagem->setText(Aguardando);
    TimerHora->start();
    TimerPisca->start();
}

void TFrmCartao::corMensagem(const QString& cor)
{
    // An empty color removes the stylesheet, so the label returns to its default color.
    PnlMensagem->setStyleSheet(cor.isEmpty() ? QString() : QStringLiteral("color: %1").arg(cor));
}

void TFrmCartao::FormShow()
{
    // Centers the window over the main form when one exists.
    if (QWidget* principal = FrmPrincipal())
        move(principal->geometry().center() - rect().center());
    const QDate hoje = Clock::today();
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select codfun from funcionario order by codfun"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        horario::criaMes(*DM()->Connect, q.FieldByName(QStringLiteral("CODFUN"))->AsInteger(), hoje);
}

void TFrmCartao::FormClose(TCloseAction& action) { action = caFree; }

void TFrmCartao::FormActivate() { EditCartao->setFocus(); }

void TFrmCartao::LeCartao()
{
    TimerPisca->stop();
    // Starting the restart timer first makes the textChanged check treat the form as busy, even
    // when the card is not found.
    TimerReinicia->start();
    const QDateTime agora = Clock::now();
    const horario::ResultadoLeitura r = horario::registraLeitura(*DM()->Connect, EditCartao->text(), agora);
    PnlMensagem->setText(horario::mensagemLeitura(r.leitura));
    if (r.leitura == horario::Leitura::NaoEncontrado) {
        // The platform's dark red of the message (190, 22, 52).
        corMensagem(QStringLiteral("#be1634"));
        PnlNome->clear();
        PnlData->clear();
        return;
    }
    corMensagem(QStringLiteral("#2e8b57"));
    PnlNome->setText(r.nome);
    // For a reading already registered, the name is shown but the date panel keeps the text
    // Reinicia left, which is empty.
    if (r.leitura != horario::Leitura::JaRegistrada)
        PnlData->setText(agora.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ")
                         + agora.time().toString(QStringLiteral("hh:mm:ss")));
}

void TFrmCartao::Reinicia()
{
    corMensagem({});
    PnlNome->clear();
    PnlData->clear();
    TimerReinicia->stop();
    {
        // Blocks textChanged so that clearing the field cannot reach the reading handler.
        const QSignalBlocker b(EditCartao);
        EditCartao->clear();
    }
    PnlMensagem->setText(Aguardando);
    TimerPisca->start();
}

void TFrmCartao::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        // Zeroing the key stops any further handling of Alt+F4.
        key = 0;
        Close();
    }
}

} // namespace zedmar

/*
 * A frameless window that stays on top and shows a bold title over a status line. Mostra paints
 * the texts and runs pending events before returning, so they appear even though the caller keeps
 * the event loop busy. MostraPorUmInstante adds a timed wait before hiding. ProgressoAguarde owns
 * one such window from its construction to its destruction and shows "Aguarde..." at once.
 */
#include "app/FrmStatusNFe.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TFrmStatusNFe::TFrmStatusNFe(QWidget* owner) : TForm(owner, QStringLiteral("FrmStatusNFe"))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    LblTitulo = new QLabel(this);
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    QFont bold = LblTitulo->font();
    bold.setBold(true);
    LblTitulo->setFont(bold);
    LblStatus = new QLabel(this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    layout->addWidget(LblTitulo);
    layout->addWidget(LblStatus);
    resize(420, 90);
}

void TFrmStatusNFe::Mostra(const QString& title, const QString& status)
{
    LblTitulo->setText(title);
    LblStatus->setText(status);
    show();
    raise();
    repaint();
    // Paint and timer events run here, but keys and clicks stay queued, so the user cannot act on
    // the form underneath while the step runs.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmStatusNFe::Esconde()
{
    hide();
}

void TFrmStatusNFe::MostraPorUmInstante(const QString& title, const QString& status, int ms)
{
    Mostra(title, status);
    QEventLoop espera;
    // The timer belongs to the local loop, so quit reaches this loop and ends it after ms
    // milliseconds.
    QTimer::singleShot(ms, &espera, &QEventLoop::quit);
    // This nested loop excludes input, so the call returns only when the timer fires, then hides
    // the window.
    espera.exec(QEventLoop::ExcludeUserInputEvents);
    Esconde();
}

ProgressoAguarde::ProgressoAguarde(QWidget* owner, const QString& title) : janela_(new TFrmStatusNFe(owner))
{
    // The window is visible and painted before the constructor returns, so the step that follows
    // already has it on screen.
    janela_->Mostra(title, QStringLiteral("Aguarde..."));
}

ProgressoAguarde::~ProgressoAguarde()
{
    // Freed at once: a window left for later would outlive the form that owns it.
    delete janela_;
}

void ProgressoAguarde::Esconde()
{
    janela_->Esconde();
}

#pragma once
// Answers the change aid's windows as the clerk would while it lives: in the amount-received
// window ("FormValor") it types the next amount and presses OK; the change window
// ("FrmMostraTroco") is read and closed with OK. What each window showed is kept, and a
// screenshot of each is saved when a folder is given.

#include "platform/forms/TForm.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace zedmar::test {

class RespondeJanelasTroco {
public:
    struct Janela {
        QString nome;
        QString titulo;
        QSize tamanho;
        QString total;   ///< the total's label of the amount-received window
        bool totalNegrito = false;
        bool totalSublinhado = false;
        bool totalVerde = false; ///< the label, as drawn, shows green text
        QString texto;   ///< the change window's text
    };

    explicit RespondeJanelasTroco(QStringList valores, QString pastaFotos = {})
        : valores_(std::move(valores)), pasta_(std::move(pastaFotos))
    {
        if (!pasta_.isEmpty())
            QDir().mkpath(pasta_);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { responde(); });
        timer_.start();
    }

    QList<Janela> vistas;

private:
    static bool temVerde(QWidget* w)
    {
        const QImage img = w->grab().toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.green() > 90 && c.red() < 60 && c.blue() < 60)
                    return true;
            }
        return false;
    }

    void responde()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* janela = qobject_cast<TForm*>(w);
            if (!janela || !janela->isShownModal() || !janela->isVisible() || janela->property("respondida").toBool())
                continue;
            const QString nome = janela->objectName();
            if (nome != QLatin1String("FormValor") && nome != QLatin1String("FrmMostraTroco"))
                continue;
            janela->setProperty("respondida", true);
            Janela v;
            v.nome = nome;
            v.titulo = janela->windowTitle();
            v.tamanho = janela->size();
            if (!pasta_.isEmpty())
                janela->grab().save(pasta_ + u'/' + nome + u'-' + QString::number(vistas.size()) + QStringLiteral(".png"));
            if (nome == QLatin1String("FormValor")) {
                if (auto* total = janela->findChild<QLabel*>(QStringLiteral("lblTotal"))) {
                    v.total = total->text();
                    v.totalNegrito = total->font().bold();
                    v.totalSublinhado = total->font().underline();
                    v.totalVerde = temVerde(total);
                }
                vistas << v;
                QTest::keyClicks(janela->findChild<QLineEdit*>(QStringLiteral("edtRecebido")), valores_.isEmpty() ? QString() : valores_.takeFirst());
                janela->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
            } else {
                v.texto = janela->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
                vistas << v;
                janela->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            }
        }
    }

    QStringList valores_;
    QString pasta_;
    QTimer timer_;
};

} // namespace zedmar::test

#include "platform/forms/TForm.h"

#include "platform/forms/Binding.h"
#include "platform/forms/KeyNavigation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

namespace zedmar {

namespace {
QList<TForm*>& registry()
{
    static QList<TForm*> forms;
    return forms;
}

QPointer<QMdiArea>& areaSlot()
{
    static QPointer<QMdiArea> area;
    return area;
}

QPointer<TForm>& activeChildSlot()
{
    static QPointer<TForm> active;
    return active;
}

QSize& screenOverride()
{
    static QSize size;
    return size;
}

/// Integer multiply-divide rounded to nearest, as positions and sizes are scaled.
int mulDiv(int value, int m, int d)
{
    if (d == 0)
        return value;
    const qint64 p = qint64(value) * m;
    const qint64 half = (d > 0 ? d : -d) / 2;
    return int(p >= 0 ? (p + half) / d : (p - half) / d);
}

/// Reads characters [from, from + 4) of a resolution text as a number, blanks ignored.
bool numberAt(const QString& text, int from, int& out)
{
    QString part = text.mid(from, 4);
    part.remove(QLatin1Char(' '));
    bool ok = false;
    out = part.toInt(&ok);
    return ok;
}

TForm* formInside(QMdiSubWindow* sub)
{
    return sub ? qobject_cast<TForm*>(sub->widget()) : nullptr;
}
} // namespace

/// Follows the area's active child: the child that loses it is deactivated, the child that
/// gets it is activated. The area's own "no active child" while the whole window is inactive
/// changes nothing, as a child stays the active one of its frame.
class FormActivation {
public:
    static void childActivated(QMdiSubWindow* sub)
    {
        TForm* next = formInside(sub);
        if (!next || next->showing_)
            return;
        QPointer<TForm>& current = activeChildSlot();
        if (current == next)
            return;
        QPointer<TForm> previous = current;
        current = next;
        if (previous && !previous->released_)
            previous->setActiveState(false);
        next->setActiveState(true);
    }
};

TForm::TForm(QWidget* owner, const QString& name)
    : QWidget(owner, Qt::Window)
{
    if (!name.isEmpty())
        setObjectName(name);
    registry().append(this);
    KeyNavigation::install();
}

TForm::~TForm()
{
    // The derived form is gone already, while its children live on until QWidget's destructor
    // hides the window (the focused field sees the focus go) and deletes them.
    detachHandlers(this);
    registry().removeAll(this);
    if (loop_)
        loop_->exit(0);
    // A form deleted on its own leaves an empty frame in the area: remove it afterwards.
    // (When the frame itself is being deleted, it is gone by then and nothing happens.)
    if (frame_) {
        QMetaObject::invokeMethod(
            qApp,
            [frame = frame_] {
                auto* sub = qobject_cast<QMdiSubWindow*>(frame.data());
                if (sub && !sub->widget())
                    sub->deleteLater();
            },
            Qt::QueuedConnection);
    }
}

void TForm::setFormStyle(TFormStyle style)
{
    style_ = style;
    setWindowFlag(Qt::WindowStaysOnTopHint, style == fsStayOnTop);
}

TWindowState TForm::WindowState() const
{
    const QWidget* w = sub_ ? static_cast<const QWidget*>(sub_.data()) : this;
    if (!w->isVisible())
        return state_;
    if (w->isMinimized())
        return wsMinimized;
    if (w->isMaximized())
        return wsMaximized;
    return wsNormal;
}

void TForm::setWindowState(TWindowState state)
{
    state_ = state;
    QWidget* w = sub_ ? static_cast<QWidget*>(sub_.data()) : this;
    if (!w->isVisible())
        return;
    switch (state) {
    case wsNormal: w->showNormal(); break;
    case wsMinimized: w->showMinimized(); break;
    case wsMaximized: w->showMaximized(); break;
    }
}

void TForm::Show()
{
    released_ = false;
    QMdiArea* area = areaSlot();
    if (style_ == fsMDIChild && area) {
        // The child is activated once it shows, after its FormShow.
        showing_ = true;
        // The size the form was given (designed, scaled) is the one it opens with, whatever
        // its layout would ask for.
        const bool sized = !sub_ && testAttribute(Qt::WA_Resized);
        const QSize wanted = size();
        if (!sub_) {
            sub_ = area->addSubWindow(this);
            frame_ = sub_.data();
            sub_->setAttribute(Qt::WA_DeleteOnClose, true);
            sub_->setWindowTitle(windowTitle());
        }
        QWidget::show();
        switch (state_) {
        case wsNormal:
            sub_->showNormal();
            if (sized) {
                const QMargins frame = sub_->contentsMargins();
                sub_->resize(wanted.grownBy(frame).expandedTo(sub_->minimumSizeHint()));
            }
            fitInto(area);
            break;
        case wsMinimized: sub_->showMinimized(); break;
        case wsMaximized: sub_->showMaximized(); break;
        }
        area->setActiveSubWindow(sub_);
        showing_ = false;
        if (!shown_) {
            shown_ = true;
            guarded([this] { FormShow(); });
        }
        FormActivation::childActivated(sub_);
        return;
    }
    switch (state_) {
    case wsNormal: QWidget::show(); break;
    case wsMinimized: showMinimized(); break;
    case wsMaximized: showMaximized(); break;
    }
    raise();
    activateWindow();
}

void TForm::fitInto(QMdiArea* area)
{
    // A window designed (or scaled) larger than the area it opens in is made to fit, so that
    // its buttons are never out of reach; its own layout decides what shrinks. The frame's
    // layout may not have placed the area yet.
    if (QLayout* frame = area->window()->layout())
        frame->activate();
    const QSize room = area->viewport()->size();
    if (room.isEmpty())
        return;
    const QSize size = sub_->size().boundedTo(room).expandedTo(sub_->minimumSize());
    if (size != sub_->size())
        sub_->resize(size);
    const QPoint place(qBound(0, sub_->x(), qMax(0, room.width() - sub_->width())),
                       qBound(0, sub_->y(), qMax(0, room.height() - sub_->height())));
    if (place != sub_->pos())
        sub_->move(place);
}

int TForm::ShowModal()
{
    if (loop_)
        return mrNone;
    modalResult_ = mrNone;
    freeAfterModal_ = false;
    released_ = false;
    setWindowModality(Qt::ApplicationModal);
    QWidget::show();
    raise();
    activateWindow();
    QPointer<TForm> self(this);
    QEventLoop loop;
    loop_ = &loop;
    if (modalResult_ == mrNone)
        loop.exec(QEventLoop::DialogExec);
    if (!self)
        return mrCancel;
    loop_ = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    const int result = modalResult_;
    if (freeAfterModal_)
        deleteLater();
    return result;
}

void TForm::setModalResult(int result)
{
    modalResult_ = result;
    if (!loop_ || result == mrNone)
        return;
    QPointer<TForm> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->loop_ && self->modalResult_ != mrNone)
            self->finishModal();
    });
}

void TForm::finishModal()
{
    const int wanted = modalResult_;
    const TCloseAction action = queryClose();
    if (action == caNone) {
        modalResult_ = mrNone;
        return;
    }
    modalResult_ = wanted;
    freeAfterModal_ = action == caFree;
    if (freeAfterModal_)
        released_ = true;
    if (loop_)
        loop_->exit(0);
}

TCloseAction TForm::queryClose()
{
    if (closing_)
        return caNone;
    closing_ = true;
    bool canClose = true;
    TCloseAction action = caNone;
    const HandlerOutcome queried = guarded([&] { FormCloseQuery(canClose); });
    if (queried == HandlerOutcome::Completed && canClose) {
        action = (style_ == fsMDIChild && sub_ && !loop_) ? caFree : caHide;
        if (guarded([&] { FormClose(action); }) != HandlerOutcome::Completed)
            action = caNone;
    }
    closing_ = false;
    return action;
}

void TForm::Close()
{
    if (loop_) {
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        finishModal();
        return;
    }
    if (sub_)
        sub_->close();
    else
        QWidget::close();
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (loop_) {
        // The close box of a modal form: its result is Cancel unless one was set.
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        finishModal();
        event->ignore();
        return;
    }
    const TCloseAction action = queryClose();
    switch (action) {
    case caNone:
        event->ignore();
        return;
    case caMinimize:
        event->ignore();
        if (sub_)
            sub_->showMinimized();
        else
            showMinimized();
        return;
    case caHide:
        if (sub_)
            sub_->setAttribute(Qt::WA_DeleteOnClose, false);
        event->accept();
        if (sub_)
            notifyHidden();
        return;
    case caFree:
        if (sub_)
            notifyHidden();
        released_ = true;
        registry().removeAll(this);
        event->accept();
        if (sub_) {
            // The area's child window closes with the form and deletes both.
            sub_->setAttribute(Qt::WA_DeleteOnClose, true);
        } else {
            deleteLater();
        }
        return;
    }
}

void TForm::Hide()
{
    if (sub_) {
        sub_->hide();
        notifyHidden();
    }
    hide();
}

void TForm::Release()
{
    released_ = true;
    registry().removeAll(this);
    if (loop_) {
        freeAfterModal_ = true;
        loop_->exit(0);
        return;
    }
    if (sub_)
        sub_->deleteLater();
    else
        deleteLater();
}

void TForm::BringToFront()
{
    if (sub_) {
        if (sub_->isMinimized())
            sub_->showNormal();
        if (QMdiArea* area = sub_->mdiArea())
            area->setActiveSubWindow(sub_);
        sub_->raise();
        FormActivation::childActivated(sub_);
        return;
    }
    raise();
    activateWindow();
}

void TForm::SetFocus()
{
    if (sub_)
        BringToFront();
    else
        activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A child of the area sees show and hide events whenever its frame changes state; it
    // shows through Show() and hides through Hide() and Close() only.
    if (!event->spontaneous() && !shown_ && !showing_ && !sub_) {
        shown_ = true;
        guarded([this] { FormShow(); });
    }
}

void TForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && shown_ && !isVisible() && !sub_)
        notifyHidden();
}

void TForm::notifyHidden()
{
    if (!shown_)
        return;
    shown_ = false;
    guarded([this] { FormHide(); });
}

void TForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A child of the area follows the area's active child; a window follows its own
    // activation.
    if (event->type() == QEvent::ActivationChange && !sub_)
        setActiveState(isActiveWindow());
}

void TForm::setActiveState(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    if (active)
        guarded([this] { FormActivate(); });
    else
        guarded([this] { FormDeactivate(); });
}

bool TForm::dispatchKey(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    if (!KeyPreview && focus && focus != this)
        return false;
    int key = event->key();
    const HandlerOutcome down = guarded([&] { FormKeyDown(key, event->modifiers()); });
    if (down != HandlerOutcome::Completed || key == 0)
        return true;
    // Alt+F4 the window did not take for itself closes it, through its close checks.
    if (key == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
        Close();
        return true;
    }
    const QString text = event->text();
    if (text.size() == 1) {
        QChar ch = text.at(0);
        const HandlerOutcome press = guarded([&] { FormKeyPress(ch); });
        if (press != HandlerOutcome::Completed || ch.isNull())
            return true;
    }
    return false;
}

bool TForm::ScaleFromReference(const QString& resolution, ScaleRule rule)
{
    int refW = 0;
    if (!numberAt(resolution, 0, refW) || refW <= 0)
        return false;
    const QSize screen = screenSize();
    if (refW == screen.width())
        return false;
    int refH = 0;
    if (rule == ScaleRule::Wide1024 && refW == 1024) {
        refW = 1280;
        refH = 720;
    } else if (!numberAt(resolution, 5, refH) || refH <= 0) {
        return false;
    }
    resize(screen.width() * width() / refW, screen.height() * height() / refH);
    ScaleBy(screen.width(), refW);
    return true;
}

bool TForm::ScaleFromReference(int referenceWidth, int referenceHeight)
{
    const QSize screen = screenSize();
    if (referenceWidth <= 0 || referenceHeight <= 0 || referenceWidth == screen.width())
        return false;
    resize(screen.width() * width() / referenceWidth, screen.height() * height() / referenceHeight);
    ScaleBy(screen.width(), referenceWidth);
    return true;
}

void TForm::ScaleBy(int m, int d)
{
    if (m == d || d == 0)
        return;
    auto scaleFont = [m, d](QWidget* w) {
        QFont f = w->font();
        if (f.pixelSize() > 0)
            f.setPixelSize(qMax(1, mulDiv(f.pixelSize(), m, d)));
        else if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * m / d);
        w->setFont(f);
    };
    scaleFont(this);
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (w->isWindow())
            continue;
        if (w->testAttribute(Qt::WA_SetFont))
            scaleFont(w);
        QWidget* parent = w->parentWidget();
        // Widgets placed by a layout follow it; the others keep their designed places.
        if (parent && !parent->layout()) {
            const QRect g = w->geometry();
            w->setGeometry(mulDiv(g.x(), m, d), mulDiv(g.y(), m, d), mulDiv(g.width(), m, d),
                           mulDiv(g.height(), m, d));
        }
    }
}

QScrollArea* TForm::scrollArea(QWidget* content, const QString& name)
{
    auto* scroll = new QScrollArea(content->parentWidget());
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

QSize TForm::screenSize()
{
    if (screenOverride().isValid())
        return screenOverride();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry().size();
    return {1024, 768};
}

void TForm::setScreenSizeForTesting(const QSize& size)
{
    screenOverride() = size;
}

QList<TForm*> TForm::forms()
{
    return registry();
}

bool TForm::exists(const void* form)
{
    if (!form)
        return false;
    for (TForm* f : registry())
        if (static_cast<const void*>(f) == form)
            return !f->released_;
    return false;
}

void TForm::setMdiArea(QMdiArea* area)
{
    QPointer<QMdiArea>& slot = areaSlot();
    if (slot == area)
        return;
    if (slot)
        QObject::disconnect(slot, &QMdiArea::subWindowActivated, nullptr, nullptr);
    slot = area;
    if (area)
        QObject::connect(area, &QMdiArea::subWindowActivated, area,
                         [](QMdiSubWindow* sub) { FormActivation::childActivated(sub); });
}

QMdiArea* TForm::mdiArea()
{
    return areaSlot();
}

TForm* TForm::activeMdiChild()
{
    TForm* f = activeChildSlot();
    return f && !f->released_ ? f : nullptr;
}

} // namespace zedmar

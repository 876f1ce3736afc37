#pragma once
// The application-wide key rules of the forms, installed once as an event filter on the
// application (it sees a key before the focused control, and never hides it from it):
// - Enter moves the focus to the next field of the form once the Enter has been handled,
//   except inside a widget that keeps Enter (a grid, unless it says otherwise);
// - Up and Down move to the previous and next field at once, except in combo boxes, grids,
//   spin and date edits, buttons and widgets that keep the arrows (lookups);
// - then the form's key preview (TForm::FormKeyDown / FormKeyPress) may consume the key.
// Widgets mark themselves with the dynamic properties below.

#include <QObject>
#include <QPointer>

class QWidget;

namespace zedmar {

class TForm;

class KeyNavigation : public QObject {
    Q_OBJECT
public:
    /// Property (bool) of a widget or one of its ancestors inside the form: Enter stays there.
    static constexpr const char* KeepsEnter = "zedmarKeepsEnter";
    /// Property (bool): Up and Down keep their meaning there.
    static constexpr const char* KeepsArrows = "zedmarKeepsArrows";

    /// Installs the filter on the application (once).
    static void install();
    /// Moves the focus from `from` to the next (or previous) field of its form, in tab order,
    /// wrapping around; returns false when there is no other field.
    static bool moveFocus(QWidget* from, bool forward);
    /// The form a widget belongs to (its nearest TForm ancestor, itself included).
    static TForm* formOf(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The key last acted on and where: its later deliveries to that widget's parents are the
    // same key travelling up (compared, never used).
    const void* lastKey_ = nullptr;
    quint64 lastTimestamp_ = 0;
    QPointer<QWidget> lastTarget_;
};

} // namespace zedmar

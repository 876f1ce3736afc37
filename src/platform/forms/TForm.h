#pragma once
// The form base of every window of the program: creation, Show, ShowModal, activation, Close
// with its close action (a form freed on close deletes itself), multiple-document children
// of the main window's QMdiArea, rescaling from the user's reference resolution, key
// preview. Handlers are virtual members named as the forms name them (FormShow,
// FormClose, FormKeyDown...); the platform calls them at the event boundary, so a silent
// stop or an error inside them never reaches the event loop.
//
// Components are ordinary widgets created with the form as (grand)parent; each carries its
// component name as Qt object name (tests find them by that name).

#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

class QEventLoop;
class QMdiArea;
class QScrollArea;
class QMdiSubWindow;

namespace zedmar {

enum TCloseAction { caNone,
                    caHide,
                    caFree,
                    caMinimize };
enum TFormStyle { fsNormal,
                  fsMDIChild,
                  fsMDIForm,
                  fsStayOnTop };
enum TWindowState { wsNormal,
                    wsMinimized,
                    wsMaximized };
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8
};

/// How a form reads the user's reference resolution.
enum class ScaleRule {
    Standard, ///< the reference as written ("1024x768")
    Wide1024, ///< a reference whose width is 1024 is taken as 1280 x 720
};

class TForm : public QWidget {
    Q_OBJECT
public:
    /// `owner` keeps the form alive (deleted with it); the form is a window of its own until
    /// it is shown as a multiple-document child.
    explicit TForm(QWidget* owner = nullptr, const QString& name = {});
    ~TForm() override;

    // ---- style and state
    TFormStyle FormStyle() const { return style_; }
    void setFormStyle(TFormStyle style);
    TWindowState WindowState() const;
    void setWindowState(TWindowState state);
    /// The form's key handlers see every key before the focused control.
    bool KeyPreview = false;
    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }

    // ---- showing and closing
    /// Shows the form (as a child of the main window's area for fsMDIChild) and activates it.
    void Show();
    /// Shows the form modally and returns its modal result once it has closed.
    int ShowModal();
    /// Asks the form to close: FormCloseQuery, then FormClose with the default action
    /// (caFree for multiple-document children, caHide otherwise), then that action.
    void Close();
    void Hide();
    /// Deletes the form once the running handler has returned.
    void Release();
    void BringToFront();
    void SetFocus();

    int ModalResult() const { return modalResult_; }
    /// While the form is shown modally, a value other than mrNone closes it once the running
    /// handler has returned.
    void setModalResult(int result);
    bool isShownModal() const { return loop_ != nullptr; }
    /// True once the form was closed with caFree or released: it is going away.
    bool isReleased() const { return released_; }
    QMdiSubWindow* subWindow() const { return sub_; }

    template <typename T = QWidget>
    T* component(const QString& name) const { return findChild<T*>(name); }

    // ---- scaling
    /// Scales the form from a reference resolution text such as "1024x768": characters
    /// 1-4 are the width, 6-9 the height (blanks ignored). When the width differs from the
    /// screen width, height := screen height x height / reference height, width := screen
    /// width x width / reference width, and the contents scale by screen width : reference
    /// width. Returns false when nothing was scaled (same width, or a text that is not a
    /// resolution).
    bool ScaleFromReference(const QString& resolution, ScaleRule rule = ScaleRule::Standard);
    /// As above from a fixed reference (the set-up windows use 1024 x 720).
    bool ScaleFromReference(int referenceWidth, int referenceHeight);
    /// Scales positions, sizes and fonts of the form's contents by m / d.
    void ScaleBy(int m, int d);
    /// `content` inside a frameless scroll area named `name`: the fields scroll when the window
    /// is shorter (or narrower) than they are, on a small screen or with a large font, while
    /// what lies outside the area (a navigator, the closing buttons) stays in sight.
    static QScrollArea* scrollArea(QWidget* content, const QString& name);
    /// The screen the forms scale to; tests may fix it.
    static QSize screenSize();
    static void setScreenSizeForTesting(const QSize& size);

    // ---- the application's forms
    /// Every form that exists and was not released, in creation order.
    static QList<TForm*> forms();
    /// True when `form` is a form that still exists and was not released (it may be a
    /// pointer to a form freed long ago: it is compared, never used).
    static bool exists(const void* form);
    /// The area that holds the multiple-document children (the main window's).
    static void setMdiArea(QMdiArea* area);
    static QMdiArea* mdiArea();
    /// The active multiple-document child, or nullptr.
    static TForm* activeMdiChild();

protected:
    // Handlers of the form. Exceptions thrown here are handled at the event boundary.
    virtual void FormShow() {}
    virtual void FormHide() {}
    virtual void FormActivate() {}
    virtual void FormDeactivate() {}
    virtual void FormCloseQuery(bool& canClose) { Q_UNUSED(canClose); }
    virtual void FormClose(TCloseAction& action) { Q_UNUSED(action); }
    /// Key down (Qt key code and modifiers); setting `key` to 0 consumes the key.
    virtual void FormKeyDown(int& key, Qt::KeyboardModifiers shift)
    {
        Q_UNUSED(key);
        Q_UNUSED(shift);
    }
    /// The character typed; setting it to 0 consumes it.
    virtual void FormKeyPress(QChar& key) { Q_UNUSED(key); }

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class KeyNavigation;
    friend class FormActivation;
    /// Runs the close handlers; returns the action decided (caNone: stay open).
    TCloseAction queryClose();
    void finishModal();
    void setActiveState(bool active);
    void notifyHidden();
    bool dispatchKey(QKeyEvent* event);
    /// Keeps a child window of normal size inside the area that shows it.
    void fitInto(QMdiArea* area);

    TFormStyle style_ = fsNormal;
    TWindowState state_ = wsNormal;
    QPointer<QMdiSubWindow> sub_;
    QPointer<QObject> frame_; ///< the same frame, untyped: safe to test while it is being deleted
    QEventLoop* loop_ = nullptr;
    int modalResult_ = mrNone;
    bool released_ = false;
    bool closing_ = false;
    bool active_ = false;
    bool freeAfterModal_ = false;
    bool showing_ = false;
    bool shown_ = false;
};

} // namespace zedmar

/*
 * Routes every message box, input box and file dialog through the installed DialogService, or
 * through one WidgetDialogs built on first use when none is installed. The free functions the
 * forms call turn their arguments (MessageBox flag bits, a dialog kind, a caption and prompt) into
 * a request struct and hand it to DialogService::instance(), so a scripted service receives the
 * same requests the widgets would. WidgetDialogs builds the Qt dialog from the request, parents it
 * to ownerWindow() and maps what was clicked back to a MsgResult or an optional string.
 */
#include "platform/dialogs/DialogService.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace zedmar {

namespace {
// The installed service, not owned; while null the widget implementation answers.
DialogService* g_service = nullptr;

WidgetDialogs& widgetDialogs()
{
    // Built on first use and kept until exit, so instance() always has a service to return.
    static WidgetDialogs instance;
    return instance;
}

// One button of a box: the answer it returns, its label and the role Qt uses to place it.
struct ButtonSpec {
    MsgResult result;
    const char* text;
    QMessageBox::ButtonRole role;
};

// The list order is the order the 1-based defaultButton counts in: with YesNoCancel, defaultButton
// 2 is "&Não". The ampersand marks the letter that presses the button with Alt.
QList<ButtonSpec> buttonsOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK:
        return {{MsgResult::OK, "OK", QMessageBox::AcceptRole}};
    case MsgButtons::OKCancel:
        return {{MsgResult::OK, "OK", QMessageBox::AcceptRole},
                {MsgResult::Cancel, "Cancelar", QMessageBox::RejectRole}};
    case MsgButtons::YesNo:
        return {{MsgResult::Yes, "&Sim", QMessageBox::YesRole},
                {MsgResult::No, "&Não", QMessageBox::NoRole}};
    case MsgButtons::YesNoCancel:
        return {{MsgResult::Yes, "&Sim", QMessageBox::YesRole},
                {MsgResult::No, "&Não", QMessageBox::NoRole},
                {MsgResult::Cancel, "Cancelar", QMessageBox::RejectRole}};
    case MsgButtons::RetryCancel:
        return {{MsgResult::Retry, "&Repetir", QMessageBox::AcceptRole},
                {MsgResult::Cancel, "Cancelar", QMessageBox::RejectRole}};
    case MsgButtons::AbortRetryIgnore:
        return {{MsgResult::Abort, "&Anular", QMessageBox::RejectRole},
                {MsgResult::Retry, "&Repetir", QMessageBox::AcceptRole},
                {MsgResult::Ignore, "&Ignorar", QMessageBox::AcceptRole}};
    }
    // An enum value outside the cases gives no buttons; message() then sets no default and answers
    // Cancel.
    return {};
}

QMessageBox::Icon iconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A box opened over a modal dialog is parented to that dialog so it stacks above it; with neither
// a modal widget nor an active window this is null and the box has no parent.
QWidget* ownerWindow()
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    return w;
}
} // namespace

DialogService& DialogService::instance()
{
    return g_service ? *g_service : widgetDialogs();
}

void DialogService::install(DialogService* service)
{
    g_service = service;
}

QString DialogService::applicationTitle()
{
    const QString title = QGuiApplication::applicationDisplayName();
    // Without a display name set, the application name is used.
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

MsgResult WidgetDialogs::message(const MessageRequest& request)
{
    QMessageBox box(ownerWindow());
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    box.setIcon(iconOf(request.icon));
    // Blocks input to every window of the application until the box is answered.
    box.setWindowModality(Qt::ApplicationModal);
    if (request.systemModal)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const QList<ButtonSpec> specs = buttonsOf(request.buttons);
    QList<QAbstractButton*> made;
    for (const ButtonSpec& button : specs)
        made << box.addButton(QString::fromUtf8(button.text), button.role);
    // Clamps the 1-based default into the list and makes it 0-based: defaultButton 3 on OKCancel
    // gives qBound(1, 3, 2) - 1 = 1, Cancel; 0 gives index 0, OK.
    const int def = qBound(1, request.defaultButton, int(made.size())) - 1;
    if (auto* push = qobject_cast<QPushButton*>(made.value(def)))
        box.setDefaultButton(push);
    // Esc and the close box give the platform's answer for a dismissed box.
    for (int i = 0; i < specs.size(); ++i)
        if (specs[i].role == QMessageBox::RejectRole || specs.size() == 1 || specs[i].role == QMessageBox::NoRole)
            box.setEscapeButton(made[i]);
    // The escape loop keeps its last match, so Esc answers No for YesNo, Cancel for OKCancel,
    // YesNoCancel and RetryCancel, Abort for AbortRetryIgnore and OK for OK.
    box.exec();
    // made and specs are parallel lists, so the clicked button's index picks its answer.
    const int index = int(made.indexOf(box.clickedButton()));
    if (index < 0) {
        // Closed without a button: the escape answer, or the only button.
        return specs.size() == 1 ? specs[0].result : MsgResult::Cancel;
    }
    return specs[index].result;
}

std::optional<QString> WidgetDialogs::input(const InputRequest& request)
{
    QInputDialog dialog(ownerWindow());
    dialog.setWindowTitle(request.caption);
    dialog.setLabelText(request.prompt);
    dialog.setTextValue(request.initial);
    dialog.setTextEchoMode(request.password ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // Any rejection (Cancel, Esc or the close box) gives no value; an accepted empty field still
    // returns "".
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> WidgetDialogs::chooseFile(const FileRequest& request)
{
    QFileDialog dialog(ownerWindow(), request.caption, request.folder, request.filter);
    switch (request.kind) {
    case FileDialogKind::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogKind::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    // Folder keeps the dialog's default accept mode and lists folders only.
    case FileDialogKind::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    if (!request.defaultExt.isEmpty())
        dialog.setDefaultSuffix(request.defaultExt);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // An accepted dialog with no selection counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Each of the three modes selects a single path, so the first is the choice.
    return dialog.selectedFiles().first();
}

MsgResult MessageBox(const QString& text, const QString& caption, int flags)
{
    MessageRequest request;
    request.caption = caption;
    request.text = text;
    // Example: mb::YesNo + mb::IconQuestion + mb::DefButton2 = 0x124 decodes to YesNo, Question
    // and defaultButton (0x100 >> 8) + 1 = 2, the "&Não" button. Low nibbles 6 to F fall back to
    // OK.
    switch (flags & 0xF) {
    case mb::OKCancel: request.buttons = MsgButtons::OKCancel; break;
    case mb::AbortRetryIgnore: request.buttons = MsgButtons::AbortRetryIgnore; break;
    case mb::YesNoCancel: request.buttons = MsgButtons::YesNoCancel; break;
    case mb::YesNo: request.buttons = MsgButtons::YesNo; break;
    case mb::RetryCancel: request.buttons = MsgButtons::RetryCancel; break;
    default: request.buttons = MsgButtons::OK; break;
    }
    // Icon values 0x50 and above leave the request's default of no icon.
    switch (flags & 0xF0) {
    case mb::IconError: request.icon = MsgIcon::Error; break;
    case mb::IconQuestion: request.icon = MsgIcon::Question; break;
    case mb::IconWarning: request.icon = MsgIcon::Warning; break;
    case mb::IconInformation: request.icon = MsgIcon::Information; break;
    default: break;
    }
    // The third nibble is the 0-based default; message() clamps a value past the last button.
    request.defaultButton = ((flags & 0xF00) >> 8) + 1;
    request.systemModal = (flags & mb::SystemModal) != 0;
    return DialogService::instance().message(request);
}

void ShowMessage(const QString& text)
{
    MessageRequest request;
    request.caption = DialogService::applicationTitle();
    request.text = text;
    // One OK button, no icon; the answer is discarded.
    DialogService::instance().message(request);
}

MsgResult MessageDlg(const QString& text, MsgDlgType type, MsgButtons buttons, int defaultButton)
{
    MessageRequest request;
    request.text = text;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    switch (type) {
    case MsgDlgType::Warning:
        request.caption = QStringLiteral("Aviso");
        request.icon = MsgIcon::Warning;
        break;
    case MsgDlgType::Error:
        request.caption = QStringLiteral("Erro");
        request.icon = MsgIcon::Error;
        break;
    case MsgDlgType::Information:
        request.caption = QStringLiteral("Informação");
        request.icon = MsgIcon::Information;
        break;
    case MsgDlgType::Confirmation:
        request.caption = QStringLiteral("Confirmação");
        request.icon = MsgIcon::Question;
        break;
    case MsgDlgType::Custom:
        // Custom takes the application's title and shows no icon.
        request.caption = DialogService::applicationTitle();
        break;
    }
    return DialogService::instance().message(request);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    // The braces fill InputRequest in field order: caption, prompt, `value` as the initial text,
    // normal echo.
    const std::optional<QString> reply = DialogService::instance().input({caption, prompt, value, false});
    // On cancel `value` is left as it was.
    if (!reply)
        return false;
    value = *reply;
    return true;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& initial)
{
    QString value = initial;
    // Cancel gives back `initial`; an accepted empty field gives "".
    return InputQuery(caption, prompt, value) ? value : initial;
}

std::optional<QString> OpenFileDialog(const QString& caption, const QString& filter,
                                      const QString& folder, const QString& fileName)
{
    // The braces follow FileRequest's field order (kind, caption, folder, fileName, filter,
    // defaultExt), not this function's parameter order; Open adds no default extension.
    return DialogService::instance().chooseFile({FileDialogKind::Open, caption, folder, fileName, filter, {}});
}

std::optional<QString> SaveFileDialog(const QString& caption, const QString& filter, const QString& folder,
                                      const QString& fileName, const QString& defaultExt)
{
    return DialogService::instance().chooseFile(
        {FileDialogKind::Save, caption, folder, fileName, filter, defaultExt});
}

std::optional<QString> FolderDialog(const QString& caption, const QString& folder)
{
    // A folder choice takes no file name, filter or extension.
    return DialogService::instance().chooseFile({FileDialogKind::Folder, caption, folder, {}, {}, {}});
}

QString toText(MsgResult result)
{
    switch (result) {
    case MsgResult::OK: return QStringLiteral("OK");
    case MsgResult::Cancel: return QStringLiteral("Cancelar");
    case MsgResult::Abort: return QStringLiteral("Anular");
    case MsgResult::Retry: return QStringLiteral("Repetir");
    case MsgResult::Ignore: return QStringLiteral("Ignorar");
    case MsgResult::Yes: return QStringLiteral("Sim");
    case MsgResult::No: return QStringLiteral("Não");
    // None has no text and gives an empty string.
    case MsgResult::None: break;
    }
    return {};
}

QString toText(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK: return QStringLiteral("OK");
    case MsgButtons::OKCancel: return QStringLiteral("OK/Cancelar");
    case MsgButtons::YesNo: return QStringLiteral("Sim/Não");
    case MsgButtons::YesNoCancel: return QStringLiteral("Sim/Não/Cancelar");
    case MsgButtons::RetryCancel: return QStringLiteral("Repetir/Cancelar");
    case MsgButtons::AbortRetryIgnore: return QStringLiteral("Anular/Repetir/Ignorar");
    }
    // A value outside the cases gives an empty string.
    return {};
}

} // namespace zedmar

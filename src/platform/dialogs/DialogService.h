#pragma once
// Every message box, question, input box and file dialog of the program goes through one
// service, so that tests can answer them by script and read back what the user would have
// seen. The program installs the widget implementation at start; tests install
// ScriptedDialogs.

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace zedmar {

enum class MsgButtons { OK,
                        OKCancel,
                        YesNo,
                        YesNoCancel,
                        RetryCancel,
                        AbortRetryIgnore };
enum class MsgIcon { None,
                     Information,
                     Warning,
                     Error,
                     Question };
/// Values as the platform's message-box answers, so stored or compared codes keep meaning.
enum class MsgResult { None = 0,
                       OK = 1,
                       Cancel = 2,
                       Abort = 3,
                       Retry = 4,
                       Ignore = 5,
                       Yes = 6,
                       No = 7 };

struct MessageRequest {
    QString caption;
    QString text;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 1;    ///< 1-based position of the button that Enter presses
    bool systemModal = false; ///< stays above every window, also those of other programs
};

struct InputRequest {
    QString caption;
    QString prompt;
    QString initial;
    bool password = false;
};

enum class FileDialogKind { Open,
                            Save,
                            Folder };

struct FileRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString caption;
    QString folder;     ///< initial folder
    QString fileName;   ///< initial file name
    QString filter;     ///< "Arquivos XML (*.xml);;Todos (*.*)"
    QString defaultExt; ///< added to a typed name without extension ("xml")
};

class DialogService {
public:
    virtual ~DialogService() = default;
    virtual MsgResult message(const MessageRequest& request) = 0;
    /// The typed text, or no value when the user cancelled (an empty answer is "").
    virtual std::optional<QString> input(const InputRequest& request) = 0;
    /// The chosen path, or no value when the user cancelled.
    virtual std::optional<QString> chooseFile(const FileRequest& request) = 0;

    /// The service in use (the widget implementation unless one was installed).
    static DialogService& instance();
    /// Installs `service` (not owned); nullptr goes back to the widget implementation.
    static void install(DialogService* service);
    /// Caption of the plain message boxes: the application's title.
    static QString applicationTitle();
};

/// Shows real Qt dialogs with Portuguese button texts.
class WidgetDialogs : public DialogService {
public:
    MsgResult message(const MessageRequest& request) override;
    std::optional<QString> input(const InputRequest& request) override;
    std::optional<QString> chooseFile(const FileRequest& request) override;
};

// ---- The calls the forms use -------------------------------------------------------------

/// Flags of MessageBox, combinable with +: one button set, one icon, one default button,
/// optionally system-modal.
namespace mb {
inline constexpr int OK = 0x0;
inline constexpr int OKCancel = 0x1;
inline constexpr int AbortRetryIgnore = 0x2;
inline constexpr int YesNoCancel = 0x3;
inline constexpr int YesNo = 0x4;
inline constexpr int RetryCancel = 0x5;
inline constexpr int IconError = 0x10;
inline constexpr int IconQuestion = 0x20;
inline constexpr int IconWarning = 0x30;
inline constexpr int IconInformation = 0x40;
inline constexpr int DefButton2 = 0x100;
inline constexpr int DefButton3 = 0x200;
inline constexpr int SystemModal = 0x1000;
} // namespace mb

/// A message box with caption, text and flags of namespace mb; returns the button pressed.
MsgResult MessageBox(const QString& text, const QString& caption, int flags = mb::OK);
/// The plain message box: the text under the application's title with an OK button.
void ShowMessage(const QString& text);
/// A message box of the given kind (its caption is the kind's name: "Aviso", "Erro",
/// "Informação", "Confirmação") with the given buttons.
enum class MsgDlgType { Warning,
                        Error,
                        Information,
                        Confirmation,
                        Custom };
MsgResult MessageDlg(const QString& text, MsgDlgType type, MsgButtons buttons, int defaultButton = 1);
/// The input box; false when the user cancelled, `value` keeps the typed text.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
/// The input box returning the default text on Cancel (as the platform's InputBox does).
QString InputBox(const QString& caption, const QString& prompt, const QString& initial);
/// File dialogs: the chosen path, or no value on Cancel.
std::optional<QString> OpenFileDialog(const QString& caption, const QString& filter = {},
                                      const QString& folder = {}, const QString& fileName = {});
std::optional<QString> SaveFileDialog(const QString& caption, const QString& filter = {},
                                      const QString& folder = {}, const QString& fileName = {},
                                      const QString& defaultExt = {});
std::optional<QString> FolderDialog(const QString& caption, const QString& folder = {});

/// Portuguese name of an answer ("Sim", "Não", "OK", "Cancelar"...), for logs and tests.
QString toText(MsgResult result);
QString toText(MsgButtons buttons);

} // namespace zedmar

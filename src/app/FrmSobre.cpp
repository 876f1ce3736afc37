/*
 * Builds the about window as a column of centred labels: the logo text, the program name, the
 * version, the site address, the support e-mail and the support phone read from config.ini. The
 * constructor shows the window itself, and closing it frees it. Left-button releases on the logo
 * and on the address reach this form's event filter, which calls AbreSite to hand the site to the
 * desktop's handler. Alt+F4 arrives through the key preview and closes the window.
 */
#include "app/FrmSobre.h"

#include "platform/core/IniFile.h"
#include "platform/forms/Binding.h"
#include "platform/os/SystemServices.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

using namespace zedmar;

const QString TFrmSobre::Versao = QStringLiteral("2.05.328.5");
const QString TFrmSobre::Site = QStringLiteral("https://zedmar.com.br");
const QString TFrmSobre::EmailSuporte = QStringLiteral("suporte@zedmar.com.br");

// The file is read again at every call, and the value is trimmed, so a phone made only of blanks
// counts as empty and hides its line.
QString TFrmSobre::TelefoneSuporte()
{
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    return ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("TELEFONESUPORTE")).trimmed();
}

namespace {

// Each label is parented to the form and appended to the layout, so the labels stack in the order
// of the calls.
QLabel* novoTexto(QWidget* parent, QLayout* layout, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter);
    layout->addWidget(label);
    return label;
}

} // namespace

TFrmSobre::TFrmSobre(QWidget* owner) : TForm(owner, QStringLiteral("FrmSobre"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Sobre o Sistema"));
    // With KeyPreview set, FormKeyDown sees each key before any child does.
    KeyPreview = true;
    // Nothing inside takes the focus: the window itself does, so Alt+F4 reaches it.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(420, 300);
    auto* layout = new QVBoxLayout(this);

    Image1 = novoTexto(this, layout, QStringLiteral("Image1"), QStringLiteral("Zdmr"));
    QFont logo = Image1->font();
    logo.setBold(true);
    logo.setPointSize(28);
    Image1->setFont(logo);
    LblNome = novoTexto(this, layout, QStringLiteral("LblNome"), QStringLiteral("Zdmr - Controle de Estoque"));
    QFont nome = LblNome->font();
    nome.setBold(true);
    nome.setPointSize(13);
    LblNome->setFont(nome);
    LblVersao = novoTexto(this, layout, QStringLiteral("LblVersao"), QStringLiteral("Versão ") + Versao);
    layout->addSpacing(12);
    LblSite = novoTexto(this, layout, QStringLiteral("LblSite"), Site);
    QFont link = LblSite->font();
    link.setUnderline(true);
    LblSite->setFont(link);
    LblSite->setStyleSheet(QStringLiteral("color: blue"));
    LblEmail = novoTexto(this, layout, QStringLiteral("LblEmail"), QStringLiteral("E-mail: ") + EmailSuporte);
    const QString telefone = TelefoneSuporte();
    LblTelefone = novoTexto(this, layout, QStringLiteral("LblTelefone"), QStringLiteral("Suporte: ") + telefone);
    // A hidden label keeps its place in the layout's order.
    LblTelefone->setVisible(!telefone.isEmpty());
    layout->addStretch(1);
    // The filter tells these two labels apart by pointer only, so a new clickable label must also
    // be added to the test in eventFilter.
    for (QLabel* clicavel : {Image1, LblSite}) {
        clicavel->setCursor(Qt::PointingHandCursor);
        clicavel->setToolTip(Site);
        clicavel->installEventFilter(this);
    }
    Show();
}

void TFrmSobre::AbreSite()
{
    SystemServices::instance().openUrl(QUrl(Site));
}

void TFrmSobre::FormClose(TCloseAction& action)
{
    // caFree destroys the window on close, so no pointer to it may be kept afterwards.
    action = caFree;
}

void TFrmSobre::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        // Zeroing the key consumes it before the close.
        key = 0;
        Close();
    }
}

bool TFrmSobre::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release opens the site, and returning true keeps the event from the
    // label. Every other event goes to TForm's filter.
    if ((watched == Image1 || watched == LblSite) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        guarded([this] { AbreSite(); });
        return true;
    }
    return TForm::eventFilter(watched, event);
}

/*
 * Implements the two SQL windows declared in the header. Both pass their text to the helper
 * executa, which runs it once on the data module's Command1 with parameter checking switched off
 * for that call only. The editor sends all of Memo1 as one statement; key preview routes F6 and F8
 * to its Executar and Apagar buttons. The console fills Memo1 from a .sql file, picked with the
 * "..." button or typed into FilenameEdit1 and loaded when that edit loses focus. It then splits
 * the text with Comandos, runs the pieces in order and clears Memo1. Both windows are MDI children
 * that free themselves when closed.
 */
#include "app/FrmEditorSQL.h"

#include "data/DM.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextStream>
#include <QVBoxLayout>

using namespace zedmar;

namespace {

// Shared by both windows. Each call sets Command1's text and executes it once, and no result is
// read back, so neither window ever shows rows.
void executa(const QString& sql)
{
    // The text is the statement as typed: a ":name" in it is no parameter.
    TADOCommand* command = DM()->Command1;
    const bool verifica = command->ParamCheck();
    // The guard writes the saved ParamCheck back whenever the function leaves, including by an
    // exception out of Execute, so the switch below lasts for this one statement only.
    const auto volta = qScopeGuard([command, verifica] { command->setParamCheck(verifica); });
    command->setParamCheck(false);
    command->setCommandText(sql);
    command->Execute();
}

} // namespace

// ---------------------------------------------------------------- editor

TFrmEditorSQL::TFrmEditorSQL(QWidget* owner) : TForm(owner, QStringLiteral("FrmEditorSQL"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Editor (SQL)"));
    // Key preview lets FormKeyDown see F6 and F8 while the focus is still inside Memo1.
    KeyPreview = true;
    auto* outer = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // eventFilter watches Memo1 to catch Enter before the memo can insert a line break.
    Memo1->installEventFilter(this);
    outer->addWidget(Memo1, 3);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setPlainText(QStringLiteral("Utilizar Ponto ( . ) em caso de valor monetário, Ex: 2.20\n"
                                       "Utilizar Aspas Duplas em String, Ex \"Observação\""));
    // Memo2 is a fixed, read-only hint. Capping its height and giving Memo1 stretch 3 keeps most
    // of the window for the statement.
    Memo2->setMaximumHeight(60);
    outer->addWidget(Memo2);
    auto* botoes = new QHBoxLayout;
    cxButton3 = new QPushButton(QStringLiteral("Executar {F6}"), this);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    cxButton2 = new QPushButton(QStringLiteral("Apagar {F8}"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton1 = new QPushButton(QStringLiteral("Fechar"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    botoes->addWidget(cxButton3);
    botoes->addWidget(cxButton2);
    botoes->addStretch(1);
    botoes->addWidget(cxButton1);
    outer->addLayout(botoes);
    setMinimumSize(700, 360);
    // The buttons hold the real actions. The function keys only click them, so the keyboard and
    // the mouse share one path, including the caption handling in Executa.
    bind(cxButton3, &QPushButton::clicked, this, [this] { Executa(); });
    bind(cxButton2, &QPushButton::clicked, this, [this] { Memo1->clear(); });
    bind(cxButton1, &QPushButton::clicked, this, [this] { Close(); });
    Show();
}

void TFrmEditorSQL::Executa()
{
    // repaint draws the waiting caption at once, because the statement runs on this thread before
    // the event loop could paint it.
    cxButton3->setText(QStringLiteral("Aguarde..."));
    cxButton3->repaint();
    // The caption comes back when the statement has ended, also when it failed.
    const auto volta = qScopeGuard([this] { cxButton3->setText(QStringLiteral("Executar {F6}")); });
    executa(Memo1->toPlainText());
}

void TFrmEditorSQL::FormActivate()
{
    Memo1->setFocus();
}

void TFrmEditorSQL::FormKeyDown(int& key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_F6) {
        // The key is cleared to mark it consumed, and then the matching button is clicked.
        key = 0;
        cxButton3->click();
    } else if (key == Qt::Key_F8) {
        key = 0;
        cxButton2->click();
    }
}

bool TFrmEditorSQL::eventFilter(QObject* watched, QEvent* event)
{
    // A statement is typed on one line: Enter leaves the box.
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Moving focus to the read-only Memo2 and returning true swallows the keystroke, so a
            // newline never reaches Memo1.
            Memo2->setFocus();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TFrmEditorSQL::FormClose(TCloseAction& action)
{
    // caFree frees the window when it closes instead of hiding it.
    action = caFree;
}

// ---------------------------------------------------------------- console

TFrmConsultaGlobal::TFrmConsultaGlobal(QWidget* owner) : TForm(owner, QStringLiteral("FrmConsultaGlobal"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Consulta Global"));
    auto* outer = new QVBoxLayout(this);
    auto* abas = new QTabWidget(this);
    abas->setObjectName(QStringLiteral("PageControl1"));
    auto* pagina = new QWidget(abas);
    abas->addTab(pagina, QStringLiteral("SQL"));
    auto* pl = new QVBoxLayout(pagina);
    auto* arquivo = new QHBoxLayout;
    FilenameEdit1 = new QLineEdit(pagina);
    FilenameEdit1->setObjectName(QStringLiteral("FilenameEdit1"));
    // FilenameEdit1 is watched so that leaving it loads the file named in it (see eventFilter).
    FilenameEdit1->installEventFilter(this);
    BtnArquivo = new QPushButton(QStringLiteral("..."), pagina);
    BtnArquivo->setObjectName(QStringLiteral("BtnArquivo"));
    BtnArquivo->setMaximumWidth(32);
    arquivo->addWidget(FilenameEdit1, 1);
    arquivo->addWidget(BtnArquivo);
    pl->addLayout(arquivo);
    Memo1 = new QPlainTextEdit(pagina);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    pl->addWidget(Memo1, 1);
    outer->addWidget(abas, 1);
    auto* botoes = new QHBoxLayout;
    cxExecutar = new QPushButton(QStringLiteral("&Executar"), this);
    cxExecutar->setObjectName(QStringLiteral("cxExecutar"));
    cxButton5 = new QPushButton(QStringLiteral("Fechar"), this);
    cxButton5->setObjectName(QStringLiteral("cxButton5"));
    botoes->addWidget(cxExecutar);
    botoes->addStretch(1);
    botoes->addWidget(cxButton5);
    outer->addLayout(botoes);
    setMinimumSize(760, 460);
    bind(BtnArquivo, &QPushButton::clicked, this, [this] {
        // The name is replaced and loaded only when the dialog gives back a file; cancelling
        // leaves the edit and Memo1 untouched.
        if (const auto escolhido = OpenFileDialog(QStringLiteral("Abrir"), QStringLiteral("*.sql"))) {
            FilenameEdit1->setText(*escolhido);
            CarregaArquivo();
        }
    });
    bind(cxExecutar, &QPushButton::clicked, this, [this] { Executa(); });
    bind(cxButton5, &QPushButton::clicked, this, [this] { Close(); });
    Show();
}

bool TFrmConsultaGlobal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FilenameEdit1 && event->type() == QEvent::FocusOut)
        guarded([this] { CarregaArquivo(); });
    return TForm::eventFilter(watched, event);
}

void TFrmConsultaGlobal::CarregaArquivo()
{
    const QString nome = FilenameEdit1->text().trimmed();
    // A blank or whitespace-only name does nothing, so tabbing through an empty edit keeps Memo1
    // as it is.
    if (nome.isEmpty())
        return;
    QFile file(ProgramHome::resolve(nome));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // The message shows the name as typed, not the path resolved through ProgramHome.
        ShowMessage(QStringLiteral("Não foi possível abrir o arquivo ") + nome);
        return;
    }
    // The lines keep their breaks: a statement written over several lines stays one statement.
    QTextStream in(&file);
    QStringList linhas;
    // In Text mode readLine drops each line ending, whatever style the file uses; the join below
    // restores them as single '\n'.
    while (!in.atEnd())
        linhas << in.readLine();
    Memo1->setPlainText(linhas.join(u'\n'));
}

// Each character goes into atual, and a ';' closes the current piece with the ';' kept. Example:
// "a;\nb;c" gives "a;" and "\nb;", and the trailing "c" is dropped. Pieces keep their leading
// spaces and line breaks. An empty script gives an empty list.
QStringList TFrmConsultaGlobal::Comandos(const QString& script)
{
    QStringList comandos;
    QString atual;
    const QString texto = script.left(20000);
    for (const QChar ch : texto) {
        atual += ch;
        if (ch == u';') {
            comandos << atual;
            atual.clear();
        }
    }
    return comandos;
}

void TFrmConsultaGlobal::Executa()
{
    const QString script = Memo1->toPlainText();
    // Only a completely empty memo stops here. Text without any ';' runs nothing, yet the memo is
    // still cleared and the completion message still appears.
    if (script.isEmpty())
        return;
    // Pieces run one at a time in script order. Because clearing and the message come after the
    // loop, an exception from one piece skips the rest and leaves the script in Memo1.
    for (const QString& comando : Comandos(script))
        executa(comando);
    Memo1->clear();
    ShowMessage(QStringLiteral("Execução Completa!"));
}

void TFrmConsultaGlobal::FormClose(TCloseAction& action)
{
    action = caFree;
}

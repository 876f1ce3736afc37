/*
 * Edits the standing ICMS-credit message (MSGDADOSNFE) and its rate (ALIQUOTADADOSNFE) in the
 * settings row, through DM's DsConfig and QuConfig, with an explanatory memo above the editor.
 * Showing the dialog puts QuConfig into edit mode. "&Gravar" posts the row and closes. Any other
 * way of closing cancels the pending edit, so only "&Gravar" keeps changes. Enter inside the
 * message editor stores its text in the record and moves focus instead of starting a new line.
 */
#include "fiscal/desk/tools/UMsgDadosNFE.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/forms/Binding.h"
#include "platform/forms/KeyNavigation.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBMemo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zedmar::desktools {

namespace {

// The explanation given to the help memo, one entry per text line. Wrapping is turned off later,
// so the lines stay broken where these entries break them.
const QStringList kExplicacao = {
    QStringLiteral("Digite a Mensagem que gostaria que aparecesse em todas as notas com aproveitamento de ICMS utilizando as TAG "),
    QStringLiteral("abaixo:"),
    QStringLiteral("1 - Digite a palavra VALIQUOTA onde deverá aparecer a Alíquota desejada;"),
    QStringLiteral("2 - Digite a palavra VVALOR onde deverá aparecer o Valor calculado;"),
    QString(),
    QStringLiteral("Exemplo: "),
    QStringLiteral("Aproveitamento de crédito de ICMS no valor de VVALOR correspondente a Alíquota de VALIQUOTA nos termos do artigo "),
    QStringLiteral("23 da LC123 de 14/02/2006."),
    QString(),
    QStringLiteral("Considerando que o valor da nota é de 100,00R$, e a alíquota de ICMS informada é de 3%, o valor de aproveitamente "),
    QStringLiteral("de crédito deverá ser de 3,00R$, sendo assim nos dados adicionais aparecerá da seguinte forma:"),
    QString(),
    QStringLiteral("Aproveitamento de crédito de ICMS no valor de R$ 3,00 correspondente a Alíquota de % 3 nos termos do artigo 23 da "),
    QStringLiteral("LC123 de 14/02/2006."),
};

} // namespace

// One dialog per run, made with no owner. The QPointer goes back to null if the dialog is deleted,
// so the next call builds a fresh one instead of returning a dangling pointer.
TFrmMsgDadosNFE* FrmMsgDadosNFE()
{
    static QPointer<TFrmMsgDadosNFE> janela;
    if (!janela)
        janela = new TFrmMsgDadosNFE(nullptr);
    return janela;
}

TFrmMsgDadosNFE::TFrmMsgDadosNFE(QWidget* owner)
    : DialogoDesk(owner, QStringLiteral("FrmMsgDadosNFE"), QStringLiteral("Mensagem de aproveitamento de Crédito"), 829, 429)
{
    auto* root = new QVBoxLayout(this);
    Memo1 = memoDeAjuda(QStringLiteral("Memo1"), kExplicacao);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The stretch factors split the height 3:2 between the explanation and the editable message.
    root->addWidget(Memo1, 3);
    DBMemo1 = new TDBMemo(this, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(DM()->DsConfig);
    DBMemo1->setDataField(QStringLiteral("MSGDADOSNFE"));
    // Keeps the key navigation from consuming Enter in the memo, so FormKeyDown can handle it.
    DBMemo1->setProperty(KeyNavigation::KeepsEnter, true); // the form decides what Enter does here
    root->addWidget(DBMemo1, 2);

    auto* base = new QHBoxLayout;
    auto* lbl = new QLabel(QStringLiteral("Alíquota de Aprov. de Crédito ICMS:"), this);
    lbl->setObjectName(QStringLiteral("Label1"));
    base->addWidget(lbl);
    cxDBCalcEdit1 = new TDBEdit(this, QStringLiteral("cxDBCalcEdit1"));
    cxDBCalcEdit1->setDataSource(DM()->DsConfig);
    cxDBCalcEdit1->setDataField(QStringLiteral("ALIQUOTADADOSNFE"));
    cxDBCalcEdit1->setMaxLength(20);
    cxDBCalcEdit1->setFixedWidth(120);
    base->addWidget(cxDBCalcEdit1);
    base->addStretch(1);
    cxButton1 = botao(QStringLiteral("cxButton1"), QStringLiteral("&Gravar"));
    base->addWidget(cxButton1);
    root->addLayout(base);

    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
}

// Enters edit mode on show, so typing in the bound fields changes the record. The Editing() check
// avoids calling Edit() on a row that is already being edited.
void TFrmMsgDadosNFE::FormShow()
{
    TADOQuery* config = DM()->QuConfig;
    if (!config->Editing())
        config->Edit();
    DBMemo1->setFocus();
}

void TFrmMsgDadosNFE::cxButton1Click()
{
    // Called before Post so the value in the focused editor reaches the record first.
    GravaCampoEmFoco();
    TADOQuery* config = DM()->QuConfig;
    if (config->Editing())
        config->Post();
    Close();
}

// After "&Gravar", Post has already ended editing, so this Cancel only drops edits left by closing
// without saving.
void TFrmMsgDadosNFE::FormClose(TCloseAction& action)
{
    Q_UNUSED(action);
    if (DM()->QuConfig->Editing())
        DM()->QuConfig->Cancel();
}

void TFrmMsgDadosNFE::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Zeroing the key keeps DialogoDesk from acting on this Enter. UpdateRecord writes the memo's
    // text into MSGDADOSNFE before focus leaves it. Every other key falls through to the base
    // class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && DBMemo1->hasFocus()) {
        key = 0;
        DBMemo1->UpdateRecord();
        Memo1->setFocus();
        return;
    }
    DialogoDesk::FormKeyDown(key, shift);
}

} // namespace zedmar::desktools

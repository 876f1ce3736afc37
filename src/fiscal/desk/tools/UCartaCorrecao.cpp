/*
 * Implements the correction-letter dialog over the current row of DM()->QuNFSaida. The bound memo
 * edits OBSCARTA, and an unbound spin box mirrors SEQCARTA through bindings in both directions.
 * FormShow turns AutoEdit on and resets the result to "N". cxButton1Click checks the text, raises
 * SEQCARTA by one, posts the row and sets "S". FormClose restores AutoEdit and cancels any edit
 * left over, and ResultadoCartaCorrecao reads the result afterwards.
 */
#include "fiscal/desk/tools/UCartaCorrecao.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/KeyNavigation.h"
#include "platform/forms/TDBMemo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zedmar::desktools {

namespace {

// Outcome of the latest showing, shared by the dialog and ResultadoCartaCorrecao; it outlives the
// window.
QString g_resultado = QStringLiteral("N");

const QStringList kPodeCorrigir = {
    QStringLiteral("O que PODE ser corrigido pela carta de correção:"),
    QString(),
    QStringLiteral("· Natureza de Operação ( CFOP) desde que não mude a natureza dos impostos."),
    QStringLiteral("· Códigos Fiscais – Código de Situação Tributária ( desde que não altere valores fiscais)."),
    QStringLiteral("· Data da emissão ou de Saída (desde que não altere o período de apuração do ICMS)"),
    QStringLiteral("· Peso, volume, acondicionamento, etc."),
    QStringLiteral("· Dados do Transportador"),
    QStringLiteral("· Endereço do Destinatário ( desde que não na sua totalidade)"),
    QStringLiteral("· Razão Social do Destinatário ( Desde que não altere por completo)"),
    QStringLiteral("· Omissão ou erro na fundamentação legal que amparou a saída com algum benefício "),
    QStringLiteral("fiscal, ou operação que contemple a sua necessidade. ( Dados Adicionais)."),
    QString(),
    QStringLiteral("Em caso de duvidas, consulte seu contador."),
};

const QStringList kNaoPodeCorrigir = {
    QStringLiteral("O que NÃO PODE ser corrigido pela carta de correção:"),
    QString(),
    QStringLiteral("· Data de emissão, quando esta alterar o período de apuração do ICMS"),
    QStringLiteral("· Valores Fiscais"),
    QStringLiteral("· Destaque de Impostos"),
    QStringLiteral("· Descrição da mercadoria que altere a alíquota do imposto"),
    QStringLiteral("· Mudança completa do nome do Emitente ou Destinatário"),
    QStringLiteral("· Qualquer outra alteração de dados que modifiquem o total da Nota ou o valor do "),
    QStringLiteral("Imposto"),
    QStringLiteral("· Quaisquer outros dados que alterem o cálculo ou a operação do imposto."),
    QString(),
    QString(),
    QStringLiteral("Em caso de duvidas, consulte seu contador."),
};

// Looked up by name on every call rather than kept.
TField* seqCarta() { return DM()->QuNFSaida->FieldByName(QStringLiteral("SEQCARTA")); }

} // namespace

TFrmCartaCorrecao* FrmCartaCorrecao()
{
    // QPointer turns null if the window is deleted, and the next call builds a new one.
    static QPointer<TFrmCartaCorrecao> janela;
    if (!janela)
        janela = new TFrmCartaCorrecao(nullptr);
    return janela;
}

QString ResultadoCartaCorrecao() { return g_resultado; }

TFrmCartaCorrecao::TFrmCartaCorrecao(QWidget* owner)
    : DialogoDesk(owner, QStringLiteral("FrmCartaCorrecao"), QStringLiteral("Carta de Correção ( CC-e )"), 829, 420)
{
    auto* root = new QVBoxLayout(this);
    auto* guias = new QHBoxLayout;
    Memo1 = memoDeAjuda(QStringLiteral("Memo1"), kPodeCorrigir);
    Memo2 = memoDeAjuda(QStringLiteral("Memo2"), kNaoPodeCorrigir);
    guias->addWidget(Memo1);
    guias->addWidget(Memo2);
    root->addLayout(guias, 3);

    auto* texto = new QGridLayout;
    DBMemo1 = new TDBMemo(this, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(DM()->DsNFSaida);
    DBMemo1->setDataField(QStringLiteral("OBSCARTA"));
    DBMemo1->setProperty(KeyNavigation::KeepsEnter, true); // the form decides what Enter does here
    texto->addWidget(DBMemo1, 0, 0, 2, 1);
    auto* lblSeq = new QLabel(QStringLiteral("Sequencial:"), this);
    lblSeq->setObjectName(QStringLiteral("Label1"));
    texto->addWidget(lblSeq, 0, 1);
    cxDBSpinEdit1 = new QSpinBox(this);
    cxDBSpinEdit1->setObjectName(QStringLiteral("cxDBSpinEdit1"));
    // QSpinBox clamps to this range, so a stored SEQCARTA above 5 shows as 5.
    cxDBSpinEdit1->setRange(0, 5);
    texto->addWidget(cxDBSpinEdit1, 1, 1, Qt::AlignTop);
    texto->setColumnStretch(0, 1);
    root->addLayout(texto, 2);

    auto* aviso = new QLabel(QStringLiteral("Caso seja a 1º carta de correção desta NF-e, deixar 0 \"zero\" no SEQUENCIAL."), this);
    aviso->setObjectName(QStringLiteral("Label2"));
    aviso->setStyleSheet(QStringLiteral("color: red;"));
    root->addWidget(aviso);

    auto* base = new QHBoxLayout;
    base->addStretch(1);
    cxButton1 = botao(QStringLiteral("cxButton1"), QStringLiteral("&Gravar e Enviar"));
    base->addWidget(cxButton1);
    root->addLayout(base);

    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    // Writes the spin value into SEQCARTA unless mostraSequencial is the one setting it. If the
    // row cannot enter edit mode, the spin box goes back to the stored value.
    bind(cxDBSpinEdit1, &QSpinBox::valueChanged, this, [this](int valor) {
        if (carregando_)
            return;
        TADOQuery* nota = DM()->QuNFSaida;
        if (!nota->Editing())
            DM()->DsNFSaida->Edit();
        if (nota->Editing())
            seqCarta()->setAsInteger(valor);
        else
            mostraSequencial();
    });
    // Any change or move of the invoice row refreshes the spin box.
    bind(DM()->DsNFSaida, &TDataSource::recordChanged, this, [this] { mostraSequencial(); });
    bind(DM()->DsNFSaida, &TDataSource::recordMoved, this, [this] { mostraSequencial(); });
}

// Shows SEQCARTA, or 0 when the invoice query is closed or empty. carregando_ keeps the resulting
// valueChanged from writing the value straight back.
void TFrmCartaCorrecao::mostraSequencial()
{
    carregando_ = true;
    const TDataSet* nota = DM()->QuNFSaida;
    cxDBSpinEdit1->setValue(nota->Active() && !nota->IsEmpty() ? seqCarta()->AsInteger() : 0);
    carregando_ = false;
}

void TFrmCartaCorrecao::FormShow()
{
    TDataSource* ds = DM()->DsNFSaida;
    // Remembers the desk's AutoEdit so FormClose can restore it.
    autoEditAnterior_ = ds->AutoEdit();
    ds->setAutoEdit(true);
    g_resultado = QStringLiteral("N");
    // A null sequence becomes 0, which puts the row in edit mode; a close without sending cancels
    // that edit again.
    if (seqCarta()->IsNull()) {
        DM()->QuNFSaida->Edit();
        seqCarta()->setAsInteger(0);
    }
    mostraSequencial();
    DBMemo1->setFocus();
}

void TFrmCartaCorrecao::cxButton1Click()
{
    // Writes the focused field first, so text just typed is in the row before the checks below.
    GravaCampoEmFoco();
    // The trimmed text must exceed 15 characters: 15 is refused, 16 passes.
    if (DBMemo1->Text().trimmed().length() <= 15) {
        ShowMessage(QStringLiteral("É necessário informar mais que 15 caracteres na carta de correção."));
        DBMemo1->setFocus();
        Abort();
    }
    if (MessageBox(QStringLiteral("Confirma o Envio ?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        Abort();
    TADOQuery* nota = DM()->QuNFSaida;
    if (!nota->Editing())
        nota->Edit();
    // Written again after Edit, so OBSCARTA holds the memo text even if the row was not in edit
    // mode before.
    DBMemo1->UpdateRecord();
    // Raised before posting: leaving 0 for the first letter stores 1, and a second letter from 1
    // stores 2.
    seqCarta()->setAsInteger(seqCarta()->AsInteger() + 1);
    nota->Post();
    // Set only after Post, so "S" goes with a saved row.
    g_resultado = QStringLiteral("S");
    Close();
}

void TFrmCartaCorrecao::FormClose(TCloseAction& action)
{
    Q_UNUSED(action);
    // The desk's own setting comes back: the letter's row edits itself only while it is open.
    DM()->DsNFSaida->setAutoEdit(autoEditAnterior_);
    // After a confirmed letter the row is already posted. On any other close, the pending sequence
    // and text edits are dropped.
    if (DM()->QuNFSaida->Editing())
        DM()->QuNFSaida->Cancel();
}

void TFrmCartaCorrecao::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Enter in the letter memo moves the focus on instead of adding a line; every other key goes
    // to the base Alt+F4 handling.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && DBMemo1->hasFocus()) {
        key = 0;
        KeyNavigation::moveFocus(DBMemo1, true);
        return;
    }
    DialogoDesk::FormKeyDown(key, shift);
}

} // namespace zedmar::desktools

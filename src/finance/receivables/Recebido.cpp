/*
 * Modal dialog that asks for the due date, amount and note of what is left of a receivable after a
 * partial receipt. Pergunta shows it and returns the rest only when BtnGravarClick passed its
 * checks and set gravado_. For a document's row the amount is fixed to resto_, and closing without
 * saving runs the save first, so the dialog stays open until it passes.
 */
#include "finance/receivables/Recebido.h"

#include "app/Funcoes.h"
#include "platform/services/Session.h"
#include "platform/core/Clock.h"
#include "platform/core/DecimalText.h"
#include "platform/core/Format.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zedmar {

// Empty unless set from outside; Pergunta only schedules it when it is set.
std::function<void(TFrmRecebido&)> TFrmRecebido::AoMostrar;

TFrmRecebido::TFrmRecebido(QWidget* owner, double resto, const QString& observacao, bool documento)
    : TForm(owner, QStringLiteral("FrmRecebido")), resto_(Arredonda(resto, 2)), documento_(documento)
{
    setCaption(QStringLiteral("Valor Restante"));
    KeyPreview = true;
    // The proposed due date is 30 days from today.
    DateVencimento = new QDateEdit(Clock::today().addDays(30), this);
    DateVencimento->setObjectName(QStringLiteral("DateVencimento"));
    DateVencimento->setDisplayFormat(QStringLiteral("dd/MM/yy"));
    DateVencimento->setToolTip(QStringLiteral("Data de Vencimento"));
    DateVencimento->setCalendarPopup(true);
    EditValor = new QLineEdit(FormatFloat(QStringLiteral("#,##0.00"), resto_), this);
    EditValor->setObjectName(QStringLiteral("EditValor"));
    EditValor->setToolTip(QStringLiteral("Valor"));
    // The rest of a document is what is missing of it.
    EditValor->setReadOnly(documento_);
    MemoObservacao = new QPlainTextEdit(observacao, this);
    MemoObservacao->setObjectName(QStringLiteral("MemoObservacao"));
    MemoObservacao->setToolTip(QStringLiteral("Observação"));
    BtnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Vencimento:"), DateVencimento);
    form->addRow(QStringLiteral("Valor:"), EditValor);
    form->addRow(QStringLiteral("Observação:"), MemoObservacao);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BtnGravar);
    botoes->addWidget(BtnFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(botoes);
    resize(420, 260);

    bind(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    bind(BtnFechar, &QPushButton::clicked, this, [this] { Close(); });
}

double TFrmRecebido::valor() const
{
    // A document's amount comes from resto_, whatever the read-only text shows; otherwise the
    // typed text is converted by plainDecimal.
    return documento_ ? resto_ : plainDecimal(EditValor->text()).toDouble();
}

void TFrmRecebido::BtnGravarClick()
{
    // Dates more than 90 days before today are refused; for example, today minus 91 days is
    // refused and today minus 90 days is accepted.
    if (DateVencimento->date() < Clock::today().addDays(-90)) {
        ShowMessage(QStringLiteral("Necessário informar o vencimento!"));
        DateVencimento->setFocus();
        Abort();
    }
    // An amount that rounds to zero, such as 0.004, counts as none.
    if (Arredonda(valor(), 2) == 0) {
        ShowMessage(QStringLiteral("Necessário informar um valor!"));
        EditValor->setFocus();
        Abort();
    }
    // gravado_ is only set once both checks have passed, and Pergunta reads it to decide whether
    // there is a rest.
    gravado_ = true;
    setModalResult(mrOk);
}

void TFrmRecebido::FormCloseQuery(bool& canClose)
{
    // A free row, or a dialog already saved, closes without any check; a free row closed this way
    // gives no rest.
    if (gravado_ || !documento_)
        return;
    // The rest of a document must exist: closing saves it, and stays open when it cannot.
    canClose = guarded([this] { BtnGravarClick(); }) == HandlerOutcome::Completed;
}

void TFrmRecebido::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Escape does not close the dialog: the key is consumed and focus goes back to the date.
    // Alt+F4 goes through Close, so FormCloseQuery still applies.
    if (key == Qt::Key_Escape) {
        key = 0;
        DateVencimento->setFocus();
    } else if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

std::optional<financeiro::Recebimento::Resto> TFrmRecebido::Pergunta()
{
    if (AoMostrar)
        QTimer::singleShot(0, this, [this] { AoMostrar(*this); });
    ShowModal();
    // Without a successful save there is nothing to write.
    if (!gravado_)
        return std::nullopt;
    // The amount is rounded again, since a typed value can carry more than 2 decimal places.
    return financeiro::Recebimento::Resto{DateVencimento->date(), Arredonda(valor(), 2), MemoObservacao->toPlainText()};
}

} // namespace zedmar

#pragma once
// TFrmRecebido ("Valor Restante"): the rest of a partial receipt, its due date, amount and
// note. The rest of a document's row always has the amount that is missing and is written
// even when the dialog is closed without "&Gravar".

#include "finance/Financeiro.h"
#include "platform/forms/TForm.h"

#include <optional>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zedmar {

class TFrmRecebido : public TForm {
    Q_OBJECT
public:
    /// `resto`: the amount missing; `documento`: the row belongs to a document.
    TFrmRecebido(QWidget* owner, double resto, const QString& observacao, bool documento);

    /// Shows the dialog modally; the rest to write, or none.
    std::optional<financeiro::Recebimento::Resto> Pergunta();
    void BtnGravarClick();

    QDateEdit* DateVencimento = nullptr;
    QLineEdit* EditValor = nullptr;
    QPlainTextEdit* MemoObservacao = nullptr;
    QPushButton* BtnGravar = nullptr;
    QPushButton* BtnFechar = nullptr;

    /// Runs once the dialog is showing (tests answer it here).
    static std::function<void(TFrmRecebido&)> AoMostrar;

protected:
    void FormCloseQuery(bool& canClose) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    double valor() const;

    double resto_;
    bool documento_;
    bool gravado_ = false;
};

} // namespace zedmar

#pragma once
// TFrmChequePredatado ("Cheques Pré-Datados"): entering cheques and the plain list of the
// pending ones, without clearing.

#include "platform/forms/TForm.h"

#include <QDate>
#include <QVariant>
#include <optional>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace zedmar {

class ChequeRegistro;
class TDBGrid;

class TFrmChequePredatado : public TForm {
    Q_OBJECT
public:
    explicit TFrmChequePredatado(QWidget* owner);

    /// A receivable handed over to become a cheque: the next cheque started takes it.
    struct DoReceber {
        QVariant cliente;
        double valor = 0;
        QString numero;
        QVariant codrec;
        QDate vencimento;
        QDate emissao;
    };
    static void DefineDoReceber(const DoReceber& conta);

    void FormActivate() override;

    void Busca();
    /// A whole date typed in "&Emissão" or "&Vencimento" ("dd/mm/yyyy").
    void BuscaData(const QString& coluna, const QString& texto);

    QTabWidget* PageControl1 = nullptr;
    ChequeRegistro* Registro = nullptr;
    QLineEdit* EditBusca = nullptr;
    QRadioButton* RadioNumero = nullptr;
    QRadioButton* RadioCliente = nullptr;
    QCheckBox* ChkAproximada = nullptr;
    QLineEdit* EditEmissao = nullptr;
    QLineEdit* EditVencimento = nullptr;
    TDBGrid* DBGrid1 = nullptr;

protected:
    void FormClose(TCloseAction& action) override;
    void FormDeactivate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void todos(const QString& ordem);
    bool primeiraAtivacao_ = true;
    void recebeConta();
};

} // namespace zedmar

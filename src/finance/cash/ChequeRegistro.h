#pragma once
// The register tab both cheque windows share: the fields of the current row of QuCheque, its
// navigator and record counter, and the save, new and delete rules.

#include <QGroupBox>
#include <QString>

class QLabel;

namespace zedmar {

class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBNavigator;

class ChequeRegistro : public QGroupBox {
    Q_OBJECT
public:
    /// `controle`: the control window's save, which also refuses changes to cleared cheques.
    ChequeRegistro(QWidget* parent, bool controle);

    /// Validates and saves the cheque being typed or edited (silent stop on a refusal).
    void GravaCheque();
    /// Saves a pending change and starts a new cheque dated today.
    void NovoCheque();
    /// Deletes the current cheque after "Confirma Exclusão?".
    void ExcluiCheque();
    void CancelaEdicao();
    /// "Registro n de m" of the current list.
    void MostraRegistro();
    /// True while a cheque is being typed or edited.
    bool Editando() const;

    TDBLookupComboBox* CmbCliente = nullptr;
    TDBEdit* EditNumero = nullptr;
    TDBEdit* EditEmissao = nullptr;
    TDBEdit* EditLancamento = nullptr;
    TDBEdit* EditVencimento = nullptr;
    TDBEdit* EditValor = nullptr;
    TDBEdit* EditBanco = nullptr;
    TDBEdit* EditAgencia = nullptr;
    TDBEdit* EditConta = nullptr;
    TDBEdit* EditEmissor = nullptr;
    TDBEdit* EditDestinatario = nullptr;
    TDBMemo* MemoObs = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void escreveCampos();
    bool controle_;
};

/// "Usuário sem permissão para exclusão." unless the user may change cheques (CHEQUES2).
bool podeAlterarCheques();

} // namespace zedmar

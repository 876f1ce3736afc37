#pragma once
// TFrmCobrancaBoleto ("Boleto - Configurações"): the firm's two boleto bank profiles in the one
// `empresa` row, one tab each. A profile's bank is one of fifteen fixed choices; the row keeps
// its three-digit code and the name of the boleto component's collection type, from which the
// control forms make the bank class.
//
// A choice is stored only when the user changes it: marking the profile's bank when a tab is
// shown, or tabbing onto the marked button, stores nothing, so a Caixa profile never turns into
// SICOB by being looked at.

#include "platform/forms/TForm.h"

#include <QList>

class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TADOQuery;

namespace zedmar {
class TDBCheckBox;
class TDBEdit;
class TDBMemo;
class TDBNavigator;

class TFrmCobrancaBoleto : public TForm {
    Q_OBJECT
public:
    explicit TFrmCobrancaBoleto(QWidget* owner);

    struct Aba {
        QWidget* pagina = nullptr;
        TDBCheckBox* ativo = nullptr;
        QList<QRadioButton*> bancos; ///< in the order of boletoforms::escolhasBanco()
        TDBEdit* agencia = nullptr;
        TDBEdit* localPagamento = nullptr;
        TDBMemo* instrucoes = nullptr;
        QLabel* rotuloTransmissao = nullptr;
        TDBEdit* transmissao = nullptr;
        TDBNavigator* navegador = nullptr;
    };

    QTabWidget* PageControl1 = nullptr;
    QPushButton* cxButton5 = nullptr; ///< "Fechar"
    Aba abas[2];

    /// Saves a pending edit with the defaults of the navigator's post (both profiles) or of
    /// F6 (profile 1 only).
    void Salvar(bool peloNavegador);
    void cxButton5Click();

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* criaAba(int perfil);
    void mostraAba(int indice);
    void escolheBanco(int perfil, int escolha);
    void mostraTransmissao(int perfil);
    bool editando() const;

    TADOQuery* empresa_ = nullptr;
    bool marcando_ = false;
};

} // namespace zedmar

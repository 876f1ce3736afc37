#pragma once
// Recurring monthly fees: the twin registers of the fees customers pay (TFrmMensalReceber) and
// the fees paid to suppliers (TFrmMensalPagar), the generation of a month's receivables and
// payables from them (TFrmGeraMensalidade) and the collection labels (TFrmGeraMensalidadeEtiqueta).

#include "platform/forms/TForm.h"

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zedmar {

class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBMemo;
class TDBNavigator;
namespace print {
class RenderedDocument;
}

/// The register of one side's fees ("R" customers, "P" suppliers).
class TFrmMensalidade : public TForm {
    Q_OBJECT
public:
    TFrmMensalidade(QWidget* owner, const QString& name, bool pagar);

    void GravaMensalidade();
    void NovaMensalidade();
    void ExcluiMensalidade();
    void MostraRegistro();
    void Busca();

    QTabWidget* PageControl1 = nullptr;
    TDBLookupComboBox* CmbParte = nullptr;
    TDBEdit* EditTipo = nullptr;
    TDBEdit* EditValor = nullptr;
    QSpinBox* SpinDia = nullptr;
    TDBLookupComboBox* CmbPlano = nullptr;
    TDBMemo* MemoObs = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    QLabel* LblRegistro = nullptr;
    QLineEdit* EditBusca = nullptr;
    QRadioButton* RadioNome = nullptr;
    QRadioButton* RadioPlano = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    QPushButton* BtnFechar = nullptr;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool editando() const;
    void todas(const QString& ordem);
    QString lado() const { return pagar_ ? QStringLiteral("P") : QStringLiteral("R"); }

    bool pagar_;
};

class TFrmMensalReceber : public TFrmMensalidade {
    Q_OBJECT
public:
    explicit TFrmMensalReceber(QWidget* owner) : TFrmMensalidade(owner, QStringLiteral("FrmMensalReceber"), false) {}
};

class TFrmMensalPagar : public TFrmMensalidade {
    Q_OBJECT
public:
    explicit TFrmMensalPagar(QWidget* owner) : TFrmMensalidade(owner, QStringLiteral("FrmMensalPagar"), true) {}
};

/// "Gera Mensalidade": the month's receivables and payables from every fee.
class TFrmGeraMensalidade : public TForm {
    Q_OBJECT
public:
    explicit TFrmGeraMensalidade(QWidget* owner);

    void BtnGerarClick();

    QSpinBox* SpinMes = nullptr;
    QLabel* LblMes = nullptr;
    QSpinBox* SpinAno = nullptr;
    QPushButton* BtnGerar = nullptr;
    QPushButton* BtnAjuda = nullptr;
    QPushButton* BtnFechar = nullptr;

protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
};

/// "Imprimir - Etiquetas para Cobrança": labels of the open fee receivables or payables.
class TFrmGeraMensalidadeEtiqueta : public TForm {
    Q_OBJECT
public:
    explicit TFrmGeraMensalidadeEtiqueta(QWidget* owner);

    void Imprime();
    void Busca();

    QRadioButton* RadioReceber = nullptr;
    QRadioButton* RadioPagar = nullptr;
    QLineEdit* EditDescricao = nullptr;
    TDBGrid* GridCliente = nullptr;
    TDBGrid* GridFornecedor = nullptr;
    QCheckBox* ChkTodos = nullptr;
    QDateEdit* DataInicial = nullptr;
    QDateEdit* DataFinal = nullptr;
    QPushButton* BtnImprimir = nullptr;
    QPushButton* BtnFechar = nullptr;
    /// Replaces the report preview (tests read the pages).
    std::function<void(print::RenderedDocument&, QWidget*)> PreviewRelatorio;

protected:
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
};

} // namespace zedmar

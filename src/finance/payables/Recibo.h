#pragma once
// TFrmRecibo2 ("Recibo"): the register of free receipts (`recibo`), typed here or prepared by
// another form (a paid payable, a paid salary), printed with the amount in words.

#include "platform/forms/TForm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zedmar {

namespace print {
class RenderedDocument;
class Report;
} // namespace print

class TDBEdit;
class TDBGrid;
class TDBNavigator;

class TFrmRecibo2 : public TForm {
    Q_OBJECT
public:
    explicit TFrmRecibo2(QWidget* owner);

    /// The WhatsApp window's flag ("S" while it was opened from this form).
    static void DefineWhatsApp(const QString& valor);
    static QString PegaWhatsApp();

    void GravaRecibo();
    void NovoRecibo();
    void ExcluiRecibo();
    /// "Imprimir {F1}": logo, wording of a payment and the PDF name of the receipt.
    void Imprime(bool comoBotao);
    void Busca();
    void OrdenaRecibos(const QString& coluna);
    /// Leaving "Cliente:": the customer's data when the name is a customer's.
    void EscolheCliente();
    void AtualizaStatus();
    /// The customer whose `coluna` ("nomcli", "codcli", fixed by the caller) is `valor` into the
    /// receipt being edited in QuRecibo: name, document, address, number, city and mobile;
    /// false (nothing changed) when there is none.
    static bool PreencheCliente(const QString& coluna, const QVariant& valor);

    /// The PDF name proposed by the last print.
    QString ArquivoPdf() const { return arquivoPdf_; }

    QTabWidget* PageControl1 = nullptr;
    TDBEdit* EditNumero = nullptr;
    QDateEdit* EditData = nullptr;
    QComboBox* CmbCliente = nullptr;
    TDBEdit* EditRgCpf = nullptr;
    TDBEdit* EditEndereco = nullptr;
    TDBEdit* EditNum = nullptr;
    TDBEdit* EditCidade = nullptr;
    TDBEdit* EditCelular = nullptr;
    TDBEdit* EditValor = nullptr;
    TDBEdit* EditExtenso = nullptr;
    TDBEdit* EditReferente = nullptr;
    QCheckBox* ChkBaixa = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    QPushButton* BtnImprimir = nullptr;
    QPushButton* BtnWhatsApp = nullptr;
    QPushButton* BtnEditar = nullptr;
    QPushButton* BtnAjuda = nullptr;
    QPushButton* BtnFechar = nullptr;
    QLineEdit* EditBusca = nullptr;
    QList<QRadioButton*> RadioPor; ///< Cliente, Nº do Recibo, Referente, Valor
    QCheckBox* ChkAproximada = nullptr;
    TDBGrid* DBGrid1 = nullptr;

    std::function<void(print::RenderedDocument&, QWidget*)> PreviewRelatorio;
    /// The WhatsApp window (Part of the messaging module); replaceable by tests.
    static std::function<void()> MostraWhatsApp;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool editando() const;
    static qint64 proximoNumero();
    void releUltimo();
    void insereNovo(qint64 numero);
    void mostraCampos();
    QString colunaBusca() const;

    qint64 numeroProposto_ = 0;
    bool descendente_ = false;
    QString arquivoPdf_;
};

} // namespace zedmar

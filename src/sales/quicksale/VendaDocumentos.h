#pragma once
// The payment documents of a quick sale and the buttons around them: boletos written as rows
// for the boleto control forms, promissory notes, duplicatas and the payment booklet printed
// from templates, the WhatsApp message, "Consultar Parcela" and "Gerar NF de Várias Vendas".
// All work on the current sale of the data module (QuVenda) and its instalments (vendavenc).
//
// Boletos: one row per instalment due after today, in the table of the bank profile chosen
// (boleto or boleto3), numbered from the profile's counter inside one transaction with the
// removal of the sale's unsent rows, so a failure leaves the earlier rows and the counter as
// they were and two terminals never take the same number. Closing the bank choice without a
// choice issues nothing.

#include "sales/quicksale/VendaImpressao.h"

#include <QDate>
#include <QObject>
#include <functional>

class QPushButton;
class QWidget;
class TADOConnection;

namespace zedmar::venda {

/// What one "Gerar Boleto" wrote.
struct BoletosGerados {
    int perfil = 1;
    QList<qint64> numeros; ///< NUMBOL of the rows written, in instalment order
};

/// Writes the boleto rows of sale `codven` on profile `perfil` (1 or 2) for the instalments due
/// after `hoje`, in one transaction: first the sale's unsent rows of that table are removed when
/// `substituir` is set. Values as the boleto control forms expect them (amount plus the
/// profile's fee, interest, discount, deduction, payment limit, instructions, the salesperson's
/// e-mails separated by semicolons).
BoletosGerados GeraBoletosVenda(TADOConnection& conn, qint64 codven, int perfil, const QDate& hoje, bool substituir);

/// The document whose instalments become boletos: its tables and columns (fixed names, never
/// typed by a user), the kind written to MODTIP and the label of OBSBOL and INSBOL.
struct OrigemBoletos {
    QString tipo;     ///< MODTIP: "VEN", "PED"
    QString rotulo;   ///< "Venda: ", "Ped.: "
    QString tabela;   ///< "venda", "pedido"
    QString chave;    ///< "codven", "codped"
    QString vendedor; ///< the salesperson column: "CODVENDEDOR", "CODVEN"
    QString parcelas; ///< "vendavenc", "pedidovenc"
};
const OrigemBoletos& BoletosDeVenda();
const OrigemBoletos& BoletosDePedido();
/// GeraBoletosVenda for any document of `origem`.
BoletosGerados GeraBoletos(TADOConnection& conn, const OrigemBoletos& origem, qint64 codigo, int perfil, const QDate& hoje, bool substituir);

class DocumentosVenda : public QObject {
    Q_OBJECT
public:
    DocumentosVenda(TelaVenda tela, QObject* parent);

    /// The data tab's buttons: "Consultar Parcela", WhatsApp and the hidden boleto and
    /// duplicata buttons.
    QWidget* PainelDados(QWidget* pai);
    /// The list tab's document panel.
    QWidget* PainelLista(QWidget* pai);

    void Promissoria();
    void Boleto();
    void Duplicata();
    void Carne();
    void WhatsApp();
    void ConsultarParcela();
    void GeraNFVariasVendas();

    QPushButton* cxPromissoria = nullptr;
    QPushButton* cxBoleto = nullptr;
    QPushButton* cxButton6 = nullptr; ///< "Gerar NF de Várias Vendas"
    QPushButton* cxDuplicata = nullptr;
    QPushButton* cxCarne = nullptr;
    QPushButton* cxWhats = nullptr;
    QPushButton* cxButton8 = nullptr;  ///< "Consultar Parcela"
    QPushButton* cxButton4 = nullptr;  ///< hidden "Gerar Boleto"
    QPushButton* cxButton14 = nullptr; ///< hidden "Gerar Duplicata/Promissória"

    /// The WhatsApp message window (modal); it comes with the messaging module and reads
    /// TFrmVenda::PegaWhatsApp. Tests record.
    static std::function<void()> JanelaWhatsApp;

private:
    void reativaDetalhes();
    void checaDocumentoCliente();
    bool temParcelas() const;
    bool parcelasEditando() const;

    TelaVenda tela_;
};

} // namespace zedmar::venda

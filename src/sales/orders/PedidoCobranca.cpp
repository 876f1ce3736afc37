// The order's printed collection documents: the carnet (one document for the order), one
// promissory note per instalment and one duplicata per instalment, each from its template
// with the order's code as criterion and the instalment's texts filled in by the form.

#include "sales/orders/UPedido.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Format.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"
#include "platform/print/DisplayFormat.h"
#include "platform/print/Report.h"
#include "sales/documents/SaidasDocumento.h"

#include <stdexcept>

namespace zedmar {

namespace {

// Prints the order's collection documents from report templates: the carnet once per order, and a
// promissory note or a duplicata for each stored instalment. Instalments are read from pedidovenc
// in NUMVEN order. When an instalment is still being typed, or none is stored, printing is refused
// with a message and Abort(). Before notes and duplicatas, the customer is checked for a CPF or
// CNPJ, and the user may go to the customer form instead of printing. ParcelaImpressa carries one
// instalment's number, due date and amount into a report.
struct ParcelaImpressa {
    int numero = 0;
    QDate vencimento;
    double valor = 0;
};

// Reads from the database, so only saved instalments print, in ascending number.
QList<ParcelaImpressa> parcelasDoPedido(qint64 codped)
{
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select NUMVEN, DATVEN, VLRVEN from pedidovenc where codped = :c order by NUMVEN"));
    q.ParamByName(QStringLiteral("c")).setValue(codped);
    q.Open();
    QList<ParcelaImpressa> out;
    for (q.First(); !q.Eof(); q.Next())
        out.append({q.FieldByName(QStringLiteral("NUMVEN"))->AsInteger(), q.FieldByName(QStringLiteral("DATVEN"))->AsDate(),
                    q.FieldByName(QStringLiteral("VLRVEN"))->AsFloat()});
    return out;
}

// The amount in words, in upper case, for the duplicata.
QString extenso(double valor) { return ValorPorExtenso(valor).toUpper(); }

// A pending instalment edit counts as no instalments, so an unsaved instalment never prints; an
// empty result ends the action.
QList<ParcelaImpressa> exigeParcelasGravadas(bool pendente, qint64 codped)
{
    const QList<ParcelaImpressa> parcelas = pendente ? QList<ParcelaImpressa>() : parcelasDoPedido(codped);
    if (parcelas.isEmpty()) {
        ShowMessage(QStringLiteral("É necessário GRAVAR o VENCIMENTO antes de prosseguir."));
        Abort();
    }
    return parcelas;
}

} // namespace

// Returns quietly when the customer has a CPF or a CNPJ; a customer row that is not found also
// asks. On Yes it opens the customer form and stops the print; on No printing goes on.
void TFrmPedido::checaDocumentoCliente()
{
    TADOQuery cliente(nullptr, DM()->Connect);
    cliente.SQL.Add(QStringLiteral("select CPFCLI, CNPCLI from cliente where codcli = :c"));
    cliente.ParamByName(QStringLiteral("c")).setValue(hf(QStringLiteral("CODCLI"))->Value());
    cliente.Open();
    if (!cliente.IsEmpty()
        && (!cliente.FieldByName(QStringLiteral("CPFCLI"))->AsString().trimmed().isEmpty()
            || !cliente.FieldByName(QStringLiteral("CNPCLI"))->AsString().trimmed().isEmpty()))
        return;
    if (MessageBox(QStringLiteral("Cliente sem CNPJ ou CPF cadastrado, deseja cadastrar do CPF/CNPJ agora ?"), QStringLiteral("Aviso"), mb::YesNo)
        == MsgResult::Yes) {
        FormCatalog::instance().openItem(QStringLiteral("Clientes1"));
        Abort();
    }
}

// No instalment or customer-document check here, unlike the two documents below.
void TFrmPedido::GeraCarne()
{
    if (!temPedido())
        return;
    print::Report r;
    r.name = QStringLiteral("GeraCarnes");
    carregaModelo(r, QStringLiteral("GeraCarnes.rtm"));
    r.print(this);
}

void TFrmPedido::Promissoria()
{
    if (!temPedido())
        return;
    checaDocumentoCliente();
    const qint64 codped = codigo();
    // One report is built and printed per instalment.
    for (const ParcelaImpressa& p : exigeParcelasGravadas(parcelaPendente(), codped)) {
        print::Report r;
        r.name = QStringLiteral("RelDuplicata");
        carregaModelo(r, QStringLiteral("RelDuplicata.rtm"));
        documentos::PreenchePromissoria(r, QString::number(codped), p.vencimento, p.valor);
        r.print(this);
    }
}

void TFrmPedido::Duplicata()
{
    if (!temPedido())
        return;
    checaDocumentoCliente();
    const qint64 codped = codigo();
    const QList<ParcelaImpressa> parcelas = exigeParcelasGravadas(parcelaPendente(), codped);
    // The document number defaults to the order code. Cancelling the prompt prints nothing, and a
    // non-integer entry throws.
    QString digitado = QString::number(codped);
    if (!InputQuery(QStringLiteral("Informação"), QStringLiteral("Insira o Nº do Pedido ou da Nota Fiscal(NF-e) que sairá na Duplicata."), digitado))
        return;
    bool ok = false;
    const qlonglong documento = digitado.trimmed().toLongLong(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' não é um valor inteiro válido").arg(digitado).toStdString());
    // Padded with zeros to six digits: 123 becomes 000123.
    const QString numeroDoc = FormatFloat(QStringLiteral("000000"), double(documento));
    for (const ParcelaImpressa& p : parcelas) {
        print::Report r;
        r.name = QStringLiteral("RelDuplicata2");
        carregaModelo(r, QStringLiteral("RelDuplicata2.rtm"));
        // Each instalment fills the template's components with the amount in words, due date,
        // number, formatted amount, and the document number in two places.
        r.component(QStringLiteral("ppMemo7")).text = extenso(p.valor);
        r.component(QStringLiteral("ppLabel102")).text = p.vencimento.toString(QStringLiteral("dd/MM/yyyy"));
        r.component(QStringLiteral("ppLabel101")).text = QString::number(p.numero);
        r.component(QStringLiteral("ppLabel100")).text = print::formatNumber(QStringLiteral("$#,0.00;-$#,0.00"), Currency::fromDouble(p.valor));
        r.component(QStringLiteral("ppLabel103")).text = numeroDoc;
        r.component(QStringLiteral("ppLabel104")).text = numeroDoc;
        r.print(this);
    }
}

} // namespace zedmar

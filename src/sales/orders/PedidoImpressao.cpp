// The order's output: the A4 print, the half sheet or receipt roll, the PDF for e-mail, the
// print gate, the change help before printing and the after-save chooser's dispatch.

#include "sales/orders/UPedido.h"

#include "sales/orders/PedidoEstado.h"

#include "data/DM.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"
#include "platform/print/PrintError.h"
#include "platform/print/Report.h"
#include "reports/UDmRel.h"
#include "sales/quicksale/closing/Troco.h"
#include "sales/shared/FinalizaVendas.h"
#include "sales/shared/JanelasTroco.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>

namespace zedmar {

using namespace pedido_estado;

// Produces the order's printouts. The A4 sheet, the half sheet or receipt roll, and a PDF for
// e-mail all come from report templates filtered by the order code. Each print path runs the same
// steps: carregaModelo loads the template and logo, page size and margins come from ConfigImp.ini,
// dispositivo picks printer or preview, and after printing the form returns to TabSheet1 and drops
// pending item and instalment edits. The A4 and half-sheet paths also pass portaoImpressao, which
// can stop the print, and gatilhoTroco, which can open the change help. PreviewRelatorio,
// PedeValorRecebido, EscolheAcaoFinal and MostraTroco are replaceable hooks with defaults.
// ExecutaAcaoFinal shows the chooser and dispatches on the action string it returns.
std::function<void(print::RenderedDocument&, QWidget*)> TFrmPedido::PreviewRelatorio;
// The default asks through JanelaRecebido, titled and showing the total; AuxilioTroco hands this
// to troco::Auxilio.
std::function<std::optional<QString>(const QString& titulo, const QString& total)> TFrmPedido::PedeValorRecebido =
    [](const QString& titulo, const QString& total) {
        JanelaRecebido::Opcoes o;
        o.titulo = titulo;
        o.total = total;
        return JanelaRecebido::Pede(o);
    };
// The default shows the finishing chooser modally with origin "Pedido"; ExecutaAcaoFinal reads the
// choice afterwards through PegaAcaoFinal.
std::function<void()> TFrmPedido::EscolheAcaoFinal = [] {
    TFrmFinalizaVendas* escolha = TFrmFinalizaVendas::instance();
    escolha->DefineOrigem(QStringLiteral("Pedido"));
    escolha->ShowModal();
};
std::function<void(const QString&)> TFrmPedido::MostraTroco = [](const QString& texto) {
    // The text is shown after a leading line break.
    JanelaTextoTroco::Mostra(QStringLiteral("\r\n") + texto);
};

namespace {

QString arquivoPdf(qint64 codped)
{
    // For example, order 1234 writes Pedido_1234.pdf in the resolved Exportado folder.
    return ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Exportado\\Pedido_%1.pdf").arg(codped));
}

// A margin as the settings dialog writes it: decimal comma whatever the locale.
double polegadas(const QString& texto)
{
    double v = 0;
    // A non-numeric setting throws a runtime_error naming the text, which ends the print that was
    // reading it.
    if (!TryStrToFloat(texto.trimmed(), v))
        throw std::runtime_error(QStringLiteral("'%1' não é um valor numérico válido.").arg(texto).toStdString());
    return v;
}

} // namespace

void TFrmPedido::carregaModelo(print::Report& r, const QString& modelo)
{
    // Seed templates are installed before the path is resolved, so the load finds a file to read.
    TDMRel::installSeedTemplates();
    if (PreviewRelatorio)
        r.preview = PreviewRelatorio;
    r.loadFromFile(TDMRel::templatePath(modelo));
    r.setConnection(DM()->Connect);
    r.showAutoSearchDialog = false;
    // The report's codped search is fixed to this order's code and its search dialog is off, so
    // only this order prints and nothing is asked.
    r.autoSearchField(QStringLiteral("codped")).searchExpression = QString::number(codigo());
    const QString logo = TIniFile(QStringLiteral("c:\\Zedmar\\config.ini")).ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDO"));
    try {
        // component() throws PrintError when the template has no ppImage1, which the catch below
        // absorbs.
        print::Component& imagem = r.component(QStringLiteral("ppImage1"));
        const QString caminho = logo.isEmpty() ? QString() : ProgramHome::resolve(logo);
        // The logo comes from config.ini PEDIDO; an empty setting or a path that is not a file
        // hides the image.
        if (!caminho.isEmpty() && QFileInfo(caminho).isFile())
            imagem.imageFile = caminho;
        else
            imagem.visible = false;
    } catch (const print::PrintError&) {
        // A template without a logo place prints without it.
    }
}

bool TFrmPedido::portaoImpressao()
{
    // Only when ImprimeSoFechado is "S" must the order have stored instalments; the return value
    // is always true, and refusal comes through Abort().
    if (!sim(estado(QStringLiteral("ImprimeSoFechado"))))
        return true;
    // Pending instalment edits are dropped first so the check sees stored rows only.
    CancelaVencimento();
    TADOQuery* v = DM()->QuPedidoVenc;
    if (!v->Active() || v->IsEmpty() || v->FieldByName(QStringLiteral("CODVEN"))->AsInteger() < 1) {
        MessageBox(QStringLiteral("É necessário fechar o Pedido \"Gravar o Vencimento\" antes de imprimir"), QStringLiteral("Informação"),
                   mb::OK + mb::IconInformation);
        Abort();
    }
    return true;
}

void TFrmPedido::gatilhoTroco()
{
    TADOQuery* v = DM()->QuPedidoVenc;
    // Only a single instalment row whose CODVEN is 1 opens the change help.
    if (v->Active() && v->RecordCount() == 1 && v->FieldByName(QStringLiteral("CODVEN"))->AsInteger() == 1)
        AuxilioTroco();
}

void TFrmPedido::AuxilioTroco()
{
    // The total as the order's screen shows money, with its two decimals ("37,50").
    const Currency total = hf(QStringLiteral("VLRPED"))->AsCurrency();
    // troco::Auxilio gets the total, a callback that asks the amount received, and MostraTroco to
    // show the result.
    troco::Auxilio(total, [&] { return PedeValorRecebido(QStringLiteral("Auxilio ao Troco"), FormatFloat(QStringLiteral("#,##0.00"), total)); },
                   MostraTroco);
}

// All four margins and the paper width come from ConfigImp.ini in inches, and they are applied
// only when PEDIDOA4SUP is set. When meia is true, the height is PEDIDOA4ALTMEIA, or 5.6979 in
// (about 144.73 mm) when that key is empty.
void TFrmPedido::margens(print::Report& r, bool meia)
{
    TIniFile imp(QStringLiteral("c:\\Zedmar\\ConfigImp.ini"));
    const QString sec = QStringLiteral("CONFIGURACOES");
    auto le = [&](const char* k) { return imp.ReadString(sec, QLatin1String(k)); };
    print::PageSetup& pagina = r.layout.page;
    // Millimetres per inch: the settings are in inches and the paper size is in millimetres.
    constexpr double mm = 25.4;
    if (!le("PEDIDOA4SUP").isEmpty()) {
        pagina.setMarginsInches(polegadas(le("PEDIDOA4ESQ")), polegadas(le("PEDIDOA4SUP")), polegadas(le("PEDIDOA4DIR")), polegadas(le("PEDIDOA4INF")));
        pagina.paper.setWidth(polegadas(le("PEDIDOA4BOB")) * mm);
    }
    if (meia)
        pagina.paper.setHeight((le("PEDIDOA4ALTMEIA").isEmpty() ? 5.6979 : polegadas(le("PEDIDOA4ALTMEIA"))) * mm);
}

void TFrmPedido::dispositivo(print::Report& r)
{
    const QString ver = TIniFile(QStringLiteral("c:\\Zedmar\\config.ini")).ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDOVISUALIZAR"));
    // Only "N" sends straight to the printer without a dialog; any other value, empty included,
    // opens the preview.
    if (ver == QLatin1String("N")) {
        r.output.device = print::OutputSettings::Device::Printer;
        r.output.printer.showPrintDialog = false;
    } else {
        r.output.device = print::OutputSettings::Device::Preview;
    }
}

void TFrmPedido::ImprimeA4()
{
    if (!temPedido() || cabecalhoPendente())
        return;
    portaoImpressao();
    gatilhoTroco();
    print::Report r;
    carregaModelo(r, QStringLiteral("PedidoVenda.rtm"));
    r.output.fileName = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Exportado\\Pedido_%1").arg(codigo()));
    // A4 in inches: 8.2677 × 25.4 ≈ 210 mm and 11.6929 × 25.4 ≈ 297 mm.
    r.layout.page.paper = QSizeF(8.2677 * 25.4, 11.6929 * 25.4);
    dispositivo(r);
    margens(r, false);
    // Set again so the sheet keeps the A4 height whatever width PEDIDOA4BOB gave.
    r.layout.page.paper.setHeight(11.6929 * 25.4);
    r.print(this);
    PageControl1->setCurrentWidget(TabSheet1);
    // Leaving with no pending item or instalment edit.
    CancelaItem();
    CancelaVencimento();
}

void TFrmPedido::ImprimeMeiaFolha()
{
    if (!temPedido() || cabecalhoPendente())
        return;
    gatilhoTroco();
    portaoImpressao();
    const QString formato = TIniFile(QStringLiteral("c:\\Zedmar\\config.ini")).ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PEDIDOFORMATO"));
    // An empty PEDIDOFORMATO or "NFC" selects the receipt roll template; any other value prints
    // PedidoVenda.rtm on a half sheet.
    const bool bobina = formato.isEmpty() || formato == QLatin1String("NFC");
    print::Report r;
    carregaModelo(r, bobina ? QStringLiteral("PedidoVenda4.rtm") : QStringLiteral("PedidoVenda.rtm"));
    r.output.fileName = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Exportado\\Pedido_%1").arg(codigo()));
    dispositivo(r);
    if (!bobina) {
        margens(r, true);
    } else {
        TIniFile imp(QStringLiteral("c:\\Zedmar\\ConfigImp.ini"));
        const QString sec = QStringLiteral("CONFIGURACOES");
        auto le = [&](const char* k) { return imp.ReadString(sec, QLatin1String(k)); };
        // Roll margins and width apply only when PEDIDOCUPSUP is set; an empty PEDIDOCUPBOBALT
        // gives 11.6944 in (about 297.04 mm) of height.
        if (!le("PEDIDOCUPSUP").isEmpty()) {
            print::PageSetup& pagina = r.layout.page;
            pagina.setMarginsInches(polegadas(le("PEDIDOCUPESQ")), polegadas(le("PEDIDOCUPSUP")), polegadas(le("PEDIDOCUPDIR")), polegadas(le("PEDIDOCUPINF")));
            pagina.paper = QSizeF(polegadas(le("PEDIDOCUPBOB")) * 25.4,
                                  (le("PEDIDOCUPBOBALT").isEmpty() ? 11.6944 : polegadas(le("PEDIDOCUPBOBALT"))) * 25.4);
        }
    }
    r.print(this);
    PageControl1->setCurrentWidget(TabSheet1);
    CancelaItem();
    CancelaVencimento();
}

void TFrmPedido::EnviaPorEmail()
{
    // Unlike the printed paths, the PDF has no closed-order gate and no change help.
    if (!temPedido())
        return;
    print::Report r;
    carregaModelo(r, QStringLiteral("PedidoVenda.rtm"));
    r.layout.page.paper = QSizeF(8.2677 * 25.4, 11.6929 * 25.4);
    r.output.device = print::OutputSettings::Device::Pdf;
    r.output.fileName = arquivoPdf(codigo());
    // The export folder is created when missing, so the PDF write does not fail on a fresh
    // install.
    QDir().mkpath(QFileInfo(r.output.fileName).absolutePath());
    r.print(this);
    FormCatalog::instance().openItem(QStringLiteral("MandaEmailInv1"));
}

void TFrmPedido::ExecutaAcaoFinal()
{
    // Cleared first so a chooser closed without a choice leaves an empty action and nothing runs.
    DefineAcaoFinal(QString());
    EscolheAcaoFinal();
    const QString acao = PegaAcaoFinal();
    if (acao.isEmpty())
        return;
    // An action string not listed below runs nothing and only returns to the first tab.
    if (acao == QLatin1String("ImpA4"))
        ImprimeA4();
    else if (acao == QLatin1String("ImpMeia"))
        ImprimeMeiaFolha();
    else if (acao == QLatin1String("Email"))
        EnviaPorEmail();
    else if (acao == QLatin1String("GeraNFe"))
        GeraNFe();
    else if (acao == QLatin1String("GeraNFCe"))
        GeraNFCe();
    else if (acao == QLatin1String("Boleto"))
        GeraBoleto();
    else if (acao == QLatin1String("Carne"))
        GeraCarne();
    else if (acao == QLatin1String("Promissoria"))
        Promissoria();
    else if (acao == QLatin1String("Whats"))
        cxWhats->click();
    else if (acao == QLatin1String("Duplicata"))
        Duplicata();
    PageControl1->setCurrentWidget(TabSheet1);
}

} // namespace zedmar

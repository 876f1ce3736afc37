// The detailed invoice (header, detail lines, payer's receipt and compensation section at the
// bottom of the page, the postal back page when the title asks for it) and the services
// invoice (its amounts in the workstation's own separators).

#include "collections/boleto/ZERuTitulo.h"
#include "collections/boletoprint/BoletoFields.h"
#include "collections/boletoprint/LayoutKit.h"
#include "collections/boletoprint/Layouts.h"

namespace zedmar::boletoprint {

using namespace print;

namespace {

// Builds two A4 title layouts in code, with all positions in millimetres from each band's corner
// and R at 203 as the right edge that every band here rules to. layoutFaturaDetal stacks five
// detail bands in this order: a header, a details memo, the payer's receipt, the compensation
// section, and a full-page postal back band. The back band is printed only when the current
// title's PrintBackPage is set. layoutServicos puts its receipt, details and totals in one 186 mm
// band, then adds its own compensation band. Both compensation bands call invoiceCompensationTop
// for everything down to the rule at y 75.5, and each caller draws what goes below it.
constexpr double R = 203.0;

/// The compensation section shared by the detailed and the services invoices, rows 1 to 6.
/// `services`: the services layout's values (its amounts, no CIP, no bank-use value).
void invoiceCompensationTop(Kit& k, const LayoutOptions& o, bool services)
{
    // RC is where the right value column begins. Left-column text stops 0.8 mm short of it on each
    // side (width RC - 1.6), and the column itself is R - RC = 48 mm wide.
    constexpr double RC = 155;
    // The logo is 47 wide, and the bank number box runs from 47 to 74, 10 high, with a rule at y
    // 10 across to R. The digitable line therefore starts at 75, just right of the number box's
    // second vertical line.
    k.bankHeader(0, 47, 27, 10, 21.75, R);
    // Bottom alignment is set on the reference that field returns, so the digits sit on the header
    // rule instead of floating in the 9 mm box.
    k.field(75, 1, R - 75, 9, F::LinhaDigitavel, arial(11.25), Alignment::Right).verticalAlignment = VerticalAlignment::Bottom;
    k.caption(0.8, 10.2, RC - 1.6, QStringLiteral("Local de Pagamento"));
    k.memo(0.8, 12.6, RC - 1.6, 5.2, F::LocalPagamento, arial(8.25));
    k.box(RC, 10, R - RC, 8, QStringLiteral("Vencimento"), Value::of(F::Vencimento), arial(8.25, true), Alignment::Right);
    k.hline(0, R, 18);
    k.caption(0.8, 18.2, RC - 1.6, QStringLiteral("Beneficiário"));
    k.field(0.8, 20.6, RC - 1.6, 3.4, F::Cedente, arial(8.25));
    // Only the detailed invoice prints the beneficiary address line. In the services layout the
    // 3.2 mm under the beneficiary name stays empty.
    if (!services)
        k.field(0.8, 23.8, RC - 1.6, 3.2, F::CedenteEnderecoFaturaCep, arial(8.25));
    k.box(RC, 18, R - RC, 9, QStringLiteral("Agência / Código Cedente"), Value::of(F::AgenciaCodigo), arial(8.25), Alignment::Right);
    k.hline(0, R, 27);
    // The six edges give five boxes, each as wide as the gap between neighbouring edges. For
    // example, Aceite spans 82 to 100, which is 18 mm. The last edge is RC, so the fifth box ends
    // where the Nosso Número column starts.
    const double x4[] = {0, 30, 62, 82, 100, RC};
    const char* c4[] = {"Data do Documento", "Número do Documento", "Espécie Doc.", "Aceite", "Data do Processamento"};
    const char* f4[] = {F::DataDocumento, F::NumeroDocumento, F::EspecieDoc, F::Aceite, F::DataProcessamento};
    for (int i = 0; i < 5; ++i)
        k.box(x4[i], 27, x4[i + 1] - x4[i], 6, QString::fromUtf8(c4[i]), Value::of(f4[i]), arial(8.25), Alignment::Center);
    k.box(RC, 27, R - RC, 6, QStringLiteral("Nosso Número"), Value::of(F::NossoNumero), arial(8.25), Alignment::Right);
    k.hline(0, R, 33);
    // CIP appears only when the options ask for it, and never in the services layout. With CIP,
    // Uso do Banco narrows from 30 to 20 and CIP fills 20 to 30. Carteira therefore starts at 30
    // either way.
    const bool cip = o.cip && !services;
    k.box(0, 33, cip ? 20 : 30, 6, QStringLiteral("Uso do Banco"), Value::none(), arial(8.25));
    if (cip)
        k.box(20, 33, 10, 6, QStringLiteral("CIP"), Value::of(F::Cip), arial(8.25), Alignment::Center);
    k.box(30, 33, 18, 6, QStringLiteral("Carteira"), Value::of(F::CarteiraTitulo), arial(8.25), Alignment::Center);
    k.box(48, 33, 14, 6, QStringLiteral("Espécie"), Value::of(F::Especie), arial(8.25), Alignment::Center);
    k.box(62, 33, 38, 6, QStringLiteral("Quantidade"), Value::none(), arial(8.25));
    k.box(100, 33, RC - 100, 6, QStringLiteral("Valor"), Value::none(), arial(8.25));
    // Both layouts use the same box, but the services layout binds its own amount field here.
    k.box(RC, 33, R - RC, 6, QStringLiteral("( = ) Valor do Documento"), Value::of(services ? F::ValorServicos : F::ValorDocumento),
          arial(8.25, true), Alignment::Right);
    k.hline(0, R, 39);
    k.caption(0.8, 39.2, RC - 1.6, QStringLiteral("Instruções - Texto de responsabilidade do beneficiario."));
    // The memo is RC - 26 = 129 wide and ends at 129.8. The 21 mm QR code starts at RC - 23 = 132
    // and reaches 153. The instructions therefore never run under the code, and both stay above
    // the rule at 63.
    k.memo(0.8, 41.8, RC - 26, 21, services ? F::InstrucoesServicos : F::Instrucoes, courier(6.75));
    k.qrCode(RC - 23, 40.8, 21, F::PixEmv);
    // Four boxes of 6 mm from y 39 end at 63. cashierBoxes rules only between its boxes, so the
    // rule under the last box is the hline drawn right after.
    k.cashierBoxes(RC, 39, R - RC, 6, {"( - ) Desconto / Abatimento", "( + ) Mora / Multa", "( + ) Outros Acrescimos", "( = ) Valor Cobrado"},
                   arial(8.25));
    k.hline(0, R, 63);
    // Payer.
    k.label(0.8, 63.2, 20, 3.4, QStringLiteral("Pagador"), arial(services ? 8.25 : 6));
    k.field(0.8, 66.4, RC - 1.6, 3.2, F::SacadoNome, arial(services ? 6.75 : 8.25));
    k.memo(0.8, 69.4, RC - 1.6, 6, F::SacadoEnderecoDuasLinhas, arial(6.75));
    // The CPF box (6.5 high) and Código de Baixa (6 high) stack in the right column to 75.5. The
    // rule at 69.5 between them runs only from RC to R, because the payer address memo below the
    // name is still in the left part.
    k.box(RC, 63, R - RC, 6.5, QStringLiteral("CPF / CNPJ"), Value::of(F::SacadoDocumento), arial(8.25), Alignment::Right);
    k.hline(RC, R, 69.5);
    k.box(RC, 69.5, R - RC, 6, QStringLiteral("Código de Baixa"), Value::none(), arial(8.25));
    k.hline(0, R, 75.5);
}

// Draws the invoice header band. It has the company logo beside the beneficiary heading fields, a
// rule, a row of five equal boxes, another rule, and the payer with the Nosso Número shown under
// Código de Baixa. The final rule sits at 33.6 in a 34.1 mm band.
void faturaHeader(Band& band)
{
    Kit k(band, QStringLiteral("cab"));
    k.image(0, 0, 47, 11, F::LogoEmpresa);
    k.field(49, 0.3, R - 49, 4.4, F::Cedente, arial(9.75, true));
    k.memo(49, 4.8, R - 49, 7, F::CedenteCabecalho1, arial(8.25));
    k.field(49, 8.3, R - 49, 3.6, F::CedenteCabecalho2, arial(8.25));
    k.hline(0, R, 12.5);
    // w = 203 / 5 = 40.6, so the five boxes start at 0, 40.6, 81.2, 121.8 and 162.4. Only the
    // first one skips its left line, because box omits the line at x 0.
    const double w = R / 5;
    k.box(0, 12.5, w, 8, QStringLiteral("Data do Documento"), Value::of(F::DataDocumento), arial(9));
    k.box(w, 12.5, w, 8, QStringLiteral("Competência"), Value::of(F::Competencia), arial(9));
    k.box(2 * w, 12.5, w, 8, QStringLiteral("Valor do Documento"), Value::of(F::ValorDocumentoReais), arial(9, true));
    k.box(3 * w, 12.5, w, 8, QStringLiteral("Vencimento"), Value::of(F::VencimentoSempre), arial(9, true));
    k.box(4 * w, 12.5, w, 8, QStringLiteral("Número do Documento"), Value::of(F::NumeroDocumento), arial(9, true));
    k.hline(0, R, 20.5);
    k.caption(0.8, 20.7, 30, QStringLiteral("Pagador"));
    k.field(0.8, 23, 150, 3.8, F::SacadoNome, arial(9, true));
    k.memo(0.8, 26.8, 150, 7, F::SacadoCabecalho, arial(8.25));
    // This box is 13 high, from 20.5 to 33.5, so its left line at 155 runs beside both the payer
    // name and the payer memo.
    k.box(155, 20.5, R - 155, 13, QStringLiteral("Código de Baixa"), Value::of(F::NossoNumero), arial(9), Alignment::Right);
    k.hline(0, R, 33.6);
}

// Draws the payer's receipt. Left-column rows are ruled only up to RC, while the right column
// stacks six boxes of its own from y 10 to 43 with its own rules. A full-width rule at 43 closes
// both columns. It is followed by the authentication caption, the software house line and a
// scissors cut line at 49.7 in a 53.7 mm band.
void faturaReceipt(Band& band, const LayoutOptions& o)
{
    Kit k(band, QStringLiteral("rec"));
    constexpr double RC = 155;
    k.bankHeader(0, 47, 27, 10, 21.75, R);
    k.label(75, 1, R - 75, 8.5, QStringLiteral("Recibo do Pagador"), arial(11.25), Alignment::Right).verticalAlignment =
        VerticalAlignment::Bottom;
    k.caption(0.8, 10.2, RC - 1.6, QStringLiteral("Local de Pagamento"));
    k.memo(0.8, 12.6, RC - 1.6, 5.2, F::LocalPagamento, arial(8.25));
    // These rules stop at RC because the right-column loop draws its own rules at different
    // heights.
    k.hline(0, RC, 18);
    k.caption(0.8, 18.2, RC - 1.6, QStringLiteral("Beneficiário"));
    k.field(0.8, 20.5, RC - 1.6, 3.4, F::Cedente, arial(8.25));
    // Up to 73 characters the address prints in 9 points, a longer one in 8.
    k.field(0.8, 23.8, RC - 1.6, 3.6, F::CedenteEnderecoCep9, arial(9));
    // Both address fields share the same rectangle. Nothing here chooses between them, so which
    // size shows depends only on which field has text for the title.
    k.field(0.8, 23.8, RC - 1.6, 3.6, F::CedenteEnderecoCep8, arial(8));
    k.hline(0, RC, 27.5);
    k.caption(0.8, 27.7, RC - 1.6, QStringLiteral("Pagador"));
    k.field(0.8, 30, RC - 1.6, 3.4, F::SacadoNomeDocumento, arial(8.25));
    k.field(0.8, 33.3, RC - 1.6, 2.6, F::SacadoEnderecoCep, arial(6));
    k.hline(0, RC, 36);
    // The last box runs from 96 to RC, giving 59 mm for the agency and code.
    const double x6[] = {0, 25, 60, 78, 96, RC};
    const char* c6[] = {"Data do Documento", "Número do Documento", "Espécie Doc.", "Carteira", "Agencia / Codigo Beneficiário"};
    const char* f6[] = {F::DataDocumento, F::NumeroDocumento, F::EspecieDoc, F::CarteiraTitulo, F::AgenciaCodigo};
    for (int i = 0; i < 5; ++i)
        k.box(x6[i], 36, x6[i + 1] - x6[i], 7, QString::fromUtf8(c6[i]), Value::of(f6[i]), arial(6.75, true), Alignment::Center);
    // The right column.
    const struct {
        const char* caption;
        Value value;
        double points;
        bool bold;
    } right[] = {{"Vencimento", Value::of(F::Vencimento), 8.25, true},
                 {"Nosso Número", Value::of(F::NossoNumero), 8.25, false},
                 {"Valor do Documento", Value::of(F::ValorDocumento), 8.25, true},
                 {"( - ) Desconto / Abatimento", Value::none(), 8.25, false},
                 {"( + ) Mora / Multa / Juros", Value::none(), 8.25, false},
                 {"( = ) Valor Cobrado", Value::none(), 8.25, false}};
    // h = 33 / 6 = 5.5, so box i spans 10 + 5.5i to 10 + 5.5(i+1). The sixth ends at 43, which is
    // the same height as the full-width rule drawn after the loop.
    const double h = 33.0 / 6;
    for (int i = 0; i < 6; ++i) {
        k.box(RC, 10 + i * h, R - RC, h, QString::fromUtf8(right[i].caption), right[i].value, arial(right[i].points, right[i].bold),
              Alignment::Right);
        k.hline(RC, R, 10 + (i + 1) * h);
    }
    k.hline(0, R, 43);
    k.caption(RC + 0.8, 43.3, R - RC - 1.6, QStringLiteral("Autenticação Mecânica"));
    // The software house text is right-aligned within the left column, under the rule at 43 and
    // above the cut line.
    k.label(0.8, 46, RC - 1.6, 2.8, o.softwareHouse, arial(6), Alignment::Right);
    k.cutLine(0, R, 49.7, true);
}

// Draws the detailed invoice's compensation section. It reuses the shared top rows with services
// off, then adds a Beneficiário Final row closed at 79.5, the barcode beneath it and the
// authentication caption to its right.
void faturaCompensation(Band& band, const LayoutOptions& o)
{
    Kit k(band, QStringLiteral("ficha"));
    invoiceCompensationTop(k, o, false);
    k.caption(0.8, 75.7, 25, QStringLiteral("Beneficiário Final:"));
    k.field(22, 75.6, 130, 3.4, F::AvalistaNome, arial(8.25));
    k.hline(0, R, 79.5);
    // The barcode spans 81 to 94, starting 1.5 mm under the rule. Its 114.3 width leaves x 130
    // onward for the caption.
    k.barcode(0, 81, 114.3, 13, F::CodigoBarras);
    k.caption(130, 79.7, R - 130.8, QStringLiteral("Autenticação Mecânica - Ficha de Compensação"));
}

// Draws the postal back page. It has two logo-and-name blocks with cut lines at 91.5 and 190.5,
// the recipient and sender memos, and a postal-use grid. The grid holds framed tick squares with
// reasons in two columns, plus a date and signature area at the right.
void backPage(Band& band)
{
    Kit k(band, QStringLiteral("verso"));
    // The same logo and name block is drawn at y 20 and y 101, 81 mm apart. The name sits 4 mm
    // below the logo's top.
    for (double y : {20.0, 101.0}) {
        k.image(0, y, 45, 14, F::LogoEmpresa);
        k.field(48, y + 4, R - 48, 6, F::CedenteFantasia, arial(12));
    }
    k.cutLine(0, R, 91.5, false);
    k.cutLine(0, R, 190.5, false);
    k.memo(30, 45, 150, 25, F::Destinatario, arial(9.75));
    k.label(0, 120, R, 6, QStringLiteral("Remetente"), arial(12), Alignment::Center);
    k.memo(30, 128, 150, 25, F::Remetente, arial(9.75));
    k.label(0, 200, R, 6, QStringLiteral("Para uso dos Correios"), arial(12), Alignment::Center);
    const char* left[] = {"Mudou-se", "Endereço insuficiente", "Não existe o nº indicado", "Desconhecido", "Recusado"};
    const char* middle[] = {"Não procurado", "Ausente", "Falecido", "Inf. escrita pelo porteiro / síndico"};
    // There are five rows 6 mm apart, from 209 to 233. Each 3.5 mm frame sits at x 10, and its
    // label starts 0.2 mm higher at x 15.
    for (int i = 0; i < 5; ++i) {
        k.frame(10, 209 + i * 6, 3.5, 3.5);
        k.label(15, 208.8 + i * 6, 55, 4, QString::fromUtf8(left[i]), arial(8.25));
    }
    // The middle column has only four reasons, using the same 6 mm pitch at x 72.
    for (int i = 0; i < 4; ++i) {
        k.frame(72, 209 + i * 6, 3.5, 3.5);
        k.label(77, 208.8 + i * 6, 60, 4, QString::fromUtf8(middle[i]), arial(8.25));
    }
    k.label(140, 209, R - 140, 4, QStringLiteral("Reintegrado ao Serviço Postal em:"), arial(8.25));
    k.label(140, 215, R - 140, 8, QStringLiteral("/     /"), arial(15.75, true), Alignment::Center);
    // The signature rule runs from 145 to R - 5 = 198 at y 233, just above the Responsável
    // caption.
    k.hline(145, R - 5, 233);
    k.label(140, 234, R - 140, 4, QStringLiteral("Responsável / Visto"), arial(8.25), Alignment::Center);
}

} // namespace

// The bands are added in print order: header, details, receipt, compensation, then the back page.
// Receipt and compensation are flagged to align to the bottom. Only the back band has a
// beforePrint hook.
ReportLayout layoutFaturaDetal(const LayoutOptions& o)
{
    ReportLayout l = titleLayout("LayoutFaturaDetal", PageSetup::a4());
    faturaHeader(l.addBand(BandKind::Detail, 34.1, QStringLiteral("RLBandCabecalho")));
    Band& detail = l.addBand(BandKind::Detail, 96.3, QStringLiteral("RLBandDetalhe"));
    Kit d(detail, QStringLiteral("det"));
    d.label(0.8, 1, 100, 4, QStringLiteral("Detalhamento do Boleto:"), arial(8.25, true));
    // The details memo is 192 wide and 91 high inside a 96.3 mm band, leaving 5 mm above it for
    // the bold heading.
    d.memo(0.8, 5, 192, 91, F::Detalhes, arial(8.25));
    Band& receipt = l.addBand(BandKind::Detail, 53.7, QStringLiteral("RLBandRecibo"));
    receipt.alignToBottom = true;
    faturaReceipt(receipt, o);
    Band& compensation = l.addBand(BandKind::Detail, 102.7, QStringLiteral("RLBandFicha"));
    compensation.alignToBottom = true;
    faturaCompensation(compensation, o);
    // The postal back page is taller than what is left of the page: it always starts the next.
    Band& back = l.addBand(BandKind::Detail, 277.5, QStringLiteral("RLBandVerso"));
    backPage(back);
    // The hook copies the currentTitle callable into the lambda, so it never refers to o after
    // this function returns. Because it runs each time the band is about to print, each title's
    // own PrintBackPage decides whether the back page appears.
    back.beforePrint = [current = o.currentTitle](PrintContext& ctx) { ctx.printBand = current().PrintBackPage; };
    return l;
}

// Builds the services invoice. One 186 mm band holds the bank header, a top block whose left part
// ends at L with the company logo beside it, the document rows, the details memo beside a column
// of amounts, a bottom row of four fields and a cut line. Below it comes a second band with the
// shared compensation top and the barcode.
ReportLayout layoutServicos(const LayoutOptions& o)
{
    ReportLayout l = titleLayout("LayoutServicos", PageSetup::a4());
    Band& top = l.addBand(BandKind::Detail, 186, QStringLiteral("RLBandServicos"));
    Kit k(top, QStringLiteral("serv"));
    // L is the right edge of the top block, which leaves L + 2 to R for the logo. RC = 160 is
    // where the amounts column starts lower down.
    constexpr double L = 145, RC = 160;
    // The bank header's rule stops at L, so the logo column beside it stays open down to the rule
    // at 33.
    k.bankHeader(0, 47, 27, 11, 21.75, L);
    FontSpec black = arial(12, true);
    // The font starts from arial for size and bold, then only the family is replaced.
    black.family = QStringLiteral("Arial Black");
    k.label(76, 2, L - 76, 8.5, QStringLiteral("Recibo do Pagador"), black).verticalAlignment = VerticalAlignment::Bottom;
    k.caption(L + 2, 0, R - L - 2, QStringLiteral("Logo da Empresa"));
    k.image(L + 2, 2.8, 56, 30, F::LogoEmpresa, true);
    k.caption(0.8, 11.2, L - 1.6, QStringLiteral("Beneficiário"));
    k.field(0.8, 13.6, L - 1.6, 3.4, F::Cedente, arial(8.25));
    k.memo(0.8, 17, L - 1.6, 5, F::CedenteEnderecoCep, arial(8.25));
    k.hline(0, L, 22);
    k.caption(0.8, 22.2, L - 1.6, QStringLiteral("Pagador"));
    k.field(0.8, 24.6, L - 1.6, 3.4, F::SacadoNomeDocumento, arial(8.25));
    k.memo(0.8, 28, L - 1.6, 5, F::SacadoEnderecoCep, arial(8.25));
    // This rule runs to R, closing the logo column under the image, which spans 2.8 to 32.8.
    k.hline(0, R, 33);
    k.caption(0.8, 33.2, RC - 1.6, QStringLiteral("Local de Pagamento"));
    k.memo(0.8, 35.6, RC - 1.6, 5.2, F::LocalPagamento, arial(8.25));
    k.box(RC, 33, R - RC, 8, QStringLiteral("Vencimento"), Value::of(F::Vencimento), arial(8.25, true), Alignment::Right);
    k.hline(0, R, 41);
    const double x5[] = {0, 25, 60, 78, 100, RC};
    const char* c5[] = {"Data do Documento", "Número do Documento", "Espécie Doc.", "Carteira", "Agencia / Codigo Beneficiário"};
    const char* f5[] = {F::DataDocumento, F::NumeroDocumento, F::EspecieDoc, F::CarteiraTitulo, F::AgenciaCodigo};
    for (int i = 0; i < 5; ++i)
        k.box(x5[i], 41, x5[i + 1] - x5[i], 7, QString::fromUtf8(c5[i]), Value::of(f5[i]), arial(6.75, true), Alignment::Center);
    k.box(RC, 41, R - RC, 7, QStringLiteral("Nosso Número"), Value::of(F::NossoNumero), arial(8.25), Alignment::Right);
    k.hline(0, R, 48);
    k.label(0.8, 48.5, 100, 4, QStringLiteral("Detalhamento do Boleto:"), arial(8.25, true));
    k.memo(0.8, 52.5, 138, 107, F::Detalhes, arial(8.25));
    const struct {
        const char* caption;
        Value value;
        bool bold;
    } right[] = {{"Valor do Documento", Value::of(F::ValorServicos), true},
                 {"( - ) Desconto / Abatimento", Value::of(F::DescontoServicos), false},
                 {"( + ) Mora / Multa / Juros", Value::none(), false},
                 {"( = ) Valor Cobrado", Value::none(), false}};
    // Four 8 mm boxes fill 48 to 80, each followed by its rule. The vline at 249 continues the
    // column's left edge from 80 down to the bottom row at 160, because box draws only its own
    // left line.
    for (int i = 0; i < 4; ++i) {
        k.box(RC, 48 + i * 8, R - RC, 8, QString::fromUtf8(right[i].caption), right[i].value, arial(9, right[i].bold), Alignment::Right);
        k.hline(RC, R, 56 + i * 8);
    }
    k.vline(RC, 80, 160);
    k.hline(0, R, 160);
    // There are four columns here, and the last runs from 100 to R, giving 103 mm for the
    // digitable line. Unlike box, vline always draws, so x7[0] = 0 also puts a line at the band's
    // left edge.
    const double x7[] = {0, 30, 70, 100, R};
    const char* c7[] = {"Data do Documento", "Número do Documento", "Data do Processamento", "Linha Digitável"};
    const char* f7[] = {F::DataDocumento, F::NumeroDocumento, F::DataProcessamento, F::LinhaDigitavel};
    for (int i = 0; i < 4; ++i) {
        k.vline(x7[i], 160, 168);
        // The label and field are inset 0.8 mm from each column line, the same inset box uses for
        // its captions.
        k.label(x7[i] + 0.8, 160.2, x7[i + 1] - x7[i] - 1.6, 2.9, QString::fromUtf8(c7[i]), arial(6.75));
        k.field(x7[i] + 0.8, 163.6, x7[i + 1] - x7[i] - 1.6, 3.6, f7[i], arial(6.75, true));
    }
    k.hline(0, R, 168);
    k.label(0, 170, R, 3, o.softwareHouse, arial(6.75), Alignment::Right);
    // The cut line sits at 177, leaving 9 mm of the 186 mm band below it.
    k.cutLine(0, R, 177, true);

    // This band is 101.6 mm high and carries no Beneficiário Final row, so the barcode follows the
    // shared rule at 75.5 directly.
    Band& compensation = l.addBand(BandKind::Detail, 101.6, QStringLiteral("RLBandFichaServicos"));
    compensation.alignToBottom = true;
    Kit c(compensation, QStringLiteral("ficha"));
    invoiceCompensationTop(c, o, true);
    // The barcode starts at 77.5, 2 mm under the last shared rule, compared with 81 in
    // faturaCompensation where an extra row comes first.
    c.barcode(0, 77.5, 114.3, 13, F::CodigoBarras);
    c.caption(130, 75.7, R - 130.8, QStringLiteral("Autenticação - Ficha de Compensação"));
    return l;
}

} // namespace zedmar::boletoprint

// The 80 mm thermal roll (a 270 x 80 mm page, stub beside the compensation section) and the
// carnê on A5 landscape (payer's receipt over the compensation section).

#include "collections/boletoprint/BoletoFields.h"
#include "collections/boletoprint/LayoutKit.h"
#include "collections/boletoprint/Layouts.h"

namespace zedmar::boletoprint {

using namespace print;

namespace {

// Draws the payer's stub in a 42 mm column that starts at 2.7 mm, the width of the rotated label
// on the page edge, and ends at E = 44.7, where layoutTermica draws the dotted divider. Each hline
// closes the row above it. For example, the three cashier boxes of 4 mm start at 28.5 and end at
// 40.5, where the next hline lies.
void thermalStub(Kit& k)
{
    constexpr double X = 2.7, W = 42, E = X + W;
    // Fixes right alignment and the trailing true for every stub box, and turns the UTF-8 literals
    // into QString so accented captions such as "Cód." survive.
    auto box = [&k](double x, double y, double w, double h, const char* caption, const Value& v, const FontSpec& f) {
        k.box(x, y, w, h, QString::fromUtf8(caption), v, f, Alignment::Right, true);
    };
    k.image(X, 0, W, 11, F::LogoBanco, true);
    k.hline(X, E, 11.5);
    k.caption(X + 0.5, 11.7, 18, QStringLiteral("Parcela"), 6, true);
    // Parcela (10 mm) and ParcelaTotal (8 mm) sit side by side and end at X + 18.5, just before
    // the Vencimento box at X + 19.
    k.field(X + 0.5, 14.2, 10, 3.4, F::Parcela, arial(8.25));
    k.field(X + 10.5, 14.2, 8, 3.4, F::ParcelaTotal, arial(8.25));
    // W - 19 = 23 mm, so the box ends exactly at E.
    box(X + 19, 11.5, W - 19, 6, "Vencimento", Value::of(F::Vencimento), arial(8.25, true));
    k.hline(X, E, 17.5);
    box(X, 17.5, W, 5.5, "Ag./Cód. Ben.", Value::of(F::AgenciaCodigo), arial(6.75));
    k.hline(X, E, 23);
    // The 12 mm currency box and the W - 12 = 30 mm value box together fill the 42 mm row.
    box(X, 23, 12, 5.5, "Esp.", Value::fixed(QStringLiteral("R$")), arial(8.25, true));
    box(X + 12, 23, W - 12, 5.5, "(=)Valor do Doc.", Value::of(F::ValorDocumento), arial(8.25, true));
    k.hline(X, E, 28.5);
    k.cashierBoxes(X, 28.5, W, 4, {"(-)Desc./Abat.", "(+)Mora/Multa", "(=)Valor Cobrado"}, arial(8.25), true);
    k.hline(X, E, 40.5);
    box(X, 40.5, W, 5.5, "Núm. Doc.", Value::of(F::NumeroDocumento), arial(8.25));
    k.hline(X, E, 46);
    box(X, 46, W, 5.5, "Nosso Núm.", Value::of(F::NossoNumero), arial(8.25));
    k.hline(X, E, 51.5);
    // memo returns the component it adds, so its vertical alignment is set in place.
    k.memo(X + 0.5, 51.7, W - 1, 7.5, F::CedenteMaisBranco, arial(6, true)).verticalAlignment = VerticalAlignment::Center;
    // The lines below are stacked by adding each height to the previous y: 59.3 + 2.6 = 61.9, then
    // 64.5, up to 73.9 + 2.6 = 76.5, inside the 77 mm band.
    k.memo(X + 0.5, 59.3, W - 1, 2.6, F::SacadoNome, arial(6, true));
    k.field(X + 0.5, 61.9, W - 1, 2.6, F::SacadoDocumento, arial(6, true));
    k.memo(X + 0.5, 64.5, W - 1, 6.6, F::Orientacoes, arial(5.25, true));
    k.label(X + 0.5, 71.3, W - 1, 2.6, QStringLiteral("Recibo do Pagador"), arial(6, true));
    k.label(X + 0.5, 73.9, W - 1, 2.6, QStringLiteral("Autenticar no Verso"), arial(6, true));
}

// Draws the compensation section to the right of the divider. It spans X = 46.5 to R = 268 on the
// 270 mm page, and RC = 222 splits the captioned body from the 46 mm right-hand value column.
void thermalCompensation(Kit& k)
{
    constexpr double X = 46.5, R = 268, RC = 222;
    auto bold = [&k](double x, double y, double w, double h, const char* caption, const Value& v, const FontSpec& f,
                     Alignment a = Alignment::Left) {
        k.box(x, y, w, h, QString::fromUtf8(caption), v, f, a, true);
    };
    k.image(X, 0, 44, 10, F::LogoBanco);
    // The two vertical lines at X + 45 and X + 66 frame the 21 mm bank number field.
    k.vline(X + 45, 1.5, 10);
    k.vline(X + 66, 1.5, 10);
    k.field(X + 45, 0, 21, 10, F::BancoNumero, arial(18, true), Alignment::Center).verticalAlignment = VerticalAlignment::Bottom;
    // The entry line runs from X + 67 to R, a width of 268 - 46.5 - 67 = 154.5 mm.
    k.field(X + 67, 1, R - X - 67, 9, F::LinhaDigitavel, arial(12, true), Alignment::Right).verticalAlignment = VerticalAlignment::Bottom;
    k.hline(X, R, 10);
    bold(X, 10, RC - X, 7, "Local de Pagamento", Value::none(), arial(6.75));
    k.memo(X + 0.8, 12.4, RC - X - 1.6, 4.4, F::LocalPagamento, arial(6.75));
    bold(RC, 10, R - RC, 7, "Vencimento", Value::of(F::Vencimento), arial(8.25, true), Alignment::Right);
    k.hline(X, R, 17);
    bold(X, 17, RC - X, 8, "Beneficiário", Value::none(), arial(6.75));
    k.field(X + 0.8, 19.4, RC - X - 1.6, 3, F::Cedente, arial(6.75));
    k.memo(X + 0.8, 22.2, RC - X - 1.6, 2.8, F::CedenteEnderecoEspacos, arial(6.75));
    bold(RC, 17, R - RC, 8, "Ag./Cód. Ben.", Value::of(F::AgenciaCodigo), arial(8.25), Alignment::Right);
    k.hline(X, R, 25);
    // Six edges make five cells, cell i spanning x4[i] to x4[i + 1]. The last edge is RC, so the
    // widths are 30, 40, 30, 20 and 222 - 166.5 = 55.5 mm.
    const double x4[] = {X, X + 30, X + 70, X + 100, X + 120, RC};
    const char* c4[] = {"Data do Documento", "Número do Documento", "Espécie Doc.", "Aceite", "Data do Processamento"};
    const char* f4[] = {F::DataDocumento, F::NumeroDocumento, F::EspecieDoc, F::Aceite, F::DataProcessamento};
    for (int i = 0; i < 5; ++i)
        bold(x4[i], 25, x4[i + 1] - x4[i], 6, c4[i], Value::of(f4[i]), arial(8.25), Alignment::Center);
    bold(RC, 25, R - RC, 6, "Nosso Núm.", Value::of(F::NossoNumero), arial(8.25, true), Alignment::Right);
    k.hline(X, R, 31);
    // The widths here are 30, 20, 20, 50 and 55.5 mm. Only Carteira and Moeda are bound; the
    // "Moeda" cell shows F::Especie.
    const double x5[] = {X, X + 30, X + 50, X + 70, X + 120, RC};
    const char* c5[] = {"Uso do Banco", "Carteira", "Moeda", "Quantidade", "Valor"};
    const Value v5[] = {Value::none(), Value::of(F::Carteira), Value::of(F::Especie), Value::none(), Value::none()};
    for (int i = 0; i < 5; ++i)
        bold(x5[i], 31, x5[i + 1] - x5[i], 6, c5[i], v5[i], arial(8.25), Alignment::Center);
    bold(RC, 31, R - RC, 6, "( = ) Valor do Documento", Value::of(F::ValorDocumento), arial(8.25, true), Alignment::Right);
    k.hline(X, R, 37);
    k.caption(X + 0.8, 37.2, RC - X - 1.6, QStringLiteral("Instruções (Texto de responsabilidade do beneficiário.)"), 6, true);
    k.memo(X + 0.8, 39.6, RC - X - 1.6, 15.2, F::Instrucoes, courier(6, true));
    // Five boxes of 3.6 mm from y 37 end at 55, the next hline.
    k.cashierBoxes(RC, 37, R - RC, 3.6,
                   {"( - ) Desconto / Abatimento", "( - ) Outras Deducoes", "( + ) Mora / Multa / Juros", "( + ) Outros Acrescimos",
                    "( = ) Valor Cobrado"},
                   arial(8.25), true);
    k.hline(X, R, 55);
    k.label(X + 0.8, 55.1, 14, 3.5, QStringLiteral("Pagador"), arial(8.25));
    // Starts after the 14 mm "Pagador" label and stops 0.8 mm short of RC.
    k.field(X + 15, 55.1, RC - X - 15.8, 3.5, F::SacadoNome, arial(8.25));
    k.field(X + 0.8, 58.6, RC - X - 1.6, 3, F::SacadoEndereco, arial(6.75));
    bold(RC, 55, R - RC, 6.6, "CPF / CNPJ", Value::of(F::SacadoDocumento), arial(8.25, true), Alignment::Right);
    k.hline(X, R, 61.6);
    k.caption(X + 0.8, 61.8, 25, QStringLiteral("Beneficiário Final:"));
    k.field(X + 22, 61.7, RC - X - 22.8, 3, F::AvalistaLinha, arial(6.75));
    // 61.6 + 3.6 = 65.2, the hline that closes the section above the barcode.
    bold(RC, 61.6, R - RC, 3.6, "Código de Baixa", Value::none(), arial(6.75));
    k.hline(X, R, 65.2);
    // 641 pixels at 96 dpi, wide bars twice the narrow ones: the roll's printers resolve them.
    k.barcode(X, 65.4, 641 * 25.4 / 96, 11.5, F::CodigoBarras).wideRatio = 2;
    // The barcode is 641 × 25.4 / 96 ≈ 169.6 mm wide, so this caption starts at X + 171, just past
    // it, and runs to R.
    k.caption(X + 171, 65.4, R - X - 171, QStringLiteral("Autent.Mecânica - Ficha de Compensação"), 6, true);
}

// Draws the upper half of the A5 band, from y 0 down to the cut line at 47.6, over a width of R =
// 200 mm with the value column from RC = 150.
void a5Receipt(Kit& k, const LayoutOptions& o)
{
    constexpr double R = 200, RC = 150;
    // Same header arguments as a5Compensation, which places it at y 49 instead of 0.
    k.bankHeader(0, 48, 21, 9, 15.75, R);
    k.label(120, 0, R - 120, 3.4, QStringLiteral("Recibo do Pagador"), arial(8.25), Alignment::Right);
    // shrinkToFit lets the entry line fit the 130 mm from x 70 to R.
    k.field(70, 3.4, R - 70, 5.6, F::LinhaDigitavel, arial(12), Alignment::Right).shrinkToFit = true;
    k.label(0.8, 9.2, 12, 3.6, QStringLiteral("Pagador:"), arial(8.25));
    k.field(13, 9.2, RC - 13.8, 3.6, F::SacadoNome, arial(8.25));
    k.memo(0.8, 12.8, RC - 1.6, 6.8, F::SacadoEndereco, arial(8.25));
    // The box spans both Pagador lines, 9 to 19.5.
    k.box(RC, 9, R - RC, 10.5, QStringLiteral("CPF / CNPJ"), Value::of(F::SacadoDocumento), arial(8.25), Alignment::Right);
    k.hline(0, R, 19.5);
    // The software house turned along the left edge of rows 3 to 5, which start after it.
    constexpr double H = 4.5;
    // The label is 3.8 mm wide from 0.3, which clears the line at H = 4.5. It is 25.1 mm tall from
    // 19.7 and ends at 44.8, just above the hline at 45.
    Component& house = k.label(0.3, 19.7, 3.8, 25.1, o.softwareHouse, arial(6.75));
    house.rotation = 90;
    k.vline(H, 19.5, 45);
    // Each cell of the row carries its caption, its bound value and whether that value prints
    // bold.
    const struct {
        const char* caption;
        Value value;
        bool bold;
    } row3[] = {{"Nosso Número", Value::of(F::NossoNumero), false},
                {"Numero do Documento", Value::of(F::NumeroDocumento), false},
                {"Vencimento", Value::of(F::Vencimento), true},
                {"Valor do Documento", Value::of(F::ValorDocumento), true},
                {"( = ) Valor Pago", Value::none(), false}};
    // (200 - 4.5) / 5 = 39.1 mm per cell, so the five cells fill the row from H to R.
    const double w = (R - H) / 5;
    for (int i = 0; i < 5; ++i)
        k.box(H + i * w, 19.5, w, 7, QString::fromUtf8(row3[i].caption), row3[i].value, arial(8.25, row3[i].bold), Alignment::Center);
    k.hline(H, R, 26.5);
    k.caption(H + 0.8, 26.7, R - H - 1.6, QStringLiteral("Beneficiário"));
    k.field(H + 0.8, 29.1, R - H - 1.6, 3.6, F::Cedente, arial(8.25));
    k.field(H + 0.8, 32.6, R - H - 1.6, 3, F::CedenteEndereco, arial(6.75));
    k.hline(H, R, 36);
    // Splits the last row at x 100: the agency box takes H to 100 and the authentication box takes
    // 100 to R.
    k.box(H, 36, 100 - H, 9, QStringLiteral("Agência / Código Beneficiário"), Value::of(F::AgenciaCodigo), arial(8.25));
    k.box(100, 36, R - 100, 9, QStringLiteral("Autenticação Mecânica"), Value::none(), arial(8.25));
    k.hline(0, R, 45);
    // The cut falls between the receipt's last line at 45 and the compensation section, which
    // starts at 49.
    k.cutLine(0, R, 47.6, true, true);
}

// Draws the compensation section with every y offset by Y = 49, below the receipt's cut line.
void a5Compensation(Kit& k)
{
    constexpr double Y = 49, R = 200, RC = 150;
    k.bankHeader(Y, 48, 21, 9, 15.75, R);
    k.field(70, Y + 1, R - 70, 8, F::LinhaDigitavel, arial(12), Alignment::Right).shrinkToFit = true;
    k.caption(0.8, Y + 9.2, RC - 1.6, QStringLiteral("Local de Pagamento"));
    k.memo(0.8, Y + 11.6, RC - 1.6, 4.6, F::LocalPagamento, arial(6.75));
    k.box(RC, Y + 9, R - RC, 7.5, QStringLiteral("Vencimento"), Value::of(F::Vencimento), arial(9, true), Alignment::Right);
    k.hline(0, R, Y + 16.5);
    k.caption(0.8, Y + 16.7, RC - 1.6, QStringLiteral("Beneficiário"));
    k.field(0.8, Y + 19.1, RC - 1.6, 3.2, F::Cedente, arial(8.25));
    k.field(0.8, Y + 22.3, RC - 1.6, 2.9, F::CedenteEndereco, arial(6.75));
    k.box(RC, Y + 16.5, R - RC, 8.7, QStringLiteral("Agência / Código Beneficiário"), Value::of(F::AgenciaCodigo), arial(9), Alignment::Right);
    k.hline(0, R, Y + 25.2);
    // The cell widths are 26, 30, 18, 16 and 60 mm, with the last edge at RC.
    const double x4[] = {0, 26, 56, 74, 90, RC};
    const char* c4[] = {"Data do Documento", "Número do Documento", "Espécie Doc.", "Aceite", "Data do Processamento"};
    const char* f4[] = {F::DataDocumento, F::NumeroDocumento, F::EspecieDoc, F::AceiteTitulo, F::DataProcessamento};
    for (int i = 0; i < 5; ++i)
        k.box(x4[i], Y + 25.2, x4[i + 1] - x4[i], 6.3, QString::fromUtf8(c4[i]), Value::of(f4[i]), arial(9), Alignment::Center);
    k.box(RC, Y + 25.2, R - RC, 6.3, QStringLiteral("Nosso Número"), Value::of(F::NossoNumero), arial(9), Alignment::Right);
    k.hline(0, R, Y + 31.5);
    // Seven edges make six cells: 18, 10, 18, 16, 28 and 60 mm. CIP, Carteira and Especie are
    // bound; the other cells are left blank.
    const double x5[] = {0, 18, 28, 46, 62, 90, RC};
    const char* c5[] = {"Uso do Banco", "CIP", "Carteira", "Espécie Moeda", "Quantidade", "Valor"};
    const Value v5[] = {Value::none(), Value::of(F::Cip), Value::of(F::Carteira), Value::of(F::Especie), Value::none(), Value::none()};
    for (int i = 0; i < 6; ++i)
        k.box(x5[i], Y + 31.5, x5[i + 1] - x5[i], 6.3, QString::fromUtf8(c5[i]), v5[i], arial(9), Alignment::Center);
    k.box(RC, Y + 31.5, R - RC, 6.3, QStringLiteral("( = ) Valor do Documento"), Value::of(F::ValorDocumento), arial(9, true), Alignment::Right);
    k.hline(0, R, Y + 37.8);
    k.caption(0.8, Y + 38, RC - 1.6, QStringLiteral("Instruções (Texto de responsabilidade do beneficiário.)"));
    // The memo is RC - 21 = 129 mm wide. This leaves room for the 17 mm QR code at RC - 18.5 =
    // 131.5, which ends at 148.5, before RC.
    k.memo(0.8, Y + 40.4, RC - 21, 17.6, F::Instrucoes, courier(6.75));
    k.qrCode(RC - 18.5, Y + 40, 17, F::PixEmv);
    // Three boxes of 6.6 mm from Y + 37.8 end at Y + 57.6, the next hline.
    k.cashierBoxes(RC, Y + 37.8, R - RC, 6.6, {"( - ) Desconto / Abatimento", "( + ) Mora / Multa / Juros", "( = ) Valor Cobrado"}, arial(9));
    k.hline(0, R, Y + 57.6);
    k.caption(0.8, Y + 57.8, 20, QStringLiteral("Pagador"));
    k.field(0.8, Y + 60.1, RC - 1.6, 3.4, F::SacadoNome, arial(8.25));
    k.memo(0.8, Y + 63.4, RC - 1.6, 2.9, F::SacadoEndereco, arial(6.75));
    k.box(RC, Y + 57.6, R - RC, 8.8, QStringLiteral("CPF / CNPJ"), Value::of(F::SacadoDocumento), arial(9), Alignment::Right);
    k.hline(0, R, Y + 66.4);
    k.caption(0.8, Y + 66.6, 18, QStringLiteral("Beneficiário"));
    k.caption(0.8, Y + 69, 18, QStringLiteral("Final:"));
    k.field(18, Y + 66.6, RC - 18.8, 3.2, F::AvalistaLinha, arial(8.25));
    k.field(18, Y + 69.6, RC - 18.8, 2.8, F::AvalistaEndereco, arial(6.75));
    k.box(RC, Y + 66.4, R - RC, 6.2, QStringLiteral("Código de Baixa"), Value::none(), arial(9));
    k.hline(0, R, Y + 72.6);
    // The barcode keeps its natural size: the width follows the code.
    Component& bars = k.barcode(0, Y + 73.4, 114.3, 12, F::CodigoBarras);
    // Fixes each narrow module at 0.254 mm instead of stretching the bars to the 114.3 mm given.
    bars.moduleWidth = 0.254;
    // Runs from RC - 30 = 120 for 79 mm, so it ends at 199, inside R.
    k.caption(RC - 30, Y + 73, R - RC + 29, QStringLiteral("Autenticação Mecânica - Ficha de Compensação"));
}

} // namespace

// Builds the 80 × 270 page turned landscape with one 77 mm detail band. The stub is drawn first,
// then the dotted divider at 44.7 (the stub's right edge), then the compensation section. The
// label drawn next is 2.7 mm wide, which matches the stub's left offset.
ReportLayout layoutTermica(const LayoutOptions& o)
{
    ReportLayout l = titleLayout("LayoutTermica", PageSetup::custom(80, 270));
    l.page.orientation = PageSetup::Orientation::Landscape;
    Band& band = l.addBand(BandKind::Detail, 77, QStringLiteral("RLBandTermica"));
    Kit k(band, QStringLiteral("termica"));
    thermalStub(k);
    k.vline(44.7, 0, 77, LineStyle::Dotted);
    thermalCompensation(k);
    // The software house, turned along the page's left edge, outside the band.
    Band& edge = l.addBand(BandKind::Background, 1, QStringLiteral("RLSoftwareHouse"));
    // Kit is a temporary here; label returns the new component, whose rotation is set in the same
    // expression.
    Kit(edge, QStringLiteral("borda")).label(0, 0, 2.7, 76, o.softwareHouse, arial(6.75)).rotation = 90;
    return l;
}

ReportLayout layoutCarneA5(const LayoutOptions& o)
{
    // A5 is 148 × 210, turned landscape. The 134.9 mm band holds the receipt (0 to 47.6) and the
    // compensation section, whose barcode ends at 49 + 73.4 + 12 = 134.4.
    ReportLayout l = titleLayout("LayoutCarneA5", PageSetup::custom(148, 210));
    l.page.orientation = PageSetup::Orientation::Landscape;
    Band& band = l.addBand(BandKind::Detail, 134.9, QStringLiteral("RLBandCarneA5"));
    Kit k(band, QStringLiteral("a5"));
    a5Receipt(k, o);
    a5Compensation(k);
    return l;
}

} // namespace zedmar::boletoprint

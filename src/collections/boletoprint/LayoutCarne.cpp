// The carnê (three titles per A4 page, stub and compensation section) and the receipt on top
// (two titles per page, a receipt with delivery data over the compensation section).

#include "collections/boletoprint/BoletoFields.h"
#include "collections/boletoprint/LayoutKit.h"
#include "collections/boletoprint/Layouts.h"

namespace zedmar::boletoprint {

using namespace print;

namespace {

// Right edge, in mm, of every row of both layouts; rules and right-hand boxes end here.
constexpr double R = 203.0;

void carneStub(Kit& k, const LayoutOptions& o)
{
    // Width of the stub; boletoCarne draws the dotted separator at the same x, and the
    // compensation section starts 1 mm to its right.
    constexpr double W = 37;
    k.image(0, 0.5, W, 11, F::LogoBanco, true);
    k.hline(0, W, 12);
    k.box(0, 12, 19, 6, QStringLiteral("Parcela"), Value::none(), arial(6.75));
    k.field(0.8, 14.4, 9, 3.4, F::Parcela, arial(6.75));
    k.field(9.8, 14.4, 8.4, 3.4, F::ParcelaTotal, arial(6.75));
    // VencimentoSempre makes a title without a due date print 30/12/1899 rather than leave the box
    // blank.
    k.box(19, 12, W - 19, 6, QStringLiteral("Vencimento"), Value::of(F::VencimentoSempre), arial(8.25, true), Alignment::Right);
    k.hline(0, W, 18);
    k.box(0, 18, W, 6, QStringLiteral("Agência / Código Beneficiário"), Value::of(F::AgenciaCodigo), arial(8.25), Alignment::Right);
    k.hline(0, W, 24);
    k.box(0, 24, 15, 6, QStringLiteral("Espécie"), Value::fixed(QStringLiteral("R$")), arial(8.25));
    k.box(15, 24, W - 15, 6, QStringLiteral("Quantidade"), Value::none(), arial(8.25));
    k.hline(0, W, 30);
    k.box(0, 30, W, 6, QStringLiteral("( = ) Valor do Documento"), Value::of(F::ValorDocumentoSempre), arial(8.25, true), Alignment::Right);
    k.hline(0, W, 36);
    // Three boxes of 6 mm starting at y 36 fill down to 54, where the next rule is drawn.
    k.cashierBoxes(0, 36, W, 6, {"( - ) Desconto / Abatimento", "( + ) Mora / Multa", "( = ) Valor Cobrado"}, arial(8.25));
    k.hline(0, W, 54);
    k.box(0, 54, W, 6, QStringLiteral("Número Documento"), Value::of(F::NumeroDocumento), arial(6.75), Alignment::Right);
    k.hline(0, W, 60);
    k.box(0, 60, W, 6, QStringLiteral("Nosso Número"), Value::of(F::NossoNumero), arial(6.75), Alignment::Right);
    k.hline(0, W, 66);
    // Four lines of 6 points: the beneficiary's document is on the last one.
    k.memo(0.5, 66.1, W - 1, 10.4, F::CedenteCarne, arial(6)).verticalAlignment = VerticalAlignment::Center;
    k.memo(0.5, 76.5, W - 1, 2.5, F::SacadoCarne, arial(6));
    k.field(0.5, 78.9, W - 1, 2.5, F::SacadoDocumentoCarne, arial(6));
    k.memo(0.5, 81.3, W - 1, 4.5, F::Orientacoes, arial(5.25));
    k.label(0.5, 85.8, W - 1, 2.1, QStringLiteral("Recibo do Pagador"), arial(5.25));
    k.label(0.5, 87.8, W - 1, 2.1, QStringLiteral("Autenticar no Verso"), arial(5.25));
    k.label(0.5, 88.2, W - 1, 2.6, o.softwareHouse, arial(6), Alignment::Right);
}

void carneCompensation(Kit& k, const LayoutOptions& o)
{
    // X is where the section starts, past the stub; RC is the left edge of the right-hand column
    // of boxes, from the due date down, so every left-hand row spans X to RC.
    constexpr double X = 38, RC = 162;
    k.image(X, 0, 27, 11, F::LogoBanco, true);
    k.vline(X + 27, 2, 11);
    k.vline(X + 47, 2, 11);
    // Bottom alignment sets the bank number on the header's base line, level with the digitable
    // line beside it.
    k.field(X + 27, 0, 20, 11, F::BancoNumero, arial(18, true), Alignment::Center).verticalAlignment = VerticalAlignment::Bottom;
    k.field(X + 48, 2, R - X - 48, 9, F::LinhaDigitavel, arial(11.25), Alignment::Right).verticalAlignment = VerticalAlignment::Bottom;
    k.hline(X, R, 11);
    // Row 2.
    k.caption(X + 0.8, 11.2, RC - X - 1.6, QStringLiteral("Local de Pagamento"));
    k.memo(X + 0.8, 13.6, RC - X - 1.6, 5.2, F::LocalPagamento, arial(8.25));
    k.box(RC, 11, R - RC, 8, QStringLiteral("Vencimento"), Value::of(F::VencimentoSempre), arial(8.25, true), Alignment::Right);
    k.hline(X, R, 19);
    // Row 3.
    k.caption(X + 0.8, 19.2, RC - X - 1.6, QStringLiteral("Beneficiário"));
    k.field(X + 0.8, 21.6, RC - X - 1.6, 3, F::Cedente, arial(6.75));
    k.field(X + 0.8, 24.4, RC - X - 1.6, 3, F::CedenteEnderecoEspacos, arial(6.75));
    k.box(RC, 19, R - RC, 8, QStringLiteral("Agência / Código Beneficiario"), Value::of(F::AgenciaCodigo), arial(8.25), Alignment::Right);
    k.hline(X, R, 27);
    // Row 4.
    const double x4[] = {X, X + 24, X + 54, X + 72, X + 86, RC};
    const char* c4[] = {"Data do Documento", "Número do Documento", "Espécie Doc.", "Aceite", "Data do Processamento"};
    const char* f4[] = {F::DataDocumento, F::NumeroDocumento, F::EspecieDoc, F::Aceite, F::DataProcessamento};
    for (int i = 0; i < 5; ++i)
        k.box(x4[i], 27, x4[i + 1] - x4[i], 6, QString::fromUtf8(c4[i]), Value::of(f4[i]), arial(8.25), Alignment::Center);
    k.box(RC, 27, R - RC, 6, QStringLiteral("Nosso Número"), Value::of(F::NossoNumero), arial(8.25), Alignment::Right);
    k.hline(X, R, 33);
    // Row 5.
    k.box(X, 33, o.cip ? 16 : 24, 6, QStringLiteral("Uso do Banco"), Value::none(), arial(8.25));
    if (o.cip)
        k.box(X + 16, 33, 8, 6, QStringLiteral("CIP"), Value::of(F::Cip), arial(8.25), Alignment::Center);
    k.box(X + 24, 33, 16, 6, QStringLiteral("Carteira"), Value::of(F::Carteira), arial(8.25), Alignment::Center);
    k.box(X + 40, 33, 14, 6, QStringLiteral("Espécie"), Value::fixed(QStringLiteral("R$")), arial(8.25), Alignment::Center);
    k.box(X + 54, 33, 32, 6, QStringLiteral("Quantidade"), Value::none(), arial(8.25));
    // The "x" sits at the right end of the Quantidade box, which ends at X+86, where the Valor box
    // begins.
    k.label(X + 83.5, 35, 2.5, 3, QStringLiteral("x"), arial(6));
    k.box(X + 86, 33, RC - X - 86, 6, QStringLiteral("Valor"), Value::none(), arial(8.25));
    k.box(RC, 33, R - RC, 6, QStringLiteral("( = ) Valor do Documento"), Value::of(F::ValorDocumentoSempre), arial(8.25, true), Alignment::Right);
    k.hline(X, R, 39);
    // Row 6.
    k.caption(X + 0.8, 39.2, RC - X - 1.6, QStringLiteral("Instruções (Texto de responsabilidade do beneficiário.)"));
    // The memo is RC − X − 23 = 101 mm wide and ends at x 139.8, clear of the QR code, which runs
    // from RC − 20.5 = 141.5 to 159.5, short of the right column.
    k.memo(X + 0.8, 41.6, RC - X - 23, 17, F::Instrucoes, arial(6));
    k.qrCode(RC - 20.5, 40.5, 18, F::PixEmv);
    // Three boxes of 20/3 mm starting at y 39 end at 59, on the next rule.
    k.cashierBoxes(RC, 39, R - RC, 20.0 / 3, {"( - ) Desconto / Abatimento", "( + ) Mora / Multa", "( = ) Valor Cobrado"}, arial(8.25));
    k.hline(X, R, 59);
    // Row 7.
    k.caption(X + 0.8, 59.2, 12, QStringLiteral("Pagador"));
    k.field(X + 0.8, 61.4, RC - X - 1.6, 3, F::SacadoNome, arial(6.75));
    k.field(X + 0.8, 64.2, RC - X - 1.6, 3, F::SacadoEnderecoCarne, arial(6.75));
    k.box(RC, 59, R - RC, 8, QStringLiteral("CPF / CNPJ do Sacado"), Value::of(F::SacadoDocumento), arial(8.25), Alignment::Right);
    k.hline(X, R, 67);
    // Row 8.
    k.caption(X + 0.8, 67.2, 30, QStringLiteral("Beneficiário Final:"));
    k.memo(X + 0.8, 69.4, RC - X - 1.6, 5.4, F::AvalistaCarne, arial(6));
    k.box(RC, 67, R - RC, 8, QStringLiteral("Código de Baixa"), Value::none(), arial(8.25));
    k.hline(X, R, 75);
    // Row 9.
    k.barcode(X, 76.5, 114.3, 12.7, F::CodigoBarras);
    // These captions start 8 mm left of RC, so they run from x 154 to 202, just past the barcode's
    // end at X + 114.3 = 152.3.
    k.caption(RC - 8, 75.3, R - RC + 7, QStringLiteral("Autenticação Mecânica"));
    k.caption(RC - 8, 77.9, R - RC + 7, QStringLiteral("Ficha de Compensação"), 6, true);
}

void reciboTopoReceipt(Kit& k, const LayoutOptions& o)
{
    k.bankHeader(0, 47, 27, 9, 21.75, R);
    k.label(120, 0, R - 120, 3.3, QStringLiteral("Recibo do pagador"), arial(8.25), Alignment::Right);
    // The digitable line shrinks to fit its 128 mm box instead of being cut.
    k.field(75, 3.3, R - 75, 5.6, F::LinhaDigitavel, arial(11.25), Alignment::Right).shrinkToFit = true;
    // L splits the receipt: the title's data on the left up to 120 mm, the delivery-failure
    // reasons from 120 to R.
    constexpr double L = 120;
    k.box(0, 9, 85, 8, QStringLiteral("Beneficiário"), Value::of(F::Cedente), arial(8));
    k.box(85, 9, L - 85, 8, QStringLiteral("Agencia / Codigo Beneficiário"), Value::of(F::AgenciaCodigo), arial(8));
    k.hline(0, L, 17);
    k.box(0, 17, 85, 8, QStringLiteral("Pagador"), Value::of(F::SacadoNome), arial(8, true));
    k.box(85, 17, L - 85, 8, QStringLiteral("Nosso Número"), Value::of(F::NossoNumero), arial(8));
    k.hline(0, L, 25);
    k.box(0, 25, 20, 8, QStringLiteral("Vencimento"), Value::of(F::VencimentoSempre), arial(8, true));
    k.box(20, 25, 20, 8, QStringLiteral("Para uso do banco"), Value::none(), arial(8));
    k.box(40, 25, 32, 8, QStringLiteral("Número do Documento"), Value::of(F::NumeroDocumento), arial(8, true));
    k.box(72, 25, 15, 8, QStringLiteral("Espécie"), Value::of(F::EspecieDoc), arial(8, true));
    k.box(87, 25, L - 87, 8, QStringLiteral("Valor do Documento"), Value::of(F::ValorDocumentoSempre), arial(8, true), Alignment::Right);
    k.hline(0, L, 33);
    k.vline(L, 9, 41);
    k.caption(L + 0.8, 9.3, R - L - 1.6, QStringLiteral("Motivo de não entrega. (Para uso da empresa entregadora)"), 6, true);
    // The delivery boxes share the right column's width by three: (203 − 120 − 1.6) / 3 ≈ 27.1 mm
    // each.
    k.tickBoxes(L + 0.8, 12.6, 3, (R - L - 1.6) / 3, 3.6);
    k.memo(L + 0.8, 24, R - L - 1.6, 8.6, F::Orientacoes, arial(6), Alignment::Center);
    k.caption(0.8, 33.3, 39, QStringLiteral("Recebemos o Título / Ausente"));
    k.caption(0.8, 36.3, 39, QStringLiteral("com as caracteristícas acima"), 6, true);
    k.box(40, 33, 25, 8, QStringLiteral("Data"), Value::none(), arial(8));
    k.box(65, 33, L - 65, 8, QStringLiteral("Assinatura"), Value::none(), arial(8));
    k.label(L + 0.8, 37.6, R - L - 1.6, 2.8, o.softwareHouse, arial(6), Alignment::Right);
    // The receipt ends with a rule at 41 and a cut line just under it; the compensation section
    // below begins at 46.
    k.hline(0, R, 41);
    k.cutLine(0, R, 41.8, true);
}

void reciboTopoCompensation(Kit& k, const LayoutOptions& o)
{
    // Y moves the whole section below the receipt; RC = 155 makes the right column 48 mm wide,
    // against the carnê's 41.
    constexpr double Y = 46, RC = 155;
    k.bankHeader(Y, 47, 27, 9, 21.75, R);
    k.field(75, Y + 1, R - 75, 8, F::LinhaDigitavel, arial(11.25), Alignment::Right).verticalAlignment = VerticalAlignment::Bottom;
    // Row 2.
    k.caption(0.8, Y + 9.2, RC - 1.6, QStringLiteral("Local de Pagamento"));
    k.memo(0.8, Y + 11.6, RC - 1.6, 5.2, F::LocalPagamento, arial(8));
    k.box(RC, Y + 9, R - RC, 8, QStringLiteral("Vencimento"), Value::of(F::VencimentoSempre), arial(9, true), Alignment::Right);
    k.hline(0, R, Y + 17);
    // Row 3.
    k.label(0.8, Y + 17.1, RC - 1.6, 2.9, QStringLiteral("Beneficiário"), arial(6.75));
    k.field(0.8, Y + 19.8, RC - 1.6, 3, F::Cedente, arial(7));
    k.memo(0.8, Y + 22.6, RC - 1.6, 3, F::CedenteEnderecoEspacos, arial(7));
    k.box(RC, Y + 17, R - RC, 9, QStringLiteral("Agência / Código Beneficiário"), Value::of(F::AgenciaCodigo), arial(9), Alignment::Right);
    k.hline(0, R, Y + 26);
    // Row 4.
    const double x4[] = {0, 30, 62, 82, 100, RC};
    const char* c4[] = {"Data do Documento", "Número do Documento", "Espécie Doc.", "Aceite", "Data do Processamento"};
    // Unlike the carnê, this prints the processing date as stored (DataProcessamentoTitulo) rather
    // than DataProcessamento, which falls back to today.
    const char* f4[] = {F::DataDocumento, F::NumeroDocumento, F::EspecieDoc, F::Aceite, F::DataProcessamentoTitulo};
    for (int i = 0; i < 5; ++i)
        k.box(x4[i], Y + 26, x4[i + 1] - x4[i], 6.5, QString::fromUtf8(c4[i]), Value::of(f4[i]), arial(9), Alignment::Center);
    k.box(RC, Y + 26, R - RC, 6.5, QStringLiteral("Nosso Número"), Value::of(F::NossoNumero), arial(9), Alignment::Right);
    k.hline(0, R, Y + 32.5);
    // Row 5.
    k.box(0, Y + 32.5, o.cip ? 20 : 30, 6.5, QStringLiteral("Uso do Banco"), Value::none(), arial(9));
    if (o.cip)
        k.box(20, Y + 32.5, 10, 6.5, QStringLiteral("CIP"), Value::of(F::Cip), arial(9), Alignment::Center);
    // Carteira and Espécie come from the title here (CarteiraModalidade, Especie), where the carnê
    // prints Carteira and a fixed R$.
    k.box(30, Y + 32.5, 18, 6.5, QStringLiteral("Carteira"), Value::of(F::CarteiraModalidade), arial(9), Alignment::Center);
    k.box(48, Y + 32.5, 14, 6.5, QStringLiteral("Espécie"), Value::of(F::Especie), arial(9), Alignment::Center);
    k.box(62, Y + 32.5, 38, 6.5, QStringLiteral("Quantidade"), Value::none(), arial(9));
    k.box(100, Y + 32.5, RC - 100, 6.5, QStringLiteral("Valor"), Value::none(), arial(9));
    k.box(RC, Y + 32.5, R - RC, 6.5, QStringLiteral("( = ) Valor do Documento"), Value::of(F::ValorDocumentoSempre), arial(9, true), Alignment::Right);
    k.hline(0, R, Y + 39);
    // Row 6.
    k.caption(0.8, Y + 39.2, RC - 1.6, QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)"));
    k.memo(0.8, Y + 41.8, RC - 22, 19.5, F::Instrucoes, arial(6.75));
    k.qrCode(RC - 19, Y + 42, 17, F::PixEmv);
    k.cashierBoxes(RC, Y + 39, R - RC, 7.5, {"( - ) Desconto / Abatimento", "( + ) Juros / Multa", "( = ) Valor Cobrado"}, arial(9));
    k.hline(0, R, Y + 61.5);
    // Row 7.
    k.caption(0.8, Y + 61.7, 20, QStringLiteral("Pagador"));
    k.field(0.8, Y + 64, RC - 1.6, 3.4, F::SacadoNome, arial(8));
    k.memo(0.8, Y + 67.3, RC - 1.6, 6.2, F::SacadoEnderecoRecibo, arial(7));
    k.box(RC, Y + 61.5, R - RC, 6.5, QStringLiteral("CPF / CNPJ"), Value::of(F::SacadoDocumento), arial(8), Alignment::Right);
    // This rule spans only the right column, splitting CPF / CNPJ from Código de Baixa while the
    // payer's address memo runs on down the left.
    k.hline(RC, R, Y + 68);
    k.box(RC, Y + 68, R - RC, 5.5, QStringLiteral("Código de Baixa"), Value::none(), arial(8));
    k.hline(0, R, Y + 73.5);
    // Row 8.
    k.caption(0.8, Y + 73.7, 22, QStringLiteral("Beneficiário Final:"));
    // The guarantor's name starts at x 22, after the caption, and takes a single line, where the
    // carnê gives it a memo.
    k.field(22, Y + 73.6, RC - 22.8, 3.2, F::AvalistaNome, arial(8));
    k.hline(0, R, Y + 77);
    // Row 9.
    k.barcode(5 * 25.4 / 96, Y + 77.5, 114.3, 12, F::CodigoBarras);
    k.caption(RC - 25, Y + 77.2, R - RC + 24, QStringLiteral("Autenticação Mecânica - Ficha de Compensação"));
}

} // namespace

ReportLayout boletoCarne(const LayoutOptions& o)
{
    // One detail band per title, 94.7 mm high: stub and compensation section side by side, closed
    // by the cut line at 91.
    ReportLayout l = titleLayout("BoletoCarne", PageSetup::a4());
    Band& band = l.addBand(BandKind::Detail, 94.7, QStringLiteral("RLBandCarne"));
    Kit k(band, QStringLiteral("carne"));
    carneStub(k, o);
    k.vline(37, 0, 90, LineStyle::Dotted);
    carneCompensation(k, o);
    k.cutLine(0, R, 91, true);
    return l;
}

ReportLayout boletoReciboTopo(const LayoutOptions& o)
{
    ReportLayout l = titleLayout("BoletoReciboTopo", PageSetup::a4());
    // Margins are set before the cut band below, which reads marginTop; changing them afterwards
    // would move the cut away from 141.3 mm.
    l.page.setMarginsMm(4, 5, 3, 5);
    Band& band = l.addBand(BandKind::Detail, 137.3, QStringLiteral("RLBandReciboTopo"));
    Kit k(band, QStringLiteral("topo"));
    reciboTopoReceipt(k, o);
    reciboTopoCompensation(k, o);
    // A blank 4.2 mm band after each title, so a title and its gap take 137.3 + 4.2 = 141.5 mm.
    l.addBand(BandKind::Detail, 4.2, QStringLiteral("RLBandEspaco"));
    // Between the two titles of a page, 141.3 mm from the top of the paper.
    Band& cut = l.addBand(BandKind::Background, 1, QStringLiteral("RLCorte"));
    Kit(cut, QStringLiteral("corte")).cutLine(0, R, 141.3 - l.page.marginTop, true);
    return l;
}

} // namespace zedmar::boletoprint

// The standard A4 layout: payer's receipt over the compensation section, one title per page,
// with the delivery receipts or the PIX block above them when the layout asks for them.

#include "collections/boletoprint/BoletoFields.h"
#include "collections/boletoprint/LayoutKit.h"
#include "collections/boletoprint/Layouts.h"

namespace zedmar::boletoprint {

using namespace print;

namespace {

// Builds the standard layout as five detail bands in print order: the second delivery receipt, the
// PIX block, the delivery receipt, the payer's receipt and the compensation section. Each of the
// first three is visible only for its own layOut value. The receipt and the compensation section
// both call grid for rows 2 to 6. grid's compensation flag shifts column edges and captions, and
// its qrCode flag adds the PIX code beside the instructions. Each section then adds its own bank
// header, payer, guarantor and bottom row. RC is the left edge of the value column, and RCW is its
// 51.1 mm width.
constexpr double R = 203.0;  // right edge of the bands
constexpr double RC = 151.9; // the right column, values right-aligned
constexpr double RCW = R - RC;

/// Rows 2 to 6 of the receipt and of the compensation section: payment place, beneficiary,
/// document boxes, the carteira row, the instructions with the cashier's boxes.
void grid(Kit& k, bool compensation, const LayoutOptions& o, bool qrCode)
{
    // Row 2: payment place.
    k.box(0, 12, RC, 9, QStringLiteral("Local de Pagamento"), Value::none(), arial(6.75));
    // The box above has no value and draws only its caption. This memo carries the text, 6.4 high
    // inside the 9 mm row.
    k.memo(0.8, 14.4, RC - 1.6, 6.4, F::LocalPagamento, arial(6.75));
    k.box(RC, 12, RCW, 9, QStringLiteral("Vencimento"), Value::of(F::Vencimento), arial(9, true), Alignment::Right);
    k.hline(0, R, 21);
    // Row 3: beneficiary.
    k.caption(0.8, 21.2, RC - 1.6, QStringLiteral("Beneficiário"));
    k.field(0.8, 23.6, RC - 1.6, 3, F::Cedente, arial(6.75));
    k.memo(0.8, 26.6, RC - 1.6, 3.2, F::CedenteEndereco, arial(6.75));
    k.box(RC, 21, RCW, 9, QStringLiteral("Agência / Código Beneficiário"), Value::of(F::AgenciaCodigo), arial(9), Alignment::Right);
    k.hline(0, R, 30);
    // Row 4: the document.
    const double x4[] = {0, compensation ? 33.6 : 32.5, compensation ? 66.6 : 65.6, compensation ? 85.9 : 84.1,
                         compensation ? 105.5 : 104.5, RC};
    // The captions differ only in accents: the compensation section prints the accented forms, and
    // the receipt prints them without.
    const QString captions4[] = {QStringLiteral("Data do Documento"),
                                 compensation ? QStringLiteral("Número do Documento") : QStringLiteral("Numero do Documento"),
                                 compensation ? QStringLiteral("Espécie Doc.") : QStringLiteral("Especie Doc."), QStringLiteral("Aceite"),
                                 QStringLiteral("Data do Processamento")};
    const char* fields4[] = {F::DataDocumento, F::NumeroDocumento, F::EspecieDoc, F::Aceite, F::DataProcessamento};
    for (int i = 0; i < 5; ++i)
        k.box(x4[i], 30, x4[i + 1] - x4[i], 7, captions4[i], Value::of(fields4[i]), arial(9), Alignment::Center);
    k.box(RC, 30, RCW, 7, QStringLiteral("Nosso Número"), Value::of(F::NossoNumero), arial(9), Alignment::Right);
    k.hline(0, R, 37);
    // Row 5: bank use, carteira, currency.
    if (compensation) {
        // With CIP, Uso do Banco shrinks to 25.1 and CIP fills 25.1 to 33.6, so Carteira starts at
        // 33.6 either way.
        const double usoBancoWidth = o.cip ? 25.1 : 33.6;
        k.box(0, 37, usoBancoWidth, 7, QStringLiteral("Uso do Banco"), Value::of(F::UsoBanco), arial(9), Alignment::Center);
        if (o.cip)
            k.box(25.1, 37, 8.5, 7, QStringLiteral("CIP"), Value::of(F::Cip), arial(9), Alignment::Center);
        k.box(33.6, 37, 16.6, 7, QStringLiteral("Carteira"), Value::of(F::Carteira), arial(9), Alignment::Center);
        k.box(50.2, 37, 16.4, 7, QStringLiteral("Espécie Moeda"), Value::of(F::Especie), arial(9), Alignment::Center);
        k.box(66.6, 37, 38.9, 7, QStringLiteral("Quantidade"), Value::none(), arial(9));
        k.box(105.5, 37, RC - 105.5, 7, QStringLiteral("Valor"), Value::none(), arial(9));
    } else {
        k.box(0, 37, 32.5, 7, QStringLiteral("Uso do Banco"), Value::of(F::UsoBanco), arial(9), Alignment::Center);
        k.box(32.5, 37, 16.1, 7, QStringLiteral("Carteira"), Value::of(F::Carteira), arial(9), Alignment::Center);
        k.box(48.6, 37, 17, 7, QStringLiteral("Especie"), Value::of(F::Especie), arial(9), Alignment::Center);
        k.box(65.6, 37, 38.9, 7, QStringLiteral("Quantidade"), Value::none(), arial(9));
        k.box(104.5, 37, RC - 104.5, 7, QStringLiteral("Valor"), Value::none(), arial(9));
    }
    k.box(RC, 37, RCW, 7, QStringLiteral("( = ) Valor do Documento"), Value::of(F::ValorDocumento), arial(9, true), Alignment::Right);
    k.hline(0, R, 44);
    // Row 6: instructions, the cashier's boxes.
    k.caption(0.8, 44.2, RC - 1.6, QStringLiteral("Instruções (Texto de responsabilidade do beneficiário.)"));
    // In the compensation section the memo is 120 wide, ending at 120.8, and the QR code fills
    // 123.3 to 147.3, clear of RC at 151.9. The receipt always passes qrCode false and uses 148.
    k.memo(0.8, 47, compensation ? 120 : 148, 25, F::Instrucoes, courier(6.75));
    if (qrCode)
        k.qrCode(123.3, 47.5, 24, F::PixEmv);
    // Five 6 mm boxes from 44 end at 74, the rule drawn after them.
    k.cashierBoxes(RC, 44, RCW, 6,
                   {"( - ) Desconto", "( - ) Outras Deducoes / Abatimento", "( + ) Mora / Multa / Juros", "( + ) Outros Acrescimos",
                    "( = ) Valor Cobrado"},
                   arial(9));
    k.hline(0, R, 74);
}

void payerReceipt(Band& band, const LayoutOptions& o)
{
    Kit k(band, QStringLiteral("recibo"));
    k.bankHeader(0, 47, 27, 12, 22.5, R);
    k.label(74, 2, R - 74, 9.5, QStringLiteral("Recibo do Pagador"), arial(12), Alignment::Right).verticalAlignment = VerticalAlignment::Bottom;
    grid(k, false, o, false);
    // Row 7: payer.
    k.label(0.8, 74.4, 13, 3.8, QStringLiteral("Pagador:"), arial(8.25));
    k.field(13.5, 74.4, RC - 14.3, 3.8, F::SacadoNome, arial(8.25));
    k.memo(0.8, 78.6, RC - 1.6, 7.6, F::SacadoEndereco, arial(6.75));
    k.box(RC, 74, RCW, 13, QStringLiteral("CPF / CNPJ"), Value::of(F::SacadoDocumento), arial(9), Alignment::Right);
    k.hline(0, R, 87);
    // Row 8: guarantor.
    k.label(0.8, 87.3, 19, 3.8, QStringLiteral("Beneficiário"), arial(8.25));
    k.label(0.8, 91, 19, 3.8, QStringLiteral("Final:"), arial(8.25));
    k.field(20, 87.3, RC - 20.8, 3.8, F::AvalistaLinha, arial(8.25));
    k.field(20, 91.3, RC - 20.8, 3, F::AvalistaEndereco, arial(6.75));
    k.box(RC, 87, RCW, 10, QStringLiteral("Código de Baixa"), Value::none(), arial(9));
    k.hline(0, R, 97);
    // Row 9: the bank's orientation, authentication, software house, cut line.
    k.memo(0.8, 97.4, 127, 9.6, F::Orientacoes, arial(6), Alignment::Center);
    // The orientation memo is always added. Only the divider line before the authentication
    // caption depends on the option.
    if (o.orientations)
        k.vline(129, 97, 107);
    k.caption(131, 97.4, R - 131.8, QStringLiteral("Autenticação Mecânica"));
    k.label(0.8, 107.2, 150, 2.8, o.softwareHouse, arial(6));
    // The cut line at 111.2 sits just inside the 112.4 mm band.
    k.cutLine(0, R, 111.2, true);
}

void compensationSection(Band& band, const LayoutOptions& o)
{
    Kit k(band, QStringLiteral("ficha"));
    k.bankHeader(0, 47, 27, 12, 22.5, R);
    k.field(75, 3, R - 75, 9, F::LinhaDigitavel, arial(12.75), Alignment::Right).verticalAlignment = VerticalAlignment::Bottom;
    // components.last() is the digitable-line field just added, because field appends through add.
    k.band().components.last().shrinkToFit = true;
    // With the PIX block the QR code prints there only.
    grid(k, true, o, o.layOut != TZERuBolLayOut::lPadraoPIX);
    // Row 7: payer.
    k.label(0.8, 74.3, 11, 3.2, QStringLiteral("Pagador"), arial(6.75));
    k.field(12, 74.2, RC - 12.8, 3.6, F::SacadoNome, arial(8.25));
    k.memo(0.8, 77.8, RC - 1.6, 6.8, F::SacadoEndereco, arial(6.75));
    k.box(RC, 74, RCW, 11, QStringLiteral("CPF / CNPJ"), Value::of(F::SacadoDocumento), arial(9), Alignment::Right);
    k.hline(0, R, 85);
    // Row 8: guarantor.
    k.label(0.8, 85.2, 19, 3.4, QStringLiteral("Beneficiário"), arial(6.75));
    k.label(0.8, 88.6, 19, 3.4, QStringLiteral("Final:"), arial(6.75));
    k.field(20, 85.2, RC - 20.8, 3.8, F::AvalistaLinha, arial(8.25));
    k.field(20, 89.2, RC - 20.8, 3, F::AvalistaEndereco, arial(6.75));
    k.box(RC, 85, RCW, 8, QStringLiteral("Código de Baixa"), Value::none(), arial(9));
    k.hline(0, R, 93);
    // Row 9: barcode, with the inner left margin of five pixels at 96 dpi.
    k.barcode(5 * 25.4 / 96, 94, 114.3, 15.3, F::CodigoBarras);
    k.caption(118, 93.3, R - 118.8, QStringLiteral("Autenticação Mecânica - Ficha de Compensação"));
}

// Draws the first delivery receipt. A left part up to L holds the beneficiary, payer, amounts, the
// receipt statement with signature boxes, and the payment place. A column on the right holds the
// non-delivery reasons. The company logo sits at the top right.
void deliveryReceipt(Band& band)
{
    Kit k(band, QStringLiteral("entrega"));
    k.bankHeader(0, 47, 27, 10, 18, R);
    // The width is R - 75 - 35 = 93, which stops 2 mm before the company logo at R - 33.
    k.label(75, 1, R - 75 - 35, 8.5, QStringLiteral("Comprovante de Entrega"), arial(12)).verticalAlignment = VerticalAlignment::Bottom;
    k.image(R - 33, 0, 33, 10, F::LogoEmpresa, true);
    constexpr double L = 118; // the left part's right edge
    k.box(0, 10, 75, 8, QStringLiteral("Beneficiário"), Value::of(F::Cedente), arial(6.75));
    k.box(75, 10, L - 75, 8, QStringLiteral("Agencia / Codigo Beneficiário"), Value::of(F::AgenciaCodigo), arial(8));
    k.hline(0, L, 18);
    k.box(0, 18, 75, 8, QStringLiteral("Pagador"), Value::of(F::SacadoNome), arial(6.75, true));
    k.box(75, 18, L - 75, 8, QStringLiteral("Nosso Número"), Value::of(F::NossoNumero), arial(8));
    k.hline(0, L, 26);
    k.box(0, 26, 25, 8, QStringLiteral("Vencimento"), Value::of(F::VencimentoSempre), arial(8, true));
    k.box(25, 26, 35, 8, QStringLiteral("Número do Documento"), Value::of(F::NumeroDocumento), arial(8, true));
    // Value::fixed prints the same "R$" text for every title, with no field behind it.
    k.box(60, 26, 15, 8, QStringLiteral("Espécie"), Value::fixed(QStringLiteral("R$")), arial(8, true));
    k.box(75, 26, L - 75, 8, QStringLiteral("Valor do Documento"), Value::of(F::ValorDocumentoSempre), arial(8, true), Alignment::Right);
    k.hline(0, L, 34);
    k.caption(0.8, 34.4, 39, QStringLiteral("Recebemos o Titulo "), 6, true);
    k.caption(0.8, 37.2, 39, QStringLiteral("com as características acima"), 6, true);
    k.box(40, 34, 18, 10, QStringLiteral("Data"), Value::none(), arial(8));
    k.box(58, 34, 30, 10, QStringLiteral("Assinatura"), Value::none(), arial(8));
    k.box(88, 34, 12, 10, QStringLiteral("Data"), Value::none(), arial(8));
    k.box(100, 34, L - 100, 10, QStringLiteral("Assinatura"), Value::none(), arial(8));
    k.hline(0, L, 44);
    k.box(0, 44, 88, 8, QStringLiteral("Local de Pagamento"), Value::of(F::LocalPagamento), arial(6.75, true));
    k.box(88, 44, L - 88, 8, QStringLiteral("Data do Processamento"), Value::of(F::DataProcessamento), arial(8, true));
    // This line separates the reasons column from the left part over all its rows, from 10 to 52.
    k.vline(L, 10, 52);
    k.caption(L + 0.8, 10.4, R - L - 1.6, QStringLiteral("Motivo de nao entrega. (Para uso da empresa entregadora)"), 6, true);
    // Three columns of (203 - 118 - 1.6) / 3 ≈ 27.8 mm each, with 3 rows of 4.5 mm from y 15, hold
    // the nine reasons.
    k.tickBoxes(L + 0.8, 15, 3, (R - L - 1.6) / 3, 4.5);
    k.hline(0, R, 52);
    k.cutLine(0, R, 53.2, true);
}

void secondDeliveryReceipt(Band& band)
{
    // The trailing underscore makes the names read entrega2_1, entrega2_2 and so on, so they stay
    // distinct from the first receipt's entrega names.
    Kit k(band, QStringLiteral("entrega2_"));
    k.bankHeader(0, 47, 27, 10, 18, R);
    k.label(75, 0.4, R - 75, 3.6, QStringLiteral("Comprovante de Entrega"), arial(8.25), Alignment::Right);
    // shrinkToFit is set on the returned reference, so a long digitable line is meant to fit the 6
    // mm box.
    k.field(75, 4, R - 75, 6, F::LinhaDigitavel, arial(12), Alignment::Right).shrinkToFit = true;
    constexpr double M = 62, RR = 140; // middle part, right column
    k.caption(0.8, 10.2, M - 1.6, QStringLiteral("Beneficiário"));
    k.memo(0.8, 12.6, M - 1.6, 10.2, F::CedenteEntrega2, arial(6.75));
    k.hline(0, M, 23);
    k.caption(0.8, 23.2, M - 1.6, QStringLiteral("Pagador"));
    k.memo(0.8, 25.6, M - 1.6, 10.2, F::SacadoEntrega2, arial(6.75));
    k.vline(M, 10, 36);
    k.caption(M + 0.8, 10.3, RR - M - 1.6, QStringLiteral("Motivo de nao entrega. (Para uso da empresa entregadora)"), 6, true);
    // Two columns give 5 rows of 4.3 mm. Each column is (140 - 62 - 1.6) / 2 = 38.2 wide, and the
    // rows end at 35.3, before the rule at 36.
    k.tickBoxes(M + 0.8, 13.8, 2, (RR - M - 1.6) / 2, 4.3);
    k.hline(0, RR, 36);
    // Right column.
    const double h = 43.0 / 7;
    const struct {
        const char* caption;
        Value value;
        bool bold;
    } right[] = {{"Vencimento", Value::of(F::VencimentoSempre), true},
                 {"Nosso Número", Value::of(F::NossoNumero), false},
                 {"Valor do Documento", Value::of(F::ValorDocumentoSempre), true},
                 {"( - ) Desconto / Abatimento", Value::none(), false},
                 {"( + ) Mora / Multa / Juros", Value::none(), false},
                 {"( + ) Outros Acrescimos", Value::none(), false},
                 {"( = ) Valor Cobrado", Value::none(), false}};
    for (int i = 0; i < 7; ++i) {
        k.box(RR, 10 + i * h, R - RR, h, QString::fromUtf8(right[i].caption), right[i].value, arial(6.75, right[i].bold), Alignment::Right);
        // No rule follows the seventh box, because the full-width rule at 53 closes it.
        if (i < 6)
            k.hline(RR, R, 10 + (i + 1) * h);
    }
    // Bottom rows.
    k.box(0, 36, 22, 8.5, QStringLiteral("Data do Documento"), Value::of(F::DataDocumento), arial(6.75, true));
    k.box(22, 36, 28, 8.5, QStringLiteral("Número do Documento"), Value::of(F::NumeroDocumento), arial(6.75, true));
    k.box(50, 36, 12, 8.5, QStringLiteral("Espécie"), Value::fixed(QStringLiteral("R$")), arial(6.75, true));
    k.box(62, 36, 36, 8.5, QStringLiteral("Agencia / Codigo Beneficiário"), Value::of(F::AgenciaCodigo), arial(6.75, true));
    k.box(98, 36, 14, 8.5, QStringLiteral("Data"), Value::none(), arial(6.75));
    k.box(112, 36, RR - 112, 8.5, QStringLiteral("Assinatura"), Value::none(), arial(6.75));
    k.hline(0, RR, 44.5);
    k.caption(0.8, 44.8, 39, QStringLiteral("Recebemos o Titulo "), 6, true);
    k.caption(0.8, 47.6, 39, QStringLiteral("com as características acima"), 6, true);
    k.box(40, 44.5, 18, 8.5, QStringLiteral("Data"), Value::none(), arial(6.75));
    k.box(58, 44.5, 42, 8.5, QStringLiteral("Assinatura"), Value::none(), arial(6.75));
    k.box(100, 44.5, RR - 100, 8.5, QStringLiteral("Data do Processamento"), Value::of(F::DataProcessamento), arial(6.75, true));
    k.hline(0, R, 53);
    k.cutLine(0, R, 53.5, true);
}

// Draws the PIX block: beneficiary name, document and address across the top, the QR code, a
// framed amount to its right, and a caption over a memo that prints the PixEmv text itself. The
// band ends with a dotted cut line without scissors.
void pixBlock(Band& band)
{
    Kit k(band, QStringLiteral("pix"));
    k.field(0.8, 1, 140, 4.6, F::CedenteNomeMaiusculo, arial(9.75, true));
    k.field(140, 1, R - 140.8, 4.6, F::CedenteDocumento, arial(9.75, true), Alignment::Right);
    k.field(0.8, 6.2, R - 1.6, 4, F::CedenteEnderecoCep, arial(8.25));
    // The QR code spans 119.3 to 145.8. The memo of the same field ends at 112.8 to its left, and
    // the amount frame starts at 152.
    k.qrCode(119.3, 12.5, 26.5, F::PixEmv);
    k.frame(152, 16, R - 152.8, 18);
    k.label(152.8, 17, R - 154.4, 4.6, QStringLiteral("Valor do Documento"), arial(9.75, true), Alignment::Center);
    k.field(152.8, 23.5, R - 154.4, 8, F::ValorDocumentoReais, arial(14.25, true), Alignment::Center);
    k.field(0.8, 12.5, 115, 4, F::PixLegenda, arial(8.25, true));
    k.memo(0.8, 17, 112, 30, F::PixEmv, arial(6));
    k.cutLine(0, R, 53.6, false);
}

} // namespace

// This list holds nine reasons, and tickBoxes places them in this order, filling each column top
// to bottom.
QStringList deliveryReasons()
{
    return {QStringLiteral("[   ] Mudou-se"),
            QStringLiteral("[   ] Recusado"),
            QStringLiteral("[   ] Desconhecido"),
            QStringLiteral("[   ] Ausente"),
            QStringLiteral("[   ] Não procurado"),
            QStringLiteral("[   ] Falecido"),
            QStringLiteral("[   ] Não existe nº. indicado"),
            QStringLiteral("[   ] Endereço insuficiente"),
            QStringLiteral("[   ] Outros (anotar no verso)")};
}

// All five bands are always added. Each of the first three compares layOut with a different value,
// so at most one of them is visible. The payer's receipt and the compensation section have no
// visibility condition.
ReportLayout layoutBoleto(const LayoutOptions& o)
{
    ReportLayout l = titleLayout("LayoutBoleto", PageSetup::a4());
    Band& entrega2 = l.addBand(BandKind::Detail, 53.7, QStringLiteral("rlbndComprovanteEntrega2"));
    secondDeliveryReceipt(entrega2);
    entrega2.visible = o.layOut == TZERuBolLayOut::lPadraoEntrega2;
    Band& pix = l.addBand(BandKind::Detail, 54.2, QStringLiteral("RLBandPix"));
    pixBlock(pix);
    pix.visible = o.layOut == TZERuBolLayOut::lPadraoPIX;
    Band& entrega = l.addBand(BandKind::Detail, 53.7, QStringLiteral("RLBand4"));
    deliveryReceipt(entrega);
    entrega.visible = o.layOut == TZERuBolLayOut::lPadraoEntrega;
    // The receipt is 112.4 high and the compensation section 109.3, together 221.7 mm below
    // whichever optional band is visible.
    payerReceipt(l.addBand(BandKind::Detail, 112.4, QStringLiteral("RLBand1")), o);
    compensationSection(l.addBand(BandKind::Detail, 109.3, QStringLiteral("RLBand2")), o);
    return l;
}

} // namespace zedmar::boletoprint

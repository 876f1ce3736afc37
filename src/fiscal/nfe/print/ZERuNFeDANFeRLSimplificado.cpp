/*
 * Builds the band layout of the simplified DANFE strip from the loaded NFe and the component's
 * print settings. BuildLayout adds bands from top to bottom: title bands for the access key and
 * the emitter, column-header bands for the general data, the recipient and the item captions, two
 * detail bands fed from an in-memory row source registered as the "itens" pipeline, summary bands
 * for totals, invoice, duplicates and approximate taxes, and a footer rule. Text goes through a
 * local helper that sizes each memo to one line of its font and to the width left. Item captions
 * and cells share a 70-unit grid scaled to the usable width.
 */
#include "fiscal/nfe/print/ZERuNFeDANFeRLSimplificado.h"

#include "fiscal/nfe/model/ZERuDFeUtil.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "platform/print/RowSource.h"
#include "platform/print/TextMetrics.h"

using namespace zedmar::print;
using nfeprint::pxToMm;
using zedmar::Currency;
using PComponent = zedmar::print::Component;

TfrlDANFeRLSimplificado::TfrlDANFeRLSimplificado()
{
    // The page is set here, before BuildLayout runs, because BuildLayout takes the usable width W
    // from this page size less both margins.
    RLNFe.Layout.page = PageSetup::custom(90, 280);
}

QString TfrlDANFeRLSimplificado::AddressLine(const TEndereco& a)
{
    // Parts join with ", " and empty parts are dropped, e.g. street "Rua A", number "0", no
    // complement, district "Centro", city "X", UF "SP" gives "Rua A, Centro, X/ SP".
    QString text = a.xLgr;
    if (a.nro != QLatin1String("0"))
        text += QStringLiteral(", ") + a.nro;
    if (!a.xCpl.isEmpty())
        text += QStringLiteral(", ") + a.xCpl;
    if (!a.xBairro.isEmpty())
        text += QStringLiteral(", ") + a.xBairro;
    // City and UF are appended in every case, so an address with both empty still ends in ", / ".
    return text + QStringLiteral(", ") + a.xMun + QStringLiteral("/ ") + a.UF;
}

namespace {

FontSpec face(const QString& family, double points, bool bold = false)
{
    FontSpec f;
    f.family = family;
    f.pointSize = points;
    f.bold = bold;
    return f;
}

QString money(Currency v) { return TZERuDFeReport::FormatMoney(v); }

/// "000,000,000": nine digits in groups of three.
QString groupedNumber(int n)
{
    // Pads to nine digits and groups them in threes with dots, e.g. 1234 becomes 000001234 and
    // prints as 000.001.234.
    const QString d = IntToZeroPadded(n, 9);
    return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6);
}

} // namespace

void TfrlDANFeRLSimplificado::BuildLayout()
{
    // NFe and Component are dereferenced without a check, so both must be set before BuildLayout
    // is called.
    const TNFe& nfe = *NFe;
    TZERuNFeDANFeRL& c = *Component;
    ReportLayout& L = RLNFe.Layout;
    L.name = QStringLiteral("RLNFe");
    // W is the usable width between the margins; every full-width memo, rule and column position
    // below is derived from it.
    const double W = L.page.pageSize().width() - L.page.marginLeft - L.page.marginRight;
    const FontSpec courier = face(QStringLiteral("Courier New"), 6);
    const FontSpec courierBold = face(QStringLiteral("Courier New"), 6, true);
    const FontSpec times = face(QStringLiteral("Times New Roman"), 8.25);
    const TProcNFe& prot = nfe.protNFe;
    const QString key = OnlyDigits(nfe.infNFe.ID);
    // Each memo is one line of its font high and, with w left at -1, runs from x to the right edge
    // (W - x). The helper returns the component as stored in the band, so callers can still change
    // it, e.g. hide it or set stretch flags.
    auto line = [&](Band& b, const QString& name, double y, const QString& text, const FontSpec& font,
                    Alignment align = Alignment::Left, double x = 0, double w = -1) -> PComponent& {
        PComponent m = makeMemo(name, QRectF(x, y, w < 0 ? W - x : w, TextMetrics::lineHeightMm(font)), text, font, true);
        m.alignment = align;
        return b.add(m);
    };

    // Key (first page).
    {
        // The barcode is added only when the ID has digits; the captions and the formatted key are
        // placed at fixed heights inside the 30-unit band.
        Band& b = L.addBand(BandKind::Title, 30, QStringLiteral("rlb01_Chave"));
        line(b, QStringLiteral("rllTitulo"), 0, QStringLiteral("DANFE Simplificado da NF-e"), face(QStringLiteral("Times New Roman"), 10, true),
             Alignment::Center);
        if (!key.isEmpty())
            b.add(makeBarcode(QStringLiteral("RLBarcode1"), QRectF(1, 5, W - 2, 10), BarcodeType::Code128C, key));
        line(b, QStringLiteral("rllTitChave"), 15.5, QStringLiteral("CHAVE DE ACESSO"), courierBold, Alignment::Center);
        line(b, QStringLiteral("rllChave"), 18.5, FormatAccessKey(nfe.infNFe.ID), courier, Alignment::Center);
        // The default caption keeps its colon. Only for normal or SCAN emission does cStat choose
        // another: 100 the authorisation caption without colon, 101, 151 or 155 the cancellation
        // caption, 110 the denial caption; any other status keeps the default.
        QString caption = QStringLiteral("Protocolo de Autorização:");
        if (nfe.ide.tpEmis == TfisTipoEmissao::teNormal || nfe.ide.tpEmis == TfisTipoEmissao::teSCAN) {
            if (prot.cStat == 100)
                caption = QStringLiteral("Protocolo de Autorização");
            else if (prot.cStat == 101 || prot.cStat == 151 || prot.cStat == 155)
                caption = QStringLiteral("Protocolo de Homologação de Cancelamento");
            else if (prot.cStat == 110)
                caption = QStringLiteral("Protocolo de Denegação de Uso");
        }
        line(b, QStringLiteral("rllDescricao"), 22, caption, courierBold, Alignment::Center);
        // A non-empty ProtocolText replaces the protocol number and receipt time entirely.
        line(b, QStringLiteral("rllProtocolo"), 25.5,
             c.ProtocolText.isEmpty() ? prot.nProt + u' ' + DanfeDateTime(prot.dhRecbto) : c.ProtocolText, courier, Alignment::Center);
    }
    // Emitter.
    {
        // Default logo box is 88 by 65 pixels, centred horizontally; ExpandeLogoMarca replaces it
        // with a wider box capped at the usable width and applies the configured frame.
        PComponent logo = makeShape(ComponentKind::Image, QStringLiteral("rliLogo"), QRectF((W - pxToMm(88)) / 2, pxToMm(1), pxToMm(88), pxToMm(65)));
        if (c.ExpandeLogoMarca) {
            logo.rect = QRectF(pxToMm(2), pxToMm(13), std::min(W, pxToMm(284)), pxToMm(108));
            TDFeReportFortes::ApplyLogoFrame(logo, c.ExpandeLogoMarcaConfig);
        }
        // The logo is added only when LoadLogo succeeds. With a logo the emitter memo starts 3 px
        // below the logo and the band is memoTop + 12 high; without one the memo starts at the
        // logo's top and the band is half of 80 px.
        const bool hasLogo = TDFeReportFortes::LoadLogo(logo, c.Logo);
        const double memoTop = hasLogo ? logo.rect.bottom() + pxToMm(3) : logo.rect.top();
        Band& b = L.addBand(BandKind::Title, hasLogo ? memoTop + 12 : pxToMm(80) * 0.5, QStringLiteral("rlb02_Emitente"));
        if (hasLogo)
            b.add(logo);
        line(b, QStringLiteral("rlmEmitente"), memoTop,
             c.EmitterNameText(nfe.Emit.xNome, nfe.Emit.xFant) + u'\n' + AddressLine(nfe.Emit.enderEmit) + QStringLiteral("\nCNPJ: ")
                 + TZERuDFeDANFeReport::FormatCnpjCpf(nfe.Emit.CNPJCPF) + QStringLiteral(" IE: ") + nfe.Emit.IE,
             times, Alignment::Center);
    }
    // General data and recipient (every page).
    {
        Band& b = L.addBand(BandKind::ColumnHeader, 17, QStringLiteral("rlb03_DadosGerais"));
        b.add(makeShape(ComponentKind::Line, {}, QRectF(0, 0.3, W, 0)));
        // Contingency and FS-DA emission both print the FS-DA banner; every other emission type
        // prints the normal one.
        const bool fsda = nfe.ide.tpEmis == TfisTipoEmissao::teContingencia || nfe.ide.tpEmis == TfisTipoEmissao::teFSDA;
        line(b, QStringLiteral("rllTipoEmissao"), 0.8, fsda ? QStringLiteral("CONTINGENCIA FS-DA") : QStringLiteral("EMISSÃO NORMAL"),
             face(QStringLiteral("Times New Roman"), 12), Alignment::Center);
        // The caption stops 8 units before the edge so the tpNF value fits right-aligned in those
        // last 8 units.
        line(b, QStringLiteral("rllEntradaSaidaTit"), 6.5, QStringLiteral("0 - ENTRADA / 1 - SAÍDA"), courier, Alignment::Left, 0, W - 8);
        line(b, QStringLiteral("rllEntradaSaida"), 6.5, OperationTypeToStr(nfe.ide.tpNF), courierBold, Alignment::Right, W - 8, 8);
        // Number and series as e.g. "Número: 000.001.234 - Série: 001".
        line(b, QStringLiteral("lblNumero"), 9.5,
             QStringLiteral("Número: ") + groupedNumber(nfe.ide.nNF) + QStringLiteral(" - Série: ") + IntToZeroPadded(nfe.ide.serie, 3),
             courier);
        line(b, QStringLiteral("rllEmissao"), 12.5, QStringLiteral("Emissão: ") + DanfeDateTime(nfe.ide.dEmi), courier);
    }
    {
        QString message;
        if (nfe.ide.tpAmb == TfisTipoAmbiente::taHomologacao)
            message = QStringLiteral("HOMOLOGAÇÂO - SEM VALOR FISCAL");
        // Later rules override earlier ones: homologation first, then any status other than 100
        // (cancelled mark or 101/151/155 as cancelled, 110 as denied, otherwise xMotivo), and
        // contingency or FS-DA last, replacing all of them.
        if (prot.cStat > 0) {
            if (c.CancelledMark || prot.cStat == 101 || prot.cStat == 151 || prot.cStat == 155)
                message = QStringLiteral("NF-e CANCELADA");
            else if (prot.cStat == 110)
                message = QStringLiteral("NF-e DENEGADA");
            else if (prot.cStat != 100)
                message = prot.xMotivo;
        }
        if (nfe.ide.tpEmis == TfisTipoEmissao::teContingencia || nfe.ide.tpEmis == TfisTipoEmissao::teFSDA)
            message = QStringLiteral("DANFE em Contingencia - impresso em decorrencia de problemas tecnicos");
        Band& b = L.addBand(BandKind::ColumnHeader, 14, QStringLiteral("rlb04_Destinatario"));
        b.add(makeShape(ComponentKind::Line, {}, QRectF(0, 0.3, W, 0)));
        line(b, QStringLiteral("rllTitDestinatario"), 0.8, QStringLiteral("DESTINATÁRIO"), courierBold);
        PComponent& msg = line(b, QStringLiteral("rllMsgTipoEmissao"), 3.8, message, face(QStringLiteral("Courier New"), 7, true),
                               Alignment::Center);
        // The message line is hidden when none of the rules above set a text.
        msg.visible = !message.isEmpty();
        PComponent& dest = line(b, QStringLiteral("rlmDestinatario"), 7.2,
                                nfe.dest.xNome + u'\n' + AddressLine(nfe.dest.enderDest) + QStringLiteral("\nCPF/CNPJ: ")
                                    + TZERuDFeDANFeReport::FormatCnpjCpf(nfe.dest.CNPJCPF) + QStringLiteral(" IE: ") + nfe.dest.IE,
                                courier);
        // The recipient memo names the message memo in shiftWith; that memo is the one hidden when
        // the message is empty.
        dest.shiftWith = msg.name;
    }
    // Items.
    const bool simples = nfe.Emit.CRT == TTaxRegime::crtSimplesNacional;
    // The code column width comes from LarguraCodProd in pixels; the description column takes what
    // is left after it.
    const double codeW = pxToMm(c.LarguraCodProd);
    {
        Band& b = L.addBand(BandKind::ColumnHeader, 7.5, QStringLiteral("rlb05a_Cab_Itens"));
        b.add(makeShape(ComponentKind::Line, {}, QRectF(0, 0.3, W, 0)));
        line(b, {}, 0.8, QStringLiteral("Item"), courierBold, Alignment::Left, 0, 8);
        line(b, {}, 0.8, QStringLiteral("Codigo"), courierBold, Alignment::Left, 9, codeW);
        line(b, {}, 0.8, QStringLiteral("Descrição do Produto"), courierBold, Alignment::Left, 9 + codeW + 0.5, W - 9.5 - codeW);
        // Caption columns lie on a 70-unit grid scaled by W/70; each spans to the next start and
        // the last to 70, e.g. Qtd from 17 to 28 units.
        const double xs[] = {0.8, 9, 17, 28, 36.5, 52};
        const QString caps[] = {QStringLiteral("Cfop"), simples ? QStringLiteral("Csosn/Cst") : QStringLiteral("Cst"), QStringLiteral("Qtd"),
                                QStringLiteral("Und"), QStringLiteral("V.Unit. (R$)"), QStringLiteral("V.Item (R$)")};
        for (int i = 0; i < 6; ++i)
            line(b, i == 1 ? QStringLiteral("rlCST") : QString(), 3.8, caps[i], courierBold, Alignment::Left, xs[i] * W / 70,
                 (i < 5 ? xs[i + 1] - xs[i] : 70 - xs[i]) * W / 70);
        b.add(makeShape(ComponentKind::Line, {}, QRectF(0, 7.2, W, 0)));
    }
    {
        // Column names here must match the field names bound by the cells below, or those cells
        // find no data.
        auto rows = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("N"), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"),
                                                                  QStringLiteral("CFOP"), QStringLiteral("CST"), QStringLiteral("QTD"),
                                                                  QStringLiteral("UND"), QStringLiteral("VUNIT"), QStringLiteral("VITEM")});
        for (int i = 0; i < nfe.det.Count(); ++i) {
            const TDetCollectionItem& it = nfe.det[i];
            const TProd& p = it.prod;
            QString description = p.xProd;
            // Additional item information is appended under the description after a blank line.
            if (!it.infAdProd.isEmpty())
                description += QStringLiteral("\r\n\r\n InfAd: ") + it.infAdProd;
            // The tax code cell is the goods origin followed by the CSOSN for a Simples Nacional
            // emitter, or by the ICMS CST otherwise.
            const QString cst = GoodsOriginToStr(it.imposto.ICMS.orig)
                                + (simples ? CsosnToStr(it.imposto.ICMS.CSOSN) : CstIcmsToStr(it.imposto.ICMS.CST));
            rows->addRow({IntToZeroPadded(i + 1, 3), c.ItemCodeText(p.cEAN, p.cProd), description, p.CFOP, cst,
                          c.FormatQuantity(true, p.qCom), p.uCom, c.FormatUnitValue(p.vUnCom), money(p.vProd)});
        }
        // The layout asks for the "itens" pipeline by name; the resolver answers that name
        // case-insensitively and returns null for any other.
        L.pipeline = QStringLiteral("itens");
        // The lambda keeps the shared row source alive by capturing the shared_ptr; the raw
        // pointer it returns is valid as long as RLNFe.Pipelines holds this lambda.
        RLNFe.Pipelines = [rows](const QString& name) -> RowSource* {
            return name.compare(QLatin1String("itens"), Qt::CaseInsensitive) == 0 ? rows.get() : nullptr;
        };
        // Data cells are word-wrapped, stretchable memos in Courier 6, named "txt" plus the field
        // they show.
        auto cell = [&](Band& b, const QString& field, double x, double w, Alignment align) {
            PComponent m = makeDataText(QStringLiteral("txt") + field, QRectF(x, 0.2, w, 2.8), field);
            m.kind = ComponentKind::Memo;
            m.font = courier;
            m.alignment = align;
            m.stretch = true;
            m.wordWrap = true;
            b.add(m);
        };
        // Each item uses two detail bands: the first for number, code and description, the second
        // for the tax and value columns.
        Band& first = L.addBand(BandKind::Detail, 3.2, QStringLiteral("rlb05b_Desc_Itens"));
        cell(first, QStringLiteral("N"), 0.5, 8, Alignment::Left);
        cell(first, QStringLiteral("CODIGO"), 9, codeW, Alignment::Left);
        cell(first, QStringLiteral("DESCRICAO"), 9 + codeW + 0.5, W - 9.5 - codeW, Alignment::Left);
        Band& second = L.addBand(BandKind::Detail, 3.4, QStringLiteral("rlb05b_Desc_Itens_Cont"));
        // k maps the 70-unit grid to millimetres so the cells line up with the captions of the
        // header band.
        const double k = W / 70;
        cell(second, QStringLiteral("CFOP"), 0.8 * k, 7.8 * k, Alignment::Left);
        cell(second, QStringLiteral("CST"), 9 * k, 8 * k, Alignment::Left);
        cell(second, QStringLiteral("QTD"), 16 * k, 11.5 * k, Alignment::Right);
        cell(second, QStringLiteral("UND"), 28 * k, 8.5 * k, Alignment::Center);
        cell(second, QStringLiteral("VUNIT"), 36.5 * k, 15.3 * k, Alignment::Right);
        cell(second, QStringLiteral("VITEM"), 52 * k, 18 * k, Alignment::Right);
    }
    // Totals, invoice, duplicates, taxes.
    {
        // The item count is det.Count(), so it counts items, not quantities.
        Band& b = L.addBand(BandKind::Summary, 9, QStringLiteral("rlb06a_Totais"));
        b.add(makeShape(ComponentKind::Line, {}, QRectF(0, 0.3, W, 0)));
        const FontSpec big = face(QStringLiteral("Times New Roman"), 9.75);
        line(b, QStringLiteral("rlmDescricao"), 1, QStringLiteral("Qtde Total de Itens\nValor Total"), big, Alignment::Left, 0, W / 2);
        line(b, QStringLiteral("rlmValores"), 1, QString::number(nfe.det.Count()) + u'\n' + money(nfe.total.ICMSTot.vNF), big,
             Alignment::Right, W / 2, W / 2);
    }
    const TFat& fat = nfe.cobr.fat;
    // Whether the invoice band appears, and its payment caption, come from invoiceRow with the
    // ExibeCampoFatura setting.
    const nfeprint::InvoiceRow invoice = nfeprint::invoiceRow(nfe, c.ExibeCampoFatura, QStringLiteral("Fatura"));
    const QString& paymentCaption = invoice.payment;
    if (invoice.show) {
        // Without an invoice number only the PAGAMENTO and Desconto captions print, and only the
        // payment value; the other cells stay blank.
        const bool numbered = !fat.nFat.isEmpty();
        Band& b = L.addBand(BandKind::Summary, 11, QStringLiteral("rlbFaturaReal"));
        b.add(makeShape(ComponentKind::Line, {}, QRectF(0, 0.3, W, 0)));
        line(b, {}, 0.8, QStringLiteral("FATURA"), courierBold);
        // Five equal columns of W/5; captions and values are kept at their height, and values
        // shrink to fit their column.
        const double q = W / 5;
        const QString caps[] = {QStringLiteral("PAGAMENTO"), numbered ? QStringLiteral("NÚMERO") : QString(),
                                numbered ? QStringLiteral("Valor") : QString(), QStringLiteral("Desconto"),
                                numbered ? QStringLiteral("Valor Liquido") : QString()};
        const QString vals[] = {paymentCaption, numbered ? fat.nFat : QString(), numbered ? money(fat.vOrig) : QString(),
                                numbered ? money(fat.vDesc) : QString(), numbered ? money(fat.vLiq) : QString()};
        const QString names[] = {QStringLiteral("RlbDadoPagamento"), QStringLiteral("RlbDadoNumero"), QStringLiteral("RlbDadoValorOriginal"),
                                 QStringLiteral("RlbDadoValorDesconto"), QStringLiteral("RlbDadoValorLiquido")};
        for (int i = 0; i < 5; ++i) {
            PComponent& cap = line(b, {}, 4, caps[i], face(QStringLiteral("Courier New"), 5), Alignment::Left, i * q, q);
            cap.stretch = false;
            PComponent& v = line(b, names[i], 7, vals[i], courier, Alignment::Left, i * q, q);
            v.stretch = false;
            v.shrinkToFit = true;
        }
    }
    if (nfe.cobr.dup.Count() > 0) {
        // At most 15 duplicates print; the band grows 13 px per row on top of the 7-unit header.
        const int n = std::min(nfe.cobr.dup.Count(), 15);
        Band& b = L.addBand(BandKind::Summary, 7 + n * pxToMm(13), QStringLiteral("rlbFatura"));
        b.add(makeShape(ComponentKind::Line, {}, QRectF(0, 0.3, W, 0)));
        line(b, {}, 0.8, QStringLiteral("DUPLICATAS"), courierBold);
        const double t = W / 3;
        line(b, {}, 3.8, QStringLiteral("Nº DUPLICATA"), courierBold, Alignment::Left, 0, t);
        line(b, {}, 3.8, QStringLiteral("VENC."), courierBold, Alignment::Center, t, t);
        line(b, {}, 3.8, QStringLiteral("VALOR"), courierBold, Alignment::Right, 2 * t, t);
        for (int k = 1; k <= n; ++k) {
            const TDupCollectionItem& d = nfe.cobr.dup[k - 1];
            // Row k starts 7 units down plus 13 px per earlier row, e.g. the third row at 7 + 26
            // px.
            const double y = 7 + (k - 1) * pxToMm(13);
            line(b, QStringLiteral("rllFatNum%1").arg(k), y, d.nDup, courier, Alignment::Left, 0, t);
            line(b, QStringLiteral("rllFatData%1").arg(k), y, DanfeDate(d.dVenc), courier, Alignment::Center, t, t);
            line(b, QStringLiteral("rllFatValor%1").arg(k), y, money(d.vDup), courier, Alignment::Right, 2 * t, t);
        }
    }
    {
        const TICMSTot& tt = nfe.total.ICMSTot;
        // Share of taxes in the total, e.g. vTotTrib 25 on vNF 200 gives 12.5; a zero or negative
        // vNF prints 0 and avoids dividing by zero.
        const Currency percent = tt.vNF > Currency() ? tt.vTotTrib * Currency(100) / tt.vNF : Currency();
        Band& b = L.addBand(BandKind::Summary, 5, QStringLiteral("rlb06b_Tributos"));
        b.add(makeShape(ComponentKind::Line, {}, QRectF(0, 0.3, W, 0)));
        line(b, QStringLiteral("rllTributos"), 1,
             QStringLiteral("Valor aprox. dos tributos: ") + money(tt.vTotTrib) + u'(' + money(percent) + QStringLiteral("%)(Fonte: IBPT)"),
             courier);
    }
    {
        // A page footer band, so a closing rule is drawn at the foot of each page.
        Band& b = L.addBand(BandKind::PageFooter, 1, QStringLiteral("rlb05c_Lin_Itens"));
        b.add(makeShape(ComponentKind::Line, {}, QRectF(0, 0.5, W, 0)));
    }
    // Title shows the grouped invoice number, e.g. "NF-e: 000.001.234".
    RLNFe.Title = QStringLiteral("NF-e: ") + groupedNumber(nfe.ide.nNF);
}

/*
 * Builds the NFC-e receipt for a paper roll and sends it to preview, the printer or a PDF.
 * TZERuNFeDANFCeFortes picks the document: the one passed in, or else the first one its ZERuNFe
 * has loaded. A TZERuNFeDANFCeFortesFr form then binds that document at construction and builds
 * either the sale layout or the cancelled layout as a column of single bands through
 * ReceiptBuilder. The form borrows the component and reads every setting from it, so
 * SelectDocument must run before a form is made, as every public entry does. Print-engine
 * PrintError is rethrown as EZERuNFeException.
 */
#include "fiscal/nfe/print/ZERuDANFCeFortesFr.h"

#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/ZERuDFeUtil.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "platform/print/DisplayFormat.h"
#include "platform/print/PreviewDialog.h"
#include "platform/print/PrintError.h"
#include "platform/print/TextMetrics.h"

#include <cmath>

using namespace zedmar::print;
using nfeprint::pxToMm;
using zedmar::Currency;

namespace {

FontSpec arial(double points, bool bold = false)
{
    FontSpec f;
    f.family = QStringLiteral("Arial");
    f.pointSize = points;
    f.bold = bold;
    return f;
}

// The receipt's base font is Arial 9 pixels (6.75 points); its titles are bold.
const double basePt = 6.75;

QString money(Currency value) { return TZERuDFeReport::FormatMoney(value); }

/// Digits of a phone as the receipt prints them.
QString phoneText(const QString& phone)
{
    // Only 8 to 11 digits get a mask; for example, "11 2345-6789" has 10 digits and prints
    // "(11)2345-6789". Any other count prints the phone trimmed, as given.
    const QString d = OnlyDigits(phone);
    switch (d.size()) {
    case 8:
        return applyMask(QStringLiteral("9999-9999"), d);
    case 9:
        return applyMask(QStringLiteral("99999-9999"), d);
    case 10:
        return applyMask(QStringLiteral("(99)9999-9999"), d);
    case 11:
        return applyMask(QStringLiteral("(99)99999-9999"), d);
    default:
        return phone.trimmed();
    }
}

/// Lines of a report built one band after another (a roll has no columns to line up across
/// bands): each band holds one line, or a caption with its value on the right.
class ReceiptBuilder {
public:
    // The builder holds a reference to the layout and must not outlive it; the width is the usable
    // roll width in millimetres.
    ReceiptBuilder(ReportLayout& layout, double width) : layout_(layout), width_(width) {}
    double width() const { return width_; }

    Band& band(const QString& name, double height = 0.5)
    {
        // Every band is a Detail band appended in call order, so the order of the builder calls is
        // the order printed.
        return layout_.addBand(BandKind::Detail, height, name);
    }
    /// A line of text over the whole width, growing with what it wraps.
    Component& line(const QString& name, const QString& text, const FontSpec& font, Alignment align = Alignment::Left)
    {
        // The band is one line of the font high.
        Band& b = band(QStringLiteral("rlb") + name, TextMetrics::lineHeightMm(font));
        return memo(b, name, QRectF(0, 0, width_, TextMetrics::lineHeightMm(font)), text, font, align);
    }
    Component& memo(Band& b, const QString& name, const QRectF& rect, const QString& text, const FontSpec& font,
                    Alignment align = Alignment::Left)
    {
        Component m = makeMemo(name, rect, text, font, true);
        m.alignment = align;
        return b.add(m);
    }
    /// Caption on the left, value on the right, one line.
    Band& pair(const QString& name, const QString& caption, const QString& value, const FontSpec& font)
    {
        const double h = TextMetrics::lineHeightMm(font);
        Band& b = band(QStringLiteral("rlb") + name, h);
        // The value box is the value's width plus 1 mm, capped at half the line. For example, on a
        // 72 mm line a 10 mm value gets 11 mm, and the caption gets the remaining 61 mm.
        const double valueWidth = std::min(width_ / 2, TextMetrics::widthMm(font, value) + 1);
        memo(b, QStringLiteral("lTit") + name, QRectF(0, 0, width_ - valueWidth, h), caption, font);
        memo(b, QStringLiteral("lValor") + name, QRectF(width_ - valueWidth, 0, valueWidth, h), value, font, Alignment::Right);
        return b;
    }
    void space(const QString& name, double mm)
    {
        // A zero or negative height adds no band at all.
        if (mm > 0)
            band(name, mm);
    }
    void rule(const QString& name)
    {
        // The rule is a zero-height line drawn 0.7 mm down a 1.5 mm band.
        Band& b = band(name, 1.5);
        b.add(makeShape(ComponentKind::Line, name + QStringLiteral("Linha"), QRectF(0, 0.7, width_, 0)));
    }

private:
    ReportLayout& layout_;
    double width_;
};

/// Item line with its description fitted: n characters of the description (cut or padded) for
/// n = 10, 11 ... until the line is as wide as `widthMm`.
QString fittedLine(const QString& before, const QString& description, const QString& after, const FontSpec& font,
                   double widthMm)
{
    // This returns the first line that reaches the width, so the result can be slightly wider than
    // widthMm. A short description is padded with blanks. If the width is never reached, the n =
    // 999 line is returned.
    const QString desc = description.trimmed();
    QString line;
    for (int n = 10; n < 1000; ++n) {
        line = before + desc.left(n).leftJustified(n, u' ') + after;
        if (TextMetrics::widthMm(font, line) >= widthMm)
            break;
    }
    return line;
}

} // namespace

// ------------------------------------------------------------------ the form

TZERuNFeDANFCeFortesFr::TZERuNFeDANFCeFortesFr(TZERuNFeDANFCeFortes& owner)
    : owner_(owner), nfe_(*owner.Document())
{
}

void TZERuNFeDANFCeFortesFr::Setup(nfeprint::TRLReport& report) const
{
    // The roll width is set in pixels at 96 per inch, which is about 3.78 per millimetre; for
    // example, 302 px gives round(79.9) = 80 mm.
    const double widthMm = std::round(owner_.LarguraBobina / 3.7795275590551181103);
    report.Layout.page = PageSetup::roll(widthMm);
    report.Layout.page.setMarginsMm(owner_.MargemEsquerda(), owner_.MargemSuperior(), owner_.MargemDireita(),
                                    owner_.MargemInferior());
}

nfeprint::TRLReport& TZERuNFeDANFCeFortesFr::Build(bool cancelled)
{
    // Each call rebuilds the chosen layout from scratch, and the returned reference lives only as
    // long as the form.
    if (cancelled) {
        BuildCancelamento();
        return cancelamento_;
    }
    BuildVenda();
    return venda_;
}

QString TZERuNFeDANFCeFortesFr::EmitterAddressText() const
{
    // xLgr always opens the text and each later part is appended only when present. The postal
    // code is zero-padded to 8 digits before masking, so 1310100 prints "01310-100".
    const TenderEmit& a = nfe_.Emit.enderEmit;
    QString text = a.xLgr;
    if (!a.nro.isEmpty())
        text += QStringLiteral(", ") + a.nro;
    if (!a.xCpl.isEmpty())
        text += u' ' + a.xCpl;
    if (!a.xBairro.isEmpty())
        text += u' ' + a.xBairro;
    if (!a.xMun.isEmpty())
        text += QStringLiteral(" - ") + a.xMun;
    if (!a.UF.isEmpty())
        text += QStringLiteral(" - ") + a.UF;
    if (a.CEP > 0)
        text += u' ' + applyMask(QStringLiteral("99999-999"), IntToZeroPadded(a.CEP, 8));
    if (!a.fone.isEmpty())
        text += QStringLiteral(" Fone: ") + phoneText(a.fone);
    if (!nfe_.Emit.IE.isEmpty())
        text += QStringLiteral(" I.E.: ") + nfe_.Emit.IE;
    return text;
}

QString TZERuNFeDANFCeFortesFr::EmitterIdText() const
{
    // CNPJCPF is printed as stored, without formatting, after the "CNPJ:" label.
    QString text = QStringLiteral("CNPJ:") + nfe_.Emit.CNPJCPF;
    if (!nfe_.Emit.IE.isEmpty())
        text += QStringLiteral(" IE:") + nfe_.Emit.IE;
    if (!nfe_.Emit.IM.isEmpty())
        text += QStringLiteral(" IM:") + nfe_.Emit.IM;
    return text;
}

QString TZERuNFeDANFCeFortesFr::ConsultUrl() const
{
    // The document's own urlChave wins; without one, the URL comes from ZERuNFe by state,
    // environment and version, and it is empty when no ZERuNFe is set.
    if (!nfe_.infNFeSupl.urlChave.isEmpty())
        return nfe_.infNFeSupl.urlChave;
    TZERuNFe* component = owner_.ZERuNFe();
    return component ? component->GetNfceConsultUrl(nfe_.ide.cUF, nfe_.ide.tpAmb, nfe_.infNFe.GetVersionNumber()) : QString();
}

QString TZERuNFeDANFCeFortesFr::QrCodeText() const
{
    // The document's own QR text wins. Otherwise it is built by ZERuNFe, with the foreign id as
    // the consumer when present and the CNPJ/CPF digits when not.
    const QString own = nfe_.infNFeSupl.qrCode.trimmed();
    if (!own.isEmpty())
        return own;
    TZERuNFe* component = owner_.ZERuNFe();
    if (!component)
        return {};
    const QString consumer = nfe_.dest.idEstrangeiro.isEmpty() ? OnlyDigits(nfe_.dest.CNPJCPF) : nfe_.dest.idEstrangeiro;
    return component->BuildNfceQrCode(nfe_.ide.cUF, nfe_.ide.tpAmb, OnlyDigits(nfe_.infNFe.ID), consumer, nfe_.ide.dEmi,
                                      nfe_.total.ICMSTot.vNF, nfe_.total.ICMSTot.vICMS, nfe_.Signature.DigestValue,
                                      nfe_.infNFe.GetVersionNumber());
}

QString TZERuNFeDANFCeFortesFr::ConsumerText() const
{
    // A document shorter than 12 characters is labelled CPF and a longer one CNPJ; for example, 11
    // digits gives CPF and 14 digits gives CNPJ.
    const TDest& d = nfe_.dest;
    if (!d.idEstrangeiro.isEmpty())
        return QStringLiteral("CONSUMIDOR Id. Estrangeiro: ") + d.idEstrangeiro;
    const QString doc = d.CNPJCPF.trimmed();
    if (doc.isEmpty())
        return QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
    return doc.size() < 12 ? QStringLiteral("CONSUMIDOR CPF: ") + TZERuDFeDANFeReport::FormatCnpjCpf(doc)
                           : QStringLiteral("CONSUMIDOR CNPJ: ") + TZERuDFeDANFeReport::FormatCnpjCpf(doc);
}

namespace {

QString consumerAddress(const TDest& d)
{
    // The parts are joined with single blanks and only the ends are trimmed, so an empty middle
    // part leaves two blanks between its neighbours.
    const TenderDest& a = d.enderDest;
    return (a.xLgr.trimmed() + u' ' + a.nro.trimmed() + u' ' + a.xCpl.trimmed() + u' ' + a.xBairro.trimmed() + u' '
            + a.xMun.trimmed())
        .trimmed();
}

bool isHomologation(const TNFe& nfe) { return nfe.ide.tpAmb == TfisTipoAmbiente::taHomologacao; }
bool isNormal(const TNFe& nfe) { return nfe.ide.tpEmis == TfisTipoEmissao::teNormal; }

} // namespace

void TZERuNFeDANFCeFortesFr::BuildVenda()
{
    // The report is reset first, so building again does not add the bands a second time.
    venda_ = {};
    venda_.Layout.name = QStringLiteral("rlVenda");
    Setup(venda_);
    const PageSetup& page = venda_.Layout.page;
    // All positions below are measured inside the margins, so the builder width is the page width
    // minus the left and right margins.
    ReceiptBuilder r(venda_.Layout, page.pageSize().width() - page.marginLeft - page.marginRight);
    const TNFe& nfe = nfe_;
    const FontSpec base = arial(basePt);
    const FontSpec bold = arial(basePt, true);
    const FontSpec item = owner_.FonteLinhaItem;
    // This flag drives the contingency notice, the copy label and the protocol lines further down.
    const bool hasProtocol = !nfe.protNFe.nProt.trimmed().isEmpty();

    // 1. Emitter, title, notice, legend.
    {
        Component logo = makeShape(ComponentKind::Image, QStringLiteral("imgLogo"), QRectF());
        const bool hasLogo = TDFeReportFortes::LoadLogo(logo, owner_.Logo);
        const double logoW = pxToMm(owner_.TamanhoLogoWidth), logoH = pxToMm(owner_.TamanhoLogoHeight);
        // The logo sits beside the text only if it loaded and ImprimeLogoLateral is set; otherwise
        // it is centred and the text starts 1 mm below it.
        const bool side = hasLogo && owner_.ImprimeLogoLateral;
        const double textX = side ? logoW + 1 : 0;
        const double textW = r.width() - textX;
        const Alignment align = side ? Alignment::Left : Alignment::Center;
        // In side mode the band is as tall as the logo; otherwise it starts at 1 mm.
        Band& header = r.band(QStringLiteral("rlbsCabecalho"), side ? logoH : 1);
        double y = 0;
        if (hasLogo) {
            logo.rect = side ? QRectF(0, 0, logoW, logoH) : QRectF((r.width() - logoW) / 2, 0, logoW, logoH);
            // An expanded logo does not keep its aspect ratio, so it fills its box.
            logo.keepAspect = !owner_.ExpandeLogoMarca;
            header.add(logo);
            if (!side)
                y = logoH + 1;
        }
        QString previous;
        // The memos stack downwards from y. Each one is tied by shiftWith to the memo above it,
        // and y advances one line of its font.
        auto text = [&](const QString& name, const QString& value, const FontSpec& font) {
            const double h = TextMetrics::lineHeightMm(font);
            Component& c = r.memo(header, name, QRectF(textX, y, textW, h), value, font, align);
            if (!previous.isEmpty())
                c.shiftWith = previous;
            previous = name;
            y += h;
        };
        if (owner_.ImprimeNomeFantasia)
            text(QStringLiteral("lNomeFantasia"), nfe.Emit.xFant, arial(8, true));
        text(QStringLiteral("lRazaoSocial"),
             QStringLiteral("CNPJ: ") + TZERuDFeDANFeReport::FormatCnpjCpf(nfe.Emit.CNPJCPF) + u' ' + nfe.Emit.xNome, base);
        text(QStringLiteral("lEndereco"), EmitterAddressText(), base);
    }
    r.rule(QStringLiteral("rlsLinhaCab"));
    r.line(QStringLiteral("lTitulo"), QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA"), bold,
           Alignment::Center);
    // The notice band also appears for a contingency document that already has a protocol in
    // production. In that case no line is added, and h = max(1, 0) gives a 2 mm shaded band with
    // empty text.
    if (!isNormal(nfe) || isHomologation(nfe)) {
        QStringList lines;
        if (isHomologation(nfe))
            lines << QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO") << QStringLiteral("SEM VALOR FISCAL");
        if (!isNormal(nfe) && !hasProtocol)
            lines << QStringLiteral("EMITIDA EM CONTINGÊNCIA") << QStringLiteral("Pendente de Autorização");
        const double h = std::max(1.0, lines.size() * TextMetrics::lineHeightMm(bold));
        Band& notice = r.band(QStringLiteral("rlbAviso"), h + 1);
        Component shade = makeShape(ComponentKind::FilledArea, QStringLiteral("shpAviso"), QRectF(0, 0, r.width(), h + 1));
        shade.fill = QColor(0xE5, 0xE5, 0xE5);
        shade.stretchWithBand = true;
        notice.add(shade);
        r.memo(notice, QStringLiteral("lMensagemAviso"), QRectF(0, 0.5, r.width(), h), lines.join(u'\n'), bold,
               Alignment::Center);
    }
    if (!Summary) {
        // The legend is spread to 10 px less than the line width, and its "|" marks become runs of
        // blanks.
        const QString legend = TDFeReportFortes::SpreadColumns(QStringLiteral("#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total"),
                                                               r.width() - pxToMm(10), bold);
        r.line(QStringLiteral("lCabItens"), legend, bold, Alignment::Right);
    }

    // 2. Items.
    if (!Summary) {
        const double valueW = 17;
        for (int i = 0; i < nfe.det.Count(); ++i) {
            const TProd& p = nfe.det[i].prod;
            const QString n = QString::number(i + 1);
            // The item number comes from nItem, or from the position when nItem is 0, padded to 3
            // digits; for example, the fifth item with nItem 0 prints "005".
            const QString number = IntToZeroPadded(p.nItem > 0 ? p.nItem : i + 1, 3);
            const QString code = owner_.ItemCodeText(p.cEAN, p.cProd);
            const QString quantity = owner_.FormatQuantity(false, p.qCom);
            const QString unit = owner_.FormatUnitValue(p.vUnCom);
            const double lineH = TextMetrics::lineHeightMm(item);
            Band& b = r.band(QStringLiteral("rlbItem") + n, lineH);
            if (owner_.ImprimeEmUmaLinha()) {
                // Rolls of 40 px (about 10.6 mm) or narrower get an empty item line instead of a
                // fitted one.
                const QString line = r.width() <= pxToMm(40)
                                         ? QString()
                                         : fittedLine(number + u' ' + code + u' ', p.xProd,
                                                      u' ' + quantity + u' ' + p.uCom.trimmed() + QStringLiteral(" X ") + unit
                                                          + u' ' + money(p.vProd),
                                                      item, r.width() - pxToMm(40));
                r.memo(b, QStringLiteral("mLinhaItem") + n, QRectF(0, 0, r.width(), lineH), line, item);
            } else {
                QString first;
                // In two-line mode the first line is the fitted description. Otherwise it is the
                // whole description plus any additional item text, and it may wrap.
                if (owner_.ImprimeEmDuasLinhas()) {
                    first = r.width() <= pxToMm(40) ? QString()
                                                    : fittedLine(number + u' ' + code + u' ', p.xProd, QString(), item,
                                                                 r.width() - pxToMm(40));
                } else {
                    first = number + u' ' + code + u' ' + p.xProd.trimmed();
                    const QString extra = owner_.ItemAdditionalInfoText(nfe, i);
                    if (!extra.trimmed().isEmpty())
                        first += extra;
                }
                Component& line1 = r.memo(b, QStringLiteral("mLinhaItem") + n, QRectF(0, 0, r.width(), lineH), first, item);
                line1.name = QStringLiteral("mLinhaItem") + n;
                const double secondW = r.width() - valueW;
                // The leading and trailing "|" make three gaps, so the quantity and the unit price
                // are spread across the space left of the total box.
                const QString second = TDFeReportFortes::SpreadColumns(
                    QStringLiteral("| ") + quantity + u'|' + p.uCom.trimmed() + QStringLiteral(" X ") + unit + u'|', secondW - pxToMm(10), item);
                // The second line sits one line down and follows the first line through shiftWith,
                // so a wrapped first line pushes it down.
                Component& l2 = r.memo(b, QStringLiteral("lLinhaItem2_") + n, QRectF(0, lineH, secondW, lineH), second, item);
                l2.shiftWith = line1.name;
                Component& total = r.memo(b, QStringLiteral("lTotalItem") + n, QRectF(secondW, lineH, valueW, lineH),
                                          money(p.vProd), item, Alignment::Right);
                total.shiftWith = line1.name;
                // The band holds both lines, so it is set to two line heights.
                b.height = 2 * lineH;
            }
            if (!owner_.ImprimeDescAcrescItem)
                continue;
            const Currency discount = owner_.ItemDiscount(nfe, i);
            // Insurance and other charges are shown together as one surcharge.
            const Currency surcharge = p.vSeg + p.vOutro;
            // Each adjustment prints a caption and value pair. When `net` is set, a "Valor
            // Líquido" line follows, computed by ItemNetValue from the value kinds in `parts`.
            auto adjustment = [&](const QString& kind, const QString& caption, const QString& value, bool net, int parts,
                                  const FontSpec& font) {
                r.pair(kind + n, caption, value, font);
                if (net)
                    r.pair(kind + QStringLiteral("Liq") + n, QStringLiteral("Valor Líquido"),
                           money(owner_.ItemNetValue(nfe, i, parts)), font);
            };
            // The net line is printed only after the item's last adjustment. For example, an item
            // with a discount and freight shows the net value once, after the freight, computed
            // with discount and freight.
            if (discount > Currency())
                adjustment(QStringLiteral("Desconto"), QStringLiteral("Desconto"), u'-' + money(discount),
                           p.vFrete.isZero() && p.vSeg.isZero() && p.vOutro.isZero(), ivDiscount, item);
            if (p.vFrete > Currency())
                adjustment(QStringLiteral("Frete"), QStringLiteral("Frete"), u'+' + money(p.vFrete),
                           p.vSeg.isZero() && p.vOutro.isZero(), ivDiscount | ivFreight, base);
            if (surcharge > Currency())
                adjustment(QStringLiteral("Acrescimo"), QStringLiteral("Acréscimo"), u'+' + money(surcharge), true,
                           ivDiscount | ivFreight | ivOther, item);
        }
        r.space(QStringLiteral("rlbGapItens"), pxToMm(2));
    }

    // 3. Totals and payments.
    const TICMSTot& t = nfe.total.ICMSTot;
    r.rule(QStringLiteral("rlsLinhaTotais"));
    r.pair(QStringLiteral("QtdItens"), QStringLiteral("QTD. TOTAL DE ITENS"), IntToZeroPadded(nfe.det.Count(), 3), base);
    // The total shown is the products plus the services, before any discount or surcharge.
    r.pair(QStringLiteral("ValorTotal"), QStringLiteral("VALOR TOTAL R$"), money(t.vProd + nfe.total.ISSQNtot.vServ), bold);
    const Currency discount = owner_.DocumentDiscount(nfe);
    // The discount line shows DocumentDiscount, but the "VALOR A PAGAR" line below is tested
    // against vDesc.
    if (discount > Currency())
        r.pair(QStringLiteral("Descontos"), QStringLiteral("Descontos R$"), u'-' + money(discount), base);
    if (t.vFrete > Currency())
        r.pair(QStringLiteral("Frete"), QStringLiteral("Frete R$"), u'+' + money(t.vFrete), base);
    if (t.vSeg + t.vOutro > Currency())
        r.pair(QStringLiteral("Acrescimos"), QStringLiteral("Acréscimos R$"), u'+' + money(t.vSeg + t.vOutro), base);
    // "VALOR A PAGAR" appears only when some adjustment exists at document level, and it shows
    // vNF.
    if (t.vFrete + t.vSeg + t.vOutro > Currency() || t.vDesc > Currency())
        r.pair(QStringLiteral("ValorAPagar"), QStringLiteral("VALOR A PAGAR R$"), money(t.vNF), bold);
    r.pair(QStringLiteral("FormaPagamento"), QStringLiteral("FORMA DE PAGAMENTO"), QStringLiteral("Valor Pago"), bold);
    for (int i = 0; i < nfe.pag.Count(); ++i)
        r.pair(QStringLiteral("Pagamento") + QString::number(i + 1), owner_.PaymentDescription(nfe.pag[i]),
               money(nfe.pag[i].vPag), base);
    // The change comes from the document; ChangeOverride is used only when vTroco is zero.
    const Currency change = nfe.pag.vTroco.isZero() ? owner_.ChangeOverride : nfe.pag.vTroco;
    if (change > Currency())
        r.pair(QStringLiteral("Troco"), QStringLiteral("Troco R$"), money(change), base);

    // 4. Key.
    r.rule(QStringLiteral("rlsLinhaChave"));
    r.line(QStringLiteral("lTitConsulteChave"), QStringLiteral("Consulte pela Chave de Acesso em"), bold, Alignment::Center);
    Component& url = r.line(QStringLiteral("lURLConsulta"), ConsultUrl(), base, Alignment::Center);
    // The URL font is lowered until the URL fits one line, but not below 5 points.
    TDFeReportFortes::ShrinkFontToFit(url, 5);
    // Only a normal emission with no status code prints the red notice; a contingency document
    // always prints its key.
    if (isNormal(nfe) && nfe.protNFe.cStat == 0) {
        r.line(QStringLiteral("lChaveDeAcesso"), QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ"), bold, Alignment::Center).color =
            Qt::red;
    } else {
        r.line(QStringLiteral("lChaveDeAcesso"), FormatAccessKey(nfe.infNFe.ID), base, Alignment::Center);
    }

    // 5 to 8. Consumer, messages and QR code, one under the other or side by side.
    QStringList consumer{ConsumerText()};
    // The consumer's name is added only when the consumer is identified by a document number or a
    // foreign id.
    if (!nfe.dest.CNPJCPF.trimmed().isEmpty() || !nfe.dest.idEstrangeiro.isEmpty())
        if (!nfe.dest.xNome.trimmed().isEmpty())
            consumer << nfe.dest.xNome.trimmed();
    const QString address = consumerAddress(nfe.dest);
    if (!address.isEmpty())
        consumer << address;
    // The copy label is printed only while the document has no protocol.
    const QString copy = hasProtocol ? QString()
                                     : QStringLiteral(" Via ")
                                           + (owner_.ConsumerCopy ? QStringLiteral("Consumidor") : QStringLiteral("Empresa"));
    // The number is padded to 9 digits and the series to 3; for example, nNF 123 gives
    // "000000123".
    const QString number = QStringLiteral("NFC-e nº ") + IntToZeroPadded(nfe.ide.nNF, 9) + u' ';
    const QString series = QStringLiteral("Série ") + IntToZeroPadded(nfe.ide.serie, 3) + u' ';
    QStringList protocol;
    if (hasProtocol) {
        protocol << QStringLiteral("Protocolo de Autorização: ") + nfe.protNFe.nProt;
        if (nfe.protNFe.dhRecbto.isValid())
            protocol << QStringLiteral("Data de Autorização ") + DanfeDateTime(nfe.protNFe.dhRecbto);
    }
    QStringList contingency;
    if (!isNormal(nfe) && !hasProtocol)
        contingency << QStringLiteral("EMITIDA EM CONTINGÊNCIA") << QStringLiteral("Pendente de Autorização");
    QStringList messages;
    if (isHomologation(nfe))
        messages << QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO") << QStringLiteral("SEM VALOR FISCAL");
    if (!nfe.protNFe.xMsg.isEmpty())
        messages << nfe.protNFe.xMsg;
    const QString qr = QrCodeText();

    r.rule(QStringLiteral("rlsLinhaConsumidor"));
    // The stacked arrangement prints every line centred under the key, with the QR code last. The
    // side arrangement puts a 30 mm QR code on the left and small text to its right.
    if (!owner_.ImprimeQRCodeLateral) {
        r.line(QStringLiteral("lCPF_CNPJ1"), consumer[0], bold, Alignment::Center);
        for (int i = 1; i < consumer.size(); ++i)
            r.line(QStringLiteral("lConsumidor") + QString::number(i), consumer[i], base, Alignment::Center);
        r.line(QStringLiteral("lNumeroSerie"), number + series + DanfeDateTime(nfe.ide.dEmi) + copy, bold, Alignment::Center);
        for (int i = 0; i < protocol.size(); ++i)
            r.line(QStringLiteral("lProtocolo") + QString::number(i + 1), protocol[i], base, Alignment::Center);
        for (int i = 0; i < contingency.size(); ++i)
            r.line(QStringLiteral("lContingencia") + QString::number(i + 1), contingency[i], bold, Alignment::Center);
        if (owner_.CancelledMark)
            r.line(QStringLiteral("lCancelada"), QStringLiteral("NFC-e CANCELADA"), arial(12, true), Alignment::Center);
        for (int i = 0; i < messages.size(); ++i)
            r.line(QStringLiteral("lMensagemFiscal") + QString::number(i + 1), messages[i], bold, Alignment::Center);
        if (!qr.isEmpty()) {
            // The QR code is 32 mm square and centred, and is narrowed only when the roll is
            // narrower than that.
            const double side = std::min(32.0, r.width());
            Band& b = r.band(QStringLiteral("rlbQRCode"), side + 1);
            b.add(makeQrCode(QStringLiteral("imgQRCode"), QRectF((r.width() - side) / 2, 0.5, side, side), qr));
        }
    } else {
        if (owner_.CancelledMark)
            r.line(QStringLiteral("lCancelada"), QStringLiteral("NFC-e CANCELADA"), arial(12, true), Alignment::Center);
        const double side = 30;
        const FontSpec small = arial(6), smallBold = arial(6, true);
        Band& b = r.band(QStringLiteral("rlbQRLateral"), side + 1);
        if (!qr.isEmpty())
            b.add(makeQrCode(QStringLiteral("imgQRCodeLateral"), QRectF(0, 0.5, side, side), qr));
        const double x = side + 1.5, w = r.width() - x;
        QString previous;
        double y = 0.5;
        // Unlike the stacked arrangement, blank values are skipped here, so no empty line takes
        // space next to the QR code.
        auto text = [&](const QString& name, const QString& value, const FontSpec& font) {
            if (value.trimmed().isEmpty())
                return;
            const double h = TextMetrics::lineHeightMm(font);
            Component& c = r.memo(b, name, QRectF(x, y, w, h), value, font);
            if (!previous.isEmpty())
                c.shiftWith = previous;
            previous = name;
            y += h;
        };
        text(QStringLiteral("lCPF_CNPJ2"), consumer[0], smallBold);
        for (int i = 1; i < consumer.size(); ++i)
            text(QStringLiteral("lConsumidorLat") + QString::number(i), consumer[i], small);
        text(QStringLiteral("lNumeroLat"), number, smallBold);
        text(QStringLiteral("lSerieLat"), series, smallBold);
        text(QStringLiteral("lEmissaoLat"), DanfeDate(nfe.ide.dEmi), smallBold);
        text(QStringLiteral("lViaLat"), copy.trimmed(), smallBold);
        for (int i = 0; i < protocol.size(); ++i)
            text(QStringLiteral("lProtocoloLat") + QString::number(i + 1), protocol[i], small);
        for (int i = 0; i < contingency.size(); ++i)
            text(QStringLiteral("lContingenciaLat") + QString::number(i + 1), contingency[i], smallBold);
        for (int i = 0; i < messages.size(); ++i)
            text(QStringLiteral("lMensagemFiscalLat") + QString::number(i + 1), messages[i], smallBold);
    }

    // 9. Footer.
    QStringList observations;
    // Contributor fields are printed only with ImprimeInfContr. Every ";" in the observations,
    // theirs included, becomes a line break.
    if (owner_.ImprimeInfContr)
        for (const auto& obs : nfe.infAdic.obsCont)
            observations << obs->xCampo + QStringLiteral(": ") + obs->xTexto;
    if (!nfe.infAdic.infCpl.isEmpty())
        observations << nfe.infAdic.infCpl;
    if (!observations.isEmpty()) {
        QString text = observations.join(u'\n');
        text.replace(u';', u'\n');
        r.line(QStringLiteral("lObservacoes"), text, base);
    }
    QString taxes;
    const Currency separated = owner_.ApproxTaxFederal + owner_.ApproxTaxState + owner_.ApproxTaxMunicipal;
    // Separate printing needs a positive sum of the three approximations. Otherwise any mode but
    // trbNenhum falls back to the single vTotTrib line; for example, separate mode with all three
    // approximations zero and vTotTrib 5,00 prints the total line.
    if (owner_.ImprimeTributos == TfisTributos::trbSeparadamente && separated > Currency())
        taxes = QStringLiteral("Tributos Incidentes Lei Federal 12.741/12 - Total R$ %1 Federal R$ %2 Estadual R$ %3 "
                               "Municipal R$ %4")
                    .arg(money(separated), money(owner_.ApproxTaxFederal), money(owner_.ApproxTaxState),
                         money(owner_.ApproxTaxMunicipal));
    else if (owner_.ImprimeTributos != TfisTributos::trbNenhum && t.vTotTrib > Currency())
        taxes = QStringLiteral("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ ") + money(t.vTotTrib);
    if (!taxes.isEmpty())
        r.line(QStringLiteral("lTributos"), taxes, base, Alignment::Center);
    FontSpec credit = arial(basePt, true);
    credit.italic = true;
    // A configured system name is followed by 8 blanks, so with right alignment it ends short of
    // the edge; the default name has no padding.
    r.line(QStringLiteral("lSistema"), owner_.Sistema.isEmpty() ? QStringLiteral("Zedmar") : owner_.Sistema + QString(8, u' '),
           credit, Alignment::Right);
    r.space(QStringLiteral("rlbEspacoFinal"), pxToMm(owner_.EspacoFinal));
}

void TZERuNFeDANFCeFortesFr::BuildCancelamento()
{
    // The cancelled layout is also rebuilt from empty and ignores Summary, since it lists no
    // items.
    cancelamento_ = {};
    cancelamento_.Layout.name = QStringLiteral("rlCancelamento");
    Setup(cancelamento_);
    const PageSetup& page = cancelamento_.Layout.page;
    ReceiptBuilder r(cancelamento_.Layout, page.pageSize().width() - page.marginLeft - page.marginRight);
    const TNFe& nfe = nfe_;
    const FontSpec base = arial(basePt);
    const FontSpec bold = arial(basePt, true);

    r.line(QStringLiteral("lNomeFantasiaCanc"), nfe.Emit.xFant, arial(10, true), Alignment::Center);
    r.line(QStringLiteral("lRazaoSocialCanc"), nfe.Emit.xNome, base, Alignment::Center);
    r.line(QStringLiteral("lEmitCNPJ_IE_IM"), EmitterIdText(), base, Alignment::Center);
    r.line(QStringLiteral("lEnderecoCanc"), EmitterAddressText(), base, Alignment::Center);
    r.rule(QStringLiteral("rlsLinhaEmitente"));
    r.line(QStringLiteral("lTitulo1"), QStringLiteral("DANFE NFC-e - Documento Auxiliar"), bold, Alignment::Center);
    r.line(QStringLiteral("lTitulo2"), QStringLiteral("da Nota Fiscal Eletrônica para Consumidor Final"), bold,
           Alignment::Center);
    r.line(QStringLiteral("lTitulo3"), QStringLiteral("DOCUMENTO CANCELADO"), arial(9, true), Alignment::Center);
    if (!nfe.infAdic.infCpl.isEmpty()) {
        r.line(QStringLiteral("lTitMsgContribuinte"), QStringLiteral("AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"), bold,
               Alignment::Center);
        QString text = nfe.infAdic.infCpl;
        r.line(QStringLiteral("lMsgContribuinte"), text.replace(u';', u'\n'), base);
    }
    r.rule(QStringLiteral("rlsLinhaConsumidorCanc"));
    r.line(QStringLiteral("lTitConsumidor"), QStringLiteral("CONSUMIDOR"), bold, Alignment::Center);
    QString consumer;
    const TDest& d = nfe.dest;
    // A foreign id or a CPF/CNPJ is followed by the name here, whereas the sale layout puts the
    // name on its own line.
    if (!d.idEstrangeiro.isEmpty())
        consumer = QStringLiteral("CONSUMIDOR ID Estrangeiro: ") + d.idEstrangeiro + u' ' + d.xNome;
    else if (d.CNPJCPF.trimmed().isEmpty())
        consumer = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
    else
        consumer = ConsumerText() + u' ' + d.xNome;
    r.line(QStringLiteral("lConsumidorCanc"), consumer, base, Alignment::Center);
    const QString address = consumerAddress(d);
    if (!address.isEmpty())
        r.line(QStringLiteral("lEnderecoConsumidorCanc"), address, base, Alignment::Center);
    r.rule(QStringLiteral("rlsLinhaFiscal"));
    QString message;
    // Homologation takes precedence, so a contingency document in homologation shows only the
    // homologation message.
    if (isHomologation(nfe))
        message = QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    else if (!isNormal(nfe))
        message = QStringLiteral("EMITIDA EM CONTINGÊNCIA");
    if (!message.isEmpty())
        r.line(QStringLiteral("lMensagemFiscalCanc"), message, bold, Alignment::Center);
    r.line(QStringLiteral("lNumeroCanc"),
           QStringLiteral("Número ") + IntToZeroPadded(nfe.ide.nNF, 9) + QStringLiteral(" - Série ")
               + IntToZeroPadded(nfe.ide.serie, 3),
           bold, Alignment::Center);
    r.line(QStringLiteral("lEmissaoCanc"),
           QStringLiteral("Emissão ") + DanfeDateTime(nfe.ide.dEmi) + QStringLiteral(" - Via ")
               + (owner_.ConsumerCopy ? QStringLiteral("Consumidor") : QStringLiteral("Estabelecimento")),
           base, Alignment::Center);
    Component& url = r.line(QStringLiteral("lURLConsultaCanc"), QStringLiteral("Consulte pela Chave de Acesso em ") + ConsultUrl(),
                            base, Alignment::Center);
    TDFeReportFortes::ShrinkFontToFit(url, 5);
    // Unlike the sale layout, a zero status code prints the red notice whatever the emission type.
    if (nfe.protNFe.cStat == 0) {
        r.line(QStringLiteral("lChaveCanc"), QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ"), bold, Alignment::Center).color =
            Qt::red;
    } else {
        r.line(QStringLiteral("lTitChaveCanc"), QStringLiteral("CHAVE DE ACESSO"), bold, Alignment::Center);
        r.line(QStringLiteral("lChaveCanc"), FormatAccessKey(nfe.infNFe.ID), base, Alignment::Center);
    }
    if (owner_.CancelledMark)
        r.line(QStringLiteral("lCanceladaCanc"), QStringLiteral("NFC-e CANCELADA"), arial(12, true), Alignment::Center);
    if (!nfe.protNFe.xMsg.isEmpty())
        r.line(QStringLiteral("lMsgFiscoCanc"), nfe.protNFe.xMsg, base, Alignment::Center);
    r.rule(QStringLiteral("rlsLinhaQR"));
    r.line(QStringLiteral("lTitQRCode"), QStringLiteral("Consulta via leitor de QR Code"), bold, Alignment::Center);
    const QString qr = QrCodeText();
    if (!qr.isEmpty()) {
        const double side = std::min(32.0, r.width());
        Band& b = r.band(QStringLiteral("rlbQRCodeCanc"), side + 1);
        b.add(makeQrCode(QStringLiteral("imgQRCodeCanc"), QRectF((r.width() - side) / 2, 0.5, side, side), qr));
    }
    // The protocol line is always printed, with an empty number when there is none.
    QString protocol = QStringLiteral("Protocolo de Autorização: ") + nfe.protNFe.nProt;
    if (nfe.protNFe.dhRecbto.isValid())
        protocol += u' ' + DanfeDateTime(nfe.protNFe.dhRecbto);
    r.line(QStringLiteral("lProtocoloCanc"), protocol, base, Alignment::Center);
    FontSpec credit = arial(basePt, true);
    credit.italic = true;
    r.line(QStringLiteral("lSistemaCanc"),
           owner_.Sistema.isEmpty() ? QStringLiteral("Zedmar") : owner_.Sistema + QString(8, u' '), credit, Alignment::Right);
    r.space(QStringLiteral("rlbEspacoFinalCanc"), pxToMm(owner_.EspacoFinal));
}

// ------------------------------------------------------------------ the component

TZERuNFeDANFCeFortes::TZERuNFeDANFCeFortes() = default;

// A passed document wins. Otherwise the first document loaded in ZERuNFe is used, and the call
// throws when there is no ZERuNFe or no document; the pointer is kept but never owned.
void TZERuNFeDANFCeFortes::SelectDocument(TNFe* nfe)
{
    if (nfe) {
        document_ = nfe;
        return;
    }
    if (!ZERuNFe())
        throw EZERuNFeException(QStringLiteral("Componente ZERuNFe não atribuído"));
    if (ZERuNFe()->NotasFiscais.Count() == 0)
        throw EZERuNFeException(QStringLiteral("Nenhuma NFC-e carregada para imprimir"));
    document_ = &ZERuNFe()->NotasFiscais[0].NFe;
}

RenderedDocument TZERuNFeDANFCeFortes::Render(TNFe* nfe, bool cancelled, bool summary)
{
    SelectDocument(nfe);
    TZERuNFeDANFCeFortesFr form(*this);
    // Items are dropped when a summary is asked for or when ImprimeItens is off.
    form.Summary = summary || !ImprimeItens;
    // Render returns the pages in memory and applies no printer, title or progress settings.
    return nfeprint::runReport(form.Build(cancelled), {});
}

void TZERuNFeDANFCeFortes::RunReport(bool cancelled, bool summary, QIODevice* stream, Output output)
{
    try {
        TZERuNFeDANFCeFortesFr form(*this);
        form.Summary = summary || !ImprimeItens;
        nfeprint::TRLReport& report = form.Build(cancelled);
        // The printer and copy count are set only for a positive NumCopias; with 0, the printer
        // keeps its own settings.
        if (NumCopias() > 0) {
            report.Printer.copies = NumCopias();
            report.Printer.printerName = Impressora;
        }
        // Without a document name, the title is the key's digits plus "-cancelado" for the
        // cancelled layout plus "-nfe.xml"; the PDF file name is the title with its extension
        // changed to ".pdf".
        QString title = NomeDocumento();
        if (title.isEmpty())
            title = OnlyDigits(document_->infNFe.ID) + (cancelled ? QStringLiteral("-cancelado") : QString())
                    + QStringLiteral("-nfe.xml");
        report.Title = title;
        report.ShowProgress = MostraStatus;
        // The print dialog is offered only when there is no preview and no printer is named.
        report.ShowPrintDialog = !MostraPreview && Impressora.isEmpty();
        if (output == Output::None) {
            // For printer or preview output the whole document is rendered in memory first. The
            // preview gets the same printer options as direct printing.
            const RenderedDocument doc = nfeprint::runReport(report, {});
            if (MostraPreview) {
                PreviewDialog preview(doc, Parent);
                preview.setWindowTitle(title);
                preview.printerOptions() = report.Printer;
                preview.exec();
            } else {
                PrinterOptions options = report.Printer;
                options.showPrintDialog = report.ShowPrintDialog;
                options.jobName = title;
                PrinterDevice::print(doc, options, Parent);
            }
            return;
        }
        PdfOptions pdf;
        pdf.title = title;
        // PDF output hands each page to the device's sink as it is rendered.
        const auto produce = [&report](const PageSink& sink) { nfeprint::runReport(report, sink); };
        // A stream takes precedence; no file is written and ArquivoPDF is not set.
        if (stream) {
            PdfDevice::writePages(produce, stream, pdf);
            return;
        }
        const QString file = WithDelimiter(PathPDF()) + nfeprint::changeExtension(title, QStringLiteral(".pdf"));
        PdfDevice::writePages(produce, nfeprint::localPath(file), pdf);
        SetArquivoPDF(nfeprint::localPath(file));
    } catch (const PrintError& e) {
        throw EZERuNFeException(e.message());
    }
}

void TZERuNFeDANFCeFortes::ImprimirDANFE(TNFe* nfe)
{
    SelectDocument(nfe);
    RunReport(false, false, nullptr, Output::None);
}

void TZERuNFeDANFCeFortes::ImprimirDANFECancelado(TNFe* nfe)
{
    SelectDocument(nfe);
    // The summary flag has no effect on the cancelled layout, which lists no items.
    RunReport(true, true, nullptr, Output::None);
}

void TZERuNFeDANFCeFortes::ImprimirDANFEResumido(TNFe* nfe)
{
    SelectDocument(nfe);
    RunReport(false, true, nullptr, Output::None);
}

void TZERuNFeDANFCeFortes::ImprimirDANFEPDF(TNFe* nfe)
{
    SelectDocument(nfe);
    RunReport(false, false, nullptr, Output::Pdf);
}

void TZERuNFeDANFCeFortes::ImprimirDANFEPDF(QIODevice* stream, TNFe* nfe)
{
    SelectDocument(nfe);
    RunReport(false, false, stream, Output::Pdf);
}

void TZERuNFeDANFCeFortes::ImprimirDANFEResumidoPDF(TNFe* nfe)
{
    SelectDocument(nfe);
    RunReport(false, true, nullptr, Output::Pdf);
}

void TZERuNFeDANFCeFortes::ImprimirDANFEResumidoPDF(QIODevice* stream, TNFe* nfe)
{
    SelectDocument(nfe);
    RunReport(false, true, stream, Output::Pdf);
}

// An event prints the cancelled layout to the preview or the printer.
void TZERuNFeDANFCeFortes::ImprimirEVENTO(TNFe* nfe) { ImprimirDANFECancelado(nfe); }

void TZERuNFeDANFCeFortes::ImprimirEVENTOPDF(TNFe* nfe)
{
    SelectDocument(nfe);
    RunReport(true, true, nullptr, Output::Pdf);
}

void TZERuNFeDANFCeFortes::ImprimirEVENTOPDF(QIODevice* stream, TNFe* nfe)
{
    SelectDocument(nfe);
    RunReport(true, true, stream, Output::Pdf);
}

/*
 * Builds the band layout of the A4 DANFE in both orientations: the landscape form only sets
 * Landscape and its page setup, then shares BuildLayout. BuildLayout reads the document (NFe) and
 * the component's settings and first works out the status, banner and protocol texts. It then adds
 * bands from top to bottom: receipt stub and cut line, identification header, recipient and place
 * boxes, invoice and grids, taxes, carrier, banners, item header and item rows fed from an
 * in-memory row source, additional-data footers and the watermark. Page-dependent behaviour is
 * left to beforePrint callbacks that run while printing. Components are placed through Kit, with
 * text styles from fontsOf.
 */
#include "fiscal/nfe/print/ZERuNFeDANFeRLRetrato.h"

#include "fiscal/nfe/model/ZERuDFeUtil.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "platform/core/Clock.h"
#include "platform/print/DisplayFormat.h"
#include "platform/print/RowSource.h"
#include "platform/print/TextMetrics.h"

#include <QFileInfo>
#include <cmath>

using namespace zedmar::print;
using nfeprint::pxToMm;
using zedmar::Currency;

// Height in pixels, later passed to pxToMm: 27 for the caption row and the first row of four, plus
// 13 per further row. Examples: 0 to 4 filled slots give 27; 5 give (5+3)/4 = 2 rows and 40; 9
// give 3 rows and 53.
int TfrlDANFeRLRetrato::GridBoxHeight(int filled)
{
    const int rows = std::max(1, (filled + 3) / 4);
    return 27 + 13 * (rows - 1);
}

// Five slots a row and 12 pixels per further row: 6 filled slots give (6+4)/5 = 2 rows and 39
// pixels; zero slots still give one row of 27.
int TfrlDANFeRLPaisagem::GridBoxHeight(int filled)
{
    const int rows = std::max(1, (filled + 4) / 5);
    return 27 + 12 * (rows - 1);
}

TfrlDANFeRLPaisagem::TfrlDANFeRLPaisagem()
{
    // BuildLayout reads Landscape for every orientation-dependent choice, so this flag and the
    // page setup must agree.
    Landscape = true;
    RLNFe.Layout.page = PageSetup::a4(PageSetup::Orientation::Landscape);
}

// Spacing below 13 pixels gives the 12-pixel minimum: 7 gives 12, while 15 gives 15.
int TfrlDANFeRLRetrato::ItemRowHeight(int espacoEntreProdutos) { return espacoEntreProdutos < 13 ? 12 : espacoEntreProdutos; }

QPair<QString, QString> TfrlDANFeRLRetrato::SplitAdditionalText(const QString& text, const FontSpec& font, double widthMm,
                                                                double heightMm)
{
    // A text fits when its wrapped line count times the font's line height stays within the
    // height, with 0.01 mm of tolerance for rounding.
    const auto fits = [&](const QString& t) {
        return TextMetrics::wrap(font, t, widthMm).size() * TextMetrics::lineHeightMm(font) <= heightMm + 0.01;
    };
    QString kept = text;
    int cut = int(text.size());
    // Drops one word at a time, cutting at the last space, line feed or carriage return, until the
    // rest fits. kept is always a prefix of the text, and cut is its length.
    while (!kept.isEmpty() && !fits(kept)) {
        const qsizetype at = std::max({kept.lastIndexOf(u' '), kept.lastIndexOf(u'\n'), kept.lastIndexOf(u'\r')});
        // Nothing left to cut at: the whole text goes on.
        cut = at < 0 ? 0 : int(at);
        kept = kept.left(cut);
    }
    // rest is what follows the cut, with leading spaces and line breaks removed. A text that fits
    // at once gives an empty rest; an empty text gives two empty strings.
    QString rest = text.mid(cut);
    while (rest.startsWith(u' ') || rest.startsWith(u'\r') || rest.startsWith(u'\n'))
        rest.remove(0, 1);
    return {kept, rest};
}

QString TfrlDANFeRLRetrato::PhoneText(const QString& phone)
{
    QString d = OnlyDigits(phone);
    // True only when the digits begin with three zeros.
    const bool zeroPrefix = d.startsWith(u'0') && d.mid(1, 2) == QLatin1String("00");
    // Leading zeros are stripped before the length picks the mask. A number made only of zeros
    // returns an empty string.
    while (d.startsWith(u'0'))
        d.remove(0, 1);
    if (d.isEmpty())
        return {};
    QString mask;
    // The mask follows the digit count. Eleven digits "11987654321" become "(11)98765-4321", nine
    // use "99999-9999", eight or fewer fall to "9999-9999", and more than twelve take the
    // international mask with nine local digits.
    switch (d.size()) {
    case 9:
        mask = QStringLiteral("99999-9999");
        break;
    case 10:
        mask = zeroPrefix ? QStringLiteral("9999-999-9999") : QStringLiteral("(99)9999-9999");
        break;
    case 11:
        mask = QStringLiteral("(99)99999-9999");
        break;
    case 12:
        mask = QStringLiteral("+99(99)9999-9999");
        break;
    default:
        mask = d.size() > 12 ? QStringLiteral("+99(99)99999-9999") : QStringLiteral("9999-9999");
        break;
    }
    // A 0800 number keeps the zero it began with.
    if (zeroPrefix && d.size() == 10)
        d.prepend(u'0'), mask = QStringLiteral("9999-999-9999");
    return applyMask(mask, d);
}

QString TfrlDANFeRLRetrato::StreetText(const QString& street, const QString& number, const QString& complement,
                                       const QString& complementSeparator)
{
    // A number of "0" or an empty number is left out; the complement is trimmed and joined with
    // the separator. Example: ("Rua A", "10", " sala 2 ", " - ") gives "Rua A, 10 - sala 2".
    QString text = street.trimmed();
    if (number != QLatin1String("0") && !number.isEmpty())
        text += QStringLiteral(", ") + number;
    if (!complement.trimmed().isEmpty())
        text += complementSeparator + complement.trimmed();
    return text;
}

namespace {

QString money(Currency v) { return TZERuDFeReport::FormatMoney(v); }
QString weight(Currency v) { return TZERuDFeReport::FormatMask(QStringLiteral(",0.000"), v); }
// A zero or negative CEP gives an empty string. 1310100 is padded to "01310100" and masked to
// "01310-100".
QString cep(int value) { return value > 0 ? applyMask(QStringLiteral("99999-999"), IntToZeroPadded(value, 8)) : QString(); }
QString cnpjCpf(const QString& text) { return TZERuDFeDANFeReport::FormatCnpjCpf(text); }
// The number is padded to nine digits before FormatDocumentNumber formats it.
QString documentNumber(int n) { return QStringLiteral("Nº ") + FormatDocumentNumber(IntToZeroPadded(n, 9)); }
QString series(int s, bool plain = false)
{
    // Padded to three digits unless plain: series 1 gives "SÉRIE 001", or "SÉRIE 1" when plain.
    return QStringLiteral("SÉRIE ") + (plain ? QString::number(s) : IntToZeroPadded(s, 3));
}

/// The fonts of the page's text classes.
struct Fonts {
    // One font per class of text on the page; fontsOf fills all of them from the component's
    // TFonte.
    FontSpec title, caption, value, plain, item, additional, name, address, portal;
};

Fonts fontsOf(const TZERuNFeDANFeRL& c)
{
    const TFonte& f = c.Fonte;
    const QString family = f.FamilyName();
    const bool courier = f.Nome == TNomeFonte::nfCourierNew;
    // Courier New is one point smaller in the value, plain and portal fonts; other families keep
    // the sizes given.
    const double smaller = courier ? 1 : 0;
    auto font = [&](double points, bool bold) {
        FontSpec s;
        s.family = family;
        s.pointSize = points;
        s.bold = bold;
        return s;
    };
    Fonts fonts;
    fonts.title = font(6, true);
    fonts.caption = font(5.25, false);
    // Field values follow the configured size and the Negrito switch; captions and titles have
    // fixed sizes.
    fonts.value = font(f.TamanhoFonteDemaisCampos - smaller, f.Negrito);
    fonts.plain = font(8 - smaller, false);
    fonts.item = font(6, false);
    fonts.additional = font(f.TamanhoFonteInformacoesComplementares, false);
    // Complementary information always uses Times New Roman, whatever family is chosen, so
    // SplitAdditionalText measures it in that family.
    fonts.additional.family = QStringLiteral("Times New Roman");
    fonts.name = font(f.TamanhoFonteRazaoSocial, true);
    // An address size of 0 takes 7 points.
    fonts.address = font(f.TamanhoFonteEndereco > 0 ? f.TamanhoFonteEndereco : 7, false);
    fonts.portal = font(6.75 - smaller, false);
    return fonts;
}

/// Boxes, fields and lines of one band, in millimetres from its corner.
class Kit {
public:
    // Components of one band go in through a Kit, which offsets them by the band's x origin and
    // names the unnamed ones. The band and the fonts are held by reference, so both must outlive
    // the Kit.
    Kit(Band& band, const QString& prefix, const Fonts& fonts, double originX = 0)
        : band_(band), prefix_(prefix), f_(fonts), origin_(originX)
    {
    }
    Band& band() { return band_; }
    const Fonts& fonts() const { return f_; }

    Component& add(Component c)
    {
        // An unnamed component gets the prefix plus a running count, such as "rlEmit3", so later
        // code can still reach it by name.
        if (c.name.isEmpty())
            c.name = prefix_ + QString::number(++count_);
        // The shift happens here, so callers give positions relative to the box content rather
        // than the band.
        c.rect.translate(origin_, 0);
        return band_.add(c);
    }
    Component& text(const QString& name, const QRectF& r, const QString& text, const FontSpec& font,
                    Alignment align = Alignment::Left)
    {
        Component c = makeLabel(name, r, text, font);
        c.alignment = align;
        return add(c);
    }
    Component& memo(const QString& name, const QRectF& r, const QString& text, const FontSpec& font, bool stretch = false,
                    Alignment align = Alignment::Left)
    {
        Component c = makeMemo(name, r, text, font, stretch);
        c.alignment = align;
        return add(c);
    }
    Component& frame(double x, double y, double w, double h, const QString& name = {})
    {
        return add(makeShape(ComponentKind::Frame, name, QRectF(x, y, w, h)));
    }
    Component& fill(double x, double y, double w, double h, const QColor& color, const QString& name = {})
    {
        Component c = makeShape(ComponentKind::FilledArea, name, QRectF(x, y, w, h));
        c.fill = color;
        return add(c);
    }
    Component& hline(double x1, double x2, double y, LineStyle style = LineStyle::Solid)
    {
        Component c = makeShape(ComponentKind::Line, {}, QRectF(x1, y, x2 - x1, 0));
        c.lineStyle = style;
        return add(c);
    }
    Component& vline(double x, double y1, double y2) { return add(makeShape(ComponentKind::Line, {}, QRectF(x, y1, 0, y2 - y1))); }
    /// A box title above a box.
    Component& title(double x, double y, const QString& text, const QString& name = {})
    {
        // Fixed at 150 mm wide and 3 mm high in the title font.
        return this->text(name, QRectF(x, y, 150, 3), text, f_.title);
    }
    /// A field: divider on its left (none at the box's left edge), caption at the top, value at
    /// the bottom of its row.
    Component& field(double x, double y, double w, double h, const QString& caption, const QString& value,
                     Alignment align = Alignment::Left, const QString& name = {})
    {
        // Skipped at the box's left edge, where the frame already draws the border.
        if (x > 0.01)
            vline(x, y, y + h);
        text({}, QRectF(x + 0.6, y + 0.3, w - 1.2, 2.4), caption, f_.caption);
        const double vh = TextMetrics::lineHeightMm(f_.value);
        // The value sits on the bottom of its row, one value line high, and shrinks to fit the
        // width instead of wrapping.
        Component& v = text(name, QRectF(x + 0.8, y + h - vh - 0.2, w - 1.6, vh), value, f_.value, align);
        v.shrinkToFit = true;
        return v;
    }

private:
    Band& band_;
    QString prefix_;
    const Fonts& f_;
    // X offset added to every component's rect; it is nonzero in landscape, where bands start
    // after the stub column or title column.
    double origin_ = 0;
    int count_ = 0;
};

// One item-table column: header caption, row-source field name, width in millimetres and cell
// alignment.
struct Column {
    QString caption;
    QString field;
    double width;
    Alignment align;
};

// Shading of caption rows, the grey header of the item table and the total field.
const QColor grey(0xE5, 0xE5, 0xE5);
using PComponent = zedmar::print::Component;

} // namespace

void TfrlDANFeRLRetrato::BuildLayout()
{
    // NFe and Component must be set before this runs; the launchers set both.
    const TNFe& nfe = *NFe;
    TZERuNFeDANFeRL& c = *Component;
    ReportLayout& L = RLNFe.Layout;
    L.name = QStringLiteral("RLNFe");
    const Fonts fonts = fontsOf(c);
    const bool land = Landscape;
    // Landscape: the receipt stub and the cut line run down the left edge of page 1 (the right
    // edge with the stub at the bottom); the bands fill the rest.
    const double stubColumn = land ? pxToMm(57 + 16) : 0;
    const bool stubRight = land && c.PosCanhoto == TPosRecibo::prRodape;
    // With the stub on the left, bands start after the column. With the stub at the right, they
    // start at the margin and the column lies past W.
    const double X0 = land && !stubRight ? stubColumn : 0;
    // Usable band width. The stub column is zero in portrait, so only the margins are taken off.
    const double W = L.page.pageSize().width() - L.page.marginLeft - L.page.marginRight - stubColumn;
    const double h = pxToMm(c.AltLinhaComun);
    // Landscape boxes carry their title turned inside their left edge, in a column of its own,
    // instead of above them: their contents start right of that column.
    const double titleColumn = land ? pxToMm(32) : 0;
    // Width left for fields inside a box once the landscape title column is taken; it equals W in
    // portrait.
    const double CW = W - titleColumn;
    // In portrait, 3 mm above each box leaves room for its title; landscape titles sit inside the
    // box.
    const double boxTop = land ? 0.3 : 3;
    auto boxTitle = [&](Band& b, const QString& name, double top, double height, const QString& above, const QString& turned) {
        Kit k(b, name + QStringLiteral("Titulo"), fonts, X0);
        if (!land) {
            k.title(0, 0, above);
            return;
        }
        FontSpec font = fonts.title;
        // Each line shrinks the font left by the previous one, so the line that needs the smallest
        // size decides the font for all.
        for (const QString& line : turned.split(u'\n'))
            font = TextMetrics::shrinkToFit(font, line, height - 1, 3);
        PComponent t = makeLabel(name + QStringLiteral("Titulo"), QRectF(0, top, titleColumn, height), turned, font);
        t.rotation = 90;
        t.alignment = Alignment::Center;
        t.verticalAlignment = VerticalAlignment::Center;
        k.add(t);
        k.vline(titleColumn, top, top + height).name = name + QStringLiteral("TituloDivisao");
    };
    const bool continuous = c.FormularioContinuo;
    QStringList preprinted; // hidden on a pre-printed continuous form
    const QString key = OnlyDigits(nfe.infNFe.ID);
    const TProcNFe& prot = nfe.protNFe;
    const bool homologation = nfe.ide.tpAmb == TfisTipoAmbiente::taHomologacao;

    // ---- status step: the key box's text and the cancelled / denied banner
    QString status;
    QString banner;
    bool showBarcode = false;
    bool showProtocol = true;
    QString environmentNotice = homologation ? QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL") : QString();
    // CancelledMark is checked first and wins over any status from the protocol.
    if (c.CancelledMark) {
        status = banner = QStringLiteral("NF-e CANCELADA");
    } else if (prot.cStat <= 0) {
        if (nfe.ide.tpEmis == TfisTipoEmissao::teNormal || nfe.ide.tpEmis == TfisTipoEmissao::teSCAN) {
            status = QStringLiteral("NF-E NÃO ENVIADA PARA SEFAZ");
            showProtocol = false;
            if (!land)
                environmentNotice = QStringLiteral("NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL");
        }
    } else if (prot.cStat == 100) {
        showBarcode = true;
    } else if (TZERuNFe::IsCancelledStatus(prot.cStat)) {
        status = QStringLiteral("NF-e CANCELADA");
        if (!land)
            banner = status;
    } else if (prot.cStat == 110 || prot.cStat == 205 || prot.cStat == 301 || prot.cStat == 302) {
        // These four statuses set both the key-box text and the banner.
        status = banner = QStringLiteral("NF-e DENEGADA");
    } else {
        // Any other status shows its reason text in the key box and hides the protocol field.
        status = prot.xMotivo;
        showProtocol = false;
    }
    // A contingency document has no authorisation yet: its key box still carries the barcode.
    if (status.isEmpty())
        showBarcode = true;

    // ---- protocol field by emission type
    QString protocolCaption = QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO");
    QString protocolValue;
    QString contingencyNotice;
    bool contingencyBarcode = false;
    int portalLines = 0;
    // Protocol number and receipt time joined by a space. Where it is used it is trimmed, so an
    // empty number leaves no leading space.
    const QString authorised = prot.nProt + u' ' + DanfeDateTime(prot.dhRecbto);
    switch (nfe.ide.tpEmis) {
    // Contingency and FSDA: a second barcode of the contingency data key replaces the portal
    // lines, and the protocol field shows that key.
    case TfisTipoEmissao::teContingencia:
    case TfisTipoEmissao::teFSDA:
        contingencyBarcode = true;
        contingencyNotice = QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos");
        protocolCaption = QStringLiteral("DADOS DA NF-E");
        protocolValue = FormatAccessKey(BuildContingencyDataKey(nfe));
        break;
    // DPEC: two portal lines. Without a protocol number the field becomes the EPEC registration
    // and shows ProtocolText.
    case TfisTipoEmissao::teDPEC:
        portalLines = 2;
        if (prot.nProt.isEmpty()) {
            contingencyNotice = QStringLiteral("DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil");
            protocolCaption = QStringLiteral("NÚMERO DE REGISTRO DO EPEC");
            protocolValue = c.ProtocolText;
        } else {
            protocolValue = authorised.trimmed();
        }
        break;
    // Off-line contingency adds only the notice: protocolValue stays empty and no portal lines are
    // shown.
    case TfisTipoEmissao::teOffLine:
        contingencyNotice = QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos");
        break;
    // Any other non-normal type gets the notice. Portal lines appear only once a status exists
    // (three in portrait, two in landscape), and a set ProtocolText replaces the authorisation
    // text.
    default:
        if (nfe.ide.tpEmis != TfisTipoEmissao::teNormal)
            contingencyNotice = QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos");
        portalLines = prot.cStat > 0 ? (land ? 2 : 3) : 0;
        protocolValue = c.ProtocolText.isEmpty() ? authorised.trimmed() : c.ProtocolText;
        break;
    }

    // ---- 1-2. receipt stub and cut line (page 1 only)
    const bool stubAtBottom = c.PosCanhoto == TPosRecibo::prRodape;
    // The stub's band kind follows its position: page header above, page footer below. Both stub
    // bands are marked firstPageOnly.
    const BandKind stubKind = stubAtBottom ? BandKind::PageFooter : BandKind::PageHeader;
    auto addStub = [&] {
        // Two stub designs. One has a number block at the right; the barcode design puts the
        // number on one line and the key's barcode under it.
        const bool barcodeStub = c.PosCanhotoLayout == TPosReciboLayout::prlBarra;
        const QString sentence = QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO")
                                     .arg(nfe.Emit.xNome);
        const QString summary = !c.TextoResumoCanhoto.isEmpty()
                                    ? c.TextoResumoCanhoto
                                    : QStringLiteral("EMISSÃO: ") + DanfeDate(nfe.ide.dEmi) + QStringLiteral("  -  DEST. / REM.: ")
                                          + nfe.dest.xNome + QStringLiteral("  -  VALOR TOTAL: R$ ") + money(nfe.total.ICMSTot.vNF);
        const FontSpec small = fonts.caption;
        if (!barcodeStub) {
            // The signature rule sits 25 pixels down with the summary shown and 15 without; the
            // band adds 6.5 mm below it for the signature row.
            const double rule = pxToMm(c.ExibeResumoCanhoto ? 25 : 15);
            const double height = rule + 6.5;
            Band& b = L.addBand(stubKind, height + 0.5, QStringLiteral("rlbReciboHeader"));
            b.firstPageOnly = true;
            Kit k(b, QStringLiteral("rlStub"), fonts, X0);
            // The right 32 mm hold the NF-e, number and series block.
            const double right = W - 32;
            k.frame(0, 0, W, height, QStringLiteral("rlsStubFrame"));
            k.memo(QStringLiteral("rllRecebemosDe"), QRectF(0.8, 0.4, right - 1.6, 3.2), sentence, small);
            if (c.ExibeResumoCanhoto)
                k.memo(QStringLiteral("rllResumo"), QRectF(0.8, 3.4, right - 1.6, 3), summary, small);
            k.hline(0, right, rule);
            k.vline(42, rule, height);
            k.text(QStringLiteral("rllDataRecebimento"), QRectF(0.8, rule + 0.8, 40, 2.5), QStringLiteral("DATA DE RECEBIMENTO"), small);
            k.text(QStringLiteral("rllIdentificacao"), QRectF(42.8, rule + 0.8, right - 44, 2.5),
                   QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), small);
            k.vline(right, 0, height);
            k.text(
                QStringLiteral("rllNFe"), QRectF(right, 0.8, 32, 4.5), QStringLiteral("NF-e"), [&] {
                    FontSpec f = fonts.plain;
                    f.pointSize = 11;
                    f.bold = true;
                    return f;
                }(),
                Alignment::Center);
            FontSpec bold = fonts.plain;
            bold.bold = true;
            k.text(QStringLiteral("rllNumNF0"), QRectF(right, 5.6, 32, 3.5), documentNumber(nfe.ide.nNF), bold, Alignment::Center);
            k.text(QStringLiteral("rllSERIE0"), QRectF(right, 9.2, 32, 3.5), series(nfe.ide.serie, land), bold, Alignment::Center);
            // Listed so continuous forms hide them; the number and series stay visible.
            preprinted << QStringLiteral("rlsStubFrame") << QStringLiteral("rllRecebemosDe") << QStringLiteral("rllResumo")
                       << QStringLiteral("rllDataRecebimento") << QStringLiteral("rllIdentificacao") << QStringLiteral("rllNFe");
        } else {
            const double height = pxToMm(c.ExibeResumoCanhoto ? 85 : 65);
            Band& b = L.addBand(stubKind, height + 0.5, QStringLiteral("rlbReciboHeaderBarra"));
            b.firstPageOnly = true;
            Kit k(b, QStringLiteral("rlStubB"), fonts, X0);
            // split takes 450 of a 742-pixel reference width as a share of W. When pxToMm is a
            // plain scale, a W of 190 mm gives about 115.2 mm.
            const double split = pxToMm(450) * W / pxToMm(742);
            const double summaryTop = pxToMm(16);
            const double rule = c.ExibeResumoCanhoto ? summaryTop + pxToMm(20) : pxToMm(20);
            k.frame(0, 0, W, height, QStringLiteral("rlsStubFrame"));
            k.memo(QStringLiteral("rllRecebemosDe"), QRectF(0.8, 0.3, split - 2, 4), sentence, small);
            if (c.ExibeResumoCanhoto)
                k.memo(QStringLiteral("rllResumo"), QRectF(0.8, summaryTop, split - 2, 3), summary, small);
            k.hline(0, W, rule);
            k.vline(split - pxToMm(3), 0, height);
            k.vline(42, rule, height);
            k.text(QStringLiteral("rllDataRecebimento"), QRectF(0.8, rule + 0.3, 40, 2.5), QStringLiteral("DATA DE RECEBIMENTO"), small);
            k.text(QStringLiteral("rllIdentificacao"), QRectF(42.8, rule + 0.3, split - 46, 2.5),
                   QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), small);
            FontSpec bold = fonts.plain;
            bold.bold = true;
            // With the summary, the number line sits 5 pixels above the middle of the area over
            // the rule; otherwise it sits at the top.
            const double rowY = c.ExibeResumoCanhoto ? rule / 2 - pxToMm(5) : 0.3;
            k.text(QStringLiteral("rllNFe"), QRectF(split, rowY, 10, 4), QStringLiteral("NF-e"), bold);
            k.text(QStringLiteral("rllNumNF0"), QRectF(split + 10.6, rowY, 28, 4), documentNumber(nfe.ide.nNF), bold);
            k.text(QStringLiteral("rllSERIE0"), QRectF(split + 39.7, rowY, 20, 4), series(nfe.ide.serie, land), bold);
            // The key's barcode fills the area under the rule, right of split.
            k.add(makeBarcode(QStringLiteral("rlbCodigoBarrasRecibo"), QRectF(split, rule + pxToMm(3), W - split - 1, 11),
                              BarcodeType::Code128C, key));
            preprinted << QStringLiteral("rlsStubFrame") << QStringLiteral("rllRecebemosDe") << QStringLiteral("rllResumo")
                       << QStringLiteral("rllDataRecebimento") << QStringLiteral("rllIdentificacao") << QStringLiteral("rllNFe");
        }
    };
    auto addCutLine = [&] {
        // A 4 mm band with the dashed line at its middle; its name lets continuous forms hide it.
        Band& b = L.addBand(stubKind, 4, QStringLiteral("rlbDivisaoRecibo"));
        b.firstPageOnly = true;
        Kit k(b, QStringLiteral("rlCut"), fonts, X0);
        k.hline(0, W, 2, LineStyle::Dashed).name = QStringLiteral("rliDivisao");
        preprinted << QStringLiteral("rliDivisao");
    };
    if (land) {
        // The stub column and the cut line, page 1 only, texts turned along the column.
        Band& b = L.addBand(BandKind::Background, 0, QStringLiteral("rlbCanhotoPaisagem"));
        const double H = L.page.pageSize().height() - L.page.marginTop - L.page.marginBottom;
        const double sw = pxToMm(57), cut = pxToMm(16);
        // Column offset: zero on the left, or W plus the gap on the right, past the bands.
        const double sx = stubRight ? W + cut : 0;
        // The cut line sits in the middle of the 16-pixel gap, after the stub on the left or
        // before it on the right. Its rect uses lx minus sx because add shifts every component by
        // sx.
        const double lx = stubRight ? W + cut / 2 : sw + cut / 2;
        QStringList names;
        auto add = [&](PComponent comp) {
            comp.rect.translate(sx, 0);
            names << comp.name;
            b.add(comp);
        };
        auto turned = [&](const QString& name, const QRectF& r, const QString& text, const FontSpec& font) {
            PComponent t = makeLabel(name, r, text, font);
            t.rotation = 90;
            t.wordWrap = true;
            t.alignment = Alignment::Center;
            add(t);
        };
        // 138 pixels from the top divides the number block from the sentence and signature area.
        const double top = pxToMm(138);
        // X of the signature divider inside the column, 25 or 15 pixels as in the portrait stub.
        const double rule = pxToMm(c.ExibeResumoCanhoto ? 25 : 15);
        add(makeShape(ComponentKind::Frame, QStringLiteral("rlsCanhotoFrame"), QRectF(0, 0, sw, H)));
        add(makeShape(ComponentKind::Line, QStringLiteral("rliCanhoto1"), QRectF(0, top, sw, 0)));
        FontSpec bold = fonts.plain;
        bold.bold = true;
        turned(QStringLiteral("rllNFe"), QRectF(0.5, 1, 4.5, top - 2), QStringLiteral("NF-e"), bold);
        turned(QStringLiteral("rllNumNF0"), QRectF(5, 1, 4.5, top - 2), documentNumber(nfe.ide.nNF), bold);
        turned(QStringLiteral("rllSERIE0"), QRectF(9.5, 1, 4.5, top - 2), series(nfe.ide.serie, true), bold);
        const QString sentence = QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO")
                                     .arg(nfe.Emit.xNome);
        turned(QStringLiteral("rllRecebemosDe"), QRectF(0.3, top + 1, 3.2, H - top - 2), sentence, fonts.caption);
        if (c.ExibeResumoCanhoto)
            turned(QStringLiteral("rllResumo"), QRectF(3.4, top + 1, 3, H - top - 2),
                   !c.TextoResumoCanhoto.isEmpty() ? c.TextoResumoCanhoto
                                                   : QStringLiteral("EMISSÃO: ") + DanfeDate(nfe.ide.dEmi)
                                                         + QStringLiteral("  -  DEST. / REM.: ") + nfe.dest.xNome
                                                         + QStringLiteral("  -  VALOR TOTAL: R$ ") + money(nfe.total.ICMSTot.vNF),
                   fonts.caption);
        add(makeShape(ComponentKind::Line, QStringLiteral("rliCanhoto2"), QRectF(rule, top, 0, H - top)));
        // At 30% of the area below top, this line separates the identification from the date of
        // receipt.
        const double mid = top + (H - top) * 0.3;
        add(makeShape(ComponentKind::Line, QStringLiteral("rliCanhoto3"), QRectF(rule, mid, sw - rule, 0)));
        turned(QStringLiteral("rllIdentificacao"), QRectF(rule + 0.8, top + 1, 3, mid - top - 2),
               QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), fonts.caption);
        turned(QStringLiteral("rllDataRecebimento"), QRectF(rule + 0.8, mid + 1, 3, H - mid - 2), QStringLiteral("DATA DE RECEBIMENTO"),
               fonts.caption);
        PComponent line = makeShape(ComponentKind::Line, QStringLiteral("rliDivisao"), QRectF(lx - sx, 0, 0, H));
        line.lineStyle = LineStyle::Dotted;
        add(line);
        // Names are captured by value; each listed component is visible only while page 1 prints.
        b.beforePrint = [names](PrintContext& ctx) {
            for (const QString& n : names)
                ctx.component(n).visible = ctx.pageNumber() == 1;
        };
    } else if (!stubAtBottom) {
        addStub();
        addCutLine();
    }

    // ---- 3. identification header (every page)
    double keyBoxCentre = 0;
    {
        // The emitter box is 34 mm high; the band holds it plus two field rows and 1 mm.
        const double E = 34;
        Band& b = L.addBand(BandKind::PageHeader, E + 2 * h + 1, QStringLiteral("rlbEmitente"));
        Kit k(b, QStringLiteral("rlEmit"), fonts, X0);
        // The emitter takes 42% of W, the DANFE block 32 mm, and the key box the rest. W of 190
        // gives x1 79.8, x2 111.8 and keyBoxCentre 150.9.
        const double x1 = W * 0.42, x2 = x1 + 32;
        keyBoxCentre = (x2 + W) / 2;
        k.frame(0, 0, x1, E, QStringLiteral("rlsEmitenteFrame"));
        k.title(1, 0.4, QStringLiteral("IDENTIFICAÇAO DO EMITENTE"), QStringLiteral("rllIdentificacaoEmitente"));
        PComponent logo = makeShape(ComponentKind::Image, QStringLiteral("rliLogo"), QRectF(1, 4, 26, 26));
        // LoadLogo reports whether an image loaded. Without one, the text starts 1 mm from the
        // left.
        const bool hasLogo = TDFeReportFortes::LoadLogo(logo, c.Logo);
        double textX = 1;
        double nameY = 4;
        // An expanded logo fills the box, and the name and address are then left out.
        if (hasLogo && c.ExpandeLogoMarca) {
            logo.rect = QRectF(pxToMm(2), pxToMm(14), pxToMm(268), pxToMm(101));
            TDFeReportFortes::ApplyLogoFrame(logo, c.ExpandeLogoMarcaConfig);
        } else if (hasLogo && c.LogoemCima) {
            logo.rect = QRectF(pxToMm(8), pxToMm(16), pxToMm(258), pxToMm(42) * 0.6);
            nameY = logo.rect.bottom() + 0.5;
        } else if (hasLogo) {
            // Beside the text: a custom size applies only when both sizes are positive. RecuoLogo
            // shifts the logo, and the text starts 1 mm right of it.
            if (c.TamanhoLogoWidth > 0 && c.TamanhoLogoHeight > 0)
                logo.rect.setSize(QSizeF(pxToMm(c.TamanhoLogoWidth), pxToMm(c.TamanhoLogoHeight)));
            logo.rect.moveLeft(1 + pxToMm(c.RecuoLogo));
            textX = logo.rect.right() + 1;
        }
        if (hasLogo)
            k.add(logo);
        preprinted << QStringLiteral("rlsEmitenteFrame") << QStringLiteral("rllIdentificacaoEmitente") << QStringLiteral("rliLogo");
        if (!(hasLogo && c.ExpandeLogoMarca)) {
            QStringList address;
            address << StreetText(nfe.Emit.enderEmit.xLgr, nfe.Emit.enderEmit.nro, nfe.Emit.enderEmit.xCpl) + QStringLiteral(" - ")
                           + nfe.Emit.enderEmit.xBairro.trimmed() + QStringLiteral(" - CEP:") + cep(nfe.Emit.enderEmit.CEP)
                           + QStringLiteral(" - ") + nfe.Emit.enderEmit.xMun + QStringLiteral(" - ") + nfe.Emit.enderEmit.UF;
            address << QStringLiteral("TEL: ") + PhoneText(nfe.Emit.enderEmit.fone);
            if (!c.Site.isEmpty())
                address << c.Site;
            if (!c.Email.isEmpty())
                address << c.Email;
            const double nameX = textX + pxToMm(c.RecuoEmpresa);
            PComponent& name = k.memo(QStringLiteral("rlmEmitente"), QRectF(nameX, nameY, x1 - nameX - 1, 7),
                                      c.EmitterNameText(nfe.Emit.xNome, nfe.Emit.xFant), fonts.name, false, Alignment::Center);
            name.verticalAlignment = VerticalAlignment::Center;
            const double addrX = textX + pxToMm(c.RecuoEndereco);
            // The address fills from 7.2 mm below the name's top down to near the bottom of the
            // box.
            k.memo(QStringLiteral("rlmEndereco"), QRectF(addrX, nameY + 7.2, x1 - addrX - 1, E - nameY - 7.2 - pxToMm(15) + 3),
                   address.join(u'\n'), fonts.address, false, Alignment::Center);
            preprinted << QStringLiteral("rlmEmitente") << QStringLiteral("rlmEndereco");
        }
        // DANFE title block.
        FontSpec big = fonts.plain;
        big.pointSize = 13;
        big.bold = true;
        k.text(QStringLiteral("rllDANFE"), QRectF(x1, 0.8, 32, 5.5), QStringLiteral("DANFE"), big, Alignment::Center);
        k.text(QStringLiteral("rllDocumento1"), QRectF(x1, 6.5, 32, 3), QStringLiteral("DOCUMENTO AUXILIAR DA"), fonts.caption,
               Alignment::Center);
        k.text(QStringLiteral("rllDocumento2"), QRectF(x1, 9, 32, 3), QStringLiteral("NOTA FISCAL ELETRÔNICA"), fonts.caption,
               Alignment::Center);
        k.text(QStringLiteral("rllTipoEntrada"), QRectF(x1 + 2, 12.5, 20, 3), QStringLiteral("0 - ENTRADA"), fonts.caption);
        k.text(QStringLiteral("rllTipoSaida"), QRectF(x1 + 2, 15.3, 20, 3), QStringLiteral("1 - SAÍDA"), fonts.caption);
        k.frame(x1 + 22, 12.6, 5.5, 5.5, QStringLiteral("rlsQuadroTipo"));
        FontSpec digit = fonts.plain;
        digit.bold = true;
        digit.pointSize = 10;
        PComponent& type = k.text(QStringLiteral("rllEntradaSaida"), QRectF(x1 + 22, 12.6, 5.5, 5.5), OperationTypeToStr(nfe.ide.tpNF),
                                  digit, Alignment::Center);
        type.verticalAlignment = VerticalAlignment::Center;
        FontSpec number = fonts.plain;
        number.bold = true;
        number.pointSize = fonts.plain.pointSize + 1;
        k.text(QStringLiteral("rllNumNF1"), QRectF(x1, 19.5, 32, 4), documentNumber(nfe.ide.nNF), number, Alignment::Center);
        k.text(QStringLiteral("rllSERIE1"), QRectF(x1, 23.7, 32, 4), series(nfe.ide.serie, land), number, Alignment::Center);
        // Page counter such as "fl. 1/3", written in upper case in landscape.
        PComponent page;
        page.kind = ComponentKind::SystemVariable;
        page.name = QStringLiteral("rlsiFolha");
        page.systemVariable = SystemVariableKind::PageNofM;
        page.displayFormat = land ? QStringLiteral("FL. %1/%2") : QStringLiteral("fl. %1/%2");
        page.rect = QRectF(x1, 28, 32, 4);
        page.font = number;
        page.alignment = Alignment::Center;
        k.add(page);
        preprinted << QStringLiteral("rllDANFE") << QStringLiteral("rllDocumento1") << QStringLiteral("rllDocumento2")
                   << QStringLiteral("rllTipoEntrada") << QStringLiteral("rllTipoSaida") << QStringLiteral("rlsQuadroTipo");

        // Key box.
        const double kw = W - x2;
        k.frame(x2, 0, kw, E, QStringLiteral("rlsChaveFrame"));
        // Barcode and status text share the top 1 to 12 mm of the key box. The barcode appears
        // only with showBarcode and a non-empty key; the status appears whenever it is set.
        if (showBarcode && !key.isEmpty())
            k.add(makeBarcode(QStringLiteral("rlbCodigoBarras"), QRectF(x2 + 3, 1, kw - 6, 11), BarcodeType::Code128C, key));
        if (!status.isEmpty()) {
            FontSpec s = fonts.plain;
            s.pointSize = 12;
            s.bold = true;
            PComponent& st = k.memo(QStringLiteral("rllStatus"), QRectF(x2 + 1, 1, kw - 2, 11), status, s, false, Alignment::Center);
            st.verticalAlignment = VerticalAlignment::Center;
            st.shrinkToFit = true;
        }
        k.hline(x2, W, 12.5).name = QStringLiteral("rliChave1");
        k.text(QStringLiteral("rllChaveAcesso"), QRectF(x2 + 0.8, 12.8, kw - 2, 2.5), QStringLiteral("CHAVE DE ACESSO"), fonts.caption);
        FontSpec keyFont = fonts.plain;
        keyFont.bold = true;
        // The key's font shrinks until the formatted key fits the box width less 10 pixels.
        keyFont = TextMetrics::shrinkToFit(keyFont, FormatAccessKey(key), kw - pxToMm(10), 5);
        k.text(QStringLiteral("rllChave"), QRectF(x2 + 0.5, 15.3, kw - 1, 4), FormatAccessKey(key), keyFont, Alignment::Center);
        k.hline(x2, W, 19.5).name = QStringLiteral("rliChave2");
        preprinted << QStringLiteral("rlsChaveFrame") << QStringLiteral("rllChaveAcesso") << QStringLiteral("rliChave1")
                   << QStringLiteral("rliChave2");
        if (contingencyBarcode) {
            k.add(makeBarcode(QStringLiteral("rlbCodigoBarrasFS"), QRectF(x2 + 3, 20.5, kw - 6, 12), BarcodeType::Code128C,
                              BuildContingencyDataKey(nfe)));
        } else {
            const QString lines[] = {QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"),
                                     land ? QStringLiteral("www.nfe.fazenda.gov.br/portal ou no site da Sefaz autorizadora")
                                          : QStringLiteral("www.nfe.fazenda.gov.br/portal"),
                                     QStringLiteral("ou no site da Sefaz Autorizadora")};
            // portalLines indexes this list. In landscape, two lines use the combined second line;
            // portrait DPEC with two lines shows the first two only.
            for (int i = 0; i < portalLines; ++i)
                k.text(QStringLiteral("rllConsulta%1").arg(i + 1), QRectF(x2 + 0.5, 21 + i * 3.8, kw - 1, 3.5), lines[i],
                       fonts.portal, Alignment::Center);
        }
        // Rows: nature of operation and protocol; registrations.
        k.frame(0, E, W, 2 * h);
        k.hline(0, W, E + h);
        k.field(0, E, x2, h, QStringLiteral("NATUREZA DE OPERAÇÃO"), nfe.ide.natOp, Alignment::Left, QStringLiteral("rllNatOperacao"));
        // Without a protocol field, only the divider at x2 is drawn, so the row keeps the same
        // split.
        if (showProtocol)
            k.field(x2, E, W - x2, h, protocolCaption, protocolValue, Alignment::Center, QStringLiteral("rllProtocolo"));
        else
            k.vline(x2, E, E + h);
        // Registrations share the second row in equal thirds.
        const double third = W / 3;
        k.field(0, E + h, third, h, QStringLiteral("INSCRIÇÃO ESTADUAL"), nfe.Emit.IE, Alignment::Left,
                QStringLiteral("rllInscricaoEstadual"));
        k.field(third, E + h, third, h, QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."), nfe.Emit.IEST);
        k.field(2 * third, E + h, W - 2 * third, h, QStringLiteral("CNPJ / CPF"), cnpjCpf(nfe.Emit.CNPJCPF));
    }

    // ---- 4. recipient
    auto placeBox = [&](const QString& name, const QString& title, const QString& turned, int rows,
                        const std::function<void(Kit&, double)>& fill) {
        Band& b = L.addBand(BandKind::Title, boxTop + rows * h + 1, name);
        Kit outer(b, name + QStringLiteral("Quadro"), fonts, X0);
        outer.frame(0, boxTop, W, rows * h);
        boxTitle(b, name, boxTop, rows * h, title, turned);
        Kit k(b, name, fonts, X0 + titleColumn);
        for (int r = 1; r < rows; ++r)
            k.hline(0, CW, boxTop + r * h);
        fill(k, boxTop);
        return &b;
    };
    const TDest& d = nfe.dest;
    placeBox(QStringLiteral("rlbDestinatario"), QStringLiteral("DESTINATÁRIO / REMETENTE"), QStringLiteral("DESTINATÁRIO\n/ REMETENTE"), 3, [&](Kit& k, double y) {
        k.field(0, y, CW * 0.6, h, QStringLiteral("NOME / RAZÃO SOCIAL"), d.xNome, Alignment::Left, QStringLiteral("rllDestNome"));
        // A foreign id takes precedence over the CNPJ / CPF.
        k.field(CW * 0.6, y, CW * 0.22, h, QStringLiteral("CNPJ / CPF"),
                d.idEstrangeiro.isEmpty() ? cnpjCpf(d.CNPJCPF) : d.idEstrangeiro, Alignment::Center);
        k.field(CW * 0.82, y, CW * 0.18, h, QStringLiteral("DATA DA EMISSÃO"), DanfeDate(nfe.ide.dEmi), Alignment::Center);
        y += h;
        k.field(0, y, CW * 0.45, h, QStringLiteral("ENDEREÇO"), StreetText(d.enderDest.xLgr, d.enderDest.nro, d.enderDest.xCpl));
        k.field(CW * 0.45, y, CW * 0.22, h, QStringLiteral("BAIRRO / DISTRITO"), d.enderDest.xBairro);
        k.field(CW * 0.67, y, CW * 0.15, h, QStringLiteral("CEP"), cep(d.enderDest.CEP), Alignment::Center);
        k.field(CW * 0.82, y, CW * 0.18, h, QStringLiteral("DATA SAÍDA / ENTRADA"), DanfeDate(nfe.ide.dSaiEnt), Alignment::Center);
        y += h;
        QString exitTime;
        // Versions below 3 read hSaiEnt, later versions the time of dSaiEnt. Midnight or an
        // invalid value leaves the field blank.
        if (nfe.infNFe.GetVersionNumber() < 3) {
            if (nfe.ide.hSaiEnt.isValid() && nfe.ide.hSaiEnt.time() != QTime(0, 0))
                exitTime = nfe.ide.hSaiEnt.time().toString(QStringLiteral("HH:mm:ss"));
        } else if (nfe.ide.dSaiEnt.isValid() && nfe.ide.dSaiEnt.time() != QTime(0, 0)) {
            exitTime = nfe.ide.dSaiEnt.time().toString(QStringLiteral("HH:mm:ss"));
        }
        k.field(0, y, CW * 0.38, h, QStringLiteral("MUNICÍPIO"), d.enderDest.xMun);
        k.field(CW * 0.38, y, CW * 0.17, h, QStringLiteral("FONE / FAX"), PhoneText(d.enderDest.fone), Alignment::Center);
        k.field(CW * 0.55, y, CW * 0.06, h, QStringLiteral("UF"), d.enderDest.UF, Alignment::Center);
        k.field(CW * 0.61, y, CW * 0.21, h, QStringLiteral("INSCRIÇÃO ESTADUAL"), d.IE, Alignment::Center);
        k.field(CW * 0.82, y, CW * 0.18, h, QStringLiteral("HORA DA SAÍDA"), exitTime, Alignment::Center);
    });

    // ---- 5-6. pick-up and delivery places
    auto place = [&](const TLocal& p, const QString& name, const QString& title, const QString& turned) {
        // A place without a street adds no band at all.
        if (p.xLgr.trimmed().isEmpty())
            return;
        placeBox(name, title, turned, 3, [&](Kit& k, double y) {
            k.field(0, y, CW * 0.6, h, QStringLiteral("NOME / RAZÃO SOCIAL"), p.xNome);
            k.field(CW * 0.6, y, CW * 0.2, h, QStringLiteral("CNPJ / CPF"), cnpjCpf(p.CNPJCPF), Alignment::Center);
            k.field(CW * 0.8, y, CW * 0.2, h, QStringLiteral("INSCRIÇÃO ESTADUAL"), p.IE, Alignment::Center);
            y += h;
            k.field(0, y, CW * 0.6, h, QStringLiteral("ENDEREÇO"), StreetText(p.xLgr, p.nro, p.xCpl, QStringLiteral(" - ")));
            k.field(CW * 0.6, y, CW * 0.25, h, QStringLiteral("BAIRRO / DISTRITO"), p.xBairro);
            k.field(CW * 0.85, y, CW * 0.15, h, QStringLiteral("CEP"), cep(p.CEP), Alignment::Center);
            y += h;
            k.field(0, y, CW * 0.6, h, QStringLiteral("MUNICÍPIO"), p.xMun);
            k.field(CW * 0.6, y, CW * 0.1, h, QStringLiteral("UF"), p.UF, Alignment::Center);
            k.field(CW * 0.7, y, CW * 0.3, h, QStringLiteral("TELEFONE / FAX"), PhoneText(p.fone), Alignment::Center);
        });
    };
    place(nfe.retirada, QStringLiteral("rlbRetirada"), QStringLiteral("INFORMAÇÕES DO LOCAL DE RETIRADA"),
          QStringLiteral("INFORMAÇÕES\nDE RETIRADA"));
    place(nfe.entrega, QStringLiteral("rlbEntrega"), QStringLiteral("INFORMAÇÕES DO LOCAL DE ENTREGA"),
          QStringLiteral("INFORMAÇÕES\nDE ENTREGA"));

    // ---- 7. invoice row
    {
        const TFat& fat = nfe.cobr.fat;
        // invoiceRow decides whether the row is shown and what its payment text is.
        const nfeprint::InvoiceRow invoice = nfeprint::invoiceRow(nfe, c.ExibeCampoFatura, QStringLiteral("DADOS DA FATURA"), land);
        const QString& payment = invoice.payment;
        if (invoice.show) {
            const double top = boxTop, fh = land ? h + pxToMm(4) : h;
            Band& b = L.addBand(BandKind::Title, top + fh + 1, QStringLiteral("rlbFaturaReal"));
            Kit outer(b, QStringLiteral("rlFatQuadro"), fonts, X0);
            outer.frame(0, top, W, fh);
            boxTitle(b, QStringLiteral("rlbFaturaReal"), top, fh, QStringLiteral("FATURA"), QStringLiteral("FATURA"));
            Kit k(b, QStringLiteral("rlFat"), fonts, X0 + titleColumn);
            k.fill(0.1, top + 0.1, CW - 0.2, 3, grey);
            // The payment caption is blank from version 4 on.
            k.text(QStringLiteral("rllPagamento"), QRectF(0.8, top + 0.4, 60, 2.5),
                   nfe.infNFe.GetVersionNumber() >= 4 ? QString() : QStringLiteral("PAGAMENTO"), fonts.caption);
            k.text(QStringLiteral("rllFatPagamento"), QRectF(0.8, top + fh - 4, 60, 3.5), payment, fonts.value);
            // Number and values appear only when an invoice number is set.
            if (!fat.nFat.isEmpty()) {
                // Column starts are shares of CW taken from a 742-pixel reference; the last entry,
                // CW, closes the fourth column.
                const double xs[] = {pxToMm(264) * CW / pxToMm(742), pxToMm(439) * CW / pxToMm(742), pxToMm(541) * CW / pxToMm(742),
                                     pxToMm(652) * CW / pxToMm(742), CW};
                const QString caps[] = {QStringLiteral("NÚMERO"), QStringLiteral("VALOR ORIGINAL"), QStringLiteral("VALOR DESCONTO"),
                                        QStringLiteral("VALOR LÍQUIDO")};
                const QString vals[] = {fat.nFat, money(fat.vOrig), money(fat.vDesc), money(fat.vLiq)};
                for (int i = 0; i < 4; ++i) {
                    k.text({}, QRectF(xs[i], top + 0.4, xs[i + 1] - xs[i], 2.5), caps[i], fonts.caption);
                    k.text(QStringLiteral("rllFat%1").arg(i + 1), QRectF(xs[i], top + fh - 4, xs[i + 1] - xs[i] - 1, 3.5), vals[i],
                           fonts.value);
                }
            }
        }
    }

    // ---- 8-9. instalments and payments: grids of four a row
    auto grid = [&](const QString& name, const QString& title, const QStringList& captions, int count, int slotCount,
                    const std::function<QStringList(int)>& cells) {
        // Slots beyond slotCount are not printed, and only the filled slots set the box height.
        const int filled = std::min(count, slotCount);
        const int perRow = land ? 5 : 4;
        const double step = pxToMm(land ? 12 : 13);
        // Portrait with 6 filled slots gives 40 pixels, for two rows.
        const double box = pxToMm(land ? TfrlDANFeRLPaisagem::GridBoxHeight(filled) : GridBoxHeight(filled));
        const double top = land ? boxTop : 3.2;
        // Portrait adds 17 pixels for the title above the box; landscape adds only the top offset
        // and 1 pixel.
        Band& b = L.addBand(BandKind::Title, box + (land ? top + pxToMm(1) : pxToMm(17)), name);
        Kit outer(b, name + QStringLiteral("Quadro"), fonts, X0);
        outer.frame(0, top, W, box, name + QStringLiteral("Frame"));
        boxTitle(b, name, top, box, title, title);
        Kit k(b, name, fonts, X0 + titleColumn);
        k.fill(0.1, top + 0.1, CW - 0.2, pxToMm(13) - 0.2, grey);
        // Each slot gets an equal group and each value an equal cell. CW of 190 in portrait gives
        // groups of 47.5 mm and, with three captions, cells of about 15.83 mm.
        const double group = CW / perRow;
        const double cell = group / captions.size();
        for (int g = 0; g < perRow; ++g) {
            if (g > 0)
                k.vline(g * group, top, top + box);
            for (int i = 0; i < captions.size(); ++i)
                k.text({}, QRectF(g * group + i * cell + 0.6, top + 0.4, cell - 1, 2.5), captions[i], fonts.caption);
        }
        for (int n = 0; n < filled; ++n) {
            const QStringList values = cells(n);
            // Slot n goes to row n/perRow and column n%perRow. In portrait, n of 5 is the second
            // row and second column, at y = top + 13 px + 13 px.
            const double y = top + pxToMm(13) + (n / perRow) * step;
            const double x = (n % perRow) * group;
            for (int i = 0; i < values.size(); ++i)
                k.text(QStringLiteral("%1%2_%3").arg(name).arg(n + 1).arg(i + 1), QRectF(x + i * cell + 0.6, y + 0.3, cell - 1.2, 3),
                       values[i], fonts.item, i == values.size() - 1 ? Alignment::Right : Alignment::Left)
                    .shrinkToFit = true;
        }
    };
    // In landscape, with fewer than six filled slots (a one-row box), the short title is used.
    // Portrait shows up to 60 slots, landscape 15.
    if (nfe.cobr.dup.Count() > 0)
        grid(QStringLiteral("rlbFatura"),
             !land ? QStringLiteral("DUPLICATAS")
                   : (std::min(nfe.cobr.dup.Count(), 15) < 6 ? QStringLiteral("DUPL") : QStringLiteral("DUPLICATA")),
             {QStringLiteral("Nº DUPLICATA"), QStringLiteral("VENC."), QStringLiteral("VALOR")}, nfe.cobr.dup.Count(), land ? 15 : 60,
             [&](int i) {
                 const TDupCollectionItem& dup = nfe.cobr.dup[i];
                 return QStringList{dup.nDup, DanfeDate(dup.dVenc), money(dup.vDup)};
             });
    // The payment grid appears only with eipQuadro and at least one payment; descriptions are cut
    // to 22 characters.
    if (c.ExibeCampoDePagamento == TfisInformacoesDePagamento::eipQuadro && nfe.pag.Count() > 0)
        grid(QStringLiteral("rlbPagamentoReal"),
             !land ? QStringLiteral("PAGAMENTO") : (std::min(nfe.pag.Count(), 15) < 6 ? QStringLiteral("PAGT") : QStringLiteral("PAGAMENTO")),
             {QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR")}, nfe.pag.Count(), land ? 15 : 16, [&](int i) {
                 const TpagCollectionItem& p = nfe.pag[i];
                 return QStringList{PaymentFormToText(p.tPag, p.xPag).left(22), money(p.vPag)};
             });

    // ---- 10. taxes
    const TICMSTot& t = nfe.total.ICMSTot;
    placeBox(QStringLiteral("rlbImposto"), QStringLiteral("CÁLCULO DO IMPOSTO"), QStringLiteral("CÁLCULO\nDO IMPOSTO"), 2, [&](Kit& k, double y) {
        // The approximate-taxes field appears only when the total is positive and ImprimeTributos
        // is normal, so the first row has five or six fields.
        const bool approx = t.vTotTrib > Currency() && c.ImprimeTributos == TfisTributos::trbNormal;
        QList<QPair<QString, QString>> row1{{QStringLiteral("BASE DE CÁLCULO DO ICMS"), money(t.vBC)},
                                            {QStringLiteral("VALOR DO ICMS"), money(t.vICMS)},
                                            {land ? QStringLiteral("BASE CÁLC. ICMS SUBSTITUIÇÃO") : QStringLiteral("BASE CÁLC. ICMS SUBST."), money(t.vBCST)},
                                            {land ? QStringLiteral("VALOR DO ICMS SUBSTITUIÇÃO") : QStringLiteral("VALOR DO ICMS SUBST."), money(t.vST)}};
        if (approx)
            row1 << QPair<QString, QString>{land ? QStringLiteral("VALOR APROXIMADO DOS TRIBUTOS") : QStringLiteral("VALOR APROX. DOS TRIBUTOS"), money(t.vTotTrib)};
        row1 << QPair<QString, QString>{QStringLiteral("VALOR TOTAL DOS PRODUTOS"), money(t.vProd)};
        const QList<QPair<QString, QString>> row2{{QStringLiteral("VALOR DO FRETE"), money(t.vFrete)},
                                                  {QStringLiteral("VALOR DO SEGURO"), money(t.vSeg)},
                                                  {QStringLiteral("DESCONTO"), money(t.vDesc)},
                                                  {land ? QStringLiteral("OUTRAS DESPESAS ACESSÓRIAS") : QStringLiteral("OUTRAS DESP. ACESS."), money(t.vOutro)},
                                                  {QStringLiteral("VALOR DO IPI"), money(t.vIPI)},
                                                  {QStringLiteral("VALOR TOTAL DA NOTA"), money(t.vNF)}};
        // Equal widths: CW of 190 gives 31.67 mm with the tax field, 38 without, and 31.67 in the
        // second row.
        const double w1 = CW / row1.size(), w2 = CW / row2.size();
        for (int i = 0; i < row1.size(); ++i)
            k.field(i * w1, y, w1, h, row1[i].first, row1[i].second, Alignment::Right);
        // The grey fill goes behind the sixth field of the second row, the total of the note.
        k.fill(5 * w2 + 0.1, y + h + 0.1, w2 - 0.2, h - 0.2, grey);
        for (int i = 0; i < row2.size(); ++i)
            k.field(i * w2, y + h, w2, h, row2[i].first, row2[i].second, Alignment::Right,
                    i == 5 ? QStringLiteral("rllTotalNF") : QString());
    });

    // ---- 11. carrier and volumes
    {
        const TTransp& tr = nfe.transp;
        // At least one volume, so extra is zero with zero or one volume; three volumes add two
        // value lines.
        const int volumes = std::max(1, tr.vol.Count());
        const double extra = (volumes - 1) * TextMetrics::lineHeightMm(fonts.value);
        Band* b = placeBox(QStringLiteral("rlbTransp"), QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"),
                           QStringLiteral("TRANSPORTADOR\nVOL. TRANSP."), 3, [&](Kit& k, double y) {
                               k.field(0, y, CW * 0.32, h, QStringLiteral("RAZÃO SOCIAL"), tr.transporta.xNome);
                               k.field(CW * 0.32, y, CW * 0.17, h, QStringLiteral("FRETE POR CONTA"),
                                       FreightModeToText(tr.modFrete, [&] {
                                           bool ok = false;
                                           // The ok flag is not read; only the version text goes
                                           // to FreightModeToText.
                                           return NumberToVersion(ok, nfe.infNFe.GetVersionNumber());
                                       }()));
                               k.field(CW * 0.49, y, CW * 0.13, h, QStringLiteral("CÓDIGO ANTT"), tr.veicTransp.RNTC, Alignment::Center);
                               k.field(CW * 0.62, y, CW * 0.13, h, QStringLiteral("PLACA DO VEÍCULO"), tr.veicTransp.placa, Alignment::Center);
                               k.field(CW * 0.75, y, CW * 0.05, h, QStringLiteral("UF"), tr.veicTransp.UF, Alignment::Center);
                               k.field(CW * 0.8, y, CW * 0.2, h, QStringLiteral("CNPJ / CPF"), cnpjCpf(tr.transporta.CNPJCPF), Alignment::Center);
                               y += h;
                               k.field(0, y, CW * 0.49, h, QStringLiteral("ENDEREÇO"), tr.transporta.xEnder);
                               k.field(CW * 0.49, y, CW * 0.26, h, QStringLiteral("MUNICÍPIO"), tr.transporta.xMun);
                               k.field(CW * 0.75, y, CW * 0.05, h, QStringLiteral("UF"), tr.transporta.UF, Alignment::Center);
                               k.field(CW * 0.8, y, CW * 0.2, h, QStringLiteral("INSCRIÇÃO ESTADUAL"), tr.transporta.IE, Alignment::Center);
                               y += h;
                               const double xs[] = {0, CW * 0.12, CW * 0.32, CW * 0.52, CW * 0.7, CW * 0.85, CW};
                               const QString caps[] = {QStringLiteral("QUANTIDADE"), QStringLiteral("ESPÉCIE"), QStringLiteral("MARCA"),
                                                       QStringLiteral("NUMERAÇÃO"), QStringLiteral("PESO BRUTO"), QStringLiteral("PESO LÍQUIDO")};
                               const double vh = TextMetrics::lineHeightMm(fonts.value);
                               for (int i = 0; i < 6; ++i) {
                                   // Dividers of the volume row already reach down by extra, the
                                   // room for further volumes.
                                   if (i > 0)
                                       k.vline(xs[i], y, y + h + extra);
                                   k.text({}, QRectF(xs[i] + 0.6, y + 0.3, xs[i + 1] - xs[i] - 1.2, 2.4), caps[i], fonts.caption);
                               }
                               for (int v = 0; v < tr.vol.Count(); ++v) {
                                   const TVolCollectionItem& vol = tr.vol[v];
                                   // A zero quantity and non-positive weights print blank.
                                   const QString vals[] = {vol.qVol > 0 ? QString::number(vol.qVol) : QString(), vol.esp, vol.marca, vol.nVol,
                                                           vol.pesoB > Currency() ? weight(vol.pesoB) : QString(),
                                                           vol.pesoL > Currency() ? weight(vol.pesoL) : QString()};
                                   for (int i = 0; i < 6; ++i)
                                       k.text(QStringLiteral("rllTransp%1_%2").arg(i + 1).arg(v + 1),
                                              QRectF(xs[i] + 0.8, y + h - vh - 0.2 + v * vh, xs[i + 1] - xs[i] - 1.6, vh), vals[i], fonts.value,
                                              i == 0 || i >= 4 ? Alignment::Right : Alignment::Left)
                                           .shrinkToFit = true;
                               }
                           });
        // Each further volume makes the box one value line taller.
        if (extra > 0) {
            // Only the band, the frames and the turned title grow; other components keep their
            // size.
            b->height += extra;
            for (PComponent& comp : b->components)
                if (comp.kind == ComponentKind::Frame || comp.name.startsWith(QStringLiteral("rlbTranspTitulo")))
                    comp.rect.setHeight(comp.rect.height() + extra);
        }
    }

    // ---- 12-13. status banners (every page)
    if (!banner.isEmpty()) {
        // A 9 mm ColumnHeader band with white text on grey.
        Band& b = L.addBand(BandKind::ColumnHeader, 9, QStringLiteral("rlbCanceladaDenegada"));
        Kit k(b, QStringLiteral("rlCanc"), fonts, X0);
        k.fill(0, 0.5, W, 8, QColor(0x80, 0x80, 0x80));
        FontSpec f = fonts.plain;
        f.pointSize = 16;
        f.bold = true;
        PComponent& text = k.text(QStringLiteral("rllCanceladaDenegada"), QRectF(0, 0.5, W, 8), banner, f, Alignment::Center);
        text.color = Qt::white;
        text.verticalAlignment = VerticalAlignment::Center;
    }
    if (!contingencyNotice.isEmpty()) {
        // Both the entry date and the reason are needed for the 10 mm band with a data line;
        // otherwise the band is 6.5 mm.
        const bool entry = !IsEmptyFiscalDate(nfe.ide.dhCont) && !nfe.ide.xJust.isEmpty();
        Band& b = L.addBand(BandKind::ColumnHeader, entry ? 10 : 6.5, QStringLiteral("rlbAvisoContingencia"));
        Kit k(b, QStringLiteral("rlCont"), fonts, X0);
        k.fill(0, 0.5, W, 5.5, QColor(0x80, 0x80, 0x80));
        FontSpec f = fonts.plain;
        f.bold = true;
        PComponent& text = k.text(QStringLiteral("rllAvisoContingencia"), QRectF(0, 0.5, W, 5.5), contingencyNotice, f, Alignment::Center);
        text.color = Qt::white;
        text.verticalAlignment = VerticalAlignment::Center;
        if (entry)
            k.text(QStringLiteral("rllDadosContingencia"), QRectF(0, 6.3, W, 3.5),
                   QStringLiteral("Data / Hora da entrada em contingência: ") + DanfeDateTime(nfe.ide.dhCont)
                       + QStringLiteral(" Motivo contingência: ") + nfe.ide.xJust,
                   fonts.value);
    }

    // ---- 14-15. item header and item rows
    const bool showDiscount = c.ImprimeDescAcrescItem == TfisImprimeDescAcrescItem::idaiSempre
                              || (c.ImprimeDescAcrescItem == TfisImprimeDescAcrescItem::idaiComValor && t.vDesc > Currency());
    const bool simples = nfe.Emit.CRT == TTaxRegime::crtSimplesNacional;
    QList<Column> columns;
    // Code width is LarguraCodProd plus 2 pixels; below 114 pixels the short caption is used.
    const double codeW = pxToMm(c.LarguraCodProd) + pxToMm(2);
    columns << Column{codeW < pxToMm(114) ? QStringLiteral("CÓDIGO DO PROD. / SERV.") : QStringLiteral("CÓDIGO DO PRODUTO / SERVIÇO"),
                      QStringLiteral("CODIGO"), codeW, Alignment::Left};
    if (land && c.ExibeEAN())
        columns << Column{QStringLiteral("EAN"), QStringLiteral("EAN"), 18, Alignment::Left};
    columns << Column{QString(), QStringLiteral("DESCRICAO"), 0, Alignment::Left}; // takes what is left
    columns << Column{QStringLiteral("NCM / SH"), QStringLiteral("NCM"), 12, Alignment::Center};
    columns << Column{simples ? QStringLiteral("CSOSN\n/ CST") : QStringLiteral("CST"), QStringLiteral("CST"), 8, Alignment::Center};
    columns << Column{QStringLiteral("CFOP"), QStringLiteral("CFOP"), 8, Alignment::Center};
    columns << Column{QStringLiteral("UNID."), QStringLiteral("UNID"), 8, Alignment::Center};
    // Without a discount column, its 12.5 mm are spread over quantity, unit value and total, about
    // 4.17 mm more each.
    const double valueSpan = showDiscount ? 0 : 12.5;
    const double qW = 12 + valueSpan / 3, uW = 13.5 + valueSpan / 3, tW = 14 + valueSpan / 3;
    columns << Column{qW < pxToMm(48) ? QStringLiteral("QUANT.") : QStringLiteral("QUANTIDADE"), QStringLiteral("QUANT"), qW,
                      Alignment::Right};
    columns << Column{uW < pxToMm(62) ? QStringLiteral("VALOR\nUNITÁRIO") : QStringLiteral("VALOR UNITÁRIO"), QStringLiteral("VUNIT"),
                      uW, Alignment::Right};
    columns << Column{tW < pxToMm(53) ? QStringLiteral("VALOR\nTOTAL") : QStringLiteral("VALOR TOTAL"), QStringLiteral("VTOTAL"), tW,
                      Alignment::Right};
    // Landscape: the net total is a value of this print only; the component's switch is never
    // changed by it (a percentage discount has no net total to show).
    const bool netTotal = land && c.ImprimeTotalLiquido && !c.ImprimeDescPorPercentual;
    if (land) {
        // With a net total, the total column shows the discount and the discount column shows the
        // net value.
        columns.last().caption = netTotal ? QStringLiteral("VALOR\nDESCONTO") : columns.last().caption;
        if (showDiscount)
            columns << Column{(c.ImprimeDescPorPercentual ? QStringLiteral("PERC.(%)") : QStringLiteral("VALOR"))
                                  + (netTotal ? QStringLiteral("\nLÍQUIDO") : QStringLiteral("\nDESCONTO")),
                              QStringLiteral("DESC"), 14, Alignment::Right};
    } else if (showDiscount) {
        columns << Column{QStringLiteral("DESCONTO"), QStringLiteral("DESC"), 12.5, Alignment::Right};
    }
    columns << Column{QStringLiteral("BASE\nCÁLC. ICMS"), QStringLiteral("BCICMS"), 13, Alignment::Right};
    columns << Column{QStringLiteral("VALOR\nI.C.M.S."), QStringLiteral("VICMS"), 12, Alignment::Right};
    if (land) {
        columns << Column{QStringLiteral("BASE CALC\nICMS S.T."), QStringLiteral("BCST"), 14, Alignment::Right};
        columns << Column{QStringLiteral("VALOR\nICMS S.T."), QStringLiteral("VST"), 13, Alignment::Right};
    }
    columns << Column{QStringLiteral("VALOR\nI.P.I."), QStringLiteral("VIPI"), 11, Alignment::Right};
    // The ICMS and IPI rates, 7 mm each, share the 14 mm ALÍQUOTAS caption at the right end.
    columns << Column{QStringLiteral("ICMS"), QStringLiteral("PICMS"), 7, Alignment::Right};
    columns << Column{QStringLiteral("IPI"), QStringLiteral("PIPI"), 7, Alignment::Right};
    double fixed = 0;
    for (const Column& col : columns)
        fixed += col.width;
    // Index 1 gets W minus the sum of all widths, in which the description counts as 0.
    columns[1].width = W - fixed;
    columns[1].caption = columns[1].width < pxToMm(73) ? QStringLiteral("DESCR. PROD. / SERV.")
                                                       : QStringLiteral("DESCRIÇÃO DO PRODUTO / SERVIÇO");
    const int itemCount = nfe.det.Count();
    // Split point for landscape widening: the centre of the description column, past the code
    // column and past the column at index 1 when that is EAN.
    const double descriptionCentre = columns[0].width + (columns[1].field == QLatin1String("EAN") ? columns[1].width : 0)
                                     + columns[columns[1].field == QLatin1String("EAN") ? 2 : 1].width / 2;
    {
        Band& b = L.addBand(BandKind::ColumnHeader, 11.5, QStringLiteral("rlbCabecalhoItens"));
        Kit k(b, QStringLiteral("rlCab"), fonts, X0);
        k.title(0, 0, QStringLiteral("DADOS DO PRODUTO / SERVIÇOS"), QStringLiteral("rllDadosProdutos"));
        k.frame(0, 3, W, 8.5);
        k.fill(0.1, 3.1, W - 0.2, 8.3, grey);
        double x = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const Column& col = columns[i];
            if (i > 0)
                k.vline(x, col.field == QLatin1String("PIPI") ? 7 : 3, 11.5);
            const bool rate = col.field == QLatin1String("PICMS") || col.field == QLatin1String("PIPI");
            // Rate captions sit top-aligned in the lower half; other captions fill the header
            // height, centred.
            PComponent& cap = k.memo({}, rate ? QRectF(x + 0.3, 7.3, col.width - 0.6, 3.8) : QRectF(x + 0.3, 3.6, col.width - 0.6, 7.6),
                                     col.caption,
                                     fonts.caption, false, Alignment::Center);
            cap.verticalAlignment = rate ? VerticalAlignment::Top : VerticalAlignment::Center;
            x += col.width;
        }
        const double aliqX = W - 14;
        k.hline(aliqX, W, 7);
        k.text({}, QRectF(aliqX, 3.8, 14, 2.5), QStringLiteral("ALÍQUOTAS"), fonts.caption, Alignment::Center);
        // After page 1 the header prints only when there are items, and its title becomes the
        // continuation title.
        b.beforePrint = [itemCount](PrintContext& ctx) {
            if (ctx.pageNumber() > 1) {
                ctx.printBand = itemCount > 0;
                ctx.component(QStringLiteral("rllDadosProdutos")).text = QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS");
            }
        };
    }
    {
        // Fields follow the column order plus INFAD and N. Each row must append its values in that
        // order, under the same EAN, discount and landscape conditions as the columns.
        QStringList fields;
        for (const Column& col : columns)
            fields << col.field;
        fields << QStringLiteral("INFAD") << QStringLiteral("N");
        auto rows = std::make_shared<MemoryRowSource>(fields);
        const bool separate = c.ExibeInforAdicProduto == TinfAdcProd::infSeparadamente;
        for (int i = 0; i < itemCount; ++i) {
            const TDetCollectionItem& it = nfe.det[i];
            const TProd& p = it.prod;
            QString unit, quantity, unitValue;
            // Both units are printed only when they differ; otherwise the commercial unit is used.
            const bool both = c.ImprimeValor == TImprimirUnidQtdeValor::iuComercialETributavel && p.uCom != p.uTrib;
            if (c.ImprimeValor == TImprimirUnidQtdeValor::iuTributavel) {
                unit = p.uTrib;
                quantity = c.FormatQuantity(true, p.qTrib);
                unitValue = c.FormatUnitValue(p.vUnTrib);
            } else if (both) {
                unit = c.TwoLineText(p.uCom, p.uTrib);
                quantity = c.QuantityPairText(p.qCom, p.qTrib);
                unitValue = c.UnitValuePairText(p.vUnCom, p.vUnTrib);
            } else {
                unit = p.uCom;
                quantity = c.FormatQuantity(true, p.qCom);
                unitValue = c.FormatUnitValue(p.vUnCom);
            }
            // In portrait only, items with a service list code show no CST.
            const bool service = !land && !it.imposto.ISSQN.cListServ.isEmpty();
            const QString cst = service ? QString()
                                        : GoodsOriginToStr(it.imposto.ICMS.orig)
                                              + c.IcmsCstText(nfe.Emit.CRT, it.imposto.ICMS.CSOSN, it.imposto.ICMS.CST);
            QString info = it.infAdProd.trimmed();
            // Semicolons become line breaks in the separate information band.
            info.replace(u';', QStringLiteral("\n"));
            // Landscape shows the plain code; portrait uses ItemCodeText of the EAN and the code.
            QVector<QVariant> row{land ? p.cProd : c.ItemCodeText(p.cEAN, p.cProd)};
            if (land && c.ExibeEAN())
                row << p.cEAN;
            const zedmar::Currency discount = c.DiscountValue(p.vDesc, p.vUnCom, p.qCom);
            row << c.ItemDescriptionText(nfe, i) << p.NCM << cst << p.CFOP << unit << quantity << unitValue
                << money(netTotal ? discount : p.vProd);
            if (showDiscount)
                row << (land ? money(netTotal ? p.vProd - discount : discount) : money(p.vDesc));
            row << money(it.imposto.ICMS.vBC) << money(it.imposto.ICMS.vICMS);
            if (land)
                row << money(it.imposto.ICMS.vBCST) << money(it.imposto.ICMS.vICMSST);
            row << money(it.imposto.IPI.vIPI)
                << TZERuDFeReport::FormatMask(QStringLiteral("0.00"), it.imposto.ICMS.pICMS)
                << TZERuDFeReport::FormatMask(QStringLiteral("0.00"), it.imposto.IPI.pIPI) << (separate ? info : QString())
                << i + 1;
            rows->addRow(row);
        }
        L.pipeline = QStringLiteral("itens");
        // The lookup matches "itens" case-insensitively and gives null for any other name. The
        // lambda's copy of the shared pointer keeps the rows alive as long as the callback.
        RLNFe.Pipelines = [rows](const QString& name) -> RowSource* {
            return name.compare(QLatin1String("itens"), Qt::CaseInsensitive) == 0 ? rows.get() : nullptr;
        };
        const int base = c.Fonte.Nome == TNomeFonte::nfCourierNew ? 10 : 11;
        // In landscape the spacing is used only above base+2, otherwise base. Arial with 7 gives
        // 11 pixels and with 14 gives 14; Courier with 12 gives 10.
        const double rowH = pxToMm(land ? (c.EspacoEntreProdutos > base + 2 ? c.EspacoEntreProdutos : base)
                                        : ItemRowHeight(c.EspacoEntreProdutos));
        Band& b = L.addBand(BandKind::Detail, rowH, QStringLiteral("rlbItens"));
        Kit k(b, QStringLiteral("rlItem"), fonts, X0);
        PComponent shade = makeShape(ComponentKind::FilledArea, QStringLiteral("rlsFundoItem"), QRectF(0, 0, W, rowH));
        // The shade starts hidden. Its colour is HighlightColor when colours alternate, and a
        // default QColor otherwise.
        shade.fill = c.AlternaCoresProdutos ? HighlightColor : QColor();
        shade.stretchWithBand = true;
        shade.visible = false;
        k.add(shade);
        double x = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const Column& col = columns[i];
            PComponent cell = makeDataText(QStringLiteral("txt") + col.field, QRectF(x + 0.4, 0.3, col.width - 0.8, rowH - 0.4), col.field);
            cell.kind = ComponentKind::Memo;
            cell.font = fonts.item;
            cell.alignment = col.align;
            // Cells stretch and wrap; their dividers stretch with the band, and the bottom rule
            // shifts down with it.
            cell.stretch = true;
            cell.wordWrap = true;
            k.add(cell);
            if (i > 0) {
                PComponent& line = k.vline(x, 0, rowH);
                line.stretchWithBand = true;
            }
            x += col.width;
        }
        PComponent& left = k.vline(0, 0, rowH);
        left.stretchWithBand = true;
        PComponent& right = k.vline(W, 0, rowH);
        right.stretchWithBand = true;
        PComponent& rule = k.hline(0, W, rowH);
        rule.shiftWithBand = true;
        if (c.AlternaCoresProdutos)
            b.beforePrint = [](PrintContext& ctx) {
                // Only even item numbers (2, 4, ...) get the shade.
                ctx.component(QStringLiteral("rlsFundoItem")).visible = ctx.field(QStringLiteral("N")).toInt() % 2 == 0;
            };
        if (separate) {
            Band& info = L.addBand(BandKind::Detail, 3.5, QStringLiteral("RLBandInfAd"));
            Kit ki(info, QStringLiteral("rlInfAd"), fonts, X0);
            PComponent memo = makeDataText(QStringLiteral("rlmInfAd"), QRectF(0.8, 0.2, W - 1.6, 3), QStringLiteral("INFAD"));
            memo.kind = ComponentKind::Memo;
            memo.font = fonts.item;
            memo.stretch = true;
            memo.wordWrap = true;
            ki.add(memo);
            ki.vline(0, 0, 3.5).stretchWithBand = true;
            ki.vline(W, 0, 3.5).stretchWithBand = true;
            ki.hline(0, W, 3.5).shiftWithBand = true;
            // Printed only for items whose INFAD is non-empty.
            info.beforePrint = [](PrintContext& ctx) { ctx.printBand = !ctx.field(QStringLiteral("INFAD")).toString().isEmpty(); };
        }
    }

    // ---- 17-18. ISSQN and additional data (page 1), with the continuation after the items
    const double addH = 30;
    // Complementary information takes 68% of CW, and the fisco area the rest.
    const double addW = CW * 0.68;
    const QString additional = c.AdditionalDataText(nfe);
    QPair<QString, QString> split{additional, QString()};
    // The text is split only when the box does not grow: width less padding, height less 4 mm for
    // the caption.
    if (!c.ExpandirDadosAdicionaisAuto)
        split = SplitAdditionalText(additional, fonts.additional, addW - 1.6, addH - 4);
    // The rest goes to a Summary band after the items, whose frame stretches with its memo.
    if (!split.second.isEmpty()) {
        Band& b = L.addBand(BandKind::Summary, 10, QStringLiteral("rlbContinuacaoInformacoesComplementares"));
        Kit k(b, QStringLiteral("rlContinua"), fonts, X0);
        k.text(QStringLiteral("rllContinuacao"), QRectF(0.8, 1, W - 1.6, 2.5), QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"),
               fonts.title);
        PComponent& memo = k.memo(QStringLiteral("rlmContinuacaoDadosAdicionais"), QRectF(0.8, 4, W - 1.6, 5), split.second,
                                  fonts.additional, true);
        PComponent& frame = k.frame(0, 0.5, W, 9.3);
        frame.stretchWith = memo.name;
        const bool firstPageToo = c.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina;
        b.beforePrint = [firstPageToo](PrintContext& ctx) {
            // On page 1, unless the option is set, the band is pushed to a new page, so the
            // continuation starts on page 2.
            if (!firstPageToo && ctx.pageNumber() == 1)
                ctx.newPageBefore = true;
        };
    }
    // The ISSQN box appears when ExibeDadosISSQN forces it, or when any ISSQN total is positive
    // and a municipal registration is set.
    const bool issqn = c.ExibeDadosISSQN
                       || (nfe.total.ISSQNtot.vServ + nfe.total.ISSQNtot.vBC + nfe.total.ISSQNtot.vISS > Currency()
                           && !nfe.Emit.IM.isEmpty());
    if (issqn) {
        Band& b = L.addBand(BandKind::PageFooter, boxTop + h + 1, QStringLiteral("rlbISSQN"));
        Kit outer(b, QStringLiteral("rlIssQuadro"), fonts, X0);
        outer.frame(0, boxTop, W, h);
        boxTitle(b, QStringLiteral("rlbISSQN"), boxTop, h, QStringLiteral("CÁLCULO DO ISSQN"), QStringLiteral("ISSQN"));
        Kit k(b, QStringLiteral("rlIss"), fonts, X0 + titleColumn);
        const double q = CW / 4;
        k.field(0, boxTop, q, h, QStringLiteral("INSCRIÇÃO MUNICIPAL"), nfe.Emit.IM);
        k.field(q, boxTop, q, h, QStringLiteral("VALOR TOTAL DOS SERVIÇOS"), money(nfe.total.ISSQNtot.vServ), Alignment::Right);
        k.field(2 * q, boxTop, q, h, QStringLiteral("BASE DE CÁLCULO DO ISSQN"), money(nfe.total.ISSQNtot.vBC), Alignment::Right);
        k.field(3 * q, boxTop, q, h, QStringLiteral("VALOR DO ISSQN"), money(nfe.total.ISSQNtot.vISS), Alignment::Right);
        b.firstPageOnly = true;
    }
    {
        // A 37 mm page-1 footer: 3 mm above the frame, the 30 mm box and 4 mm below it for the
        // print line.
        Band& b = L.addBand(BandKind::PageFooter, 3 + addH + 4, QStringLiteral("rlbDadosAdicionais"));
        Kit outer(b, QStringLiteral("rlAdicQuadro"), fonts, X0);
        PComponent& frame = outer.frame(0, 3, W, addH, QStringLiteral("rlsDadosAdicionaisFrame"));
        boxTitle(b, QStringLiteral("rlbDadosAdicionais"), 3, addH, QStringLiteral("DADOS ADICIONAIS"),
                 c.ExpandirDadosAdicionaisAuto ? QStringLiteral("DADOS\nADIC.") : QStringLiteral("DADOS\nADICIONAIS"));
        Kit k(b, QStringLiteral("rlAdic"), fonts, X0 + titleColumn);
        PComponent& divider = k.vline(addW, 3, 3 + addH);
        k.text({}, QRectF(0.8, 3.3, 60, 2.5), QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), fonts.caption);
        k.text({}, QRectF(addW + 0.8, 3.3, 40, 2.5), QStringLiteral("RESERVADO AO FISCO"), fonts.caption);
        PComponent& memo = k.memo(QStringLiteral("rlmDadosAdicionais"), QRectF(0.8, 6, addW - 1.6, addH - 4), split.first,
                                  fonts.additional, c.ExpandirDadosAdicionaisAuto);
        // When the box grows, the frame, the divider and the turned title stretch with the memo.
        if (c.ExpandirDadosAdicionaisAuto) {
            frame.stretchWith = memo.name;
            divider.stretchWith = memo.name;
            for (PComponent& comp : b.components)
                if (comp.name.startsWith(QStringLiteral("rlbDadosAdicionaisTitulo")))
                    comp.stretchWith = memo.name;
        }
        // The fisco area shows the protocol's xMsg.
        k.memo(QStringLiteral("rlmReservadoFisco"), QRectF(addW + 0.8, 6, CW - addW - 1.6, addH - 4), prot.xMsg, fonts.additional);
        if (!environmentNotice.isEmpty()) {
            FontSpec f = fonts.plain;
            f.pointSize = 10;
            f.bold = true;
            // The homologation or not-protocolled notice is centred in grey over the complementary
            // area.
            PComponent& notice = k.memo(QStringLiteral("rllHomologacao"), QRectF(0.5, 3 + addH / 2 - 4, addW - 1, 8), environmentNotice, f,
                                        false, Alignment::Center);
            notice.color = QColor(0x90, 0x90, 0x90);
            notice.verticalAlignment = VerticalAlignment::Center;
        }
        FontSpec small = fonts.caption;
        if (!c.Usuario.isEmpty()) {
            // The print-date line appears only with Usuario set, and it shifts with the frame so
            // it stays below a stretched box.
            PComponent& line = outer.text(QStringLiteral("rllDataHoraImpressao"), QRectF(0, 3 + addH + 0.3, W / 2, 2.6),
                                          QStringLiteral("DATA / HORA DA IMPRESSÃO: ") + formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), zedmar::Clock::now())
                                              + QStringLiteral(" - ") + c.Usuario,
                                          small);
            line.shiftWith = frame.name;
        }
        if (!c.Sistema.isEmpty()) {
            PComponent& sys = outer.text(QStringLiteral("rllSistema"), QRectF(W / 2, 3 + addH + 0.3, W / 2, 2.6), c.Sistema, small,
                                         Alignment::Right);
            sys.shiftWith = frame.name;
        }
        b.firstPageOnly = true;
    }
    // Portrait stub at the bottom: the cut line comes first, so it lies above the stub.
    if (stubAtBottom && !land) {
        addCutLine();
        addStub();
    }

    // ---- watermark: centred, over the item area
    if (!c.MarcadAgua.isEmpty() && QFileInfo(nfeprint::localPath(c.MarcadAgua)).isFile()) {
        Band& b = L.addBand(BandKind::Background, 0, QStringLiteral("rlbMarcaDagua"));
        // 80 by 60 mm, centred across W and placed 140 mm down on page 1.
        PComponent image = makeShape(ComponentKind::Image, QStringLiteral("rliMarcaDagua"), QRectF(W / 2 - 40, 140, 80, 60));
        image.imageFile = nfeprint::localPath(c.MarcadAgua);
        b.add(image);
        // On later pages it moves up to 300 pixels from the band top.
        b.beforePrint = [](PrintContext& ctx) {
            if (ctx.pageNumber() > 1)
                ctx.component(QStringLiteral("rliMarcaDagua")).rect.moveTop(pxToMm(300));
        };
    }

    // ---- landscape, page 2 on: the stub column is gone and its room goes to the bands, which
    // now start at the page's left margin. What lies right of a band's split point moves right,
    // what spans it grows (symbols move by half, keeping their size); the identification
    // header splits in its key box, the item bands in the description column.
    if (land) {
        // room is the stub column's width, and shift is the bands' current start, which is zero
        // when the stub is at the right.
        const double room = stubColumn, shift = X0;
        // Split points: the header at its key-box centre, and the item header and rows at the
        // description's centre.
        QList<QPair<QString, double>> targets{{QStringLiteral("rlbEmitente"), X0 + keyBoxCentre},
                                              {QStringLiteral("rlbCabecalhoItens"), X0 + descriptionCentre},
                                              {QStringLiteral("rlbItens"), X0 + descriptionCentre}};
        // Optional bands are added only if present: RLBandInfAd uses the description centre, and
        // the others use the page centre.
        for (const QString& name : {QStringLiteral("RLBandInfAd"), QStringLiteral("rlbCanceladaDenegada"),
                                    QStringLiteral("rlbAvisoContingencia"), QStringLiteral("rlbContinuacaoInformacoesComplementares")})
            for (const Band& b : L.bands)
                if (b.name == name)
                    targets << QPair<QString, double>{name, name == QLatin1String("RLBandInfAd") ? X0 + descriptionCentre : X0 + W / 2};
        for (Band& header : L.bands) {
            if (header.name != QLatin1String("rlbEmitente"))
                continue;
            // The callback runs on every page, but it edits the bands' components for good, so the
            // shared flag applies the change only once.
            auto widened = std::make_shared<bool>(false);
            // The header's earlier callback, if any, is kept and still runs after the widening.
            header.beforePrint = [targets, room, shift, widened, previous = header.beforePrint](PrintContext& ctx) {
                if (ctx.pageNumber() > 1 && !*widened) {
                    *widened = true;
                    for (const auto& [name, split] : targets)
                        for (PComponent& comp : ctx.band(name).components) {
                            QRectF& r = comp.rect;
                            // With the stub on the left, shift and room both equal the column
                            // width s. A component right of the split ends where it was, one left
                            // of it moves s to the margin, and a spanning one grows by s while its
                            // right edge stays. Barcodes move s/2 left.
                            if (r.left() >= split)
                                r.translate(room, 0);
                            else if (r.right() > split && (comp.kind == ComponentKind::Barcode || comp.kind == ComponentKind::QrCode))
                                r.translate(room / 2, 0);
                            else if (r.right() > split)
                                r.setWidth(r.width() + room);
                            r.translate(-shift, 0);
                        }
                }
                if (previous)
                    previous(ctx);
            };
        }
    }

    // Every component in any band whose name is listed is hidden, including all components that
    // share one name.
    if (continuous)
        for (Band& b : L.bands)
            for (PComponent& comp : b.components)
                if (preprinted.contains(comp.name))
                    comp.visible = false;
    // The document title is the key's digits.
    RLNFe.Title = key;
}

/*
 * Builds the portrait layout that reports an inutilização of numbering, using the RetInutNFe of
 * InutNFe. The layout has a framed title band, a band of boxed caption/value rows ending with the
 * justification memo, and a page footer with the print time and the system credit. Sizes are the
 * designed pixels converted to millimetres, and fonts follow the component's Fonte. BuildLayout
 * fills RLNFeInut.Layout and sets its title.
 */
#include "fiscal/nfe/print/ZERuNFeDAInutRLRetrato.h"

#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "platform/core/Clock.h"
#include "platform/print/DisplayFormat.h"

using namespace zedmar::print;
using nfeprint::pxToMm;
using PComponent = zedmar::print::Component;

// Joins the trimmed system name and the user with " - ", and either one alone stands alone; ("S",
// "U") gives "S - U". When both are blank, the default credit text is used.
QString TfrmNFeDAInutRLRetrato::SystemCredit(const QString& sistema, const QString& usuario)
{
    QString text = sistema.trimmed();
    if (!usuario.isEmpty())
        text = text.isEmpty() ? usuario : text + QStringLiteral(" - ") + usuario;
    return text.isEmpty() ? QStringLiteral("Zedmar - Sistema de Gestão Comercial") : text;
}

void TfrmNFeDAInutRLRetrato::BuildLayout()
{
    static const TinutNFe none{};
    // A null InutNFe falls back to a default-constructed record, so each box prints that record's
    // default values.
    const TRetInutNFe& ret = (InutNFe ? *InutNFe : none).RetInutNFe;
    TZERuNFeDANFeRL& c = *Component;
    ReportLayout& L = RLNFeInut.Layout;
    L.name = QStringLiteral("RLNFeInut");
    // W is the full width, 718 designed pixels in millimetres, and every box width below is a
    // share of it.
    const double W = pxToMm(718);
    // Sizes are the designed pixels; the Courier face is drawn a point smaller throughout.
    const double less = c.Fonte.Nome == TNomeFonte::nfCourierNew ? 1 : 0;
    const QString family = c.Fonte.FamilyName();
    auto font = [&](double px, bool bold = false) {
        FontSpec s;
        s.family = family;
        // 0.75 turns pixels at 96 per inch into points, so 16 px becomes 12 pt, or 11 pt for
        // Courier.
        s.pointSize = px * 0.75 - less;
        s.bold = bold;
        return s;
    };
    auto centred = [](PComponent comp) {
        comp.alignment = Alignment::Center;
        return comp;
    };

    {
        Band& b = L.addBand(BandKind::Title, 23, QStringLiteral("rlb_01_Titulo"));
        b.add(makeShape(ComponentKind::Frame, QStringLiteral("rlsTitulo"), QRectF(0, 0, W, 22)));
        b.add(centred(makeLabel(QStringLiteral("rllTitulo"), QRectF(1, 2.5, W - 2, 7.5), QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"),
                                font(16, true))));
        b.add(centred(makeLabel(QStringLiteral("rllTituloLinha1"), QRectF(1, 10.5, W - 2, 5),
                                QStringLiteral("Não possui valor fiscal, simples representação do fato indicado abaixo."), font(13))));
        b.add(centred(makeLabel(QStringLiteral("rllTituloLinha2"), QRectF(1, 15.5, W - 2, 5),
                                QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), font(13))));
    }
    {
        QString environment;
        // Any other tpAmb leaves the AMBIENTE box empty.
        if (ret.tpAmb == TfisTipoAmbiente::taProducao)
            environment = QStringLiteral("PRODUÇÃO");
        else if (ret.tpAmb == TfisTipoAmbiente::taHomologacao)
            environment = QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL");
        const double rowH = 10, top = 6, justH = pxToMm(87);
        // The height is 6 + 3 × 10 + 4 + justH + 2: the top offset, three rows, the justification
        // caption gap, the memo and a spare margin.
        Band& b = L.addBand(BandKind::Title, top + 3 * rowH + 4 + justH + 2, QStringLiteral("rlb_03_Inutilizacao"));
        b.add(makeLabel(QStringLiteral("rllInutilizacaoTitulo"), QRectF(0, 1.5, W, 4), QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO"), font(10, true)));
        // Each tuple holds caption, component name, value and share of W, and boxes are laid left
        // to right. Each row's shares sum to 1 (0.3+0.7, 0.15×3+0.55, 0.6+0.4). boldFirstValue
        // bolds only the value at index 1.
        auto row = [&](double y, const QList<std::tuple<QString, QString, QString, double>>& boxes, bool boldFirstValue = false) {
            double x = 0;
            for (qsizetype i = 0; i < boxes.size(); ++i) {
                const auto& [caption, name, value, share] = boxes[i];
                const double w = share * W;
                b.add(makeShape(ComponentKind::Frame, {}, QRectF(x, y, w, rowH)));
                b.add(makeLabel({}, QRectF(x + 0.8, y + 0.5, w - 1.6, 3), caption, font(7)));
                PComponent v = makeLabel(name, QRectF(x + 0.8, y + 4, w - 1.6, 5.5), value, font(13, boldFirstValue && i == 1));
                // shrinkToFit lets long values, such as the status with xMotivo, fit their fixed
                // box.
                v.shrinkToFit = true;
                b.add(v);
                x += w;
            }
        };
        row(top,
            {{QStringLiteral("ORGÃO"), QStringLiteral("rllOrgao"), QString::number(ret.cUF), 0.3},
             {QStringLiteral("AMBIENTE"), QStringLiteral("rllTipoAmbiente"), environment, 0.7}},
            true);
        row(top + rowH,
            {{QStringLiteral("ANO"), QStringLiteral("rllAno"), QString::number(ret.ano), 0.15},
             {QStringLiteral("MODELO"), QStringLiteral("rllModelo"), QString::number(ret.mod), 0.15},
             {QStringLiteral("SÉRIE"), QStringLiteral("rllSerie"), QString::number(ret.serie), 0.15},
             {QStringLiteral("NÚMERAÇÃO INUTILIZADA"), QStringLiteral("rllNumeracao"),
              QString::number(ret.nNFIni) + QStringLiteral(" a ") + QString::number(ret.nNFFin), 0.55}});
        // The protocol box joins nProt and the formatted receipt time with a space.
        row(top + 2 * rowH,
            {{QStringLiteral("STATUS"), QStringLiteral("rllStatus"), QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo, 0.6},
             {QStringLiteral("Nº PROTOCOLO"), QStringLiteral("rllProtocolo"), ret.nProt + u' ' + DanfeDateTime(ret.dhRecbto), 0.4}});
        // The justification caption starts 1 mm below the last row, and its frame follows 3.5 mm
        // lower.
        const double jy = top + 3 * rowH + 1;
        b.add(makeLabel(QStringLiteral("rllJustificativaTitulo"), QRectF(0, jy, W, 3.5), QStringLiteral("JUSTIFICATIVA"), font(10, true)));
        b.add(makeShape(ComponentKind::Frame, {}, QRectF(0, jy + 3.5, W, justH)));
        // The memo is inset 0.8 mm on each side and is 1 mm shorter than its frame, so the text
        // stays inside the border.
        PComponent memo = makeMemo(QStringLiteral("rllJustificativa"), QRectF(0.8, jy + 4, W - 1.6, justH - 1), ret.xJust, font(13));
        b.add(memo);
    }
    {
        Band& b = L.addBand(BandKind::PageFooter, 6, QStringLiteral("rlb_07_Rodape"));
        b.add(makeShape(ComponentKind::Line, {}, QRectF(0, 0.5, W, 0)));
        // The print time is read from the clock when the layout is built, not when a page is
        // drawn.
        b.add(makeLabel(QStringLiteral("rllDataHoraImpressao"), QRectF(0, 1.5, W / 2, 4),
                        QStringLiteral("DATA E HORA DA IMPRESSÃO: ")
                            + formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), zedmar::Clock::now()),
                        font(9)));
        PComponent credit = makeLabel(QStringLiteral("rllblSistema"), QRectF(W / 2, 1.5, W / 2, 4), SystemCredit(c.Sistema, c.Usuario), font(9));
        // Right alignment makes the credit end at the right edge of the page width.
        credit.alignment = Alignment::Right;
        b.add(credit);
    }
    RLNFeInut.Title = QStringLiteral("Inutilização");
}

/*
 * Lays out the portrait printout of an NF-e fiscal event as one ReportLayout, adding bands in page
 * order. A fixed table maps the six-digit event code to its title and description. The code also
 * decides which optional bands follow: justification, emitter and recipient (only with a loaded
 * note), conditions of use or EPEC description, and correction text. A local helper draws each
 * boxed row by splitting the usable width into fractions that sum to 1 in every call. Footer and
 * watermark come last.
 */
#include "fiscal/nfe/print/ZERuNFeDANFeEventoRLRetrato.h"

#include "fiscal/nfe/model/ZERuDFeUtil.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLRetrato.h"
#include "platform/core/Clock.h"
#include "platform/print/DisplayFormat.h"
#include "platform/print/TextMetrics.h"

#include <QFileInfo>

using namespace zedmar::print;
using nfeprint::pxToMm;
using PComponent = zedmar::print::Component;

namespace {

// One table row holds the code, the heading title and the short description shown in the event
// box.
struct EventText {
    const char* code;
    const char* title;
    const char* description;
};

const EventText eventTexts[] = {
    {"110110", "CARTA DE CORREÇÃO ELETRÔNICA", "Carta de Correção"},
    {"110111", "CANCELAMENTO DE NF-E", "Cancelamento"},
    {"110112", "CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO", "Cancelamento por substituição"},
    {"110140", "EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC", "EPEC"},
    {"210200", "CONFIRMAÇÃO DA OPERAÇÃO", "Confirmação da Operação"},
    {"210210", "CIÊNCIA DA EMISSÃO/OPERAÇÃO", "Ciência da Operação"},
    {"210220", "DESCONHECIMENTO DA OPERAÇÃO", "Desconhecimento da Operação"},
    {"210240", "OPERAÇÃO NÃO REALIZADA", "Operação não Realizada"},
};

// Linear search over the table; an unlisted code returns null.
const EventText* textOf(const QString& code)
{
    for (const EventText& t : eventTexts)
        if (code == QLatin1String(t.code))
            return &t;
    return nullptr;
}

// A positive CEP is zero-padded to 8 digits and masked as 99999-999; zero or negative gives an
// empty cell.
QString cep(int value) { return value > 0 ? applyMask(QStringLiteral("99999-999"), IntToZeroPadded(value, 8)) : QString(); }

} // namespace

QString TfrlDANFeEventoRLRetrato::EventTitle(const QString& code)
{
    const EventText* t = textOf(code);
    // An unlisted code still gets the literal placeholder heading, so the title is never blank.
    return t ? QString::fromUtf8(t->title) : QStringLiteral("NOME DO EVENTO");
}

QString TfrlDANFeEventoRLRetrato::EventDescription(const QString& code)
{
    const EventText* t = textOf(code);
    return t ? QString::fromUtf8(t->description) : QString();
}

void TfrlDANFeEventoRLRetrato::BuildLayout()
{
    const TInfEvento& ev = Evento->InfEvento;
    const TRetInfEvento& ret = Evento->RetInfEvento;
    const TDetEvento& det = ev.detEvento;
    TZERuNFeDANFeRL& c = *Component;
    ReportLayout& L = RLEvento.Layout;
    L.name = QStringLiteral("RLEvento");
    // W is the printable width between margins, and every x position and row fraction is relative
    // to it.
    const double W = L.page.pageSize().width() - L.page.marginLeft - L.page.marginRight;
    const QString code = ev.GetEventCode();
    const TFonte& f = c.Fonte;
    const bool courier = f.Nome == TNomeFonte::nfCourierNew;
    const double less = courier ? 1 : 0;
    // Pixels convert to points at 0.75, minus one point for Courier New: 12 px gives 9 pt, or 8 pt
    // with Courier.
    auto font = [&](double px, bool bold) {
        FontSpec s;
        s.family = f.FamilyName();
        s.pointSize = px * 0.75 - less;
        s.bold = bold;
        return s;
    };
    const FontSpec caption = font(8, false), value = font(12, f.Negrito), heading = font(10, true), header = font(13, false);
    const double rowH = 9;

    // Each cell gets a frame 9 high, a small caption and a shrink-to-fit value, with width equal
    // to its fraction times W and x advancing cell by cell. widths needs at least as many entries
    // as fields.
    auto boxRow = [&](Band& b, double y, const QList<QPair<QString, QString>>& fields, const QList<double>& widths) {
        double x = 0;
        for (int i = 0; i < fields.size(); ++i) {
            const double w = widths[i] * W;
            PComponent frame = makeShape(ComponentKind::Frame, {}, QRectF(x, y, w, rowH));
            b.add(frame);
            b.add(makeLabel({}, QRectF(x + 0.8, y + 0.4, w - 1.6, 3), fields[i].first, caption));
            PComponent v = makeLabel(QStringLiteral("rllValor%1_%2").arg(b.name).arg(i), QRectF(x + 0.8, y + 4, w - 1.6, 4.5),
                                     fields[i].second, value);
            v.shrinkToFit = true;
            b.add(v);
            x += w;
        }
    };

    // Header.
    const QString title = EventTitle(code);
    {
        Band& b = L.addBand(BandKind::PageHeader, 22, QStringLiteral("rlbCabecalho"));
        b.add(makeShape(ComponentKind::Frame, QStringLiteral("rlsCabecalho"), QRectF(0, 0, W, 21)));
        PComponent logo = makeShape(ComponentKind::Image, QStringLiteral("rliLogo"), QRectF(pxToMm(8), pxToMm(8), pxToMm(100), pxToMm(66)));
        // The logo is added only when it loads, and the title block's left edge and width depend
        // on that.
        const bool hasLogo = TDFeReportFortes::LoadLogo(logo, c.Logo);
        if (hasLogo)
            b.add(logo);
        const double x = hasLogo ? pxToMm(88) + 8 : pxToMm(8), w = W - x - 2;
        PComponent t = makeLabel(QStringLiteral("rllTitulo"), QRectF(x, 2, w, 7), title, font(16, true));
        t.alignment = Alignment::Center;
        t.shrinkToFit = true;
        b.add(t);
        PComponent l1 = makeLabel(QStringLiteral("rllCabecalhoLinha1"), QRectF(x, 10, w, 4.5),
                                  QStringLiteral("Não possui valor fiscal. Simples representação do evento indicado abaixo."), header);
        l1.alignment = Alignment::Center;
        b.add(l1);
        PComponent l2 = makeLabel(QStringLiteral("rllCabecalhoLinha2"), QRectF(x, 15, w, 4.5),
                                  QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), header);
        l2.alignment = Alignment::Center;
        b.add(l2);
    }
    // Document of the event, from its key.
    {
        // The NF-e box comes entirely from slices of the access key: model, series, and the number
        // in three groups of three, then month/year from offsets 4 and 2. An empty or short key
        // leaves those cells empty or partial.
        const QString key = ev.chNFe;
        Band& b = L.addBand(BandKind::Title, 4 + 2 * rowH + 14, QStringLiteral("rlbNFe"));
        b.add(makeLabel({}, QRectF(0, 0.5, W, 3.5), QStringLiteral("NOTA FISCAL ELETRÔNICA"), heading));
        boxRow(b, 4,
               {{QStringLiteral("MODELO"), key.mid(20, 2)},
                {QStringLiteral("SÉRIE"), key.mid(22, 3)},
                {QStringLiteral("NÚMERO"), key.mid(25, 3) + u'.' + key.mid(28, 3) + u'.' + key.mid(31, 3)},
                {QStringLiteral("MÊS / ANO DA EMISSÃO"), key.mid(4, 2) + u'/' + key.mid(2, 2)}},
               {0.15, 0.15, 0.35, 0.35});
        boxRow(b, 4 + rowH, {{QStringLiteral("CHAVE DE ACESSO"), FormatAccessKey(key)}}, {1.0});
        // Code128C encodes digit pairs, so the barcode is drawn only for a non-empty key with an
        // even digit count.
        if (!key.isEmpty() && OnlyDigits(key).size() % 2 == 0)
            b.add(makeBarcode(QStringLiteral("rlbCodigoBarras"), QRectF(W / 2 - pxToMm(132) * 0.9, 5 + 2 * rowH, pxToMm(132) * 1.8, 11),
                              BarcodeType::Code128C, OnlyDigits(key)));
    }
    // The event and its answer.
    {
        Band& b = L.addBand(BandKind::Title, 4 + 3 * rowH + 1, QStringLiteral("rlbEvento"));
        b.add(makeLabel(QStringLiteral("rllNomeEvento"), QRectF(0, 0.5, W, 3.5), title, heading));
        // Any other environment leaves the cell blank.
        QString environment;
        if (ev.tpAmb == TfisTipoAmbiente::taProducao)
            environment = QStringLiteral("PRODUÇÃO");
        else if (ev.tpAmb == TfisTipoAmbiente::taHomologacao)
            environment = QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL");
        boxRow(b, 4,
               {{QStringLiteral("ORGAO"), QString::number(ev.GetOrgaoCode())},
                {QStringLiteral("AMBIENTE"), environment},
                {QStringLiteral("DATA / HORA DO EVENTO"), DanfeDateTime(ev.dhEvento)}},
               {0.2, 0.45, 0.35});
        boxRow(b, 4 + rowH,
               {{QStringLiteral("EVENTO"), code},
                {QStringLiteral("DESCRIÇÃO DO EVENTO"), EventDescription(code)},
                {QStringLiteral("SEQUÊNCIA DO EVENTO"), QString::number(ev.nSeqEvento)},
                {QStringLiteral("VERSÃO DO EVENTO"), ev.versaoEvento}},
               {0.15, 0.45, 0.2, 0.2});
        boxRow(b, 4 + 2 * rowH,
               {{QStringLiteral("STATUS"), QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo},
                {QStringLiteral("PROTOCOLO"), ret.nProt},
                {QStringLiteral("DATA / HORA DO REGISTRO"), DanfeDateTime(ret.dhRegEvento)}},
               {0.5, 0.25, 0.25});
    }
    // An unlisted code is treated as unknown and gets every optional band. 110112 is not in the
    // justified list, so it also takes that path.
    const bool correction = code == QLatin1String("110110");
    const bool justified = code == QLatin1String("110111") || code == QLatin1String("210200") || code == QLatin1String("210210")
                           || code == QLatin1String("210220") || code == QLatin1String("210240");
    const bool epec = code == QLatin1String("110140");
    const bool known = correction || justified || epec;
    // Justification.
    if (!known || justified) {
        QString text;
        // Only 110111 and 210240 show xJust, and 110112 adds the referenced key on a second line.
        // The other justified codes get an empty memo.
        if (code == QLatin1String("110111") || code == QLatin1String("210240"))
            text = det.xJust;
        else if (code == QLatin1String("110112"))
            text = det.xJust + QStringLiteral("\r\n") + det.chNFeRef;
        Band& b = L.addBand(BandKind::Title, 4 + pxToMm(30) + 1, QStringLiteral("rlbJustificativa"));
        b.add(makeLabel({}, QRectF(0, 0.5, W, 3.5), QStringLiteral("JUSTIFICATIVA"), heading));
        PComponent memo = makeMemo(QStringLiteral("rlmJustificativa"), QRectF(0.8, 4.5, W - 1.6, pxToMm(30)), text, value, true);
        b.add(memo);
        PComponent frame = makeShape(ComponentKind::Frame, {}, QRectF(0, 4, W, pxToMm(30) + 1));
        // The frame stretches with the memo, so long text stays inside its border.
        frame.stretchWith = memo.name;
        b.add(frame);
    }
    // Emitter and recipient of a loaded document.
    if (NFe) {
        auto party = [&](const QString& name, const QString& heading_, const QString& who, const QString& doc, const TEndereco& a,
                         const QString& ie) {
            Band& b = L.addBand(BandKind::Title, 4 + 3 * rowH + 1, name);
            b.add(makeLabel({}, QRectF(0, 0.5, W, 3.5), heading_, heading));
            boxRow(b, 4, {{QStringLiteral("NOME / RAZÃO SOCIAL"), who}, {QStringLiteral("CNPJ / CPF"), TZERuDFeDANFeReport::FormatCnpjCpf(doc)}},
                   {0.7, 0.3});
            QString address = a.xLgr + QStringLiteral(", ") + a.nro;
            if (!a.xCpl.isEmpty())
                address += u' ' + a.xCpl;
            boxRow(b, 4 + rowH,
                   {{QStringLiteral("ENDEREÇO"), address}, {QStringLiteral("BAIRRO / DISTRITO"), a.xBairro}, {QStringLiteral("CEP"), cep(a.CEP)}},
                   {0.55, 0.3, 0.15});
            boxRow(b, 4 + 2 * rowH,
                   {{QStringLiteral("MUNICÍPIO"), a.xMun},
                    {QStringLiteral("FONE / FAX"), TfrlDANFeRLRetrato::PhoneText(a.fone)},
                    {QStringLiteral("UF"), a.UF},
                    {QStringLiteral("INSCRIÇÃO ESTADUAL"), ie}},
                   {0.4, 0.2, 0.1, 0.3});
        };
        party(QStringLiteral("rlbEmitente"), QStringLiteral("EMITENTE"), NFe->Emit.xNome, NFe->Emit.CNPJCPF, NFe->Emit.enderEmit, NFe->Emit.IE);
        party(QStringLiteral("rlbDestinatario"), QStringLiteral("DESTINATÁRIO / REMETENTE"), NFe->dest.xNome, NFe->dest.CNPJCPF,
              NFe->dest.enderDest, NFe->dest.IE);
    }
    // Conditions of use (correction letter) or the EPEC's description.
    if (!known || correction || epec) {
        QString headingText = QStringLiteral("CONDIÇÕES DE USO");
        QString text;
        if (correction) {
            // The conditions arrive as one string. ";" becomes a line break, and a break is also
            // inserted after each ": " that precedes an "I".
            text = det.xCondUso();
            text.replace(u';', QStringLiteral("\r\n"));
            text.replace(QStringLiteral(": I"), QStringLiteral(":\r\nI"));
        } else if (epec) {
            headingText = QStringLiteral("DESCRIÇÃO");
            // The labels are padded to equal length so their colons line up.
            const auto amount = [](zedmar::Currency v) { return TZERuDFeReport::FormatMask(QStringLiteral("#,###,###,###,##0.00"), v); };
            text = QStringLiteral("Destinatário    : ") + det.dest.CNPJCPF + QStringLiteral("\r\nValor da Nota   : ") + amount(det.vNF)
                   + QStringLiteral("\r\nValor do ICMS   : ") + amount(det.vICMS) + QStringLiteral("\r\nValor do ICMS ST: ") + amount(det.vST);
        }
        Band& b = L.addBand(BandKind::Title, 4 + pxToMm(139) + 5, QStringLiteral("rlbCondUso"));
        b.add(makeLabel(QStringLiteral("RLLabel21"), QRectF(0, 0.5, W, 3.5), headingText, heading));
        PComponent memo = makeMemo(QStringLiteral("rlmCondUso"), QRectF(0.8, 4.5, W - 1.6, pxToMm(139) - 1), text, value, true);
        b.add(memo);
        PComponent frame = makeShape(ComponentKind::Frame, {}, QRectF(0, 4, W, pxToMm(139)));
        frame.stretchWith = memo.name;
        b.add(frame);
        // Outside EPEC a CORREÇÃO heading follows the memo. shiftWith moves it down as the memo
        // grows, and the band gains 4 units to hold it.
        if (!epec) {
            PComponent label = makeLabel(QStringLiteral("RLLabel6"), QRectF(0, 5 + pxToMm(139), 40, 3.5), QStringLiteral("CORREÇÃO"), heading);
            label.shiftWith = memo.name;
            b.add(label);
            b.height += 4;
        }
    }
    // For an unknown code this summary band is printed with an empty memo.
    if (!known || correction) {
        QString text = correction ? det.xCorrecao : QString();
        text.replace(u';', QStringLiteral("\r\n"));
        Band& b = L.addBand(BandKind::Summary, 12, QStringLiteral("rlbCorrecao"));
        PComponent memo = makeMemo(QStringLiteral("rlmCorrecao"), QRectF(0.8, 1, W - 1.6, 10), text, value, true);
        b.add(memo);
        PComponent frame = makeShape(ComponentKind::Frame, {}, QRectF(0, 0.5, W, 11));
        frame.stretchWith = memo.name;
        b.add(frame);
    }
    // Footer.
    {
        Band& b = L.addBand(BandKind::PageFooter, 5, QStringLiteral("rlbUsuario"));
        // The print timestamp appears only together with a non-empty Usuario. The system name
        // fills the right half on its own condition.
        if (!c.Usuario.isEmpty())
            b.add(makeLabel(QStringLiteral("rllUsuario"), QRectF(0, 1, W / 2, 3),
                            QStringLiteral("DATA / HORA DA IMPRESSÃO: ")
                                + formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), zedmar::Clock::now()) + QStringLiteral(" - ")
                                + c.Usuario,
                            font(7, false)));
        if (!c.Sistema.isEmpty()) {
            PComponent s = makeLabel(QStringLiteral("rllSistema"), QRectF(W / 2, 1, W / 2, 3), c.Sistema, font(8, false));
            s.alignment = Alignment::Right;
            b.add(s);
        }
    }
    // The watermark needs a path naming an existing file. It sits horizontally centred in a
    // zero-height background band.
    if (!c.MarcadAgua.isEmpty() && QFileInfo(nfeprint::localPath(c.MarcadAgua)).isFile()) {
        Band& b = L.addBand(BandKind::Background, 0, QStringLiteral("rlbMarcaDagua"));
        PComponent image = makeShape(ComponentKind::Image, QStringLiteral("rliMarcaDagua1"),
                                     QRectF(W / 2 - pxToMm(353) / 2, 110, pxToMm(353), pxToMm(245)));
        image.imageFile = nfeprint::localPath(c.MarcadAgua);
        b.add(image);
    }
    RLEvento.Title = QStringLiteral("Danfe Retrato ");
}

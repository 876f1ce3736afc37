// The event sheet: titles and blocks by event type, the document box from the key.

#include "PrintFixtures.h"

#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/print/ZERuNFeDANFeEventoRLRetrato.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "platform/print/PagePainter.h"

#include <gtest/gtest.h>

using namespace zedmar::print;

namespace {

// Builds one authorised note and attaches a single registered event to it, so each test only fills
// the event's detail fields before rendering; fixed event and registration times keep the printed
// text the same on every run.
struct Sheet {
    TZERuNFe nfe;
    TZERuNFeDANFeRL danfe;
    TNFe* doc;
    TInfEventoCollectionItem* event;
    Sheet(const char* code, TEventTypeDFe type)
    {
        danfe.SetZERuNFe(&nfe);
        doc = &nfe.NotasFiscais.AddNote().NFe;
        printfix::FillDanfe(*doc);
        event = &nfe.EventoNFe.Evento.Add();
        TInfEvento& e = event->InfEvento;
        // The event finds its note only through these key digits, taken from the note's infNFe Id;
        // the printed key and the month/year box are read from them.
        e.chNFe = OnlyDigits(doc->infNFe.ID);
        e.tpEvento = type;
        e.nSeqEvento = 1;
        e.versaoEvento = QStringLiteral("1.00");
        e.tpAmb = TfisTipoAmbiente::taHomologacao;
        e.dhEvento = FiscalDateTime(2024, 5, 12, 9, 15, 0);
        // The Id is "ID", then the event code, then the key, then "01"; the PDF name checked at
        // the end drops the leading "ID".
        e.Id = QStringLiteral("ID") + QString::fromLatin1(code) + e.chNFe + QStringLiteral("01");
        event->RetInfEvento.cStat = 135;
        event->RetInfEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
        event->RetInfEvento.nProt = QStringLiteral("135240000999999");
        event->RetInfEvento.dhRegEvento = FiscalDateTime(2024, 5, 12, 9, 15, 30);
    }
    // Passing nullptr renders the sheet with no note at all, which drops the emitter and recipient
    // blocks.
    QString texts(TNFe* with)
    {
        return printfix::drawnTexts(danfe.RenderEvent(TZERuNFeDANFeRL::EventLayoutClass(), *event, with));
    }
};

} // namespace

TEST(EventSheet, CorrectionLetterPrintsItsConditionsAndCorrectionLines)
{
    Sheet s("110110", TEventTypeDFe::teCCe);
    s.event->InfEvento.detEvento.xCorrecao = QStringLiteral("a;b");
    s.event->InfEvento.detEvento.SetCondUso(QString());
    const QString text = s.texts(s.doc);
    EXPECT_EQ(text.count("CARTA DE CORREÇÃO ELETRÔNICA"), 2); // title and heading
    const QString key = s.event->InfEvento.chNFe;
    // NF-e keys hold the year in digits 3–4 and the month in digits 5–6, so mid(4, 2) + "/" +
    // mid(2, 2) is the MM/YY the box should show.
    EXPECT_TRUE(text.contains("MÊS / ANO DA EMISSÃO\n" + key.mid(4, 2) + "/" + key.mid(2, 2)));
    // The semicolon in xCorrecao must come out as a line break in the printed correction text.
    EXPECT_TRUE(text.contains("a\nb"));
    EXPECT_TRUE(text.contains("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    EXPECT_TRUE(text.contains("135 - Evento registrado e vinculado a NF-e"));
    EXPECT_TRUE(text.contains("EMITENTE") && text.contains("DESTINATÁRIO / REMETENTE"));
    EXPECT_FALSE(text.contains("JUSTIFICATIVA"));

    const QString without = s.texts(nullptr);
    EXPECT_FALSE(without.contains("EMITENTE"));
    EXPECT_FALSE(without.contains("DESTINATÁRIO / REMETENTE"));
    // Without a note, the key is still printed, in its grouped form, from the event's chNFe alone.
    EXPECT_TRUE(without.contains(FormatAccessKey(key)));

    const QString dir = printfix::workDir(QStringLiteral("evento"));
    const RenderedDocument d = s.danfe.RenderEvent(TZERuNFeDANFeRL::EventLayoutClass(), *s.event, s.doc);
    PagePainter::toImage(d.pages.front(), 150).save(dir + QStringLiteral("/evento-cce.png"));
    // The folder is set before printing, so ArquivoPDF names a file inside dir.
    s.danfe.SetPathPDF(dir);
    s.danfe.ImprimirEVENTOPDF(s.doc);
    EXPECT_TRUE(s.danfe.ArquivoPDF().endsWith(s.event->InfEvento.Id.mid(2) + "-procEventoNFe.pdf"));
}

TEST(EventSheet, EachEventTypeShowsItsOwnBlocks)
{
    // Each row pairs an event code with its type, the title it must print and which of the three
    // optional blocks may appear.
    const struct {
        const char* code;
        TEventTypeDFe type;
        const char* title;
        bool justification, conditions, correction;
    } cases[] = {
        {"110111", TEventTypeDFe::teCancelamento, "CANCELAMENTO DE NF-E", true, false, false},
        {"210200", TEventTypeDFe::teManifDestConfirmacao, "CONFIRMAÇÃO DA OPERAÇÃO", true, false, false},
        {"210240", TEventTypeDFe::teManifDestOperNaoRealizada, "OPERAÇÃO NÃO REALIZADA", true, false, false},
    };
    for (const auto& c : cases) {
        Sheet s(c.code, c.type);
        s.event->InfEvento.detEvento.xJust = QStringLiteral("Erro na digitação do pedido");
        const QString text = s.texts(s.doc);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.title))) << c.code;
        EXPECT_EQ(text.contains("JUSTIFICATIVA"), c.justification) << c.code;
        EXPECT_EQ(text.contains("CONDIÇÕES DE USO"), c.conditions) << c.code;
        // The trailing line break counts only a drawn text that ends with that word, not other
        // texts that merely contain it somewhere.
        EXPECT_EQ(text.contains("CORREÇÃO\n"), c.correction) << c.code;
        // The justification heading is expected in all three cases, but the written reason is
        // checked only for the codes other than 210200.
        if (QLatin1String(c.code) != QLatin1String("210200")) {
            EXPECT_TRUE(text.contains("Erro na digitação do pedido")) << c.code;
        }
    }
}

/*
 * Builds the printed report of one service order or quote. Prepara loads the named template, gives
 * it the connection and fixes its search field to the document's code. It then hides the price
 * components when asked, puts the item field 8 first in each data view's order, places or hides
 * the logo, and sets paper and margins. ExportaPdf runs the same preparation on A4 with no stored
 * margins and sends the output to a PDF file. PreenchePromissoria only writes label texts, so the
 * report must already hold a template that has those labels.
 */
#include "sales/documents/SaidasDocumento.h"

#include "app/Funcoes.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/print/PrintError.h"
#include "platform/print/Report.h"
#include "reports/UDmRel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace zedmar::documentos {

namespace {

// Millimetres per inch: sizes kept in inches are multiplied by it, e.g. A4's 8.2677 in width gives
// about 210 mm.
constexpr double kMm = 25.4;

// The value is trimmed before parsing. A failed parse throws with the raw text, so one bad key
// stops the whole margin set instead of leaving a zero.
double polegadas(const QString& texto)
{
    double v = 0;
    if (!TryStrToFloat(texto.trimmed(), v))
        throw std::runtime_error(QStringLiteral("'%1' não é um valor numérico válido.").arg(texto).toStdString());
    return v;
}

// r.component throws PrintError for a name the template lacks; catching it lets templates without
// some price components still print.
void esconde(print::Report& r, const char* nome)
{
    try {
        r.component(QLatin1String(nome)).visible = false;
    } catch (const print::PrintError&) {
        // A template without the component has nothing to hide.
    }
}

} // namespace

const Impressos& ImpressosOS()
{
    // A function-local static is built once, on the first call, so the returned reference stays
    // valid for the whole run.
    static const Impressos i{QStringLiteral("codos"), QStringLiteral("OS"), QStringLiteral("OS")};
    return i;
}

const Impressos& ImpressosOrcamento()
{
    static const Impressos i{QStringLiteral("codorc"), QStringLiteral("ORCAMENTO"), QStringLiteral("Orcamento")};
    return i;
}

std::optional<Margens> LeMargens(const QString& prefixo)
{
    const TIniFile ini(QStringLiteral("c:\\Zedmar\\ConfigImp.ini"));
    const QString sec = QStringLiteral("CONFIGURACOES");
    auto le = [&](const char* k) { return ini.ReadString(sec, prefixo + QLatin1String(k)); };
    // Only SUP decides whether margins exist at all. Once it is present, INF, ESQ, DIR and BOB are
    // parsed exactly as they are read.
    if (le("SUP").isEmpty())
        return std::nullopt;
    return Margens{polegadas(le("SUP")), polegadas(le("INF")), polegadas(le("ESQ")), polegadas(le("DIR")), polegadas(le("BOB"))};
}

void Prepara(print::Report& r, const Impressos& tipo, const Impressao& i, TADOConnection* conexao)
{
    TDMRel::installSeedTemplates();
    r.loadFromFile(TDMRel::templatePath(i.modelo));
    r.setConnection(conexao);
    r.showAutoSearchDialog = false;
    // The code goes in as text and the search dialog stays off, so the report prints just this
    // document without asking.
    r.autoSearchField(tipo.campoBusca).searchExpression = QString::number(i.codigo);
    if (i.semValores)
        for (const char* nome : {"lblCol3", "lblCol4", "txtPrepro", "txtTotpro", "lblX", "lblIgual"})
            esconde(r, nome);
    // Only data views with more than eight fields are touched: their field 8 goes to the front of
    // the existing order. Views with fewer fields keep their order.
    if (i.ordemAlfabetica)
        for (print::DataView& v : r.dataViews)
            if (v.fields.size() > 8)
                v.orderBy.prepend(print::OrderItem{v.fields.at(8).field, false});
    const QString logo = TIniFile(QStringLiteral("c:\\Zedmar\\config.ini")).ReadString(QStringLiteral("CONFIGURACOES"), tipo.logo);
    try {
        print::Component& imagem = r.component(QStringLiteral("ppImage1"));
        const QString caminho = logo.isEmpty() ? QString() : ProgramHome::resolve(logo);
        // An empty logo key, or a path that is not an existing file, hides the image.
        if (!caminho.isEmpty() && QFileInfo(caminho).isFile())
            imagem.imageFile = caminho;
        else
            imagem.visible = false;
    } catch (const print::PrintError&) {
        // A template without a logo place prints without it.
    }
    // The paper is given in inches and stored in millimetres.
    if (i.papel)
        r.layout.page.paper = QSizeF(i.papel->width() * kMm, i.papel->height() * kMm);
    // Margins need a prefix and a stored SUP. BOB then replaces the paper width, overriding the
    // width that papel set just above.
    if (!i.margens.isEmpty())
        if (const std::optional<Margens> m = LeMargens(i.margens)) {
            r.layout.page.setMarginsInches(m->esquerda, m->superior, m->direita, m->inferior);
            r.layout.page.paper.setWidth(m->largura * kMm);
        }
}

void PreenchePromissoria(print::Report& r, const QString& numero, const QDate& vencimento, double valor)
{
    // The due date gets a midnight time, because the formatter works on date-times.
    const QDateTime dia(vencimento, QTime(0, 0));
    r.component(QStringLiteral("ppLabel42")).text = FormatDateTime(QStringLiteral("dd"), dia);
    r.component(QStringLiteral("ppLabel50")).text = FormatDateTime(QStringLiteral("mmmm"), dia);
    r.component(QStringLiteral("ppLabel51")).text = FormatDateTime(QStringLiteral("yyyy"), dia);
    r.component(QStringLiteral("ppLabel48")).text = numero;
    r.component(QStringLiteral("ppLabel43")).text = FormatDateTime(QStringLiteral("dddddd"), dia).toUpper();
    r.component(QStringLiteral("ppLabel44")).text = ValorPorExtenso(valor).toUpper();
    r.component(QStringLiteral("ppLabel87")).text = FormatFloat(QStringLiteral("0.00"), valor);
}

QString ArquivoPdf(const Impressos& tipo, qint64 codigo)
{
    // With ImpressosOS and code 1234, the file is OS_1234.pdf in the export folder.
    return ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Exportado\\%1_%2.pdf").arg(tipo.prefixoPdf).arg(codigo));
}

QString ExportaPdf(const Impressos& tipo, Impressao i, TADOConnection* conexao, QWidget* owner)
{
    // The parameter is a copy, so forcing A4 and dropping the margins does not change the caller's
    // settings.
    i.papel = kA4Polegadas;
    i.margens.clear();
    print::Report r;
    Prepara(r, tipo, i, conexao);
    r.output.device = print::OutputSettings::Device::Pdf;
    r.output.fileName = ArquivoPdf(tipo, i.codigo);
    QDir().mkpath(QFileInfo(r.output.fileName).absolutePath());
    // Any earlier export is removed before printing, so the returned path names the file this
    // print wrote.
    QFile::remove(r.output.fileName);
    r.print(owner);
    return r.output.fileName;
}

} // namespace zedmar::documentos

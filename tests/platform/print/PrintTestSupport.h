/*
 * Supplies the print engine's tests with scratch folders, a data folder, a way to run external
 * tools and read their output, and one shared fixture. The fixture is a five-row in-memory product
 * source paired with a layout that breaks on section, then group. The layout's group keys, data
 * texts and expressions name the columns the source declares, so a change to one needs the other.
 * Since run returns empty output when a tool cannot start, callers can check haveTool before run
 * or pdfText.
 */
#pragma once
// Helpers of the print engine's tests: scratch folders, the poppler and zbar tools, and
// small layouts shared by several tests.

#include "platform/print/Report.h"
#include "platform/print/ReportModel.h"
#include "platform/print/RowSource.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <memory>

namespace printtest {

inline QString workDir(const QString& sub)
{
    // The environment variable overrides the base folder; without it, the system temp folder is
    // used.
    QString base = qEnvironmentVariable("ZEDMAR_TEST_WORK");
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/zedmar-print-tests");
    const QString dir = base + u'/' + sub;
    // The folder is wiped, then recreated, so each call starts empty. Two tests passing the same
    // sub erase each other's files. For example, sub "grouped" with no variable set gives
    // <temp>/zedmar-print-tests/grouped.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

inline QString dataDir()
{
    const QString d = qEnvironmentVariable("ZEDMAR_TEST_DATA");
    // Falls back to the current directory, so fixture paths resolve against where the test is
    // launched.
    return d.isEmpty() ? QStringLiteral(".") : d;
}

/// Runs a tool and returns its standard output; empty when it failed.
inline QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    // Waits at most 60000 ms; whatever output arrived by then is returned.
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// findExecutable searches the PATH, so a tool is found only if it is installed there.
inline bool haveTool(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

/// pdftotext with the layout kept, so columns stay on one line.
inline QString pdfText(const QString& pdf) { return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }

/// Products by section and group: the fixture of the grouped price list.
inline std::shared_ptr<zedmar::print::MemoryRowSource> productsBySection()
{
    auto rows = std::make_shared<zedmar::print::MemoryRowSource>(
        QStringList{"CODSEC", "DESSEC", "CODGRU", "DESGRU", "IDEPRO", "DESPRO", "DESUNI", "MARPRO", "QTDPRO", "PREPRO"});
    // section 1 "BEBIDAS": group 10 "REFRIGERANTES" (2 items), group 11 "SUCOS" (1 item)
    // section 2 "LIMPEZA": group 20 "SABÕES" (2 items)
    rows->addRow({1, "BEBIDAS", 10, "REFRIGERANTES", "R1", "COLA 2L", "UN", "MARCA A", 10.0, 7.5});
    // Rows stay in section-then-group order, so each CODSEC and CODGRU value appears in one
    // contiguous run.
    rows->addRow({1, "BEBIDAS", 10, "REFRIGERANTES", "R2", "GUARANÁ 2L", "UN", "MARCA B", 4.0, 6.25});
    rows->addRow({1, "BEBIDAS", 11, "SUCOS", "S1", "SUCO UVA 1L", "UN", "MARCA C", 3.0, 9.9});
    rows->addRow({2, "LIMPEZA", 20, "SABÕES", "L1", "SABÃO EM PÓ", "CX", "MARCA D", 2.0, 15.0});
    rows->addRow({2, "LIMPEZA", 20, "SABÕES", "L2", "SABÃO BARRA", "UN", "MARCA E", 5.0, 2.5});
    return rows;
}

/// The grouped price list: break on section, then group; footer sums reset per group.
inline zedmar::print::ReportLayout productsBySectionLayout()
{
    using namespace zedmar::print;
    ReportLayout l;
    l.pipeline = QStringLiteral("produtos");
    l.groups << Group{QStringLiteral("secao"), QStringLiteral("CODSEC"), false} << Group{QStringLiteral("grupo"), QStringLiteral("CODGRU"), false};
    Band& title = l.addBand(BandKind::Title, 12, QStringLiteral("titulo"));
    FontSpec big;
    big.pointSize = 14;
    big.bold = true;
    title.components << makeLabel(QStringLiteral("lblTitulo"), QRectF(0, 0, 120, 8), QStringLiteral("Relatório de Produtos"), big);
    Band& secHeader = l.addBand(BandKind::GroupHeader, 7, QStringLiteral("cabSecao"));
    secHeader.group = QStringLiteral("secao");
    secHeader.components << makeDataText(QStringLiteral("txtSecao"), QRectF(0, 1, 100, 5), QStringLiteral("DESSEC"));
    Band& grpHeader = l.addBand(BandKind::GroupHeader, 12, QStringLiteral("cabGrupo"));
    grpHeader.group = QStringLiteral("grupo");
    // The expression prefixes '>' to the group name, e.g. "> SUCOS".
    grpHeader.components << makeVariable(QStringLiteral("varGrupo"), QRectF(4, 0, 100, 5), QStringLiteral("'>' + DESGRU"));
    int x = 0;
    // Six captions sit at x = 0, 30, ..., 150, each 28 wide, matching the detail columns below.
    // They are placed at y = 6, under the group name in this 12-high band.
    for (const char* caption : {"Cód. Fábrica", "Descrição", "UN", "Marca", "Qtd", "Preço"}) {
        grpHeader.components << makeLabel(QStringLiteral("lblCol%1").arg(x), QRectF(x * 30, 6, 28, 5), QString::fromUtf8(caption));
        ++x;
    }
    Band& detail = l.addBand(BandKind::Detail, 5, QStringLiteral("detalhe"));
    detail.components << makeDataText(QStringLiteral("txtIdepro"), QRectF(0, 0, 28, 5), QStringLiteral("IDEPRO"))
                      << makeDataText(QStringLiteral("txtDespro"), QRectF(30, 0, 28, 5), QStringLiteral("DESPRO"))
                      << makeDataText(QStringLiteral("txtDesuni"), QRectF(60, 0, 28, 5), QStringLiteral("DESUNI"))
                      << makeDataText(QStringLiteral("txtMarpro"), QRectF(90, 0, 28, 5), QStringLiteral("MARPRO"))
                      << makeDataText(QStringLiteral("txtQtdpro"), QRectF(120, 0, 28, 5), QStringLiteral("QTDPRO"), QStringLiteral("#,0.000"))
                      << makeDataText(QStringLiteral("txtPrepro"), QRectF(150, 0, 28, 5), QStringLiteral("PREPRO"), QStringLiteral("$#,0.00;-$#,0.00"));
    Band& grpFooter = l.addBand(BandKind::GroupFooter, 6, QStringLiteral("rodGrupo"));
    grpFooter.group = QStringLiteral("grupo");
    // Both sums reset on each group. Group 10 gives quantity 14.000 and total 10*7.5 + 4*6.25 =
    // 100.00. Group 11 gives 3.000 and 29.70. Group 20 gives 7.000 and 2*15 + 5*2.5 = 42.50.
    grpFooter.components << makeVariable(QStringLiteral("varSomaQtd"), QRectF(120, 0, 28, 5), QStringLiteral("QTDPRO"), CalcType::Sum,
                                         QStringLiteral("grupo"), QStringLiteral("#,0.000"))
                         << makeVariable(QStringLiteral("varSomaTotal"), QRectF(150, 0, 28, 5), QStringLiteral("QTDPRO * PREPRO"),
                                         CalcType::Sum, QStringLiteral("grupo"), QStringLiteral("$#,0.00;-$#,0.00"));
    Band& footer = l.addBand(BandKind::PageFooter, 6, QStringLiteral("rodape"));
    // No make helper is used here; the system-variable component is filled field by field with the
    // PageNofM kind.
    Component page;
    page.kind = ComponentKind::SystemVariable;
    page.name = QStringLiteral("varPagina");
    page.systemVariable = SystemVariableKind::PageNofM;
    page.rect = QRectF(150, 0, 40, 5);
    footer.components << page;
    return l;
}

} // namespace printtest

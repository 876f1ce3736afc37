#pragma once
// Runs a layout over its rows and lays the bands out on pages.

#include "platform/print/RenderedDocument.h"
#include "platform/print/ReportModel.h"
#include "platform/print/RowSource.h"

#include <QDateTime>
#include <functional>

namespace zedmar::print {

/// Gives the row source of a pipeline by name (nullptr when there is none: the run fails with
/// a clear message).
using PipelineResolver = std::function<RowSource*(const QString& pipeline)>;

struct RenderOptions {
    QDateTime printTime; ///< print date of the footers; invalid = now (the program clock)
    QString title;
    QString author;
    /// Takes each page, in order, once it is finished; the returned document then holds no
    /// pages, so a long report never keeps them all. A page goes out as soon as it is complete,
    /// unless it shows the page total ("Página 1 de 9"): from that page on, the pages wait for
    /// the end of the run. A page handed out early has `pageCount` 0.
    PageSink pageSink = {};
    /// The band records the text exports read; a PDF or a printer does without them.
    bool keepBandRecords = true;
};

/// Runs the layout (on a private copy: before-print hooks change only that copy) and returns
/// its pages (or hands them to `options.pageSink`). Page numbers and the last page number are
/// known when it returns.
/// Errors (a missing pipeline, field or component, a bad expression) throw PrintError.
RenderedDocument renderReport(const ReportLayout& layout, const PipelineResolver& pipelines,
                              const RenderOptions& options = {});

} // namespace zedmar::print

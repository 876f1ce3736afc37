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
    QDateTime printTime; ///< print date of the footers; invalid = now
    QString title;
    QString author;
};

/// Runs the layout (on a private copy: before-print hooks change only that copy) and returns
/// its pages. Page numbers and the last page number are known when it returns.
/// Errors (a missing pipeline, field or component, a bad expression) throw PrintError.
RenderedDocument renderReport(const ReportLayout& layout, const PipelineResolver& pipelines,
                              const RenderOptions& options = {});

} // namespace zedmar::print

#pragma once
// What a report put on its pages, read back by component name.

#include "platform/print/RenderedDocument.h"

#include <QStringList>

namespace zedmar::test {

/// The texts the component `component` (name compared without case) printed, in page order.
QStringList printed(const print::RenderedDocument& doc, const QString& component);

} // namespace zedmar::test

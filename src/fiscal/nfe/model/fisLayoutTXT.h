#pragma once
// Templates of the pipe-separated TXT form of an NF-e, filled by TGerador while the XML is
// written (only when the writer's option to produce it is on).

#include <QString>
#include <QStringList>

/// The template for a layout version ("4.00"), upper case, each line followed by LF and CR;
/// empty text for any other version (no TXT form is then produced).
QString NFeTxtLayout(const QString& version);
/// The template text as the lines of TGerador::LayoutArquivoTXT.
QStringList SplitTxtLayout(const QString& text);

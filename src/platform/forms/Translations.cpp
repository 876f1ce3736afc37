/*
 * Sets Brazilian Portuguese as the default locale and installs Qt's qtbase translator for it,
 * loaded from the given folder or Qt's translations path.
 */
#include "platform/forms/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace zedmar {

bool InstalaTraducoes(QCoreApplication& app, const QString& folder)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brasil);
    const QString path = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // "qtbase" holds the texts of the widgets and dialogs the program uses.
    auto* translator = new QTranslator(&app);
    // When loading fails, installing is not tried; on either failure the translator is deleted,
    // otherwise app, its parent, owns it.
    const bool any = translator->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"), path)
                     && QCoreApplication::installTranslator(translator);
    if (!any)
        delete translator;
    return any;
}

} // namespace zedmar

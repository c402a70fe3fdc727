/*
 * Finds and installs the Qt translators for the program's windows and for Qt's own texts.
 */
#include "translations.h"

#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace melvane {

QStringList translationFolders(const QString &executableFolder)
{
    return {executableFolder + QStringLiteral("/translations"),
            ProgramFolder::installedDataFolder(executableFolder) + QStringLiteral("/translations")};
}

QString installTranslations(QCoreApplication &application, const QStringList &folders,
                            const QLocale &locale)
{
    QString loaded;
    // Folders are tried in order and only the first that loads is installed. QTranslator::load
    // looks for names built from the locale's UI languages, such as melvane_fr.qm for French.
    auto *program = new QTranslator(&application);
    for (const QString &folder : folders) {
        if (program->load(locale, QStringLiteral("melvane"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(program);
            loaded = program->filePath();
            break;
        }
    }
    // A translator that loaded nothing is deleted rather than left as a child of the application.
    if (loaded.isEmpty())
        delete program;
    auto *qt = new QTranslator(&application);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return loaded;
}

} // namespace melvane

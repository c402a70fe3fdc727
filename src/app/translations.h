#pragma once

#include <QLocale>
#include <QStringList>

class QCoreApplication;

namespace melvane {

// The folders the windows' translations are looked for in: beside the executable (the build
// folder's "translations"), then the installed data folder's.
QStringList translationFolders(const QString &executableFolder);

// Installs the program's translation for the locale's languages, from the first folder that has
// one, and Qt's own (its dialogs and key names) from Qt's folder. English needs neither: the
// program's texts are English. Returns the program's translation file loaded, empty for none.
QString installTranslations(QCoreApplication &application, const QStringList &folders,
                            const QLocale &locale = QLocale());

} // namespace melvane

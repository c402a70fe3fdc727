#pragma once

#include <QApplication>
#include <QProcess>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace melvane::test {

// A picture of the whole X screen, as a user sees it, saved as folder/name.png. Every window
// shown has been exposed and has drawn what it had pending before the picture is taken.
inline bool takeScreenPicture(const QString &folder, const char *name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !QTest::qWaitForWindowExposed(window))
            std::printf("%s was never exposed\n", qPrintable(window->objectName()));
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    const int code = QProcess::execute(QStringLiteral("import"),
                                       {QStringLiteral("-window"), QStringLiteral("root"), path});
    std::printf("%s %s\n", code == 0 ? "saved" : "could not save", qPrintable(path));
    return code == 0;
}

// Where a screen tool saves its pictures: the folder its command line names, else here.
inline QString &screenFolder()
{
    static QString folder = QStringLiteral(".");
    return folder;
}

inline void takeScreenFolder(int argc, char **argv)
{
    if (argc > 1)
        screenFolder() = QString::fromLocal8Bit(argv[1]);
}

// The whole screen, saved in the tool's folder as name.png.
inline bool shoot(const char *name)
{
    return takeScreenPicture(screenFolder(), name);
}

// Says why the tool's scene could not be drawn; false.
inline bool fail(const char *why)
{
    std::printf("%s\n", why);
    return false;
}

} // namespace melvane::test

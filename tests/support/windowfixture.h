#pragma once

#include "search/searchengine.h"
#include "support/recordingshell.h"
#include "support/scriptedwindowprompts.h"
#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTextEdit;
class QTreeWidget;

namespace melvane {
class ImageButton;
class ProgramShell;
} // namespace melvane

namespace melvane::test {

// A control of window found by its design name: the object of that name and type that belongs to
// window itself, not to a window it owns (About holds a "Text1" too). nullptr when there is none.
QObject *findPart(const QWidget &window, const QString &name, const QMetaObject &type);

template <typename T> T *part(const QWidget &window, const QString &name)
{
    return static_cast<T *>(findPart(window, name, T::staticMetaObject));
}

template <typename T> T *part(const QWidget &window, const char *name)
{
    return part<T>(window, QString::fromLatin1(name));
}

// The search window's source boxes, Check1 … Check9, in the order of the sources.
QCheckBox *sourceBox(const SearchWindow &window, int index);
QList<QCheckBox *> sourceBoxes(const SearchWindow &window);

// What a person does with a control.
void click(QWidget *widget);
// Empties a line box and types text into it, key by key.
void typeInto(QLineEdit *box, const QString &text);
// Clicks a box until it shows ticked (or not).
void tick(QCheckBox *box, bool ticked = true);
// Clicks the middle of a row, or of a column's caption.
void clickRow(QTreeWidget *list, int row);
void clickCaption(QTreeWidget *list, int column);

// The program's windows as a test drives them: the scripted prompts, a recording shell, the
// engine and the search window, the lyrics window when it is asked for, and the program shell
// when a test needs it. A test reaches a control only by its design name, as a person reaches
// it by what it shows.
class WindowFixture {
public:
    WindowFixture();
    virtual ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    // The engine with its cache in home, and the search window, for config.
    void buildWindows(const DeploymentConfig &config);
    // The program shell over them; its end of the process is counted in ended.
    void buildProgramShell(const DeploymentConfig &config);
    void destroyWindows();

    LyricsWindow *lyricsWindow() { return window->lyricsWindow(); }

    // What a person does.
    void typeNames(const QString &artist, const QString &song);
    void clickSearch();
    void clickStop();
    void pressReturn();
    // A box of the search window's settings panel by its name (Check5, autogett1, …).
    void tickBox(const char *name, bool ticked = true);
    void tickSource(int index, bool ticked = true);
    void clickRow(int row);
    void clickCaption(int column);

    // What a person sees.
    QLineEdit *artistBox() const;
    QLineEdit *songBox() const;
    ImageButton *searchPicture() const;
    // The search picture shows the hand: a click would search.
    bool handShown() const;
    QTextEdit *lyricsBox();
    QTreeWidget *resultList();
    QLabel *progress();
    QLabel *playerLabel();

    QTemporaryDir home;
    ScriptedWindowPrompts prompts;
    RecordingShell shell;
    std::unique_ptr<SearchEngine> engine;
    std::unique_ptr<SearchWindow> window;
    std::unique_ptr<ProgramShell> programShell;
    int ended = 0;
};

} // namespace melvane::test

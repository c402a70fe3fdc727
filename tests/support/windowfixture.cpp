/*
 * Drives the search and lyrics windows as a person would, with QTest mouse and key events on
 * controls found by their design name. findPart filters a window's children by name, by meta type
 * and by owning window, and the typed part<T> wrappers and every WindowFixture accessor go through
 * it. WindowFixture builds the engine and search window in buildWindows, then the program shell
 * over them in buildProgramShell, and destroyWindows tears them down in reverse so that each goes
 * before what it refers to.
 */
#include "windowfixture.h"

#include "app/programshell.h"
#include "ui/imagebutton.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

namespace melvane::test {

QObject *findPart(const QWidget &window, const QString &name, const QMetaObject &type)
{
    const QList<QObject *> named = window.findChildren<QObject *>(name);
    for (QObject *object : named) {
        // cast gives null unless the object is of that class or a subclass, so a QLabel named
        // Text1 is skipped when a QLineEdit is asked for.
        if (!type.cast(object))
            continue;
        // A widget of another window (About, the timing editor) is not this window's.
        if (auto *widget = qobject_cast<QWidget *>(object)) {
            if (widget->window() == &window)
                return object;
        } else if (object->parent() == &window) {
            return object;
        }
    }
    return nullptr;
}

QCheckBox *sourceBox(const SearchWindow &window, int index)
{
    auto &search = const_cast<SearchWindow &>(window);
    // The box is found by the enableBox name that the source table gives row index, so the order
    // follows the table rather than the numbers in the names.
    return part<QCheckBox>(window, search.engine().sourceTable().row(index).enableBox);
}

QList<QCheckBox *> sourceBoxes(const SearchWindow &window)
{
    auto &search = const_cast<SearchWindow &>(window);
    QList<QCheckBox *> boxes;
    for (int i = 0; i < search.engine().sourceTable().size(); ++i)
        boxes << sourceBox(window, i);
    return boxes;
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

void typeInto(QLineEdit *box, const QString &text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

void tick(QCheckBox *box, bool ticked)
{
    // A third state, if the box has one, is passed on the way.
    for (int i = 0; i < 3 && box->isChecked() != ticked; ++i)
        QTest::mouseClick(box, Qt::LeftButton);
}

void clickRow(QTreeWidget *list, int row)
{
    // visualItemRect is in viewport coordinates, so the click is sent to the viewport rather than
    // to the tree widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(row)).center());
}

void clickCaption(QTreeWidget *list, int column)
{
    QHeaderView *header = list->header();
    // Five pixels in from the section's left edge and down from the top lands inside the caption,
    // clear of the divider that resizes the column on its left.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, 5));
}

WindowFixture::WindowFixture() = default;

WindowFixture::~WindowFixture()
{
    destroyWindows();
}

void WindowFixture::buildWindows(const DeploymentConfig &config)
{
    // Both folder arguments are home's path, so whatever the engine writes lands in this fixture's
    // temporary directory.
    engine = std::make_unique<SearchEngine>(SourceTable(config),
                                            ProgramFolder(home.path(), home.path()), prompts);
    window = std::make_unique<SearchWindow>(*engine, prompts, shell, config);
}

void WindowFixture::buildProgramShell(const DeploymentConfig &config)
{
    programShell = std::make_unique<ProgramShell>(*window, prompts, shell, config,
                                                  ProgramFolder(home.path(), home.path()));
    // The end of the process only raises a counter, so a test can check ended while the test
    // binary keeps running.
    programShell->setEndProcess([this] { ++ended; });
}

void WindowFixture::destroyWindows()
{
    // The shell was built over *window and the window over *engine, so they are reset in that
    // order.
    programShell.reset();
    window.reset();
    engine.reset();
}

void WindowFixture::typeNames(const QString &artist, const QString &song)
{
    typeInto(artistBox(), artist);
    typeInto(songBox(), song);
}

void WindowFixture::clickSearch()
{
    click(searchPicture());
}

void WindowFixture::clickStop()
{
    click(part<ImageButton>(*window, "Image9"));
}

void WindowFixture::pressReturn()
{
    QTest::keyClick(songBox(), Qt::Key_Return);
}

void WindowFixture::tickBox(const char *name, bool ticked)
{
    tick(part<QCheckBox>(*window, name), ticked);
}

void WindowFixture::tickSource(int index, bool ticked)
{
    tick(sourceBox(*window, index), ticked);
}

void WindowFixture::clickRow(int row)
{
    test::clickRow(resultList(), row);
}

void WindowFixture::clickCaption(int column)
{
    test::clickCaption(resultList(), column);
}

QLineEdit *WindowFixture::artistBox() const
{
    return part<QLineEdit>(*window, "Text1");
}

QLineEdit *WindowFixture::songBox() const
{
    return part<QLineEdit>(*window, "Text2");
}

ImageButton *WindowFixture::searchPicture() const
{
    return part<ImageButton>(*window, "Image8");
}

bool WindowFixture::handShown() const
{
    // The hand is a bitmap cursor, so the arrow or any other stock shape reads as false.
    return searchPicture()->cursor().shape() == Qt::BitmapCursor;
}

QTextEdit *WindowFixture::lyricsBox()
{
    // Lyrics controls are looked up in the lyrics window; its Text1 is a different object from the
    // search window's Text1.
    return part<QTextEdit>(*lyricsWindow(), "Text1");
}

QTreeWidget *WindowFixture::resultList()
{
    return part<QTreeWidget>(*lyricsWindow(), "ListView1");
}

QLabel *WindowFixture::progress()
{
    return part<QLabel>(*lyricsWindow(), "progress1");
}

QLabel *WindowFixture::playerLabel()
{
    return part<QLabel>(*lyricsWindow(), "winamp1");
}

} // namespace melvane::test

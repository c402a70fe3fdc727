/*
 * Builds the frameless lyrics window, lays its controls out in twips through layoutLyricsWindow on
 * every resize, and keeps them in step with the SearchEngine's signals. Rows the engine adds fill
 * the result list. Choosing a row shows its lyrics and heading, then hands its match to
 * SyncedFollowing so timed lyrics can follow the player. A finished search writes its ending into
 * the empty lyrics box's placeholder. The flag m_choosing tells a person's row choice, which the
 * engine keeps as the song's pick, from the program's own selection. m_ownTimings, when set, takes
 * the place of the row's match for display, following, offsets and saving.
 */
#include "lyricswindow.h"

#include "player/lrc.h"
#include "player/mprisfollower.h"
#include "player/mprisposition.h"
#include "player/syncedfollowing.h"
#include "results/lrclibpublish.h"
#include "results/lyricsfile.h"
#include "search/searchengine.h"
#include "ui/artwork.h"
#include "ui/boxstate.h"
#include "ui/desktopline.h"
#include "ui/fittedlabel.h"
#include "ui/fontchoice.h"
#include "ui/imagebutton.h"
#include "ui/lyricsexport.h"
#include "ui/lyricsfollow.h"
#include "ui/lyricsframe.h"
#include "ui/lyricslayout.h"
#include "ui/resultlist.h"
#include "ui/sourcestaterow.h"
#include "ui/sourcestates.h"
#include "ui/timingeditor.h"
#include "ui/twips.h"
#include "ui/windowprompts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>

#include <array>

namespace melvane {

namespace {

// Set as both the Window and Base colours, so children that keep the window's palette show this
// grey; the lyrics box sets its own white Base.
constexpr QColor kBackground(238, 238, 238);

// The window's font, inherited by every child that sets no font of its own; the heading makes it
// bold, and the lyrics box takes the caller's font instead.
QFont designFont()
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    return font;
}

// The search's status as the engine names it, in the person's language.
QString shownStatus(const QString &status)
{
    // QT_TRANSLATE_NOOP only marks these for translation in the LyricsWindow context. The array
    // keeps the English, so the match is against the engine's exact text and tr() looks it up in
    // that same context. Any other status is returned as it came.
    static const char *const known[] = {
        QT_TRANSLATE_NOOP("melvane::LyricsWindow", "Idle"),
        QT_TRANSLATE_NOOP("melvane::LyricsWindow", "Working.."),
        QT_TRANSLATE_NOOP("melvane::LyricsWindow", "Done"),
    };
    for (const char *text : known) {
        if (status == QLatin1String(text))
            return LyricsWindow::tr(text);
    }
    return status;
}

// Body controls stand inside the sizing frame.
void place(QWidget *widget, const QRect &twips)
{
    // Layout rects are measured from inside the sizing frame, so each is moved by the frame width
    // on both axes before conversion. For example, a heading at (120, 320) twips lands at (180,
    // 380) on the window.
    const QRect onWindow = twips.translated(kLyricsFrameTwips, kLyricsFrameTwips);
    widget->setGeometry(toPixels(onWindow.left()), toPixels(onWindow.top()),
                        toPixels(onWindow.width()), toPixels(onWindow.height()));
}

} // namespace

// The engine is connected first. m_following is made after the widgets because LyricsFollow needs
// the lyrics box. applyLayout comes last because it reads the frame, every body control and the
// engine's options.
LyricsWindow::LyricsWindow(SearchEngine &engine, WindowPrompts &prompts, const QFont &lyricsFont,
                           const QCursor &handCursor, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_engine(engine)
    , m_prompts(prompts)
{
    connect(&m_engine, &SearchEngine::rowAdded, this, &LyricsWindow::onRowAdded);
    connect(&m_engine, &SearchEngine::sourceFinished, this, &LyricsWindow::onSourceFinished);
    connect(&m_engine, &SearchEngine::searchFinished, this, &LyricsWindow::onSearchFinished);
    // Window font, palette and minimum size are set before any child exists.
    setUpWindow();
    // Frame and title pictures first, so that the body lies above them.
    m_frame = new LyricsFrame(*this);
    // The frame's close picture hides the window, the same as closeEvent and Escape do.
    connect(m_frame, &LyricsFrame::hideRequested, this, &QWidget::hide);
    buildLyricsBox(lyricsFont);
    buildResultList();
    buildInfoRows();
    buildPictureButtons(handCursor);
    buildShortcuts();
    // Parented to the window, so Qt deletes it with the window.
    m_following = new SyncedFollowing(this);
    m_follow = new LyricsFollow(m_Text1, *m_following, this);
    // The box shows the lyrics as they came again when their song is no longer followed.
    connect(m_following, &SyncedFollowing::stopped, this, [this] {
        // Falls back to the untimed text: the person's own timings when set, else the current
        // row's lyrics from the engine.
        showLyrics(m_ownTimings ? m_ownTimings->lyrics : m_engine.lyricsOfRow(shownRow()));
    });
    // A one-shot timer that only marks how long a note has priority: showStatus checks isActive
    // and keeps the note while it runs.
    m_noteShown = new QTimer(this);
    m_noteShown->setSingleShot(true);
    m_noteShown->setInterval(kNoteShownMs);
    applyLayout();
}

void LyricsWindow::setUpWindow()
{
    setObjectName(QStringLiteral("LyricsWindow"));
    setWindowTitle(tr("Melvane lyrics"));
    setWindowIcon(artwork::programIcon());
    QPalette grey = palette();
    grey.setColor(QPalette::Window, kBackground);
    grey.setColor(QPalette::Base, kBackground);
    setPalette(grey);
    setAutoFillBackground(true);
    setFont(designFont());
    setMouseTracking(true);
    // layoutLyricsWindow clamps to these same minimums, so a size that converts back to slightly
    // fewer twips still lays out as the smallest design.
    setMinimumSize(toPixels(kLyricsMinWidth), toPixels(kLyricsMinHeight));
    resize(toPixels(kDesignWidthTwips), toPixels(kDesignHeightTwips));
}

void LyricsWindow::buildLyricsBox(const QFont &lyricsFont)
{
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("heading"));
    m_heading->setTextFormat(Qt::PlainText);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);

    // Collapsing is off, so neither the lyrics box nor the list can be dragged to nothing. The
    // 100-twip handle matches the layout's gap between Text1 and ListView1.
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(toPixels(100));

    // Created inside the splitter, so it becomes the upper pane; the result list, added later, is
    // the lower one.
    auto *box = new QTextEdit(m_splitter);
    m_Text1 = box;
    box->setObjectName(QStringLiteral("Text1"));
    box->setAccessibleName(tr("Lyrics"));
    box->setAcceptRichText(false);
    // The lyrics are what a source sent: read, selected and copied, never typed into.
    box->setReadOnly(true);
    // Selection by mouse and keyboard only, so copying works even though the box is read-only.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette white = box->palette();
    white.setColor(QPalette::Base, Qt::white);
    box->setPalette(white);
    // Only the six values the font dialog knows are copied.
    QFont font;
    FontChoice::of(lyricsFont).applyTo(font);
    box->setFont(font);
    // The box's own menu is replaced by showContextMenu, which gets the click position.
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this, &LyricsWindow::showContextMenu);
}

// One row for each answer; a click on a row shows its lyrics, a click on a caption sorts.
void LyricsWindow::buildResultList()
{
    // The splitter's second child, so it is the lower pane under the lyrics box.
    m_ListView1 = new ResultList(m_splitter);
    ResultList *list = m_ListView1;
    list->setAccessibleName(tr("Results"));
    // When currentItemChanged reports no item, the index is -1, and onRowClick ignores -1.
    connect(list, &QTreeWidget::itemClicked, this,
            [this, list](QTreeWidgetItem *item) { onRowClick(list->indexOfTopLevelItem(item)); });
    // The arrow keys walk the rows as the mouse does.
    connect(list, &QTreeWidget::currentItemChanged, this,
            [this, list](QTreeWidgetItem *item) { onRowClick(list->indexOfTopLevelItem(item)); });
    connect(list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The list is told whether the search is still working when the user sorts by a caption.
        m_ListView1->sortByCaption(column, m_engine.state().statusText == kStatusWorking);
    });
    // The marks are built from the engine's source table and start by showing which enabled
    // sources a search would ask.
    m_sourceStates = new SourceStateRow(m_engine.sourceTable(), this);
    m_sourceStates->showReady(m_engine.options());
}

// The rows below the list: the search's progress, the player's song and the autoget box.
void LyricsWindow::buildInfoRows()
{
    // Texts are marked with QT_TR_NOOP and translated by tr() when each label is created; the "--"
    // placeholder also passes through tr() but is not marked.
    auto label = [this](const char *name, const char *text) {
        auto *created = new QLabel(tr(text), this);
        created->setObjectName(QString::fromLatin1(name));
        return created;
    };
    m_Label1 = label("Label1", QT_TR_NOOP("Progress"));
    // A note such as "Saved 02 Copper Wire.lrc" may be longer than the row has room for.
    m_progress1 = new FittedLabel(tr("Idle"), this);
    m_progress1->setObjectName(QStringLiteral("progress1"));
    m_Label13 = label("Label13", QT_TR_NOOP("Player"));
    m_winamp1 = label("winamp1", "--");
    m_Label2 = label("Label2", QT_TR_NOOP("More info"));
    // stateChanged fires for setCheckState as well as clicks, so setAutogetBox also emits
    // autogetBoxChanged.
    m_autoget = new QCheckBox(tr("Autoget lyrics for the playing song"), this);
    m_autoget->setObjectName(QStringLiteral("autoget"));
    connect(m_autoget, &QCheckBox::stateChanged, this,
            [this] { Q_EMIT autogetBoxChanged(autogetBox()); });
}

// Save, print, the player's song and the music store, in those rows.
void LyricsWindow::buildPictureButtons(const QCursor &handCursor)
{
    // Each picture is scaled to its width and to a 270-twip height, the same sizes the layout
    // gives the button.
    auto makeButton = [this](const char *name, const char *picture, int widthTwips,
                             const QString &label, const QString &tip, const QKeySequence &key) {
        auto *button = new ImageButton(QString::fromLatin1(name), this);
        button->setPixmap(artwork::picture(QString::fromLatin1(picture),
                                           QSize(toPixels(widthTwips), toPixels(270))));
        button->describe(label, tip, key);
        return button;
    };
    m_Image16 = makeButton("Image16", "save", 1110, tr("Save"), tr("Save the lyrics"),
                           QKeySequence(Qt::CTRL | Qt::Key_S));
    m_Image17 = makeButton("Image17", "print", 1110, tr("Print"), tr("Print the lyrics"),
                           QKeySequence(Qt::CTRL | Qt::Key_P));
    m_Image18 = makeButton("Image18", "copysong", 1605, tr("Player song"),
                           tr("Put the player's song into the search window"), kPlayerSongKey);
    m_Image3 = makeButton("Image3", "store", 1665, tr("Find the CDs"), tr("Find the artist's CDs"),
                          kFindCdsKey);
    // The store picture takes the program's hand cursor; the other three take the cursor the
    // search window passed in.
    m_Image3->setCursor(artwork::handCursor());
    for (ImageButton *button : {m_Image16, m_Image17, m_Image18})
        button->setCursor(handCursor);

    // The buttons call the same slots as their keyboard shortcuts, so a click and the key do the
    // same thing.
    connect(m_Image16, &ImageButton::clicked, this, &LyricsWindow::saveLyrics);
    connect(m_Image17, &ImageButton::clicked, this, &LyricsWindow::printLyrics);
    connect(m_Image18, &ImageButton::clicked, this, &LyricsWindow::playerSongRequested);
    connect(m_Image3, &ImageButton::clicked, this, &LyricsWindow::storeSearchRequested);
    // Tab follows the rows as they read.
    const std::array<QWidget *, 7> reading = {m_Text1,   m_ListView1, m_Image16, m_Image17,
                                              m_Image18, m_Image3,    m_autoget};
    // Chains the seven widgets in pairs, each to the next, giving one Tab order through the body.
    for (std::size_t i = 1; i < reading.size(); ++i)
        setTabOrder(reading[i - 1], reading[i]);
    // The frame's pictures come first for Tab; the window opens reading its lyrics.
    m_Text1->setFocus(Qt::OtherFocusReason);
}

// The window's own keys; the program's keys (Ctrl+F, F1, Ctrl+Q, Ctrl+L) come from the search
// window.
void LyricsWindow::buildShortcuts()
{
    // QShortcut defaults to window context, so these keys act only while this window is active.
    auto key = [this](QKeyCombination keys, void (LyricsWindow::*slot)()) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    key(Qt::CTRL | Qt::Key_S, &LyricsWindow::saveLyrics);
    key(Qt::CTRL | Qt::Key_P, &LyricsWindow::printLyrics);
    key(Qt::CTRL | Qt::Key_C, &LyricsWindow::copyLyrics);
    // Escape hides the window, as the close picture does; nothing is destroyed.
    key(QKeyCombination(Qt::Key_Escape), &QWidget::hide);
    key(Qt::CTRL | Qt::SHIFT | Qt::Key_S, &LyricsWindow::saveBesideSong);
    // A positive delta shows lines earlier, so Alt+Left moves this song's lyrics 500 ms earlier
    // and Alt+Right 500 ms later.
    auto move = [this](QKeyCombination keys, qint64 deltaMs) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        connect(shortcut, &QShortcut::activated, this, [this, deltaMs] { moveLyrics(deltaMs); });
    };
    // Uses the same key the frame announces for its maximise picture.
    key(LyricsFrame::kMaximiseKey, &LyricsWindow::toggleMaximised);
    key(kPlayerSongKey, &LyricsWindow::playerSongRequested);
    key(kFindCdsKey, &LyricsWindow::storeSearchRequested);
    move(Qt::ALT | Qt::Key_Left, kOffsetStepMs);
    move(Qt::ALT | Qt::Key_Right, -kOffsetStepMs);
    // Shift with the same arrows moves the offset shared by every song, by 100 ms per press.
    for (const auto &[keys, deltaMs] :
         {std::pair(Qt::SHIFT | Qt::ALT | Qt::Key_Left, kGlobalOffsetStepMs),
          std::pair(Qt::SHIFT | Qt::ALT | Qt::Key_Right, -kGlobalOffsetStepMs)}) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        connect(shortcut, &QShortcut::activated, this, [this, deltaMs] { moveAllSongs(deltaMs); });
    }
}

// Closed by the window manager, the window is hidden as its close picture hides it, with all it
// holds; it never ends the program.
void LyricsWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window alive; the search and its results stay for the next
    // show.
    event->ignore();
    hide();
}

void LyricsWindow::resizeEvent(QResizeEvent *event)
{
    // The base class runs first, then everything is laid out again for the new size.
    QWidget::resizeEvent(event);
    applyLayout();
}

QSize LyricsWindow::outerSizeTwips() const
{
    // Converts the pixel size back to twips, which is the unit both the layout and the settings
    // use.
    return {toTwips(width()), toTwips(height())};
}

void LyricsWindow::setOuterSizeTwips(QSize twips)
{
    // The resize arrives as a resizeEvent, which calls applyLayout.
    resize(toPixels(twips.width()), toPixels(twips.height()));
}

void LyricsWindow::toggleMaximised()
{
    m_frame->toggleMaximised();
}

void LyricsWindow::applyLayout()
{
    // Recomputed in full on each call from the current size and the onlyShowLyrics option, so a
    // change of that option shows after relayout.
    const LyricsLayout layout =
        layoutLyricsWindow(outerSizeTwips(), m_engine.options().onlyShowLyrics);
    m_frame->place(layout);
    place(m_heading, layout.heading);
    place(m_splitter, layout.splitter);
    // The lyrics-only view hides the list, which loses its share; it gets it back on return.
    if (m_ListView1->isVisibleTo(this) != layout.fullView) {
        if (!layout.fullView)
            m_split = m_splitter->sizes();
        m_ListView1->setVisible(layout.fullView);
        if (layout.fullView && m_splitSet)
            m_splitter->setSizes(m_split);
    }
    // Both parts grow with the window in the proportion the user left them.
    if (!m_splitSet && layout.fullView) {
        // Seeds the split once with the design heights. At the design height of 8685 twips, Text1
        // gets 8685 − 3970 = 4715 and the list 1575, so the panes start at about 3:1 and keep the
        // user's proportion after that.
        m_splitter->setSizes(
            {toPixels(layout.Text1.height()), toPixels(layout.ListView1.height())});
        m_splitSet = true;
    }
    const std::array<std::pair<QWidget *, QRect>, 11> body = {{
        {m_sourceStates, layout.sourceStates},
        {m_Label1, layout.Label1},
        {m_progress1, layout.progress1},
        {m_Image16, layout.Image16},
        {m_Image17, layout.Image17},
        {m_Image18, layout.Image18},
        {m_Label13, layout.Label13},
        {m_winamp1, layout.winamp1},
        {m_Label2, layout.Label2},
        {m_Image3, layout.Image3},
        {m_autoget, layout.autoget},
    }};
    // In the lyrics-only view, all eleven controls are hidden and not moved; they are placed again
    // when the full view returns.
    for (const auto &[widget, rect] : body) {
        widget->setVisible(layout.fullView);
        if (layout.fullView)
            place(widget, rect);
    }
}

void LyricsWindow::clearResults()
{
    // Own timings are dropped, so the next row shown uses the engine's match again.
    m_following->clear();
    m_ownTimings.reset();
    m_ListView1->clear();
    m_Text1->clear();
    m_heading->clear();
    // Clearing the placeholder makes endingState empty until the next search ends.
    m_Text1->setPlaceholderText({});
    // The previous search's failures are cleared, so they are not reported again.
    m_failedSources = {};
    m_sourceStates->startSearch(m_engine.options());
}

void LyricsWindow::showSourcesReady()
{
    m_sourceStates->showReady(m_engine.options());
}

QString LyricsWindow::endingState() const
{
    // The ending text is kept only as the placeholder that onSearchFinished sets.
    return m_Text1->placeholderText();
}

void LyricsWindow::onSourceFinished(int index, const SourceOutcome &outcome)
{
    m_sourceStates->setOutcome(index, outcome);
    // Only timed-out and failed sources are recorded, as the source's label followed by its reason
    // in parentheses. Other endings leave the entry empty.
    if (outcome.end == SourceEnd::TimedOut || outcome.end == SourceEnd::Failed)
        m_failedSources[index] = m_engine.sourceTable().row(index).label + QStringLiteral(" (") +
                                 outcome.reason + QLatin1Char(')');
}

// A search that lists nothing says why in the empty lyrics box, so that it never ends blank.
void LyricsWindow::onSearchFinished(const SearchOutcome &outcome)
{
    QStringList failed;
    // Sources that did not fail have empty entries and are left out.
    for (const QString &source : std::as_const(m_failedSources)) {
        if (!source.isEmpty())
            failed << source;
    }
    // The row chosen the last time the song came up is shown first.
    if (outcome.pick) {
        // The earlier pick is shown through selectRow, so showing it is not taken as a new choice.
        if (const int row = m_ListView1->indexOf(*outcome.pick); row >= 0)
            selectRow(row);
    }
    // Rows the relevancy option left out are not shown: what counts is what the list holds.
    SearchOutcome shown = outcome;
    shown.rows = resultRowCount();
    // A placeholder is visible only while the box is empty, so this text appears only when no
    // lyrics are shown.
    m_Text1->setPlaceholderText(
        endingText(shown, nothingToAsk(m_engine.sourceTable(), m_engine.options().sourceEnabled),
                   m_engine.state().artist, m_engine.state().song, failed));
}

void LyricsWindow::showStatus(const QString &statusText)
{
    // While a note's time runs, status updates leave the note in place.
    m_progress1->setText(m_noteShown->isActive() ? m_note : shownStatus(statusText));
}

QString LyricsWindow::statusLine() const
{
    return m_progress1->text();
}

void LyricsWindow::showPlayerSong(const QString &song)
{
    m_winamp1->setText(song);
}

QString LyricsWindow::playerLine() const
{
    return m_winamp1->text();
}

QString LyricsWindow::heading() const
{
    return m_heading->text();
}

void LyricsWindow::showNote(const QString &note)
{
    m_note = note;
    // Each note restarts the timer, so repeated presses keep the latest note up for 3000 ms after
    // the last one.
    m_noteShown->start();
    m_progress1->setText(note);
}

void LyricsWindow::onRowAdded(const SearchResult &row)
{
    // The first row goes through selectRow, so it is shown but not stored as the person's pick.
    m_ListView1->appendRow(row);
    // The first row is selected and shown; the selection stays with it through any sort.
    if (resultRowCount() == 1)
        selectRow(0);
    // The list is sorted again after every added row while sorting by relevancy is on.
    if (m_engine.options().sortByRelevancy)
        m_ListView1->sortByRelevancy();
}

int LyricsWindow::resultRowCount() const
{
    return m_ListView1->rowCount();
}

SearchResult LyricsWindow::resultRow(int row) const
{
    return m_ListView1->rowAt(row);
}

int LyricsWindow::currentRow() const
{
    return m_ListView1->currentRow();
}

void LyricsWindow::showRow(int row)
{
    // topLevelItem gives null for a row out of range, so a bad index does nothing.
    QTreeWidgetItem *item = m_ListView1->topLevelItem(row);
    if (!item)
        return;
    // As a click: the current row changes and is shown, or, already current, is shown again.
    if (m_ListView1->currentItem() == item)
        onRowClick(row);
    else
        m_ListView1->setCurrentItem(item);
}

void LyricsWindow::showLyrics(const QString &lyrics)
{
    // The box keeps one character per line break; the lyrics carry CR LF pairs.
    QString text = lyrics;
    // CR LF pairs are replaced before lone CRs. Done the other way round, "a\r\nb" would become
    // two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_Text1->setPlainText(text);
}

QString LyricsWindow::lyricsText() const
{
    // Turns each box line break back into CR LF, so lone CRs from a source are written as CR LF.
    return m_Text1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QFont LyricsWindow::lyricsFont() const
{
    return m_Text1->font();
}

void LyricsWindow::setLyricsFont(const QFont &font)
{
    m_Text1->setFont(font);
}

BoxState LyricsWindow::autogetBox() const
{
    return boxStateOf(m_autoget->checkState());
}

void LyricsWindow::setAutogetBox(BoxState state)
{
    m_autoget->setCheckState(checkStateOf(state));
}

Qt::SortOrder LyricsWindow::sortOrder() const
{
    return m_ListView1->sortOrder();
}

int LyricsWindow::sortColumn() const
{
    return m_ListView1->sortColumn();
}

void LyricsWindow::selectRow(int row)
{
    // m_choosing is cleared while the current item changes, so the onRowClick it triggers does not
    // call setPick. It is then restored, not just set to true. If the row is already current, no
    // signal fires and nothing is shown again.
    const bool choosing = std::exchange(m_choosing, false);
    m_ListView1->setCurrentItem(m_ListView1->topLevelItem(row));
    m_choosing = choosing;
}

void LyricsWindow::onRowClick(int row)
{
    // A -1 index comes from a null item or a row that is not in the list.
    if (row < 0 || resultRowCount() == 0)
        return;
    const SearchResult shown = m_ListView1->rowAt(row);
    // The person's choice is kept for the song; the program's own selection is not one.
    if (m_choosing)
        m_engine.setPick(shown);
    // Showing any row ends the person's own timings.
    m_ownTimings.reset();
    showLyrics(m_engine.lyricsOfRow(shown));
    // The heading joins artist, song and source with an en dash and a middle dot.
    m_heading->setText(shown.artist + QStringLiteral(" \u2013 ") + shown.song +
                       QStringLiteral(" \u00b7 ") + shown.engine);
    refreshFollowing();
}

const MprisPosition *LyricsWindow::playerPosition() const
{
    return m_following->position();
}

void LyricsWindow::setMprisFollower(const MprisFollower *follower)
{
    m_following->setFollower(follower);
}

SearchResult LyricsWindow::shownRow() const
{
    // With no current row this asks for row -1; callers test the result's key before using it.
    return m_ListView1->rowAt(m_ListView1->currentRow());
}

const FoundMatch *LyricsWindow::shownSyncedMatch() const
{
    // Own timings take priority over the row's match.
    if (m_ownTimings)
        return &*m_ownTimings;
    const SearchResult row = shownRow();
    if (!row.key.isValid())
        return nullptr;
    const FoundMatch *match = m_engine.matchOfRow(row);
    // A match without synced text counts as not synced.
    return match && !match->synced.isEmpty() ? match : nullptr;
}

void LyricsWindow::refreshFollowing()
{
    // Lyrics without timings are not followed, but their song is still known: they can go into
    // its tags.
    const FoundMatch *match = shownSyncedMatch();
    // Falls back to the untimed match, so the following still knows the song.
    if (!match)
        match = shownMatch();
    if (!match) {
        m_following->clear();
        return;
    }
    const SearchResult row = shownRow();
    const SearchState &search = m_engine.state();
    // The first value is "own" for the person's timings, otherwise the engine name and row id on
    // two lines. Next come the match's artist, song and length, then the search's artist, song and
    // hinted length, and finally the timed document.
    m_following->show({m_ownTimings ? QStringLiteral("own") : row.engine + u'\n' + row.id(),
                       {match->artist, match->song, match->seconds},
                       {search.artist, search.song, search.hints.seconds},
                       lyricsfile::timedDocument(match->synced, match->lyricsfile)});
}

void LyricsWindow::moveLyrics(qint64 deltaMs)
{
    const FoundMatch *match = shownSyncedMatch();
    if (!match)
        return;
    // Read clamped, so that the sum cannot wrap; kept clamped.
    const qint64 offset = lrc::clampedOffset(lrc::parse(match->synced).offsetMs + deltaMs);
    // Own timings are rewritten in place; a row's offset is handed to the engine to keep.
    if (m_ownTimings)
        m_ownTimings->synced = lrc::withOffset(m_ownTimings->synced, offset);
    else
        m_engine.setSyncedOffset(shownRow(), offset);
    // The following gets the new offset at once only while it is following.
    if (m_following->isFollowing())
        m_following->setOffset(offset);
    showNote(lrc::offsetLabel(offset));
}

LyricsWindow::~LyricsWindow() = default;

void LyricsWindow::setGlobalOffsetMs(qint64 offsetMs)
{
    // The value is read back from the following rather than taken from the argument, so the timing
    // editor shows the offset as it is held.
    m_following->setGlobalOffset(offsetMs);
    if (m_timingEditor)
        m_timingEditor->setOffsetMs(m_following->globalOffsetMs());
}

qint64 LyricsWindow::globalOffsetMs() const
{
    return m_following->globalOffsetMs();
}

void LyricsWindow::moveAllSongs(qint64 deltaMs)
{
    // Adds the step to the offset as it is held, then reports the result.
    setGlobalOffsetMs(globalOffsetMs() + deltaMs);
    showNote(lrc::globalOffsetLabel(globalOffsetMs()));
}

const FoundMatch *LyricsWindow::shownMatch() const
{
    if (m_ownTimings)
        return &*m_ownTimings;
    const SearchResult row = shownRow();
    return row.key.isValid() ? m_engine.matchOfRow(row) : nullptr;
}

void LyricsWindow::showOwnTimings(const QString &lrc)
{
    const LrcDocument document = lrc::parse(lrc);
    FoundMatch own;
    // The artist, song and album come from the LRC's ar, ti and al tags; the length tag is turned
    // into seconds.
    own.artist = document.tag(QStringLiteral("ar"));
    own.song = document.tag(QStringLiteral("ti"));
    own.album = document.tag(QStringLiteral("al"));
    own.seconds = lrclibpublish::lengthSeconds(document.tag(QStringLiteral("length")));
    // The box shows the text LyricsFollow derives from the document, while the raw LRC is kept as
    // the synced text.
    own.lyrics = LyricsFollow::boxText(document);
    own.synced = lrc;
    m_ownTimings = own;
    showLyrics(own.lyrics);
    m_heading->setText(own.artist + QStringLiteral(" \u2013 ") + own.song +
                       QStringLiteral(" \u00b7 ") + tr("your timings"));
    refreshFollowing();
}

std::pair<QString, QString> LyricsWindow::shownSong() const
{
    // The current row's names are used first; with no row, the search's names are used.
    if (const int row = m_ListView1->currentRow(); row >= 0) {
        const SearchResult shown = m_ListView1->rowAt(row);
        return {shown.artist, shown.song};
    }
    return {m_engine.state().artist, m_engine.state().song};
}

void LyricsWindow::saveLyrics()
{
    // The suggested file name goes in the user's documents folder. The synced match is passed too,
    // so the save can include timings.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const auto [artist, song] = shownSong();
    lyricsexport::saveAs(m_prompts,
                         QDir(documents).filePath(lyricsexport::suggestedFileName(artist, song)),
                         lyricsText(), shownSyncedMatch());
}

void LyricsWindow::copyLyrics()
{
    // Works on the box itself, so it can tell what is selected.
    lyricsexport::copy(*m_Text1);
}

void LyricsWindow::printLyrics()
{
    const auto [artist, song] = shownSong();
    // The artist and song follow the same row-then-search choice as saving.
    lyricsexport::print(m_prompts, *m_Text1, artist, song);
}

} // namespace melvane

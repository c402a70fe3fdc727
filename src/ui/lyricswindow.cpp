#include "lyricswindow.h"

#include "model/songnames.h"
#include "platform/atomicwrite.h"
#include "platform/codec1252.h"
#include "player/lrc.h"
#include "player/mprisfollower.h"
#include "player/mprisposition.h"
#include "player/syncedfollowing.h"
#include "results/lrclib.h"
#include "results/lrclibpublish.h"
#include "search/searchengine.h"
#include "ui/artwork.h"
#include "ui/chrome.h"
#include "ui/fontchoice.h"
#include "ui/imagebutton.h"
#include "ui/lyricsfollow.h"
#include "ui/lyricslayout.h"
#include "ui/sourcestaterow.h"
#include "ui/sourcestates.h"
#include "ui/timingeditor.h"
#include "ui/twips.h"
#include "ui/windowprompts.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <array>

#include <sys/stat.h>

namespace melvane {

namespace {

struct Column {
    const char *caption;
    int widthTwips;
};

constexpr std::array<Column, 5> kColumns = {{
    {"Engine", 2100},
    {"Relevancy", 1200},
    {"Artist", 2400},
    {"Song", 2400},
    {"ID", 400},
}};

constexpr QColor kBackground(238, 238, 238);
constexpr qreal kPrintMarginMm = 20;

QFont designFont()
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    return font;
}

constexpr int kSourceRole = Qt::UserRole;
constexpr int kNumberRole = Qt::UserRole + 1;

SearchResult rowOf(const QTreeWidgetItem *item)
{
    return {{item->data(0, kSourceRole).toInt(), item->data(0, kNumberRole).toInt()},
            item->text(0),
            item->text(1),
            item->text(2),
            item->text(3)};
}

// Columns compare as text, without regard to case.
class ResultItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

void placeOnWindow(QWidget *widget, const QRect &twips)
{
    widget->setGeometry(toPixels(twips.left()), toPixels(twips.top()), toPixels(twips.width()),
                        toPixels(twips.height()));
}

// Body controls stand inside the sizing frame.
void place(QWidget *widget, const QRect &twips)
{
    placeOnWindow(widget, twips.translated(kLyricsFrameTwips, kLyricsFrameTwips));
}

// The sizing frame is the window's own: its pictures let the mouse through.
QLabel *framePicture(const char *name, const char *picture, QWidget *window)
{
    auto *label = new QLabel(window);
    label->setObjectName(QString::fromLatin1(name));
    label->setScaledContents(true);
    label->setPixmap(artwork::picture(QString::fromLatin1(picture), QSize(16, 16)));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

LyricsWindow::LyricsWindow(SearchEngine &engine, WindowPrompts &prompts, const QFont &lyricsFont,
                           const QCursor &handCursor, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_engine(engine)
    , m_prompts(prompts)
{
    connect(&m_engine, &SearchEngine::rowAdded, this, &LyricsWindow::onRowAdded);
    connect(&m_engine, &SearchEngine::sourceFinished, this, &LyricsWindow::onSourceFinished);
    connect(&m_engine, &SearchEngine::searchFinished, this, &LyricsWindow::onSearchFinished);
    setUpWindow();
    // Frame and title pictures first, so that the body lies above them.
    buildFrame();
    buildTitleBar();
    buildLyricsBox(lyricsFont);
    buildResultList();
    buildInfoRows();
    buildPictureButtons(handCursor);
    buildShortcuts();
    m_following = new SyncedFollowing(this);
    m_follow = new LyricsFollow(m_controls.Text1, *m_following, this);
    // The box shows the lyrics as they came again when their song is no longer followed.
    connect(m_following, &SyncedFollowing::stopped, this, [this] {
        showLyrics(m_ownTimings ? m_ownTimings->lyrics : m_engine.lyricsOfRow(shownRow()));
    });
    m_noteShown = new QTimer(this);
    m_noteShown->setSingleShot(true);
    m_noteShown->setInterval(kNoteShownMs);
    applyLayout();
}

void LyricsWindow::setUpWindow()
{
    setObjectName(QStringLiteral("LyricsWindow"));
    setWindowTitle(QStringLiteral("Melvane lyrics"));
    setWindowIcon(artwork::programIcon());
    QPalette grey = palette();
    grey.setColor(QPalette::Window, kBackground);
    grey.setColor(QPalette::Base, kBackground);
    setPalette(grey);
    setAutoFillBackground(true);
    setFont(designFont());
    setMouseTracking(true);
    setMinimumSize(toPixels(kLyricsMinWidth), toPixels(kLyricsMinHeight));
    resize(toPixels(kDesignWidthTwips), toPixels(kDesignHeightTwips));
}

// The background and the sizing frame's edges and corners, all but the upper right corner, which
// lies over the title bar.
void LyricsWindow::buildFrame()
{
    Controls &c = m_controls;
    c.Image14 = framePicture("Image14", "background", this);
    c.Image7 = framePicture("Image7", "frame", this);
    c.Image11 = framePicture("Image11", "frame", this);
    c.Image13 = framePicture("Image13", "frame", this);
    c.Image8 = framePicture("Image8", "frame", this);
    c.Image10 = framePicture("Image10", "frame", this);
    c.Image6 = framePicture("Image6", "band", this);
    c.Image12 = framePicture("Image12", "frame", this);
}

// Drag by the strip or the title picture, double-click them to maximise or restore.
void LyricsWindow::buildTitleBar()
{
    Controls &c = m_controls;
    c.Image4 = new ImageButton(QStringLiteral("Image4"), this);
    c.Image4->setPixmap(artwork::titleBar(QSize(64, toPixels(kLyricsTitleTwips)), false));
    c.Image1 = new ImageButton(QStringLiteral("Image1"), this);
    c.Image1->setPixmap(
        artwork::titleBar(QSize(toPixels(2400), toPixels(kLyricsTitleTwips)), true));
    c.Image5 = framePicture("Image5", "title", this);
    c.Image9 = framePicture("Image9", "frame", this); // the frame's corner, over the strip
    c.Image15 = new ImageButton(QStringLiteral("Image15"), this);
    c.Image15->setPixmap(artwork::picture(QStringLiteral("btn_close"), QSize(16, 15)));
    c.Image15->setToolTip(QStringLiteral("Hide (Esc)"));
    c.Image2 = new ImageButton(QStringLiteral("Image2"), this);
    showMaximiseButton();
    for (ImageButton *title : {c.Image1, c.Image4}) {
        title->setDragsWindow(true);
        connect(title, &ImageButton::doubleClicked, this, &LyricsWindow::toggleMaximised);
    }
    connect(c.Image2, &ImageButton::clicked, this, &LyricsWindow::toggleMaximised);
    connect(c.Image15, &ImageButton::clicked, this, &QWidget::hide);
}

void LyricsWindow::buildLyricsBox(const QFont &lyricsFont)
{
    auto *heading = new QLabel(this);
    m_controls.heading = heading;
    heading->setObjectName(QStringLiteral("heading"));
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    m_controls.splitter = splitter;
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(toPixels(100));

    auto *box = new QTextEdit(splitter);
    m_controls.Text1 = box;
    box->setObjectName(QStringLiteral("Text1"));
    box->setAcceptRichText(false);
    // The lyrics are what a source sent: read, selected and copied, never typed into.
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette white = box->palette();
    white.setColor(QPalette::Base, Qt::white);
    box->setPalette(white);
    // Only the six values the font dialog knows are copied.
    QFont font;
    FontChoice::of(lyricsFont).applyTo(font);
    box->setFont(font);
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this, &LyricsWindow::showContextMenu);
}

// One row for each answer; a click on a row shows its lyrics, a click on a caption sorts.
void LyricsWindow::buildResultList()
{
    auto *list = new QTreeWidget(m_controls.splitter);
    m_controls.ListView1 = list;
    list->setObjectName(QStringLiteral("ListView1"));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setColumnCount(static_cast<int>(kColumns.size()));
    QStringList captions;
    for (const Column &column : kColumns)
        captions << QString::fromLatin1(column.caption);
    list->setHeaderLabels(captions);
    for (int i = 0; i < static_cast<int>(kColumns.size()); ++i)
        list->setColumnWidth(i, toPixels(kColumns[i].widthTwips));
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(true);
    list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    list->header()->setStretchLastSection(false);
    connect(list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { onRowClick(item); });
    // The arrow keys walk the rows as the mouse does.
    connect(list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { onRowClick(item); });
    connect(list->header(), &QHeaderView::sectionClicked, this, &LyricsWindow::onColumnClick);
    m_controls.sourceStates = new SourceStateRow(m_engine.sourceTable(), this);
    m_controls.sourceStates->showReady(m_engine.options());
}

// The rows below the list: the search's progress, the player's song and the autoget box.
void LyricsWindow::buildInfoRows()
{
    Controls &c = m_controls;
    c.Label1 = new QLabel(QStringLiteral("Progress"), this);
    c.Label1->setObjectName(QStringLiteral("Label1"));
    c.progress1 = new QLabel(QStringLiteral("Idle"), this);
    c.progress1->setObjectName(QStringLiteral("progress1"));
    c.Label13 = new QLabel(QStringLiteral("Player"), this);
    c.Label13->setObjectName(QStringLiteral("Label13"));
    c.winamp1 = new QLabel(QStringLiteral("--"), this);
    c.winamp1->setObjectName(QStringLiteral("winamp1"));
    c.Label2 = new QLabel(QStringLiteral("More info"), this);
    c.Label2->setObjectName(QStringLiteral("Label2"));
    c.autoget = new QCheckBox(QStringLiteral("Autoget lyrics for the playing song"), this);
    c.autoget->setObjectName(QStringLiteral("autoget"));
}

// Save, print, the player's song and the music store, in those rows.
void LyricsWindow::buildPictureButtons(const QCursor &handCursor)
{
    Controls &c = m_controls;
    auto makeButton = [this](const char *name, const char *picture, int widthTwips,
                             const QString &tip) {
        auto *button = new ImageButton(QString::fromLatin1(name), this);
        button->setPixmap(artwork::picture(QString::fromLatin1(picture),
                                           QSize(toPixels(widthTwips), toPixels(270))));
        button->setToolTip(tip);
        return button;
    };
    c.Image16 = makeButton("Image16", "save", 1110, QStringLiteral("Save the lyrics (Ctrl+S)"));
    c.Image17 = makeButton("Image17", "print", 1110, QStringLiteral("Print the lyrics (Ctrl+P)"));
    c.Image18 = makeButton("Image18", "copysong", 1605,
                           QStringLiteral("Put the player's song into the search window"));
    c.Image3 = makeButton("Image3", "store", 1665, QStringLiteral("Find the artist's CDs"));
    c.Image3->setCursor(artwork::handCursor());
    for (ImageButton *button : {c.Image16, c.Image17, c.Image18})
        button->setCursor(handCursor);

    connect(c.Image16, &ImageButton::clicked, this, &LyricsWindow::saveLyrics);
    connect(c.Image17, &ImageButton::clicked, this, &LyricsWindow::printLyrics);
    connect(c.Image18, &ImageButton::clicked, this, &LyricsWindow::playerSongRequested);
    connect(c.Image3, &ImageButton::clicked, this, &LyricsWindow::storeSearchRequested);
}

// The window's own keys; the program's keys (Ctrl+F, F1, Ctrl+Q) come from the search window.
void LyricsWindow::buildShortcuts()
{
    auto key = [this](QKeyCombination keys, void (LyricsWindow::*slot)()) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    key(Qt::CTRL | Qt::Key_S, &LyricsWindow::saveLyrics);
    key(Qt::CTRL | Qt::Key_P, &LyricsWindow::printLyrics);
    key(Qt::CTRL | Qt::Key_C, &LyricsWindow::copyLyrics);
    key(QKeyCombination(Qt::Key_Escape), &QWidget::hide);
    key(Qt::CTRL | Qt::SHIFT | Qt::Key_S, &LyricsWindow::saveBesideSong);
    auto move = [this](QKeyCombination keys, qint64 deltaMs) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        connect(shortcut, &QShortcut::activated, this, [this, deltaMs] { moveLyrics(deltaMs); });
    };
    move(Qt::ALT | Qt::Key_Left, kOffsetStepMs);
    move(Qt::ALT | Qt::Key_Right, -kOffsetStepMs);
}

// Closed by the window manager, the window is hidden as its close picture hides it, with all it
// holds; it never ends the program.
void LyricsWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}

void LyricsWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        showMaximiseButton();
}

void LyricsWindow::showMaximiseButton()
{
    const bool maximised = isMaximized();
    m_controls.Image2->setPixmap(artwork::picture(
        maximised ? QStringLiteral("btn_restore") : QStringLiteral("btn_maximise"), QSize(16, 15)));
    m_controls.Image2->setToolTip(maximised ? QStringLiteral("Restore")
                                            : QStringLiteral("Maximise"));
}

void LyricsWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

QSize LyricsWindow::outerSizeTwips() const
{
    return {toTwips(width()), toTwips(height())};
}

void LyricsWindow::setOuterSizeTwips(QSize twips)
{
    resize(toPixels(twips.width()), toPixels(twips.height()));
}

void LyricsWindow::toggleMaximised()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        showNormal();
    else
        showMaximized();
}

void LyricsWindow::mousePressEvent(QMouseEvent *event)
{
    const Qt::Edges edges =
        frameEdgesAt(event->position().toPoint(), size(), toPixels(kLyricsFrameTwips));
    if (event->button() != Qt::LeftButton || !edges) {
        QWidget::mousePressEvent(event);
        return;
    }
    QWindow *handle = windowHandle();
    if (handle && handle->startSystemResize(edges))
        return;
    // Without a window manager that sizes windows, the frame does it itself.
    m_resizing = edges;
    m_resizeStart = geometry();
    m_resizeFrom = event->globalPosition().toPoint();
}

void LyricsWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_resizing) {
        setGeometry(resizedGeometry(m_resizeStart, m_resizing,
                                    event->globalPosition().toPoint() - m_resizeFrom,
                                    minimumSize()));
        return;
    }
    setCursor(cursorForEdges(
        frameEdgesAt(event->position().toPoint(), size(), toPixels(kLyricsFrameTwips))));
    QWidget::mouseMoveEvent(event);
}

void LyricsWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_resizing = {};
    QWidget::mouseReleaseEvent(event);
}

void LyricsWindow::applyLayout()
{
    const Controls &c = m_controls;
    const LyricsLayout layout =
        layoutLyricsWindow(outerSizeTwips(), m_engine.options().onlyShowLyrics);
    const std::array<std::pair<QWidget *, QRect>, 14> frame = {{
        {c.Image14, layout.Image14},
        {c.Image4, layout.Image4},
        {c.Image1, layout.Image1},
        {c.Image15, layout.Image15},
        {c.Image2, layout.Image2},
        {c.Image5, layout.Image5},
        {c.Image6, layout.Image6},
        {c.Image12, layout.Image12},
        {c.Image9, layout.Image9},
        {c.Image7, layout.Image7},
        {c.Image11, layout.Image11},
        {c.Image8, layout.Image8},
        {c.Image10, layout.Image10},
        {c.Image13, layout.Image13},
    }};
    for (const auto &[widget, rect] : frame)
        placeOnWindow(widget, rect);
    place(c.heading, layout.heading);
    place(c.splitter, layout.splitter);
    // The lyrics-only view hides the list, which loses its share; it gets it back on return.
    if (c.ListView1->isVisibleTo(this) != layout.fullView) {
        if (!layout.fullView)
            m_split = c.splitter->sizes();
        c.ListView1->setVisible(layout.fullView);
        if (layout.fullView && m_splitSet)
            c.splitter->setSizes(m_split);
    }
    // Both parts grow with the window in the proportion the user left them.
    if (!m_splitSet && layout.fullView) {
        c.splitter->setSizes(
            {toPixels(layout.Text1.height()), toPixels(layout.ListView1.height())});
        m_splitSet = true;
    }
    const std::array<std::pair<QWidget *, QRect>, 11> body = {{
        {c.sourceStates, layout.sourceStates},
        {c.Label1, layout.Label1},
        {c.progress1, layout.progress1},
        {c.Image16, layout.Image16},
        {c.Image17, layout.Image17},
        {c.Image18, layout.Image18},
        {c.Label13, layout.Label13},
        {c.winamp1, layout.winamp1},
        {c.Label2, layout.Label2},
        {c.Image3, layout.Image3},
        {c.autoget, layout.autoget},
    }};
    for (const auto &[widget, rect] : body) {
        widget->setVisible(layout.fullView);
        if (layout.fullView)
            place(widget, rect);
    }
}

void LyricsWindow::clearResults()
{
    stopFollowing();
    m_ownTimings.reset();
    m_controls.ListView1->clear();
    m_controls.Text1->clear();
    m_controls.heading->clear();
    m_controls.Text1->setPlaceholderText({});
    m_failedSources = {};
    m_controls.sourceStates->startSearch(m_engine.options());
}

void LyricsWindow::showSourcesReady()
{
    m_controls.sourceStates->showReady(m_engine.options());
}

QString LyricsWindow::endingState() const
{
    return m_controls.Text1->placeholderText();
}

void LyricsWindow::onSourceFinished(int index, const SourceOutcome &outcome)
{
    m_controls.sourceStates->setOutcome(index, outcome);
    if (outcome.end == SourceEnd::TimedOut || outcome.end == SourceEnd::Failed)
        m_failedSources[index] = m_engine.sourceTable().row(index).label + QStringLiteral(" (") +
                                 outcome.reason + QLatin1Char(')');
}

// A search that lists nothing says why in the empty lyrics box, so that it never ends blank.
void LyricsWindow::onSearchFinished(const SearchOutcome &outcome)
{
    QStringList failed;
    for (const QString &source : std::as_const(m_failedSources)) {
        if (!source.isEmpty())
            failed << source;
    }
    // The row chosen the last time the song came up is shown first.
    if (outcome.pick) {
        for (int i = 0; i < resultRowCount(); ++i) {
            QTreeWidgetItem *item = m_controls.ListView1->topLevelItem(i);
            if (rowOf(item).key == *outcome.pick) {
                selectRow(item);
                break;
            }
        }
    }
    // Rows the relevancy option left out are not shown: what counts is what the list holds.
    SearchOutcome shown = outcome;
    shown.rows = resultRowCount();
    m_controls.Text1->setPlaceholderText(
        endingText(shown, nothingToAsk(m_engine.sourceTable(), m_engine.options().sourceEnabled),
                   m_engine.state().artist, m_engine.state().song, failed));
}

void LyricsWindow::showStatus(const QString &statusText)
{
    m_controls.progress1->setText(m_noteShown->isActive() ? m_note : statusText);
}

void LyricsWindow::showPlayerSong(const QString &song)
{
    m_controls.winamp1->setText(song);
}

void LyricsWindow::showNote(const QString &note)
{
    m_note = note;
    m_noteShown->start();
    m_controls.progress1->setText(note);
}

QTreeWidgetItem *LyricsWindow::appendResultRow(const SearchResult &row)
{
    auto *item = new ResultItem(m_controls.ListView1,
                                {row.engine, row.relevancy, row.artist, row.song, row.id()});
    // The row knows its result by key; what it shows is only shown.
    item->setData(0, kSourceRole, row.key.source);
    item->setData(0, kNumberRole, row.key.number);
    if (m_sorting)
        sortNow();
    return item;
}

void LyricsWindow::onRowAdded(const SearchResult &row)
{
    QTreeWidgetItem *item = appendResultRow(row);
    // The first row is selected and shown; the selection stays with it through any sort.
    if (resultRowCount() == 1)
        selectRow(item);
    if (m_engine.options().sortByRelevancy)
        sortByRelevancy();
}

int LyricsWindow::resultRowCount() const
{
    return m_controls.ListView1->topLevelItemCount();
}

void LyricsWindow::showLyrics(const QString &lyrics)
{
    // The box keeps one character per line break; the lyrics carry CR LF pairs.
    QString text = lyrics;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_controls.Text1->setPlainText(text);
}

QString LyricsWindow::lyricsText() const
{
    return m_controls.Text1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void LyricsWindow::sortByRelevancy()
{
    m_sortColumn = 1;
    m_sortOrder = Qt::AscendingOrder;
    sortNow();
    m_sorting = false;
}

void LyricsWindow::sortNow()
{
    m_controls.ListView1->sortItems(m_sortColumn, m_sortOrder);
}

void LyricsWindow::selectRow(QTreeWidgetItem *item)
{
    const bool choosing = std::exchange(m_choosing, false);
    m_controls.ListView1->setCurrentItem(item);
    m_choosing = choosing;
}

void LyricsWindow::onRowClick(QTreeWidgetItem *item)
{
    if (!item || m_controls.ListView1->topLevelItemCount() == 0)
        return;
    // The person's choice is kept for the song; the program's own selection is not one.
    if (m_choosing)
        m_engine.setPick(rowOf(item));
    m_ownTimings.reset();
    showLyrics(m_engine.lyricsOfRow(rowOf(item)));
    m_controls.heading->setText(item->text(2) + QStringLiteral(" \u2013 ") + item->text(3) +
                                QStringLiteral(" \u00b7 ") + item->text(0));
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
    const QTreeWidgetItem *item = m_controls.ListView1->currentItem();
    return item ? rowOf(item) : SearchResult();
}

const FoundMatch *LyricsWindow::shownSyncedMatch() const
{
    if (m_ownTimings)
        return &*m_ownTimings;
    const SearchResult row = shownRow();
    if (!row.key.isValid())
        return nullptr;
    const FoundMatch *match = m_engine.matchOfRow(row);
    return match && !match->synced.isEmpty() ? match : nullptr;
}

void LyricsWindow::refreshFollowing()
{
    const FoundMatch *match = shownSyncedMatch();
    if (!match) {
        m_following->clear();
        return;
    }
    const SearchResult row = shownRow();
    const SearchState &search = m_engine.state();
    m_following->show({m_ownTimings ? QStringLiteral("own") : row.engine + u'\n' + row.id(),
                       {match->artist, match->song, match->seconds},
                       {search.artist, search.song, search.hints.seconds},
                       match->synced});
}

void LyricsWindow::stopFollowing()
{
    m_following->clear();
}

void LyricsWindow::moveLyrics(qint64 deltaMs)
{
    const FoundMatch *match = shownSyncedMatch();
    if (!match)
        return;
    // Read clamped, so that the sum cannot wrap; kept clamped.
    const qint64 offset = lrc::clampedOffset(lrc::parse(match->synced).offsetMs + deltaMs);
    if (m_ownTimings)
        m_ownTimings->synced = lrc::withOffset(m_ownTimings->synced, offset);
    else
        m_engine.setSyncedOffset(shownRow(), offset);
    if (m_following->isFollowing())
        m_following->setOffset(offset);
    showNote(lrc::offsetLabel(offset));
}

QByteArray LyricsWindow::lrcBytes(const FoundMatch &match) const
{
    return lrc::writeSynced(match.synced, {match.artist, match.song, match.album, match.seconds});
}

QString LyricsWindow::besideSongPath() const
{
    return shownSyncedMatch() ? m_following->besideSongPath() : QString();
}

void LyricsWindow::saveBesideSong()
{
    const QString path = besideSongPath();
    const FoundMatch *match = shownSyncedMatch();
    if (path.isEmpty() || !match) {
        m_prompts.message(QStringLiteral("Lyrics with timings are saved beside the song when "
                                         "they follow a song the player plays from a file."),
                          PromptIcon::Information);
        return;
    }
    const QByteArray bytes = lrcBytes(*match);
    const QFileInfo target(path);
    // A link there would be written through, perhaps out of the folder: nothing is asked, and
    // nothing is written.
    if (const QString refusal = writeRefusal(path); !refusal.isEmpty()) {
        m_prompts.message(QStringLiteral("The lyrics could not be saved as ") + target.fileName() +
                              QStringLiteral(": ") + refusal + u'.',
                          PromptIcon::Critical);
        return;
    }
    if (target.exists()) {
        // Only a regular file of the same size is read: a pipe would never answer.
        QFile existing(path);
        const bool same = target.isFile() && target.size() == bytes.size() &&
                          existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes;
        if (!same && !m_prompts.askYesNo(target.fileName() +
                                         QStringLiteral(" already exists beside the song and "
                                                        "holds something else. Replace it?")))
            return;
    }
    const WriteOutcome outcome = writeFileAtomically(path, bytes);
    if (!outcome.written) {
        m_prompts.message(QStringLiteral("The lyrics could not be saved: ") + outcome.error,
                          PromptIcon::Critical);
        return;
    }
    showNote(QStringLiteral("Saved ") + target.fileName());
}

void LyricsWindow::showContextMenu(const QPoint &at)
{
    // Shown without waiting in a loop of its own; it goes when it closes.
    QMenu *menu = m_controls.Text1->createStandardContextMenu(at);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction *beside = menu->addAction(QStringLiteral("Save beside the song"), this,
                                      &LyricsWindow::saveBesideSong);
    beside->setEnabled(!besideSongPath().isEmpty());
    QAction *timing = menu->addAction(QStringLiteral("Time these lyrics\u2026"), this,
                                      &LyricsWindow::openTimingEditor);
    timing->setEnabled(!m_controls.Text1->toPlainText().trimmed().isEmpty());
    menu->popup(m_controls.Text1->viewport()->mapToGlobal(at));
}

void LyricsWindow::openTimingEditor()
{
    if (!m_timingEditor) {
        const FoundMatch *match = m_engine.matchOfRow(shownRow());
        const FoundMatch *synced = shownSyncedMatch();
        const auto [artist, song] = shownSong();
        const SourceRow &lrclib = m_engine.sourceTable().row(kLrclibSource);
        m_timingEditor = new TimingEditor(
            synced ? synced->synced : lyricsText(),
            {artist, song, match ? match->album : QString(), match ? match->seconds : 0},
            m_following->follower(), m_prompts,
            {lrclib.apiBase, lrclib.apiUserAgent, lrclib.available}, this);
        m_timingEditor->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_timingEditor, &TimingEditor::useRequested, this, &LyricsWindow::showOwnTimings);
    }
    m_timingEditor->show();
    m_timingEditor->raise();
    m_timingEditor->activateWindow();
}

TimingEditor *LyricsWindow::timingEditor() const
{
    return m_timingEditor;
}

void LyricsWindow::showOwnTimings(const QString &lrc)
{
    const LrcDocument document = lrc::parse(lrc);
    FoundMatch own;
    own.artist = document.tag(QStringLiteral("ar"));
    own.song = document.tag(QStringLiteral("ti"));
    own.album = document.tag(QStringLiteral("al"));
    own.seconds = lrclibpublish::lengthSeconds(document.tag(QStringLiteral("length")));
    own.lyrics = LyricsFollow::boxText(document);
    own.synced = lrc;
    m_ownTimings = own;
    showLyrics(own.lyrics);
    m_controls.heading->setText(own.artist + QStringLiteral(" \u2013 ") + own.song +
                                QStringLiteral(" \u00b7 your timings"));
    refreshFollowing();
}

void LyricsWindow::onColumnClick(int column)
{
    // Rows are still arriving; the order must not change under them. The header turned its
    // arrow on the click: it goes back to the order the list has.
    if (m_engine.state().statusText == kStatusWorking) {
        m_controls.ListView1->header()->setSortIndicator(m_sortColumn, m_sortOrder);
        return;
    }
    m_sortColumn = column;
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sorting = true;
    sortNow();
}

std::pair<QString, QString> LyricsWindow::shownSong() const
{
    if (const QTreeWidgetItem *item = m_controls.ListView1->currentItem())
        return {item->text(2), item->text(3)};
    return {m_engine.state().artist, m_engine.state().song};
}

QString LyricsWindow::suggestedFileName() const
{
    const auto [artist, song] = shownSong();
    QString name =
        artist.isEmpty() ? QStringLiteral("lyrics") : artist + QStringLiteral(" - ") + song;
    // A site's names may hold what a file name cannot.
    name.removeIf([](QChar c) { return c == u'/' || c.unicode() < 32; });
    return name + QStringLiteral(".txt");
}

void LyricsWindow::saveLyrics()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const FoundMatch *synced = shownSyncedMatch();
    std::optional<QString> name = m_prompts.saveFileName(
        synced ? kSyncedSaveFilter : kSaveFilter, QDir(documents).filePath(suggestedFileName()));
    if (!name)
        return;
    if (QFileInfo(*name).suffix().isEmpty())
        name->append(QStringLiteral(".txt"));
    const bool timed =
        synced && QFileInfo(*name).suffix().compare(QLatin1String("lrc"), Qt::CaseInsensitive) == 0;
    const WriteOutcome outcome = writeFileAtomically(
        *name,
        timed ? lrcBytes(*synced) : codec1252::fromUnicode(lyricsText() + QStringLiteral("\r\n")));
    if (!outcome.written)
        m_prompts.message(QStringLiteral("The lyrics could not be saved: ") + outcome.error,
                          PromptIcon::Critical);
}

void LyricsWindow::copyLyrics()
{
    const QTextCursor cursor = m_controls.Text1->textCursor();
    QGuiApplication::clipboard()->setText(cursor.hasSelection() ? cursor.selection().toPlainText()
                                                                : m_controls.Text1->toPlainText());
}

void LyricsWindow::printLyrics()
{
    const QTextEdit *box = m_controls.Text1;
    QPrinter printer;
    printer.setPageMargins(
        QMarginsF(kPrintMarginMm, kPrintMarginMm, kPrintMarginMm, kPrintMarginMm),
        QPageLayout::Millimeter);
    const bool selection = box->textCursor().hasSelection();
    printer.setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);
    if (!m_prompts.choosePrinter(printer, selection))
        return;
    printer.setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);

    // A document laid out on the printer's pages prints without added page numbers.
    QTextDocument document;
    document.setDefaultFont(box->font());
    QTextCursor cursor(&document);
    // The page says what song it holds.
    if (const auto [artist, song] = shownSong(); !artist.isEmpty()) {
        QTextCharFormat headingFormat;
        headingFormat.setFontWeight(QFont::Bold);
        headingFormat.setFontPointSize(box->font().pointSizeF() * 1.4);
        cursor.insertText(artist + QStringLiteral(" \u2013 ") + song, headingFormat);
        QTextBlockFormat gap;
        gap.setBottomMargin(box->font().pointSizeF());
        cursor.mergeBlockFormat(gap);
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    cursor.insertFragment(selection ? box->textCursor().selection()
                                    : QTextDocumentFragment(box->document()));
    document.documentLayout()->setPaintDevice(&printer);
    document.setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    document.print(&printer);
}

} // namespace melvane

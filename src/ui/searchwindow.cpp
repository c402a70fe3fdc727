/*
 * Runs the search window: it builds the title bar, the artist and song boxes, the search picture,
 * the bottom row of pictures and the settings panel, then ties them to the search engine, the
 * player watch, auto-get and the tray. The settings panel's boxes write the engine's options
 * through takeOptions, and the engine's start and finish signals switch the search picture between
 * its ready and busy looks. That look also serves as the search state: isReadyToSearch reads the
 * picture's cursor, so showSearchReady and showSearchBusy must stay paired with the engine's
 * signals. The lyrics window is made on first need by lyricsWindow() and deleted by this window's
 * destructor.
 */
#include "searchwindow.h"

#include "platform/autostart.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/websearch.h"
#include "player/mprisfollower.h"
#include "results/lyricscache.h"
#include "search/searchengine.h"
#include "ui/artwork.h"
#include "ui/imagebutton.h"
#include "ui/lyricswindow.h"
#include "ui/ontop.h"
#include "ui/programtray.h"
#include "ui/searchtitlebar.h"
#include "ui/twips.h"
#include "ui/windowprompts.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

namespace melvane {

namespace {

// Height of one source-box row, added to the expanded height when the extra source's box is
// available.
constexpr int kBoxRowTwips = 255;
// Where the web menu and the program's menu pop up, on the window.
constexpr QPoint kWebMenuTwips(1800, 1200);
constexpr QPoint kProgramMenuTwips(60, 200);

// Hidden labels keep the search picture's two looks and the hand picture as children of the
// window, so the window's destruction frees them; their pixmaps are copied onto Image8 when its
// look changes.
QLabel *hiddenPicture(const QString &name, const QPixmap &pixmap, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(pixmap);
    label->hide();
    return label;
}

// Converts each axis on its own, so (1800, 1200) twips becomes (toPixels(1800), toPixels(1200)).
QPoint toPixels(QPoint twips)
{
    return {melvane::toPixels(twips.x()), melvane::toPixels(twips.y())};
}

} // namespace

SearchWindow::SearchWindow(SearchEngine &engine, WindowPrompts &prompts, Shell &shell,
                           DeploymentConfig config, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_engine(engine)
    , m_prompts(prompts)
    , m_shell(shell)
    , m_config(std::move(config))
{
    // setUpWindow comes first because it creates m_tray, which the handlers added in connectEngine
    // and lyricsWindow() use.
    setUpWindow();
    buildTitleBar();
    buildEntryBoxes();
    buildSearchButton();
    buildButtonRow();
    buildSettingsPanel();
    buildTimer();
    connectEngine();
    addProgramKeys(this);
    addWindowKeys();
    // The boxes come after the title's buttons for Tab; typing starts in the artist box.
    m_Text1->setFocus(Qt::OtherFocusReason);
}

void SearchWindow::setUpWindow()
{
    setObjectName(QStringLiteral("SearchWindow"));
    setWindowTitle(QStringLiteral("Melvane"));
    setWindowIcon(artwork::programIcon());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xee, 0xf2, 0xf7));
    setPalette(colours);
    setAutoFillBackground(true);
    setFixedWidth(melvane::toPixels(kWidthTwips));
    // Width is fixed and only the height changes; the compact start height keeps the settings
    // panel hidden, since resizeEvent shows it only above that height.
    resize(melvane::toPixels(kWidthTwips), melvane::toPixels(kCompactHeightTwips));
    m_tray = new ProgramTray(*this);
    // A click on the tray icon restores both windows as they were sent to the tray, then shows
    // this one in front.
    connect(m_tray, &ProgramTray::clicked, this, [this] {
        m_tray->bringBack(*this, m_lyricsWindow);
        raise();
        activateWindow();
        show();
    });
    connect(m_tray, &ProgramTray::showRequested, this, &SearchWindow::bringToFront);
    // The search runs only if the search picture shows its ready look; otherwise the boxes are
    // filled and nothing else happens.
    connect(m_tray, &ProgramTray::searchPlayingRequested, this, [this] {
        copyPlayerSong();
        bringToFront();
        search();
    });
    connect(m_tray, &ProgramTray::quitRequested, this, &SearchWindow::exitRequested);
    connect(m_tray, &ProgramTray::desktopLineToggled, this,
            [this](bool wanted) { lyricsWindow()->setDesktopLineWanted(wanted); });
}

// Drag by its picture; its three buttons at the right, the program's menu at the left.
void SearchWindow::buildTitleBar()
{
    // The title bar's pictures only raise signals; each is answered here by the same method that
    // the window's keys and menus use.
    m_titleBar = new SearchTitleBar(*this, kWidthTwips);
    connect(m_titleBar, &SearchTitleBar::trayRequested, this, &SearchWindow::minimiseToTray);
    connect(m_titleBar, &SearchTitleBar::minimiseRequested, this, &QWidget::showMinimized);
    connect(m_titleBar, &SearchTitleBar::closeRequested, this, &SearchWindow::exitRequested);
    connect(m_titleBar, &SearchTitleBar::menuRequested, this, &SearchWindow::popUpProgramMenu);
}

// The artist and song boxes: Return in either acts as the search picture; focus selects all.
void SearchWindow::buildEntryBoxes()
{
    auto *artistLabel = new QLabel(tr("Artist"), this);
    // Labels sit 240 twips above their boxes, which start at top 600 with the same left edges, 120
    // and 2010.
    artistLabel->setGeometry(twipsRect(120, 360, 1800, 240));
    auto *songLabel = new QLabel(tr("Song"), this);
    songLabel->setGeometry(twipsRect(2010, 360, 1800, 240));

    m_Text1 = new QLineEdit(this);
    m_Text1->setObjectName(QStringLiteral("Text1"));
    m_Text1->setGeometry(twipsRect(120, 600, 1800, 330));
    m_Text2 = new QLineEdit(this);
    m_Text2->setObjectName(QStringLiteral("Text2"));
    m_Text2->setGeometry(twipsRect(2010, 600, 1800, 330));
    // A screen reader names each box by its label.
    artistLabel->setBuddy(m_Text1);
    songLabel->setBuddy(m_Text2);

    // Only the artist box names its key in its tooltip, kArtistKey being the key that focuses it.
    m_Text1->setToolTip(tipWithKey(tr("Artist"), kArtistKey));
    for (QLineEdit *box : {m_Text1, m_Text2}) {
        // The filter selects the box's text on focus; see eventFilter.
        box->installEventFilter(this);
        connect(box, &QLineEdit::returnPressed, this, &SearchWindow::search);
    }
    // The font dialog starts from the boxes' font until settings replace it.
    CommonDialog1 = FontChoice::of(m_Text1->font());
}

// The search picture, with its two looks and the hand cursor kept in hidden pictures.
void SearchWindow::buildSearchButton()
{
    // Same size in twips as Image8's geometry below, so each look fills the picture exactly.
    const QSize buttonSize(melvane::toPixels(960), melvane::toPixels(330));
    m_searchenabled =
        hiddenPicture(QStringLiteral("searchenabled"),
                      artwork::picture(QStringLiteral("search_ready"), buttonSize), this);
    m_searchdisabled =
        hiddenPicture(QStringLiteral("searchdisabled"),
                      artwork::picture(QStringLiteral("search_busy"), buttonSize), this);
    m_Image10 = hiddenPicture(QStringLiteral("Image10"), artwork::handPicture(), this);

    m_Image8 = new ImageButton(QStringLiteral("Image8"), this);
    m_Image8->setGeometry(twipsRect(3900, 600, 960, 330));
    m_Image8->describe(tr("Search"), tr("Search"), QKeySequence(Qt::Key_Return));
    connect(m_Image8, &ImageButton::clicked, this, &SearchWindow::search);
    // Starts in the ready look, which is what lets search() act before any search has run.
    showSearchReady();
}

// The bottom row of the compact window: settings panel, lyrics window, web menu, stop.
void SearchWindow::buildButtonRow()
{
    // Every button of the row sits at top 1050 and is 270 twips high; the left edges 120, 1290 and
    // 2460 leave 90-twip gaps between the 1080-wide buttons, and the stop picture at 3900 lines up
    // under the search picture.
    auto rowButton = [this](const char *name, const char *picture, int left, int width,
                            const QString &label, const QString &tip, const QKeySequence &key) {
        auto *button = new ImageButton(QString::fromLatin1(name), this);
        button->setGeometry(twipsRect(left, 1050, width, 270));
        button->setPixmap(artwork::picture(QString::fromLatin1(picture), button->size()));
        button->setCursor(artwork::handCursor());
        button->describe(label, tip, key);
        return button;
    };
    m_Image7 = rowButton("Image7", "settings", 120, 1080, tr("Settings"),
                         tr("Show or hide the settings"), kSettingsKey);
    ImageButton *lyrics = rowButton("Image11", "lyrics", 1290, 1080, tr("Lyrics"),
                                    tr("Show or hide the lyrics window"), kLyricsKey);
    ImageButton *web =
        rowButton("Image21", "web", 2460, 1080, tr("Web"), tr("Search the web"), kWebMenuKey);
    // The web picture alone does not keep the hand cursor.
    web->unsetCursor();
    m_Image9 = rowButton("Image9", "stop", 3900, 960, tr("Stop"), tr("Stop the search"),
                         QKeySequence(Qt::Key_Escape));
    connect(m_Image7, &ImageButton::clicked, this, &SearchWindow::toggleSettingsPanel);
    connect(lyrics, &ImageButton::clicked, this, &SearchWindow::toggleLyricsWindow);
    connect(web, &ImageButton::clicked, this, &SearchWindow::popUpWebMenu);
    connect(m_Image9, &ImageButton::clicked, this, &SearchWindow::stop);
}

// What the search reads of the source boxes and of Check5 starts as they show it; each box
// keeps it from then on.
void SearchWindow::buildSettingsPanel()
{
    m_panel = new SearchSettingsPanel(*this, m_engine.sourceTable(), extraSourceTwips());
    // The engine's options start from what each source box shows now, then from the
    // OnlyHighRelevancy box; later clicks reach the engine through onSourceChanged and
    // onOptionChanged.
    for (int i = 0; i < m_engine.sourceTable().size(); ++i)
        takeOptions(m_panel->sourceRecord(i));
    takeOptions(m_panel->optionRecord(OptionBox::OnlyHighRelevancy));
    connect(m_panel, &SearchSettingsPanel::sourceChanged, this, &SearchWindow::onSourceChanged);
    connect(m_panel, &SearchSettingsPanel::optionChanged, this, &SearchWindow::onOptionChanged);
    connect(m_panel, &SearchSettingsPanel::clearCacheRequested, this,
            [this] { clearLyricsCache(m_engine.folder().cachePath(), m_prompts); });
    connect(m_panel, &SearchSettingsPanel::updateRequested, this, &SearchWindow::updateRequested);
    connect(m_panel, &SearchSettingsPanel::fontRequested, this, &SearchWindow::fontRequested);
    connect(m_panel, &SearchSettingsPanel::skinRequested, this, &SearchWindow::skinRequested);
}

void SearchWindow::connectEngine()
{
    // Auto-get writes the names it finds into the boxes through setNames, as a search start does.
    m_autoget.setBoxFiller(
        [this](const QString &artist, const QString &title) { setNames(artist, title); });
    // A refused search puts the cursor in the box the engine names.
    connect(&m_engine, &SearchEngine::searchRefused, this, &SearchWindow::focusNameBox);
    connect(&m_engine, &SearchEngine::searchStarted, this, &SearchWindow::onSearchStarted);
    // The finish restores the ready look, which lets search() act again, and shows the engine's
    // status text in the lyrics window.
    connect(&m_engine, &SearchEngine::searchFinished, this, [this] {
        showSearchReady();
        lyricsWindow()->showStatus(m_engine.state().statusText);
        updatePlayerTick();
    });
    // A change in the player's shown song updates the lyrics window, the tray tooltip and the
    // title line together.
    connect(&m_watch, &PlayerWatch::shownChanged, this, [this](const QString &shown) {
        lyricsWindow()->showPlayerSong(shown);
        m_tray->setToolTip(trayToolTip());
        showFollowing();
    });
}

// The boxes take the names the engine actually searches for; the panel folds away and the lyrics
// window pops up only when popupOnSearch is set.
void SearchWindow::onSearchStarted(const QString &artist, const QString &song)
{
    lyricsWindow()->clearResults();
    setNames(artist, song);
    showSearchBusy();
    updatePlayerTick();
    collapseToCompact();
    if (m_engine.options().popupOnSearch)
        popUpLyricsWindow();
}

// Menu points are fixed offsets on the window in twips, mapped to screen coordinates at the moment
// of the click.
void SearchWindow::popUpWebMenu()
{
    Q_EMIT webMenuRequested(mapToGlobal(toPixels(kWebMenuTwips)));
}

void SearchWindow::popUpProgramMenu()
{
    Q_EMIT programMenuRequested(mapToGlobal(toPixels(kProgramMenuTwips)));
}

// The window is brought forward first so that the focus lands in a visible, active window.
void SearchWindow::focusArtistBox()
{
    bringToFront();
    m_Text1->setFocus(Qt::ShortcutFocusReason);
    m_Text1->selectAll();
}

SearchWindow::~SearchWindow()
{
    // lyricsWindow() creates the window without passing this one as parent, so it is deleted here;
    // if it was never created the pointer is null and delete does nothing.
    delete m_lyricsWindow;
}

// Creates the window on first call with the artist box's font and the stop picture's hand cursor,
// so m_Text1 and m_Image9 must exist before any caller gets here.
LyricsWindow *SearchWindow::lyricsWindow()
{
    if (!m_lyricsWindow) {
        m_lyricsWindow = new LyricsWindow(m_engine, m_prompts, m_Text1->font(), m_Image9->cursor());
        connect(m_lyricsWindow, &LyricsWindow::playerSongRequested, this,
                &SearchWindow::copyPlayerSong);
        connect(m_lyricsWindow, &LyricsWindow::storeSearchRequested, this,
                &SearchWindow::searchCdsByArtist);
        connect(m_lyricsWindow, &LyricsWindow::autogetBoxChanged, this,
                &SearchWindow::onAutogetChange);
        connect(m_lyricsWindow, &LyricsWindow::desktopLineChanged, this,
                [this] { m_tray->setDesktopLineTicked(m_lyricsWindow->isDesktopLineWanted()); });
        addProgramKeys(m_lyricsWindow);
        // The follower set before creation is handed on here; the window gets nothing if none was
        // set.
        m_lyricsWindow->setMprisFollower(m_mpris);
    }
    return m_lyricsWindow;
}

bool SearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus entering either name box is handled; all events still go on to the base filter.
    if (event->type() == QEvent::FocusIn && (watched == m_Text1 || watched == m_Text2)) {
        auto *box = static_cast<QLineEdit *>(watched);
        // After a click the box places the cursor itself; select once that is done.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QWidget::eventFilter(watched, event);
}

// The settings panel's controls are shown only while the window is tall enough to show them:
// a control clipped away is none that Tab, a click or a screen reader could reach.
void SearchWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At the compact height of 1455 twips the panel is hidden, and at any greater height, such as
    // 6495 or 6750 with the extra row, it is shown.
    const bool shown = height() > melvane::toPixels(kCompactHeightTwips);
    // The keyboard in the shutting panel goes back to the picture that opens it.
    if (!shown && m_panel->holds(focusWidget()))
        m_Image7->setFocus(Qt::TabFocusReason);
    m_panel->setShown(shown);
}

void SearchWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0x1d, 0x4f, 0x82));
    // Draws a one-pixel border; the rectangle is shrunk by one because drawRect covers one pixel
    // beyond the right and bottom edges.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

int SearchWindow::extraSourceTwips() const
{
    // Either 255 or 0 twips: one row when the source at kLrclibSource is available.
    return m_engine.sourceTable().row(kLrclibSource).available ? kBoxRowTwips : 0;
}

int SearchWindow::expandedHeightTwips() const
{
    // Example: 6495 + 255 = 6750 twips with the extra source's box, else 6495.
    return kExpandedHeightTwips + extraSourceTwips();
}

void SearchWindow::toggleSettingsPanel()
{
    const int compact = melvane::toPixels(kCompactHeightTwips);
    const int expanded = melvane::toPixels(expandedHeightTwips());
    // A running search forces the compact height; at exactly the expanded height the panel closes,
    // and from any other height, compact or otherwise, it opens.
    if (m_engine.state().searchRunning || height() == expanded)
        resize(width(), compact);
    else
        resize(width(), expanded);
}

void SearchWindow::toggleLyricsWindow()
{
    LyricsWindow *lyrics = lyricsWindow();
    if (lyrics->isVisible())
        lyrics->hide();
    else
        lyrics->show();
}

void SearchWindow::minimiseToTray()
{
    // m_lyricsWindow may still be null here when the lyrics window was never made.
    m_tray->sendToTray(*this, m_lyricsWindow, trayToolTip());
}

QString SearchWindow::trayToolTip() const
{
    const QString song = followedSong();
    // Falls back to the program's title when no song is followed.
    return song.isEmpty() ? QString::fromLatin1(kAppTitle) : song;
}

QSystemTrayIcon *SearchWindow::trayIcon() const
{
    return m_tray->icon();
}

// Closed by the window manager (Alt+F4, a task bar's close): the program goes on in the tray,
// or minimised where there is none; only the close picture ends it, with its settings saved.
void SearchWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window and the program alive; it goes to the tray instead.
    event->ignore();
    minimiseToTray();
}

void SearchWindow::bringToFront()
{
    // Only with a tray icon are the windows brought back from the tray; the minimised flag is then
    // cleared while the window's other state flags are kept.
    if (m_tray->icon())
        m_tray->bringBack(*this, m_lyricsWindow);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

QString SearchWindow::artist() const
{
    return m_Text1->text();
}

QString SearchWindow::song() const
{
    return m_Text2->text();
}

void SearchWindow::setNames(const QString &artist, const QString &song)
{
    m_Text1->setText(artist);
    m_Text2->setText(song);
}

// NameField::Artist picks the artist box and every other field the song box.
void SearchWindow::focusNameBox(NameField field)
{
    (field == NameField::Artist ? m_Text1 : m_Text2)->setFocus(Qt::OtherFocusReason);
}

bool SearchWindow::namesEditable() const
{
    // Both boxes must be enabled; one disabled box makes the names read as not editable.
    return m_Text1->isEnabled() && m_Text2->isEnabled();
}

void SearchWindow::search()
{
    // The button's look is its state: it acts only while it shows the hand.
    if (isReadyToSearch())
        m_engine.startSearch(m_Text1->text(), m_Text2->text());
}

void SearchWindow::stop()
{
    m_engine.stopSearch();
}

bool SearchWindow::isReadyToSearch() const
{
    // Only showSearchReady gives Image8 a cursor built from a pixmap, whose shape is
    // Qt::BitmapCursor; the busy look's arrow makes this false.
    return m_Image8->cursor().shape() == Qt::BitmapCursor;
}

void SearchWindow::setAutostart(const Autostart *autostart, const QString &program,
                                const QStringList &arguments)
{
    m_autostart = autostart;
    // The command line is the program followed by its arguments, in that order.
    m_autostartCommand = QStringList{program} + arguments;
}

BoxState SearchWindow::sourceBox(int index) const
{
    return m_panel->source(index);
}

void SearchWindow::setSourceBox(int index, BoxState state)
{
    // When the box already shows the state, the handler is called directly, so that the options
    // follow the box even though nothing changes on the panel.
    if (m_panel->source(index) == state)
        onSourceChanged(index);
    else
        m_panel->setSource(index, state);
}

BoxState SearchWindow::option(OptionBox box) const
{
    return m_panel->option(box);
}

void SearchWindow::setOption(OptionBox box, BoxState state)
{
    // The AutoGet box lives in the lyrics window, so setting it creates that window if it does not
    // exist yet.
    if (box == OptionBox::AutoGet) {
        LyricsWindow *lyrics = lyricsWindow();
        if (lyrics->autogetBox() == state)
            onAutogetChange();
        else
            lyrics->setAutogetBox(state);
        return;
    }
    if (m_panel->option(box) == state)
        onOptionChanged(box);
    else
        m_panel->setOption(box, state);
}

bool SearchWindow::isSourceEnabled(int index) const
{
    return m_panel->source(index) == BoxState::Checked;
}

void SearchWindow::takeOptions(const SettingsRecord &box)
{
    // The record maps the box onto a copy of the current options, and the result replaces them
    // whole.
    m_engine.options() = box.options(m_engine.options());
}

void SearchWindow::onSourceChanged(int index)
{
    // Sources below kSourceCount go through their settings record; later ones only switch their
    // sourceEnabled entry.
    if (index < kSourceCount)
        takeOptions(m_panel->sourceRecord(index));
    else // a source beyond the settings file's lines counts as its box does there
        m_engine.options().sourceEnabled[index] = isSourceEnabled(index);
    // Until the first search the marks say what a search would ask.
    if (m_lyricsWindow && m_engine.state().searchSerial == 0)
        m_lyricsWindow->showSourcesReady();
}

void SearchWindow::onOptionChanged(OptionBox box)
{
    switch (box) {
    case OptionBox::OnlyHighRelevancy:
    case OptionBox::SortByRelevancy:
    case OptionBox::PopUp:
        takeOptions(m_panel->optionRecord(box));
        break;
    case OptionBox::OnlyShowLyrics:
        // Showing only the lyrics changes the lyrics window's layout, so it is laid out again
        // after the option is taken.
        takeOptions(m_panel->optionRecord(box));
        lyricsWindow()->relayout();
        break;
    case OptionBox::AutoGet:
        // AutoGet goes to its own handler, not into the search's options.
        onAutogett1Change();
        break;
    case OptionBox::LyricsOnTop:
        onLyricsOnTopChange();
        break;
    case OptionBox::SearchOnTop:
        onSearchOnTopChange();
        break;
    case OptionBox::StartAtLogin:
        applyAutostart();
        break;
    case OptionBox::SkipSplash:
        // SkipSplash needs no action in this window.
        break;
    }
}

// The two on-top boxes form a pair: clearing one re-asserts the other.
void SearchWindow::onSearchOnTopChange()
{
    // Example: clearing SearchOnTop while LyricsOnTop is ticked drops this window from the top and
    // sets the lyrics window on top again.
    const bool ticked = option(OptionBox::SearchOnTop) == BoxState::Checked;
    setOnTop(this, ticked);
    if (!ticked && option(OptionBox::LyricsOnTop) == BoxState::Checked)
        setOnTop(lyricsWindow(), true);
}

void SearchWindow::onLyricsOnTopChange()
{
    const bool ticked = option(OptionBox::LyricsOnTop) == BoxState::Checked;
    setOnTop(lyricsWindow(), ticked);
    if (!ticked && option(OptionBox::SearchOnTop) == BoxState::Checked)
        setOnTop(this, true);
}

void SearchWindow::applyOnTop()
{
    // Only ticked boxes are applied: a window whose box is clear is left as it is, not taken off
    // the top.
    if (option(OptionBox::SearchOnTop) == BoxState::Checked)
        setOnTop(this, true);
    if (option(OptionBox::LyricsOnTop) == BoxState::Checked)
        setOnTop(lyricsWindow(), true);
}

// What the autostart routines answer is not shown: the box stays as the user set it.
void SearchWindow::applyAutostart()
{
    // With no autostart set, the box changes nothing outside the program.
    if (!m_autostart)
        return;
    if (option(OptionBox::StartAtLogin) == BoxState::Checked)
        m_autostart->writeRegistryString(kMachineRoot, kRunKey, QString::fromLatin1(kAppTitle),
                                         Autostart::commandLine(m_autostartCommand));
    else
        m_autostart->deleteRegistryValue(kMachineRoot, kRunKey, QString::fromLatin1(kAppTitle));
}

void SearchWindow::showSearchReady()
{
    m_Image8->setPixmap(m_searchenabled->pixmap());
    // The hand cursor built from Image10's pixmap is the ready state that isReadyToSearch reads.
    m_Image8->setCursor(
        QCursor(m_Image10->pixmap(), artwork::kHandHotSpot.x(), artwork::kHandHotSpot.y()));
}

void SearchWindow::showSearchBusy()
{
    m_Image8->setPixmap(m_searchdisabled->pixmap());
    // The arrow marks the busy state, in which search() does nothing.
    m_Image8->setCursor(Qt::ArrowCursor);
}

void SearchWindow::collapseToCompact()
{
    // A minimised window keeps its height.
    if (!isMinimized())
        resize(width(), melvane::toPixels(kCompactHeightTwips));
}

void SearchWindow::popUpLyricsWindow()
{
    // A visible lyrics window is left where it is.
    if (!lyricsWindow()->isVisible())
        lyricsWindow()->show();
}

QCursor SearchWindow::handCursor() const
{
    // The stop picture's cursor, set from artwork::handCursor when the button row was built.
    return m_Image9->cursor();
}

void SearchWindow::copyPlayerSong()
{
    PlayerState &state = player();
    // The song is split before its artist and title are read, so the boxes get the split of the
    // current song.
    m_watch.splitPlayerSong();
    setNames(state.winampArtist, state.winampTitle);
    // Only shows the window; it is not raised or restored from the tray as bringToFront would do.
    show();
}

void SearchWindow::searchCdsByArtist()
{
    // An empty artist box opens nothing; the user is told and the cursor put in that box.
    if (m_Text1->text().isEmpty()) {
        m_prompts.message(tr("You need to enter an artist."), PromptIcon::Exclamation);
        m_Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The store's address comes from the deployment config and the artist as typed.
    m_shell.openAddress(storeSearchAddress(m_config.store, m_Text1->text()));
}

} // namespace melvane

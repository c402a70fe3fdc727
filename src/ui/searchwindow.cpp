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
#include "ui/twips.h"
#include "ui/windowprompts.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace melvane {

namespace {

constexpr int kBoxRowTwips = 255;

QLabel *hiddenPicture(const QString &name, const QPixmap &pixmap, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(pixmap);
    label->hide();
    return label;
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
    setUpWindow();
    buildTitleBar();
    buildEntryBoxes();
    buildSearchButton();
    buildButtonRow();
    buildSourceBoxes();
    buildOptions();
    buildCommands();
    buildTimer();
    connectEngine();
    addProgramKeys(this);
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
    setFixedWidth(toPixels(kWidthTwips));
    resize(toPixels(kWidthTwips), toPixels(kCompactHeightTwips));
}

// Drag by its picture; its three buttons at the right, the program's menu at the left.
void SearchWindow::buildTitleBar()
{
    Controls &c = m_controls;
    c.Image1 = new ImageButton(QStringLiteral("Image1"), this);
    c.Image1->setGeometry(twipsRect(0, 0, kWidthTwips, kTitleTwips));
    c.Image1->setPixmap(artwork::titleBar(c.Image1->size(), true));
    c.Image1->setDragsWindow(true);
    auto titleButton = [this](const char *name, const char *picture, int left, const char *tip) {
        auto *button = new ImageButton(QString::fromLatin1(name), this);
        button->setGeometry(twipsRect(left, 38, 240, 225));
        button->setPixmap(artwork::picture(QString::fromLatin1(picture), button->size()));
        button->setToolTip(QString::fromLatin1(tip));
        return button;
    };
    c.Image2 = titleButton("Image2", "btn_tray", 4035, "Minimise to the tray");
    c.Image3 = titleButton("Image3", "btn_minimise", 4320, "Minimise");
    c.Image4 = titleButton("Image4", "btn_close", 4605, "Close Melvane (Ctrl+Q)");
    c.Image22 = titleButton("Image22", "btn_menu", 45, "Menu");
    connect(c.Image2, &ImageButton::clicked, this, &SearchWindow::minimiseToTray);
    connect(c.Image3, &ImageButton::clicked, this, &QWidget::showMinimized);
    connect(c.Image4, &ImageButton::clicked, this, &SearchWindow::exitRequested);
}

// The artist and song boxes: Return in either acts as the search picture; focus selects all.
void SearchWindow::buildEntryBoxes()
{
    Controls &c = m_controls;
    auto *artistLabel = new QLabel(QStringLiteral("Artist"), this);
    artistLabel->setGeometry(twipsRect(120, 360, 1800, 240));
    auto *songLabel = new QLabel(QStringLiteral("Song"), this);
    songLabel->setGeometry(twipsRect(2010, 360, 1800, 240));

    c.Text1 = new QLineEdit(this);
    c.Text1->setObjectName(QStringLiteral("Text1"));
    c.Text1->setGeometry(twipsRect(120, 600, 1800, 330));
    c.Text2 = new QLineEdit(this);
    c.Text2->setObjectName(QStringLiteral("Text2"));
    c.Text2->setGeometry(twipsRect(2010, 600, 1800, 330));

    c.Text1->setToolTip(QStringLiteral("Artist (Ctrl+F)"));
    for (QLineEdit *box : {c.Text1, c.Text2}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::returnPressed, this, &SearchWindow::onImage8Click);
    }
    CommonDialog1 = FontChoice::of(c.Text1->font());
}

// The search picture, with its two looks and the hand cursor kept in hidden pictures.
void SearchWindow::buildSearchButton()
{
    Controls &c = m_controls;
    const QSize buttonSize(toPixels(960), toPixels(330));
    c.searchenabled =
        hiddenPicture(QStringLiteral("searchenabled"),
                      artwork::picture(QStringLiteral("search_ready"), buttonSize), this);
    c.searchdisabled =
        hiddenPicture(QStringLiteral("searchdisabled"),
                      artwork::picture(QStringLiteral("search_busy"), buttonSize), this);
    c.Image10 = hiddenPicture(QStringLiteral("Image10"), artwork::handPicture(), this);

    c.Image8 = new ImageButton(QStringLiteral("Image8"), this);
    c.Image8->setGeometry(twipsRect(3900, 600, 960, 330));
    c.Image8->setToolTip(QStringLiteral("Search"));
    connect(c.Image8, &ImageButton::clicked, this, &SearchWindow::onImage8Click);
    showSearchReady();
}

// The bottom row of the compact window: settings panel, lyrics window, web menu, stop.
void SearchWindow::buildButtonRow()
{
    Controls &c = m_controls;
    auto rowButton = [this](const char *name, const char *picture, int left, int width,
                            const char *tip) {
        auto *button = new ImageButton(QString::fromLatin1(name), this);
        button->setGeometry(twipsRect(left, 1050, width, 270));
        button->setPixmap(artwork::picture(QString::fromLatin1(picture), button->size()));
        button->setCursor(artwork::handCursor());
        button->setToolTip(QString::fromLatin1(tip));
        return button;
    };
    c.Image7 = rowButton("Image7", "settings", 120, 1080, "Show or hide the settings");
    c.Image11 = rowButton("Image11", "lyrics", 1290, 1080, "Show or hide the lyrics window");
    c.Image21 = rowButton("Image21", "web", 2460, 1080, "Search the web");
    c.Image21->unsetCursor();
    c.Image9 = rowButton("Image9", "stop", 3900, 960, "Stop the search");
    connect(c.Image7, &ImageButton::clicked, this, &SearchWindow::toggleSettingsPanel);
    connect(c.Image11, &ImageButton::clicked, this, &SearchWindow::toggleLyricsWindow);
    connect(c.Image9, &ImageButton::clicked, this, [this] { m_engine.stopSearch(); });
}

// What the search reads of the boxes starts as they show it; each box keeps it from then on.
void SearchWindow::buildSourceBoxes()
{
    auto *sourcesLabel = new QLabel(QStringLiteral("Lyrics sources"), this);
    sourcesLabel->setGeometry(twipsRect(120, 1530, 3000, 240));
    for (int i = 0; i < m_engine.sourceTable().size(); ++i) {
        const SourceRow &row = m_engine.sourceTable().row(i);
        auto *box = new QCheckBox(row.label, this);
        box->setObjectName(row.enableBox);
        box->setChecked(true);
        box->setGeometry(twipsRect(240, 1770 + i * kBoxRowTwips, 4500, kBoxRowTwips));
        // A source the deployment turned off has no box to tick.
        box->setVisible(row.available);
        m_controls.sourceBoxes.append(box);
        connect(box, &QCheckBox::stateChanged, this, [this, i, box] {
            m_engine.options().sourceEnabled[i] = box->checkState() == Qt::Checked;
            // Until the first search the marks say what a search would ask.
            if (m_lyricsWindow && m_engine.state().searchSerial == 0)
                m_lyricsWindow->showSourcesReady();
        });
        m_engine.options().sourceEnabled[i] = box->isChecked();
    }
}

void SearchWindow::buildOptions()
{
    Controls &c = m_controls;
    auto *optionsLabel = new QLabel(QStringLiteral("Options"), this);
    optionsLabel->setGeometry(twipsRect(120, 3150 + extraSourceTwips(), 3000, 240));
    int top = 3390 + extraSourceTwips();
    auto option = [this, &top](const char *name, const char *caption, bool ticked) {
        auto *box = new QCheckBox(QString::fromLatin1(caption), this);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(ticked);
        box->setGeometry(twipsRect(240, top, 4500, kBoxRowTwips));
        top += kBoxRowTwips;
        return box;
    };
    c.Check5 = option("Check5", "Only show high relevancy matches", false);
    c.sortbyrelevancy = option("sortbyrelevancy", "Sort by relevancy", true);
    c.popup = option("popup", "Popup the lyrics window when searching", true);
    c.onlyshow = option("onlyshow", "Only show lyrics in the lyrics window", false);
    c.autogett1 = option("autogett1", "Autoget lyrics for the playing song", false);
    c.lyricsontop = option("lyricsontop", "Lyrics window on top", false);
    c.searchontop = option("searchontop", "Search window on top", false);
    c.Check6 = option("Check6", "Skip splash screen on startup", false);
    c.Check8 = option("Check8", "Start at login", false);

    // Check5's flag, too, starts as the box shows it.
    m_engine.options().onlyHighRelevancy = c.Check5->isChecked();
    connect(c.Check5, &QCheckBox::stateChanged, this, [this] {
        m_engine.options().onlyHighRelevancy = m_controls.Check5->checkState() == Qt::Checked;
    });
    connect(c.autogett1, &QCheckBox::stateChanged, this, &SearchWindow::onAutogett1Change);
    connect(c.sortbyrelevancy, &QCheckBox::stateChanged, this, [this] {
        m_engine.options().sortByRelevancy =
            m_controls.sortbyrelevancy->checkState() == Qt::Checked;
    });
    connect(c.popup, &QCheckBox::stateChanged, this, [this] {
        m_engine.options().popupOnSearch = m_controls.popup->checkState() == Qt::Checked;
    });
    connect(c.onlyshow, &QCheckBox::stateChanged, this, [this] {
        m_engine.options().onlyShowLyrics = m_controls.onlyshow->checkState() == Qt::Checked;
        lyricsWindow()->relayout();
    });
    connect(c.searchontop, &QCheckBox::stateChanged, this, &SearchWindow::onSearchOnTopChange);
    connect(c.lyricsontop, &QCheckBox::stateChanged, this, &SearchWindow::onLyricsOnTopChange);
    connect(c.Check8, &QCheckBox::stateChanged, this, &SearchWindow::onAutostartChange);
}

// The buttons at the foot of the settings panel; the program shell answers all but Clear cache.
void SearchWindow::buildCommands()
{
    Controls &c = m_controls;
    auto command = [this](const char *name, const char *caption, int left, int width) {
        auto *button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(twipsRect(left, 5880 + extraSourceTwips(), width, 375));
        return button;
    };
    c.Command2 = command("Command2", "Clear cache", 120, 1335);
    c.Command1 = command("Command1", "Update..", 1515, 1080);
    c.Command3 = command("Command3", "Font", 2655, 900);
    c.Command4 = command("Command4", "apply skin", 3615, 1200);
    connect(c.Command2, &QPushButton::clicked, this,
            [this] { clearLyricsCache(m_engine.folder().cachePath(), m_prompts); });
}

// Follows the player and shows the search's status.
void SearchWindow::buildTimer()
{
    m_controls.Timer1 = new QTimer(this);
    m_controls.Timer1->setInterval(kPollIntervalMs);
    // A coarse timer may drift by a twentieth of its interval; the tick should keep its pace.
    m_controls.Timer1->setTimerType(Qt::PreciseTimer);
    connect(m_controls.Timer1, &QTimer::timeout, this, &SearchWindow::onTick);
}

void SearchWindow::connectEngine()
{
    m_autoget.setBoxFiller([this](const QString &artist, const QString &title) {
        m_controls.Text1->setText(artist);
        m_controls.Text2->setText(title);
    });
    connect(&m_engine, &SearchEngine::searchRefused, this, [this](NameField field) {
        QLineEdit *box = field == NameField::Artist ? m_controls.Text1 : m_controls.Text2;
        box->setFocus(Qt::OtherFocusReason);
    });
    connect(&m_engine, &SearchEngine::searchStarted, this, &SearchWindow::onSearchStarted);
    connect(&m_engine, &SearchEngine::searchFinished, this, [this] {
        showSearchReady();
        lyricsWindow()->showStatus(m_engine.state().statusText);
    });
    connect(&m_watch, &PlayerWatch::shownChanged, this, [this](const QString &shown) {
        lyricsWindow()->showPlayerSong(shown);
        if (m_tray)
            m_tray->setToolTip(trayToolTip());
    });
}

void SearchWindow::onSearchStarted(const QString &artist, const QString &song)
{
    lyricsWindow()->clearResults();
    m_controls.Text1->setText(artist);
    m_controls.Text2->setText(song);
    showSearchBusy();
    collapseToCompact();
    if (m_engine.options().popupOnSearch)
        popUpLyricsWindow();
}

// The player watch, then the search's status, unless the watch has just started a search.
void SearchWindow::onTick()
{
    if (!m_autoget.look())
        lyricsWindow()->showStatus(m_engine.state().statusText);
}

// Each window holds its own keys: a key is heard in the window that is active, so the two never
// compete, and they work while the other window is hidden.
void SearchWindow::addProgramKeys(QWidget *window)
{
    auto key = [this, window](QKeyCombination keys, auto slot) {
        auto *shortcut = new QShortcut(QKeySequence(keys), window);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    key(Qt::CTRL | Qt::Key_F, &SearchWindow::focusArtistBox);
    key(QKeyCombination(Qt::Key_F1), &SearchWindow::aboutRequested);
    key(Qt::CTRL | Qt::Key_Q, &SearchWindow::exitRequested);
}

void SearchWindow::focusArtistBox()
{
    bringToFront();
    m_controls.Text1->setFocus(Qt::ShortcutFocusReason);
    m_controls.Text1->selectAll();
}

SearchWindow::~SearchWindow()
{
    delete m_lyricsWindow;
}

void SearchWindow::setMprisFollower(const MprisFollower *follower)
{
    if (m_mpris)
        disconnect(m_mpris, nullptr, &m_autoget, nullptr);
    m_mpris = follower;
    m_watch.setMprisFollower(follower);
    // A player's news is looked at when it comes, not at the next tick.
    if (m_mpris)
        connect(m_mpris, &MprisFollower::changed, &m_autoget, &AutoGet::look);
    if (m_lyricsWindow)
        m_lyricsWindow->setMprisFollower(follower);
}

LyricsWindow *SearchWindow::lyricsWindow()
{
    if (!m_lyricsWindow) {
        m_lyricsWindow = new LyricsWindow(m_engine, m_prompts, m_controls.Text1->font(),
                                          m_controls.Image9->cursor());
        connect(m_lyricsWindow, &LyricsWindow::playerSongRequested, this,
                &SearchWindow::copyPlayerSong);
        connect(m_lyricsWindow, &LyricsWindow::storeSearchRequested, this,
                &SearchWindow::searchCdsByArtist);
        connect(m_lyricsWindow->controls().autoget, &QCheckBox::stateChanged, this,
                &SearchWindow::onAutogetChange);
        addProgramKeys(m_lyricsWindow);
        m_lyricsWindow->setMprisFollower(m_mpris);
    }
    return m_lyricsWindow;
}

void SearchWindow::setPollInterval(int ms)
{
    m_controls.Timer1->setInterval(ms);
}

bool SearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn &&
        (watched == m_controls.Text1 || watched == m_controls.Text2)) {
        auto *box = static_cast<QLineEdit *>(watched);
        // After a click the box places the cursor itself; select once that is done.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QWidget::eventFilter(watched, event);
}

void SearchWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0x1d, 0x4f, 0x82));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

int SearchWindow::extraSourceTwips() const
{
    return m_engine.sourceTable().row(kLrclibSource).available ? kBoxRowTwips : 0;
}

int SearchWindow::expandedHeightTwips() const
{
    return kExpandedHeightTwips + extraSourceTwips();
}

void SearchWindow::toggleSettingsPanel()
{
    const int compact = toPixels(kCompactHeightTwips);
    const int expanded = toPixels(expandedHeightTwips());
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
    // Without a tray there would be no way back: the window is minimised as usual.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showMinimized();
        return;
    }
    setWindowState(windowState() | Qt::WindowMinimized);
    addTrayIcon(this, trayToolTip());
    hide();
    if (m_lyricsWindow && m_lyricsWindow->isVisible()) {
        m_lyricsInTray = true;
        m_lyricsWindow->hide();
    }
}

QString SearchWindow::followedSong() const
{
    const QString shown = m_watch.state().winampSong.trimmed();
    if (shown == QStringLiteral("N/A"))
        return {};
    return shown;
}

QString SearchWindow::trayToolTip() const
{
    const QString song = followedSong();
    return song.isEmpty() ? QString::fromLatin1(kAppTitle) : song;
}

QMenu *SearchWindow::trayMenu()
{
    if (!m_trayMenu) {
        m_trayMenu = new QMenu(this);
        m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
        connect(m_trayMenu->addAction(QStringLiteral("Show")), &QAction::triggered, this,
                &SearchWindow::bringToFront);
        connect(m_trayMenu->addAction(QStringLiteral("Search the playing song")),
                &QAction::triggered, this, [this] {
                    copyPlayerSong();
                    bringToFront();
                    onImage8Click();
                });
        m_trayMenu->addSeparator();
        QAction *quit = m_trayMenu->addAction(QStringLiteral("Quit"));
        quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        connect(quit, &QAction::triggered, this, &SearchWindow::exitRequested);
    }
    return m_trayMenu;
}

void SearchWindow::addTrayIcon(QWidget *window, const QString &tip)
{
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(window->windowIcon(), this);
        m_tray->setContextMenu(trayMenu());
        connect(m_tray, &QSystemTrayIcon::activated, this, &SearchWindow::onTrayActivated);
    }
    m_tray->setToolTip(tip.trimmed());
    m_tray->show();
    // Left out of the task list from now on, also after it comes back from the tray.
    if (!window->windowFlags().testFlag(Qt::Tool)) {
        const QRect geometry = window->geometry();
        window->setWindowFlag(Qt::Tool, true);
        window->setGeometry(geometry);
    }
}

void SearchWindow::removeTrayIcon(QWidget *window)
{
    if (m_tray) {
        m_tray->hide();
        m_tray->deleteLater();
        m_tray = nullptr;
    }
    window->show();
    window->setWindowState(Qt::WindowNoState);
    if (m_lyricsInTray && m_lyricsWindow)
        m_lyricsWindow->show();
    m_lyricsInTray = false;
}

void SearchWindow::onTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // The icon is there while the windows are in the tray: a click brings them back. A right
    // click opens the icon's menu.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
        removeTrayIcon(this);
        raise();
        activateWindow();
        show();
    }
}

// Closed by the window manager (Alt+F4, a task bar's close): the program goes on in the tray,
// or minimised where there is none; only the close picture ends it, with its settings saved.
void SearchWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    minimiseToTray();
}

void SearchWindow::bringToFront()
{
    if (m_tray)
        removeTrayIcon(this);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void SearchWindow::onImage8Click()
{
    // The button's look is its state: it acts only while it shows the hand.
    if (m_controls.Image8->cursor().shape() == Qt::BitmapCursor)
        m_engine.startSearch(m_controls.Text1->text(), m_controls.Text2->text());
}

void SearchWindow::setAutostart(const Autostart *autostart, const QString &program,
                                const QStringList &arguments)
{
    m_autostart = autostart;
    m_autostartCommand = QStringList{program} + arguments;
}

// The two on-top boxes form a pair: clearing one re-asserts the other.
void SearchWindow::onSearchOnTopChange()
{
    const bool ticked = m_controls.searchontop->checkState() == Qt::Checked;
    setOnTop(this, ticked);
    if (!ticked && m_controls.lyricsontop->checkState() == Qt::Checked)
        setOnTop(lyricsWindow(), true);
}

void SearchWindow::onLyricsOnTopChange()
{
    const bool ticked = m_controls.lyricsontop->checkState() == Qt::Checked;
    setOnTop(lyricsWindow(), ticked);
    if (!ticked && m_controls.searchontop->checkState() == Qt::Checked)
        setOnTop(this, true);
}

void SearchWindow::onAutostartChange()
{
    applyAutostart();
}

// What the autostart routines answer is not shown: the box stays as the user set it.
void SearchWindow::applyAutostart()
{
    if (!m_autostart)
        return;
    if (m_controls.Check8->checkState() == Qt::Checked)
        m_autostart->writeRegistryString(kMachineRoot, kRunKey, QString::fromLatin1(kAppTitle),
                                         Autostart::commandLine(m_autostartCommand));
    else
        m_autostart->deleteRegistryValue(kMachineRoot, kRunKey, QString::fromLatin1(kAppTitle));
}

void SearchWindow::onAutogett1Change()
{
    if (!player().autogetSyncing)
        lyricsWindow()->controls().autoget->setCheckState(m_controls.autogett1->checkState());
}

// The lyrics window's box holds the option; the search window's box mirrors it.
void SearchWindow::onAutogetChange()
{
    PlayerState &state = player();
    const Qt::CheckState value = lyricsWindow()->controls().autoget->checkState();
    state.autogetSyncing = true;
    m_controls.autogett1->setCheckState(value);
    const bool on = value == Qt::Checked;
    m_engine.setAutogetOn(on);
    m_controls.Text1->setEnabled(!on);
    m_controls.Text2->setEnabled(!on);
    state.autogetSyncing = false;
}

bool SearchWindow::isSourceEnabled(int index) const
{
    return m_controls.sourceBoxes.at(index)->checkState() == Qt::Checked;
}

void SearchWindow::showSearchReady()
{
    m_controls.Image8->setPixmap(m_controls.searchenabled->pixmap());
    m_controls.Image8->setCursor(QCursor(m_controls.Image10->pixmap(), artwork::kHandHotSpot.x(),
                                         artwork::kHandHotSpot.y()));
}

void SearchWindow::showSearchBusy()
{
    m_controls.Image8->setPixmap(m_controls.searchdisabled->pixmap());
    m_controls.Image8->setCursor(Qt::ArrowCursor);
}

void SearchWindow::collapseToCompact()
{
    if (!isMinimized())
        resize(width(), toPixels(kCompactHeightTwips));
}

void SearchWindow::popUpLyricsWindow()
{
    if (!lyricsWindow()->isVisible())
        lyricsWindow()->show();
}

void SearchWindow::copyPlayerSong()
{
    PlayerState &state = player();
    m_watch.splitPlayerSong();
    m_controls.Text1->setText(state.winampArtist);
    m_controls.Text2->setText(state.winampTitle);
    show();
}

void SearchWindow::searchCdsByArtist()
{
    if (m_controls.Text1->text().isEmpty()) {
        m_prompts.message(QStringLiteral("You need to enter an artist."), PromptIcon::Exclamation);
        m_controls.Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_shell.openAddress(storeSearchAddress(m_config.store, m_controls.Text1->text()));
}

} // namespace melvane

/*
 * Times lyrics line by line against a playing MPRIS player, then saves them as LRC, hands them to
 * the lyrics window, or publishes them to LRCLIB. The TimingSheet holds the lines, their stamps
 * and the current line, and the tree widget mirrors it. m_filling marks edits the code makes
 * itself, so that item and selection signals neither write back to the sheet nor set the unsaved
 * flag. The follower names the followed player, and MprisPosition tracks where that player is.
 * stampCurrentLine reads that position, and syncPreview uses it to highlight the sung line and arm
 * a one-shot timer for the next stamp. Publishing runs a PublishJob whose phases drive the
 * progress bar until finished restores the buttons.
 */
#include "timingeditor.h"

#include "model/songnames.h"
#include "platform/atomicwrite.h"
#include "player/mprisfollower.h"
#include "player/mprisposition.h"
#include "results/lrclib.h"
#include "ui/artwork.h"
#include "ui/windowprompts.h"

#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace melvane {

namespace {

constexpr int kTimeColumn = 0;
constexpr int kTextColumn = 1;
// The progress bar shows the chance that a nonce would have been found by now, in tenths of a
// percent: the tries a challenge takes are never known beforehand.
constexpr int kProgressSteps = 1000;
// MPRIS SetPosition takes microseconds, so milliseconds are multiplied by this.
constexpr qint64 kMicrosecondsPerMs = 1000;
// The MPRIS track id that means no track; playFromLine refuses to seek to it.
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QColor kSungBackground(255, 236, 160);

QString stampText(const TimedLine &line)
{
    // An unstamped line shows an empty time cell.
    if (!line.isStamped())
        return {};
    // "[mm:ss.xx]" without its brackets.
    return lrc::stamp(line.ms).mid(1).chopped(1);
}

QString lengthText(int seconds)
{
    // Zero or a negative length leaves the field empty instead of showing "0:00". For example, 185
    // seconds gives "3:05".
    if (seconds <= 0)
        return {};
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString songName(const QString &artist, const QString &title)
{
    return artist + QStringLiteral(" \u2013 ") + title;
}

} // namespace

TimingEditor::TimingEditor(const QString &lyrics, const Song &song, const MprisFollower *follower,
                           WindowPrompts &prompts, PublishSettings publishing, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_sheet(TimingSheet::fromLyrics(lyrics))
    , m_follower(follower)
    , m_prompts(prompts)
    , m_publishing(std::move(publishing))
    , m_previewTimer(new QTimer(this))
    , m_network(new QNetworkAccessManager(this))
{
    buildWindow();
    m_filling = true;
    m_controls.artist->setText(song.artist);
    m_controls.title->setText(song.title);
    m_controls.album->setText(song.album);
    m_controls.length->setText(lengthText(song.seconds));
    m_filling = false;
    // Runs after buildWindow, because it fills the tree that buildWindow creates.
    fillLines();

    // Single-shot: syncPreview rearms it for each next stamp.
    m_previewTimer->setSingleShot(true);
    connect(m_previewTimer, &QTimer::timeout, this, &TimingEditor::syncPreview);
    // Without a follower no MprisPosition is made. Every method that reads the position checks
    // m_position for null first.
    if (m_follower) {
        m_position = new MprisPosition(m_follower->bus(), this);
        connect(m_position, &MprisPosition::moved, this, &TimingEditor::syncPreview);
        connect(m_follower, &MprisFollower::changed, this, &TimingEditor::followPlayer);
    }
    // Runs even without a follower, so the player label and the preview start in their no-player
    // state.
    followPlayer();
}

TimingEditor::~TimingEditor() = default;

void TimingEditor::buildWindow()
{
    setObjectName(QStringLiteral("TimingEditor"));
    setWindowIcon(artwork::programIcon());
    Controls &c = m_controls;
    auto *layout = new QVBoxLayout(this);

    auto *fields = new QFormLayout;
    auto field = [this, fields](const char *name, const QString &label) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        fields->addRow(label, edit);
        connect(edit, &QLineEdit::textEdited, this, &TimingEditor::changed);
        return edit;
    };
    c.artist = field("artist", tr("&Artist"));
    c.title = field("title", tr("&Title"));
    c.album = field("album", tr("A&lbum"));
    c.length = field("length", tr("Le&ngth"));
    c.length->setPlaceholderText(QStringLiteral("m:ss"));
    layout->addLayout(fields);
    auto showTitle = [this] {
        setWindowTitle(tr("Time the lyrics: ") +
                       songName(m_controls.artist->text(), m_controls.title->text()));
    };
    // textChanged fires for setText as well as for typing, so the title also follows the fields
    // that the constructor and followPlayer fill.
    connect(c.artist, &QLineEdit::textChanged, this, showTitle);
    connect(c.title, &QLineEdit::textChanged, this, showTitle);

    c.player = new QLabel(this);
    c.player->setObjectName(QStringLiteral("player"));
    c.player->setTextFormat(Qt::PlainText);
    layout->addWidget(c.player);

    c.lines = new QTreeWidget(this);
    c.lines->setObjectName(QStringLiteral("lines"));
    c.lines->setRootIsDecorated(false);
    c.lines->setUniformRowHeights(true);
    c.lines->setColumnCount(2);
    c.lines->setHeaderLabels({tr("Time"), tr("Line")});
    c.lines->header()->setStretchLastSection(true);
    // Wide enough for a time in the bold of the line being sung, with the cell's margins.
    QFont bold = c.lines->font();
    bold.setBold(true);
    c.lines->setColumnWidth(kTimeColumn,
                            QFontMetrics(bold).horizontalAdvance(QStringLiteral("000:00.00")) +
                                2 * c.lines->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) +
                                c.lines->indentation());
    // Only the words are edited, and only when asked (F2, a double click): a click plays.
    c.lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter sees key presses before the tree does. eventFilter handles the timing keys listed
    // in the help label.
    c.lines->installEventFilter(this);
    connect(c.lines, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // Selection changes made while filling are not passed back, so selectCurrent's own
        // setCurrentItem cannot reset the sheet's current line.
        if (!m_filling && item)
            m_sheet.setCurrent(m_controls.lines->indexOfTopLevelItem(item));
    });
    connect(c.lines, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // playFromLine ignores unstamped lines, so clicking one only selects it.
        playFromLine(m_controls.lines->indexOfTopLevelItem(item));
    });
    connect(c.lines, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { m_controls.lines->editItem(item, kTextColumn); });
    connect(c.lines, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        // Time cells and highlight painting change items under m_filling. Only a person's edit of
        // the words reaches the sheet.
        if (m_filling || column != kTextColumn)
            return;
        m_sheet.setText(m_controls.lines->indexOfTopLevelItem(item), item->text(kTextColumn));
        changed();
    });
    layout->addWidget(c.lines, 1);

    auto *keys =
        new QLabel(tr("Space: time the line as it begins \u00b7 Backspace: take the last time "
                      "back \u00b7 Alt+Up/Down: 0.1 s earlier/later \u00b7 click a timed line: "
                      "play from there \u00b7 F2: change a line's words \u00b7 Insert/Delete: "
                      "add/remove a line. An empty line, timed, marks where the singing "
                      "pauses."),
                   this);
    keys->setWordWrap(true);
    layout->addWidget(keys);

    c.status = new QLabel(this);
    c.status->setObjectName(QStringLiteral("status"));
    c.status->setTextFormat(Qt::PlainText);
    layout->addWidget(c.status);

    auto *publishing = new QHBoxLayout;
    c.progress = new QProgressBar(this);
    c.progress->setObjectName(QStringLiteral("progress"));
    c.progress->setRange(0, kProgressSteps);
    c.progress->setVisible(false);
    c.cancel = new QPushButton(tr("Cancel"), this);
    c.cancel->setObjectName(QStringLiteral("cancel"));
    c.cancel->setVisible(false);
    connect(c.cancel, &QPushButton::clicked, this, &TimingEditor::cancelPublishing);
    publishing->addWidget(c.progress, 1);
    publishing->addWidget(c.cancel);
    layout->addLayout(publishing);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *name, const QString &text) {
        auto *push = new QPushButton(text, this);
        push->setObjectName(QString::fromLatin1(name));
        // Space belongs to the lines: no button takes it from them.
        push->setFocusPolicy(Qt::TabFocus);
        buttons->addWidget(push);
        return push;
    };
    c.save = button("save", tr("&Save as LRC\u2026"));
    c.use = button("use", tr("&Use in the window"));
    buttons->addStretch(1);
    c.publish = button("publish", tr("&Publish to LRCLIB\u2026"));
    // With LRCLIB off, the button stays disabled and its tooltip says why. onPublished restores
    // the same state.
    c.publish->setEnabled(m_publishing.enabled);
    if (!m_publishing.enabled)
        c.publish->setToolTip(tr("LRCLIB is turned off in melvane.conf"));
    connect(c.save, &QPushButton::clicked, this, &TimingEditor::saveLrc);
    connect(c.use, &QPushButton::clicked, this, &TimingEditor::useInWindow);
    connect(c.publish, &QPushButton::clicked, this, &TimingEditor::publish);
    layout->addLayout(buttons);

    resize(560, 640);
    // The lines take focus first, so Space stamps at once.
    c.lines->setFocus();
}

void TimingEditor::fillLines()
{
    m_filling = true;
    // Rebuilds every row from the sheet, so any earlier highlight is lost with the old items.
    m_controls.lines->clear();
    for (const TimedLine &line : m_sheet.lines()) {
        auto *item = new QTreeWidgetItem(m_controls.lines, {stampText(line), line.text});
        // Each row is made editable so that F2 and a double click can open its words, even though
        // the edit triggers are off.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    m_filling = false;
    // Reset so that highlight does not skip the new row at the index that was painted before.
    // syncPreview then paints whichever line is being sung.
    m_preview = -1;
    selectCurrent();
    syncPreview();
}

void TimingEditor::showLine(int index)
{
    QTreeWidgetItem *item = m_controls.lines->topLevelItem(index);
    // An index with no row, such as one past the last line, is ignored.
    if (!item)
        return;
    m_filling = true;
    item->setText(kTimeColumn, stampText(m_sheet.lines().at(index)));
    m_filling = false;
}

void TimingEditor::selectCurrent()
{
    m_filling = true;
    QTreeWidgetItem *item = m_controls.lines->topLevelItem(m_sheet.current());
    m_controls.lines->setCurrentItem(item);
    // When the current index has no row, for example once every line is past, topLevelItem gives
    // null, no item is current and the selection is cleared.
    if (item)
        m_controls.lines->scrollToItem(item);
    else
        m_controls.lines->clearSelection();
    m_filling = false;
}

void TimingEditor::changed()
{
    // Only a person's actions mark the timings unsaved. saveLrc clears the flag, and closeEvent
    // asks before discarding them.
    if (!m_filling)
        m_changed = true;
}

void TimingEditor::setOffsetMs(qint64 offsetMs)
{
    m_offsetMs = offsetMs;
    // The offset shifts every position read from the player, so the highlight is recomputed at
    // once.
    syncPreview();
}

TimingEditor::Song TimingEditor::song() const
{
    // The length text goes through lrclibpublish::lengthSeconds. A text that does not parse yields
    // zero or less, which publishing treats as missing.
    return {m_controls.artist->text().trimmed(), m_controls.title->text().trimmed(),
            m_controls.album->text().trimmed(),
            lrclibpublish::lengthSeconds(m_controls.length->text())};
}

QByteArray TimingEditor::lrcBytes() const
{
    const Song named = song();
    return lrc::write({named.artist, named.title, named.album, named.seconds, 0},
                      m_sheet.document());
}

const MprisPlayer *TimingEditor::player() const
{
    return m_follower ? m_follower->followed() : nullptr;
}

bool TimingEditor::playerPlaysSong(const MprisPlayer &player) const
{
    QString artist;
    QString title;
    // A track that yields no artist and title never counts as this song.
    return player.track.searchNames(&artist, &title) &&
           songnames::sameSong({artist, title},
                               {m_controls.artist->text(), m_controls.title->text()});
}

void TimingEditor::followPlayer()
{
    const MprisPlayer *followed = player();
    if (!followed || !m_position) {
        if (m_position)
            m_position->stop();
        m_playerKey.clear();
        m_controls.player->setText(tr("No player plays: start the song to time it."));
        syncPreview();
        return;
    }
    // Another song, even from the same player: its position is read anew.
    const QString key = followed->owner + u'\n' + followed->track.songKey();
    if (key != m_playerKey)
        m_position->stop();
    m_playerKey = key;
    // follow runs on every change, so a new status or rate reaches the position even when the song
    // stays the same.
    m_position->follow(followed->owner, followed->status, followed->rate);

    const bool same = playerPlaysSong(*followed);
    m_controls.player->setText(tr("Player: ") + followed->track.shown() +
                               (same ? QString() : tr(" \u2013 not the song of these lyrics")));
    // What the player knows fills what the person has not.
    if (same) {
        m_filling = true;
        // Only empty fields are filled, so an album or a length the person typed is never
        // overwritten.
        if (m_controls.album->text().trimmed().isEmpty())
            m_controls.album->setText(followed->track.album);
        // A length that does not parse counts as empty here as well.
        if (lrclibpublish::lengthSeconds(m_controls.length->text()) <= 0)
            m_controls.length->setText(lengthText(followed->track.hints().seconds));
        m_filling = false;
    }
    syncPreview();
}

void TimingEditor::stampCurrentLine()
{
    // A stamp needs a known position. Without one, nothing is stamped and the status says why.
    if (!player() || !m_position || !m_position->isKnown()) {
        note(tr("No player plays: start the song to time it."));
        return;
    }
    // The index is read before stamp, since the sheet's current line may move on with the stamp.
    const int index = m_sheet.current();
    // The stamp is the player's position plus the offset. For example, 61 500 ms with an offset of
    // -200 gives 61 300 ms.
    if (!m_sheet.stamp(m_position->positionMs() + m_offsetMs)) {
        note(tr("Every line is past: click a line to time it again."));
        return;
    }
    showLine(index);
    selectCurrent();
    changed();
    syncPreview();
}

void TimingEditor::takeBackStamp()
{
    if (!m_sheet.takeBack())
        return;
    showLine(m_sheet.current());
    selectCurrent();
    changed();
    syncPreview();
}

void TimingEditor::nudgeStamp(qint64 deltaMs)
{
    // nudgeTarget chooses the stamped line to move. The status then shows that line's words and
    // its new time.
    const int index = m_sheet.nudgeTarget();
    if (!m_sheet.nudge(index, deltaMs))
        return;
    showLine(index);
    note(tr("%1 at %2").arg(m_sheet.lines().at(index).text, stampText(m_sheet.lines().at(index))));
    changed();
    syncPreview();
}

void TimingEditor::playFromLine(int index)
{
    // Only a stamped line has a time to go to. Unstamped lines and out-of-range indexes do
    // nothing.
    if (index < 0 || index >= m_sheet.size() || !m_sheet.lines().at(index).isStamped())
        return;
    const MprisPlayer *followed = player();
    if (!followed || !m_follower) {
        note(tr("No player plays."));
        return;
    }
    const QString track = followed->track.trackId;
    // Seeking needs a player that can seek and a real track object path. An empty id, NoTrack, or
    // a path not starting with '/' is refused before any call.
    if (!followed->canSeek || track.isEmpty() || track == kNoTrack ||
        !QDBusObjectPath(track).path().startsWith(u'/')) {
        note(tr("The player cannot be told where to play."));
        return;
    }
    // The line shows at its time less the fix: that is where the player goes.
    const qint64 positionMs = std::max<qint64>(0, m_sheet.lines().at(index).ms - m_offsetMs);
    // The call sends microseconds: a line at 10 000 ms with an offset of 300 goes to 9 700 ms, so
    // 9 700 000 is sent. A result below zero is sent as 0.
    QDBusMessage call = QDBusMessage::createMethodCall(
        followed->owner, kObjectPath, kPlayerInterface, QStringLiteral("SetPosition"));
    call << QVariant::fromValue(QDBusObjectPath(track))
         << qlonglong(positionMs * kMicrosecondsPerMs);
    // The player answers with Seeked; nothing waits for it here.
    m_follower->bus().send(call);
}

void TimingEditor::syncPreview()
{
    // With no player owner or an unknown position, nothing is highlighted and no timer runs.
    if (!m_position || m_position->owner().isEmpty() || !m_position->isKnown()) {
        m_previewTimer->stop();
        highlight(-1);
        return;
    }
    const qint64 at = m_position->positionMs() + m_offsetMs;
    // The highlight uses the same offset position as stamping, so it agrees with where stamps are
    // made.
    highlight(m_sheet.lineAt(at));
    const qint64 next = m_sheet.nextStampAfter(at);
    // Converts the next stamp, less the offset, to a moment on the position's clock. No next
    // stamp, or a negative moment, leaves the timer off.
    const qint64 due = next < 0 ? -1 : m_position->position().when(next - m_offsetMs);
    if (due < 0) {
        m_previewTimer->stop();
        return;
    }
    // The delay is never negative: a stamp due in 250 ms waits 250 ms, and an overdue one fires at
    // once. The timeout runs syncPreview again, which moves the highlight and arms the next stamp.
    m_previewTimer->start(int(std::max<qint64>(0, due - m_position->now())));
}

void TimingEditor::highlight(int line)
{
    // m_preview holds the painted row, or -1 for none. Asking for the same row again does nothing.
    if (line == m_preview)
        return;
    auto paint = [this](int index, bool sung) {
        QTreeWidgetItem *item = m_controls.lines->topLevelItem(index);
        // topLevelItem gives null for -1 or for an index past the rows, so "no line" paints
        // nothing.
        if (!item)
            return;
        // Changing an item's font and background emits itemChanged. m_filling keeps that signal
        // from reaching the sheet.
        m_filling = true;
        QFont font = item->font(kTextColumn);
        font.setBold(sung);
        for (int column : {kTimeColumn, kTextColumn}) {
            item->setBackground(column, sung ? QBrush(kSungBackground) : QBrush());
            item->setFont(column, font);
        }
        m_filling = false;
    };
    paint(m_preview, false);
    m_preview = line;
    paint(m_preview, true);
}

void TimingEditor::note(const QString &text)
{
    m_controls.status->setText(text);
}

bool TimingEditor::saveLrc()
{
    const Song named = song();
    QString name = named.artist.isEmpty() ? QStringLiteral("lyrics")
                                          : named.artist + QStringLiteral(" - ") + named.title;
    // Slashes and control characters are dropped so that the suggestion stays one file name in the
    // documents folder. For example, "AC/DC - T" becomes "ACDC - T".
    name.removeIf([](QChar c) { return c == u'/' || c.unicode() < 32; });
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    std::optional<QString> path =
        m_prompts.saveFileName(kLrcFilter, QDir(documents).filePath(name + QStringLiteral(".lrc")));
    if (!path)
        return false;
    // A chosen name with no suffix gets .lrc. A name with any suffix is kept as given.
    if (QFileInfo(*path).suffix().isEmpty())
        path->append(QStringLiteral(".lrc"));
    const WriteOutcome outcome = writeFileAtomically(*path, lrcBytes());
    // On failure the unsaved flag stays set, so closing still asks.
    if (!outcome.written) {
        m_prompts.message(tr("The timings could not be saved: ") + outcome.error,
                          PromptIcon::Critical);
        return false;
    }
    m_changed = false;
    note(tr("Saved ") + QFileInfo(*path).fileName());
    return true;
}

void TimingEditor::useInWindow()
{
    // Nothing is handed over until at least one line is stamped.
    if (m_sheet.stampedCount() == 0) {
        note(tr("No line has a time yet."));
        return;
    }
    // The lyrics window gets the same LRC text that saving writes.
    Q_EMIT useRequested(QString::fromUtf8(lrcBytes()));
    note(tr("The lyrics window follows these timings."));
}

bool TimingEditor::isPublishing() const
{
    // A finished job is kept until the next publish. Publishing is under way only while a job
    // exists and has not finished.
    return m_job && !m_job->isFinished();
}

std::optional<PublishLyrics> TimingEditor::lyricsToPublish()
{
    const Song named = song();
    // Every missing field is gathered, so one message names them all. Focus goes to the first one,
    // in the order artist, title, length.
    QList<QLineEdit *> empty;
    QStringList missing;
    if (named.artist.isEmpty()) {
        empty << m_controls.artist;
        missing << tr("the artist");
    }
    if (named.title.isEmpty()) {
        empty << m_controls.title;
        missing << tr("the title");
    }
    if (named.seconds <= 0) {
        empty << m_controls.length;
        missing << tr("the length (m:ss)");
    }
    if (!missing.isEmpty()) {
        m_prompts.message(tr("LRCLIB needs the artist, the title and the length of "
                             "the song. Fill in ") +
                              missing.join(QStringLiteral(", ")) + QStringLiteral("."),
                          PromptIcon::Exclamation);
        empty.first()->setFocus();
        return std::nullopt;
    }
    // Every line needs a stamp before publishing. For example, 2 unstamped lines give "2 lines
    // have no time yet."
    if (const int unstamped = m_sheet.unstampedCount(); unstamped > 0) {
        m_prompts.message((unstamped == 1 ? tr("One line has no time yet.")
                                          : tr("%1 lines have no time yet.").arg(unstamped)) +
                              tr(" Time them, or remove them, before publishing."),
                          PromptIcon::Exclamation);
        return std::nullopt;
    }
    const LrcDocument document = m_sheet.document();
    PublishLyrics lyrics{named.title,
                         named.artist,
                         named.album,
                         named.seconds,
                         lrclibpublish::plainText(document),
                         lrclibpublish::syncedText(document)};
    // With no plain words, the synced text is cleared too, so both are empty.
    if (lyrics.plainLyrics.isEmpty())
        lyrics.syncedLyrics.clear();
    return lyrics;
}

void TimingEditor::publish()
{
    // A second publish while one runs, or a publish with LRCLIB off, does nothing.
    if (isPublishing() || !m_publishing.enabled)
        return;
    const std::optional<PublishLyrics> lyrics = lyricsToPublish();
    if (!lyrics)
        return;
    const QString song = songName(lyrics->artistName, lyrics->trackName);
    const QString question =
        (lyrics->isInstrumental()
             ? tr("Publish \"%1\" to LRCLIB as an instrumental, a song without "
                  "words?")
             : tr("Publish these timed lyrics of \"%1\" to LRCLIB?"))
            .arg(song) +
        tr(" Everyone can read what is published there, and Melvane cannot take it "
           "back. This is what is sent, with Melvane's name (%1):")
            .arg(m_publishing.userAgent);
    // Nothing is sent unless the person confirms after seeing the text that shownText builds from
    // the base address and the lyrics.
    if (!m_prompts.confirmSending(question, lrclibpublish::shownText(m_publishing.base, *lyrics))) {
        note(tr("Nothing was sent."));
        return;
    }
    // deleteLater lets the old job finish any signal it is delivering before it goes.
    if (m_job)
        m_job->deleteLater();
    PublishJob::Request request;
    request.base = m_publishing.base;
    request.userAgent = m_publishing.userAgent;
    request.lyrics = *lyrics;
    m_job = new PublishJob(*m_network, std::move(request), this);
    connect(m_job, &PublishJob::progressed, this, &TimingEditor::onPublishProgress);
    connect(m_job, &PublishJob::phaseChanged, this, &TimingEditor::onPublishProgress);
    connect(m_job, &PublishJob::finished, this, &TimingEditor::onPublished);
    m_controls.publish->setEnabled(false);
    m_controls.progress->setValue(0);
    m_controls.progress->setVisible(true);
    m_controls.cancel->setVisible(true);
    m_job->start();
    // Called once here so the bar shows the starting phase before the first signal arrives.
    onPublishProgress();
}

void TimingEditor::onPublishProgress()
{
    if (!m_job)
        return;
    QProgressBar *bar = m_controls.progress;
    switch (m_job->phase()) {
    case PublishJob::Phase::Idle:
    case PublishJob::Phase::Asking:
        bar->setValue(0);
        bar->setFormat(tr("Asking LRCLIB for a challenge\u2026"));
        break;
    case PublishJob::Phase::Solving: {
        const double expected = m_job->expectedTries();
        // After n tries with E tries expected, the chance of having found a nonce is 1 − e^(−n/E).
        // For example, n = E gives about 0.632, shown as 632 of 1000.
        const double chance =
            expected > 0 ? 1.0 - std::exp(-double(m_job->tried()) / expected) : 0.0;
        // While solving, the bar stops at 999. Only the Sending phase fills it.
        bar->setValue(std::min(kProgressSteps - 1, int(chance * kProgressSteps)));
        bar->setFormat(tr("Solving LRCLIB's challenge: %1 million tries")
                           .arg(double(m_job->tried()) / 1e6, 0, 'f', 1));
        break;
    }
    case PublishJob::Phase::Sending:
        bar->setValue(kProgressSteps);
        bar->setFormat(tr("Sending the lyrics\u2026"));
        break;
    case PublishJob::Phase::Done:
        break;
    }
}

void TimingEditor::onPublished(const PublishOutcome &outcome)
{
    // Every ending hides the bar and Cancel. Publish is enabled again only while the settings
    // allow it.
    m_controls.progress->setVisible(false);
    m_controls.cancel->setVisible(false);
    m_controls.publish->setEnabled(m_publishing.enabled);
    switch (outcome.end) {
    case PublishOutcome::End::Published:
        note(tr("Published to LRCLIB."));
        break;
    case PublishOutcome::End::Stopped:
        // If the stop came after the lyrics were sent, LRCLIB may have kept them, so the note does
        // not claim that nothing was sent.
        note(outcome.lyricsSent
                 ? tr("Stopped before LRCLIB answered: it may have taken the lyrics.")
                 : tr("Publishing stopped: nothing was sent."));
        break;
    case PublishOutcome::End::Refused:
    case PublishOutcome::End::Failed:
        note(tr("Not published."));
        m_prompts.message(tr("The lyrics were not published: ") + outcome.message,
                          PromptIcon::Critical);
        break;
    }
    Q_EMIT publishFinished(outcome);
}

void TimingEditor::cancelPublishing()
{
    // With no job, this does nothing.
    if (m_job)
        m_job->abort();
}

bool TimingEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_controls.lines || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is dropped, so keypad keys match the same cases as the main keys.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const int index = m_controls.lines->indexOfTopLevelItem(m_controls.lines->currentItem());
    if (modifiers == Qt::NoModifier) {
        switch (key->key()) {
        case Qt::Key_Space:
            stampCurrentLine();
            return true;
        case Qt::Key_Backspace:
            takeBackStamp();
            return true;
        case Qt::Key_F2:
            if (QTreeWidgetItem *item = m_controls.lines->currentItem())
                m_controls.lines->editItem(item, kTextColumn);
            return true;
        case Qt::Key_Insert:
            // Inserts at the current index, or at the end when no row is current, and makes that
            // index the current line.
            m_sheet.insertLine(index < 0 ? m_sheet.size() : index);
            m_sheet.setCurrent(index < 0 ? m_sheet.size() - 1 : index);
            // Every row is rebuilt, because the indexes after the change shift.
            fillLines();
            changed();
            return true;
        case Qt::Key_Delete:
            // Delete with no current row is still consumed, but changes nothing.
            if (index >= 0) {
                m_sheet.removeLine(index);
                fillLines();
                changed();
            }
            return true;
        default:
            break;
        }
    }
    if (modifiers == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        // Alt+Up moves the stamp kNudgeMs earlier; Alt+Down moves it later.
        nudgeStamp(key->key() == Qt::Key_Up ? -kNudgeMs : kNudgeMs);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TimingEditor::closeEvent(QCloseEvent *event)
{
    // Only saving clears the flag, so timings that were used in the window or published still ask
    // before closing.
    if (m_changed && !m_prompts.askYesNo(tr("The timings are not saved. Close the timing "
                                            "editor all the same?"))) {
        event->ignore();
        return;
    }
    // A running publish is aborted before the window closes.
    cancelPublishing();
    event->accept();
}

} // namespace melvane

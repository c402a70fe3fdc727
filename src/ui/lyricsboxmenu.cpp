// The lyrics box's menu and what it offers beyond copying: the lyrics saved beside the song the
// player plays or into its tags, timed by hand, and shown on the desktop.
#include "lyricswindow.h"

#include "library/embedlyrics.h"
#include "platform/prompts.h"
#include "player/syncedfollowing.h"
#include "search/searchengine.h"
#include "ui/desktopline.h"
#include "ui/lyricsexport.h"
#include "ui/timingeditor.h"
#include "ui/windowprompts.h"

#include <QFileInfo>
#include <QMenu>
#include <QTextEdit>

namespace melvane {

// Empty unless the box shows synced lyrics; otherwise the path comes from the following player.
// The menu enables its item only when this is not empty.
QString LyricsWindow::besideSongPath() const
{
    return shownSyncedMatch() ? m_following->besideSongPath() : QString();
}

void LyricsWindow::saveBesideSong()
{
    // Read again here rather than trusted from when the menu opened, since the shown lyrics may
    // have changed while the menu was up.
    const QString path = besideSongPath();
    const FoundMatch *match = shownSyncedMatch();
    if (path.isEmpty() || !match) {
        m_prompts.message(tr("Lyrics with timings are saved beside the song when "
                             "they follow a song the player plays from a file."),
                          PromptIcon::Information);
        return;
    }
    // lyricsexport::saveBesideSong tells the person of any refusal or failure itself; only a file
    // written gives a note, which is shown in the window.
    if (const std::optional<QString> note = lyricsexport::saveBesideSong(m_prompts, path, *match))
        showNote(*note);
}

// Made on first use only, so no desktop window exists until one is asked for.
DesktopLine &LyricsWindow::desktopLine()
{
    if (!m_desktopLine) {
        // A window of its own: it stays on the desktop while this one is hidden or in the tray.
        m_desktopLine = std::make_unique<DesktopLine>(*m_following);
        connect(m_desktopLine.get(), &DesktopLine::lookChanged, this,
                &LyricsWindow::desktopLineChanged);
    }
    return *m_desktopLine;
}

void LyricsWindow::setDesktopLineWanted(bool wanted)
{
    // Unwanted while not yet made reads as already matching, so turning it off never makes the
    // line, and no change is emitted when nothing changed.
    if (wanted == isDesktopLineWanted())
        return;
    desktopLine().setWanted(wanted);
    Q_EMIT desktopLineChanged();
}

bool LyricsWindow::isDesktopLineWanted() const
{
    return m_desktopLine && m_desktopLine->isWanted();
}

// Empty when no match is shown or its lyrics are only whitespace, so blank lyrics are never
// offered for the tags.
QString LyricsWindow::tagsSongPath() const
{
    const FoundMatch *match = shownMatch();
    return match && !match->lyrics.trimmed().isEmpty() ? m_following->shownSongFile() : QString();
}

void LyricsWindow::saveIntoTags()
{
    const QString path = tagsSongPath();
    const FoundMatch *match = shownMatch();
    if (path.isEmpty() || !match) {
        m_prompts.message(tr("Lyrics are saved into the song's tags when they are "
                             "the lyrics of a song the player plays from a file."),
                          PromptIcon::Information);
        return;
    }
    const QString name = QFileInfo(path).fileName();
    // The first call does not replace lyrics already in the tags; it ends with HadLyrics instead,
    // and only after a yes is it called again with true.
    EmbedOutcome outcome = embedLyrics(path, *match, false);
    if (outcome.end == EmbedOutcome::End::HadLyrics) {
        if (!m_prompts.askYesNo(tr("%1 holds lyrics in its tags already. Replace them?").arg(name)))
            return;
        outcome = embedLyrics(path, *match, true);
    }
    // Any other end, the replacing call's included, is told to the person with the outcome's
    // reason.
    if (outcome.embedded()) {
        showNote(tr("Saved into the tags of %1").arg(name));
        return;
    }
    m_prompts.message(
        tr("The lyrics could not be saved into the tags of %1: %2.").arg(name, outcome.reason),
        PromptIcon::Critical);
}

void LyricsWindow::showContextMenu(const QPoint &at)
{
    // Shown without waiting in a loop of its own; it goes when it closes.
    QMenu *menu = m_Text1->createStandardContextMenu(at);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction *beside =
        menu->addAction(tr("Save beside the song"), this, &LyricsWindow::saveBesideSong);
    beside->setEnabled(!besideSongPath().isEmpty());
    QAction *tags =
        menu->addAction(tr("Save into the song's tags"), this, &LyricsWindow::saveIntoTags);
    tags->setEnabled(!tagsSongPath().isEmpty());
    QAction *timing =
        menu->addAction(tr("Time these lyrics\u2026"), this, &LyricsWindow::openTimingEditor);
    // Timing is offered only while the box holds some text that is not whitespace.
    timing->setEnabled(!m_Text1->toPlainText().trimmed().isEmpty());
    menu->addSeparator();
    QAction *desktop =
        menu->addAction(tr("Lyrics on the desktop"), this, &LyricsWindow::setDesktopLineWanted);
    desktop->setCheckable(true);
    desktop->setChecked(isDesktopLineWanted());
    // Lock and idle items appear only while the line is wanted, which means m_desktopLine exists,
    // so it is read directly below.
    if (isDesktopLineWanted()) {
        // Locked, the mouse passes through it, so it is unlocked from here to be moved.
        QAction *locked = menu->addAction(tr("Lock lyrics on the desktop"), this,
                                          [this](bool on) { desktopLine().setLocked(on); });
        locked->setCheckable(true);
        locked->setChecked(m_desktopLine->isLocked());
        QAction *idle = menu->addAction(tr("Hide lyrics on the desktop while nothing plays"), this,
                                        [this](bool on) {
                                            // The whole look is copied, one field changed and set
                                            // back, so its other settings stay as they were.
                                            DesktopLineLook look = desktopLine().look();
                                            look.hideWhenIdle = on;
                                            desktopLine().setLook(look);
                                            Q_EMIT desktopLineChanged();
                                        });
        idle->setCheckable(true);
        idle->setChecked(m_desktopLine->look().hideWhenIdle);
    }
    // at is in the viewport's coordinates; popup needs global ones.
    menu->popup(m_Text1->viewport()->mapToGlobal(at));
}

void LyricsWindow::openTimingEditor()
{
    // An editor already open is shown and brought to the front rather than made again.
    if (!m_timingEditor) {
        const FoundMatch *match = m_engine.matchOfRow(shownRow());
        const FoundMatch *synced = shownSyncedMatch();
        const auto [artist, song] = shownSong();
        const SourceRow &lrclib = m_engine.sourceTable().row(kLrclibSource);
        // Starts from the synced text when there is one, else the box's lyrics; album and length
        // come from the shown row's match, empty and 0 without one, and LRCLIB's address, user
        // agent and availability from the source table.
        m_timingEditor = new TimingEditor(
            synced ? synced->synced : lyricsText(),
            {artist, song, match ? match->album : QString(), match ? match->seconds : 0},
            m_following->follower(), m_prompts,
            {lrclib.apiBase, lrclib.apiUserAgent, lrclib.available}, this);
        m_timingEditor->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_timingEditor, &TimingEditor::useRequested, this, &LyricsWindow::showOwnTimings);
        m_timingEditor->setOffsetMs(globalOffsetMs());
    }
    m_timingEditor->show();
    m_timingEditor->raise();
    m_timingEditor->activateWindow();
}

TimingEditor *LyricsWindow::timingEditor() const
{
    return m_timingEditor;
}

} // namespace melvane

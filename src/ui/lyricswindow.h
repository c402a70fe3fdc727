#pragma once

#include "model/searchoutcome.h"
#include "model/searchresult.h"
#include "model/searchstate.h"
#include "model/settingsrecord.h"
#include "model/siterules.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QLabel;
class QSplitter;
class QTimer;
class QTextEdit;

namespace melvane {

class ImageButton;
class LyricsFollow;
class LyricsFrame;
class MprisFollower;
class MprisPosition;
class ResultList;
class SearchEngine;
class SourceStateRow;
class SyncedFollowing;
class DesktopLine;
class TimingEditor;
class WindowPrompts;

// The window that lists what each source returned and shows the chosen lyrics. Created hidden
// the first time it is needed; hiding never destroys it. What a person does and sees here is
// offered as methods and signals; its controls keep the design's names as their object names.
class LyricsWindow final : public QWidget {
    Q_OBJECT
public:
    // lyricsFont and handCursor come from the search window's artist box and stop picture.
    LyricsWindow(SearchEngine &engine, WindowPrompts &prompts, const QFont &lyricsFont,
                 const QCursor &handCursor, QWidget *parent = nullptr);
    ~LyricsWindow() override;

    static constexpr int kDesignWidthTwips = 9270;
    static constexpr int kDesignHeightTwips = 8685;
    // Alt+Left and Alt+Right move synced lyrics by this much.
    static constexpr qint64 kOffsetStepMs = 500;
    // Shift+Alt+Left and Shift+Alt+Right move every song's lyrics by this much.
    static constexpr qint64 kGlobalOffsetStepMs = 100;
    // How long the status says what was just done to the lyrics.
    static constexpr int kNoteShownMs = 3000;
    // The keys of the player's-song and music-store pictures, heard in the search window too.
    static constexpr QKeyCombination kPlayerSongKey = Qt::CTRL | Qt::SHIFT | Qt::Key_F;
    static constexpr QKeyCombination kFindCdsKey = Qt::CTRL | Qt::Key_D;

    // Synced lyrics follow the song this follower's player plays. nullptr: no player is
    // followed.
    void setMprisFollower(const MprisFollower *follower);
    const LyricsFollow &follow() const { return *m_follow; }
    const SyncedFollowing &following() const { return *m_following; }
    // The lyrics on the desktop: the line being sung over every window, shown while wanted.
    // Made on first use.
    DesktopLine &desktopLine();
    bool hasDesktopLine() const { return m_desktopLine != nullptr; }
    void setDesktopLineWanted(bool wanted);
    bool isDesktopLineWanted() const;
    const MprisPosition *playerPosition() const;

    // Empties the result list, the lyrics box and what it said of the last search; the sources'
    // marks wait for the new search.
    void clearResults();
    // Before any search: the marks say which sources a search would ask.
    void showSourcesReady();
    // What the empty lyrics box says about how the last search ended; empty while it says
    // nothing.
    QString endingState() const;

    // The "Progress" row: the search's status, unless a note is being shown.
    void showStatus(const QString &statusText);
    QString statusLine() const;
    // The "Player" row: the song the player plays, "N/A" with none.
    void showPlayerSong(const QString &song);
    QString playerLine() const;
    // "Artist – Song · Source" of the lyrics shown; empty before any.
    QString heading() const;

    // The rows as the list shows them now, in its order.
    int resultRowCount() const;
    SearchResult resultRow(int row) const;
    // The row shown; -1 when none is.
    int currentRow() const;
    // Shows a row's lyrics as a click on it does: the person's choice, kept for the song.
    void showRow(int row);

    void showLyrics(const QString &lyrics);
    // The lyrics as the file and the printer get them: lines ended by CR LF.
    QString lyricsText() const;
    // The lyrics box's font, which the font dialog and the settings set.
    QFont lyricsFont() const;
    void setLyricsFont(const QFont &font);

    // "Autoget lyrics for the playing song": this box holds the option.
    BoxState autogetBox() const;
    void setAutogetBox(BoxState state);

    void saveLyrics();
    void printLyrics();
    // The selected lyrics to the clipboard, or all of them when nothing is selected.
    void copyLyrics();
    // Shows the synced lyrics of the row shown deltaMs earlier (later when negative), and keeps
    // the fix with the row and its cache file.
    void moveLyrics(qint64 deltaMs);
    // The timing fix for every song (settings.ini keeps it), added to each song's own: lines
    // are shown, and stamped in the timing editor, that much earlier. Held within an hour.
    void setGlobalOffsetMs(qint64 offsetMs);
    qint64 globalOffsetMs() const;
    // Moves it by deltaMs and says where it stands.
    void moveAllSongs(qint64 deltaMs);
    // Writes the synced lyrics being followed beside the player's file, as "<its name>.lrc".
    void saveBesideSong();
    // Where saveBesideSong writes; empty when it cannot: the player names no song file it plays
    // (xesam:url is what the player says, and is believed only for an existing regular file
    // whose name holds no control character).
    QString besideSongPath() const;
    // Writes the lyrics shown, with their timings when they have them, into the tags of the song
    // the player plays from a file, asking before it replaces lyrics there.
    void saveIntoTags();
    // The song saveIntoTags writes into; empty when it cannot: the lyrics shown are not those of
    // a song the followed player plays from a file.
    QString tagsSongPath() const;
    // "Time these lyrics…": the timing editor for the lyrics shown, one at a time.
    void openTimingEditor();
    TimingEditor *timingEditor() const;
    // Shows the person's own timings (an LRC file's text) as the synced lyrics of the row
    // shown, followed as the song plays, until another row is shown.
    void showOwnTimings(const QString &lrc);

    // Lays the controls out again for the current size and view.
    void relayout() { applyLayout(); }

    // The window's outer size in twips, frame included, as the layout and the settings know it.
    QSize outerSizeTwips() const;
    void setOuterSizeTwips(QSize twips);

    // Maximised or minimised windows become normal, a normal one maximised.
    void toggleMaximised();

    Qt::SortOrder sortOrder() const;
    int sortColumn() const;

Q_SIGNALS:
    // Image18: copy the player's song into the search window.
    void playerSongRequested();
    // Image3: look for the artist's CDs in the music store.
    void storeSearchRequested();
    // The autoget box changed, by a click or by setAutogetBox.
    void autogetBoxChanged(BoxState state);
    // The desktop line was asked for or taken away, or moved, sized or locked by hand.
    void desktopLineChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The constructor's steps, in the order the controls are created: that order is the tab
    // order and the stacking, the frame and title pictures lying below the body.
    void setUpWindow();
    void buildLyricsBox(const QFont &lyricsFont);
    void buildResultList();
    void buildInfoRows();
    void buildPictureButtons(const QCursor &handCursor);
    void buildShortcuts();

    // A row the engine listed: the first row's lyrics are shown at once, and the list is sorted
    // by relevancy when the option asks for it.
    void onRowAdded(const SearchResult &row);
    void onSourceFinished(int index, const SourceOutcome &outcome);
    void onSearchFinished(const SearchOutcome &outcome);
    void onRowClick(int row);
    // Shows a row as the program's choice, not the person's.
    void selectRow(int row);
    void applyLayout();
    // Hands the synced lyrics shown (the row's, or the person's own timings) to the following,
    // which follows them when the player plays their song.
    void refreshFollowing();
    SearchResult shownRow() const;
    const FoundMatch *shownSyncedMatch() const;
    // The lyrics shown, timed or not.
    const FoundMatch *shownMatch() const;
    void showNote(const QString &note);
    void showContextMenu(const QPoint &at);
    // The artist and song of the row shown, else of the search; empty before any.
    std::pair<QString, QString> shownSong() const;

    SearchEngine &m_engine;
    WindowPrompts &m_prompts;
    LyricsFrame *m_frame = nullptr;
    QLabel *m_heading = nullptr;     // "Artist – Song · Source" of the lyrics shown
    QSplitter *m_splitter = nullptr; // the lyrics box above, the result list below
    QTextEdit *m_Text1 = nullptr;
    ResultList *m_ListView1 = nullptr;
    SourceStateRow *m_sourceStates = nullptr;
    QLabel *m_Label1 = nullptr;
    QLabel *m_progress1 = nullptr;
    QLabel *m_Label13 = nullptr;
    QLabel *m_winamp1 = nullptr;
    QLabel *m_Label2 = nullptr;
    QCheckBox *m_autoget = nullptr;
    ImageButton *m_Image16 = nullptr;
    ImageButton *m_Image17 = nullptr;
    ImageButton *m_Image18 = nullptr;
    ImageButton *m_Image3 = nullptr;
    bool m_splitSet = false; // the split starts as designed, then is the user's
    QList<int> m_split;      // the split kept while the list is hidden
    // "Label (reason)" of each source the search could not reach, by index.
    std::array<QString, kMaxSources> m_failedSources;
    SyncedFollowing *m_following = nullptr;
    std::unique_ptr<DesktopLine> m_desktopLine;
    bool m_choosing = true; // a row shown now is the person's choice
    LyricsFollow *m_follow = nullptr;
    QTimer *m_noteShown = nullptr;
    QString m_note;
    QPointer<TimingEditor> m_timingEditor;
    std::optional<FoundMatch> m_ownTimings;
};

} // namespace melvane

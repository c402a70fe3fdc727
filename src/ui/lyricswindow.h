#pragma once

#include "model/searchoutcome.h"
#include "model/searchresult.h"
#include "model/searchstate.h"
#include "model/siterules.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>
#include <utility>

class QCheckBox;
class QLabel;
class QSplitter;
class QTimer;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace melvane {

class ImageButton;
class LyricsFollow;
class MprisFollower;
class MprisPosition;
class SearchEngine;
class SourceStateRow;
class SyncedFollowing;
class TimingEditor;
class WindowPrompts;

// The window that lists what each source returned and shows the chosen lyrics. Created hidden
// the first time it is needed; hiding never destroys it.
class LyricsWindow final : public QWidget {
    Q_OBJECT
public:
    // lyricsFont and handCursor come from the search window's artist box and stop picture.
    LyricsWindow(SearchEngine &engine, WindowPrompts &prompts, const QFont &lyricsFont,
                 const QCursor &handCursor, QWidget *parent = nullptr);

    static constexpr int kDesignWidthTwips = 9270;
    static constexpr int kDesignHeightTwips = 8685;
    static inline const QString kSaveFilter =
        QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*");
    // A row with synced lyrics may also be saved with them.
    static inline const QString kSyncedSaveFilter =
        QStringLiteral("Text (*.txt)|*.txt|Lyrics with timings (*.lrc)|*.lrc|All files (*.*)|*.*");
    // Alt+Left and Alt+Right move synced lyrics by this much.
    static constexpr qint64 kOffsetStepMs = 500;
    // How long the status says what was just done to the lyrics.
    static constexpr int kNoteShownMs = 3000;

    // Synced lyrics follow the song this follower's player plays. nullptr: no player is
    // followed.
    void setMprisFollower(const MprisFollower *follower);
    const LyricsFollow &follow() const { return *m_follow; }
    const SyncedFollowing &following() const { return *m_following; }
    const MprisPosition *playerPosition() const;

    // Empties the result list, the lyrics box and what it said of the last search; the sources'
    // marks wait for the new search.
    void clearResults();
    // Before any search: the marks say which sources a search would ask.
    void showSourcesReady();
    // What the empty lyrics box says about how the last search ended; empty while it says
    // nothing.
    QString endingState() const;
    void showStatus(const QString &statusText);
    // The "Player" row: the song the player plays, "N/A" with none.
    void showPlayerSong(const QString &song);

    QTreeWidgetItem *appendResultRow(const SearchResult &row);
    int resultRowCount() const;
    void showLyrics(const QString &lyrics);
    void sortByRelevancy();

    // The lyrics as the file and the printer get them: lines ended by CR LF.
    QString lyricsText() const;

    void onRowClick(QTreeWidgetItem *item);
    // Shows a row as the program's choice, not the person's.
    void selectRow(QTreeWidgetItem *item);
    void onColumnClick(int column);
    void saveLyrics();
    void printLyrics();
    // The selected lyrics to the clipboard, or all of them when nothing is selected.
    void copyLyrics();
    // Shows the synced lyrics of the row shown deltaMs earlier (later when negative), and keeps
    // the fix with the row and its cache file.
    void moveLyrics(qint64 deltaMs);
    // Writes the synced lyrics being followed beside the player's file, as "<its name>.lrc".
    void saveBesideSong();
    // Where saveBesideSong writes; empty when it cannot: the player names no song file it plays
    // (xesam:url is what the player says, and is believed only for an existing regular file
    // whose name holds no control character).
    QString besideSongPath() const;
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

    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    int sortColumn() const { return m_sortColumn; }

    // The window's controls under their design names. The window owns them; callers drive them
    // through these pointers but cannot re-seat them.
    struct Controls {
        QLabel *heading = nullptr;     // "Artist – Song · Source" of the lyrics shown
        QSplitter *splitter = nullptr; // the lyrics box above, the result list below
        QTextEdit *Text1 = nullptr;
        QTreeWidget *ListView1 = nullptr;
        QCheckBox *autoget = nullptr;
        QLabel *Label13 = nullptr;
        QLabel *winamp1 = nullptr;
        QLabel *Label1 = nullptr;
        QLabel *progress1 = nullptr;
        QLabel *Label2 = nullptr;
        ImageButton *Image3 = nullptr;
        ImageButton *Image18 = nullptr;
        ImageButton *Image17 = nullptr;
        ImageButton *Image16 = nullptr;
        SourceStateRow *sourceStates = nullptr;

        // The frame and title bar.
        QLabel *Image14 = nullptr;
        ImageButton *Image4 = nullptr;
        ImageButton *Image1 = nullptr;
        ImageButton *Image15 = nullptr;
        ImageButton *Image2 = nullptr;
        QLabel *Image5 = nullptr;
        QLabel *Image6 = nullptr;
        QLabel *Image12 = nullptr;
        QLabel *Image9 = nullptr;
        QLabel *Image7 = nullptr;
        QLabel *Image11 = nullptr;
        QLabel *Image8 = nullptr;
        QLabel *Image10 = nullptr;
        QLabel *Image13 = nullptr;
    };
    const Controls &controls() const { return m_controls; }

Q_SIGNALS:
    // Image18: copy the player's song into the search window.
    void playerSongRequested();
    // Image3: look for the artist's CDs in the music store.
    void storeSearchRequested();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The constructor's steps, in the order the controls are created: that order is the tab
    // order and the stacking, the frame and title pictures lying below the body.
    void setUpWindow();
    void buildFrame();
    void buildTitleBar();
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
    void applyLayout();
    void sortNow();
    // Hands the synced lyrics shown (the row's, or the person's own timings) to the following,
    // which follows them when the player plays their song.
    void refreshFollowing();
    void stopFollowing();
    SearchResult shownRow() const;
    const FoundMatch *shownSyncedMatch() const;
    QByteArray lrcBytes(const FoundMatch &match) const;
    void showNote(const QString &note);
    void showContextMenu(const QPoint &at);
    // The artist and song of the row shown, else of the search; empty before any.
    std::pair<QString, QString> shownSong() const;
    // "Artist - Song.txt", as a file may be named.
    QString suggestedFileName() const;
    // The maximise picture offers what a click would do: maximise, or restore.
    void showMaximiseButton();

    SearchEngine &m_engine;
    WindowPrompts &m_prompts;
    Controls m_controls;
    int m_sortColumn = 1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sorting = false;  // rows are kept sorted as they arrive
    bool m_splitSet = false; // the split starts as designed, then is the user's
    QList<int> m_split;      // the split kept while the list is hidden
    // "Label (reason)" of each source the search could not reach, by index.
    std::array<QString, kMaxSources> m_failedSources;
    SyncedFollowing *m_following = nullptr;
    bool m_choosing = true; // a row shown now is the person's choice
    LyricsFollow *m_follow = nullptr;
    QTimer *m_noteShown = nullptr;
    QString m_note;
    QPointer<TimingEditor> m_timingEditor;
    std::optional<FoundMatch> m_ownTimings;
    Qt::Edges m_resizing; // frame edges being dragged by hand
    QRect m_resizeStart;
    QPoint m_resizeFrom;
};

} // namespace melvane

#pragma once

#include "player/timingsheet.h"
#include "results/lrclibpublish.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace melvane {

class MprisFollower;
class MprisPosition;
struct MprisPlayer;
class WindowPrompts;

// Where and how lyrics are published; not at all when off.
struct PublishSettings {
    QUrl base;
    QString userAgent;
    bool enabled = false;
};

// A window for timing lyrics by hand while the followed player plays the song: Space stamps the
// current line with the player's position and moves on, Backspace takes the last stamp back,
// Alt+Up and Alt+Down move a stamp by kNudgeMs, a click on a stamped line plays the song from
// there when the player can seek, and the line the stamps say is being sung is highlighted as
// the song plays. The timings are saved as an LRC file, handed to the lyrics window, or published
// to LRCLIB, each only when the person asks.
class TimingEditor final : public QWidget {
    Q_OBJECT
public:
    struct Song {
        QString artist;
        QString title;
        QString album;
        int seconds = 0;
    };

    static constexpr qint64 kNudgeMs = 100;
    static inline const QString kLrcFilter =
        QStringLiteral("Lyrics with timings (*.lrc)|*.lrc|All files (*.*)|*.*");

    // lyrics: plain text, or LRC whose stamps are kept. follower: the player whose position
    // stamps; nullptr for none.
    TimingEditor(const QString &lyrics, const Song &song, const MprisFollower *follower,
                 WindowPrompts &prompts, PublishSettings publishing, QWidget *parent = nullptr);
    ~TimingEditor() override;

    // The timing fix for every song: added to the player's position when a line is stamped,
    // as the lyrics window shows lines that much earlier.
    void setOffsetMs(qint64 offsetMs);

    const TimingSheet &sheet() const { return m_sheet; }
    // The song as the fields name it; seconds 0 when the length cannot be read.
    Song song() const;
    // The LRC file the timings make, tags first.
    QByteArray lrcBytes() const;
    bool hasUnsavedChanges() const { return m_changed; }

    // What the keys and a click do.
    void stampCurrentLine();
    void takeBackStamp();
    void nudgeStamp(qint64 deltaMs);
    void playFromLine(int index);

    // Save as an LRC file, through the Save As dialog. False when nothing was written.
    bool saveLrc();
    // Hands the timings to the lyrics window (useRequested).
    void useInWindow();
    // Shows what would be sent, asks, and publishes; does nothing while a publication runs.
    void publish();
    void cancelPublishing();
    const PublishJob *publishJob() const { return m_job; }
    bool isPublishing() const;

    const MprisPosition *playerPosition() const { return m_position; }
    // The line highlighted as being sung, -1 for none.
    int previewLine() const { return m_preview; }
    const QTimer *previewTimer() const { return m_previewTimer; }

    struct Controls {
        QLineEdit *artist = nullptr;
        QLineEdit *title = nullptr;
        QLineEdit *album = nullptr;
        QLineEdit *length = nullptr; // "m:ss"
        QTreeWidget *lines = nullptr;
        QLabel *player = nullptr;
        QLabel *status = nullptr;
        QPushButton *save = nullptr;
        QPushButton *use = nullptr;
        QPushButton *publish = nullptr;
        QProgressBar *progress = nullptr;
        QPushButton *cancel = nullptr;
    };
    const Controls &controls() const { return m_controls; }

Q_SIGNALS:
    // The timings as an LRC file's text, for the lyrics window to show and follow.
    void useRequested(const QString &lrc);
    void publishFinished(const PublishOutcome &outcome);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    void fillLines();
    void showLine(int index);
    void selectCurrent();
    void changed();
    void followPlayer();
    const MprisPlayer *player() const;
    bool playerPlaysSong(const MprisPlayer &player) const;
    void syncPreview();
    void highlight(int line);
    void note(const QString &text);
    void onPublishProgress();
    void onPublished(const PublishOutcome &outcome);
    std::optional<PublishLyrics> lyricsToPublish();

    TimingSheet m_sheet;
    const MprisFollower *m_follower = nullptr;
    WindowPrompts &m_prompts;
    PublishSettings m_publishing;
    Controls m_controls;
    MprisPosition *m_position = nullptr;
    QTimer *m_previewTimer = nullptr;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<PublishJob> m_job;
    QString m_playerKey; // the player and song followed
    qint64 m_offsetMs = 0;
    int m_preview = -1;
    bool m_filling = false;
    bool m_changed = false;
};

} // namespace melvane

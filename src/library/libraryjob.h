#pragma once

#include "library/audiotags.h"
#include "library/musicfolder.h"
#include "library/rememberedanswers.h"
#include "library/tracktable.h"
#include "results/lrclib.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>

class QLockFile;
class QNetworkAccessManager;
class QTimer;

namespace melvane {

struct LibraryCounts {
    int total = 0;
    int done = 0;
    int synced = 0;
    int plain = 0;
    int instrumental = 0;
    int notFound = 0;
    int failed = 0;
    int hadLyrics = 0;
    int noTags = 0;
    int unreadable = 0;
    int notWritten = 0;
    int stopped = 0;
    int unreadableFolders = 0;
    // Of notFound and instrumental, those not asked again: their answer is remembered.
    int remembered = 0;

    void count(TrackOutcome outcome);
};

struct LibraryOptions {
    QString folder;
    // Where the lock that keeps a second run off the same music folder lives: the program's
    // folder. Empty: no lock is taken.
    QString lockFolder;
    QUrl base;
    QString userAgent;
    bool overwrite = false;
    // The lyrics go into the songs' tags rather than into files beside them; a song with a
    // file beside it and no lyrics in its tags gets that file's lyrics, without a request.
    bool embed = false;
    // LRCLIB's answers "no lyrics" and "instrumental" are remembered here and trusted for
    // RememberedAnswers::kDays; empty: nothing is remembered.
    QString rememberFile;
    // Ask for the songs remembered too.
    bool retryMissing = false;
    // The day answers are remembered as of; invalid: today.
    QDate today;
    // LRCLIB queries at once: one, as LRCLIB asks of programs that ask for many songs.
    int jobs = 1;
    int inactivityMs = 15000;
    int retries = 3;
    int backoffBaseMs = 1000;
    int maxWaitMs = 120000;

    static constexpr int kMinJobs = 1;
    // For one's own LRCLIB.
    static constexpr int kMaxJobs = 4;
};

// Lyrics for every music file under a folder: walks it, reads each file's tags, asks LRCLIB for
// the files without lyrics beside them or in their tags, at most options.jobs at once, each
// artist and title once, and writes .lrc or .txt beside the file, or the tags (options.embed).
// Songs LRCLIB lacked or called instrumental lately are not asked again. Ends exactly once with
// finished.
// The folder may change while the job runs: a lyrics file is only ever created where none is
// (unless options.overwrite), and none is written for a song that has gone. One job at a time
// runs on a folder, held by a lock in options.lockFolder.
class LibraryJob final : public QObject {
    Q_OBJECT
public:
    LibraryJob(QNetworkAccessManager &network, LibraryOptions options, QObject *parent = nullptr);
    ~LibraryJob() override;

    // False, with why, when the folder cannot be read or another run works on it; nothing starts
    // then.
    bool start(QString *error);
    // No new file is begun; the requests in flight end and write their files, then finished.
    void stop();
    // Ends every request now; what they would have written is not.
    void abort();

    bool isScanning() const { return m_scanning; }
    bool isStopping() const { return m_stopping; }
    bool isFinished() const { return m_finished; }
    const LibraryOptions &options() const { return m_options; }
    int trackCount() const { return m_tracks.size(); }
    LibraryTrack track(int index) const { return m_tracks.at(index); }
    // The last file, in the walk's order, that failed or was not written for a reason; -1 when
    // none.
    int lastWithReason() const { return m_tracks.lastWithReason(); }
    const LibraryCounts &counts() const { return m_counts; }
    const QStringList &unreadableFolders() const { return m_unreadableFolders; }
    // Why the answers to remember could not be written; empty when they were, or need not be.
    const QString &rememberError() const { return m_rememberError; }
    // LRCLIB queries running (in flight or waiting to ask again).
    int queriesRunning() const { return int(m_lookups.size()); }
    // While LRCLIB has asked for a pause (429 or 5xx), how long until new files are begun again;
    // 0 when there is no pause.
    int pauseRemainingMs() const;
    // The file last begun, for a progress display.
    QString currentPath() const { return m_current; }
    // Seconds since the files began to be asked for.
    double secondsRunning() const;

Q_SIGNALS:
    // The walk and the tags are read: counts().total files.
    void scanned();
    // A file is looked up (its tags read, its lyrics asked for or already known).
    void trackBegun(int index);
    // A file's outcome is known.
    void trackDone(int index);
    void finished();

private:
    struct Lookup;

    void walkSome();
    void readSomeTags();
    void pump();
    void schedulePump();
    void begin(int index);
    void onLookupFinished(const QString &key, const LrclibResult &result);
    void apply(int index, const LrclibResult &result);
    void embed(int index, const FoundMatch &match, const QString &from = {});
    void embedFromSidecar(int index);
    void settle(int index, TrackOutcome outcome, const QString &reason = {});
    void finishIfDone();
    void onWaiting(qint64 ms);

    bool takeLock(QString *error);

    QNetworkAccessManager &m_network;
    LibraryOptions m_options;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<MusicFolderWalk> m_walk;
    TrackTable m_tracks;
    LibraryCounts m_counts;
    QStringList m_unreadableFolders;
    QHash<QString, Lookup *> m_lookups;
    QHash<QString, LrclibResult> m_answers;
    // How many files still wait for an answer, by a hash of their artist and title as asked
    // (TrackTable::Mark::Waits): an answer is kept only while some file may still need it. Two
    // names of one hash only keep an answer a little longer.
    QHash<size_t, int> m_waiting;
    // The lyrics files written for songs that share a name with another of their folder.
    QSet<QString> m_writtenPaths;
    // What is known of the songs being embedded into: only that very file is written.
    QHash<int, FileIdentity> m_identities;
    RememberedAnswers m_remembered;
    QString m_rememberError;
    QTimer *m_pumpTimer = nullptr;
    QTimer *m_pauseTimer = nullptr;
    QElapsedTimer m_clock;
    QString m_current;
    int m_next = 0;
    int m_tagsRead = 0;
    bool m_scanning = false;
    bool m_stopping = false;
    bool m_finished = false;
};

} // namespace melvane

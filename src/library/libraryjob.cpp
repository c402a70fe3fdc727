/*
 * Runs the library job as a chain of stages on one single-shot, zero-interval timer whose timeout
 * is rewired from stage to stage. walkSome gathers the files in turns of at most kSliceMs.
 * readSomeTags settles whatever needs no network and marks the rest Waits, then pump begins those
 * files with at most options.jobs queries at once. Files with the same lowercased, simplified
 * artist and title share one Lookup, and its answer stays in m_answers while m_waiting still
 * counts files for it. Every outcome goes through settle, and finishIfDone ends the run once,
 * saving remembered answers and dropping the lock.
 */
#include "libraryjob.h"

#include "library/embedlyrics.h"
#include "library/sidecar.h"
#include "library/songlyrics.h"
#include "platform/atomicwrite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace melvane {

namespace {

// How long one turn of the walk or of the tag reading may hold the event loop.
constexpr qint64 kSliceMs = 8;
// Files settled without the network in one turn of the pump.
constexpr int kFilesPerTurn = 64;

QString keyOf(const AudioTags &tags)
{
    // The unit separator keeps the two fields apart, so artist "A B" with title "C" and artist "A"
    // with title "B C" give different keys. Case and runs of white space are ignored, so "The
    // Band" and "the band" are asked for once.
    return tags.artist.toLower().simplified() + QChar(0x1f) + tags.title.toLower().simplified();
}

// Something has the name: a file, a link (dangling too), anything.
bool taken(const QString &path)
{
    // QFileInfo::exists follows a link and is false for a dangling one, hence the second test.
    const QFileInfo file(path);
    return file.exists() || file.isSymLink();
}

} // namespace

void LibraryCounts::count(TrackOutcome outcome)
{
    // Indexed by the enum's number, so this order must follow TrackOutcome's; the outcome numbered
    // 0 has no counter and leaves done unchanged.
    int *counters[] = {nullptr,    &synced, &plain,      &instrumental, &notFound, &failed,
                       &hadLyrics, &noTags, &unreadable, &notWritten,   &stopped};
    if (int *counter = counters[int(outcome)]) {
        ++*counter;
        ++done;
    }
}

// One LRCLIB query and the indexes of every file whose artist and title it answers; aborted makes
// those files settle as Stopped instead of getting the result.
struct LibraryJob::Lookup {
    LrclibQuery *query = nullptr;
    QList<int> tracks;
    bool aborted = false;
};

LibraryJob::LibraryJob(QNetworkAccessManager &network, LibraryOptions options, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_options(std::move(options))
    , m_pumpTimer(new QTimer(this))
    , m_pauseTimer(new QTimer(this))
{
    // Out-of-range values are pulled in: 0 gives kMinJobs, 10 gives kMaxJobs.
    m_options.jobs = std::clamp(m_options.jobs, LibraryOptions::kMinJobs, LibraryOptions::kMaxJobs);
    // Each start of the pump timer runs the connected stage once, on a later turn of the event
    // loop, which is how the loop gets control back between slices.
    m_pumpTimer->setSingleShot(true);
    m_pumpTimer->setInterval(0);
    m_pauseTimer->setSingleShot(true);
    // When a server-asked pause runs out, the pump resumes beginning files.
    connect(m_pauseTimer, &QTimer::timeout, this, &LibraryJob::schedulePump);
}

LibraryJob::~LibraryJob()
{
    // Disconnecting first keeps anything a query emits while it is deleted from reaching
    // onLookupFinished or onWaiting.
    for (Lookup *lookup : std::as_const(m_lookups)) {
        lookup->query->disconnect(this);
        delete lookup->query;
        delete lookup;
    }
}

bool LibraryJob::start(QString *error)
{
    const QFileInfo root(m_options.folder);
    // A path that exists but is no folder, or a folder that cannot be listed, gives "cannot read";
    // a missing path gives "there is no folder".
    if (!root.isDir() || !QDir(m_options.folder).isReadable()) {
        if (error) {
            const QString what = root.exists() ? QStringLiteral("cannot read the folder %1")
                                               : QStringLiteral("there is no folder %1");
            *error = what.arg(QDir::toNativeSeparators(m_options.folder));
        }
        return false;
    }
    // Every path the job holds and reports is then under the folder, however it was named.
    m_options.folder = QDir::cleanPath(root.absoluteFilePath());
    // The lock is taken after the path is made absolute, so it is named from the same path however
    // the folder was given.
    if (!takeLock(error))
        return false;
    if (!m_options.rememberFile.isEmpty())
        m_remembered =
            RememberedAnswers(m_options.rememberFile,
                              m_options.today.isValid() ? m_options.today : QDate::currentDate());
    // The walk begins on the next turn of the event loop, not inside start.
    m_walk = std::make_unique<MusicFolderWalk>(m_options.folder);
    m_scanning = true;
    connect(m_pumpTimer, &QTimer::timeout, this, &LibraryJob::walkSome);
    m_pumpTimer->start();
    return true;
}

bool LibraryJob::takeLock(QString *error)
{
    // With no lock folder nothing keeps two runs off one folder.
    if (m_options.lockFolder.isEmpty())
        return true;
    // The same folder reached through a link is the same folder.
    QString folder = QFileInfo(m_options.folder).canonicalFilePath();
    // canonicalFilePath is empty when the path cannot be resolved; the absolute path then names
    // the lock.
    if (folder.isEmpty())
        folder = m_options.folder;
    // The name is "library-", the first 16 hex digits of the SHA-1 of the folder's UTF-8 path,
    // then ".lock": one lock per folder inside options.lockFolder.
    const QString name =
        QStringLiteral("library-") +
        QString::fromLatin1(
            QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16)) +
        QStringLiteral(".lock");
    auto lock = std::make_unique<QLockFile>(QDir(m_options.lockFolder).filePath(name));
    // Held as long as the run lasts; only a run that died leaves a stale one.
    lock->setStaleLockTime(0);
    // A timeout of 0 tries once and never waits for the other run to end.
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return true;
    }
    // LockFailedError means another process holds the lock; any other error concerns the lock
    // folder itself.
    if (error) {
        *error = lock->error() == QLockFile::LockFailedError
                     ? QStringLiteral("another run is working on the folder %1")
                           .arg(QDir::toNativeSeparators(m_options.folder))
                     : QStringLiteral("cannot take the lock for the folder %1 in %2")
                           .arg(QDir::toNativeSeparators(m_options.folder),
                                QDir::toNativeSeparators(m_options.lockFolder));
    }
    return false;
}

void LibraryJob::walkSome()
{
    // A stop during the walk ends scanning here; finishIfDone then settles as Stopped any file
    // still Waiting.
    if (m_stopping) {
        m_scanning = false;
        return finishIfDone();
    }
    QElapsedTimer slice;
    slice.start();
    bool more = true;
    // Steps until the walk reports no more or the slice is spent; files are taken after every
    // step.
    while (more && slice.elapsed() < kSliceMs) {
        more = m_walk->step();
        for (const MusicFile &file : m_walk->takeFiles())
            m_tracks.append(file);
    }
    // step returning false ends only this loop; atEnd decides whether another turn is needed.
    if (!m_walk->atEnd())
        return m_pumpTimer->start();
    // With the walk done, total is fixed, and the tag stage is wired to the same timer and run at
    // once, in this turn.
    m_unreadableFolders = m_walk->unreadableFolders();
    m_counts.unreadableFolders = int(m_unreadableFolders.size());
    m_walk.reset();
    m_counts.total = m_tracks.size();
    m_pumpTimer->disconnect(this);
    connect(m_pumpTimer, &QTimer::timeout, this, &LibraryJob::readSomeTags);
    readSomeTags();
}

void LibraryJob::readSomeTags()
{
    if (m_stopping) {
        m_scanning = false;
        return finishIfDone();
    }
    QElapsedTimer slice;
    slice.start();
    while (m_tagsRead < m_tracks.size() && slice.elapsed() < kSliceMs) {
        const int index = m_tagsRead++;
        // Checks run cheapest first: a bad name, or a sidecar that settles the file, needs no tag
        // read.
        if (!m_tracks.nameIsText(index)) {
            settle(index, TrackOutcome::Unreadable, QStringLiteral("its name is not UTF-8"));
            continue;
        }
        // Lyrics beside the song count, unless they are to go into its tags.
        const bool hasSidecar = m_tracks.hasSidecar(index);
        // Example: Song.mp3 with lyrics beside it and neither overwrite nor embed set settles as
        // HadLyrics, and its tags are never read.
        if (hasSidecar && !m_options.overwrite && !m_options.embed) {
            settle(index, TrackOutcome::HadLyrics);
            continue;
        }
        const std::optional<AudioTags> tags = readAudioTags(m_tracks.path(index));
        if (!tags) {
            settle(index, TrackOutcome::Unreadable, QStringLiteral("its tags cannot be read"));
            continue;
        }
        m_tracks.setTags(index, *tags);
        if (tags->hasLyrics && !m_options.overwrite) {
            settle(index, TrackOutcome::HadLyrics);
            continue;
        }
        // Recorded before the sidecar check, so files embedded from their sidecar are also held to
        // the file whose tags were read.
        if (m_options.embed && tags->identity)
            m_identities.insert(index, *tags->identity);
        // Reached only with embed set, since without it a sidecar already settled the file above.
        // The outcome stays Waiting so pump begins it, and no artist or title is needed.
        if (hasSidecar && !m_options.overwrite) {
            // Embedded as its turn comes, without a request.
            m_tracks.setMarked(index, TrackTable::Mark::FromSidecar, true);
            continue;
        }
        if (tags->artist.isEmpty() || tags->title.isEmpty()) {
            settle(index, TrackOutcome::NoTags);
            continue;
        }
        // A remembered answer settles the file as Instrumental or NotFound with no request;
        // retryMissing skips this so those songs are asked again.
        if (!m_options.retryMissing) {
            if (const auto known = m_remembered.find(*tags)) {
                m_tracks.setRemembered(index, known->date);
                ++m_counts.remembered;
                settle(index, known->answer == RememberedAnswers::Answer::Instrumental
                                  ? TrackOutcome::Instrumental
                                  : TrackOutcome::NotFound);
                continue;
            }
        }
        // Example: three files of one artist and title each add one, so their hash counts 3 and
        // their answer is kept until the third one settles.
        m_tracks.setMarked(index, TrackTable::Mark::Waits, true);
        ++m_waiting[qHash(keyOf(*tags))];
    }
    if (m_tagsRead < m_tracks.size())
        return m_pumpTimer->start();
    // The clock starts here, so secondsRunning counts only the asking, not the scan; pump is
    // called directly to begin files in this turn.
    m_scanning = false;
    m_pumpTimer->disconnect(this);
    connect(m_pumpTimer, &QTimer::timeout, this, &LibraryJob::pump);
    m_clock.start();
    Q_EMIT scanned();
    pump();
}

void LibraryJob::schedulePump()
{
    // During the scan the timer drives walkSome or readSomeTags, and after the end nothing should
    // run, so the pump is scheduled only between the two.
    if (!m_scanning && !m_finished)
        m_pumpTimer->start();
}

void LibraryJob::pump()
{
    if (m_finished || m_scanning)
        return;
    // Files settled without a request, such as those given a kept answer, take no query slot, so
    // without this budget and the slice one turn could run through the whole table.
    int budget = kFilesPerTurn;
    // Tags written from the files beside the songs take a copy of each song.
    QElapsedTimer slice;
    slice.start();
    while (!m_stopping && !m_pauseTimer->isActive() && m_next < m_tracks.size() &&
           m_lookups.size() < m_options.jobs) {
        // Checked before a file is taken, so 64 files are handled per turn and the 65th pass
        // reschedules; returning here skips finishIfDone while files remain.
        if (budget-- == 0 || slice.elapsed() >= kSliceMs)
            return schedulePump();
        const int index = m_next++;
        // Files settled during tag reading are skipped, but they still use up the budget.
        if (m_tracks.outcome(index) == TrackOutcome::Waiting)
            begin(index);
    }
    // The loop also stops when every query slot is taken or a pause runs; onLookupFinished or the
    // pause timer restarts the pump, and finishIfDone returns early while files remain and no stop
    // was asked.
    finishIfDone();
}

void LibraryJob::begin(int index)
{
    m_current = m_tracks.path(index);
    Q_EMIT trackBegun(index);
    if (m_tracks.marked(index, TrackTable::Mark::FromSidecar)) {
        embedFromSidecar(index);
        return;
    }
    // Song.mp3 and Song.flac share one lyrics file: the first one found writes it.
    if (!m_options.embed && m_tracks.sharesName(index) &&
        (m_writtenPaths.contains(sidecar::pathBeside(m_current, QStringLiteral("lrc"))) ||
         m_writtenPaths.contains(sidecar::pathBeside(m_current, QStringLiteral("txt"))))) {
        // Only when files are written beside songs: if another song of this name already got a
        // synced or plain lyrics file in this run, this one settles as HadLyrics without a lookup.
        settle(index, TrackOutcome::HadLyrics);
        return;
    }
    const AudioTags tags = m_tracks.tags(index);
    const QString key = keyOf(tags);
    // A kept answer settles the file at once, with no request.
    if (const auto answer = m_answers.constFind(key); answer != m_answers.constEnd()) {
        // A copy: the last file to need the answer drops it.
        const LrclibResult known = *answer;
        apply(index, known);
        return;
    }
    // A query already running for the key takes the file along, and its result is applied to it
    // when the query finishes.
    if (Lookup *lookup = m_lookups.value(key)) {
        lookup->tracks.append(index);
        return;
    }
    auto *lookup = new Lookup;
    lookup->tracks.append(index);
    LrclibQuery::Request request{m_options.base,      tags.artist,
                                 tags.title,          {tags.album, tags.seconds},
                                 m_options.userAgent, m_options.inactivityMs,
                                 m_options.retries,   m_options.backoffBaseMs,
                                 m_options.maxWaitMs};
    // The query is a child of the job; key is captured by value so the finished handler can still
    // find its Lookup after begin returns.
    lookup->query = new LrclibQuery(m_network, std::move(request), this);
    m_lookups.insert(key, lookup);
    connect(lookup->query, &LrclibQuery::finished, this,
            [this, key](const LrclibResult &result) { onLookupFinished(key, result); });
    connect(lookup->query, &LrclibQuery::waiting, this, &LibraryJob::onWaiting);
}

void LibraryJob::onLookupFinished(const QString &key, const LrclibResult &result)
{
    // Taken out before the files are applied, so a later begin for this key finds the kept answer
    // instead of joining an ended query; a key with no Lookup is ignored.
    Lookup *lookup = m_lookups.take(key);
    if (!lookup)
        return;
    lookup->query->disconnect(this);
    // deleteLater, since this runs inside the query's own finished signal.
    lookup->query->deleteLater();
    if (lookup->aborted) {
        for (int index : std::as_const(lookup->tracks))
            settle(index, TrackOutcome::Stopped);
    } else {
        // Kept whatever its end, a failure included, so later files with the same key get the same
        // outcome without a new request; settle drops it once the last file waiting for the key is
        // done.
        m_answers.insert(key, result);
        for (int index : std::as_const(lookup->tracks))
            apply(index, result);
    }
    delete lookup;
    // A query slot is free again, so the pump may begin the next file.
    schedulePump();
}

void LibraryJob::apply(int index, const LrclibResult &result)
{
    // A failed request is not remembered, so a later run asks again.
    if (result.end == LrclibResult::End::Failed)
        return settle(index, TrackOutcome::Failed, result.failure);
    const AudioTags tags = m_tracks.tags(index);
    const std::optional<FoundMatch> match = sidecar::choose(result, tags);
    if (!match) {
        // Remembered as missing, so later runs skip the song unless retryMissing is set.
        m_remembered.remember(tags, RememberedAnswers::Answer::Missing);
        return settle(index, TrackOutcome::NotFound);
    }
    const Sidecar made = sidecar::make(*match, tags);
    if (made.kind == Sidecar::Kind::Instrumental) {
        m_remembered.remember(tags, RememberedAnswers::Answer::Instrumental);
        return settle(index, TrackOutcome::Instrumental);
    }
    // Found lyrics clear any earlier remembered answer for the song.
    m_remembered.forget(tags);
    if (m_options.embed)
        return embed(index, *match);
    const bool synced = made.kind == Sidecar::Kind::Synced;
    const QString song = m_tracks.path(index);
    const QString path =
        sidecar::pathBeside(song, synced ? QStringLiteral("lrc") : QStringLiteral("txt"));
    const bool shared = m_tracks.sharesName(index);
    if (shared && m_writtenPaths.contains(path))
        return settle(index, TrackOutcome::HadLyrics);
    // The folder was read a while ago: what it holds now counts.
    if (!QFileInfo::exists(song))
        return settle(index, TrackOutcome::NotWritten, QStringLiteral("the song is gone"));
    const QString other =
        sidecar::pathBeside(song, synced ? QStringLiteral("txt") : QStringLiteral("lrc"));
    // Without overwrite, lyrics of the other kind beside the song count as lyrics: a plain file
    // keeps a synced one from being written, and the reverse.
    if (!m_options.overwrite && taken(other))
        return settle(index, TrackOutcome::HadLyrics);
    // CreateNew unless overwrite, so a file that appeared after the checks above comes back as
    // existed and the song settles as HadLyrics.
    const WriteOutcome written = writeFileAtomically(
        path, made.bytes, m_options.overwrite ? WriteMode::Replace : WriteMode::CreateNew);
    if (written.existed)
        return settle(index, TrackOutcome::HadLyrics);
    if (!written.written)
        return settle(index, TrackOutcome::NotWritten, written.error);
    // Only shared names are recorded, since only they are checked against this set.
    if (shared)
        m_writtenPaths.insert(path);
    settle(index, synced ? TrackOutcome::Synced : TrackOutcome::Plain);
}

void LibraryJob::embed(int index, const FoundMatch &match, const QString &from)
{
    // The folder was read a while ago: only the very file whose tags were read is written.
    std::optional<FileIdentity> identity;
    // Files whose tags gave no identity pass none.
    if (const auto known = m_identities.constFind(index); known != m_identities.constEnd())
        identity = *known;
    const EmbedOutcome outcome =
        embedLyrics(m_tracks.path(index), match, m_options.overwrite, identity);
    switch (outcome.end) {
    case EmbedOutcome::End::Embedded:
        m_tracks.setEmbedded(index, from);
        // from is empty for lyrics from LRCLIB and holds the sidecar's path otherwise; the song
        // counts as Synced when the match carried synced lyrics.
        return settle(index, match.synced.isEmpty() ? TrackOutcome::Plain : TrackOutcome::Synced);
    case EmbedOutcome::End::HadLyrics:
        return settle(index, TrackOutcome::HadLyrics);
    case EmbedOutcome::End::ReadOnly:
    case EmbedOutcome::End::Changed:
    case EmbedOutcome::End::Unsupported:
    case EmbedOutcome::End::Failed:
        // Every other end leaves the song unwritten, with the embedder's reason.
        break;
    }
    settle(index, TrackOutcome::NotWritten, outcome.reason);
}

void LibraryJob::embedFromSidecar(int index)
{
    // The sidecar's plain and synced lyrics become the match, and its path is passed on as the
    // source.
    const std::optional<SongLyrics> found = songlyrics::readSidecar(m_tracks.path(index));
    if (!found)
        return settle(index, TrackOutcome::NotWritten,
                      QStringLiteral("the lyrics beside it cannot be read"));
    FoundMatch match;
    match.lyrics = found->plain;
    match.synced = found->synced;
    embed(index, match, found->path);
}

void LibraryJob::settle(int index, TrackOutcome outcome, const QString &reason)
{
    // The marks and the identity are dropped once a file settles, whatever its outcome.
    m_tracks.setOutcome(index, outcome, reason);
    m_tracks.setMarked(index, TrackTable::Mark::FromSidecar, false);
    m_identities.remove(index);
    m_counts.count(outcome);
    // Only files counted in m_waiting give one back; when the count for the key's hash reaches 0
    // the kept answer goes too, and a colliding key only keeps it longer.
    if (m_tracks.marked(index, TrackTable::Mark::Waits)) {
        m_tracks.setMarked(index, TrackTable::Mark::Waits, false);
        const QString key = keyOf(m_tracks.tags(index));
        const auto waiting = m_waiting.find(qHash(key));
        if (waiting != m_waiting.end() && --*waiting <= 0) {
            m_waiting.erase(waiting);
            m_answers.remove(key);
        }
    }
    Q_EMIT trackDone(index);
}

void LibraryJob::onWaiting(qint64 ms)
{
    // sender() is the query asking to wait. While stopping, that query is marked aborted and its
    // abort is queued for a later turn rather than run inside its signal. Otherwise the pause only
    // grows: with 3000 ms left, a 1000 ms wait keeps it and a 5000 ms wait restarts it at 5000; an
    // idle timer reports -1, so any wait starts it.
    if (m_stopping) {
        // Nothing is in flight for a query that waits: it ends now.
        for (Lookup *lookup : std::as_const(m_lookups)) {
            if (lookup->query == sender()) {
                lookup->aborted = true;
                QTimer::singleShot(0, lookup->query, &LrclibQuery::abort);
            }
        }
        return;
    }
    // The server is busy for everyone: no new track is asked for until the wait is over.
    if (m_pauseTimer->remainingTime() < ms)
        m_pauseTimer->start(int(ms));
}

void LibraryJob::stop()
{
    if (m_stopping || m_finished)
        return;
    // Only queries waiting to ask again are aborted; those in flight run on and their files are
    // still written.
    m_stopping = true;
    m_pauseTimer->stop();
    const QList<Lookup *> lookups = m_lookups.values();
    for (Lookup *lookup : lookups) {
        if (lookup->query->isWaiting()) {
            lookup->aborted = true;
            lookup->query->abort();
        }
    }
    // During the scan, the next turn of walkSome or readSomeTags sees m_stopping and ends.
    if (m_scanning)
        return; // the walk or the tag reading ends at its next turn
    finishIfDone();
}

void LibraryJob::abort()
{
    // Unlike stop, this still acts after a stop, cutting short the requests stop let run.
    if (m_finished)
        return;
    m_stopping = true;
    m_pauseTimer->stop();
    // A copy is walked, so onLookupFinished changing m_lookups while a query aborts cannot disturb
    // the loop.
    const QList<Lookup *> lookups = m_lookups.values();
    for (Lookup *lookup : lookups) {
        lookup->aborted = true;
        lookup->query->abort();
    }
    if (!m_scanning)
        finishIfDone();
}

void LibraryJob::finishIfDone()
{
    // Even while stopping, the run waits until every lookup has reported.
    if (m_finished || m_scanning || !m_lookups.isEmpty())
        return;
    // Without a stop every file must have been begun; with one, the files never begun are settled
    // below as Stopped.
    if (!m_stopping && m_next < m_tracks.size())
        return;
    for (int index = 0; index < m_tracks.size(); ++index) {
        if (m_tracks.outcome(index) == TrackOutcome::Waiting)
            settle(index, TrackOutcome::Stopped);
    }
    // A failed save does not fail the run; its reason stays in rememberError.
    if (m_remembered.isChanged()) {
        const WriteOutcome written = m_remembered.save();
        if (!written.written)
            m_rememberError = written.error;
    }
    m_finished = true;
    m_pumpTimer->stop();
    m_pauseTimer->stop();
    m_current.clear();
    // The lock is released before finished is emitted, so another run may take the folder from
    // then on.
    m_lock.reset();
    Q_EMIT finished();
}

int LibraryJob::pauseRemainingMs() const
{
    // Clamped at 0 should remainingTime report less.
    return m_pauseTimer->isActive() ? std::max(0, m_pauseTimer->remainingTime()) : 0;
}

double LibraryJob::secondsRunning() const
{
    // Zero until the tags are read; 2500 ms of asking gives 2.5.
    return m_clock.isValid() ? double(m_clock.elapsed()) / 1000.0 : 0.0;
}

} // namespace melvane

// Compiled here rather than with every other class's meta-object: it reads and writes tags, and
// what never opens a song is linked without TagLib.
#include "moc_libraryjob.cpp"

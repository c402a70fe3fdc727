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
    return tags.artist.toLower().simplified() + QChar(0x1f) + tags.title.toLower().simplified();
}

// Something has the name: a file, a link (dangling too), anything.
bool taken(const QString &path)
{
    const QFileInfo file(path);
    return file.exists() || file.isSymLink();
}

} // namespace

void LibraryCounts::count(TrackOutcome outcome)
{
    int *counters[] = {nullptr,    &synced, &plain,      &instrumental, &notFound, &failed,
                       &hadLyrics, &noTags, &unreadable, &notWritten,   &stopped};
    if (int *counter = counters[int(outcome)]) {
        ++*counter;
        ++done;
    }
}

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
    m_options.jobs = std::clamp(m_options.jobs, LibraryOptions::kMinJobs, LibraryOptions::kMaxJobs);
    m_pumpTimer->setSingleShot(true);
    m_pumpTimer->setInterval(0);
    m_pauseTimer->setSingleShot(true);
    connect(m_pauseTimer, &QTimer::timeout, this, &LibraryJob::schedulePump);
}

LibraryJob::~LibraryJob()
{
    for (Lookup *lookup : std::as_const(m_lookups)) {
        lookup->query->disconnect(this);
        delete lookup->query;
        delete lookup;
    }
}

bool LibraryJob::start(QString *error)
{
    const QFileInfo root(m_options.folder);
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
    if (!takeLock(error))
        return false;
    if (!m_options.rememberFile.isEmpty())
        m_remembered =
            RememberedAnswers(m_options.rememberFile,
                              m_options.today.isValid() ? m_options.today : QDate::currentDate());
    m_walk = std::make_unique<MusicFolderWalk>(m_options.folder);
    m_scanning = true;
    connect(m_pumpTimer, &QTimer::timeout, this, &LibraryJob::walkSome);
    m_pumpTimer->start();
    return true;
}

bool LibraryJob::takeLock(QString *error)
{
    if (m_options.lockFolder.isEmpty())
        return true;
    // The same folder reached through a link is the same folder.
    QString folder = QFileInfo(m_options.folder).canonicalFilePath();
    if (folder.isEmpty())
        folder = m_options.folder;
    const QString name =
        QStringLiteral("library-") +
        QString::fromLatin1(
            QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16)) +
        QStringLiteral(".lock");
    auto lock = std::make_unique<QLockFile>(QDir(m_options.lockFolder).filePath(name));
    // Held as long as the run lasts; only a run that died leaves a stale one.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return true;
    }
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
    if (m_stopping) {
        m_scanning = false;
        return finishIfDone();
    }
    QElapsedTimer slice;
    slice.start();
    while (m_walk->step() && slice.elapsed() < kSliceMs) {
    }
    if (!m_walk->atEnd())
        return m_pumpTimer->start();
    m_unreadableFolders = m_walk->unreadableFolders();
    m_counts.unreadableFolders = int(m_unreadableFolders.size());
    m_tracks.reserve(m_walk->files().size());
    for (const MusicFile &file : m_walk->files()) {
        LibraryTrack track;
        track.path = file.path;
        track.hasSidecar = file.hasSidecar;
        track.nameIsText = file.nameIsText;
        m_tracks.append(std::move(track));
    }
    m_walk.reset();
    m_counts.total = int(m_tracks.size());
    m_keys.resize(m_tracks.size());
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
        LibraryTrack &track = m_tracks[index];
        if (!track.nameIsText) {
            settle(index, TrackOutcome::Unreadable, QStringLiteral("its name is not UTF-8"));
            continue;
        }
        // Lyrics beside the song count, unless they are to go into its tags.
        if (track.hasSidecar && !m_options.overwrite && !m_options.embed) {
            settle(index, TrackOutcome::HadLyrics);
            continue;
        }
        const std::optional<AudioTags> tags = readAudioTags(track.path);
        if (!tags) {
            settle(index, TrackOutcome::Unreadable, QStringLiteral("its tags cannot be read"));
            continue;
        }
        track.tags = *tags;
        if (tags->hasLyrics && !m_options.overwrite) {
            settle(index, TrackOutcome::HadLyrics);
            continue;
        }
        if (track.hasSidecar && !m_options.overwrite) {
            m_fromSidecar.insert(index); // embedded as its turn comes, without a request
            continue;
        }
        if (tags->artist.isEmpty() || tags->title.isEmpty()) {
            settle(index, TrackOutcome::NoTags);
            continue;
        }
        if (!m_options.retryMissing) {
            if (const auto known = m_remembered.find(*tags)) {
                track.remembered = known->date;
                ++m_counts.remembered;
                settle(index, known->answer == RememberedAnswers::Answer::Instrumental
                                  ? TrackOutcome::Instrumental
                                  : TrackOutcome::NotFound);
                continue;
            }
        }
        m_keys[index] = keyOf(*tags);
        ++m_keyUses[m_keys[index]];
    }
    if (m_tagsRead < m_tracks.size())
        return m_pumpTimer->start();
    m_scanning = false;
    m_pumpTimer->disconnect(this);
    connect(m_pumpTimer, &QTimer::timeout, this, &LibraryJob::pump);
    m_clock.start();
    Q_EMIT scanned();
    pump();
}

void LibraryJob::schedulePump()
{
    if (!m_scanning && !m_finished)
        m_pumpTimer->start();
}

void LibraryJob::pump()
{
    if (m_finished || m_scanning)
        return;
    int budget = kFilesPerTurn;
    // Tags written from the files beside the songs take a copy of each song.
    QElapsedTimer slice;
    slice.start();
    while (!m_stopping && !m_pauseTimer->isActive() && m_next < m_tracks.size() &&
           m_lookups.size() < m_options.jobs) {
        if (budget-- == 0 || slice.elapsed() >= kSliceMs)
            return schedulePump();
        const int index = m_next++;
        if (m_tracks[index].outcome == TrackOutcome::Waiting)
            begin(index);
    }
    finishIfDone();
}

void LibraryJob::begin(int index)
{
    const LibraryTrack &track = m_tracks[index];
    m_current = track.path;
    Q_EMIT trackBegun(index);
    if (m_fromSidecar.remove(index)) {
        embedFromSidecar(index);
        return;
    }
    // Song.mp3 and Song.flac share one lyrics file: the first one found writes it.
    if (!m_options.embed &&
        (m_writtenPaths.contains(sidecar::pathBeside(track.path, QStringLiteral("lrc"))) ||
         m_writtenPaths.contains(sidecar::pathBeside(track.path, QStringLiteral("txt"))))) {
        settle(index, TrackOutcome::HadLyrics);
        return;
    }
    const QString &key = m_keys[index];
    if (const auto answer = m_answers.constFind(key); answer != m_answers.constEnd()) {
        // A copy: the last file to need the answer drops it.
        const LrclibResult known = *answer;
        apply(index, known);
        return;
    }
    if (Lookup *lookup = m_lookups.value(key)) {
        lookup->tracks.append(index);
        return;
    }
    auto *lookup = new Lookup;
    lookup->tracks.append(index);
    LrclibQuery::Request request{m_options.base,      track.tags.artist,
                                 track.tags.title,    {track.tags.album, track.tags.seconds},
                                 m_options.userAgent, m_options.inactivityMs,
                                 m_options.retries,   m_options.backoffBaseMs,
                                 m_options.maxWaitMs};
    lookup->query = new LrclibQuery(m_network, std::move(request), this);
    m_lookups.insert(key, lookup);
    connect(lookup->query, &LrclibQuery::finished, this,
            [this, key](const LrclibResult &result) { onLookupFinished(key, result); });
    connect(lookup->query, &LrclibQuery::waiting, this, &LibraryJob::onWaiting);
}

void LibraryJob::onLookupFinished(const QString &key, const LrclibResult &result)
{
    Lookup *lookup = m_lookups.take(key);
    if (!lookup)
        return;
    lookup->query->disconnect(this);
    lookup->query->deleteLater();
    if (lookup->aborted) {
        for (int index : std::as_const(lookup->tracks))
            settle(index, TrackOutcome::Stopped);
    } else {
        m_answers.insert(key, result);
        for (int index : std::as_const(lookup->tracks))
            apply(index, result);
    }
    delete lookup;
    schedulePump();
}

void LibraryJob::apply(int index, const LrclibResult &result)
{
    LibraryTrack &track = m_tracks[index];
    if (result.end == LrclibResult::End::Failed)
        return settle(index, TrackOutcome::Failed, result.failure);
    const std::optional<FoundMatch> match = sidecar::choose(result, track.tags);
    if (!match) {
        m_remembered.remember(track.tags, RememberedAnswers::Answer::Missing);
        return settle(index, TrackOutcome::NotFound);
    }
    const Sidecar made = sidecar::make(*match, track.tags);
    if (made.kind == Sidecar::Kind::Instrumental) {
        m_remembered.remember(track.tags, RememberedAnswers::Answer::Instrumental);
        return settle(index, TrackOutcome::Instrumental);
    }
    m_remembered.forget(track.tags);
    if (m_options.embed)
        return embed(index, *match);
    const bool synced = made.kind == Sidecar::Kind::Synced;
    const QString path =
        sidecar::pathBeside(track.path, synced ? QStringLiteral("lrc") : QStringLiteral("txt"));
    if (m_writtenPaths.contains(path))
        return settle(index, TrackOutcome::HadLyrics);
    // The folder was read a while ago: what it holds now counts.
    if (!QFileInfo::exists(track.path))
        return settle(index, TrackOutcome::NotWritten, QStringLiteral("the song is gone"));
    const QString other =
        sidecar::pathBeside(track.path, synced ? QStringLiteral("txt") : QStringLiteral("lrc"));
    if (!m_options.overwrite && taken(other))
        return settle(index, TrackOutcome::HadLyrics);
    const WriteOutcome written = writeFileAtomically(
        path, made.bytes, m_options.overwrite ? WriteMode::Replace : WriteMode::CreateNew);
    if (written.existed)
        return settle(index, TrackOutcome::HadLyrics);
    if (!written.written)
        return settle(index, TrackOutcome::NotWritten, written.error);
    m_writtenPaths.insert(path);
    track.written = path;
    settle(index, synced ? TrackOutcome::Synced : TrackOutcome::Plain);
}

void LibraryJob::embed(int index, const FoundMatch &match, const QString &from)
{
    LibraryTrack &track = m_tracks[index];
    // The folder was read a while ago: only the very file whose tags were read is written.
    const EmbedOutcome outcome =
        embedLyrics(track.path, match, m_options.overwrite, track.tags.identity);
    switch (outcome.end) {
    case EmbedOutcome::End::Embedded:
        track.embedded = true;
        track.embeddedFrom = from;
        return settle(index, match.synced.isEmpty() ? TrackOutcome::Plain : TrackOutcome::Synced);
    case EmbedOutcome::End::HadLyrics:
        return settle(index, TrackOutcome::HadLyrics);
    case EmbedOutcome::End::ReadOnly:
    case EmbedOutcome::End::Changed:
    case EmbedOutcome::End::Unsupported:
    case EmbedOutcome::End::Failed:
        break;
    }
    settle(index, TrackOutcome::NotWritten, outcome.reason);
}

void LibraryJob::embedFromSidecar(int index)
{
    const std::optional<SongLyrics> found = songlyrics::readSidecar(m_tracks[index].path);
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
    LibraryTrack &track = m_tracks[index];
    track.outcome = outcome;
    track.reason = reason;
    m_counts.count(outcome);
    if (index < m_keys.size() && !m_keys[index].isEmpty()) {
        const QString key = std::exchange(m_keys[index], QString());
        if (--m_keyUses[key] <= 0) {
            m_keyUses.remove(key);
            m_answers.remove(key);
        }
    }
    Q_EMIT trackDone(index);
}

void LibraryJob::onWaiting(qint64 ms)
{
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
    m_stopping = true;
    m_pauseTimer->stop();
    const QList<Lookup *> lookups = m_lookups.values();
    for (Lookup *lookup : lookups) {
        if (lookup->query->isWaiting()) {
            lookup->aborted = true;
            lookup->query->abort();
        }
    }
    if (m_scanning)
        return; // the walk or the tag reading ends at its next turn
    finishIfDone();
}

void LibraryJob::abort()
{
    if (m_finished)
        return;
    m_stopping = true;
    m_pauseTimer->stop();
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
    if (m_finished || m_scanning || !m_lookups.isEmpty())
        return;
    if (!m_stopping && m_next < m_tracks.size())
        return;
    for (int index = 0; index < m_tracks.size(); ++index) {
        if (m_tracks[index].outcome == TrackOutcome::Waiting)
            settle(index, TrackOutcome::Stopped);
    }
    if (m_remembered.isChanged()) {
        const WriteOutcome written = m_remembered.save();
        if (!written.written)
            m_rememberError = written.error;
    }
    m_finished = true;
    m_pumpTimer->stop();
    m_pauseTimer->stop();
    m_current.clear();
    m_lock.reset();
    Q_EMIT finished();
}

int LibraryJob::pauseRemainingMs() const
{
    return m_pauseTimer->isActive() ? std::max(0, m_pauseTimer->remainingTime()) : 0;
}

double LibraryJob::secondsRunning() const
{
    return m_clock.isValid() ? double(m_clock.elapsed()) / 1000.0 : 0.0;
}

} // namespace melvane

// Compiled here rather than with every other class's meta-object: it reads and writes tags, and
// what never opens a song is linked without TagLib.
#include "moc_libraryjob.cpp"

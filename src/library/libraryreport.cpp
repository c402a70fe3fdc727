/*
 * Turns a LibraryJob's state into text for people and for programs: a progress line with rate and
 * time left, a one-sentence summary, and a JSON report. The JSON is rendered by QJsonDocument with
 * a marker where the files belong. It is then passed to the caller's callback in pieces, one file
 * object at a time, so the file objects are never all held in one QJsonArray. Paths in the report
 * are relative to the job's folder.
 */
#include "libraryreport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace melvane::libraryreport {

namespace {

// Files that got no lyrics file for a reason of their own, not for LRCLIB's.
int skipped(const LibraryCounts &counts)
{
    // Shown as "skipped" in the progress line.
    return counts.hadLyrics + counts.noTags;
}

// Every kind of failure, LRCLIB's, reading or writing, shown as one number in the progress line.
int failedFiles(const LibraryCounts &counts)
{
    return counts.failed + counts.unreadable + counts.notWritten;
}

// Example: 3725 seconds gives 1:02:05 and 125 gives 2:05; below an hour, minutes are not
// zero-padded.
QString duration(qint64 seconds)
{
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString outcomeName(TrackOutcome outcome)
{
    switch (outcome) {
    case TrackOutcome::Waiting:
        return QStringLiteral("waiting");
    case TrackOutcome::Synced:
        return QStringLiteral("synced");
    case TrackOutcome::Plain:
        return QStringLiteral("plain");
    case TrackOutcome::Instrumental:
        return QStringLiteral("instrumental");
    case TrackOutcome::NotFound:
        return QStringLiteral("not-found");
    case TrackOutcome::Failed:
        return QStringLiteral("failed");
    case TrackOutcome::HadLyrics:
        return QStringLiteral("had-lyrics");
    case TrackOutcome::NoTags:
        return QStringLiteral("no-tags");
    case TrackOutcome::Unreadable:
        return QStringLiteral("unreadable");
    case TrackOutcome::NotWritten:
        return QStringLiteral("not-written");
    case TrackOutcome::Stopped:
        return QStringLiteral("stopped");
    }
    // Reached only by a value outside the listed ones; the report then shows an empty outcome.
    return {};
}

QString progressLine(const LibraryCounts &counts, double rate)
{
    QString line = QStringLiteral("%1/%2  synced %3  plain %4  instrumental %5  not found %6  "
                                  "failed %7  skipped %8")
                       .arg(counts.done)
                       .arg(counts.total)
                       .arg(counts.synced)
                       .arg(counts.plain)
                       .arg(counts.instrumental)
                       .arg(counts.notFound)
                       .arg(failedFiles(counts))
                       .arg(skipped(counts));
    // Rate and time left appear only with a positive rate, which also keeps the division below off
    // zero.
    if (rate > 0) {
        line += QStringLiteral("  %1/s").arg(rate, 0, 'f', 1);
        // Example: total 500, done 200, rate 2.5 files a second: 300 / 2.5 = 120 seconds, shown as
        // 2:00 left.
        const qint64 left = std::llround((counts.total - counts.done) / rate);
        line += QStringLiteral("  %1 left").arg(duration(left));
    }
    return line;
}

QString summaryLine(const LibraryCounts &counts, bool stopped)
{
    const QString files = counts.total == 1 ? QStringLiteral("file") : QStringLiteral("files");
    // done includes stopped files, so they are taken out: 10 done with 4 of them stopped gives
    // "Stopped after 6 of 10 files".
    QString line = stopped ? QStringLiteral("Stopped after %1 of %2 %3: ")
                                 .arg(counts.done - counts.stopped)
                                 .arg(counts.total)
                                 .arg(files)
                           : QStringLiteral("%1 %2: ").arg(counts.total).arg(files);
    line += QStringLiteral("%1 synced, %2 plain, %3 instrumental, %4 not found, %5 failed, "
                           "%6 already had lyrics, %7 without artist or title, %8 unreadable, "
                           "%9 not written")
                .arg(counts.synced)
                .arg(counts.plain)
                .arg(counts.instrumental)
                .arg(counts.notFound)
                .arg(counts.failed)
                .arg(counts.hadLyrics)
                .arg(counts.noTags)
                .arg(counts.unreadable)
                .arg(counts.notWritten);
    // These files are already among instrumental or notFound; this clause only says why they were
    // not asked.
    if (counts.remembered > 0)
        line += QStringLiteral("; %1 not asked again, as LRCLIB lacked them or called them "
                               "instrumental lately")
                    .arg(counts.remembered);
    // No clause at all when every folder could be read.
    if (counts.unreadableFolders == 1)
        line += QStringLiteral("; 1 folder could not be read");
    else if (counts.unreadableFolders > 1)
        line += QStringLiteral("; %1 folders could not be read").arg(counts.unreadableFolders);
    return line;
}

namespace {

QJsonObject fileObject(const QDir &root, const LibraryTrack &track)
{
    // The path is relative to the job's folder, and so are the other paths below.
    QJsonObject file{{QStringLiteral("path"), root.relativeFilePath(track.path)},
                     {QStringLiteral("outcome"), outcomeName(track.outcome)}};
    // Tags appear only when artist or title is known; album and seconds then come along even when
    // empty or 0.
    if (!track.tags.artist.isEmpty() || !track.tags.title.isEmpty()) {
        file.insert(QStringLiteral("artist"), track.tags.artist);
        file.insert(QStringLiteral("title"), track.tags.title);
        file.insert(QStringLiteral("album"), track.tags.album);
        file.insert(QStringLiteral("seconds"), track.tags.seconds);
    }
    if (!track.written.isEmpty())
        file.insert(QStringLiteral("lyricsFile"), root.relativeFilePath(track.written));
    if (track.embedded)
        file.insert(QStringLiteral("embedded"), true);
    if (!track.embeddedFrom.isEmpty())
        file.insert(QStringLiteral("embeddedFrom"), root.relativeFilePath(track.embeddedFrom));
    if (track.remembered.isValid())
        file.insert(QStringLiteral("remembered"),
                    track.remembered.toString(QStringLiteral("yyyy-MM-dd")));
    if (!track.reason.isEmpty())
        file.insert(QStringLiteral("reason"), track.reason);
    return file;
}

// A JSON value of the document's files array, as QJsonDocument indents it there.
QByteArray indentedAsAFile(const QJsonObject &file)
{
    // QJsonDocument indents four spaces a level and ends with a newline; the object sits two
    // levels deep, in the document's files array, so each of its lines gets eight spaces.
    QByteArray text = QJsonDocument(file).toJson(QJsonDocument::Indented);
    text.chop(1); // the last newline
    text.replace('\n', "\n        ");
    return "        " + text;
}

// Stands for the files in the document until they are written one by one.
constexpr QLatin1String kFilesMark("\x01files\x01");

} // namespace

void json(const LibraryJob &job, const std::function<void(const QByteArray &)> &write)
{
    const QDir root(job.options().folder);
    QJsonArray files;
    // With no files the array stays empty, no marker is found below, and the text is written
    // whole.
    if (job.trackCount() > 0)
        files.append(QJsonValue(kFilesMark));
    const LibraryCounts &c = job.counts();
    const QJsonObject counts{{QStringLiteral("total"), c.total},
                             {QStringLiteral("synced"), c.synced},
                             {QStringLiteral("plain"), c.plain},
                             {QStringLiteral("instrumental"), c.instrumental},
                             {QStringLiteral("notFound"), c.notFound},
                             {QStringLiteral("failed"), c.failed},
                             {QStringLiteral("hadLyrics"), c.hadLyrics},
                             {QStringLiteral("noTags"), c.noTags},
                             {QStringLiteral("unreadable"), c.unreadable},
                             {QStringLiteral("notWritten"), c.notWritten},
                             {QStringLiteral("stopped"), c.stopped},
                             {QStringLiteral("remembered"), c.remembered}};
    QJsonArray folders;
    for (const QString &folder : job.unreadableFolders())
        folders.append(root.relativeFilePath(folder));
    // stopped reports isStopping, which is true after stop or abort.
    const QJsonObject document{{QStringLiteral("folder"), root.absolutePath()},
                               {QStringLiteral("stopped"), job.isStopping()},
                               {QStringLiteral("embed"), job.options().embed},
                               {QStringLiteral("counts"), counts},
                               {QStringLiteral("unreadableFolders"), folders},
                               {QStringLiteral("files"), files}};
    const QByteArray text = QJsonDocument(document).toJson(QJsonDocument::Indented);
    // Rendering the marker through QJsonDocument escapes it as the document does; dropping the
    // brackets leaves just the quoted string, indented like an array element.
    const QByteArray mark = "        " + QJsonDocument(QJsonArray{QJsonValue(kFilesMark)})
                                             .toJson(QJsonDocument::Compact)
                                             .mid(1)
                                             .chopped(1);
    const qsizetype at = text.indexOf(mark);
    if (at < 0)
        return write(text);
    write(text.first(at));
    // Each file object takes the marker's place in turn; all but the last get a comma, and the
    // newline before the closing bracket comes with the rest of the text.
    for (int index = 0; index < job.trackCount(); ++index) {
        QByteArray file = indentedAsAFile(fileObject(root, job.track(index)));
        if (index + 1 < job.trackCount())
            file += ",\n";
        write(file);
    }
    write(text.sliced(at + mark.size()));
}

} // namespace melvane::libraryreport

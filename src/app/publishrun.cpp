/*
 * Turns an LRC file into a publish request for LRCLIB and runs that request from the console.
 * publishRequest checks the file step by step, refuses at the first problem with a reason in
 * error, and builds the request from LRCLIB's row of the source table. PublishConsoleRun owns the
 * network manager, the job and a redraw timer. start launches the job and, on a terminal, redraws
 * a one-line status until the job finishes. onFinished then clears that line, reports the outcome
 * and emits finished with the exit code.
 */
#include "publishrun.h"

#include "model/siterules.h"
#include "model/sourcetable.h"
#include "platform/reporttext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QStringDecoder>
#include <QTimer>

namespace melvane {

namespace {

// Often enough to look alive, seldom enough to cost nothing.
constexpr int kRedrawMs = 250;
// Lyrics of a song are a few KiB; a larger file is not an LRC file.
constexpr qint64 kMaxLrcBytes = 1024 * 1024;

// The text is passed through escapedForReport before it is converted to the locale's 8-bit
// encoding for the terminal.
QByteArray forTerminal(const QString &text)
{
    return escapedForReport(text).toLocal8Bit();
}

} // namespace

std::optional<PublishJob::Request> publishRequest(const DeploymentConfig &config,
                                                  const QString &path, QString *error)
{
    // error is written only when the caller passed one; the result is always empty.
    auto refuse = [error](const QString &why) -> std::optional<PublishJob::Request> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(QStringLiteral("%1: no such file").arg(shown));
    // A pipe or a device would be read for ever.
    if (!info.isFile())
        return refuse(QStringLiteral("%1 is not a file").arg(shown));
    // The size is checked before the file is opened, so a 2 MiB file is refused without a single
    // byte read.
    if (info.size() > kMaxLrcBytes)
        return refuse(QStringLiteral("%1 is over 1 MiB: not an LRC file").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("cannot read %1: %2").arg(shown, file.errorString()));
    // Capping the read at one byte over the limit bounds it even if the file grew after size() was
    // taken.
    const QByteArray bytes = file.read(kMaxLrcBytes + 1);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // Lyrics in another encoding would go out garbled for everyone.
    if (utf8.hasError())
        return refuse(QStringLiteral("%1 is not UTF-8 text").arg(shown));
    QString why;
    std::optional<PublishLyrics> lyrics = lrclibpublish::fromLrc(text, &why);
    if (!lyrics)
        return refuse(shown + u' ' + why);
    // This check comes after the file checks, so a broken file is still reported when LRCLIB is
    // off.
    if (!config.lrclibEnabled)
        return refuse(QStringLiteral("LRCLIB is turned off in melvane.conf"));
    const SourceTable table(config);
    // The base address and User-Agent come from LRCLIB's row of the source table built from the
    // config.
    const SourceRow &row = table.row(kLrclibSource);
    PublishJob::Request request;
    request.base = row.apiBase;
    request.userAgent = row.apiUserAgent;
    request.lyrics = std::move(*lyrics);
    return request;
}

PublishConsoleRun::PublishConsoleRun(PublishJob::Request request, bool terminal, std::FILE *err,
                                     QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_job(new PublishJob(*m_network, std::move(request), this))
    , m_redraw(new QTimer(this))
    , m_terminal(terminal)
    , m_err(err)
{
    m_redraw->setInterval(kRedrawMs);
    connect(m_redraw, &QTimer::timeout, this, &PublishConsoleRun::drawProgress);
    connect(m_job, &PublishJob::finished, this, &PublishConsoleRun::onFinished);
}

PublishConsoleRun::~PublishConsoleRun() = default;

void PublishConsoleRun::start()
{
    const PublishLyrics &lyrics = m_job->request().lyrics;
    // This warning is written before the job starts, whether or not a terminal is attached.
    if (lyrics.isInstrumental()) {
        std::fprintf(
            m_err,
            "melvane: the file has no lyrics: LRCLIB will mark %s as an "
            "instrumental\n",
            forTerminal(lyrics.artistName + QStringLiteral(" - ") + lyrics.trackName).constData());
        std::fflush(m_err);
    }
    m_job->start();
    // Without a terminal there is no progress line and no timer; only the outcome is told.
    if (m_terminal) {
        drawProgress();
        m_redraw->start();
    }
}

void PublishConsoleRun::interrupt()
{
    m_job->abort();
}

void PublishConsoleRun::drawProgress()
{
    QString line;
    switch (m_job->phase()) {
    case PublishJob::Phase::Idle:
    case PublishJob::Phase::Asking:
        line = QStringLiteral("asking LRCLIB for a challenge...");
        break;
    case PublishJob::Phase::Solving:
        // For example, 2,340,000 tries shows as "2.3 million tries".
        line = QStringLiteral("solving LRCLIB's challenge: %1 million tries")
                   .arg(double(m_job->tried()) / 1e6, 0, 'f', 1);
        break;
    case PublishJob::Phase::Sending:
        line = QStringLiteral("sending the lyrics...");
        break;
    // Done draws nothing and leaves the last line for onFinished to clear.
    case PublishJob::Phase::Done:
        return;
    }
    // Carriage return, the line, then clear what a longer line left.
    std::fprintf(m_err, "\r%s\x1b[K", line.toLocal8Bit().constData());
    std::fflush(m_err);
    m_lineShown = true;
}

void PublishConsoleRun::clearProgress()
{
    // The erase is written only after a line was drawn, so output that is not a terminal gets no
    // escape codes.
    if (!m_lineShown)
        return;
    std::fputs("\r\x1b[K", m_err);
    m_lineShown = false;
}

void PublishConsoleRun::onFinished(const PublishOutcome &outcome)
{
    // The timer is stopped first, so no redraw can put a line back after it is cleared.
    m_redraw->stop();
    clearProgress();
    int code = 0;
    switch (outcome.end) {
    case PublishOutcome::End::Published:
        if (m_terminal) {
            const PublishLyrics &lyrics = m_job->request().lyrics;
            std::fprintf(m_err, "published to LRCLIB: %s\n",
                         forTerminal(lyrics.artistName + QStringLiteral(" - ") + lyrics.trackName)
                             .constData());
        }
        break;
    case PublishOutcome::End::Stopped:
        code = kExitStopped;
        // lyricsSent tells an interruption after the upload apart from one before it.
        std::fputs(outcome.lyricsSent
                       ? "melvane: stopped before LRCLIB answered; it may have taken the lyrics\n"
                       : "melvane: stopped; nothing was published\n",
                   m_err);
        break;
    case PublishOutcome::End::Refused:
    case PublishOutcome::End::Failed:
        code = kExitNotPublished;
        std::fprintf(m_err, "melvane: %s\n", forTerminal(outcome.message).constData());
        break;
    }
    std::fflush(m_err);
    // The code is 0 when published, kExitStopped (130) when stopped, and kExitNotPublished (3)
    // when refused or failed.
    Q_EMIT finished(code);
}

} // namespace melvane

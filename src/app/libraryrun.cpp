/*
 * Builds a library job's options from the deployment config and the settings, then drives that job
 * from the console. LibraryConsoleRun starts it, redraws one progress line on standard error every
 * kRedrawMs while on a terminal, and prints failing tracks as they end. When the job finishes, it
 * writes the summary or the JSON report to standard output and emits the exit code. A first
 * interrupt stops the job and a second aborts it.
 */
#include "libraryrun.h"

#include "library/libraryreport.h"
#include "model/settingsfile.h"
#include "model/settingsrecord.h"
#include "model/siterules.h"
#include "model/sourcetable.h"
#include "platform/reporttext.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QTimer>

namespace melvane {

namespace {

// Often enough to look alive, seldom enough to cost nothing.
constexpr int kRedrawMs = 250;

const QString kRememberedAnswersFile = QStringLiteral("lrclib-remembered.tsv");

} // namespace

std::optional<LibraryOptions> libraryOptions(const DeploymentConfig &config, bool lrclibTicked,
                                             const QString &programFolder, const QString &folder,
                                             QString *error)
{
    // The config is checked first, so when both are off the message names melvane.conf.
    if (!config.lrclibEnabled) {
        if (error)
            *error = QStringLiteral("LRCLIB is turned off in melvane.conf");
        return std::nullopt;
    }
    // Unticked, LRCLIB is asked for nothing, by a search or by a music folder.
    if (!lrclibTicked) {
        if (error)
            *error = QStringLiteral("the LRCLIB box is unticked in the settings");
        return std::nullopt;
    }
    const SourceTable table(config);
    const SourceRow &row = table.row(kLrclibSource);
    LibraryOptions options;
    options.folder = folder;
    options.lockFolder = programFolder;
    // The lock and the remembered answers go in programFolder, not in the music folder being
    // scanned.
    options.rememberFile = QDir(programFolder).filePath(kRememberedAnswersFile);
    options.base = row.apiBase;
    options.userAgent = row.apiUserAgent;
    return options;
}

bool lrclibTickedInSettings(const QString &settingsPath)
{
    const std::optional<QList<QString>> lines = settingsfile::readLines(settingsPath);
    // A missing or unreadable settings file counts as ticked, as does a missing LRCLIB value; only
    // a stored state other than Checked unticks it.
    if (!lines)
        return true;
    return SettingsRecord::decode(*lines).sources[kLrclibSource].value_or(BoxState::Checked) ==
           BoxState::Checked;
}

LibraryConsoleRun::LibraryConsoleRun(LibraryOptions options, bool json, bool terminal,
                                     std::FILE *out, std::FILE *err, QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_job(new LibraryJob(*m_network, std::move(options), this))
    , m_redraw(new QTimer(this))
    , m_json(json)
    , m_terminal(terminal)
    , m_out(out)
    , m_err(err)
{
    // The timer is made for every run but started only on a terminal, in start().
    m_redraw->setInterval(kRedrawMs);
    connect(m_redraw, &QTimer::timeout, this, &LibraryConsoleRun::drawProgress);
    connect(m_job, &LibraryJob::trackDone, this, &LibraryConsoleRun::onTrackDone);
    connect(m_job, &LibraryJob::finished, this, &LibraryConsoleRun::onFinished);
}

LibraryConsoleRun::~LibraryConsoleRun() = default;

bool LibraryConsoleRun::start()
{
    QString error;
    if (!m_job->start(&error)) {
        std::fprintf(m_err, "melvane: %s\n", escapedForReport(error).toLocal8Bit().constData());
        return false;
    }
    if (m_terminal)
        m_redraw->start();
    return true;
}

void LibraryConsoleRun::interrupt()
{
    // Once the job has finished there is nothing to stop, and no message is printed.
    if (m_job->isFinished())
        return;
    // The progress line is erased first so the message starts on a clean line.
    clearProgress();
    // isStopping stays true after stop(), which makes a second interrupt abort the requests in
    // flight.
    if (!m_job->isStopping()) {
        std::fprintf(m_err,
                     "melvane: stopping after the requests in flight (%d); interrupt again "
                     "to end them now\n",
                     m_job->queriesRunning());
        std::fflush(m_err);
        m_job->stop();
    } else {
        m_job->abort();
    }
}

void LibraryConsoleRun::drawProgress()
{
    const LibraryCounts &counts = m_job->counts();
    QString line;
    if (m_job->isScanning()) {
        line = QStringLiteral("reading the folder...");
    } else {
        const double seconds = m_job->secondsRunning();
        // The rate is tracks done per second, e.g. 30 done in 12 s gives 2.5; before any time has
        // passed it is 0 rather than a division by zero.
        line = libraryreport::progressLine(counts, seconds > 0 ? counts.done / seconds : 0.0);
    }
    // Carriage return, the line, then clear what a longer line left.
    std::fprintf(m_err, "\r%s\x1b[K", line.toLocal8Bit().constData());
    std::fflush(m_err);
    m_lineShown = true;
}

void LibraryConsoleRun::clearProgress()
{
    if (!m_lineShown)
        return;
    std::fputs("\r\x1b[K", m_err);
    m_lineShown = false;
}

void LibraryConsoleRun::onTrackDone(int index)
{
    const LibraryTrack track = m_job->track(index);
    // Only tracks that failed, were not written or could not be read are reported; every other
    // outcome stays silent.
    if (track.outcome != TrackOutcome::Failed && track.outcome != TrackOutcome::NotWritten &&
        track.outcome != TrackOutcome::Unreadable)
        return;
    // Erasing the progress line first keeps the message off it; the timer redraws the line below.
    clearProgress();
    // The file's name and LRCLIB's words are shown, never sent to the terminal as they are.
    std::fprintf(m_err, "melvane: %s: %s\n",
                 escapedForReport(QDir::toNativeSeparators(track.path)).toLocal8Bit().constData(),
                 escapedForReport(track.reason).toLocal8Bit().constData());
}

void LibraryConsoleRun::onFinished()
{
    // The redraw stops, the line is erased and standard error is flushed before standard output is
    // written, so a terminal showing both never gets the report mixed with progress.
    m_redraw->stop();
    clearProgress();
    std::fflush(m_err);
    if (m_json)
        libraryreport::json(*m_job, [this](const QByteArray &text) {
            std::fwrite(text.constData(), 1, size_t(text.size()), m_out);
        });
    else
        std::fprintf(m_out, "%s\n",
                     libraryreport::summaryLine(m_job->counts(), m_job->isStopping())
                         .toLocal8Bit()
                         .constData());
    std::fflush(m_out);
    // A failure to remember answers is reported but leaves the exit code as it was.
    if (!m_job->rememberError().isEmpty()) {
        std::fprintf(m_err, "melvane: the songs LRCLIB lacks could not be remembered in %s: %s\n",
                     escapedForReport(QDir::toNativeSeparators(m_job->options().rememberFile))
                         .toLocal8Bit()
                         .constData(),
                     escapedForReport(m_job->rememberError()).toLocal8Bit().constData());
        std::fflush(m_err);
    }
    // Stopping outranks failures: a stopped run with failed requests exits 130, not 3; otherwise
    // any failed request gives 3.
    const int code = m_job->isStopping()      ? kExitStopped
                     : m_job->counts().failed ? kExitRequestsFailed
                                              : 0;
    Q_EMIT finished(code);
}

} // namespace melvane

/*
 * Runs a LibraryJob, built on the dialog's own network manager, in a modeless window. Each job
 * signal refreshes the counts and the file being asked for. The bar stays busy until the scan
 * gives a total. Cancel first asks the job to stop, and once the job is finished the same button
 * closes the window. Closing or Escape aborts the job.
 */
#include "librarydialog.h"

#include "library/libraryreport.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace melvane {

namespace {

// Wide enough for a path of some length; longer ones are cut in the middle.
constexpr int kTextWidth = 460;

// Example: done 10, stopped 2, total 40 shows "8 of 40 files". Failed sums failed, unreadable and
// not-written files, and Skipped sums files that already had lyrics and files with no tags.
QString countsText(const LibraryCounts &c)
{
    // A file the run stopped before is not done.
    return LibraryDialog::tr("%1 of %2 files\n"
                             "Synced %3    Plain %4    Instrumental %5\n"
                             "Not found %6    Failed %7    Skipped %8")
        .arg(c.done - c.stopped)
        .arg(c.total)
        .arg(c.synced)
        .arg(c.plain)
        .arg(c.instrumental)
        .arg(c.notFound)
        .arg(c.failed + c.unreadable + c.notWritten)
        .arg(c.hadLyrics + c.noTags);
}

} // namespace

LibraryDialog::LibraryDialog(LibraryOptions options, QWidget *parent)
    : QDialog(parent)
    , m_network(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("LibraryDialog"));
    setWindowTitle(tr("Lyrics for a music folder"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    // The window grows with the summary's lines instead of drawing them over each other.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    folderLabel = new QLabel(this);
    folderLabel->setObjectName(QStringLiteral("folder"));
    const QString folder = QDir::toNativeSeparators(options.folder);
    folderLabel->setText(fontMetrics().elidedText(folder, Qt::ElideMiddle, kTextWidth));
    folderLabel->setToolTip(folder);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setRange(0, 0); // busy while the folder is read
    countsLabel = new QLabel(this);
    countsLabel->setObjectName(QStringLiteral("counts"));
    currentLabel = new QLabel(tr("Reading the folder…"), this);
    currentLabel->setObjectName(QStringLiteral("current"));
    currentLabel->setMinimumWidth(kTextWidth);
    currentLabel->setWordWrap(true);
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    // File names and LRCLIB's words are shown as they are, never read as markup.
    for (QLabel *label : {folderLabel, countsLabel, currentLabel})
        label->setTextFormat(Qt::PlainText);
    layout->addWidget(folderLabel);
    layout->addWidget(progress);
    layout->addWidget(countsLabel);
    layout->addWidget(currentLabel);
    layout->addWidget(cancelButton, 0, Qt::AlignRight);

    // Parented to the dialog, so the job is destroyed with it.
    m_job = new LibraryJob(*m_network, std::move(options), this);
    countsLabel->setText(countsText(m_job->counts()));
    connect(m_job, &LibraryJob::scanned, this, [this] {
        // A range of (0, 0) keeps the bar busy, so an empty folder still gets a range of at least
        // one.
        progress->setRange(0, std::max(1, m_job->counts().total));
        showCounts();
    });
    connect(m_job, &LibraryJob::trackBegun, this, &LibraryDialog::showCounts);
    connect(m_job, &LibraryJob::trackDone, this, &LibraryDialog::showCounts);
    connect(m_job, &LibraryJob::finished, this, &LibraryDialog::onFinished);
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        if (m_job->isFinished()) {
            close();
            return;
        }
        m_job->stop();
        // stop() may finish the job at once; in that case onFinished has already set up Close.
        if (!m_job->isFinished()) {
            cancelButton->setEnabled(false);
            currentLabel->setText(tr("Stopping after the requests in flight…"));
        }
    });
}

LibraryDialog::~LibraryDialog() = default;

bool LibraryDialog::start(QString *error)
{
    return m_job->start(error);
}

void LibraryDialog::showCounts()
{
    const LibraryCounts &counts = m_job->counts();
    countsLabel->setText(countsText(counts));
    // While scanning, the bar stays busy and no file is current yet.
    if (m_job->isScanning())
        return;
    progress->setValue(counts.done - counts.stopped);
    // While stopping, the file name is left out so the "Stopping" note stays.
    if (!m_job->isStopping() && !m_job->currentPath().isEmpty())
        currentLabel->setText(fontMetrics().elidedText(
            QDir::toNativeSeparators(
                QDir(m_job->options().folder).relativeFilePath(m_job->currentPath())),
            Qt::ElideMiddle, kTextWidth));
}

void LibraryDialog::onFinished()
{
    showCounts();
    const LibraryCounts &counts = m_job->counts();
    progress->setRange(0, std::max(1, counts.total));
    // An empty folder shows a full bar: 1 of 1.
    progress->setValue(counts.total == 0 ? 1 : counts.done - counts.stopped);
    // The summary is told as stopped when the job was stopping.
    QString summary = libraryreport::summaryLine(m_job->counts(), m_job->isStopping()) + u'.';
    // The command line tells every failure as it comes; here the last one says what went wrong.
    if (const int last = m_job->lastWithReason(); last >= 0) {
        const LibraryTrack failed = m_job->track(last);
        summary += tr("\nLast failure: %1: %2")
                       .arg(QDir::toNativeSeparators(
                                QDir(m_job->options().folder).relativeFilePath(failed.path)),
                            failed.reason);
    }
    currentLabel->setText(summary);
    cancelButton->setText(tr("Close"));
    cancelButton->setEnabled(true);
    Q_EMIT jobFinished();
}

void LibraryDialog::closeEvent(QCloseEvent *event)
{
    // Ends the requests in flight at once, unlike Cancel, which lets them finish.
    m_job->abort();
    QDialog::closeEvent(event);
}

void LibraryDialog::reject()
{
    // Escape, like closing, ends the job with the window.
    m_job->abort();
    QDialog::reject();
}

} // namespace melvane

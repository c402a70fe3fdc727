#pragma once

#include "library/libraryjob.h"
#include "model/deploymentconfig.h"

#include <QObject>

#include <cstdio>
#include <optional>

class QNetworkAccessManager;
class QTimer;

namespace melvane {

// The job's options for a folder from melvane.conf's [lrclib], its lock and its remembered
// answers (lrclib-remembered.tsv) in the program's folder; no value, with why, when LRCLIB is
// turned off there or its box is unticked.
std::optional<LibraryOptions> libraryOptions(const DeploymentConfig &config, bool lrclibTicked,
                                             const QString &programFolder, const QString &folder,
                                             QString *error);

// Whether the LRCLIB box is ticked in settings.ini (line 27): as it first is, ticked, when the
// file or the line is missing.
bool lrclibTickedInSettings(const QString &settingsPath);

// melvane --library: the job on the console. A terminal sees one progress line on standard
// error, redrawn in place; the end prints the summary, or with json the whole report, on
// standard output. Failures are told on standard error as they happen.
class LibraryConsoleRun final : public QObject {
    Q_OBJECT
public:
    // Exit codes besides 0 (the run finished).
    static constexpr int kExitUnreadableFolder = 2;
    static constexpr int kExitRequestsFailed = 3;
    static constexpr int kExitStopped = 130; // as a shell reports an end by Ctrl+C

    LibraryConsoleRun(LibraryOptions options, bool json, bool terminal, std::FILE *out,
                      std::FILE *err, QObject *parent = nullptr);
    ~LibraryConsoleRun() override;

    // False, with the message on standard error, when the folder cannot be read.
    bool start();
    // The first interruption lets the requests in flight end; the second ends them.
    void interrupt();

    const LibraryJob &job() const { return *m_job; }

Q_SIGNALS:
    void finished(int exitCode);

private:
    void drawProgress();
    void clearProgress();
    void onTrackDone(int index);
    void onFinished();

    QNetworkAccessManager *m_network = nullptr;
    LibraryJob *m_job = nullptr;
    QTimer *m_redraw = nullptr;
    bool m_json = false;
    bool m_terminal = false;
    std::FILE *m_out = nullptr;
    std::FILE *m_err = nullptr;
    bool m_lineShown = false;
};

} // namespace melvane

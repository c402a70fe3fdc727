#pragma once

#include "model/deploymentconfig.h"
#include "results/lrclibpublish.h"

#include <QObject>

#include <cstdio>
#include <optional>

class QNetworkAccessManager;
class QTimer;

namespace melvane {

// What publishes the LRC file at path, to the LRCLIB melvane.conf's [lrclib] names, with the
// User-Agent of searches. No value, with why, when the file cannot be read, is not UTF-8, lacks
// what LRCLIB needs, or LRCLIB is turned off: nothing is sent then.
std::optional<PublishJob::Request> publishRequest(const DeploymentConfig &config,
                                                  const QString &path, QString *error);

// melvane --publish: the publish job on the console. A terminal sees what the job does on one
// line of standard error, redrawn in place; failures are told there after "melvane:". Standard
// output stays empty.
class PublishConsoleRun final : public QObject {
    Q_OBJECT
public:
    // Exit codes besides 0 (LRCLIB took the lyrics).
    static constexpr int kExitNotPublished = 3;
    static constexpr int kExitStopped = 130; // as a shell reports an end by Ctrl+C

    PublishConsoleRun(PublishJob::Request request, bool terminal, std::FILE *err,
                      QObject *parent = nullptr);
    ~PublishConsoleRun() override;

    void start();
    void interrupt();

    const PublishJob &job() const { return *m_job; }

Q_SIGNALS:
    void finished(int exitCode);

private:
    void drawProgress();
    void clearProgress();
    void onFinished(const PublishOutcome &outcome);

    QNetworkAccessManager *m_network = nullptr;
    PublishJob *m_job = nullptr;
    QTimer *m_redraw = nullptr;
    bool m_terminal = false;
    std::FILE *m_err = nullptr;
    bool m_lineShown = false;
};

} // namespace melvane

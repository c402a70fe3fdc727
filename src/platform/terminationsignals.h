#pragma once

#include <QList>
#include <QObject>

class QSocketNotifier;

namespace melvane {

// SIGTERM, SIGINT and SIGHUP as an ordinary signal on the GUI thread, so that a request to end
// the process runs the program's own orderly exit. The handler only writes the signal's number
// to a pipe; the rest happens in the event loop. One at a time; the default actions come back
// when it is destroyed.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or a handler could not be set up; the signals then keep their
    // default actions.
    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void onReadable();
    void restoreDefaults();

    QSocketNotifier *m_notifier = nullptr;
    QList<int> m_handled;
};

} // namespace melvane

#pragma once

#include "platform/resetprobe.h"
#include "search/sourcechannel.h"

#include <QAbstractSocket>

class QTcpSocket;
class QTimer;

namespace melvane {

class RandomSource;

// A source asked with one HTTP/1.0 request over its own connection (Winsock1), its reply
// gathered until the site closes, then handed to the kind that reads it. Silence for timeout1,
// from arming on, gives it up.
class SocketChannel : public SourceChannel {
    Q_OBJECT
public:
    SocketChannel(const SourceRow &row, ResultStore &results, RandomSource &random,
                  QObject *parent = nullptr);
    ~SocketChannel() override;

    void setTimings(const EngineTimings &timings) override;
    bool timeoutTimerActive() const override;
    qsizetype replyLength() const override { return m_replyText.size(); }
    void setRandomSource(RandomSource &random) { m_random = &random; }

protected:
    // The whole reply of a site that closed in order; the phase is still Open.
    virtual void onReply(QString reply) = 0;

    void begin() override;
    void close() override;
    void onArmed() override;

private:
    void onConnected();
    void onDataArrival();
    void onSocketError(QAbstractSocket::SocketError error);
    void onTimeoutTick();
    void onSourceClosed();
    void appendReply();

    RandomSource *m_random;
    QTcpSocket *Winsock1 = nullptr;
    QTimer *timeout1 = nullptr;
    ResetProbe m_probe;
    QString m_replyText;
};

} // namespace melvane

#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace melvane {

// How a second copy of the program reaches the first: the first listens on a local socket in
// the user's runtime folder, and a later copy with the same program folder asks it to bring its
// window to the front, then ends.
class InstanceChannel final : public QObject {
    Q_OBJECT
public:
    // The one request there is.
    static inline const QByteArray kShowRequest = QByteArrayLiteral("show\n");

    explicit InstanceChannel(QString path, QObject *parent = nullptr);
    ~InstanceChannel() override;

    // Starts listening. Only the holder of the instance lock calls it, so a socket file left by
    // a copy that died is taken over. False when the socket cannot be made.
    bool listen();

    // Asked by a later copy: true when the first copy took the request.
    static bool askToShow(const QString &path);

Q_SIGNALS:
    void showRequested();

private:
    void onNewConnection();

    QString m_path;
    QLocalServer *m_server = nullptr;
};

} // namespace melvane

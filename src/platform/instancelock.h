#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace melvane {

// Held for the life of the process: a second copy with the same program folder finds it taken.
// Lock and channel are named from the program's folder, so copies started with different
// --home folders do not stand in each other's way.
class InstanceLock final {
public:
    // runtimeFolder: where the lock and the channel live; the user's runtime folder when empty.
    explicit InstanceLock(const QString &programFolder, const QString &runtimeFolder = {});
    ~InstanceLock();

    // False when another running copy holds it.
    bool tryLock();
    QString path() const { return m_path; }
    // Where the copy holding the lock listens for a later copy (a local socket's full path).
    QString channelPath() const { return m_channelPath; }

private:
    QString m_path;
    QString m_channelPath;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace melvane

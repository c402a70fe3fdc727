#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace melvane {

// Held for the life of the process: a second copy of the same program finds it taken. The lock
// is named from the executable's path, so two installations do not stand in each other's way.
class InstanceLock final {
public:
    // folder: where the lock lives; the user's runtime folder when empty.
    explicit InstanceLock(const QString &executablePath, const QString &folder = {});
    ~InstanceLock();

    // False when another running copy holds it.
    bool tryLock();
    QString path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace melvane

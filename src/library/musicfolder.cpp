#include "musicfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>

namespace melvane {

namespace {

constexpr std::array kAudioSuffixes = {"mp3", "flac", "ogg", "opus", "m4a", "wma", "wav", "aiff"};

} // namespace

MusicFolderWalk::MusicFolderWalk(const QString &root)
    : m_pending{QDir::cleanPath(root)}
{}

bool MusicFolderWalk::isAudioName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0)
        return false;
    const QString suffix = fileName.mid(dot + 1).toLower();
    return std::any_of(kAudioSuffixes.begin(), kAudioSuffixes.end(),
                       [&](const char *known) { return suffix == QLatin1String(known); });
}

bool MusicFolderWalk::step()
{
    if (m_pending.isEmpty())
        return false;
    const QString folder = m_pending.takeLast();
    QDir dir(folder);
    if (!dir.isReadable()) {
        m_unreadable.append(folder);
        return !m_pending.isEmpty();
    }
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    QSet<QString> sidecars;
    QStringList audio;
    QStringList folders;
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith(u'.'))
            continue;
        if (entry.isDir()) {
            if (!entry.isSymLink())
                folders.append(entry.filePath());
            continue;
        }
        const QString lower = name.toLower();
        if (lower.endsWith(QLatin1String(".lrc")) || lower.endsWith(QLatin1String(".txt")))
            sidecars.insert(lower.chopped(4));
        else if (isAudioName(name))
            audio.append(entry.filePath());
    }
    for (const QString &path : std::as_const(audio)) {
        const QString base = QFileInfo(path).completeBaseName().toLower();
        m_files.append({path, sidecars.contains(base)});
    }
    // Taken from the end: the first folder by name is read next.
    std::reverse(folders.begin(), folders.end());
    m_pending.append(folders);
    return !m_pending.isEmpty();
}

} // namespace melvane

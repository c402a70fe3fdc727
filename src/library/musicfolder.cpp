/*
 * Walks a music folder depth first, one folder a call to step(), with m_pending as a stack of
 * folders still to read. Each step takes the last pending folder and lists it by its raw bytes
 * through opendir and readdir. Its audio files go into m_files, sorted by name and marked with
 * whether a sidecar lies beside them. Its subfolders go onto the stack in reverse order. A name
 * that is not UTF-8 is carried escaped: such a file is still listed but flagged, and such a folder
 * goes to m_unreadable, as it cannot be opened again by name.
 */
#include "musicfolder.h"

#include "platform/reporttext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <array>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace melvane {

namespace {

// Compared after lower-casing, so "Song.FLAC" counts as audio.
constexpr std::array kAudioSuffixes = {"mp3", "flac", "ogg", "opus", "m4a", "wma", "wav", "aiff"};

struct Entry {
    QString name; // shown escaped when nameIsText is false
    bool nameIsText = true;
};

// QString's operator< compares UTF-16 code units and minds case, so "Zed.mp3" sorts before
// "abba.mp3".
bool byName(const Entry &a, const Entry &b)
{
    return a.name < b.name;
}

} // namespace

QString MusicFile::path() const
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

MusicFolderWalk::MusicFolderWalk(const QString &root)
    : m_pending{QDir::cleanPath(root)}
{}

bool MusicFolderWalk::isAudioName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A name with no dot or with only a leading dot is no audio file: ".mp3" gives dot 0 and is
    // refused, while "a.mp3" gives dot 1.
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
    // Read with the file system's own bytes: a name that is not UTF-8 has no QString that opens
    // it again, and would be passed over without a word.
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        m_unreadable.append(folder);
        // A folder that cannot be opened does not end the walk; the result only says whether other
        // folders still wait.
        return !m_pending.isEmpty();
    }
    // Closes the directory on every way out of step, including the end of the listing.
    const auto closeDir = qScopeGuard([dir] { ::closedir(dir); });
    const int fd = ::dirfd(dir);
    QSet<QString> sidecars;
    QList<Entry> audio;
    QList<Entry> folders;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView raw(entry->d_name);
        if (raw.startsWith('.'))
            continue; // hidden, and . and ..
        const bool nameIsText = isTextFileName(raw);
        const QString name =
            nameIsText ? QFile::decodeName(raw.toByteArray()) : escapedFileName(raw);
        struct stat info {};
        // Statted relative to the open directory with the raw name, so no decoded path is needed;
        // the first stat does not follow a link, which tells whether the entry is one.
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since it was listed
        const bool link = S_ISLNK(info.st_mode);
        // The second stat follows the link, so a linked file takes its target's type. A dangling
        // link gets mode 0 and is then neither folder nor regular file.
        if (link && ::fstatat(fd, entry->d_name, &info, 0) != 0)
            info.st_mode = 0; // a dangling link
        if (S_ISDIR(info.st_mode)) {
            if (!link)
                folders.append({name, nameIsText});
            continue;
        }
        const QString lower = name.toLower();
        // The sidecar key is the lower-cased name less its four-character ending: "Song.LRC" gives
        // "song", the same as the lower-cased completeBaseName of "song.mp3".
        if (lower.endsWith(QLatin1String(".lrc")) || lower.endsWith(QLatin1String(".txt")))
            sidecars.insert(lower.chopped(4));
        else if (S_ISREG(info.st_mode) && isAudioName(name))
            audio.append({name, nameIsText});
    }
    std::sort(audio.begin(), audio.end(), byName);
    std::sort(folders.begin(), folders.end(), byName);
    // Counts audio files by lower-cased base: "Song.mp3" and "song.flac" both give "song", a count
    // of 2, so both get sharesName.
    QHash<QString, int> bases;
    for (const Entry &file : std::as_const(audio))
        ++bases[QFileInfo(file.name).completeBaseName().toLower()];
    for (const Entry &file : std::as_const(audio)) {
        const QString base = QFileInfo(file.name).completeBaseName().toLower();
        m_files.append({folder, file.name, file.nameIsText && sidecars.contains(base),
                        file.nameIsText, bases.value(base) > 1});
    }
    // cleanPath keeps the trailing slash only on "/", so the root is not given a second slash.
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    // Taken from the end: the first folder by name is read next.
    for (auto it = folders.crbegin(); it != folders.crend(); ++it) {
        if (it->nameIsText)
            m_pending.append(prefix + it->name);
        else
            m_unreadable.append(prefix + it->name);
    }
    return !m_pending.isEmpty();
}

} // namespace melvane

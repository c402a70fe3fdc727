#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace melvane {

// One audio file found, and whether lyrics already lie beside it.
struct MusicFile {
    QString folder; // the same string for every file of a folder
    QString name;
    bool hasSidecar = false; // a .lrc or .txt of the same name, in any case
    // False when the name's bytes are not UTF-8: name then shows them escaped (\xNN) and names
    // no file that can be opened.
    bool nameIsText = true;
    // Another audio file of the folder has the same name before its extension, in any case:
    // the two would share a lyrics file.
    bool sharesName = false;

    QString path() const;
};

// A walk through a music folder, one folder a step so that a large library does not hold the
// event loop. Symlinked folders are not entered (a link back up would never end) and hidden
// files and folders are passed over; a symlinked file is read like any other. Only regular
// files are sound files: a pipe or a device named .mp3 would never answer a read.
class MusicFolderWalk final {
public:
    explicit MusicFolderWalk(const QString &root);

    // The file names, in lower case, that count as audio.
    static bool isAudioName(const QString &fileName);

    // Reads one folder; false once there is none left.
    bool step();
    bool atEnd() const { return m_pending.isEmpty(); }

    // Found since the last call, in the order read: each folder's files by name, then its
    // folders. Taken as the walk goes, a large library is never held twice.
    QList<MusicFile> takeFiles() { return std::exchange(m_files, {}); }
    // Folders that could not be listed (a folder whose name is not UTF-8 shown escaped).
    const QStringList &unreadableFolders() const { return m_unreadable; }

private:
    QStringList m_pending;
    QList<MusicFile> m_files;
    QStringList m_unreadable;
};

} // namespace melvane

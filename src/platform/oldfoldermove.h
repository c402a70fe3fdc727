#pragma once

#include <QString>
#include <QStringList>

namespace melvane {

struct OldFolderMove {
    int moved = 0;
    // One line per entry that stayed in the old folder, and why.
    QStringList problems;
};

// Earlier versions kept everything in one per-user folder. Its .lyr cache files go to the cache
// folder, everything else (settings.ini, melvane.conf and whatever else a person put there) to
// the settings folder. Nothing is overwritten: an entry whose new place is taken stays where it
// is. The old folder is removed once it is empty, so the move happens once.
OldFolderMove moveOldProgramFolder(const QString &oldFolder, const QString &configFolder,
                                   const QString &cacheFolder);

} // namespace melvane

#pragma once

#include <QString>

namespace melvane {

// A person's own folders by the XDG base directory rules: the variable when it holds an absolute
// path (a relative one counts as unset), else the folder under $HOME.
QString xdgConfigHome(); // $XDG_CONFIG_HOME, else ~/.config
QString xdgCacheHome();  // $XDG_CACHE_HOME, else ~/.cache
QString xdgDataHome();   // $XDG_DATA_HOME, else ~/.local/share

// Where the program keeps a person's files when no --home is given.
struct UserFolders {
    QString config;  // settings.ini, melvane.conf: $XDG_CONFIG_HOME/melvane
    QString cache;   // the .lyr files: $XDG_CACHE_HOME/melvane
    QString oldData; // where earlier versions kept all of it: $XDG_DATA_HOME/Melvane

    static UserFolders fromEnvironment();
};

} // namespace melvane

#include "playerstate.h"

namespace melvane {

bool fetchname(PlayerState &player)
{
    const QString &song = player.winampSong;
    const qsizetype hyphen = song.indexOf(QLatin1Char('-'));
    if (hyphen < 0)
        return false;
    // One blank stands on each side of the hyphen in "artist - song".
    player.winampArtist = song.left(qMax<qsizetype>(0, hyphen - 1));
    QString title = song.mid(hyphen + 2);
    if (title.size() > 4 && title.right(4).toLower() == QLatin1String(".mp3"))
        title.chop(4);
    player.winampTitle = title;
    return true;
}

} // namespace melvane

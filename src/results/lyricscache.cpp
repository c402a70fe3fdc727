#include "lyricscache.h"

namespace melvane {

QString cacheFilePath(const QString &folder, const QString &artist, const QString &song)
{
    return folder + QLatin1Char('/') + artist + QStringLiteral(" - ") + song +
           QStringLiteral(".lyr");
}

} // namespace melvane

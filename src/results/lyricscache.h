#pragma once

#include <QString>

namespace melvane {

// The cache file of a search: "<folder>/<artist> - <song>.lyr". The names are already cleaned
// of the characters a file name cannot hold.
QString cacheFilePath(const QString &folder, const QString &artist, const QString &song);

} // namespace melvane

#pragma once

#include "platform/hostport.h"

#include <QString>

namespace melvane {

// The words of the web lyrics search: spaces become "+", nothing else is changed.
QString lyricsSearchWords(const QString &artist, const QString &song);
QString lyricsSearchAddress(const HostPort &search, const QString &artist, const QString &song);

// The music store's search for an artist, with the artist exactly as typed.
QString storeSearchAddress(const HostPort &store, const QString &artist);

} // namespace melvane

/*
 * Builds the web addresses for a lyrics search and a music store search from a host and the typed
 * names, with no percent-encoding.
 */
#include "websearch.h"

namespace melvane {

QString lyricsSearchWords(const QString &artist, const QString &song)
{
    QString plusArtist = artist;
    QString plusSong = song;
    // For artist "Pink Floyd" and song "Time" the words are "Pink+Floyd+Time+lyrics"; characters
    // such as "&" or "#" pass through unchanged.
    plusArtist.replace(QLatin1Char(' '), QLatin1Char('+'));
    plusSong.replace(QLatin1Char(' '), QLatin1Char('+'));
    return plusArtist + u'+' + plusSong + QStringLiteral("+lyrics");
}

QString lyricsSearchAddress(const HostPort &search, const QString &artist, const QString &song)
{
    return QStringLiteral("http://") + search.text + QStringLiteral("/search?hl=en&q=") +
           lyricsSearchWords(artist, song);
}

QString storeSearchAddress(const HostPort &store, const QString &artist)
{
    return QStringLiteral("http://") + store.text +
           QStringLiteral("/exec/obidos/external-search?keyword=") + artist +
           QStringLiteral("&mode=blended&tag=hqmdjhu-39&index=music");
}

} // namespace melvane

/*
 * Builds the store search address by plain concatenation: store host text, a fixed path and query,
 * and the artist unchanged.
 */
#include "websearch.h"

namespace melvane {

QString storeSearchAddress(const HostPort &store, const QString &artist)
{
    return QStringLiteral("http://") + store.text +
           QStringLiteral("/exec/obidos/external-search?keyword=") + artist +
           QStringLiteral("&mode=blended&tag=hqmdjhu-39&index=music");
}

} // namespace melvane

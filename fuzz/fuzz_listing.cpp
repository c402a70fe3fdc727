// Cutting the listing site's reply into rows, on any reply. Every row is cut out of its own link
// marker, and no field runs past the character that ends it.
#include "platform/codec1252.h"
#include "results/listingwalk.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString listing = melvane::codec1252::toUnicode(QByteArrayView(data, qsizetype(size)));
    const QList<melvane::ListingRow> rows = melvane::cutListingRows(listing);
    if (rows.size() > listing.count(QStringLiteral("><A href=\"/")))
        __builtin_trap();
    for (const melvane::ListingRow &row : rows) {
        if (row.artist.contains(u'<') || row.song.contains(u'<') || row.link.contains(u'"'))
            __builtin_trap();
        if (!listing.contains(row.artist) || !listing.contains(row.link) ||
            !listing.contains(row.song))
            __builtin_trap();
    }
    return 0;
}

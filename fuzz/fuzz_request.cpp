// The request path of every source for any artist and song: the input is the artist, a NUL,
// then the song.
#include "model/siterules.h"
#include "search/requestbuilder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QString artist = QString::fromUtf8(split < 0 ? input : input.left(split));
    const QString song = QString::fromUtf8(split < 0 ? QByteArray() : input.mid(split + 1));
    for (const melvane::SiteRule &rule : melvane::kSiteRules) {
        const QString path = melvane::buildRequestPath(rule, artist, song);
        for (const QChar c : path) {
            if (c.unicode() < 32)
                __builtin_trap(); // a control character would split the request
        }
    }
    return 0;
}

// The page sites' cutting rules and the tidying on any reply.
#include "platform/codec1252.h"
#include "results/cuttingrules.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = melvane::codec1252::toUnicode(QByteArrayView(data, qsizetype(size)));
    for (int index : {0, 1, 2, 4}) {
        QString rest = reply;
        if (const std::optional<QString> lyrics = melvane::cutLyrics(index, rest))
            melvane::tidyLyrics(*lyrics);
        melvane::tidyLyrics(reply);
    }
    return 0;
}

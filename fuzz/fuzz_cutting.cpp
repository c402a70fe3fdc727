// The page sites' cutting rules and the tidying on any reply.
#include "model/siterules.h"
#include "platform/codec1252.h"
#include "results/cuttingrules.h"

#include <cstddef>
#include <cstdint>

// cutLyrics gets its own copy of the reply for each rule, since it takes that string by reference.
// Tidying is tried on the cut lyrics when a cut succeeds and on the whole reply every time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = melvane::codec1252::toUnicode(QByteArrayView(data, qsizetype(size)));
    for (const melvane::SiteRule &rule : melvane::kSiteRules) {
        QString rest = reply;
        if (const std::optional<QString> lyrics = melvane::cutLyrics(rule.cut, rest))
            melvane::tidyLyrics(*lyrics);
        melvane::tidyLyrics(reply);
    }
    return 0;
}

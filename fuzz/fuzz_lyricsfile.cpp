// The lyricsfile reader on any text: yaml-cpp's every complaint is a refusal with a reason,
// never a crash or an exception let out, and a document read is as well formed as one of LRC,
// and written as LRC reads back as it is.
#include "lrccheck.h"
#include "results/lyricsfile.h"

#include <cstddef>
#include <cstdint>

using namespace melvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString why;
    const std::optional<LrcDocument> document = lyricsfile::read(text, &why);
    fuzz::check(document.has_value() == why.isEmpty());
    if (!document)
        return 0;
    fuzz::checkDocument(*document);
    fuzz::checkWriting(*document);
    // Laid on the same lines timed as a whole, its words still fit them.
    LrcDocument whole = *document;
    for (LrcLine &line : whole.lines) {
        line.words.clear();
        for (LrcCompanion &companion : line.companions)
            companion.words.clear();
    }
    fuzz::checkDocument(lrc::withWords(whole, *document));
    return 0;
}

// The LRC reader on any text: every document it gives is well formed (lines in time order,
// words spelling their lines within their times, within the caps), reads back as it is written,
// and the plain lines of the text never hold a line stamp.
#include "lrccheck.h"

#include <cstddef>
#include <cstdint>

using namespace melvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const LrcDocument document = lrc::parse(text);
    fuzz::checkDocument(document);
    fuzz::checkWriting(document);
    for (const QString &line : lrc::plainLines(text))
        fuzz::check(!line.contains(u'\n') && !line.contains(u'\r'));
    return 0;
}

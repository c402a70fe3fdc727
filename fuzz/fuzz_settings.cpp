// The settings file's reading rules on every line of any file.
#include "model/settingsfile.h"
#include "platform/codec1252.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace melvane::settingsfile;
    const QString text = melvane::codec1252::toUnicode(QByteArrayView(data, qsizetype(size)));
    for (const QString &line : splitLines(text)) {
        const double number = readNumber(line);
        roundHalfEven(number);
        oneTest(line);
        readTruth(line);
        numberLine(float(number), true);
    }
    return 0;
}

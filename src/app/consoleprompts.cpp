/*
 * Prints a message as one "melvane: " line on the given stream, escaped as for a report, in the
 * local encoding.
 */
#include "consoleprompts.h"

#include "platform/reporttext.h"

namespace melvane {

void sayOnConsole(std::FILE *err, const QString &text)
{
    const QByteArray line = "melvane: " + escapedForReport(text).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), err);
}

} // namespace melvane

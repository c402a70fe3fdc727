/*
 * Writes the command line's messages and tab-separated fields as local 8-bit bytes, with every
 * text passed through escapedForReport first.
 */
#include "consoletext.h"

#include "platform/reporttext.h"

namespace melvane::consoletext {

void writeBytes(const QByteArray &bytes, std::FILE *to)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

void say(std::FILE *err, const QString &text)
{
    writeBytes("melvane: " + escapedForReport(text).toLocal8Bit() + '\n', err);
}

QByteArray field(QString text)
{
    // Blanks replace tabs and line ends before escaping, so a field can never split its
    // tab-separated line.
    for (QChar &c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return escapedForReport(text).toLocal8Bit();
}

} // namespace melvane::consoletext

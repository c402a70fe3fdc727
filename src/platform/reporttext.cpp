#include "reporttext.h"

namespace melvane {

namespace {

// Marks that turn the order of the text around it: a name could show as another.
bool turnsText(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

QString byteCode(uchar byte)
{
    return QStringLiteral("\\x") + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
}

// The length of the UTF-8 sequence a lead byte begins; 0 for a byte no sequence begins with.
int sequenceLength(uchar lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

} // namespace

QString escapedForReport(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x") +
                     QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else if (turnsText(c.unicode()))
            shown += QStringLiteral("\\u") +
                     QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
        else
            shown += c;
    }
    return shown;
}

QString escapedFileName(QByteArrayView name)
{
    QString shown;
    qsizetype at = 0;
    while (at < name.size()) {
        const int length = sequenceLength(uchar(name[at]));
        if (length > 0 && at + length <= name.size()) {
            // Overlong forms, surrogates and code points past U+10FFFF come back another way.
            const QByteArrayView sequence = name.sliced(at, length);
            const QString decoded = QString::fromUtf8(sequence);
            if (decoded.toUtf8() == sequence) {
                shown += decoded;
                at += length;
                continue;
            }
        }
        shown += byteCode(uchar(name[at]));
        ++at;
    }
    return shown;
}

bool isTextFileName(QByteArrayView name)
{
    return QString::fromUtf8(name).toUtf8() == name;
}

} // namespace melvane

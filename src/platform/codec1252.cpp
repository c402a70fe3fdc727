/*
 * Converts between single-byte text and UTF-16, one byte to one code unit. Decoding looks each
 * byte up in a 256-entry table built at compile time. Encoding reverses the table: the identity
 * ranges pass straight through, and the 32 high entries are found by searching them.
 */
#include "codec1252.h"

#include <array>

namespace melvane::codec1252 {

namespace {

// 0x80 to 0x9F; the undefined bytes keep their own number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Every byte first maps to the code unit of the same number, and only 0x80 to 0x9F are overwritten
// from kHighControls. Byte 0x41 decodes to 0x0041, and byte 0x83 to kHighControls[3].
constexpr std::array<char16_t, 256> makeDecodeTable()
{
    std::array<char16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i)
        table[i] = static_cast<char16_t>(i);
    for (unsigned i = 0; i < kHighControls.size(); ++i)
        table[0x80 + i] = kHighControls[i];
    return table;
}

constexpr auto kDecode = makeDecodeTable();

} // namespace

QString toUnicode(QByteArrayView bytes)
{
    // Each byte gives exactly one UTF-16 unit, so the string is sized once and filled in place.
    // The unsigned char cast keeps bytes above 0x7F from indexing below zero.
    QString text(bytes.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = kDecode[static_cast<unsigned char>(bytes[i])];
    return text;
}

char byteOf(char16_t c)
{
    // These ranges are identity in the decode table, so the code unit is the byte. Anything else
    // is looked for among the 32 high entries: kHighControls[3] gives byte 0x83.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (unsigned i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

QByteArray fromUnicode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid surrogate pair is skipped as one character, and only its high half is encoded.
        // No surrogate is in the table, so the pair yields a single '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes.append(byteOf(c.unicode()));
    }
    return bytes;
}

} // namespace melvane::codec1252

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace melvane::codec1252 {

// Every byte that crosses the network or a file is single-byte Windows-1252 text: one byte is one
// character. Bytes that the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// control characters of the same number, so any byte string survives a round trip.
QString toUnicode(QByteArrayView bytes);

// Characters with no Windows-1252 byte become "?", one per character (a surrogate pair is one
// character).
QByteArray fromUnicode(QStringView text);

// The byte of one character, or '?' when it has none.
char byteOf(char16_t c);

} // namespace melvane::codec1252

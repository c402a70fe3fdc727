#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <optional>

namespace melvane {

// settings.ini: 26 lines, each ended by CR LF; the line number says what a line holds.
inline constexpr int kSettingsLines = 26;
// Lines read: the 26 and those after them that this program writes: the LRCLIB box (27), the
// timing fix for every song (28) and the desktop line (29 to 40).
inline constexpr int kSettingsLinesRead = kSettingsLines + 14;
// No settings.ini a program wrote comes near this; more of a file is never read.
inline constexpr qint64 kMaxSettingsBytes = 64 * 1024;

namespace settingsfile {

// A number as a printed line: a space (or the minus sign) and the shortest decimal form of the
// single-precision value. Lines 1 to 6 carry a trailing space as well.
QString numberLine(float value, bool trailingSpace);
QString truthLine(bool value);

// The leading numeric part of a line, blanks before it skipped; 0 when it has none.
double readNumber(QStringView line);
// The number taken to the nearest whole number, halves to the even one.
double roundHalfEven(double value);
// Ticked when the number is exactly 1.
bool oneTest(QStringView line);
// True, False or a number (0 is false); no value when the line is neither.
std::optional<bool> readTruth(QStringView line);

// The lines of a file's text: a line ends at CR (a LF right after it is skipped) or at a lone
// LF; a last line without an ending counts.
QList<QString> splitLines(const QString &text);

QByteArray encode(const QList<QString> &lines);

// The first kSettingsLinesRead lines of a file, as splitLines gives them, read only as far as
// they need and never past kMaxSettingsBytes; a line that limit cuts is left out with all after
// it, so a huge file costs no more than a small one.
QList<QString> readLines(QIODevice &device);
// No value when the file cannot be opened.
std::optional<QList<QString>> readLines(const QString &path);

} // namespace settingsfile
} // namespace melvane

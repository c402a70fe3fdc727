#include "settingsrecord.h"

#include "model/settingsfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace melvane {

namespace {

using namespace settingsfile;

// Coordinates beyond this are not a place on any screen; such a line is left unapplied.
constexpr double kFarthestTwips = 1.0e7;
// Font sizes must lie strictly between 0 and this.
constexpr float kLargestFontSize = 2048;

// Rounds through single precision, then halves away from zero: " 1234.5" gives 1235 and "-2.5"
// gives -3. Anything accepted here stays below 2^24, so twipsLine writes it back through float
// exactly.
std::optional<int> twipsValue(QStringView line)
{
    const double value = readNumber(line);
    if (!std::isfinite(value) || std::abs(value) > kFarthestTwips)
        return std::nullopt;
    return int(std::lround(float(value)));
}

// A size of 0 is kept; a negative one has no value.
std::optional<int> sizeValue(QStringView line)
{
    const std::optional<int> value = twipsValue(line);
    return value && *value >= 0 ? value : std::nullopt;
}

// Halves are rounded to even before the state is chosen: 0.5 reads as Unchecked, 1.5 and 2.5 as
// Partial, and 3 or -1 as no value. A line with no number reads 0, and so Unchecked.
std::optional<BoxState> boxValue(QStringView line)
{
    const double state = roundHalfEven(readNumber(line));
    if (state == 0)
        return BoxState::Unchecked;
    if (state == 1)
        return BoxState::Checked;
    if (state == 2)
        return BoxState::Partial;
    return std::nullopt;
}

// A line with no number reads 0 and gives no value; a NaN fails both comparisons and gives none
// too.
std::optional<float> fontSizeValue(QStringView line)
{
    const float size = float(readNumber(line));
    return size > 0 && size < kLargestFontSize ? std::optional(size) : std::nullopt;
}

std::optional<qint64> offsetValue(QStringView line)
{
    const double value = readNumber(line);
    if (!std::isfinite(value))
        return 0;
    constexpr auto kMost = double(SettingsRecord::kMaxGlobalOffsetMs);
    return qint64(std::llround(std::clamp(value, -kMost, kMost)));
}

// A place or size in pixels, within what any screen could show.
std::optional<int> pixelValue(QStringView line)
{
    // Rounded straight from double, without the float step that twipsValue takes.
    constexpr double kFarthestPixels = 1.0e5;
    const double value = readNumber(line);
    if (!std::isfinite(value) || std::abs(value) > kFarthestPixels)
        return std::nullopt;
    return int(std::lround(value));
}

// A colour as #AARRGGBB or #RRGGBB; anything else is no colour.
std::optional<QString> colourValue(QStringView line)
{
    // Only the trimmed text is judged and returned, letter case kept. The length alone tells the
    // two forms apart, and toLatin1 gives 0 for a character outside Latin-1, which then fails the
    // hex test.
    const QString text = line.trimmed().toString();
    if ((text.size() != 7 && text.size() != 9) || !text.startsWith(u'#'))
        return std::nullopt;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (!isxdigit(text[i].toLatin1()))
            return std::nullopt;
    }
    return text;
}

QString boxLine(std::optional<BoxState> state)
{
    // A missing state writes " 0"; otherwise the enum's number follows a space.
    return QStringLiteral(" %1").arg(int(state.value_or(BoxState::Unchecked)));
}

QString tickLine(std::optional<bool> ticked)
{
    return ticked.value_or(false) ? QStringLiteral(" 1") : QStringLiteral(" 0");
}

QString twipsLine(std::optional<int> twips)
{
    return numberLine(float(twips.value_or(0)), true);
}

} // namespace

SettingsRecord SettingsRecord::decode(const QList<QString> &lines)
{
    SettingsRecord record;
    auto line = [&lines](int number) -> std::optional<QString> {
        if (number > lines.size())
            return std::nullopt;
        return lines[number - 1];
    };
    auto take = [&line](int number, auto read) {
        const std::optional<QString> text = line(number);
        // With no line, this is an empty optional of whatever type the reader returns.
        return text ? read(*text) : decltype(read(QString())){};
    };
    record.searchTop = take(1, twipsValue);
    record.searchLeft = take(2, twipsValue);
    record.lyricsWidth = take(3, sizeValue);
    record.lyricsHeight = take(4, sizeValue);
    record.lyricsTop = take(5, twipsValue);
    record.lyricsLeft = take(6, twipsValue);
    // Source i is read from kSiteLines[i], so this order must match the settingsLine of the first
    // five entries in kSiteRules.
    constexpr std::array kSiteLines{7, 8, 9, 10, 25};
    for (int i = 0; i < int(kSiteLines.size()); ++i)
        record.sources[i] = take(kSiteLines[i], boxValue);
    // The LRCLIB box came after the 26 lines and is read with the one-test.
    record.sources[kLrclibSource] = take(27, [](QStringView text) {
        return std::optional(oneTest(text) ? BoxState::Checked : BoxState::Unchecked);
    });
    record.onlyHighRelevancy = take(11, boxValue);
    // Any existing line gives a value, and only exactly 1 ticks it.
    auto tick = [](QStringView text) { return std::optional<bool>(oneTest(text)); };
    record.sortByRelevancy = take(12, tick);
    record.autoget = take(13, tick);
    record.popupOnSearch = take(14, tick);
    record.onlyShowLyrics = take(15, tick);
    record.lyricsOnTop = take(16, tick);
    record.searchOnTop = take(17, tick);
    record.skipSplash = take(18, tick);
    record.fontName = line(19);
    record.fontBold = take(20, readTruth);
    record.fontItalic = take(21, readTruth);
    record.fontSize = take(22, fontSizeValue);
    record.fontStrikethrough = take(23, readTruth);
    record.fontUnderline = take(24, readTruth);
    record.autostart = take(26, tick);
    record.globalOffsetMs = take(28, offsetValue);

    DesktopLine &desktop = record.desktopLine;
    desktop.wanted = take(29, tick);
    const std::optional<int> left = take(30, pixelValue);
    const std::optional<int> top = take(31, pixelValue);
    const std::optional<int> width = take(32, pixelValue);
    const std::optional<int> height = take(33, pixelValue);
    // The rectangle is kept only when all four numbers are present and the width and height are
    // positive; with a width of 0, the geometry stays without a value.
    if (left && top && width && height && *width > 0 && *height > 0)
        desktop.geometry = QRect(*left, *top, *width, *height);
    desktop.fontFamily = line(34);
    if (desktop.fontFamily)
        *desktop.fontFamily = desktop.fontFamily->trimmed();
    desktop.fontSize = take(35, fontSizeValue);
    desktop.textColour = take(36, colourValue);
    desktop.sungColour = take(37, colourValue);
    desktop.backgroundColour = take(38, colourValue);
    desktop.locked = take(39, tick);
    desktop.hideWhenIdle = take(40, tick);
    return record;
}

bool SettingsRecord::DesktopLine::isEmpty() const
{
    // A field holding false or an empty text still counts as used.
    return !wanted && !geometry && !fontFamily && !fontSize && !textColour && !sungColour &&
           !backgroundColour && !locked && !hideWhenIdle;
}

OptionFlags SettingsRecord::options(OptionFlags base) const
{
    // decode never fills the local source's index, so base keeps its entry there.
    for (int i = 0; i < kSourceCount; ++i) {
        // A half-ticked box counts as off.
        if (sources[i])
            base.sourceEnabled[i] = *sources[i] == BoxState::Checked;
    }
    if (onlyHighRelevancy)
        base.onlyHighRelevancy = *onlyHighRelevancy == BoxState::Checked;
    base.sortByRelevancy = sortByRelevancy.value_or(base.sortByRelevancy);
    base.popupOnSearch = popupOnSearch.value_or(base.popupOnSearch);
    base.onlyShowLyrics = onlyShowLyrics.value_or(base.onlyShowLyrics);
    return base;
}

OptionFlags settingsOptions(const QString &settingsPath)
{
    OptionFlags options;
    options.sortByRelevancy = true; // as without a settings file
    if (const std::optional<QList<QString>> lines = settingsfile::readLines(settingsPath))
        return SettingsRecord::decode(*lines).options(options);
    return options;
}

qint64 settingsGlobalOffsetMs(const QString &settingsPath)
{
    const std::optional<QList<QString>> lines = settingsfile::readLines(settingsPath);
    return lines ? SettingsRecord::decode(*lines).globalOffsetMs.value_or(0) : 0;
}

QList<QString> SettingsRecord::encode() const
{
    QList<QString> lines{
        twipsLine(searchTop),
        twipsLine(searchLeft),
        twipsLine(lyricsWidth),
        twipsLine(lyricsHeight),
        twipsLine(lyricsTop),
        twipsLine(lyricsLeft),
        boxLine(sources[0]),
        boxLine(sources[1]),
        boxLine(sources[2]),
        boxLine(sources[3]),
        boxLine(onlyHighRelevancy),
        tickLine(sortByRelevancy),
        tickLine(autoget),
        tickLine(popupOnSearch),
        tickLine(onlyShowLyrics),
        tickLine(lyricsOnTop),
        tickLine(searchOnTop),
        tickLine(skipSplash),
        fontName.value_or(QString()),
        truthLine(fontBold.value_or(false)),
        truthLine(fontItalic.value_or(false)),
        numberLine(fontSize.value_or(0), false),
        truthLine(fontStrikethrough.value_or(false)),
        truthLine(fontUnderline.value_or(false)),
        boxLine(sources[4]),
        tickLine(autostart),
        // Without a value the box keeps its first state, ticked.
        boxLine(sources[kLrclibSource].value_or(BoxState::Checked) == BoxState::Checked
                    ? BoxState::Checked
                    : BoxState::Unchecked),
        QStringLiteral("%1%2")
            .arg(globalOffsetMs.value_or(0) < 0 ? QString() : QStringLiteral(" "))
            .arg(globalOffsetMs.value_or(0)),
    };
    // With nothing on the desktop, the file stays at 28 lines, like one that never used it.
    if (desktopLine.isEmpty())
        return lines;
    // Without a geometry, this is an invalid QRect, so all four numbers write as 0.
    const QRect place = desktopLine.geometry.value_or(QRect());
    auto pixels = [](int value) {
        return QStringLiteral("%1%2").arg(value < 0 ? QString() : QStringLiteral(" ")).arg(value);
    };
    // The pixel lines follow the offset line's sign rule. An unset wanted writes 0, but an unset
    // locked or hideWhenIdle writes 1.
    lines << tickLine(desktopLine.wanted) << pixels(place.isValid() ? place.left() : 0)
          << pixels(place.isValid() ? place.top() : 0)
          << pixels(place.isValid() ? place.width() : 0)
          << pixels(place.isValid() ? place.height() : 0)
          << desktopLine.fontFamily.value_or(QString())
          << numberLine(desktopLine.fontSize.value_or(0), false)
          << desktopLine.textColour.value_or(QString())
          << desktopLine.sungColour.value_or(QString())
          << desktopLine.backgroundColour.value_or(QString())
          << tickLine(desktopLine.locked.value_or(true))
          << tickLine(desktopLine.hideWhenIdle.value_or(true));
    return lines;
}

} // namespace melvane

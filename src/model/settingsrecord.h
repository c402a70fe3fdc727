#pragma once

#include "model/optionflags.h"
#include "model/siterules.h"

#include <QList>
#include <QRect>
#include <QString>

#include <array>
#include <optional>

namespace melvane {

// A box's state as settings.ini keeps it: 0, 1 or 2.
enum class BoxState { Unchecked = 0, Checked = 1, Partial = 2 };

// What settings.ini holds, field by field. decode leaves a field without a value when its line
// is missing or cannot be used, and the window then keeps what it shows; encode writes every
// line, a field without a value as its default.
struct SettingsRecord {
    // Window places, and the lyrics window's outer size, in twips.
    std::optional<int> searchTop;
    std::optional<int> searchLeft;
    std::optional<int> lyricsWidth;
    std::optional<int> lyricsHeight;
    std::optional<int> lyricsTop;
    std::optional<int> lyricsLeft;

    // Boxes kept with all three states; the LRCLIB box, line 27, only ticked or not.
    std::array<std::optional<BoxState>, kSourceCount> sources;
    std::optional<BoxState> onlyHighRelevancy;

    // Boxes that are ticked only when their line reads exactly 1.
    std::optional<bool> sortByRelevancy;
    std::optional<bool> autoget;
    std::optional<bool> popupOnSearch;
    std::optional<bool> onlyShowLyrics;
    std::optional<bool> lyricsOnTop;
    std::optional<bool> searchOnTop;
    std::optional<bool> skipSplash;
    std::optional<bool> autostart;

    // The lyrics font as the font dialog left it.
    std::optional<QString> fontName;
    std::optional<bool> fontBold;
    std::optional<bool> fontItalic;
    std::optional<float> fontSize;
    std::optional<bool> fontStrikethrough;
    std::optional<bool> fontUnderline;

    // The timing fix for every song, line 28, in milliseconds; positive shows lines earlier.
    // Held within kMaxGlobalOffsetMs either way; a line that is no number reads as 0.
    std::optional<qint64> globalOffsetMs;
    static constexpr qint64 kMaxGlobalOffsetMs = 60 * 60 * 1000;

    // Lyrics on the desktop, lines 29 to 40, written only once the line has been used (a file
    // without them is as it was): shown or not; its place and size in pixels (0 for a size: the
    // first place); its font's family and size (empty, 0: the first font); its text, sung and
    // background colours as #AARRGGBB (empty: the first colours); locked; hidden while nothing
    // plays.
    struct DesktopLine {
        std::optional<bool> wanted;
        std::optional<QRect> geometry;
        std::optional<QString> fontFamily;
        std::optional<float> fontSize;
        std::optional<QString> textColour;
        std::optional<QString> sungColour;
        std::optional<QString> backgroundColour;
        std::optional<bool> locked;
        std::optional<bool> hideWhenIdle;

        bool isEmpty() const;
    };
    DesktopLine desktopLine;

    static SettingsRecord decode(const QList<QString> &lines);
    QList<QString> encode() const;

    // The search's options as the record keeps them, over base where it keeps nothing: the
    // source boxes and "Only show high relevancy matches" count when ticked, not half-ticked.
    OptionFlags options(OptionFlags base = {}) const;
};

// The search's options settings.ini keeps, as the windows read them; without a file, the boxes
// as they first are.
OptionFlags settingsOptions(const QString &settingsPath);
// The timing fix for every song settings.ini keeps; 0 without one.
qint64 settingsGlobalOffsetMs(const QString &settingsPath);

} // namespace melvane

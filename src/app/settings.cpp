/*
 * Moves the window state between the search window and settings.ini. loadSettings applies defaults
 * when the file is missing. Otherwise it decodes the file into a SettingsRecord and applies each
 * field the record holds, leaving absent ones as they are, in the order the file keeps them.
 * saveSettings reads every value back from the windows and from the font dialog's CommonDialog1
 * into a record and writes it atomically. Positions are stored in twips: toTwips on save, toPixels
 * on load.
 */
#include "settings.h"

#include "model/settingsfile.h"
#include "model/settingsrecord.h"
#include "platform/atomicwrite.h"
#include "player/lrc.h"
#include "ui/desktopline.h"
#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"
#include "ui/twips.h"

#include <QFileInfo>

namespace melvane {

namespace {

// Ties the global offset's limit to lrc's per-song limit, so a stored global offset fits the same
// range as a song's own.
static_assert(SettingsRecord::kMaxGlobalOffsetMs == lrc::kMaxOffsetMs,
              "the fix for every song is held as a song's own is");

BoxState tick(bool on)
{
    return on ? BoxState::Checked : BoxState::Unchecked;
}

// Any state other than Checked counts as false.
bool ticked(BoxState state)
{
    return state == BoxState::Checked;
}

// Puts the font dialog's values into the lyrics box's font.
void copyDialogFont(SearchWindow &search, const std::function<void(QFont &)> &change)
{
    // The current font is read first and changed in place, so fields the change leaves alone keep
    // their values.
    LyricsWindow *lyrics = search.lyricsWindow();
    QFont font = lyrics->lyricsFont();
    change(font);
    lyrics->setLyricsFont(font);
}

void applyDefaults(SearchWindow &search)
{
    search.setOption(OptionBox::SortByRelevancy, BoxState::Checked);
    search.setOption(OptionBox::AutoGet, BoxState::Unchecked);
    search.setOption(OptionBox::PopUp, BoxState::Checked);
    search.setOption(OptionBox::OnlyShowLyrics, BoxState::Unchecked);

    LyricsWindow *lyrics = search.lyricsWindow();
    // The search window starts at 2000 by 2000 twips, and the lyrics window 1500 twips to its
    // right.
    search.move(toPixels(2000), toPixels(2000));
    lyrics->move(toPixels(3500), toPixels(2000));

    // CommonDialog1 is set first and then copied into the lyrics font, so the dialog and the font
    // start out equal.
    search.CommonDialog1 = {QStringLiteral("Verdana"), true, false, 10, false, false};
    copyDialogFont(search, [&search](QFont &font) { search.CommonDialog1.applyTo(font); });
}

void applyPlaces(SearchWindow &search, const SettingsRecord &record)
{
    LyricsWindow *lyrics = search.lyricsWindow();
    // Top and left are applied separately, and each keeps the other coordinate, so a record
    // holding only one moves along one axis.
    if (record.searchTop)
        search.move(search.x(), toPixels(*record.searchTop));
    if (record.searchLeft)
        search.move(toPixels(*record.searchLeft), search.y());
    // Width and height are likewise separate, and each keeps the window's current other dimension.
    if (record.lyricsWidth)
        lyrics->setOuterSizeTwips({*record.lyricsWidth, lyrics->outerSizeTwips().height()});
    if (record.lyricsHeight)
        lyrics->setOuterSizeTwips({lyrics->outerSizeTwips().width(), *record.lyricsHeight});
    if (record.lyricsTop)
        lyrics->move(lyrics->x(), toPixels(*record.lyricsTop));
    if (record.lyricsLeft)
        lyrics->move(toPixels(*record.lyricsLeft), lyrics->y());
}

void applySource(SearchWindow &search, const SettingsRecord &record, int index)
{
    // Only a source the record holds changes its box.
    if (const auto state = record.sources[index])
        search.setSourceBox(index, *state);
}

// Each box the file holds is set as a click would set it, so that its option follows; in the
// order the file keeps them.
void applyOptions(SearchWindow &search, const SettingsRecord &record,
                  const std::function<void()> &skipSplash)
{
    // The first four source boxes come before the options in the file; the fifth after the
    // font, and LRCLIB's last.
    constexpr int kSourcesBeforeOptions = 4;
    for (int i = 0; i < kSourcesBeforeOptions; ++i)
        applySource(search, record, i);
    // This box is stored as its state itself rather than as a truth value, so it goes back exactly
    // as saved.
    if (const auto state = record.onlyHighRelevancy)
        search.setOption(OptionBox::OnlyHighRelevancy, *state);
    auto apply = [&search](OptionBox box, std::optional<bool> on) {
        if (on)
            search.setOption(box, tick(*on));
    };
    apply(OptionBox::SortByRelevancy, record.sortByRelevancy);
    apply(OptionBox::AutoGet, record.autoget);
    apply(OptionBox::PopUp, record.popupOnSearch);
    apply(OptionBox::OnlyShowLyrics, record.onlyShowLyrics);
    apply(OptionBox::LyricsOnTop, record.lyricsOnTop);
    apply(OptionBox::SearchOnTop, record.searchOnTop);
    // The skipSplash callback runs only when the box is stored ticked and a callback was given.
    if (const auto on = record.skipSplash) {
        search.setOption(OptionBox::SkipSplash, tick(*on));
        if (*on && skipSplash)
            skipSplash();
    }
}

void applyFont(SearchWindow &search, const SettingsRecord &record)
{
    FontChoice &dialog = search.CommonDialog1;
    // Any name is kept, an empty one too; a font the system lacks is drawn with the nearest one
    // it has, and no name leaves the lyrics font's family as it is.
    if (record.fontName) {
        dialog.name = *record.fontName;
        // An empty name is stored in the dialog but leaves the font's family untouched.
        if (!dialog.name.isEmpty())
            copyDialogFont(search, [&](QFont &font) { font.setFamily(dialog.name); });
    }
    // setTruth writes both the dialog field and the font through member pointers. An absent value
    // changes neither.
    auto setTruth = [&](const std::optional<bool> &value, bool FontChoice::*field,
                        void (QFont::*setter)(bool)) {
        if (!value)
            return;
        dialog.*field = *value;
        copyDialogFont(search, [&](QFont &font) { (font.*setter)(*value); });
    };
    setTruth(record.fontBold, &FontChoice::bold, &QFont::setBold);
    setTruth(record.fontItalic, &FontChoice::italic, &QFont::setItalic);
    if (const auto size = record.fontSize) {
        dialog.size = *size;
        copyDialogFont(search, [&](QFont &font) { font.setPointSizeF(*size); });
    }
    setTruth(record.fontStrikethrough, &FontChoice::strikethrough, &QFont::setStrikeOut);
    setTruth(record.fontUnderline, &FontChoice::underline, &QFont::setUnderline);
}

// The desktop line as settings.ini keeps it; what the file leaves out stays as it first is.
void applyDesktopLine(SearchWindow &search, const SettingsRecord::DesktopLine &kept)
{
    // A record with no desktop line fields leaves the line untouched, its wanted flag included.
    // Otherwise a missing wanted flag turns the line off.
    if (kept.isEmpty())
        return;
    LyricsWindow *lyrics = search.lyricsWindow();
    DesktopLineLook look = lyrics->desktopLine().look();
    if (kept.geometry)
        look.geometry = *kept.geometry;
    // An empty family and invalid colour names are ignored, and the current look keeps those
    // parts.
    if (kept.fontFamily && !kept.fontFamily->isEmpty())
        look.font.setFamily(*kept.fontFamily);
    if (kept.fontSize)
        look.font.setPointSizeF(*kept.fontSize);
    auto colour = [](const std::optional<QString> &name, QColor &into) {
        if (name && QColor::isValidColorName(*name))
            into = QColor::fromString(*name);
    };
    colour(kept.textColour, look.text);
    colour(kept.sungColour, look.sung);
    colour(kept.backgroundColour, look.background);
    look.locked = kept.locked.value_or(look.locked);
    look.hideWhenIdle = kept.hideWhenIdle.value_or(look.hideWhenIdle);
    lyrics->desktopLine().setLook(look);
    lyrics->setDesktopLineWanted(kept.wanted.value_or(false));
}

SettingsRecord::DesktopLine desktopLineRecord(LyricsWindow &lyrics)
{
    const DesktopLineLook look = lyrics.desktopLine().look();
    SettingsRecord::DesktopLine kept;
    kept.wanted = lyrics.isDesktopLineWanted();
    kept.geometry = look.geometry;
    kept.fontFamily = look.font.family();
    kept.fontSize = float(look.font.pointSizeF());
    // HexArgb keeps the alpha, as in "#80ff0000", which QColor::fromString reads back on load.
    kept.textColour = look.text.name(QColor::HexArgb);
    kept.sungColour = look.sung.name(QColor::HexArgb);
    kept.backgroundColour = look.background.name(QColor::HexArgb);
    kept.locked = look.locked;
    kept.hideWhenIdle = look.hideWhenIdle;
    return kept;
}

} // namespace

void loadSettings(SearchWindow &search, const QString &path,
                  const std::function<void()> &skipSplash)
{
    // A missing file gets the defaults. A file that exists but cannot be read changes nothing, and
    // the windows stay as they are.
    if (!QFileInfo::exists(path)) {
        applyDefaults(search);
        return;
    }
    const std::optional<QList<QString>> lines = settingsfile::readLines(path);
    if (!lines)
        return;
    const SettingsRecord record = SettingsRecord::decode(*lines);
    applyPlaces(search, record);
    applyOptions(search, record, skipSplash);
    applyFont(search, record);
    // Source 4 follows the font, and LRCLIB comes last, matching the order the file keeps.
    applySource(search, record, 4);
    // The entry is written, or deleted, at every start, as the box says.
    if (record.autostart)
        search.setOption(OptionBox::StartAtLogin, tick(*record.autostart));
    applySource(search, record, kLrclibSource);
    if (record.globalOffsetMs)
        search.lyricsWindow()->setGlobalOffsetMs(*record.globalOffsetMs);
    applyDesktopLine(search, record.desktopLine);
    // Showing a window again may drop its place on top; the boxes say where it belongs.
    search.applyOnTop();
}

WriteOutcome saveSettings(SearchWindow &search, const QString &path)
{
    const LyricsWindow *lyrics = search.lyricsWindow();
    const FontChoice &dialog = search.CommonDialog1;
    SettingsRecord record;
    // Each window position is converted from pixels to twips.
    record.searchTop = toTwips(search.y());
    record.searchLeft = toTwips(search.x());
    record.lyricsWidth = lyrics->outerSizeTwips().width();
    record.lyricsHeight = lyrics->outerSizeTwips().height();
    record.lyricsTop = toTwips(lyrics->y());
    record.lyricsLeft = toTwips(lyrics->x());
    // Every source box is saved, LRCLIB's included.
    for (int i = 0; i < kSourceCount; ++i)
        record.sources[i] = search.sourceBox(i);
    record.onlyHighRelevancy = search.option(OptionBox::OnlyHighRelevancy);
    record.sortByRelevancy = ticked(search.option(OptionBox::SortByRelevancy));
    // Autoget is read from the lyrics window's box, not from the search window's option.
    record.autoget = ticked(lyrics->autogetBox());
    record.popupOnSearch = ticked(search.option(OptionBox::PopUp));
    record.onlyShowLyrics = ticked(search.option(OptionBox::OnlyShowLyrics));
    record.lyricsOnTop = ticked(search.option(OptionBox::LyricsOnTop));
    record.searchOnTop = ticked(search.option(OptionBox::SearchOnTop));
    record.skipSplash = ticked(search.option(OptionBox::SkipSplash));
    record.fontName = dialog.name;
    record.fontBold = dialog.bold;
    record.fontItalic = dialog.italic;
    record.fontSize = dialog.size;
    record.fontStrikethrough = dialog.strikethrough;
    record.fontUnderline = dialog.underline;
    record.autostart = ticked(search.option(OptionBox::StartAtLogin));
    record.globalOffsetMs = lyrics->globalOffsetMs();
    // The desktop line is recorded only when it exists. An empty entry then leaves the line
    // untouched on the next load.
    if (search.lyricsWindow()->hasDesktopLine())
        record.desktopLine = desktopLineRecord(*search.lyricsWindow());
    // The record is encoded to the file's text and written atomically. The outcome goes to the
    // caller, which decides whether to report it.
    return writeFileAtomically(path, settingsfile::encode(record.encode()));
}

} // namespace melvane

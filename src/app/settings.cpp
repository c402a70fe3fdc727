#include "settings.h"

#include "model/settingsfile.h"
#include "model/settingsrecord.h"
#include "platform/atomicwrite.h"
#include "search/searchengine.h"
#include "ui/lyricswindow.h"
#include "ui/ontop.h"
#include "ui/searchwindow.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QTextEdit>

namespace melvane {

namespace {

void applyBox(QCheckBox *box, std::optional<BoxState> state)
{
    if (!state)
        return;
    switch (*state) {
    case BoxState::Unchecked:
        box->setCheckState(Qt::Unchecked);
        break;
    case BoxState::Checked:
        box->setCheckState(Qt::Checked);
        break;
    case BoxState::Partial:
        box->setCheckState(Qt::PartiallyChecked);
        break;
    }
}

BoxState boxState(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return BoxState::Checked;
    case Qt::PartiallyChecked:
        return BoxState::Partial;
    case Qt::Unchecked:
        break;
    }
    return BoxState::Unchecked;
}

bool ticked(const QCheckBox *box)
{
    return box->checkState() == Qt::Checked;
}

// Puts the font dialog's values into the lyrics box's font.
void copyDialogFont(SearchWindow &search, const std::function<void(QFont &)> &change)
{
    QTextEdit *lyrics = search.lyricsWindow()->controls().Text1;
    QFont font = lyrics->font();
    change(font);
    lyrics->setFont(font);
}

void applyDefaults(SearchWindow &search)
{
    OptionFlags &options = search.engine().options();
    options.sortByRelevancy = true;
    search.engine().setAutogetOn(false);
    options.popupOnSearch = true;
    options.onlyShowLyrics = false;

    LyricsWindow *lyrics = search.lyricsWindow();
    search.move(toPixels(2000), toPixels(2000));
    lyrics->move(toPixels(3500), toPixels(2000));

    search.CommonDialog1 = {QStringLiteral("Verdana"), true, false, 10, false, false};
    copyDialogFont(search, [&search](QFont &font) { search.CommonDialog1.applyTo(font); });
}

void applyPlaces(SearchWindow &search, const SettingsRecord &record)
{
    LyricsWindow *lyrics = search.lyricsWindow();
    if (record.searchTop)
        search.move(search.x(), toPixels(*record.searchTop));
    if (record.searchLeft)
        search.move(toPixels(*record.searchLeft), search.y());
    if (record.lyricsWidth)
        lyrics->setOuterSizeTwips({*record.lyricsWidth, lyrics->outerSizeTwips().height()});
    if (record.lyricsHeight)
        lyrics->setOuterSizeTwips({lyrics->outerSizeTwips().width(), *record.lyricsHeight});
    if (record.lyricsTop)
        lyrics->move(lyrics->x(), toPixels(*record.lyricsTop));
    if (record.lyricsLeft)
        lyrics->move(toPixels(*record.lyricsLeft), lyrics->y());
}

// Each ticked box sets its option too; in the order the file keeps them.
void applyOptions(SearchWindow &search, const SettingsRecord &record,
                  const std::function<void()> &skipSplash)
{
    LyricsWindow *lyrics = search.lyricsWindow();
    OptionFlags &options = search.engine().options();
    // The first four source boxes come before the options in the file; the fifth after the
    // font, and LRCLIB's last.
    constexpr int kSourcesBeforeOptions = 4;
    for (int i = 0; i < kSourcesBeforeOptions; ++i)
        applyBox(search.controls().sourceBoxes[i], record.sources[i]);
    applyBox(search.controls().Check5, record.onlyHighRelevancy);
    if (const auto on = record.sortByRelevancy) {
        search.controls().sortbyrelevancy->setChecked(*on);
        options.sortByRelevancy = *on;
    }
    if (const auto on = record.autoget) {
        lyrics->controls().autoget->setChecked(*on);
        search.engine().setAutogetOn(*on);
    }
    if (const auto on = record.popupOnSearch) {
        search.controls().popup->setChecked(*on);
        options.popupOnSearch = *on;
    }
    if (const auto on = record.onlyShowLyrics) {
        search.controls().onlyshow->setChecked(*on);
        options.onlyShowLyrics = *on;
        lyrics->relayout();
    }
    if (const auto on = record.lyricsOnTop) {
        setOnTop(lyrics, *on);
        search.controls().lyricsontop->setChecked(*on);
    }
    if (const auto on = record.searchOnTop) {
        setOnTop(&search, *on);
        search.controls().searchontop->setChecked(*on);
    }
    if (const auto on = record.skipSplash) {
        search.controls().Check6->setChecked(*on);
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
        if (!dialog.name.isEmpty())
            copyDialogFont(search, [&](QFont &font) { font.setFamily(dialog.name); });
    }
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

} // namespace

void loadSettings(SearchWindow &search, const QString &path,
                  const std::function<void()> &skipSplash)
{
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
    applyBox(search.controls().sourceBoxes[4], record.sources[4]);
    if (record.autostart) {
        search.controls().Check8->setChecked(*record.autostart);
        search.applyAutostart();
    }
    applyBox(search.controls().sourceBoxes[kLrclibSource], record.sources[kLrclibSource]);
    // Showing a window again may drop its place on top; the boxes say where it belongs.
    if (ticked(search.controls().searchontop))
        setOnTop(&search, true);
    if (ticked(search.controls().lyricsontop))
        setOnTop(search.lyricsWindow(), true);
}

WriteOutcome saveSettings(SearchWindow &search, const QString &path)
{
    const LyricsWindow *lyrics = search.lyricsWindow();
    const FontChoice &dialog = search.CommonDialog1;
    SettingsRecord record;
    record.searchTop = toTwips(search.y());
    record.searchLeft = toTwips(search.x());
    record.lyricsWidth = lyrics->outerSizeTwips().width();
    record.lyricsHeight = lyrics->outerSizeTwips().height();
    record.lyricsTop = toTwips(lyrics->y());
    record.lyricsLeft = toTwips(lyrics->x());
    for (int i = 0; i < kSourceCount; ++i)
        record.sources[i] = boxState(search.controls().sourceBoxes[i]);
    record.onlyHighRelevancy = boxState(search.controls().Check5);
    record.sortByRelevancy = ticked(search.controls().sortbyrelevancy);
    record.autoget = ticked(lyrics->controls().autoget);
    record.popupOnSearch = ticked(search.controls().popup);
    record.onlyShowLyrics = ticked(search.controls().onlyshow);
    record.lyricsOnTop = ticked(search.controls().lyricsontop);
    record.searchOnTop = ticked(search.controls().searchontop);
    record.skipSplash = ticked(search.controls().Check6);
    record.fontName = dialog.name;
    record.fontBold = dialog.bold;
    record.fontItalic = dialog.italic;
    record.fontSize = dialog.size;
    record.fontStrikethrough = dialog.strikethrough;
    record.fontUnderline = dialog.underline;
    record.autostart = ticked(search.controls().Check8);
    return writeFileAtomically(path, settingsfile::encode(record.encode()));
}

} // namespace melvane

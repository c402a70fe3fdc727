#include "settings.h"

#include "model/settingsfile.h"
#include "platform/atomicwrite.h"
#include "platform/codec1252.h"
#include "search/searchengine.h"
#include "ui/lyricswindow.h"
#include "ui/ontop.h"
#include "ui/searchwindow.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QTextEdit>

#include <cmath>

namespace melvane {

namespace {

using namespace settingsfile;

// Coordinates beyond this are not a place on any screen; such a line is left unapplied.
constexpr double kFarthestTwips = 1.0e7;
constexpr float kLargestFontSize = 2048;

std::optional<int> twipsValue(QStringView line)
{
    const double value = readNumber(line);
    if (!std::isfinite(value) || std::abs(value) > kFarthestTwips)
        return std::nullopt;
    return int(std::lround(float(value)));
}

void applyCheckState(QCheckBox *box, QStringView line)
{
    const double state = roundHalfEven(readNumber(line));
    if (state == 0)
        box->setCheckState(Qt::Unchecked);
    else if (state == 1)
        box->setCheckState(Qt::Checked);
    else if (state == 2)
        box->setCheckState(Qt::PartiallyChecked);
}

QString checkStateLine(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return QStringLiteral(" 1");
    case Qt::PartiallyChecked:
        return QStringLiteral(" 2");
    case Qt::Unchecked:
        break;
    }
    return QStringLiteral(" 0");
}

bool ticked(const QCheckBox *box)
{
    return box->checkState() == Qt::Checked;
}

// Puts the font dialog's values into the lyrics box's font.
void copyDialogFont(SearchWindow &search, const std::function<void(QFont &)> &change)
{
    QTextEdit *lyrics = search.lyricsWindow()->Text1;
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

void applyLine(SearchWindow &search, int number, const QString &line,
               const std::function<void()> &skipSplash)
{
    LyricsWindow *lyrics = search.lyricsWindow();
    OptionFlags &options = search.engine().options();
    FontChoice &dialog = search.CommonDialog1;
    auto setTruth = [&](bool FontChoice::*field, void (QFont::*setter)(bool)) {
        if (const std::optional<bool> value = readTruth(line)) {
            dialog.*field = *value;
            copyDialogFont(search, [&](QFont &font) { (font.*setter)(*value); });
        }
    };

    switch (number) {
    case 1:
        if (const auto top = twipsValue(line))
            search.move(search.x(), toPixels(*top));
        break;
    case 2:
        if (const auto left = twipsValue(line))
            search.move(toPixels(*left), search.y());
        break;
    case 3:
        if (const auto width = twipsValue(line); width && *width >= 0)
            lyrics->setOuterSizeTwips({*width, lyrics->outerSizeTwips().height()});
        break;
    case 4:
        if (const auto height = twipsValue(line); height && *height >= 0)
            lyrics->setOuterSizeTwips({lyrics->outerSizeTwips().width(), *height});
        break;
    case 5:
        if (const auto top = twipsValue(line))
            lyrics->move(lyrics->x(), toPixels(*top));
        break;
    case 6:
        if (const auto left = twipsValue(line))
            lyrics->move(toPixels(*left), lyrics->y());
        break;
    case 7:
    case 8:
    case 9:
    case 10:
        applyCheckState(search.sourceBoxes[number - 7], line);
        break;
    case 11:
        applyCheckState(search.Check5, line);
        break;
    case 12:
        search.sortbyrelevancy->setChecked(oneTest(line));
        options.sortByRelevancy = oneTest(line);
        break;
    case 13:
        lyrics->autoget->setChecked(oneTest(line));
        search.engine().setAutogetOn(oneTest(line));
        break;
    case 14:
        search.popup->setChecked(oneTest(line));
        options.popupOnSearch = oneTest(line);
        break;
    case 15:
        search.onlyshow->setChecked(oneTest(line));
        options.onlyShowLyrics = oneTest(line);
        lyrics->relayout();
        break;
    case 16:
        setOnTop(lyrics, oneTest(line));
        search.lyricsontop->setChecked(oneTest(line));
        break;
    case 17:
        setOnTop(&search, oneTest(line));
        search.searchontop->setChecked(oneTest(line));
        break;
    case 18:
        search.Check6->setChecked(oneTest(line));
        if (oneTest(line) && skipSplash)
            skipSplash();
        break;
    case 19:
        // Any name is kept, an empty one too; a font the system lacks is drawn with the nearest
        // one it has, and no name leaves the lyrics font's family as it is.
        dialog.name = line;
        if (!line.isEmpty())
            copyDialogFont(search, [&](QFont &font) { font.setFamily(dialog.name); });
        break;
    case 20:
        setTruth(&FontChoice::bold, &QFont::setBold);
        break;
    case 21:
        setTruth(&FontChoice::italic, &QFont::setItalic);
        break;
    case 22: {
        const float size = float(readNumber(line));
        if (size > 0 && size < kLargestFontSize) {
            dialog.size = size;
            copyDialogFont(search, [size](QFont &font) { font.setPointSizeF(size); });
        }
        break;
    }
    case 23:
        setTruth(&FontChoice::strikethrough, &QFont::setStrikeOut);
        break;
    case 24:
        setTruth(&FontChoice::underline, &QFont::setUnderline);
        break;
    case 25:
        applyCheckState(search.sourceBoxes[4], line);
        break;
    case 26:
        search.Check8->setChecked(oneTest(line));
        search.applyAutostart();
        break;
    default:
        break;
    }
}

} // namespace

void loadSettings(SearchWindow &search, const QString &path,
                  const std::function<void()> &skipSplash)
{
    LyricsWindow *lyrics = search.lyricsWindow();
    if (!QFileInfo::exists(path)) {
        applyDefaults(search);
        return;
    }
    const std::optional<QList<QString>> read = readLines(path);
    if (!read)
        return;
    const QList<QString> &lines = *read;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        if (number <= kSettingsLines)
            applyLine(search, number, lines[i], skipSplash);
        if (ticked(search.searchontop))
            setOnTop(&search, true);
        if (ticked(search.lyricsontop))
            setOnTop(lyrics, true);
    }
}

bool saveSettings(SearchWindow &search, const QString &path)
{
    LyricsWindow *lyrics = search.lyricsWindow();
    const QSize lyricsSize = lyrics->outerSizeTwips();
    const FontChoice &dialog = search.CommonDialog1;
    auto number = [](int twips) { return numberLine(float(twips), true); };
    auto oneLine = [](const QCheckBox *box) { return checkStateLine(box); };

    const QList<QString> lines = {
        number(toTwips(search.y())),
        number(toTwips(search.x())),
        number(lyricsSize.width()),
        number(lyricsSize.height()),
        number(toTwips(lyrics->y())),
        number(toTwips(lyrics->x())),
        oneLine(search.sourceBoxes[0]),
        oneLine(search.sourceBoxes[1]),
        oneLine(search.sourceBoxes[2]),
        oneLine(search.sourceBoxes[3]),
        oneLine(search.Check5),
        oneLine(search.sortbyrelevancy),
        oneLine(lyrics->autoget),
        oneLine(search.popup),
        oneLine(search.onlyshow),
        oneLine(search.lyricsontop),
        oneLine(search.searchontop),
        oneLine(search.Check6),
        dialog.name,
        truthLine(dialog.bold),
        truthLine(dialog.italic),
        numberLine(dialog.size, false),
        truthLine(dialog.strikethrough),
        truthLine(dialog.underline),
        oneLine(search.sourceBoxes[4]),
        oneLine(search.Check8),
    };
    return writeFileAtomically(path, encode(lines)).written;
}

} // namespace melvane

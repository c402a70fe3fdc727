/*
 * Builds the search window's settings controls directly on that window, placed in twips, and lists
 * them so setShown can show or hide them together. It makes the source boxes from the SourceTable
 * first, then the options label and boxes from kOptionTexts, then four buttons. extraTwips moves
 * the options and buttons down by the room that extra source rows take. A change to any box only
 * emits a signal with its index or OptionBox. The accessors convert between Qt check states and
 * BoxState, and the record methods wrap one box's state in an otherwise empty SettingsRecord.
 */
#include "searchsettingspanel.h"

#include "model/sourcetable.h"
#include "ui/boxstate.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace melvane {

namespace {

// The height of each box row and the step between rows, so the boxes stack without gaps.
constexpr int kBoxRowTwips = 255;

struct OptionText {
    OptionBox box;
    const char *name;
    const char *caption;
    bool ticked; // as the window first shows it
};

// Listed top to bottom. Each entry names its own OptionBox, so its slot in m_options does not
// depend on its place here.
constexpr std::array<OptionText, kOptionBoxCount> kOptionTexts = {{
    {OptionBox::OnlyHighRelevancy, "Check5",
     QT_TRANSLATE_NOOP("melvane::SearchSettingsPanel", "Only show high relevancy matches"), false},
    {OptionBox::SortByRelevancy, "sortbyrelevancy",
     QT_TRANSLATE_NOOP("melvane::SearchSettingsPanel", "Sort by relevancy"), true},
    {OptionBox::PopUp, "popup",
     QT_TRANSLATE_NOOP("melvane::SearchSettingsPanel", "Popup the lyrics window when searching"),
     true},
    {OptionBox::OnlyShowLyrics, "onlyshow",
     QT_TRANSLATE_NOOP("melvane::SearchSettingsPanel", "Only show lyrics in the lyrics window"),
     false},
    {OptionBox::AutoGet, "autogett1",
     QT_TRANSLATE_NOOP("melvane::SearchSettingsPanel", "Autoget lyrics for the playing song"),
     false},
    {OptionBox::LyricsOnTop, "lyricsontop",
     QT_TRANSLATE_NOOP("melvane::SearchSettingsPanel", "Lyrics window on top"), false},
    {OptionBox::SearchOnTop, "searchontop",
     QT_TRANSLATE_NOOP("melvane::SearchSettingsPanel", "Search window on top"), false},
    {OptionBox::SkipSplash, "Check6",
     QT_TRANSLATE_NOOP("melvane::SearchSettingsPanel", "Skip splash screen on startup"), false},
    {OptionBox::StartAtLogin, "Check8",
     QT_TRANSLATE_NOOP("melvane::SearchSettingsPanel", "Start at login"), false},
}};

} // namespace

SearchSettingsPanel::SearchSettingsPanel(QWidget &window, const SourceTable &sources,
                                         int extraTwips)
    : QObject(&window)
    , m_window(window)
{
    // Made in tab order: sources, then options, then commands.
    buildSourceBoxes(sources);
    buildOptions(extraTwips);
    buildCommands(extraTwips);
    // The window starts compact.
    setShown(false);
}

void SearchSettingsPanel::setShown(bool shown)
{
    // m_controls leaves out unavailable sources, so showing the panel never reveals them.
    for (QWidget *control : std::as_const(m_controls))
        control->setVisible(shown);
}

void SearchSettingsPanel::buildSourceBoxes(const SourceTable &sources)
{
    auto *sourcesLabel = new QLabel(tr("Lyrics sources"), &m_window);
    sourcesLabel->setGeometry(twipsRect(120, 1530, 3000, 240));
    m_controls.append(sourcesLabel);
    for (int i = 0; i < sources.size(); ++i) {
        const SourceRow &row = sources.row(i);
        auto *box = new QCheckBox(row.label, &m_window);
        box->setObjectName(row.enableBox);
        // Every source starts ticked, whether or not it is available.
        box->setChecked(true);
        // Row i is kBoxRowTwips below row i - 1. The design's five rows end at 1770 + 5 × 255 =
        // 3045, above the options label at 3150. Each further source needs extraTwips to push the
        // rest down.
        box->setGeometry(twipsRect(240, 1770 + i * kBoxRowTwips, 4500, kBoxRowTwips));
        // A source the deployment turned off has no box to tick.
        box->setVisible(row.available);
        if (row.available)
            m_controls.append(box);
        // Unavailable boxes still go into m_sources, so index i keeps matching row i of the table.
        m_sources.append(box);
        // stateChanged also fires when setSource changes the box from code, so this signal is
        // emitted then too.
        connect(box, &QCheckBox::stateChanged, this, [this, i] { Q_EMIT sourceChanged(i); });
    }
}

void SearchSettingsPanel::buildOptions(int extraTwips)
{
    auto *optionsLabel = new QLabel(tr("Options"), &m_window);
    optionsLabel->setGeometry(twipsRect(120, 3150 + extraTwips, 3000, 240));
    m_controls.append(optionsLabel);
    int top = 3390 + extraTwips;
    for (const OptionText &text : kOptionTexts) {
        auto *box = new QCheckBox(tr(text.caption), &m_window);
        box->setObjectName(QString::fromLatin1(text.name));
        // The signal is connected only after this first tick, so setting it emits nothing.
        box->setChecked(text.ticked);
        box->setGeometry(twipsRect(240, top, 4500, kBoxRowTwips));
        top += kBoxRowTwips;
        // Stored under the entry's own OptionBox, so box() finds it whatever the table order is.
        m_options[int(text.box)] = box;
        m_controls.append(box);
        connect(box, &QCheckBox::stateChanged, this,
                [this, which = text.box] { Q_EMIT optionChanged(which); });
    }
}

// The buttons at the foot of the settings panel.
void SearchSettingsPanel::buildCommands(int extraTwips)
{
    // All buttons share one row, 5880 twips down plus extraTwips. Each left edge is the previous
    // button's end plus 60, for example 120 + 1335 + 60 = 1515.
    auto command = [this, extraTwips](const char *name, const char *caption, int left, int width) {
        // QT_TR_NOOP only marks the caption; it is translated here, at run time.
        auto *button = new QPushButton(tr(caption), &m_window);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(twipsRect(left, 5880 + extraTwips, width, 375));
        m_controls.append(button);
        return button;
    };
    connect(command("Command2", QT_TR_NOOP("Clear cache"), 120, 1335), &QPushButton::clicked, this,
            &SearchSettingsPanel::clearCacheRequested);
    connect(command("Command1", QT_TR_NOOP("Update.."), 1515, 1080), &QPushButton::clicked, this,
            &SearchSettingsPanel::updateRequested);
    connect(command("Command3", QT_TR_NOOP("Font"), 2655, 900), &QPushButton::clicked, this,
            &SearchSettingsPanel::fontRequested);
    connect(command("Command4", QT_TR_NOOP("apply skin"), 3615, 1200), &QPushButton::clicked, this,
            &SearchSettingsPanel::skinRequested);
}

BoxState SearchSettingsPanel::source(int index) const
{
    // index counts every source row, available or not.
    return boxStateOf(m_sources.at(index)->checkState());
}

void SearchSettingsPanel::setSource(int index, BoxState state)
{
    m_sources.at(index)->setCheckState(checkStateOf(state));
}

BoxState SearchSettingsPanel::option(OptionBox which) const
{
    return boxStateOf(box(which)->checkState());
}

void SearchSettingsPanel::setOption(OptionBox which, BoxState state)
{
    box(which)->setCheckState(checkStateOf(state));
}

SettingsRecord SearchSettingsPanel::sourceRecord(int index) const
{
    SettingsRecord record;
    // The source index is also the record's line, and the record holds kSourceCount lines.
    if (index < kSourceCount)
        record.sources[index] = source(index);
    return record;
}

SettingsRecord SearchSettingsPanel::optionRecord(OptionBox which) const
{
    SettingsRecord record;
    const BoxState state = option(which);
    // Only OnlyHighRelevancy keeps the full BoxState. For every other option, any state but
    // Checked is stored as not ticked.
    const bool ticked = state == BoxState::Checked;
    // Each case sets just its own field. The other fields keep their empty defaults, so the record
    // carries only this box.
    switch (which) {
    case OptionBox::OnlyHighRelevancy:
        record.onlyHighRelevancy = state;
        break;
    case OptionBox::SortByRelevancy:
        record.sortByRelevancy = ticked;
        break;
    case OptionBox::PopUp:
        record.popupOnSearch = ticked;
        break;
    case OptionBox::OnlyShowLyrics:
        record.onlyShowLyrics = ticked;
        break;
    case OptionBox::AutoGet:
        record.autoget = ticked;
        break;
    case OptionBox::LyricsOnTop:
        record.lyricsOnTop = ticked;
        break;
    case OptionBox::SearchOnTop:
        record.searchOnTop = ticked;
        break;
    case OptionBox::SkipSplash:
        record.skipSplash = ticked;
        break;
    case OptionBox::StartAtLogin:
        record.autostart = ticked;
        break;
    }
    return record;
}

} // namespace melvane

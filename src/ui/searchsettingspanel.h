#pragma once

#include "model/settingsrecord.h"

#include <QList>
#include <QObject>

#include <array>

class QCheckBox;
class QPushButton;
class QWidget;

namespace melvane {

class SourceTable;

// The option boxes of the search window's settings panel, top to bottom.
enum class OptionBox {
    OnlyHighRelevancy, // Check5
    SortByRelevancy,   // sortbyrelevancy
    PopUp,             // popup: the lyrics window pops up when a search starts
    OnlyShowLyrics,    // onlyshow
    AutoGet,           // autogett1, which mirrors the lyrics window's box
    LyricsOnTop,       // lyricsontop
    SearchOnTop,       // searchontop
    SkipSplash,        // Check6
    StartAtLogin,      // Check8
};
inline constexpr int kOptionBoxCount = 9;

// The search window's settings panel, below its compact part: a box for each source, the
// option boxes, and the four commands at its foot. It makes them on the window in the order of
// the window's tab order. It tells what changed; the window decides what follows from it.
class SearchSettingsPanel final : public QObject {
    Q_OBJECT
public:
    // extraTwips: the rows the source boxes take beyond the design's five.
    SearchSettingsPanel(QWidget &window, const SourceTable &sources, int extraTwips);

    // Shows or hides every control of the panel; a source the deployment turned off stays hidden.
    void setShown(bool shown);
    bool holds(const QWidget *control) const
    {
        return m_controls.contains(const_cast<QWidget *>(control));
    }

    BoxState source(int index) const;
    void setSource(int index, BoxState state);
    BoxState option(OptionBox box) const;
    void setOption(OptionBox box, BoxState state);

    // The settings record of one box, every other field without a value: what the search's
    // options take from that box (SettingsRecord::options). Empty for a source beyond the
    // record's lines.
    SettingsRecord sourceRecord(int index) const;
    SettingsRecord optionRecord(OptionBox box) const;

Q_SIGNALS:
    void sourceChanged(int index);
    void optionChanged(OptionBox box);
    void clearCacheRequested(); // Command2
    void updateRequested();     // Command1, "Update.."
    void fontRequested();       // Command3
    void skinRequested();       // Command4, "apply skin"

private:
    void buildSourceBoxes(const SourceTable &sources);
    void buildOptions(int extraTwips);
    void buildCommands(int extraTwips);
    QCheckBox *box(OptionBox which) const { return m_options[int(which)]; }

    QWidget &m_window;
    QList<QWidget *> m_controls; // every control the panel shows, but sources turned off
    // Check1, Check2, Check3, Check4, Check7 and LRCLIB's Check9
    QList<QCheckBox *> m_sources;
    std::array<QCheckBox *, kOptionBoxCount> m_options{};
};

} // namespace melvane

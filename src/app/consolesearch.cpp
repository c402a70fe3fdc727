#include "consolesearch.h"

#include "app/settingsfile.h"
#include "platform/codec1252.h"
#include "platform/prompts.h"
#include "search/searchengine.h"
#include "search/searchview.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <array>

namespace melvane {

namespace {

// Message boxes become lines on standard error.
class ConsolePrompts final : public Prompts {
public:
    explicit ConsolePrompts(std::FILE *err)
        : m_err(err)
    {}
    void message(const QString &text, PromptIcon) override
    {
        std::fprintf(m_err, "%s\n", text.toLocal8Bit().constData());
    }
    std::optional<QString> saveFileName(const QString &) override { return std::nullopt; }
    bool askYesNo(const QString &) override { return false; }

private:
    std::FILE *m_err;
};

// The search window as a search without windows sees it.
class ConsoleView final : public SearchView {
public:
    QString artistText() const override { return artist; }
    QString songText() const override { return song; }
    void setArtistText(const QString &text) override { artist = text; }
    void setSongText(const QString &text) override { song = text; }
    void focusArtist() override {}
    void focusSong() override {}
    bool isSourceEnabled(int index) const override { return enabled.at(index); }
    void showSearchReady() override {}
    void showSearchBusy() override {}
    void clearResults() override { rows.clear(); }
    void showStatus(const QString &) override {}
    void showPlayerSong(const QString &) override {}
    void collapseToCompact() override {}
    void popUpLyricsWindow() override {}
    void appendResultRow(const SearchResult &row) override { rows.append(row); }
    int resultRowCount() const override { return int(rows.size()); }
    void showLyrics(const QString &) override {}
    void sortByRelevancy() override
    {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const SearchResult &a, const SearchResult &b) {
                             return a.relevancy.compare(b.relevancy, Qt::CaseInsensitive) < 0;
                         });
    }
    bool onlyHighRelevancy() const override { return onlyHigh; }

    QString artist;
    QString song;
    std::array<bool, kSlotCount> enabled{true, true, true, true, true};
    bool onlyHigh = false;
    QList<SearchResult> rows;
};

// The source boxes (lines 7 to 10 and 25), "Only show high relevancy matches" (line 11) and
// "Sort by relevancy" (line 12) of settings.ini, read as the window reads them.
void applySettings(const QString &path, ConsoleView &view, OptionFlags &options)
{
    options.sortByRelevancy = true; // as without a settings file
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QList<QString> lines = settingsfile::splitLines(codec1252::toUnicode(file.readAll()));
    auto line = [&lines](int number) { return lines.value(number - 1); };
    const std::array<int, kSlotCount> sourceLines{7, 8, 9, 10, 25};
    for (int i = 0; i < kSlotCount; ++i) {
        if (sourceLines[i] <= lines.size())
            view.enabled[i] =
                settingsfile::roundHalfEven(settingsfile::readNumber(line(sourceLines[i]))) == 1;
    }
    if (lines.size() >= 11)
        view.onlyHigh = settingsfile::roundHalfEven(settingsfile::readNumber(line(11))) == 1;
    if (lines.size() >= 12)
        options.sortByRelevancy = settingsfile::oneTest(line(12));
}

QString lyricsOf(SearchEngine &engine, const SearchResult &row)
{
    return engine.results().lyricsOfRow(row.engine, row.id);
}

} // namespace

int runConsoleSearch(const ProgramFolder &folder, const DeploymentConfig &config,
                     const QString &artist, const QString &song, bool json, std::FILE *out,
                     std::FILE *err)
{
    ConsolePrompts prompts(err);
    SearchEngine engine(SourceTable(config), folder, prompts);
    ConsoleView view;
    view.artist = artist;
    view.song = song;
    applySettings(folder.filePath(QStringLiteral("settings.ini")), view, engine.options());
    engine.setView(&view);

    engine.startSearch();
    if (engine.state().searchIdle && engine.state().statusText != kStatusDone)
        return 2; // refused, with its message already on standard error
    if (engine.state().sourcesStarted == 0 && engine.state().statusText != kStatusDone) {
        std::fprintf(err, "No lyrics source is enabled.\n");
        return 2;
    }

    // The window's polling tick: completes the search, then stores it on the tick after.
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&engine, &loop] {
        const bool wasDone = engine.state().statusText == kStatusDone;
        engine.completionStep();
        if (wasDone)
            loop.quit();
    });
    if (engine.state().statusText != kStatusDone) {
        tick.start();
        loop.exec();
    }

    if (json) {
        QJsonArray rows;
        for (const SearchResult &row : std::as_const(view.rows)) {
            rows.append(QJsonObject{{QStringLiteral("engine"), row.engine},
                                    {QStringLiteral("relevancy"), row.relevancy},
                                    {QStringLiteral("artist"), row.artist},
                                    {QStringLiteral("song"), row.song},
                                    {QStringLiteral("id"), row.id},
                                    {QStringLiteral("lyrics"), lyricsOf(engine, row)}});
        }
        const QJsonObject document{{QStringLiteral("artist"), engine.state().artist},
                                   {QStringLiteral("song"), engine.state().song},
                                   {QStringLiteral("rows"), rows}};
        std::fputs(QJsonDocument(document).toJson(QJsonDocument::Indented).constData(), out);
    } else {
        for (const SearchResult &row : std::as_const(view.rows)) {
            std::fprintf(out, "%s\t%s\t%s\t%s\n", row.engine.toLocal8Bit().constData(),
                         row.relevancy.toLocal8Bit().constData(),
                         row.artist.toLocal8Bit().constData(), row.song.toLocal8Bit().constData());
        }
        if (!view.rows.isEmpty()) {
            QString lyrics = lyricsOf(engine, view.rows.first());
            lyrics.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            lyrics.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            std::fprintf(out, "\n%s\n", lyrics.toLocal8Bit().constData());
        }
    }
    std::fflush(out);
    return view.rows.isEmpty() ? 1 : 0;
}

} // namespace melvane

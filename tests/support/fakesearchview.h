/*
 * A SearchView that keeps in plain public fields whatever the engine puts into it, so tests can
 * set what the engine reads and check what it wrote. Focus, busy, ready, clear, compact and popup
 * requests are logged in order in calls. Text, status, player song, rows and lyrics overwrite
 * fields without logging.
 */
#pragma once

#include "search/searchview.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace melvane::test {

// The search window as the engine sees it, recording what the engine asked of it.
class FakeSearchView final : public SearchView {
public:
    QString artistText() const override { return artist; }
    QString songText() const override { return song; }
    void setArtistText(const QString &text) override { artist = text; }
    void setSongText(const QString &text) override { song = text; }
    void focusArtist() override { calls << QStringLiteral("focusArtist"); }
    void focusSong() override { calls << QStringLiteral("focusSong"); }
    // Uses at(), so an index outside 0–4 throws instead of reading past the array.
    bool isSourceEnabled(int index) const override { return enabled.at(index); }
    void showSearchReady() override
    {
        ready = true;
        calls << QStringLiteral("ready");
    }
    void showSearchBusy() override
    {
        ready = false;
        calls << QStringLiteral("busy");
    }
    void clearResults() override
    {
        // Status and player song survive a clear; only rows and lyrics are reset.
        calls << QStringLiteral("clear");
        rows.clear();
        lyrics.clear();
    }
    void showStatus(const QString &statusText) override { status = statusText; }
    void showPlayerSong(const QString &song) override { playerSong = song; }
    void collapseToCompact() override { calls << QStringLiteral("compact"); }
    void popUpLyricsWindow() override { calls << QStringLiteral("popup"); }
    void appendResultRow(const SearchResult &row) override { rows.append(row); }
    int resultRowCount() const override { return int(rows.size()); }
    void showLyrics(const QString &text) override { lyrics = text; }
    bool onlyHighRelevancy() const override { return onlyHigh; }
    void sortByRelevancy() override
    {
        // Ascending by relevancy; rows with equal relevancy keep the order they were appended in.
        std::stable_sort(
            rows.begin(), rows.end(),
            [](const SearchResult &a, const SearchResult &b) { return a.relevancy < b.relevancy; });
    }

    QString artist;
    QString song;
    // One flag per source; all five start enabled.
    std::array<bool, 5> enabled{true, true, true, true, true};
    // True at first, so a view that has not yet been told anything reads as ready.
    bool ready = true;
    QString status;
    QString playerSong;
    QStringList calls;
    QList<SearchResult> rows;
    QString lyrics;
    bool onlyHigh = false; // the "Only show high relevancy matches" box
};

} // namespace melvane::test

#pragma once

#include "library/songlyrics.h"
#include "model/optionflags.h"
#include "model/searchoutcome.h"
#include "model/searchresult.h"
#include "model/searchstate.h"
#include "model/sourcetable.h"
#include "platform/programfolder.h"
#include "results/resultstore.h"
#include "search/sourcechannel.h"

#include <QObject>

#include <array>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace melvane {

class Prompts;
class RandomSource;

// The box that was empty when a search was refused.
enum class NameField { Artist, Song };

// The search engine: owns the search state, the result store and one channel per source, arms
// the sources a search asks, counts them as they end, and stores what the search found. All on
// the GUI thread. A search that gets past its checks announces itself with searchStarted and
// ends with exactly one searchFinished; the windows and the command line listen.
class SearchEngine final : public QObject {
    Q_OBJECT
public:
    // readTags looks into the tags of the song a player names, for "This file"; the default is
    // TagLib's, named where the engine is made, so that a caller may link without it.
    SearchEngine(SourceTable table, ProgramFolder folder, Prompts &prompts,
                 QObject *parent = nullptr, songlyrics::TagReader readTags = &songlyrics::readTags);
    ~SearchEngine() override;

    void setTimings(const EngineTimings &timings);
    void setRandomSource(RandomSource *random);

    const SearchState &state() const { return m_state; }
    const SourceTable &sourceTable() const { return m_table; }
    const ProgramFolder &folder() const { return m_folder; }
    OptionFlags &options() { return m_options; }
    const OptionFlags &options() const { return m_options; }

    // What the current search found, by (source, number).
    const ResultStore &results() const { return m_results; }
    // The result behind a listed row; nullptr when there is none.
    const FoundMatch *matchOfRow(const SearchResult &row) const;
    QString lyricsOfRow(const SearchResult &row) const;

    // Sets the timing fix of a row's synced lyrics, kept in them as their [offset:]; the
    // search's cache file keeps it too once the search has one. False when the row has no
    // synced lyrics.
    bool setSyncedOffset(const SearchResult &row, qint64 offsetMs);

    // The person shows this row: a row other than the first is kept as the song's pick, in its
    // cache file, and shown first when the song comes up again; the first row drops the pick.
    void setPick(const SearchResult &row);
    std::optional<RowKey> pick() const { return m_pick; }

    bool autogetOn() const { return m_autogetOn; }
    void setAutogetOn(bool on) { m_autogetOn = on; }

    // Searches for the names as typed in the two boxes. A search still running is replaced.
    // hints: what a player gave beyond the names, for the sources that can use it.
    void startSearch(const QString &artistText, const QString &songText,
                     const TrackHints &hints = {});
    // Ends the running search at once; what it listed stays.
    void stopSearch();
    bool isSearching() const { return m_state.searchRunning; }

    QString cacheFilePath() const;
    // Whether a search for these names would be answered from a cache file.
    bool isCached(const QString &artistText, const QString &songText) const;

    SourcePhase phase(int index) const { return m_channels.at(index)->phase(); }
    bool startTimerActive(int index) const { return m_channels.at(index)->startTimerActive(); }
    bool timeoutTimerActive(int index) const;
    bool limitTimerActive(int index) const { return m_channels.at(index)->limitTimerActive(); }
    qsizetype replyLength(int index) const { return m_channels.at(index)->replyLength(); }

Q_SIGNALS:
    // The names were refused after their message (never while auto-get drives the search).
    void searchRefused(NameField field);
    // The names as they are searched, trimmed; the previous results are gone.
    void searchStarted(const QString &artist, const QString &song);
    void rowAdded(const SearchResult &row);
    void sourceFinished(int index, const SourceOutcome &outcome);
    void searchFinished(const SearchOutcome &outcome);

private:
    bool namesPass(const QString &artist, const QString &song);
    void resetState();
    bool asks(int index) const;
    void armSources(const QList<int> &sources);
    QList<int> firstLocal(QList<int> sources) const;
    void loadLyricsCache(const QByteArray &bytes);
    void onChannelFinished(int index, const SourceOutcome &outcome);
    void finish(SearchEnd end);
    void saveLyricsCache(SearchOutcome &outcome);
    // Writes the search's cache file anew from bytes; false, and the reason kept, when it fails.
    bool rewriteCache(const QByteArray &bytes, QString *error = nullptr);
    // The pick as the cache file numbers its rows.
    std::optional<RowKey> pickInFile() const;

    SourceTable m_table;
    ProgramFolder m_folder;
    Prompts &m_prompts;
    RandomSource *m_random = nullptr;
    std::unique_ptr<RandomSource> m_ownRandom;
    SearchState m_state;
    OptionFlags m_options;
    ResultStore m_results{m_state, m_table};
    QNetworkAccessManager *m_network = nullptr;
    QList<SourceChannel *> m_channels;
    std::array<SourceOutcome, kMaxSources> m_outcomes{};
    bool m_autogetOn = false;
    bool m_fromCache = false;
    // The cache file is being read: sources that end meanwhile do not end the search.
    bool m_holdFinish = false;
    QByteArray m_cachedBytes; // the file the search was answered from
    RowKey m_firstRow;
    std::optional<RowKey> m_pick;
};

} // namespace melvane

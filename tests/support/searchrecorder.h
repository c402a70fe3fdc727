#pragma once

#include "search/searchengine.h"

#include <QObject>
#include <QStringList>

#include <algorithm>

namespace melvane::test {

// Listens to an engine as the windows do and keeps what it announced: the rows as the lyrics
// window would list them, the lyrics it would show first, and every start and ending.
class SearchRecorder final {
public:
    void listenTo(SearchEngine &engine)
    {
        m_context = std::make_unique<QObject>();
        QObject *context = m_context.get();
        QObject::connect(&engine, &SearchEngine::searchRefused, context, [this](NameField field) {
            calls << (field == NameField::Artist ? QStringLiteral("focusArtist")
                                                 : QStringLiteral("focusSong"));
        });
        QObject::connect(&engine, &SearchEngine::searchStarted, context,
                         [this](const QString &startedArtist, const QString &startedSong) {
                             calls << QStringLiteral("clear") << QStringLiteral("busy");
                             rows.clear();
                             lyrics.clear();
                             artist = startedArtist;
                             song = startedSong;
                             ready = false;
                             ++started;
                         });
        QObject::connect(&engine, &SearchEngine::rowAdded, context,
                         [this, &engine](const SearchResult &row) {
                             rows.append(row);
                             if (rows.size() == 1)
                                 lyrics = engine.lyricsOfRow(row);
                             if (engine.options().sortByRelevancy)
                                 std::stable_sort(rows.begin(), rows.end(),
                                                  [](const SearchResult &a, const SearchResult &b) {
                                                      return a.relevancy < b.relevancy;
                                                  });
                         });
        QObject::connect(&engine, &SearchEngine::sourceFinished, context,
                         [this](int index, const SourceOutcome &outcome) {
                             sources.append({index, outcome});
                         });
        QObject::connect(&engine, &SearchEngine::searchFinished, context,
                         [this](const SearchOutcome &outcome) {
                             calls << QStringLiteral("ready");
                             ready = true;
                             finished.append(outcome);
                         });
    }

    struct SourceEnding {
        int index;
        SourceOutcome outcome;
    };

    // The last ending a source announced; an empty outcome when it announced none.
    SourceOutcome outcomeOf(int index) const
    {
        for (auto it = sources.crbegin(); it != sources.crend(); ++it) {
            if (it->index == index)
                return it->outcome;
        }
        return {};
    }

    // The names of the last search as it showed them in the boxes.
    QString artist;
    QString song;
    bool ready = true;
    int started = 0;
    QStringList calls;
    QList<SearchResult> rows;
    QString lyrics;
    QList<SourceEnding> sources;
    QList<SearchOutcome> finished;

private:
    std::unique_ptr<QObject> m_context;
};

} // namespace melvane::test

#pragma once

#include <QString>

#include <compare>

namespace melvane {

inline const QString kRelevancyHigh = QStringLiteral("High");
inline const QString kRelevancyMedium = QStringLiteral("Medium");

// Which result a row shows: its source and its number there. A page site's one result is 0,
// the listing's are its slots, LRCLIB's are numbered from 1.
struct RowKey {
    int source = -1;
    int number = 0;

    bool isValid() const { return source >= 0; }
    auto operator<=>(const RowKey &) const = default;
};

// One row of the result list: what it shows, and the key of the result behind it. The lyrics
// are not in the row; the list never finds a result by what a row shows.
struct SearchResult {
    RowKey key;
    QString engine; // the source's label
    QString relevancy;
    QString artist;
    QString song;

    // What the ID column shows.
    QString id() const { return QString::number(key.number); }
};

// One result a source found: what its row shows and its lyrics; LRCLIB's also its album,
// length, lyrics with timings and word timings.
struct FoundMatch {
    QString relevancy;
    QString artist;
    QString song;
    QString album;
    int seconds = 0;
    QString lyrics; // plain, lines ended by CR LF
    QString synced; // time-stamped (LRC); empty when there is none
    // LRCLIB's lyricsfile as it came (YAML, at most lyricsfile::kMaxBytes): the words' times,
    // laid on the synced lines when they are shown or saved. Empty when there is none.
    QString lyricsfile{};
};

} // namespace melvane

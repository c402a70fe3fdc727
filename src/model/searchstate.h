#pragma once

#include "model/sourcekinds.h"

#include <QString>

#include <array>

namespace melvane {

inline constexpr int kListingSlotCount = 101;

inline const QString kStatusIdle = QStringLiteral("Idle");
inline const QString kStatusWorking = QStringLiteral("Working..");
inline const QString kStatusDone = QStringLiteral("Done");

// One match of the listing site: slot 0 is a reply that is itself a song page, slots 1 to 100
// the listing's matches in order.
struct ListingMatch {
    QString lyrics;
    QString artist;
    QString song;
    QString relevancy;
};

// One result of the API source: its row's fields and both forms of its lyrics.
struct ApiMatch {
    QString relevancy;
    QString artist;
    QString song;
    QString album;
    int seconds = 0;
    QString lyrics; // plain, lines ended by CR LF
    QString synced; // time-stamped (LRC); empty when there is none
};

// The API source lists at most this many results; a row's id is its number, from 1.
inline constexpr int kApiMatchCount = 5;

// What one source left in the current search. Its connection and timers belong to the engine.
struct SourceSlot {
    QString replyText;
    QString host;
    QString lyrics;
    QString resultArtist;
    QString resultSong;
    QString resultRelevancy;
};

// What a player knows of the song beyond its names; empty and 0 when the user typed them.
struct TrackHints {
    QString album;
    int seconds = 0; // the length, whole seconds
};

// The one record of the current search, alive for the whole run and reset piecewise by
// startSearch.
struct SearchState {
    QString artist;
    QString song;
    TrackHints hints;
    QString statusText = kStatusIdle;
    qint32 sourcesStarted = 0;
    qint32 sourcesFinished = 0;
    bool searchIdle = true;
    bool searchRunning = false;
    bool cacheWritten = false;
    // Raised whenever a search resets the state: work begun for an earlier search can tell it
    // no longer owns the state.
    quint64 searchSerial = 0;
    std::array<SourceSlot, kSourceCount> slots;
    std::array<ListingMatch, kListingSlotCount> listingMatches;
    std::array<ApiMatch, kApiMatchCount> apiMatches;
};

} // namespace melvane

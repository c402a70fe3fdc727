#pragma once

#include <QString>

namespace melvane {

inline const QString kStatusIdle = QStringLiteral("Idle");
inline const QString kStatusWorking = QStringLiteral("Working..");
inline const QString kStatusDone = QStringLiteral("Done");

// What a player knows of the song beyond its names; empty and 0 when the user typed them.
struct TrackHints {
    QString album;
    int seconds = 0; // the length, whole seconds
    // Where the song is (xesam:url): a local file's lyrics may be beside it or in its tags.
    QString url{};
    // Lyrics the player itself publishes (xesam:asText).
    QString asText{};
};

// The one record of the current search, alive for the whole run and reset by startSearch. What
// the sources found is kept in the result store.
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
};

} // namespace melvane

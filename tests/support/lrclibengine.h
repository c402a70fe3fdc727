#pragma once

#include "fakelrclib.h"
#include "fivesites.h"
#include "search/searchengine.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>

namespace melvane::test {

// The song the player tests and screen tools play, "Hello" by Some Band (First, 201.4 s), as
// LRCLIB's /api/get answers it: these lyrics (synced null when empty), and any more fields.
inline QByteArray helloTrack(const QString &synced,
                             const QString &plain = QStringLiteral("Morning comes in grey"),
                             const QJsonObject &more = {})
{
    QJsonObject track{
        {QStringLiteral("id"), 7},
        {QStringLiteral("trackName"), QStringLiteral("Hello")},
        {QStringLiteral("artistName"), QStringLiteral("Some Band")},
        {QStringLiteral("albumName"), QStringLiteral("First")},
        {QStringLiteral("duration"), 201.4},
        {QStringLiteral("instrumental"), false},
        {QStringLiteral("plainLyrics"), plain},
        {QStringLiteral("syncedLyrics"), synced.isEmpty() ? QJsonValue() : QJsonValue(synced)},
    };
    for (auto it = more.begin(); it != more.end(); ++it)
        track.insert(it.key(), it.value());
    return QJsonDocument(track).toJson(QJsonDocument::Compact);
}

// An engine that asks LRCLIB alone, the fake on loopback; the five sites are named and never
// asked.
inline std::unique_ptr<SearchEngine> lrclibOnlyEngine(const FiveSites &sites,
                                                      const FakeLrclib &lrclib, const QString &home,
                                                      Prompts &prompts)
{
    DeploymentConfig config = sites.config();
    config.lrclibEnabled = true;
    config.lrclibBase = lrclib.base();
    auto engine =
        std::make_unique<SearchEngine>(SourceTable(config), ProgramFolder(home, home), prompts);
    engine->options().sourceEnabled.fill(false);
    engine->options().sourceEnabled[kLrclibSource] = true;
    return engine;
}

} // namespace melvane::test

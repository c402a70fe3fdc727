#pragma once

#include "player/mprisfollower.h"
#include "screenpicture.h"
#include "search/searchengine.h"
#include "support/fakelrclib.h"
#include "support/fakemprisplayer.h"
#include "support/fivesites.h"
#include "support/lrclibengine.h"
#include "support/scriptedwindowprompts.h"
#include "support/testenv.h"
#include "ui/lyricswindow.h"

#include <QCursor>
#include <QFont>
#include <QTemporaryDir>

#include <memory>

namespace melvane::test {

// The scene of the screen tools that show timed lyrics: a lyrics window following a fake "vlc"
// that has Hello by Some Band paused at a position, its LRCLIB a fake on loopback answering one
// track. Needs the private session bus.
struct FollowingScene {
    // False, having said why, when the scene cannot be set.
    bool set(const QByteArray &track, qint64 positionUs)
    {
        if (const QString why = privateBusMissing(); !why.isEmpty())
            return fail(qPrintable(why));
        if (!sites.listen("HTTP/1.0 200 OK\r\n\r\nx") || !lrclib.listen())
            return fail("cannot listen on 127.0.0.1");
        lrclib.answerEverything(FakeLrclib::reply(200, track));
        engine = lrclibOnlyEngine(sites, lrclib, home.path(), prompts);
        player = std::make_unique<FakeMprisPlayer>(
            QStringLiteral("vlc"), QStringLiteral("Paused"),
            FakeMprisPlayer::song({"Some Band"}, "Hello", "First", 201'400'000));
        player->setPosition(positionUs);
        follower = std::make_unique<MprisFollower>(MprisFollower::sessionBusIfAny());
        follower->start();
        if (!waitUntil([this] { return follower->followed() != nullptr; }, 5000))
            return fail("the player was not followed");
        window = std::make_unique<LyricsWindow>(*engine, prompts, QFont(), QCursor());
        window->setMprisFollower(follower.get());
        window->move(20, 20);
        window->show();
        return true;
    }

    QTemporaryDir home;
    ScriptedWindowPrompts prompts;
    FiveSites sites;
    FakeLrclib lrclib;
    std::unique_ptr<SearchEngine> engine;
    std::unique_ptr<FakeMprisPlayer> player;
    std::unique_ptr<MprisFollower> follower;
    std::unique_ptr<LyricsWindow> window;
};

} // namespace melvane::test

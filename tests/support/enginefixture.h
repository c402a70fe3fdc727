#pragma once

#include "fakesearchview.h"
#include "fivesites.h"
#include "scriptedprompts.h"
#include "search/searchengine.h"
#include "testenv.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace melvane::test {

// An engine whose five sources are fake sites, driven through a fake search window and polled
// every 10 ms as the search window's timer would.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sites.listen("HTTP/1.0 200 OK\r\n\r\nnothing here"));
        makeEngine(sites.config());
    }

    void makeEngine(const DeploymentConfig &config, EngineTimings timings = {1, 3000, 3000})
    {
        engine = std::make_unique<SearchEngine>(SourceTable(config),
                                                ProgramFolder(home.path(), home.path()), prompts);
        engine->setView(&view);
        engine->setTimings(timings);
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, engine.get(),
                         [this] { engine->completionStep(); });
        poll.start();
    }

    void enableOnly(std::initializer_list<int> indices)
    {
        view.enabled.fill(false);
        for (int i : indices)
            view.enabled[i] = true;
    }

    // Whether the search got past its checks (a cache hit completes before this returns).
    bool search(const QString &artist, const QString &song)
    {
        view.artist = artist;
        view.song = song;
        const qsizetype busyBefore = view.calls.count(QStringLiteral("busy"));
        engine->startSearch();
        return view.calls.count(QStringLiteral("busy")) > busyBefore;
    }

    bool waitDone(int ms = 8000)
    {
        return waitUntil([this] { return engine->state().statusText == kStatusDone; }, ms);
    }

    // Waits until the search is complete and the tick after it has had its chance to store it.
    bool waitSettled(int ms = 8000)
    {
        return waitDone(ms) && waitUntil([this] { return view.status == kStatusDone; }, ms);
    }

    QString label(int index) const { return engine->sourceTable().row(index).label; }

    QTemporaryDir home;
    ScriptedPrompts prompts;
    FakeSearchView view;
    FiveSites sites;
    std::unique_ptr<SearchEngine> engine;
    QTimer poll;
};

} // namespace melvane::test

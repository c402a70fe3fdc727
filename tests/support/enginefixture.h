#pragma once

#include "fivesites.h"
#include "scriptedprompts.h"
#include "search/searchengine.h"
#include "searchrecorder.h"
#include "testenv.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace melvane::test {

// An engine whose sources are fake sites, listened to as the windows listen.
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
        engine->setTimings(timings);
        seen = SearchRecorder();
        seen.listenTo(*engine);
    }

    void enableOnly(std::initializer_list<int> indices)
    {
        engine->options().sourceEnabled.fill(false);
        for (int i : indices)
            engine->options().sourceEnabled[i] = true;
    }

    // Whether the search got past its checks (a cache hit completes before this returns).
    bool search(const QString &artist, const QString &song)
    {
        const int startedBefore = seen.started;
        engine->startSearch(artist, song);
        return seen.started > startedBefore;
    }

    // Waits until the search has finished (and so has been stored when it may be).
    bool waitDone(int ms = 8000)
    {
        return waitUntil([this] { return !engine->isSearching(); }, ms);
    }

    QString label(int index) const { return engine->sourceTable().row(index).label; }
    // The source a row's "Engine" column names; the labels differ in every test set-up.
    int sourceOf(const QString &label) const
    {
        for (int i = 0; i < engine->sourceTable().size(); ++i) {
            if (engine->sourceTable().row(i).label == label)
                return i;
        }
        return -1;
    }

    QTemporaryDir home;
    ScriptedPrompts prompts;
    FiveSites sites;
    std::unique_ptr<SearchEngine> engine;
    SearchRecorder seen;
};

} // namespace melvane::test

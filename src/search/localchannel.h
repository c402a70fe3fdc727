#pragma once

#include "library/songlyrics.h"
#include "search/sourcechannel.h"

namespace melvane {

// "This file": the playing song's own lyrics, read from the file beside it, its tags or its
// player's word, at once and without the network. Its one row is number 1.
class LocalChannel final : public SourceChannel {
    Q_OBJECT
public:
    LocalChannel(const SourceRow &row, ResultStore &results, songlyrics::TagReader readTags,
                 QObject *parent = nullptr);

    // Nothing is asked of anyone, so nothing waits for the start time.
    void setTimings(const EngineTimings &timings) override;

protected:
    void begin() override;
    void close() override {}

private:
    songlyrics::TagReader m_readTags;
};

} // namespace melvane

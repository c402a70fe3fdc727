#pragma once

#include "search/socketchannel.h"

class QNetworkAccessManager;

namespace melvane {

class ListingWalk;
struct OptionFlags;

// The listing site: its reply lists matches whose song pages are then fetched one at a time
// (Walking) before the source is counted.
class ListingChannel final : public SocketChannel {
    Q_OBJECT
public:
    ListingChannel(const SourceRow &row, ResultStore &results, RandomSource &random,
                   const OptionFlags &options, QNetworkAccessManager &network,
                   QObject *parent = nullptr);

    void setTimings(const EngineTimings &timings) override;

protected:
    void onReply(QString reply) override;
    void close() override;

private:
    void onWalkFinished(bool aborted, const QString &failure);

    ListingWalk *m_walk;
};

} // namespace melvane

#pragma once

#include "search/sourcechannel.h"

#include <QPointer>

class QNetworkAccessManager;

namespace melvane {

class LrclibQuery;
struct LrclibResult;

// LRCLIB: one query (see LrclibQuery), its results listed as rows numbered from 1. The query
// keeps its own inactivity limit.
class ApiChannel final : public SourceChannel {
    Q_OBJECT
public:
    ApiChannel(const SourceRow &row, ResultStore &results, QNetworkAccessManager &network,
               QObject *parent = nullptr);
    ~ApiChannel() override;

protected:
    void begin() override;
    void close() override;

private:
    void onFinished(const LrclibResult &result);

    QNetworkAccessManager &m_network;
    QPointer<LrclibQuery> m_query;
};

} // namespace melvane

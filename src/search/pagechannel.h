#pragma once

#include "search/socketchannel.h"

namespace melvane {

// A lyrics site that answers with the song's page: its lyrics are cut out by the site's rule
// and listed as one row.
class PageChannel final : public SocketChannel {
    Q_OBJECT
public:
    using SocketChannel::SocketChannel;

protected:
    void onReply(QString reply) override;
};

} // namespace melvane

#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace melvane {

// A site address as written in melvane.conf: "host" or "host:port" ("[v6addr]:port" too).
struct HostPort {
    QString host;
    quint16 port = 80;
    QString text; // as written; the "Host:" header and listing addresses carry it unchanged

    static std::optional<HostPort> parse(QStringView text);
};

} // namespace melvane

/*
 * Parses a written site address into a host, an optional port and the trimmed original text. A
 * bracketed host may contain colons, while an unbracketed one allows at most one colon before the
 * port. The host is then checked character by character, and the port is accepted only as plain
 * digits from 1 to 65535. When no port is written, the struct's default stays.
 */
#include "hostport.h"

namespace melvane {

std::optional<HostPort> HostPort::parse(QStringView text)
{
    const QStringView written = text.trimmed();
    if (written.isEmpty())
        return std::nullopt;

    HostPort result;
    result.text = written.toString();
    QStringView portText;
    // "[::1]:8080" gives host "::1" and port text "8080". Anything after ']' other than ":port" is
    // refused, and "[]" leaves an empty host, which is refused below.
    if (written.startsWith(u'[')) {
        const qsizetype close = written.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        result.host = written.mid(1, close - 1).toString();
        const QStringView rest = written.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return std::nullopt;
            portText = rest.mid(1);
        }
    } else {
        const qsizetype colon = written.indexOf(u':');
        if (colon >= 0) {
            // A second colon outside brackets, such as an unbracketed IPv6 address, is refused.
            if (written.indexOf(u':', colon + 1) >= 0)
                return std::nullopt;
            portText = written.mid(colon + 1);
            result.host = written.left(colon).toString();
        } else {
            result.host = written.toString();
        }
    }
    if (result.host.isEmpty())
        return std::nullopt;
    for (const QChar c : std::as_const(result.host)) {
        if (c.unicode() <= 32 || c == u'/' || c == u'?' || c == u'#' || c == u'@')
            return std::nullopt;
    }
    // portText is null only when no colon was written. "host:" gives an empty but non-null view,
    // for which toUInt reports failure, so it is refused.
    if (!portText.isNull()) {
        // toUInt would take a sign and blanks as well.
        for (const QChar c : portText) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
        }
        bool ok = false;
        const uint port = portText.toUInt(&ok);
        // Only digits reach here. "65536" and "0" are refused.
        if (!ok || port == 0 || port > 65535)
            return std::nullopt;
        result.port = static_cast<quint16>(port);
    }
    return result;
}

} // namespace melvane

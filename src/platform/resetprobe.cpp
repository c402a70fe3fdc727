#include "resetprobe.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace melvane {

void ResetProbe::attach(qintptr descriptor)
{
    release();
    if (descriptor >= 0)
        m_fd = ::fcntl(int(descriptor), F_DUPFD_CLOEXEC, 0);
}

void ResetProbe::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool ResetProbe::wasReset() const
{
    if (m_fd < 0)
        return false;
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(m_fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return false;
    // A close in order leaves the connection waiting for our side to close; a reset ends it.
    return info.tcpi_state == TCP_CLOSE;
}

} // namespace melvane

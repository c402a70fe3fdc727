#pragma once

#include <QtGlobal>

namespace melvane {

// Tells a connection the peer reset from one it closed in order. The socket layer reports both
// as the remote host closing and closes its descriptor at once, so the probe keeps a second
// descriptor of the same socket: the kernel's view of the connection stays readable until the
// probe is released.
class ResetProbe final {
public:
    ResetProbe() = default;
    ResetProbe(const ResetProbe &) = delete;
    ResetProbe &operator=(const ResetProbe &) = delete;
    ~ResetProbe() { release(); }

    void attach(qintptr descriptor);
    // Lets the connection go; every path that ends a connection calls it.
    void release();

    // Whether the peer reset the connection (rather than closing it, or not at all).
    bool wasReset() const;

private:
    int m_fd = -1;
};

} // namespace melvane

#include "standardoutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace melvane::standardoutput {

namespace {

struct Watched {
    int fd = STDOUT_FILENO;
    int firstError = 0;
};

Watched g_watched;

ssize_t writeWatched(void *cookie, const char *data, size_t size)
{
    auto *watched = static_cast<Watched *>(cookie);
    size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(watched->fd, data + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (watched->firstError == 0)
                watched->firstError = written < 0 ? errno : EIO;
            // Fewer bytes than asked marks the stream as failed.
            return ssize_t(done);
        }
        done += size_t(written);
    }
    return ssize_t(size);
}

} // namespace

void watch()
{
    cookie_io_functions_t functions{};
    functions.write = writeWatched;
    std::FILE *stream = ::fopencookie(&g_watched, "w", functions);
    if (!stream)
        return;
    // As stdio would buffer the terminal or the file it was given.
    ::setvbuf(stream, nullptr, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
    std::fflush(stdout);
    // glibc lets a program point stdout elsewhere; every printf and fputs(…, stdout) follows.
    stdout = stream;
}

Check finish()
{
    errno = 0;
    const bool flushFailed = std::fflush(stdout) != 0;
    const int flushError = errno;
    Check check;
    check.failed = flushFailed || std::ferror(stdout) || std::ferror(stderr);
    int reason = g_watched.firstError;
    if (reason == 0 && flushFailed)
        reason = flushError;
    if (reason != 0)
        check.reason = QString::fromLocal8Bit(std::strerror(reason));
    return check;
}

} // namespace melvane::standardoutput

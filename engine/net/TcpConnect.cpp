/*
 * Resolves a host name and tries the resulting addresses in turn with non-blocking connects, until
 * one accepts or a shared deadline passes. The socket is closed on success and failure alike; only
 * the yes or no is returned.
 */
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "engine/net/Network.h"

namespace engine::net {

bool tcpConnect(const std::string& host, int port, int timeoutMs) {
    if (host.empty() || port <= 0 || port > 65535) return false;
    using Clock = std::chrono::steady_clock;
    // Time spent on the lookup and on earlier addresses counts too: with 3000 ms, an address that
    // uses up 2000 leaves 1000 for the next.
    const auto end = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) return false;
    bool ok = false;
    for (addrinfo* a = list; a && !ok; a = a->ai_next) {
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            for (;;) {
                // Worked out afresh on each pass, so a signal that interrupts poll does not
                // restart the full wait.
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
                if (left <= 0) break;
                pollfd p{fd, POLLOUT, 0};
                int r = ::poll(&p, 1, static_cast<int>(left));
                if (r < 0 && errno == EINTR) continue;
                if (r > 0) {
                    // A failed connect also wakes poll, so SO_ERROR decides: 0 means connected.
                    int err = 0;
                    socklen_t len = sizeof err;
                    ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
                }
                break;
            }
        }
        ::close(fd);
        if (Clock::now() >= end) break;
    }
    ::freeaddrinfo(list);
    return ok;
}

}  // namespace engine::net

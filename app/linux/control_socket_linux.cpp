/*
 * Carries a one-request, one-answer protocol over a local stream socket: the client sends a
 * newline-ended request and half-closes, and the server writes an answer and closes. ControlServer
 * binds a nonblocking listener at runDirectory/control and serves the connections that are waiting
 * each time the daemon's poll loop calls Serve; AskDaemon is the client side. Receive and send
 * timeouts on every connected socket bound how long either side waits for the other.
 */
#include "linux/control_socket_linux.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

namespace Thermolyx {

namespace {

// The server reads at most 64 request bytes from a client; a client keeps at most 64 KiB of an
// answer.
constexpr std::size_t kLongestRequest = 64;
constexpr std::size_t kLongestAnswer = 64 * 1024;
// The server waits 200 ms on each receive or send of a client; the client waits 2 s for the
// daemon.
constexpr timeval kClientPatience{0, 200'000};
constexpr timeval kAnswerPatience{2, 0};

bool SocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminator, so a path as long as the array is refused.
    // ENAMETOOLONG is set so that ErrnoText callers show that reason.
    if (path.size() >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

void SetPatience(int fd, timeval patience) {
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof(patience));
}

// MSG_NOSIGNAL keeps a peer that closed early from raising SIGPIPE. Any error, including a send
// timeout, returns false, as does a zero-byte send.
bool SendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Up to `limit` bytes, until `stopAt` or the peer closes.
std::string ReceiveUntil(int fd, std::size_t limit, char stopAt) {
    std::string text;
    char buffer[1024];
    // The limit is checked only before each recv, so one read can overshoot it: with a limit of
    // 64, a single 1024-byte read is cut back to 64 by the final substr.
    while (text.size() < limit) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // End of stream, an error or a timeout all end the loop, returning what arrived so far.
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        // stopAt '\0' turns the stop off, so the client reads until the server closes or the limit
        // is reached.
        if (stopAt != '\0' && text.find(stopAt) != std::string::npos) {
            break;
        }
    }
    return text.substr(0, limit);
}

}  // namespace

// Each failing step sets failure_ and returns with no listener, so Fd() then gives no usable
// socket and the destructor removes nothing.
ControlServer::ControlServer(const std::string& runDirectory) : path_(runDirectory + "/" + kControlSocketName) {
    if (::mkdir(runDirectory.c_str(), 0755) != 0 && errno != EEXIST) {
        failure_ = ErrnoText(runDirectory);
        return;
    }
    sockaddr_un address{};
    if (!SocketAddress(path_, address)) {
        failure_ = ErrnoText(path_);
        return;
    }
    listener_.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener_) {
        failure_ = ErrnoText("control socket");
        return;
    }
    // A socket left by a daemon that was killed would refuse the bind.
    ::unlink(path_.c_str());
    // Mode 0666 lets any local user connect. On failure the listener is closed, so the destructor
    // leaves the path alone.
    if (::bind(listener_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::chmod(path_.c_str(), 0666) != 0 || ::listen(listener_.Get(), 4) != 0) {
        failure_ = ErrnoText(path_);
        listener_.Reset();
    }
}

ControlServer::~ControlServer() {
    // The path is removed only when this server holds an open listener, so a failed server does
    // not delete a socket that belongs to another daemon.
    if (listener_) {
        ::unlink(path_.c_str());
    }
}

void ControlServer::Serve(const Answer& answer) {
    while (listener_) {
        // The listener is nonblocking, so accept4 fails with EAGAIN once the queue is empty; any
        // other error also ends the round. Clients are answered one after another.
        Base::UniqueFd client(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client) {
            return;  // EAGAIN: nobody else waits
        }
        SetPatience(client.Get(), kClientPatience);
        std::string request = ReceiveUntil(client.Get(), kLongestRequest, '\n');
        // Only the text before the first newline counts: "status\nmore" gives "status". A request
        // without a newline is kept whole.
        request = request.substr(0, request.find('\n'));
        SendAll(client.Get(), answer(request));
    }
}

DaemonAnswer AskDaemon(const std::string& runDirectory, const std::string& request) {
    const std::string path = runDirectory + "/" + kControlSocketName;
    sockaddr_un address{};
    if (!SocketAddress(path, address)) {
        // `text` is set only when connect and send succeeded. An empty string then means the
        // daemon closed without answering, which is not the same as no daemon.
        return {std::nullopt, ErrnoText(path)};
    }
    Base::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) {
        return {std::nullopt, ErrnoText("socket")};
    }
    SetPatience(fd.Get(), kAnswerPatience);
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        return {std::nullopt, ErrnoText(path)};
    }
    if (!SendAll(fd.Get(), request + "\n")) {
        return {std::nullopt, ErrnoText(path)};
    }
    ::shutdown(fd.Get(), SHUT_WR);
    return {ReceiveUntil(fd.Get(), kLongestAnswer, '\0'), {}};
}

}  // namespace Thermolyx

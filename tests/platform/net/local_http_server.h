// A one-thread HTTP server on 127.0.0.1 for the network tests and benchmarks: every connection gets the reply
// set last (raw bytes, written as they are), or, when silent, is held open without a byte until the server stops.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zentrik_test {

// The test's thread and the serving thread share this object: _reply and _silent are guarded by
// _mutex, while _stop and _connections are atomic. _held needs no lock, because only Serve touches
// it until the destructor has joined the thread.
class LocalHttpServer {
public:
    LocalHttpServer() {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, so parallel test runs do not collide.
        // getsockname below reads the chosen port back for Url().
        address.sin_port = 0;
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_listener, 16);
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        // The thread starts last, when the listener and port are set. The socket is already
        // listening by then, so a client may connect as soon as the constructor returns, even
        // before Serve first runs.
        _thread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        // The order matters: the flag ends the loop, the join waits for it, and only then are the
        // sockets closed that the loop was using. An idle loop sees the flag within about 20 ms.
        _stop = true;
        _thread.join();
        for (int fd : _held) ::close(fd);
        ::close(_listener);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    void SetReply(std::string raw) {
        std::lock_guard lock(_mutex);
        // This affects connections accepted from now on; those already held in silence stay
        // unanswered.
        _reply = std::move(raw);
        _silent = false;
    }
    void SetSilent() {
        std::lock_guard lock(_mutex);
        _silent = true;
    }
    // A whole reply with a status, a body and its length.
    static std::string Reply(int status, const std::string& body, const std::string& extraHeaders = "") {
        // Reply(200, "ok") gives the status line, "Content-Length: 2", "Connection: close", a
        // blank line and "ok". Each header in extraHeaders must bring its own "\r\n", since the
        // blank line follows it directly.
        return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    }
    int Connections() const { return _connections.load(); }

private:
    void Serve() {
        while (!_stop) {
            pollfd p{_listener, POLLIN, 0};
            // The 20 ms limit lets the loop look at _stop regularly; a plain blocking accept could
            // keep the destructor waiting forever.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(_listener, nullptr, nullptr);
            if (fd < 0) continue;
            // Counted on accept, so silent connections count too, and a client that has its answer
            // is already included.
            _connections.fetch_add(1);
            std::string reply;
            bool silent = false;
            {
                // The reply is copied under the lock and sent without it, so a slow client does
                // not block SetReply, and a change made meanwhile applies to the next connection.
                std::lock_guard lock(_mutex);
                reply = _reply;
                silent = _silent;
            }
            if (silent) {
                _held.push_back(fd);
                continue;
            }
            // Read the request head before answering, as a server does.
            char buffer[2048];
            std::string head;
            // The head may arrive in pieces, so the search covers what has been gathered so far
            // and not just the last read. A client that closes or stalls for a second ends the
            // wait and is still sent the reply.
            while (head.find("\r\n\r\n") == std::string::npos) {
                pollfd r{fd, POLLIN, 0};
                if (::poll(&r, 1, 1000) <= 0) break;
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n <= 0) break;
                head.append(buffer, static_cast<size_t>(n));
            }
            size_t sent = 0;
            while (sent < reply.size()) {
                // send may take only part of the data, hence the loop. A client may hang up early,
                // for example once its body cap is reached; MSG_NOSIGNAL turns that into an error
                // return where SIGPIPE would end the test process.
                const ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
        }
    }

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _connections{0};
    std::mutex _mutex;
    std::string _reply = Reply(200, "ok");
    bool _silent = false;
    std::vector<int> _held;
    std::thread _thread;
};

} // namespace zentrik_test

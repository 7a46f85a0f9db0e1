/*
 * Serves fixed replies over HTTP on the loopback interface so tests can fetch from a real socket.
 * The constructor binds port 0 so the system picks a free port, reads that port back, and starts
 * one thread that polls the listener and answers connections one at a time. serve() fills the path
 * table under a mutex shared with that thread. The destructor sets the stop flag, joins the
 * thread, then closes the listener.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace qv::test {

// A small HTTP/1.1 server on 127.0.0.1 for tests: it answers GET requests from a table of
// paths (anything else gets a 404 page) on a thread of its own, one connection at a time,
// until it is destroyed.
class LoopbackHttpServer {
  public:
    struct Reply {
        int status = 200;
        std::string body;
    };

    LoopbackHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        // The conditions short-circuit, so bind runs only on a valid socket and getsockname only
        // after listen succeeds; the backlog of 8 holds connections that arrive while another is
        // being answered.
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;  // port() stays 0; requests then fail to connect
        }
        port_ = ntohs(address.sin_port);
        // The thread starts only after port_ is set, so url() called right after construction
        // already holds the real port.
        thread_ = std::thread([this] { serveUntilStopped(); });
    }

    ~LoopbackHttpServer() {
        // The serving loop polls with a 20 ms time-out, so it sees the flag soon and the join
        // returns; the listener is closed only after the join, so the thread never polls a closed
        // descriptor.
        stopping_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (listener_ >= 0) {
            ::close(listener_);
        }
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Replies may be added or replaced while the server runs; a later request for the same path
    // gets the new reply.
    void serve(const std::string& path, Reply reply) {
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(reply);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    // A request is counted once its header block has arrived, before its path is looked up, so
    // requests answered with 404 count too.
    int requestCount() const { return requests_; }

    // An address on a loopback port where nothing listens: connecting is refused.
    static std::string refusingUrl() {
        // Binding to port 0 gets a free port from the system; the socket is closed without
        // listening, so nothing accepts on that port and a connection to it is refused.
        int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(probe);
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/manifest";
    }

  private:
    static sockaddr_in loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    void serveUntilStopped() {
        while (!stopping_) {
            pollfd waiting{listener_, POLLIN, 0};
            // A time-out (0) and an error (-1) both go back to the stop check.
            if (::poll(&waiting, 1, 20) <= 0) {
                continue;
            }
            int client = ::accept(listener_, nullptr, nullptr);
            if (client >= 0) {
                answer(client);
                ::close(client);
            }
        }
    }

    void answer(int client) {
        // The five-second receive time-out keeps a client that never ends its headers from holding
        // the only serving thread; recv then fails and the connection is closed without a reply.
        timeval timeout{5, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::string request;
        char buffer[4096];
        // Reads until the blank line that ends the headers; past 64 KiB it stops reading and
        // answers from what it has.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return;
            }
            request.append(buffer, static_cast<std::size_t>(got));
        }
        ++requests_;
        // The path is the text between the first two spaces of the request line: "GET /manifest
        // HTTP/1.1" gives "/manifest". A query string stays part of it, so table keys must match
        // it exactly.
        const std::size_t pathStart = request.find(' ') + 1;
        const std::string path =
            request.substr(pathStart, request.find(' ', pathStart) - pathStart);
        Reply reply{404, "<html><body><h1>404 Not Found</h1></body></html>"};
        {
            std::lock_guard lock(mutex_);
            if (auto found = replies_.find(path); found != replies_.end()) {
                reply = found->second;
            }
        }
        // The reason phrase is "OK" only for 200 and "Error" for any other status, 404 included;
        // "Connection: close" matches the socket being closed after each answer.
        std::string response =
            "HTTP/1.1 " + std::to_string(reply.status) + (reply.status == 200 ? " OK" : " Error") +
            "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
            std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
        // send may take only part of the buffer, so the loop resumes from the count sent;
        // MSG_NOSIGNAL turns a client that hung up into an error return instead of SIGPIPE in the
        // test process.
        std::size_t sent = 0;
        while (sent < response.size()) {
            ssize_t wrote =
                ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0) {
                return;
            }
            sent += static_cast<std::size_t>(wrote);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    // These two are atomic because both the serving thread and the test thread touch them; the
    // reply table is guarded by mutex_ instead.
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::thread thread_;
};

}  // namespace qv::test

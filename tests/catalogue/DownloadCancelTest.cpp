/*
 * Checks that setting the cancelled flag in a URLConnection's limits ends a request to a server
 * that accepts the connection but never answers, long before the one-hour time-out set here.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "catalogue/URLConnection.h"

namespace {

// A server that takes connections into its backlog and never answers: only a cancellation (or
// the long time-out) ends a download from it.
struct SilentServer {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    SilentServer() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // Port 0 in the bind asks the system for a free port, and getsockname reads back the one
        // given; if any step fails, port stays 0 and the test stops at its first assertion.
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(listener, 4) == 0 &&
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
    }
    ~SilentServer() { ::close(listener); }
};

TEST(DownloadCancelTest, QuittingStopsADownloadThatWouldOtherwiseWaitForItsTimeOut) {
    SilentServer server;
    ASSERT_NE(server.port, 0);
    std::atomic<bool> cancelled{false};
    URLConnection connection;
    connection.limits.totalTimeout = std::chrono::hours(1);
    connection.limits.cancelled = &cancelled;
    std::thread quit([&] {
        // The delay lets the request connect and start waiting before the flag is set.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancelled = true;
    });
    URLConnection::Request request{"http://127.0.0.1:" + std::to_string(server.port) + "/m"};
    URLConnection::Error error;
    EXPECT_FALSE(connection.sendRequest(&request, nullptr, &error));
    EXPECT_FALSE(error.description.empty());
    quit.join();
}

}  // namespace

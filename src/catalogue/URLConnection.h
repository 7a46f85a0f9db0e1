#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "plist/Value.h"

// A synchronous HTTP(S) download: the transfer runs on a thread of its own, which calls the
// delegate operations below, while the caller waits on the condition until it has ended. Each
// object serves exactly one request.
class URLConnection {
  public:
    struct Request {
        std::string url;
    };
    struct Response {
        long statusCode = 0;
        // The address the body came from, after redirections.
        std::string url;
    };
    struct Error {
        std::string description;
    };
    struct Limits {
        std::chrono::seconds connectTimeout{10};
        std::chrono::seconds totalTimeout{60};
        std::size_t maxBodyBytes = 64 * 1024 * 1024;
        // When set, the transfer stops as soon as the flag turns true (the program is quitting).
        const std::atomic<bool>* cancelled = nullptr;
    };

    URLConnection();
    ~URLConnection();
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // Makes a connection with the default limits and sends the request with it.
    static std::optional<qv::plist::Data> sendSynchronousRequest(const Request* request,
                                                                 Response* response, Error* error);

    // Performs the request and blocks until it ends. On success answers the body, stores the
    // last response through `response` and clears `error`; on failure answers nothing, clears
    // `response` and stores the error. Either out-parameter may be null. A missing request, or
    // a second call on the same object, is an error too.
    std::optional<qv::plist::Data> sendRequest(const Request* request, Response* response,
                                               Error* error);

    // Blocks until the transfer has ended, with success or failure.
    void waitForConnectionToFinishLoading();

    // Delegate operations, called on the transfer thread.
    void connectionDidReceiveResponse(Response newResponse);
    void connectionDidReceiveData(const char* bytes, std::size_t length);
    void connectionDidFailWithError(Error transferError);
    void connectionDidFinishLoading();

    Limits limits;

  private:
    void transfer(std::string url);

    bool connectionDidFinishLoading_ = false;
    std::optional<std::thread> connection_;
    std::optional<Response> response_;
    qv::plist::Data responseData_;
    std::mutex conditionLock_;
    std::condition_variable condition_;
    std::optional<Error> error_;
};

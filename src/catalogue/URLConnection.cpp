/*
 * Runs one HTTP(S) GET with libcurl on a thread of its own and hands the result to the waiting
 * caller. sendRequest starts a thread that runs transfer. The libcurl callbacks forward to the
 * delegate operations through a TransferContext. transfer then ends in either
 * connectionDidFailWithError or connectionDidFinishLoading, which set the finished flag under the
 * lock and wake the caller. The caller joins the thread before it reads the stored error, response
 * and body.
 */
#include "catalogue/URLConnection.h"

#include <curl/curl.h>

#include <string_view>
#include <system_error>

namespace {

// libcurl wants one global set-up before any transfer, made while no other thread uses it.
void initialiseCurlOnce() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

// This context lives on transfer's stack for the whole curl_easy_perform call, which is the only
// time the callbacks use it.
struct TransferContext {
    URLConnection* connection;
    CURL* handle;
    std::size_t received = 0;
    bool tooLarge = false;
};

std::size_t receiveBody(char* bytes, std::size_t size, std::size_t count, void* userData) {
    auto* context = static_cast<TransferContext*>(userData);
    const std::size_t length = size * count;
    // The check is written as a subtraction so that received plus length cannot overflow. With the
    // default 67108864 bytes and 67108000 already received, a 1000-byte chunk exceeds the 864
    // bytes left and stops the transfer.
    if (length > context->connection->limits.maxBodyBytes - context->received) {
        context->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    context->received += length;
    context->connection->connectionDidReceiveData(bytes, length);
    return length;
}

// Asked by libcurl now and then during the transfer; a non-zero answer stops it.
int checkCancelled(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* context = static_cast<TransferContext*>(userData);
    const std::atomic<bool>* cancelled = context->connection->limits.cancelled;
    return cancelled && cancelled->load() ? 1 : 0;
}

// Each header block ends with an empty line; that is when a response is complete.
std::size_t receiveHeader(char* bytes, std::size_t size, std::size_t count, void* userData) {
    auto* context = static_cast<TransferContext*>(userData);
    const std::string_view line(bytes, size * count);
    if (line == "\r\n" || line == "\n") {
        URLConnection::Response response;
        // When redirections are followed, each hop sends its own header block. Each block
        // overwrites the stored response, so the final answer is the one that remains.
        curl_easy_getinfo(context->handle, CURLINFO_RESPONSE_CODE, &response.statusCode);
        char* url = nullptr;
        curl_easy_getinfo(context->handle, CURLINFO_EFFECTIVE_URL, &url);
        response.url = url ? url : "";
        context->connection->connectionDidReceiveResponse(std::move(response));
    }
    return size * count;
}

}  // namespace

URLConnection::URLConnection() = default;

// A std::thread destroyed while still joinable terminates the program, so a running transfer is
// joined first.
URLConnection::~URLConnection() {
    if (connection_ && connection_->joinable()) {
        connection_->join();
    }
}

std::optional<qv::plist::Data> URLConnection::sendSynchronousRequest(const Request* request,
                                                                     Response* response,
                                                                     Error* error) {
    URLConnection connection;
    return connection.sendRequest(request, response, error);
}

std::optional<qv::plist::Data> URLConnection::sendRequest(const Request* request,
                                                          Response* response, Error* error) {
    auto refuse = [&](std::string description) -> std::optional<qv::plist::Data> {
        if (response) {
            *response = {};
        }
        if (error) {
            *error = {std::move(description)};
        }
        return std::nullopt;
    };
    if (!request) {
        return refuse("Invalid parameter not satisfying: request");
    }
    // connection_ is never reset, so its presence marks an object that has already served its one
    // request.
    if (connection_) {
        return refuse("This method may only be called once");
    }
    try {
        connection_.emplace([this, url = request->url] { transfer(url); });
    } catch (const std::system_error& e) {
        return refuse(std::string("the transfer thread cannot be started: ") + e.what());
    }
    waitForConnectionToFinishLoading();
    // Joining after the wait makes sure the transfer thread has stopped writing error_, response_
    // and responseData_ before they are read.
    connection_->join();
    if (error_) {
        return refuse(error_->description);
    }
    if (response) {
        *response = response_.value_or(Response{});
    }
    if (error) {
        *error = {};
    }
    return responseData_;
}

void URLConnection::waitForConnectionToFinishLoading() {
    std::unique_lock lock(conditionLock_);
    while (!connectionDidFinishLoading_) {
        condition_.wait(lock);
    }
}

void URLConnection::connectionDidReceiveResponse(Response newResponse) {
    response_ = std::move(newResponse);
}

void URLConnection::connectionDidReceiveData(const char* bytes, std::size_t length) {
    responseData_.insert(responseData_.end(), bytes, bytes + length);
}

void URLConnection::connectionDidFailWithError(Error transferError) {
    std::lock_guard lock(conditionLock_);
    error_ = std::move(transferError);
    connectionDidFinishLoading_ = true;
    condition_.notify_one();
}

void URLConnection::connectionDidFinishLoading() {
    std::lock_guard lock(conditionLock_);
    connectionDidFinishLoading_ = true;
    condition_.notify_one();
}

void URLConnection::transfer(std::string url) {
    initialiseCurlOnce();
    CURL* handle = curl_easy_init();
    if (!handle) {
        connectionDidFailWithError({"the transfer cannot be set up"});
        return;
    }
    TransferContext context{this, handle};
    char message[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    // With NOSIGNAL set, libcurl does not use signals, which it requires when it runs on threads
    // other than the main one.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Limits are in seconds and libcurl takes milliseconds, so the default 10-second connect
    // timeout becomes 10000.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(limits.connectTimeout.count() * 1000));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(limits.totalTimeout.count() * 1000));
    // An empty string offers every encoding libcurl supports and has it decode the body, so
    // maxBodyBytes limits the decoded size.
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Quorvane/" QV_VERSION);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receiveBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &context);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, receiveHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &context);
    // libcurl calls the progress callback only when NOPROGRESS is 0; otherwise checkCancelled
    // would never run.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, checkCancelled);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &context);
    const CURLcode code = curl_easy_perform(handle);
    curl_easy_cleanup(handle);
    // tooLarge is checked first because the 0 returned by receiveBody shows up in code only as a
    // generic write error.
    if (context.tooLarge) {
        connectionDidFailWithError(
            {"the answer is larger than " + std::to_string(limits.maxBodyBytes) + " bytes"});
    } else if (code != CURLE_OK) {
        // When libcurl leaves its error buffer empty, the generic text for the code is used
        // instead.
        connectionDidFailWithError({message[0] ? message : curl_easy_strerror(code)});
    } else {
        connectionDidFinishLoading();
    }
}

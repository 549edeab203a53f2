#pragma once
// HTTP(S) and file:// transfers run on the loop thread: a libcurl multi handle is
// polled from the network frame phase, and while runUntil waits the transfers get
// a little real time. Results reach the listener as NetworkEvent on the loop.
//
// On the virtual clock a request's time-out runs on runtime().getTimer(): a test
// that advance()s past it without runUntil sees the request time out.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/system/Paths.h"

namespace engine::net {

using RequestId = uint64_t;  // 0 is never a request

// Request headers in the order they go out; a repeated name is sent repeatedly.
using Headers = std::vector<std::pair<std::string, std::string>>;

// Header names compare without regard to case (HTTP/2 sends them lower-case),
// but each is kept as the server sent it.
struct HeaderNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using ResponseHeaders = std::multimap<std::string, std::string, HeaderNameLess>;

constexpr int kDefaultTimeoutMs = 30000;
// A download without a time-out of its own ends as stalled when fewer than
// kLowSpeedBytesPerSecond arrived on average over a window of kDownloadStallMs:
// a trickle must not keep it alive.
constexpr int kDownloadStallMs = 30000;
constexpr int64_t kLowSpeedBytesPerSecond = 1024;
// The most a reply may bring: a body held in memory, a file written by a
// download. More ends the transfer as a network error.
constexpr int64_t kMaxReplyBytes = 32ll << 20;
constexpr int64_t kMaxDownloadBytes = 256ll << 20;

struct RequestParams {
    Headers headers;
    std::string body;       // sent with any method when not empty (POST always sends it)
    int timeout = 0;        // ms; 0: kDefaultTimeoutMs (downloads: none, but the stall limit)
    bool progress = false;  // also deliver "began" and "progress"
    int64_t maxBytes = 0;   // 0: kMaxReplyBytes, for downloads kMaxDownloadBytes
};

struct NetworkEvent {
    std::string name = "networkRequest";
    std::string phase;     // "began", "progress", "ended"
    bool isError = false;  // no HTTP reply: refused, DNS, time-out, bad URL, broken or oversized transfer
    int status = -1;       // HTTP status (file://: 200 read, 404 missing); -1 on a network error
    std::string response;  // the body of a request; empty for downloads
    // Downloads: where the file went. The file exists only after a 2xx "ended".
    bool isDownload = false;
    std::string filename;
    system::BaseDir baseDirectory = system::BaseDir::Documents;
    ResponseHeaders responseHeaders;  // every value of a repeated header (Set-Cookie)
    int64_t bytesTransferred = 0;
    int64_t bytesEstimated = 0;  // the announced length, else the bytes so far
    std::string url;
    RequestId requestId = 0;

    // First value of a header, if the reply had it.
    std::optional<std::string> header(const std::string& name) const;
    std::vector<std::string> headerValues(const std::string& name) const;
};

using Listener = std::function<void(const NetworkEvent&)>;

// Starts a transfer; methods GET, POST, HEAD, PATCH, PUT, DELETE. Only absolute
// http, https and file URLs are sent; anything else ends on the next loop turn as
// a network error. Exactly one "ended" follows, unless the request is cancelled.
RequestId request(const std::string& url, const std::string& method, Listener listener,
                  const RequestParams& params = {});

// Like request, but the body goes to filename (relative, no "..") in baseDir:
// written under a temporary name beside it and renamed after a 2xx reply.
RequestId download(const std::string& url, const std::string& method, Listener listener,
                   const RequestParams& params, const std::string& filename,
                   system::BaseDir baseDir = system::BaseDir::Documents);

// Whether request would send the URL: absolute http or https with a host, or
// file, each with "//" after the scheme.
bool isSendableUrl(const std::string& url);

// Drops the transfer; its listener is never called again. Answers whether it was live.
bool cancel(RequestId id);

// Removes the partial files ("<name>.part-XXXXXX") that downloads killed with
// their process left in dir (and its sub-folders when recursive; links are
// not followed). Run before any download starts.
void removePartialDownloads(const std::string& dir, bool recursive);

// Transfers started and not yet ended or cancelled.
size_t pendingCount();

// Blocking reachability probe: opens a TCP connection within timeoutMs and closes it.
bool tcpConnect(const std::string& host, int port, int timeoutMs);

// "Sun, 06 Nov 1994 08:49:37 GMT" for an epoch second, whatever the locale.
std::string httpDate(int64_t epochSeconds);

}  // namespace engine::net

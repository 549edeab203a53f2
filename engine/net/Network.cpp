/*
 * Runs HTTP, HTTPS and file requests on one libcurl multi handle, driven from the runtime's loop.
 * NetService::start turns a request into a Transfer that setup prepares; poll then moves the data,
 * collects finished transfers and checks time limits. The curl callbacks only write into the
 * Transfer, and listeners are called from poll or from a posted task. A transfer that ends leaves
 * the map and is destroyed before its listener hears "ended", so listeners may start or cancel
 * requests. A request refused before sending still gets an id and a later error event.
 */
#include "engine/net/Network.h"

#include <curl/curl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <memory>
#include <mutex>

#include "engine/core/Runtime.h"
#include "engine/system/Confine.h"

namespace engine::net {

// Ordering without regard to case makes "ETag" and "etag" the same key in a container sorted by
// this.
bool HeaderNameLess::operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

std::optional<std::string> NetworkEvent::header(const std::string& n) const {
    auto it = responseHeaders.find(n);
    // nullopt means the header was absent, which a caller can tell from a header present with an
    // empty value.
    if (it == responseHeaders.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> NetworkEvent::headerValues(const std::string& n) const {
    std::vector<std::string> out;
    // Collects each entry stored under the name, as for a reply with several "Set-Cookie" lines;
    // the result is empty when there is none.
    auto [from, to] = responseHeaders.equal_range(n);
    for (auto it = from; it != to; ++it) out.push_back(it->second);
    return out;
}

std::string httpDate(int64_t epochSeconds) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Formats in UTC with fixed English names, so neither locale nor time zone changes the result:
    // 0 gives "Thu, 01 Jan 1970 00:00:00 GMT".
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[tm.tm_wday % 7], tm.tm_mday,
                  months[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

namespace {

void globalInit() {
    // The flag is static, so the global set-up happens once per process however many runtimes
    // create a service.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string upper(std::string s) {
    // The cast to unsigned char matters because toupper is undefined for negative values, which a
    // plain char can hold.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    // Line ends count as blanks too, because header lines arrive from curl with their "\r\n". A
    // string of nothing but blanks gives "".
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

struct ParsedUrl {
    std::string scheme;  // lower-case
    std::string host;
    std::string path;    // decoded; for file URLs the file's path
};

// Absolute http/https URLs with a host, and file URLs, each with "//" after
// the scheme; nothing is guessed ("http:host/x" is not an address).
std::optional<ParsedUrl> parseUrl(const std::string& url) {
    // curl reads the URL as a C string and would stop at a NUL, so it would judge a shorter
    // address than the caller gave.
    if (url.empty() || url.find('\0') != std::string::npos) return std::nullopt;
    const size_t colon = url.find(':');
    if (colon == std::string::npos || url.compare(colon, 3, "://") != 0) return std::nullopt;
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<ParsedUrl> out;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme) {
            ParsedUrl p;
            for (const char* c = scheme; *c; ++c) p.scheme += static_cast<char>(std::tolower(*c));
            if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) p.host = host;
            char* path = nullptr;
            if (curl_url_get(u, CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK && path) p.path = path;
            curl_free(path);
            bool web = p.scheme == "http" || p.scheme == "https";
            // A web address needs a host, a file address does not. Other schemes leave out empty
            // and are refused.
            if ((web && !p.host.empty()) || p.scheme == "file") out = p;
        }
        curl_free(scheme);
        curl_free(host);
    }
    // The handle and the strings curl returned belong to this function; each path after curl_url()
    // succeeds comes through here.
    curl_url_cleanup(u);
    return out;
}

// A name takes only visible ASCII without a colon. A value must not hold CR or LF, which would end
// its line and begin another header, nor NUL, which would cut it short when passed to curl as a C
// string.
bool validHeader(const std::string& name, const std::string& value) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (c <= 32 || c >= 127 || c == ':') return false;
    for (unsigned char c : value)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

// Everything one request owns: the curl handle, the header list, the open file and the temporary
// path, released together by the destructor. curl keeps raw pointers to this object, so it must
// not move in memory while the handle exists; the map therefore holds it by unique_ptr.
struct Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headerList = nullptr;
    std::string url;
    std::string host;
    bool isFile = false;
    bool isFolder = false;  // a file URL naming a folder: answered 404
    Listener listener;
    bool progress = false;

    bool isDownload = false;
    std::string filename;
    system::BaseDir baseDir = system::BaseDir::Documents;
    std::string targetPath;
    // While this is not empty the destructor deletes the file it names. A successful rename clears
    // it.
    std::string tempPath;
    FILE* file = nullptr;
    bool writeFailed = false;
    int64_t maxBytes = 0;
    // Body bytes handed over by curl, counted against maxBytes. dlnow is curl's own progress
    // figure and is what events report.
    int64_t received = 0;
    bool tooLarge = false;

    std::string body;
    ResponseHeaders headers;
    int httpStatus = 0;
    // True only after the headers of the final reply, not of a redirect or interim one; "began"
    // waits for it.
    bool headersDone = false;
    bool beganSent = false;
    // Starts at -1, which no real byte count equals. It remembers the last count reported so that
    // progress events do not repeat.
    int64_t reportedBytes = -1;
    curl_off_t dlnow = 0;
    curl_off_t dltotal = 0;

    double deadline = -1;  // runtime ms; -1 none
    double stallMs = 0;    // 0: no stall check
    double windowStart = 0;     // runtime ms where the current speed window began
    curl_off_t windowBytes = 0;  // bytes received when it began

    bool rejected = false;  // never sent: ends on the next loop turn

    ~Transfer() {
        if (easy) {
            // libcurl wants a handle taken out of its multi handle before it is cleaned up. The
            // header list is freed after the handle that refers to it.
            if (multi) curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headerList);
        if (file) std::fclose(file);
        // After a stored download tempPath is empty and nothing is deleted; cancelled, failed and
        // non-2xx downloads lose their partial file here.
        if (!tempPath.empty()) ::unlink(tempPath.c_str());
    }
};

size_t onHeader(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string line(data, size * n);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line: a redirect or an interim reply came before.
        t->headers.clear();
        t->headersDone = false;
        // For "HTTP/1.1 200 OK" the space is at 8 and atoi reads 200 from what follows. A status
        // line without a space gives 0.
        size_t sp = line.find(' ');
        t->httpStatus = sp == std::string::npos ? 0 : std::atoi(line.c_str() + sp + 1);
    } else if (line == "\r\n" || line == "\n") {
        bool interim = t->httpStatus < 200;
        // curl will follow this reply to its Location, so its headers are not the final ones. A
        // 304 without Location is final.
        bool followed = t->httpStatus >= 300 && t->httpStatus < 400 && t->headers.count("Location") > 0;
        if (!interim && !followed) t->headersDone = true;
    } else {
        size_t colon = line.find(':');
        // Skips lines without a name before the colon, and lines that begin with a blank, which
        // continue an earlier header.
        if (colon != std::string::npos && colon > 0 && line[0] != ' ' && line[0] != '\t')
            t->headers.emplace(line.substr(0, colon), trim(line.substr(colon + 1)));
    }
    return size * n;
}

size_t onBody(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t len = size * n;
    // The chunk is counted before it is stored, so the limit itself is still allowed: with
    // maxBytes 10 and 8 received, 2 more pass and 3 more end the transfer.
    t->received += static_cast<int64_t>(len);
    if (t->received > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // curl ends the transfer
    }
    if (t->file) {
        if (std::fwrite(data, 1, len, t->file) != len) {
            // curl reports any short return as the same write error; this flag and tooLarge let
            // finish tell the causes apart.
            t->writeFailed = true;
            return 0;
        }
    } else {
        t->body.append(data, len);
    }
    return len;
}

int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    t->dltotal = dltotal;
    t->dlnow = dlnow;
    // Returning 0 lets the transfer go on. No listener is called here, since it could cancel the
    // transfer while curl is still working on it.
    return 0;
}

class NetService {
public:
    NetService() {
        globalInit();
        multi_ = curl_multi_init();
        auto& rt = runtime();
        // The service is driven from two places: poll in the network phase of a frame, and wait
        // when the runtime has time to spend on I/O.
        rt.addFramePhase(Runtime::PhaseNetwork, [this] { poll(); });
        rt.addIoWaiter([this](int maxMs) { return wait(maxMs); });
    }

    // The runtime is going away with this service: its phase and waiter go with it.
    ~NetService() {
        // The transfers go first because their destructors take their handles out of multi_, which
        // must still exist then.
        transfers_.clear();
        curl_multi_cleanup(multi_);
    }

    RequestId start(const std::string& url, const std::string& method, Listener listener,
                    const RequestParams& params, const std::string* filename, system::BaseDir baseDir);
    // Erasing runs the Transfer's destructor, which stops the transfer and deletes its partial
    // file. The listener hears nothing.
    bool cancel(RequestId id) { return transfers_.erase(id) > 0; }
    // Includes refused requests until their error event is due.
    size_t pending() const { return transfers_.size(); }
    // Ends a transfer that was never sent (its turn on the loop has come).
    void endRejected(RequestId id) { fail(id, nullptr); }

private:
    bool setup(Transfer& t, const std::string& method, const RequestParams& params);
    void reject(std::unique_ptr<Transfer> t);
    void poll();
    bool wait(int maxMs);
    void finish(RequestId id, CURLcode code);
    void fail(RequestId id, const char* why);
    void deliver(const Listener& listener, const NetworkEvent& ev);
    NetworkEvent eventOf(const Transfer& t, const char* phase) const;

    CURLM* multi_ = nullptr;
    RequestId nextId_ = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
};

RequestId NetService::start(const std::string& url, const std::string& method, Listener listener,
                            const RequestParams& params, const std::string* filename, system::BaseDir baseDir) {
    auto t = std::make_unique<Transfer>();
    t->id = nextId_++;
    t->url = url;
    t->listener = std::move(listener);
    t->progress = params.progress;
    t->multi = multi_;
    if (filename) {
        t->isDownload = true;
        t->filename = *filename;
        t->baseDir = baseDir;
    }
    // Kept apart because t is moved away on each of the paths below.
    RequestId id = t->id;
    if (!setup(*t, upper(method), params)) {
        reject(std::move(t));
        return id;
    }
    if (curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
        reject(std::move(t));
        return id;
    }
    // Data moves only when poll or wait performs the multi handle, so storing the transfer after
    // adding its handle is early enough.
    transfers_[id] = std::move(t);
    return id;
}

bool NetService::setup(Transfer& t, const std::string& method, const RequestParams& params) {
    static const char* const methods[] = {"GET", "POST", "HEAD", "PATCH", "PUT", "DELETE"};
    bool known = false;
    // The comparison is exact; start has already made the method upper-case, so "post" is
    // accepted.
    for (auto m : methods) known = known || method == m;
    // Each early false leaves what was opened so far in t, to be released by reject and the
    // destructor.
    if (!known) return false;
    auto parsed = parseUrl(t.url);
    if (!parsed) return false;
    t.host = parsed->host;
    t.isFile = parsed->scheme == "file";
    struct stat st;
    // Looked up before the transfer, so that finish can answer 404 whatever curl does with a
    // folder.
    t.isFolder = t.isFile && ::stat(parsed->path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    for (auto& [k, v] : params.headers)
        if (!validHeader(k, v)) return false;

    if (t.isDownload) {
        // The name may come from downloaded data: it must stay inside its folder.
        auto target = system::confine(system::baseDirPath(t.baseDir), t.filename);
        if (!target) return false;
        // The data is written to a temporary file beside the target. Sharing its folder lets the
        // final rename replace the target in one step, and a failed download leaves an existing
        // target alone.
        t.targetPath = *target;
        std::string tmpl = t.targetPath + ".part-XXXXXX";
        // mkstemp writes the chosen name over the X's, so it needs a writable buffer that ends in
        // NUL.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        int fd = ::mkstemp(buf.data());
        if (fd < 0) return false;
        // Set before fdopen, so the destructor removes the file even if opening the stream fails.
        t.tempPath = buf.data();
        t.file = ::fdopen(fd, "wb");
        if (!t.file) {
            ::close(fd);
            return false;
        }
    }

    CURL* e = curl_easy_init();
    if (!e) return false;
    t.easy = e;
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    // Lets poll get from a finished curl handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    // Keeps curl from using signals for its time-outs, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Narrower than the list above: a file may be asked for directly, but a web server cannot
    // redirect to one.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Asks curl for the modification time, which finish turns into Last-Modified for files.
    curl_easy_setopt(e, CURLOPT_FILETIME, 1L);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    // curl leaves the progress callback off unless this is 0. Without it dlnow would stay 0, and
    // with it progress events and the stall check.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);

    const double now = runtime().getTimer();
    t.windowStart = now;
    // A limit of 0 or less means the default, which differs for downloads and for replies kept in
    // memory.
    t.maxBytes = params.maxBytes > 0 ? params.maxBytes : (t.isDownload ? kMaxDownloadBytes : kMaxReplyBytes);
    // An announced length over the limit ends the transfer before its body.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes));
    // A download without a time-out of its own gets none, since its length is unknown; the speed
    // floor below watches it.
    int timeout = params.timeout > 0 ? params.timeout : (t.isDownload ? 0 : kDefaultTimeoutMs);
    if (timeout > 0) {
        // With a time-out of 5000 the deadline lies 5000 ms ahead on the runtime's clock, while
        // curl gives up after 7000 ms of real time, so on a real clock the deadline comes first.
        t.deadline = now + timeout;
        // Real-time backstop behind the runtime-clock deadline.
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout) + 2000L);
    } else {
        // No time-out ends it: a speed floor does, the same on both clocks
        // (curl's real time and the runtime's).
        t.stallMs = kDownloadStallMs;
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kDownloadStallMs));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(kLowSpeedBytesPerSecond));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(kDownloadStallMs / 1000));
    }

    if (method == "HEAD") {
        // Naming HEAD as a custom request would change only the word sent, and curl would still
        // wait for a body.
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
    } else if (method != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    // POST sets its body even when empty; otherwise curl would try to read one through its read
    // callback. HEAD drops any body given.
    if (method != "HEAD" && (method == "POST" || !params.body.empty())) {
        // Setting post fields turns the request into a POST, so a GET with a body has to name its
        // method again. PATCH, PUT and DELETE were named above.
        if (method == "GET") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "GET");
        // The size must be set before the copy: it tells curl how much to take, and a body with
        // NUL bytes would otherwise be cut at the first.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(params.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, params.body.c_str());
    }

    bool hasExpect = false;
    for (auto& [k, v] : params.headers) {
        // A caller's own Expect header, in any case, is kept, and the suppressing line below is
        // left out.
        hasExpect = hasExpect || strcasecmp(k.c_str(), "Expect") == 0;
        // "Name;" is curl's way of sending a header with an empty value.
        std::string line = v.empty() ? k + ";" : k + ": " + v;
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    // No round trip waiting for "100 Continue" before a large body.
    if (!hasExpect) t.headerList = curl_slist_append(t.headerList, "Expect:");
    // curl does not copy the list, so it stays in the Transfer until the handle is gone.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    return true;
}

void NetService::reject(std::unique_ptr<Transfer> t) {
    if (t->easy) {
        curl_easy_cleanup(t->easy);
        t->easy = nullptr;
    }
    // Marks it for poll, which skips it: it has no curl handle, and its end comes from the posted
    // task.
    t->rejected = true;
    RequestId id = t->id;
    // It is stored like a running transfer so that cancel and pendingCount work on it. The posted
    // task comes after start has returned, so the caller knows the id before its listener hears of
    // it.
    transfers_[id] = std::move(t);
    std::fprintf(stderr, "net: request %llu refused before sending (URL, method, header or file name)\n",
                 static_cast<unsigned long long>(id));
    runtime().post([id] {
        runtime().service<NetService>().endRejected(id);
    });
}

NetworkEvent NetService::eventOf(const Transfer& t, const char* phase) const {
    NetworkEvent ev;
    ev.phase = phase;
    ev.url = t.url;
    ev.requestId = t.id;
    ev.isDownload = t.isDownload;
    ev.filename = t.filename;
    ev.baseDirectory = t.baseDir;
    // Before any status line arrives httpStatus is 0, reported as -1.
    ev.status = t.httpStatus > 0 ? t.httpStatus : -1;
    ev.responseHeaders = t.headers;
    ev.bytesTransferred = t.dlnow;
    // When the total is unknown the estimate equals what has arrived: dltotal 0 and dlnow 500 give
    // 500 of 500.
    ev.bytesEstimated = t.dltotal > 0 ? t.dltotal : t.dlnow;
    return ev;
}

void NetService::deliver(const Listener& listener, const NetworkEvent& ev) {
    if (listener) runtime().guard([&] { listener(ev); });
}

void NetService::fail(RequestId id, const char* why) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;  // cancelled meanwhile
    // Taken out of the map before the listener runs, so cancel with this id now answers false and
    // pending no longer counts it.
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers_.erase(it);
    // Prints the host and not the whole URL. A refused request passes no reason, as reject has
    // already printed its line.
    if (why) std::fprintf(stderr, "net: request to %s failed: %s\n", t->host.empty() ? "a file" : t->host.c_str(), why);
    NetworkEvent ev = eventOf(*t, "ended");
    ev.isError = true;
    // Overrides what eventOf copied: a reply may have begun with status 200 before the transfer
    // broke off.
    ev.status = -1;
    ev.responseHeaders.clear();
    Listener listener = std::move(t->listener);
    t.reset();  // handle closed, temporary file gone, before anyone looks
    deliver(listener, ev);
}

void NetService::finish(RequestId id, CURLcode code) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    Transfer& t = *it->second;
    // Stays -1 unless a usable status is found. An HTTP error such as 404 or 500 is a usable
    // status and ends as an ordinary reply, not through fail.
    int status = -1;
    if (t.isFolder) {
        status = 404;  // a folder is no file to read, whatever curl made of it
        t.body.clear();
        t.headers.clear();
    } else if (code == CURLE_OK) {
        long http = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &http);
        // A file read has no HTTP status of its own, so success counts as 200, and below an
        // unreadable file counts as 404.
        status = t.isFile ? 200 : static_cast<int>(http);
        if (status <= 0) status = -1;
    } else if (t.isFile && code == CURLE_FILE_COULDNT_READ_FILE) {
        status = 404;
    }
    if (status < 0) {
        // The limit is noticed in two ways: by onBody as the bytes arrive, or by curl itself from
        // an announced length.
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            const std::string why = "reply larger than " + std::to_string(t.maxBytes) + " bytes";
            fail(id, why.c_str());
            return;
        }
        fail(id, t.writeFailed ? "could not write the file" : curl_easy_strerror(code));
        return;
    }
    t.httpStatus = status;
    // Gives a file read the two headers a web reply would usually carry, unless curl has supplied
    // them already.
    if (t.isFile && status == 200) {
        curl_off_t ft = -1, len = -1;
        curl_easy_getinfo(t.easy, CURLINFO_FILETIME_T, &ft);
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len);
        // curl writes these for some file reads itself.
        if (ft >= 0 && !t.headers.count("Last-Modified")) t.headers.emplace("Last-Modified", httpDate(ft));
        if (len >= 0 && !t.headers.count("Content-Length")) t.headers.emplace("Content-Length", std::to_string(len));
    }
    if (t.isDownload) {
        // Write errors can surface only now, on a full disk for example, so both results count.
        // fclose stands first in its expression so that it runs even when the flush failed.
        bool ok = std::fflush(t.file) == 0;
        ok = std::fclose(t.file) == 0 && ok;
        // Cleared so the destructor does not close the stream a second time.
        t.file = nullptr;
        // For other statuses the temporary file is left to the destructor and the target stays
        // untouched; the listener still gets the status.
        if (status >= 200 && status < 300) {
            if (!ok || std::rename(t.tempPath.c_str(), t.targetPath.c_str()) != 0) {
                fail(id, "could not store the file");
                return;
            }
            // The file now has its final name, so the destructor has nothing left to delete.
            t.tempPath.clear();
        }
    } else {
        // The event should match the body delivered, whatever curl's last progress call said.
        t.dlnow = static_cast<curl_off_t>(t.body.size());
    }

    std::unique_ptr<Transfer> owned = std::move(it->second);
    transfers_.erase(it);
    Listener listener = std::move(owned->listener);
    NetworkEvent ended = eventOf(*owned, "ended");
    ended.response = std::move(owned->body);
    // A short transfer can finish before poll has announced it; "began" is then sent now, so a
    // progress listener still hears it before "ended".
    bool sendBegan = owned->progress && !owned->beganSent;
    NetworkEvent began = sendBegan ? eventOf(*owned, "began") : NetworkEvent{};
    // Both events are built by now. The handle and any remaining temporary file are gone before
    // the listener runs.
    owned.reset();
    if (sendBegan) {
        began.bytesTransferred = 0;
        deliver(listener, began);
    }
    deliver(listener, ended);
}

void NetService::poll() {
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    std::vector<std::pair<RequestId, CURLcode>> done;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        // The results are gathered before any is handled, because finish removes handles from
        // multi_, which makes curl's messages invalid.
        if (t) done.emplace_back(t->id, msg->data.result);
    }
    for (auto& [id, code] : done) finish(id, code);

    const double now = runtime().getTimer();
    // Loops over a copy of the ids because listeners called below may add or erase transfers,
    // which would upset an iteration over the map.
    std::vector<RequestId> ids;
    for (auto& [id, t] : transfers_)
        if (!t->rejected) ids.push_back(id);
    for (RequestId id : ids) {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) continue;
        Transfer& t = *it->second;
        if (t.deadline >= 0 && now >= t.deadline) {
            fail(id, "timed out");
            continue;
        }
        if (t.stallMs > 0 && now - t.windowStart >= t.stallMs) {
            const bool complete = t.dltotal > 0 && t.dlnow >= t.dltotal;
            // The least a window must bring. If the limit were 10 bytes a second and the window
            // 20000 ms, that would be 200 bytes; 199 would end the transfer, 200 would start a new
            // window.
            const auto floor = static_cast<curl_off_t>(kLowSpeedBytesPerSecond * t.stallMs / 1000);
            // A transfer with all its bytes in is spared, as it is only waiting for curl to report
            // the end.
            if (!complete && t.dlnow - t.windowBytes < floor) {
                fail(id, "stalled (too slow)");
                continue;
            }
            t.windowStart = now;
            t.windowBytes = t.dlnow;
        }
        if (!t.progress) continue;
        if (!t.beganSent && t.headersDone) {
            t.beganSent = true;
            NetworkEvent ev = eventOf(t, "began");
            // Copied because the listener may cancel this very transfer, which would destroy the
            // function while it runs.
            Listener l = t.listener;
            deliver(l, ev);
            // For the same reason t may no longer exist, so the transfer is looked up again before
            // progress is considered.
            it = transfers_.find(id);
            if (it == transfers_.end()) continue;
        }
        Transfer& t2 = *it->second;
        if (t2.beganSent && t2.dlnow > 0 && t2.dlnow != t2.reportedBytes) {
            // Set before the call, since t2 may be gone afterwards. One event goes out per poll at
            // most, and none if the count has not changed.
            t2.reportedBytes = t2.dlnow;
            NetworkEvent ev = eventOf(t2, "progress");
            Listener l = t2.listener;
            deliver(l, ev);
        }
    }
}

bool NetService::wait(int maxMs) {
    // With nothing to wait for it returns at once, and false tells the runtime that no waiting was
    // done.
    if (transfers_.empty()) return false;
    int running = 0;
    curl_multi_poll(multi_, nullptr, 0, maxMs, nullptr);
    // Moves the data that woke the wait. Finished transfers stay queued in curl until the next
    // poll reads them.
    curl_multi_perform(multi_, &running);
    return true;
}

}  // namespace

bool isSendableUrl(const std::string& url) { return parseUrl(url).has_value(); }

RequestId request(const std::string& url, const std::string& method, Listener listener, const RequestParams& params) {
    // The null file name marks a request whose body is kept in memory; the base directory is then
    // only a filler.
    return runtime().service<NetService>().start(url, method, std::move(listener), params, nullptr,
                                                 system::BaseDir::Documents);
}

RequestId download(const std::string& url, const std::string& method, Listener listener, const RequestParams& params,
                   const std::string& filename, system::BaseDir baseDir) {
    // start copies the name, so the pointer need only be valid during this call.
    return runtime().service<NetService>().start(url, method, std::move(listener), params, &filename, baseDir);
}

bool cancel(RequestId id) {
    // Asks hasService first so that cancelling does not create a network service only to find
    // nothing in it.
    if (id == 0 || !runtime().hasService<NetService>()) return false;
    return runtime().service<NetService>().cancel(id);
}

void removePartialDownloads(const std::string& dir, bool recursive) {
    namespace fs = std::filesystem;
    // The name mkstemp gives a transfer's file: the target's, ".part-", six characters.
    auto partial = [](const std::string& name) {
        // The suffix is 12 characters long. "a.txt.part-Ab12Cd" has 17, so at is 5 and ".part-" is
        // found there; a name that is only the suffix gives 0 and is kept. Only the name is
        // judged, so a download still running in dir would lose its file: call this when none is.
        const size_t at = name.size() >= 12 ? name.size() - 12 : std::string::npos;
        return at != std::string::npos && at > 0 && name.compare(at, 6, ".part-") == 0;
    };
    std::error_code ec;
    auto removeIfPartial = [&](const fs::directory_entry& e) {
        std::error_code fec;
        // is_regular_file follows links, so links are ruled out separately and stay in place.
        if (e.is_regular_file(fec) && !e.is_symlink(fec) && partial(e.path().filename().string()))
            fs::remove(e.path(), fec);
    };
    if (recursive) {
        // Errors go into ec instead of being thrown: a missing folder ends the loop at once, and a
        // failed step ends it early.
        for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
            removeIfPartial(*it);
    } else {
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) removeIfPartial(*it);
    }
}

size_t pendingCount() {
    if (!runtime().hasService<NetService>()) return 0;
    return runtime().service<NetService>().pending();
}

}  // namespace engine::net

/*
 * Runs an HTTP server on the loopback address that answers from registered routes, or else from
 * files under a root folder, and logs what it receives. httplib passes requests to one lambda in
 * start(), which copies them into a DevRequest, lets handle() fill the response, waits in hold()
 * if the response asks for it, and then sends the body whole or in pieces. mu_ guards the routes,
 * log, root and wait flags, and cv_ wakes both held requests and callers waiting for requests.
 * stop() must wake the held ones before it joins the server thread.
 */
#include "tools/devserver/DevServer.h"

#include <httplib.h>
#include <strings.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/net/Network.h"

namespace devserver {
namespace fs = std::filesystem;

namespace {

// How long an idle connection a client keeps open stays served.
constexpr time_t kKeepAliveSeconds = 1;

// Headers httplib adds to a request itself; they were never sent.
bool isPseudoHeader(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

std::string contentTypeFor(const fs::path& p) {
    static const std::map<std::string, std::string> types = {
        {".json", "application/json"}, {".zip", "application/zip"},  {".png", "image/png"},
        {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},      {".txt", "text/plain; charset=utf-8"},
        {".html", "text/html"},        {".db", "application/octet-stream"}};
    auto it = types.find(p.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

// Splits before decoding, so an encoded & or = stays inside its value: "a=1&b&c=x%3Dy" gives a as
// "1", b as "" and c as "x=y". Repeated names are kept.
std::multimap<std::string, std::string> parseFields(const std::string& text) {
    std::multimap<std::string, std::string> out;
    size_t pos = 0;
    while (pos <= text.size() && !text.empty()) {
        size_t amp = text.find('&', pos);
        std::string pair = text.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            if (eq == std::string::npos)
                out.emplace(urlDecode(pair, true), "");
            else
                out.emplace(urlDecode(pair.substr(0, eq), true), urlDecode(pair.substr(eq + 1), true));
        }
        if (amp == std::string::npos) break;
        pos = amp + 1;
    }
    return out;
}

bool methodMatches(const std::string& routeMethod, const std::string& method) {
    if (routeMethod == "*" || routeMethod == method) return true;
    return method == "HEAD" && routeMethod == "GET";
}

}  // namespace

std::string urlDecode(const std::string& s, bool form) {
    std::string out;
    out.reserve(s.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        // A percent sign without two hex digits after it is copied as it stands: "%41+%zz" becomes
        // "A %zz" with `form` and "A+%zz" without.
        if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else if (form && s[i] == '+') {
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

// Names compare without regard to case and the first match wins. An absent header and an empty one
// both give ""; hasHeader() tells them apart.
std::string DevRequest::header(const std::string& name) const {
    for (auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    return "";
}

bool DevRequest::hasHeader(const std::string& name) const {
    for (auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return true;
    return false;
}

std::multimap<std::string, std::string> DevRequest::form() const { return parseFields(body); }

DevServer::DevServer(std::string root) : root_(std::move(root)) {}

// The server thread and its callbacks use this object, so they have to end first.
DevServer::~DevServer() { stop(); }

bool DevServer::start(int port) {
    if (server_) return true;
    {
        std::lock_guard<std::mutex> lock(mu_);
        // A flag left from an earlier stop() would make pause() and hold() return at once.
        stopping_ = false;
    }
    // Kept local until the port is bound, so a failed start leaves server_ null and can be tried
    // again.
    auto server = std::make_unique<httplib::Server>();
    // stop() waits for every connection a client keeps open to time out: the
    // library's default of 5 s would hold each test that much.
    server->set_keep_alive_timeout(kKeepAliveSeconds);
    auto serve = [this](const httplib::Request& hr, const std::string& received, httplib::Response& out) {
        DevRequest req;
        req.method = hr.method;
        req.target = hr.target;
        req.path = hr.path;
        for (auto& [k, v] : hr.headers)
            if (!isPseudoHeader(k)) req.headers.emplace_back(k, v);
        req.body = received;
        size_t q = hr.target.find('?');
        if (q != std::string::npos) req.query = parseFields(hr.target.substr(q + 1));
        DevResponse res;
        handle(req, res);
        // Comes after handle(), so a held request is already in the log and waitForRequests() can
        // see it.
        hold(res);
        out.status = res.status;
        for (auto& [k, v] : res.headers) out.headers.emplace(k, v);
        if (res.chunkSize == 0 || hr.method == "HEAD") {
            out.set_content(res.body, res.contentType.c_str());
            return;
        }
        // The providers below run after this lambda has returned, when `res` is gone, so they
        // share ownership of the body.
        auto body = std::make_shared<std::string>(std::move(res.body));
        if (res.unsized) {
            out.set_chunked_content_provider(
                res.contentType.c_str(), [this, body, size = res.chunkSize, delay = res.chunkDelayMs](
                                             size_t offset, httplib::DataSink& sink) {
                    if (offset >= body->size()) {
                        sink.done();
                        return true;
                    }
                    // No wait before the first piece. False from a provider makes httplib break
                    // off the answer, which happens here once stop() has begun.
                    if (offset > 0 && !pause(delay)) return false;
                    return sink.write(body->data() + offset, std::min(size, body->size() - offset));
                });
            return;
        }
        out.set_content_provider(
            body->size(), res.contentType.c_str(),
            [this, body, size = res.chunkSize, delay = res.chunkDelayMs](size_t offset, size_t length,
                                                                         httplib::DataSink& sink) {
                if (offset > 0 && !pause(delay)) return false;
                // A 10-byte body with a chunk size of 4 goes out as 4, 4 and 2 bytes, against a
                // Content-Length of 10.
                size_t n = std::min({size, length, body->size() - offset});
                return sink.write(body->data() + offset, n);
            });
    };
    httplib::Server::Handler h = [serve](const httplib::Request& hr, httplib::Response& out) {
        serve(hr, hr.body, out);
    };
    // Bodies are read through a content reader: the library refuses form
    // bodies above 8 KB otherwise, and a sync uploads megabytes of rows.
    httplib::Server::HandlerWithContentReader withBody =
        [serve](const httplib::Request& hr, httplib::Response& out, const httplib::ContentReader& read) {
            std::string body;
            read([&](const char* data, size_t n) {
                body.append(data, n);
                return true;
            });
            serve(hr, body, out);
        };
    // The patterns match any path; choosing a route is left to handle(). httplib passes HEAD
    // requests to the Get handlers.
    server->Get(".*", h);
    server->Post(".*", withBody);
    server->Put(".*", withBody);
    server->Patch(".*", withBody);
    server->Delete(".*", h);
    server->Options(".*", h);
    int bound = 0;
    if (port == 0) {
        bound = server->bind_to_any_port("127.0.0.1");
    } else if (server->bind_to_port("127.0.0.1", port)) {
        bound = port;
    }
    if (bound <= 0) return false;
    port_ = bound;
    server_ = std::move(server);
    // The raw pointer stays valid because stop() joins this thread before it resets server_.
    thread_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
    // stop() is a no-op on a server not yet in its accept loop.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void DevServer::stop() {
    if (!server_) return;
    {
        std::lock_guard<std::mutex> lock(mu_);
        // Set under the lock so that a waiter cannot miss it between testing the flag and going to
        // sleep. Without the wake-up, a hanging request would keep the join below waiting.
        stopping_ = true;
    }
    cv_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

bool DevServer::running() const { return server_ != nullptr; }

std::string DevServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void DevServer::setRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mu_);
    root_ = dir;
}

void DevServer::route(const std::string& method, const std::string& pathOrRegex, Handler handler) {
    Route r;
    r.method = method;
    r.path = pathOrRegex;
    r.isRegex = !pathOrRegex.empty() && pathOrRegex[0] == '^';
    // The pattern is compiled once, here, and a malformed one throws before anything is added.
    if (r.isRegex) r.re = std::regex(pathOrRegex);
    r.handler = std::move(handler);
    std::lock_guard<std::mutex> lock(mu_);
    routes_.push_back(std::move(r));
}

void DevServer::reply(const std::string& method, const std::string& pathOrRegex, DevResponse response) {
    route(method, pathOrRegex, [response](const DevRequest&, DevResponse& out) { out = response; });
}

void DevServer::release() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        // Raising the generation frees the requests hanging now; one that starts to hang later
        // takes the new number and waits for the next release.
        releaseGen_++;
    }
    cv_.notify_all();
}

int DevServer::hanging() const {
    std::lock_guard<std::mutex> lock(mu_);
    return hanging_;
}

std::vector<DevRequest> DevServer::requests() const {
    std::lock_guard<std::mutex> lock(mu_);
    return log_;
}

size_t DevServer::requestCount() const {
    std::lock_guard<std::mutex> lock(mu_);
    return log_.size();
}

void DevServer::clearRequests() {
    std::lock_guard<std::mutex> lock(mu_);
    log_.clear();
}

// Counts from the last clearRequests(), and answers false when the time runs out first.
bool DevServer::waitForRequests(size_t n, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mu_);
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return log_.size() >= n; });
}

void DevServer::handle(const DevRequest& incoming, DevResponse& res) {
    Handler handler;
    DevRequest req = incoming;
    {
        std::lock_guard<std::mutex> lock(mu_);
        // Logged before routing, so requests that end in 404 are counted too.
        log_.push_back(incoming);
        // Searched from the newest, so a later route takes over from an earlier one for the same
        // path.
        for (auto it = routes_.rbegin(); it != routes_.rend() && !handler; ++it) {
            if (!methodMatches(it->method, req.method)) continue;
            if (it->isRegex) {
                std::smatch m;
                if (!std::regex_match(req.path, m, it->re)) continue;
                for (auto& g : m) req.matches.push_back(g.str());
            } else if (it->path != req.path) {
                continue;
            }
            // The handler is copied out and run without the lock, so it may call route() or
            // requests() itself, and a slow one does not keep other requests from being routed.
            handler = it->handler;
        }
    }
    cv_.notify_all();
    if (handler) {
        try {
            handler(req, res);
        } catch (const std::exception& e) {
            res = DevResponse{};
            res.status = 500;
            res.body = e.what();
        }
        return;
    }
    if ((req.method == "GET" || req.method == "HEAD") && serveFile(req, res)) return;
    res.status = 404;
    res.body = "not found";
}

// Files of the content tree; nothing outside it, symlinks included.
bool DevServer::serveFile(const DevRequest& req, DevResponse& res) {
    std::string root;
    {
        std::lock_guard<std::mutex> lock(mu_);
        root = root_;
    }
    if (root.empty() || req.path.empty() || req.path[0] != '/') return false;
    if (req.path.find('\0') != std::string::npos || req.path.find('\\') != std::string::npos) return false;
    // The slash is cut off because joining an absolute path would replace the base.
    fs::path rel = fs::path(req.path.substr(1));
    for (const auto& part : rel)
        if (part == ".." || part == ".") return false;
    std::error_code ec;
    fs::path base = fs::canonical(root, ec);
    if (ec) return false;
    // canonical() resolves symlinks and fails for a missing file, so the comparison below sees the
    // real location.
    fs::path full = fs::canonical(base / rel, ec);
    if (ec || !fs::is_regular_file(full, ec)) return false;
    // Compares whole components: /srv/tree2 is not under /srv/tree, though it begins with the same
    // text.
    auto b = base.begin(), f = full.begin();
    for (; b != base.end(); ++b, ++f)
        if (f == full.end() || *b != *f) return false;

    std::ifstream in(full, std::ios::binary);
    if (!in) return false;
    std::ostringstream data;
    data << in.rdbuf();
    struct stat st {};
    if (::stat(full.c_str(), &st) == 0) res.headers.emplace_back("Last-Modified", engine::net::httpDate(static_cast<int64_t>(st.st_mtime)));
    res.status = 200;
    res.body = data.str();
    res.contentType = contentTypeFor(full);
    return true;
}

bool DevServer::pause(int ms) {
    std::unique_lock<std::mutex> lock(mu_);
    // wait_for answers the predicate's value, so the result is true after the full time and false
    // when stopping.
    return !cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping_; });
}

void DevServer::hold(const DevResponse& res) {
    std::unique_lock<std::mutex> lock(mu_);
    if (res.delayMs > 0)
        cv_.wait_for(lock, std::chrono::milliseconds(res.delayMs), [&] { return stopping_; });
    if (!res.hang) return;
    // Read under the same lock that cv_.wait gives up, so a release() after this point is noticed.
    const uint64_t gen = releaseGen_;
    hanging_++;
    cv_.wait(lock, [&] { return stopping_ || releaseGen_ != gen; });
    hanging_--;
}

}  // namespace devserver

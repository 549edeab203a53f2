#pragma once
// A loopback HTTP server for tests and local runs: serves a content tree and
// answers scripted routes, and records every request it received, in order, as the
// HTTP library hands it over (see DevRequest for what that keeps).
// It runs on threads of its own; everything shared is behind one mutex.
// The HTTP library reads no body of a GET or HEAD request.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace devserver {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct DevRequest {
    std::string method;
    std::string target;  // as sent: path and query, still encoded
    std::string path;    // decoded, without the query
    // The headers by name as the HTTP library parsed them: values trimmed of white
    // space, in the library's order (sorted by name, not as sent); the library's
    // own peer-address entries left out. Not the request's bytes.
    HeaderList headers;
    std::string body;
    std::multimap<std::string, std::string> query;  // decoded query fields
    std::vector<std::string> matches;                // groups of a regex route ([0] is the whole path)

    // First value of a header (any case), "" when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    // The body read as "a=1&b=2" form fields, decoded.
    std::multimap<std::string, std::string> form() const;
};

struct DevResponse {
    int status = 200;
    HeaderList headers;  // a name may repeat (Set-Cookie)
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    int delayMs = 0;    // wait this long before answering
    bool hang = false;  // hold the reply until release() or stop()
    // Send the body in pieces of chunkSize bytes with chunkDelayMs between them
    // (a slow link); 0 sends it at once.
    size_t chunkSize = 0;
    int chunkDelayMs = 0;
    bool unsized = false;  // pieces go out chunked, without a Content-Length
};

using Handler = std::function<void(const DevRequest&, DevResponse&)>;

// Decodes %XX (and "+" as space when form is true).
std::string urlDecode(const std::string& s, bool form);

class DevServer {
public:
    explicit DevServer(std::string root = "");
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Listens on 127.0.0.1; port 0 picks a free one. False when the port is taken.
    bool start(int port = 0);
    void stop();
    bool running() const;
    int port() const { return port_; }
    // "http://127.0.0.1:PORT", no trailing "/".
    std::string baseUrl() const;

    // The content tree served for GET and HEAD that no route takes ("" for none).
    void setRoot(const std::string& dir);

    // Routes: method ("GET", ..., or "*" for any; HEAD also matches GET routes) and
    // a path, exact, or a regex over the whole path when it starts with "^".
    // The newest matching route answers.
    void route(const std::string& method, const std::string& pathOrRegex, Handler handler);
    // A fixed reply for a route.
    void reply(const std::string& method, const std::string& pathOrRegex, DevResponse response);

    // Lets every reply held by `hang` go (later hanging routes hang again).
    void release();
    // Replies held right now.
    int hanging() const;

    std::vector<DevRequest> requests() const;
    size_t requestCount() const;
    void clearRequests();
    // Blocks until at least n requests arrived or timeoutMs of real time passed.
    bool waitForRequests(size_t n, int timeoutMs) const;

private:
    struct Route {
        std::string method;
        std::string path;
        bool isRegex = false;
        std::regex re;
        Handler handler;
    };
    void handle(const DevRequest& req, DevResponse& res);
    bool serveFile(const DevRequest& req, DevResponse& res);
    void hold(const DevResponse& res);
    bool pause(int ms);  // false when the server is stopping

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mu_;
    mutable std::condition_variable cv_;
    std::string root_;
    std::vector<Route> routes_;
    std::vector<DevRequest> log_;
    uint64_t releaseGen_ = 0;
    int hanging_ = 0;
    bool stopping_ = false;
};

}  // namespace devserver

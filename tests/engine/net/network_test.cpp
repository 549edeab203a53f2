/*
 * Runs the HTTP client against a small development server inside the same process and checks
 * replies, downloads, cancels and time-outs. A request or download returns an id at once, and its
 * events reach the listener while the runtime loop runs, so tests start a transfer and then call
 * runToEnd or runUntil. A plain request sends one ended event; with progress switched on, began
 * and progress events come before it. Each test has its own server and its own temporary folder,
 * one part served as content and another used as the app's data.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Runtime.h"
#include "engine/net/Network.h"
#include "engine/system/Paths.h"
#include "tools/devserver/DevServer.h"

using namespace engine;
using namespace engine::net;
using devserver::DevResponse;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so compare with non-empty content to
// prove that it exists.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& data) {
    fs::create_directories(p.parent_path());
    // The unnamed stream closes at the end of this statement, so the data is in the file before
    // the function returns. Old content is replaced.
    std::ofstream(p, std::ios::binary) << data;
}

RequestParams timeoutOf(int ms) {
    RequestParams p;
    p.timeout = ms;
    return p;
}

// Every event a listener got, in order.
struct Events {
    std::vector<NetworkEvent> all;
    Listener listener() {
        // The lambda keeps a pointer to this object: an Events must stay in place, uncopied, until
        // its request has ended or been cancelled.
        return [this](const NetworkEvent& e) { all.push_back(e); };
    }
    int ended() const {
        // Each comparison adds 0 or 1, so the sum shows a second ended event that a plain flag
        // would hide.
        int n = 0;
        for (auto& e : all) n += e.phase == "ended";
        return n;
    }
    // Needs at least one event; back() on an empty vector is undefined, so tests wait for the end
    // first.
    const NetworkEvent& last() const { return all.back(); }
};

class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
        // Process id and test name keep runs at the same time out of each other's folders.
        dir_ = fs::temp_directory_path() /
               ("tarvel-net-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that broke off under the same name may have left.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "content");
        system::setDataRoot((dir_ / "data").string());
        server_.setRoot((dir_ / "content").string());
        // A fatal failure here makes gtest skip the test body, which would have no server to talk
        // to.
        ASSERT_TRUE(server_.start());
    }
    void TearDown() override {
        // The order matters: transfers still open would otherwise lose their server while the
        // runtime was driving them.
        Runtime::reset(true);  // drops transfers before the server goes
        server_.stop();
        // With an error code the removal does not throw, so a leftover file cannot fail the test
        // from here.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string url(const std::string& path) const { return server_.baseUrl() + path; }
    bool runToEnd(const Events& ev, double limitMs = 5000) {
        // Keeps the loop turning until an ended event is there; false means that the limit passed
        // first.
        return runtime().runUntil([&] { return ev.ended() > 0; }, limitMs);
    }
    // Files in a folder, temporary ones included.
    static std::vector<std::string> listing(const fs::path& d) {
        std::vector<std::string> out;
        // A missing folder yields an empty list and no exception, the same result as an empty
        // folder.
        std::error_code ec;
        for (auto& e : fs::directory_iterator(d, ec)) out.push_back(e.path().filename().string());
        // Directory order is unspecified, so names are sorted before they are compared.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
    devserver::DevServer server_;
};

TEST_F(NetTest, MethodsCarryBodyAndHeadersBothWays) {
    // Sends back the method and body it received, so one reply proves both directions.
    server_.route("*", "^/echo/.*", [](const devserver::DevRequest& r, DevResponse& res) {
        res.status = 200;
        res.headers = {{"X-Reply", "r-" + r.method}};
        res.body = r.method + ":" + r.body;
    });
    struct Case {
        std::string method, body, expectText;
    };
    const Case cases[] = {
        {"GET", "", "GET:"},
        {"POST", "a=1&b=%D0%B4", "POST:a=1&b=%D0%B4"},
        {"POST", "", "POST:"},
        {"PUT", "x", "PUT:x"},
        {"PATCH", "{\"k\":1}", "PATCH:{\"k\":1}"},
        {"DELETE", "gone", "DELETE:gone"},
        {"HEAD", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.body);
        // Drops the requests of earlier cases, so that the size of 1 below belongs to this case
        // alone.
        server_.clearRequests();
        Events ev;
        RequestParams p;
        p.headers = {{"X-Test", "один"}, {"Cache-Control", "no-cache"}};
        p.body = c.body;
        RequestId id = request(url("/echo/x?q=1&w=%20"), c.method, ev.listener(), p);
        ASSERT_TRUE(runToEnd(ev));
        // Progress is off, so there is no began event: the reply comes as a single event.
        ASSERT_EQ(ev.all.size(), 1u);
        const auto& e = ev.last();
        EXPECT_EQ(e.name, "networkRequest");
        EXPECT_EQ(e.requestId, id);
        EXPECT_FALSE(e.isError);
        EXPECT_EQ(e.status, 200);
        // For HEAD the expected text is empty although the route sets a body, since HTTP sends
        // none for that method.
        EXPECT_EQ(e.response, c.expectText);
        // The server wrote X-Reply; looking up a header ignores case.
        EXPECT_EQ(e.header("x-reply").value_or(""), "r-" + c.method);
        EXPECT_EQ(e.url, url("/echo/x?q=1&w=%20"));

        auto seen = server_.requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, c.method);
        // The target arrives as written, with %20 neither decoded nor encoded twice.
        EXPECT_EQ(seen[0].target, "/echo/x?q=1&w=%20");
        EXPECT_EQ(seen[0].header("X-Test"), "один");
        EXPECT_EQ(seen[0].header("Cache-Control"), "no-cache");
        // An Expect header would let the server hold back the body until it agrees; the body goes
        // out straight away.
        EXPECT_FALSE(seen[0].hasHeader("Expect"));
        EXPECT_EQ(seen[0].body, c.body);
    }
    EXPECT_EQ(pendingCount(), 0u);
}

// A download queue starts the next transfer from the listener of the last one.
TEST_F(NetTest, ListenersMayStartAndCancelRequests) {
    writeFile(dir_ / "content/c1.png", "one");
    writeFile(dir_ / "content/c2.png", "two");
    writeFile(dir_ / "content/c3.png", "three");
    std::vector<std::string> order;
    // The function is stored under a name so that the listener inside it can call it again. It is
    // captured by reference and must outlive the last download, which the wait below sees to.
    std::function<void(int)> next = [&](int i) {
        const std::string name = "c" + std::to_string(i) + ".png";
        download(url("/" + name), "GET",
                 [&, i, name](const NetworkEvent& e) {
                     order.push_back(name + ":" + std::to_string(e.status));
                     if (i < 3) next(i + 1);
                 },
                 {}, name, system::BaseDir::Caches);
    };
    next(1);
    ASSERT_TRUE(runtime().runUntil([&] { return order.size() == 3; }, 5000));
    EXPECT_EQ(order, (std::vector<std::string>{"c1.png:200", "c2.png:200", "c3.png:200"}));
    EXPECT_EQ(readFile(system::pathForFile("c3.png", system::BaseDir::Caches)), "three");
    EXPECT_EQ(pendingCount(), 0u);
}

TEST_F(NetTest, RepeatedResponseHeadersKeepEveryValue) {
    DevResponse r;
    r.headers = {{"Set-Cookie", "a=1; Path=/"}, {"Set-Cookie", "b=2"}, {"Date-Like", "x"}};
    server_.reply("GET", "/cookies", r);
    Events ev;
    request(url("/cookies"), "GET", ev.listener());
    ASSERT_TRUE(runToEnd(ev));
    // Asked for in lower case, both values come back; sorting leaves their order untested.
    auto values = ev.last().headerValues("set-cookie");
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<std::string>{"a=1; Path=/", "b=2"}));
    // Names stay as the server wrote them.
    EXPECT_EQ(ev.last().responseHeaders.find("SET-COOKIE")->first, "Set-Cookie");
}

TEST_F(NetTest, AnyHttpStatusIsAReplyNotANetworkError) {
    for (int status : {204, 300, 404, 500}) {
        SCOPED_TRACE(status);
        DevResponse r;
        r.status = status;
        // HTTP allows no body with 204, so none is set for it.
        r.body = status == 204 ? "" : "body " + std::to_string(status);
        server_.reply("POST", "/status/" + std::to_string(status), r);
        Events ev;
        request(url("/status/" + std::to_string(status)), "POST", ev.listener());
        ASSERT_TRUE(runToEnd(ev));
        EXPECT_FALSE(ev.last().isError);
        // Even 300 and 500 arrive as ordinary replies. isError is kept for the case where no
        // usable reply came.
        EXPECT_EQ(ev.last().status, status);
        EXPECT_EQ(ev.last().response, r.body);
    }
}

TEST_F(NetTest, RedirectsFollowHttpButNeverFile) {
    writeFile(dir_ / "content/target.txt", "arrived");
    DevResponse toHttp;
    toHttp.status = 302;
    toHttp.headers = {{"Location", "/target.txt"}, {"X-First", "1"}};
    server_.reply("GET", "/moved", toHttp);
    DevResponse toFile;
    toFile.status = 302;
    // The file exists and is readable, so a failure can only come from refusing the scheme and not
    // from a missing file.
    toFile.headers = {{"Location", "file://" + (dir_ / "content/target.txt").string()}};
    server_.reply("GET", "/to-file", toFile);

    Events ok;
    request(url("/moved"), "GET", ok.listener());
    ASSERT_TRUE(runToEnd(ok));
    EXPECT_EQ(ok.last().status, 200);
    EXPECT_EQ(ok.last().response, "arrived");
    EXPECT_FALSE(ok.last().header("X-First"));  // headers are the final reply's

    Events refused;
    request(url("/to-file"), "GET", refused.listener());
    ASSERT_TRUE(runToEnd(refused));
    EXPECT_TRUE(refused.last().isError);
    // The 302 itself did arrive, yet the listener gets -1, the status of a request without a
    // usable reply.
    EXPECT_EQ(refused.last().status, -1);
    EXPECT_EQ(refused.last().response, "");
}

// A server that never answers: the request ends once, as a network error, at its
// time-out on the runtime clock (downloads without one: when they stall).
TEST_F(NetTest, TimeOutsRunOnTheRuntimeClock) {
    DevResponse hang;
    // The server keeps the connection open without answering until release() is called.
    hang.hang = true;
    server_.reply("GET", "/hang", hang);
    struct Case {
        const char* what;
        int timeout;
        bool isDownload;
        double endsAt;
    };
    // A time-out of 0 picks the default, which differs by kind: plain requests use
    // kDefaultTimeoutMs, downloads kDownloadStallMs.
    const Case cases[] = {
        {"own time-out", 400, false, 400},
        {"default time-out", 0, false, kDefaultTimeoutMs},
        {"stalled download", 0, true, kDownloadStallMs},
        {"download time-out", 1000, true, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Events ev;
        RequestParams p;
        p.timeout = c.timeout;
        // The server's count runs on from case to case, so each one waits for a rise above this
        // value.
        const size_t seen = server_.requestCount();
        const double t0 = runtime().getTimer();
        if (c.isDownload)
            download(url("/hang"), "GET", ev.listener(), p, "hung.bin", system::BaseDir::Temporary);
        else
            request(url("/hang"), "GET", ev.listener(), p);
        // Once the server holds the request, the clock alone can run on to just
        // before the time-out, without waiting real time frame by frame.
        ASSERT_TRUE(runtime().runUntil([&] { return server_.requestCount() > seen; }, 5000));
        // Subtracts the time already spent: for an end at 400 with 20 ms gone, it advances 280 and
        // stops at 300.
        runtime().advance(c.endsAt - 100 - (runtime().getTimer() - t0));
        ASSERT_TRUE(runToEnd(ev, c.endsAt + 1000));
        const double took = runtime().getTimer() - t0;
        EXPECT_GE(took, c.endsAt);
        // The end may come up to 100 ms late, which leaves room for the loop's steps.
        EXPECT_LT(took, c.endsAt + 100);
        EXPECT_TRUE(ev.last().isError);
        EXPECT_EQ(ev.last().status, -1);
        // A condition that stays false simply lets the loop run for 500 ms, long enough for a
        // second event to show.
        runtime().runUntil([] { return false; }, 500);
        EXPECT_EQ(ev.all.size(), 1u);
        // The data of a download that failed is gone as well, whatever its temporary name was.
        EXPECT_EQ(listing(system::baseDirPath(system::BaseDir::Temporary)), std::vector<std::string>{});
        // Lets go of the held connection before the next case asks for the same path.
        server_.release();
    }
}

TEST_F(NetTest, RefusedConnectionIsANetworkError) {
    devserver::DevServer closed;
    ASSERT_TRUE(closed.start());
    // The address is read while the server runs; after stop() the port is one that nothing listens
    // on.
    const std::string dead = closed.baseUrl() + "/x";
    closed.stop();
    Events ev;
    request(dead, "GET", ev.listener());
    ASSERT_TRUE(runToEnd(ev));
    EXPECT_TRUE(ev.last().isError);
    EXPECT_EQ(ev.last().status, -1);
    EXPECT_TRUE(ev.last().responseHeaders.empty());
}

// Requests that must never go out: the error arrives on a later loop turn, not
// inside the call, and the server sees nothing.
TEST_F(NetTest, UnsendableRequestsEndAsNetworkErrorsWithoutARequest) {
    struct Case {
        const char* what;
        std::string url, method;
        Headers headers;
        std::string filename;  // non-empty: a download
    };
    const std::string host = server_.baseUrl();
    // The cases fall into four groups: an address without a usable scheme or host, a method
    // outside the accepted ones, a header that would break the request's lines, and a file name
    // that leaves its base folder.
    const Case cases[] = {
        {"empty base", "", "GET", {}, ""},
        {"relative path from an empty prefix", "get/settings/", "POST", {}, ""},
        {"absolute path without host", "/scanword/4/version", "GET", {}, ""},
        {"scheme without host", "http://", "GET", {}, ""},
        {"other scheme", "ftp://127.0.0.1/version", "GET", {}, ""},
        {"no // after the scheme", "http:" + host.substr(7) + "/x", "GET", {}, ""},
        {"file URL without //", "file:/etc/hostname", "GET", {}, ""},
        {"unknown method", host + "/x", "TRACE", {}, ""},
        {"header injection", host + "/x", "GET", {{"X-A", "1\r\nX-Injected: 2"}}, ""},
        {"bad header name", host + "/x", "GET", {{"X A", "1"}}, ""},
        {"download above its folder", host + "/x", "GET", {}, "../escape.bin"},
        {"download to an absolute name", host + "/x", "GET", {}, "/tmp/escape.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Events ev;
        RequestParams p;
        p.headers = c.headers;
        RequestId id = c.filename.empty()
                           ? request(c.url, c.method, ev.listener(), p)
                           : download(c.url, c.method, ev.listener(), p, c.filename, system::BaseDir::Caches);
        // A request that cannot be sent still gets a real id, so the caller can match the error
        // event to it or cancel it.
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(ev.all.empty());
        // One millisecond is enough, as no connection is tried and the error only waits for the
        // loop.
        runtime().advance(1);
        ASSERT_EQ(ev.all.size(), 1u);
        EXPECT_EQ(ev.last().phase, "ended");
        EXPECT_TRUE(ev.last().isError);
        EXPECT_EQ(ev.last().status, -1);
        EXPECT_EQ(ev.last().requestId, id);
    }
    // Gives a request that slipped out time to reach the server before its count is read.
    runtime().runUntil([] { return false; }, 300);
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_FALSE(fs::exists(system::baseDirPath(system::BaseDir::Caches) + "/../escape.bin"));
}

TEST_F(NetTest, CancelledRequestsNeverCallBack) {
    DevResponse hang;
    hang.hang = true;
    server_.reply("GET", "/hang", hang);
    Events sent, unsent, fromListener;
    RequestParams withProgress;
    // With progress on, a began event would also reach the listener, so the empty list below
    // covers more than the end.
    withProgress.progress = true;
    RequestId a = request(url("/hang"), "GET", sent.listener(), withProgress);
    // This address cannot be sent, so an error event is already waiting; cancelling b must drop
    // that too.
    RequestId b = request("relative", "GET", unsent.listener());
    RequestId d = download(url("/hang"), "GET", fromListener.listener(), {}, "part.bin", system::BaseDir::Temporary);
    // A listener may cancel another request.
    Events first;
    // No route or file matches this path, so the server answers at once and the listener cancels d
    // from inside its own callback.
    request(url("/nothing-here"), "GET", [&](const NetworkEvent& e) {
        first.all.push_back(e);
        EXPECT_TRUE(cancel(d));
    });
    EXPECT_TRUE(cancel(b));
    // Two requests and not three, because d may be cancelled before the server has seen it.
    ASSERT_TRUE(runtime().runUntil([&] { return server_.requestCount() >= 2 && first.ended() == 1; }, 5000));
    EXPECT_TRUE(cancel(a));
    // A second cancel finds nothing, and 0 is not an id that request or download hands out here.
    EXPECT_FALSE(cancel(a));
    EXPECT_FALSE(cancel(0));
    // Released only after the cancels, so answers that now arrive late would show up if any
    // listener were still connected.
    server_.release();
    runtime().runUntil([] { return false; }, 1000);
    EXPECT_TRUE(sent.all.empty());
    EXPECT_TRUE(unsent.all.empty());
    EXPECT_TRUE(fromListener.all.empty());
    EXPECT_EQ(pendingCount(), 0u);
    EXPECT_EQ(listing(system::baseDirPath(system::BaseDir::Temporary)), std::vector<std::string>{});
}

TEST_F(NetTest, DownloadReportsProgressAndAppearsOnlyWhenComplete) {
    std::string big(3 * 1024 * 1024, '\0');
    // The pattern repeats every 256 bytes and shifts by one every 4096, so neighbouring chunks of
    // 256 KiB differ and a lost one would be noticed.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 4096);
    DevResponse slow;
    slow.body = big;
    // 3 MiB in 256 KiB pieces makes twelve chunks with a pause between them, enough for progress
    // events to occur.
    slow.chunkSize = 256 * 1024;
    slow.chunkDelayMs = 5;
    server_.reply("GET", "/scanword/4/catalog.zip", slow);
    const fs::path target = system::pathForFile("catalog.zip", system::BaseDir::Documents);

    Events ev;
    std::vector<bool> existedDuring;
    RequestParams p;
    p.progress = true;
    p.timeout = 60000;
    download(url("/scanword/4/catalog.zip"), "GET",
             [&](const NetworkEvent& e) {
                 ev.all.push_back(e);
                 // Looks at the disk from within the listener, the moment at which a half-written
                 // file would be visible to the app.
                 if (e.phase != "ended") existedDuring.push_back(fs::exists(target));
             },
             p, "catalog.zip", system::BaseDir::Documents);
    ASSERT_TRUE(runToEnd(ev, 20000));

    // The least that is acceptable: began, one progress event and ended.
    ASSERT_GE(ev.all.size(), 3u);
    EXPECT_EQ(ev.all.front().phase, "began");
    EXPECT_EQ(ev.all.front().status, 200);
    int64_t prev = 0;
    // Skips the first and last events. Writing i + 1 < size avoids subtracting from an unsigned
    // size.
    for (size_t i = 1; i + 1 < ev.all.size(); ++i) {
        EXPECT_EQ(ev.all[i].phase, "progress");
        // The count has to grow each time, so a progress event without new bytes is an error.
        EXPECT_GT(ev.all[i].bytesTransferred, prev);
        EXPECT_EQ(ev.all[i].bytesEstimated, static_cast<int64_t>(big.size()));
        prev = ev.all[i].bytesTransferred;
    }
    const auto& end = ev.last();
    EXPECT_EQ(end.phase, "ended");
    EXPECT_FALSE(end.isError);
    EXPECT_EQ(end.status, 200);
    EXPECT_TRUE(end.isDownload);
    EXPECT_EQ(end.filename, "catalog.zip");
    EXPECT_EQ(end.baseDirectory, system::BaseDir::Documents);
    EXPECT_EQ(end.bytesTransferred, static_cast<int64_t>(big.size()));
    // Not one of the earlier events may have seen the target file under its final name.
    EXPECT_EQ(std::count(existedDuring.begin(), existedDuring.end(), true), 0);
    EXPECT_EQ(readFile(target), big);
    // The partial data has left no second file beside the target.
    EXPECT_EQ(listing(target.parent_path()), std::vector<std::string>{"catalog.zip"});
}

TEST_F(NetTest, FailedDownloadLeavesNoFileAndKeepsAnOldOne) {
    DevResponse gone;
    gone.status = 404;
    gone.body = "<html>not here</html>";
    server_.reply("GET", "/version", gone);
    DevResponse moved;
    moved.status = 300;
    moved.body = "choices";
    server_.reply("GET", "/choices", moved);
    const std::string tmp = system::baseDirPath(system::BaseDir::Temporary);
    writeFile(fs::path(tmp) / "kept", "12");

    struct Case {
        const char* path;
        const char* name;
        int status;
        bool oldFileStays;
    };
    const Case cases[] = {{"/version", "version", 404, false},
                          {"/choices", "version", 300, false},
                          {"/version", "kept", 404, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + std::string(" -> ") + c.name);
        Events ev;
        download(url(c.path), "GET", ev.listener(), timeoutOf(5000), c.name, system::BaseDir::Temporary);
        ASSERT_TRUE(runToEnd(ev));
        // The server did answer, so this is no network error. A listener has to check the status
        // before it relies on the file.
        EXPECT_FALSE(ev.last().isError);
        EXPECT_EQ(ev.last().status, c.status);
        // The first two cases must not create a file called version; the error page is not saved
        // under that name.
        EXPECT_EQ(listing(tmp), std::vector<std::string>{"kept"});
    }
    // The 404 aimed at this name has not overwritten the older content.
    EXPECT_EQ(readFile(fs::path(tmp) / "kept"), "12");
}

TEST_F(NetTest, FileUrlsReadWithLastModifiedOrAnswer404) {
    const fs::path file = dir_ / "content/scanword/4/version";
    writeFile(file, "42\n");
    const int64_t mtime = 1700000000;  // Tue, 14 Nov 2023 22:13:20 GMT
    // utimbuf holds access time and then modification time; the second is the one reported as
    // Last-Modified.
    utimbuf times{static_cast<time_t>(mtime), static_cast<time_t>(mtime)};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);
    // The folder is an absolute path, so its own leading slash gives the three slashes of a file
    // URL.
    const std::string base = "file://" + (dir_ / "content/scanword/4/").string();

    struct Case {
        std::string url, method;
        int status;
        std::string text;
        bool lastModified;
    };
    const Case cases[] = {
        {base + "version", "GET", 200, "42\n", true},
        {base + "version", "HEAD", 200, "", true},
        {base + "missing", "GET", 404, "", false},
        {base + "missing", "HEAD", 404, "", false},
        // A folder is no file: 404, not its listing or an error.
        {base, "GET", 404, "", false},
        {base.substr(0, base.size() - 1), "GET", 404, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + " " + c.method);
        Events ev;
        request(c.url, c.method, ev.listener(), timeoutOf(5000));
        // File addresses go through the same loop and the same ended event as HTTP ones, so
        // callers need no separate path.
        ASSERT_TRUE(runToEnd(ev));
        EXPECT_FALSE(ev.last().isError);
        EXPECT_EQ(ev.last().status, c.status);
        // HEAD on an existing file answers 200 with the date but no text.
        EXPECT_EQ(ev.last().response, c.text);
        if (c.lastModified) {
            EXPECT_EQ(ev.last().headerValues("Last-Modified"),
                      std::vector<std::string>{"Tue, 14 Nov 2023 22:13:20 GMT"});
        } else {
            EXPECT_FALSE(ev.last().header("Last-Modified"));
        }
    }

    Events dl;
    // Downloading copies a local file into the base folder the same way as one from a server.
    download(base + "version", "GET", dl.listener(), {}, "version", system::BaseDir::Temporary);
    ASSERT_TRUE(runToEnd(dl));
    EXPECT_EQ(dl.last().status, 200);
    EXPECT_EQ(readFile(system::pathForFile("version", system::BaseDir::Temporary)), "42\n");
}

TEST_F(NetTest, ResetDropsPendingTransfersSilently) {
    DevResponse hang;
    hang.hang = true;
    server_.reply("GET", "/hang", hang);
    bool called = false;
    download(url("/hang"), "GET", [&](const NetworkEvent&) { called = true; }, {}, "x.bin",
             system::BaseDir::Temporary);
    // Waits until the server holds the request, so that the reset meets a transfer already under
    // way.
    ASSERT_TRUE(runtime().runUntil([&] { return server_.requestCount() == 1; }, 5000));
    Runtime::reset(true);
    // Releasing after the reset lets the answer come too late; the listener must stay silent all
    // the same.
    server_.release();
    runtime().runUntil([] { return false; }, 200);
    EXPECT_FALSE(called);
    EXPECT_EQ(listing(system::baseDirPath(system::BaseDir::Temporary)), std::vector<std::string>{});
}

TEST_F(NetTest, TcpConnectReachesOnlyOpenPorts) {
    devserver::DevServer closed;
    ASSERT_TRUE(closed.start());
    // The port was free for a server a moment ago and is closed again, so connecting to it should
    // fail quickly.
    const int closedPort = closed.port();
    closed.stop();
    EXPECT_TRUE(tcpConnect("127.0.0.1", server_.port(), 1000));
    EXPECT_TRUE(tcpConnect("localhost", server_.port(), 1000));
    EXPECT_FALSE(tcpConnect("127.0.0.1", closedPort, 1000));
    // An empty host and port 0 are answered with false and not with an exception.
    EXPECT_FALSE(tcpConnect("", server_.port(), 1000));
    EXPECT_FALSE(tcpConnect("127.0.0.1", 0, 1000));
}

TEST_F(NetTest, ContentTreeNeverServesOutsideItsRoot) {
    writeFile(dir_ / "secret.txt", "secret");
    writeFile(dir_ / "content/ok.txt", "ok");
    // The link lies inside the root but leads outside it, so checking the path text alone would
    // let it through.
    fs::create_symlink(dir_ / "secret.txt", dir_ / "content/link.txt");
    struct Case {
        const char* path;
        int status;
    };
    // %2e is a dot and %2f a slash: the escapes hide the step upwards until the server decodes
    // them. The bare root gives 404 too, so folders are not listed.
    const Case cases[] = {{"/ok.txt", 200}, {"/%2e%2e/secret.txt", 404}, {"/..%2fsecret.txt", 404},
                          {"/link.txt", 404}, {"/", 404}, {"/missing", 404}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Events ev;
        request(url(c.path), "GET", ev.listener());
        ASSERT_TRUE(runToEnd(ev));
        EXPECT_EQ(ev.last().status, c.status);
        // Checks the body as well, so that the file's content cannot come along with a 404.
        EXPECT_EQ(ev.last().response.find("secret"), std::string::npos);
    }
}

}  // namespace

namespace {

// Routes later servers build on: regex groups, decoded query and form fields,
// the newest route first.
TEST_F(NetTest, DevServerRoutesDecodeQueryAndForm) {
    server_.route("POST", "^/api/(\\w+)/$", [](const devserver::DevRequest& r, DevResponse& res) {
        auto form = r.form();
        auto q = r.query.find("hash");
        // Entry 0 of the matches is the whole path, so the name in brackets is entry 1. The form
        // fields must be present, as their iterators are dereferenced unchecked; only the hash may
        // be missing.
        res.body = r.matches.at(1) + "|" + form.find("name")->second + "|" + form.find("text")->second + "|" +
                   (q == r.query.end() ? "-" : q->second);
    });
    DevResponse created;
    created.status = 201;
    // This path also fits the pattern above. A 201 shows that the route added later was tried
    // first.
    server_.reply("POST", "/api/fixed/", created);
    Events ev;
    RequestParams p;
    // Fields are split at & before they are decoded, so %26 stays inside the text: a+b%26c becomes
    // a b&c.
    p.body = "name=%D0%A2%D0%B0%D1%80&text=a+b%26c";
    request(url("/api/set/?hash=x%2By"), "POST", ev.listener(), p);
    ASSERT_TRUE(runToEnd(ev));
    // In the query, %2B is a real plus and must survive; turning plus into space after decoding
    // would give x y.
    EXPECT_EQ(ev.last().response, "set|Тар|a b&c|x+y");

    Events fixed;
    request(url("/api/fixed/"), "POST", fixed.listener(), p);
    ASSERT_TRUE(runToEnd(fixed));
    EXPECT_EQ(fixed.last().status, 201);
}

}  // namespace

// A reply past its byte limit ends as a network error, whether the length was
// announced or streamed; a download then leaves nothing behind.
TEST_F(NetTest, OversizedRepliesEndAsNetworkErrors) {
    DevResponse huge;
    // One byte over the built-in limit, which applies when a request leaves maxBytes at 0.
    huge.body = std::string(static_cast<size_t>(kMaxReplyBytes) + 1, '\0');
    server_.reply("GET", "/huge", huge);
    DevResponse streamed;
    streamed.body = std::string(300000, '\0');
    streamed.chunkSize = 65536;
    streamed.unsized = true;  // no length announced: only the count of bytes stops it
    server_.reply("GET", "/streamed", streamed);
    const std::string tmp = system::baseDirPath(system::BaseDir::Temporary);
    writeFile(fs::path(tmp) / "kept", "old");

    struct Case { const char* path; bool isDownload; int64_t maxBytes; bool ok; };
    // The last case asks for exactly 300000 bytes and passes, so the limit itself is allowed. It
    // comes last because it replaces the old file that the case before it needs.
    const Case cases[] = {{"/huge", false, 0, false},
                          {"/streamed", false, 100000, false},
                          {"/streamed", true, 100000, false},
                          {"/streamed", true, 300000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.isDownload ? " download " : " request ") + std::to_string(c.maxBytes));
        Events ev;
        RequestParams p;
        p.maxBytes = c.maxBytes;
        if (c.isDownload)
            download(url(c.path), "GET", ev.listener(), p, "kept", system::BaseDir::Temporary);
        else
            request(url(c.path), "GET", ev.listener(), p);
        ASSERT_TRUE(runToEnd(ev, 20000));
        EXPECT_EQ(ev.last().isError, !c.ok);
        EXPECT_EQ(ev.ended(), 1);
        // Holds for the successful case as well, since a download's body goes into the file and
        // not into the response.
        EXPECT_TRUE(ev.last().response.empty());
        EXPECT_EQ(listing(tmp), std::vector<std::string>{"kept"});
        // Three bytes are the old content "old", which a failed download leaves in place.
        EXPECT_EQ(fs::file_size(fs::path(tmp) / "kept"), c.ok ? 300000u : 3u);
    }
}

// A byte now and then is no progress: below the floor over the window the
// download is stalled, however long it would trickle on.
TEST_F(NetTest, TricklingDownloadEndsAsStalled) {
    DevResponse trickle;
    // 20000 single bytes at 20 ms each would take about 400 seconds, so the transfer cannot simply
    // finish during the test.
    trickle.body = std::string(20000, 'x');
    trickle.chunkSize = 1;
    trickle.chunkDelayMs = 20;
    server_.reply("GET", "/trickle", trickle);
    Events ev;
    const double t0 = runtime().getTimer();
    download(url("/trickle"), "GET", ev.listener(), RequestParams{}, "slow.bin", system::BaseDir::Temporary);
    // The limit is three stall windows, so a download that is not stopped shows up as a failed
    // wait.
    ASSERT_TRUE(runToEnd(ev, 3.0 * kDownloadStallMs));
    EXPECT_TRUE(ev.last().isError);
    // Bytes did arrive, so it was the low rate that ended the download and not complete silence.
    EXPECT_GT(ev.last().bytesTransferred, 0);
    // It has to end within about one window, counted from the start and not from the latest byte;
    // otherwise each new byte would put off the end.
    EXPECT_LT(runtime().getTimer() - t0, kDownloadStallMs + 1000.0);
    EXPECT_EQ(listing(system::baseDirPath(system::BaseDir::Temporary)), std::vector<std::string>{});
}

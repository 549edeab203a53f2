// The cover queue over the loopback server: one request per address waiting,
// one download per download() call, each listener answered once.
#include "HomeFixture.h"
#include "Libs/QueueDownload.h"

using namespace homefx;

namespace {

class QueueTest : public HomeTest {
public:
    // The tag names both the saved file and the entry in heard, so two requests for one cover can
    // still be told apart.
    QueueDownload::RequestPtr request(const std::string& cover, const std::string& tag) {
        auto r = std::make_shared<QueueDownload::Request>();
        r->url = Const::SERVER_PATH + "covers/" + cover;
        r->saveName = "q-" + tag + ".png";
        // A failed download is recorded as "tag:error", so comparing heard with bare tags also
        // checks that each download succeeded.
        r->listener = [this, tag](QueueDownload::Request& done) { heard.push_back(tag + (done.isError ? ":error" : "")); };
        return r;
    }
    // Covers held at the server until released, so what runs at once can be counted.
    void holdCovers() {
        devserver::DevResponse held;
        held.hang = true;
        held.contentType = "image/png";
        held.body = tinyPng();
        server.reply("GET", "^/scanword/4/covers/(.*)$", held);
    }
    size_t asked(const std::string& cover) {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.path == "/scanword/4/covers/" + cover;
        return n;
    }
    std::vector<std::string> heard;
};

}  // namespace

TEST_F(QueueTest, ASecondWaitingRequestForTheSameAddressIsDropped) {
    QueueDownload::add(request("a.png", "first"));
    // Only the address matches; the save name and listener differ. The second request is dropped
    // whole, and its listener is never called.
    QueueDownload::add(request("a.png", "second"));
    EXPECT_EQ(QueueDownload::waitingCount(), 1u);
    QueueDownload::download();
    QueueDownload::download();  // nothing left to start
    ASSERT_TRUE(waitCovers());
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    EXPECT_EQ(asked("a.png"), 1u);
    EXPECT_TRUE(fs::exists(caches("q-first.png")));

    // Added again once its download has started: downloaded again.
    holdCovers();
    QueueDownload::add(request("b.png", "b1"));
    QueueDownload::download();
    // Once the server holds b1's request, b1 has surely left the waiting list. Adding b2 earlier
    // could find it still waiting and be dropped.
    ASSERT_TRUE(h.waitFor([&] { return server.hanging() == 1; }));
    QueueDownload::add(request("b.png", "b2"));
    EXPECT_EQ(QueueDownload::waitingCount(), 1u) << "the running one is not a waiting one";
    server.release();
    // No further download() call is made for b2: the chain that ran b1 takes the next waiting
    // request by itself. The one held reply is now b2's.
    ASSERT_TRUE(h.waitFor([&] { return heard.size() == 2 && server.hanging() == 1; })) << "b1 answered, b2 asked";
    server.release();
    ASSERT_TRUE(waitCovers());
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "b1", "b2"}));
    EXPECT_EQ(asked("b.png"), 2u);
}

TEST_F(QueueTest, EachDownloadCallRunsOneChain) {
    QueueDownload::download();
    EXPECT_EQ(QueueDownload::runningCount(), 0u) << "an empty queue starts nothing";
    h.advance(100);
    EXPECT_EQ(server.requestCount(), 0u);

    holdCovers();
    struct Case {
        int downloads;
        size_t atOnce;
    } cases[] = {{1, 1}, {2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.downloads);
        heard.clear();
        // The second case reuses the same three addresses, which works because the first case's
        // requests are no longer waiting.
        for (const char* n : {"1", "2", "3"}) QueueDownload::add(request(std::string(n) + ".png", n));
        for (int i = 0; i < c.downloads; ++i) QueueDownload::download();
        size_t most = 0, left = 3;
        while (left > 0) {
            // With two chains and three requests the rounds hold 2 and then 1; with one chain they
            // hold 1, 1 and 1.
            const size_t running = std::min<size_t>(left, static_cast<size_t>(c.downloads));
            ASSERT_TRUE(h.waitFor([&] { return server.hanging() == static_cast<int>(running); }));
            // Gives a request beyond the expected number time to reach the server, so that most
            // would record it.
            h.advance(100);
            most = std::max(most, static_cast<size_t>(server.hanging()));
            // Taken before the release, since the answers counted below arrive after it.
            const size_t before = heard.size();
            server.release();
            ASSERT_TRUE(h.waitFor([&] { return heard.size() == before + running; }));
            left -= running;
        }
        EXPECT_EQ(most, c.atOnce);
        // Two covers released together may finish in either order, so only the set of answers is
        // compared.
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard, (std::vector<std::string>{"1", "2", "3"})) << "every listener once";
    }
}

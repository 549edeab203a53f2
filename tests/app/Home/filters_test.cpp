// The feed's page queries, the filter registry and the row record.
#include "HomeFixture.h"
#include "Model/ScanwordList/FilterManager.h"
#include "Presenter/Home/AdapterScanwordItem.h"
#include "engine/widget/Switch.h"

using namespace homefx;
namespace sl = Model::ScanwordList;

namespace {

// Keeps the rows in the order the query gave them, so comparing the result with a list of ids
// checks the sorting as well as the selection.
std::vector<int64_t> ids(const engine::Array& rows) {
    std::vector<int64_t> out;
    for (const auto& r : rows) out.push_back(r.get("id").asInt());
    return out;
}

class FiltersTest : public HomeTest {};

}  // namespace

TEST_F(FiltersTest, EachFilterSelectsAndOrdersItsRows) {
    makeCatalog(8);
    // 1 NULL, 2 0, 3 1, 4 45, 5 99, 6 100, 7 100 (deleted), 8 0 (is_deleted NULL)
    setPercent(1, Value());
    setPercent(3, 1);
    setPercent(4, 45);
    setPercent(5, 99);
    setPercent(6, 100);
    setPercent(7, 100);
    // Row 7 is both solved and deleted. Only "withoutDeleted" drops it; "all" and "ended" are
    // still expected to list it.
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET is_deleted = 1 WHERE id = 7");
    // NULL, not 0, on purpose: in SQL a plain is_deleted = 0 is not true for NULL and would lose
    // this row, yet "withoutDeleted" must keep it.
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET is_deleted = NULL WHERE id = 8");
    // Rows 2 and 5 differ in percent (0 and 99), so the series query further down has to pick by
    // series alone.
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET series_id = 2 WHERE id IN (2, 5)");

    // The expected ids are in query order. Rows go by id descending except in "new_began", where
    // the percents run 99, 45, 1, 0, 0 and the tie at 0 puts id 8 before 2. Row 1 has a NULL
    // percent: it counts as new, but NULL < 100 is not true in SQL, so "new_began" misses it.
    struct Case {
        const char* name;
        std::vector<int64_t> expected;
    } cases[] = {
        {"all", {8, 7, 6, 5, 4, 3, 2, 1}},
        {"new", {8, 2, 1}},
        {"began", {5, 4, 3}},
        {"new_began", {5, 4, 3, 8, 2}},  // below 100, highest percent first; NULL never
        {"ended", {7, 6}},
        {"withoutDeleted", {8, 6, 5, 4, 3, 2, 1}},
    };
    // One manager serves all the cases, so each activation also has to replace the filter of the
    // case before.
    auto feed = sl::FilterManager::create(sl::FilterList::list());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        feed->activateFilter(std::string(c.name));
        EXPECT_EQ(feed->getActiveFilter(), c.name);
        EXPECT_EQ(ids(feed->getScanwords(0, 30)), c.expected);
        // The start equals the number of expected rows. For "ended" that is 2, which leaves both 7
        // and 6 behind it, and the page must come back empty.
        EXPECT_TRUE(feed->getScanwords(static_cast<int64_t>(c.expected.size()), 30).empty()) << "past the last row";
    }
    feed->activateFilter(std::string("withoutDeleted"));
    // The first row here is id 8, the one whose is_deleted was set to NULL above. Giving another
    // row the highest id would stop this line from testing NULL.
    EXPECT_EQ(feed->getScanwords(0, 1).at(0).get("is_del"), Value(0)) << "NULL is_deleted reads as 0";

    auto series = sl::FilterManager::create(sl::FilterList::single());
    // With no name given, the manager takes the first entry of its list. The series id travels
    // separately, in the array passed to getScanwords.
    series->activateFilter(std::nullopt);
    EXPECT_EQ(ids(series->getScanwords(0, 30, {Value(2)})), (std::vector<int64_t>{5, 2}));
    // Series 2 holds 5 and then 2, so a page of one row starting at 1 skips 5 and returns 2.
    EXPECT_EQ(ids(series->getScanwords(1, 1, {Value(2)})), (std::vector<int64_t>{2}));
}

TEST_F(FiltersTest, RegistryActivatesFirstOfANameAndFallsBackToTheFirstEntry) {
    makeCatalog(3);
    sl::FilterManager m;
    EXPECT_TRUE(m.getScanwords(0, 30).empty()) << "no active filter";
    // Each filter returns its own number, so the value that comes back tells which entry ran.
    m.addFilter("a", [](int64_t, int64_t, const engine::Array&) { return engine::Array{Value(1)}; });
    m.addFilter("b", [](int64_t, int64_t, const engine::Array&) { return engine::Array{Value(2)}; });
    m.addFilter("b", [](int64_t, int64_t, const engine::Array&) { return engine::Array{Value(3)}; });
    m.activateFilter(std::string("b"));
    // 2 and not 3: when a name is registered twice, activation takes the earlier entry.
    EXPECT_EQ(m.getScanwords(0, 1).at(0), Value(2));
    // An unknown name does not leave "b" active; the manager goes back to its first entry.
    m.activateFilter(std::string("nope"));
    EXPECT_EQ(m.getActiveFilter(), "a");
    m.activateFilter(std::nullopt);
    EXPECT_EQ(m.getActiveFilter(), "a");
    // The list keeps the second "b" although activating by name never reaches it.
    EXPECT_EQ(m.getFilterList(), (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(sl::FiltersLabels::label("new_began"), "Начатое и новое");
    // A name that has no label gives an empty string.
    EXPECT_EQ(sl::FiltersLabels::label("series"), "");
}

TEST_F(FiltersTest, SavedFilterIsReadOncePerRun) {
    // The save has to come before the first defaultFilter() call, because that call fixes the
    // answer the later one repeats.
    ConfigManager::setFilter("ended");
    EXPECT_EQ(sl::FilterList::defaultFilter(), "ended");
    ConfigManager::setFilter("new");
    EXPECT_EQ(sl::FilterList::defaultFilter(), "ended") << "a later save waits for the next run";
}

TEST_F(FiltersTest, OrderedPagesUseTheirIndexes) {
    makeCatalog(3);
    // EXPLAIN QUERY PLAN returns the planner's steps and does not run the query. The SQL is
    // spelled out here, so changing the filter's own query does not change what this checks.
    auto plan = SQLiteHelper::execQuery(
        catalog(), "EXPLAIN QUERY PLAN SELECT * FROM scanword WHERE percent = 0 OR percent < 100 "
                   "ORDER BY percent DESC, id DESC LIMIT 30 OFFSET 0");
    std::string text;
    for (const auto& row : plan) text += row.get("detail").asText() + "\n";
    EXPECT_NE(text.find("scanword_percent_id"), std::string::npos) << text;
    // A temporary b-tree would mean SQLite gathers and sorts the matching rows before it can
    // return the first. Reading in index order lets LIMIT stop after 30.
    EXPECT_EQ(text.find("TEMP B-TREE"), std::string::npos) << "no sort of the whole table: " << text;

    plan = SQLiteHelper::execQuery(catalog(), "EXPLAIN QUERY PLAN SELECT *, IFNULL(is_deleted, 0) AS is_del FROM scanword"
                                              " WHERE IFNULL(is_deleted, 0) = 0 ORDER BY id DESC LIMIT 30 OFFSET 0");
    text.clear();
    for (const auto& row : plan) text += row.get("detail").asText() + "\n";
    // The condition wraps is_deleted in IFNULL, which an ordinary index on that column could not
    // serve, so the planner has to choose this index by name.
    EXPECT_NE(text.find("scanword_kept_id"), std::string::npos) << text;
}

TEST_F(FiltersTest, RowRecordReadsItsRowAndTestsTheFolderAnew) {
    makeCatalog(2);
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET comments_count = NULL, percent = NULL, cover = ? WHERE id = 1",
                            {Value("a b/é?.jpg")});
    auto row = SQLiteHelper::execQuery(catalog(), "SELECT * FROM scanword WHERE id = 1").at(0);
    auto item = Presenter::Home::AdapterScanwordItem::create(row);
    EXPECT_EQ(item->getId(), 1);
    EXPECT_EQ(item->getLabel(), "Сканворд 1");
    // Two NULL columns are read differently: the comment count becomes 0, while the percent stays
    // absent so that it can be told from a real 0.
    EXPECT_EQ(item->getCommentsCount(), 0);
    EXPECT_FALSE(item->getPercent().has_value());
    // The cover name is joined on as it stands; the space, the accent and the question mark are
    // not escaped here.
    EXPECT_EQ(item->getUrl(), Const::SERVER_PATH + "covers/a b/é?.jpg");
    EXPECT_EQ(item->getPath(), "issue1/1/");
    EXPECT_EQ(item->getSeries(), 1);
    EXPECT_FALSE(item->isDownload());
    markDownloaded(1);
    EXPECT_TRUE(item->isDownload()) << "tested anew, same record";

    // A path that leaves the documents folder never counts as downloaded.
    writeFile(docs("../outside/data.json"), "[]");
    // The data.json just written does exist at this path, so finding the file is not enough to
    // count. The row holds nothing but a path, so the record must also cope with the other fields
    // being absent.
    auto evil = Presenter::Home::AdapterScanwordItem::create(Value::object({{"path", "../outside/"}}));
    EXPECT_FALSE(evil->isDownload());
}

namespace {

// Both filter dialogs over a stand-in scene, with a parent that records its pick.
class FilterDialogTest : public HomeTest {
public:
    void open(const char* scene, const std::string& active) {
        picked.clear();
        engine::scene::gotoScene(HomePresenter::kGridScene);
        h.advance(20);
        engine::Array names;
        for (const char* n : {"all", "new", "began", "new_began", "ended", "withoutDeleted"}) names.push_back(Value(n));
        // The callback writes into this fixture's list. A call without arguments is recorded as an
        // empty string, so it still shows up as a pick.
        Value parent = Value::object({{"onSelectFilter", Value([this](const engine::Array& a) {
                                           picked.push_back(a.empty() ? "" : a[0].asText());
                                           return Value();
                                       })}});
        engine::scene::Options o;
        o.isModal = true;
        o.params = Value::object({{"activeFilter", active}, {"filterList", names}, {"parent", parent}});
        engine::scene::showOverlay(scene, o);
        h.advance(400);
        // ASSERT_EQ returns from open() only, which is why the function is void; the calling test
        // goes on after a failure here.
        ASSERT_EQ(h.overlay(), scene);
    }
    // The switch's id is the bare filter name, while the first dialog's row text uses "filter:"
    // before it. Null when nothing has that id or it is not a Switch.
    std::shared_ptr<engine::widget::Switch> radio(const std::string& name) {
        return std::dynamic_pointer_cast<engine::widget::Switch>(h.findById(name));
    }
    std::vector<std::string> switchedOn() {
        std::vector<std::string> out;
        // Radios that cannot be found are skipped, so an empty result alone does not prove the
        // dialog was built. The test asserts one radio first for that reason.
        for (const char* n : {"all", "new", "began", "new_began", "ended", "withoutDeleted"})
            if (auto r = radio(n); r && r->isOn()) out.push_back(n);
        return out;
    }
    std::vector<std::string> picked;
};

}  // namespace

TEST_F(FilterDialogTest, TheActiveFilterStartsSwitchedOn) {
    struct Case {
        const char* active;
        // An unknown active name leaves every radio off; the dialog does not fall back to the
        // first filter as the manager does.
        std::vector<std::string> on;
    } cases[] = {{"began", {"began"}}, {"withoutDeleted", {"withoutDeleted"}}, {"nope", {}}};
    for (const char* scene : {Overlay::Filter::kSceneName, Overlay::Filter::kSceneNameV2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(scene) + " " + c.active);
            open(scene, c.active);
            ASSERT_TRUE(radio("all")) << "one radio per filter";
            EXPECT_EQ(switchedOn(), c.on);
            engine::scene::hideOverlay(false, "", 0);
            h.advance(50);
        }
    }
}

TEST_F(FilterDialogTest, AReleaseOnARowOrItsSwitchPicksThatFilter) {
    struct Case {
        const char* scene;
        const char* what;
        // A function rather than a pointer, because the widgets can be looked up only after open()
        // has shown the dialog.
        std::function<engine::display::Ptr(FilterDialogTest&)> target;
    } cases[] = {
        {Overlay::Filter::kSceneName, "the row's text", [](FilterDialogTest& t) { return t.h.findById("filter:ended"); }},
        {Overlay::Filter::kSceneName, "the row's switch", [](FilterDialogTest& t) { return engine::display::Ptr(t.radio("ended")); }},
        {Overlay::Filter::kSceneNameV2, "the row's strip",
         [](FilterDialogTest& t) { return t.h.findByText(Model::ScanwordList::FiltersLabels::label("ended")); }},
        {Overlay::Filter::kSceneNameV2, "the row's switch", [](FilterDialogTest& t) { return engine::display::Ptr(t.radio("ended")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + ": " + c.what);
        open(c.scene, "all");
        auto target = c.target(*this);
        ASSERT_TRUE(target);
        std::vector<std::shared_ptr<engine::widget::Switch>> radios;  // the dialog goes at the release
        // "all" is on when the dialog opens and "ended" is the one tapped, so together they show
        // the switch moving from one to the other.
        for (const char* n : {"all", "ended"}) radios.push_back(radio(n));
        ASSERT_TRUE(h.tap(target));
        EXPECT_FALSE(radios[0]->isOn()) << "the rows' radios exclude each other";
        EXPECT_TRUE(radios[1]->isOn());
        ASSERT_TRUE(h.runUntil([&] { return !picked.empty() && h.overlay().empty(); }, 3000)) << "behind the wait overlay";
        // Exactly one entry: a release on the switch inside a row must not be reported a second
        // time by the row.
        EXPECT_EQ(picked, (std::vector<std::string>{"ended"}));
    }
}

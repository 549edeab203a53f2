/*
 * Holds the player's settings, counters, hints and account record in memory and mirrors them to
 * one JSON file in Documents. load() reads the file and State::reset() replaces missing or
 * mistyped values with defaults; getters then read the State service, and most setters change it
 * and write the whole file through save(). load() has to run before the first setter, since until
 * then the State holds defaults and a save would write those over the file. addHints(), useHint()
 * and useReward() change memory only, so their effect reaches the disk with the next save.
 * setUser() also clears the catalogue's progress when the player changes.
 */
#include "Model/Settings/ConfigManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>

#include "SQLiteHelper.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/system/Confine.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

namespace sys = engine::system;

namespace ConfigManager {
namespace {

struct NumberKey {
    const char* key;
    int64_t fallback;
};

// The file's number keys and their defaults.
constexpr NumberKey kNumbers[] = {
    {"rating", 0},         {"solved", 0},           {"keyboard", 1},         {"widekeyboard", 1},
    {"vibrator", 1},       {"joke", 1},             {"popup_scanword", 1},   {"sound", 0},
    {"tutorial", 0},       {"removeHint", 0},       {"autoaim", 1},          {"alert", 1},
    {"skip", 1},           {"interval_video", 86400}, {"autoOffDisplay", 0}, {"enlargeQuestion", 0},
    {"enlargeImage", 0},   {"infinityInput", 0},    {"deleteStopFirstLetter", 0}, {"percent", 0},
    {"moveGrid", 0},       {"lastTimeSync", -1},    {"bigQuestionBar", 1},   {"animateInputLetters", 1},
    {"notifications", 1},  {"borders", 0},          {"suggestion", 1},
};

struct TextKey {
    const char* key;
    const char* fallback;
};
// A value that is not text is replaced by the fallback, just as numberOr() does for the number
// keys.
constexpr TextKey kTexts[] = {{"filter", "all"}, {"appleId", ""}};

// The fields accepted from the file; getUser() returns all of them but user_facebook_id, which has
// its own getter.
constexpr const char* kUserFields[] = {"id", "name", "registration_type", "social_id", "user_facebook_id",
                                       "date_added", "hash"};

// The settings screen's option ids and the file keys behind them.
struct OptionId {
    const char* id;
    const char* key;
};
constexpr OptionId kOptionIds[] = {
    {"Keyboard", "keyboard"},
    {"WideKeyboard", "widekeyboard"},
    {"Vibrator", "vibrator"},
    {"Joke", "joke"},
    {"Popup", "popup_scanword"},
    {"Sound", "sound"},
    {"Tutorial", "tutorial"},
    {"RemoveHint", "removeHint"},
    {"Autoaim", "autoaim"},
    {"Alert", "alert"},
    {"Skip", "skip"},
    {"IntervalVideo", "interval_video"},
    {"AutoOffDisplay", "autoOffDisplay"},
    {"EnlargeQuestion", "enlargeQuestion"},
    {"EnlargeImage", "enlargeImage"},
    {"InfinityInput", "infinityInput"},
    {"DeleteStopFirstLetter", "deleteStopFirstLetter"},
    {"PopupPercent", "percent"},
    {"MoveGrid", "moveGrid"},
    {"BigQuestionBar", "bigQuestionBar"},
    {"AnimateInputLetters", "animateInputLetters"},
    {"Notifications", "notifications"},
    {"Borders", "borders"},
    {"Suggestion", "suggestion"},
    {"Filter", "filter"},
};

// A number read from the file: a number, or a text that is strictly a whole
// number ("150", as the settings sync may send it); anything else gives the fallback.
Value numberOr(const Value& v, int64_t fallback) {
    // Numbers pass through unchanged, so a real stays a real. For text, from_chars must consume
    // all of it: "150" gives 150, while "150 ", "1.5", an empty text and a value beyond 64 bits
    // give the fallback.
    if (v.isNumber()) return v;
    if (!v.isText()) return Value(fallback);
    const std::string& t = v.asText();
    int64_t n = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return Value(fallback);
    return Value(n);
}

// Counters stop at the ends of their range instead of wrapping.
int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t r = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of b tells which
    // end was passed: INT64_MAX plus 1 stays INT64_MAX.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}

// The whole configuration of the run. The constructor resets from an empty object, so defaults are
// there before load().
struct State {
    Value values = Value::object();  // number and text keys
    Value hints = Value::object();
    Value user = Value::object();
    // -1 stands for no player so far; setUser() never wipes progress against it.
    Value lastUserId = -1;
    // Lives for the run only: reset() leaves it alone and getSettingsTable() does not write it.
    Value helpMode;
    State() { reset(Value::object()); }

    // Rebuilds everything except helpMode from the parsed file. Only listed keys are carried over,
    // so an unlisted key in the file disappears with the next save. A new setting therefore needs
    // its entry in kNumbers or kTexts.
    void reset(const Value& file) {
        values = Value::object();
        for (const auto& k : kNumbers) {
            values[k.key] = numberOr(file.get(k.key), k.fallback);
        }
        for (const auto& k : kTexts) {
            const Value& v = file.get(k.key);
            values[k.key] = v.isText() ? v : Value(k.fallback);
        }
        const Value& h = file.get("hints");
        auto number = [&](const char* key, int64_t fallback) { return numberOr(h.get(key), fallback); };
        hints = Value::object({{"count", number("count", 20)},
                               {"reward", number("reward", 0)},
                               {"unixtime", number("unixtime", 0)}});
        user = Value::object();
        const Value& u = file.get("user");
        for (const char* f : kUserFields) {
            const Value& v = u.get(f);
            // Objects, arrays, booleans and nulls are dropped, which leaves the field absent.
            if (v.isText() || v.isNumber()) user[f] = v;
        }
        const Value& last = file.get("last_user_id");
        lastUserId = (last.isText() || last.isNumber()) ? last : Value(-1);
    }
};

State& state() { return engine::runtime().service<State>(); }

std::string configPath() { return sys::pathForFile(std::string(Const::CONFIG_NAME), sys::BaseDir::Documents); }

int64_t number(const char* key) { return state().values.get(key).asInt(); }

// Each call rewrites the whole file, so a series of changes costs one write apiece.
void setNumber(const char* key, int64_t v) {
    state().values[key] = v;
    save();
}

const char* keyOfOption(std::string_view id) {
    for (const auto& o : kOptionIds)
        if (id == o.id) return o.key;
    return nullptr;
}

std::string today() {
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions. The day is the local
    // one and the time is fixed at midnight.
    std::tm t = engine::runtime().localTime();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2d 00:00:00", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return buf;
}

// Removes the previous player's progress: the progress files of every begun
// puzzle and the progress columns of every catalogue row.
void wipeLocalProgress() {
    SQLiteHelper::Database& db = catalog();
    const std::string docs = sys::baseDirPath(sys::BaseDir::Documents);
    // The files have to go before the UPDATE below, because begun puzzles are found by percent,
    // which the UPDATE clears.
    for (const auto& row : SQLiteHelper::execQuery(db, "SELECT path FROM scanword WHERE percent > 0")) {
        const Value& path = row.get("path");
        auto folder = path.isText() ? sys::confineFolder(docs, path.asText()) : std::nullopt;
        // A path that cannot be confined to Documents only keeps its files from being removed; its
        // row is still reset below.
        if (!folder) {
            std::cerr << "ConfigManager: skipped an unsafe puzzle folder\n";
            continue;
        }
        std::string dir = *folder;
        if (dir.back() != '/') dir += '/';
        for (std::string_view name : {Const::SCANWORD_SAVE_NAME_V2, Const::SCANWORD_SAVE_NAME}) {
            std::string file = dir + std::string(name);
            if (sys::isFile(file)) sys::removeFile(file);
        }
    }
    // words_ids goes too, or the previous player's solved clues would lock the
    // new player's puzzles and travel with the next upload.
    SQLiteHelper::execQuery(db,
                            "UPDATE scanword SET solving_time = NULL, solving_start = NULL, percent = NULL,"
                            " is_sync = NULL, words_ids = NULL");
}

}  // namespace

// Brings an id to one text form for comparison: 7, 7.0 and "7" all give "7". An empty result means
// the value is neither a number nor a text; even an empty text gets the prefix and so is not
// empty.
std::string canonicalId(const Value& id) {
    if (id.isInteger()) return std::to_string(id.asInt());
    if (id.isReal()) {
        double d = id.asNumber();
        // Below 9e15 a double still holds every whole number exactly, and the cast to int64_t is
        // in range.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9e15) return std::to_string(static_cast<int64_t>(d));
        return id.toString();
    }
    if (!id.isText()) return "";
    std::string t = id.asText();
    // "7" and "-7" as numbers; "007" or "7a" stay texts of their own.
    size_t start = !t.empty() && t[0] == '-' ? 1 : 0;
    bool digits = t.size() > start && (t[start] != '0' || t.size() == start + 1);
    for (size_t i = start; digits && i < t.size(); ++i) digits = t[i] >= '0' && t[i] <= '9';
    // The prefix keeps other texts apart from numbers, so "007" never equals 7.
    return digits ? t : "\x01" + t;
}

void load() {
    Value file = Value::object();
    // A missing file, broken JSON or a top level that is not an object all leave the empty object,
    // and reset() then gives the defaults.
    if (auto text = sys::readFile(configPath())) {
        auto parsed = Value::parse(*text);
        if (parsed && parsed->isObject()) file = std::move(*parsed);
    }
    State& s = state();
    s.reset(file);
}

// A given table is written in place of the current state, which itself stays unchanged. The result
// tells whether the write succeeded; the setters here do not pass it on.
bool save(const std::optional<Value>& table) {
    Value t = table ? *table : getSettingsTable();
    return sys::writeFileAtomic(configPath(), t.dump(2) + "\n", sys::AtomicWriteOptions{true});
}

// Produces the same layout that State::reset() reads, so a key added on one side has to be added
// on the other.
Value getSettingsTable() {
    const State& s = state();
    Value t = s.values;
    t["hints"] = s.hints;
    t["user"] = s.user;
    t["last_user_id"] = s.lastUserId;
    return t;
}

int64_t getScore() { return number("rating"); }
void addScore(int64_t n) { setNumber("rating", saturatingAdd(getScore(), n)); }
int64_t getSolved() { return number("solved"); }
void setSolved(int64_t n) { setNumber("solved", n); }

int64_t getHints() { return state().hints.get("count").asInt(); }
void addHints(int64_t n) { state().hints["count"] = saturatingAdd(getHints(), n); }
void useHint() { state().hints["count"] = saturatingAdd(getHints(), -1); }
int64_t getReward() { return state().hints.get("reward").asInt(); }
int64_t getLastRewardTime() {
    const Value& v = state().hints.get("unixtime");
    // The file may hold any number, so the moment is held within fixed bounds.
    if (v.isInteger()) return std::clamp(v.asInt(), kEarliestMoment, kLatestMoment);
    const double d = v.asNumber(0);
    // The checks come before the cast because converting a double that is infinite, NaN or out of
    // range to int64_t is undefined; 1e30 is first brought down to the latest moment.
    if (!std::isfinite(d)) return kEarliestMoment;
    return static_cast<int64_t>(
        std::clamp(d, static_cast<double>(kEarliestMoment), static_cast<double>(kLatestMoment)));
}

void useReward() {
    // Counts one more reward and notes its moment; refreshReward() later puts the count back to 0
    // and, unlike this, saves.
    state().hints["reward"] = saturatingAdd(getReward(), 1);
    state().hints["unixtime"] = engine::runtime().epochSeconds();
}

void refreshReward(int64_t epochSeconds) {
    state().hints["reward"] = 0;
    state().hints["unixtime"] = epochSeconds;
    save();
}

Value getUser() {
    Value u = Value::object();
    for (const char* f : {"id", "name", "registration_type", "social_id", "date_added", "hash"}) {
        const Value& v = state().user.get(f);
        if (!v.isNull()) u[f] = v;
    }
    return u;
}

void setUser(const Value& record) {
    State& s = state();
    auto field = [&](const char* key) {
        const Value& v = record.get(key);
        // A field of another type is treated as absent.
        return (v.isText() || v.isNumber()) ? v : Value();
    };
    Value id = field("id");
    std::string newId = canonicalId(id);
    std::string lastId = canonicalId(s.lastUserId);
    // Progress is wiped only when both ids are known and differ: last 7 and new "7" keep it, last
    // 7 and new 8 wipe it. It happens before the new id is saved, so a run cut off in between
    // compares with the old id again next time.
    if (!newId.empty() && !lastId.empty() && lastId != "-1" && newId != lastId) wipeLocalProgress();

    // A field missing from the record is erased, so nothing of the previous account remains in
    // these five; user_facebook_id is not among them and stays.
    for (const char* f : {"id", "registration_type", "social_id", "name", "hash"}) {
        Value v = field(f);
        if (v.isNull())
            s.user.erase(f);
        else
            s.user[f] = v;
    }
    Value added = field("date_added");
    s.user["date_added"] = added.isNull() ? Value(today()) : added;
    // A record without an id leaves the last id in place, so a different player signing in after
    // it is still recognised.
    if (!newId.empty()) s.lastUserId = id;
    save();
}

Value getlastUserId() { return state().lastUserId; }
Value getUserFacebookId() { return state().user.get("user_facebook_id"); }

void setUserFacebookId(const Value& id) {
    // Null removes the key instead of storing a null.
    if (id.isNull())
        state().user.erase("user_facebook_id");
    else
        state().user["user_facebook_id"] = id;
    save();
}

int64_t getLastTimeSync() { return number("lastTimeSync"); }
void setLastTimeSync(int64_t epochSeconds) { setNumber("lastTimeSync", epochSeconds); }
std::string getAppleId() { return state().values.get("appleId").asText(); }

void setAppleId(const std::string& id) {
    state().values["appleId"] = id;
    save();
}

// Clears the Apple id and the counters, leaving options, user and last id alone. Hints go to 0,
// not to the 20 that a new config starts with.
void resetConfig() {
    State& s = state();
    s.values["appleId"] = "";
    s.hints["count"] = 0;
    s.values["solved"] = 0;
    s.values["rating"] = 0;
    save();
}

std::string getFilter() { return state().values.get("filter").asText(); }

void setFilter(const std::string& name) {
    state().values["filter"] = name;
    save();
}

Value getOption(std::string_view id) {
    const char* key = keyOfOption(id);
    // An unknown id gives null, which no listed key has after a load.
    return key ? state().values.get(key) : Value();
}

bool setOption(std::string_view id, const Value& value) {
    const char* key = keyOfOption(id);
    if (!key) return false;
    // Stored without a type check; the check comes with the next load(), where an unsuitable value
    // is replaced by the default.
    state().values[key] = value;
    save();
    return true;
}

// Makes a getter and a saving setter per option, so (Popup, "popup_scanword") gives getPopup() and
// setPopup(). The names must agree with kOptionIds, where the same settings are reached by id.
#define TARVEL_CONFIG_OPTION(Name, key)                       \
    int64_t get##Name() { return number(key); }              \
    void set##Name(int64_t value) { setNumber(key, value); }
TARVEL_CONFIG_OPTION(Keyboard, "keyboard")
TARVEL_CONFIG_OPTION(WideKeyboard, "widekeyboard")
TARVEL_CONFIG_OPTION(Vibrator, "vibrator")
TARVEL_CONFIG_OPTION(Joke, "joke")
TARVEL_CONFIG_OPTION(Popup, "popup_scanword")
TARVEL_CONFIG_OPTION(Sound, "sound")
TARVEL_CONFIG_OPTION(Tutorial, "tutorial")
TARVEL_CONFIG_OPTION(RemoveHint, "removeHint")
TARVEL_CONFIG_OPTION(Autoaim, "autoaim")
TARVEL_CONFIG_OPTION(Alert, "alert")
TARVEL_CONFIG_OPTION(Skip, "skip")
TARVEL_CONFIG_OPTION(IntervalVideo, "interval_video")
TARVEL_CONFIG_OPTION(AutoOffDisplay, "autoOffDisplay")
TARVEL_CONFIG_OPTION(EnlargeQuestion, "enlargeQuestion")
TARVEL_CONFIG_OPTION(EnlargeImage, "enlargeImage")
TARVEL_CONFIG_OPTION(InfinityInput, "infinityInput")
TARVEL_CONFIG_OPTION(DeleteStopFirstLetter, "deleteStopFirstLetter")
TARVEL_CONFIG_OPTION(PopupPercent, "percent")
TARVEL_CONFIG_OPTION(MoveGrid, "moveGrid")
TARVEL_CONFIG_OPTION(BigQuestionBar, "bigQuestionBar")
TARVEL_CONFIG_OPTION(AnimateInputLetters, "animateInputLetters")
TARVEL_CONFIG_OPTION(Notifications, "notifications")
TARVEL_CONFIG_OPTION(Borders, "borders")
TARVEL_CONFIG_OPTION(Suggestion, "suggestion")
#undef TARVEL_CONFIG_OPTION

Value getHelpMode() { return state().helpMode; }
void setHelpMode(const Value& value) { state().helpMode = value; }

}  // namespace ConfigManager

namespace {
// A record of its own, separate from State::user: ConfigManager::setUser() does not change it, and
// changes made through user() are not saved by save().
struct GlobalUser {
    engine::Value record;
};
}  // namespace

engine::Value& user() { return engine::runtime().service<GlobalUser>().record; }

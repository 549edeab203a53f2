/*
 * Opens the end-of-puzzle overlays one by one. init stores the puzzle id and reward, empties the
 * per-scene records and opens the first overlay; nextView then serves as the listener given to an
 * overlay that has a successor. State is static, so the chain's position survives between those
 * calls.
 */
#include "Presenter/Win/WinPresenter.h"

#include <map>

#include "engine/scene/Scene.h"

namespace WinPresenter {

using engine::Value;

namespace {

struct State {
    std::vector<std::string> chain{"View.Win.HintsGranted"};
    std::map<std::string, Value> params;
    size_t position = 0;
    Value scanwordId;
    Value winReward;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

std::vector<std::string>& chain() { return state().chain; }
size_t position() { return state().position; }

void init(const Value& params) {
    auto& s = state();
    s.scanwordId = params.get("scanword_id");
    s.winReward = params.get("winReward");
    s.position = 0;
    // Fresh records each time, so nothing of an earlier puzzle carries over.
    s.params.clear();
    for (const auto& name : s.chain) s.params[name] = Value::object();
    nextView();
}

void nextView() {
    auto& s = state();
    if (s.position >= s.chain.size()) return;  // nothing follows the last overlay
    // From here position counts the overlays opened, hence the minus one below. With a chain of
    // one it becomes 1, chain[0] opens, and 1 < 1 fails, so that overlay gets no listener.
    ++s.position;
    const std::string name = s.chain[s.position - 1];
    Value& record = s.params[name];
    if (!record.isObject()) record = Value::object();
    if (!s.scanwordId.isNull()) record["scanword_id"] = s.scanwordId;
    if (!s.winReward.isNull()) record["winReward"] = s.winReward;
    if (s.position < s.chain.size())
        record["listener"] = Value([](const engine::Array&) {
            nextView();
            return Value();
        });
    else
        record.erase("listener");

    engine::scene::Options o;
    o.effect = record.get("effect").asText("zoomOutInFade");
    o.time = record.get("time").asNumber(300);
    o.params = record;
    o.isModal = true;
    engine::scene::showOverlay(name, o);
}

}  // namespace WinPresenter

/*
 * Checks analytics calls and spreads them to the registered adapters. One table of operations
 * drives the whole: it gives the names an adapter must provide, the arguments a call must have,
 * and the list from which adapters are built. A call passes from report through findOperation and
 * checkArguments to the function of the same name on each adapter. The adapters are kept in a
 * runtime service, so one added later receives only later reports.
 */
#include "Libs/AnalyticsComposite/Composite.h"

#include <cstdio>
#include <set>

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/system/Device.h"

namespace Composite {
namespace {

struct State {
    std::vector<Value> adapters;
};
State& state() { return engine::runtime().service<State>(); }

// S, N, T and P mark required arguments and O an optional one. The type word only shapes the error
// message; the value's type is not compared with it.
constexpr ArgSpec S{true, "string"}, N{true, "number"}, T{true, "table"}, P{true, ""}, O{false, ""};

}  // namespace

const std::vector<OpSpec>& operations() {
    // The position in each list is the argument's position in the call, so inserting an entry
    // shifts the numbers in the error messages and the positions the adapters read.
    static const std::vector<OpSpec> ops = {
        {"logEvent", {S, T}},
        {"logFirstSession", {T}},
        {"setUserProperties", {S, S}},
        {"addPaymentInfo", {}},
        {"addToCart", {S, S, S, N, O}},
        {"addToWishlist", {S, S, S, N, O}},
        {"appOpen", {}},
        {"beginCheckout", {N, S, O}},
        {"campaignDetails", {S, S, S, O}},
        {"checkoutProgress", {S, S}},
        {"earnVirtualCurrency", {S, N}},
        {"ecommercePurchase", {N, S, O}},
        {"generateLead", {N, S}},
        {"joinGroup", {S}},
        {"levelUp", {N, O}},
        {"login", {}},
        {"postScore", {N, O, O}},
        {"presentOffer", {S, S, S, N, O}},
        {"purchaseRefund", {N, S, O}},
        {"removeFromCart", {S, S, S, N, O}},
        {"search", {S, O}},
        {"selectContent", {S, S}},
        {"setCheckoutOption", {S, S}},
        {"share", {S, S}},
        {"signUp", {S}},
        {"spendVirtualCurrency", {S, S, N}},
        {"tutorialBegin", {}},
        {"tutorialComplete", {}},
        {"unlockAchievement", {S}},
        {"viewItem", {S, S, S, O}},
        {"viewItemList", {S}},
        {"viewSearchResult", {S}},
        {"setCurrentScreen", {P}},
        {"startLoadModule", {S}},
        {"errorLoadModule", {S}},
        {"timeoutLoadModule", {S}},
        {"timeLoadDb", {P}},
        {"timeLoadAllModuls", {P}},
    };
    return ops;
}

// A linear search. The pointer stays valid because the table is static and const.
const OpSpec* findOperation(const std::string& name) {
    for (const auto& op : operations())
        if (name == op.name) return &op;
    return nullptr;
}

std::vector<std::string> operationNames() {
    std::vector<std::string> out;
    for (const auto& op : operations()) out.push_back(op.name);
    return out;
}

// Stops at the first failure. For beginCheckout with the single argument 5, position 0 passes and
// position 1 is absent, giving "bad argument #2 to 'beginCheckout' (string expected, got no
// value)". Arguments beyond the list are not looked at.
void checkArguments(const OpSpec& op, const Array& args) {
    for (size_t i = 0; i < op.args.size(); ++i) {
        const ArgSpec& a = op.args[i];
        if (!a.required) continue;
        if (i < args.size() && args[i].truthy()) continue;
        if (*a.type == '\0') throw engine::Error("assertion failed!");
        throw engine::Error("bad argument #" + std::to_string(i + 1) + " to '" + op.name + "' (" + a.type +
                            " expected, got no value)");
    }
}

// Goes through the whole contract before deciding, so one run prints all the missing names.
void add(const Value& adapter) {
    bool missing = false;
    for (const auto& op : operations())
        if (!adapter.get(op.name).isFunction()) {
            std::printf("%s\n", op.name);
            missing = true;
        }
    if (missing) {
        const char* text = "Реализованы не все методы аналитики";
        if (engine::system::device().isSimulator()) {
            // Flushed before the throw so the printed names are not left in the buffer if the
            // error ends the program.
            std::fflush(stdout);
            throw engine::Error(text);
        }
        std::printf("%s\n", text);
    }
    std::fflush(stdout);
    state().adapters.push_back(adapter);
}

size_t adapterCount() { return state().adapters.size(); }

void report(const std::string& operation, const Array& args) {
    const OpSpec* op = findOperation(operation);
    if (!op) throw engine::Error("unknown analytics operation " + operation);
    // Checked before the simulator test, so a bad call fails there too although nothing is sent.
    checkArguments(*op, args);
    if (engine::system::device().isSimulator()) return;
    auto adapters = state().adapters;  // an adapter may register another while reporting
    for (const auto& a : adapters) a.get(operation).call(args);
}

// Each call adds a further listener with its own copy of the excluded names. The screen goes
// through report like other operations, so nothing is sent in the simulator.
void enableScenesTrack(const std::vector<std::string>& excluded) {
    std::set<std::string> skip(excluded.begin(), excluded.end());
    engine::scene::addSceneChangeListener([skip](const std::string& name, const std::string&) {
        if (!skip.count(name)) setCurrentScreen(name);
    });
}

// Each function holds its own copy of fn and of its name, so the table may outlive the arguments
// given here. The functions answer null, whatever fn does.
Value makeAdapter(const std::vector<std::string>& names,
                  const std::function<void(const std::string&, const Array&)>& fn) {
    Value adapter = Value::object();
    for (const auto& n : names)
        adapter[n] = Value([fn, n](const Array& args) {
            fn(n, args);
            return Value();
        });
    return adapter;
}

}  // namespace Composite

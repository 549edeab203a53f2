/*
 * Turns a facade call, an operation name with positional arguments, into one call on the
 * measurement client. report validates first and only then tests for a device, so wrong arguments
 * throw on a simulator too. Four operations have their own branch there; the rest go through
 * standardEvent, which looks the name up in a constant table and builds the parameters from it.
 * adapter hands report to the facade for its operation names. The only changing state is the
 * device flag, held by the runtime.
 */
#include "Libs/Firebase/Analytics.h"

#include <map>
#include <vector>

#include "Libs/AnalyticsComposite/Composite.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/sdk/Analytics.h"
#include "engine/system/Device.h"

namespace Analytics {
namespace {

struct State {
    // Read when the state is constructed, not at each call.
    bool onDevice = !engine::system::device().isSimulator();
};
bool onDevice() { return engine::runtime().service<State>().onDevice; }

struct Mapping {
    const char* event;
    std::vector<const char*> keys;  // the parameter key of each argument, in order
    // -1 means the operation takes no further table. Otherwise the index follows the last key:
    // with four keys at 0 to 3 the table is argument 4.
    int further = -1;               // index of the further-parameters table
};

const char* const kItem[] = {"item_id", "item_name", "item_categoty", "quantity"};

const std::map<std::string, Mapping, std::less<>>& mappings() {
    static const std::map<std::string, Mapping, std::less<>> m = {
        {"addPaymentInfo", {"add_payment_info", {}}},
        {"addToCart", {"add_to_cart", {kItem[0], kItem[1], kItem[2], kItem[3]}, 4}},
        {"addToWishlist", {"add_to_wishlist", {kItem[0], kItem[1], kItem[2], kItem[3]}, 4}},
        {"appOpen", {"app_open", {}}},
        {"beginCheckout", {"begin_checkout", {"value", "currency"}, 2}},
        {"campaignDetails", {"campaign_details", {"source", "medium", "campaing"}, 3}},
        {"checkoutProgress", {"checkout_progress", {"checkout_step", "checkout_option"}}},
        {"earnVirtualCurrency", {"earn_virtual_currency", {"virtual_currency_name", "value"}}},
        {"ecommercePurchase", {"ecommerce_purchase", {"value", "currency"}, 2}},
        {"generateLead", {"generate_lead", {"value", "currency"}}},
        {"joinGroup", {"join_group", {"group_id"}}},
        {"levelUp", {"level_up", {"level", "character"}}},
        {"login", {"login", {}}},
        {"postScore", {"post_score", {"score", "level", "character"}}},
        {"presentOffer", {"present_offer", {kItem[0], kItem[1], kItem[2], kItem[3]}, 4}},
        {"purchaseRefund", {"purchase_refund", {"value", "currency", "transaction_id"}}},
        {"removeFromCart", {"remove_from_cart", {kItem[0], kItem[1], kItem[2], kItem[3]}, 4}},
        {"search", {"search", {"search_term"}, 1}},
        {"selectContent", {"select_content", {"content_type", "item_id"}}},
        {"setCheckoutOption", {"set_checkout_option", {"checkout_step", "checkout_option"}}},
        {"share", {"share", {"content_type", "item_id"}}},
        {"signUp", {"sign_up", {"sign_up_method"}}},
        {"spendVirtualCurrency", {"spend_virtual_currency", {"item_name", "virtual_currency_name", "value"}}},
        {"tutorialBegin", {"tutorial_begin", {}}},
        {"tutorialComplete", {"tutorial_complete", {}}},
        {"unlockAchievement", {"unlock_achievement", {"achievement_id"}}},
        {"viewItem", {"view_item", {kItem[0], kItem[1], kItem[2]}, 3}},
        {"viewItemList", {"view_item_list", {"item_categoty"}}},
        {"viewSearchResult", {"view_search_results", {"search_term"}}},
        {"startLoadModule", {"load_module_start", {"module_name"}}},
        {"errorLoadModule", {"load_module_error", {"module_name"}}},
        {"timeoutLoadModule", {"load_module_timeout", {"module_name"}}},
        {"timeLoadDb", {"load_module_time", {"time"}}},
        {"timeLoadAllModuls", {"load_all_modules_time", {"time"}}},
    };
    return m;
}

// A missing trailing argument and an explicit null look the same to the callers. The result can be
// a reference into args, so args must outlive it.
const Value& arg(const Array& args, size_t i) { return i < args.size() ? args[i] : engine::nullValue(); }
std::string str(const Value& v) { return v.isText() ? v.asText() : v.toString(); }

// The facade's checks, with this adapter's own: none for the current screen,
// the type word number for the two timings.
void check(const std::string& operation, const Array& args) {
    if (operation == "setCurrentScreen") return;
    const Composite::OpSpec* op = Composite::findOperation(operation);
    if (!op) throw engine::Error("unknown analytics operation " + operation);
    if (operation == "timeLoadDb" || operation == "timeLoadAllModuls") {
        Composite::OpSpec own{op->name, {{true, "number"}}};
        Composite::checkArguments(own, args);
    } else {
        Composite::checkArguments(*op, args);
    }
    if (operation == "presentOffer") {
        // Index 4 is the fifth argument, the further table. A value given there needs a currency
        // beside it: {value: 5} alone throws, {value: 5, currency: "USD"} passes.
        const Value& further = arg(args, 4);
        if (!further.get("value").isNull() && further.get("currency").isNull())
            throw engine::Error("bad argument #5 to 'presentOffer' (string (currency) expected, got no value)");
    }
}

}  // namespace

std::optional<std::pair<std::string, Value>> standardEvent(const std::string& operation, const Array& args) {
    auto it = mappings().find(operation);
    if (it == mappings().end()) return std::nullopt;
    const Mapping& m = it->second;
    Value params = Value::object();
    // The further table goes in first so that the named arguments below win over equal keys in it.
    // Anything but an object counts as no table.
    if (m.further >= 0 && arg(args, m.further).isObject()) params = arg(args, m.further);
    for (size_t i = 0; i < m.keys.size(); ++i) {
        // A null argument also removes its key from what the further table brought. For addToCart
        // with "a1", "Sword", null, 2 and {item_categoty: "x", level: 3} the result has item_id
        // a1, item_name Sword, quantity 2 and level 3, but no item_categoty.
        if (arg(args, i).isNull())
            params.erase(m.keys[i]);
        else
            params[m.keys[i]] = arg(args, i);
    }
    return std::make_pair(std::string(m.event), params);
}

void init() {
    if (onDevice()) engine::sdk::firebaseAnalytics().init();
}

void report(const std::string& operation, const Array& args) {
    check(operation, args);
    if (!onDevice()) return;
    auto& fa = engine::sdk::firebaseAnalytics();
    if (operation == "logEvent") return fa.logEvent(str(arg(args, 0)), arg(args, 1));
    if (operation == "logFirstSession") {
        const Value& run = arg(args, 0);
        // The argument is an object with two callable members. Both are called, in this order, and
        // a log that is not an object is sent as an empty one.
        bool first = run.get("isFirstSession").call().truthy();
        Value log = run.get("getSessionLog").call();
        return fa.logEvent(first ? "first_session" : "session", log.isObject() ? log : Value::object());
    }
    if (operation == "setUserProperties") return fa.setUserProperties(str(arg(args, 0)), str(arg(args, 1)));
    if (operation == "setCurrentScreen") {
        const Value& name = arg(args, 0);
        // Without a name a default is sent; the screen class is the same for every call.
        return fa.setCurrentScreen(name.isNull() ? "defaultScreenName" : str(name), "defaultScreenClass");
    }
    // An operation absent from the table gives nothing here and sends nothing.
    if (auto e = standardEvent(operation, args)) fa.logEvent(e->first, e->second);
}

Value adapter() { return Composite::makeAdapter(Composite::operationNames(), report); }

}  // namespace Analytics

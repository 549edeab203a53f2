/*
 * Turns analytics operations into calls on a Google Analytics tracker. The functions built by
 * adapter all lead to report, which looks the operation up in a fixed table and sends an event
 * name with up to three of the arguments, reordered as the table says. The tracker is kept in a
 * runtime service and must be set through init first; until then reports are dropped silently.
 */
#include "Libs/AnalyticsComposite/Adapters/GoogleAnalitycs.h"

#include <map>
#include <vector>

#include "Libs/AnalyticsComposite/Composite.h"
#include "engine/core/Runtime.h"

namespace GoogleAnalitycs {
namespace {

struct State {
    // Null until init; shared with whoever supplied it.
    std::shared_ptr<engine::sdk::Tracker> tracker;
};
State& state() { return engine::runtime().service<State>(); }

// One row of the table: args holds zero-based positions in the operation's argument list, in the
// order the tracker gets them.
struct Call {
    const char* event;  // nullptr: the first argument is the event name
    std::vector<int> args;
};

// The tracker call of each operation: the event name, then the arguments in this order.
const std::map<std::string, Call, std::less<>>& calls() {
    // For example, levelUp {1, 0} sends the second argument first, then the first. An empty list
    // sends the event name alone.
    static const std::map<std::string, Call, std::less<>> m = {
        {"logEvent", {nullptr, {}}},
        {"setUserProperties", {"user_properties", {0, 1}}},
        {"addPaymentInfo", {"add_payment_info", {}}},
        {"addToCart", {"add_to_cart", {2, 1, 3}}},
        {"addToWishlist", {"add_to_wishlist", {2, 1, 3}}},
        {"appOpen", {"app_open", {}}},
        {"beginCheckout", {"begin_checkout", {1, 0}}},
        {"campaignDetails", {"campaign_details", {2, 1}}},
        {"checkoutProgress", {"checkout_progress", {0, 1}}},
        {"earnVirtualCurrency", {"earn_virtual_currency", {0, 1}}},
        {"ecommercePurchase", {"ecommercePurchase", {1, 0}}},
        {"generateLead", {"generate_lead", {1, 0}}},
        {"joinGroup", {"join_group", {0}}},
        {"levelUp", {"level_up", {1, 0}}},
        {"login", {"login", {}}},
        {"postScore", {"post_score", {2, 1, 0}}},
        {"presentOffer", {"present_offer", {2, 1, 0}}},
        {"purchaseRefund", {"purchase_refund", {1, 0, 2}}},
        {"removeFromCart", {"remove_from_cart", {2, 1, 0}}},
        {"search", {"search", {0}}},
        {"selectContent", {"select_content", {0, 1}}},
        {"setCheckoutOption", {"set_checkout_option", {0, 1}}},
        {"share", {"share", {0, 1}}},
        {"signUp", {"sign_up", {0}}},
        {"spendVirtualCurrency", {"spend_virtual_currency", {0, 1, 2}}},
        {"tutorialBegin", {"tutorial_begin", {}}},
        {"tutorialComplete", {"tutorial_complete", {}}},
        {"unlockAchievement", {"unlock_achievement", {0}}},
        {"viewItem", {"viewItem", {2, 1, 0}}},
        {"viewItemList", {"view_item_list", {0}}},
        {"viewSearchResult", {"view_search_results", {0}}},
        {"startLoadModule", {"load_module_start", {0}}},
        {"errorLoadModule", {"load_module_error", {0}}},
        {"timeoutLoadModule", {"load_module_timeout", {0}}},
        {"timeLoadDb", {"load_module_time", {0}}},
        {"timeLoadAllModuls", {"load_all_modules_time", {0}}},
    };
    return m;
}

// Reads past the end give null, so optional arguments a caller left off need no check.
const engine::Value& arg(const engine::Array& args, size_t i) {
    return i < args.size() ? args[i] : engine::nullValue();
}

}  // namespace

void init(std::shared_ptr<engine::sdk::Tracker> tracker) { state().tracker = std::move(tracker); }

void report(const std::string& operation, const engine::Array& args) {
    auto* tracker = state().tracker.get();
    if (!tracker) return;
    // Handled before the lookup because a screen change is a separate tracker call, not an event,
    // and has no row in the table.
    if (operation == "setCurrentScreen") {
        const engine::Value& name = arg(args, 0);
        return tracker->enterScene(name.isText() ? name.asText() : name.toString());
    }
    auto it = calls().find(operation);
    if (it == calls().end()) return;  // logFirstSession makes no call
    const Call& c = it->second;
    std::string event = c.event ? c.event : arg(args, 0).asText();
    engine::Value v[3];
    // For addToCart {2, 1, 3}, v becomes the third, second and fourth arguments. Slots without a
    // position stay null, and the limit of 3 matches the size of v.
    for (size_t i = 0; i < c.args.size() && i < 3; ++i) v[i] = arg(args, c.args[i]);
    tracker->event(event, v[0], v[1], v[2]);
}

// Offers the full list of names, even logFirstSession, which report ignores, so Composite::add
// finds the adapter complete.
engine::Value adapter() { return Composite::makeAdapter(Composite::operationNames(), report); }

}  // namespace GoogleAnalitycs

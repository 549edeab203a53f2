#pragma once
// The analytics facade: each reporting operation checks its required arguments
// and then, only on a device, calls the operation of the same name on every
// registered adapter, in order of registration. An adapter is a table (object
// value) of functions, one per reporting operation, each taking the
// operation's arguments.
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace Composite {

using engine::Array;
using engine::Value;

struct ArgSpec {
    bool required = false;
    const char* type = "";  // the type word of the assertion; "" for a plain assertion
};
struct OpSpec {
    const char* name;
    std::vector<ArgSpec> args;
};
// The 38 reporting operations, in the order of the adapter contract.
const std::vector<OpSpec>& operations();
const OpSpec* findOperation(const std::string& name);

// "bad argument #1 to 'search' (string expected, got no value)" for a missing
// (null or false) required argument; "assertion failed!" for a plain one.
void checkArguments(const OpSpec& op, const Array& args);

// Prints every missing operation; an incomplete adapter is refused in the
// simulator with "Реализованы не все методы аналитики", let in elsewhere.
void add(const Value& adapter);
size_t adapterCount();
// Reports every scene change and overlay, except to the scenes listed, as the
// current screen before the change acts.
void enableScenesTrack(const std::vector<std::string>& excluded);

// Any reporting operation by name (an unknown name raises).
void report(const std::string& operation, const Array& args);

#define TARVEL_ANALYTICS_OP(op)                                \
    template <typename... A>                                   \
    void op(const A&... a) {                                   \
        report(#op, Array{Value(a)...});                       \
    }
TARVEL_ANALYTICS_OP(logEvent)
TARVEL_ANALYTICS_OP(logFirstSession)
TARVEL_ANALYTICS_OP(setUserProperties)
TARVEL_ANALYTICS_OP(addPaymentInfo)
TARVEL_ANALYTICS_OP(addToCart)
TARVEL_ANALYTICS_OP(addToWishlist)
TARVEL_ANALYTICS_OP(appOpen)
TARVEL_ANALYTICS_OP(beginCheckout)
TARVEL_ANALYTICS_OP(campaignDetails)
TARVEL_ANALYTICS_OP(checkoutProgress)
TARVEL_ANALYTICS_OP(earnVirtualCurrency)
TARVEL_ANALYTICS_OP(ecommercePurchase)
TARVEL_ANALYTICS_OP(generateLead)
TARVEL_ANALYTICS_OP(joinGroup)
TARVEL_ANALYTICS_OP(levelUp)
TARVEL_ANALYTICS_OP(login)
TARVEL_ANALYTICS_OP(postScore)
TARVEL_ANALYTICS_OP(presentOffer)
TARVEL_ANALYTICS_OP(purchaseRefund)
TARVEL_ANALYTICS_OP(removeFromCart)
TARVEL_ANALYTICS_OP(search)
TARVEL_ANALYTICS_OP(selectContent)
TARVEL_ANALYTICS_OP(setCheckoutOption)
TARVEL_ANALYTICS_OP(share)
TARVEL_ANALYTICS_OP(signUp)
TARVEL_ANALYTICS_OP(spendVirtualCurrency)
TARVEL_ANALYTICS_OP(tutorialBegin)
TARVEL_ANALYTICS_OP(tutorialComplete)
TARVEL_ANALYTICS_OP(unlockAchievement)
TARVEL_ANALYTICS_OP(viewItem)
TARVEL_ANALYTICS_OP(viewItemList)
TARVEL_ANALYTICS_OP(viewSearchResult)
TARVEL_ANALYTICS_OP(setCurrentScreen)
TARVEL_ANALYTICS_OP(startLoadModule)
TARVEL_ANALYTICS_OP(errorLoadModule)
TARVEL_ANALYTICS_OP(timeoutLoadModule)
TARVEL_ANALYTICS_OP(timeLoadDb)
TARVEL_ANALYTICS_OP(timeLoadAllModuls)
#undef TARVEL_ANALYTICS_OP

// Builds an adapter table whose every operation calls fn(name, args).
Value makeAdapter(const std::vector<std::string>& names,
                  const std::function<void(const std::string&, const Array&)>& fn);
std::vector<std::string> operationNames();

}  // namespace Composite

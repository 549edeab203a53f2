#include "Libs/Social/Vkontakte.h"

#include "engine/core/Runtime.h"
#include "engine/data/ValueText.h"
#include "engine/sdk/Social.h"

namespace Social::Vkontakte {
namespace {

// A reply the callers can read as the call promises, or null.
Value checkedImageReply(const Value& reply) {
    const Value& first = reply.get("response").at(0);
    return first.get("photo_100").isText() ? reply : Value();
}

Value checkedFriendsReply(const Value& reply) {
    const Value& r = reply.get("response");
    return r.get("count").isNumber() && r.get("items").isArray() ? reply : Value();
}

}  // namespace

void post(const std::string& text) { engine::sdk::vk().post(text); }

void getUserImage(const Value& userId, Listener listener) {
    std::string id = engine::data::scalarText(userId);
    if (id.empty()) {
        if (listener) engine::runtime().post([listener] { listener(Value()); });
        return;
    }
    engine::sdk::vk().getUserImage(id, [listener](const Value& reply) {
        if (listener) listener(checkedImageReply(reply));
    });
}

void getFriendsList(const Value& options, Listener listener) {
    engine::sdk::vk().getFriendsList(options.isObject() ? options : Value::object(), [listener](const Value& reply) {
        if (listener) listener(checkedFriendsReply(reply));
    });
}

void inviteFriend(const Value& params, std::function<void(bool)> listener) {
    engine::sdk::vk().inviteFriend(params, [listener](bool ok) {
        if (listener) listener(ok);
    });
}

}  // namespace Social::Vkontakte

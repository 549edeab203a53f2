/*
 * Fetches account pictures and answers whether one is already on disk. load checks the id, then
 * branches by kind: Twitter goes through its SDK, VK first asks for the picture's address, and
 * Facebook builds the address from a setting. The last two share fetch, which saves under the name
 * from getFileName; isExist looks for that same name, so both sides must keep using it.
 */
#include "PostSocial/UserImage.h"

#include "Libs/Social/Vkontakte.h"
#include "const.h"
#include "engine/data/ValueText.h"
#include "engine/display/Image.h"
#include "engine/net/Network.h"
#include "engine/sdk/Social.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

namespace PostSocial::UserImage {
namespace {

namespace net = engine::net;
using engine::Value;
using engine::system::BaseDir;

constexpr int kDownloadTimeoutMs = 3000;

std::string idText(const Value& id) { return engine::data::scalarText(id); }

// rfind with position 0 matches only at the start of the text; the comparison is case-sensitive.
bool isWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

Value eventValue(const net::NetworkEvent& e) {
    return Value::object({{"name", e.name},
                          {"phase", e.phase},
                          {"isError", e.isError},
                          {"status", e.status},
                          {"filename", e.filename}});
}

// Runs `then` before the listener, so work on the saved file is done by the time the listener
// hears of it. Either may be empty.
void fetch(const std::string& url, const std::string& file, Listener listener,
           std::function<void(const net::NetworkEvent&)> then = {}) {
    net::RequestParams p;
    p.timeout = kDownloadTimeoutMs;
    net::download(
        url, "GET",
        [listener, then](const net::NetworkEvent& e) {
            // Other phases are dropped; a failure that arrives as "ended" still reaches the
            // listener, with isError and status to tell it apart.
            if (e.phase != "ended") return;
            if (then) then(e);
            if (listener) listener(eventValue(e));
        },
        p, file, BaseDir::Temporary);
}

}  // namespace

// Also caps the length at 32. With digits only, no slash or dot can enter a file name or an
// address: "12/3" and "" are both refused.
bool isSafeId(const std::string& id) {
    if (id.empty() || id.size() > 32) return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

void load(const std::string& kind, Listener listener, const Value& socialId) {
    std::string id = idText(socialId);
    if (!isSafeId(id)) return;
    if (kind == "twitter") {
        engine::sdk::twitter().profileImage(id, "bigger", [listener](const Value& e) {
            if (listener) listener(e);
        });
    } else if (kind == "vk") {
        Social::Vkontakte::getUserImage(id, [id, listener](const Value& reply) {
            const Value& photo = reply.get("response").at(0).get("photo_100");
            // A reply without a usable photo address ends here, and the listener is not called.
            if (!photo.isText() || !isWebAddress(photo.asText())) return;
            fetch(photo.asText(), getFileName("vk", id), listener);
        });
    } else if (kind == "fb") {
        std::string base = Const::setting("FB_GRAPH_PATH").asText();
        if (!isWebAddress(base)) return;
        std::string file = getFileName("fb", id);
        // The id is appended directly, so the setting has to end with its own slash.
        fetch(base + id + "/picture?type=large", file, listener, [file](const net::NetworkEvent& e) {
            if (e.isError || e.status < 200 || e.status >= 300) return;
            // Decoded once off screen, so the picture is ready when a screen shows it.
            auto image = engine::display::tryNewImage(nullptr, file, BaseDir::Temporary);
            if (image) {
                image->x = -4000;
                image->y = -4000;
            }
        });
    }
}

bool isExist(const std::string& kind, const Value& socialId) {
    if (kind != "vk" && kind != "fb") return false;
    std::string name = getFileName(kind, socialId);
    return !name.empty() && engine::system::isFile(engine::system::pathForFile(name, BaseDir::Temporary));
}

// The two forms keep equal ids of different networks apart: 77 is "77.png" for VK and "fb_77" for
// Facebook. An unusable id or another kind gives "", which isExist takes as no file.
std::string getFileName(const std::string& kind, const Value& socialId) {
    std::string id = idText(socialId);
    if (!isSafeId(id)) return "";
    if (kind == "vk") return id + ".png";
    if (kind == "fb") return "fb_" + id;
    return "";
}

}  // namespace PostSocial::UserImage

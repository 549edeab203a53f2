/*
 * Holds the app's addresses, ids and keys as changeable globals and fills them from a JSON
 * settings file. One table ties each text setting's name to its global and its fallback, so
 * resetting, loading and lookup walk the same rows. Fallbacks are assigned during static
 * initialization; loadSettings then lays the file's values over them and puts names it does not
 * know in a side map, which setting() searches last. serverRoot and serverHost work from the
 * current SERVER_PATH on each call, so they follow a reload.
 */
#include "const.h"

#include <curl/curl.h>

#include <fstream>
#include <memory>
#include <iostream>
#include <sstream>

#include "engine/net/Network.h"
#include "engine/system/Paths.h"

namespace Const {
namespace {

constexpr const char* kDefaultServer = "file://" TARVEL_CONTENT_DIR "/scanword/4/";
constexpr const char* kDefaultBanners = "file://" TARVEL_CONTENT_DIR "/files/baners/";

// One table row. Writing through `slot` changes the global itself, so code that reads the global
// directly sees the new value.
struct TextSetting {
    const char* name;
    std::string* slot;
    const char* fallback;
};

const TextSetting* textSettings(size_t& count);

// Built on first use, so it already exists when applyFallbacks clears it during static
// initialization.
engine::Object& extras() {
    static engine::Object extra;
    return extra;
}

}  // namespace

// These must stay above kDefaultsSet: objects in one file are initialized in order of definition,
// and a string constructed later could lose the fallback already written to it.
std::string SERVER_PATH;
std::string API_PATH;
std::string HTTP_BANNERS_DIRECTORY;
std::string IOS_APP_ID;
std::string GPGS_RATING_ID;
std::string ONE_SIGNAL_ID_APP;
std::string ONE_SIGNAL_ID_PROJECT;
std::string APPODEAL_KEY_ANDROID;
std::string APPODEAL_KEY_IOS;
std::string NETWORK_CHECK_HOST;
// Outside the table because its rows hold only texts. applyFallbacks sets the same 53 again, so
// change both together.
int NETWORK_CHECK_PORT = 53;
std::string PROMO_SERVICE_URL;
std::string PROMO_PRIVATE_CODE;

namespace {

// A new text setting needs its global and one row here; resetting, loading and lookup then pick it
// up.
const TextSetting* textSettings(size_t& count) {
    static const TextSetting table[] = {
        {"SERVER_PATH", &SERVER_PATH, kDefaultServer},
        {"API_PATH", &API_PATH, ""},
        {"HTTP_BANNERS_DIRECTORY", &HTTP_BANNERS_DIRECTORY, kDefaultBanners},
        // Outside parties' ids and keys live only in the settings file.
        {"IOS_APP_ID", &IOS_APP_ID, ""},
        {"GPGS_RATING_ID", &GPGS_RATING_ID, ""},
        {"ONE_SIGNAL_ID_APP", &ONE_SIGNAL_ID_APP, ""},
        {"ONE_SIGNAL_ID_PROJECT", &ONE_SIGNAL_ID_PROJECT, ""},
        {"APPODEAL_KEY_ANDROID", &APPODEAL_KEY_ANDROID, ""},
        {"APPODEAL_KEY_IOS", &APPODEAL_KEY_IOS, ""},
        {"NETWORK_CHECK_HOST", &NETWORK_CHECK_HOST, ""},
        {"PROMO_SERVICE_URL", &PROMO_SERVICE_URL, ""},
        {"PROMO_PRIVATE_CODE", &PROMO_PRIVATE_CODE, ""},
    };
    count = std::size(table);
    return table;
}

}  // namespace

namespace {

// Clearing the extras too keeps unknown names from an earlier file from surviving a reset.
void applyFallbacks() {
    size_t n = 0;
    const TextSetting* table = textSettings(n);
    for (size_t i = 0; i < n; ++i) *table[i].slot = table[i].fallback;
    NETWORK_CHECK_PORT = 53;
    extras().clear();
}

}  // namespace

// The fallbacks go first because loading overwrites only the names present in the file. When the
// file cannot be read, the fallbacks simply stay.
void resetSettings() {
    applyFallbacks();
    loadSettings(defaultSettingsPath());
}

// The fallbacks are in place before any other module reads them; the file is read at
// start-up, when the resource folder is known.
static const bool kDefaultsSet = (applyFallbacks(), true);

namespace {

// The length test comes first, since the unsigned subtraction would wrap for a text shorter than
// the tail.
bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Settings named *_PATH, *_DIRECTORY, *_URL or *_ENDPOINT hold addresses: empty
// (the service is off) or absolute with a scheme and "//". Folder addresses
// (*_PATH, *_DIRECTORY) have names appended, so they end in "/"; a missing one is
// added. A bad address is refused with a plain note and the setting stays as it was.
std::optional<std::string> checkedAddress(const std::string& key, const std::string& value) {
    const bool folder = endsWith(key, "_PATH") || endsWith(key, "_DIRECTORY");
    if (!folder && !endsWith(key, "_URL") && !endsWith(key, "_ENDPOINT")) return value;
    // Besides allowing a service to be off, this guarantees that value.back() below has a
    // character to read.
    if (value.empty()) return value;
    if (!engine::net::isSendableUrl(value)) {
        std::cerr << "settings: " << key << " \"" << value
                  << "\" is not an address (it needs http://, https:// or file:// and a host); the setting is left as it was\n";
        return std::nullopt;
    }
    if (folder && value.back() != '/') {
        std::cerr << "settings: " << key << " \"" << value << "\" names a folder and must end in \"/\"; read as \""
                  << value << "/\"\n";
        return value + "/";
    }
    return value;
}

}  // namespace

// Returns false only when the file cannot be opened or is not a JSON object, before any setting is
// touched. A single bad value is reported and skipped, and the result is still true.
bool loadSettings(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "settings: cannot read " << path << "\n";
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    auto parsed = engine::Value::parse(buf.str());
    if (!parsed || !parsed->isObject()) {
        std::cerr << "settings: " << path << " is not a JSON object\n";
        return false;
    }
    size_t n = 0;
    const TextSetting* table = textSettings(n);
    for (const auto& [key, value] : parsed->asObject()) {
        bool known = false;
        for (size_t i = 0; i < n; ++i) {
            if (key != table[i].name) continue;
            // Set on the name alone, so a known setting with a refused value keeps its old one and
            // does not slip into the extras.
            known = true;
            if (value.isText()) {
                if (auto checked = checkedAddress(key, value.asText())) *table[i].slot = *checked;
            } else
                std::cerr << "settings: " << key << " must be a text\n";
        }
        if (key == "NETWORK_CHECK_PORT") {
            known = true;
            // Accepts 1 to 65535, so the cast to int loses nothing; for 0 or 65536 the current
            // port stays.
            if (value.isInteger() && value.asInt() > 0 && value.asInt() < 65536)
                NETWORK_CHECK_PORT = static_cast<int>(value.asInt());
            else
                std::cerr << "settings: NETWORK_CHECK_PORT must be a port number\n";
        }
        if (!known) {
            // Unknown texts obey the same address rule by suffix, so a bad address under an
            // unknown name ending in "_URL" is not stored.
            if (!value.isText()) {
                extras()[key] = value;
            } else if (auto checked = checkedAddress(key, value.asText())) {
                extras()[key] = *checked;
            }
        }
    }
    return true;
}

std::string defaultSettingsPath() { return engine::system::resourceDir() + "/settings.json"; }

// An unknown name gives null, while a known text setting that is off gives an empty text.
engine::Value setting(std::string_view name) {
    size_t n = 0;
    const TextSetting* table = textSettings(n);
    for (size_t i = 0; i < n; ++i)
        if (name == table[i].name) return *table[i].slot;
    if (name == "NETWORK_CHECK_PORT") return NETWORK_CHECK_PORT;
    auto it = extras().find(name);
    return it == extras().end() ? engine::Value() : it->second;
}

std::string serverRoot() {
    // libcurl splits the address; the root is it with path, query and fragment dropped.
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
    if (!u || curl_url_set(u.get(), CURLUPART_URL, SERVER_PATH.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return "";
    char* host = nullptr;
    if (curl_url_get(u.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || !host) return "";
    // Read before curl_free, because the text libcurl returned is gone afterwards. An address with
    // no host ends in "" whether libcurl reports an error or an empty text.
    const bool noHost = *host == '\0';
    curl_free(host);
    if (noHost) return "";
    // A null part removes it. The path "/" makes the root end in a slash, which serverHost relies
    // on; user, password and port stay in.
    if (curl_url_set(u.get(), CURLUPART_PATH, "/", 0) != CURLUE_OK ||
        curl_url_set(u.get(), CURLUPART_QUERY, nullptr, 0) != CURLUE_OK ||
        curl_url_set(u.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK)
        return "";
    char* root = nullptr;
    if (curl_url_get(u.get(), CURLUPART_URL, &root, 0) != CURLUE_OK || !root) return "";
    std::string out(root);
    curl_free(root);
    return out;
}

std::string serverHost() {
    std::string root = serverRoot();
    if (root.empty()) return "";
    auto hostStart = root.find("://") + 3;
    // Drops the scheme and the final "/". With scheme "http" and authority "a.b:8080" the root has
    // 16 characters and hostStart is 7, so 8 characters are taken.
    std::string authority = root.substr(hostStart, root.size() - 1 - hostStart);
    auto at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    // A bracketed IPv6 host contains colons itself, so it must be handled before the search for
    // the port's colon: "[::1]:80" gives "::1".
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        return close == std::string::npos ? authority : authority.substr(1, close - 1);
    }
    auto colon = authority.find(':');
    return colon == std::string::npos ? authority : authority.substr(0, colon);
}

}  // namespace Const

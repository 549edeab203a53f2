#include "const.h"

#include <curl/curl.h>

#include <fstream>
#include <memory>
#include <iostream>
#include <sstream>

#include "engine/system/Paths.h"

namespace Const {
namespace {

constexpr const char* kDefaultServer = "file://" TARVEL_CONTENT_DIR "/scanword/4/";
constexpr const char* kDefaultBanners = "file://" TARVEL_CONTENT_DIR "/files/baners/";

struct TextSetting {
    const char* name;
    std::string* slot;
    const char* fallback;
};

const TextSetting* textSettings(size_t& count);

engine::Object& extras() {
    static engine::Object extra;
    return extra;
}

}  // namespace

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
int NETWORK_CHECK_PORT = 53;

namespace {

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
    };
    count = std::size(table);
    return table;
}

}  // namespace

namespace {

void applyFallbacks() {
    size_t n = 0;
    const TextSetting* table = textSettings(n);
    for (size_t i = 0; i < n; ++i) *table[i].slot = table[i].fallback;
    NETWORK_CHECK_PORT = 53;
    extras().clear();
}

}  // namespace

void resetSettings() {
    applyFallbacks();
    loadSettings(defaultSettingsPath());
}

// The fallbacks are in place before any other module reads them; the file is read at
// start-up, when the resource folder is known.
static const bool kDefaultsSet = (applyFallbacks(), true);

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
            known = true;
            if (value.isText())
                *table[i].slot = value.asText();
            else
                std::cerr << "settings: " << key << " must be a text\n";
        }
        if (key == "NETWORK_CHECK_PORT") {
            known = true;
            if (value.isInteger() && value.asInt() > 0 && value.asInt() < 65536)
                NETWORK_CHECK_PORT = static_cast<int>(value.asInt());
            else
                std::cerr << "settings: NETWORK_CHECK_PORT must be a port number\n";
        }
        if (!known) extras()[key] = value;
    }
    return true;
}

std::string defaultSettingsPath() { return engine::system::resourceDir() + "/settings.json"; }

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
    const bool noHost = *host == '\0';
    curl_free(host);
    if (noHost) return "";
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
    std::string authority = root.substr(hostStart, root.size() - 1 - hostStart);
    auto at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        return close == std::string::npos ? authority : authority.substr(1, close - 1);
    }
    auto colon = authority.find(':');
    return colon == std::string::npos ? authority : authority.substr(0, colon);
}

}  // namespace Const

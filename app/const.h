#pragma once
// App-wide constants: file names, endpoint bases, identifiers of outside
// services, delays, colours and the grid cell size. Addresses, identifiers and
// keys of the maker's accounts are run settings (settings.json among the
// resources, overridable with --settings FILE); the rest is fixed.
#include <optional>
#include <string>
#include <string_view>

#include "config.h"
#include "engine/core/Value.h"

namespace Const {

// RGB or RGBA fractions from 0 to 1.
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr bool RUN_TESTS = false;

inline constexpr std::string_view CONFIG_NAME = "config.json";
inline constexpr std::string_view VERSION_NAME = "version";
inline constexpr std::string_view DATABASE_NAME = "catalog.db";
inline constexpr std::string_view DATABASE_ARCHIVE = "catalog.zip";
inline constexpr std::string_view SCANWORD_TYPE = "scanword";
inline constexpr std::string_view SCANWORD_DATA_NAME = "data.json";
inline constexpr std::string_view SCANWORD_SAVE_NAME = "save";
inline constexpr std::string_view SCANWORD_SAVE_NAME_V2 = "save_v2";
inline constexpr std::string_view GPGS_AVATAR_NAME = "avatar.jpg";
inline constexpr int SPLASH_SCREEN_DELAY = 100;
inline constexpr int FEED_DRAG_DISTANCE = 10;
inline constexpr bool TEST_MODE = false;

inline constexpr double SCANWORD_CELL_SIZE = config::contentWidth / 5.0;

inline constexpr Color ACTIONBAR_COLOR{15.0 / 255, 138.0 / 255, 156.0 / 255};
inline constexpr Color FEED_BACKGROUND_COLOR{0.86, 0.86, 0.86};
inline constexpr Color WINDOW_COLOR{0.79, 0.87, 0.91};
inline constexpr Color WINDOW_STROKE_COLOR{0.43, 0.62, 0.71};
inline constexpr Color WINDOW_WIN_TEXT_COLOR{1, 0, 0};
inline constexpr Color WINDOW_SHADING_COLOR{0.39, 0.56, 0, 0.5};
inline constexpr Color SCANWORD_LOCKED_CELL_COLOR{0.74, 0.87, 0.84};
inline constexpr Color SCANWORD_LOCKED_TEXT_COLOR{0, 0, 0};
inline constexpr Color SCANWORD_HIGHLIGHT_CELL_COLOR{0.54, 0.74, 0.18};
inline constexpr Color SCANWORD_HIGHLIGHT_TEXT_COLOR{0, 0, 0};
inline constexpr Color SCANWORD_HIGHLIGHT_QCELL_COLOR{1, 1, 0};
inline constexpr Color SCANWORD_HIGHLIGHT_QTEXT_COLOR{0, 0, 0};
inline constexpr Color SCANWORD_HIGHLIGHT_STROKE_COLOR{0.058, 0.54, 0.61};
inline constexpr Color SCANWORD_CURSOR_CELL_COLOR{0.72, 0.29, 0.4};
inline constexpr Color SCANWORD_CURSOR_TEXT_COLOR{0, 0, 0};
inline constexpr Color SCANWORD_QUESTION_CELL_COLOR{0.85, 0.85, 0.85};
inline constexpr Color SCANWORD_QUESTION_TEXT_COLOR{0, 0, 0};
inline constexpr Color SCANWORD_LETTER_CELL_COLOR{0.99, 0.99, 0.99};
inline constexpr Color SCANWORD_LETTER_TEXT_COLOR{0, 0, 0};
inline constexpr Color SCANWORD_CELL_STROKE_COLOR{0, 0, 0};

// Run settings. Addresses have built-in defaults; outside parties' ids and keys are
// empty until loadSettings reads the resource settings file. Tests may assign them.
extern std::string SERVER_PATH;            // content server base, ends in "/"
extern std::string API_PATH;               // game server base; "" = no game server
extern std::string HTTP_BANNERS_DIRECTORY; // banner directory, ends in "/"
extern std::string IOS_APP_ID;
extern std::string GPGS_RATING_ID;
extern std::string ONE_SIGNAL_ID_APP;
extern std::string ONE_SIGNAL_ID_PROJECT;
extern std::string APPODEAL_KEY_ANDROID;
extern std::string APPODEAL_KEY_IOS;
// Reachability probe; an empty host means the host of SERVER_PATH.
extern std::string NETWORK_CHECK_HOST;
extern int NETWORK_CHECK_PORT;
// The promo-code service: its base address ("" = none, a network error) and
// the app's private code at the service (24 hexadecimal digits).
extern std::string PROMO_SERVICE_URL;
extern std::string PROMO_PRIVATE_CODE;

// Restores every setting to its built-in default, forgets loaded extra keys, then reads
// the resource settings file again.
void resetSettings();
// Reads a flat JSON object of settings over the current ones. Keys without a
// constant here are kept for setting(). Answers false (changing nothing) when the
// file is missing or not a JSON object; a key of the wrong kind is skipped.
// Addresses (keys ending in _PATH, _DIRECTORY, _URL, _ENDPOINT) are checked: one
// without a scheme and "//" is skipped with a note on stderr, and a folder
// address (_PATH, _DIRECTORY) without its closing "/" gets it, with a note.
bool loadSettings(const std::string& path);
// settings.json of the resource folder.
std::string defaultSettingsPath();
// Any setting by name, the ones above included; null when unknown.
engine::Value setting(std::string_view name);

// "scheme://host[:port]/" of SERVER_PATH ("" when it has no host).
std::string serverRoot();
// Host of SERVER_PATH, without port ("" when it has none).
std::string serverHost();

}  // namespace Const

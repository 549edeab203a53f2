/*
 * Fills the slide-out menu with the platform's rows and carries out the row that is pressed.
 * Building the menu stores the owner's listener in a shared state and passes this module's handler
 * to the menu. Each event first goes to the owner, who may block it; a finished press is then
 * matched by its label text. The labels in the row lists and in the handler must therefore stay
 * identical, or a row plays its sound and closes the menu without acting.
 */
#include "SidebarGeneral.h"

#include "Assets/Atlas/Sidemenu.h"
#include "Libs/GameService/GameServiceManager.h"
#include "Libs/AudioManager.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/system/Device.h"
#include "func.h"

namespace SidebarGeneral {

namespace {

struct State {
    Listener listener;
};

State& state() { return engine::runtime().service<State>(); }

// The channels are 8-bit values divided by 255: this one is 15, 138, 156 and the light one 130,
// 200, 186.
constexpr engine::display::Color kDark{0.058823529411764705, 0.5411764705882353, 0.611764705882353, 1};
constexpr engine::display::Color kLight{0.5098039215686274, 0.7843137254901961, 0.7294117647058823, 1};

// Through the wait overlay to a scene, unless it is the current one.
void goUnlessCurrent(const std::string& name, const Value& params = {}) {
    if (engine::scene::getSceneName("current") == name) return;
    // The name and parameters are captured by copy, because the references may no longer be valid
    // when the overlay calls the function.
    func::showOverlay(Value([name, params](const engine::Array&) {
        engine::scene::Options o;
        o.params = params;
        engine::scene::gotoScene(name, o);
        return Value();
    }));
}

void act(const std::string& label) {
    auto& s = state();
    if (label == "Рейтинги") {
        GameServiceManager::showLeaderboards();
    } else if (label == "Достижения") {
        GameServiceManager::showAchievements();
    } else if (label == "Магазин") {
        goUnlessCurrent("Screens.shop", Value::object({{"source", "sidebar"}}));
    } else if (label == "Промокод") {
        // This branch calls onHide itself before the overlay opens; onRowEvent still calls hide
        // after act returns.
        Slidemenu::onHide();
        engine::scene::Options o;
        o.effect = "fade";
        o.time = 300;
        o.isModal = true;
        engine::scene::showOverlay("Overlay.promocode", o);
    } else if (label == "Настройки") {
        goUnlessCurrent("Screens.settings");
    } else if (label == "Колесо Удачи") {
        // For this row the listener runs twice: first with null from onRowEvent, then with the
        // menu id. The second result is ignored.
        if (s.listener) s.listener(Value::object({{"menuId", "WHEEL"}}));
    } else if (label == "Privacy Policy") {
        if (!engine::native::openURL(privacyPolicyUrl()))
            engine::native::showAlert("Упс", "Не удается перейти по ссылке.", {"Ок"});
    } else if (label == "Лента сканвордов") {
        goUnlessCurrent("Screens.home");
    }
}

}  // namespace

std::string privacyPolicyUrl() { return Const::setting("PRIVACY_POLICY_URL").asText(); }

std::vector<Row> rows() {
    const auto& d = engine::system::device();
    const std::string version = "Версия: " + d.appVersionString;
    // Shades alternate down the list. Android has the extra "Промокод" row, so every row after it
    // has the opposite shade to its iOS twin; adding or removing a row means swapping the shades
    // below it.
    if (d.isAndroid())
        return {{"sm_rating", "Рейтинги", "light"}, {"sm_achievments", "Достижения", "dark"},
                {"sm_shop", "Магазин", "light"},    {"sm_promocode", "Промокод", "dark"},
                {"sm_settings", "Настройки", "light"}, {"", "Колесо Удачи", "dark"},
                {"", "Privacy Policy", "light"},    {"", version, "dark"}};
    if (d.isIos())
        return {{"sm_rating", "Рейтинги", "light"},    {"sm_achievments", "Достижения", "dark"},
                {"sm_shop", "Магазин", "light"},       {"sm_settings", "Настройки", "dark"},
                {"", "Колесо Удачи", "light"},         {"", "Privacy Policy", "dark"},
                {"", version, "light"}};
    return {};
}

Slidemenu::RowOptions rowOptions(const std::string& style) {
    Slidemenu::RowOptions o;
    // Any style other than "dark", the empty string included, gets the light colour.
    o.rowColor = style == "dark" ? kDark : kLight;
    o.lineColor = engine::display::Color{0, 0, 0, 0};
    return o;
}

// Works on its own copy of the options. The fields set here replace the caller's values, while
// others, such as top, pass through unchanged.
Slidemenu::Options lookOptions(Slidemenu::Options o) {
    const auto& sheet = Assets::Atlas::Sidemenu();
    o.SHEET = sheet.newImageSheet();
    // A plain pointer: the atlas object must outlive every use of these options.
    o.INFO = &sheet;
    o.COLOR_SEPARATOR_HIDE = {1, 1, 1, 1};
    o.COLOR_BACKGROUND = {1, 1, 1, 1};
    o.COLOR_BACKGROUND_LIST = kLight;
    o.COLOR_TEXT_DEFAULT = {0.1568627450980392, 0.1568627450980392, 0.1568627450980392, 1};
    o.COLOR_ROW = {1, 1, 1, 1};  // {1}: one grey level, white
    o.logoFileName = "sm_header";
    o.maxText = "Пригласи друга ВК\n+ 1 подсказка";
    return o;
}

std::shared_ptr<Slidemenu::Handle> newSidebar(Listener listener, const Slidemenu::Options& options) {
    // Stored before the menu exists, so that its first event already finds the listener. A second
    // sidebar replaces the listener of the first, since there is one shared state.
    state().listener = std::move(listener);
    auto menu = Slidemenu::newSidebar(onRowEvent, lookOptions(options));
    for (const Row& r : rows()) {
        auto ro = rowOptions(r.style);
        Slidemenu::addRow(r.icon.empty() ? std::nullopt : std::optional<std::string>(r.icon), r.label, ro);
    }
    return menu;
}

void onRowEvent(const Slidemenu::Event& event) {
    auto& s = state();
    // The owner is asked before the phase is checked, so it sees events of every phase. When it
    // returns true, the action, the sound and the closing of the menu are all skipped.
    if (s.listener && s.listener(Value())) return;
    if (event.phase != "ended" || !event.row || !event.params.has("label")) return;
    act(event.params.get("label").asText());
    AudioManager::playSound("button");
    Slidemenu::hide();
}

}  // namespace SidebarGeneral

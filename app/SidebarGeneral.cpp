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
    Menu menu;
};

State& state() { return engine::runtime().service<State>(); }

Value color(std::initializer_list<Value> parts) { return Value::array(parts); }

// Through the wait overlay to a scene, unless it is the current one.
void goUnlessCurrent(const std::string& name, const Value& params = {}) {
    if (engine::scene::getSceneName("current") == name) return;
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
        if (s.menu.onHide) s.menu.onHide();
        engine::scene::Options o;
        o.effect = "fade";
        o.time = 300;
        o.isModal = true;
        engine::scene::showOverlay("Overlay.promocode", o);
    } else if (label == "Настройки") {
        goUnlessCurrent("Screens.settings");
    } else if (label == "Колесо Удачи") {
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

Value rowOptions(const std::string& style) {
    Value rowColor = style == "dark" ? color({0.058823529411764705, 0.5411764705882353, 0.611764705882353})
                                     : color({0.5098039215686274, 0.7843137254901961, 0.7294117647058823});
    return Value::object({{"rowColor", rowColor}, {"lineColor", color({0, 0, 0, 0})}});
}

Value lookOptions(const Value& callerOptions) {
    Value o = callerOptions.isObject() ? callerOptions : Value::object();
    o["SHEET"] = Assets::Atlas::Sidemenu().imageFile();
    o["INFO"] = Assets::Atlas::Sidemenu().name();
    o["COLOR_SEPARATOR_HIDE"] = color({1, 1, 1});
    o["COLOR_BACKGROUND"] = color({1, 1, 1});
    o["COLOR_BACKGROUND_LIST"] = color({0.5098039215686274, 0.7843137254901961, 0.7294117647058823, 1});
    o["COLOR_TEXT_DEFAULT"] = color({0.1568627450980392, 0.1568627450980392, 0.1568627450980392});
    o["COLOR_ROW"] = color({1});
    o["logoFileName"] = "sm_header";
    o["maxText"] = "Пригласи друга ВК\n+ 1 подсказка";
    return o;
}

Menu newSidebar(Listener listener, const Value& options, const MenuFactory& factory) {
    auto& s = state();
    s.listener = std::move(listener);
    s.menu = factory(lookOptions(options), onRowEvent);
    for (const Row& r : rows())
        if (s.menu.addRow) s.menu.addRow(r, rowOptions(r.style));
    return s.menu;
}

bool onRowEvent(const Value& event) {
    auto& s = state();
    if (s.listener && s.listener(Value())) return false;
    const Value& target = event.get("target");
    if (event.get("phase").asText() != "ended" || !target.has("label")) return false;
    act(target.get("label").asText());
    AudioManager::playSound("button");
    if (s.menu.hide) s.menu.hide();
    return false;
}

}  // namespace SidebarGeneral

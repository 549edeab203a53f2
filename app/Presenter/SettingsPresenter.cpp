/*
 * Fills the settings screen and carries out what the player switches there. init keeps the view
 * and params, reloads the configuration and hands the view a list whose rows carry their on or off
 * state. A tap on a checkbox or radio first stores the option and then runs its immediate effect;
 * a picture row has only an effect. The storage purge starts from such an effect, goes through a
 * yes or no alert, and spares the folder named in the params of the last init.
 */
#include "Presenter/SettingsPresenter.h"

#include <filesystem>


#include "Libs/AudioManager.h"
#include "Libs/Wrapper/Toast.h"
#include "Model/Settings/ConfigManager.h"
#include "Model/Settings/Data/SettingsList.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "SQLiteHelper.h"
#include "engine/system/Confine.h"
#include "engine/system/Paths.h"
#include "Libs/FileSystem.h"
#include "View/Settings/Borders.h"
#include "View/Settings/IView.h"
#include "PushNotification.h"
#include "backEvent.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "func.h"

namespace SettingsPresenter {

namespace {

struct State {
    Value view;
    Value params;
};

State& state() { return engine::runtime().service<State>(); }

bool sameNumber(const Value& a, const Value& b) { return a.isNumber() && b.isNumber() && a.asNumber() == b.asNumber(); }

// A folder path as "a/b": no base directory in front, no empty or "." components.
std::string normalFolder(std::string path) {
    const std::string docs = engine::system::baseDirPath(engine::system::BaseDir::Documents) + "/";
    // The prefix ends in a slash, so with a base of /d/docs the path /d/docs2/x is not cut here,
    // while /d/docs/a//b/ is cut to a//b/ and comes out below as a/b.
    if (path.rfind(docs, 0) == 0) path.erase(0, docs.size());
    std::string out = std::filesystem::path(path).lexically_normal().generic_string();
    while (!out.empty() && out.front() == '/') out.erase(0, 1);
    while (!out.empty() && out.back() == '/') out.pop_back();
    // A path that normalises to nothing, such as "a/..", arrives here as "."; it becomes the empty
    // string, which purgeStorage reads as no folder to spare.
    return out == "." ? "" : out;
}

}  // namespace

void askPurge() {
    engine::native::showAlert("Хранение данных", "Удалить все загруженные выпуски?", {"Да", "Нет"},
                              [](const engine::native::AlertEvent& e) {
                                  // Button indexes count from 1, so 1 is "Да"; "Нет" and other
                                  // alert actions change nothing. The params are read when the
                                  // answer comes, not when the question is asked.
                                  if (e.action == "clicked" && e.index == 1)
                                      purgeStorage(params().get("pathToScanword").asText());
                              });
}

void purgeStorage(const std::string& pathToScanword) {
    namespace sys = engine::system;
    engine::native::setActivityIndicator(true);
    // This path and the catalogue paths both pass through normalFolder, so an absolute and a
    // relative path to the same folder compare as equal.
    const std::string spared = pathToScanword.empty() ? "" : normalFolder(pathToScanword);
    const std::string docs = sys::baseDirPath(sys::BaseDir::Documents);
    for (const Value& row : ScanwordStorage::getScanwordPathAll()) {
        const std::string path = row.get("path").asText();
        if (path.empty()) continue;
        // A catalogue path that could leave the documents folder is never deleted.
        auto full = sys::confineFolder(docs, path);
        if (!full) continue;
        if (!spared.empty() && normalFolder(path) == spared) continue;
        if (Libs::FileSystem::isExistsDir(path, sys::BaseDir::Documents)) Libs::FileSystem::deleteDir(*full);
    }
    if (catalog().isOpen()) SQLiteHelper::execQuery(catalog(), "UPDATE series SET is_loaded = NULL");
    Toast::show("Все сканворды стёрты");
    engine::native::setActivityIndicator(false);
}

const Value& params() { return state().params; }

// Tests the row's own valueOn first, then its valueOff, and only then the default of 1. With
// valueOn 2 and valueOff 1, a stored 1 is off; without those two fields the same 1 is on and a
// stored 0 is off.
bool isRowOn(const Value& row) {
    Value value = ConfigManager::getOption(row.get("id").asText());
    if (row.has("valueOn") && sameNumber(value, row.get("valueOn"))) return true;
    if (row.has("valueOff") && sameNumber(value, row.get("valueOff"))) return false;
    return sameNumber(value, 1);
}

Value prepareList() {
    Value& shared = SettingsList::list();
    for (auto& group : shared.mutArray()) {
        const std::string groupId = group.get("id").asText();
        for (auto& row : group["content"].mutArray()) {
            const std::string type = row.get("type").asText();
            if (type == "checkbox" || type == "switch") {
                row["isOn"] = isRowOn(row);
            } else if (type == "radio") {
                // A radio group keeps one option under the group's id, holding the id of the
                // chosen row as text.
                Value chosen = ConfigManager::getOption(groupId);
                row["isOn"] = chosen.isText() && chosen.asText() == row.get("id").asText();
            }
        }
    }
    return shared;
}

void init(const Value& view, const engine::scene::SceneEvent* event) {
    auto& s = state();
    s.view = view;
    s.params = event ? event->params : Value();
    func::checkImplement(View::Settings::IView::contract(), view);
    // Loading must come before prepareList, which reads each row's state from the loaded
    // configuration.
    ConfigManager::load();
    view.get("createScreen").call({prepareList()});
    backEvent::addToStack();
}

void onShow(const engine::scene::SceneEvent& event) {
    if (event.phase != "did") return;
    engine::scene::removeScene("View.Scanword.SceneGrid");
    engine::scene::removeScene("View.Scanword.SceneQuestionsList");
}

void onHide(const engine::scene::SceneEvent& event) {
    if (event.phase == "did") engine::scene::removeScene("Screens.settings");
}

void onDestroy() {}

bool onBack(const engine::display::TouchEvent& event) {
    func::scaleButton(0.95, &event);
    if (event.phase == "ended") {
        backEvent::toPrevScene();
        AudioManager::playSound("button");
    }
    return true;
}

// The inverse of isRowOn: a row with valueOn 2 stores 2 when switched on, and one without it
// stores 1, or 0 when off.
bool storeRow(const Value& row, bool isOn) {
    Value value = isOn ? (row.has("valueOn") ? row.get("valueOn") : Value(1))
                       : (row.has("valueOff") ? row.get("valueOff") : Value(0));
    return ConfigManager::setOption(row.get("id").asText(), value);
}

void applyEffect(const std::string& id, bool isOn) {
    if (id == "AutoOffDisplay") {
        engine::native::setIdleTimer(isOn);
    } else if (id == "Notifications") {
        PushNotification::SetSubscription(isOn);
    } else if (id == "Borders") {
        View::Settings::Borders::setVisible(isOn);
    } else if (id == "Sound") {
        // Reads the stored option instead of isOn, so the new value must already be stored;
        // onTapCheckbox keeps that order.
        AudioManager::enableSound(ConfigManager::getSound() == 1);
    } else if (id == "CleanStorage") {
        askPurge();
    }
}

void onTapCheckbox(bool isOn, const Value& row) {
    storeRow(row, isOn);
    applyEffect(row.get("id").asText(), isOn);
}

bool onTapRadio(const engine::display::TouchEvent& event) {
    if (!event.target || !event.target->parent()) return false;
    const std::string rowId = event.target->id;
    const std::string groupId = event.target->parent()->id;
    ConfigManager::setOption(groupId, rowId);
    // A radio's effect is keyed by its group; the chosen row counts as "on".
    applyEffect(groupId, true);
    return true;
}

bool onTapImage(const engine::display::TouchEvent& event) {
    if (!event.target) return false;
    if (event.phase == "ended") applyEffect(event.target->id, true);
    return true;
}

}  // namespace SettingsPresenter

#pragma once
// The settings screen's presenter: prepares the option rows from the stored
// configuration, stores a switched option at once and applies the options
// that act at once (idle timer, push subscription, borders, sounds).
#include <string>

#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/scene/Scene.h"

namespace SettingsPresenter {

using engine::Value;

// Keeps the view (a table holding createScreen, see View/Settings/IView.h) and
// the create event's params, checks the view, reloads "config.json", hands the
// prepared list to createScreen and pushes the current scene on the back stack.
void init(const Value& view, const engine::scene::SceneEvent* event = nullptr);
void onShow(const engine::scene::SceneEvent& event);
void onHide(const engine::scene::SceneEvent& event);
void onDestroy();
bool onBack(const engine::display::TouchEvent& event);
void onTapCheckbox(bool isOn, const Value& row);
// The target is a radio control whose id is its row's id, inside a group whose
// id is the list group's id.
bool onTapRadio(const engine::display::TouchEvent& event);
// The target's id is the id of the row the picture belongs to.
bool onTapImage(const engine::display::TouchEvent& event);

// The params of the last init (null when none were given).
const Value& params();
// A new list of the list's groups, each row with `isOn` (written into the list too).
Value prepareList();
// Whether a checkbox or switch row shows on for the stored option.
bool isRowOn(const Value& row);
// Stores the option of a row through its setter; false when there is none.
bool storeRow(const Value& row, bool isOn);
// The immediate effect of an option by id ("CleanStorage" asks for the purge).
void applyEffect(const std::string& id, bool isOn);
// The storage purge: asks "Удалить все загруженные выпуски?" and on "Да" deletes
// every downloaded puzzle folder of the catalogue but the open puzzle's.
void askPurge();
void purgeStorage(const std::string& pathToScanword);

}  // namespace SettingsPresenter

#pragma once
// The rows of the settings screen as data: titled groups of option rows in
// display order. A row's `id` names its accessor pair of ConfigManager; a row
// without `valueOn` stores 1 when switched on, without `valueOff` 0 when off.
#include "engine/core/Value.h"

namespace SettingsList {

// [{id, type "group", label, content = [{type, id, label[, valueOn, valueOff]}]}].
// One list per runtime; the settings presenter writes each row's `isOn` into it.
engine::Value& list();

}  // namespace SettingsList

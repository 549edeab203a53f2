/*
 * Keeps the tables that pair filter names with their page queries, the feed filter chosen for the
 * run, and the Russian labels. Both tables have the shape FilterManager::create() takes and are
 * built once, on first call. Names tie the parts together: a filter added to list() needs an entry
 * in label() as well, or its label comes out empty.
 */
#include "Model/ScanwordList/FilterList.h"

#include <map>

#include "Model/Settings/ConfigManager.h"
#include "engine/core/Runtime.h"

namespace Model::ScanwordList {

namespace FilterList {

const std::vector<FilterEntry>& list() {
    static const std::vector<FilterEntry> entries = {
        {"all", All::getScanwords},           {"new", New::getScanwords},
        {"began", Began::getScanwords},       {"new_began", NewBegan::getScanwords},
        {"ended", Ended::getScanwords},       {"withoutDeleted", WithoutDeleted::getScanwords},
    };
    return entries;
}

const std::vector<FilterEntry>& single() {
    static const std::vector<FilterEntry> entries = {{"series", Series::getScanwords}};
    return entries;
}

namespace {
struct Saved {
    bool read = false;
    std::string name;
};
}  // namespace

const std::string& defaultFilter() {
    Saved& s = engine::runtime().service<Saved>();
    // The answer stays for the run: a ConfigManager::setFilter() after the first call changes the
    // config, not this result.
    if (!s.read) {
        s.read = true;
        s.name = ConfigManager::getFilter();
        if (s.name.empty()) s.name = "all";
    }
    return s.name;
}

}  // namespace FilterList

std::string FiltersLabels::label(const std::string& name) {
    static const std::map<std::string, std::string> labels = {
        {"all", "Все"},        {"new", "Новое"},         {"began", "Начатое"},
        {"new_began", "Начатое и новое"}, {"ended", "Разгадано"}, {"withoutDeleted", "Без удалённых"},
    };
    auto it = labels.find(name);
    return it == labels.end() ? std::string() : it->second;
}

}  // namespace Model::ScanwordList

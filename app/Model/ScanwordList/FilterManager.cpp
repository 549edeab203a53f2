/*
 * Keeps an ordered list of filter entries and passes page requests to the one chosen by index. A
 * manager starts with nothing active, so activateFilter() has to run after the entries are loaded
 * and before getScanwords() can give rows.
 */
#include "Model/ScanwordList/FilterManager.h"

namespace Model::ScanwordList {

std::shared_ptr<FilterManager> FilterManager::create(const std::vector<FilterEntry>& entries) {
    auto m = std::make_shared<FilterManager>();
    m->loadFilterList(entries);
    return m;
}

void FilterManager::loadFilterList(const std::vector<FilterEntry>& entries) {
    for (const auto& e : entries) addFilter(e.name, e.filter);
}

void FilterManager::addFilter(const std::string& name, Filter filter) { filterList_.push_back({name, std::move(filter)}); }

std::string FilterManager::getActiveFilter() const { return active_ ? filterList_[*active_].name : std::string(); }

std::vector<std::string> FilterManager::getFilterList() const {
    std::vector<std::string> out;
    for (const auto& e : filterList_) out.push_back(e.name);
    return out;
}

void FilterManager::activateFilter(const std::optional<std::string>& name) {
    if (filterList_.empty()) return;
    // The first entry is chosen before the search, so a null or unknown name ends on it.
    active_ = 0;
    if (!name) return;
    for (size_t i = 0; i < filterList_.size(); ++i)
        if (filterList_[i].name == *name) {
            active_ = i;
            return;
        }
}

engine::Array FilterManager::getScanwords(int64_t offset, int64_t count, const engine::Array& args) const {
    // An entry may hold an empty function; calling that would throw, so it gives an empty page.
    if (!active_ || !filterList_[*active_].filter) return {};
    return filterList_[*active_].filter(offset, count, args);
}

}  // namespace Model::ScanwordList

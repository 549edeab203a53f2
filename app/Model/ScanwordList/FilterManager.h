#pragma once
// A registry of named filters with one active filter, through which a screen
// pages the catalogue.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/ScanwordList/FilterList.h"

namespace Model::ScanwordList {

class FilterManager {
public:
    static std::shared_ptr<FilterManager> create(const std::vector<FilterEntry>& entries);
    void loadFilterList(const std::vector<FilterEntry>& entries);
    // A repeated name is appended again (the first one wins on activation).
    void addFilter(const std::string& name, Filter filter);
    // "" before any activation.
    std::string getActiveFilter() const;
    std::vector<std::string> getFilterList() const;
    // The first entry of that name; the first entry of all for an unknown name.
    void activateFilter(const std::optional<std::string>& name);
    // The active filter's page; empty without an active filter.
    engine::Array getScanwords(int64_t offset, int64_t count, const engine::Array& args = {}) const;

private:
    std::vector<FilterEntry> filterList_;
    std::optional<size_t> active_;
};

}  // namespace Model::ScanwordList

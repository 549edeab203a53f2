#pragma once
// The filters the catalogue screens offer: the six of the home feed in their
// order, the one of the issue screen, and the feed filter saved in
// "config.json" as read on first use in the run.
#include <string>
#include <vector>

#include "Model/ScanwordList/Filters.h"

namespace Model::ScanwordList {

struct FilterEntry {
    std::string name;
    Filter filter;
};

namespace FilterList {

// "all", "new", "began", "new_began", "ended", "withoutDeleted".
const std::vector<FilterEntry>& list();
// "series".
const std::vector<FilterEntry>& single();
// The saved feed filter ("all" when none was saved), read once per run.
const std::string& defaultFilter();

}  // namespace FilterList

namespace FiltersLabels {
// The Russian label of a filter name; "" for a name without one.
std::string label(const std::string& name);
}  // namespace FiltersLabels

}  // namespace Model::ScanwordList

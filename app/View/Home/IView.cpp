/*
 * Lists the operation names of the home contract and builds from them the table used to check a
 * view.
 */
#include "View/Home/IView.h"

namespace View::Home {

// The compiler does not compare these strings with the methods, so a renamed operation must be
// changed here too, odd spellings included.
const std::vector<std::string>& IView::names() {
    static const std::vector<std::string> n = {
        "isShowComingSoon",      "addScanwords",       "showWheelFortune",
        "onSelectFilter",        "showSlideMenu",      "showLeaderboards",
        "showFilters",           "startDownloadProgress", "showDownloadProgressError",
        "setDownloadProgress",   "setDownloadPorgressComplete", "showErrorUnzip",
        "setSeriesIsDownload",   "deleteScanword",     "showScanwordComments",
        "setIsUpdate",           "showRemoveScanwordMessage", "cleanScanwordList",
        "showTutorial",          "showAlert",          "notifyScanwordsEnded",
        "setInfoScanword"};
    return n;
}

engine::Value IView::contract() {
    engine::Value t = engine::Value::object();
    // The functions are empty placeholders that return null; each call builds a new table.
    for (const auto& n : names()) t[n] = engine::Value([](const engine::Array&) { return engine::Value(); });
    return t;
}

}  // namespace View::Home

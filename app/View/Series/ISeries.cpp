/*
 * Builds a table with one do-nothing operation per contract name; the table is made from the name
 * list, so a name added there appears in it too.
 */
#include "View/Series/ISeries.h"

namespace View::Series {

const std::vector<std::string>& ISeries::names() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<std::string> n = {
        "isShowComingSoon",     "addScanwords",        "startDownloadProgress",
        "showDownloadProgressError", "setDownloadProgress", "setDownloadPorgressComplete",
        "showErrorUnzip",       "setSeriesIsDownload", "deleteScanword",
        "showScanwordComments", "setIsUpdate",         "setIsAllowSound",
        "showRemoveScanwordMessage", "cleanScanwordList", "showAlert"};
    return n;
}

engine::Value ISeries::contract() {
    engine::Value t = engine::Value::object();
    for (const auto& n : names()) t[n] = engine::Value([](const engine::Array&) { return engine::Value(); });
    return t;
}

}  // namespace View::Series

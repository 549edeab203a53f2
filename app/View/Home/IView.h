#pragma once
// What the home feed presenter needs of its scene: the 22 operations of the
// home contract plus three it calls outside it. The scene hands a table of its
// operation names (operations()) which the presenter checks with checkImplement.
#include <cstdint>
#include <string>
#include <vector>

#include "Presenter/Home/AdapterScanwordItem.h"
#include "engine/core/Value.h"

namespace View::Home {

class IView {
public:
    virtual ~IView() = default;

    virtual bool isShowComingSoon() = 0;
    virtual void addScanwords(const std::vector<Presenter::Home::ScanwordItemPtr>& records, bool isTop) = 0;
    virtual void showWheelFortune() = 0;
    virtual void onSelectFilter(const std::string& name) = 0;
    virtual void showSlideMenu() = 0;
    virtual void showLeaderboards() = 0;
    virtual void showFilters(const std::string& activeFilter, const std::vector<std::string>& filterList) = 0;
    virtual void startDownloadProgress() = 0;
    virtual void showDownloadProgressError() = 0;
    virtual void setDownloadProgress(double fraction) = 0;
    virtual void setDownloadPorgressComplete() = 0;
    virtual void showErrorUnzip() = 0;
    virtual void setSeriesIsDownload(int64_t seriesId, bool flag) = 0;
    virtual void deleteScanword(int64_t id) = 0;
    virtual void showScanwordComments(int64_t id) = 0;
    virtual void setIsUpdate() = 0;
    virtual void showRemoveScanwordMessage() = 0;
    virtual void cleanScanwordList() = 0;
    virtual void showTutorial() = 0;
    virtual void showAlert(const std::string& text) = 0;
    virtual void notifyScanwordsEnded() = 0;
    virtual void setInfoScanword(int64_t id, const engine::Value& information) = 0;

    // Outside the contract.
    virtual void updateTiles() = 0;
    virtual void removeScanwordsTop(size_t count) = 0;
    virtual void removeScanwordsBottom(size_t count) = 0;

    // The names this view offers, as a table for checkImplement; a view that
    // lacks one (a stand-in) answers a table without it.
    virtual engine::Value operations() const { return contract(); }

    // The 22 names of the contract, in order.
    static const std::vector<std::string>& names();
    static engine::Value contract();
};

}  // namespace View::Home

#pragma once
// What the issue presenter needs of the issue scene ("Screens.content"): the
// 15 operations of the contract, plus updateTileById outside it. The scene
// hands a table of its operation names (operations()) for checkImplement.
#include <cstdint>
#include <string>
#include <vector>

#include "Presenter/Home/AdapterScanwordItem.h"
#include "engine/core/Value.h"

namespace View::Series {

class ISeries {
public:
    virtual ~ISeries() = default;

    virtual bool isShowComingSoon() = 0;
    virtual void addScanwords(const std::vector<Presenter::Home::ScanwordItemPtr>& items) = 0;
    virtual void startDownloadProgress() = 0;
    virtual void showDownloadProgressError() = 0;
    virtual void setDownloadProgress(double fraction) = 0;
    virtual void setDownloadPorgressComplete() = 0;
    virtual void showErrorUnzip() = 0;
    virtual void setSeriesIsDownload(int64_t seriesId, bool isDownload) = 0;
    virtual void deleteScanword(int64_t id) = 0;
    virtual void showScanwordComments(int64_t id) = 0;
    virtual void setIsUpdate() = 0;
    virtual void setIsAllowSound(bool value) = 0;
    virtual void showRemoveScanwordMessage() = 0;
    virtual void cleanScanwordList() = 0;
    virtual void showAlert(const std::string& text) = 0;

    // Outside the contract.
    virtual void updateTileById(int64_t id) = 0;

    virtual engine::Value operations() const { return contract(); }

    // The 15 names of the contract, in order.
    static const std::vector<std::string>& names();
    static engine::Value contract();
};

}  // namespace View::Series

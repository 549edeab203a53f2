#pragma once
// The read-only record over one `scanword` row through which the catalogue
// screens and their tiles handle a puzzle of a feed page.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Value.h"

namespace Presenter::Home {

class AdapterScanwordItem {
public:
    static std::shared_ptr<AdapterScanwordItem> create(engine::Value row);

    int64_t getId() const;
    std::string getLabel() const;
    std::string getCover() const;
    // SERVER_PATH, "covers/" and the cover, whatever characters it holds.
    std::string getUrl() const;
    // Nothing for a never-opened puzzle (as read with the page).
    std::optional<int64_t> getPercent() const;
    engine::Value getMark() const;
    int64_t getCommentsCount() const;  // 0 when NULL
    const engine::Value& getData() const { return data; }
    std::string getPath() const;
    // Whether the folder holds "data.json", tested anew on each call.
    bool isDownload() const;
    int64_t getSeries() const;

    engine::Value data;
};

using ScanwordItemPtr = std::shared_ptr<AdapterScanwordItem>;

}  // namespace Presenter::Home

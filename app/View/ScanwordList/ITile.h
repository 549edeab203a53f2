#pragma once
// What the tile list needs of the tiles its creators build: the puzzle tile
// (IScanwordItemCreator) and the coming-soon tile (ICommingSoonCreator).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Presenter/Home/AdapterScanwordItem.h"
#include "engine/display/DisplayObject.h"

namespace View::ScanwordList {

class ITile;
class ListScanwordsManager;

// A touch a tile reports: type "tile" (on the tile) or "delete" (on its
// visible delete button), every phase.
struct TileTouch {
    std::string type;
    engine::display::TouchEvent touch;
    ITile* tile = nullptr;
};
using TileListener = std::function<bool(const TileTouch&)>;

struct TileOptions {
    double x = 0, y = 0, width = 0, height = 0;
    engine::display::GroupPtr parent;
    TileListener listener;
    Presenter::Home::ScanwordItemPtr data;  // puzzle tiles only
};

class ITile : public std::enable_shared_from_this<ITile> {
public:
    virtual ~ITile() = default;
    // "scanword" or "comingSoon".
    virtual std::string getType() const = 0;
    // The puzzle's issue; nothing for the coming-soon tile.
    virtual std::optional<int64_t> getSeries() const = 0;
    // Removes every display object of the tile.
    virtual void destroy() = 0;
    // The group holding the tile's display objects.
    virtual engine::display::GroupPtr group() const = 0;

    int64_t id = 0;  // set by the list
    double cellTop = 0, cellBottom = 0;  // the cell's vertical extent in the list
    ListScanwordsManager* scanwordList = nullptr;
};

class IScanwordItem : public ITile {
public:
    // A file in the caches folder, or nothing for the default cover.
    virtual void setCover(const std::optional<std::string>& fileName) = 0;
    virtual void showDeleteButton() = 0;
    virtual void hideDeleteButton() = 0;
    virtual bool isDownload() const = 0;
    virtual void isDownload(bool flag) = 0;
    // Redraws the badge from the row read anew.
    virtual void updateView() = 0;
};

using TilePtr = std::shared_ptr<ITile>;
using ScanwordCreator = std::function<std::shared_ptr<IScanwordItem>(const TileOptions&)>;
using ComingSoonCreator = std::function<TilePtr(const TileOptions&)>;

}  // namespace View::ScanwordList

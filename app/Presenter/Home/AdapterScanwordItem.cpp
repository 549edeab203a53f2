/*
 * Reads the fields of one catalogue row on request, keeping no copies, so a change to data shows
 * in the next call. The cover's address and the download test are worked out from the row each
 * time as well.
 */
#include "Presenter/Home/AdapterScanwordItem.h"

#include "const.h"
#include "engine/system/Confine.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

namespace Presenter::Home {

using engine::Value;

std::shared_ptr<AdapterScanwordItem> AdapterScanwordItem::create(Value row) {
    auto item = std::make_shared<AdapterScanwordItem>();
    item->data = std::move(row);
    return item;
}

int64_t AdapterScanwordItem::getId() const { return data.get("id").asInt(); }
std::string AdapterScanwordItem::getLabel() const { return data.get("name").asText(); }
std::string AdapterScanwordItem::getCover() const { return data.get("cover").asText(); }
std::string AdapterScanwordItem::getUrl() const { return Const::SERVER_PATH + "covers" + "/" + getCover(); }

std::optional<int64_t> AdapterScanwordItem::getPercent() const {
    const Value& p = data.get("percent");
    // Keeps a puzzle without a stored percent apart from one opened and still at 0.
    if (!p.isNumber()) return std::nullopt;
    return p.asInt();
}

Value AdapterScanwordItem::getMark() const { return data.get("mark"); }
int64_t AdapterScanwordItem::getCommentsCount() const { return data.get("comments_count").asInt(0); }
std::string AdapterScanwordItem::getPath() const { return data.get("path").asText(); }

bool AdapterScanwordItem::isDownload() const {
    // A path from the catalogue is confined to the documents folder first.
    auto folder = engine::system::confineFolder(engine::system::baseDirPath(engine::system::BaseDir::Documents),
                                                getPath());
    // A path that confineFolder refuses counts as not downloaded, and the disk is not asked.
    if (!folder) return false;
    std::string dir = *folder;
    // Folders "a/7" and "a/7/" both end up testing "a/7/data.json".
    if (dir.back() != '/') dir += '/';
    return engine::system::isFile(dir + "data.json");
}

int64_t AdapterScanwordItem::getSeries() const { return data.get("series_id").asInt(); }

}  // namespace Presenter::Home

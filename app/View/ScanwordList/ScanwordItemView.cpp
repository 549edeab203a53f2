/*
 * Draws one puzzle tile as a stack of display objects in a single group: shadow, cover, label
 * panel, progress badge and, on top, the delete button. Touches on the cover and the button go to
 * the listener given at creation, marked "tile" or "delete". The cover, the badge and the
 * downloaded state can change later without a rebuild; each setter replaces its own part and
 * restores what that would disturb, such as the gray filter or the button's place on top.
 */
#include "View/ScanwordList/ScanwordItemView.h"

#include "Assets/Atlas/Feed.h"
#include "Model/Font.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "func.h"
#include "engine/core/Runtime.h"
#include "engine/system/Confine.h"
#include "engine/system/Files.h"

namespace View::ScanwordList {

namespace display = engine::display;
using engine::system::BaseDir;

namespace {

// Taken off the cell's width and height, leaving space between neighbours: a cell of 105 draws a
// tile of 97.
constexpr double kGap = 8;

// A type of its own, because the runtime's service is looked up by type.
struct FeedSheet {
    display::SheetPtr sheet;
};

// One sheet object per runtime, shared by every tile.
const display::SheetPtr& feedSheet() {
    auto& s = engine::runtime().service<FeedSheet>();
    if (!s.sheet) s.sheet = Assets::Atlas::Feed().newImageSheet();
    return s.sheet;
}

// An unknown name gives frame 0 instead of an error.
int frame(const char* name) { return Assets::Atlas::Feed().getFrameIndex(name).value_or(0); }

// The frame's logical size.
std::pair<double, double> frameSize(const char* name) {
    const auto* f = feedSheet()->frame(frame(name));
    // A size of 1 x 1 for a missing frame keeps fitDown from dividing by zero.
    if (!f) return {1, 1};
    return {static_cast<double>(f->logicalWidth()), static_cast<double>(f->logicalHeight())};
}

// Scaled down (never up) to fit w x h.
std::pair<double, double> fitDown(std::pair<double, double> size, double w, double h) {
    // One factor for both sides keeps the proportions: 200 x 100 into 60 x 60 gives 0.3, so 60 x
    // 30.
    double k = std::min({1.0, w / size.first, h / size.second});
    return {size.first * k, size.second * k};
}

}  // namespace

std::shared_ptr<IScanwordItem> ScanwordItemView::create(const TileOptions& options) {
    auto t = std::make_shared<ScanwordItemView>();
    // Has to follow make_shared, as build takes weak pointers to the tile for its touch handlers.
    t->build(options);
    return t;
}

void ScanwordItemView::build(const TileOptions& o) {
    options_ = o;
    listener_ = o.listener;
    data_ = o.data;
    w_ = o.width - kGap;
    h_ = o.height - kGap;
    group_ = display::newGroup(o.parent);

    auto shadow = display::newRect(group_, o.x + 3, o.y + 3, w_, h_);
    shadow->anchorX = shadow->anchorY = 0;
    shadow->setFillColor(0, 0, 0, 0.5);
    shadow_ = shadow;

    tile_ = display::newRect(group_, o.x, o.y, w_, h_);
    tile_->anchorX = tile_->anchorY = 0;
    tile_->name = "scanwordTile";
    // The tile owns the group and the group holds this handler, so a strong pointer would keep the
    // tile alive forever.
    std::weak_ptr<ITile> weak = weak_from_this();
    tile_->addTouchListener([weak](const display::TouchEvent& e) {
        auto self = std::static_pointer_cast<ScanwordItemView>(weak.lock());
        if (!self) return true;
        if (self->listener_) self->listener_(TileTouch{"tile", e, self.get()});
        return true;
    });
    // tile_ must exist by now, since both calls change its fill or effect.
    setCover(std::nullopt);
    isDownload(data_ && data_->isDownload());

    // Anchored at its bottom edge: for a height of 100 the panel spans 65 to 90, and the label's y
    // of 77.5 is its middle.
    auto panel = display::newRect(group_, o.x, o.y + h_ * 0.9, 0.85 * w_, h_ / 4);
    panel->anchorX = 0;
    panel->anchorY = 1;
    panel->setFillColor(1, 1, 1, 0.8);
    panel_ = panel;
    display::TextOptions to;
    to.text = data_ ? data_->getLabel() : "";
    to.font = std::string(Font::REGULAR);
    to.fontSize = 12;
    label_ = display::newText(group_, to);
    label_->anchorX = 0;
    label_->x = o.x + 3;
    label_->y = o.y + h_ * 0.9 - h_ / 8;
    label_->setFillColor(0, 0, 0);
    func::truncateText(*label_, 0.85 * w_);  // the panel's width

    drawBadge(data_ ? data_->getPercent() : std::nullopt);

    auto del = display::newImageFromSheet(group_, feedSheet(), frame("button-delete"), 30, 30);
    del->anchorX = 1;
    del->anchorY = 0;
    del->x = o.x + w_;
    del->y = o.y;
    // Hidden through alpha, so delete mode can switch the button without creating it again.
    del->alpha = 0;
    del->name = "deleteButton";
    del->addTouchListener([weak](const display::TouchEvent& e) {
        auto self = std::static_pointer_cast<ScanwordItemView>(weak.lock());
        if (!self) return true;
        if (self->listener_) self->listener_(TileTouch{"delete", e, self.get()});
        return true;
    });
    deleteButton_ = del;
}

// Removes the old badge first, so repeated calls do not pile up. No percent counts as 0 and shows
// the "new" badge; exactly 100 shows the completed one; other positive values show the "began"
// ribbon with the number on it.
void ScanwordItemView::drawBadge(std::optional<int64_t> percent) {
    if (percentView_) percentView_->removeSelf();
    if (percentText_) percentText_->removeSelf();
    percentView_.reset();
    percentText_.reset();
    const int64_t p = percent.value_or(0);
    const double x = options_.x, y = options_.y;
    if (p == 100) {
        auto [bw, bh] = fitDown(frameSize("favorite-completed"), 0.6 * w_, 0.6 * h_);
        auto b = display::newImageFromSheet(group_, feedSheet(), frame("favorite-completed"), bw, bh);
        b->anchorY = 0;
        b->x = x + w_ / 2;
        b->y = y;
        b->name = "favorite-completed";
        percentView_ = b;
    } else {
        const char* name = p > 0 ? "favorite-began" : "favorite-new";
        auto [bw, bh] = fitDown(frameSize(name), 0.4 * w_, h_);
        auto b = display::newImageFromSheet(group_, feedSheet(), frame(name), bw, bh);
        b->anchorX = 1;
        b->anchorY = 0;
        // The right edge sits a tenth of the width in from the tile's edge: 90 for a width of 100.
        b->x = x + w_ - 0.1 * w_;
        b->y = y;
        b->name = name;
        percentView_ = b;
        if (p > 0) {
            display::TextOptions to;
            to.text = std::to_string(p) + "%";
            to.font = std::string(Font::BOLD);
            to.fontSize = 10;
            percentText_ = display::newText(group_, to);
            percentText_->setFillColor(1, 1, 1);
            percentText_->rotation = 270;
            // The badge is anchored at its right edge, so half its width to the left is its
            // centre.
            percentText_->x = b->x - bw / 2;
            percentText_->y = y + bh * 0.25;  // on the ribbon, above its notch
        }
    }
    // The delete button stays above the badge.
    if (deleteButton_) deleteButton_->toFront();
}

std::optional<int64_t> ScanwordItemView::getSeries() const {
    if (!data_) return std::nullopt;
    return data_->getSeries();
}

// Removing the group takes all the tile's display objects with it.
void ScanwordItemView::destroy() {
    if (group_) group_->removeSelf();
}

// Falls back to the default cover when there is no name, the path leaves the caches folder, or the
// file is absent or does not decode. coverFile_ is emptied first and set only on success, so an
// empty value means the default is shown. requestCover relies on the removal of a bad file to know
// that it must download again.
void ScanwordItemView::setCover(const std::optional<std::string>& fileName) {
    const bool downloaded = isDownload_;
    coverFile_.clear();
    if (fileName) {
        const std::string base = engine::system::baseDirPath(BaseDir::Caches);
        auto path = engine::system::confine(base, *fileName);
        if (path && engine::system::isFile(*path)) {
            if (display::imageExists(*fileName, BaseDir::Caches)) {
                tile_->fill = display::imagePaint(*fileName, BaseDir::Caches);
                // Shown for the frames before the cover's pixels are made.
                tile_->fill.placeholder =
                    std::make_shared<const display::Paint>(display::sheetPaint(feedSheet(), frame("cover-default")));
                coverFile_ = *fileName;
            } else {
                // A cover that does not decode would never show: forget it, so
                // the next page asks for it again.
                engine::system::removeFile(*path);
            }
        }
    }
    if (coverFile_.empty()) tile_->fill = display::sheetPaint(feedSheet(), frame("cover-default"));
    // Applies the gray filter again to match the state from before the fill changed.
    isDownload(downloaded);
}

// Colour means downloaded, gray means not yet.
void ScanwordItemView::isDownload(bool flag) {
    isDownload_ = flag;
    if (flag)
        tile_->effect.reset();
    else
        tile_->effect = display::Effect{"filter.grayscale", {}};
}

void ScanwordItemView::showDeleteButton() {
    if (deleteButton_) deleteButton_->alpha = 1;
}

void ScanwordItemView::hideDeleteButton() {
    if (deleteButton_) deleteButton_->alpha = 0;
}

// Reads the progress from storage, as the record held by the tile may be older. A percent that is
// not a number gives the "new" badge. Only the badge is redrawn.
void ScanwordItemView::updateView() {
    if (!data_) return;
    engine::Value row = ScanwordStorage::getScanwordDataById(data_->getId());
    const engine::Value& p = row.get("percent");
    drawBadge(p.isNumber() ? std::optional<int64_t>(p.asInt()) : std::nullopt);
}

}  // namespace View::ScanwordList

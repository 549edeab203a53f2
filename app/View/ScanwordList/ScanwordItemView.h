#pragma once
// One puzzle tile of the feed: the cover (grey while the issue is not on the
// device), the progress badge, the name on a panel and a delete button that
// shows only in delete mode.
#include "View/ScanwordList/ITile.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"

namespace View::ScanwordList {

class ScanwordItemView : public IScanwordItem {
public:
    static std::shared_ptr<IScanwordItem> create(const TileOptions& options);

    std::string getType() const override { return "scanword"; }
    std::optional<int64_t> getSeries() const override;
    void destroy() override;
    engine::display::GroupPtr group() const override { return group_; }
    void setCover(const std::optional<std::string>& fileName) override;
    void showDeleteButton() override;
    void hideDeleteButton() override;
    bool isDownload() const override { return isDownload_; }
    void isDownload(bool flag) override;
    void updateView() override;

    // For tests and screenshots.
    const Presenter::Home::ScanwordItemPtr& data() const { return data_; }
    const std::shared_ptr<engine::display::RectObject>& tile() const { return tile_; }
    const engine::display::Ptr& badge() const { return percentView_; }
    const std::shared_ptr<engine::display::TextObject>& percentText() const { return percentText_; }
    const std::shared_ptr<engine::display::TextObject>& label() const { return label_; }
    const engine::display::Ptr& panel() const { return panel_; }
    const engine::display::Ptr& deleteButton() const { return deleteButton_; }
    // The cover file shown, "" for the default cover.
    const std::string& coverFile() const { return coverFile_; }

private:
    void build(const TileOptions& o);
    void drawBadge(std::optional<int64_t> percent);

    TileListener listener_;
    Presenter::Home::ScanwordItemPtr data_;
    TileOptions options_;
    double w_ = 0, h_ = 0;
    engine::display::GroupPtr group_;
    std::shared_ptr<engine::display::RectObject> tile_;
    engine::display::Ptr shadow_, panel_, percentView_, deleteButton_;
    std::shared_ptr<engine::display::TextObject> label_, percentText_;
    std::string coverFile_;
    bool isDownload_ = false;
};

}  // namespace View::ScanwordList

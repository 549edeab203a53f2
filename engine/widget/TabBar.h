#pragma once
// The ready-made tab bar: a background image, a row of tab buttons (icon for
// the resting and the selected look, label), and a selection frame drawn from a
// left, a stretched middle and a right image around the selected tab. A touch
// on a tab selects it and runs its onPress.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "engine/widget/Common.h"

namespace engine::widget {

class TabBar;

struct TabBarEvent {
    std::string name = "tabBarEvent";
    std::string phase = "press";
    display::DisplayObject* target = nullptr;  // the tab's button
    std::string id;
    int index = 0;  // from 1
    TabBar* tabBar = nullptr;
};
using TabListener = std::function<void(const TabBarEvent&)>;

struct TabButtonOptions {
    std::string id;
    std::string label;
    std::string defaultFile, overFile;  // icons; the over one shows while selected
    double width = 0, height = 0;       // 0: the tab's share of the bar
    std::string font = display::kSystemFont;
    double size = 12;
    StateColors labelColor{{0.46, 0.46, 0.46, 1}, {0, 0, 0, 1}};
    double labelXOffset = 0, labelYOffset = 0;
    bool selected = false;
    TabListener onPress;
};

struct TabBarOptions {
    std::string id;
    Placement at;
    double width = 320, height = 52;
    display::BaseDir baseDir = display::BaseDir::Resource;
    std::string backgroundFile;  // none: a light grey strip
    std::string tabSelectedLeftFile, tabSelectedMiddleFile, tabSelectedRightFile;
    double tabSelectedFrameWidth = 0, tabSelectedFrameHeight = 0;
    std::vector<TabButtonOptions> buttons;
};

class TabBar : public display::Group {
public:
    explicit TabBar(const TabBarOptions& o);

    // Selects tab index (from 1); with invokeListener its onPress runs too.
    void setSelected(int index, bool invokeListener = false);
    int getSelected() const { return selected_; }
    int numTabs() const { return static_cast<int>(tabs_.size()); }
    display::Group* tab(int index) const;

    double width() const override { return opts_.width; }
    double height() const override { return opts_.height; }
    display::Rect localBounds() const override {
        return {-opts_.width / 2, -opts_.height / 2, opts_.width / 2, opts_.height / 2};
    }

private:
    friend std::shared_ptr<TabBar> newTabBar(const GroupPtr&, const TabBarOptions&);
    void build();
    void showSelection();

    struct Tab {
        GroupPtr group;
        display::Ptr iconDefault, iconOver;
        std::shared_ptr<display::TextObject> label;
        double cx = 0, w = 0;
    };
    TabBarOptions opts_;
    std::vector<Tab> tabs_;
    GroupPtr frame_;
    display::Ptr frameLeft_, frameMiddle_, frameRight_;
    int selected_ = 0;
};

std::shared_ptr<TabBar> newTabBar(const GroupPtr& parent, const TabBarOptions& options);

}  // namespace engine::widget

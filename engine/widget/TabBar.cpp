/*
 * Lays a row of tabs over a background and keeps one number, selected_, that the looks follow. The
 * factory constructs the bar, then build() adds the children back to front and ends in
 * showSelection(), which turns selected_ into icon visibility, label colours and the frame's
 * place. Touches and calls from code meet in setSelected(), which updates the looks before it runs
 * a tab's onPress. Tabs count from 1; 0 means none is selected.
 */
#include "engine/widget/TabBar.h"

namespace engine::widget {

using namespace engine::display;

TabBar::TabBar(const TabBarOptions& o) : opts_(o) { id = o.id; }

void TabBar::build() {
    auto self = std::static_pointer_cast<Group>(shared_from_this());
    const double W = opts_.width, H = opts_.height;
    if (!opts_.backgroundFile.empty()) {
        newImageRect(self, opts_.backgroundFile, opts_.baseDir, W, H);
    } else {
        auto bg = newRect(self, 0, 0, W, H);
        bg->setFillColor(0.93, 0.93, 0.93);
    }
    // The selection frame lies between the background and the tabs.
    frame_ = newGroup(self);
    double fw = opts_.tabSelectedFrameWidth, fh = opts_.tabSelectedFrameHeight > 0 ? opts_.tabSelectedFrameHeight : H;
    // The middle file alone decides between the image frame and the plain strip. The middle piece
    // starts 1 wide because showSelection() stretches it to the selected tab.
    if (!opts_.tabSelectedMiddleFile.empty()) {
        frameLeft_ = newImageRect(frame_, opts_.tabSelectedLeftFile, opts_.baseDir, fw, fh);
        frameMiddle_ = newImageRect(frame_, opts_.tabSelectedMiddleFile, opts_.baseDir, 1, fh);
        frameRight_ = newImageRect(frame_, opts_.tabSelectedRightFile, opts_.baseDir, fw, fh);
    } else {
        auto m = newRect(frame_, 0, 0, 1, fh);
        m->setFillColor(1, 1, 1, 0.6);
        frameMiddle_ = m;
    }
    const int n = static_cast<int>(opts_.buttons.size());
    for (int i = 0; i < n; ++i) {
        const auto& b = opts_.buttons[i];
        Tab t;
        double slot = W / n;
        // Centres are measured from the bar's own centre: a width of 320 with 4 tabs gives slots
        // of 80 and centres at -120, -40, 40 and 120. A button's own width changes t.w, not its
        // centre.
        t.cx = -W / 2 + slot * (i + 0.5);
        t.w = b.width > 0 ? b.width : slot;
        double h = b.height > 0 ? b.height : H;
        t.group = newGroup(self);
        t.group->x = t.cx;
        t.group->id = b.id;
        // The tab's touch area, even where its icon is see-through.
        auto hit = newRect(t.group, 0, 0, t.w, h);
        hit->isVisible = false;
        hit->isHitTestable = true;
        if (!b.defaultFile.empty()) {
            t.iconDefault = newImageRect(t.group, b.defaultFile, opts_.baseDir, t.w, h);
            t.iconOver = newImageRect(t.group, b.overFile.empty() ? b.defaultFile : b.overFile, opts_.baseDir, t.w, h);
        }
        TextOptions to;
        to.text = b.label;
        to.font = b.font;
        to.fontSize = b.size;
        t.label = newText(t.group, to);
        t.label->x = b.labelXOffset;
        t.label->y = b.labelYOffset;
        const int index = i + 1;
        t.group->addTouchListener([this, index](const TouchEvent& e) {
            if (e.phase == "began") {
                // Holds the bar alive until setSelected() returns, since onPress may drop the last
                // other reference to it.
                auto keep = shared_from_this();
                setSelected(index, true);
            }
            return true;
        });
        // The first button marked selected wins; later marks are ignored.
        if (b.selected && selected_ == 0) selected_ = index;
        tabs_.push_back(std::move(t));
    }
    showSelection();
}

Group* TabBar::tab(int index) const {
    if (index < 1 || index > numTabs()) return nullptr;
    return tabs_[index - 1].group.get();
}

void TabBar::showSelection() {
    for (int i = 0; i < numTabs(); ++i) {
        auto& t = tabs_[i];
        bool sel = i + 1 == selected_;
        if (t.iconDefault) {
            t.iconDefault->isVisible = !sel;
            t.iconOver->isVisible = sel;
        }
        const auto& c = opts_.buttons[i].labelColor;
        t.label->setFillColor(sel ? c.over : c.normal);
    }
    frame_->isVisible = selected_ > 0;
    if (selected_ == 0) return;
    const Tab& t = tabs_[selected_ - 1];
    double fw = frameLeft_ ? frameLeft_->width() : 0;
    double left = t.cx - t.w / 2, right = t.cx + t.w / 2;
    if (frameLeft_) frameLeft_->x = left + fw / 2;
    if (frameRight_) frameRight_->x = right - fw / 2;
    // End pieces of 10 on a tab of 80 leave 60 for the middle. On a tab narrower than both ends
    // the width stops at 0.
    frameMiddle_->setWidth(std::max(0.0, t.w - 2 * fw));
    frameMiddle_->x = t.cx;
}

void TabBar::setSelected(int index, bool invokeListener) {
    if (index < 1 || index > numTabs()) return;
    selected_ = index;
    showSelection();
    if (!invokeListener) return;
    const auto& b = opts_.buttons[index - 1];
    if (!b.onPress) return;
    TabBarEvent e;
    e.target = tabs_[index - 1].group.get();
    e.id = b.id;
    e.index = index;
    e.tabBar = this;
    b.onPress(e);
}

std::shared_ptr<TabBar> newTabBar(const GroupPtr& parent, const TabBarOptions& options) {
    auto t = std::make_shared<TabBar>(options);
    // build() calls shared_from_this(), which needs an owning shared_ptr, so the constructor
    // cannot do this work.
    t->build();
    return placeAt(parent, t, options.at, options.width, options.height);
}

}  // namespace engine::widget

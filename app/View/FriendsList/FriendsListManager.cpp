/*
 * Builds the scrolling friends list, fills it with rows and later finds a row by friend id to set
 * its picture. Rows go into one group inside the scroll view, and a map keeps them by the id's
 * text.
 */
#include "View/FriendsList/FriendsListManager.h"

#include <algorithm>

#include "Model/FriendsList/FriendConfig.h"
#include "engine/data/ValueText.h"
#include "engine/display/Screen.h"

namespace display = engine::display;
namespace widget = engine::widget;

std::shared_ptr<FriendsListManager> FriendsListManager::create(const Options& o) {
    const auto& m = display::screen();
    auto list = std::make_shared<FriendsListManager>();
    widget::ScrollViewOptions so;
    so.id = "friendsList:scroll";
    so.at.left = m.screenOriginX();
    so.at.top = m.screenOriginY() + o.margin_top;
    so.width = m.contentWidth;
    so.height = std::max(0.0, m.contentHeight - o.margin_top);
    so.horizontalScrollDisabled = true;
    so.hideBackground = true;
    list->scroll = widget::newScrollView(o.parent, so);
    list->group = display::newGroup();
    list->scroll->insert(list->group);
    return list;
}

// Existing rows stay and numbering restarts at the top, so call clean before filling the list
// again.
void FriendsListManager::update(const engine::Value& records, Friend::Listener listener) {
    const double h = FriendConfig::height, mb = FriendConfig::margin_bottom, w = FriendConfig::width();
    const double cx = display::screen().contentCenterX();
    size_t n = 0;
    for (const auto& r : records.asArray()) {
        ++n;
        Friend::Options fo;
        fo.parent = group;
        fo.x = cx;
        // Rows are placed by their centre: with h = 60 and mb = 10 the centres are 40, 110, 180.
        fo.y = double(n - 1) * (h + mb) + h / 2 + mb;
        fo.width = w;
        fo.height = h;
        fo.data = r;
        fo.listener = listener;
        // If an id repeats, the map keeps the later row, though both are drawn.
        friends[engine::data::scalarText(r.get("id"))] = Friend::create(fo);
    }
    scroll->setScrollHeight(double(n) * (h + mb) + mb);
}

bool FriendsListManager::updateAvatar(const engine::Value& id, const std::string& file) {
    auto it = friends.find(engine::data::scalarText(id));
    if (it == friends.end()) return false;
    return Friend::setAvatar(it->second, file, engine::system::BaseDir::Temporary);
}

void FriendsListManager::clean() {
    // Goes backwards because removing a child shifts the numbers of those after it.
    for (int i = group->numChildren(); i >= 1; --i) group->child(i)->removeSelf();
    friends.clear();
}

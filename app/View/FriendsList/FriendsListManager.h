#pragma once
// The friends list: a vertical scroll view of rows, one per friend, keyed by
// the friend's id so pictures can find their row.
#include <map>
#include <memory>
#include <string>

#include "View/FriendsList/Views/Friend.h"
#include "engine/widget/ScrollView.h"

class FriendsListManager {
public:
    struct Options {
        engine::display::GroupPtr parent;
        double margin_top = 0;
    };
    static std::shared_ptr<FriendsListManager> create(const Options& options);

    // Lays one row per record from the top and sets the scroll height.
    void update(const engine::Value& records, Friend::Listener listener);
    // The row of that id shows the picture; a removed or unknown row is left alone.
    bool updateAvatar(const engine::Value& id, const std::string& file);
    // Removes every row, the last first, and forgets them.
    void clean();

    std::shared_ptr<engine::widget::ScrollView> scroll;
    engine::display::GroupPtr group;
    std::map<std::string, Friend::RowPtr> friends;
};

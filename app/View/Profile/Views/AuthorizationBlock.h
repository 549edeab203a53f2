#pragma once
// One sign-in row of the profile: the service's icon in a circle at the left
// (or the player's avatar once signed in, with the icon as a badge) and the
// "Войти" button. "Выйти" is built in the same place but never shown.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/system/Paths.h"
#include "engine/widget/Button.h"

namespace View::Profile::Views {

class AuthorizationBlock {
public:
    struct Press {
        std::string typeButton;   // "login" or "logout"
        std::string typeProfile;  // the row's kind
    };
    struct Options {
        engine::display::GroupPtr parent;
        double height = 46;
        std::map<std::string, std::string> icons;  // kind -> icon picture
        std::function<void(const Press&)> listener;
    };

    // The row centred on the screen at y; it shows "Войти" and the large icon.
    static std::shared_ptr<AuthorizationBlock> create(double y, const std::string& kind, const Options& options);

    // Only a non-empty name changes the row: the avatar shows, the large icon hides.
    void setAvatar(const std::string& file, engine::system::BaseDir base = engine::system::BaseDir::Temporary);
    void removeAvatar();
    // Only true counts as signed in.
    void setState(bool isLogin);

    const std::string& kind() const { return kind_; }
    engine::display::GroupPtr group;
    engine::display::Ptr row, avatarHolder, avatarHolderMediaIcon, socialMediaIcon, avatar;
    std::shared_ptr<engine::widget::Button> buttonLogOn, buttonLogOff;

private:
    std::string kind_;
    double avatarSize_ = 0, avatarX_ = 0;
};

}  // namespace View::Profile::Views

/*
 * Builds both looks of a sign-in row at once and switches between them by visibility. The two
 * buttons share one place and report to one listener with their type and the row's kind. setAvatar
 * puts a new picture disc under the frame and changes only the left side, while setState changes
 * the buttons and the left side together. create ends by setting the signed-out state.
 */
#include "View/Profile/Views/AuthorizationBlock.h"

#include "Model/Font.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"

namespace View::Profile::Views {

namespace display = engine::display;
namespace widget = engine::widget;

std::shared_ptr<AuthorizationBlock> AuthorizationBlock::create(double y, const std::string& kind,
                                                               const Options& o) {
    auto b = std::make_shared<AuthorizationBlock>();
    b->kind_ = kind;
    const auto& m = display::screen();
    const double w = m.contentWidth, h = o.height;
    b->group = display::newGroup(o.parent);
    b->row = display::newRect(b->group, m.contentCenterX(), y, w, h);
    b->row->setFillColor(1, 1, 1);

    // At the default height of 46 the circle is 32.2 across and centred at x 24.1, which leaves 8
    // to its left. Both numbers are kept because setAvatar places its disc by them later.
    const double d = 0.7 * h;
    b->avatarSize_ = d;
    b->avatarX_ = 8 + d / 2;
    // A kind without an icon gives an empty picture name; at() alone would throw.
    const auto icon = o.icons.count(kind) ? o.icons.at(kind) : std::string();
    b->socialMediaIcon = display::newImageRect(b->group, icon, display::BaseDir::Resource, d, d);
    b->socialMediaIcon->x = b->avatarX_;
    b->socialMediaIcon->y = y;
    b->avatarHolder = display::newImageRect(b->group, "Images/Profile/avatar_circle.png", display::BaseDir::Resource,
                                            d, d);
    b->avatarHolder->x = b->avatarX_;
    b->avatarHolder->y = y;
    b->avatarHolder->isVisible = false;
    const double badge = d * 2 / 3;
    b->avatarHolderMediaIcon = display::newImageRect(b->group, icon, display::BaseDir::Resource, badge, badge);
    b->avatarHolderMediaIcon->id = "auth:" + kind + ":badge";
    // The badge is 2d / 3 wide and its centre is d / 3 off, so its right and bottom edges reach 2d
    // / 3 from the circle's centre, past the circle's own edge at d / 2.
    b->avatarHolderMediaIcon->x = b->avatarX_ + d / 3;
    b->avatarHolderMediaIcon->y = y + d / 3;

    auto button = [&](const char* label, const char* type) {
        widget::ButtonOptions bo;
        bo.id = std::string("auth:") + kind + ":" + type;
        bo.shape = "roundedRect";
        bo.cornerRadius = 6;
        bo.width = 0.4 * w;
        bo.height = 0.7 * h;
        bo.at.x = 0.75 * w;
        bo.at.y = y;
        bo.label = label;
        bo.font = Font::BOLD;
        bo.fontSize = 16;
        bo.fillColor = {{0.16, 0.55, 0.62, 1}, {0.1, 0.4, 0.45, 1}};
        bo.labelColor = widget::StateColors::same({1, 1, 1, 1});
        // The handler runs long after create has returned, so it holds its own copies and no
        // reference to the options. A row without a listener still answers true to the release.
        auto listener = o.listener;
        std::string t = type;
        bo.onRelease = [listener, t, kind](const display::TouchEvent&) {
            if (listener) listener({t, kind});
            return true;
        };
        return widget::newButton(b->group, bo);
    };
    b->buttonLogOn = button("Войти", "login");
    b->buttonLogOff = button("Выйти", "logout");
    b->setState(false);
    return b;
}

void AuthorizationBlock::setAvatar(const std::string& file, engine::system::BaseDir base) {
    if (file.empty()) return;
    // The old disc has to leave the group before the pointer is replaced, or it would stay drawn
    // under the new one.
    if (avatar) avatar->removeSelf();
    // A disc filled with the picture, so square photos keep inside the frame.
    auto disc = display::newCircle(group, avatarX_, row->y, avatarSize_ * 0.43);
    display::Paint p;
    p.kind = display::Paint::Kind::Image;
    p.color = {1, 1, 1, 1};
    p.file = engine::system::pathForFile(file, base);
    disc->fill = p;
    avatar = disc;
    // The frame stays over the picture; the badge over both.
    group->insert(avatarHolder);
    group->insert(avatarHolderMediaIcon);
    avatarHolder->isVisible = true;
    avatar->isVisible = avatarHolder->isVisible;
    socialMediaIcon->isVisible = false;
}

// The frame, the badge and the large icon keep their visibility here; setState is what brings them
// back in line.
void AuthorizationBlock::removeAvatar() {
    if (avatar) avatar->removeSelf();
    avatar.reset();
}

// Signing out hides the avatar but keeps it, so a later true shows the same picture without
// another setAvatar.
void AuthorizationBlock::setState(bool isLogin) {
    buttonLogOff->isVisible = false;
    buttonLogOn->isVisible = !isLogin;
    avatarHolder->isVisible = isLogin;
    avatarHolderMediaIcon->isVisible = isLogin;
    socialMediaIcon->isVisible = !isLogin;
    if (avatar) avatar->isVisible = isLogin;
}

}  // namespace View::Profile::Views

// A sign-in row: "Войти" reports its kind, the signed-in state swaps the large
// icon for the avatar circle and badge, and "Выйти" never shows.
#include <gtest/gtest.h>

#include <filesystem>

#include "View/Profile/Views/AuthorizationBlock.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

namespace display = engine::display;
using View::Profile::Views::AuthorizationBlock;

// Takes one row through signed out, signed in and back, then through setting and removing an
// avatar. The second row is there for the screenshot, showing the signed-in look beside the
// signed-out one.
TEST(AuthorizationBlock, StatesAvatarAndLoginReport) {
    engine::testing::Harness h;
    std::vector<AuthorizationBlock::Press> presses;
    AuthorizationBlock::Options o;
    o.height = 46;
    o.icons = {{"gpgs", "Images/Profile/icon_gpgs.png"}, {"email", "Images/Profile/icon_email.png"}};
    o.listener = [&](const AuthorizationBlock::Press& p) { presses.push_back(p); };
    auto row = AuthorizationBlock::create(200, "gpgs", o);
    auto signedIn = AuthorizationBlock::create(260, "email", o);
    signedIn->setAvatar("Images/cover-default.png", engine::system::BaseDir::Resource);
    signedIn->setState(true);
    h.advance(50);
    const auto shots = std::filesystem::path(engine::system::baseDirPath(engine::system::BaseDir::Resource))
                           .parent_path() / "screenshots" / "profile";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(h.screenshot((shots / "sign-in-rows.png").string()));
    // No setState() call has been made on this row, so these checks fix the starting state as
    // signed out.
    EXPECT_TRUE(row->buttonLogOn->isVisible);
    EXPECT_FALSE(row->buttonLogOff->isVisible);
    EXPECT_TRUE(row->socialMediaIcon->isVisible);
    EXPECT_FALSE(row->avatarHolder->isVisible);
    // The circle is 0.7 of the row's height: 32.2 for a row of 46.
    EXPECT_NEAR(row->avatarHolder->width(), 0.7 * 46, 1e-9);

    // Both rows report to the same listener, so the count and the "gpgs" kind together show which
    // row was pressed; the signed-in row has its button hidden.
    ASSERT_TRUE(h.tapText("Войти"));
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].typeButton, "login");
    EXPECT_EQ(presses[0].typeProfile, "gpgs");

    row->setState(true);
    EXPECT_FALSE(row->buttonLogOn->isVisible || row->buttonLogOff->isVisible || row->socialMediaIcon->isVisible);
    EXPECT_TRUE(row->avatarHolder->isVisible && row->avatarHolderMediaIcon->isVisible);
    // Signing out must undo the swap fully: the large icon and "Войти" return, and the badge on
    // the circle goes.
    row->setState(false);
    EXPECT_TRUE(row->buttonLogOn->isVisible && row->socialMediaIcon->isVisible);
    EXPECT_FALSE(row->buttonLogOff->isVisible || row->avatarHolderMediaIcon->isVisible);

    row->setAvatar("");  // an empty name leaves the row as it was
    EXPECT_FALSE(row->avatar);
    EXPECT_TRUE(row->socialMediaIcon->isVisible);
    // The row is in its signed-out state here, so setting a picture is enough by itself to show
    // the circle and hide the large icon.
    row->setAvatar("Images/cover-default.png", engine::system::BaseDir::Resource);
    ASSERT_TRUE(row->avatar);
    EXPECT_TRUE(row->avatarHolder->isVisible);
    EXPECT_FALSE(row->socialMediaIcon->isVisible);
    // Removing the picture also empties the avatar field, so that field tells whether the row
    // holds one.
    row->removeAvatar();
    EXPECT_FALSE(row->avatar);
}

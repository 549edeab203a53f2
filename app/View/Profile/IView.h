/*
 * Declares the calls a profile presenter makes on its screen, and the small records they carry.
 * Every operation returns nothing, so data flows one way, from presenter to screen.
 */
#pragma once
// What the profile presenter needs of its screen.
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/system/Paths.h"

namespace View::Profile {

// One record serves all the types; fields that a type does not use keep their zero or empty
// defaults.
struct AchievementEntry {
    std::string type;  // "bestTime", "worldRecord", "countCompelete", "countBegan"
    int64_t time = 0;  // bestTime: solving time in seconds
    std::string name, path, cover;
    int64_t count = 0;
};

// When hasState is false, isLogin carries no meaning and stays at its default.
struct SignInRowState {
    std::string typeButton;
    bool hasState = false;  // "vk" and "fb" carry none
    bool isLogin = false;
};

struct WorldRecord {
    // Starts as true, so a result nobody filled in reads as a failure and not as a record of 0.
    bool isError = true;
    double time = 0;
};

class IView {
public:
    // Virtual, so deleting a screen through this interface also runs its own destructor.
    virtual ~IView() = default;
    virtual void setLastTimeSync(int64_t seconds) = 0;
    virtual void showAchievements(const std::vector<AchievementEntry>& list) = 0;
    virtual void setTimeWorldRecordAchivment(const WorldRecord& result) = 0;
    virtual void showButtonsAuthorization(const std::vector<SignInRowState>& rows) = 0;
    virtual void setAvatarGpgs(const std::string& file, engine::system::BaseDir base) = 0;
    virtual void setAvatarVk(const std::string& file, engine::system::BaseDir base) = 0;
    virtual void setAvatarFb(const std::string& file, engine::system::BaseDir base) = 0;
    virtual void showMessageSyncError() = 0;
    virtual void showMessageErrorLoginEmail() = 0;
    virtual void showMessageGpgsNeedForSync() = 0;
    virtual void setSyncMessage(const std::string& text) = 0;
    virtual void refreshActionBar() = 0;
    virtual void setCover(const std::string& file, engine::system::BaseDir base) = 0;
    virtual void showOverlay(const std::string& scene, const engine::Value& options) = 0;
};

}  // namespace View::Profile

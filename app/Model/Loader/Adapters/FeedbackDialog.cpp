/*
 * Builds the store addresses for the rating dialog from settings or built-in bases and registers
 * them by platform name.
 */
#include "Model/Loader/Adapters/FeedbackDialog.h"

#include "Libs/FeedbackDialog.h"
#include "const.h"
#include "engine/system/Device.h"

namespace Model::Loader::Adapters::FeedbackDialog {
namespace {

// A setting that is missing, not text or empty gives the fallback.
std::string settingOr(std::string_view name, const std::string& fallback) {
    engine::Value v = Const::setting(name);
    return v.isText() && !v.asText().empty() ? v.asText() : fallback;
}

}  // namespace

void init(const LoadManager::OnEnd&, const engine::Value&) {
    std::string play = settingOr("GOOGLE_PLAY_DETAILS_URL", "https://play.google.com/store/apps/details");
    // This base must end in a slash, since "us/app/" is appended directly; the Play base gets
    // "?id=" and so must carry no query of its own.
    std::string store = settingOr("APP_STORE_URL", "https://apps.apple.com/");
    ::FeedbackDialog::init({
        {"android", play + "?id=" + engine::system::device().packageId},
        {"ios", store + "us/app/" + Const::IOS_APP_ID},
    });
    tryEndLoadModule();
}

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::FeedbackDialog

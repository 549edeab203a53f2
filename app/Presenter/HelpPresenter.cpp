/*
 * Turns a tap on a network button into a request for help with one clue. create stores the clue
 * from the scene's parameters, show has the view draw it as a picture or a text, and
 * onTapSocialButton builds the message from the same stored clue. create therefore has to run
 * before the others. The view is held weakly, so its owner decides how long it lives.
 */
#include "Presenter/HelpPresenter.h"

#include "Libs/ShareContent.h"
#include "Libs/Social/Vkontakte.h"
#include "PostSocial/CreatorMessage.h"
#include "engine/core/Runtime.h"
#include "engine/data/Url.h"
#include "engine/native/Native.h"
#include "engine/sdk/Social.h"
#include "func.h"

namespace HelpPresenter {
namespace {

namespace CM = PostSocial::CreatorMessage;

struct State {
    // For a picture clue, question holds the name of an image file in the documents folder instead
    // of a text.
    std::weak_ptr<View::Help::IView> view;
    std::string question, word;
    bool isImage = false;
};
State& state() { return engine::runtime().service<State>(); }

// A picture clue asks without a text; its request names no clue.
std::string clueText() { return state().isImage ? "" : state().question; }

std::string request(const std::string& network) {
    return CM::getMessage(network, clueText(), state().word).first.asText();
}

}  // namespace

void create(const std::shared_ptr<View::Help::IView>& view, const engine::scene::SceneEvent& event) {
    State& s = state();
    s.view = view;
    const engine::Value& p = event.params;
    s.question = p.get("question").asText();
    s.word = p.get("questionWord").asText();
    s.isImage = p.get("isImage").truthy();
    if (view) view->createUI(p);
}

void show(const engine::scene::SceneEvent& event) {
    // Both phases pass, so the view is asked for the question place twice in one showing.
    if (event.phase != "will" && event.phase != "did") return;
    auto view = state().view.lock();
    if (!view) return;
    if (state().isImage)
        view->createQuestionPlaceAsImage(state().question);
    else
        view->createQuestionPlaceAsText(state().question, state().word);
}

std::string getMessageUrl() { return request(""); }

const std::vector<SocialButtonsList::Button>& getSocialButtonList() { return SocialButtonsList::BUTTONS_LIST(); }

bool onTapSocialButton(const engine::display::TouchEvent& event, const std::string& id) {
    if (event.phase != "ended") return true;
    const auto& ids = SocialButtonsList::ID_BUTTONS;
    // When WhatsApp is not installed the tap does nothing further, but still counts as handled.
    if (id == ids.ID_WHATS_APP) {
        if (func::existsApp("com.whatsapp", "whatsapp"))
            engine::native::openURL("whatsapp://send?text=" + engine::data::urlEscape(request("whatsapp")));
    } else if (id == ids.ID_VK) {
        Social::Vkontakte::post(request("vk"));
    } else if (id == ids.ID_TWITER) {
        engine::sdk::twitter().tweet(request("twiter"), "");
    } else if (id == ids.ID_MORE) {
        ShareContent::Options o;
        // The picture itself goes along as the clue, with a fixed text, since the message from
        // getMessageUrl could not name it.
        if (state().isImage) {
            o.message = "Подскажите, что изображено на картинке?";
            o.image = {{state().question, engine::system::BaseDir::Documents}};
        } else {
            o.message = getMessageUrl();
        }
        ShareContent::share(o);
    }
    return true;
}

}  // namespace HelpPresenter

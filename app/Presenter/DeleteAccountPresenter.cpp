/*
 * Guards the deletion of an account behind two steps, a ticked consent box and a confirming alert,
 * and then sends a single request. onDeleteReply decides the outcome: only a 2xx status with state
 * "ok" leads to wipe, and anything else is shown as a failure with the local data left alone. The
 * view, the consent and the pending mark live in a State held by the runtime, so a reply can still
 * find them after the touch handlers have returned.
 */
#include "Presenter/DeleteAccountPresenter.h"

#include <exception>
#include <iostream>

#include "Libs/FileSystem.h"
#include "Model/Settings/ConfigManager.h"
#include "SQLiteHelper.h"
#include "apiServer.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/data/Json.h"
#include "engine/system/Paths.h"
#include "func.h"

namespace DeleteAccountPresenter {

using engine::Value;
namespace native = engine::native;

namespace {

struct State {
    // Shared ownership keeps the view alive for a reply that comes late.
    std::shared_ptr<IView> view;
    bool consent = false;
    bool pending = false;
};

State& state() { return engine::runtime().service<State>(); }

// Catches whatever the step throws and logs it under its name, so one failure does not keep the
// later steps of wipe from running.
template <class F>
void step(const char* name, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        std::cerr << "DeleteAccount: wipe step '" << name << "' failed: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "DeleteAccount: wipe step '" << name << "' failed\n";
    }
}

void sendDelete() {
    State& s = state();
    if (s.pending) return;
    // Set before sending and cleared first thing in onDeleteReply; in between, another
    // confirmation returns above.
    s.pending = true;
    // The server knows the player by its id; the stored record calls it `id`.
    const Value& u = user();
    Value account = Value::object({{"hash", u.get("hash")}, {"user_id", u.get("id")}});
    apiServer::deleteUserAccount(account, onDeleteReply);
}

}  // namespace

void init(std::shared_ptr<IView> view, const engine::scene::SceneEvent&) {
    State& s = state();
    s.view = std::move(view);
    // Consent has to be given anew each time the overlay opens. The pending mark is deliberately
    // not reset, since an earlier request may still be unanswered.
    s.consent = false;
}

bool onBackTouch(const engine::display::TouchEvent& event) {
    if (event.phase == "ended")
        if (auto v = state().view) v->close("slideRight", 300);
    return true;
}

void onCheckboxTouch(bool hasTarget, bool isOn) {
    if (hasTarget) state().consent = isOn;
}

bool onDeleteRequestTouch(const engine::display::TouchEvent& event) {
    // Gets every phase of the touch, so it has to come before the early return for phases other
    // than "ended".
    func::scaleButton(event);
    if (event.phase != "ended") return true;
    if (!state().consent) {
        native::showAlert("Ошибка!", "Требуется согласие с условиями удаления аккаунта", {"Ок"});
        return true;
    }
    native::showAlert("Удаление аккаунта", "Вы действительно хотите удалить аккаунт и все связанные данные?",
                      {"Да", "Нет"}, [](const native::AlertEvent& e) {
                          // Index 1 is the first button, "Да"; "Нет" and a dismissed alert send
                          // nothing.
                          if (e.action == "clicked" && e.index == 1) sendDelete();
                      });
    return true;
}

void onDeleteRequestOK(const native::AlertEvent& event) {
    if (event.index == 1)
        if (auto v = state().view) v->goBack();
}

void onDeleteReply(const engine::net::NetworkEvent& event) {
    State& s = state();
    // Cleared on every outcome, so the player can try again after a failure.
    s.pending = false;
    auto view = s.view;
    if (event.isError) {
        if (view) view->showDeleteMessageFail("wifi");
        return;
    }
    // A body that is not a JSON object becomes an empty one, which has no state and so ends as a
    // failure with an empty reason.
    Value reply = engine::data::decode(event.response).value_or(Value::object());
    if (!reply.isObject()) reply = Value::object();
    // Only a real success wipes: an error page may well carry a copied body.
    const bool ok2xx = event.status >= 200 && event.status < 300;
    if (ok2xx && reply.get("state").isText() && reply.get("state").asText() == "ok") {
        // Read before the wipe, which clears the Apple id; asked afterwards, the answer would be
        // lost.
        const bool hadApple = !ConfigManager::getAppleId().empty();
        wipe();
        if (view) view->showDeleteMessageOk(hadApple);
        return;
    }
    const Value& message = reply.get("message");
    if (view) view->showDeleteMessageFail(message.isText() ? message.asText() : "");
}

// The order matters for the first three steps: the player is emptied and the config reset before
// save writes the result.
void wipe() {
    step("user", [] {
        user() = Value::object();
        ConfigManager::setUser(user());
    });
    step("config", [] { ConfigManager::resetConfig(); });
    step("save", [] { ConfigManager::save(); });
    step("files", [] {
        Libs::FileSystem::deleteAll(engine::system::baseDirPath(engine::system::BaseDir::Documents),
                                    std::string(Const::SCANWORD_SAVE_NAME_V2));
    });
    // words_ids goes with percent: a puzzle opened later would otherwise show
    // the deleted account's solved words again.
    step("catalogue", [] {
        // There is no WHERE clause, so the progress of every puzzle in the catalogue is cleared.
        SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET percent = NULL, words_ids = NULL");
    });
}

bool consent() { return state().consent; }
bool pending() { return state().pending; }

}  // namespace DeleteAccountPresenter

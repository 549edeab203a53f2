#include "Presenter/CommentsOverlayPresenter.h"

#include <unicode/uchar.h>

#include "View/Comments/IView.h"
#include "apiServer.h"
#include "engine/data/Utf8.h"
#include "engine/native/Native.h"
#include "engine/net/Network.h"
#include "engine/core/Runtime.h"
#include "func.h"

namespace CommentsOverlayPresenter {

using engine::Value;
namespace utf8 = engine::data::utf8;

namespace {

struct State {
    Value view;
    engine::net::RequestId request = 0;  // set when sent; the reply leaves it
};
State& state() { return engine::runtime().service<State>(); }

void callView(const char* op, const engine::Array& args = {}) { state().view.get(op).call(args); }

void closeWithAlert(const std::string& message) {
    engine::scene::hideOverlay(std::string(), 0.0);
    engine::native::showAlert("Ошибка", message, {"Ок"});
}

// The last kMaxCommentsShown comments of the reply, in its order.
Value newest(const Value& reply) {
    if (reply.size() <= kMaxCommentsShown) return reply;
    const engine::Array& all = reply.asArray();
    return Value(engine::Array(all.end() - static_cast<std::ptrdiff_t>(kMaxCommentsShown), all.end()));
}

void onReply(const Value& reply) {
    callView("stopActivityIndicator");
    if (reply.isNull()) return closeWithAlert("Не удалось получить комментарии к сканворду");
    if (reply.isArray() && reply.size() > 0) return callView("createGread", {newest(reply)});
    closeWithAlert("Нет комментариев");
}

// Letters and digits of any script, punctuation proper (not symbols such as
// emoji) and white space.
bool kept(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    return c != 0xFFFD && (u_isalpha(u) || u_isdigit(u) || u_ispunct(u) || u_isUWhiteSpace(u));
}

}  // namespace

std::string commentText(const Value& comment) {
    if (!comment.isText()) return "";
    // A character is at most 4 bytes: more than the bound's bytes are never
    // looked at (a sequence cut at the end decodes as U+FFFD, which goes).
    std::string bytes = func::decodeFromBase64(comment.asText());
    if (bytes.size() > 4 * (kMaxCommentChars + 1)) bytes.resize(4 * (kMaxCommentChars + 1));
    std::u32string out;
    for (char32_t c : utf8::decode(bytes)) {
        if (!kept(c)) continue;
        if (out.size() == kMaxCommentChars) {
            out.resize(kMaxCommentChars - 1);
            out.push_back(U'…');
            break;
        }
        out.push_back(c);
    }
    return utf8::encode(out);
}

void create(const Value& view, const engine::scene::SceneEvent& event) {
    State& s = state();
    s.view = view;
    func::checkImplement(View::Comments::IView::contract(), view);
    if (event.params.isNull()) {
        engine::scene::hideOverlay(std::string(), 0.0);
        return;
    }
    const Value& id = event.params.get("idScanword");
    s.request = apiServer::getComments(id.isNull() ? Value(0) : id, onReply);
    callView("startActivityIndicator");
}

bool onTapCancelButton(const engine::display::TouchEvent& event) {
    if (event.phase == "ended") engine::scene::hideOverlay("fade", 300);
    return true;
}

void onHide(const engine::scene::SceneEvent& event) {
    State& s = state();
    if (event.phase == "will") {
        if (s.request) engine::net::cancel(s.request);
        s.request = 0;
    } else if (event.phase == "did") {
        engine::native::setActivityIndicator(false);
    }
}

}  // namespace CommentsOverlayPresenter

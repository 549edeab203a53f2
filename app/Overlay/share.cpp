/*
 * Offers four ways to tell others about a solved puzzle and builds the text for each. The overlay
 * keeps only the puzzle's id; when a button is tapped, its handler asks a text function for that
 * id, which reads the name from the catalog and the score from ConfigManager at that moment. VK,
 * Facebook and WhatsApp share one sentence, and Twitter has a shorter one of its own. The text
 * functions stand outside the scene and can be called without it.
 */
#include "Overlay/share.h"

#include <fstream>
#include <iostream>

#include "Model/Font.h"
#include "Model/Settings/ConfigManager.h"
#include "PostSocial/Facebook.h"
#include "Libs/Social/Vkontakte.h"
#include "SQLiteHelper.h"
#include "backEvent.h"
#include "const.h"
#include "engine/data/Url.h"
#include "engine/data/Utf8.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/sdk/Social.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"
#include "engine/widget/Button.h"
#include "func.h"

namespace Overlay::share {
namespace {

namespace display = engine::display;
namespace widget = engine::widget;
using engine::Value;

std::string link(const char* name) { return Const::setting(name).asText(); }

// The puzzle's name, read afresh; "" without a row.
std::string name(int64_t id) {
    // A failed query must not stop the sharing, so the error goes to the console and the name
    // becomes empty. A row whose name is not text ends the same way, and the message then shows an
    // empty pair of quotes.
    try {
        auto rows = SQLiteHelper::execQuery(catalog(), "SELECT name FROM scanword WHERE id = ?", {id});
        if (!rows.empty() && rows[0].get("name").isText()) return rows[0].get("name").asText();
    } catch (const std::exception& e) {
        std::cerr << "share: " << e.what() << "\n";
    }
    return "";
}

std::string score() { return std::to_string(ConfigManager::getScore()); }

// The common body of the VK, WhatsApp and Facebook messages. Callers pass their own link as the
// tail, and it comes last in the text.
std::string thanks(int64_t id, const std::string& tail) {
    return "Я разгадал сканворд \"" + name(id) + "\"! Спасибо всем за подсказки (если таковые были :-)). Мой рейтинг " +
           score() + ". Другие сканворды здесь " + tail;
}

void toast(const std::string& text, const char* duration) {
    engine::native::toast(text, Value::object({{"duration", duration}, {"gravity", "TopCenter"}}));
}

class ShareScene : public engine::scene::Scene {
public:
    void create(const engine::scene::SceneEvent&) override {
        id_ = engine::scene::getVariable("scanword_id").asInt(0);
        const auto& m = display::screen();
        const double cx = m.contentCenterX(), cy = m.contentCenterY();
        const auto& shade = Const::WINDOW_SHADING_COLOR;
        auto bg = display::newRect(view, cx, cy, m.actualContentWidth(), m.actualContentHeight());
        bg->setFillColor(shade.r, shade.g, shade.b, shade.a);
        bg->isHitTestable = true;
        bg->addTouchListener([](const display::TouchEvent&) { return true; });

        const double w = 0.92 * m.actualContentWidth(), h = 190;
        auto win = display::newRect(view, cx, cy, w, h);
        win->setFillColor(1, 1, 1);
        win->setStrokeColor(0.75, 0.75, 0.75);
        win->strokeWidth = 1;
        win->isHitTestable = true;
        // The window handles its touches itself, so a tap between the buttons ends here.
        win->addTouchListener([](const display::TouchEvent&) { return true; });

        display::TextOptions to;
        to.text = "ПОДЕЛИСЬ СВОЕЙ ПОБЕДОЙ!";
        to.font = Font::BOLD;
        to.fontSize = 18;
        to.align = "center";
        auto title = display::newText(view, to);
        title->id = "share:title";
        title->x = cx;
        title->y = cy - h / 2 + 40;
        title->setFillColor(0.15, 0.15, 0.15);

        // Ties each button's id and picture name to the method it runs. The name is part of two
        // file paths, so it must match the picture files as they are spelled.
        struct Item {
            const char* id;
            const char* name;
            void (ShareScene::*act)();
        };
        const Item items[] = {{"share:buttonWhatsApp", "whatsapp", &ShareScene::onWhatsApp},
                              {"share:buttonVk", "vk", &ShareScene::onVk},
                              {"share:buttonFb", "facebook", &ShareScene::onFacebook},
                              {"share:buttonTwiter", "twiter", &ShareScene::onTwitter}};
        // Four buttons leave five equal gaps, the outer two at the window's edges. For a window
        // 304 wide the gap is (304 - 224) / 5 = 16, so the centres lie 44, 116, 188 and 260 units
        // from its left edge. A fifth button needs both numbers changed.
        const double size = 56, gap = (w - 4 * size) / 5;
        double x = cx - w / 2 + gap + size / 2;
        for (const auto& it : items) {
            widget::ButtonOptions o;
            o.id = it.id;
            o.at.x = x;
            o.at.y = cy + 30;
            o.width = o.height = size;
            o.defaultFile = std::string("Images/button_") + it.name + "-default.png";
            o.overFile = std::string("Images/button_") + it.name + "-over.png";
            // Copied out of the table, since the table ends with create while the handler runs
            // later. The handler also holds a bare this, so a button must not outlive its scene.
            auto act = it.act;
            o.onRelease = [this, act](const display::TouchEvent&) {
                (this->*act)();
                return true;
            };
            widget::newButton(view, o);
            x += size + gap;
        }

        widget::ButtonOptions close;
        close.id = "share:cancelButton";
        close.at.x = cx + w / 2 - 20;
        close.at.y = cy - h / 2 + 20;
        close.width = close.height = 28;
        close.defaultFile = "Images/button-delete.png";
        close.onRelease = [](const display::TouchEvent&) {
            // Closing takes the same route as a step back instead of hiding the overlay directly.
            backEvent::toPrevScene();
            return true;
        };
        widget::newButton(view, close);
    }

private:
    void onWhatsApp() { onAskWhatsApp(id_); }
    void onVk() { Social::Vkontakte::post(vkText(id_)); }
    void onFacebook() { PostSocial::Facebook::post(facebookRecord(id_)); }
    void onTwitter() {
        // Nothing in the app writes the picture yet: without it the text goes alone.
        std::string shot = engine::system::pathForFile("screenshot.jpg", engine::system::BaseDir::Caches);
        // An empty path stands for no picture in the call below.
        if (!engine::system::isFile(shot)) shot.clear();
        engine::sdk::twitter().tweet(twitterText(id_), shot, [](const Value&) { toast("Затвичено", "short"); });
    }

    int64_t id_ = 0;
};

}  // namespace

std::string twitterText(int64_t id) {
    // Counted in characters, not bytes: a Cyrillic letter takes two bytes in UTF-8, so a byte
    // limit would cut such names at half the length. Positions start at 1 and include the end. A
    // name of 20 characters stays whole; one of 21 becomes its first 20 and an ellipsis.
    std::string n = name(id);
    if (engine::data::utf8::length(n) > kTwitterNameLimit)
        n = engine::data::utf8::sub(n, 1, static_cast<int64_t>(kTwitterNameLimit)) + "…";
    return "Я разгадал сканворд \"" + n + "\"\nДобился рейтинга: " + score() + "\nПопробовать другой сканворд " +
           link("WIN_TWITTER_URL");
}

Value facebookRecord(int64_t id) {
    // Read once and used twice: with a slash added as the record's link, and as it stands at the
    // end of the description.
    const std::string page = link("WIN_FACEBOOK_URL");
    return Value::object({{"name", "Поздравьте меня!"},
                          {"link", page + "/"},
                          {"description", thanks(id, page)},
                          {"picture", link("WIN_FACEBOOK_PICTURE")}});
}

std::string vkText(int64_t id) { return "Поздравьте меня! " + thanks(id, link("WIN_VK_URL")); }

std::string whatsAppText(int64_t id) { return "Поздравьте меня! " + thanks(id, link("WIN_WHATSAPP_URL")); }

void registerScene() {
    engine::scene::registerScene<ShareScene>(kSceneName);
}

}  // namespace Overlay::share

void onAskWhatsApp(int64_t scanwordId) {
    // The two arguments name the app in two ways, as a package name and as the URL scheme that the
    // call below opens. Without the app the player gets a toast and no URL is opened.
    if (!func::existsApp("com.whatsapp", "whatsapp")) {
        engine::native::toast("Whatsapp не установлен ",
                              engine::Value::object({{"duration", "long"}, {"gravity", "TopCenter"}}));
        return;
    }
    // The text holds spaces, quotes, Cyrillic letters and a link, so it must be escaped to stay
    // one query value. Unescaped, an "&" in a puzzle's name would end the text early.
    engine::native::openURL("whatsapp://send?text=" + engine::data::urlEscape(Overlay::share::whatsAppText(scanwordId)));
}

std::vector<std::string> getPhrases() {
    std::vector<std::string> lines;
    std::string path = engine::system::pathForFile("phrases.txt", engine::system::BaseDir::Resource);
    std::ifstream in(path);
    if (!in) {
        std::cout << "File error: " << path << ": cannot be opened\n";
        return lines;
    }
    // getline drops the line break but keeps blank lines, so they come back as empty strings. A
    // break at the very end of the file adds no extra entry.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

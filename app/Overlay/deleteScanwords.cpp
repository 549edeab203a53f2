/*
 * Asks how many of the newest issues to keep and deletes the folders of older ones. create lays
 * out the window and leaves room for the count field, show puts the native field there, hide takes
 * it away, and "Ок" passes the typed text to purge. purge also works without the dialog: it parses
 * the count, queries the catalogue for one path per older issue, and deletes the folder which that
 * path starts with.
 */
#include "Overlay/deleteScanwords.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdint>
#include <iostream>

#include "FileSystem.h"
#include "Libs/Wrapper/Toast.h"
#include "Model/Font.h"
#include "SQLiteHelper.h"
#include "const.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/system/Confine.h"
#include "engine/system/Paths.h"
#include "engine/widget/Button.h"

namespace Overlay::deleteScanwords {

namespace display = engine::display;
namespace native = engine::native;
namespace sys = engine::system;

namespace {

constexpr double kGap = 10;
constexpr double kPadding = 10;  // above the first and below the last content: "as high as its contents plus 20"
// Two thirds of the platform's default button (150 x 45).
constexpr double kButtonW = 100, kButtonH = 30;
// Used twice: create reserves kFieldH in the layout and show gives the field this size, so the two
// have to match.
constexpr double kFieldW = 40, kFieldH = 45;

// The count as typed: digits only; past the whole-number range it keeps all.
std::optional<int64_t> countOf(const std::string& text) {
    // An empty field is no count; reading it as 0 would mean keeping no issue.
    if (text.empty()) return std::nullopt;
    // from_chars would accept a leading minus, and SQLite takes a negative LIMIT as no limit. So
    // "-1" is refused here, as is "2 " with its space, while "007" passes as 7.
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    int64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // On overflow from_chars leaves n at 0, which would keep nothing. The largest value turns the
    // same input into keeping everything.
    if (ec == std::errc::result_out_of_range) return INT64_MAX;
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// The issue folder of a puzzle path: its first segment, when that is a plain
// name of a folder inside the documents directory (not the directory itself,
// not a file, not through a link).
std::optional<std::string> issueFolder(const std::string& path) {
    // For "123/4" the folder is "123". A path without a slash names no folder and gives nothing.
    const size_t slash = path.find('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::string folder = path.substr(0, slash);
    if (!sys::isSafeRelativePath(folder)) return std::nullopt;
    auto full = sys::confine(sys::baseDirPath(sys::BaseDir::Documents), folder);
    struct stat st;
    // lstat looks at the entry itself, so a link to a directory does not count as a directory;
    // stat would follow it and let the deletion start elsewhere.
    if (!full || ::lstat(full->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return folder;
}

void closeDialog() { engine::scene::hideOverlay(std::string(), 0.0); }

class DeleteScanwordsScene : public engine::scene::Scene {
public:
    // Has to point at this scene before create runs, which copies it for the "Ок" button.
    std::weak_ptr<DeleteScanwordsScene> self;
    // Set between the "did" phase of show and the next hide, and null otherwise; field() hands out
    // this same pointer.
    native::TextFieldPtr input;

    void create(const engine::scene::SceneEvent&) override {
        const auto& m = display::screen();
        const double cx = m.contentCenterX(), cy = m.contentCenterY();

        auto shade = display::newRect(view, cx, cy, m.actualContentWidth(), m.actualContentHeight());
        const auto& shading = Const::WINDOW_SHADING_COLOR;
        shade->setFillColor(shading.r, shading.g, shading.b, shading.a);
        shade->isHitTestable = true;
        shade->id = "deleteScanwords:shade";
        // A touch beside the window closes the dialog when the finger lifts; the other phases are
        // taken without effect.
        shade->addTouchListener([](const display::TouchEvent& e) {
            if (e.phase == "ended") closeDialog();
            return true;
        });

        const double w = 0.9 * m.actualContentWidth();
        display::TextOptions top;
        top.text = "Удалить все выпуски сканвордов, кроме";
        top.font = Font::REGULAR;
        top.fontSize = 14;
        top.width = w - 2 * kPadding;
        top.align = "center";
        // Both texts are made without a parent, because the window's height depends on theirs.
        // They are inserted after the window so that they are drawn over it.
        auto first = display::newText(nullptr, top);
        display::TextOptions bottom = top;
        bottom.text = "последних";
        auto second = display::newText(nullptr, bottom);

        // With both texts 17 high this is 17 + 10 + 45 + 10 + 17 + 10 + 30 = 139, and the window
        // is 159.
        const double contents = first->height() + kGap + kFieldH + kGap + second->height() + kGap + kButtonH;
        winH_ = contents + 2 * kPadding;
        const double winTop = cy - winH_ / 2;
        auto win = display::newRoundedRect(view, cx, cy, w, winH_, 10);
        const auto &fill = Const::WINDOW_COLOR, &stroke = Const::WINDOW_STROKE_COLOR;
        win->setFillColor(fill.r, fill.g, fill.b);
        win->setStrokeColor(stroke.r, stroke.g, stroke.b);
        win->strokeWidth = 2;
        win->isHitTestable = true;
        // Without this, a touch on the window's empty area would fall through to the shade and
        // close the dialog.
        win->addTouchListener([](const display::TouchEvent&) { return true; });

        // y is the top edge of the next item. Items are positioned by their centre, so each adds
        // half its own height.
        double y = winTop + kPadding;
        view->insert(first);
        first->x = cx;
        first->y = y + first->height() / 2;
        first->setFillColor(0, 0, 0);
        y += first->height() + kGap;
        // Kept in a member because the field is made later, in show.
        fieldY_ = y + kFieldH / 2;
        y += kFieldH + kGap;
        view->insert(second);
        second->x = cx;
        second->y = y + second->height() / 2;
        second->setFillColor(0, 0, 0);
        y += second->height() + kGap;

        const double buttonY = y + kButtonH / 2;
        auto button = [&](const char* id, const char* label, double x, std::function<void()> action) {
            engine::widget::ButtonOptions o;
            o.id = id;
            o.at.x = x;
            o.at.y = buttonY;
            o.width = kButtonW;
            o.height = kButtonH;
            o.shape = "roundedRect";
            o.cornerRadius = 10;
            o.fillColor = {{0.16, 0.43, 0.85, 1}, {0.1, 0.3, 0.65, 1}};
            o.label = label;
            o.font = std::string(Font::REGULAR);
            o.fontSize = 20;
            o.labelColor = {{1, 1, 1, 1}, {1, 1, 1, 0.7}};
            // The action is copied into the handler, which outlives both this lambda and create.
            o.onRelease = [action](const display::TouchEvent&) {
                action();
                return true;
            };
            engine::widget::newButton(view, o);
        };
        // The scene holds its view and so its buttons; a strong pointer in a button's handler
        // would close a cycle and keep the scene from being freed.
        std::weak_ptr<DeleteScanwordsScene> weak = self;
        button("deleteScanwords:cancel", "Отмена", cx - w / 4, [] { closeDialog(); });
        button("deleteScanwords:ok", "Ок", cx + w / 4, [weak] {
            if (auto s = weak.lock()) s->confirm();
        });
    }

    void show(const engine::scene::SceneEvent& e) override {
        // Waits until the overlay has appeared, and keeps the field it already has if the event
        // comes again.
        if (e.phase != "did" || input) return;
        input = native::newTextField(view, display::screen().contentCenterX(), fieldY_, kFieldW, kFieldH);
        input->id = "deleteScanwords:count";
        input->inputType = "number";
        input->font = std::string(Font::BOLD);
        input->size = 18;
        input->text = "2";
    }

    void hide(const engine::scene::SceneEvent&) override { removeField(); }

private:
    void removeField() {
        if (!input) return;  // a second removal in the same hide does nothing
        // The focus is given up while the pointer can still be compared, so the keyboard is not
        // left attached to a removed field.
        if (native::keyboardFocus() == input.get()) native::setKeyboardFocus(nullptr);
        input->removeSelf();
        input.reset();
    }

    void confirm() {
        // Without a field the text is empty, which purge refuses, so the alert is shown.
        const std::string text = input ? input->text : "";
        // On refusal the dialog stays open and the player can correct the number.
        if (!purge(text)) {
            native::showAlert("Ошибка", "Введите количество удаляемых сканвордов!", {"OK"});
            return;
        }
        Toast::show("Выпуски удалены");
        closeDialog();
    }

    double winH_ = 0, fieldY_ = 0;
};

}  // namespace

// Newest means highest id. With issues 1 to 5 and keep "2", 5 and 4 stay and 3, 2 and 1 are
// candidates; "0" makes all five candidates, and a count of 5 or more none. Issues the player has
// not touched are not selected at all.
bool purge(const std::string& keep) {
    const auto n = countOf(keep);
    if (!n) return false;
    // One row per issue past the newest n that the player has touched: a puzzle
    // with a percent (0 counts) or a status other than 0; any one of its paths.
    const engine::Array rows = SQLiteHelper::execQuery(
        catalog(),
        "SELECT s.id AS id, (SELECT w.path FROM scanword w WHERE w.series_id = s.id AND"
        " (w.percent IS NOT NULL OR (w.status IS NOT NULL AND w.status != 0)) LIMIT 1) AS path"
        " FROM series s WHERE s.id NOT IN (SELECT id FROM series ORDER BY id DESC LIMIT ?) AND EXISTS"
        " (SELECT 1 FROM scanword w WHERE w.series_id = s.id AND"
        " (w.percent IS NOT NULL OR (w.status IS NOT NULL AND w.status != 0)))"
        " ORDER BY s.id DESC",
        {*n});
    for (const auto& row : rows) {
        const auto folder = issueFolder(row.get("path").asText());
        // A path that gives no folder is logged and passed over, so one bad row does not stop the
        // rest.
        if (!folder) {
            std::cout << "purge: issue " << row.get("id").toString() << " names no folder: \""
                      << row.get("path").asText() << "\"\n";
            continue;
        }
        FileSystem::deleteFolder(*folder);
    }
    // Says that the count was valid, not that something was deleted: it is also true with no rows
    // or with each one skipped.
    return true;
}

void registerScene() {
    engine::scene::registerScene<DeleteScanwordsScene>(kSceneName);
}

engine::native::TextFieldPtr field() {
    // Null when the dialog is not live, and also while it is live but has no field yet.
    auto s = engine::scene::liveScene<DeleteScanwordsScene>();
    return s ? s->input : nullptr;
}

}  // namespace Overlay::deleteScanwords

/*
 * Lays out the profile page from top to bottom in one scrolling group and then lets
 * ProfilePresenter fill it in. create builds the widgets and starts the presenter last, giving it
 * a SceneView, which turns the presenter's calls into changes on the scene while that scene still
 * exists. Positions are worked out once; afterwards showTop moves the lower blocks when the
 * best-time pair appears or disappears. The action bar is the one part that is rebuilt while the
 * screen is open.
 */
#include "Screens/profile.h"

#include <algorithm>
#include <map>
#include <memory>

#include "Libs/ActionBar.h"
#include "Model/Font.h"
#include "Model/Profile/LoginButtons.h"
#include "Model/Settings/ConfigManager.h"
#include "Presenter/ProfilePresenter.h"
#include "View/Profile/IView.h"
#include "View/Profile/Texts.h"
#include "View/Profile/Views/AchievementsBlock.h"
#include "View/Profile/Views/AuthorizationBlock.h"
#include "apiServer.h"
#include "backEvent.h"
#include "const.h"
#include "engine/data/Utf8.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/native/Native.h"
#include "engine/net/Network.h"
#include "engine/scene/Scene.h"
#include "engine/system/Device.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"
#include "engine/widget/Button.h"
#include "engine/widget/ScrollView.h"
#include "func.h"

namespace Screens::profile {

namespace display = engine::display;
namespace widget = engine::widget;
using engine::system::BaseDir;
using View::Profile::Views::AchievementsBlock;
using View::Profile::Views::AuthorizationBlock;

namespace {

// Keyed by the kind of sign-in row, which can differ from the key used in rows_. Built on first
// use and then shared.
const std::map<std::string, std::string>& icons() {
    static const std::map<std::string, std::string> m{
        {"gpgs", "Images/Profile/icon_gpgs.png"}, {"vk", "Images/Profile/icon_vk.png"},
        {"fb", "Images/Profile/icon_fb.png"},     {"email", "Images/Profile/icon_email.png"},
        {"gc", "Images/Profile/icon_gc.png"},     {"apple", "Images/Profile/icon_apple.png"}};
    return m;
}

// The object has no parent yet, so the caller must insert it somewhere to make it visible.
std::shared_ptr<display::TextObject> text(const std::string& t, std::string_view font, double size) {
    display::TextOptions o;
    o.text = t;
    o.font = std::string(font);
    o.fontSize = size;
    auto obj = display::newText(nullptr, o);
    return obj;
}

// SceneView needs just the name for its weak pointer; its methods that touch the scene's members
// are defined after the full class.
class ProfileScene;

// Holds the scene weakly: the presenter outlives the screen.
class SceneView : public View::Profile::IView {
public:
    explicit SceneView(std::weak_ptr<ProfileScene> s) : scene_(std::move(s)) {}
    void setLastTimeSync(int64_t seconds) override;
    void showAchievements(const std::vector<View::Profile::AchievementEntry>& list) override;
    void setTimeWorldRecordAchivment(const View::Profile::WorldRecord& result) override;
    void showButtonsAuthorization(const std::vector<View::Profile::SignInRowState>& rows) override;
    void setAvatarGpgs(const std::string& file, BaseDir base) override;
    // No vk or fb row is built in create, so there is nowhere to put these pictures.
    void setAvatarVk(const std::string&, BaseDir) override {}
    void setAvatarFb(const std::string&, BaseDir) override {}
    void showMessageSyncError() override {
        engine::native::showAlert("Синхронизация", "Ошибка синхронизации, проверьте подключение к интернету.", {"Ок"});
    }
    void showMessageErrorLoginEmail() override {
        engine::native::showAlert("Email",
                                  "К сожалению регистрация через email сейчас не доступна. Попробуйте позже.", {"Ок"},
                                  [](const engine::native::AlertEvent&) { ProfilePresenter::onTapMessageErrorLoginEmail(); });
    }
    void showMessageGpgsNeedForSync() override {
        engine::native::showAlert(
            "Ошибка", "Синхронизация прервана. Для завершения нужно авторизироваться через Google Play Game Services.",
            {"Ок"});
    }
    void setSyncMessage(const std::string& t) override;
    void refreshActionBar() override;
    void setCover(const std::string& file, BaseDir base) override;
    // Copies the loose value into typed scene options; a missing time becomes 300.
    void showOverlay(const std::string& name, const engine::Value& o) override {
        engine::scene::Options opts;
        opts.effect = o.get("effect").asText();
        opts.time = o.get("time").asNumber(300);
        opts.isModal = o.get("isModal").asBool();
        engine::scene::showOverlay(name, opts);
    }

private:
    std::weak_ptr<ProfileScene> scene_;
};

// The scene must be owned by a shared_ptr before create runs. Otherwise weak_from_this gives an
// empty pointer, and SceneView's methods that lock the scene would silently do nothing.
class ProfileScene : public engine::scene::Scene, public std::enable_shared_from_this<ProfileScene> {
public:
    void create(const engine::scene::SceneEvent&) override {
        const auto& m = display::screen();
        auto bg = display::newRect(view, m.contentCenterX(), m.contentCenterY(), m.actualContentWidth(),
                                   m.actualContentHeight());
        bg->setFillColor(1, 1, 1);
        const double barH = ActionBar::getDefaultHeight();

        widget::ScrollViewOptions so;
        so.id = "profile:scroll";
        so.at.left = m.safeScreenOriginX();
        so.at.top = m.safeScreenOriginY() + barH;
        so.width = m.safeActualContentWidth();
        // On a screen lower than the bar the height stops at 0 and does not turn negative.
        so.height = std::max(0.0, m.safeActualContentHeight() - barH);
        so.horizontalScrollDisabled = true;
        so.isBounceEnabled = false;
        so.hideBackground = true;
        scroll_ = widget::newScrollView(view, so);
        const double w = so.width;
        content_ = display::newGroup(nullptr);
        scroll_->insert(content_);
        // y is the running top edge of the next block: each block is placed from it and then adds
        // its own height and a margin.
        double y = 12;

        // Sync block.
        auto intro = text("Чтобы сохранить успехи и продолжать игру\nна других устройствах нужно синхронизировать игру.",
                          Font::REGULAR, 20);
        // Fitted before its height is read, because the blocks below are placed from the final
        // size.
        func::resizeText(*intro, 0.9 * w, barH);
        // With the anchor at 0 the text hangs from its top left corner, so y is used as it is; the
        // centred items below add half their height.
        intro->anchorX = 0;
        intro->anchorY = 0;
        intro->x = 0.05 * w;
        intro->y = y;
        intro->setFillColor(0.2, 0.2, 0.2);
        content_->insert(intro);
        y += intro->contentHeight() + 10;

        widget::ButtonOptions bo;
        bo.id = "profile:sync";
        bo.shape = "roundedRect";
        bo.width = 0.9 * w;
        bo.height = barH - barH / 8;
        bo.cornerRadius = 8;
        bo.at.x = w / 2;
        bo.at.y = y + bo.height / 2;
        bo.fillColor = widget::StateColors::same({0.16, 0.5, 0.85, 1});
        bo.label = "Синхронизировать";
        bo.font = Font::BOLD;
        bo.fontSize = w / 16;
        bo.labelColor = widget::StateColors::same({1, 1, 1, 1});
        bo.onEvent = [](const display::TouchEvent& ev) { return ProfilePresenter::onTapSync(ev); };
        content_->insert(widget::newButton(nullptr, bo));
        y += bo.height + 8;

        // The short starting text sets how much room the line gets. Later texts are fitted again
        // but nothing below is moved.
        lastSync_ = text("Последний раз:", Font::REGULAR, 20);
        func::resizeText(*lastSync_, 0.9 * w, barH);
        lastSync_->id = "profile:lastSync";
        lastSync_->x = w / 2;
        lastSync_->y = y + lastSync_->contentHeight() / 2;
        lastSync_->setFillColor(0.3, 0.3, 0.3);
        content_->insert(lastSync_);
        y += lastSync_->contentHeight() + 10;

        y = separator(y, w, content_);

        auto title = text("Ваши достижения:", Font::BOLD, 24);
        func::resizeText(*title, w, 0.47 * barH);
        title->x = w / 2;
        title->y = y + title->contentHeight() / 2;
        title->setFillColor(0.1, 0.1, 0.1);
        content_->insert(title);
        y += title->contentHeight() + 10;

        // Tiles: two rows of two, the row gap equal to the column gap.
        const double tw = 0.44 * w, th = 0.2 * w, gap = w - 2 * tw - 2 * (0.04 * w);
        const double lx = 0.04 * w + tw / 2, rx = w - 0.04 * w - tw / 2;
        const double top = y + th / 2, bottom = top + th + gap;
        const display::Color blue{0.2, 0.45, 0.8, 1};
        // x and ty are the tile's centre in the scrolled group, and the picture is shifted a
        // quarter of the width to the left to leave room for texts.
        auto tile = [&](double x, double ty, const std::string& picture, const char* id) {
            AchievementsBlock::Options o;
            o.parent = content_;
            o.x = x;
            o.y = ty;
            o.width = tw;
            o.height = th;
            o.blockBackgroundColor = blue;
            AchievementsBlock::ImageOptions io;
            io.image = picture;
            io.xOffset = -tw / 4;
            io.scaleValue = 0.7;
            auto b = AchievementsBlock::create(o, io);
            b->tile()->id = std::string("profile:tile:") + id;
            return b;
        };
        // Takes coordinates in the same space as the tile, not relative to it. editable is true
        // for the texts whose content changes later and false for the fixed captions.
        auto label = [&](const std::shared_ptr<AchievementsBlock>& b, const std::string& t, double x, double ty,
                         double size, bool editable, std::string_view font = Font::REGULAR) {
            auto obj = text(t, font, size);
            obj->x = x;
            obj->y = ty;
            obj->setFillColor(1, 1, 1);
            b->addObject(obj, editable);
            return obj;
        };

        best_ = tile(lx, top, "", "best");
        // A pale square that marks the place of the cover. setCover reads its position and width,
        // so moving or resizing it moves the picture too.
        cover_ = display::newRect(nullptr, lx - tw / 2 + 0.65 * th / 2 + 6, top, 0.65 * th, 0.65 * th);
        cover_->setFillColor(1, 1, 1, 0.2);
        best_->addObject(cover_);
        // The texts keep to the column right of the cover.
        const double colLeft = lx - tw / 2 + 0.65 * th + 12, colRight = lx + tw / 2 - 6;
        bestColumn_ = colRight - colLeft;
        const double bx = (colLeft + colRight) / 2;
        auto bestLabel = label(best_, "Ваше лучшее время:", bx, top - th * 0.3, tw / 16, false);
        func::resizeText(*bestLabel, bestColumn_, th / 4);
        bestTime_ = label(best_, "", bx, top - th * 0.04, tw / 14, true);
        // The puzzle name may take two lines of the column.
        display::TextOptions no;
        no.font = std::string(Font::BOLD);
        no.fontSize = tw / 16;
        // A fixed width makes the name wrap, so its height grows with its length; setBestName
        // measures that height.
        no.width = bestColumn_;
        no.align = "center";
        bestName_ = display::newText(nullptr, no);
        bestName_->x = bx;
        bestName_->y = top + th * 0.27;
        bestName_->setFillColor(1, 1, 1);
        best_->addObject(bestName_, true);
        // Hidden until showAchievements receives a best time, so no blank values are shown.
        bestTime_->isVisible = bestName_->isVisible = false;

        record_ = tile(rx, top, "Images/Profile/world.png", "record");
        label(record_, "Мировой рекорд\nэтого сканворда:", rx + tw / 8, top - th * 0.22, tw / 18, false);
        recordText_ = label(record_, "Получаем данные...", rx + tw / 8, top + th * 0.22, tw / 16, true);
        func::resizeText(*recordText_, tw * 0.7, 0.2 * th);

        solved_ = tile(lx, bottom, "Images/Profile/win.png", "solved");
        auto solvedLabel = label(solved_, "Разгадано", lx + tw / 5, bottom - th * 0.22, 20, false, Font::BOLD);
        func::resizeText(*solvedLabel, tw * 0.5, th / 5);
        solvedCount_ = label(solved_, "0", lx + tw / 5, bottom + th * 0.15, 30, true);
        begun_ = tile(rx, bottom, "Images/Profile/flag.png", "begun");
        // Takes the font size left after fitting the other caption, so both captions in this row
        // match.
        label(begun_, "Начато", rx + tw / 5, bottom - th * 0.22, solvedLabel->fontSize(), false, Font::BOLD);
        begunCount_ = label(begun_, "0", rx + tw / 5, bottom + th * 0.15, 30, true);
        // Without a best time the lower pair takes the top row's place and
        // the sign-in block below follows, so no hole is left.
        lowerShift_ = th + gap;
        y = bottom + th / 2 + 10;

        // The whole sign-in block sits in its own group, so showTop can move it by changing a
        // single y.
        signIn_ = display::newGroup(nullptr);
        content_->insert(signIn_);
        y = separator(y, w, signIn_);
        auto auth = text("Авторизация:", Font::BOLD, 20);
        auth->x = w / 2;
        auth->y = y + auth->contentHeight() / 2;
        auth->setFillColor(0.1, 0.1, 0.1);
        signIn_->insert(auth);
        y += auth->contentHeight() + 8;

        // Rows: one bar high, an eighth of a bar between them.
        AuthorizationBlock::Options ro;
        ro.parent = signIn_;
        ro.height = barH;
        ro.icons = icons();
        // Presses with another button type are ignored. The listener captures nothing and
        // therefore does not tie the rows to the scene.
        ro.listener = [](const AuthorizationBlock::Press& p) {
            if (p.typeButton == "login") ProfilePresenter::onTapLogin(p.typeProfile);
            else if (p.typeButton == "logout") ProfilePresenter::onTapLogout(p.typeProfile);
        };
        const double step = barH + barH / 8, first = y + barH / 2;
        // The key is the name the presenter uses for a row, and the kind chooses its look. On ios
        // the key "gpgs" leads to a row of kind "gc", so the presenter can address it the same way
        // on both platforms. Other platforms get no rows.
        std::vector<std::pair<std::string, std::string>> kinds;  // key, kind
        const auto& dev = engine::system::device();
        if (dev.platform == "android") kinds = {{"gpgs", "gpgs"}, {"email", "email"}};
        else if (dev.platform == "ios") kinds = {{"gpgs", "gc"}, {"apple", "apple"}, {"email", "email"}};
        double ry = first;
        for (const auto& [key, kind] : kinds) {
            rows_[key] = AuthorizationBlock::create(ry, kind, ro);
            ry += step;
        }
        // Leaves space under the last row. With a bar of 48 the step is 54, and two rows give
        // first + 3.5 * 54 - 54 = first + 135, while the last row ends at first + 54 + 24 = first
        // + 78. With no rows half a step remains below first.
        scrollHeight_ = std::max(ry, first + (kinds.size() + 1.5) * step - step);
        scroll_->setScrollHeight(scrollHeight_);

        buildActionBar();
        // Must stay last: the presenter may use its view at once, and SceneView's methods reach
        // for the texts, tiles and rows without testing them for null.
        ProfilePresenter::init(std::make_shared<SceneView>(weak_from_this()), Model::Profile::LoginButtons());
    }

    void show(const engine::scene::SceneEvent& e) override {
        // Done on "will" and before the presenter hears of it, so the back stack is already up to
        // date there.
        if (e.phase == "will") backEvent::addToStack();
        ProfilePresenter::onShow(e);
    }
    void hide(const engine::scene::SceneEvent& e) override {
        ProfilePresenter::onHide(e);
        // The scene is dropped after each visit, so the next one runs create again with fresh
        // members. The presenter is told first, while the scene is still there.
        if (e.phase == "did") engine::scene::removeScene(kSceneName);
    }

    // Runs from create and again from refreshActionBar. The old bar is destroyed first so that two
    // do not lie on top of each other, and the title and the delete button are worked out anew
    // from the current user.
    void buildActionBar() {
        if (bar_) bar_->destroy();
        const auto& m = display::screen();
        bar_ = ActionBar::create();
        view->insert(bar_->getGroup());
        const ActionBar::Images backPair{"Images/back-default.png", "Images/back-over.png", ActionBar::onLightPanel()};
        auto back = bar_->addButton(0, backPair, false, [](const display::TouchEvent& ev) {
            if (ev.phase == "ended") backEvent::toPrevScene();
            return true;
        });
        back->id = "profile:back";
        std::string title = "Профиль ";
        std::string id = ConfigManager::canonicalId(user().get("id"));
        // A user without a usable id gets the plain title.
        if (!id.empty()) title += "(ID " + id + ")";
        ActionBar::StaticTextOptions to;
        to.anchorX = 0;
        to.font = Font::BOLD;
        to.fontSize = 18;
        to.color = {0.1, 0.1, 0.1, 1};
        bar_->addStaticText(title, 64, to);
        // The delete button exists only for a signed-in user, so a change of sign-in state shows
        // up here after a rebuild.
        if (apiServer::isSingIn()) {
            const double size = ActionBar::getDefaultHeight();
            auto del = bar_->addButton(m.contentWidth - size, {"Images/delete-default.png", "Images/delete-over.png"},
                                       false, [](const display::TouchEvent& ev) {
                                           return ProfilePresenter::onTapDelete(ev);
                                       });
            del->id = "profile:delete";
        }
    }

    // Long texts ("1 д. 1 ч. 1 мин. назад") shrink to stay inside the screen.
    void setLastSyncText(const std::string& t) {
        // Back to full size before fitting; otherwise a short text following a long one would keep
        // the shrunken size.
        lastSync_->setFontSize(20);
        lastSync_->setText(t);
        func::resizeText(*lastSync_, 0.9 * display::screen().safeActualContentWidth(), ActionBar::getDefaultHeight());
    }

    // A long puzzle name shrinks a little, then loses its end.
    void setBestName(const std::string& t) {
        // For a tile of 140.8x64 the full size is 8.8, the smallest size accepted is 7.04 and the
        // box is 25.6 high.
        const double size = best_->tile()->width() / 16, box = best_->tile()->height() * 0.4;
        bestName_->setFontSize(size);
        bestName_->setText(t);
        func::resizeText(*bestName_, bestColumn_, box);
        // Fitting alone was enough, so the name stays whole.
        if (bestName_->fontSize() >= 0.8 * size) return;
        bestName_->setFontSize(0.8 * size);
        // Split into whole characters, because cutting by bytes could break a Cyrillic letter in
        // two.
        const auto chars = engine::data::utf8::chars(t);
        // Tries shorter and shorter names until the wrapped text fits. Each pass keeps n - 1
        // characters plus the dots: a name of 30 first becomes 29, one of 100 starts at 79 because
        // of the cap. If the name already fits at the smaller size, the loop does not run and
        // nothing is cut.
        for (size_t n = std::min<size_t>(chars.size(), 80); n > 0 && bestName_->height() > box; --n) {
            std::string cut;
            for (size_t i = 0; i + 1 < n; ++i) cut += chars[i];
            bestName_->setText(cut + "...");
        }
    }

    // Returns the y at which the next block starts, always 14 further down whatever the picture's
    // height. The target group matters: the second line goes into signIn_ so that it moves with
    // that block.
    double separator(double y, double w, const display::GroupPtr& into) {
        auto line = display::newImage(nullptr, "Images/Profile/separate_line.png");
        func::fitImage(*line, 0.9 * w, 40, true);
        line->x = w / 2;
        line->y = y + 4;
        into->insert(line);
        return y + 14;
    }

    void showTop(bool visible) {
        // The shift below is added to the present position, so repeating it for an unchanged state
        // would push the blocks further each time. topShown_ starts as true because create lays
        // out both rows.
        if (visible == topShown_) return;
        topShown_ = visible;
        if (visible) {
            best_->show();
            record_->show();
            // Until a picture has been set, the pale square is not shown again along with the
            // tile.
            if (!hasCover_) cover_->isVisible = false;
        } else {
            best_->hide();
            record_->hide();
        }
        // A step from the present place: with a row distance of 76.8, hiding moves the blocks by
        // -76.8 and showing brings them back by +76.8.
        const double dy = visible ? lowerShift_ : -lowerShift_;
        solved_->setPos(0, dy);
        begun_->setPos(0, dy);
        signIn_->y += dy;
        // Always computed from the full height, which scrollHeight_ keeps unchanged, so repeated
        // switching does not build up an error.
        scroll_->setScrollHeight(visible ? scrollHeight_ : scrollHeight_ - lowerShift_);
    }

    std::shared_ptr<widget::ScrollView> scroll_;
    display::GroupPtr content_, signIn_;
    std::shared_ptr<ActionBar> bar_;
    std::shared_ptr<display::TextObject> lastSync_, bestTime_, bestName_, recordText_, solvedCount_, begunCount_;
    std::shared_ptr<AchievementsBlock> best_, record_, solved_, begun_;
    // cover_ is the square made once in create; coverImage_ is the picture now lying over it and
    // is replaced by each setCover.
    display::Ptr cover_, coverImage_;
    std::map<std::string, std::shared_ptr<AuthorizationBlock>> rows_;
    double lowerShift_ = 0, bestColumn_ = 0, scrollHeight_ = 0;
    bool topShown_ = true, hasCover_ = false;
};

void SceneView::setLastTimeSync(int64_t seconds) {
    auto s = scene_.lock();
    if (!s) return;
    auto t = View::Profile::Texts::lastSync(seconds);
    // When there is no text for this time the whole line is hidden, not left with its old value.
    s->lastSync_->isVisible = t.has_value();
    if (t) s->setLastSyncText(*t);
}

// Uses the same line as the last sync time, so the later of the two calls is what the player
// reads. Visibility is left as it was.
void SceneView::setSyncMessage(const std::string& t) {
    if (auto s = scene_.lock()) s->setLastSyncText(t);
}

// Entries may come in any order and types not listed here are skipped; tiles without an entry keep
// their former text.
void SceneView::showAchievements(const std::vector<View::Profile::AchievementEntry>& list) {
    auto s = scene_.lock();
    if (!s) return;
    bool hasBest = false;
    for (const auto& e : list) {
        if (e.type == "bestTime") {
            hasBest = true;
            s->bestTime_->setText(std::to_string(e.time) + " секунд");
            s->setBestName("Сканворд: " + e.name);
            // The size is reset before fitting so that an earlier, longer time does not leave this
            // one small.
            s->bestTime_->setFontSize(s->best_->tile()->width() / 14);
            func::resizeText(*s->bestTime_, s->bestColumn_, s->best_->tile()->height() / 4);
            s->bestTime_->isVisible = s->bestName_->isVisible = true;
            // Three cases: without a usable name the bundled picture is shown, a file already in
            // the cache is shown at once, and otherwise the presenter is asked to load it.
            auto name = ProfilePresenter::safeCoverName(e.cover);
            if (!name) {
                setCover("Images/cover-default.png", BaseDir::Resource);
            } else if (engine::system::exists(engine::system::pathForFile("covers/" + *name, BaseDir::Caches))) {
                setCover("covers/" + *name, BaseDir::Caches);
            } else {
                ProfilePresenter::loadCover(*name);
            }
        } else if (e.type == "worldRecord") {
            s->recordText_->setText("Получаем данные...");
            s->recordText_->isVisible = true;
        } else if (e.type == "countCompelete") {
            s->solvedCount_->setText(std::to_string(e.count));
        } else if (e.type == "countBegan") {
            s->begunCount_->setText(std::to_string(e.count));
        }
    }
    // Decided after the loop, since only then is it known that no best time came. An empty list
    // therefore hides the upper pair.
    s->showTop(hasBest);
}

void SceneView::setTimeWorldRecordAchivment(const View::Profile::WorldRecord& r) {
    auto s = scene_.lock();
    if (!s) return;
    const double tw = s->record_->tile()->width(), th = s->record_->tile()->height();
    s->recordText_->setText(r.isError ? "ошибка сети" : View::Profile::Texts::worldRecord(r.time));
    // The error text may take 0.3 of the tile's height, a time only 0.2.
    func::resizeText(*s->recordText_, tw * 0.7, r.isError ? 0.3 * th : 0.2 * th);
    s->recordText_->isVisible = true;
}

void SceneView::showButtonsAuthorization(const std::vector<View::Profile::SignInRowState>& rows) {
    auto s = scene_.lock();
    if (!s) return;
    // Rows this platform does not have are skipped, and a row without a known state keeps its
    // present look.
    for (const auto& r : rows) {
        auto it = s->rows_.find(r.typeButton);
        if (it != s->rows_.end() && r.hasState) it->second->setState(r.isLogin);
    }
}

void SceneView::setAvatarGpgs(const std::string& file, BaseDir base) {
    auto s = scene_.lock();
    if (!s) return;
    auto it = s->rows_.find("gpgs");
    if (it != s->rows_.end()) it->second->setAvatar(file, base);
}

void SceneView::refreshActionBar() {
    if (auto s = scene_.lock()) s->buildActionBar();
}

// Replaces the picture on the best-time tile. The old one is removed first so that pictures do not
// pile up, and a file that cannot be opened gives way to the bundled default, so the tile still
// gets a cover.
void SceneView::setCover(const std::string& file, BaseDir base) {
    auto s = scene_.lock();
    if (!s) return;
    if (s->coverImage_) s->coverImage_->removeSelf();
    auto img = display::tryNewImage(nullptr, file, base);
    if (!img) img = display::newImage(nullptr, "Images/cover-default.png");
    const double side = s->cover_->width();
    func::fitImage(*img, side, side, true);
    img->x = s->cover_->x;
    img->y = s->cover_->y;
    s->coverImage_ = img;
    s->best_->addObject(img);
    // A cover can arrive while the upper pair is hidden; it must then stay hidden too and not
    // float over the tiles that moved up.
    img->isVisible = s->topShown_;
    s->hasCover_ = true;
}

}  // namespace

void registerScene() {
    engine::scene::registerScene<ProfileScene>(kSceneName);
}

}  // namespace Screens::profile

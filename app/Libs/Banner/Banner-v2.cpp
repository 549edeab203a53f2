/*
 * Builds and drives a modal download window from free functions that share one State. show builds
 * the parts and stores the listener; the owner then calls setProgress, setStatus and
 * setLoadComplite, and touches travel back through the listener as "ok", "retry" or "close".
 * Pressing the open button only reports "ok", so the owner has to call destroy, while the close
 * cross destroys the window itself. With a banner, show also starts two chained requests, one for
 * a descriptor and one for its picture, whose callbacks find the window again through State.
 */
#include "Libs/Banner/Banner-v2.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <iostream>

#include "Model/Font.h"
#include "const.h"
#include "engine/system/Device.h"
#include "engine/core/Runtime.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"
#include "engine/native/Native.h"
#include "engine/system/Confine.h"
#include "engine/widget/Button.h"
#include "func.h"

namespace Libs::Banner::BannerV2 {

namespace display = engine::display;
namespace widget = engine::widget;
using engine::Value;

namespace {

constexpr const char* kDir = "Libs/Assets/Banner/";

// destroy resets the display handles, so a null handle means that no such part is shown. The
// listener, options, link and request ids outlive the window.
struct State {
    Listener listener;
    Options options;
    display::GroupPtr root, window;
    std::shared_ptr<display::TextObject> header, statusText;
    std::shared_ptr<widget::ProgressView> progress;
    display::Ptr buttonOkDisabled, buttonOk, retry, close;
    display::GroupPtr bannerPanel;
    display::Ptr banner;
    std::string link, image;
    engine::net::RequestId bannerRequest = 0, imageRequest = 0;
    double windowW = 0, windowH = 0;
    // Objects removed from inside their own touch handler live until the
    // handler has returned.
    std::vector<display::Ptr> retired;
};
State& state() { return engine::runtime().service<State>(); }

// Only the first object put into an empty list starts the timer; those added before it fires join
// the list and are released together by the same clear.
void retire(display::Ptr obj) {
    if (!obj) return;
    State& s = state();
    const bool first = s.retired.empty();
    s.retired.push_back(std::move(obj));
    if (first) engine::runtime().performWithDelay(1, [](const engine::TimerEvent&) { state().retired.clear(); });
}

void send(const std::string& status) {
    // A copy is called, because the listener may open a new window and so replace the stored
    // function while it is still running.
    Listener l = state().listener;
    if (l) l(status);
}

// An id of 0 means that no request is running. The callbacks zero their own id on arrival, so a
// finished request is not cancelled here.
void cancelBanner() {
    State& s = state();
    if (s.bannerRequest) engine::net::cancel(s.bannerRequest);
    if (s.imageRequest) engine::net::cancel(s.imageRequest);
    s.bannerRequest = s.imageRequest = 0;
}

// Builds both the gray and the blue button, so that they match in size, label and place and one
// can cover the other.
std::shared_ptr<widget::Button> openButtonOf(const display::GroupPtr& parent, const char* file, double x, double y,
                                             widget::ButtonListener onEvent) {
    widget::ButtonOptions o;
    o.defaultFile = std::string(kDir) + file;
    o.width = 205;
    o.height = 48;
    o.label = "Открыть";
    o.font = std::string(Font::REGULAR);
    o.fontSize = 24;
    o.labelColor = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    o.at.x = x;
    o.at.y = y;
    o.onEvent = std::move(onEvent);
    return widget::newButton(parent, o);
}

void showBannerPicture(const std::string& file, engine::system::BaseDir base) {
    State& s = state();
    // A reply that arrives after destroy finds these handles null and ends here.
    if (!s.bannerPanel || !s.banner) return;
    auto pic = display::tryNewImage(s.bannerPanel, file, base);
    // If the picture cannot be loaded, the current one or the gray area stays in place.
    if (!pic) return;
    // The new picture takes over the size limits and position of the object it replaces, so these
    // are read before that object is removed.
    func::fitImage(*pic, s.banner->width(), s.banner->height());
    pic->x = s.banner->x;
    pic->y = s.banner->y;
    s.banner->removeSelf();
    s.banner = pic;
    const std::string link = s.link;
    pic->addTouchListener([link](const display::TouchEvent& e) {
        if (e.phase != "began" || link.empty()) return true;
        // The prefix test comes first, so a link that is not http or https never reaches openURL
        // and shows the alert instead. An empty link has already been ignored above.
        if (!isWebLink(link) || !engine::native::openURL(link))
            engine::native::showAlert("Упс", "Не удается перейти по ссылке.", {"Ок"});
        return true;
    });
}

// Asks for the descriptor first, then downloads the picture it names into the temporary directory.
// The second request can start only inside the first one's callback, since the file name comes
// from that reply.
void requestBanner() {
    State& s = state();
    const auto& d = engine::system::device();
    std::string id;
    if (d.isAndroid())
        id = d.packageId.empty() ? std::string("ru.duskorn.durididid.brosvik") : d.packageId;
    else
        id = Const::setting("BANNER_PACKAGE_ID").asText();
    engine::net::RequestParams p;
    p.timeout = 5000;
    s.bannerRequest = engine::net::request(
        s.options.bannersDir + "baner.php?id=" + id, "GET",
        [](const engine::net::NetworkEvent& e) {
            State& st = state();
            st.bannerRequest = 0;
            // The default image stands in only when the descriptor request fails. An unreadable
            // body, a refused file name or a failed picture download leaves the gray area.
            if (e.isError || e.status != 200) {
                if (!st.options.defaultImage.empty()) showBannerPicture(st.options.defaultImage, st.options.defaultBannerDir);
                return;
            }
            auto body = Value::parse(e.response);
            if (!body) return;
            st.link = body->get("link").asText();
            // The picture becomes a file here: only a plain name.
            st.image = plainFileName(body->get("image").asText());
            if (st.image.empty()) return;
            engine::net::RequestParams ip;
            ip.timeout = 10000;
            st.imageRequest = engine::net::download(
                st.options.bannersDir + st.image, "GET",
                [](const engine::net::NetworkEvent& d) {
                    State& s2 = state();
                    s2.imageRequest = 0;
                    if (d.isError || d.status < 200 || d.status > 299) {
                        std::cout << "Network error - download failed" << std::endl;
                        return;
                    }
                    showBannerPicture(s2.image, engine::system::BaseDir::Temporary);
                },
                ip, st.image, engine::system::BaseDir::Temporary);
        },
        p);
}

// Lets the owner drive the free functions through the DownloadWindow interface. That interface's
// show takes no options, so they are stored here. Every adapter works on the same shared window,
// and showing one replaces the window of another.
class WindowAdapter : public Screens::home::DownloadWindow {
public:
    explicit WindowAdapter(Options o) : options_(std::move(o)) {}
    void show(const display::GroupPtr& parent, std::function<void(const std::string&)> listener) override {
        BannerV2::show(parent, std::move(listener), options_);
    }
    void setProgress(double f) override { BannerV2::setProgress(f); }
    void setStatus(const std::string& s) override { BannerV2::setStatus(s); }
    void setMessage(const std::string& m) override { BannerV2::setMessage(m); }
    void setLoadComplite() override { BannerV2::setLoadComplite(); }
    void destroy() override { BannerV2::destroy(); }

private:
    Options options_;
};

}  // namespace

// An empty result means refused: "a.png" passes, while "x/a.png" gives "".
std::string plainFileName(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || !engine::system::isSafeRelativePath(name)) return "";
    return name;
}

bool isWebLink(const std::string& link) { return link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0; }

void show(const display::GroupPtr& parent, Listener listener, const Options& options) {
    // Keeps to one window at a time: an open one is removed before State is filled again.
    destroy();
    State& s = state();
    s.listener = std::move(listener);
    s.options = options;
    const auto& m = display::screen();
    s.root = display::newGroup(parent);
    s.root->id = "banner:root";

    auto shade = display::newRect(s.root, m.contentCenterX(), m.contentCenterY(), m.actualContentWidth(),
                                  m.actualContentHeight());
    shade->setFillColor(0, 0, 0, 0.5);
    // Returning true swallows touches on the shade, so they do not reach what lies behind the
    // window. Focus is taken on the press and must be given back on release or cancel, or later
    // events of that finger would still come here.
    shade->addTouchListener([](const display::TouchEvent& e) {
        if (e.phase == "began") display::touch::setFocus(e.target, e.id);
        if (e.phase == "ended" || e.phase == "cancelled") display::touch::setFocus(nullptr, e.id);
        return true;
    });

    // The height follows from the width: a content width of 320 gives 304 wide and floor(252.32) =
    // 252 high.
    s.windowW = std::ceil(m.actualContentWidth() * 0.95);
    s.windowH = std::floor(s.windowW * 0.83);
    s.window = display::newGroup(s.root);
    auto bg = display::newImageRect(s.window, std::string(kDir) + "rectangle-overlay.png",
                                    engine::system::BaseDir::Resource, s.windowW, s.windowH);
    // The background sits at the group's origin, so children are placed from the middle: a height
    // of 252 puts the top edge at -126.
    const double top = -s.windowH / 2;

    display::TextOptions to;
    to.text = kLoading;
    to.font = std::string(Font::BOLD);
    to.fontSize = 18;
    // Created without a parent because the bar's height comes from the title's. It is inserted
    // after the bar so that it is drawn over it.
    auto title = display::newText(nullptr, to);
    const double barH = title->height() * 2, barW = s.windowW * 0.965;
    // The last term repeats the side margin at the top: 304 wide gives a bar of 293.36 and a
    // margin of 5.32 on the left, the right and above.
    auto bar = display::newRect(s.window, 0, top + barH / 2 + (s.windowW - barW) / 2, barW, barH);
    const auto& hc = options.header;
    bar->setFillColor(hc.backgroundColor);
    s.window->insert(title);
    title->x = 0;
    title->y = bar->y;
    title->setFillColor(hc.textColor);
    s.header = title;
    auto close = display::newImageRect(s.window, std::string(kDir) + "button-close.png",
                                       engine::system::BaseDir::Resource, barH, barH);
    close->id = "banner:close";
    close->x = barW / 2 - barH / 2;
    close->y = bar->y;
    close->addTouchListener([](const display::TouchEvent& e) {
        func::scaleButton(e);
        if (e.phase == "began") display::touch::setFocus(e.target, e.id);
        if (e.phase == "ended") {
            // Focus is given back while the cross still belongs to the window, before destroy
            // removes it.
            display::touch::setFocus(nullptr, e.id);
            // The owner hears "close" after the window is gone.
            Listener l = state().listener;
            destroy();
            if (l) l("close");
            cancelBanner();
        }
        if (e.phase == "cancelled") display::touch::setFocus(nullptr, e.id);
        return true;
    });
    s.close = close;

    display::TextOptions so;
    so.text = kExplain;
    so.font = std::string(Font::REGULAR);
    so.fontSize = 16;
    so.width = s.windowW * 0.8;
    so.align = "center";
    s.statusText = display::newText(s.window, so);
    // Anchored at its top edge, the text grows downwards from 12 units below the bar, however many
    // lines a message takes.
    s.statusText->anchorY = 0;
    s.statusText->y = bar->y + barH / 2 + 12;
    s.statusText->setFillColor(0.1, 0.1, 0.1);

    widget::ProgressViewOptions po;
    po.id = "banner:progress";
    po.width = s.windowW * 0.8;
    po.at.x = 0;
    po.at.y = s.windowH * 0.12;
    po.isAnimated = true;
    display::SheetOptions sheetOpts;
    sheetOpts.frameWidth = 190;
    sheetOpts.frameHeight = 47;
    sheetOpts.numFrames = 6;
    po.sheet = display::newImageSheet(std::string(kDir) + "progress-sheet-banner.png", sheetOpts);
    po.fillOuterLeftFrame = 1;
    po.fillOuterMiddleFrame = 2;
    po.fillOuterRightFrame = 3;
    po.fillInnerLeftFrame = 4;
    po.fillInnerMiddleFrame = 5;
    po.fillInnerRightFrame = 6;
    po.fillOuterWidth = 80;
    po.fillOuterHeight = 24;
    po.fillWidth = 80;
    po.fillHeight = 24;
    s.progress = widget::newProgressView(s.window, po);
    s.progress->setProgress(1);

    const double buttonY = s.windowH / 2 - 48;
    // The gray button swallows touches and does nothing. The blue one lies at the same spot,
    // hidden until setLoadComplite shows it.
    s.buttonOkDisabled = openButtonOf(s.window, "big-gray-button.png", 0, buttonY, [](const display::TouchEvent&) { return true; });
    auto ok = openButtonOf(s.window, "big-blue-button.png", 0, buttonY, [](const display::TouchEvent& e) {
        if (e.phase == "began") display::touch::setFocus(e.target, e.id);
        if (e.phase == "ended") {
            display::touch::setFocus(nullptr, e.id);
            send("ok");
        }
        return true;
    });
    ok->id = "banner:open";
    ok->isVisible = false;
    s.buttonOk = ok;
    (void)bg;

    if (options.hasBanner) {
        s.bannerPanel = display::newGroup(s.root);
        display::newImageRect(s.bannerPanel, std::string(kDir) + "rectangle-overlay.png",
                              engine::system::BaseDir::Resource, s.windowW, s.windowH);
        auto area = display::newRect(s.bannerPanel, 0, -s.windowH * 0.03, s.windowW * 0.9, s.windowH * 0.9);
        area->setFillColor(0.7, 0.7, 0.7);
        s.banner = area;
        s.bannerPanel->y = s.windowH;
        // Sent once the panel and the gray area exist, since the callbacks put the picture in
        // their place.
        requestBanner();
    }
    // Centers the window and panel as one block. With a height of 252 and a center at 240, the
    // window alone sits at 240; with a banner the total is 504, so the window moves to 114 and the
    // panel to 366.
    const double total = options.hasBanner ? 2 * s.windowH : s.windowH;
    s.root->x = 0;
    s.window->x = m.contentCenterX();
    s.window->y = m.contentCenterY() - total / 2 + s.windowH / 2;
    if (s.bannerPanel) {
        s.bannerPanel->x = m.contentCenterX();
        s.bannerPanel->y = s.window->y + s.windowH;
    }
}

void setMessage(const std::string& text) {
    if (state().statusText) state().statusText->setText(text);
}

void setProgress(double value) {
    if (!state().progress) return;
    // Tested before the clamp, because comparisons with NaN are false and std::clamp would pass it
    // through.
    if (std::isnan(value)) value = 0;
    state().progress->setProgress(std::clamp(value, 0.0, 1.0));
}

void setLoadComplite() {
    State& s = state();
    setMessage(kDone);
    setProgress(1);
    if (s.buttonOk) {
        s.buttonOk->isVisible = true;
        // A retry button left from an earlier error has the same position, so the blue button is
        // raised above it.
        s.buttonOk->toFront();
    }
}

void setStatus(const std::string& status) {
    State& s = state();
    if (status != "errorNetwork" || !s.window) return;
    setMessage(kNetworkError);
    // A repeated error renews the text but does not stack a second button on the first.
    if (s.retry) return;
    widget::ButtonOptions o;
    o.id = "banner:retry";
    o.defaultFile = std::string(kDir) + "big-blue-button.png";
    o.width = 205;
    o.height = 48;
    o.label = kRetry;
    o.font = std::string(Font::REGULAR);
    o.fontSize = 24;
    o.labelColor = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    o.at.x = 0;
    o.at.y = s.windowH / 2 - 48;
    o.onEvent = [](const display::TouchEvent& e) {
        // Acts on the press, so a finger that slides off still retries.
        if (e.phase == "began") {
            display::touch::setFocus(e.target, e.id);
            // The text is reset before the listener runs; done afterwards, it would overwrite an
            // error that the listener reports at once.
            setMessage(kLoading);
            auto self = state().retry;
            // State forgets the button before "retry" is sent, so a new failure inside the
            // listener can build a fresh one. The local handle keeps this button for removal
            // afterwards, even if the listener destroys the window.
            state().retry.reset();
            send("retry");
            if (self) {
                self->removeSelf();
                retire(self);
            }
        } else if (e.phase == "ended" || e.phase == "cancelled") {
            display::touch::setFocus(nullptr, e.id);
        }
        return true;
    };
    s.retry = widget::newButton(s.window, o);
}

// Does nothing harmful when no window is shown, which show relies on. Only the root is removed and
// retired; the other handles are just dropped. Running banner requests are left to cancelBanner.
void destroy() {
    State& s = state();
    if (s.root) {
        s.root->removeSelf();
        retire(s.root);
    }
    s.root.reset();
    s.window.reset();
    s.header.reset();
    s.statusText.reset();
    s.progress.reset();
    s.buttonOk.reset();
    s.buttonOkDisabled.reset();
    s.retry.reset();
    s.close.reset();
    s.bannerPanel.reset();
    s.banner.reset();
}

display::GroupPtr root() { return state().root; }
std::shared_ptr<display::TextObject> statusText() { return state().statusText; }
std::shared_ptr<widget::ProgressView> progressView() { return state().progress; }
display::Ptr retryButton() { return state().retry; }
display::Ptr openButton() { return state().buttonOk; }
display::Ptr closeButton() { return state().close; }

std::shared_ptr<Screens::home::DownloadWindow> asDownloadWindow(const Options& options) {
    return std::make_shared<WindowAdapter>(options);
}

}  // namespace Libs::Banner::BannerV2

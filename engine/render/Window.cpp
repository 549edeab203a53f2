#include "engine/render/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <SDL.h>

#include "engine/core/Runtime.h"
#include "engine/display/Canvas.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"
#include "engine/render/Renderer.h"

namespace engine::render {
namespace {

// Content units the mouse must move off the press point before a pinch starts,
// so the two fingers begin apart.
constexpr double kPinchStart = 10;

struct Pointer {
    bool down = false;
    bool pinch = false;        // a modifier was held at the press
    bool pinchStarted = false;
    double pivotX = 0, pivotY = 0;
};

class WindowRun {
public:
    explicit WindowRun(const WindowOptions& o) : o_(o) {}
    ~WindowRun() {
        if (surface_) cairo_surface_destroy(surface_);
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (inited_) {
            SDL_StopTextInput();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    int run() {
        auto& sm = display::screen();
        if (o_.pixelWidth > 0 && o_.pixelHeight > 0) {
            sm.pixelWidth = o_.pixelWidth;
            sm.pixelHeight = o_.pixelHeight;
        }
        devW_ = std::max(1, sm.pixelWidth);
        devH_ = std::max(1, sm.pixelHeight);
        if (!open()) return 1;
        const double frameMs = runtime().frameIntervalMs();
        Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 next = SDL_GetPerformanceCounter();
        int frames = 0;
        for (;;) {
            if (!pollEvents()) return 0;
            if (runtime().exitRequested()) return runtime().exitCode();
            runtime().tickRealtime();
            if (runtime().exitRequested()) return runtime().exitCode();
            present();
            if (o_.maxFrames > 0 && ++frames >= o_.maxFrames) return 0;
            next += static_cast<Uint64>(frameMs / 1000.0 * freq);
            Uint64 now = SDL_GetPerformanceCounter();
            if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / freq));
            else next = now;  // running late: do not try to catch up
        }
    }

private:
    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "window: %s\n", SDL_GetError());
            return false;
        }
        inited_ = true;
        int w = o_.windowWidth, h = o_.windowHeight;
        if (w <= 0 || h <= 0) {
            w = devW_;
            h = devH_;
            SDL_Rect usable;
            if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
                double k = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.9 / h});
                w = std::max(1, static_cast<int>(w * k));
                h = std::max(1, static_cast<int>(h * k));
            }
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | (o_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
        window_ = SDL_CreateWindow(o_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window_) {
            std::fprintf(stderr, "window: %s\n", SDL_GetError());
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            std::fprintf(stderr, "window renderer: %s\n", SDL_GetError());
            return false;
        }
        // SDL keeps the letterbox (black bars) on resizes and maps the mouse
        // into the device's pixels for us.
        SDL_RenderSetLogicalSize(renderer_, devW_, devH_);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, devW_, devH_);
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, devW_, devH_);
        if (!texture_ || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "window texture: %s\n", SDL_GetError());
            return false;
        }
        SDL_StartTextInput();
        return true;
    }

    void present() {
        renderInto(surface_);
        SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(surface_),
                          cairo_image_surface_get_stride(surface_));
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    std::pair<double, double> toContent(int x, int y) const {
        return display::contentView(devW_, devH_).toContent(x + 0.5, y + 0.5);
    }

    static void key(const std::string& name, const std::string& phase, const std::string& text = "") {
        runtime().dispatchKey(KeyEvent{name, phase, text});
    }

    void touch(const std::string& phase, double cx, double cy) {
        Pointer& p = pointer_;
        if (!p.pinch) {
            display::touch::inject(phase, cx, cy, 1);
            return;
        }
        double mx = 2 * p.pivotX - cx, my = 2 * p.pivotY - cy;
        if (!p.pinchStarted) {
            if (phase != "moved" || std::hypot(cx - p.pivotX, cy - p.pivotY) < kPinchStart) return;
            p.pinchStarted = true;
            display::touch::inject("began", cx, cy, 1);
            display::touch::inject("began", mx, my, 2);
            return;
        }
        display::touch::inject(phase, cx, cy, 1);
        display::touch::inject(phase, mx, my, 2);
    }

    // Answers false when the window was closed.
    bool pollEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: return false;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT && !pointer_.down) {
                        auto [cx, cy] = toContent(e.button.x, e.button.y);
                        pointer_ = Pointer{};
                        pointer_.down = true;
                        pointer_.pinch = (SDL_GetModState() & (KMOD_CTRL | KMOD_SHIFT)) != 0;
                        pointer_.pivotX = cx;
                        pointer_.pivotY = cy;
                        touch("began", cx, cy);
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (pointer_.down) {
                        auto [cx, cy] = toContent(e.motion.x, e.motion.y);
                        touch("moved", cx, cy);
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && pointer_.down) {
                        auto [cx, cy] = toContent(e.button.x, e.button.y);
                        if (!pointer_.pinch || pointer_.pinchStarted) touch("ended", cx, cy);
                        pointer_ = Pointer{};
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    std::string phase = e.type == SDL_KEYDOWN ? "down" : "up";
                    if (e.key.repeat && e.key.keysym.sym == SDLK_ESCAPE) break;
                    switch (e.key.keysym.sym) {
                        case SDLK_ESCAPE: key("back", phase); break;
                        case SDLK_BACKSPACE: key("deleteBack", phase); break;
                        case SDLK_RETURN:
                        case SDLK_KP_ENTER: key("enter", phase); break;
                        default: break;
                    }
                    break;
                }
                case SDL_TEXTINPUT: {
                    // One key event per typed character (UTF-8 sequences kept whole).
                    std::string text = e.text.text;
                    size_t i = 0;
                    while (i < text.size()) {
                        unsigned char c = static_cast<unsigned char>(text[i]);
                        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
                        std::string ch = text.substr(i, len);
                        key(ch, "down", ch);
                        i += len;
                    }
                    break;
                }
                default: break;
            }
        }
        return true;
    }

    WindowOptions o_;
    bool inited_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    cairo_surface_t* surface_ = nullptr;
    int devW_ = 0, devH_ = 0;
    Pointer pointer_;
};

}  // namespace

int runWindow(const WindowOptions& options) {
    WindowRun run(options);
    return run.run();
}

}  // namespace engine::render

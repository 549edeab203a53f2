/*
 * Runs the engine in an SDL window: each turn of the loop takes the input, ticks the runtime and
 * draws the stage into a cairo surface if FrameGate asks for it. The frame then reaches the screen
 * through the window's own surface or through a streaming texture, which open() decides once.
 * resize() keeps the cairo surface at the output's pixel size, and mouse points are mapped to
 * content units by that same size. Typed text takes a separate path, through keysOfTypedText,
 * which can also be called without a window.
 */
#include "engine/render/Window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <SDL.h>

#include "engine/core/Runtime.h"
#include "engine/display/Canvas.h"
#include "engine/display/PictureCache.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"
#include "engine/native/TextField.h"
#include "engine/render/Renderer.h"

namespace engine::render {
namespace {

// The part of a frame's time that making new pictures may take (decoding a
// cover, its grey copy); the rest waits for the next frames.
constexpr double kPictureWorkMs = 4;

// Content units the mouse must move off the press point before a pinch starts,
// so the two fingers begin apart.
constexpr double kPinchStart = 10;

// The Russian ЙЦУКЕН letters by physical key: a player on a Latin layout types
// the letter printed at the same place on a Russian keyboard.
struct RussianKey {
    SDL_Scancode code;
    const char* lower;
    const char* upper;
};
// Both cases are spelled out as UTF-8 because these letters take two bytes each, which the
// byte-wise std::toupper cannot convert.
constexpr RussianKey kRussianKeys[] = {
    {SDL_SCANCODE_Q, "й", "Й"}, {SDL_SCANCODE_W, "ц", "Ц"}, {SDL_SCANCODE_E, "у", "У"},
    {SDL_SCANCODE_R, "к", "К"}, {SDL_SCANCODE_T, "е", "Е"}, {SDL_SCANCODE_Y, "н", "Н"},
    {SDL_SCANCODE_U, "г", "Г"}, {SDL_SCANCODE_I, "ш", "Ш"}, {SDL_SCANCODE_O, "щ", "Щ"},
    {SDL_SCANCODE_P, "з", "З"}, {SDL_SCANCODE_LEFTBRACKET, "х", "Х"}, {SDL_SCANCODE_RIGHTBRACKET, "ъ", "Ъ"},
    {SDL_SCANCODE_A, "ф", "Ф"}, {SDL_SCANCODE_S, "ы", "Ы"}, {SDL_SCANCODE_D, "в", "В"},
    {SDL_SCANCODE_F, "а", "А"}, {SDL_SCANCODE_G, "п", "П"}, {SDL_SCANCODE_H, "р", "Р"},
    {SDL_SCANCODE_J, "о", "О"}, {SDL_SCANCODE_K, "л", "Л"}, {SDL_SCANCODE_L, "д", "Д"},
    {SDL_SCANCODE_SEMICOLON, "ж", "Ж"}, {SDL_SCANCODE_APOSTROPHE, "э", "Э"}, {SDL_SCANCODE_Z, "я", "Я"},
    {SDL_SCANCODE_X, "ч", "Ч"}, {SDL_SCANCODE_C, "с", "С"}, {SDL_SCANCODE_V, "м", "М"},
    {SDL_SCANCODE_B, "и", "И"}, {SDL_SCANCODE_N, "т", "Т"}, {SDL_SCANCODE_M, "ь", "Ь"},
    {SDL_SCANCODE_COMMA, "б", "Б"}, {SDL_SCANCODE_PERIOD, "ю", "Ю"}, {SDL_SCANCODE_GRAVE, "ё", "Ё"},
};

// One press of the left button, from down to up. The pivot is the press point in content units; in
// a pinch it stays the midpoint between the two fingers.
struct Pointer {
    bool down = false;
    bool pinch = false;        // a modifier was held at the press
    bool pinchStarted = false;
    double pivotX = 0, pivotY = 0;
};

// One instance serves one run: exited_ is never set back. The destructor gives back whatever
// open() got hold of, even if it stopped halfway.
class WindowRun {
public:
    explicit WindowRun(const WindowOptions& o) : o_(o) {}
    ~WindowRun() {
        // The order matters: a texture belongs to its renderer and a renderer to its window, so
        // each goes before its owner, and the video subsystem goes last.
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
        // Both sizes must be given to count. They are written to the shared screen metrics before
        // those are read below, so content layout and window size start from the same device.
        if (o_.pixelWidth > 0 && o_.pixelHeight > 0) {
            sm.pixelWidth = o_.pixelWidth;
            sm.pixelHeight = o_.pixelHeight;
        }
        devW_ = std::max(1, sm.pixelWidth);
        devH_ = std::max(1, sm.pixelHeight);
        if (!open()) return 1;
        display::setPictureWorkPerFrame(kPictureWorkMs);
        const double frameMs = runtime().frameIntervalMs();
        Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 next = SDL_GetPerformanceCounter();
        int frames = 0;
        runtime().dispatchSystem("applicationStart");
        // An exit may be asked for by an input handler or by the tick, so it is tested after each,
        // and no frame is drawn once it has been requested.
        for (;;) {
            if (!pollEvents()) return exit(0);
            if (runtime().exitRequested()) return exit(runtime().exitCode());
            runtime().tickRealtime();
            if (runtime().exitRequested()) return exit(runtime().exitCode());
            // A minimised window still ticks the runtime; only the drawing stops.
            if (!suspended_) present();
            // Counts turns of the loop, not drawings, so a still or minimised window reaches the
            // limit as well.
            if (o_.maxFrames > 0 && ++frames >= o_.maxFrames) return exit(0);
            // next is a deadline on the counter, moved on by one interval each turn, so small
            // errors in the sleep do not add up. With an interval of 25 ms and 1,000,000 counts a
            // second the step is 25,000.
            next += static_cast<Uint64>(frameMs / 1000.0 * freq);
            Uint64 now = SDL_GetPerformanceCounter();
            if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / freq));
            else next = now;  // running late: do not try to catch up
        }
    }

    int framesDrawn() const { return drawn_; }
    const char* presentedBy() const { return useWindowSurface_ ? "surface" : "texture"; }

private:
    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "window: %s\n", SDL_GetError());
            return false;
        }
        // Set right after the start of the subsystem, so the destructor shuts it down even if a
        // later step here fails.
        inited_ = true;
        if (o_.refuseDriversWithoutWindow) {
            // SDL falls back to these when no display can be reached: the run would
            // go on with nothing on the screen.
            const char* driver = SDL_GetCurrentVideoDriver();
            // SDL may answer null when no driver is in use, and a std::string must not be built
            // from null.
            const std::string name = driver ? driver : "";
            if (name == "dummy" || name == "offscreen") {
                std::fprintf(stderr, "window: the video driver \"%s\" shows no window (is DISPLAY set?)\n",
                             name.c_str());
                return false;
            }
        }
        int w = o_.windowWidth, h = o_.windowHeight;
        if (w <= 0 || h <= 0) {
            w = devW_;
            h = devH_;
            SDL_Rect usable;
            if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
                // One factor for both sides keeps the device's proportions, and the 1.0 stops a
                // small device from being enlarged. A 1000 x 2000 device on a usable 1600 x 1000
                // desktop gives min(1, 1.52, 0.45), so a window of 450 x 900.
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
        // The frame is drawn in memory: the window's own surface takes it as it
        // is, where a renderer would load a GPU driver only to upload it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // A surface with another pixel layout is passed over, and the window goes on to a
        // renderer. useWindowSurface_ has to be set before resize(), which chooses its path by it.
        if (SDL_Surface* ws = SDL_GetWindowSurface(window_); ws && takesFrameAsIs(ws)) {
            useWindowSurface_ = true;
            if (!resize()) return false;
            SDL_StartTextInput();
            return true;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        // If no default renderer can be made, SDL's software one is tried before giving up.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            std::fprintf(stderr, "window renderer: %s\n", SDL_GetError());
            return false;
        }
        if (!resize()) return false;
        // Typed characters arrive as SDL_TEXTINPUT events, which SDL sends only while text input
        // is on.
        SDL_StartTextInput();
        return true;
    }

    // A 32-bit surface whose pixels are laid out as cairo's (0xAARRGGBB words).
    static bool takesFrameAsIs(const SDL_Surface* s) {
        // SDL's RGB888 is also a 32-bit format, with an unused top byte where cairo has alpha, so
        // the words can be copied unchanged.
        return s->format && (s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888);
    }

    // The frame is drawn at the window's own pixel size (the stage letterboxed
    // into it), so nothing is drawn at the device size and scaled down.
    bool resize() {
        int w = 0, h = 0;
        if (useWindowSurface_) {
            // A resized window has a new surface; the old one is gone.
            SDL_Surface* ws = SDL_GetWindowSurface(window_);
            if (!ws || !takesFrameAsIs(ws)) {
                std::fprintf(stderr, "window surface: %s\n", SDL_GetError());
                return false;
            }
            w = ws->w;
            h = ws->h;
        } else if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
            // The renderer's output is measured in pixels. The window's size in points is used
            // only when the renderer gives no usable answer.
            SDL_GetWindowSize(window_, &w, &h);
        }
        w = std::max(1, w);
        h = std::max(1, h);
        // Done before the early return below: even at an unchanged size the window's contents may
        // be new, so the next frame must be drawn and all its rows sent.
        sentAll_ = false;
        gate_.invalidate();
        if (surface_ && w == outW_ && h == outH_) return true;
        if (surface_) cairo_surface_destroy(surface_);
        if (texture_) SDL_DestroyTexture(texture_);
        // Cleared because no new texture is made in window surface mode, and the destructor must
        // not meet the old pointer again.
        texture_ = nullptr;
        outW_ = w;
        outH_ = h;
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (!useWindowSurface_)
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        // cairo_image_surface_create answers an error surface rather than null on failure, so its
        // status is asked instead of testing the pointer.
        if ((!useWindowSurface_ && !texture_) || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "window texture: %s\n", SDL_GetError());
            return false;
        }
        return true;
    }

    // Copies the rows of the frame that differ from what the window shows and
    // has the window update only that band.
    void presentToWindowSurface() {
        SDL_Surface* ws = SDL_GetWindowSurface(window_);
        if (!ws || !takesFrameAsIs(ws) || ws->w != outW_ || ws->h != outH_) {
            if (resize()) gate_.invalidate();  // drawn again at the new size next frame
            return;
        }
        if (SDL_MUSTLOCK(ws) && SDL_LockSurface(ws) != 0) return;
        // renderInto has flushed the surface, so its bytes can be read directly. The two strides
        // may differ, which is why the copy goes row by row.
        const auto* src = cairo_image_surface_get_data(surface_);
        const int srcStride = cairo_image_surface_get_stride(surface_);
        auto* dst = static_cast<unsigned char*>(ws->pixels);
        const size_t rowBytes = static_cast<size_t>(outW_) * 4;
        int first = -1, last = -1;
        for (int y = 0; y < outH_; ++y) {
            const unsigned char* from = src + static_cast<size_t>(y) * srcStride;
            unsigned char* to = dst + static_cast<size_t>(y) * ws->pitch;
            // The window's own pixels serve as the record of the last frame. While sentAll_ is
            // false they cannot be relied on, so every row is copied whether it matches or not.
            if (sentAll_ && std::memcmp(from, to, rowBytes) == 0) continue;
            std::memcpy(to, from, rowBytes);
            if (first < 0) first = y;
            last = y;
        }
        if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
        sentAll_ = true;
        if (first < 0) return;
        // A single band runs from the first changed row to the last. If only rows 100 and 300
        // differ, it starts at 100 and is 201 rows high, with the equal rows between them
        // included.
        SDL_Rect band{0, first, outW_, last - first + 1};
        SDL_UpdateWindowSurfaceRects(window_, &band, 1);
    }

    // Draws and uploads a frame only when something changed since the last one.
    void present() {
        if (!gate_.needsDraw()) return;
        renderInto(surface_);
        // The state is noted after the drawing, so whatever the drawing itself changed in the tree
        // does not ask for another frame.
        gate_.drawn();
        ++drawn_;
        if (useWindowSurface_) {
            presentToWindowSurface();
            return;
        }
        SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(surface_),
                          cairo_image_surface_get_stride(surface_));
        // What the back buffer holds after a present is undefined in SDL, so it is cleared before
        // the texture is copied over it.
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // Window points to content units (the output may have more pixels than points).
    std::pair<double, double> toContent(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        // The scale is output pixels per window point, and the added half aims at the middle of
        // the point. With 1600 pixels across 800 points, x = 10 becomes (10 + 0.5) * 2 = 21
        // pixels.
        double kx = static_cast<double>(outW_) / std::max(1, ww), ky = static_cast<double>(outH_) / std::max(1, wh);
        return display::contentView(outW_, outH_).toContent((x + 0.5) * kx, (y + 0.5) * ky);
    }

    // "applicationExit" is heard once, however the run ends.
    int exit(int code) {
        if (!exited_) {
            exited_ = true;
            runtime().dispatchSystem("applicationExit");
        }
        return code;
    }

    static void key(const std::string& name, const std::string& phase, const std::string& text = "",
                    const std::string& position = "") {
        native::dispatchKey(KeyEvent{name, phase, text, position});
    }

    // Passes a plain press on as finger 1. For a pinch it holds everything back until the mouse is
    // far enough from the pivot, then drives both fingers.
    void touch(const std::string& phase, double cx, double cy) {
        Pointer& p = pointer_;
        if (!p.pinch) {
            display::touch::inject(phase, cx, cy, 1);
            return;
        }
        // Finger 2 is the mirror image about the pivot: with the pivot at 100 and the mouse at 130
        // it lies at 70.
        double mx = 2 * p.pivotX - cx, my = 2 * p.pivotY - cy;
        if (!p.pinchStarted) {
            // The "began" of the press is swallowed here too. The move that starts the pinch is
            // reported as "began" for both fingers, so neither gets a "moved" before its "began".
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
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_CLOSE: return false;
                        case SDL_WINDOWEVENT_MINIMIZED:
                            // suspended_ pairs the two events: a repeated minimise or a restore
                            // without one sends nothing.
                            if (!suspended_) {
                                suspended_ = true;
                                runtime().dispatchSystem("applicationSuspend");
                            }
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                            if (suspended_) {
                                suspended_ = false;
                                runtime().dispatchSystem("applicationResume");
                            }
                            sentAll_ = false;
                            gate_.invalidate();
                            break;
                        case SDL_WINDOWEVENT_EXPOSED:
                            // The window's contents may have been lost, so the frame is drawn
                            // again and its rows are sent without comparing.
                            sentAll_ = false;
                            gate_.invalidate();
                            break;
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                        case SDL_WINDOWEVENT_RESIZED:
                            // SDL can send both events for one resize; the second finds the size
                            // unchanged and keeps the surface.
                            if (!resize()) return false;
                            break;
                        default: break;
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT && !pointer_.down) {
                        auto [cx, cy] = toContent(e.button.x, e.button.y);
                        pointer_ = Pointer{};
                        pointer_.down = true;
                        // The modifier counts only at the press: letting go of Ctrl during the
                        // drag does not end the pinch.
                        pointer_.pinch = (SDL_GetModState() & (KMOD_CTRL | KMOD_SHIFT)) != 0;
                        pointer_.pivotX = cx;
                        pointer_.pivotY = cy;
                        touch("began", cx, cy);
                        runtime().noteActivity();
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (pointer_.down) {
                        auto [cx, cy] = toContent(e.motion.x, e.motion.y);
                        touch("moved", cx, cy);
                        runtime().noteActivity();
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && pointer_.down) {
                        auto [cx, cy] = toContent(e.button.x, e.button.y);
                        // A pinch that never started sent no "began", so it must not send "ended".
                        if (!pointer_.pinch || pointer_.pinchStarted) touch("ended", cx, cy);
                        pointer_ = Pointer{};
                        runtime().noteActivity();
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    std::string phase = e.type == SDL_KEYDOWN ? "down" : "up";
                    // A held Escape counts as one press of the back key. Repeats of Backspace and
                    // Enter do pass, each as another "down".
                    if (e.key.repeat && e.key.keysym.sym == SDLK_ESCAPE) break;
                    // The text of this key comes as a text event right after.
                    if (e.type == SDL_KEYDOWN) lastScancode_ = e.key.keysym.scancode;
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
                    const SDL_Keymod mod = SDL_GetModState();
                    // Shift and Caps Lock cancel each other out, so with both in effect this is
                    // false.
                    const bool shifted = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
                    for (const KeyEvent& k : keysOfTypedText(e.text.text, lastScancode_, shifted))
                        native::dispatchKey(k);
                    // Forgotten after use, so text that arrives without a key press, as from an
                    // input method, does not get the position of an older key.
                    lastScancode_ = SDL_SCANCODE_UNKNOWN;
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
    bool useWindowSurface_ = false;
    bool sentAll_ = false;  // the window shows every row of the last frame
    // The device's size, used only to choose the first window size; outW_ and outH_ are the pixel
    // size of surface_ and follow the window.
    int devW_ = 0, devH_ = 0;
    int outW_ = 0, outH_ = 0;
    Pointer pointer_;
    FrameGate gate_;
    int drawn_ = 0;
    bool suspended_ = false, exited_ = false;
    SDL_Scancode lastScancode_ = SDL_SCANCODE_UNKNOWN;
};

}  // namespace

std::string russianLetterAt(int scancode, bool upper) {
    for (const auto& k : kRussianKeys)
        if (k.code == scancode) return upper ? k.upper : k.lower;
    return "";
}

std::vector<KeyEvent> keysOfTypedText(const std::string& typed, int scancode, bool shifted) {
    std::string text = typed;
    const char* position =
        scancode != SDL_SCANCODE_UNKNOWN ? SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)) : "";
    // A Latin layout types ASCII: the letter at the same place on the Russian
    // layout is what a player of this game means, unless a text field (a promo
    // code, a comment) is being typed into.
    if (!native::keyboardFocus() && text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) {
        // The case of a typed letter is its own. A key like ";" has no letter on a Latin layout
        // but has one on the Russian, so there shifted decides: ":" typed with Shift becomes "Ж".
        bool upper = std::isupper(static_cast<unsigned char>(text[0])) != 0;
        if (!std::isalpha(static_cast<unsigned char>(text[0]))) upper = shifted;
        std::string ru = russianLetterAt(scancode, upper);
        // Digits, spaces and other keys without a Russian letter keep the text as typed.
        if (!ru.empty()) text = ru;
    }
    std::vector<KeyEvent> out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The first byte tells the length of a UTF-8 character: "й" starts with 0xD0, and 0xD0 >>
        // 5 is 6, so two bytes. A byte that starts no sequence counts as one, so the loop always
        // moves on; substr stops at the end if a sequence is cut short.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        std::string ch = text.substr(i, len);
        out.push_back(KeyEvent{ch, "down", ch, position});
        i += len;
    }
    return out;
}

int runWindow(const WindowOptions& options) {
    WindowRun run(options);
    int code = run.run();
    // Filled in whatever the exit code. A run that failed before a window was made reports 0
    // frames and "texture".
    if (options.framesDrawn) *options.framesDrawn = run.framesDrawn();
    if (options.presentedBy) *options.presentedBy = run.presentedBy();
    return code;
}

}  // namespace engine::render

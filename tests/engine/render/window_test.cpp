#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

#include "engine/core/Runtime.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/display/Touch.h"
#include "engine/render/Window.h"

using namespace engine;
using namespace engine::display;
using engine::render::runWindow;
using engine::render::WindowOptions;

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);  // CTest sets it; a bare run may not
        Runtime::reset(false);
        runtime().setExitOnUnhandled(false);
    }
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    // The one window open now (SDL maps mouse events of its window only).
    static Uint32 windowId() {
        for (Uint32 id = 1; id < 1000; ++id)
            if (SDL_GetWindowFromID(id)) return id;
        return 0;
    }
    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = windowId();
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = windowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        return e;
    }
};

TEST_F(WindowTest, RunsFramesAndEndsWithTheRequestedExitCode) {
    TextOptions o;
    o.text = "Тарвель";
    o.x = 160;
    o.y = 280;
    newText(nullptr, o);
    runtime().performWithDelay(150, [](const TimerEvent&) { runtime().requestExit(3); });
    WindowOptions w;
    w.pixelWidth = 360;
    w.pixelHeight = 640;
    w.windowWidth = 360;
    w.windowHeight = 640;
    w.maxFrames = 600;  // a safety stop, far beyond the exit
    EXPECT_EQ(runWindow(w), 3);
    EXPECT_GE(runtime().frameCount(), 3u);
    EXPECT_EQ(screen().pixelWidth, 360);
}

TEST_F(WindowTest, MouseAndKeysBecomeTouchesAndKeyEvents) {
    auto target = newRect(nullptr, 80, 142, 40, 40);
    std::vector<std::string> touches, keys;
    std::vector<int> fingers;
    target->addTouchListener([&](const TouchEvent& e) {
        touches.push_back(e.phase);
        fingers.push_back(e.id);
        return true;
    });
    runtime().addKeyListener([&](const KeyEvent& k) {
        keys.push_back(k.keyName + ":" + k.phase + ":" + k.text);
        return true;
    });
    runtime().performWithDelay(30, [&](const TimerEvent&) {
        // Window (90, 160) is device pixel (180, 320): content (80, about 142).
        push(mouse(SDL_MOUSEBUTTONDOWN, 90, 160));
        push(mouse(SDL_MOUSEMOTION, 92, 161));
        push(mouse(SDL_MOUSEBUTTONUP, 92, 161));
        SDL_Event k{};
        k.type = SDL_KEYDOWN;
        k.key.keysym.sym = SDLK_ESCAPE;
        push(k);
        k.type = SDL_KEYUP;
        push(k);
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        SDL_strlcpy(t.text.text, "Жа", sizeof(t.text.text));
        push(t);
        k.type = SDL_KEYDOWN;
        k.key.keysym.sym = SDLK_BACKSPACE;
        push(k);
    });
    runtime().performWithDelay(200, [](const TimerEvent&) { runtime().requestExit(0); });
    WindowOptions w;
    w.pixelWidth = 720;
    w.pixelHeight = 1280;
    w.windowWidth = 360;
    w.windowHeight = 640;
    w.maxFrames = 600;
    EXPECT_EQ(runWindow(w), 0);
    EXPECT_EQ(touches, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"back:down:", "back:up:", "Ж:down:Ж", "а:down:а", "deleteBack:down:"}));
}

TEST_F(WindowTest, AModifierDragIsAPinchMirroredAroundThePress) {
    touch::setMultitouch(true);
    auto pad = newRect(nullptr, 160, 284, 320, 569);
    struct Seen {
        std::string phase;
        int id;
        double x;
    };
    std::vector<Seen> seen;
    pad->addTouchListener([&](const TouchEvent& e) {
        seen.push_back({e.phase, e.id, e.x});
        return true;
    });
    runtime().performWithDelay(30, [&](const TimerEvent&) {
        SDL_SetModState(KMOD_LCTRL);
        push(mouse(SDL_MOUSEBUTTONDOWN, 160, 320));
        push(mouse(SDL_MOUSEMOTION, 162, 320));  // still on the press point: nothing yet
        push(mouse(SDL_MOUSEMOTION, 180, 320));
        push(mouse(SDL_MOUSEMOTION, 200, 320));
        push(mouse(SDL_MOUSEBUTTONUP, 200, 320));
    });
    runtime().performWithDelay(200, [](const TimerEvent&) {
        SDL_SetModState(KMOD_NONE);
        runtime().requestExit(0);
    });
    WindowOptions w;
    w.pixelWidth = 720;
    w.pixelHeight = 1280;
    w.windowWidth = 360;
    w.windowHeight = 640;
    w.maxFrames = 600;
    ASSERT_EQ(runWindow(w), 0);
    ASSERT_EQ(seen.size(), 6u);
    const double pivot = seen[0].x / 2 + seen[1].x / 2;
    EXPECT_NEAR(pivot, 320 / 2.25, 0.5);  // window x 160 is device x 320
    for (size_t i = 0; i < seen.size(); i += 2) {
        EXPECT_EQ(seen[i].id, 1);
        EXPECT_EQ(seen[i + 1].id, 2);
        EXPECT_EQ(seen[i].phase, seen[i + 1].phase);
        EXPECT_NEAR(seen[i].x + seen[i + 1].x, 2 * pivot, 1e-6);
    }
    EXPECT_EQ(seen[0].phase, "began");
    EXPECT_EQ(seen[2].phase, "moved");
    EXPECT_EQ(seen[4].phase, "ended");
}

}  // namespace

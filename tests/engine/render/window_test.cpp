/*
 * Runs the real window loop, by default under SDL's dummy video driver, and checks what comes out
 * of it. Each test creates its objects or listeners, schedules timers and then calls runWindow,
 * which blocks until a timer asks for an exit or a quit event arrives. Input is faked by pushing
 * SDL events from inside a timer, because mouse events must name a window that is open only while
 * the loop runs. Results gather in locals captured by reference and are checked after runWindow
 * returns, and maxFrames stops a run whose exit never comes.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

#include "engine/core/Runtime.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/display/Touch.h"
#include "engine/native/TextField.h"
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
        // The runtime is reached through one global accessor, so state would leak between tests
        // without a reset. The frame count, for one, has to start again from 0.
        Runtime::reset(false);
        runtime().setExitOnUnhandled(false);
    }
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    // The one window open now (SDL maps mouse events of its window only).
    static Uint32 windowId() {
        // SDL gives window ids as small positive numbers, so probing upwards finds the open one.
        // Before runWindow has opened its window, or after it has closed it, the scan ends with 0.
        for (Uint32 id = 1; id < 1000; ++id)
            if (SDL_GetWindowFromID(id)) return id;
        return 0;
    }
    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so motion and button data share storage and only the member that
        // matches the type may be filled. A type other than SDL_MOUSEMOTION is treated as a button
        // event.
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = windowId();
            e.motion.x = x;
            e.motion.y = y;
            // The held left button is what makes the motion a drag rather than a hover.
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
    // The code given here must come back as the return value of runWindow; 3 cannot be confused
    // with the 0 of a plain ending.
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
    // The events are pushed 30 ms into the run, when windowId() can find the window. Pushed before
    // runWindow, the mouse events would carry id 0.
    runtime().performWithDelay(30, [&](const TimerEvent&) {
        // Window (90, 160) is device pixel (180, 320): content (80, about 142).
        push(mouse(SDL_MOUSEBUTTONDOWN, 90, 160));
        push(mouse(SDL_MOUSEMOTION, 92, 161));
        push(mouse(SDL_MOUSEBUTTONUP, 92, 161));
        SDL_Event k{};
        k.type = SDL_KEYDOWN;
        k.key.keysym.sym = SDLK_ESCAPE;
        push(k);
        // Only the type changes, so the release still names the Escape key. SDL_PushEvent copies
        // the event, which makes reusing k for the next push harmless.
        k.type = SDL_KEYUP;
        push(k);
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        // One SDL text event may hold several characters. The two letters here must reach the
        // listener as two key events, one per character rather than one per byte.
        SDL_strlcpy(t.text.text, "Жа", sizeof(t.text.text));
        push(t);
        k.type = SDL_KEYDOWN;
        k.key.keysym.sym = SDLK_BACKSPACE;
        push(k);
    });
    // The exit comes 170 ms after the input is queued, which leaves the loop several frames to
    // deliver it before the run ends.
    runtime().performWithDelay(200, [](const TimerEvent&) { runtime().requestExit(0); });
    WindowOptions w;
    w.pixelWidth = 720;
    w.pixelHeight = 1280;
    w.windowWidth = 360;
    w.windowHeight = 640;
    w.maxFrames = 600;
    EXPECT_EQ(runWindow(w), 0);
    EXPECT_EQ(touches, (std::vector<std::string>{"began", "moved", "ended"}));
    // Escape is reported as "back" with both phases and no text. A typed letter gives a single
    // "down" with the letter as both name and text, and Backspace arrives as "deleteBack".
    EXPECT_EQ(keys, (std::vector<std::string>{"back:down:", "back:up:", "Ж:down:Ж", "а:down:а", "deleteBack:down:"}));
}

TEST_F(WindowTest, AModifierDragIsAPinchMirroredAroundThePress) {
    touch::setMultitouch(true);
    // The pad fills the content area: 720 x 1280 device pixels at 2.25 pixels per unit are 320 x
    // about 569 units, so both fingers of the pinch land on it.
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
        // The modifier state is global to SDL, not part of the pushed events. It stays set until
        // the second timer clears it, after the drag has been handled; left set, it would turn
        // later drags into pinches.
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
    // Five mouse events give three pairs. The press and the 2-pixel move produce nothing, the move
    // to 180 begins both touches, the move to 200 moves them and the release ends them.
    ASSERT_EQ(seen.size(), 6u);
    // The midpoint of the two starting touches is the point the pinch is mirrored around. Window x
    // 160 is device x 320, or about 142.2 in content units.
    const double pivot = seen[0].x / 2 + seen[1].x / 2;
    EXPECT_NEAR(pivot, 320 / 2.25, 0.5);  // window x 160 is device x 320
    // The records come in pairs, finger 1 and then finger 2 with the same phase, hence the step of
    // two. Mirroring means that x values add up to twice the pivot: a touch at 160 has its partner
    // at about 124.4, and both sum to 284.4.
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

// A player on a Latin layout types the Russian letter at the same place; a
// Russian layout's own letters pass as they are; each key says where it lies.
TEST_F(WindowTest, LatinKeysArriveAsTheRussianLettersAtTheirPlaces) {
    std::vector<std::string> keys;
    runtime().addKeyListener([&](const KeyEvent& k) {
        keys.push_back(k.text + "@" + k.position);
        return true;
    });
    struct Press {
        SDL_Scancode code;
        const char* text;
    };
    const Press presses[] = {{SDL_SCANCODE_Q, "q"},          {SDL_SCANCODE_Q, "Q"},
                             {SDL_SCANCODE_RIGHTBRACKET, "]"}, {SDL_SCANCODE_SEMICOLON, ";"},
                             {SDL_SCANCODE_APOSTROPHE, "'"}, {SDL_SCANCODE_COMMA, ","},
                             {SDL_SCANCODE_PERIOD, "."},     {SDL_SCANCODE_GRAVE, "`"},
                             {SDL_SCANCODE_SEMICOLON, "ж"},  {SDL_SCANCODE_1, "1"}};
    runtime().performWithDelay(30, [&](const TimerEvent&) {
        // Each press is a key-down followed by its text event, as SDL sends them. The ten presses
        // must give ten key events, so the two halves are joined: the scancode supplies the
        // position and the text event the letter.
        for (const auto& p : presses) {
            SDL_Event k{};
            k.type = SDL_KEYDOWN;
            k.key.keysym.scancode = p.code;
            k.key.keysym.sym = SDL_GetKeyFromScancode(p.code);
            push(k);
            SDL_Event t{};
            t.type = SDL_TEXTINPUT;
            SDL_strlcpy(t.text.text, p.text, sizeof(t.text.text));
            push(t);
        }
    });
    runtime().performWithDelay(200, [](const TimerEvent&) { runtime().requestExit(0); });
    WindowOptions w;
    w.windowWidth = 360;
    w.windowHeight = 640;
    w.maxFrames = 600;
    ASSERT_EQ(runWindow(w), 0);
    // Case is kept ("Q" gives "Й"), and punctuation keys that carry letters on the Russian layout
    // are translated too. The semicolon key gives "ж" both from ";" and from a "ж" that was
    // already Russian, and the digit passes unchanged.
    EXPECT_EQ(keys, (std::vector<std::string>{"й@Q", "Й@Q", "ъ@]", "ж@;", "э@'", "б@,", "ю@.", "ё@`", "ж@;",
                                              "1@1"}));
}

// A focused text field takes typed keys before the app's listeners do.
TEST_F(WindowTest, AFocusedFieldTakesTypedKeysFirst) {
    auto field = native::newTextField(nullptr, 160, 100, 200, 30);
    // Focus is given before the loop starts, so the field is already the receiver when the first
    // text event arrives.
    native::setKeyboardFocus(field.get());
    int heardByApp = 0;
    runtime().addKeyListener([&](const KeyEvent&) {
        ++heardByApp;
        return true;
    });
    runtime().performWithDelay(30, [&](const TimerEvent&) {
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        SDL_strlcpy(t.text.text, "да", sizeof(t.text.text));
        push(t);
        SDL_Event k{};
        k.type = SDL_KEYDOWN;
        k.key.keysym.sym = SDLK_ESCAPE;  // not a field key: the app hears it
        push(k);
    });
    runtime().performWithDelay(200, [](const TimerEvent&) { runtime().requestExit(0); });
    WindowOptions w;
    w.windowWidth = 360;
    w.windowHeight = 640;
    w.maxFrames = 600;
    ASSERT_EQ(runWindow(w), 0);
    EXPECT_EQ(field->text, "да");
    // Exactly one: the Escape press. A higher count would mean that the letters also leaked
    // through to the app's listener.
    EXPECT_EQ(heardByApp, 1);
}

// The run hears "applicationStart" before its first frame and "applicationExit"
// exactly once, whether it ends by a request or by closing the window.
TEST_F(WindowTest, SystemEventsFrameTheRun) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "window closed" : "exit requested");
        // SetUp runs once per test, not once per pass, so the second pass needs its own reset.
        // Without it frameCount would not be 0 at the start and the "before frames" mark would be
        // missing.
        Runtime::reset(false);
        runtime().setExitOnUnhandled(false);
        std::vector<std::string> seen;
        runtime().addSystemListener([&](const SystemEvent& e) {
            // The suffix records whether a frame had run when the event came. The bare
            // "applicationExit" expected below therefore also shows that the loop got past its
            // first frame.
            seen.push_back(e.type + (runtime().frameCount() == 0 ? " before frames" : ""));
        });
        runtime().performWithDelay(50, [close](const TimerEvent&) {
            if (close) {
                SDL_Event q{};
                q.type = SDL_QUIT;
                push(q);
            } else {
                runtime().requestExit(0);
            }
        });
        WindowOptions w;
        w.windowWidth = 180;
        w.windowHeight = 320;
        w.maxFrames = 600;
        ASSERT_EQ(runWindow(w), 0);
        EXPECT_EQ(seen, (std::vector<std::string>{"applicationStart before frames", "applicationExit"}));
    }
}

// A still screen is drawn once; a change draws again.
TEST_F(WindowTest, AStillScreenIsNotDrawnAgain) {
    auto box = newRect(nullptr, 160, 284, 100, 100);
    int frames = 0;
    // The move at 500 ms is the only change to the picture during the run, so it must cause the
    // second drawing.
    runtime().performWithDelay(500, [&](const TimerEvent&) { box->x = 150; });
    runtime().performWithDelay(1000, [](const TimerEvent&) { runtime().requestExit(0); });
    WindowOptions w;
    w.windowWidth = 180;
    w.windowHeight = 320;
    w.maxFrames = 600;
    w.framesDrawn = &frames;
    ASSERT_EQ(runWindow(w), 0);
    // Frames of the loop and drawn frames are counted separately. The loop must keep ticking, so
    // that timers fire, while almost none of its frames are drawn.
    EXPECT_GE(runtime().frameCount(), 30u);
    EXPECT_GE(frames, 2);
    EXPECT_LE(frames, 4) << "the first frame, the move and at most a frame for each timer";
}

// A frame drawn in memory goes to the window's own surface where the video
// driver has one: no renderer, so no GPU driver is loaded to upload it.
TEST_F(WindowTest, FramesGoToTheWindowsOwnSurface) {
    auto box = newRect(nullptr, 160, 284, 100, 100);
    runtime().performWithDelay(200, [&](const TimerEvent&) { box->x = 150; });
    runtime().performWithDelay(400, [](const TimerEvent&) { runtime().requestExit(0); });
    WindowOptions w;
    w.windowWidth = 180;
    w.windowHeight = 320;
    w.maxFrames = 600;
    int frames = 0;
    std::string by;
    // runWindow writes through both pointers, so the variables have to outlive the call.
    w.framesDrawn = &frames;
    w.presentedBy = &by;
    ASSERT_EQ(runWindow(w), 0);
    EXPECT_EQ(by, "surface");
    // The redraw after the move is counted as well, so the check covers more than the first frame.
    EXPECT_GE(frames, 2);
}

}  // namespace

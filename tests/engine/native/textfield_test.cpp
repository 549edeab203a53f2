/*
 * Plays the user at the keyboard against native text fields and checks the sequence of input
 * events. Typing, deleting and submitting act on a field and move the keyboard focus to it if
 * needed; one field at a time holds that focus, and it is state shared by all fields. Events
 * arrive inside the call that causes them, so the tests compare their logs at once, without
 * advancing the clock.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/display/DisplayObject.h"
#include "engine/native/TextField.h"

using namespace engine;
namespace nv = engine::native;

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
    }
    // Records "phase:text" of every event of a field.
    static void record(nv::TextField& f, std::vector<std::string>& log) {
        // The log is captured by reference and has to exist for as long as the field may send
        // events.
        f.setUserInputListener([&log](const nv::UserInputEvent& e) { log.push_back(e.phase + ":" + e.text); });
    }
};

TEST_F(TextFieldTest, TypingGoesBeganEditingEndedSubmitted) {
    auto f = nv::newTextField(nullptr, 160, 200, 288, 32);
    f->placeholder = "Здесь";
    f->inputType = "email";
    std::vector<std::string> log;
    record(*f, log);
    EXPECT_EQ(f->kind(), display::DisplayObject::Kind::Native);
    EXPECT_TRUE(f->onStage());

    // No focus was set beforehand: typing takes it, which is where the began event comes from.
    EXPECT_TRUE(nv::typeInto(*f, "пр"));
    EXPECT_TRUE(nv::typeInto(*f, "омо"));
    EXPECT_TRUE(nv::submit(*f));
    // Submitting keeps the focus, so ended arrives only when the focus is taken away here.
    nv::setKeyboardFocus(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"began:", "editing:пр", "editing:промо", "submitted:промо", "ended:промо"}));
    EXPECT_EQ(f->text, "промо");
    EXPECT_EQ(nv::keyboardFocus(), nullptr);
}

TEST_F(TextFieldTest, EditingEventCarriesTheChange) {
    auto f = nv::newTextField(nullptr, 0, 0, 40, 45);
    f->text = "ёж";  // set from code: no event
    std::vector<nv::UserInputEvent> got;
    f->setUserInputListener([&](const nv::UserInputEvent& e) { got.push_back(e); });
    EXPECT_TRUE(nv::deleteBack(*f));
    // The first event is began, because deleting also takes the focus; the edit is the second.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].oldText, "ёж");
    EXPECT_EQ(got[1].text, "ё");  // one whole Cyrillic letter removed
    EXPECT_EQ(got[1].numDeleted, 1);
    // Positions count letters and not bytes: ё takes two bytes in UTF-8, yet the removed letter
    // sits at 1.
    EXPECT_EQ(got[1].startPosition, 1);
    EXPECT_TRUE(nv::typeInto(*f, "ик"));
    EXPECT_EQ(got.back().newCharacters, "ик");
    EXPECT_EQ(got.back().startPosition, 1);
    EXPECT_EQ(got.back().target, f.get());
}

TEST_F(TextFieldTest, FocusMovesBetweenFieldsAndRemovalReleasesIt) {
    auto a = nv::newTextField(nullptr, 0, 0, 10, 10);
    auto b = nv::newTextBox(nullptr, 0, 0, 10, 10);
    std::vector<std::string> la, lb;
    record(*a, la);
    record(*b, lb);
    nv::setKeyboardFocus(a.get());
    nv::setKeyboardFocus(b.get());
    // The old field hears ended as the focus moves on, without a separate call to clear it.
    EXPECT_EQ(la, (std::vector<std::string>{"began:", "ended:"}));
    EXPECT_EQ(lb, (std::vector<std::string>{"began:"}));

    EXPECT_TRUE(nv::submit(*b));  // a text box takes a line break
    EXPECT_EQ(b->text, "\n");
    b->removeSelf();
    EXPECT_EQ(nv::keyboardFocus(), nullptr);
    EXPECT_FALSE(nv::typeInto(*b, "x"));
    nv::setKeyboardFocus(nullptr);  // clearing twice is harmless
    // The two are began and the editing of the line break. Removing the focused box drops the
    // focus without an ended event.
    EXPECT_EQ(lb.size(), 2u);
}

TEST_F(TextFieldTest, ReadOnlyFieldTakesNoTyping) {
    auto f = nv::newTextBox(nullptr, 0, 0, 10, 10);
    f->isEditable = false;
    EXPECT_FALSE(nv::typeInto(*f, "x"));
    EXPECT_TRUE(f->text.empty());
}

TEST_F(TextFieldTest, PhysicalKeysReachTheFocusedField) {
    auto f = nv::newTextField(nullptr, 0, 0, 10, 10);
    std::vector<std::string> log;
    record(*f, log);
    // The first value names the key, the last is the text it types, here a Cyrillic letter on a
    // key named in Latin.
    EXPECT_FALSE(nv::handleKey({"a", "down", "а"}));  // nothing focused
    nv::setKeyboardFocus(f.get());
    EXPECT_TRUE(nv::handleKey({"a", "down", "а"}));
    // Only the press acts; handling the release as well would enter each letter twice.
    EXPECT_FALSE(nv::handleKey({"a", "up", "а"}));
    EXPECT_TRUE(nv::handleKey({"deleteBack", "down", ""}));
    EXPECT_TRUE(nv::handleKey({"enter", "down", ""}));
    EXPECT_EQ(log, (std::vector<std::string>{"began:", "editing:а", "editing:", "submitted:"}));
}

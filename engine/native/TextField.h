#pragma once
// Native one-line text fields and multi-line text boxes. They are display
// objects of their own kind (Native), so they sit in the tree, hit-test and can
// be drawn by the renderer as a box with its text; typing comes from the
// physical keyboard in the window run (handleKey) and from typeInto in tests.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/display/DisplayObject.h"

namespace engine::native {

class TextField;

struct UserInputEvent {
    std::string name = "userInput";
    std::string phase;          // "began", "editing", "ended", "submitted"
    std::string text;           // the whole current text ("editing")
    std::string oldText;        // the text before the edit ("editing")
    std::string newCharacters;  // what was typed ("editing"; empty for a deletion)
    int startPosition = 0;      // characters before the edit ("editing")
    int numDeleted = 0;         // characters deleted ("editing")
    TextField* target = nullptr;
};
using UserInputListener = std::function<void(const UserInputEvent&)>;

class TextField : public display::DisplayObject {
public:
    TextField(bool multiline, double w, double h);
    ~TextField() override;

    bool isMultiline() const { return multiline_; }

    std::string text;         // setting it from code fires no event
    std::string placeholder;  // shown while the text is empty
    std::string font;         // font name or file; empty: the system font
    double size = 0;          // font size; 0: the system's default size
    std::string inputType = "default";  // "default", "number", "decimal", "phone", "url", "email", "no-emoji"
    std::string align = "left";
    bool isEditable = true;
    bool isSecure = false;
    display::Color textColor = display::Color::rgb(0, 0, 0);

    // One listener, like the native object's; a new one replaces the old.
    void setUserInputListener(UserInputListener fn) { listener_ = std::move(fn); }
    bool hasFocus() const;

    // Used by the focus and typing functions below.
    void emit(UserInputEvent e);

protected:
    void onRemoved() override;

private:
    bool multiline_;
    UserInputListener listener_;
};

using TextFieldPtr = std::shared_ptr<TextField>;

// (x, y) is the centre of the field, as for every display object.
TextFieldPtr newTextField(const display::GroupPtr& parent, double x, double y, double w, double h);
TextFieldPtr newTextBox(const display::GroupPtr& parent, double x, double y, double w, double h);

// Keyboard focus: a field that takes it hears "began", the field that loses it
// "ended". nullptr clears the focus. A removed field loses it silently.
void setKeyboardFocus(TextField* field);
TextField* keyboardFocus();

// Test and window input. typeInto focuses the field when needed and appends
// text ("editing"); deleteBack removes characters from the end; submit is the
// keyboard's return key: "submitted" on a one-line field, a line break in a
// text box. Each answers false when the field cannot take the input.
bool typeInto(TextField& field, const std::string& text);
bool deleteBack(TextField& field, int count = 1);
bool submit(TextField& field);
// Routes a physical key to the focused field ("deleteBack", "enter" and typed
// text); answers whether the field took it.
bool handleKey(const KeyEvent& key);
// A physical key as the device delivers it: a field with the focus takes typed
// text, "deleteBack" and "enter" (the down through handleKey, the matching up
// swallowed) before any key listener of the app; every other key goes to the
// runtime's listeners. Answers whether anything handled it.
bool dispatchKey(const KeyEvent& key);

}  // namespace engine::native

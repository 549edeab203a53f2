/*
 * Implements the text fields' keyboard focus and editing at the end of the text. One FocusState
 * per runtime names the focused field, and setKeyboardFocus moves it and sends "ended" and
 * "began". Keys come through dispatchKey and handleKey to typeInto, deleteBack or submit; the
 * first two take the focus, then change the text through edit, which reports "editing". Listeners
 * run in the middle of these calls and may move the focus or remove the field, so the functions
 * hold the field alive and check again.
 */
#include "engine/native/TextField.h"

#include <algorithm>

namespace engine::native {
namespace {

struct FocusState {
    // A weak pointer, so having the focus does not keep a field alive; once the field is
    // destroyed, lock() gives null.
    std::weak_ptr<display::DisplayObject> focused;
};

FocusState& focus() { return runtime().service<FocusState>(); }

// Counts the bytes that do not continue a UTF-8 sequence, so "é" with its two bytes is one
// character.
int countChars(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Byte length of the last count UTF-8 characters of s.
size_t tailBytes(const std::string& s, int count) {
    // Steps back one byte, then over continuation bytes to the start of the character. For "aé"
    // and count 1, i goes 3, 2, 1 and the result is 2. A count beyond the start gives the whole
    // length.
    size_t i = s.size();
    while (count > 0 && i > 0) {
        --i;
        while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
        --count;
    }
    return s.size() - i;
}

UserInputEvent phaseEvent(const char* phase, const std::string& text) {
    UserInputEvent e;
    e.phase = phase;
    e.text = text;
    return e;
}

TextFieldPtr make(bool multiline, const display::GroupPtr& parent, double x, double y, double w, double h) {
    auto f = std::make_shared<TextField>(multiline, w, h);
    f->x = x;
    f->y = y;
    return display::place(parent, f);
}

void edit(TextField& f, std::string added, int deleted) {
    UserInputEvent e;
    e.phase = "editing";
    e.oldText = f.text;
    e.numDeleted = deleted;
    // Deletion comes before insertion, and startPosition is measured between the two. Deleting one
    // character from "abc" leaves "ab" with startPosition 2; typing "d" after "abc" gives 3.
    size_t cut = tailBytes(f.text, deleted);
    f.text.erase(f.text.size() - cut);
    e.startPosition = countChars(f.text);
    f.text += added;
    // Moved only after it has been appended to the text.
    e.newCharacters = std::move(added);
    e.text = f.text;
    f.emit(std::move(e));
}

}  // namespace

TextField::TextField(bool multiline, double w, double h) : DisplayObject(Kind::Native), multiline_(multiline) {
    width_ = w;
    height_ = h;
    // A tap on the field gives it the keyboard, as on the phone.
    addTouchListener([this](const display::TouchEvent& e) {
        // Only the end of a touch takes the focus, but every phase answers true, even on a field
        // that cannot be edited.
        if (e.phase == "ended" && isEditable) setKeyboardFocus(this);
        return true;
    });
}

TextField::~TextField() = default;

bool TextField::hasFocus() const { return keyboardFocus() == this; }

void TextField::emit(UserInputEvent e) {
    if (!listener_) return;
    e.target = this;
    auto fn = listener_;  // the listener may replace itself or remove the field
    runtime().guard([&] { fn(e); });
}

void TextField::onRemoved() {
    // Clears the focus directly, without setKeyboardFocus, so a removed field hears no "ended".
    if (hasFocus()) focus().focused.reset();
}

TextFieldPtr newTextField(const display::GroupPtr& parent, double x, double y, double w, double h) {
    return make(false, parent, x, y, w, h);
}

TextFieldPtr newTextBox(const display::GroupPtr& parent, double x, double y, double w, double h) {
    return make(true, parent, x, y, w, h);
}

TextField* keyboardFocus() {
    auto p = focus().focused.lock();
    // The cast holds because setKeyboardFocus is the only place that fills focused, and it takes a
    // TextField.
    return p ? static_cast<TextField*>(p.get()) : nullptr;
}

void setKeyboardFocus(TextField* field) {
    TextField* old = keyboardFocus();
    if (old == field) return;
    // Asking for a removed field therefore clears the focus, and the old field still hears
    // "ended".
    if (field && field->isRemoved()) field = nullptr;
    if (field)
        focus().focused = field->ptr();
    else
        focus().focused.reset();
    // Keep the field alive while its listeners run.
    std::shared_ptr<display::DisplayObject> keepOld = old ? old->ptr() : nullptr;
    std::shared_ptr<display::DisplayObject> keepNew = field ? field->ptr() : nullptr;
    if (old) old->emit(phaseEvent("ended", old->text));
    // The focus has already moved when "ended" is sent, so that listener may have moved it again;
    // "began" goes out only if this field still has it.
    if (field && keyboardFocus() == field) field->emit(phaseEvent("began", field->text));
}

bool typeInto(TextField& field, const std::string& text) {
    if (!field.isEditable || field.isRemoved()) return false;
    auto keep = field.ptr();
    if (!field.hasFocus()) setKeyboardFocus(&field);
    // A listener of "ended" or "began" may have taken the focus away or removed the field; then
    // nothing is typed.
    if (!field.hasFocus()) return false;
    // Empty text still takes the focus and answers true, but causes no "editing" event.
    if (!text.empty()) edit(field, text, 0);
    return true;
}

bool deleteBack(TextField& field, int count) {
    if (!field.isEditable || field.isRemoved() || count < 1) return false;
    auto keep = field.ptr();
    if (!field.hasFocus()) setKeyboardFocus(&field);
    if (!field.hasFocus()) return false;
    // Limits the reported number to what exists: 5 on "ab" deletes 2. On an empty field it becomes
    // 0, which answers true without an event.
    count = std::min(count, countChars(field.text));
    if (count > 0) edit(field, "", count);
    return true;
}

bool submit(TextField& field) {
    if (field.isRemoved()) return false;
    // In a text box this is ordinary typing, with its editable and focus checks. The one-line case
    // leaves text and focus as they are.
    if (field.isMultiline()) return typeInto(field, "\n");
    auto keep = field.ptr();
    field.emit(phaseEvent("submitted", field.text));
    return true;
}

bool handleKey(const KeyEvent& key) {
    TextField* f = keyboardFocus();
    if (!f || key.phase != "down") return false;
    // The named keys are tested before the text, so any text that comes with them is not typed.
    if (key.keyName == "deleteBack") return deleteBack(*f);
    if (key.keyName == "enter") return submit(*f);
    if (!key.text.empty()) return typeInto(*f, key.text);
    return false;
}

bool dispatchKey(const KeyEvent& key) {
    const bool fieldKey = key.keyName == "deleteBack" || key.keyName == "enter" || !key.text.empty();
    if (fieldKey && keyboardFocus()) {
        if (key.phase == "down") {
            // A key the field refuses, for example because it is not editable, goes on to the
            // runtime's listeners.
            if (handleKey(key)) return true;
        } else {
            return true;  // the up of a key the field took
        }
    }
    return runtime().dispatchKey(key);
}

}  // namespace engine::native

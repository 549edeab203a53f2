/*
 * Holds a text's settings and lays them out with Pango only when a size, a line count or the
 * layout itself is asked for. Setters that change the layout mark it dirty and take a new
 * revision; layout() then rebuilds it and stores its logical box for the size and offset methods.
 * Those methods must call layout() before reading the stored box, which is stale while dirty. The
 * box height stays outside this cycle.
 */
#include "engine/display/Text.h"

#include <pango/pangocairo.h>

namespace engine::display {

// Negative sizes become 0, the value that means natural size, just as the setters do it.
TextObject::TextObject(const TextOptions& o)
    : DisplayObject(Kind::Text),
      text_(o.text),
      font_(o.font),
      align_(o.align),
      fontSize_(o.fontSize),
      wrapWidth_(std::max(0.0, o.width)),
      boxHeight_(std::max(0.0, o.height)) {
    x = o.x;
    y = o.y;
    fill = Paint::solid({1, 1, 1, 1});
}

// The layout is null if nothing ever asked for it.
TextObject::~TextObject() {
    if (layout_) g_object_unref(layout_);
}

void TextObject::setText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    invalidate();
}

void TextObject::setFont(const std::string& f) {
    if (f == font_) return;
    font_ = f;
    invalidate();
}

void TextObject::setFontSize(double s) {
    if (s == fontSize_) return;
    fontSize_ = s;
    invalidate();
}

void TextObject::setAlign(const std::string& a) {
    if (a == align_) return;
    align_ = a;
    invalidate();
}

uint64_t TextObject::nextRevision() {
    static uint64_t last = 0;
    return ++last;
}

void TextObject::setWidth(double w) {
    // Clamped before the comparison, so setting -5 on an unwrapped text counts as no change.
    w = std::max(0.0, w);
    if (w == wrapWidth_) return;
    wrapWidth_ = w;
    invalidate();
}

void TextObject::setHeight(double h) {
    h = std::max(0.0, h);
    if (h == boxHeight_) return;
    boxHeight_ = h;
    revision_ = nextRevision();  // the layout stays; only the cut changes
}

PangoLayout* TextObject::layout() const {
    if (!layout_) layout_ = pango_layout_new(layoutContext());
    if (dirty_) {
        PangoFontDescription* desc = fontDescription(font_, fontSize_);
        pango_layout_set_font_description(layout_, desc);
        pango_font_description_free(desc);
        pango_layout_set_text(layout_, text_.c_str(), static_cast<int>(text_.size()));
        if (wrapWidth_ > 0) {
            pango_layout_set_width(layout_, pango_units_from_double(wrapWidth_));
            // Breaks between words, and inside a word only when it is too long for a line.
            pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
        } else {
            // The layout object is reused, so a width from an earlier wrap has to be switched off;
            // -1 does that.
            pango_layout_set_width(layout_, -1);
        }
        // Any name other than "center" or "right" aligns left.
        PangoAlignment al = PANGO_ALIGN_LEFT;
        if (align_ == "center") al = PANGO_ALIGN_CENTER;
        else if (align_ == "right") al = PANGO_ALIGN_RIGHT;
        pango_layout_set_alignment(layout_, al);
        PangoRectangle logical;
        pango_layout_get_extents(layout_, nullptr, &logical);
        logicalX_ = pango_units_to_double(logical.x);
        logicalY_ = pango_units_to_double(logical.y);
        logicalW_ = pango_units_to_double(logical.width);
        logicalH_ = pango_units_to_double(logical.height);
        dirty_ = false;
    }
    return layout_;
}

double TextObject::textWidth() const {
    layout();
    return logicalW_;
}

double TextObject::textHeight() const {
    layout();
    return logicalH_;
}

// Pango reports one line even for empty text, hence the separate 0.
int TextObject::lineCount() const { return text_.empty() ? 0 : pango_layout_get_line_count(layout()); }

// With a wrap width of 200 and a longest line of 120, this answers 200 while textWidth() answers
// 120.
double TextObject::width() const { return wrapWidth_ > 0 ? wrapWidth_ : textWidth(); }
double TextObject::height() const { return boxHeight_ > 0 ? boxHeight_ : textHeight(); }

std::pair<double, double> TextObject::layoutOffset() const {
    layout();
    // With a wrap width Pango places lines inside that width itself; a one-line
    // layout's logical box may start left of its origin when aligned.
    double ox = wrapWidth_ > 0 ? 0 : -logicalX_;
    // Negating the logical origin puts the logical box's corner on the box's corner: a logicalY_
    // of 3 gives an offset of -3.
    return {ox, -logicalY_};
}

std::optional<double> TextObject::getProperty(const std::string& prop) const {
    if (prop == "size" || prop == "fontSize") return fontSize_;
    return DisplayObject::getProperty(prop);
}

bool TextObject::setProperty(const std::string& prop, double value) {
    if (prop == "size" || prop == "fontSize") {
        setFontSize(value);
        return true;
    }
    return DisplayObject::setProperty(prop, value);
}

std::shared_ptr<TextObject> newText(const GroupPtr& parent, const TextOptions& options) {
    return place(parent, std::make_shared<TextObject>(options));
}

}  // namespace engine::display

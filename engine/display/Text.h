#pragma once
// Text objects, laid out with Pango: the metrics read headless are those drawn.
#include <cstdint>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/display/Fonts.h"

typedef struct _PangoLayout PangoLayout;

namespace engine::display {

struct TextOptions {
    std::string text;
    double x = 0, y = 0;
    double width = 0;   // wrap width; 0 keeps one line (line breaks in the text still break)
    double height = 0;  // box height; 0 = natural, else the text is cut to it
    std::string font = kSystemFont;  // font file (relative to the resource folder) or a system font name
    double fontSize = 14;
    std::string align = "left";  // "left", "center", "right"
};

class TextObject : public DisplayObject {
public:
    explicit TextObject(const TextOptions& o);
    ~TextObject() override;

    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    const std::string& font() const { return font_; }
    void setFont(const std::string& f);
    double fontSize() const { return fontSize_; }
    void setFontSize(double s);
    const std::string& align() const { return align_; }
    void setAlign(const std::string& a);

    // The box: the wrap width (or the natural width of a one-line text) and the
    // given height (or the natural height).
    double width() const override;
    double height() const override;
    // Setting the width wraps within it; setting the height cuts to it (0 = natural).
    void setWidth(double w) override;
    void setHeight(double h) override;
    double wrapWidth() const { return wrapWidth_; }
    double boxHeight() const { return boxHeight_; }
    // Changes whenever anything above does, and differs between any two texts of
    // a run, so a change check reads one number in place of strings and a layout.
    uint64_t revision() const { return revision_; }

    // Natural size of the laid-out text and its line count.
    double textWidth() const;
    double textHeight() const;
    int lineCount() const;

    // The cached layout (made or refreshed on demand); drawn at the box's top-left.
    PangoLayout* layout() const;
    // Offset of the layout's origin from the box's top-left corner.
    std::pair<double, double> layoutOffset() const;

    std::optional<double> getProperty(const std::string& prop) const override;
    bool setProperty(const std::string& prop, double value) override;

private:
    void invalidate() {
        dirty_ = true;
        revision_ = nextRevision();
    }
    static uint64_t nextRevision();
    std::string text_, font_, align_;
    double fontSize_ = 14, wrapWidth_ = 0, boxHeight_ = 0;
    uint64_t revision_ = nextRevision();
    mutable PangoLayout* layout_ = nullptr;
    mutable bool dirty_ = true;
    mutable double logicalX_ = 0, logicalY_ = 0, logicalW_ = 0, logicalH_ = 0;
};

std::shared_ptr<TextObject> newText(const GroupPtr& parent, const TextOptions& options);

}  // namespace engine::display

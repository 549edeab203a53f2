/*
 * Gives screens a set of mostly independent helpers that work on the object, text or value passed
 * in and keep no state of their own between calls. The exception is press feedback, which spans
 * several touch events and so stores its progress in the fields of the touched object. Image and
 * text fitting measures the object and then changes it in place, while the string helpers build
 * new strings. Text shortening counts UTF-8 characters rather than bytes, so a Cyrillic letter is
 * never split.
 */
#include "func.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <unistd.h>

#include "Overlay/wait.h"
#include "config.h"
#include "engine/core/Error.h"
#include "engine/data/Base64.h"
#include "engine/data/Random.h"
#include "engine/data/Utf8.h"
#include "engine/display/Touch.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/system/Device.h"
#include "engine/system/Files.h"

namespace func {
namespace {

namespace utf8 = engine::data::utf8;

bool missing(const Value& v) { return !v.truthy(); }

}  // namespace

void scaleButton(std::optional<double> scale, const engine::display::TouchEvent* event) {
    if (!event) throw engine::Error("event is missing");
    engine::display::DisplayObject* target = event->target;
    if (!target) return;
    double s = scale.value_or(0.95);
    Value& f = target->fields;
    const std::string& phase = event->phase;
    // A finger that slides onto the target presses it as well as one that lands there, so a press
    // cancelled by leaving can start again on return.
    if (!f.get("isFocus").truthy() && (phase == "began" || phase == "moved")) {
        f["isFocus"] = true;
        target->xScale = s;
        target->yScale = s;
        // Half of the width lost by shrinking: a target 200 wide at 0.95 becomes 190, so the
        // offset is 5 on either side.
        f["offsetX"] = (target->width() - target->width() * s) / 2;
        f["offsetY"] = (target->height() - target->height() * s) / 2;
        engine::display::touch::setFocus(target, event->id);
    }
    // Without a recorded press there is nothing to undo, so an "ended" that began elsewhere stops
    // here.
    if (!f.get("isFocus").truthy()) return;
    auto release = [&] {
        f["isFocus"] = false;
        target->xScale = 1;
        target->yScale = 1;
        engine::display::touch::setFocus(static_cast<engine::display::DisplayObject*>(nullptr), event->id);
    };
    if (phase == "moved") {
        auto b = target->contentBounds();
        double ox = f.get("offsetX").asNumber(), oy = f.get("offsetY").asNumber();
        // The offsets widen the shrunken bounds back to the full-size outline; otherwise a finger
        // resting on the very edge would lose the press just because the button shrank.
        if (event->x < b.xMin - ox || event->x > b.xMax + ox || event->y < b.yMin - oy || event->y > b.yMax + oy)
            release();
    } else if (phase == "ended") {
        release();
    }
}

void showOverlay(const Value& listener) {
    // The overlay is shown by name below, so its scene is registered first.
    Overlay::wait::registerScene();
    engine::scene::Options o;
    o.effect = "fade";
    o.time = 300;
    o.isModal = true;
    o.params = Value::object({{"listener", listener}});
    engine::scene::showOverlay(Overlay::wait::kSceneName, o);
}

void checkImplement(const Value& interface, const Value& view) {
    // The throw waits until the loop is over, so one run lists all the gaps.
    bool anyMissing = false;
    for (const auto& [key, unused] : interface.asObject()) {
        if (missing(view.get(key))) {
            std::cout << "Function not exist: " << key << "\n";
            anyMissing = true;
        }
    }
    if (anyMissing) throw engine::Error("Not implement interface");
}

Value& cloneFunctions(const Value& source, Value& target) {
    // A function already on target under the same key is replaced; source members that are not
    // functions are left out.
    for (const auto& [key, v] : source.asObject())
        if (v.isFunction()) target[key] = v;
    return target;
}

std::string getNumEnding(const Value& count, const std::array<std::string, 3>& forms) {
    double n = 0;
    if (count.isNumber()) {
        n = count.asNumber();
    } else if (count.isText()) {
        try {
            size_t used = 0;
            std::string t = count.asText();
            n = std::stod(t, &used);
            // Text with a numeric start but other characters after it, such as "12abc", counts as
            // 0, which takes the third form.
            if (used != t.size()) n = 0;
        } catch (...) {
            n = 0;
        }
    }
    double r = std::fmod(n, 100.0);
    if (r < 0) r += 100;
    // The teens must be tested before the last digit: 112 leaves 12 and takes the third form,
    // though its final 2 alone would choose the second. 21 passes this test and takes the first.
    if (r >= 11 && r <= 19) return forms[2];
    double d = std::fmod(r, 10.0);
    if (d == 1) return forms[0];
    if (d == 2 || d == 3 || d == 4) return forms[1];
    return forms[2];
}

void fitImage(engine::display::DisplayObject& image, double width, double height, bool allowEnlarge) {
    double w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) return;
    double f = height / h;
    // The smaller of the two ratios wins. For a 400x200 image in a 100x100 box, height gives 0.5,
    // but 400 * 0.5 exceeds 100, so width sets 0.25 and the result is 100x50.
    if (width < w * f) f = width / w;
    if (f > 1 && !allowEnlarge) return;
    image.setWidth(w * f);
    image.setHeight(h * f);
}

void resizeText(engine::display::TextObject& text, double boxWidth, double boxHeight, double xScale, double yScale) {
    // Every pass measures the text again at its new size. At size 1 the loop ends even if the text
    // still overflows.
    while ((boxWidth * xScale < text.width() || boxHeight * yScale < text.height()) && text.fontSize() > 1)
        text.setFontSize(std::max(1.0, text.fontSize() - 1));
}

void truncateText(engine::display::TextObject& text, double maxWidth) {
    const std::string start = text.text();
    size_t n = utf8::length(start);
    // Each try cuts the saved original, not the shown text, so the dots never pile up. The last
    // try leaves "..." alone, whatever its width.
    for (size_t k = 1; k <= n && text.width() > maxWidth; ++k)
        text.setText(utf8::sub(start, 1, static_cast<long long>(n - k)) + "...");
}

std::optional<std::string> cropText(const std::optional<std::string>& text, size_t n) {
    if (!text) return text;
    std::vector<std::string> chars = utf8::chars(*text);
    if (chars.size() <= n) return text;
    auto breaks = [&](size_t i) { return i >= 1 && i <= chars.size() && (chars[i - 1] == " " || chars[i - 1] == ","); };
    // The search for a word end starts at n and goes forward, so the result may exceed n: "one two
    // three" with n = 5 gives "one two...". If no space or comma follows, the whole text is
    // returned.
    for (size_t i = n; i <= chars.size(); ++i) {
        if (breaks(i) || breaks(i + 1)) {
            std::string out;
            for (size_t k = 0; k < i; ++k) out += chars[k];
            return out + "...";
        }
    }
    return text;
}

bool existsApp(const std::string& androidPackage, const std::string& iosScheme) {
    const auto& dev = engine::system::device();
    if (dev.isAndroid()) return engine::native::canOpenApp(androidPackage);
    if (dev.isIos()) return !iosScheme.empty() && engine::native::openURL(iosScheme + "://");
    return false;
}

std::string encodeToBase64(std::string_view bytes) { return engine::data::base64Encode(bytes); }

std::string decodeFromBase64(std::string_view text) { return engine::data::base64Decode(text); }

std::string stringEscape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
            case '%': out += "%%"; break;
            case '(': case ')': case '.': case '[': case ']': case '*': case '+': case '-': case '?':
                out += '%';
                out += c;
                break;
            // "^" is special only as the first character and "$" only as the last, so elsewhere
            // they stay bare: "^a.b$" becomes "%^a%.b%$".
            case '^': out += i == 0 ? "%^" : "^"; break;
            case '$': out += i + 1 == text.size() ? "%$" : "$"; break;
            default: out += c;
        }
    }
    return out;
}

void tableToJSON(const Value& table, const std::string& fileName, engine::system::BaseDir base) {
    engine::system::writeFile(engine::system::pathForFile(fileName, base), table.dump());
}

engine::display::DisplayObject& scaleImageByWidth(engine::display::DisplayObject& image) {
    // One factor for both axes keeps the proportions, so the height may pass the screen. A zero
    // width is left alone to avoid dividing by it.
    if (image.width() > 0) image.xScale = image.yScale = config::contentWidth / image.width();
    return image;
}

engine::display::DisplayObject& scaleImageByHeight(engine::display::DisplayObject& image) {
    if (image.height() > 0) image.xScale = image.yScale = config::contentHeight / image.height();
    return image;
}

// Only computes the factor and leaves applying it to the caller. Content of 400x100 in a 200x200
// box gives 0.5; smaller content gives a factor above 1.
double scaleImageByWidthHeight(const engine::display::DisplayObject& image, double boxWidth, double boxHeight) {
    double w = image.contentWidth(), h = image.contentHeight();
    if (w / boxWidth > h / boxHeight) return boxWidth / w;
    return boxHeight / h;
}

Value getRandomItem(const engine::Array& items) {
    int64_t total = 0;
    for (const auto& item : items) total += std::max<int64_t>(0, item.get("weight").asInt());
    if (total < 1) return Value();
    int64_t r = engine::data::defaultRandom().random(1, total);
    int64_t sum = 0;
    for (const auto& item : items) {
        // Negative weights must be clamped exactly as in the total, or the draw could miss its
        // item. With weights 2, 0, 3 a draw of 1 or 2 takes the first item and 3 to 5 the third; a
        // zero weight never wins.
        sum += std::max<int64_t>(0, item.get("weight").asInt());
        if (r <= sum) return item;
    }
    return Value();
}

// Takes y as the vertical centre of both objects. An upper one at 100, 40 high, ends at 120; a
// lower one at 200, 60 high, starts at 170; the answer is 145.
double getMiddleY(const engine::display::DisplayObject& upper, const engine::display::DisplayObject& lower) {
    double bottom = upper.y + upper.height() / 2;
    double top = lower.y - lower.height() / 2;
    return bottom + (top - bottom) / 2;
}

std::pair<double, double> getMemUsage() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    // The second statm field counts resident pages: 25600 pages of 4096 bytes are 102400 KB,
    // returned as 102.4. Where the file cannot be read the figure is 0, and the texture figure is
    // a constant 0.
    double kb = static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
    return {kb / 1000.0, 0.0};
}

void printMemUsage() {
    auto [system, texture] = getMemUsage();
    std::printf("\n---------MEMORY USAGE INFORMATION---------\n");
    std::printf("System Memory Used: %.03f Mb\n", system);
    std::printf("Texture Memory Used: %.03f Mb\n", texture);
    std::printf("------------------------------------------\n\n");
}

}  // namespace func

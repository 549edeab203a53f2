#pragma once
// How well a text reads over what is drawn under it: the stage is drawn
// without the text at a device's pixel size, and every pixel under the text's
// box is compared with the text's colour by luminance contrast.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include <stb_image.h>

#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/render/Renderer.h"

namespace readable {

inline double luminance(double r, double g, double b) {
    auto lin = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

inline double contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

// The share of pixels under the text's box whose contrast with the text's
// colour is at least minContrast (3 : 1 reads for bold text of this size).
inline double shareReadable(engine::display::TextObject& text, int pixelWidth, int pixelHeight,
                            double minContrast = 3) {
    const auto& m = engine::display::screen();
    // The glyphs' own width, centred in the box (the texts here are centred).
    auto box = text.contentBounds();
    const double mid = (box.xMin + box.xMax) / 2, half = std::min(text.textWidth(), box.xMax - box.xMin) / 2;
    box.xMin = mid - half;
    box.xMax = mid + half;
    const auto colour = text.fill.color;
    const bool shown = text.isVisible;
    text.isVisible = false;
    const auto file = std::filesystem::temp_directory_path() / ("readable-" + std::to_string(::getpid()) + ".png");
    const bool drawn = engine::render::renderToPng(file.string(), pixelWidth, pixelHeight);
    text.isVisible = shown;
    if (!drawn) return 0;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 3);
    std::filesystem::remove(file);
    if (!px) return 0;
    const double kx = w / m.actualContentWidth(), ky = h / m.actualContentHeight();
    const double lt = luminance(colour.r, colour.g, colour.b);
    int all = 0, good = 0;
    for (int y = static_cast<int>((box.yMin - m.screenOriginY()) * ky); y < (box.yMax - m.screenOriginY()) * ky; ++y)
        for (int x = static_cast<int>((box.xMin - m.screenOriginX()) * kx); x < (box.xMax - m.screenOriginX()) * kx;
             ++x) {
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            const unsigned char* p = px + 3 * (y * w + x);
            ++all;
            good += contrast(lt, luminance(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0)) >= minContrast;
        }
    stbi_image_free(px);
    return all ? static_cast<double>(good) / all : 0;
}

}  // namespace readable

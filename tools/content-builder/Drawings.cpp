/*
 * Draws the clue pictures and the puzzle covers with Cairo and writes them as JPEG and PNG files.
 * A table maps each picture name to a painter, a function that draws on whatever context it is
 * given, in units of a 100 x 100 square. writeDrawingJpeg finds the painter, fits that square into
 * a white canvas, runs it and passes the pixels through toRgb to stb. Covers use no painter:
 * writeCoverPng works in plain pixels and lets Cairo write the PNG itself. Painters change colour,
 * line width and fill rule freely, so each run gets a fresh context.
 */
#include "Drawings.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include <stb/stb_image_write.h>

namespace content {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Pixels along one side of a clue cell, so a picture 2 cells wide and 1 high becomes 256 x 128.
constexpr int kCellPixels = 128;

using Painter = std::function<void(cairo_t*)>;

// Splits 0xRRGGBB into Cairo's 0 to 1 channels: 0xf0a040 gives 240, 160 and 64, each divided by
// 255. The colour stays set until the next source is chosen.
void rgb(cairo_t* cr, int hex) {
  cairo_set_source_rgb(cr, ((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0);
}
// Fills the current path and then outlines it. The fill must preserve the path, or the stroke
// would find nothing to draw; the stroke then clears it for the next shape. Stroke colour and
// width stay set on the context afterwards.
void fillStroke(cairo_t* cr, int fill, int stroke = 0x202020, double width = 3) {
  rgb(cr, fill);
  cairo_fill_preserve(cr);
  rgb(cr, stroke);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}
// Only adds to the path; the caller paints it. The new sub-path keeps Cairo from joining the
// previous point to the start of the arc, so several circles can share one fill.
void circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

// Each picture is drawn on a 100 x 100 canvas.
const std::map<std::string, Painter>& painters() {
  // Built on first use and kept for the whole run, so references and iterators into it stay valid.
  // An entry added here is at once listed by drawingNames and drawable by writeDrawingJpeg.
  static const std::map<std::string, Painter> p = {
      {"cat", [](cairo_t* cr) {
         cairo_move_to(cr, 28, 42); cairo_line_to(cr, 24, 14); cairo_line_to(cr, 44, 30);
         cairo_line_to(cr, 56, 30); cairo_line_to(cr, 76, 14); cairo_line_to(cr, 72, 42);
         cairo_close_path(cr); fillStroke(cr, 0xf0a040);
         // The squashed scale turns the circle into an ellipse 28 wide and 23.8 high from its
         // centre. It is restored before fillStroke because line width follows the scale too, and
         // the outline would come out uneven.
         cairo_save(cr); cairo_translate(cr, 50, 52); cairo_scale(cr, 1.0, 0.85);
         circle(cr, 0, 0, 28); cairo_restore(cr); fillStroke(cr, 0xf0a040);
         circle(cr, 40, 48, 4.5); circle(cr, 60, 48, 4.5); rgb(cr, 0x207040); cairo_fill(cr);
         cairo_move_to(cr, 46, 58); cairo_line_to(cr, 54, 58); cairo_line_to(cr, 50, 63); cairo_close_path(cr);
         rgb(cr, 0xd05070); cairo_fill(cr);
         cairo_set_line_width(cr, 1.5); rgb(cr, 0x202020);
         // Three whiskers a side, s being the side and k the whisker. For s = 1, k = 0 the line
         // runs from (58, 61) to (80, 56), for k = 2 from (58, 65) to (80, 68), so they fan out.
         for (int s : {-1, 1}) for (int k = 0; k < 3; ++k) {
           cairo_move_to(cr, 50 + s * 8, 61 + k * 2); cairo_line_to(cr, 50 + s * 30, 56 + k * 6);
         }
         cairo_stroke(cr);
       }},
      {"house", [](cairo_t* cr) {
         cairo_rectangle(cr, 22, 46, 56, 42); fillStroke(cr, 0xe8c890);
         // The roof comes after the wall: its base at y 48 covers the wall's top edge at 46. The
         // chimney comes last, in front of the roof.
         cairo_move_to(cr, 14, 48); cairo_line_to(cr, 50, 16); cairo_line_to(cr, 86, 48); cairo_close_path(cr);
         fillStroke(cr, 0xc03828);
         cairo_rectangle(cr, 30, 56, 16, 14); fillStroke(cr, 0x90c8f0, 0x202020, 2);
         cairo_rectangle(cr, 56, 60, 14, 28); fillStroke(cr, 0x805030, 0x202020, 2);
         cairo_rectangle(cr, 64, 22, 8, 16); fillStroke(cr, 0x806060, 0x202020, 2);
       }},
      {"sun", [](cairo_t* cr) {
         rgb(cr, 0xf0a000); cairo_set_line_width(cr, 5); cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
         // Twelve rays, 30 degrees apart, from radius 28 to 44. They start outside the disc of
         // radius 22, which leaves a gap. For i = 3 the ray runs straight down from (50, 78) to
         // (50, 94), as y grows downwards.
         for (int i = 0; i < 12; ++i) {
           double a = i * kPi / 6;
           cairo_move_to(cr, 50 + 28 * std::cos(a), 50 + 28 * std::sin(a));
           cairo_line_to(cr, 50 + 44 * std::cos(a), 50 + 44 * std::sin(a));
         }
         cairo_stroke(cr);
         circle(cr, 50, 50, 22); fillStroke(cr, 0xffd020, 0xe09000);
       }},
      {"fish", [](cairo_t* cr) {
         cairo_move_to(cr, 14, 50); cairo_curve_to(cr, 30, 22, 62, 22, 76, 50);
         cairo_curve_to(cr, 62, 78, 30, 78, 14, 50); cairo_close_path(cr); fillStroke(cr, 0x4090d0);
         // The tail starts at x 74, inside the body that ends at 76, so no gap shows between them.
         cairo_move_to(cr, 74, 50); cairo_line_to(cr, 92, 34); cairo_line_to(cr, 92, 66); cairo_close_path(cr);
         fillStroke(cr, 0x3070b0);
         circle(cr, 28, 46, 4); rgb(cr, 0x101010); cairo_fill(cr);
         cairo_set_line_width(cr, 2); rgb(cr, 0x205080);
         cairo_move_to(cr, 40, 36); cairo_curve_to(cr, 46, 44, 46, 56, 40, 64); cairo_stroke(cr);
       }},
      {"key", [](cairo_t* cr) {
         // Both circles run the same way round, so the default winding rule would fill the inner
         // one as well. Even-odd leaves it open as the hole of the key.
         circle(cr, 28, 50, 16); circle(cr, 28, 50, 7); cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
         fillStroke(cr, 0xe0b030);
         cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
         cairo_rectangle(cr, 43, 46, 46, 8); fillStroke(cr, 0xe0b030);
         cairo_rectangle(cr, 70, 54, 6, 12); fillStroke(cr, 0xe0b030);
         cairo_rectangle(cr, 81, 54, 6, 16); fillStroke(cr, 0xe0b030);
       }},
      {"tree", [](cairo_t* cr) {
         cairo_rectangle(cr, 44, 78, 12, 14); fillStroke(cr, 0x805030);
         // Tiers go from the top down, each drawn over the base of the one above. Their tops lie
         // at y 8, 28 and 48 and their bases at 40, 60 and 80, an overlap of 12; the half widths
         // are 18, 27 and 36.
         for (int i = 0; i < 3; ++i) {
           double top = 8 + i * 20, half = 18 + i * 9;
           cairo_move_to(cr, 50, top); cairo_line_to(cr, 50 + half, top + 32); cairo_line_to(cr, 50 - half, top + 32);
           cairo_close_path(cr); fillStroke(cr, 0x208040);
         }
         circle(cr, 50, 8, 5); fillStroke(cr, 0xf0d020, 0xc09000, 2);
       }},
      {"mushroom", [](cairo_t* cr) {
         cairo_move_to(cr, 40, 52); cairo_line_to(cr, 36, 88); cairo_line_to(cr, 64, 88); cairo_line_to(cr, 60, 52);
         cairo_close_path(cr); fillStroke(cr, 0xf4ecd8);
         cairo_move_to(cr, 12, 56); cairo_curve_to(cr, 14, 14, 86, 14, 88, 56); cairo_close_path(cr);
         fillStroke(cr, 0xa05020);
       }},
      {"moon", [](cairo_t* cr) {
         rgb(cr, 0x203050); cairo_rectangle(cr, 4, 4, 92, 92); cairo_fill(cr);
         // Even-odd clips to the parts that lie in just one of the two circles. Filling the first
         // circle again inside that clip leaves only the crescent. The circle has to be added anew
         // because cairo_clip consumes the path.
         circle(cr, 50, 50, 32); circle(cr, 64, 40, 28); cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
         cairo_clip(cr);
         circle(cr, 50, 50, 32); rgb(cr, 0xf8e070); cairo_fill(cr);
         // The stars have their centres outside the clip, so it must go before they are drawn.
         cairo_reset_clip(cr); cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
         for (auto [x, y] : {std::pair{76, 72}, {84, 20}, {20, 16}}) { circle(cr, x, y, 2.5); rgb(cr, 0xffffff); cairo_fill(cr); }
       }},
      {"umbrella", [](cairo_t* cr) {
         cairo_set_line_width(cr, 4); rgb(cr, 0x404040);
         cairo_move_to(cr, 50, 46); cairo_line_to(cr, 50, 80);
         // The hook starts at (58 - 8, 80), just where the shaft ends, and passes through (58, 88)
         // to (66, 80).
         cairo_arc_negative(cr, 58, 80, 8, kPi, 0); cairo_stroke(cr);
         cairo_move_to(cr, 10, 50); cairo_curve_to(cr, 14, 8, 86, 8, 90, 50);
         // The scalloped lower edge, from right to left, back to the starting point at (10, 50).
         // For i = 3 the control points are (85, 42) and (75, 42) and the end is (70, 50).
         for (int i = 3; i >= 0; --i) cairo_curve_to(cr, 10 + 20 * (i + 0.5) + 5, 42, 10 + 20 * (i + 0.5) - 5, 42, 10 + 20 * i, 50);
         cairo_close_path(cr); fillStroke(cr, 0xd03050);
       }},
      // A ruffe, not the plain fish: olive and spotted, with a spiny back fin and a big eye.
      {"ruffe", [](cairo_t* cr) {
         cairo_move_to(cr, 30, 42);
         // Seven spines, each a tip and a notch: k = 0 gives (34, 18) and (37, 38), k = 1 gives
         // (39.5, 20) and (42.5, 38). The body, drawn next, overlaps the foot of the fin.
         for (int k = 0; k < 7; ++k) { cairo_line_to(cr, 34 + k * 5.5, 18 + (k % 2) * 2); cairo_line_to(cr, 37 + k * 5.5, 38); }
         cairo_close_path(cr); fillStroke(cr, 0x8a8040, 0x202020, 2);
         cairo_move_to(cr, 12, 54); cairo_curve_to(cr, 26, 30, 62, 30, 76, 54);
         cairo_curve_to(cr, 62, 76, 26, 76, 12, 54); cairo_close_path(cr); fillStroke(cr, 0xa09848);
         cairo_move_to(cr, 74, 54); cairo_line_to(cr, 92, 40); cairo_line_to(cr, 92, 68); cairo_close_path(cr);
         fillStroke(cr, 0x807830);
         rgb(cr, 0x504818);
         for (auto [x, y] : {std::pair{38.0, 48.0}, {50.0, 44.0}, {60.0, 52.0}, {44.0, 60.0}, {56.0, 62.0}, {66.0, 46.0}}) {
           circle(cr, x, y, 2.5);
           cairo_fill(cr);
         }
         circle(cr, 24, 50, 6); fillStroke(cr, 0xf0f0f0, 0x202020, 1.5);
         circle(cr, 24, 50, 3); rgb(cr, 0x101010); cairo_fill(cr);
       }},
      // A whale with its spout.
      {"whale", [](cairo_t* cr) {
         cairo_move_to(cr, 10, 64); cairo_curve_to(cr, 10, 36, 56, 34, 74, 58);
         cairo_line_to(cr, 90, 44); cairo_line_to(cr, 86, 62); cairo_line_to(cr, 92, 76); cairo_line_to(cr, 74, 68);
         cairo_curve_to(cr, 56, 84, 10, 84, 10, 64); cairo_close_path(cr); fillStroke(cr, 0x3868a8);
         cairo_move_to(cr, 14, 70); cairo_curve_to(cr, 30, 78, 50, 78, 64, 70); cairo_line_to(cr, 60, 76);
         cairo_curve_to(cr, 44, 84, 24, 82, 14, 70); cairo_close_path(cr); fillStroke(cr, 0xd0e0f0, 0x202020, 1.5);
         circle(cr, 24, 58, 3); rgb(cr, 0x101010); cairo_fill(cr);
         cairo_set_line_width(cr, 3); rgb(cr, 0x60a8e0);
         cairo_move_to(cr, 32, 42); cairo_line_to(cr, 32, 26); cairo_stroke(cr);
         cairo_move_to(cr, 32, 28); cairo_curve_to(cr, 26, 18, 18, 20, 16, 24); cairo_stroke(cr);
         cairo_move_to(cr, 32, 28); cairo_curve_to(cr, 38, 18, 46, 20, 48, 24); cairo_stroke(cr);
       }},
      {"apple", [](cairo_t* cr) {
         // The outline is mirrored about x = 50: control points at 20 and 80, 6 and 94, 26 and 74
         // belong together. Change one side and the other must follow.
         cairo_move_to(cr, 50, 30); cairo_curve_to(cr, 20, 14, 6, 50, 26, 80);
         cairo_curve_to(cr, 36, 94, 46, 88, 50, 84); cairo_curve_to(cr, 54, 88, 64, 94, 74, 80);
         cairo_curve_to(cr, 94, 50, 80, 14, 50, 30); cairo_close_path(cr); fillStroke(cr, 0xd02020);
         cairo_set_line_width(cr, 4); rgb(cr, 0x604020); cairo_move_to(cr, 50, 32); cairo_line_to(cr, 54, 12); cairo_stroke(cr);
         cairo_move_to(cr, 54, 20); cairo_curve_to(cr, 62, 8, 76, 10, 78, 14); cairo_curve_to(cr, 72, 22, 60, 24, 54, 20);
         fillStroke(cr, 0x40a030, 0x206010, 2);
       }},
  };
  return p;
}

// Cairo keeps premultiplied ARGB in native order; stb wants straight RGB rows.
std::vector<unsigned char> toRgb(cairo_surface_t* s) {
  // Finishes pending drawing, so that the memory read below holds the final pixels.
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // Rows may be padded, so they are stepped by stride and not by w * 4.
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<unsigned char> out(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t px;
      // Reading the pixel as one 32-bit value lets the shifts below find red, green and blue on
      // either byte order. The top byte is dropped without undoing any premultiplication, which
      // fits the opaque RGB24 surface passed in here.
      std::memcpy(&px, data + y * stride + x * 4, 4);
      unsigned char* o = &out[(static_cast<size_t>(y) * w + x) * 3];
      o[0] = (px >> 16) & 255; o[1] = (px >> 8) & 255; o[2] = px & 255;
    }
  return out;
}

}  // namespace

// The keys of the painter table, collected once, in the map's sorted order.
const std::vector<std::string>& drawingNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& [k, v] : painters()) n.push_back(k);
    return n;
  }();
  return names;
}

bool writeDrawingJpeg(const std::string& name, int cols, int rows, const std::string& path) {
  auto it = painters().find(name);
  // Unknown names and empty sizes are refused before any surface exists, so there is nothing to
  // release.
  if (it == painters().end() || cols < 1 || rows < 1) return false;
  const int w = cols * kCellPixels, h = rows * kCellPixels;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // The largest centred square takes the picture. For 256 x 128 the side is 128, the origin moves
  // 64 to the right and the scale is 1.28, leaving white margins left and right.
  const double side = std::min(w, h);
  cairo_translate(cr, (w - side) / 2, (h - side) / 2);
  cairo_scale(cr, side / 100.0, side / 100.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  it->second(cr);
  cairo_destroy(cr);
  // The pixels are copied out before the surface that owns them is destroyed.
  auto rgbData = toRgb(s);
  cairo_surface_destroy(s);
  return stbi_write_jpg(path.c_str(), w, h, 3, rgbData.data(), 92) != 0;
}

bool writeCoverPng(int seed, int hue, const std::string& path) {
  // Square like the feed's tiles. The tile writes the puzzle's name on a panel
  // over the lower third and hangs its badge at the top right, so the art is
  // a grid in the upper part and plain background below it.
  const int w = 300, h = 300;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  const int palette[] = {0x3a7bd5, 0x2e9e6a, 0xd9822b, 0x8e44ad, 0xc0392b, 0x16a085};
  // Wraps any hue into 0 to 5, negative ones too: -1 gives 5 and 7 gives 1. A bare % would leave
  // -1 as the index.
  const int base = palette[((hue % 6) + 6) % 6];
  const double r = ((base >> 16) & 255) / 255.0, g = ((base >> 8) & 255) / 255.0, b = (base & 255) / 255.0;
  cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(grad, 0, r, g, b);
  cairo_pattern_add_color_stop_rgb(grad, 1, r * 0.64, g * 0.64, b * 0.64);
  cairo_set_source(cr, grad);
  cairo_paint(cr);
  cairo_pattern_destroy(grad);
  // A page of the puzzle: 6 x 4 cells, its clue cells (tinted, with a small
  // arrow) chosen by the puzzle, so no two covers of an issue look alike.
  const int cols = 6, rows = 4;
  // The grid is 228 wide, so x0 is 36, and it spans y 26 to 178, leaving the lower 122 pixels
  // plain.
  const double cell = 38, x0 = (w - cell * cols) / 2, y0 = 26;
  // Scrambles the seed so that neighbouring seeds give different bits. The unsigned type makes
  // overflow wrap, and the same seed gives the same cover each time.
  uint32_t bits = static_cast<uint32_t>(seed) * 2654435761u;
  bits ^= bits >> 13;
  cairo_rectangle(cr, x0 + 4, y0 + 4, cell * cols, cell * rows);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  cairo_fill(cr);
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      const int k = row * cols + col;
      // Cells 0, 2 and 4 of the top row and the first cell of the third row are clues on every
      // cover. The bits decide only cells with k % 3 == 1, which are columns 1 and 4.
      const bool clue = (row == 0 && col % 2 == 0) || (col == 0 && row % 2 == 0) || ((bits >> (k % 32)) & 1 && k % 3 == 1);
      const double x = x0 + col * cell, y = y0 + row * cell;
      cairo_rectangle(cr, x, y, cell, cell);
      if (clue) cairo_set_source_rgb(cr, 0.85, 0.92, 1.0); else cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0.2, 0.2, 0.25);
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
      // Uses the bit 7 places beyond the cell's own, so direction is not tied to the choice of the
      // cell. With k at most 23 the shift stays within the 32 bits.
      if (!clue) continue;
      // The clue's arrow: right along the row, or down the column.
      const bool down = ((bits >> ((k + 7) % 32)) & 1) != 0;
      cairo_set_source_rgb(cr, 0.2, 0.3, 0.55);
      if (down) {
        cairo_move_to(cr, x + cell * 0.35, y + cell * 0.62);
        cairo_line_to(cr, x + cell * 0.65, y + cell * 0.62);
        cairo_line_to(cr, x + cell * 0.5, y + cell * 0.85);
      } else {
        cairo_move_to(cr, x + cell * 0.62, y + cell * 0.35);
        cairo_line_to(cr, x + cell * 0.62, y + cell * 0.65);
        cairo_line_to(cr, x + cell * 0.85, y + cell * 0.5);
      }
      cairo_close_path(cr);
      cairo_fill(cr);
    }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace content

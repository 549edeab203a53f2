#pragma once
// Drawing helpers shared by the frame and picture painters: the app's palette,
// rounded shapes, gradients, glossy buttons, icons and Pango text in PT Sans.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <cairo.h>

namespace atlas {

struct Rgb {
    double r, g, b, a = 1;
    Rgb mix(const Rgb& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    Rgb darker(double t) const { return mix({0, 0, 0, a}, t); }
    Rgb lighter(double t) const { return mix({1, 1, 1, a}, t); }
    Rgb withAlpha(double na) const { return {r, g, b, na}; }
};

// The palette, built around the action-bar teal of the app.
namespace pal {
inline const Rgb teal{15 / 255.0, 138 / 255.0, 156 / 255.0};
inline const Rgb tealDark{9 / 255.0, 96 / 255.0, 110 / 255.0};
inline const Rgb tealLight{130 / 255.0, 200 / 255.0, 186 / 255.0};
inline const Rgb amber{1.0, 0.71, 0.13};
inline const Rgb amberDark{0.85, 0.52, 0.05};
inline const Rgb red{0.88, 0.30, 0.24};
inline const Rgb green{0.38, 0.70, 0.20};
inline const Rgb blue{0.07, 0.45, 0.72};
inline const Rgb ink{0.16, 0.16, 0.16};
inline const Rgb grey{0.62, 0.66, 0.68};
inline const Rgb paper{0.99, 0.99, 0.97};
inline const Rgb white{1, 1, 1};
inline const Rgb window{0.79, 0.87, 0.91};
inline const Rgb windowStroke{0.43, 0.62, 0.71};
}  // namespace pal

void setFontDir(const std::string& dir);

void color(cairo_t* cr, const Rgb& c);
void rrect(cairo_t* cr, double x, double y, double w, double h, double r);
// Fills the current path with a vertical gradient from top to bottom.
void fillVertical(cairo_t* cr, double y0, double y1, const Rgb& top, const Rgb& bottom, bool preserve = false);
void fillRadial(cairo_t* cr, double cx, double cy, double r, const Rgb& inner, const Rgb& outer, bool preserve = false);
// A rounded button of the given colour with a darker lower lip, a soft gloss and a rim.
void glossyButton(cairo_t* cr, double x, double y, double w, double h, double r, const Rgb& c);
void flatCircle(cairo_t* cr, double cx, double cy, double r, const Rgb& c);

// Text centred on (cx, cy), wrapping within maxWidth (0: one line), shrunk to fit maxWidth.
void text(cairo_t* cr, const std::string& s, double size, bool bold, const Rgb& c, double cx, double cy,
          double maxWidth = 0, const std::string& align = "center");
// Outlined text (for titles over busy backgrounds).
void outlinedText(cairo_t* cr, const std::string& s, double size, bool bold, const Rgb& fill, const Rgb& outline,
                  double lineWidth, double cx, double cy, double maxWidth = 0);

// Icons, drawn inside the square (cx - s/2, cy - s/2, s, s) in one colour.
void iconChevron(cairo_t* cr, double cx, double cy, double s, const Rgb& c, double lw, int dir);  // 0 left 1 right 2 up 3 down
void iconArrowLeft(cairo_t* cr, double cx, double cy, double s, const Rgb& c, double lw);
void iconFunnel(cairo_t* cr, double cx, double cy, double s, const Rgb& c);
void iconLamp(cairo_t* cr, double cx, double cy, double s, const Rgb& glass, const Rgb& base, bool glow);
void iconHamburger(cairo_t* cr, double cx, double cy, double s, const Rgb& c);
void iconPodium(cairo_t* cr, double cx, double cy, double s, const Rgb& c);
void iconGear(cairo_t* cr, double cx, double cy, double s, const Rgb& c, const Rgb& hole);
void iconCross(cairo_t* cr, double cx, double cy, double s, const Rgb& c, double lw);
void iconTick(cairo_t* cr, double cx, double cy, double s, const Rgb& c, double lw);
void iconStar(cairo_t* cr, double cx, double cy, double r, const Rgb& c, bool filled, double lw = 0);
void iconCup(cairo_t* cr, double cx, double cy, double s, const Rgb& gold);
void iconClock(cairo_t* cr, double cx, double cy, double s, const Rgb& face, const Rgb& rim, const Rgb& hands);
void iconPlay(cairo_t* cr, double cx, double cy, double s, const Rgb& c);
void iconShare(cairo_t* cr, double cx, double cy, double s, const Rgb& c);
void iconList(cairo_t* cr, double cx, double cy, double s, const Rgb& c);
void iconTrash(cairo_t* cr, double cx, double cy, double s, const Rgb& c);
void iconHouse(cairo_t* cr, double cx, double cy, double s, const Rgb& c);
void iconBook(cairo_t* cr, double cx, double cy, double s, const Rgb& c);
void iconGift(cairo_t* cr, double cx, double cy, double s, const Rgb& c, const Rgb& ribbon);
void iconMedal(cairo_t* cr, double cx, double cy, double s, const Rgb& c, const Rgb& ribbon);
void iconCart(cairo_t* cr, double cx, double cy, double s, const Rgb& c);
void iconBird(cairo_t* cr, double cx, double cy, double s, const Rgb& c);
void iconPhoneBubble(cairo_t* cr, double cx, double cy, double s, const Rgb& c, const Rgb& inner);
void iconDots(cairo_t* cr, double cx, double cy, double s, const Rgb& c);
void iconEnvelope(cairo_t* cr, double cx, double cy, double s, const Rgb& c);
void iconGlobe(cairo_t* cr, double cx, double cy, double s, const Rgb& c);
void iconFlag(cairo_t* cr, double cx, double cy, double s, const Rgb& pole, const Rgb& cloth);
void iconBackspace(cairo_t* cr, double cx, double cy, double s, const Rgb& c);
void iconKeyboardHide(cairo_t* cr, double cx, double cy, double s, const Rgb& c);
void iconHand(cairo_t* cr, double w, double h, const Rgb& fill, const Rgb& outline);
// A small grid of scanword cells (the app's motif).
void gridMotif(cairo_t* cr, double x, double y, double cell, int cols, int rows, const Rgb& line, const Rgb& fill,
               const std::vector<std::string>& letters, const Rgb& letterColor);

// One painter: draws a picture of w x h pixels with its top-left corner at (0, 0).
using Painter = std::function<void(cairo_t*, double w, double h)>;
// Painters of sheet frames by "Sheet/frame", and of pictures by resource path.
const std::map<std::string, Painter>& framePainters();
const std::map<std::string, Painter>& imagePainters();

}  // namespace atlas

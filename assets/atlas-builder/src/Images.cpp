// Painters of the app's single pictures, keyed by their resource path.
#include <cmath>

#include "Draw.h"

namespace atlas {

namespace {

using namespace pal;

// Covers the whole canvas, so painters call it before anything else. Opaque colours hide whatever
// was there; colours with an alpha below 1, as green-fon.png passes, leave the picture
// see-through.
void softBackground(cairo_t* cr, double w, double h, const Rgb& top, const Rgb& bottom) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, h, top, bottom);
}

// A faint scatter of grid cells, the app's backdrop motif.
void cellPattern(cairo_t* cr, double w, double h, double cell, const Rgb& c) {
    // The line is a twentieth of the cell but at least 1 wide, so the minimum applies to cells up
    // to 20.
    cairo_set_line_width(cr, std::max(1.0, cell * 0.05));
    // Both loops run one cell past the edge, so cells cut off by the right and bottom borders are
    // still drawn. The cell size must be above zero, or the products never grow and the loop does
    // not end.
    for (int r = 0; r * cell < h + cell; ++r)
        for (int k = 0; k * cell < w + cell; ++k) {
            // Keeps remainders 0 and 1, which is two cells in every five along a row. Row 0 draws
            // columns 0 and 2, then 5 and 7; row 1 starts from 7 and draws columns 1 and 3, so the
            // pattern shifts from row to row instead of forming stripes.
            if ((r * 7 + k * 3) % 5 > 1) continue;
            // The inset of 2 on each side leaves a gap of 4 between neighbouring outlines. It also
            // means the cell has to be larger than 4 for the square to have a positive size.
            cairo_rectangle(cr, k * cell + 2, r * cell + 2, cell - 4, cell - 4);
            color(cr, c);
            cairo_stroke(cr);
        }
}

// All sizes come from the height, while only the centring uses the width. The seven cells take 7 *
// 0.28 = 1.96 heights, so the picture must be about twice as wide as it is high for the row to
// fit.
void wordmark(cairo_t* cr, double w, double h) {
    double cell = h * 0.28;
    double x0 = w / 2 - cell * 3.5;
    gridMotif(cr, x0, h * 0.08, cell, 7, 1, tealDark, white, {"Т", "А", "Р", "В", "Е", "Л", "Ь"}, teal);
    // Repaints the fourth of the seven cells in green. This covers the letter gridMotif put there,
    // so the same letter is drawn again just below; change it in both places. The cell's centre,
    // x0 + 3.5 cells, is exactly w / 2.
    cairo_rectangle(cr, x0 + cell * 3, h * 0.08, cell, cell);
    color(cr, Rgb{0.54, 0.74, 0.18});
    cairo_fill(cr);
    text(cr, "В", cell * 0.62, true, white, x0 + cell * 3.5, h * 0.08 + cell / 2);
    outlinedText(cr, "Тарвель", h * 0.34, true, white, tealDark, h * 0.035, w / 2, h * 0.66);
    text(cr, "сканворды на каждый день", h * 0.11, false, white, w / 2, h * 0.91, w * 0.9);
}

// Draws a round button as two discs and then lets the callback put its symbol on top. The callback
// receives the centre and the full width, not the disc's diameter, so symbols scale themselves
// from the image size. It must not be empty, since calling an empty std::function throws.
void iconButton(cairo_t* cr, double w, double h, const Rgb& c, bool over,
                const std::function<void(cairo_t*, double, double, double)>& glyph) {
    Rgb b = over ? c.darker(0.2) : c;
    // The lower disc goes first and shows as a 3 pixel edge under the face. On a 100 x 100 image
    // the face spans 4 to 96 and this disc reaches down to 99, so the radius margin of 4 is what
    // keeps the edge inside the picture.
    cairo_arc(cr, w / 2, h / 2 + 3, w / 2 - 4, 0, 2 * M_PI);
    color(cr, b.darker(0.3));
    cairo_fill(cr);
    cairo_arc(cr, w / 2, h / 2, w / 2 - 4, 0, 2 * M_PI);
    fillVertical(cr, 0, h, b.lighter(0.15), b.darker(0.05));
    glyph(cr, w / 2, h / 2, w);
}

// The ring is what remains of the outer disc after the inner one is painted over it, so the order
// matters. At a width of 100 the radii are 48 and 38, giving a ring 10 wide. The cross reuses the
// ring colour to stand out on the fill.
void closeImage(cairo_t* cr, double w, double h, const Rgb& ring, const Rgb& fill) {
    cairo_arc(cr, w / 2, h / 2, w / 2 - 2, 0, 2 * M_PI);
    color(cr, ring);
    cairo_fill(cr);
    cairo_arc(cr, w / 2, h / 2, w / 2 - w * 0.12, 0, 2 * M_PI);
    color(cr, fill);
    cairo_fill(cr);
    iconCross(cr, w / 2, h / 2, w * 0.6, ring, w * 0.1);
}

void progressStrips(cairo_t* cr, double fw, double fh, int n, const Rgb& track, const Rgb& fill) {
    // n frames of fw x fh side by side: three of the track, three of the fill.
    for (int i = 0; i < n; ++i) {
        // Integer division sets the split, so an even n gives equal halves. With n = 5 the track
        // would get two frames and the fill three.
        const Rgb& c = i < n / 2 ? track : fill;
        cairo_rectangle(cr, i * fw, 0, fw, fh);
        fillVertical(cr, 0, fh, c.lighter(0.2), c.darker(0.1));
    }
}

// The cell is a ninth of the width, so nine columns fit exactly across, and the number of rows
// follows from the height.
void windowBackground(cairo_t* cr, double w, double h, const Rgb& top, const Rgb& bottom) {
    softBackground(cr, w, h, top, bottom);
    cellPattern(cr, w, h, w / 9, Rgb{1, 1, 1, 0.25});
}

void raysImage(cairo_t* cr, double w, double h) {
    // Sixteen soft white rays spreading from the centre.
    double cx = w / 2, cy = h / 2, r = w / 2;
    int n = 16;
    for (int i = 0; i < n; ++i) {
        // Rays are 22.5 degrees apart and each covers 45 percent of its share: half is about 5.06
        // degrees, so a ray is about 10.1 degrees wide with a gap of about 12.4 degrees.
        double a = i * 2 * M_PI / n, half = M_PI / n * 0.45;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a - half, a + half);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.9);
        cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, 0.5);
        // The alpha reaches zero at the radius where the arc lies, so the rays fade out without a
        // visible curved end.
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        // cairo_set_source holds its own reference to the pattern, so this only drops the one
        // returned by the create call. Without it each ray would leak a pattern.
        cairo_pattern_destroy(p);
    }
}

// White disc whose alpha runs from inner at the centre through mid at 45 percent of the radius to
// zero at the rim. The radius comes from the width alone, so a picture lower than it is wide cuts
// the disc at top and bottom.
void glow(cairo_t* cr, double w, double h, double inner, double mid) {
    cairo_arc(cr, w / 2, h / 2, w / 2, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, inner);
    cairo_pattern_add_color_stop_rgba(p, 0.45, 1, 1, 1, mid);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Fills the table from resource path to painter. Keys must be unique, because a second assignment
// to the same path silently replaces the first painter. The painters outlive this function, so
// whatever they capture has to be captured by value.
std::map<std::string, Painter> build() {
    std::map<std::string, Painter> m;
    m["Assets/Background/splash.jpg"] = [](cairo_t* cr, double w, double h) {
        softBackground(cr, w, h, teal.lighter(0.25), tealDark);
        cellPattern(cr, w, h, w / 8, Rgb{1, 1, 1, 0.12});
        // The radius of 0.6 widths reaches past both sides: at a width of 100 the disc spans -10
        // to 110. The gradient ends transparent at the same radius, so the light blends into the
        // background above and below.
        cairo_arc(cr, w / 2, h * 0.45, w * 0.6, 0, 2 * M_PI);
        fillRadial(cr, w / 2, h * 0.45, w * 0.6, Rgb{1, 1, 1, 0.25}, Rgb{1, 1, 1, 0});
    };
    m["Assets/Background/win.png"] = [](cairo_t* cr, double w, double h) { windowBackground(cr, w, h, window.lighter(0.5), window); };
    m["Assets/Background/banner.jpg"] = [](cairo_t* cr, double w, double h) {
        softBackground(cr, w, h, teal.lighter(0.2), teal.darker(0.1));
        cellPattern(cr, w, h, h / 5, Rgb{1, 1, 1, 0.15});
        text(cr, "Тарвель", h * 0.22, true, white, w / 2, h * 0.36);
        text(cr, "Разгадывайте сканворды без интернета", h * 0.085, false, white, w / 2, h * 0.62, w * 0.9);
        // Four cells of 0.15 heights make a row 0.6 heights wide, so starting 0.3 heights left of
        // the middle centres it. Changing the cell size or the number of letters means changing
        // that offset too.
        gridMotif(cr, w / 2 - h * 0.3, h * 0.74, h * 0.15, 4, 1, tealDark, white, {"Ч", "И", "Т", "А"}, teal);
    };
    m["Assets/Sprites/logo.png"] = wordmark;
    m["Assets/Sprites/popup-close.png"] = [](cairo_t* cr, double w, double h) {
        // A light ring and cross for coloured popup windows.
        cairo_arc(cr, w / 2, h / 2, w / 2 - w * 0.06, 0, 2 * M_PI);
        color(cr, Rgb{1, 1, 1, 0.18});
        // Keeps the circle as the current path so that the stroke below can follow it; a plain
        // cairo_fill would clear it. The stroke's outer edge lies at 0.44 + 0.035 = 0.475 widths,
        // just inside the image.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, w * 0.07);
        color(cr, white);
        cairo_stroke(cr);
        iconCross(cr, w / 2, h / 2, w * 0.55, white, w * 0.09);
    };
    m["Assets/Sprites/progress-line.png"] = [](cairo_t* cr, double w, double h) {
        // The frame width and the frame count both use 6 and have to change together, or the strip
        // no longer fills the picture.
        progressStrips(cr, w / 6, h, 6, Rgb{0.78, 0.82, 0.84}, Rgb{0.54, 0.74, 0.18});
    };
    m["Assets/Sprites/button-item-default.png"] = [](cairo_t* cr, double w, double h) {
        softBackground(cr, w, h, white, Rgb{0.94, 0.96, 0.96});
        cairo_rectangle(cr, 0, h - 3, w, 3);
        color(cr, Rgb{0.82, 0.86, 0.87});
        cairo_fill(cr);
    };
    m["Assets/Sprites/button-item-over.png"] = [](cairo_t* cr, double w, double h) {
        softBackground(cr, w, h, window.lighter(0.3), window);
        // Same strip height as in button-item-default.png, so the bottom edge stays in place when
        // one picture is swapped for the other.
        cairo_rectangle(cr, 0, h - 3, w, 3);
        color(cr, windowStroke);
        cairo_fill(cr);
    };
    m["Assets/Sprites/TabBar/background.png"] = [](cairo_t* cr, double w, double h) {
        softBackground(cr, w, h, white, Rgb{0.92, 0.94, 0.95});
        cairo_rectangle(cr, 0, h - 2, w, 2);
        color(cr, Rgb{0.8, 0.84, 0.85});
        cairo_fill(cr);
    };
    m["Assets/Sprites/TabBar/icon-default.png"] = [](cairo_t* cr, double w, double h) { flatCircle(cr, w / 2, h / 2, w * 0.2, grey); };
    m["Assets/Sprites/TabBar/icon-over.png"] = [](cairo_t* cr, double w, double h) { flatCircle(cr, w / 2, h / 2, w * 0.24, teal); };
    // All three parts get the same painter, a bar along the bottom 12 percent over the full width,
    // so they join without a seam. The rest of the canvas is left unpainted.
    for (const char* part : {"left", "middle", "right"})
        m[std::string("Assets/Sprites/TabBar/selected-") + part + ".png"] = [](cairo_t* cr, double w, double h) {
            cairo_rectangle(cr, 0, h - h * 0.12, w, h * 0.12);
            color(cr, teal);
            cairo_fill(cr);
        };
    m["Assets/Mask/Circle.png"] = [](cairo_t* cr, double w, double h) {
        // Luminance mask of the tour's spotlight layer: the middle 150 x 150 is the
        // box pointed at. Dark lets the screen through (a soft round hole a little
        // larger than the box), grey dims the rest of the screen.
        cairo_rectangle(cr, 0, 0, w, h);
        color(cr, Rgb{0.6, 0.6, 0.6});
        cairo_fill(cr);
        // The radius is in fixed pixels and does not scale with the image, because it belongs to
        // the 150 pixel box. A different box size needs a new radius here and in the pattern
        // below.
        cairo_arc(cr, w / 2, h / 2, 100, 0, 2 * M_PI);
        cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, 100);
        cairo_pattern_add_color_stop_rgb(p, 0, 0, 0, 0);
        // Full black holds out to 80 pixels from the centre, a little past the box's half side of
        // 75. From there it rises to grey at 100.
        cairo_pattern_add_color_stop_rgb(p, 0.8, 0, 0, 0);
        // This grey has to equal the one filling the rest of the mask; otherwise a ring would show
        // where the circle ends.
        cairo_pattern_add_color_stop_rgb(p, 1, 0.6, 0.6, 0.6);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    };
    // Profile.
    m["Images/Profile/ahivement_button.png"] = [](cairo_t* cr, double w, double h) {
        rrect(cr, 2, 2, w - 4, h - 4, 12);
        fillVertical(cr, 0, h, white, Rgb{0.9, 0.95, 0.96});
        // The outline is built again for the stroke instead of counting on the path to survive
        // fillVertical. Painters that fill with cairo_fill_preserve do not need this second call.
        rrect(cr, 2, 2, w - 4, h - 4, 12);
        cairo_set_line_width(cr, 3);
        color(cr, teal.lighter(0.4));
        cairo_stroke(cr);
    };
    m["Images/Profile/avatar_circle.png"] = [](cairo_t* cr, double w, double h) {
        cairo_arc(cr, w / 2, h / 2, w / 2 - 4, 0, 2 * M_PI);
        cairo_set_line_width(cr, 7);
        color(cr, teal);
        cairo_stroke(cr);
    };
    m["Images/Profile/flag.png"] = [](cairo_t* cr, double w, double h) { iconFlag(cr, w / 2, h / 2, w * 0.9, ink, red); };
    m["Images/Profile/win.png"] = [](cairo_t* cr, double w, double h) { iconCup(cr, w / 2, h / 2 + h * 0.05, w * 0.95, amber); };
    m["Images/Profile/world.png"] = [](cairo_t* cr, double w, double h) { iconGlobe(cr, w / 2, h / 2, w * 0.95, teal); };
    // Makes a painter for a round badge. The colour and label are copied into the returned lambda
    // because the parameters are gone by the time it runs. The two discs differ by 3 in radius,
    // which leaves a white rim 3 pixels wide.
    auto badge = [](Rgb c, std::string label) {
        return [c, label](cairo_t* cr, double w, double h) {
            flatCircle(cr, w / 2, h / 2, w / 2 - 1, white);
            flatCircle(cr, w / 2, h / 2, w / 2 - 4, c);
            text(cr, label, h * 0.4, true, white, w / 2, h / 2, w * 0.8);
        };
    };
    m["Images/Profile/icon_apple.png"] = badge(ink, "A");
    m["Images/Profile/icon_fb.png"] = badge(Rgb{0.23, 0.35, 0.6}, "f");
    m["Images/Profile/icon_gc.png"] = badge(Rgb{0.55, 0.35, 0.8}, "GC");
    m["Images/Profile/icon_gpgs.png"] = badge(green, "G");
    m["Images/Profile/icon_vk.png"] = badge(Rgb{0.27, 0.47, 0.73}, "VK");
    // Repeats the two discs of badge, since that helper can only put text on them. Keep the radii
    // equal in both so the icons match.
    m["Images/Profile/icon_email.png"] = [](cairo_t* cr, double w, double h) {
        flatCircle(cr, w / 2, h / 2, w / 2 - 1, white);
        flatCircle(cr, w / 2, h / 2, w / 2 - 4, amberDark);
        iconEnvelope(cr, w / 2, h / 2, w * 0.6, white);
    };
    m["Images/Profile/separate_line.png"] = [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
        // The gradient runs along the width, which fillVertical cannot do, so the pattern is built
        // by hand. Only the alpha changes, from 0 at both ends to 1 in the middle, so the line
        // fades out sideways.
        cairo_pattern_add_color_stop_rgba(p, 0, teal.r, teal.g, teal.b, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, teal.r, teal.g, teal.b, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, teal.r, teal.g, teal.b, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    };
    // Win screens and dialogs.
    m["Images/Win/button-win.png"] = [](cairo_t* cr, double w, double h) { glossyButton(cr, 2, 2, w - 4, h - 4, h * 0.3, amber); };
    // Drawn on the teal action bar.
    m["Images/back-default.png"] = [](cairo_t* cr, double w, double h) { iconArrowLeft(cr, w / 2, h / 2, w * 0.5, white, w * 0.075); };
    m["Images/back-over.png"] = [](cairo_t* cr, double w, double h) {
        flatCircle(cr, w / 2, h / 2, w * 0.42, white.withAlpha(0.25));
        // Same arrow, size and centre as in back-default.png, so only the disc behind it appears
        // when the state changes.
        iconArrowLeft(cr, w / 2, h / 2, w * 0.5, white, w * 0.075);
    };
    m["Images/background-win.png"] = [](cairo_t* cr, double w, double h) { windowBackground(cr, w, h, white, window); };
    m["Images/border_line.png"] = [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 0, w, h);
        color(cr, Rgb{0.8, 0.84, 0.85});
        cairo_fill(cr);
    };
    m["Images/button-delete.png"] = [](cairo_t* cr, double w, double h) { closeImage(cr, w, h, red, white); };
    // One row for each round button. The name becomes part of the resource path, so its spelling
    // is part of the key and must match what is looked up. The glyph number selects a case in the
    // switch below.
    struct Svc {
        const char* name;
        Rgb c;
        int glyph;
    };
    for (const Svc& s : {Svc{"facebook", Rgb{0.23, 0.35, 0.6}, 0}, Svc{"twiter", Rgb{0.2, 0.63, 0.95}, 1},
                         Svc{"vk", Rgb{0.27, 0.47, 0.73}, 2}, Svc{"whatsapp", Rgb{0.15, 0.72, 0.35}, 3},
                         Svc{"more", grey, 4}})
        for (bool over : {false, true}) {
            // The last row has a default picture only, so the loops add nine entries: two for each
            // of the four other names and one for this.
            if (s.glyph == 4 && over) continue;
            std::string path = std::string("Images/button_") + s.name + (over ? "-over.png" : "-default.png");
            Rgb c = s.c;
            int g = s.glyph;
            // The captures are copies because s and over end with their loop pass, while the
            // painter stays in the map. The inner lambda runs during the iconButton call, where
            // the darker face for the over state is worked out.
            m[path] = [c, g, over](cairo_t* cr, double w, double h) {
                iconButton(cr, w, h, c, over, [c, g](cairo_t* cr2, double x, double y, double sz) {
                    switch (g) {
                    case 0: text(cr2, "f", sz * 0.62, true, white, x + sz * 0.03, y); break;
                    case 1: iconBird(cr2, x, y, sz * 0.62, white); break;
                    case 2: text(cr2, "VK", sz * 0.36, true, white, x, y); break;
                    case 3: iconPhoneBubble(cr2, x, y, sz * 0.66, white, c); break;
                    default: iconDots(cr2, x, y, sz * 0.6, white); break;
                    }
                });
            };
        }
    m["Images/button_next_default.png"] = [](cairo_t* cr, double w, double h) { glossyButton(cr, 2, 2, w - 4, h - 4, h * 0.3, teal); };
    m["Images/button_next_over.png"] = [](cairo_t* cr, double w, double h) {
        glossyButton(cr, 2, 2, w - 4, h - 4, h * 0.3, Rgb{0.6, 0.68, 0.7});
    };
    m["Images/checkbox.png"] = [](cairo_t* cr, double w, double h) {
        // Two frames of 80 x 80: unticked above, ticked below.
        for (int i = 0; i < 2; ++i) {
            // The frame size is taken from the width and the height is not used, so the image must
            // be twice as high as it is wide. The second frame starts at y = w.
            double y = i * w, mgn = w * 0.1;
            rrect(cr, mgn, y + mgn, w - 2 * mgn, w - 2 * mgn, w * 0.16);
            color(cr, white);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, w * 0.07);
            color(cr, i ? teal : grey);
            cairo_stroke(cr);
            if (i) iconTick(cr, w / 2, y + w / 2, w * 0.8, teal, w * 0.12);
        }
    };
    m["Images/comment-angle.png"] = [](cairo_t* cr, double w, double h) {
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, w, 0);
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        color(cr, Rgb{161 / 255.0, 202 / 255.0, 224 / 255.0});
        cairo_fill(cr);
    };
    m["Images/cover-default.png"] = [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 0, w, h);
        fillVertical(cr, 0, h, teal.lighter(0.2), teal.darker(0.15));
        // Four cells take 4 / 6.5, about 62 percent of the width, and starting two cells left of
        // the middle centres them. The three rows also scale with the width, so a much lower cover
        // would push the grid into the title at 0.78 heights.
        double cell = w / 6.5;
        gridMotif(cr, w / 2 - cell * 2, h * 0.14, cell, 4, 3, tealDark.withAlpha(0.5), Rgb{1, 1, 1, 0.88},
                  {"С", "К", "А", "Н", "", "", "В", "", "С", "Л", "О", "В"}, tealDark);
        text(cr, "СКАНВОРД", h * 0.11, true, white, w / 2, h * 0.78, w * 0.9);
    };
    m["Images/delete-default.png"] = [](cairo_t* cr, double w, double h) { iconTrash(cr, w / 2, h / 2, w * 0.5, teal); };
    m["Images/delete-over.png"] = [](cairo_t* cr, double w, double h) {
        flatCircle(cr, w / 2, h / 2, w * 0.42, red.withAlpha(0.15));
        iconTrash(cr, w / 2, h / 2, w * 0.5, red);
    };
    m["Images/filter_fon.png"] = [](cairo_t* cr, double w, double h) {
        // Half of the 5 pixel stroke falls outside the path, so the inset of 4 leaves 1.5 pixels
        // free at the border. A thicker line needs a larger inset or it is cut off.
        rrect(cr, 4, 4, w - 8, h - 8, 24);
        fillVertical(cr, 0, h, white, window.lighter(0.3));
        rrect(cr, 4, 4, w - 8, h - 8, 24);
        cairo_set_line_width(cr, 5);
        color(cr, teal);
        cairo_stroke(cr);
    };
    m["Images/green-fon.png"] = [](cairo_t* cr, double w, double h) {
        // Both colours have an alpha of 0.9, so what lies behind the picture shows through
        // slightly.
        softBackground(cr, w, h, Rgb{0.12, 0.5, 0.45, 0.9}, Rgb{0.05, 0.3, 0.32, 0.9});
        cellPattern(cr, w, h, w / 8, Rgb{1, 1, 1, 0.1});
    };
    m["Images/input-promocode.png"] = [](cairo_t* cr, double w, double h) {
        rrect(cr, 3, 3, w - 6, h - 6, h * 0.2);
        color(cr, white);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3);
        color(cr, teal);
        cairo_stroke(cr);
    };
    m["Images/share_sign.png"] = [](cairo_t* cr, double w, double h) {
        softBackground(cr, w, h, teal, tealDark);
        text(cr, "Тарвель — сканворды на каждый день", h * 0.3, true, white, w / 2, h / 2, w * 0.92);
    };
    m["Images/slidemenu_button_1.png"] = [](cairo_t* cr, double w, double h) {
        softBackground(cr, w, h, white, Rgb{0.95, 0.97, 0.97});
    };
    m["Images/slidemenu_button_2.png"] = [](cairo_t* cr, double w, double h) {
        softBackground(cr, w, h, window.lighter(0.3), window);
    };
    // Marks: the "default" star is the given mark, the "over" star an empty one.
    m["Images/star_mark-default.png"] = [](cairo_t* cr, double w, double h) { iconStar(cr, w / 2, h / 2 + 2, w * 0.46, amber, true, 3); };
    m["Images/star_mark-over.png"] = [](cairo_t* cr, double w, double h) {
        iconStar(cr, w / 2, h / 2 + 2, w * 0.44, Rgb{0.9, 0.92, 0.93}, true);
        iconStar(cr, w / 2, h / 2 + 2, w * 0.44, grey, false, 3);
    };
    m["Images/win-cup.png"] = [](cairo_t* cr, double w, double h) { iconCup(cr, w / 2, h / 2 + h * 0.08, h * 1.0, amber); };
    m["Images/win_title.png"] = [](cairo_t* cr, double w, double h) {
        // Draws the two ribbon tails as mirror images. For side -1, x is 0 and subtracting side *
        // w * 0.14 moves right to 0.14 widths; for side 1, x is w and the same term moves left to
        // 0.86 widths. The last point, 0.05 widths in from the edge, cuts the notch.
        for (int side : {-1, 1}) {
            double x = side < 0 ? 0 : w;
            cairo_move_to(cr, x, h * 0.3);
            cairo_line_to(cr, x - side * w * 0.14, h * 0.3);
            cairo_line_to(cr, x - side * w * 0.14, h * 0.95);
            cairo_line_to(cr, x, h * 0.95);
            cairo_line_to(cr, x - side * w * 0.05, h * 0.62);
            cairo_close_path(cr);
            color(cr, red.darker(0.3));
            cairo_fill(cr);
        }
        // Painted after the tails because it starts at 0.08 widths and so covers their inner ends,
        // which reach 0.14. That overlap makes the tails look tucked behind the band.
        rrect(cr, w * 0.08, h * 0.06, w * 0.84, h * 0.72, 10);
        // The gradient ends at 0.78 heights, the band's lower edge (0.06 + 0.72), so the darker
        // colour is reached there and not at the bottom of the image.
        fillVertical(cr, 0, h * 0.78, red.lighter(0.2), red.darker(0.05));
        outlinedText(cr, "Победа!", h * 0.44, true, white, red.darker(0.4), 6, w / 2, h * 0.42, w * 0.78);
    };
    m["Libs/ActivityIndicator/Assets/loading-indicator.png"] = [](cairo_t* cr, double w, double h) {
        // White so that the indicator's colour matrix gives its colour.
        for (int i = 0; i < 12; ++i) {
            // Twelve steps of 30 degrees, clockwise from the top because y grows downwards. Dots
            // grow and become more solid along the way: the first has radius 0.035 widths and
            // alpha 0.25, the last 0.09 and 0.9375. The largest reaches 0.36 + 0.09 = 0.45 widths,
            // inside the edge.
            double a = -M_PI / 2 + i * M_PI / 6;
            flatCircle(cr, w / 2 + std::cos(a) * w * 0.36, h / 2 + std::sin(a) * h * 0.36, w * (0.035 + i * 0.005),
                       Rgb{1, 1, 1, 0.25 + i * 0.0625});
        }
    };
    m["Libs/Assets/Banner/big-blue-button.png"] = [](cairo_t* cr, double w, double h) { glossyButton(cr, 2, 2, w - 4, h - 4, h * 0.3, Rgb{0.2, 0.55, 0.86}); };
    m["Libs/Assets/Banner/big-gray-button.png"] = [](cairo_t* cr, double w, double h) { glossyButton(cr, 2, 2, w - 4, h - 4, h * 0.3, Rgb{0.66, 0.7, 0.72}); };
    m["Libs/Assets/Banner/button-close.png"] = [](cairo_t* cr, double w, double h) { iconCross(cr, w / 2, h / 2, w * 0.8, white, w * 0.11); };
    m["Libs/Assets/Banner/progress-sheet-banner.png"] = [](cairo_t* cr, double w, double h) {
        double fw = w / 6;
        for (int i = 0; i < 6; ++i) {
            bool fillPart = i >= 3;
            int part = i % 3;  // left, middle, right
            cairo_save(cr);
            cairo_rectangle(cr, i * fw, 0, fw, h);
            // Each frame shows one piece of a longer rounded bar, and the clip cuts off the rest.
            // Clips in cairo only ever shrink, so without the save and restore around each frame
            // the second one would have nothing left to draw on.
            cairo_clip(cr);
            // Places the bar so the wanted piece falls in the frame. With frames 20 wide, the left
            // part starts at its frame and runs 40, so its right end is cut away. The middle part
            // starts 20 earlier and runs 60, losing both ends. The right part starts 20 earlier
            // and runs 40, so its round end shows. The height must not exceed two frame widths, or
            // the curves would reach into the straight pieces.
            double x0 = i * fw - (part == 0 ? 0 : fw), wbar = part == 1 ? fw * 3 : fw * 2;
            if (part == 2) x0 = i * fw - fw;
            rrect(cr, x0 + 1, 1, wbar - 2, h - 2, (h - 2) / 2);
            if (fillPart) fillVertical(cr, 0, h, Rgb{0.35, 0.8, 0.3}, green.darker(0.1));
            else {
                color(cr, Rgb{0.86, 0.88, 0.89});
                cairo_fill_preserve(cr);
                cairo_set_line_width(cr, 2);
                color(cr, Rgb{0.7, 0.74, 0.76});
                cairo_stroke(cr);
            }
            cairo_restore(cr);
        }
    };
    m["Libs/Assets/Banner/rectangle-overlay.png"] = [](cairo_t* cr, double w, double h) {
        rrect(cr, 3, 3, w - 6, h - 6, 22);
        fillVertical(cr, 0, h, white, window.lighter(0.2));
        rrect(cr, 3, 3, w - 6, h - 6, 22);
        cairo_set_line_width(cr, 4);
        color(cr, windowStroke);
        cairo_stroke(cr);
    };
    m["Libs/Rays/Images/sacredness.png"] = [](cairo_t* cr, double w, double h) { glow(cr, w, h, 1, 0.55); };
    m["Libs/Rays/Images/rays.png"] = raysImage;
    // Differs from sacredness.png only in the lower alpha at 45 percent of the radius, so the
    // light gathers more tightly round the centre.
    m["Libs/Rays/Images/hotspot.png"] = [](cairo_t* cr, double w, double h) { glow(cr, w, h, 1, 0.35); };
    return m;
}

}  // namespace

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid. Initialising a local static is thread-safe in C++. The map is const, so look up
// paths with find or at, since operator[] would have to insert.
const std::map<std::string, Painter>& imagePainters() {
    static const std::map<std::string, Painter> m = build();
    return m;
}

}  // namespace atlas

// Painters of every sheet frame, keyed by "Sheet/frame".
#include <cmath>

#include "Draw.h"

namespace atlas {

namespace {

using namespace pal;

// Clue arrows. Each is drawn in the cell of the answer's first letter, entering
// from the side (or corner) where the clue stands and pointing where the answer
// runs; the canonical shapes are mirrored or transposed into the other types.
enum class ArrowShape { Straight, Bend, Diagonal, Hook };

// Fills a triangle around (x, y), the anchor rather than the tip: the tip lies 0.35 of size ahead
// along (dx, dy), the base 0.75 behind, and each base corner 0.55 to the side. It uses whatever
// colour is current, and the fill clears the path, so the shaft must be stroked before this call.
void arrowHead(cairo_t* cr, double x, double y, double dx, double dy, double size) {
    // The direction may have any length, since it is normalised here, but it must not be (0, 0):
    // the division would then give NaN coordinates.
    double len = std::hypot(dx, dy);
    dx /= len;
    dy /= len;
    cairo_move_to(cr, x + dx * size * 0.35, y + dy * size * 0.35);
    // Both base corners step back along the direction and then sideways along its perpendicular
    // (-dy, dx). For direction (1, 0) and size 11 at (22, 44) they are (13.75, 50.05) and (13.75,
    // 37.95), with the tip at (25.85, 44).
    cairo_line_to(cr, x - dx * size * 0.75 - dy * size * 0.55, y - dy * size * 0.75 + dx * size * 0.55);
    cairo_line_to(cr, x - dx * size * 0.75 + dy * size * 0.55, y - dy * size * 0.75 - dx * size * 0.55);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Canonical shapes in an 88 x 88 box: Straight enters at the left edge and runs
// right; Bend enters at the left edge and turns down; Diagonal comes from the
// top-left corner and runs right; Hook comes from the top-right corner and runs right.
void arrowCanonical(cairo_t* cr, ArrowShape shape) {
    // Units of the 88-unit box, not pixels: the scale set by arrow() applies to the line width
    // too, so a 44-pixel frame gets a shaft 2.1 pixels thick.
    const double lw = 4.2, head = 11;
    cairo_set_line_width(cr, lw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    color(cr, ink);
    switch (shape) {
    case ArrowShape::Straight:
        cairo_move_to(cr, 2, 44);
        cairo_line_to(cr, 16, 44);
        cairo_stroke(cr);
        // The head overlaps the shaft. Its base is at x = 13.75, while the shaft ends at 16 and
        // its round cap reaches 18.1, so no gap shows. Moving the head or changing its size means
        // checking this overlap again; the other shapes also end their shaft 6 units short of the
        // head's anchor.
        arrowHead(cr, 22, 44, 1, 0, head);
        break;
    case ArrowShape::Bend:
        cairo_move_to(cr, 2, 15);
        cairo_line_to(cr, 13, 15);
        // A quarter circle around (13, 21) from the top to the right side. cairo's angles grow
        // clockwise here because y points down, so it leaves (13, 15) heading right and arrives at
        // (19, 21) heading down, joining both straight parts without a corner.
        cairo_arc(cr, 13, 21, 6, -M_PI / 2, 0);
        cairo_line_to(cr, 19, 27);
        cairo_stroke(cr);
        arrowHead(cr, 19, 33, 0, 1, head);
        break;
    case ArrowShape::Diagonal:
        cairo_move_to(cr, 3, 3);
        cairo_line_to(cr, 11, 11);
        cairo_curve_to(cr, 13, 13, 15, 14, 18, 14);
        cairo_line_to(cr, 21, 14);
        cairo_stroke(cr);
        arrowHead(cr, 27, 14, 1, 0, head);
        break;
    case ArrowShape::Hook:
        cairo_move_to(cr, 85, 3);
        cairo_curve_to(cr, 70, 8, 62, 14, 64, 22);
        cairo_curve_to(cr, 65, 26, 70, 27, 74, 27);
        cairo_stroke(cr);
        // The head's tip reaches x = 83.85, close to the box's right edge at 88, so the Hook has
        // little room to grow on this side.
        arrowHead(cr, 80, 27, 1, 0, head);
        break;
    }
}

// Transform codes: bit 1 transposes, bit 2 flips x, bit 4 flips y (applied in that order).
Painter arrow(ArrowShape shape, int xf) {
    // Shape and code are captured by value, so the painter stays valid after this function
    // returns. The save and restore pair keeps the scale, flips, line style and colour from
    // leaking into what the caller draws next.
    return [shape, xf](cairo_t* cr, double w, double h) {
        cairo_save(cr);
        cairo_scale(cr, w / 88.0, h / 88.0);
        // cairo applies the transform added last to the points first. The calls therefore stand in
        // the reverse of the documented order: points are transposed, then flipped in x, then in
        // y, then scaled. Swapping these blocks would change the codes that combine the transpose
        // with a flip.
        if (xf & 4) {
            // The shift by 88 brings the mirrored drawing back into the box: together the two
            // calls map y to 88 - y. The scale alone would put it above the frame.
            cairo_translate(cr, 0, 88);
            cairo_scale(cr, 1, -1);
        }
        if (xf & 2) {
            cairo_translate(cr, 88, 0);
            cairo_scale(cr, -1, 1);
        }
        if (xf & 1) {
            // The matrix fields are xx, yx, xy, yy, x0, y0, so this maps (x, y) to (y, x): an
            // arrow running right becomes one running down, and a start at the left edge moves to
            // the top edge.
            cairo_matrix_t m{0, 1, 1, 0, 0, 0};
            cairo_transform(cr, &m);
        }
        arrowCanonical(cr, shape);
        cairo_restore(cr);
    };
}

// Adapts an icon that takes one colour to a Painter, centred and sized to 0.62 of the frame's
// shorter side. The parameter is a plain function pointer, so a lambda passed here must capture
// nothing. Icons that need a line width or a second colour don't fit it and get their own lambda.
Painter whiteIcon(void (*icon)(cairo_t*, double, double, double, const Rgb&)) {
    return [icon](cairo_t* cr, double w, double h) { icon(cr, w / 2, h / 2, std::min(w, h) * 0.62, white); };
}

// Paints the disc under a round button's icon in three layers: a darker disc shifted 3 pixels down
// as the lip, the gradient face, and a translucent white rim. Callers draw their icon afterwards,
// since the face would cover it.
void roundIconButton(cairo_t* cr, double w, double h, const Rgb& c) {
    // The 4 pixels of margin make room for the lip. In a square frame of 100 pixels the radius is
    // 46, so the shifted disc ends at 50 + 3 + 46 = 99, still inside the frame.
    double r = std::min(w, h) / 2 - 4;
    cairo_arc(cr, w / 2, h / 2 + 3, r, 0, 2 * M_PI);
    color(cr, c.darker(0.3));
    cairo_fill(cr);
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
    fillVertical(cr, h / 2 - r, h / 2 + r, c.lighter(0.15), c.darker(0.05));
    // Centred 2 pixels inside the edge and 3 pixels wide, the rim covers radii r - 3.5 to r - 0.5
    // and so never spills over the face's edge onto the lip.
    cairo_arc(cr, w / 2, h / 2, r - 2, 0, 2 * M_PI);
    cairo_set_line_width(cr, 3);
    color(cr, Rgb{1, 1, 1, 0.35});
    cairo_stroke(cr);
}

// The white disc shows only as a ring around the coloured one. For a 60-pixel frame the radii are
// 28.5 and 24, which leaves a ring 4.5 pixels wide. The cross comes last, on top of both.
void closeDisc(cairo_t* cr, double w, double h, const Rgb& c) {
    double s = std::min(w, h);
    cairo_arc(cr, w / 2, h / 2, s / 2 - 1.5, 0, 2 * M_PI);
    color(cr, white);
    cairo_fill(cr);
    cairo_arc(cr, w / 2, h / 2, s / 2 - s * 0.1, 0, 2 * M_PI);
    fillVertical(cr, 0, h, c.lighter(0.1), c.darker(0.1));
    iconCross(cr, w / 2, h / 2, s * 0.62, white, s * 0.11);
}

// Margin, corner radius and line widths all come from the width alone, so the proportions hold for
// square or nearly square frames.
void checkbox(cairo_t* cr, double w, double h, bool on) {
    double m = w * 0.1;
    rrect(cr, m, m, w - 2 * m, h - 2 * m, w * 0.16);
    if (on) {
        fillVertical(cr, m, h - m, teal.lighter(0.1), teal.darker(0.1));
        iconTick(cr, w / 2, h / 2, w * 0.8, white, w * 0.11);
    } else {
        color(cr, white);
        // The path is kept for the outline below. Half of the stroke, 0.035 of the width, falls
        // outside the box, well within the margin of 0.1, so it isn't clipped.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, w * 0.07);
        color(cr, grey);
        cairo_stroke(cr);
    }
}

// Both states share the white disc and ring, so switching between them doesn't shift the outline.
// The ring's outer edge is at 0.42 + 0.04 = 0.46 of the width and its inner edge at 0.38; the
// dot's radius is about 0.23, which leaves a clear white band between them.
void radio(cairo_t* cr, double w, double h, bool on) {
    double r = w / 2 - w * 0.08;
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
    color(cr, white);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, w * 0.08);
    color(cr, on ? teal : grey);
    cairo_stroke(cr);
    if (on) flatCircle(cr, w / 2, h / 2, r * 0.55, teal);
}

// Draws the track, then the knob's shadow, face and outline over it. The knob is wider than the
// track is tall: for h = 50 the track is 31 pixels high and the knob 42 across, so the knob stands
// out above and below.
void switchFrame(cairo_t* cr, double w, double h, bool on) {
    double th = h * 0.62, ty = (h - th) / 2;
    rrect(cr, w * 0.04, ty, w * 0.92, th, th / 2);
    color(cr, on ? teal.lighter(0.25) : Rgb{0.8, 0.82, 0.83});
    cairo_fill(cr);
    // The knob keeps 3 pixels from the side it rests on. For w = 100 and h = 50 its radius is 21,
    // and its centre is at x = 24 when off and 76 when on, mirror positions about the middle.
    double r = h * 0.42, kx = on ? w - r - 3 : r + 3;
    cairo_arc(cr, kx, h / 2 + 2, r, 0, 2 * M_PI);
    color(cr, Rgb{0, 0, 0, 0.18});
    cairo_fill(cr);
    cairo_arc(cr, kx, h / 2, r, 0, 2 * M_PI);
    fillVertical(cr, h / 2 - r, h / 2 + r, on ? teal.lighter(0.1) : white, on ? teal.darker(0.1) : Rgb{0.9, 0.9, 0.9});
    cairo_arc(cr, kx, h / 2, r - 1, 0, 2 * M_PI);
    cairo_set_line_width(cr, 2);
    color(cr, on ? teal.darker(0.3) : grey);
    cairo_stroke(cr);
}

void videoRow(cairo_t* cr, double w, double h, bool on) {
    Rgb c = on ? amber : Rgb{0.75, 0.77, 0.78};
    // A film-strip badge with a play sign on the left; the row's label is laid over the rest.
    double s = h * 0.84, x = h * 0.08, y = (h - s) / 2;
    rrect(cr, x, y, s * 1.25, s, s * 0.16);
    fillVertical(cr, y, y + s, c.lighter(0.15), c.darker(0.08));
    // Collects five pairs of film holes in one path, which the single fill after the loop paints,
    // so rrect has to append to the current path here. In units of s the holes start at 0.08,
    // 0.31, 0.54, 0.77 and 1.0; the last ends at 1.13, inside the badge's width of 1.25. Another
    // hole at this pitch would pass its edge.
    for (int i = 0; i < 5; ++i) {
        rrect(cr, x + s * 0.08 + i * s * 0.23, y + s * 0.06, s * 0.13, s * 0.1, 3);
        rrect(cr, x + s * 0.08 + i * s * 0.23, y + s * 0.84, s * 0.13, s * 0.1, 3);
    }
    color(cr, Rgb{1, 1, 1, 0.6});
    cairo_fill(cr);
    iconPlay(cr, x + s * 0.62, y + s / 2, s * 0.75, white);
    // The rest stays clear: the row's label and its countdown run to the right edge.
    (void)w;
}

void cover(cairo_t* cr, double w, double h, bool timer) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, h, teal.lighter(timer ? 0.35 : 0.2), teal.darker(0.15));
    // Four cells take 4 / 6.5 of the width, about 0.62, and starting two cells left of the middle
    // centres them. A square frame of 260 pixels gives cells of 40 and a grid from x = 50 to 210
    // and y = 36.4 to 156.4.
    double cell = w / 6.5;
    // The list has cols * rows = 12 entries, with empty strings for the blank cells. Each letter
    // is a string of its own because a Cyrillic letter takes two bytes in UTF-8 and doesn't fit a
    // char.
    gridMotif(cr, w / 2 - cell * 2, h * 0.14, cell, 4, 3, tealDark.withAlpha(0.5), Rgb{1, 1, 1, 0.88},
              {"С", "К", "А", "Н", "", "", "В", "", "С", "Л", "О", "В"}, tealDark);
    // Nothing is written on the lower part: the tile's name panel lies there.
    if (timer) iconClock(cr, w / 2, h * 0.74, w * 0.34, white, amber, ink);
}

// A bookmark ribbon hanging from the top; `length` is the share of the frame
// its sides reach (the tile's name panel lies below a short one).
constexpr double kShortRibbon = 0.66;

void ribbon(cairo_t* cr, double w, double h, const Rgb& c, double length = 0.97) {
    cairo_move_to(cr, w * 0.08, 0);
    cairo_line_to(cr, w * 0.92, 0);
    cairo_line_to(cr, w * 0.92, h * length);
    // The notch's depth grows with the length so that short and long ribbons keep the same cut. At
    // 0.66 the notch is at 0.66 - 0.14 = 0.52 of the height; at 0.97 it is at about 0.97 - 0.206 =
    // 0.764.
    cairo_line_to(cr, w / 2, h * (length - 0.14 * length / 0.66));
    cairo_line_to(cr, w * 0.08, h * length);
    cairo_close_path(cr);
    // The gradient runs across the ribbon, lightest in the middle, which fillVertical can't do.
    // The stops carry no alpha, so a translucent colour would still come out opaque here.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, c.darker(0.1).r, c.darker(0.1).g, c.darker(0.1).b);
    cairo_pattern_add_color_stop_rgb(p, 0.5, c.lighter(0.12).r, c.lighter(0.12).g, c.lighter(0.12).b);
    cairo_pattern_add_color_stop_rgb(p, 1, c.darker(0.1).r, c.darker(0.1).g, c.darker(0.1).b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern once it is set as the source, so this
    // only drops the one made here. Leaving it out would leak a pattern on each call.
    cairo_pattern_destroy(p);
    // A darker band over the top 5% of the frame, painted after the body so that it stays visible,
    // and exactly as wide as the ribbon.
    cairo_rectangle(cr, w * 0.08, 0, w * 0.84, h * 0.05);
    color(cr, c.darker(0.3));
    cairo_fill(cr);
}

void menuCircle(cairo_t* cr, double w, double h, const Rgb& c) { roundIconButton(cr, w, h, c); }

// Paints from the outside in: a dark disc, an amber disc that leaves a thin dark edge, eight
// sectors up to 0.9 of the radius, then the bulbs on the amber band left free between 0.9 and
// 0.955.
void wheel(cairo_t* cr, double w, double h) {
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
    flatCircle(cr, cx, cy, r, amberDark.darker(0.15));
    flatCircle(cr, cx, cy, r * 0.955, amber);
    const Rgb sectors[8] = {teal, red, Rgb{0.2, 0.6, 0.86}, green, teal.darker(0.15), Rgb{0.93, 0.45, 0.2},
                            Rgb{0.45, 0.36, 0.75}, Rgb{0.2, 0.66, 0.55}};
    double ri = r * 0.9;
    for (int i = 0; i < 8; ++i) {
        // Sector 1 is centred on the top.
        double a0 = -M_PI / 2 - M_PI / 8 + i * M_PI / 4;
        // The arc is joined to this point by a straight line, and closing the path brings it back,
        // which makes a wedge. Without the move to the centre the fill would cover only the sliver
        // between the arc and its chord.
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, ri, a0, a0 + M_PI / 4);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, ri);
        Rgb in = sectors[i].lighter(0.25), out = sectors[i].darker(0.05);
        cairo_pattern_add_color_stop_rgb(p, 0, in.r, in.g, in.b);
        cairo_pattern_add_color_stop_rgb(p, 1, out.r, out.g, out.b);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // Only the sector's starting edge is stroked; its other edge is the starting edge of the
        // next sector. For the first sector the edge is at -112.5 degrees and the wedge runs to
        // -67.5, around straight up at -90.
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a0) * ri, cy + std::sin(a0) * ri);
        cairo_set_line_width(cr, 4);
        color(cr, white);
        cairo_stroke(cr);
    }
    // Bulbs around the rim.
    for (int i = 0; i < 24; ++i) {
        // Steps of 15 degrees. The bulbs reach from 0.908 to 0.952 of the radius, so they just fit
        // the amber band. Their number is even, which lets the two colours alternate all the way
        // round without two equal neighbours.
        double a = i * M_PI / 12;
        flatCircle(cr, cx + std::cos(a) * r * 0.93, cy + std::sin(a) * r * 0.93, r * 0.022,
                   i % 2 ? white : Rgb{1, 0.96, 0.7});
    }
}

// The cap's radius comes from the width and its place from the bottom edge, so additional height
// goes to the pointer. With w = 100 and h = 120 the radius is 42, the centre is at y = 72 and the
// cap's top at 30, which leaves 26 pixels of pointer above it.
void wheelCenter(cairo_t* cr, double w, double h) {
    double cx = w / 2, r = w * 0.42, cy = h - r - 6;
    // Pointer rising from the cap towards the top sector.
    cairo_move_to(cr, cx, 4);
    // The base corners are about 0.82 of the radius from the centre, inside the cap. The pointer
    // is painted first, so the cap hides its base and the two look like one piece.
    cairo_line_to(cr, cx + r * 0.42, cy - r * 0.7);
    cairo_line_to(cr, cx - r * 0.42, cy - r * 0.7);
    cairo_close_path(cr);
    fillVertical(cr, 0, cy, red.lighter(0.15), red.darker(0.2));
    // The shadow lies 5 pixels lower than the cap and ends 1 pixel above the frame's bottom,
    // because the centre was placed r + 6 pixels from that edge. A larger shift would need a
    // larger allowance there.
    flatCircle(cr, cx, cy + 5, r, Rgb{0, 0, 0, 0.2});
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // The light spot sits up and to the left. The cap's farthest edge is about 1.42 radii from it,
    // so a gradient radius of 1.5 reaches past the whole cap.
    fillRadial(cr, cx - r * 0.3, cy - r * 0.3, r * 1.5, amber.lighter(0.5), amberDark);
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * M_PI);
    fillVertical(cr, cy - r, cy + r, red.lighter(0.1), red.darker(0.2));
    iconStar(cr, cx, cy, r * 0.45, Rgb{1, 0.95, 0.7}, true);
}

void wheelSectorWin(cairo_t* cr, double w, double h) {
    // A glowing wedge whose tip is the middle of the bottom edge.
    double half = M_PI / 8, r = h;
    cairo_move_to(cr, w / 2, h);
    // The wedge spans 45 degrees around straight up, the same angle and direction as the wheel's
    // first sector. It is about 0.76 of the height wide at its broadest: with h = 200 it needs
    // some 152 pixels of width, plus the outline.
    cairo_arc(cr, w / 2, h, r * 0.99, -M_PI / 2 - half, -M_PI / 2 + half);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h, 0, w / 2, h, r);
    // The alpha climbs from 0.15 at the tip to 0.85 at the outer edge, so a sector underneath
    // keeps its colour near the hub and is lit most strongly at the rim.
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.85, 0.15);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 0.98, 0.7, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.85);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 5);
    color(cr, Rgb{1, 1, 1, 0.9});
    cairo_stroke(cr);
}

void panel(cairo_t* cr, double w, double h, const Rgb& c, const Rgb& rim) {
    rrect(cr, 3, 3, w - 6, h - 6, h * 0.2);
    fillVertical(cr, 0, h, c.lighter(0.2), c);
    rrect(cr, 3, 3, w - 6, h - 6, h * 0.2);
    cairo_set_line_width(cr, 5);
    color(cr, rim);
    cairo_stroke(cr);
}

// Builds the whole table. The painters hold no mutable state, so each may be called any number of
// times and at any size. A key assigned twice would silently replace the earlier painter, so each
// name must be unique.
std::map<std::string, Painter> build() {
    std::map<std::string, Painter> m;
    // Action bar: white icons over the teal bar.
    m["ActionBar/back"] = [](cairo_t* cr, double w, double h) { iconArrowLeft(cr, w / 2, h / 2, w * 0.5, white, w * 0.075); };
    // The factor here multiplies the 0.62 from whiteIcon: a 100-pixel frame gives a funnel of 52.7
    // pixels.
    m["ActionBar/filter"] = whiteIcon([](cairo_t* cr, double x, double y, double s, const Rgb& c) { iconFunnel(cr, x, y, s * 0.85, c); });
    m["ActionBar/hint"] = [](cairo_t* cr, double w, double h) { iconLamp(cr, w / 2, h / 2, w * 0.6, Rgb{1, 0.86, 0.3}, white, false); };
    m["ActionBar/menu"] = whiteIcon([](cairo_t* cr, double x, double y, double s, const Rgb& c) { iconHamburger(cr, x, y, s * 0.9, c); });
    m["ActionBar/rating"] = whiteIcon([](cairo_t* cr, double x, double y, double s, const Rgb& c) { iconPodium(cr, x, y + s * 0.03, s * 0.9, c); });
    m["ActionBar/settings"] = [](cairo_t* cr, double w, double h) { iconGear(cr, w / 2, h / 2, w * 0.52, white, Rgb{0, 0, 0, 0}); };

    // Clue arrows 1 to 14.
    m["Arrows/1"] = arrow(ArrowShape::Straight, 0);
    m["Arrows/2"] = arrow(ArrowShape::Straight, 1);
    m["Arrows/3"] = arrow(ArrowShape::Bend, 1);
    m["Arrows/4"] = arrow(ArrowShape::Bend, 0);
    m["Arrows/5"] = arrow(ArrowShape::Bend, 1 | 4);
    // The transpose comes first: the Bend's start (2, 15) becomes (15, 2) and its head (19, 33)
    // becomes (33, 19). The y flip then gives (15, 86) and (33, 69), so this arrow enters at the
    // bottom edge, goes up and turns right.
    m["Arrows/6"] = arrow(ArrowShape::Bend, 2);
    m["Arrows/7"] = arrow(ArrowShape::Diagonal, 0);
    m["Arrows/8"] = arrow(ArrowShape::Diagonal, 1);
    m["Arrows/9"] = arrow(ArrowShape::Hook, 0);
    // The transpose turns the Diagonal downwards and the x flip moves it to the other side: the
    // start (3, 3) ends at (85, 3) and the head (27, 14) at (74, 27), so it comes from the
    // top-right corner and runs down.
    m["Arrows/10"] = arrow(ArrowShape::Diagonal, 1 | 2);
    m["Arrows/11"] = arrow(ArrowShape::Diagonal, 4);
    // Transposing the Hook takes its start from (85, 3) to (3, 85), so it comes from the
    // bottom-left corner and runs down. Number 14 adds the x flip and starts at the bottom right
    // instead.
    m["Arrows/12"] = arrow(ArrowShape::Hook, 1);
    m["Arrows/13"] = arrow(ArrowShape::Hook, 4);
    m["Arrows/14"] = arrow(ArrowShape::Hook, 1 | 2);

    // Common.
    m["Common/button-agree"] = [](cairo_t* cr, double w, double h) { glossyButton(cr, 3, 3, w - 6, h - 6, h * 0.22, green); };
    m["Common/button-cancel"] = [](cairo_t* cr, double w, double h) { glossyButton(cr, 3, 3, w - 6, h - 6, h * 0.22, red); };
    m["Common/button-close"] = [](cairo_t* cr, double w, double h) { closeDisc(cr, w, h, teal); };
    m["Common/button-delete"] = [](cairo_t* cr, double w, double h) { closeDisc(cr, w, h, red); };
    m["Common/button-win"] = [](cairo_t* cr, double w, double h) { glossyButton(cr, 3, 3, w - 6, h - 6, h * 0.3, amber); };
    m["Common/button"] = [](cairo_t* cr, double w, double h) { glossyButton(cr, 4, 4, w - 8, h - 8, h * 0.24, teal); };
    m["Common/checkbox-off"] = [](cairo_t* cr, double w, double h) { checkbox(cr, w, h, false); };
    m["Common/checkbox-on"] = [](cairo_t* cr, double w, double h) { checkbox(cr, w, h, true); };
    m["Common/cross"] = [](cairo_t* cr, double w, double h) { iconCross(cr, w / 2, h / 2, w, white, w * 0.11); };
    m["Common/cup"] = [](cairo_t* cr, double w, double h) { iconCup(cr, w / 2, h / 2 + h * 0.06, h * 1.0, amber); };
    m["Common/icon-hint"] = [](cairo_t* cr, double w, double h) {
        // The big hint lamp of the win screen, glowing, with an empty badge:
        // the window writes the reward it grants on it.
        iconLamp(cr, w / 2, h * 0.46, w * 0.98, Rgb{1, 0.84, 0.25}, Rgb{0.55, 0.6, 0.64}, true);
        // The badge goes on after the lamp, so it covers the lower part of it.
        double by = h * 0.86;
        cairo_arc(cr, w / 2, by, w * 0.2, 0, 2 * M_PI);
        color(cr, teal);
        cairo_fill(cr);
    };
    m["Common/radio-off"] = [](cairo_t* cr, double w, double h) { radio(cr, w, h, false); };
    m["Common/radio-on"] = [](cairo_t* cr, double w, double h) { radio(cr, w, h, true); };
    m["Common/rewarded-video-off"] = [](cairo_t* cr, double w, double h) { videoRow(cr, w, h, false); };
    m["Common/rewarded-video-on"] = [](cairo_t* cr, double w, double h) { videoRow(cr, w, h, true); };
    m["Common/switch-off"] = [](cairo_t* cr, double w, double h) { switchFrame(cr, w, h, false); };
    m["Common/switch-on"] = [](cairo_t* cr, double w, double h) { switchFrame(cr, w, h, true); };
    m["Common/tape"] = [](cairo_t* cr, double w, double h) {
        // A ribbon banner with folded ends.
        for (int side : {-1, 1}) {
            // One outline serves both tails: side is -1 for the left and 1 for the right, and
            // subtracting side times an offset always moves inwards. With w = 100 the inner edge
            // is at x = 16 on the left and 84 on the right, and the notch at 5 and 95.
            double x = side < 0 ? 0 : w;
            cairo_move_to(cr, x, h * 0.3);
            cairo_line_to(cr, x - side * w * 0.16, h * 0.3);
            cairo_line_to(cr, x - side * w * 0.16, h * 0.95);
            cairo_line_to(cr, x, h * 0.95);
            cairo_line_to(cr, x - side * w * 0.05, h * 0.62);
            cairo_close_path(cr);
            color(cr, red.darker(0.25));
            cairo_fill(cr);
        }
        // The band has to follow the tails. It starts at 0.1 of the width while they reach in to
        // 0.16, so it covers their inner ends and they seem to fold behind it.
        cairo_rectangle(cr, w * 0.1, h * 0.08, w * 0.8, h * 0.7);
        fillVertical(cr, 0, h * 0.78, red.lighter(0.15), red.darker(0.05));
    };
    m["Common/trash"] = [](cairo_t* cr, double w, double h) { iconTrash(cr, w / 2, h / 2, w * 0.9, red); };
    m["Common/window-fill"] = [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 0, w, h);
        fillVertical(cr, 0, h, window.lighter(0.5), window);
    };

    // Feed.
    m["Feed/button-delete"] = [](cairo_t* cr, double w, double h) { closeDisc(cr, w, h, red); };
    m["Feed/countdown-timer"] = [](cairo_t* cr, double w, double h) {
        // A plain dark face: the tile writes the countdown's numbers on it.
        // Its top tenth stays clear for the title of the square tile above it.
        const double top = h * 0.1;
        rrect(cr, 4, top, w - 8, h - top - 4, 18);
        color(cr, tealDark.withAlpha(0.92));
        cairo_fill(cr);
        rrect(cr, 10, top + 6, w - 20, h - top - 16, 14);
        cairo_set_line_width(cr, 4);
        color(cr, amber);
        cairo_stroke(cr);
    };
    m["Feed/cover-default"] = [](cairo_t* cr, double w, double h) { cover(cr, w, h, false); };
    m["Feed/cover-timer"] = [](cairo_t* cr, double w, double h) {
        // Light, so the red title and the face stand out.
        cairo_rectangle(cr, 0, 0, w, h);
        fillVertical(cr, 0, h, Rgb{1, 1, 1}, Rgb{0.88, 0.93, 0.94});
    };
    // The new and begun badges hang over the cover's top part only: the tile
    // fits them 0.4 of its width wide, which makes the frame reach 0.83 of its
    // height, and its name panel begins at 0.65.
    m["Feed/favorite-began"] = [](cairo_t* cr, double w, double h) { ribbon(cr, w, h, amber, kShortRibbon); };
    m["Feed/favorite-completed"] = [](cairo_t* cr, double w, double h) {
        // This ribbon keeps the default length, and its notch is at about 0.76 of the height, so
        // the tick centred at 0.38 has solid ribbon around it.
        ribbon(cr, w, h, green);
        iconTick(cr, w / 2, h * 0.38, w * 0.7, white, w * 0.12);
    };
    m["Feed/favorite-new"] = [](cairo_t* cr, double w, double h) {
        ribbon(cr, w, h, red, kShortRibbon);
        // iconStar takes a radius where the other icons take a full side, so the star is about
        // 0.56 of the width across. It sits well above the short ribbon's notch at 0.52 of the
        // height.
        iconStar(cr, w / 2, h * 0.25, w * 0.28, white, true);
    };

    // Keyboard.
    m["Keyboard/backspace"] = [](cairo_t* cr, double w, double h) { iconBackspace(cr, w / 2, h / 2, w * 0.95, ink); };
    m["Keyboard/button"] = [](cairo_t* cr, double w, double h) {
        // A key cap, white so that the keyboard's tint gives its colour.
        rrect(cr, 1, 3, w - 2, h - 4, 7);
        color(cr, Rgb{0.55, 0.57, 0.6});
        cairo_fill(cr);
        // The grey shape spans y = 3 to h - 1 and this one y = 1 to h - 4, so 3 pixels of grey
        // remain below as the key's lower edge.
        rrect(cr, 1, 1, w - 2, h - 5, 7);
        fillVertical(cr, 1, h - 4, white, Rgb{0.93, 0.94, 0.95});
    };
    m["Keyboard/hide"] = [](cairo_t* cr, double w, double h) { iconKeyboardHide(cr, w / 2, h / 2, w * 0.95, ink); };
    m["Keyboard/hint"] = [](cairo_t* cr, double w, double h) {
        cairo_arc(cr, w / 2, h / 2, w * 0.46, 0, 2 * M_PI);
        fillVertical(cr, 0, h, amber.lighter(0.2), amberDark);
        iconLamp(cr, w / 2, h / 2, w * 0.7, Rgb{1, 0.97, 0.8}, white, false);
    };
    m["Keyboard/next"] = [](cairo_t* cr, double w, double h) { iconChevron(cr, w / 2, h / 2, h * 0.8, white, w * 0.13, 1); };
    m["Keyboard/prev"] = [](cairo_t* cr, double w, double h) { iconChevron(cr, w / 2, h / 2, h * 0.8, white, w * 0.13, 0); };
    m["Keyboard/questionbar"] = [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 0, w, h);
        fillVertical(cr, 0, h, teal.lighter(0.08), teal.darker(0.12));
        cairo_rectangle(cr, 0, 0, w, 3);
        color(cr, Rgb{1, 1, 1, 0.35});
        cairo_fill(cr);
    };

    // Play-screen menu bar.
    m["Menu/askvk"] = [](cairo_t* cr, double w, double h) {
        menuCircle(cr, w, h, Rgb{0.27, 0.47, 0.73});
        text(cr, "VK", w * 0.3, true, white, w / 2, h * 0.44);
        text(cr, "?", w * 0.2, true, white, w / 2, h * 0.7);
    };
    m["Menu/back"] = [](cairo_t* cr, double w, double h) {
        glossyButton(cr, 3, 3, w - 6, h - 6, h * 0.3, teal);
        iconArrowLeft(cr, w * 0.2, h * 0.46, h * 0.5, white, h * 0.08);
        // The text is limited to 0.55 of the width around 0.6, that is from 0.325 to 0.875, and
        // shrinks to fit. In a frame of 200 x 60 it stays between x = 65 and 175, while the
        // arrow's square ends at 55.
        text(cr, "Назад", h * 0.4, true, white, w * 0.6, h * 0.45, w * 0.55);
    };
    m["Menu/inline"] = [](cairo_t* cr, double w, double h) {
        menuCircle(cr, w, h, teal);
        iconList(cr, w / 2, h / 2, w * 0.5, white);
    };
    m["Menu/menu-lamp"] = [](cairo_t* cr, double w, double h) { iconLamp(cr, w / 2, h / 2, w * 0.92, Rgb{1, 0.85, 0.28}, white, true); };
    m["Menu/menu-timer"] = [](cairo_t* cr, double w, double h) { iconClock(cr, w / 2, h / 2, w, white, teal, ink); };
    m["Menu/menu"] = [](cairo_t* cr, double w, double h) {
        // The middle carries the lamp and the hint count over it: the menu sign
        // keeps to the left edge, clear of the digits.
        glossyButton(cr, 3, 3, w - 6, h - 6, h * 0.28, teal);
        iconHamburger(cr, w * 0.15, h * 0.5, h * 0.26, white);
    };
    m["Menu/settings"] = [](cairo_t* cr, double w, double h) {
        menuCircle(cr, w, h, teal);
        // The hole takes the base colour of the disc behind it. The action bar and side menu gears
        // pass a fully transparent one, as their frames have no background of their own.
        iconGear(cr, w / 2, h / 2, w * 0.5, white, teal);
    };
    m["Menu/share"] = [](cairo_t* cr, double w, double h) {
        menuCircle(cr, w, h, teal);
        iconShare(cr, w / 2, h / 2, w * 0.5, white);
    };
    m["Menu/shop"] = [](cairo_t* cr, double w, double h) {
        menuCircle(cr, w, h, amber);
        iconLamp(cr, w / 2, h / 2, w * 0.55, Rgb{1, 0.97, 0.8}, white, false);
        text(cr, "+", w * 0.26, true, white, w * 0.7, h * 0.32);
    };
    m["Menu/video-cooldown"] = [](cairo_t* cr, double w, double h) {
        menuCircle(cr, w, h, Rgb{0.66, 0.7, 0.72});
        iconClock(cr, w / 2, h / 2, w * 0.55, white, Rgb{0.55, 0.58, 0.6}, ink);
    };
    m["Menu/video"] = [](cairo_t* cr, double w, double h) {
        menuCircle(cr, w, h, green);
        iconPlay(cr, w / 2 + w * 0.03, h / 2, w * 0.5, white);
    };

    // Share buttons.
    m["Share/facebook"] = [](cairo_t* cr, double w, double h) {
        menuCircle(cr, w, h, Rgb{0.23, 0.35, 0.6});
        text(cr, "f", h * 0.62, true, white, w * 0.53, h * 0.5);
    };
    m["Share/more"] = [](cairo_t* cr, double w, double h) {
        menuCircle(cr, w, h, grey);
        iconDots(cr, w / 2, h / 2, w * 0.6, white);
    };
    m["Share/twitter"] = [](cairo_t* cr, double w, double h) {
        menuCircle(cr, w, h, Rgb{0.2, 0.63, 0.95});
        iconBird(cr, w / 2, h / 2, w * 0.62, white);
    };
    m["Share/vk"] = [](cairo_t* cr, double w, double h) {
        menuCircle(cr, w, h, Rgb{0.27, 0.47, 0.73});
        text(cr, "VK", h * 0.36, true, white, w / 2, h * 0.48);
    };
    m["Share/whatsapp"] = [](cairo_t* cr, double w, double h) {
        menuCircle(cr, w, h, Rgb{0.15, 0.72, 0.35});
        // The inner colour repeats the circle's, so the inner part looks cut out of the white
        // bubble. Change both together.
        iconPhoneBubble(cr, w / 2, h / 2, w * 0.66, white, Rgb{0.15, 0.72, 0.35});
    };

    // Hints screen.
    m["Shop/description"] = [](cairo_t* cr, double w, double h) {
        rrect(cr, 4, 4, w - 8, h - 8, h * 0.2);
        fillVertical(cr, 0, h, window.lighter(0.4), window);
        rrect(cr, 4, 4, w - 8, h - 8, h * 0.2);
        cairo_set_line_width(cr, 4);
        color(cr, windowStroke);
        cairo_stroke(cr);
        iconLamp(cr, h * 0.62, h / 2, h * 0.9, Rgb{1, 0.84, 0.25}, Rgb{0.55, 0.6, 0.64}, true);
        // With a maximum width of 0 the text is neither wrapped nor shrunk; its two lines come
        // from the newline in the string. A longer wording has to be checked against the lamp on
        // the left and the grid on the right.
        text(cr, "Одна подсказка открывает\nодну букву в сканворде", h * 0.2, true, tealDark, w * 0.47, h / 2, 0);
        // Placed from the right edge in units of the height: two cells of 0.48 take 0.96, which
        // leaves 0.39 of the height free on the right. For 600 x 100 the grid spans x = 465 to 561
        // and y = 26 to 74, centred vertically.
        gridMotif(cr, w - h * 1.35, h * 0.26, h * 0.48, 2, 1, tealDark, Rgb{0.54, 0.74, 0.18}, {"А", ""}, ink);
    };

    // Side menu.
    m["Sidemenu/sm_achievments"] = [](cairo_t* cr, double w, double h) { iconMedal(cr, w / 2, h / 2, h * 0.9, amber, white); };
    m["Sidemenu/sm_header"] = [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 0, w, h);
        fillVertical(cr, 0, h, white, Rgb{0.93, 0.97, 0.97});
        double cell = h * 0.19;
        // Seven cells, one for each letter of the list, centred by starting 3.5 cells left of the
        // middle. They are 1.33 times the height wide in total, and end at 0.29 of it, above the
        // title centred at 0.58.
        gridMotif(cr, w / 2 - cell * 3.5, h * 0.1, cell, 7, 1, tealDark, Rgb{0.54, 0.74, 0.18, 1},
                  {"Т", "А", "Р", "В", "Е", "Л", "Ь"}, white);
        text(cr, "Тарвель", h * 0.3, true, teal, w / 2, h * 0.58);
        text(cr, "сканворды каждый день", h * 0.11, false, ink, w / 2, h * 0.82);
    };
    m["Sidemenu/sm_home"] = [](cairo_t* cr, double w, double h) { iconHouse(cr, w / 2, h / 2, w * 0.9, white); };
    m["Sidemenu/sm_howtoplay"] = [](cairo_t* cr, double w, double h) { iconBook(cr, w / 2, h / 2, w * 0.9, white); };
    m["Sidemenu/sm_promocode"] = [](cairo_t* cr, double w, double h) { iconGift(cr, w / 2, h / 2, w * 0.9, white, amber); };
    m["Sidemenu/sm_rating"] = [](cairo_t* cr, double w, double h) { iconPodium(cr, w / 2, h / 2 + h * 0.05, h * 0.95, white); };
    m["Sidemenu/sm_settings"] = [](cairo_t* cr, double w, double h) { iconGear(cr, w / 2, h / 2, w * 0.95, white, Rgb{0, 0, 0, 0}); };
    m["Sidemenu/sm_shop"] = [](cairo_t* cr, double w, double h) { iconCart(cr, w / 2, h / 2, h * 1.05, white); };
    m["Sidemenu/sm_vk"] = [](cairo_t* cr, double w, double h) {
        // Logical 51 x 51; only its middle band is stored.
        rrect(cr, 2, 11, 47, 29, 7);
        color(cr, Rgb{0.27, 0.47, 0.73});
        cairo_fill(cr);
        // The badge uses fixed coordinates and the text the frame's centre. They agree at 51 x 51,
        // where the centre is y = 25.5 and the band from 11 to 40 has the same middle; at another
        // size they would drift apart.
        text(cr, "VK", 20, true, white, w / 2, h / 2);
    };

    // Tutorial.
    m["Tutorial/back"] = [](cairo_t* cr, double w, double h) { iconChevron(cr, w / 2, h / 2, h * 0.95, blue, w * 0.22, 0); };
    m["Tutorial/button-close"] = [](cairo_t* cr, double w, double h) {
        // Shared by the close and the next button, whose labels are blue and cream:
        // a warm mid-tone pill with a light rim keeps both readable.
        glossyButton(cr, 4, 4, w - 8, h - 8, h * 0.45, Rgb{0.98, 0.66, 0.2});
    };
    m["Tutorial/button-prev"] = [](cairo_t* cr, double w, double h) {
        // The height is cut by 14 instead of 12, so with the 6-pixel outline the pill keeps 3
        // pixels free at the top and sides and 5 at the bottom.
        rrect(cr, 6, 6, w - 12, h - 14, h * 0.42);
        color(cr, white);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 6);
        color(cr, blue);
        cairo_stroke(cr);
    };
    // iconHand takes the frame's width and height, not a centre and a side like the other icons.
    m["Tutorial/cursor"] = [](cairo_t* cr, double w, double h) { iconHand(cr, w, h, white, ink); };

    // Prize wheel.
    m["Wheel/wheel"] = wheel;
    m["Wheel/wheel_banner"] = [](cairo_t* cr, double w, double h) {
        // A plain plate: the wheel lays its "until tomorrow" text on it.
        panel(cr, w, h, amber, white);
    };
    m["Wheel/wheel_bottom_bar"] = [](cairo_t* cr, double w, double h) { panel(cr, w, h, teal, white); };
    m["Wheel/wheel_button_action"] = [](cairo_t* cr, double w, double h) { glossyButton(cr, 4, 4, w - 8, h - 8, h * 0.3, teal); };
    m["Wheel/wheel_button_close"] = [](cairo_t* cr, double w, double h) { closeDisc(cr, w, h, red); };
    m["Wheel/wheel_button_pickup"] = [](cairo_t* cr, double w, double h) { glossyButton(cr, 3, 3, w - 6, h - 6, h * 0.3, green); };
    m["Wheel/wheel_button_spin"] = [](cairo_t* cr, double w, double h) { glossyButton(cr, 3, 3, w - 6, h - 6, h * 0.3, red); };
    // This function already has a Painter's signature, so it is stored directly, without a lambda
    // to supply further arguments.
    m["Wheel/wheel_center"] = wheelCenter;
    m["Wheel/wheel_sector_win"] = wheelSectorWin;
    m["Wheel/wheel_text"] = [](cairo_t* cr, double w, double h) { panel(cr, w, h, Rgb{1, 0.97, 0.86}, amber); };
    return m;
}

}  // namespace

const std::map<std::string, Painter>& framePainters() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing. Initialisation of a local static is thread-safe in C++.
    // The map is const, so callers must look names up with find or at; operator[] won't compile on
    // it.
    static const std::map<std::string, Painter> m = build();
    return m;
}

}  // namespace atlas

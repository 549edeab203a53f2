/*
 * Paints buttons, captions, icons and letter grids onto a cairo context that the caller supplies.
 * Shapes are built as a path from fractions of a size, so one routine serves any resolution, and
 * are then filled or stroked, which normally empties the path for the next part. Later parts cover
 * earlier ones, so the order of the drawing calls is part of each picture. Captions go through
 * makeLayout and a font map that is built once, so the font folder has to be chosen before the
 * first text. Colour, line width, caps and joins stay changed on the context after a call.
 */
#include "Draw.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace atlas {

namespace {

// Read when fontMap() builds the map, not for each text.
std::string gFontDir = "/usr/share/fonts/truetype/paratype";
// Null until the first text is laid out, then kept and shared by later layouts.
PangoFontMap* gMap = nullptr;

// Builds the map on first use from a private font configuration that holds just the two PT Sans
// files, so the pictures do not depend on which fonts the machine has installed. A font that
// cannot be read throws and leaves gMap null, so a later call tries again.
PangoFontMap* fontMap() {
    if (gMap) return gMap;
    FcConfig* cfg = FcConfigCreate();
    for (const char* f : {"PTS55F.ttf", "PTS75F.ttf"}) {
        std::string p = gFontDir + "/" + f;
        if (!FcConfigAppFontAddFile(cfg, reinterpret_cast<const FcChar8*>(p.c_str())))
            throw std::runtime_error("cannot read the font " + p);
    }
    // The FreeType kind is asked for by name because the cast on the next line needs a map based
    // on fontconfig, and Pango's default map on some platforms is not one.
    gMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(gMap), cfg);
    // Gives up this function's own reference; the map keeps one for itself.
    FcConfigDestroy(cfg);
    return gMap;
}

// Lays the text out and returns a layout the caller must release with g_object_unref. A maxWidth
// of 0 or less sets no limit. Otherwise a single line is made smaller until it fits, while a text
// with its own line breaks keeps its size and is wrapped at that width.
PangoLayout* makeLayout(cairo_t* cr, const std::string& s, double size, bool bold, double maxWidth,
                        const std::string& align) {
    PangoContext* ctx = pango_font_map_create_context(fontMap());
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    // Without hinting and rounded metrics, glyphs and their spacing scale smoothly with the size
    // and do not snap to whole pixels.
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(ctx, fo);
    cairo_font_options_destroy(fo);
    // Passes the current transformation of cr to Pango, so it has to follow any scaling the caller
    // has set.
    pango_cairo_update_context(cr, ctx);
    PangoLayout* l = pango_layout_new(ctx);
    g_object_unref(ctx);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, "PT Sans");
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is in drawing units and not in points, so the screen resolution plays no
    // part. Pango counts 1024 to the unit: size 20 becomes 20480.
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    pango_layout_set_font_description(l, d);
    pango_font_description_free(d);
    pango_layout_set_text(l, s.c_str(), -1);
    // Any word other than "left" and "right" centres the lines.
    pango_layout_set_alignment(l, align == "left" ? PANGO_ALIGN_LEFT
                                  : align == "right" ? PANGO_ALIGN_RIGHT
                                                     : PANGO_ALIGN_CENTER);
    if (maxWidth > 0 && s.find('\n') == std::string::npos) {
        // Shrink a one-line text until it fits.
        PangoRectangle ink, log;
        double sz = size;
        // Each round takes 5 percent off. A text 100 wide at size 40 with a limit of 92 goes to
        // about 95 at size 38, then about 90 at 36.1, and stops there. Below size 6 the loop gives
        // up, so a very long text can still be wider than the limit.
        for (;;) {
            pango_layout_get_pixel_extents(l, &ink, &log);
            if (log.width <= maxWidth || sz < 6) break;
            sz *= 0.95;
            // The layout hands out its description as read-only, so the new size is set on a copy.
            PangoFontDescription* d2 = pango_font_description_copy(pango_layout_get_font_description(l));
            pango_font_description_set_absolute_size(d2, sz * PANGO_SCALE);
            pango_layout_set_font_description(l, d2);
            pango_font_description_free(d2);
        }
    } else if (maxWidth > 0) {
        pango_layout_set_width(l, static_cast<int>(maxWidth * PANGO_SCALE));
    }
    return l;
}

}  // namespace

// Works until the first text has been laid out; after that the finished map is used and a new
// folder has no effect.
void setFontDir(const std::string& dir) { gFontDir = dir; }

void color(cairo_t* cr, const Rgb& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Adds a rounded rectangle to the current path and leaves the painting to the caller. The radius
// is cut to half the shorter side, so 10 by 4 with radius 5 is drawn with radius 2 and the corner
// arcs cannot overlap.
void rrect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo would draw a line from the last point of an earlier shape to
    // the first arc. The straight sides come about in the same way, as cairo's own lines from one
    // arc to the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Fills the current path with a gradient from y0 to y1; beyond those heights the end colours go
// on. With preserve the path stays for a following stroke.
void fillVertical(cairo_t* cr, double y0, double y1, const Rgb& top, const Rgb& bottom, bool preserve) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    preserve ? cairo_fill_preserve(cr) : cairo_fill(cr);
    // The context holds its own reference to the pattern it was given, so this one can be dropped
    // at once.
    cairo_pattern_destroy(p);
}

// Works like fillVertical, but the colour runs outwards from the centre and stays at the outer
// colour beyond r.
void fillRadial(cairo_t* cr, double cx, double cy, double r, const Rgb& inner, const Rgb& outer, bool preserve) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    preserve ? cairo_fill_preserve(cr) : cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Two equal plates, the dark one lower by the height of the lip, make the button look raised. At h
// 100 the lip is 7: the face covers 0 to 93, the dark plate 7 to 100, and the strip from 93 to 100
// stays visible. Small buttons keep a lip of at least 2.
void glossyButton(cairo_t* cr, double x, double y, double w, double h, double r, const Rgb& c) {
    double lip = std::max(2.0, h * 0.07);
    rrect(cr, x, y + lip, w, h - lip, r);
    color(cr, c.darker(0.28));
    cairo_fill(cr);
    rrect(cr, x, y, w, h - lip, r);
    fillVertical(cr, y, y + h - lip, c.lighter(0.18), c.darker(0.04));
    // Soft gloss on the upper half.
    rrect(cr, x + r * 0.35, y + (h - lip) * 0.06, w - r * 0.7, (h - lip) * 0.42, r * 0.8);
    // The white fades almost to nothing near the lower edge of the gloss, so no hard line shows
    // across the face.
    fillVertical(cr, y, y + (h - lip) * 0.5, Rgb{1, 1, 1, 0.35}, Rgb{1, 1, 1, 0.04});
    // Inset by 1 on each side with the radius reduced by 1 as well, so the outline runs parallel
    // to the edge of the face.
    rrect(cr, x + 1, y + 1, w - 2, h - lip - 2, r - 1);
    cairo_set_line_width(cr, std::max(1.5, h * 0.025));
    color(cr, c.darker(0.18).withAlpha(0.7));
    cairo_stroke(cr);
}

// No new path is started here: cairo joins a point left over from an earlier path to the circle
// and fills both together. The colour c stays set afterwards, which some icons make use of.
void flatCircle(cairo_t* cr, double cx, double cy, double r, const Rgb& c) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    color(cr, c);
    cairo_fill(cr);
}

// Centres the text on (cx, cy) by its logical box and not by its ink, so captions of one size sit
// at the same height whether or not their letters have tails. With "left", cx is the left edge
// instead. With "right" the block is still centred on cx, and the lines are right-aligned inside
// it.
void text(cairo_t* cr, const std::string& s, double size, bool bold, const Rgb& c, double cx, double cy,
          double maxWidth, const std::string& align) {
    PangoLayout* l = makeLayout(cr, s, size, bold, maxWidth, align);
    PangoRectangle ink, log;
    pango_layout_get_pixel_extents(l, &ink, &log);
    // The offset of the box is taken off because lines aligned within a wrap width need not begin
    // at 0.
    double x = cx - log.width / 2.0 - log.x, y = cy - log.height / 2.0 - log.y;
    if (align == "left") x = cx - log.x;
    cairo_move_to(cr, x, y);
    color(cr, c);
    pango_cairo_show_layout(cr, l);
    g_object_unref(l);
}

// Strokes the letter shapes and then fills them, so the fill hides the inner half of the stroke: a
// lineWidth of 6 shows 3 around each letter. In the other order the outline would eat into the
// letters.
void outlinedText(cairo_t* cr, const std::string& s, double size, bool bold, const Rgb& fill, const Rgb& outline,
                  double lineWidth, double cx, double cy, double maxWidth) {
    PangoLayout* l = makeLayout(cr, s, size, bold, maxWidth, "center");
    PangoRectangle ink, log;
    pango_layout_get_pixel_extents(l, &ink, &log);
    cairo_move_to(cr, cx - log.width / 2.0 - log.x, cy - log.height / 2.0 - log.y);
    pango_cairo_layout_path(cr, l);
    // Round joins keep sharp letter corners from growing spikes under a wide line.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, lineWidth);
    color(cr, outline);
    cairo_stroke_preserve(cr);
    color(cr, fill);
    cairo_fill(cr);
    g_object_unref(l);
}

// Strokes the current path and empties it. Lines gathered into one path are painted as one shape,
// so a translucent colour is not doubled where they cross.
static void strokeRound(cairo_t* cr, const Rgb& c, double lw) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, lw);
    color(cr, c);
    cairo_stroke(cr);
}

// The points describe a chevron that opens to the right with its tip on the left, and the rotation
// turns it: dir 0 points left, 1 right, 2 up and any other value down.
void iconChevron(cairo_t* cr, double cx, double cy, double s, const Rgb& c, double lw, int dir) {
    double a = s * 0.22, b = s * 0.36;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, dir == 0 ? 0 : dir == 1 ? M_PI : dir == 2 ? M_PI / 2 : -M_PI / 2);
    cairo_move_to(cr, a * 0.8, -b);
    cairo_line_to(cr, -a * 0.8, 0);
    cairo_line_to(cr, a * 0.8, b);
    // The path keeps its turned position after the restore, because cairo transforms points as
    // they are added.
    cairo_restore(cr);
    strokeRound(cr, c, lw);
}

// The shaft and the head end at the same tip, 0.32 s left of the centre. The head goes back by h
// both sideways and in height, which gives arms at 45 degrees.
void iconArrowLeft(cairo_t* cr, double cx, double cy, double s, const Rgb& c, double lw) {
    double h = s * 0.34;
    cairo_move_to(cr, cx + s * 0.36, cy);
    cairo_line_to(cr, cx - s * 0.32, cy);
    strokeRound(cr, c, lw);
    cairo_move_to(cr, cx - s * 0.32 + h, cy - h);
    cairo_line_to(cr, cx - s * 0.32, cy);
    cairo_line_to(cr, cx - s * 0.32 + h, cy + h);
    strokeRound(cr, c, lw);
}

void iconFunnel(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    double w = s * 0.7, t = cy - s * 0.32;
    cairo_move_to(cr, cx - w / 2, t);
    cairo_line_to(cr, cx + w / 2, t);
    cairo_line_to(cr, cx + s * 0.07, cy + s * 0.05);
    cairo_line_to(cr, cx + s * 0.07, cy + s * 0.30);
    cairo_line_to(cr, cx - s * 0.07, cy + s * 0.38);
    cairo_line_to(cr, cx - s * 0.07, cy + s * 0.05);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, s * 0.05);
    color(cr, c);
    // The stroke in the same colour over the fill rounds the corners and makes the funnel 0.025 s
    // larger all round.
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

// Drawn from back to front: halo and rays when glow is set, then the bulb, the highlight and the
// screw base. r is the radius of the bulb, and gy is its centre, a little above cy to leave room
// for the base.
void iconLamp(cairo_t* cr, double cx, double cy, double s, const Rgb& glass, const Rgb& base, bool glow) {
    double r = s * 0.27, gy = cy - s * 0.1;
    if (glow) {
        cairo_arc(cr, cx, gy, s * 0.5, 0, 2 * M_PI);
        fillRadial(cr, cx, gy, s * 0.5, Rgb{1, 0.95, 0.6, 0.55}, Rgb{1, 0.95, 0.6, 0});
        for (int i = 0; i < 8; ++i) {
            // Eight directions are laid out evenly about straight up, 0.42 radians apart. The
            // first and last are skipped, which leaves six rays within about 60 degrees on either
            // side.
            double a = -M_PI / 2 + (i - 3.5) * 0.42;
            if (i == 0 || i == 7) continue;
            cairo_move_to(cr, cx + std::cos(a) * r * 1.35, gy + std::sin(a) * r * 1.35);
            cairo_line_to(cr, cx + std::cos(a) * r * 1.7, gy + std::sin(a) * r * 1.7);
            strokeRound(cr, glass.darker(0.05), s * 0.04);
        }
    }
    // Bulb: a circle flowing into a neck.
    cairo_move_to(cr, cx - r * 0.45, cy + s * 0.2);
    cairo_curve_to(cr, cx - r * 0.5, cy + s * 0.08, cx - r * 1.02, gy + r * 0.55, cx - r, gy);
    // With y pointing down, going from pi to 2 pi passes over the top, so the arc links the two
    // neck curves from left to right.
    cairo_arc(cr, cx, gy, r, M_PI, 2 * M_PI);
    cairo_curve_to(cr, cx + r * 1.02, gy + r * 0.55, cx + r * 0.5, cy + s * 0.08, cx + r * 0.45, cy + s * 0.2);
    cairo_close_path(cr);
    // Kept so that the rim can be stroked along the same outline after the gradient fill; the copy
    // must be freed below.
    cairo_path_t* bulb = cairo_copy_path(cr);
    // The gradient starts up and to the left of the middle, as if lit from there. Its radius of
    // 1.6 r reaches past the far side of the glass, which lies about 1.42 r away.
    fillRadial(cr, cx - r * 0.3, gy - r * 0.3, r * 1.6, glass.lighter(0.55), glass);
    cairo_append_path(cr, bulb);
    cairo_set_line_width(cr, s * 0.03);
    color(cr, glass.darker(0.25));
    cairo_stroke(cr);
    cairo_path_destroy(bulb);
    // Highlight.
    cairo_arc(cr, cx - r * 0.38, gy - r * 0.3, r * 0.2, 0, 2 * M_PI);
    color(cr, Rgb{1, 1, 1, 0.75});
    cairo_fill(cr);
    // Screw base.
    double bw = r * 0.95, by = cy + s * 0.2;
    // The bands are 0.055 s high at a distance of 0.065 s, so a thin gap shows between them, and
    // each is darker than the one above.
    for (int i = 0; i < 3; ++i) {
        rrect(cr, cx - bw / 2, by + i * s * 0.065, bw, s * 0.055, s * 0.02);
        color(cr, base.darker(i * 0.08));
        cairo_fill(cr);
    }
    // From 0 to pi is the lower half of the circle; the fill closes it with a straight top.
    cairo_arc(cr, cx, by + s * 0.2, r * 0.22, 0, M_PI);
    color(cr, base.darker(0.3));
    cairo_fill(cr);
}

void iconHamburger(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, cx - s * 0.3, cy + i * s * 0.22);
        cairo_line_to(cr, cx + s * 0.3, cy + i * s * 0.22);
    }
    strokeRound(cr, c, s * 0.09);
}

// The columns share one base line and differ in height, with the middle one tallest. Their left
// edges leave gaps of 0.03 s: the left column ends at cx - 0.14 s and the middle one begins at cx
// - 0.11 s.
void iconPodium(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    double w = s * 0.22, base = cy + s * 0.32;
    double hs[3] = {s * 0.34, s * 0.52, s * 0.24};
    double xs[3] = {cx - w * 1.5 - s * 0.03, cx - w / 2, cx + w / 2 + s * 0.03};
    for (int i = 0; i < 3; ++i) {
        rrect(cr, xs[i], base - hs[i], w, hs[i], s * 0.03);
        color(cr, c);
        cairo_fill(cr);
    }
    // The star has a radius of 0.11 s and its centre is 0.14 s above the middle column, so the two
    // do not touch.
    iconStar(cr, cx, base - hs[1] - s * 0.14, s * 0.11, c, true);
}

// Draws the rim as one closed path of eight equal sections, then deals with the hole in the
// middle. A hole colour with alpha 0 asks for a real opening instead of a painted disc.
void iconGear(cairo_t* cr, double cx, double cy, double s, const Rgb& c, const Rgb& hole) {
    int teeth = 8;
    double ro = s * 0.42, ri = s * 0.32;
    cairo_new_path(cr);
    for (int i = 0; i < teeth; ++i) {
        double a0 = 2 * M_PI * i / teeth;
        double step = 2 * M_PI / teeth;
        // The angles of one section: the flat top of the tooth, the foot of its flank and the end
        // of the valley. With a step of 45 degrees they lie at -8.1, 8.1, 14.4 and 30.6 degrees
        // from the middle of the tooth.
        double pts[4] = {a0 - step * 0.18, a0 + step * 0.18, a0 + step * 0.32, a0 + step * 0.68};
        auto at = [&](double a, double r) { return std::pair{cx + std::cos(a) * r, cy + std::sin(a) * r}; };
        auto p = at(pts[0], ro);
        if (i == 0) cairo_move_to(cr, p.first, p.second);
        else cairo_line_to(cr, p.first, p.second);
        p = at(pts[1], ro);
        cairo_line_to(cr, p.first, p.second);
        p = at(pts[2], ri);
        cairo_line_to(cr, p.first, p.second);
        cairo_arc(cr, cx, cy, ri, pts[2], pts[3]);
        // 0.68 + 0.14 is 0.82 of a step, exactly where the next tooth begins at 1 - 0.18, so
        // neighbouring sections meet without a seam.
        p = at(pts[3] + step * 0.14, ro);
        cairo_line_to(cr, p.first, p.second);
    }
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, s * 0.03);
    color(cr, c);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, s * 0.13, 0, 2 * M_PI);
    if (hole.a == 0) {
        cairo_save(cr);
        // CLEAR erases what is already on the surface inside the circle, including anything drawn
        // before the gear. The save and restore around it keep later drawing from erasing as well.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
        cairo_restore(cr);
    } else {
        color(cr, hole);
        cairo_fill(cr);
    }
}

// Both bars go into one stroke, so a translucent colour stays even where they cross.
void iconCross(cairo_t* cr, double cx, double cy, double s, const Rgb& c, double lw) {
    double d = s * 0.3;
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_move_to(cr, cx + d, cy - d);
    cairo_line_to(cr, cx - d, cy + d);
    strokeRound(cr, c, lw);
}

void iconTick(cairo_t* cr, double cx, double cy, double s, const Rgb& c, double lw) {
    cairo_move_to(cr, cx - s * 0.3, cy + s * 0.02);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.24);
    cairo_line_to(cr, cx + s * 0.32, cy - s * 0.22);
    strokeRound(cr, c, lw);
}

// Draws a five-pointed star with one point straight up. For a filled star, lw above 0 adds a
// darker rim and otherwise there is none. For an outline star, lw is the line width, and 0 or less
// selects 0.12 r, which is 6 for r 50.
void iconStar(cairo_t* cr, double cx, double cy, double r, const Rgb& c, bool filled, double lw) {
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5;
        // Ten corners 36 degrees apart alternate between the points at r and the notches at 0.45
        // r.
        double rr = (i % 2 == 0) ? r : r * 0.45;
        double x = cx + std::cos(a) * rr, y = cy + std::sin(a) * rr;
        i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (filled) {
        color(cr, c);
        if (lw > 0) {
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, lw);
            color(cr, c.darker(0.25));
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    } else {
        cairo_set_line_width(cr, lw > 0 ? lw : r * 0.12);
        color(cr, c);
        cairo_stroke(cr);
    }
}

void iconCup(cairo_t* cr, double cx, double cy, double s, const Rgb& gold) {
    double w = s * 0.5, top = cy - s * 0.38;
    // Handles.
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_arc(cr, cx + side * w * 0.52, top + s * 0.16, s * 0.13, 0, 2 * M_PI);
        cairo_set_line_width(cr, s * 0.045);
        color(cr, gold.darker(0.15));
        cairo_stroke(cr);
    }
    // Bowl.
    cairo_move_to(cr, cx - w / 2, top);
    cairo_line_to(cr, cx + w / 2, top);
    cairo_curve_to(cr, cx + w / 2, top + s * 0.38, cx + w * 0.2, top + s * 0.48, cx + s * 0.05, top + s * 0.5);
    cairo_line_to(cr, cx + s * 0.05, top + s * 0.62);
    cairo_line_to(cr, cx - s * 0.05, top + s * 0.62);
    cairo_line_to(cr, cx - s * 0.05, top + s * 0.5);
    cairo_curve_to(cr, cx - w * 0.2, top + s * 0.48, cx - w / 2, top + s * 0.38, cx - w / 2, top);
    cairo_close_path(cr);
    // The colour changes from left to right alone, so the heights given are of no matter. The
    // light stop at 35 percent makes the bowl look round.
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - w / 2, 0, cx + w / 2, 0);
    // These stops carry no alpha, so the bowl is opaque even if gold is translucent.
    cairo_pattern_add_color_stop_rgb(p, 0, gold.darker(0.1).r, gold.darker(0.1).g, gold.darker(0.1).b);
    cairo_pattern_add_color_stop_rgb(p, 0.35, gold.lighter(0.45).r, gold.lighter(0.45).g, gold.lighter(0.45).b);
    cairo_pattern_add_color_stop_rgb(p, 1, gold.darker(0.2).r, gold.darker(0.2).g, gold.darker(0.2).b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Base.
    rrect(cr, cx - s * 0.2, top + s * 0.62, s * 0.4, s * 0.1, s * 0.02);
    color(cr, gold.darker(0.2));
    cairo_fill(cr);
    rrect(cr, cx - s * 0.26, top + s * 0.72, s * 0.52, s * 0.07, s * 0.02);
    color(cr, gold.darker(0.35));
    cairo_fill(cr);
    iconStar(cr, cx, top + s * 0.2, s * 0.09, gold.lighter(0.7), true);
}

// A smaller disc over a larger one leaves a rim 0.16 r wide. Marks, hands and hub follow in that
// order so that the hub covers the point where the hands meet.
void iconClock(cairo_t* cr, double cx, double cy, double s, const Rgb& face, const Rgb& rim, const Rgb& hands) {
    double r = s * 0.42;
    flatCircle(cr, cx, cy, r, rim);
    flatCircle(cr, cx, cy, r * 0.84, face);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        // The marks at twelve, three, six and nine start further in and are therefore longer; the
        // outer ends all lie at 0.76 r.
        double r0 = i % 3 == 0 ? r * 0.62 : r * 0.7;
        cairo_move_to(cr, cx + std::cos(a) * r0, cy + std::sin(a) * r0);
        cairo_line_to(cr, cx + std::cos(a) * r * 0.76, cy + std::sin(a) * r * 0.76);
        strokeRound(cr, hands.withAlpha(0.6), s * 0.025);
    }
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - r * 0.55);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.38, cy + r * 0.1);
    strokeRound(cr, hands, s * 0.055);
    flatCircle(cr, cx, cy, s * 0.04, hands);
}

void iconPlay(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    double r = s * 0.3;
    // The left edge is nearer to the centre than the tip, 0.6 r against r, which keeps the weight
    // of the triangle close to cx.
    cairo_move_to(cr, cx - r * 0.6, cy - r);
    cairo_line_to(cr, cx + r, cy);
    cairo_line_to(cr, cx - r * 0.6, cy + r);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, s * 0.08);
    color(cr, c);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

// One line runs from the upper right dot through the left one to the lower right. The dots come
// last and cover the line's ends and its bend.
void iconShare(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    double px[3] = {cx + s * 0.24, cx - s * 0.24, cx + s * 0.24};
    double py[3] = {cy - s * 0.26, cy, cy + s * 0.26};
    cairo_move_to(cr, px[0], py[0]);
    cairo_line_to(cr, px[1], py[1]);
    cairo_line_to(cr, px[2], py[2]);
    strokeRound(cr, c, s * 0.07);
    for (int i = 0; i < 3; ++i) flatCircle(cr, px[i], py[i], s * 0.12, c);
}

void iconList(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    for (int i = -1; i <= 1; ++i) {
        flatCircle(cr, cx - s * 0.28, cy + i * s * 0.24, s * 0.065, c);
        cairo_move_to(cr, cx - s * 0.12, cy + i * s * 0.24);
        cairo_line_to(cr, cx + s * 0.34, cy + i * s * 0.24);
    }
    strokeRound(cr, c, s * 0.08);
}

void iconTrash(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    rrect(cr, cx - s * 0.16, cy - s * 0.42, s * 0.32, s * 0.1, s * 0.04);
    color(cr, c);
    cairo_fill(cr);
    rrect(cr, cx - s * 0.36, cy - s * 0.34, s * 0.72, s * 0.1, s * 0.03);
    // The colour set for the handle is still in force, so the lid and the can are filled without
    // setting it again.
    cairo_fill(cr);
    cairo_move_to(cr, cx - s * 0.3, cy - s * 0.2);
    cairo_line_to(cr, cx + s * 0.3, cy - s * 0.2);
    cairo_line_to(cr, cx + s * 0.24, cy + s * 0.42);
    cairo_line_to(cr, cx - s * 0.24, cy + s * 0.42);
    cairo_close_path(cr);
    cairo_fill(cr);
    for (int i = -1; i <= 1; ++i) {
        // The grooves lean inwards, from 0.13 s apart at the top to 0.11 s at the bottom, to
        // follow the narrowing can.
        cairo_move_to(cr, cx + i * s * 0.13, cy - s * 0.08);
        cairo_line_to(cr, cx + i * s * 0.11, cy + s * 0.32);
    }
    strokeRound(cr, c.lighter(0.55), s * 0.05);
}

void iconHouse(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    cairo_move_to(cr, cx - s * 0.42, cy - s * 0.02);
    cairo_line_to(cr, cx, cy - s * 0.4);
    cairo_line_to(cr, cx + s * 0.42, cy - s * 0.02);
    strokeRound(cr, c, s * 0.08);
    cairo_rectangle(cr, cx - s * 0.28, cy - s * 0.06, s * 0.56, s * 0.44);
    color(cr, c);
    cairo_fill(cr);
    rrect(cr, cx - s * 0.08, cy + s * 0.12, s * 0.16, s * 0.26, s * 0.03);
    cairo_save(cr);
    // The door is erased rather than painted, so whatever colour lies behind the finished picture
    // shows through it. The operator is put back straight after.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
}

void iconBook(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    // The sign of side mirrors one page into the other, so a change to the curve keeps the book
    // symmetrical.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx, cy - s * 0.26);
        cairo_curve_to(cr, cx + side * s * 0.14, cy - s * 0.34, cx + side * s * 0.3, cy - s * 0.34, cx + side * s * 0.42,
                       cy - s * 0.3);
        cairo_line_to(cr, cx + side * s * 0.42, cy + s * 0.3);
        cairo_curve_to(cr, cx + side * s * 0.3, cy + s * 0.26, cx + side * s * 0.14, cy + s * 0.26, cx, cy + s * 0.34);
        cairo_close_path(cr);
        color(cr, c);
        cairo_fill(cr);
    }
    // The spine is stroked last because it covers the edge where the two pages meet.
    cairo_move_to(cr, cx, cy - s * 0.26);
    cairo_line_to(cr, cx, cy + s * 0.34);
    strokeRound(cr, c.darker(0.3), s * 0.03);
}

// Box, lid and ribbon are stacked in that order. The lid overlaps the top of the box by 0.02 s so
// that no gap shows, and the ribbon runs from the top of the lid to the bottom of the box, 0.64 s
// in all.
void iconGift(cairo_t* cr, double cx, double cy, double s, const Rgb& c, const Rgb& ribbon) {
    rrect(cr, cx - s * 0.36, cy - s * 0.12, s * 0.72, s * 0.5, s * 0.04);
    color(cr, c);
    cairo_fill(cr);
    rrect(cr, cx - s * 0.42, cy - s * 0.26, s * 0.84, s * 0.16, s * 0.04);
    color(cr, c.lighter(0.15));
    cairo_fill(cr);
    cairo_rectangle(cr, cx - s * 0.07, cy - s * 0.26, s * 0.14, s * 0.64);
    color(cr, ribbon);
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx, cy - s * 0.26);
        cairo_curve_to(cr, cx + side * s * 0.1, cy - s * 0.5, cx + side * s * 0.34, cy - s * 0.46, cx + side * s * 0.06,
                       cy - s * 0.26);
        cairo_set_line_width(cr, s * 0.06);
        color(cr, ribbon);
        cairo_stroke(cr);
    }
}

void iconMedal(cairo_t* cr, double cx, double cy, double s, const Rgb& c, const Rgb& ribbon) {
    // The two strips cross near the lower end. The right one is painted second and darker, so it
    // appears to lie in front.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * s * 0.06, cy - s * 0.05);
        cairo_line_to(cr, cx + side * s * 0.26, cy - s * 0.45);
        cairo_line_to(cr, cx + side * s * 0.08, cy - s * 0.45);
        cairo_line_to(cr, cx - side * s * 0.1, cy - s * 0.05);
        cairo_close_path(cr);
        color(cr, side < 0 ? ribbon : ribbon.darker(0.15));
        cairo_fill(cr);
    }
    // The discs come after the ribbon and hide its lower ends: the larger one reaches up to cy -
    // 0.15 s, and the strips stop at cy - 0.05 s.
    flatCircle(cr, cx, cy + s * 0.14, s * 0.29, c.darker(0.15));
    flatCircle(cr, cx, cy + s * 0.14, s * 0.23, c);
    iconStar(cr, cx, cy + s * 0.15, s * 0.14, c.lighter(0.6), true);
}

void iconCart(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    // Handle, frame and basket are one unbroken line, which gives rounded bends without visible
    // joints.
    cairo_move_to(cr, cx - s * 0.44, cy - s * 0.32);
    cairo_line_to(cr, cx - s * 0.3, cy - s * 0.32);
    cairo_line_to(cr, cx - s * 0.18, cy + s * 0.16);
    cairo_line_to(cr, cx + s * 0.32, cy + s * 0.16);
    cairo_line_to(cr, cx + s * 0.42, cy - s * 0.18);
    cairo_line_to(cr, cx - s * 0.26, cy - s * 0.18);
    strokeRound(cr, c, s * 0.08);
    flatCircle(cr, cx - s * 0.12, cy + s * 0.32, s * 0.08, c);
    flatCircle(cr, cx + s * 0.26, cy + s * 0.32, s * 0.08, c);
}

void iconBird(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    // A small round songbird facing right.
    cairo_new_path(cr);
    cairo_arc(cr, cx - s * 0.02, cy + s * 0.04, s * 0.26, 0, 2 * M_PI);
    color(cr, c);
    cairo_fill(cr);
    flatCircle(cr, cx + s * 0.18, cy - s * 0.16, s * 0.14, c);
    // The beak, and the tail after it, are filled with the colour flatCircle has just left on the
    // context. A drawing call in another colour placed between them would change both.
    cairo_move_to(cr, cx + s * 0.3, cy - s * 0.2);
    cairo_line_to(cr, cx + s * 0.44, cy - s * 0.14);
    cairo_line_to(cr, cx + s * 0.3, cy - s * 0.1);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, cx - s * 0.2, cy + s * 0.08);
    cairo_line_to(cr, cx - s * 0.46, cy - s * 0.06);
    cairo_line_to(cr, cx - s * 0.36, cy + s * 0.2);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Wing.
    cairo_move_to(cr, cx - s * 0.16, cy);
    cairo_curve_to(cr, cx - s * 0.02, cy - s * 0.02, cx + s * 0.12, cy + s * 0.08, cx + s * 0.1, cy + s * 0.16);
    strokeRound(cr, Rgb{1, 1, 1, 0.85}, s * 0.045);
    flatCircle(cr, cx + s * 0.22, cy - s * 0.19, s * 0.03, Rgb{1, 1, 1, 1});
}

void iconPhoneBubble(cairo_t* cr, double cx, double cy, double s, const Rgb& c, const Rgb& inner) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - s * 0.02, s * 0.36, 0, 2 * M_PI);
    color(cr, c);
    cairo_fill(cr);
    // The tail begins and ends just inside the bubble, about 0.33 s from a centre whose circle has
    // radius 0.36 s, so the two shapes join without a gap.
    cairo_move_to(cr, cx - s * 0.28, cy + s * 0.16);
    cairo_line_to(cr, cx - s * 0.38, cy + s * 0.4);
    cairo_line_to(cr, cx - s * 0.1, cy + s * 0.3);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Handset.
    cairo_save(cr);
    cairo_translate(cr, cx, cy - s * 0.02);
    // The handset is described upright around the origin and tilted by 45 degrees as a whole,
    // which keeps its three rounded parts simple. The restore below takes back the shift, the tilt
    // and the colour.
    cairo_rotate(cr, -M_PI / 4);
    rrect(cr, -s * 0.05, -s * 0.2, s * 0.1, s * 0.4, s * 0.04);
    color(cr, inner);
    cairo_fill(cr);
    rrect(cr, -s * 0.11, -s * 0.22, s * 0.22, s * 0.1, s * 0.04);
    cairo_fill(cr);
    rrect(cr, -s * 0.11, s * 0.12, s * 0.22, s * 0.1, s * 0.04);
    cairo_fill(cr);
    cairo_restore(cr);
}

void iconDots(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    for (int i = -1; i <= 1; ++i) flatCircle(cr, cx + i * s * 0.26, cy, s * 0.09, c);
}

void iconEnvelope(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    rrect(cr, cx - s * 0.4, cy - s * 0.28, s * 0.8, s * 0.56, s * 0.06);
    color(cr, c);
    cairo_fill(cr);
    cairo_move_to(cr, cx - s * 0.36, cy - s * 0.22);
    cairo_line_to(cr, cx, cy + s * 0.06);
    cairo_line_to(cr, cx + s * 0.36, cy - s * 0.22);
    strokeRound(cr, c.darker(0.4), s * 0.05);
}

void iconGlobe(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    double r = s * 0.38;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    strokeRound(cr, c, s * 0.06);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Squeezes the next circle to 0.45 of its width, which turns it into the ellipse of the
    // meridians.
    cairo_scale(cr, 0.45, 1);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    // The scale has to end before the stroke: the pen follows the current transformation, and
    // under the scale the line would be thinner at the sides than at the top.
    cairo_restore(cr);
    strokeRound(cr, c, s * 0.05);
    cairo_move_to(cr, cx - r, cy);
    cairo_line_to(cr, cx + r, cy);
    // At half the radius above or below the centre a circle is about 0.87 r wide on each side, so
    // lines ending at 0.86 r stop on the rim.
    cairo_move_to(cr, cx - r * 0.86, cy - r * 0.5);
    cairo_line_to(cr, cx + r * 0.86, cy - r * 0.5);
    cairo_move_to(cr, cx - r * 0.86, cy + r * 0.5);
    cairo_line_to(cr, cx + r * 0.86, cy + r * 0.5);
    strokeRound(cr, c, s * 0.04);
}

void iconFlag(cairo_t* cr, double cx, double cy, double s, const Rgb& pole, const Rgb& cloth) {
    cairo_move_to(cr, cx - s * 0.28, cy + s * 0.42);
    cairo_line_to(cr, cx - s * 0.28, cy - s * 0.4);
    strokeRound(cr, pole, s * 0.07);
    cairo_move_to(cr, cx - s * 0.26, cy - s * 0.38);
    cairo_curve_to(cr, cx - s * 0.05, cy - s * 0.46, cx + s * 0.1, cy - s * 0.28, cx + s * 0.38, cy - s * 0.36);
    cairo_line_to(cr, cx + s * 0.38, cy + s * 0.02);
    // The lower edge repeats the upper wave 0.38 s further down and in the opposite direction, so
    // the cloth has the same height along its whole length.
    cairo_curve_to(cr, cx + s * 0.1, cy + s * 0.1, cx - s * 0.05, cy - s * 0.08, cx - s * 0.26, cy);
    cairo_close_path(cr);
    color(cr, cloth);
    cairo_fill(cr);
}

void iconBackspace(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    cairo_move_to(cr, cx - s * 0.44, cy);
    cairo_line_to(cr, cx - s * 0.18, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.42, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.42, cy + s * 0.3);
    cairo_line_to(cr, cx - s * 0.18, cy + s * 0.3);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, s * 0.08);
    color(cr, c);
    cairo_stroke(cr);
    // The cross is moved to the right because the pointed left end of the key shifts the middle of
    // its body that way.
    iconCross(cr, cx + s * 0.1, cy, s * 0.42, c, s * 0.08);
}

void iconKeyboardHide(cairo_t* cr, double cx, double cy, double s, const Rgb& c) {
    rrect(cr, cx - s * 0.42, cy - s * 0.4, s * 0.84, s * 0.48, s * 0.06);
    cairo_set_line_width(cr, s * 0.06);
    color(cr, c);
    cairo_stroke(cr);
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 4; ++i) {
            // Four keys of 0.09 s at a distance of 0.17 s reach from -0.3 s to 0.3 s, which
            // centres the rows within the frame.
            cairo_rectangle(cr, cx - s * 0.3 + i * s * 0.17, cy - s * 0.3 + r * s * 0.14, s * 0.09, s * 0.08);
            cairo_fill(cr);
        }
    iconChevron(cr, cx, cy + s * 0.3, s * 0.36, c, s * 0.07, 3);
}

void iconHand(cairo_t* cr, double w, double h, const Rgb& fill, const Rgb& outline) {
    // A pointing finger whose tip sits at the top centre of the frame.
    double s = std::min(w, h);
    double cx = w / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.09, s * 0.5);
    cairo_line_to(cr, cx - s * 0.09, s * 0.1);
    cairo_arc(cr, cx, s * 0.1, s * 0.09, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + s * 0.09, s * 0.42);
    // Knuckles of the folded fingers.
    cairo_arc(cr, cx + s * 0.16, s * 0.46, s * 0.075, M_PI, 2 * M_PI);
    cairo_arc(cr, cx + s * 0.3, s * 0.5, s * 0.07, M_PI, 2 * M_PI);
    cairo_arc(cr, cx + s * 0.42, s * 0.56, s * 0.065, M_PI * 1.05, 2 * M_PI);
    cairo_curve_to(cr, cx + s * 0.5, s * 0.78, cx + s * 0.4, s * 0.94, cx + s * 0.18, s * 0.95);
    cairo_line_to(cr, cx - s * 0.06, s * 0.95);
    cairo_curve_to(cr, cx - s * 0.2, s * 0.9, cx - s * 0.3, s * 0.74, cx - s * 0.36, s * 0.6);
    // Thumb.
    cairo_curve_to(cr, cx - s * 0.42, s * 0.5, cx - s * 0.3, s * 0.44, cx - s * 0.2, s * 0.54);
    cairo_line_to(cr, cx - s * 0.09, s * 0.62);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    color(cr, fill);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s * 0.045);
    color(cr, outline);
    cairo_stroke(cr);
    // Creases between the folded fingers.
    for (double dx : {0.23, 0.36}) {
        cairo_move_to(cr, cx + s * dx, s * 0.5);
        cairo_line_to(cr, cx + s * dx, s * 0.6);
    }
    strokeRound(cr, outline, s * 0.03);
}

// Draws the cells row by row and puts a letter in each one that has an entry. A list that is too
// short, or an empty string in it, leaves the cell blank, so words can be placed anywhere in the
// grid.
void gridMotif(cairo_t* cr, double x, double y, double cell, int cols, int rows, const Rgb& line, const Rgb& fill,
               const std::vector<std::string>& letters, const Rgb& letterColor) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            cairo_rectangle(cr, x + c * cell, y + r * cell, cell, cell);
            color(cr, fill);
            // The fill covers the inner half of the lines that neighbouring cells have drawn on
            // the shared edges, and this cell's own stroke then draws them again. Filling after
            // the stroke would leave the lines thinner.
            cairo_fill_preserve(cr);
            // Small cells keep a line of at least 1: a cell of 10 would otherwise get 0.5, while a
            // cell of 40 gets 2.
            cairo_set_line_width(cr, std::max(1.0, cell * 0.05));
            color(cr, line);
            cairo_stroke(cr);
            // The list is read row by row: with 4 columns, the cell in row 1 and column 2 takes
            // entry 6.
            size_t i = static_cast<size_t>(r * cols + c);
            if (i < letters.size() && !letters[i].empty())
                text(cr, letters[i], cell * 0.62, true, letterColor, x + (c + 0.5) * cell, y + (r + 0.5) * cell);
        }
}

}  // namespace atlas

/*
 * Turns font names and font file paths into Pango descriptions, over a fontconfig configuration
 * that is filled only by the font files added here. One shared FontState is built by whichever
 * public function is called first: configuration, then the default faces, then the font map and
 * its layout context. Later files enter through queryFile, which remembers its answer per path and
 * tells the map that the configuration grew. A font that cannot be read ends in the default
 * family, so callers still get a description.
 */
#include "engine/display/Fonts.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include "engine/system/Paths.h"

namespace engine::display {
namespace {

struct Face {
    std::string family;
    PangoWeight weight = PANGO_WEIGHT_NORMAL;
    PangoStyle style = PANGO_STYLE_NORMAL;
};

// Process-wide: fontconfig and Pango keep caches of their own for the process
// anyway, and the configuration only ever grows by font files.
struct FontState {
    FcConfig* config = nullptr;
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    // An empty optional records a failed try, so each path is probed once and a font file that
    // appears later goes unnoticed while the process runs.
    std::map<std::string, std::optional<Face>> files;  // by absolute path
    std::set<std::string> reported;
    std::string defaultFamily = "PT Sans";
};

FontState& state();

std::optional<Face> queryFile(FontState& s, const std::string& path) {
    auto it = s.files.find(path);
    if (it != s.files.end()) return it->second;
    std::optional<Face> face;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        int count = 0;
        FcPattern* pat = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
        if (pat) {
            FcChar8* fam = nullptr;
            if (FcPatternGetString(pat, FC_FAMILY, 0, &fam) == FcResultMatch && fam) {
                Face f;
                // The string belongs to the pattern, so it is copied before FcPatternDestroy frees
                // it.
                f.family = reinterpret_cast<const char*>(fam);
                // These values stand when the file declares no weight or slant, since a failed
                // lookup leaves them untouched.
                int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
                FcPatternGetInteger(pat, FC_WEIGHT, 0, &weight);
                FcPatternGetInteger(pat, FC_SLANT, 0, &slant);
                // Weights fold into three steps, rounding down: semi-bold lies between medium and
                // bold and becomes medium, while black counts as bold.
                f.weight = weight >= FC_WEIGHT_BOLD ? PANGO_WEIGHT_BOLD
                           : weight >= FC_WEIGHT_MEDIUM ? PANGO_WEIGHT_MEDIUM
                                                        : PANGO_WEIGHT_NORMAL;
                f.style = slant != FC_SLANT_ROMAN ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL;
                // A file the configuration refuses stays an empty face, because the map could not
                // find its family anyway.
                if (FcConfigAppFontAddFile(s.config, reinterpret_cast<const FcChar8*>(path.c_str()))) face = f;
            }
            FcPatternDestroy(pat);
        }
    }
    s.files[path] = face;
    // While state() is still loading the default faces there is no map yet. Afterwards the map
    // must be told, or it would go on answering from its caches.
    if (face && s.map) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(s.map));
    return face;
}

FontState& state() {
    static FontState s;
    if (!s.config) {
        s.config = FcConfigCreate();
        std::string res = engine::system::resourceDir();
        // The resource copies come first; Debian's originals keep texts working
        // in a build whose resources were not installed yet.
        const char* regular[] = {"/Font/PTSans-Regular.ttf", "/usr/share/fonts/truetype/paratype/PTS55F.ttf"};
        const char* bold[] = {"/Font/PTSans-Bold.ttf", "/usr/share/fonts/truetype/paratype/PTS75F.ttf"};
        for (auto* list : {regular, bold}) {
            std::string a = res + list[0], b = list[1];
            auto face = queryFile(s, a);
            if (!face) face = queryFile(s, b);
            // This compares array addresses: only the regular file names the default family, and
            // bold is later asked for as a weight of that family.
            if (face && list == regular) s.defaultFamily = face->family;
        }
        s.map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        // Without this the map would search the system's default configuration instead of the
        // files added above.
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(s.map), s.config);
        s.context = pango_font_map_create_context(s.map);
        cairo_font_options_t* opts = cairo_font_options_create();
        // No hinting of metrics: the layout must not depend on the device scale.
        cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(s.context, opts);
        cairo_font_options_destroy(opts);
        // Glyphs keep fractional positions, so line widths do not gather rounding errors.
        pango_context_set_round_glyph_positions(s.context, FALSE);
        pango_context_set_language(s.context, pango_language_from_string("ru"));
    }
    return s;
}

std::string absoluteFontPath(const std::string& font) {
    if (!font.empty() && font[0] == '/') return font;
    return engine::system::resourceDir() + "/" + font;
}

}  // namespace

PangoFontMap* fontMap() { return state().map; }
PangoContext* layoutContext() { return state().context; }

std::string addFontFile(const std::string& path) {
    auto face = queryFile(state(), path);
    return face ? face->family : std::string();
}

PangoFontDescription* fontDescription(const std::string& font, double size) {
    FontState& s = state();
    Face face{s.defaultFamily, PANGO_WEIGHT_NORMAL, PANGO_STYLE_NORMAL};
    if (font == kSystemFontBold) {
        face.weight = PANGO_WEIGHT_BOLD;
    } else if (!font.empty() && font != kSystemFont) {
        // A face read from the file decides family, weight and style; the wording of the name
        // matters only when this fails.
        auto f = queryFile(s, absoluteFontPath(font));
        if (f) {
            face = *f;
        } else {
            if (font.find("Bold") != std::string::npos || font.find("bold") != std::string::npos)
                face.weight = PANGO_WEIGHT_BOLD;
            if (s.reported.insert(font).second)
                std::fprintf(stderr, "font \"%s\" not found, using the system font\n", font.c_str());
        }
    }
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, face.family.c_str());
    pango_font_description_set_weight(d, face.weight);
    pango_font_description_set_style(d, face.style);
    // An absolute size skips the points-to-pixels conversion: 12 becomes 12 * 1024 = 12288 Pango
    // units. The floor of 0.1 keeps zero and negative sizes valid.
    pango_font_description_set_absolute_size(d, std::max(size, 0.1) * PANGO_SCALE);
    return d;
}

}  // namespace engine::display

#pragma once
// Fonts for texts: one Pango font map over a fontconfig configuration of our own
// that holds only the app's font files, so measuring headless and drawing on
// screen use the very same faces and metrics.
#include <string>

#include <pango/pango.h>

namespace engine::display {

// Names of the platform's default faces (PT Sans Regular and PT Sans Bold).
inline constexpr const char* kSystemFont = "native.systemFont";
inline constexpr const char* kSystemFontBold = "native.systemFontBold";

// The shared font map and a context for layouts. Layouts made in this context
// measure in content units and draw unchanged under any Cairo transform.
PangoFontMap* fontMap();
PangoContext* layoutContext();

// A font description for a font name (the system font names, or a font file path
// relative to the resource folder, or absolute) at a size in content units.
// An unknown or missing font falls back to the system font (bold when the name
// says "Bold") and is reported once on stderr. The caller frees the result.
PangoFontDescription* fontDescription(const std::string& font, double size);

// The family name a font file declares, after adding it to the configuration;
// empty when the file cannot be read.
std::string addFontFile(const std::string& path);

}  // namespace engine::display

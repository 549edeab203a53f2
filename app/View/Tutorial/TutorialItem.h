#pragma once
// One step of a coach-mark tour.
#include <optional>
#include <string>

namespace View::Tutorial {

// The box pointed at: its centre from the screen origin, and its size.
struct Coordinates {
    double x = 0, y = 0, width = 0, height = 0;
};

struct TutorialItem {
    Coordinates coordinates;
    std::string textGeneral;
    std::optional<std::string> textAdditional;
    double textWidth = 125;
    double xOffsetText = 0;
    double yOffsetText = 0;
    std::string textPosition;   // "left", "right" or "" (chosen by the box's half)
    std::string arrowPosition;  // "left", "right" or "" (above or below the box)
    std::string position;       // "left", "right" or "": caption layout beside the box
};

}  // namespace View::Tutorial

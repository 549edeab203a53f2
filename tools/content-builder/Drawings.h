#pragma once
// Pictures for picture clues and issue covers, drawn with Cairo.
#include <string>
#include <vector>

namespace content {

// Names of the clue pictures this builder can draw.
const std::vector<std::string>& drawingNames();

// Draws the named picture `cols` x `rows` clue cells large and writes it as JPEG.
// Answers false when the name is unknown or the file cannot be written.
bool writeDrawingJpeg(const std::string& name, int cols, int rows, const std::string& path);

// A square cover of a puzzle, art only: its issue's colour and a grid motif of
// its own (seed: the puzzle's id); no text, the feed's tile prints the name.
bool writeCoverPng(int seed, int hue, const std::string& path);

}  // namespace content

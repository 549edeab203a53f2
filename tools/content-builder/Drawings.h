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

// A cover of a puzzle: its issue's colour, its title and a small grid motif.
bool writeCoverPng(const std::string& title, const std::string& issue, int hue, const std::string& path);

}  // namespace content

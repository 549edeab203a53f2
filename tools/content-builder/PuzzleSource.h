#pragma once
// Reader and checker of the demo puzzle sources, and the writer of the app's
// positional "data.json" records made from them.
//
// A puzzle source is a text file:
//   grid                      one line per row, cells separated by blanks:
//    1  К  2  Х               an upper-case Cyrillic letter is a letter cell, a number
//    ...                      names a clue cell (repeat it over a rectangle for a wider
//                             cell), "." leaves the position empty
//   clues                     one line per clue cell:
//    1 R v КОТ | @cat         number, where the first letter lies from the clue cell
//                             (R, D, U, L, RD, LD, RU, LU; "R2" = second row on the right
//                             of a taller cell), direction h or v, the answer, then the
//                             clue text after "|" ("@name" = a drawn picture, "\n" = a
//                             line break); "name" after the answer marks a proper name
//    23 R h НИЛ name | Река в Египте   (the spelling check leaves it alone)
// Lines starting with "#" are comments.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace content {

struct SourceClue {
  int label = 0;
  int line = 0;             // line in the source, for messages
  std::string side;         // R, D, U, L, RD, LD, RU, LU
  int sideIndex = 1;        // along the side of a wider or taller cell, from 1
  char direction = 'h';     // 'h' right, 'v' down
  std::string answer;       // upper-case Cyrillic
  std::string text;         // clue text, empty for a picture
  std::string picture;      // drawing name for a picture clue, else empty
  bool isName = false;      // a proper name, which no dictionary lists
  // Filled by validation, all from 0:
  int x = 0, y = 0, width = 1, height = 1;  // the clue cell
  int offsetX = 0, offsetY = 0;              // first letter
  int arrowType = 0;
};

struct PuzzleSource {
  std::string name;                            // file name, for messages
  int cols = 0, rows = 0;
  std::vector<std::vector<std::string>> cells;  // [row][col]: letter, label or "."
  std::vector<SourceClue> clues;               // in source order
};

// The picture file name a drawing is stored under in the puzzle folder.
std::string pictureFileName(const std::string& drawing);

// Arrow type (1 to 14) for a first letter lying on `side` of the clue cell and an
// answer running in `direction`; 0 when the answer would run into its own clue.
int arrowTypeFor(const std::string& side, char direction);

// Parses the text; problems go to `errors` ("file:line: message").
PuzzleSource parsePuzzle(const std::string& text, const std::string& name,
                         std::vector<std::string>& errors);

// Checks the puzzle as a whole and fills the clues' positions and arrows.
// `knownPictures` are the drawings the builder can make. Answers true when no error.
bool validatePuzzle(PuzzleSource& puzzle, const std::vector<std::string>& knownPictures,
                    std::vector<std::string>& errors);

// The "data.json" text of a validated puzzle: clue and letter records in reading order.
std::string dataJson(const PuzzleSource& puzzle);

// Drawings a validated puzzle needs, each once.
std::vector<std::string> picturesOf(const PuzzleSource& puzzle);

}  // namespace content

/*
 * Turns the text of a crossword into a checked puzzle and then into JSON records. parsePuzzle
 * reads line by line and drops a malformed clue but goes on, so one run can gather many errors.
 * validatePuzzle finds each clue's rectangle, first letter and arrow, stores them in the clue and
 * compares the answers with the grid in both directions. dataJson reads those stored fields and so
 * must come after validation. Letters are UTF-8 strings of more than one byte, so cells and
 * answers are handled as strings per character, not as chars.
 */
#include "PuzzleSource.h"

#include <algorithm>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace content {
namespace {

// Upper-case Cyrillic letters, spelt out: UTF-8 ranges would let through look-alikes.
const std::set<std::string>& cyrillicUpper() {
  static const std::set<std::string> letters = {
      "А", "Б", "В", "Г", "Д", "Е", "Ё", "Ж", "З", "И", "Й", "К", "Л", "М", "Н", "О", "П",
      "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Ъ", "Ы", "Ь", "Э", "Ю", "Я"};
  return letters;
}

// Cuts the text into characters by the lead byte: "К" starts with 0xD0, whose top three bits are
// 110, so it takes 2 bytes. A byte that cannot lead counts as one character, so the loop always
// moves on, and substr shortens a sequence cut off at the end.
std::vector<std::string> utf8Chars(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

std::vector<std::string> splitBlanks(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string t;
  while (in >> t) out.push_back(t);
  return out;
}

// Also strips "\r", which getline leaves at the end of lines in files with Windows line ends.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// At most five digits and no sign, so a later std::stoi cannot overflow: the largest value is
// 99999.
bool isNumber(const std::string& s) {
  return !s.empty() && s.size() < 6 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isLetter(const std::string& s) { return cyrillicUpper().count(s) > 0; }

// Characters are counted, not bytes: "К" alone has two bytes but is refused.
bool isAnswer(const std::string& s) {
  auto chars = utf8Chars(s);
  return chars.size() >= 2 && std::all_of(chars.begin(), chars.end(), isLetter);
}

// The sides the parser accepts. One added here also needs a line in arrowTypeFor, which answers 0
// for sides it does not know, and a first-letter position in validatePuzzle.
const std::set<std::string> kSides = {"R", "D", "U", "L", "RD", "LD", "RU", "LU"};

}  // namespace

std::string pictureFileName(const std::string& drawing) { return drawing + ".jpg"; }

// The two zeros of the straight sides are an answer above the cell running down and one to its
// left running right: both would enter the clue. Diagonal starts pass beside the cell, so both
// directions work there.
int arrowTypeFor(const std::string& side, char direction) {
  const bool h = direction == 'h';
  if (side == "R") return h ? 1 : 4;
  if (side == "D") return h ? 3 : 2;
  if (side == "U") return h ? 5 : 0;
  if (side == "L") return h ? 0 : 6;
  if (side == "RD") return h ? 7 : 8;
  if (side == "LD") return h ? 9 : 10;
  if (side == "RU") return h ? 11 : 12;
  if (side == "LU") return h ? 13 : 14;
  return 0;
}

// A result comes back even when errors were found, with the bad clues missing from it, so the
// caller has to look at `errors`.
PuzzleSource parsePuzzle(const std::string& text, const std::string& name,
                         std::vector<std::string>& errors) {
  PuzzleSource p;
  p.name = name;
  std::istringstream in(text);
  std::string line;
  enum { None, Grid, Clues } section = None;
  int lineNo = 0;
  auto err = [&](const std::string& m) { errors.push_back(name + ":" + std::to_string(lineNo) + ": " + m); };
  while (std::getline(in, line)) {
    ++lineNo;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    if (t == "grid") { section = Grid; continue; }
    if (t == "clues") { section = Clues; continue; }
    if (section == Grid) {
      auto row = splitBlanks(t);
      for (const auto& c : row)
        if (c != "." && !isNumber(c) && !isLetter(c)) err("cell \"" + c + "\" is neither a letter, a clue number nor \".\"");
      if (!p.cells.empty() && row.size() != p.cells[0].size()) err("row has " + std::to_string(row.size()) + " cells, the first has " + std::to_string(p.cells[0].size()));
      // A faulty row is kept too, so the rows after it keep their numbers.
      p.cells.push_back(row);
    } else if (section == Clues) {
      // Only the first bar divides the line; further ones belong to the clue text.
      size_t bar = t.find('|');
      if (bar == std::string::npos) { err("clue without \"|\" before its text"); continue; }
      auto head = splitBlanks(t.substr(0, bar));
      SourceClue c;
      std::string body = trim(t.substr(bar + 1));
      // Taking "name" off leaves the same four fields as in other clues. A fifth field with any
      // other word fails the count below.
      if (head.size() == 5 && head[4] == "name") head.pop_back(), c.isName = true;
      if (head.size() != 4) { err("clue needs: number side direction answer [name] | text"); continue; }
      c.line = lineNo;
      if (!isNumber(head[0])) { err("clue number \"" + head[0] + "\""); continue; }
      c.label = std::stoi(head[0]);
      std::string side = head[1];
      // "R2" splits into side "R" and index 2, while a bare "R" keeps index 1. "2R" fails because
      // its tail from the first digit is not a number, and "R0" is refused by the range check
      // below.
      size_t digits = side.find_first_of("0123456789");
      if (digits != std::string::npos) {
        if (!isNumber(side.substr(digits))) { err("side \"" + side + "\""); continue; }
        c.sideIndex = std::stoi(side.substr(digits));
        side = side.substr(0, digits);
      }
      if (!kSides.count(side) || c.sideIndex < 1) { err("side \"" + head[1] + "\" (R, D, U, L, RD, LD, RU, LU)"); continue; }
      c.side = side;
      if (head[2] != "h" && head[2] != "v") { err("direction \"" + head[2] + "\" (h or v)"); continue; }
      c.direction = head[2][0];
      if (!isAnswer(head[3])) { err("answer \"" + head[3] + "\" is not upper-case Cyrillic of two letters or more"); continue; }
      c.answer = head[3];
      if (body.empty() || body == "?") { err("clue " + head[0] + " has no text"); continue; }
      if (body[0] == '@') {
        c.picture = body.substr(1);
      } else {
        for (size_t i = 0; i < body.size(); ++i) {
          // Backslash and "n" become one line break, and the extra ++i skips the "n". Any other
          // backslash is kept as it stands.
          if (body[i] == '\\' && i + 1 < body.size() && body[i + 1] == 'n') { c.text += '\n'; ++i; }
          else c.text += body[i];
        }
      }
      p.clues.push_back(c);
    } else {
      err("text before \"grid\"");
    }
  }
  p.rows = static_cast<int>(p.cells.size());
  p.cols = p.rows ? static_cast<int>(p.cells[0].size()) : 0;
  if (p.rows == 0) errors.push_back(name + ": no grid");
  return p;
}

bool validatePuzzle(PuzzleSource& p, const std::vector<std::string>& knownPictures,
                    std::vector<std::string>& errors) {
  // The list may already hold parse errors. The result compares against this count, so true means
  // only that validation added none.
  const size_t before = errors.size();
  auto err = [&](int line, const std::string& m) {
    errors.push_back(p.name + (line ? ":" + std::to_string(line) : std::string()) + ": " + m);
  };
  // Must come first and return at once: the lambdas below index every row up to p.cols.
  for (const auto& row : p.cells)
    if (static_cast<int>(row.size()) != p.cols) { err(0, "grid rows differ in length"); return false; }
  if (p.cols < 2 || p.rows < 2) { err(0, "grid smaller than 2 x 2"); return false; }
  auto at = [&](int x, int y) -> const std::string& { return p.cells[y][x]; };
  auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < p.cols && y < p.rows; };
  auto letterAt = [&](int x, int y) { return inside(x, y) && isLetter(at(x, y)); };

  // Clue cells: each number must cover one full rectangle.
  struct Rect { int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0; };
  // Each label's bounding box and number of cells. The first cell met replaces the extreme
  // starting values. The box equals the count only for a full rectangle: three cells in an L have
  // a box of 4 and a count of 3.
  std::map<int, Rect> rects;
  for (int y = 0; y < p.rows; ++y)
    for (int x = 0; x < p.cols; ++x)
      if (isNumber(at(x, y))) {
        Rect& r = rects[std::stoi(at(x, y))];
        r.x0 = std::min(r.x0, x); r.y0 = std::min(r.y0, y);
        r.x1 = std::max(r.x1, x); r.y1 = std::max(r.y1, y);
        ++r.count;
      }
  for (const auto& [label, r] : rects)
    if ((r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) != r.count) err(0, "clue cell " + std::to_string(label) + " is not one rectangle");

  std::map<int, int> clueOfLabel;
  for (size_t i = 0; i < p.clues.size(); ++i) {
    if (clueOfLabel.count(p.clues[i].label)) err(p.clues[i].line, "clue cell " + std::to_string(p.clues[i].label) + " has two clues");
    clueOfLabel[p.clues[i].label] = static_cast<int>(i);
  }
  for (const auto& [label, r] : rects)
    if (!clueOfLabel.count(label)) err(0, "clue cell " + std::to_string(label) + " has no clue");

  std::vector<std::vector<int>> uses(p.rows, std::vector<int>(p.cols, 0));
  // First letter and direction of each answer, used to catch two answers with one start and, at
  // the end, letter runs without a clue.
  std::set<std::pair<std::pair<int, int>, char>> starts;
  for (auto& c : p.clues) {
    auto it = rects.find(c.label);
    if (it == rects.end()) { err(c.line, "clue " + std::to_string(c.label) + " has no cell in the grid"); continue; }
    const Rect& r = it->second;
    c.x = r.x0; c.y = r.y0; c.width = r.x1 - r.x0 + 1; c.height = r.y1 - r.y0 + 1;
    // The index counts rows on R and L and columns on U and D. A corner has only one position, so
    // a diagonal side allows index 1 alone.
    const int k = c.sideIndex - 1;
    const bool vertical = c.side == "R" || c.side == "L";
    const bool horizontal = c.side == "U" || c.side == "D";
    if ((vertical && k >= c.height) || (horizontal && k >= c.width) || (!vertical && !horizontal && k > 0)) {
      err(c.line, "side index " + std::to_string(c.sideIndex) + " lies beyond the clue cell"); continue;
    }
    // Position of the first letter just outside the rectangle. For a cell over columns 2 to 3 in
    // row 1, side D with index 2 gives k = 1 and so column 3, row 2.
    int fx = 0, fy = 0;
    if (c.side == "R") { fx = r.x1 + 1; fy = r.y0 + k; }
    else if (c.side == "L") { fx = r.x0 - 1; fy = r.y0 + k; }
    else if (c.side == "D") { fx = r.x0 + k; fy = r.y1 + 1; }
    else if (c.side == "U") { fx = r.x0 + k; fy = r.y0 - 1; }
    else {
      fx = c.side[0] == 'R' ? r.x1 + 1 : r.x0 - 1;
      fy = c.side[1] == 'D' ? r.y1 + 1 : r.y0 - 1;
    }
    // Despite the name this is a grid position, not a distance from the clue cell.
    c.offsetX = fx; c.offsetY = fy;
    c.arrowType = arrowTypeFor(c.side, c.direction);
    const std::string where = "clue " + std::to_string(c.label) + " (" + c.answer + ")";
    if (c.arrowType == 0) { err(c.line, where + ": the answer would run into its own clue cell"); continue; }
    if (!inside(fx, fy)) { err(c.line, where + ": its arrow points off the grid"); continue; }
    if (!letterAt(fx, fy)) { err(c.line, where + ": its arrow points at \"" + at(fx, fy) + "\", not at a letter"); continue; }
    // Entered before the letters are compared, so an answer with a wrong letter still accounts for
    // its run and is not reported again as a run without a clue.
    if (!starts.insert({{fx, fy}, c.direction}).second) err(c.line, where + ": another answer starts there in the same direction");
    const int dx = c.direction == 'h' ? 1 : 0, dy = 1 - dx;
    if (letterAt(fx - dx, fy - dy)) err(c.line, where + ": a letter stands before its first letter, so the answer does not start at the arrow");
    auto chars = utf8Chars(c.answer);
    bool ok = true;
    // Walks the answer through the grid and stops at the first fault, to give one message per
    // answer. Matched letters are counted in `uses`, which later shows the letters no answer
    // reached.
    for (size_t i = 0; i < chars.size() && ok; ++i) {
      const int x = fx + dx * static_cast<int>(i), y = fy + dy * static_cast<int>(i);
      if (!inside(x, y)) { err(c.line, where + ": runs off the grid"); ok = false; }
      else if (!isLetter(at(x, y))) { err(c.line, where + ": runs over \"" + at(x, y) + "\""); ok = false; }
      else if (at(x, y) != chars[i]) {
        err(c.line, where + ": letter " + std::to_string(i + 1) + " is " + chars[i] + " but the grid (and its crossing answer) has " + at(x, y) + " at column " + std::to_string(x + 1) + ", row " + std::to_string(y + 1));
        ok = false;
      } else {
        ++uses[y][x];
      }
    }
    // The position just past the last letter. A letter there means the word in the grid is longer
    // than the answer.
    const int ex = fx + dx * static_cast<int>(chars.size()), ey = fy + dy * static_cast<int>(chars.size());
    if (ok && letterAt(ex, ey)) err(c.line, where + ": the grid goes on after its last letter");
    if (!c.picture.empty() && std::find(knownPictures.begin(), knownPictures.end(), c.picture) == knownPictures.end())
      err(c.line, where + ": no picture \"" + c.picture + "\"");
  }
  for (int y = 0; y < p.rows; ++y)
    for (int x = 0; x < p.cols; ++x)
      if (isLetter(at(x, y)) && uses[y][x] == 0)
        err(0, "letter " + at(x, y) + " at column " + std::to_string(x + 1) + ", row " + std::to_string(y + 1) + " belongs to no answer");
  // Every run of two letters or more must be some answer, or the grid shows an unclued word.
  for (int dir = 0; dir < 2; ++dir) {
    const int dx = dir == 0 ? 1 : 0, dy = 1 - dx;
    for (int y = 0; y < p.rows; ++y)
      for (int x = 0; x < p.cols; ++x) {
        // Stops only at the first letter of a run: no letter before it and at least one after.
        // Single letters are passed over, as they belong to a word in the other direction or were
        // reported above.
        if (!letterAt(x, y) || letterAt(x - dx, y - dy) || !letterAt(x + dx, y + dy)) continue;
        if (!starts.count({{x, y}, dir == 0 ? 'h' : 'v'}))
          err(0, std::string("the ") + (dir == 0 ? "row" : "column") + " of letters from column " + std::to_string(x + 1) + ", row " + std::to_string(y + 1) + " has no clue");
      }
  }
  return errors.size() == before;
}

// Needs the positions from validatePuzzle. Without them all clues would sit at (0, 0) and replace
// one another in the map, leaving one.
std::string dataJson(const PuzzleSource& p) {
  std::map<std::pair<int, int>, const SourceClue*> clueAt;
  for (const auto& c : p.clues) clueAt[{c.y, c.x}] = &c;
  nlohmann::json out = nlohmann::json::array();
  int num = 0;
  for (int y = 0; y < p.rows; ++y)
    for (int x = 0; x < p.cols; ++x) {
      auto it = clueAt.find({y, x});
      if (it != clueAt.end()) {
        const SourceClue& c = *it->second;
        // Numbers follow reading order from 1, not the labels of the source. A wide clue gets one
        // record, at its top left cell; its other cells and "." match neither branch. The
        // direction is wrapped in a string because the JSON library would store a char as a
        // number.
        out.push_back({++num, c.picture.empty() ? c.text : pictureFileName(c.picture), c.x, c.y,
                       c.width, c.height, c.answer, c.offsetX, c.offsetY,
                       std::string(1, c.direction), c.arrowType});
      } else if (isLetter(p.cells[y][x])) {
        // A letter record has the same 11 positions as a clue record, with null where only a clue
        // has a value, so readers can rely on fixed places.
        out.push_back({nullptr, "", x, y, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
      }
    }
  return out.dump(-1, ' ', false) + "\n";
}

// In order of first use; a drawing shared by two clues is listed once.
std::vector<std::string> picturesOf(const PuzzleSource& p) {
  std::vector<std::string> out;
  for (const auto& c : p.clues)
    if (!c.picture.empty() && std::find(out.begin(), out.end(), c.picture) == out.end()) out.push_back(c.picture);
  return out;
}

}  // namespace content

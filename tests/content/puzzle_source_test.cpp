// The content builder's checks of puzzle sources.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

// The reader is built into the content builder; compiled here directly so the test
// needs no extra library.
#include "tools/content-builder/PuzzleSource.cpp"

namespace {

// The one picture name the validator is told about, so "@cat" passes and "@dog" in the refusal
// cases does not.
const std::vector<std::string> kPictures = {"cat"};

// True only when the text both parses and validates. Validation is skipped once parsing has
// reported an error, so the messages then come from the parser alone. The caller must pass an
// empty list, since an old message would make the result false.
bool check(const std::string& text, std::vector<std::string>& errors) {
  auto p = content::parsePuzzle(text, "t", errors);
  return errors.empty() && content::validatePuzzle(p, kPictures, errors);
}

// Puts each message on its own line, so one substring search covers them all and a failed check
// prints the whole list.
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (auto& e : v) s += e + "\n";
  return s;
}

}  // namespace

TEST(PuzzleSource, SoundPuzzleGivesPositionalRecords) {
  const std::string text =
      "grid\n"
      " 1  2  .  .\n"
      " .  К  О  Т\n"
      " .  И  .  .\n"
      " 3  Т  О  К\n"
      "clues\n"
      " 1 RD v КИТ | Морской\\nвеликан\n"
      " 2 D  h КОТ | @cat\n"
      " 3 R  h ТОК | Электрический ...\n";
  std::vector<std::string> errors;
  auto p = content::parsePuzzle(text, "t", errors);
  ASSERT_TRUE(content::validatePuzzle(p, kPictures, errors)) << joined(errors);
  auto doc = nlohmann::json::parse(content::dataJson(p));
  // Three clue cells and seven letter cells (КОТ, the И, ТОК) give a record each; the dots give
  // none.
  ASSERT_EQ(doc.size(), 3u + 7u);
  // Reading order: clue 1 at (0,0), clue 2 at (1,0), letters of row 1, ...
  EXPECT_EQ(doc[0], nlohmann::json::parse(R"([1,"Морской\nвеликан",0,0,1,1,"КИТ",1,1,"v",8])"));
  // "@cat" turns into a file name. The 1,1 after the answer is the grid cell of its first letter,
  // counted from 0, and not a step from the clue at (1,0), which would be 0,1.
  EXPECT_EQ(doc[1], nlohmann::json::parse(R"([2,"cat.jpg",1,0,1,1,"КОТ",1,1,"h",3])"));
  // A letter record has the same eleven places as a clue record, but holds only its position. The
  // letter itself is not in it.
  EXPECT_EQ(doc[2], nlohmann::json::parse(R"([null,"",1,1,null,null,null,null,null,null,null])"));
  // The last cell in reading order is the К at (3,3), a letter, so its text is empty.
  EXPECT_EQ(doc.back()[1], "");
  EXPECT_EQ(content::picturesOf(p), std::vector<std::string>{"cat"});
}

// "name" after an answer marks a proper name for the spelling check; the records
// do not change, and any other word there is refused.
TEST(PuzzleSource, ProperNamesAreMarked) {
  // The clue line is left off here; each parse below appends its own variant.
  const std::string grid =
      "grid\n"
      " 1  Н  И  Л\n"
      " .  .  .  .\n"
      "clues\n";
  std::vector<std::string> errors;
  auto p = content::parsePuzzle(grid + " 1 R h НИЛ name | Великая река Египта\n", "t", errors);
  ASSERT_TRUE(content::validatePuzzle(p, kPictures, errors)) << joined(errors);
  ASSERT_EQ(p.clues.size(), 1u);
  EXPECT_TRUE(p.clues[0].isName);
  EXPECT_EQ(p.clues[0].answer, "НИЛ");
  auto plain = content::parsePuzzle(grid + " 1 R h НИЛ | Река\n", "t", errors);
  ASSERT_EQ(plain.clues.size(), 1u);
  EXPECT_FALSE(plain.clues[0].isName);
  // Emptied so that the final check can only be met by an error from the "river" line.
  errors.clear();
  content::parsePuzzle(grid + " 1 R h НИЛ river | Река\n", "t", errors);
  EXPECT_FALSE(errors.empty());
}

TEST(PuzzleSource, WiderClueCellAndSideIndex) {
  // The repeated 1 makes a single clue cell of two by two, and "R2" starts the answer beside its
  // second row.
  const std::string text =
      "grid\n"
      " 1  1  К  О  Т\n"
      " 1  1  Л  Е  С\n"
      "clues\n"
      " 1 R2 h ЛЕС | @cat\n";
  std::vector<std::string> errors;
  auto p = content::parsePuzzle(text, "t", errors);
  // КОТ runs unclued along the top row, so the grid is refused until it is clued.
  EXPECT_FALSE(content::validatePuzzle(p, kPictures, errors));
  // Messages count from 1, so the К at cell (2,0) is column 3, row 1.
  EXPECT_NE(joined(errors).find("row of letters from column 3, row 1 has no clue"), std::string::npos) << joined(errors);
  ASSERT_EQ(p.clues.size(), 1u);
  EXPECT_EQ(p.clues[0].width, 2);
  EXPECT_EQ(p.clues[0].height, 2);
  // ЛЕС starts at cell (2,1): past the clue's two columns, in its second row.
  EXPECT_EQ(p.clues[0].offsetX, 2);
  EXPECT_EQ(p.clues[0].offsetY, 1);
  EXPECT_EQ(p.clues[0].arrowType, 1);
}

TEST(PuzzleSource, ArrowTypesCoverEveryNeighbour) {
  struct Case { const char* side; char dir; int type; };
  // The side names the neighbour where the answer starts, the letter whether it runs across or
  // down. The last two cases give 0 because the answer would run straight back into the clue: from
  // L across, or from U down.
  const Case cases[] = {{"R", 'h', 1}, {"D", 'v', 2}, {"D", 'h', 3}, {"R", 'v', 4}, {"U", 'h', 5}, {"L", 'v', 6},
                        {"RD", 'h', 7}, {"RD", 'v', 8}, {"LD", 'h', 9}, {"LD", 'v', 10}, {"RU", 'h', 11},
                        {"RU", 'v', 12}, {"LU", 'h', 13}, {"LU", 'v', 14}, {"L", 'h', 0}, {"U", 'v', 0}};
  for (const auto& c : cases) EXPECT_EQ(content::arrowTypeFor(c.side, c.dir), c.type) << c.side << c.dir;
}

TEST(PuzzleSource, BrokenSourcesAreRefused) {
  const std::string base =
      "grid\n"
      " 1  2  .  .\n"
      " .  К  О  Т\n"
      " .  И  .  .\n"
      " 3  Т  О  К\n"
      "clues\n";
  const std::string c1 = " 1 RD v КИТ | Морской великан\n";
  const std::string c2 = " 2 D  h КОТ | @cat\n";
  const std::string c3 = " 3 R  h ТОК | Электрический ...\n";
  // A case's message is a fragment to be found among the errors, so other errors may come with it.
  struct Case { const char* what; std::string text; const char* message; };
  // Most cases swap or drop one clue line of the sound puzzle. Leaving out clue 3 serves two
  // cases, so validation has to report both the unclued cell and the stray letters instead of
  // stopping at the first error.
  const Case cases[] = {
      {"crossing mismatch", base + c1 + " 2 D h КОН | Лошадь\n" + c3, "letter 3 is Н but the grid"},
      {"arrow off the grid", base + c1 + c2 + " 3 LD h ТОК | Ток\n", "points off the grid"},
      {"arrow at an empty cell", base + c1 + c2 + " 3 U h ТОК | Ток\n", "not at a letter"},
      {"answer into its own clue", base + c1 + c2 + " 3 L h ТОК | Ток\n", "run into its own clue cell"},
      {"answer runs off the grid", base + c1 + c2 + " 3 R h ТОКИ | Ток\n", "runs off the grid"},
      {"answer stops short", base + c1 + c2 + " 3 R h ТО | Ток\n", "goes on after its last letter"},
      {"clue cell without clue", base + c1 + c2, "clue cell 3 has no clue"},
      {"letter in no answer", base + c1 + c2, "belongs to no answer"},
      {"unknown picture", base + c1 + " 2 D h КОТ | @dog\n" + c3, "no picture \"dog\""},
      {"clue without text", base + c1 + c2 + " 3 R h ТОК | ?\n", "has no text"},
      {"answer not Cyrillic", base + c1 + c2 + " 3 R h TOK | Ток\n", "not upper-case Cyrillic"},
      {"ragged grid", "grid\n 1 К\n 2\nclues\n", "row has 1 cells"},
      {"clue cell not a rectangle", "grid\n 1 К О\n К 1 Т\nclues\n 1 R h КО | Нокаут\n", "not one rectangle"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(check(c.text, errors)) << c.what;
    EXPECT_NE(joined(errors).find(c.message), std::string::npos) << c.what << ":\n" << joined(errors);
  }
  std::vector<std::string> errors;
  // The unchanged lines together pass, which shows that the refusals come from the altered parts.
  EXPECT_TRUE(check(base + c1 + c2 + c3, errors)) << joined(errors);
}

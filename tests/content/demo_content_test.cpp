// The built demo content: catalogue trees, issue archives, puzzle files, word list, jokes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include "Model/Scanword/GridCreator.h"
#include "Model/Scanword/ParserDataJson.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Tests run in the build's tests/ folder, beside content/ and resources/, when the
// environment does not name them.
fs::path buildDir(const char* var, const char* folder) {
  const char* d = std::getenv(var);
  return d ? fs::path(d) : fs::current_path().parent_path() / folder;
}
fs::path contentDir() { return buildDir("TARVEL_CONTENT_DIR", "content"); }
fs::path resourceDir() { return buildDir("TARVEL_RESOURCE_DIR", "resources"); }

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The entries of a zip archive, name to bytes.
std::map<std::string, std::string> readZip(const fs::path& p) {
  std::map<std::string, std::string> out;
  int err = 0;
  zip_t* z = zip_open(p.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    std::string data(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    if (f) {
      if (st.size) zip_fread(f, data.data(), st.size);
      zip_fclose(f);
    }
    out[st.name] = data;
  }
  zip_close(z);
  return out;
}

struct Db {
  sqlite3* db = nullptr;
  explicit Db(const fs::path& p) { sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr); }
  ~Db() { sqlite3_close(db); }
  std::vector<std::map<std::string, std::string>> rows(const std::string& sql) {
    std::vector<std::map<std::string, std::string>> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::map<std::string, std::string> r;
      for (int i = 0; i < sqlite3_column_count(st); ++i)
        if (auto t = sqlite3_column_text(st, i)) r[sqlite3_column_name(st, i)] = reinterpret_cast<const char*>(t);
      out.push_back(r);
    }
    sqlite3_finalize(st);
    return out;
  }
  std::vector<std::string> columns(const std::string& table) {
    std::vector<std::string> out;
    for (auto& r : rows("PRAGMA table_info(" + table + ")")) out.push_back(r["name"]);
    return out;
  }
};

const std::set<std::string> kUpper = {"А", "Б", "В", "Г", "Д", "Е", "Ё", "Ж", "З", "И", "Й", "К", "Л", "М", "Н", "О", "П",
                                      "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Ъ", "Ы", "Ь", "Э", "Ю", "Я"};

// Splits Russian upper-case text into letters; an empty result means another character.
std::vector<std::string> russianLetters(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i + 1 < s.size() + 1; i += 2) {
    if (i >= s.size()) break;
    std::string c = s.substr(i, 2);
    if (!kUpper.count(c)) return {};
    out.push_back(c);
  }
  return out;
}

// What one content tree holds, unpacked for the checks.
struct Tree {
  int version = 0;
  std::vector<std::map<std::string, std::string>> series, puzzles;
  std::vector<std::string> seriesColumns, scanwordColumns, versionColumns;
  std::vector<std::string> catalogEntries;
  std::map<std::string, std::map<std::string, std::string>> archives;  // source -> entries
};

Tree loadTree(const fs::path& dir) {
  Tree t;
  t.version = std::atoi(readFile(dir / "version").c_str());
  auto cat = readZip(dir / "catalog.zip");
  for (auto& [name, data] : cat) t.catalogEntries.push_back(name);
  const fs::path db = fs::temp_directory_path() / ("content_test_" + std::to_string(::getpid()) + ".db");
  { std::ofstream(db, std::ios::binary) << cat["catalog.db"]; }
  {
    Db d(db);
    t.series = d.rows("SELECT * FROM series ORDER BY id");
    t.puzzles = d.rows("SELECT * FROM scanword ORDER BY id");
    t.seriesColumns = d.columns("series");
    t.scanwordColumns = d.columns("scanword");
    t.versionColumns = d.columns("version");
    auto v = d.rows("SELECT code FROM version");
    EXPECT_EQ(v.size(), 1u);
    if (!v.empty()) {
      EXPECT_EQ(std::atoi(v[0]["code"].c_str()), t.version) << "the version file and the catalogue agree";
    }
  }
  fs::remove(db);
  for (auto& s : t.series) t.archives[s["source"]] = readZip(dir / s["source"]);
  return t;
}

// Checks one "data.json": the records' shape, every answer over letter records, arrows.
void checkPuzzle(const std::string& where, const std::string& text, const std::map<std::string, std::string>& archive,
                 const std::string& folder, std::set<int>& arrows) {
  SCOPED_TRACE(where);
  json doc = json::parse(text, nullptr, false);
  ASSERT_TRUE(doc.is_array()) << "not JSON";
  ASSERT_FALSE(doc.empty());
  std::set<std::pair<int, int>> letters, clueCells;
  struct Clue { int x, y, w, h, ox, oy, arrow; std::string answer, dir; };
  std::vector<Clue> clues;
  for (const auto& e : doc) {
    ASSERT_TRUE(e.is_array());
    ASSERT_EQ(e.size(), 11u);
    ASSERT_TRUE(e[1].is_string()) << "position 2 must be a string in every record";
    ASSERT_TRUE(e[2].is_number_integer() && e[3].is_number_integer());
    if (e[0].is_null()) {
      EXPECT_EQ(e[1], "");
      EXPECT_TRUE(letters.insert({e[2].get<int>(), e[3].get<int>()}).second) << "two letter records at one position";
      continue;
    }
    ASSERT_TRUE(e[4].is_number_integer() && e[5].is_number_integer() && e[6].is_string() &&
                e[7].is_number_integer() && e[8].is_number_integer() && e[9].is_string() && e[10].is_number_integer());
    Clue c{e[2], e[3], e[4], e[5], e[7], e[8], e[10], e[6], e[9]};
    EXPECT_FALSE(russianLetters(c.answer).empty()) << c.answer;
    EXPECT_TRUE(c.dir == "h" || c.dir == "v");
    EXPECT_TRUE(clueCells.insert({c.x, c.y}).second) << "two clues in one cell";
    const std::string q = e[1];
    EXPECT_FALSE(q.empty());
    if (q.size() > 4 && q.substr(q.size() - 4) == ".jpg") {
      EXPECT_TRUE(archive.count(folder + q)) << "picture " << q;
    }
    clues.push_back(c);
  }
  for (const auto& c : clues) {
    SCOPED_TRACE(c.answer);
    // The first letter touches the clue cell on the side or corner the arrow tells.
    const int dx = c.ox < c.x ? -1 : c.ox >= c.x + c.w ? 1 : 0;
    const int dy = c.oy < c.y ? -1 : c.oy >= c.y + c.h ? 1 : 0;
    EXPECT_TRUE((dx == -1 ? c.ox == c.x - 1 : dx == 1 ? c.ox == c.x + c.w : true) &&
                (dy == -1 ? c.oy == c.y - 1 : dy == 1 ? c.oy == c.y + c.h : true) && (dx || dy))
        << "first letter not next to its clue";
    static const std::map<std::tuple<int, int, char>, int> kArrow = {
        {{1, 0, 'h'}, 1}, {{1, 0, 'v'}, 4}, {{0, 1, 'h'}, 3}, {{0, 1, 'v'}, 2}, {{0, -1, 'h'}, 5},
        {{-1, 0, 'v'}, 6}, {{1, 1, 'h'}, 7}, {{1, 1, 'v'}, 8}, {{-1, 1, 'h'}, 9}, {{-1, 1, 'v'}, 10},
        {{1, -1, 'h'}, 11}, {{1, -1, 'v'}, 12}, {{-1, -1, 'h'}, 13}, {{-1, -1, 'v'}, 14}};
    auto it = kArrow.find({dx, dy, c.dir[0]});
    ASSERT_NE(it, kArrow.end()) << "an answer running into its own clue";
    EXPECT_EQ(c.arrow, it->second);
    arrows.insert(c.arrow);
    const size_t n = russianLetters(c.answer).size();
    for (size_t i = 0; i < n; ++i) {
      const int x = c.ox + (c.dir == "h" ? static_cast<int>(i) : 0), y = c.oy + (c.dir == "h" ? 0 : static_cast<int>(i));
      EXPECT_TRUE(letters.count({x, y})) << "letter " << i + 1 << " has no letter record";
    }
  }
}

}  // namespace

class DemoContent : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(contentDir() / "scanword/4/version")) GTEST_SKIP() << "no built content";
  }
};

TEST_F(DemoContent, CatalogueHoldsOnlyTheServerTablesAndColumns) {
  for (const char* tree : {"scanword/4", "scanword-v2/4"}) {
    SCOPED_TRACE(tree);
    Tree t = loadTree(contentDir() / tree);
    EXPECT_GE(t.version, 1);
    EXPECT_EQ(t.catalogEntries, std::vector<std::string>{"catalog.db"});
    EXPECT_EQ(t.scanwordColumns, (std::vector<std::string>{"id", "name", "path", "cover", "series_id", "status"}));
    EXPECT_EQ(t.seriesColumns, (std::vector<std::string>{"id", "name", "source", "is_loaded"}));
    EXPECT_EQ(t.versionColumns, std::vector<std::string>{"code"});
    EXPECT_GE(t.series.size(), 3u);
    for (auto& p : t.puzzles) {
      EXPECT_EQ(p["path"], p["series_id"] + "/" + p["id"] + "/");
      EXPECT_TRUE(fs::is_regular_file(contentDir() / tree / "covers" / p["cover"])) << p["cover"];
    }
  }
}

// The feed draws a tile's name on a panel over the cover's lower part: a cover
// is art only, square like its tile, with nothing but its background there.
TEST_F(DemoContent, CoversAreSquareArtWithoutPrintedTitles) {
  Tree t = loadTree(contentDir() / "scanword/4");
  std::set<std::string> looks;
  for (auto& p : t.puzzles) {
    SCOPED_TRACE(p["cover"]);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load((contentDir() / "scanword/4/covers" / p["cover"]).string().c_str(), &w, &h, &n, 3);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, h);
    // From the panel's top (0.65 of the height) down: every row one colour.
    int worst = 0;
    for (int y = h * 65 / 100; y < h; ++y) {
      for (int c = 0; c < 3; ++c) {
        int lo = 255, hi = 0;
        for (int x = 0; x < w; ++x) {
          const int v = px[(y * w + x) * 3 + c];
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
        worst = std::max(worst, hi - lo);
      }
    }
    EXPECT_LE(worst, 2) << "something is drawn under the name panel";
    looks.insert(std::string(reinterpret_cast<char*>(px), static_cast<size_t>(w * h * 3)));
    stbi_image_free(px);
  }
  EXPECT_EQ(looks.size(), t.puzzles.size()) << "every puzzle has a cover of its own";
}

TEST_F(DemoContent, EveryPuzzleFileIsInItsIssueArchive) {
  std::set<int> arrows;
  Tree t = loadTree(contentDir() / "scanword/4");
  for (auto& s : t.series) {
    const auto& archive = t.archives[s["source"]];
    ASSERT_FALSE(archive.empty()) << s["source"];
    int count = 0;
    for (auto& p : t.puzzles) {
      if (p["series_id"] != s["id"]) continue;
      ++count;
      auto it = archive.find(p["path"] + "data.json");
      ASSERT_NE(it, archive.end()) << p["path"];
      checkPuzzle(p["path"], it->second, archive, p["path"], arrows);
    }
    EXPECT_GE(count, 3) << "issue " << s["id"];
    for (auto& [name, data] : archive) {
      EXPECT_EQ(name.find(".."), std::string::npos);
      EXPECT_EQ(name.rfind(s["id"] + "/", 0), 0u) << name << " lies outside the issue's folder";
    }
  }
  for (int a = 1; a <= 14; ++a) EXPECT_TRUE(arrows.count(a)) << "arrow type " << a << " unused";
}

TEST_F(DemoContent, SecondVersionAddsAnIssueAndDropsAPuzzle) {
  Tree a = loadTree(contentDir() / "scanword/4"), b = loadTree(contentDir() / "scanword-v2/4");
  EXPECT_GT(b.version, a.version);
  EXPECT_EQ(b.series.size(), a.series.size() + 1);
  std::set<std::string> ids1, ids2;
  for (auto& p : a.puzzles) ids1.insert(p["id"]);
  for (auto& p : b.puzzles) ids2.insert(p["id"]);
  int dropped = 0;
  for (auto& id : ids1) dropped += ids2.count(id) ? 0 : 1;
  EXPECT_EQ(dropped, 1);
  EXPECT_GT(ids2.size(), ids1.size() - 1) << "the new issue brings puzzles";
}

TEST(ContentResources, WordListHoldsEachNounOnce) {
  const fs::path res = resourceDir();
  if (!fs::exists(res / "Model/words.csv")) GTEST_SKIP() << "no built resources";
  std::ifstream in(res / "Model/words.csv");
  std::string line;
  int lines = 0;
  std::set<std::string> distinct;
  while (std::getline(in, line)) {
    ++lines;
    auto letters = russianLetters(line);
    ASSERT_TRUE(letters.size() >= 3 && letters.size() <= 10) << "line " << lines << ": " << line;
    distinct.insert(line);
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(lines)) << "no word repeated";
  EXPECT_GT(distinct.size(), 20000u);
  EXPECT_TRUE(distinct.count("ЁЖИК") || distinct.count("ЁЛКА")) << "Ё kept upper-cased";
}

// The list the player sees words from: nothing of the stop-list (in either spelling of Ё),
// no plural or case form, pronoun, possessive adjective or numeral, one spelling of each
// Ё/Е pair, and the common nouns a player expects.
TEST(ContentResources, WordListHoldsOnlyCleanNominativeNouns) {
  const fs::path res = resourceDir();
  if (!fs::exists(res / "Model/words.csv")) GTEST_SKIP() << "no built resources";
  // Ё read as Е, so a stop-list line in either spelling meets the list's own.
  auto withoutYo = [](std::string w) {
    for (auto [yo, ye] : {std::pair{"ё", "е"}, std::pair{"Ё", "Е"}})
      for (size_t at = w.find(yo); at != std::string::npos; at = w.find(yo, at)) w.replace(at, 2, ye);
    return w;
  };
  std::set<std::string> words, folded;
  {
    std::ifstream in(res / "Model/words.csv");
    for (std::string line; std::getline(in, line);) {
      words.insert(line);
      folded.insert(withoutYo(line));
    }
  }
  const char* src = std::getenv("TARVEL_SOURCE_DIR");
  ASSERT_TRUE(src);
  std::ifstream stop(fs::path(src) / "assets/words/stop-list.txt");
  ASSERT_TRUE(stop);
  int stopWords = 0;
  for (std::string line; std::getline(stop, line);) {
    if (line.empty() || line[0] == '#') continue;
    ++stopWords;
    // Upper-case the Russian letters the way the list stores them.
    auto up = [](std::string w) {
      std::string out;
      for (size_t i = 0; i + 1 < w.size(); i += 2) {
        const unsigned char a = static_cast<unsigned char>(w[i]), b = static_cast<unsigned char>(w[i + 1]);
        unsigned cp = ((a & 0x1F) << 6) | (b & 0x3F);
        if (cp == 0x451) cp = 0x401;
        else if (cp >= 0x430 && cp <= 0x44F) cp -= 0x20;
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      }
      return out;
    };
    EXPECT_FALSE(folded.count(withoutYo(up(line)))) << line << " is on the stop-list";
  }
  EXPECT_GT(stopWords, 150);
  struct Case { const char* word; bool kept; const char* why; };
  const Case cases[] = {
      {"БЛЯДЬ", false, "obscene"}, {"ЖОПА", false, "obscene"}, {"ГОВНО", false, "obscene"},
      {"ШЛЮХА", false, "obscene"}, {"СУКА", false, "obscene"}, {"ЖИД", false, "slur"},
      {"НЕГРИТОС", false, "slur"}, {"ПРИДУРОК", false, "insult"}, {"НЕДОНОСОК", false, "insult"},
      {"КРЯКУШЕЙ", false, "instrumental case"}, {"ПЫЛЬЦОЙ", false, "instrumental case"},
      {"РАДЖОЙ", false, "instrumental case"}, {"МНОЙ", false, "a pronoun's case form"},
      {"КОШАЧИЙ", false, "possessive adjective"}, {"ЛИСИЙ", false, "possessive adjective"},
      {"ПЯТЬ", false, "numeral"}, {"ДВАДЦАТЬ", false, "numeral"},
      {"РЕБЕНОК", false, "the Е twin of РЕБЁНОК"},
      {"ЖЕНЫ", false, "plural"}, {"ЖЁНЫ", false, "plural, Ё spelling"}, {"ЗВЁЗДЫ", false, "plural, Ё spelling"},
      {"СЁСТРЫ", false, "plural, Ё spelling"}, {"РЁБРА", false, "plural in -а"}, {"СТУЛЬЯ", false, "plural in -ья"},
      {"БРАТЬЯ", false, "plural in -ья"}, {"ОГНИ", false, "plural of a changing stem"},
      {"ДЕТИ", false, "plural of another stem"}, {"ЛЬВЫ", false, "plural of a changing stem"},
      {"РЕБЁНОК", true, ""}, {"КРЯКУША", true, ""}, {"ПЫЛЬЦА", true, ""}, {"МУЗЕЙ", true, ""},
      {"УСТОЙ", true, ""}, {"ЗВЕЗДА", true, ""}, {"ТЫСЯЧА", true, ""}, {"ЁЛКА", true, ""},
      {"ЁЖИК", true, ""}, {"ЖЕНА", true, ""}, {"СЕСТРА", true, ""}, {"СТУЛ", true, ""}, {"ОГОНЬ", true, ""},
      {"ЛЕВ", true, ""}, {"КОФЕ", true, ""}};
  for (const auto& c : cases) EXPECT_EQ(words.count(c.word) > 0, c.kept) << c.word << (c.kept ? " is missing" : " is kept: ") << c.why;
}

TEST(ContentResources, JokesAreRussianTexts) {
  const fs::path res = resourceDir();
  if (!fs::exists(res / "Model/Jokes.json")) GTEST_SKIP() << "no built resources";
  json jokes = json::parse(readFile(res / "Model/Jokes.json"), nullptr, false);
  ASSERT_TRUE(jokes.is_array());
  EXPECT_GE(jokes.size(), 120u) << "one every 240 s repeats within eight hours at the earliest";
  for (const auto& j : jokes) EXPECT_TRUE(j.is_string() && !j.get<std::string>().empty());
}

// The app's own parser and grid object accept every demo puzzle: each answer reads
// back from its letter cells, so the crossings agree, and every picture is there.
TEST_F(DemoContent, AppBuildsTheGridOfEveryDemoPuzzle) {
  for (const char* tree : {"scanword/4", "scanword-v2/4"}) {
    Tree t = loadTree(contentDir() / tree);
    for (auto& p : t.puzzles) {
      SCOPED_TRACE(std::string(tree) + " " + p["path"]);
      std::string source;
      for (auto& s : t.series)
        if (s["id"] == p["series_id"]) source = s["source"];
      const auto& entries = t.archives[source];
      auto it = entries.find(p["path"] + "data.json");
      ASSERT_NE(it, entries.end());
      auto parsed = app::model::ParserDataJson::parseText(it->second, p["path"], p["path"] + "data.json");
      EXPECT_EQ(parsed.type, "scanword");
      auto grid = app::model::GridCreator::create(parsed.descriptors, app::model::CellBuilders::plain());
      ASSERT_TRUE(grid);
      ASSERT_FALSE(grid->getQuestionsList().empty());
      for (const auto* q : grid->getQuestionsList()) {
        std::string word;
        for (const auto* l : q->getLettersCells()) word += l->getRightChar();
        EXPECT_EQ(word, q->getAnswerText());
        if (q->isImage()) {
          EXPECT_TRUE(entries.count(q->getQuestionText())) << q->getQuestionText();
        }
      }
    }
  }
}

// The builder's warnings for clues that give their answer away or name another answer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Built into the content builder; compiled here directly so the test needs no extra library.
#include "tools/content-builder/ClueChecks.cpp"

namespace {

// A grid of the given answers and clue texts; the grid itself plays no part in the checks.
content::PuzzleSource grid(const std::vector<std::pair<std::string, std::string>>& clues) {
  content::PuzzleSource p;
  p.name = "t";
  int line = 1;
  for (const auto& [answer, text] : clues) {
    content::SourceClue c;
    c.answer = answer;
    c.text = text;
    c.line = line++;
    p.clues.push_back(c);
  }
  return p;
}

}  // namespace

TEST(ClueChecks, OwnStem) {
  struct Case { const char* answer; const char* text; bool warned; };
  const Case cases[] = {
      {"ВИНО", "Напиток из винограда", true},
      {"КЛАСС", "Одноклассники", true},
      {"ЁЛКА", "Ёлочная игрушка? Нет: ЕЛКА", true},  // Ё and Е are one letter here
      {"ПРАВНУК", "Внук сына", true},                // the clue word's start inside the answer
      {"ПАУК", "Ткач паутины", false},               // three letters: below the bar
      {"ВИНО", "Напиток из лозы", false},
      {"ТОК", "Течение электронов", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto p = grid({{c.answer, c.text}});
    std::vector<std::string> warnings;
    content::checkOwnStems({&p}, warnings);
    EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u);
  }
}

TEST(ClueChecks, AnotherAnswerOfTheGrid) {
  const auto p = grid({{"МЕРА", "Единица измерения"},
                       {"ЯРД", "Английская мера длины"},
                       {"ФУТ", "Длина, равная трети ярда"},
                       {"РЕ", "Нота"},
                       {"ДО", "Нота перед ре"},
                       {"ЛЯ", "Нота после соли"},  // СОЛЬ: a form of the answer less its ь
                       {"СОЛЬ", "Приправа к супу"},
                       {"КОТ", "Сосед по котлу? Нет, хищник"},  // котлу is no form of КОТ
                       {"КАША", "Еда в котле"},
                       {"УМ", "Разум, а не сумма"}});
  std::vector<std::string> warnings;
  content::checkCrossAnswers({&p}, warnings);
  std::set<std::string> named;
  for (const auto& w : warnings) named.insert(w.substr(0, w.find(',')));
  EXPECT_EQ(named, (std::set<std::string>{
                       "warning: t:2: the clue of \"ЯРД\" names \"МЕРА\"",
                       "warning: t:3: the clue of \"ФУТ\" names \"ЯРД\"",
                       "warning: t:5: the clue of \"ДО\" names \"РЕ\"",
                       "warning: t:6: the clue of \"ЛЯ\" names \"СОЛЬ\"",
                   }));
}

TEST(ClueChecks, TitleNamingAnAnswer) {
  const auto p = grid({{"ХУТОР", "Сельская усадьба"}, {"СТОГ", "Копна сена"}, {"ЗАКАТ", "Конец дня"}});
  struct Case { const char* title; size_t warnings; };
  const Case cases[] = {{"Степной хутор", 1}, {"Закат над стогом", 2}, {"Летний вечер", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<std::string> warnings;
    content::checkTitle(p, c.title, warnings);
    EXPECT_EQ(warnings.size(), c.warnings);
  }
}

// The demo puzzles themselves: no clue gives its answer away or names another answer.
// Only the clue lines matter here ("N SIDE DIR ANSWER [name] | text"), so they are read
// directly.
TEST(ClueChecks, DemoPuzzlesGiveNoWarning) {
  const char* src = std::getenv("TARVEL_SOURCE_DIR");
  ASSERT_TRUE(src);
  std::vector<content::PuzzleSource> puzzles;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(src) / "content/demo/puzzles")) {
    std::ifstream in(e.path());
    content::PuzzleSource p;
    p.name = e.path().filename().string();
    bool clues = false;
    int n = 0;
    for (std::string line; std::getline(in, line);) {
      ++n;
      if (line == "clues") { clues = true; continue; }
      const size_t bar = line.find('|');
      if (!clues || bar == std::string::npos) continue;
      std::istringstream head(line.substr(0, bar));
      content::SourceClue c;
      std::string label, side, dir;
      head >> label >> side >> dir >> c.answer;
      c.text = line.substr(bar + 1);
      if (c.text.find('@') != std::string::npos) c.text.clear();
      c.line = n;
      p.clues.push_back(c);
    }
    puzzles.push_back(p);
  }
  ASSERT_GE(puzzles.size(), 18u);
  std::vector<const content::PuzzleSource*> all;
  for (const auto& p : puzzles) all.push_back(&p);
  std::vector<std::string> warnings;
  content::checkOwnStems(all, warnings);
  content::checkCrossAnswers(all, warnings);
  for (const auto& w : warnings) ADD_FAILURE() << w;
}

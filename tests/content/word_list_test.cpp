// The builder's step from the noun list to "Model/words.csv".
#include <gtest/gtest.h>

#include <set>

// Built into the content builder; compiled here directly so the test needs no extra library.
#include "tools/content-builder/Words.cpp"

TEST(SuggestionWords, StopListBarsBothSpellingsOfYo) {
  // A "#" also ends a line part-way, surrounding spaces go, and blank lines add no entry.
  const auto stop = content::stopListWords("# comment\nсутенер\n  шлюха  # crude\nёрник\n\n");
  EXPECT_EQ(stop, (std::set<std::string>{"сутенер", "шлюха", "ёрник"}));
  // The match works in both directions: "сутенер" bars "сутенёр", and "ёрник" bars "ерник". A word
  // that is kept still has its Ё.
  const auto words = content::suggestionWords("сутенёр\nшлюха\nерник\nёлка\n", stop);
  EXPECT_EQ(words, std::vector<std::string>{"ЁЛКА"});
}

TEST(SuggestionWords, KeepsOnlyLowerCaseRussianWordsOfThreeToTenLettersOnce) {
  // A null word means the line must add nothing to the result.
  struct Case { const char* line; const char* word; };
  const Case cases[] = {
      {"ёжик", "ЁЖИК"}, {"кот\r", "КОТ"}, {"  дом ", "ДОМ"}, {"десятиборь", "ДЕСЯТИБОРЬ"},
      {"ум", nullptr}, {"одиннадцать", nullptr}, {"Москва", nullptr}, {"кот-баюн", nullptr},
      {"cat", nullptr}, {"ёжик", nullptr} /* once */, {"", nullptr}};
  std::string text;
  // The output order is shuffled, so only the contents are compared. A multiset still counts
  // repeats, so a second ЁЖИК would fail the test.
  std::multiset<std::string> expected;
  for (const auto& c : cases) {
    text += std::string(c.line) + "\n";
    if (c.word) expected.insert(c.word);
  }
  const auto words = content::suggestionWords(text, {});
  EXPECT_EQ(std::multiset<std::string>(words.begin(), words.end()), expected);
  // Unlike the selection, writing the list keeps the order it is given.
  EXPECT_EQ(content::wordListText({"ЁЖИК", "КОТ"}), "ЁЖИК\nКОТ\n");
}

TEST(SuggestionWords, OrderIsShuffledTheSameWayEveryRun) {
  std::string text;
  for (const char* w : {"арка", "брод", "вата", "гора", "дуга", "ёлка", "жаба", "зима"}) text += std::string(w) + "\n";
  const auto a = content::suggestionWords(text, {});
  EXPECT_EQ(a, content::suggestionWords(text, {}));
  // Equal results alone would also pass with no shuffle at all; this check rules that out.
  EXPECT_NE(a.front(), "АРКА") << "not in the list's own order";
}

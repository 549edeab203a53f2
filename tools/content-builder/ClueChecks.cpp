/*
 * Warns about clues and titles that give answers away. Texts are split into words of Russian
 * letters, and each word is compared with the answers by shared stem, by noun case form or by
 * both. The checks only append messages to the caller's list; the puzzles stay unchanged. Words
 * are held as one string per letter, because a Cyrillic letter takes two bytes in UTF-8 and
 * lengths must count letters.
 */
#include "ClueChecks.h"

#include <set>

#include "engine/data/Utf8.h"

namespace content {
namespace {

namespace utf8 = engine::data::utf8;

using Letters = std::vector<std::string>;

// Lower case with Ё read as Е: clues and answers do not always agree on the letter.
Letters letters(const std::string& s) {
  Letters out = utf8::chars(utf8::lower(s));
  for (auto& c : out)
    if (c == "ё") c = "е";
  return out;
}

// The runs of Russian letters of a text (hyphenated words split at the hyphen).
std::vector<Letters> words(const std::string& text) {
  std::vector<Letters> out;
  Letters cur;
  for (const auto& c : letters(text)) {
    // Byte order follows code point order in UTF-8, so the range test works on strings. Ё lies
    // outside а to я and would split a word, had letters() not replaced it already.
    if (c.size() == 2 && c >= "а" && c <= "я") {
      cur.push_back(c);
    } else if (!cur.empty()) {
      out.push_back(std::move(cur));
      cur.clear();
    }
  }
  // A word that ends the text has no separator after it to store it.
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

std::string joined(const Letters& l, size_t from = 0, size_t n = std::string::npos) {
  std::string s;
  for (size_t i = from; i < l.size() && i - from < n; ++i) s += l[i];
  return s;
}

// The opening letters of either word may stand anywhere in the other, so a word with a prefix is
// caught too. Words shorter than the stem length never match.
bool sharesStem(const Letters& a, const Letters& b) {
  if (a.size() < kSharedStemLetters || b.size() < kSharedStemLetters) return false;
  const std::string sa = joined(a), sb = joined(b);
  return sb.find(joined(a, 0, kSharedStemLetters)) != std::string::npos ||
         sa.find(joined(b, 0, kSharedStemLetters)) != std::string::npos;
}

// Endings of the case forms of a noun, added to the word or to it less a final vowel,
// й or ь (МЕРА: мерой, мере; КОНЬ: коня).
const std::set<std::string>& caseEndings() {
  // The empty ending lets the bare word or stem count as a form.
  static const std::set<std::string> s = {"",   "а",  "я",  "у",  "ю",   "ом",  "ем",  "ой", "ей", "ою", "ею", "е",
                                          "и",  "ы",  "о",  "ам", "ям",  "ами", "ями", "ах", "ях", "ов", "ев", "ь"};
  return s;
}

// For МЕРА, "мерой" fails against the whole word, then matches as "мер" plus "ой"; "мерка" fails
// both ways, as "ка" is no case ending. An answer ending in another consonant is never shortened.
bool formOf(const Letters& word, const Letters& answer) {
  if (answer.size() < 2) return false;
  const std::string w = joined(word), a = joined(answer);
  // Two-letter answers (notes, letters, ИЛ, УМ) are named only as themselves.
  if (answer.size() == 2) return w == a;
  auto endsAfter = [&](const std::string& stem) {
    return w.size() >= stem.size() && w.compare(0, stem.size(), stem) == 0 && caseEndings().count(w.substr(stem.size()));
  };
  if (endsAfter(a)) return true;
  static const std::set<std::string> finals = {"а", "я", "о", "е", "й", "ь"};
  return finals.count(answer.back()) && endsAfter(joined(answer, 0, answer.size() - 1));
}

std::string where(const PuzzleSource& p, const SourceClue& c) { return p.name + ":" + std::to_string(c.line); }

}  // namespace

void checkOwnStems(const std::vector<const PuzzleSource*>& puzzles, std::vector<std::string>& warnings) {
  for (const auto* p : puzzles)
    for (const auto& c : p->clues) {
      const Letters answer = letters(c.answer);
      for (const auto& w : words(c.text))
        if (sharesStem(w, answer)) {
          warnings.push_back("warning: " + where(*p, c) + ": the clue of \"" + c.answer + "\" shares its stem (\"" +
                             joined(w) + "\")");
          // One warning per clue is enough, so the remaining words are skipped.
          break;
        }
    }
}

void checkCrossAnswers(const std::vector<const PuzzleSource*>& puzzles, std::vector<std::string>& warnings) {
  for (const auto* p : puzzles)
    for (const auto& c : p->clues)
      for (const auto& w : words(c.text))
        for (const auto& other : p->clues) {
          // Skips the clue itself and any other clue with the same answer.
          if (&other == &c || other.answer == c.answer) continue;
          if (formOf(w, letters(other.answer)))
            warnings.push_back("warning: " + where(*p, c) + ": the clue of \"" + c.answer + "\" names \"" +
                               other.answer + "\", another answer of the grid");
        }
}

void checkTitle(const PuzzleSource& puzzle, const std::string& title, std::vector<std::string>& warnings) {
  // Holds the answers already reported, so one matched by several title words is warned about
  // once. The insertion comes last in the condition, so only a real match marks an answer.
  std::set<std::string> named;
  for (const auto& w : words(title))
    for (const auto& c : puzzle.clues)
      if ((formOf(w, letters(c.answer)) || sharesStem(w, letters(c.answer))) && named.insert(c.answer).second)
        warnings.push_back("warning: " + puzzle.name + ": the title \"" + title + "\" names the answer \"" + c.answer +
                           "\"");
}

}  // namespace content

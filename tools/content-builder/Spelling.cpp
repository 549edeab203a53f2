/*
 * Checks the answers of parsed puzzles against a hunspell dictionary, counts repeated answers
 * across puzzles and lists clues for proofreading. A speller is opened first and passed to the
 * spelling check, which appends errors; the repeat check appends warnings and needs no dictionary.
 * Both take pointers to puzzle sources and keep none of them, while the report walks a whole
 * catalogue.
 */
#include "Spelling.h"

#include <fstream>
#include <map>
#include <sstream>

#include <hunspell/hunspell.hxx>


namespace content {

const char* const kRussianAff = "/usr/share/hunspell/ru_RU.aff";
const char* const kRussianDic = "/usr/share/hunspell/ru_RU.dic";

namespace {

// Lower-cases the Russian upper-case letters (Ё included); other bytes stay.
std::string lowerRussian(const std::string& w) {
  std::string out;
  for (size_t i = 0; i < w.size();) {
    const auto a = static_cast<unsigned char>(w[i]);
    if ((a == 0xD0 || a == 0xD1) && i + 1 < w.size()) {
      // Joins the two UTF-8 bytes into a code point, since the lead byte can change with the case:
      // Р is D0 A0, or 0x420, and becomes 0x440, which is written back as D1 80.
      unsigned cp = ((a & 0x1Fu) << 6) | (static_cast<unsigned char>(w[i + 1]) & 0x3Fu);
      if (cp == 0x401) cp = 0x451;
      else if (cp >= 0x410 && cp <= 0x42F) cp += 0x20;
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
      i += 2;
      continue;
    }
    out += w[i++];
  }
  return out;
}

class HunspellSpeller : public Speller {
 public:
  HunspellSpeller(const std::string& aff, const std::string& dic) : h_(aff.c_str(), dic.c_str()) {}
  bool knows(const std::string& word) const override {
    const std::string w = lowerRussian(word);
    return h_.spell(w);
  }

 private:
  // Mutable because Hunspell's spell() is not const while knows() is.
  mutable Hunspell h_;
};

}  // namespace

std::unique_ptr<Speller> Speller::open(const std::string& affPath, const std::string& dicPath, std::string& error) {
  for (const auto& p : {affPath, dicPath}) {
    // Opened here just to probe it, because the Hunspell constructor reports no failure for a
    // missing file.
    if (!std::ifstream(p)) {
      error = "cannot read the dictionary " + p;
      return nullptr;
    }
  }
  return std::make_unique<HunspellSpeller>(affPath, dicPath);
}

void checkSpelling(const std::vector<const PuzzleSource*>& puzzles, const Speller& speller,
                   std::vector<std::string>& errors) {
  for (const auto* p : puzzles)
    for (const auto& c : p->clues)
      if (!c.isName && !speller.knows(c.answer))
        errors.push_back(p->name + ":" + std::to_string(c.line) + ": the dictionary does not know \"" + c.answer +
                         "\" (mark a proper name with \"name\" after the answer)");
}

void checkRepeats(const std::vector<const PuzzleSource*>& puzzles, std::vector<std::string>& warnings) {
  std::map<std::string, std::vector<std::string>> uses;
  for (const auto* p : puzzles)
    for (const auto& c : p->clues) uses[c.answer].push_back(p->name + ":" + std::to_string(c.line));
  for (const auto& [answer, where] : uses) {
    const bool twoLetters = answer.size() == 4;  // two Cyrillic letters of two bytes each
    // A count equal to the limit passes, so an ordinary answer is reported from its third use and
    // a two-letter one from its fifth.
    if (static_cast<int>(where.size()) <= (twoLetters ? kMaxTwoLetterUses : kMaxAnswerUses)) continue;
    std::string w = "warning: \"" + answer + "\" is used " + std::to_string(where.size()) + " times:";
    for (const auto& at : where) w += " " + at;
    warnings.push_back(w);
  }
}

std::string clueReport(const Catalog& catalog) {
  std::ostringstream out;
  for (const auto& s : catalog.series) {
    out << "== " << s.id << " " << s.name << "\n";
    for (const auto& p : catalog.puzzles) {
      if (p.seriesId != s.id) continue;
      out << "-- " << p.id << " " << p.name << " (" << p.source.cols << " x " << p.source.rows << ")\n";
      for (const auto& c : p.source.clues) {
        std::string text = c.picture.empty() ? c.text : "[picture: " + c.picture + "]";
        // A clue text may hold line breaks; turned into spaces they keep the report at one line a
        // clue.
        for (auto& ch : text)
          if (ch == '\n') ch = ' ';
        out << "  " << c.answer << (c.isName ? " (name)" : "") << " — " << text << "\n";
      }
    }
  }
  return out.str();
}

}  // namespace content

#include "Words.h"

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace content {
namespace {

// Spelt out letter by letter: "а-я" ranges miss Ё and depend on the locale.
const char* const kLower[] = {"а", "б", "в", "г", "д", "е", "ё", "ж", "з", "и", "й", "к", "л", "м", "н", "о", "п",
                              "р", "с", "т", "у", "ф", "х", "ц", "ч", "ш", "щ", "ъ", "ы", "ь", "э", "ю", "я"};
const char* const kUpper[] = {"А", "Б", "В", "Г", "Д", "Е", "Ё", "Ж", "З", "И", "Й", "К", "Л", "М", "Н", "О", "П",
                              "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Ъ", "Ы", "Ь", "Э", "Ю", "Я"};

const std::map<std::string, std::string>& upperMap() {
  static const std::map<std::string, std::string> m = [] {
    std::map<std::string, std::string> r;
    for (size_t i = 0; i < 33; ++i) r[kLower[i]] = kUpper[i];
    return r;
  }();
  return m;
}

// Splits into UTF-8 characters; answers false when any is not a lower-case Russian letter.
bool russianLetters(const std::string& w, std::vector<std::string>& chars) {
  chars.clear();
  for (size_t i = 0; i < w.size(); i += 2) {
    if (i + 1 >= w.size()) return false;
    std::string c = w.substr(i, 2);
    if (!upperMap().count(c)) return false;
    chars.push_back(c);
  }
  return true;
}

}  // namespace

std::string upperRussian(const std::string& word) {
  std::string out;
  for (size_t i = 0; i < word.size();) {
    if (i + 1 < word.size()) {
      auto it = upperMap().find(word.substr(i, 2));
      if (it != upperMap().end()) { out += it->second; i += 2; continue; }
    }
    out += word[i++];
  }
  return out;
}

std::vector<std::string> dictionaryNouns(const std::string& dicText) {
  std::istringstream in(dicText);
  std::string line;
  std::getline(in, line);  // the word count
  std::set<std::string> seen;
  std::vector<std::string> nouns;
  std::vector<std::string> chars;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t slash = line.find('/');
    const std::string word = line.substr(0, slash);
    const std::string flags = slash == std::string::npos ? "" : line.substr(slash + 1);
    if (flags.find_first_of("FGHIJKNO") == std::string::npos) continue;
    if (!russianLetters(word, chars) || chars.size() < 3 || chars.size() > 10) continue;
    std::string upper = upperRussian(word);
    if (seen.insert(upper).second) nouns.push_back(upper);
  }
  // Fisher-Yates over mt19937's raw output: the same order on every standard library.
  std::mt19937 rng(20240101u);
  for (size_t i = nouns.size(); i > 1; --i) std::swap(nouns[i - 1], nouns[rng() % i]);
  return nouns;
}

std::string wordListText(const std::vector<std::string>& nouns) {
  std::string out;
  for (const auto& noun : nouns) {
    out += noun;
    out += '\n';
  }
  return out;
}

}  // namespace content

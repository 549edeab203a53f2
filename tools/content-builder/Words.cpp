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

const char* const kNounFlags = "FGHIJKNO";

// Cardinal numerals the dictionary flags as nouns; "тысяча" and "миллион" are nouns and stay.
const std::set<std::string>& numerals() {
  static const std::set<std::string> s = {
      "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять", "десять",
      "одиннадцать", "двенадцать", "тринадцать", "четырнадцать", "пятнадцать", "шестнадцать",
      "семнадцать", "восемнадцать", "девятнадцать", "двадцать", "тридцать", "сорок", "пятьдесят",
      "шестьдесят", "семьдесят", "восемьдесят", "девяносто", "сто", "двести", "триста", "четыреста",
      "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот", "оба", "обе", "полтора", "полтораста"};
  return s;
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

std::set<std::string> stopListWords(const std::string& text) {
  std::set<std::string> words;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const size_t b = line.find_first_not_of(" \t\r"), e = line.find_last_not_of(" \t\r");
    if (b != std::string::npos) words.insert(line.substr(b, e - b + 1));
  }
  return words;
}

std::vector<std::string> dictionaryNouns(const std::string& dicText, const std::set<std::string>& stopList) {
  std::istringstream in(dicText);
  std::string line;
  std::getline(in, line);  // the word count
  // Every entry with its flags first: the filters compare entries with each other.
  std::vector<std::pair<std::string, std::string>> entries;
  std::map<std::string, std::string> flagsOf;
  std::vector<std::string> chars;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t slash = line.find('/');
    const std::string word = line.substr(0, slash);
    const std::string flags = slash == std::string::npos ? "" : line.substr(slash + 1);
    if (flags.find_first_of(kNounFlags) == std::string::npos) continue;
    if (!russianLetters(word, chars)) continue;
    entries.emplace_back(word, flags);
    flagsOf[word] += flags;
  }
  auto hasFlag = [&](const std::string& w, char f) {
    auto it = flagsOf.find(w);
    return it != flagsOf.end() && it->second.find(f) != std::string::npos;
  };
  auto isNoun = [&](const std::string& w) { return flagsOf.count(w) > 0; };
  auto endsWith = [](const std::string& w, const std::string& end) {
    return w.size() >= end.size() && w.compare(w.size() - end.size(), end.size(), end) == 0;
  };
  std::set<std::string> seen;
  std::vector<std::string> nouns;
  for (const auto& [word, flags] : entries) {
    russianLetters(word, chars);
    if (chars.size() < 3 || chars.size() > 10) continue;
    if (stopList.count(word) || numerals().count(word)) continue;
    const std::string stem2 = word.substr(0, word.size() - 4);  // two letters off
    const std::string stem1 = word.substr(0, word.size() - 2);  // one letter off
    // The instrumental of a feminine noun listed beside the noun (ПЫЛЬЦОЙ, ПЫЛЬЦА).
    if ((endsWith(word, "ой") || endsWith(word, "ей") || endsWith(word, "ёй")) && hasFlag(word, 'H') &&
        (hasFlag(stem2 + "а", 'H') || hasFlag(stem2 + "я", 'H')))
      continue;
    // A plural listed beside its singular (ЗВЕЗДЫ, ЗВЕЗДА).
    if ((endsWith(word, "ы") || endsWith(word, "и")) &&
        (isNoun(stem1) || isNoun(stem1 + "а") || isNoun(stem1 + "я") || isNoun(stem1 + "ь")))
      continue;
    // Possessive adjectives carry the noun flag O (КОШАЧИЙ, ЛИСИЙ).
    if (endsWith(word, "ий") && flags.find('O') != std::string::npos) continue;
    // Of a word listed with Ё and with Е, the Ё spelling stays.
    if (word.find("ё") == std::string::npos) {
      bool twin = false;
      for (size_t at = word.find("е"); at != std::string::npos && !twin; at = word.find("е", at + 2)) {
        std::string withYo = word;
        withYo.replace(at, 2, "ё");
        twin = isNoun(withYo);
      }
      if (twin) continue;
    }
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

/*
 * Turns a noun list and a stop-list into the text of the suggestion word list. The stop-list is
 * parsed into a set first; the nouns are then filtered against it, upper-cased, stripped of
 * duplicates and shuffled, and the result is joined into lines. The same input gives the same
 * output.
 */
#include "Words.h"

#include <random>
#include <sstream>

#include "engine/data/Utf8.h"

namespace content {
namespace {

namespace utf8 = engine::data::utf8;

constexpr size_t kMinLetters = 3;
constexpr size_t kMaxLetters = 10;

// ё is tested apart because its bytes, D1 91, sort after those of я, D1 8F.
bool lowerRussian(const std::string& ch) {
  return ch == "ё" || (ch.size() == 2 && ch >= "а" && ch <= "я");
}

// The stop-list is matched with Ё read as Е, so one line bars both spellings.
std::string withoutYo(std::string w) {
  // Both letters take two bytes, so the replacement keeps the length and the search can go on from
  // the same place.
  for (size_t at = w.find("ё"); at != std::string::npos; at = w.find("ё", at)) w.replace(at, 2, "е");
  return w;
}

std::string trimmed(const std::string& line) {
  const size_t b = line.find_first_not_of(" \t\r"), e = line.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : line.substr(b, e - b + 1);
}

}  // namespace

std::set<std::string> stopListWords(const std::string& text) {
  std::set<std::string> words;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (auto w = trimmed(line); !w.empty()) words.insert(w);
  }
  return words;
}

std::vector<std::string> suggestionWords(const std::string& nounsText, const std::set<std::string>& stopList) {
  std::set<std::string> barred;
  for (const auto& w : stopList) barred.insert(withoutYo(utf8::lower(w)));
  std::istringstream in(nounsText);
  std::set<std::string> seen;
  std::vector<std::string> words;
  for (std::string line; std::getline(in, line);) {
    const std::string word = trimmed(line);
    const auto chars = utf8::chars(word);
    // Counts characters, not bytes: a ten-letter Russian word is 20 bytes long.
    if (chars.size() < kMinLetters || chars.size() > kMaxLetters) continue;
    bool russian = true;
    for (const auto& c : chars) russian = russian && lowerRussian(c);
    if (!russian || barred.count(withoutYo(word))) continue;
    std::string upper = utf8::upper(word);
    if (seen.insert(upper).second) words.push_back(std::move(upper));
  }
  // Fisher-Yates over mt19937's raw output: the same order on every standard library.
  std::mt19937 rng(20240101u);
  // For three words, i = 3 swaps the last with any of the three, then i = 2 swaps the second with
  // one of the first two.
  for (size_t i = words.size(); i > 1; --i) std::swap(words[i - 1], words[rng() % i]);
  return words;
}

std::string wordListText(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) {
    out += w;
    out += '\n';
  }
  return out;
}

}  // namespace content

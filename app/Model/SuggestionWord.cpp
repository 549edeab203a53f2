/*
 * Picks one random line of the word list, strips its quotes and returns it upper-cased, with a
 * fixed word as the answer when the file gives nothing. The first call reads the file twice, once
 * to count and once to pick, and later calls use the kept count.
 */
#include "Model/SuggestionWord.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>

#include "engine/core/Runtime.h"
#include "engine/data/Random.h"
#include "engine/data/Utf8.h"
#include "engine/system/Paths.h"

namespace SuggestionWord {
namespace {

struct Count {
    // Empty means not counted yet; a counted 0 is kept too.
    std::optional<int64_t> lines;
};

std::string wordsPath() { return engine::system::pathForFile(kWordsFile, engine::system::BaseDir::Resource); }

int64_t countLines(std::ifstream& in) {
    int64_t n = 0;
    std::string line;
    while (std::getline(in, line)) ++n;
    return n;
}

}  // namespace

std::string getRandomWord() {
    std::ifstream in(wordsPath(), std::ios::binary);
    if (!in) {
        std::cout << "File error: " << wordsPath() << ": " << std::strerror(errno) << "\n";
        return kFallbackWord;
    }
    Count& count = engine::runtime().service<Count>();
    if (!count.lines) {
        count.lines = countLines(in);
        // Counting ends with the stream in a failed state, and seekg would do nothing until that
        // is cleared.
        in.clear();
        in.seekg(0);
    }
    if (*count.lines < 1) return kFallbackWord;
    int64_t n = engine::data::defaultRandom().random(*count.lines);
    std::string line;
    for (int64_t i = 1; std::getline(in, line); ++i) {
        if (i < n) continue;
        std::string word;
        for (char c : line)
            if (c != '"' && c != '\r') word += c;
        return engine::data::utf8::upper(word);
    }
    return kFallbackWord;
}

}  // namespace SuggestionWord

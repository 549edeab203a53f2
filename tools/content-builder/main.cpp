// content-builder: builds the demo content-server tree from its text sources, checks
// puzzle sources, writes synthetic catalogues for benchmarks and the word list.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ClueChecks.h"
#include "Drawings.h"
#include "PuzzleSource.h"
#include "Spelling.h"
#include "Tree.h"
#include "Words.h"

namespace {

// Exit code 2 marks a wrong command line; fail() answers 1 for a command that ran into errors.
int usage() {
  std::cerr << "usage:\n"
               "  content-builder build CATALOG_LIST OUT_DIR   write a content tree\n"
               "  content-builder check PUZZLE...             check puzzle sources\n"
               "  content-builder report CATALOG_LIST         every clue with its answer, for reading\n"
               "  content-builder --generate N OUT_DIR        a synthetic catalogue of N puzzles\n"
               "  content-builder words NOUNS STOP_LIST OUT_FILE  the suggestion word list\n";
  return 2;
}

int fail(const std::vector<std::string>& errors) {
  for (const auto& e : errors) std::cerr << e << "\n";
  return 1;
}

// Spelling errors, and warnings for repeats, clues that give their answer away or name
// another answer, and titles that name one (with a catalogue); answers false on an error.
bool readingChecks(const std::vector<const content::PuzzleSource*>& puzzles, std::vector<std::string>& errors,
                   const content::Catalog* catalog = nullptr) {
  std::string error;
  auto speller = content::Speller::open(content::kRussianAff, content::kRussianDic, error);
  if (!speller) { errors.push_back(error); return false; }
  // Only errors added from here on decide the result; warnings are printed and do not stop a
  // build.
  const size_t before = errors.size();
  content::checkSpelling(puzzles, *speller, errors);
  std::vector<std::string> warnings;
  content::checkRepeats(puzzles, warnings);
  content::checkOwnStems(puzzles, warnings);
  content::checkCrossAnswers(puzzles, warnings);
  if (catalog)
    for (const auto& p : catalog->puzzles) content::checkTitle(p.source, p.name, warnings);
  for (const auto& w : warnings) std::cerr << w << "\n";
  return errors.size() == before;
}

// The pointers lead into catalog.puzzles, so the catalogue must outlive the result and its puzzle
// list must not change meanwhile.
std::vector<const content::PuzzleSource*> sourcesOf(const content::Catalog& catalog) {
  std::vector<const content::PuzzleSource*> out;
  for (const auto& p : catalog.puzzles) out.push_back(&p.source);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Each command takes at least one argument. A known command with a wrong argument count falls
  // through to the usage text at the end.
  if (argc < 3) return usage();
  const std::string cmd = argv[1];
  if (cmd == "build" && argc == 4) {
    content::Catalog catalog;
    std::vector<std::string> errors;
    if (!content::loadCatalog(argv[2], catalog, errors)) return fail(errors);
    // Nothing is written until the sources have loaded and passed the spelling check.
    if (!readingChecks(sourcesOf(catalog), errors, &catalog)) return fail(errors);
    std::string error;
    if (!content::writeTree(catalog, argv[3], error)) return fail({error});
    return 0;
  }
  if (cmd == "report" && argc == 3) {
    content::Catalog catalog;
    std::vector<std::string> errors;
    if (!content::loadCatalog(argv[2], catalog, errors)) return fail(errors);
    // The report goes to stdout ahead of the checks, so it is there to read even when they find
    // errors, which go to stderr.
    std::cout << content::clueReport(catalog);
    return readingChecks(sourcesOf(catalog), errors, &catalog) ? 0 : fail(errors);
  }
  if (cmd == "check") {
    std::vector<std::string> errors;
    std::vector<content::PuzzleSource> sources;
    sources.reserve(static_cast<size_t>(argc));
    for (int i = 2; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      // Tests the opening of the file: reading through rdbuf() does not change the state of `in`,
      // so an empty file goes on to the parser.
      if (!in) { errors.push_back(std::string("cannot read ") + argv[i]); continue; }
      auto p = content::parsePuzzle(s.str(), argv[i], errors);
      content::validatePuzzle(p, content::drawingNames(), errors);
      sources.push_back(std::move(p));
    }
    // Pointers are taken once `sources` has stopped growing, as a growing vector can move its
    // elements.
    std::vector<const content::PuzzleSource*> all;
    for (const auto& p : sources) all.push_back(&p);
    // The result is not needed: `errors` also holds the reading and parsing errors, and these must
    // fail the command as well.
    readingChecks(all, errors);
    return errors.empty() ? 0 : fail(errors);
  }
  if (cmd == "--generate" && argc == 4) {
    int n = 0;
    try { n = std::stoi(argv[2]); } catch (...) { return usage(); }
    if (n < 1) return usage();
    std::string error;
    // Covers are left out and the spelling check is not run, so this command works without the
    // dictionary.
    if (!content::writeTree(content::syntheticCatalog(n), argv[3], error, false)) return fail({error});
    return 0;
  }
  if (cmd == "words" && argc == 5) {
    std::string nouns, stop;
    for (auto [path, text] : {std::pair{argv[2], &nouns}, std::pair{argv[3], &stop}}) {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      if (!in) return fail({std::string("cannot read ") + path});
      *text = s.str();
    }
    const auto stopList = content::stopListWords(stop);
    // An empty stop-list would bar no word at all, so it counts as an error.
    if (stopList.empty()) return fail({std::string("no words in the stop-list ") + argv[3]});
    auto words = content::suggestionWords(nouns, stopList);
    if (words.empty()) return fail({std::string("no words in ") + argv[2]});
    std::filesystem::create_directories(std::filesystem::path(argv[4]).parent_path());
    const std::string tmp = std::string(argv[4]) + ".tmp";
    { std::ofstream out(tmp, std::ios::binary); out << content::wordListText(words); if (!out) return fail({"cannot write " + tmp}); }
    // The new file takes the place of the old one in a single step; the inner block has closed the
    // stream by now.
    std::filesystem::rename(tmp, argv[4]);
    return 0;
  }
  return usage();
}

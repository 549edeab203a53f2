// content-builder: builds the demo content-server tree from its text sources, checks
// puzzle sources, writes synthetic catalogues for benchmarks and the word list.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Drawings.h"
#include "PuzzleSource.h"
#include "Tree.h"
#include "Words.h"

namespace {

int usage() {
  std::cerr << "usage:\n"
               "  content-builder build CATALOG_LIST OUT_DIR   write a content tree\n"
               "  content-builder check PUZZLE...             check puzzle sources\n"
               "  content-builder --generate N OUT_DIR        a synthetic catalogue of N puzzles\n"
               "  content-builder words DIC OUT_FILE          the suggestion word list\n";
  return 2;
}

int fail(const std::vector<std::string>& errors) {
  for (const auto& e : errors) std::cerr << e << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string cmd = argv[1];
  if (cmd == "build" && argc == 4) {
    content::Catalog catalog;
    std::vector<std::string> errors;
    if (!content::loadCatalog(argv[2], catalog, errors)) return fail(errors);
    std::string error;
    if (!content::writeTree(catalog, argv[3], error)) return fail({error});
    return 0;
  }
  if (cmd == "check") {
    std::vector<std::string> errors;
    for (int i = 2; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      if (!in) { errors.push_back(std::string("cannot read ") + argv[i]); continue; }
      auto p = content::parsePuzzle(s.str(), argv[i], errors);
      content::validatePuzzle(p, content::drawingNames(), errors);
    }
    return errors.empty() ? 0 : fail(errors);
  }
  if (cmd == "--generate" && argc == 4) {
    int n = 0;
    try { n = std::stoi(argv[2]); } catch (...) { return usage(); }
    if (n < 1) return usage();
    std::string error;
    if (!content::writeTree(content::syntheticCatalog(n), argv[3], error, false)) return fail({error});
    return 0;
  }
  if (cmd == "words" && argc == 4) {
    std::ifstream in(argv[2], std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    if (!in) return fail({std::string("cannot read ") + argv[2]});
    auto nouns = content::dictionaryNouns(s.str());
    if (nouns.empty()) return fail({std::string("no nouns in ") + argv[2]});
    std::filesystem::create_directories(std::filesystem::path(argv[3]).parent_path());
    const std::string tmp = std::string(argv[3]) + ".tmp";
    { std::ofstream out(tmp, std::ios::binary); out << content::wordListText(nouns); if (!out) return fail({"cannot write " + tmp}); }
    std::filesystem::rename(tmp, argv[3]);
    return 0;
  }
  return usage();
}

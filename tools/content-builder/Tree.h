#pragma once
// Writes a content-server tree: "version", "catalog.zip" (only "catalog.db"),
// one archive per issue holding a folder per puzzle, and "covers/".
#include <string>
#include <vector>

#include "PuzzleSource.h"

namespace content {

struct CatalogPuzzle {
  int id = 0;
  int seriesId = 0;
  std::string name;
  PuzzleSource source;  // validated
};

struct CatalogSeries {
  int id = 0;
  std::string name;
};

struct Catalog {
  int version = 1;
  std::vector<CatalogSeries> series;
  std::vector<CatalogPuzzle> puzzles;
};

// Reads a catalogue list:
//   version N
//   series ID | name
//   puzzle ID SERIES_ID | name        (its source is puzzles/ID.txt beside the list)
// and every puzzle source it names, validating each. Answers false on any error.
bool loadCatalog(const std::string& listPath, Catalog& out, std::vector<std::string>& errors);

// The folder of a puzzle in the documents directory and in its issue archive.
std::string puzzlePath(const CatalogPuzzle& p);
// The archive of an issue on the content server.
std::string seriesSource(int seriesId);

// Writes the tree into `dir` (created when missing). Answers false with an error text.
bool writeTree(const Catalog& catalog, const std::string& dir, std::string& error, bool covers = true);

// A catalogue of `count` synthetic puzzles (50 to an issue) that all share one small grid.
Catalog syntheticCatalog(int count);

}  // namespace content

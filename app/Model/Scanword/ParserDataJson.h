#pragma once
// Reads a puzzle folder's "data.json" into one CellDescriptor per entry: a
// record keyed by the position names of DataFormatFantom, columns and rows
// counted from 1, a picture clue's name turned into its path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Value.h"
#include "engine/system/Paths.h"

namespace app::model {

// One parsed entry; a null position leaves its key absent. A clue whose text
// looks like a picture name but could reach outside its folder keeps its text
// and carries "pictureRefused" = true, so nothing loads it.
using CellDescriptor = engine::Value;

namespace ParserDataJson {

struct Result {
    engine::Array descriptors;
    std::string type;  // "fantom" when any entry has a position 12, else "scanword"
};

// The largest "data.json" read (a real one is a few kilobytes); a bigger file
// is an undecodable one.
inline constexpr size_t kMaxDataJsonBytes = 1 << 20;
// The longest clue text kept, in characters (a real clue is a few words); a
// longer one is cut to end in "…" within the bound, so laying it out in a
// cell stays quick.
inline constexpr size_t kMaxClueChars = 1000;
// The most pixels a puzzle's distinct pictures may hold together (each is
// decoded whole to be drawn); a puzzle past it is an undecodable one. Read
// from the pictures' headers, never by decoding them.
inline constexpr int64_t kMaxPuzzlePicturePixels = 64'000'000;

// folder: relative to the base directory, ending in "/". Throws engine::Error
// "can't decoded file by path <full path>" when the file is missing, larger
// than kMaxDataJsonBytes, not a JSON array or naming pictures of more than
// kMaxPuzzlePicturePixels, and an error naming the entry
// when an entry is malformed.
Result parse(const std::string& folder, engine::system::BaseDir base = engine::system::BaseDir::Documents);

// The same over text already read; fullPath only names the file in errors.
Result parseText(const std::string& text, const std::string& folder, const std::string& fullPath);

// A text holding a number (as the puzzle files write numbers sometimes).
std::optional<double> toNumber(const engine::Value& v);

}  // namespace ParserDataJson
}  // namespace app::model

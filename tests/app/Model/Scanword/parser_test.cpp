/*
 * Checks how a puzzle's JSON list of positional arrays becomes named descriptors, and when a whole
 * puzzle is refused. The text tests hand one JSON string to parseEntries and look at the
 * descriptors and the type that come back. The fixture tests put data.json, and sometimes
 * pictures, into a puzzle folder and call ParserDataJson::parse on it, which brings in the base
 * directory, the size and nesting bounds and the pixel bound. Refusal shows as an engine::Error,
 * and several folder tests also compare its message, which must hold the resolved path of
 * data.json.
 */
#include "ScanwordFixture.h"

#include <fstream>


#include "Model/Scanword/DataFormatFantom.h"
#include "Model/Scanword/DataFormatScanword.h"
#include "engine/core/Error.h"
#include "engine/system/Files.h"

using namespace app::model;
using engine::Value;

namespace {

// The picture prefix is fixed here, which is why the table below expects "кот.jpg" to come back as
// "issue/p1/кот.jpg".
ParserDataJson::Result parseEntries(const std::string& json) {
    return ParserDataJson::parseText(json, "issue/p1/", "/docs/issue/p1/data.json");
}

}  // namespace

TEST(DataFormat, NamesArePositions) {
    // An entry carries no names, only positions, so both lists must agree on the first eleven: a
    // name inserted in one alone would shift the fields after it.
    EXPECT_EQ(DataFormatScanword::fields.size(), 11u);
    for (size_t i = 0; i < DataFormatScanword::fields.size(); ++i)
        EXPECT_EQ(DataFormatScanword::fields[i], DataFormatFantom::fields[i]);
    // Counted from zero: an entry that fills both of these has 13 elements.
    EXPECT_EQ(DataFormatFantom::fields[11], "answerUpper");
    EXPECT_EQ(DataFormatFantom::fields[12], "answerLower");
}

// One entry in, one field out: the parser's conversions.
TEST(ParserDataJson, ConversionsTable) {
    struct Case {
        const char* entry;
        const char* field;
        Value expected;  // null: the key is absent
    };
    // Coordinates and offsets gain 1: position 7 holding 5 gives offsetX 6, and the text "3" at
    // position 2 gives x 4. A null or missing offset leaves its key out and does not become 1. An
    // arrowType that holds no number drops the key without failing the entry. Only lower-case
    // .jpg, .jpeg and .bmp names get the folder prefix; one with a path separator stays as written
    // and sets pictureRefused.
    const Case cases[] = {
        {R"([1,"Q",0,0,1,1,"А",0,0,"h",1])", "x", 1},
        {R"([1,"Q",0,0,1,1,"А",0,0,"h",1])", "y", 1},
        {R"([1,"Q",0,0,1,1,"А",0,0,"h",1])", "offsetX", 1},
        {R"([1,"Q",4,2,1,1,"А",5,2,"h",1])", "offsetX", 6},
        {R"([1,"Q","3",0,1,1,"А",0,0,"h",1])", "x", 4},
        {R"([null,"",2,3,null,null,null,null,null])", "offsetX", Value()},
        {R"([null,"",2,3])", "offsetY", Value()},
        {R"([1,"Q",0,0,1,1,"А",0,0,"h","7"])", "arrowType", 7},
        {R"([1,"Q",0,0,1,1,"А",0,0,"h"," 12 "])", "arrowType", 12},
        {R"([1,"Q",0,0,1,1,"А",0,0,"h","стрелка"])", "arrowType", Value()},
        {R"([1,"Q",0,0,1,1,"А",0,0,"h",true])", "arrowType", Value()},
        {R"([1,"Q",0,0,1,1,"А",0,0,"h",3])", "arrowType", 3},
        {R"([1,"кот.jpg",0,0,1,1,"А",0,0,"h",1])", "question", "issue/p1/кот.jpg"},
        {R"([1,"a.jpeg",0,0,1,1,"А",0,0,"h",1])", "question", "issue/p1/a.jpeg"},
        {R"([1,"a.bmp",0,0,1,1,"А",0,0,"h",1])", "question", "issue/p1/a.bmp"},
        {R"([1,"a.png",0,0,1,1,"А",0,0,"h",1])", "question", "a.png"},
        {R"([1,"A.JPG",0,0,1,1,"А",0,0,"h",1])", "question", "A.JPG"},
        {R"([1,"jpg",0,0,1,1,"А",0,0,"h",1])", "question", "jpg"},
        {R"([1,"../x.jpg",0,0,1,1,"А",0,0,"h",1])", "question", "../x.jpg"},
        {R"([1,"../x.jpg",0,0,1,1,"А",0,0,"h",1])", "pictureRefused", true},
        {R"([1,"sub/x.jpg",0,0,1,1,"А",0,0,"h",1])", "pictureRefused", true},
        {R"([1,"x\\y.bmp",0,0,1,1,"А",0,0,"h",1])", "pictureRefused", true},
        {R"([1,"x.jpg",0,0,1,1,"А",0,0,"h",1])", "pictureRefused", Value()},
        {R"([1,"Q",0,0,1,1,"А",0,0,"h",1,"Б","В"])", "answerUpper", "Б"},
        {R"([1,"Q",0,0,1,1,"А",0,0,"v",1,null,null])", "answerUpper", Value()},
        {R"([1,"Q",0,0,1,1,"А",0,0,"v",1])", "direction", "v"},
        {R"([null,"",0,0])", "num", Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.field);
        // The row holds a single entry, so brackets are added to make it the top-level list.
        auto r = parseEntries(std::string("[") + c.entry + "]");
        // Stops the test before index 0 is read from an empty list.
        ASSERT_EQ(r.descriptors.size(), 1u);
        const Value& d = r.descriptors[0];
        if (c.expected.isNull()) {
            EXPECT_FALSE(d.has(c.field)) << d.dump();
        } else {
            EXPECT_EQ(d.get(c.field), c.expected) << d.dump();
        }
    }
}

// Position 12, counted from zero, decides for the whole puzzle: one entry with "В" there makes it
// fantom, while an explicit null there counts the same as an entry of four elements.
TEST(ParserDataJson, TypeIsFantomOnlyWhenSomePosition12IsSet) {
    EXPECT_EQ(parseEntries(R"([[1,"Q",0,0,1,1,"А",0,0,"h",1,null,null],[null,"",1,0]])").type, "scanword");
    EXPECT_EQ(parseEntries(R"([[1,"Q",0,0,1,1,"А",0,0,"h",1,null],[1,"Q",0,1,1,1,"А",1,1,"h",1,"Б","В"]])").type,
              "fantom");
    // An empty list is valid input: no descriptors and the plain type, not an error.
    auto empty = parseEntries("[]");
    EXPECT_TRUE(empty.descriptors.empty());
    EXPECT_EQ(empty.type, "scanword");
}

// A clue's text is bounded in characters (not bytes): a longer one is cut
// and ends in "…", so no later layout of it can take long.
TEST(ParserDataJson, LongClueTextsAreCut) {
    const size_t limit = ParserDataJson::kMaxClueChars;
    // Repeats a whole string, because a Cyrillic letter takes two bytes in UTF-8 and std::string's
    // fill constructor repeats one byte.
    auto repeat = [](const std::string& unit, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += unit;
        return out;
    };
    struct Case {
        const char* name;
        std::string clue;
        std::string expected;
    };
    // The mark counts towards the limit: limit + 1 letters come back as limit - 1 letters plus
    // "…", while exactly limit letters are left alone. In "words" the unit is three characters
    // with its space, so (limit - 1) / 3 units are kept and the mark follows a space.
    const Case cases[] = {
        {"at the limit", repeat("ж", limit), repeat("ж", limit)},
        {"one past", repeat("ж", limit + 1), repeat("ж", limit - 1) + "…"},
        {"words", repeat("да ", 100000), repeat("да ", (limit - 1) / 3) + "…"},
        {"ascii without a space", std::string(900000, 'a'), std::string(limit - 1, 'a') + "…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string json = "[[1," + Value(c.clue).dump() + R"(,0,0,1,1,"А",0,0,"h",1]])";
        auto r = parseEntries(json);
        ASSERT_EQ(r.descriptors.size(), 1u);
        EXPECT_EQ(r.descriptors[0].get("question").asText(), c.expected);
    }
}

// One bad entry fails the whole list instead of being skipped, unlike an unreadable arrowType,
// which only loses its key.
TEST(ParserDataJson, MalformedEntriesStopTheParse) {
    const char* bad[] = {
        R"([[null,null,0,0]])",                  // position 2 must be a string in every entry
        R"([[null,5,0,0]])",
        R"([[1,"Q","a",0,1,1,"А",0,0,"h",1]])",  // a text that holds no number gets no 1 added
        R"([[1,"Q",0,0,1,1,"А",[1],0,"h",1]])",
        R"([{"x":1}])",                          // an entry that is no array
        R"({"a":1})",                            // a top level that is no array
    };
    for (const char* json : bad) EXPECT_THROW(parseEntries(json), engine::Error) << json;
}

TEST_F(ScanwordTest, ParseReadsTheFolderOfTheBaseDirectory) {
    auto r = ParserDataJson::parse(folder("cross"));
    EXPECT_EQ(r.type, "scanword");
    ASSERT_EQ(r.descriptors.size(), 15u);
    // The picture path holds the puzzle folder but no base directory, so the second parse below
    // can expect the same text.
    EXPECT_EQ(r.descriptors[14].get("question"), Value("puzzles/cross/hedgehog.jpg"));
    EXPECT_EQ(r.descriptors[5].get("arrowType"), Value(7));
    EXPECT_EQ(ParserDataJson::parse(folder("fantom")).type, "fantom");

    // The same folder under another base directory: read from there, same picture path.
    const std::string cache = engine::system::pathForFile("puzzles/cross/", engine::system::BaseDir::Caches);
    // The copy needs an existing target directory; copy_file does not make one.
    fs::create_directories(cache);
    fs::copy_file(documents() / "puzzles/cross/data.json", cache + "data.json");
    // With the Documents copy gone, the next parse can succeed only by reading from Caches.
    fs::remove(documents() / "puzzles/cross/data.json");
    auto again = ParserDataJson::parse(folder("cross"), engine::system::BaseDir::Caches);
    EXPECT_EQ(again.descriptors[14].get("question"), Value("puzzles/cross/hedgehog.jpg"));

    const std::string missing = engine::system::pathForFile("puzzles/none/data.json", engine::system::BaseDir::Documents);
    try {
        ParserDataJson::parse(folder("none"));
        FAIL() << "no error";
    } catch (const engine::Error& e) {
        EXPECT_EQ(std::string(e.what()), "can't decoded file by path " + missing);
    }
    EXPECT_THROW(ParserDataJson::parse(folder("malformed/not-json")), engine::Error);
}

// A hostile "data.json": nested past the JSON bound, or a valid array padded
// past the size bound. Both are the undecodable-file error, nothing worse.
TEST_F(ScanwordTest, HostileDataJsonIsTheUndecodableFileError) {
    const std::string entry = R"(["", 1, 1, null, null, null, null, null, null, null, null],)";
    std::string padded = "[";
    while (padded.size() <= ParserDataJson::kMaxDataJsonBytes) padded += entry;
    // The last entry drops its trailing comma, which JSON does not allow before the closing
    // bracket.
    padded += entry.substr(0, entry.size() - 1) + "]";
    // The brackets balance, so the first text is well-formed JSON and only its depth is unusual.
    const std::string cases[] = {std::string(40000, '[') + std::string(40000, ']'), padded};
    for (const auto& text : cases) {
        fs::create_directories(documents() / "puzzles/hostile");
        // The stream is a temporary, closed at the end of the statement, so the parse below sees
        // the full text.
        std::ofstream(documents() / "puzzles/hostile/data.json", std::ios::binary | std::ios::trunc) << text;
        const std::string path =
            engine::system::pathForFile("puzzles/hostile/data.json", engine::system::BaseDir::Documents);
        try {
            ParserDataJson::parse(folder("hostile"));
            FAIL() << "no error for " << text.size() << " bytes";
        } catch (const engine::Error& e) {
            EXPECT_EQ(std::string(e.what()), "can't decoded file by path " + path);
        }
    }
}

namespace {

// The first bytes of a PNG: enough for its header to claim a size, whatever
// pixels (none) follow.
std::string pngHeader(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // Appends the highest byte first, as PNG stores its integers: 4096 becomes 00 00 10 00.
    auto be32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
    };
    // The length of the chunk's data: 4 bytes of width, 4 of height and the 5 below.
    be32(13);
    s += "IHDR";
    be32(w);
    be32(h);
    // The length is given because the literal holds zero bytes; without it the string would end
    // after two.
    s += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0);  // the checksum, which a header read does not check
    return s;
}

}  // namespace

// Pictures are decoded whole: a puzzle whose distinct pictures claim more
// pixels together than the bound is refused as undecodable, from their
// headers alone.
TEST_F(ScanwordTest, PicturesBeyondThePuzzlesPixelBoundRefuseIt) {
    const int64_t big = 4096LL * 4096;
    // Ties the table to the constant: three such pictures are 50,331,648 pixels and four are
    // 67,108,864. If the bound moves out of that span, the test stops here and not at a puzzling
    // row below.
    ASSERT_GT(4 * big, ParserDataJson::kMaxPuzzlePicturePixels);
    ASSERT_LE(3 * big, ParserDataJson::kMaxPuzzlePicturePixels);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> pictures;  // clue picture name, file bytes
        bool refused;
    };
    // Without distinct each pair is named "p0.jpg", so n clues share one file.
    auto many = [](int n, const std::string& bytes, bool distinct) {
        std::vector<std::pair<std::string, std::string>> out;
        for (int i = 0; i < n; ++i) out.push_back({"p" + std::to_string(distinct ? i : 0) + ".jpg", bytes});
        return out;
    };
    // The count goes by picture, not by clue: 25 clues on one file cost 16,777,216 pixels, and 25
    // small files cost 2,250,000. Two of 8192 by 8192 would pass the bound if they were counted.
    // The files hold PNG headers under .jpg names, since a .png name is not taken as a picture.
    const Case cases[] = {
        {"three at the largest size", many(3, pngHeader(4096, 4096), true), false},
        {"four at the largest size", many(4, pngHeader(4096, 4096), true), true},
        {"one picture in many clues", many(25, pngHeader(4096, 4096), false), false},
        {"many small", many(25, pngHeader(300, 300), true), false},
        // Never decoded, so never counted: it shows as an empty box.
        {"one past its own bound", many(2, pngHeader(8192, 8192), true), false},
        {"not pictures", many(25, "not a picture", true), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = documents() / "puzzles/pictures";
        // Clears the pictures of the row before, so each case starts from its own files.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string json = "[";
        int x = 0;
        for (const auto& [name, bytes] : c.pictures) {
            std::ofstream(dir / name, std::ios::binary) << bytes;
            // The running x moves each clue and its answer one column on; the first entry becomes
            // [1,"p0.jpg",0,0,1,1,"А",0,1,"v",1].
            json += (x ? "," : "") + std::string("[1,\"") + name + "\"," + std::to_string(x) + ",0,1,1,\"А\"," +
                    std::to_string(x) + ",1,\"v\",1]";
            ++x;
        }
        std::ofstream(dir / "data.json") << json + "]";
        const std::string path = engine::system::pathForFile("puzzles/pictures/data.json", engine::system::BaseDir::Documents);
        if (c.refused) {
            try {
                ParserDataJson::parse(folder("pictures"));
                FAIL() << "no error";
            } catch (const engine::Error& e) {
                EXPECT_EQ(std::string(e.what()), "can't decoded file by path " + path);
            }
        } else {
            // An accepted puzzle keeps all its clues, even those whose file is no readable
            // picture.
            EXPECT_EQ(ParserDataJson::parse(folder("pictures")).descriptors.size(), c.pictures.size());
        }
    }
}

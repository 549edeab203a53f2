// Every sheet descriptor of the app against the built resources: the image is
// there at the size the descriptor gives, and every frame lies inside it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "Assets/Atlas/All.h"
#include "E2e.h"
#include "engine/testing/Harness.h"

namespace fs = std::filesystem;

// The accessor name in a header, the descriptor's name() and the stem of its PNG must be the same
// string, since three sets of names are built here and compared whole. A set hides repeats, so a
// descriptor listed twice is caught at the insert.
TEST(EverySheet, ListedSheetsAreEveryDescriptorAndEveryBuiltImage) {
    std::set<std::string> listed;
    for (const auto* d : Assets::Atlas::allSheets()) EXPECT_TRUE(listed.insert(d->name()).second) << d->name() << " twice";

    // Descriptors the sources declare, one accessor each.
    const std::regex decl(R"re(const\s+SheetDescriptor&\s+(\w+)\s*\(\s*\)\s*;)re");
    std::set<std::string> declared;
    for (const auto& e : fs::directory_iterator(e2e::sourceDir() / "app/Assets/Atlas")) {
        if (e.path().extension() != ".h") continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        // The iterator keeps pointers into the searched text, so it runs over the named string s
        // and not over the temporary that str() returns. Group 1 is the accessor's name.
        for (std::sregex_iterator it(s.begin(), s.end(), decl), end; it != end; ++it) declared.insert((*it)[1]);
    }
    EXPECT_EQ(declared, listed) << "allSheets() and the descriptor headers disagree";

    std::set<std::string> images;
    for (const auto& e : fs::directory_iterator(e2e::resourceDir() / "Assets/Atlas"))
        if (e.path().extension() == ".png") images.insert(e.path().stem().string());
    EXPECT_EQ(images, listed) << "a built sheet image without a descriptor, or the reverse";
}

TEST(EverySheet, ImageHasTheDescribedSizeAndEveryFrameLiesInside) {
    engine::testing::Harness h;
    // With an empty list the loop below would run no check and the test would pass.
    ASSERT_FALSE(Assets::Atlas::allSheets().empty());
    for (const auto* desc : Assets::Atlas::allSheets()) {
        SCOPED_TRACE(desc->name());
        const auto& sheet = desc->getSheet();
        const auto& names = desc->frameNames();
        ASSERT_FALSE(sheet.frames.empty()) << "no layout read";
        // names[i] and frames[i] are read as the same frame, so differing counts have to end the
        // test before the loop indexes both.
        ASSERT_EQ(sheet.frames.size(), names.size());

        const fs::path image = e2e::resourceDir() / desc->imageFile();
        int w = 0, hgt = 0, n = 0;
        ASSERT_TRUE(stbi_info(image.c_str(), &w, &hgt, &n)) << image << " missing or not an image";
        EXPECT_EQ(w, sheet.sheetContentWidth);
        EXPECT_EQ(hgt, sheet.sheetContentHeight);

        std::set<std::string> seen;
        for (size_t i = 0; i < names.size(); ++i) {
            const auto& f = sheet.frames[i];
            const std::string& name = names[i];
            SCOPED_TRACE(name);
            EXPECT_TRUE(seen.insert(name).second) << "frame name twice";
            // Frame indices start at 1: the first name, at i = 0, must give 1.
            EXPECT_EQ(desc->getFrameIndex(name), static_cast<int>(i + 1));
            EXPECT_GT(f.width, 0);
            EXPECT_GT(f.height, 0);
            EXPECT_GE(f.x, 0);
            EXPECT_GE(f.y, 0);
            // The right and bottom edges may touch the image border: x = 96 with width 32 passes
            // in an image 128 wide, x = 97 does not.
            EXPECT_LE(f.x + f.width, w);
            EXPECT_LE(f.y + f.height, hgt);
            if (f.trimmed) {
                // The trimmed pixels sit inside the frame's untrimmed box.
                EXPECT_GE(f.sourceX, 0);
                EXPECT_GE(f.sourceY, 0);
                EXPECT_LE(f.sourceX + f.width, f.sourceWidth);
                EXPECT_LE(f.sourceY + f.height, f.sourceHeight);
            }
        }
    }
}

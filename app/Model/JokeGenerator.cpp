/*
 * Loads the joke texts into a runtime service and picks one by a random index. An unreadable,
 * unparsable or non-array file leaves the list empty, which getJoke answers with kNoJokes.
 */
#include "Model/JokeGenerator.h"

#include <iostream>

#include "engine/core/Runtime.h"
#include "engine/core/Value.h"
#include "engine/data/Random.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

namespace JokeGenerator {
namespace {

struct List {
    List() {
        std::string path = engine::system::pathForFile(kJokesFile, engine::system::BaseDir::Resource);
        auto text = engine::system::readFile(path);
        auto parsed = text ? engine::Value::parse(*text) : std::nullopt;
        if (!parsed || !parsed->isArray()) {
            std::cerr << "JokeGenerator: no jokes in " << path << "\n";
            return;
        }
        // Entries that aren't text are skipped, so positions in items can differ from those in the
        // file.
        for (const auto& v : parsed->asArray())
            if (v.isText()) items.push_back(v.asText());
    }
    std::vector<std::string> items;
};

}  // namespace

const std::vector<std::string>& jokes() { return engine::runtime().service<List>().items; }

std::string getJoke() {
    const auto& list = jokes();
    if (list.empty()) return kNoJokes;
    auto& random = engine::data::defaultRandom();
    // This reseeds a generator shared with other code, whose next draws then follow from this
    // second too.
    random.seed(static_cast<uint64_t>(engine::runtime().epochSeconds()));
    // The draw is one-based, so with 10 jokes a 10 becomes index 9.
    return list[static_cast<size_t>(random.random(static_cast<int64_t>(list.size())) - 1)];
}

}  // namespace JokeGenerator

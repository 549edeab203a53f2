#pragma once
// The jokes the play screen shows now and then: "Model/Jokes.json" among the
// resources, a JSON array of texts, read once per run.
#include <string>
#include <vector>

namespace JokeGenerator {

inline constexpr const char* kJokesFile = "Model/Jokes.json";
inline constexpr const char* kNoJokes = "Шутки кончились :(";

// Seeds the shared random generator with the epoch second and draws one joke,
// so two calls within a second answer the same joke; kNoJokes when there are none.
std::string getJoke();
const std::vector<std::string>& jokes();

}  // namespace JokeGenerator

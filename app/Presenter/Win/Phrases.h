#pragma once
// The congratulations the mark-and-comment screen opens with.
#include <string>
#include <vector>

namespace Phrases {

const std::vector<std::string>& all();
// One phrase, drawn after seeding the shared generator with the current second,
// so calls within one second answer the same phrase.
std::string getPhrase();

}  // namespace Phrases

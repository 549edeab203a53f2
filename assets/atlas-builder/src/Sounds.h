#pragma once
// Synthesised interface sounds, 16-bit mono PCM.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace atlas {

constexpr int kSampleRate = 44100;

// The samples of a named sound ("tap", "backspace", "action-button", "answer",
// "hint", "royal-fanfare"); empty for an unknown name.
std::vector<int16_t> synthesize(const std::string& name);
void writeWav(const std::filesystem::path& path, const std::vector<int16_t>& pcm, int sampleRate);

}  // namespace atlas

// The WAV reader. A short RIFF walk, bounds checked against the file, refuses what
// we do not play and finds where a stream's samples start; SDL's WAV loader
// decodes whole sounds and an SDL audio stream turns samples into 16-bit PCM.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/audio/Audio.h"

namespace engine::audio {
namespace {

// Whole sounds are held in memory; longer music is played as a stream.
constexpr int64_t kMaxSoundFileBytes = int64_t(64) << 20;

std::string& errorText() {
    static std::string e;
    return e;
}

uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Samples as SDL names their format; 24-bit samples have no SDL format and
// are widened to 32 bits first (SDL's own WAV loader does the same).
SDL_AudioFormat sdlFormat(const Sound& s) {
    if (s.isFloat) return AUDIO_F32LSB;
    switch (s.bitsPerSample) {
        case 8: return AUDIO_U8;
        case 16: return AUDIO_S16LSB;
        default: return AUDIO_S32LSB;
    }
}

// Converts whole frames of the file's format to interleaved signed 16-bit
// samples through an SDL audio stream at the same rate and channel count.
bool toS16(const unsigned char* data, size_t bytes, SDL_AudioFormat format, int channels, int rate,
           std::vector<int16_t>& out) {
    if (bytes == 0) return true;
    SDL_AudioStream* st = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                                             static_cast<Uint8>(channels), rate);
    if (!st) return false;
    bool ok = SDL_AudioStreamPut(st, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(st) == 0;
    if (ok) {
        const int avail = SDL_AudioStreamAvailable(st);
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(avail) / sizeof(int16_t));
        const int got = avail > 0 ? SDL_AudioStreamGet(st, out.data() + at, avail) : 0;
        ok = got >= 0;
        out.resize(at + static_cast<size_t>(std::max(got, 0)) / sizeof(int16_t));
    }
    SDL_FreeAudioStream(st);
    return ok;
}

// Raw frames as read from a stream's file, cut to whole frames.
bool convert(const unsigned char* data, size_t bytes, const Sound& s, std::vector<int16_t>& out) {
    const size_t frame = static_cast<size_t>(s.channels * (s.bitsPerSample / 8));
    bytes -= bytes % frame;
    if (s.bitsPerSample != 24) return toS16(data, bytes, sdlFormat(s), s.channels, s.sampleRate, out);
    std::vector<unsigned char> wide(bytes / 3 * 4);
    for (size_t i = 0, j = 0; i + 3 <= bytes; i += 3, j += 4) {
        wide[j] = 0;
        std::memcpy(&wide[j + 1], data + i, 3);
    }
    return toS16(wide.data(), wide.size(), AUDIO_S32LSB, s.channels, s.sampleRate, out);
}

// Reads the header; on success s holds the format, frames and data offset.
bool readHeader(std::ifstream& in, const std::string& path, Sound& s) {
    in.seekg(0, std::ios::end);
    const int64_t fileSize = in.tellg();
    in.seekg(0);
    unsigned char riff[12];
    if (fileSize < 12 || !in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        errorText() = path + ": not a WAV file";
        return false;
    }
    bool haveFmt = false;
    int64_t pos = 12;
    int format = 0, blockAlign = 0;
    while (pos + 8 <= fileSize) {
        unsigned char hdr[8];
        in.seekg(pos);
        if (!in.read(reinterpret_cast<char*>(hdr), 8)) break;
        const int64_t size = le32(hdr + 4);
        const int64_t body = pos + 8;
        if (std::memcmp(hdr, "fmt ", 4) == 0) {
            unsigned char f[40] = {};
            const int64_t n = std::min<int64_t>(size, sizeof f);
            if (n < 16 || !in.read(reinterpret_cast<char*>(f), n)) break;
            format = le16(f);
            s.channels = le16(f + 2);
            s.sampleRate = static_cast<int>(le32(f + 4));
            blockAlign = le16(f + 12);
            s.bitsPerSample = le16(f + 14);
            if (format == 0xFFFE && n >= 26) format = le16(f + 24);  // extensible: the sub-format
            haveFmt = true;
        } else if (std::memcmp(hdr, "data", 4) == 0) {
            if (!haveFmt) break;
            s.isFloat = format == 3;
            const bool pcmOk = format == 1 && (s.bitsPerSample == 8 || s.bitsPerSample == 16 ||
                                               s.bitsPerSample == 24 || s.bitsPerSample == 32);
            const bool floatOk = s.isFloat && s.bitsPerSample == 32;
            if ((!pcmOk && !floatOk) || s.channels < 1 || s.channels > 2 || s.sampleRate < 1000 ||
                s.sampleRate > 384000 || blockAlign != s.channels * s.bitsPerSample / 8) {
                errorText() = path + ": unsupported WAV format";
                return false;
            }
            // A data chunk that claims more than the file holds is cut to the file.
            const int64_t avail = std::min(size, fileSize - body);
            s.dataOffset = body;
            s.frames = avail / blockAlign;
            return true;
        }
        pos = body + size + (size & 1);
    }
    errorText() = path + ": WAV file without format or data";
    return false;
}

// A whole sound is decoded by SDL's WAV loader from the file's bytes in memory;
// the header walk above has already refused formats and layouts we do not play.
bool decodeWhole(std::ifstream& in, const std::string& path, Sound& s) {
    in.clear();
    in.seekg(0, std::ios::end);
    const int64_t fileSize = in.tellg();
    if (fileSize > kMaxSoundFileBytes) {
        errorText() = path + ": sound file too large (more than " + std::to_string(kMaxSoundFileBytes >> 20) +
                      " MiB; play it as a stream)";
        return false;
    }
    std::vector<unsigned char> file(static_cast<size_t>(fileSize));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()))) {
        errorText() = path + ": truncated";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    SDL_AudioSpec loaded{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &loaded, &buf, &len)) {
        errorText() = path + ": broken WAV file (" + SDL_GetError() + ")";
        return false;
    }
    s.pcm.reserve(static_cast<size_t>(s.frames) * static_cast<size_t>(s.channels));
    const bool ok = loaded.channels == s.channels &&
                    toS16(buf, len, loaded.format, loaded.channels, loaded.freq, s.pcm);
    SDL_FreeWAV(buf);
    if (!ok) {
        errorText() = path + ": broken WAV file (" + SDL_GetError() + ")";
        return false;
    }
    s.frames = static_cast<int64_t>(s.pcm.size()) / s.channels;
    return true;
}

SoundHandle load(const std::string& path, bool stream) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errorText() = path + ": cannot open";
        return nullptr;
    }
    auto s = std::make_shared<Sound>();
    s->path = path;
    s->isStream = stream;
    if (!readHeader(in, path, *s)) return nullptr;
    if (!stream && !decodeWhole(in, path, *s)) return nullptr;
    return s;
}

}  // namespace

const std::string& lastError() { return errorText(); }

SoundHandle loadSound(const std::string& path) { return load(path, false); }
SoundHandle loadStream(const std::string& path) { return load(path, true); }

std::vector<int16_t> Sound::read(int64_t first, int64_t count) const {
    std::vector<int16_t> out;
    if (first < 0 || first >= frames || count <= 0) return out;
    count = std::min(count, frames - first);
    if (!isStream) {
        auto b = pcm.begin() + first * channels;
        out.assign(b, b + count * channels);
        return out;
    }
    const int64_t bytesPerFrame = channels * (bitsPerSample / 8);
    std::ifstream in(path, std::ios::binary);
    if (!in) return out;
    std::vector<unsigned char> raw(static_cast<size_t>(count * bytesPerFrame));
    in.seekg(dataOffset + first * bytesPerFrame);
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    raw.resize(static_cast<size_t>(in.gcount()));
    convert(raw.data(), raw.size(), *this, out);
    return out;
}

}  // namespace engine::audio

// The WAV reader: RIFF chunks walked by hand, bounds checked against the file,
// so a truncated or corrupt file gives an error instead of garbage or a crash.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/audio/Audio.h"

namespace engine::audio {
namespace {

std::string& errorText() {
    static std::string e;
    return e;
}

uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

int16_t convertSample(const unsigned char* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        std::memcpy(&f, p, 4);
        if (!(f == f)) f = 0;  // NaN
        f = f > 1 ? 1 : (f < -1 ? -1 : f);
        return static_cast<int16_t>(f * 32767.0f);
    }
    switch (bits) {
        case 8: return static_cast<int16_t>((int(p[0]) - 128) << 8);
        case 16: return static_cast<int16_t>(le16(p));
        case 24: return static_cast<int16_t>(le16(p + 1));
        default: return static_cast<int16_t>(le16(p + 2));
    }
}

void convert(const unsigned char* data, size_t bytes, const Sound& s, std::vector<int16_t>& out) {
    const size_t step = static_cast<size_t>(s.bitsPerSample / 8);
    for (size_t i = 0; i + step <= bytes; i += step) out.push_back(convertSample(data + i, s.bitsPerSample, s.isFloat));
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
    if (!stream) {
        const size_t bytes = static_cast<size_t>(s->frames) * s->channels * (s->bitsPerSample / 8);
        std::vector<unsigned char> raw(bytes);
        in.seekg(s->dataOffset);
        if (bytes && !in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(bytes))) {
            errorText() = path + ": truncated";
            return nullptr;
        }
        s->pcm.reserve(static_cast<size_t>(s->frames) * s->channels);
        convert(raw.data(), raw.size(), *s, s->pcm);
    }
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

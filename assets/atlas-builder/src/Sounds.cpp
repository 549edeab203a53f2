/*
 * Builds short interface sounds from sine waves and filtered noise and stores them as WAV files.
 * synthesize picks a recipe by name, whose tone and click calls add their samples to one buffer of
 * doubles, growing it as needed, so layers may overlap. finish comes last because it scales the
 * whole mix to 16 bits. The noise seed is fixed, so a name gives the same samples on each call.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace atlas {

namespace {

using Buffer = std::vector<double>;

// Fractions are dropped: 25 ms is 1102.5 samples and gives 1102.
size_t samples(double ms) { return static_cast<size_t>(ms * kSampleRate / 1000.0); }

// A tone with harmonics and an attack/exponential-decay envelope, mixed into buf at startMs.
void tone(Buffer& buf, double startMs, double ms, double freq, double gain, const std::vector<double>& harmonics,
          double attackMs = 4, double decay = 6, double endFreq = 0) {
    size_t s0 = samples(startMs), n = samples(ms);
    if (buf.size() < s0 + n) buf.resize(s0 + n, 0);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kSampleRate, u = static_cast<double>(i) / n;
        double f = endFreq > 0 ? freq + (endFreq - freq) * u : freq;
        // Summing the phase step by step keeps the wave continuous while the pitch glides towards
        // endFreq.
        phase += 2 * M_PI * f / kSampleRate;
        // The attack is timed in milliseconds, but the decay runs over the tone's own length:
        // decay 6 ends near exp(-6), about 0.002, for a short or a long tone.
        double env = std::min(1.0, t * 1000 / attackMs) * std::exp(-decay * u);
        // Acts on the last 5% only, where (1 - u) * 20 drops below 1.
        env *= std::min(1.0, (1 - u) * 20);  // no click at the end
        double v = 0;
        for (size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(phase * (h + 1));
        buf[s0 + i] += gain * env * v;
    }
}

// A soft noise burst (the body of a click).
void click(Buffer& buf, double startMs, double ms, double gain) {
    size_t s0 = samples(startMs), n = samples(ms);
    if (buf.size() < s0 + n) buf.resize(s0 + n, 0);
    uint32_t seed = 12345;
    double lp = 0;
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits of the seed become a value from -1 up to, but not including, 1.
        double white = (static_cast<double>(seed >> 8) / (1u << 24)) * 2 - 1;
        // A one-pole low-pass: each sample moves 35% of the way to the noise, which takes off the
        // harsh top.
        lp += 0.35 * (white - lp);
        double u = static_cast<double>(i) / n;
        buf[s0 + i] += gain * lp * std::exp(-8 * u);
    }
}

std::vector<int16_t> finish(const Buffer& buf, double peak = 0.8) {
    // The tiny floor avoids a division by zero for a silent buffer.
    double m = 1e-9;
    for (double v : buf) m = std::max(m, std::fabs(v));
    std::vector<int16_t> out(buf.size());
    // The loudest sample lands on peak, so 0.6 gives about 19660. Gains in a recipe therefore only
    // set the balance between its layers; peak must not exceed 1.
    for (size_t i = 0; i < buf.size(); ++i) out[i] = static_cast<int16_t>(std::lround(buf[i] / m * peak * 32767));
    return out;
}

const std::vector<double> kBell{1, 0.35, 0.12, 0.05};
const std::vector<double> kBrass{1, 0.7, 0.5, 0.35, 0.22, 0.12};

}  // namespace

std::vector<int16_t> synthesize(const std::string& name) {
    Buffer b;
    if (name == "tap") {
        click(b, 0, 25, 0.6);
        tone(b, 0, 45, 1400, 0.5, {1, 0.2}, 1, 9);
        return finish(b, 0.6);
    }
    if (name == "backspace") {
        click(b, 0, 20, 0.4);
        tone(b, 0, 70, 900, 0.6, {1, 0.25}, 1, 5, 480);
        return finish(b, 0.6);
    }
    if (name == "action-button") {
        tone(b, 0, 80, 660, 0.6, {1, 0.3, 0.1}, 2, 6);
        tone(b, 10, 70, 990, 0.35, {1, 0.2}, 2, 7);
        return finish(b, 0.65);
    }
    if (name == "answer") {
        tone(b, 0, 260, 1046.5, 0.6, kBell, 3, 5);
        tone(b, 110, 420, 1318.5, 0.6, kBell, 3, 4.5);
        return finish(b, 0.75);
    }
    if (name == "hint") {
        const double notes[] = {784, 988, 1175, 1568};
        // Starts are 70 ms apart and lengths fall from 360 to 270 ms, so the notes ring into each
        // other.
        for (int i = 0; i < 4; ++i) tone(b, i * 70, 360 - i * 30, notes[i], 0.45, kBell, 2, 4);
        tone(b, 280, 500, 2093, 0.2, {1, 0.1}, 5, 5);
        return finish(b, 0.75);
    }
    if (name == "royal-fanfare") {
        // G4 G4 G4 C5 ... E5 G5, then a held C-major chord.
        struct N {
            double at, ms, f;
        };
        const N notes[] = {{0, 140, 392}, {160, 140, 392}, {320, 140, 392}, {480, 420, 523.25},
                           {920, 200, 659.25}, {1130, 200, 783.99}};
        // The extra 60 ms lets each note run into the next: the first ends at 200 ms, the second
        // starts at 160.
        for (const N& n : notes) tone(b, n.at, n.ms + 60, n.f, 0.5, kBrass, 18, 2.2);
        for (double f : {523.25, 659.25, 783.99, 1046.5}) tone(b, 1360, 1300, f, 0.32, kBrass, 25, 2.6);
        return finish(b, 0.85);
    }
    return {};
}

void writeWav(const std::filesystem::path& path, const std::vector<int16_t>& pcm, int sampleRate) {
    auto tmp = path;
    tmp += ".tmp";
    {
        // The inner block closes the stream before the rename.
        std::ofstream o(tmp, std::ios::binary);
        auto u32 = [&](uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
        uint32_t data = static_cast<uint32_t>(pcm.size() * 2);
        o.write("RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes: 44 bytes of header minus 8, plus the
        // samples.
        u32(36 + data);
        o.write("WAVEfmt ", 8);
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(static_cast<uint32_t>(sampleRate));
        u32(static_cast<uint32_t>(sampleRate * 2));
        u16(2);
        u16(16);
        o.write("data", 4);
        u32(data);
        o.write(reinterpret_cast<const char*>(pcm.data()), data);
        if (!o) throw std::runtime_error("cannot write " + path.string());
    }
    std::filesystem::rename(tmp, path);
}

}  // namespace atlas

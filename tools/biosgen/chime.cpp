#include "tools/biosgen/chime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace biosgen {

namespace {

// One sine component of a bell: its frequency as a multiple of the note's, its loudness, and how
// fast it dies away (seconds to fall to 1/e). The upper, slightly inharmonic components give the
// metallic strike and fade first, leaving the pure tone to ring.
struct Partial {
    double ratio, amplitude, decay;
};
constexpr std::array<Partial, 4> BellPartials{{
    {1.0, 1.0, 0.30},
    {2.0, 0.35, 0.16},
    {2.76, 0.22, 0.08},
    {5.40, 0.10, 0.04},
}};

// A rising fifth, A5 then E6, the second a little to the right of the first.
struct Note {
    double start, frequency, loudness, pan; // pan: 0 left, 1 right
};
constexpr std::array<Note, 2> Notes{{
    {0.00, 880.0, 1.0, 0.38},
    {0.12, 1318.5, 0.85, 0.62},
}};

constexpr double Attack = 0.004;                     // seconds: a soft strike, no click
constexpr double TaperStart = 0.55, TaperEnd = 0.75; // seconds: the tail fades to silence
constexpr double Peak = 0.85;                        // of full scale, leaving headroom

double envelope(double t) {
    if (t >= TaperEnd) return 0;
    if (t <= TaperStart) return 1;
    return 0.5 + 0.5 * std::cos(std::numbers::pi * (t - TaperStart) / (TaperEnd - TaperStart));
}

} // namespace

v32asm::Sound synthesiseChime() {
    std::vector<double> left(ChimeSamples), right(ChimeSamples);
    const auto audible = static_cast<size_t>(TaperEnd * ChimeSampleRate);
    for (size_t i = 0; i < audible; ++i) {
        const double t = static_cast<double>(i) / ChimeSampleRate;
        for (const Note& note : Notes) {
            const double since = t - note.start;
            if (since < 0) continue;
            double value = 0;
            for (const Partial& p : BellPartials)
                value += p.amplitude * std::exp(-since / p.decay) *
                         std::sin(2 * std::numbers::pi * note.frequency * p.ratio * since);
            value *= note.loudness * std::min(since / Attack, 1.0) * envelope(t);
            // Equal-power panning keeps the loudness the same wherever the note stands.
            left[i] += value * std::cos(note.pan * std::numbers::pi / 2);
            right[i] += value * std::sin(note.pan * std::numbers::pi / 2);
        }
    }
    double loudest = 0;
    for (size_t i = 0; i < audible; ++i)
        loudest = std::max({loudest, std::abs(left[i]), std::abs(right[i])});
    const double scale = Peak * 32767 / loudest;
    v32asm::Sound sound;
    sound.samples.reserve(ChimeSamples);
    for (size_t i = 0; i < left.size(); ++i)
        sound.samples.push_back({static_cast<int16_t>(std::lround(left[i] * scale)),
                                 static_cast<int16_t>(std::lround(right[i] * scale))});
    return sound;
}

} // namespace biosgen

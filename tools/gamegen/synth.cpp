/*
 * Turns note text into frequencies and timed notes, then renders notes through a voice into 16-bit
 * stereo samples. pattern calls noteFrequency for each step. render sums every note into a mono
 * buffer using waveAt and envelope, then pans and clamps each sample. mix adds finished sounds and
 * saturates. Each render call makes a new noise source, so the same inputs give the same samples.
 */
#include "tools/gamegen/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <string>

namespace gamegen {

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

// Repeatable noise, so that the build always makes the same cartridge.
class NoiseSource {
  public:
    double next() {
        // Unsigned overflow wraps the state modulo 2^32. Bits 8 to 23 are scaled to lie in [-1,
        // 1).
        state_ = state_ * 1'103'515'245u + 12'345u;
        return static_cast<double>(state_ >> 8 & 0xFFFF) / 32'768.0 - 1;
    }

  private:
    uint32_t state_ = 22'222;
};

double waveAt(Wave wave, double phase, NoiseSource& noise) {
    // Only the fraction of the phase counts, so each wave repeats once per unit of phase.
    const double cycle = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
    case Wave::Kick: return std::sin(TwoPi * cycle);
    // The triangle is -1 at the start and end of a cycle and +1 halfway through.
    case Wave::Triangle: return 1 - 4 * std::abs(cycle - 0.5);
    case Wave::Square: return cycle < 0.5 ? 0.8 : -0.8;
    case Wave::Saw: return 0.8 * (2 * cycle - 1);
    case Wave::Noise: return noise.next();
    }
    return 0;
}

// Loudness of a note `t` seconds after it started; it is held for `length` seconds.
double envelope(const Voice& voice, double t, double length) {
    // Loudness rises linearly over the attack. It then falls exponentially while held, stays
    // frozen at its end-of-note value, and fades linearly to zero over the release.
    const double rise = std::min(t / voice.attack, 1.0);
    const double held = std::exp(-std::min(t, length) / voice.decay);
    if (t <= length) return rise * held;
    return std::max(0.0, 1 - (t - length) / voice.release) * rise * held;
}

} // namespace

double noteFrequency(std::string_view name) {
    static constexpr std::string_view Letters = "C D EF G A B";
    // An empty name looks up '?', which is not in Letters, so it throws. The position in Letters
    // is the semitone above C: C 0, E 4, F 5, B 11.
    const size_t letter = Letters.find(name.empty() ? '?' : name[0]);
    if (letter == std::string_view::npos || name.size() < 2)
        throw std::invalid_argument("not a note: " + std::string(name));
    int semitone = static_cast<int>(letter);
    size_t at = 1;
    // At most one sharp or flat is consumed, and the octave digit must then be the last character,
    // so "Cb4" is a semitone below C4.
    if (name[at] == '#' || name[at] == 'b') semitone += name[at++] == '#' ? 1 : -1;
    const int octave = name[at] - '0';
    if (at + 1 != name.size() || octave < 0 || octave > 9)
        throw std::invalid_argument("not a note: " + std::string(name));
    // F#3 gives 6 - 9 - 12 = -15 semitones from A4, and 440 × 2^(-15/12) ≈ 185 Hz.
    const int fromA4 = semitone - 9 + (octave - 4) * 12;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

std::vector<Note> pattern(std::string_view steps, double stepSeconds, double offset) {
    std::vector<Note> notes;
    double at = offset;
    while (!steps.empty()) {
        // With no space left, find returns npos, and min turns that into the rest of the text.
        const size_t end = std::min(steps.find(' '), steps.size());
        std::string_view step = steps.substr(0, end);
        steps.remove_prefix(std::min(end + 1, steps.size()));
        // Runs of spaces yield empty steps, which are skipped without moving time on.
        if (step.empty()) continue;
        if (step == "-") {
            // A hold before any note has nothing to extend, but it still takes a step of time.
            if (!notes.empty()) notes.back().length += stepSeconds;
        } else if (step != ".") {
            const bool accent = step.ends_with('!');
            if (accent) step.remove_suffix(1);
            // Unaccented notes play at velocity 0.7 and accented ones at 1.0.
            notes.push_back({at, stepSeconds, noteFrequency(step), accent ? 1.0 : 0.7});
        }
        at += stepSeconds;
    }
    return notes;
}

v32asm::Sound render(const Voice& voice, const std::vector<Note>& notes, int samples) {
    std::vector<double> mono(static_cast<size_t>(samples));
    NoiseSource noise;
    for (const Note& note : notes) {
        // Each note sounds for its length plus the voice's release. Samples past the buffer's end
        // are dropped, so a note starting at 0.2 s begins at sample 8,820.
        const double audible = note.length + voice.release;
        const auto first = static_cast<size_t>(note.start * SampleRate);
        const size_t last = std::min(mono.size(), first + static_cast<size_t>(audible * SampleRate));
        // The phase restarts for each note, so every note begins at the start of its waveform.
        double phase = 0;
        for (size_t i = first; i < last; ++i) {
            const double t = static_cast<double>(i - first) / SampleRate;
            // The pitch is multiplied by slide^t: a slide of 0.5 halves the pitch each second.
            double pitch =
                note.frequency * std::pow(voice.slide, t) * (1 + voice.vibrato * std::sin(TwoPi * 5.5 * t));
            // A kick drum's pitch drops fast from a thump to a low hum.
            if (voice.wave == Wave::Kick) pitch = note.frequency * (1 + 3 * std::exp(-t / 0.03));
            phase += pitch / SampleRate;
            mono[i] += note.velocity * envelope(voice, t, note.length) * waveAt(voice.wave, phase, noise);
        }
    }
    // Equal-power panning scaled by √2. Pan 0.5 gives gain 1 on both sides, and pan 0.6 gives
    // about 0.83 left and 1.14 right.
    const double left = voice.loudness * std::cos(voice.pan * std::numbers::pi / 2) * std::numbers::sqrt2,
                 right = voice.loudness * std::sin(voice.pan * std::numbers::pi / 2) * std::numbers::sqrt2;
    auto sample = [](double value) {
        return static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32'767));
    };
    v32asm::Sound sound;
    sound.samples.reserve(mono.size());
    for (const double value : mono)
        sound.samples.push_back({sample(value * left), sample(value * right)});
    return sound;
}

v32asm::Sound mix(const std::vector<v32asm::Sound>& sounds) {
    size_t length = 0;
    for (const v32asm::Sound& sound : sounds)
        length = std::max(length, sound.samples.size());
    // Sums in int so overlapping sounds can exceed 16 bits before saturating. Shorter sounds just
    // stop contributing past their end.
    std::vector<int> left(length), right(length);
    for (const v32asm::Sound& sound : sounds)
        for (size_t i = 0; i < sound.samples.size(); ++i) {
            left[i] += sound.samples[i].LeftSample;
            right[i] += sound.samples[i].RightSample;
        }
    auto saturate = [](int value) { return static_cast<int16_t>(std::clamp(value, -32'768, 32'767)); };
    v32asm::Sound mixed;
    mixed.samples.reserve(length);
    for (size_t i = 0; i < length; ++i)
        mixed.samples.push_back({saturate(left[i]), saturate(right[i])});
    return mixed;
}

} // namespace gamegen

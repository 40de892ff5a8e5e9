// A small synthesiser for the cartridges' music and sound effects: notes written as text, played
// by a voice (a waveform with an envelope), rendered into 44,100 Hz stereo sounds.
#pragma once

#include <string_view>
#include <vector>

#include "v32asm/rom.h"

namespace gamegen {

constexpr int SampleRate = 44'100;

enum class Wave { Sine, Triangle, Square, Saw, Noise, Kick };

struct Voice {
    Wave wave = Wave::Sine;
    double attack = 0.005; // seconds to full loudness
    double decay = 1e9;    // seconds to fall to 1/e while held
    double release = 0.02; // seconds to silence after the note ends
    double slide = 1;      // pitch factor per second (below 1 falls, above 1 rises)
    double vibrato = 0;    // depth as a fraction of the pitch, at 5.5 Hz
    double pan = 0.5;      // 0 left, 1 right
    double loudness = 0.5; // of full scale
};

struct Note {
    double start, length, frequency; // seconds, seconds, Hz
    double velocity = 1;
};

// "C4", "F#3", "Bb5" as a frequency in equal temperament (A4 = 440 Hz).
double noteFrequency(std::string_view name);

// Notes from a pattern of steps separated by spaces: a note name starts a note, "-" holds the
// one before for another step, "." is a rest; a name ending in "!" is accented. Each step lasts
// `stepSeconds`, and the pattern starts at `offset` seconds.
std::vector<Note> pattern(std::string_view steps, double stepSeconds, double offset = 0);

// The voice playing the notes, into a sound of the given number of samples. Every voice of a
// piece renders to the same length, so that channels started together loop together.
v32asm::Sound render(const Voice& voice, const std::vector<Note>& notes, int samples);

// The sounds played together as one, sample by sample, saturating; as long as the longest.
v32asm::Sound mix(const std::vector<v32asm::Sound>& sounds);

} // namespace gamegen

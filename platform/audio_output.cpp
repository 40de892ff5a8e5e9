#include "audio_output.h"

#include <SDL.h>

#include "audio_ring.h"
#include "sdl_init.h"

namespace veltrano::platform {
namespace {

static_assert(sizeof(host::StereoFrame) == 2 * sizeof(int16_t), "SDL's buffer is interleaved s16 pairs");

constexpr int SampleRate = 44'100;
constexpr Uint16 BufferFrames = 512; // about 12 ms per pull

void PullFromRing(void* ring, Uint8* stream, int bytes) {
    static_cast<host::AudioRing*>(ring)->Pull(reinterpret_cast<host::StereoFrame*>(stream),
                                              static_cast<size_t>(bytes) / sizeof(host::StereoFrame));
}

} // namespace

AudioOutput::~AudioOutput() {
    Stop();
}

bool AudioOutput::Start(host::AudioRing& ring) {
    if (Device != 0) return true;
    // The subsystem stays up once started: pausing a game closes only the device.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && !InitSdlSubsystems(SDL_INIT_AUDIO)) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = SampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = BufferFrames;
    wanted.callback = PullFromRing;
    wanted.userdata = &ring;
    // No allowed changes: SDL converts to whatever the device really plays.
    Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (Device != 0) SDL_PauseAudioDevice(Device, 0);
    return Device != 0;
}

void AudioOutput::Stop() {
    if (Device == 0) return;
    // Returns only after a running callback has finished, so the ring may go away afterwards.
    SDL_CloseAudioDevice(Device);
    Device = 0;
}

} // namespace veltrano::platform

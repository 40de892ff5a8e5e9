#include "platform/audio_output.h"

#include <SDL.h>

#include <utility>

#include "platform/sdl_init.h"

namespace veltrano::platform {
namespace {

constexpr int SampleRate = 44'100;
constexpr Uint16 BufferFrames = 512; // about 12 ms per pull
constexpr int FrameBytes = 2 * sizeof(int16_t);

} // namespace

void AudioOutput::Callback(void* output, Uint8* stream, int bytes) {
    auto& self = *static_cast<AudioOutput*>(output);
    auto* samples = reinterpret_cast<int16_t*>(stream);
    const size_t frames = size_t(bytes / FrameBytes);
    self.Pull(samples, frames);
    self.Gain.Apply(samples, frames);
}

AudioOutput::~AudioOutput() {
    Stop();
}

bool AudioOutput::Start(PullFunction pull) {
    if (Device != 0) return true;
    // Set before the device opens: its thread may call back at once.
    Pull = std::move(pull);
    // The subsystem stays up once started: pausing a game closes only the device.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && !InitSdlSubsystems(SDL_INIT_AUDIO)) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = SampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = BufferFrames;
    wanted.callback = Callback;
    wanted.userdata = this;
    // No allowed changes: SDL converts to whatever the device really plays.
    Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (Device != 0) SDL_PauseAudioDevice(Device, 0);
    return Device != 0;
}

void AudioOutput::Stop() {
    if (Device == 0) return;
    // Returns only after a running callback has finished, so what it pulls from may go away
    // afterwards.
    SDL_CloseAudioDevice(Device);
    Device = 0;
}

} // namespace veltrano::platform

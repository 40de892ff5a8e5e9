// The SDL audio device pulling from the host's audio ring, on SDL's dummy driver (it needs no
// sound hardware, yet its thread calls the pull like a real device).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio_output.h"
#include "player/audio_ring.h"

namespace {

using veltrano::host::AudioRing;
using veltrano::platform::AudioOutput;

void WaitUntilDrained(const AudioRing& ring) {
    // A generous bound: the dummy device plays 4,000 frames in well under a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ring.Fill() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The pull function the game hands the output: the ring's frames are interleaved sample pairs.
AudioOutput::PullFunction PullFrom(AudioRing& ring) {
    return [&ring](int16_t* interleaved, size_t frames) {
        ring.Pull(reinterpret_cast<veltrano::host::StereoFrame*>(interleaved), frames);
    };
}

void Fill(AudioRing& ring, int frames) {
    AudioRing::Writer writer(ring);
    for (int k = 0; k < frames; ++k)
        writer.Put({1000, -1000});
    writer.Publish();
}

TEST(AudioOutput, WithoutADeviceTheGameRunsSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioRing ring;
    AudioOutput output;
    EXPECT_FALSE(output.Start(PullFrom(ring)));
    EXPECT_FALSE(output.Running());

    // A later start finds the device once there is one.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(output.Start(PullFrom(ring)));
    EXPECT_TRUE(output.Running());
}

TEST(AudioOutput, PullsTheRingDryAndStopsAndStartsAgain) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioRing ring;
    AudioOutput output;
    Fill(ring, 4000);
    ASSERT_TRUE(output.Start(PullFrom(ring)));
    WaitUntilDrained(ring);
    EXPECT_EQ(ring.Fill(), 0u);

    output.Stop();
    EXPECT_FALSE(output.Running());
    Fill(ring, 4000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ring.Fill(), 4000u) << "a stopped output pulls nothing";

    ASSERT_TRUE(output.Start(PullFrom(ring)));
    WaitUntilDrained(ring);
    EXPECT_EQ(ring.Fill(), 0u);
}

} // namespace

// The phone joystick's pad server on loopback: how long a phone's button message takes to reach
// the latched word the player reads (with 100 connections stalled in their request heads), and
// how much of a core the pad thread uses while four phones send 60 messages a second each.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "bench/bench_application.h"
#include "phonepad/pad_server.h"
#include "phonepad/pad_sessions.h"
#include "phonepad/pad_thread.h"
#include "platform/monotonic_clock.h"
#include "tests/phonepad/phone_socket.h"

namespace {

using testing_support::PhoneSocket;
using veltrano::phonepad::PadServer;
using veltrano::phonepad::PadSessions;
using Clock = std::chrono::steady_clock;

constexpr const char* Key = "abcdefgh23";

struct Room {
    Room() {
        EnsureApplication();
        Server.Start({"", Key, "Bench"});
    }
    std::unique_ptr<PhoneSocket> Phone(int n) {
        auto phone = std::make_unique<PhoneSocket>(Server.Port());
        phone->Upgrade(Key);
        phone->ReadText();
        phone->SendText(R"({"hello":"p)" + std::to_string(n) + R"(","id":"p)" + std::to_string(n) + "\"}");
        phone->ReadText();
        return phone;
    }
    PadSessions Sessions;
    PadServer Server{Sessions, veltrano::platform::MonotonicSeconds};
};

double Percentile(std::vector<double> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(fraction * double(samples.size())))];
}

void BM_ButtonMessageToLatchedWord(benchmark::State& state) {
    Room room;
    auto phone = room.Phone(0);
    std::vector<std::unique_ptr<PhoneSocket>> stalled;
    for (int n = 0; n < 100; ++n) {
        stalled.push_back(std::make_unique<PhoneSocket>(room.Server.Port()));
        stalled.back()->Write("GET / HTTP/1.1\r\nX-Stalled: ");
    }
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = Clock::now();
        phone->SendText("256");
        while ((room.Sessions.Read(0, veltrano::platform::MonotonicSeconds()) & 0x100) == 0)
            std::this_thread::yield();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
        // The next press starts from a released button, not from the held word of this one.
        phone->SendText("0");
        while ((room.Sessions.Read(0, veltrano::platform::MonotonicSeconds()) & 0x100) != 0)
            std::this_thread::yield();
    }
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
}
BENCHMARK(BM_ButtonMessageToLatchedWord)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

double ThreadCpuSeconds(QObject* queue) {
    double seconds = 0;
    veltrano::phonepad::OnQueue(queue, [&seconds] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        seconds = double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    });
    return seconds;
}

void BM_PadThreadCpuFourPhonesAt60Hz(benchmark::State& state) {
    Room room;
    std::vector<std::unique_ptr<PhoneSocket>> phones;
    for (int n = 0; n < 4; ++n)
        phones.push_back(room.Phone(n));
    constexpr int Seconds = 5;
    for (auto _ : state) {
        const double cpuBefore = ThreadCpuSeconds(room.Server.Queue());
        const auto start = Clock::now();
        for (int tick = 0; tick < 60 * Seconds; ++tick) {
            for (size_t n = 0; n < phones.size(); ++n)
                phones[n]->SendText(std::to_string((tick + int(n)) % 2 == 0 ? 272 : 16));
            std::this_thread::sleep_until(start + std::chrono::microseconds((tick + 1) * 1000000 / 60));
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["pad_thread_cpu_percent"] =
            100 * (ThreadCpuSeconds(room.Server.Queue()) - cpuBefore) / wall;
        state.counters["messages_per_second"] = 4 * 60 * Seconds / wall;
    }
}
BENCHMARK(BM_PadThreadCpuFourPhonesAt60Hz)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

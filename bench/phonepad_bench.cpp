// The phone joystick's pad server on loopback: how long a phone's button message takes to reach
// the latched word the player reads, quiet and under attack (a thousand connections that only
// hold a place, and one that sends its request head a byte at a time), and how much of a core the
// pad thread uses while four phones send 60 messages a second each.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <sys/resource.h>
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

// Connections that only hold a place, opened from many loopback addresses as computers on a
// network would (the server refuses or lets go of most of them, as it should), and one attacker
// that sends its request head a byte every 50 ms, starting again whenever the server lets it go.
class Attack {
  public:
    Attack(int port, int idle) {
        // A thousand sockets here and the server's own need more than a usual limit of 1,024.
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 4096);
        setrlimit(RLIMIT_NOFILE, &files);
        for (int n = 0; n < idle; ++n)
            Idle.push_back(std::make_unique<PhoneSocket>(port, 0x7f010001 + uint32_t(n % 250)));
        Dripper = std::thread([this, port] {
            while (!Stop) {
                PhoneSocket slow(port, 0x7f020001);
                while (!Stop && slow.Write("G"))
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~Attack() {
        Stop = true;
        Dripper.join();
    }

  private:
    std::vector<std::unique_ptr<PhoneSocket>> Idle;
    std::atomic<bool> Stop{false};
    std::thread Dripper;
};

// Argument 0: quiet; 1: under the attack above.
void BM_ButtonMessageToLatchedWord(benchmark::State& state) {
    Room room;
    auto phone = room.Phone(0);
    std::unique_ptr<Attack> attack;
    if (state.range(0) == 1) attack = std::make_unique<Attack>(room.Server.Port(), 1000);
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
BENCHMARK(BM_ButtonMessageToLatchedWord)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5000)
    ->Unit(benchmark::kMicrosecond);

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

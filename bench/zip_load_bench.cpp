// Loading a 64 MiB cartridge out of a zip package, beside Info-ZIP's unzip writing the same entry to
// /dev/null: the yardstick the reader's speed is held to.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "libretro/zip_reader.h"

namespace {

constexpr size_t CartridgeSize = 64 << 20;

// A quarter of program words (a few opcodes and registers, loop counters, now and then a random
// immediate), then texture pixels (opaque gradients, one in four with a noisy low bit pattern):
// deflate shrinks it to about a third, much as it does real cartridges.
std::string CartridgeContent() {
    std::string bytes(CartridgeSize, '\0');
    uint32_t noise = 2'463'534'242u;
    const auto next = [&noise] {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return noise;
    };
    auto* words = reinterpret_cast<uint32_t*>(bytes.data());
    const size_t wordCount = CartridgeSize / 4;
    for (size_t index = 0; index < wordCount; ++index) {
        const uint32_t random = next();
        if (index < wordCount / 4) {
            const uint32_t opcode = (random >> 29) * 5;
            const uint32_t registers = random >> 12 & 0x77;
            const uint32_t immediate = random % 8 == 0 ? random & 0x3FFF : index % 32;
            words[index] = opcode << 26 | registers << 14 | immediate;
        } else {
            const uint32_t gradient = static_cast<uint32_t>(index % 640 / 4) * 0x0001'0203u;
            const uint32_t grain = random % 4 == 0 ? random >> 8 & 0x0003'0303u : 0;
            words[index] = 0xFF00'0000u | ((gradient & 0x00FC'FCFCu) + grain);
        }
    }
    return bytes;
}

// The package, built once per run with Info-ZIP's default level in a folder removed at exit.
class Package {
  public:
    Package() {
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrano-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        Folder = pattern;
        const std::filesystem::path cartridge = Folder / Entry;
        std::ofstream(cartridge, std::ios::binary) << CartridgeContent();
        const std::string zip = "cd '" + Folder.string() + "' && zip -q package.zip " + Entry;
        if (std::system(zip.c_str()) != 0) throw std::runtime_error("zip failed: " + zip);
        std::filesystem::remove(cartridge);
    }
    ~Package() { std::filesystem::remove_all(Folder); }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    std::string Path() const { return (Folder / "package.zip").string(); }

    static constexpr const char* Entry = "game.v32";

  private:
    std::filesystem::path Folder;
};

const Package& ThePackage() {
    static const Package package;
    return package;
}

void ReadRomFromZip64MiB(benchmark::State& state) {
    const std::string path = ThePackage().Path();
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!ReadRomFromZip(path, bytes, error) || bytes.size() != CartridgeSize) {
            state.SkipWithError(("cannot read the cartridge: " + error).c_str());
            break;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CartridgeSize));
    state.counters["package_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(ReadRomFromZip64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void UnzipToDevNull64MiB(benchmark::State& state) {
    const std::string command = "unzip -p '" + ThePackage().Path() + "' " + Package::Entry + " > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CartridgeSize));
}
// Real time: the work happens in a child process, outside this one's CPU time.
BENCHMARK(UnzipToDevNull64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

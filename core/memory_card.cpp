// The memory card: a "V32-MEMC" file of 262,144 little-endian words, held open while loaded.
// Saving never rewrites the card in place: the new card is written whole next to the old one,
// synced, and renamed over it in one step, so a crash or a full disk mid-save leaves either
// the old card or the new one on disk, never a torn mix. The console then keeps serving from
// the new file.
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "core/callbacks.h"
#include "core/console.h"
#include "core/file_helpers.h"

namespace V32 {

namespace {
constexpr std::streamoff CardFileSize = 8 + 4 * std::streamoff(Constants::MemoryCardSize);

bool WriteAll(int descriptor, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Writes signature and words to "<path>.saving", syncs it and renames it over path.
bool ReplaceCardFile(const std::string& path, const V32Word* words) {
    const std::string temporaryPath = path + ".saving";
    const int descriptor = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) return false;
    const bool written = WriteAll(descriptor, "V32-MEMC", 8) &&
                         WriteAll(descriptor, reinterpret_cast<const char*>(words),
                                  sizeof(V32Word) * Constants::MemoryCardSize) &&
                         ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || ::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        ::unlink(temporaryPath.c_str());
        return false;
    }
    return true;
}
} // namespace

void V32Console::CreateMemoryCard(const std::string& path) {
    Log("Creating memory card");
    Log(Quoted("File path: ", path));
    std::ofstream output = OpenOutputFile(path);
    if (!output) Fail("Cannot create memory card file");
    WriteSignature(output, "V32-MEMC");
    const std::vector<char> zeros(sizeof(V32Word) * Constants::MemoryCardSize, 0);
    output.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    output.close();
    if (!output) Fail("Cannot create memory card file");
    Log("Finished creating memory card");
}

void V32Console::LoadMemoryCard(const std::string& path) {
    Log("Loading memory card");
    Log(Quoted("File path: ", path));
    UnloadMemoryCard();

    std::fstream& file = MemoryCardController.MemoryCardFile;
    file = OpenInputOutputFile(path);
    if (!file) Fail("Cannot open memory card file");
    if (file.tellg() != CardFileSize) {
        file.close();
        Fail("Invalid memory card: File does not match the size of a V32 memory card");
    }
    file.seekg(0);
    char signature[8] = {};
    file.read(signature, 8);
    if (!file || !CheckSignature(signature, "V32-MEMC"))
        Fail("Memory card file does not have a valid signature");

    MemoryCardController.Connect(Constants::MemoryCardSize);
    file.read(reinterpret_cast<char*>(MemoryCardController.Words()), CardFileSize - 8);
    MemoryCardController.MemoryCardPath = path;
    MemoryCardController.MemoryCardFileName = GetPathFileName(path);
    Log("Finished loading memory card");
}

void V32Console::SaveMemoryCard() {
    if (!HasMemoryCard()) return;
    std::fstream& file = MemoryCardController.MemoryCardFile;
    const std::string& path = MemoryCardController.MemoryCardPath;
    if (!file.is_open() || !file) Fail("Cannot save memory card file");
    // On failure the old card stays on disk and the flag stays set, so the next frame retries.
    if (!ReplaceCardFile(path, MemoryCardController.Words())) Fail("Cannot save memory card file");
    file.close();
    file = OpenInputOutputFile(path);
    MemoryCardController.MemoryCardModified = false;
}

void V32Console::UnloadMemoryCard() {
    if (!HasMemoryCard()) return;
    Log("Unloading memory card");
    if (MemoryCardController.MemoryCardModified) SaveMemoryCard();
    MemoryCardController.Disconnect();
    MemoryCardController.MemoryCardFile.close();
    MemoryCardController.MemoryCardFile.clear();
    Log("Finished unloading memory card");
}

} // namespace V32

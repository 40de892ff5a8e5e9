#include "shell/save_slots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

namespace veltrano::host {

namespace {
constexpr size_t Block = 4096;

bool IsZero(const uint8_t* bytes, size_t length) {
    return length == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, length - 1) == 0);
}

// Writes the state leaving out its blocks of zeros, which the file system keeps as holes that
// read back as zeros: a state is mostly memory the game has not used, and a few kilobytes to
// write and flush instead of megabytes keep the disk from slowing the game down. The last block
// is always written, so the file has its full size.
bool WriteSkippingZeros(QSaveFile& file, const StateBuffer& state) {
    const size_t size = state.size();
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && (end + Block >= size || !IsZero(state.data() + end, Block)))
            end = std::min(end + Block, size);
        if (end > at) {
            const auto length = qint64(end - at);
            if (!file.seek(qint64(at)) ||
                file.write(reinterpret_cast<const char*>(state.data() + at), length) != length)
                return false;
        }
        at = end + Block;
    }
    return true;
}
} // namespace

SaveSlots::~SaveSlots() {
    Finish();
}

QString SaveSlots::StatePath(int slot) const {
    return Folder + QString("/slot-%1.state").arg(slot + 1);
}

QString SaveSlots::ThumbnailPath(int slot) const {
    return Folder + QString("/slot-%1.png").arg(slot + 1);
}

SaveSlots::Slot SaveSlots::Describe(int slot) const {
    if (slot == Pending.Slot) return {true, Pending.Saved, Pending.Thumbnail};
    const QFileInfo state(StatePath(slot));
    if (!state.isFile()) return {};
    return {true, state.lastModified(), QImage(ThumbnailPath(slot))};
}

bool SaveSlots::Save(int slot, const std::function<bool(StateBuffer&)>& serialize, const QImage& picture,
                     std::function<void(bool)> written) {
    // The state buffer is the writing thread's until it is done.
    Finish();
    if (!QDir().mkpath(Folder) || !serialize(Pending.State)) return false;
    Pending.Slot = slot;
    Pending.Saved = QDateTime::currentDateTime();
    Pending.Thumbnail =
        picture.scaled(ThumbnailWidth, ThumbnailHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const uint64_t write = ++Writes;
    Writer = std::thread([this, write, written = std::move(written)] {
        const bool ok = WriteFiles(Pending);
        QMetaObject::invokeMethod(
            &Outcomes,
            [this, write, ok, written] {
                if (write == Writes) Finish();
                written(ok);
            },
            Qt::QueuedConnection);
    });
    return true;
}

bool SaveSlots::WriteFiles(const Writing& writing) const {
    // QSaveFile flushes the file to the disk before renaming it over the old one.
    QSaveFile stateFile(StatePath(writing.Slot));
    if (!stateFile.open(QIODevice::WriteOnly) || !WriteSkippingZeros(stateFile, writing.State) ||
        !stateFile.commit())
        return false;
    // The thumbnail follows the state: should it fail, the slot still loads, without its picture.
    QSaveFile thumbnail(ThumbnailPath(writing.Slot));
    if (thumbnail.open(QIODevice::WriteOnly) && writing.Thumbnail.save(&thumbnail, "PNG")) thumbnail.commit();
    return true;
}

void SaveSlots::Finish() {
    if (Writer.joinable()) Writer.join();
    // Written, or failed with the old files left in place: either way the files tell.
    Pending.Slot = -1;
}

void SaveSlots::Prepare(size_t size) {
    if (size == Prepared) return;
    Finish();
    Prepared = size;
    ++Writes; // the outcome of an earlier write, still to come, has nothing to wait for here
    Writer = std::thread([this, size] {
        for (StateBuffer* buffer : {&Pending.State, &Loaded, &UndoState})
            buffer->resize(size);
    });
}

const StateBuffer* SaveSlots::Load(int slot) {
    // A slot just saved loads once its files are written: a load follows a save that soon only
    // when the player presses the quick keys one after the other.
    Finish();
    QFile file(StatePath(slot));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    // The buffer keeps its storage from load to load, so only a larger state touches new memory.
    Loaded.resize(size_t(file.size()));
    if (file.read(reinterpret_cast<char*>(Loaded.data()), qint64(Loaded.size())) != qint64(Loaded.size()))
        return nullptr;
    return &Loaded;
}

int SaveSlots::Newest() const {
    int newest = 0;
    QDateTime newestTime;
    for (int slot = 0; slot < Count; ++slot) {
        const Slot described = Describe(slot);
        if (described.Used && (!newestTime.isValid() || described.Saved > newestTime)) {
            newest = slot;
            newestTime = described.Saved;
        }
    }
    return newest;
}

} // namespace veltrano::host

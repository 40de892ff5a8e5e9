#include "shell/save_slots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace veltrano::host {

QString SaveSlots::StatePath(int slot) const {
    return Folder + QString("/slot-%1.state").arg(slot + 1);
}

QString SaveSlots::ThumbnailPath(int slot) const {
    return Folder + QString("/slot-%1.png").arg(slot + 1);
}

SaveSlots::Slot SaveSlots::Describe(int slot) const {
    const QFileInfo state(StatePath(slot));
    if (!state.isFile()) return {};
    return {true, state.lastModified(), QImage(ThumbnailPath(slot))};
}

bool SaveSlots::Save(int slot, const std::vector<uint8_t>& state, const QImage& picture) const {
    if (!QDir().mkpath(Folder)) return false;
    QSaveFile stateFile(StatePath(slot));
    if (!stateFile.open(QIODevice::WriteOnly) ||
        stateFile.write(reinterpret_cast<const char*>(state.data()), qint64(state.size())) !=
            qint64(state.size()) ||
        !stateFile.commit())
        return false;
    // The thumbnail follows the state: should it fail, the slot still loads, without its picture.
    QSaveFile thumbnail(ThumbnailPath(slot));
    const QImage small =
        picture.scaled(ThumbnailWidth, ThumbnailHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (thumbnail.open(QIODevice::WriteOnly) && small.save(&thumbnail, "PNG")) thumbnail.commit();
    return true;
}

std::optional<std::vector<uint8_t>> SaveSlots::Load(int slot) const {
    QFile file(StatePath(slot));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    std::vector<uint8_t> state(size_t(file.size()));
    if (file.read(reinterpret_cast<char*>(state.data()), qint64(state.size())) != qint64(state.size()))
        return std::nullopt;
    return state;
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

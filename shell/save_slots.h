// A game's four save-state slots, kept beside the memory cards in the support folder
// (states/<cartridge name>/, states/local/<name>/ for games opened from a file): per slot the
// core's state ("slot-N.state"), a thumbnail of the picture at that moment ("slot-N.png"), and
// the time the state was saved (the state file's own time). Both files are written whole to a
// temporary name and renamed over the old ones, so a crash leaves the old slot or the new one.
// States stay on this computer: they are never synced.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace veltrano::host {

class SaveSlots {
  public:
    static constexpr int Count = 4;
    // Thumbnails are the picture at a quarter of the console's 640 x 360.
    static constexpr int ThumbnailWidth = 160, ThumbnailHeight = 90;

    explicit SaveSlots(QString folder) : Folder(std::move(folder)) {}

    struct Slot {
        bool Used = false;
        QDateTime Saved;
        QImage Thumbnail; // null when its file is missing
    };
    Slot Describe(int slot) const;
    // False, with the slot as it was, when a file cannot be written.
    bool Save(int slot, const std::vector<uint8_t>& state, const QImage& picture) const;
    // Nothing when the slot is empty or unreadable.
    std::optional<std::vector<uint8_t>> Load(int slot) const;
    // The slot saved last (0 when none is used): where the quick keys start.
    int Newest() const;

    QString StatePath(int slot) const;
    QString ThumbnailPath(int slot) const;

  private:
    QString Folder;
};

} // namespace veltrano::host

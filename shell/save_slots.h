// A game's four save-state slots, kept beside the memory cards in the support folder
// (states/<cartridge name>/, states/local/<name>/ for games opened from a file): per slot the
// core's state ("slot-N.state"), a thumbnail of the picture at that moment ("slot-N.png"), and
// the time the state was saved (the state file's own time). Both files are written whole to a
// temporary name, flushed to the disk and renamed over the old ones, so a crash leaves the old
// slot or the new one. That writing happens on a thread of its own while the game goes on; until
// it is done the slot shows the state being written. States stay on this computer: they are never
// synced.
//
// A state is some megabytes. Its buffers (the state saved, the state loaded, and the state of the
// moment before a load) are kept and reused from save to save, and made ahead of the first one on
// the writing thread: fresh memory costs a page fault per 4 KiB first touched, which on a virtual
// machine adds up to more than everything else a save or load does.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "player/state_buffer.h"

namespace veltrano::host {

class SaveSlots {
  public:
    static constexpr int Count = 4;
    // Thumbnails are the picture at a quarter of the console's 640 x 360.
    static constexpr int ThumbnailWidth = 160, ThumbnailHeight = 90;

    explicit SaveSlots(QString folder) : Folder(std::move(folder)) {}
    ~SaveSlots(); // waits for the slot being written
    SaveSlots(const SaveSlots&) = delete;
    SaveSlots& operator=(const SaveSlots&) = delete;

    struct Slot {
        bool Used = false;
        QDateTime Saved;
        QImage Thumbnail; // null when its file is missing
    };
    Slot Describe(int slot) const;
    // Has `serialize` fill the slots' state buffer (once the slot being written is done) and starts
    // writing it and `picture`'s thumbnail to the slot. When the files have been written, or could
    // not be (the slot then stays as it was), `written` is called on this thread with the outcome.
    // False, with the slot as it was, when `serialize` fails or the folder cannot be made.
    bool Save(int slot, const std::function<bool(StateBuffer&)>& serialize, const QImage& picture,
              std::function<void(bool)> written);
    // The slot's state (once the slot being written is done), valid until the next Save or Load;
    // null when the slot is empty or unreadable.
    const StateBuffer* Load(int slot);
    // Where the state of the moment goes before a loaded one replaces it, to be put back should
    // the core refuse the loaded one; for use right after Load.
    StateBuffer& Undo() { return UndoState; }
    // Makes the buffers for states of `size` bytes on the writing thread, ahead of the first save
    // or load (which wait for it if it has not finished).
    void Prepare(size_t size);
    // The slot saved last (0 when none is used): where the quick keys start.
    int Newest() const;
    // Waits until the slot being written, if any, is on the disk (or has failed).
    void Finish();

    QString StatePath(int slot) const;
    QString ThumbnailPath(int slot) const;

  private:
    // What the writing thread is working on; the thread only reads it.
    struct Writing {
        int Slot = -1; // -1: nothing
        QDateTime Saved;
        QImage Thumbnail;
        StateBuffer State;
    };
    bool WriteFiles(const Writing& writing) const;

    QString Folder;
    Writing Pending;
    StateBuffer Loaded, UndoState;
    size_t Prepared = 0;
    std::thread Writer;  // writes a slot, or makes the buffers
    uint64_t Writes = 0; // tells a finished write's outcome from a later one's
    // Receives the outcome of a write on this thread; gone with the slots, and its calls with it.
    QObject Outcomes;
};

} // namespace veltrano::host

// The game view's console states and pictures, which the pause menu asks of a held game: a state
// saved and loaded, the console reset, the picture of the moment.
#include "player/emulator_view.h"

#include "libretro/retro_abi.h"

using namespace veltrano;

bool VLTEmulatorView::saveState(host::StateBuffer& state) {
    if (!running || !makeCurrent()) return false;
    // Resizing to the size it had keeps the storage, already touched, as it is.
    state.resize(retro_serialize_size());
    const bool saved = retro_serialize(state.data(), state.size());
    doneCurrent();
    return saved;
}

size_t VLTEmulatorView::stateSize() const {
    return running ? retro_serialize_size() : 0;
}

bool VLTEmulatorView::loadState(const host::StateBuffer& state, host::StateBuffer& undo) {
    // A state of another cartridge (another size) is refused before the core sees it.
    if (!running || state.size() != retro_serialize_size()) return false;
    // The core checks the cartridge and BIOS before changing anything, but a renderer error
    // found after restoring also fails: the state of a moment ago puts everything back then.
    if (!saveState(undo) || !makeCurrent()) return false;
    const bool loaded = retro_unserialize(state.data(), state.size());
    if (!loaded) retro_unserialize(undo.data(), undo.size());
    doneCurrent();
    return loaded;
}

void VLTEmulatorView::reset() {
    if (!running) return;
    makeCurrent();
    retro_reset();
    doneCurrent();
}

QImage VLTEmulatorView::picture() {
    if (!running) return {};
    makeCurrent();
    QImage image = presenter.Picture();
    doneCurrent();
    return image;
}

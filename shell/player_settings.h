// The player's remembered choices, in the application's settings: the volume (0-100 in steps
// of 10) and mute, and the buttons of the keyboard and of each controller model (by its GUID).
// Maps are stored as text, "key=button" pairs for the keyboard and "button=control" pairs for a
// controller, so a reader can make sense of the settings file; an unreadable entry falls back
// to the standard layout.
#pragma once

#include <QString>
#include <string>

#include "platform/game_controllers.h"
#include "player/keyboard_map.h"

namespace veltrano::host {

struct VolumeSetting {
    int Percent = 100;
    bool Muted = false;
    float Gain() const { return Muted ? 0.0f : float(Percent) / 100.0f; }
};
VolumeSetting LoadVolume();
void StoreVolume(const VolumeSetting& volume);

KeyboardMap LoadKeyboardMap();
void StoreKeyboardMap(const KeyboardMap& map);
void ResetKeyboardMap();

// Hands every stored controller map to the controllers.
void LoadControllerMaps(platform::GameControllers& controllers);
void StoreControllerMap(const std::string& guid, const platform::ControllerMap& map);
void ResetControllerMap(const std::string& guid);

// The key's name for the Controls page ("X", "Space", "Left").
QString KeyName(int qtKey);

} // namespace veltrano::host

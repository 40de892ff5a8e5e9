/*
 * Loads and stores the player's volume, mute and button maps through QSettings, as comma-separated
 * "a=b" text that ParsePairs reads back. Loading checks each pair: bits outside 0 to 11, reserved
 * keys and controls out of range are dropped. An empty or malformed keyboard entry gives the
 * default map. The Reset functions remove the key, so the next load falls back to the defaults.
 */
#include "shell/player_settings.h"

#include <QKeySequence>
#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <bit>
#include <optional>
#include <vector>

namespace veltrano::host {

namespace {
constexpr const char* VolumeKey = "player/volume";
constexpr const char* MutedKey = "player/muted";
constexpr const char* KeyboardKey = "controls/keyboard";
constexpr const char* ControllersGroup = "controls/controllers";

// "a=b,c=d" into pairs of numbers; nothing when any pair is malformed.
std::optional<std::vector<std::pair<int, int>>> ParsePairs(const QString& text) {
    std::vector<std::pair<int, int>> pairs;
    // SkipEmptyParts makes empty text an empty list rather than a failure, and tolerates ",," and
    // trailing commas.
    for (const QString& item : text.split(',', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split('=');
        bool first = false, second = false;
        if (parts.size() != 2) return std::nullopt;
        pairs.emplace_back(parts[0].toInt(&first), parts[1].toInt(&second));
        if (!first || !second) return std::nullopt;
    }
    return pairs;
}

QString ControllerKey(const std::string& guid) {
    return QString(ControllersGroup) + "/" + QString::fromStdString(guid);
}
} // namespace

VolumeSetting LoadVolume() {
    const QSettings settings;
    const int percent = settings.value(VolumeKey, 100).toInt();
    // Rounds down to a multiple of 10, then clamps: 57 gives 50, 130 gives 100, and -5 gives 0,
    // since -5 / 10 truncates to 0.
    return {std::clamp(percent / 10 * 10, 0, 100), settings.value(MutedKey, false).toBool()};
}

void StoreVolume(const VolumeSetting& volume) {
    QSettings settings;
    settings.setValue(VolumeKey, volume.Percent);
    settings.setValue(MutedKey, volume.Muted);
}

KeyboardMap LoadKeyboardMap() {
    const auto pairs = ParsePairs(QSettings().value(KeyboardKey).toString());
    // After ResetKeyboardMap the key is gone, the text is empty and the pairs are empty, so this
    // returns the default map.
    if (!pairs || pairs->empty()) return DefaultKeyboardMap();
    KeyboardMap map;
    for (const auto& [key, bit] : *pairs)
        if (bit >= 0 && bit < 12 && !IsReservedKey(key)) map.emplace_back(key, 1u << bit);
    return map;
}

void StoreKeyboardMap(const KeyboardMap& map) {
    QStringList items;
    for (const auto& [key, button] : map)
        items << QString("%1=%2").arg(key).arg(std::countr_zero(button));
    QSettings().setValue(KeyboardKey, items.join(','));
}

void ResetKeyboardMap() {
    QSettings().remove(KeyboardKey);
}

void LoadControllerMaps(platform::GameControllers& controllers) {
    QSettings settings;
    settings.beginGroup(ControllersGroup);
    for (const QString& guid : settings.childKeys()) {
        const auto pairs = ParsePairs(settings.value(guid).toString());
        // A malformed entry is skipped whole, so SetMap is never called for that controller.
        if (!pairs) continue;
        platform::ControllerMap map;
        // Buttons missing from the text stay None, which matches StoreControllerMap leaving None
        // entries out.
        map.fill(platform::Control::None);
        for (const auto& [bit, control] : *pairs)
            if (bit >= 0 && bit < 12 && control >= 0 && control < int(platform::Control::Count))
                map[size_t(bit)] = platform::Control(control);
        controllers.SetMap(guid.toStdString(), map);
    }
}

void StoreControllerMap(const std::string& guid, const platform::ControllerMap& map) {
    QStringList items;
    for (size_t bit = 0; bit < map.size(); ++bit)
        if (map[bit] != platform::Control::None) items << QString("%1=%2").arg(bit).arg(int(map[bit]));
    QSettings().setValue(ControllerKey(guid), items.join(','));
}

void ResetControllerMap(const std::string& guid) {
    QSettings().remove(ControllerKey(guid));
}

QString KeyName(int qtKey) {
    return QKeySequence(qtKey).toString(QKeySequence::NativeText);
}

} // namespace veltrano::host

/*
 * Tracks which console ports lost their pad between frame tasks and words the pause line for each
 * loss. Update compares each port with what the watch last saw, through per-port names and
 * had-a-pad flags. Losses stay in Missing until the pad returns or Forget clears them.
 */
#include "player/pad_watch.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace veltrano::host {

std::string LostPadText(const LostPad& pad) {
    const QString port = QString::number(pad.Port + 1);
    const QString name = QString::fromStdString(pad.Name);
    // A reservation of 9.2 s shows as "waiting 10 s"; none, or one at zero, gives the short line.
    if (pad.SecondsLeft && *pad.SecondsLeft > 0)
        return QCoreApplication::translate("VLTPauseMenu", "P%1 (%2) lost the connection — waiting %3 s")
            .arg(port, name, QString::number(int(std::ceil(*pad.SecondsLeft))))
            .toStdString();
    return QCoreApplication::translate("VLTPauseMenu", "P%1 (%2) lost the connection")
        .arg(port, name)
        .toStdString();
}

bool PadWatch::Update(const PortPresences& ports) {
    bool newlyLost = false;
    for (size_t port = 0; port < ports.size(); ++port) {
        const PortPresence& now = ports[port];
        const auto lost = std::find_if(Missing.begin(), Missing.end(),
                                       [port](const LostPad& pad) { return pad.Port == int(port); });
        if (now.What == PortPresence::State::Present) {
            if (lost != Missing.end()) Missing.erase(lost);
            Had[port] = true;
            Seen[port] = now.Name;
            continue;
        }
        if (lost != Missing.end()) {
            // An empty port: the phone's reservation ran out; the pad stays missing.
            lost->SecondsLeft = now.SecondsLeft;
            continue;
        }
        // A phone that said goodbye leaves its port empty: that is no loss.
        const bool dropped = Had[port] && now.What == PortPresence::State::Dropped;
        Had[port] = false;
        if (!dropped) continue;
        Missing.push_back({int(port), now.Name.empty() ? Seen[port] : now.Name, now.SecondsLeft});
        newlyLost = true;
    }
    return newlyLost;
}

} // namespace veltrano::host

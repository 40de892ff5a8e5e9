// Keeps the desktop's screen saver and screen blanking away while a game plays. Controllers and
// phones do not count as user activity for the desktop, so a long game played with them would
// otherwise blank the screen. Speaks the freedesktop screen saver interface on the session bus
// (GNOME, KDE, Xfce and others offer it); without a session bus or the service nothing happens.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

namespace veltrano::platform {

class ScreenSaverInhibitor : public QObject {
  public:
    ScreenSaverInhibitor() = default;
    ~ScreenSaverInhibitor() override; // releases
    ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
    ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

    // Asks the desktop to keep the screen on, once; the answer arrives later.
    void Inhibit(const QString& reason);
    // Lets the screen saver run again (also when the answer to Inhibit is still on its way).
    void Release();
    bool Inhibited() const { return Wanted; }

  private:
    bool Wanted = false;
    uint32_t Cookie = 0; // the desktop's handle of our request, 0 while it has none
};

} // namespace veltrano::platform

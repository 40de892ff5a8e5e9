// The game screen: a view that runs the console's libretro core in-process, paced to the display,
// draws its frames in a native OpenGL window of its own (with whatever the player's menus put
// over the game), sends its sound to the audio output and gathers its input from the keyboard,
// game controllers and phones. One exists at a time; the shell makes a new one for every game.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/frame_pacing.h"
#include "player/game_input.h"
#include "player/game_window.h"
#include "player/keyboard_map.h"
#include "player/presenter.h"
#include "player/state_buffer.h"
#include "player/test_script.h"

namespace veltrano::platform {
class AudioOutput;
class DisplayLink;
class GameControllers;
} // namespace veltrano::platform

class QTimer;

class VLTEmulatorView : public QWidget {
  public:
    struct Paths {
        std::string Rom;             // "" plays the BIOS alone
        std::string SystemDirectory; // where a "V32Bios.v32" would replace the built-in BIOS
        std::string SaveDirectory;   // where memory cards live
    };

    // What the player asks of the shell from inside the game.
    enum class Request {
        Leave,      // Escape, a controller's options button, a phone's exit, the script's quit
        Menu,       // P, Pause, a controller's guide button, a phone's menu control
        QuickSave,  // F5
        QuickLoad,  // F8
        Screenshot, // F12
        PadLost,    // a pad the game was played with dropped (lostPads() says which)
    };

    VLTEmulatorView(const Paths& paths, veltrano::platform::GameControllers& controllers,
                    std::function<void(Request)> request, QWidget* parent = nullptr);
    ~VLTEmulatorView() override;

    // Tears the game down: the core unloads, which writes the memory card.
    void stop();
    bool isRunning() const { return running; }
    // The game could not start: the core refused the cartridge, or OpenGL is too old to draw it.
    // The view stays black (with the reason, for OpenGL) until the player leaves with Escape.
    bool startFailed() const { return failed; }

    // Holds the game still (the pause menu, a lost pad): no frames run, the sound fades out; on
    // release it fades back in and the game goes on from the very frame it stopped at. Buttons
    // still held at the release stay away from the game until let go, unless `holdBack` is false
    // (the game goes on by itself, so no held button closed anything).
    void setHeld(bool held, bool holdBack = true);
    bool isHeld() const { return held; }
    // Serializes the console's state into `state`, reusing its storage; false when the core
    // cannot.
    bool saveState(veltrano::host::StateBuffer& state);
    // Restores a state; false, with the game as it was, when the core refuses it (another
    // cartridge, BIOS or core version, or a size that does not fit). `undo` receives the state of
    // the moment, to put it back when the core refuses the new one halfway.
    bool loadState(const veltrano::host::StateBuffer& state, veltrano::host::StateBuffer& undo);
    // The size of the console's states; 0 before the game runs.
    size_t stateSize() const;
    // Restarts the game as the console's reset button would.
    void reset();
    // The console's last picture at its native 640 x 360.
    QImage picture();
    // The output's volume, 0 to 1 (0 when muted); fast-forward and holds fade it out for a while.
    void setVolume(float volume);
    // The gain the sound is fading to now: the volume, or 0 while held or fast-forwarding.
    float soundGain() const;
    bool isFastForwarding() const { return fastForward; }
    // The keyboard's buttons from now on.
    void setKeyboardMap(veltrano::host::KeyboardMap map) { keyboard.SetMap(std::move(map)); }
    // Pads lost during this game and not back yet (after a PadLost request).
    const std::vector<veltrano::host::LostPad>& lostPads() const { return padWatch.Lost(); }
    void forgetLostPads() { padWatch.Forget(); }
    // Looks at the ports again while held: a lost pad's countdown, or its return.
    void refreshLostPads() { padWatch.Update(input.Gather(0).Ports); }
    // Whether the game's memory card differs from the card it started with (the core writes the
    // card file at the end of every frame that changed it).
    bool cardChangedSinceStart() const;
    // Console frames run so far.
    int64_t frames() const { return frame; }
    // Draws `overlay` over the game from now on (null: nothing): a premultiplied ARGB32 picture of
    // the view's size in device pixels, of which only `area` holds anything. Shown at once while
    // the game is held, with the next frame otherwise.
    void setOverlay(const QImage& overlay, const QRect& area);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    // Starts the game once its window is on the screen.
    void start();
    void exposed();
    void renderFrame();
    // Draws the last picture, and the overlay, and shows them.
    void present();
    bool makeCurrent();
    void doneCurrent();
    void setPointer(bool visible);
    void appActive();
    void appInactive();
    void connectPorts();
    void applyGain();
    // Shows the pointer, and hides it again after a moment without movement while playing.
    void wakePointer();

    veltrano::platform::GameControllers& controllers;
    std::function<void(Request)> request;
    veltrano::host::GameWindow* surface = nullptr; // owned by its container
    QWidget* container = nullptr;
    veltrano::host::GameInput input;
    veltrano::host::PadWatch padWatch;
    std::unique_ptr<veltrano::platform::DisplayLink> link;
    std::unique_ptr<veltrano::platform::AudioOutput> audio;
    veltrano::host::Presenter presenter;
    veltrano::host::FramePacer pacer;
    std::optional<veltrano::host::TestScript> script;
    bool started = false;
    bool running = false;
    bool paused = false;
    bool failed = false;
    bool held = false;
    bool fastKey = false;     // Tab is down
    bool fastForward = false; // frames run unpaced, sound muted
    float volume = 1.0f;
    QTimer* pointerTimer = nullptr;
    std::string cardPath;
    std::optional<std::string> cardAtStart; // nothing: there was no card file
    veltrano::host::KeyboardButtons keyboard;
    int64_t frame = 0;
};

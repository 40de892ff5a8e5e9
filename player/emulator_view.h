// The game screen: an OpenGL view that runs the console's libretro core in-process, paced to
// the display, with its sound going to the audio output and its input gathered from the
// keyboard, game controllers and phones. One exists at a time; the shell makes a new one for
// every game.
#pragma once

#include <QOpenGLWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "player/frame_pacing.h"
#include "player/keyboard_map.h"
#include "player/presenter.h"
#include "player/test_script.h"

namespace veltrano::platform {
class AudioOutput;
class DisplayLink;
class GameControllers;
} // namespace veltrano::platform

class VLTEmulatorView : public QOpenGLWidget {
  public:
    struct Paths {
        std::string Rom;             // "" plays the BIOS alone
        std::string SystemDirectory; // where a "V32Bios.v32" would replace the built-in BIOS
        std::string SaveDirectory;   // where memory cards live
    };

    // gameEnded runs when the player leaves (Escape, the options button, a phone) or the test
    // script quits.
    VLTEmulatorView(const Paths& paths, veltrano::platform::GameControllers& controllers,
                    std::function<void()> gameEnded, QWidget* parent = nullptr);
    ~VLTEmulatorView() override;

    // Tears the game down: the core unloads, which writes the memory card.
    void stop();
    bool isRunning() const { return running; }
    // The game could not start: the core refused the cartridge, or OpenGL is too old to draw it.
    // The view stays black (with the reason, for OpenGL) until the player leaves with Escape.
    bool startFailed() const { return failed; }

  protected:
    void initializeGL() override;
    void paintGL() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void renderFrame();
    void appActive();
    void appInactive();
    // The four ports' masks and whether anyone asked to leave.
    std::array<uint32_t, 4> gatherMasks(bool& leave);
    void connectPorts();
    int backingWidth() const;
    int backingHeight() const;

    veltrano::platform::GameControllers& controllers;
    std::function<void()> gameEnded;
    std::unique_ptr<veltrano::platform::DisplayLink> link;
    std::unique_ptr<veltrano::platform::AudioOutput> audio;
    veltrano::host::Presenter presenter;
    veltrano::host::FramePacer pacer;
    std::optional<veltrano::host::TestScript> script;
    bool running = false;
    bool paused = false;
    bool failed = false;
    veltrano::host::KeyboardButtons keyboard;
    int64_t frame = 0;
};

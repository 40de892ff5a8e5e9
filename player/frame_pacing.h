// Decides how many console frames a display refresh runs. The console runs at 60 frames per
// second whatever the display does: near 60 Hz one frame per refresh (two when a refresh came
// late), elsewhere frames are owed by the time that passed, at most two per refresh, and more
// than a tenth of a second owed is forgotten rather than raced through.
#pragma once

namespace veltrano::host {

class FramePacer {
  public:
    // The display's nominal refresh rate in Hz.
    void SetDisplayRate(double hertz) { DisplayHz = hertz; }
    double DisplayRate() const { return DisplayHz; }
    bool NearSixtyHertz() const { return DisplayHz > 58.5 && DisplayHz < 61.5; }

    // Starts counting from now (monotonic seconds), as after a start or a pause.
    void Restart(double now) { LastTime = now; }
    // The number of console frames (0, 1 or 2) for a refresh arriving at now.
    int FramesToRun(double now);
    // The same while fast-forwarding: FastForwardFactor frames for every refresh that is owed any,
    // so the game runs up to that many times its speed and never faster, also after a late
    // refresh. Whole frames only, so a card the game writes at the end of a frame is never cut.
    static constexpr int FastForwardFactor = 4;
    int FramesToRun(double now, bool fastForward);

  private:
    double DisplayHz = 60.0;
    double LastTime = 0;
    double Accumulator = 0;
};

} // namespace veltrano::host

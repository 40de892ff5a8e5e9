// The gamepad tester's pictures: a gamepad body, and one picture per kind of control that the
// program draws over it, dim or lit, so that every control lights up on its own.
#include <cmath>
#include <numbers>

#include "tools/gamegen/cartridge_assets.h"
#include "tools/gamegen/synth.h"

namespace gamegen {

namespace {

using namespace biosgen::shapes;
using biosgen::Color;
using biosgen::Point;
using biosgen::rgb;

constexpr TextureArea Body{"PAD_BODY", 128, 0, 128, 88};
// The arm points up; its anchor, the middle of the cross, is at its open foot.
constexpr TextureArea Arm{"DPAD_ARM", 0, 96, 14, 16};
constexpr TextureArea Button{"BUTTON", 16, 96, 14, 14};
constexpr TextureArea Start{"START", 32, 96, 20, 10};
constexpr TextureArea Shoulder{"SHOULDER", 56, 96, 40, 14};
constexpr TextureArea Dot{"DOT", 96, 96, 12, 12};
constexpr TextureArea Solid{"SOLID", 112, 96, 8, 8};
constexpr TextureArea Fade{"FADE", 120, 96, 8, 64}; // opaque at the top, clear at the bottom

// Controls are painted white with a soft inner shade, so that the program's multiply colour
// gives them their colour and they still look round.
biosgen::Paint shaded(Point centre, double radius) {
    return [=](Point p) {
        const double d = std::hypot(p.x - centre.x, p.y - centre.y - radius * 0.4) / (radius * 1.6);
        const double light = 1 - 0.35 * std::min(d, 1.0);
        return Color{light, light, light, 1};
    };
}

void paintBody(Canvas& canvas) {
    const double cx = Body.left + 64, cy = Body.top + 46;
    const biosgen::Shape body = unite({box({cx - 58, cy - 30}, {cx + 58, cy + 14}, 16),
                                       disc({cx - 38, cy + 16}, 24), disc({cx + 38, cy + 16}, 24)});
    canvas.fill(Body, grow(body, 2), rgb(0x0B0F1E));
    canvas.fill(Body, body, [cy](Point p) {
        return biosgen::mix(rgb(0x4A5578), rgb(0x262C44), std::clamp((p.y - cy + 30) / 70, 0.0, 1.0));
    });
    // Sockets the controls sit in; the program draws each control at the same offsets from the
    // body's centre (gamepad_tester's control table), which is 2 texels above (cx, cy).
    const Point pad{cx - 36, cy + 1}, face{cx + 36, cy + 1};
    const biosgen::Shape cross = unite({box({pad.x - 17, pad.y - 8}, {pad.x + 17, pad.y + 8}, 4),
                                        box({pad.x - 8, pad.y - 17}, {pad.x + 8, pad.y + 17}, 4)});
    canvas.fill(Body, cross, rgb(0x181C2E));
    for (const Point b : {Point{face.x, face.y - 13}, Point{face.x - 12, face.y}, Point{face.x + 12, face.y},
                          Point{face.x, face.y + 13}})
        canvas.fill(Body, disc(b, 8.5), rgb(0x181C2E));
    canvas.fill(Body, box({cx - 12, cy + 10}, {cx + 12, cy + 21}, 5.5), rgb(0x181C2E));
}

void paintControls(Canvas& canvas) {
    const Point armCentre{Arm.left + 7.0, Arm.top + 8.0};
    canvas.fill(Arm, box({Arm.left + 1.0, Arm.top + 1.0}, {Arm.left + 13.0, Arm.top + 16.0}, 2.5),
                shaded(armCentre, 8));
    canvas.fill(Arm,
                polygon({{Arm.left + 7.0, Arm.top + 4.0},
                         {Arm.left + 10.0, Arm.top + 8.0},
                         {Arm.left + 4.0, Arm.top + 8.0}}),
                Color{0.55, 0.55, 0.55, 1});
    const Point buttonCentre{Button.left + 7.0, Button.top + 7.0};
    canvas.fill(Button, disc(buttonCentre, 6.4), shaded(buttonCentre, 6.4));
    canvas.fill(Start, box({Start.left + 1.0, Start.top + 1.0}, {Start.left + 19.0, Start.top + 9.0}, 4),
                shaded({Start.left + 10.0, Start.top + 5.0}, 8));
    canvas.fill(
        Shoulder,
        box({Shoulder.left + 1.0, Shoulder.top + 1.0}, {Shoulder.left + 39.0, Shoulder.top + 20.0}, 7),
        shaded({Shoulder.left + 20.0, Shoulder.top + 8.0}, 18));
    const Point dotCentre{Dot.left + 6.0, Dot.top + 6.0};
    canvas.fill(Dot, disc(dotCentre, 5), shaded(dotCentre, 5));
    canvas.paint(Solid, [](Point) { return Color{1, 1, 1, 1}; });
    canvas.paint(Fade, [](Point p) {
        const double below = (p.y - Fade.top) / Fade.height;
        return Color{1, 1, 1, 1 - below};
    });
}

} // namespace

CartridgeAssets gamepadTesterAssets() {
    SpriteSheet sheet(256, 160);
    paintBody(sheet.canvas());
    paintControls(sheet.canvas());
    sheet.addRegion(Body);
    sheet.addRegion(Arm, {7, 16});
    sheet.addRegion(Button);
    sheet.addRegion(Start);
    sheet.addRegion(Shoulder);
    sheet.addRegion(Dot);
    sheet.addRegion(Solid, {0, 0});
    sheet.addRegion(Fade, {0, 0});
    // A short click for each new press.
    Voice click{.wave = Wave::Square,
                .attack = 0.001,
                .decay = 0.02,
                .release = 0.01,
                .slide = 0.5,
                .loudness = 0.25};
    return {"Gamepad Tester",
            sheet.texture(),
            {{"CLICK", render(click, {{0, 0.03, noteFrequency("E6")}}, SampleRate / 10)}},
            sheet.assembly()};
}

} // namespace gamegen

// Star Catcher's pictures (a little ship, golden stars, rocks, hearts, lights) and its sounds:
// effects for catching, being hit, starting and ending, and a calm looping tune.
#include <cmath>
#include <numbers>
#include <string>

#include "tools/gamegen/cartridge_assets.h"
#include "tools/gamegen/synth.h"

namespace gamegen {

namespace {

using namespace biosgen::shapes;
using biosgen::Color;
using biosgen::Point;
using biosgen::rgb;

// Every picture sits in the top row to the right of x = 128 on the 512×128 sheet, without overlap:
// Ship covers 128–191, Glow 288–351, and Twinkle 368–375. addRegion throws if an area touches the
// font or leaves the sheet.
constexpr TextureArea Ship{"SHIP", 128, 0, 64, 40};
constexpr TextureArea Star{"STAR", 192, 0, 32, 32};
constexpr TextureArea Rock{"ROCK", 224, 0, 32, 32};
constexpr TextureArea Heart{"HEART", 256, 0, 16, 16};
constexpr TextureArea Glow{"GLOW", 288, 0, 64, 64};
constexpr TextureArea Sky{"SKY", 352, 0, 8, 128};
constexpr TextureArea Solid{"SOLID", 360, 0, 8, 8};
constexpr TextureArea Twinkle{"TWINKLE", 368, 0, 8, 8};

// The centre can fall on a half texel. Ship gives (160, 20).
Point centreOf(const TextureArea& area) {
    return {area.left + area.width / 2.0, area.top + area.height / 2.0};
}

// Blends linearly from top at y = from to bottom at y = to, holding the end colours beyond them.
// Halfway between the two, the result is an equal mix.
biosgen::Paint vertical(Color top, Color bottom, double from, double to) {
    return
        [=](Point p) { return biosgen::mix(top, bottom, std::clamp((p.y - from) / (to - from), 0.0, 1.0)); };
}

// A round-nosed ship with a cockpit and a glowing engine, seen from behind.
void paintShip(Canvas& canvas) {
    const Point c = centreOf(Ship);
    const biosgen::Shape hull = unite({polygon({{c.x - 30, c.y + 12}, {c.x, c.y - 16}, {c.x + 30, c.y + 12}}),
                                       box({c.x - 30, c.y + 4}, {c.x + 30, c.y + 14}, 4)});
    // Later fills cover earlier ones. Filling the hull grown by 1.5 texels in dark first leaves a
    // thin outline around the hull painted next.
    canvas.fill(Ship, grow(hull, 1.5), rgb(0x0A1020));
    canvas.fill(Ship, hull, vertical(rgb(0xE8EEFF), rgb(0x6C7CB0), c.y - 16, c.y + 14));
    canvas.fill(Ship, disc({c.x, c.y - 1}, 6), vertical(rgb(0x9FF0FF), rgb(0x2C7CC0), c.y - 7, c.y + 5));
    // The engine hangs below the hull, from y 34 to 39 with c.y = 20, still inside the
    // 40-texel-high area.
    canvas.fill(Ship, box({c.x - 6, c.y + 14}, {c.x + 6, c.y + 19}, 2), rgb(0xFFB040));
}

void paintStar(Canvas& canvas) {
    const Point c = centreOf(Star);
    std::vector<Point> corners;
    // Ten corners alternate between radius 14 (even i, the points) and 6, 36 degrees apart.
    // Starting at -π/2 puts the first point straight up.
    for (int i = 0; i < 10; ++i) {
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5, radius = i % 2 ? 6 : 14;
        corners.push_back({c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)});
    }
    const biosgen::Shape star = polygon(corners);
    canvas.fill(Star, grow(star, 1.2), rgb(0x7A4A00));
    canvas.fill(Star, star, vertical(rgb(0xFFF6B0), rgb(0xFFB020), c.y - 14, c.y + 12));
}

void paintRock(Canvas& canvas) {
    const Point c = centreOf(Rock);
    std::vector<Point> corners;
    for (int i = 0; i < 9; ++i) {
        // Nine corners, 40 degrees apart. Radii vary between 9.5 and 14.5 through a fixed sine, so
        // every build draws the same lumpy rock.
        const double angle = i * 2 * std::numbers::pi / 9, radius = 12 + 2.5 * std::sin(i * 2.7);
        corners.push_back({c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)});
    }
    const biosgen::Shape rock = polygon(corners);
    canvas.fill(Rock, grow(rock, 1.2), rgb(0x200A08));
    canvas.fill(Rock, rock, vertical(rgb(0xC07060), rgb(0x503028), c.y - 12, c.y + 12));
    // Two translucent darker craters, offset from the centre.
    for (const auto& [offset, radius] : {std::pair{Point{-4, -3}, 3.0}, {Point{4, 4}, 2.5}})
        canvas.fill(Rock, disc({c.x + offset.x, c.y + offset.y}, radius), rgb(0x402420, 0.8));
}

void paintSmallPictures(Canvas& canvas) {
    const Point h = centreOf(Heart);
    canvas.fill(Heart,
                unite({disc({h.x - 3.2, h.y - 2}, 3.8), disc({h.x + 3.2, h.y - 2}, 3.8),
                       polygon({{h.x - 6.8, h.y - 1}, {h.x + 6.8, h.y - 1}, {h.x, h.y + 6.5}})}),
                rgb(0xFF4D6A));
    const Point g = centreOf(Glow);
    // Alpha is the square of (1 - distance/32): 1 at the centre, 0.25 at 16 texels, and 0 from 32
    // texels out.
    canvas.paint(Glow, [g](Point p) {
        const double rim = std::clamp(1 - std::hypot(p.x - g.x, p.y - g.y) / 32, 0.0, 1.0);
        return Color{1, 1, 1, rim * rim};
    });
    // Alpha falls from 1 at the top row toward 0 at the bottom, over the area's 128 rows.
    canvas.paint(Sky, [](Point p) { return Color{1, 1, 1, 1 - (p.y - Sky.top) / Sky.height}; });
    canvas.paint(Solid, [](Point) { return Color{1, 1, 1, 1}; });
    const Point t = centreOf(Twinkle);
    canvas.paint(Twinkle, [t](Point p) {
        const double d = std::hypot(p.x - t.x, p.y - t.y);
        // Fully opaque within 0.6 texel of the centre, fading to clear at 3.6 texels.
        return Color{1, 1, 1, std::clamp(1.2 - d / 3, 0.0, 1.0)};
    });
}

// Every effect shares the same quick attack and release. Callers choose the wave, decay, pitch
// slide and loudness.
Voice blip(Wave wave, double decay, double slide, double loudness) {
    return {
        .wave = wave, .attack = 0.002, .decay = decay, .release = 0.03, .slide = slide, .loudness = loudness};
}

// Two bars of a gentle tune in C, for the title and for play.
v32asm::Sound tune() {
    constexpr double Step = 0.15;
    // 32*2*15/100 seconds is 9.6 s, which is 64 steps of 0.15 s, kept in integers. Both voices
    // render to this length so they loop together.
    constexpr int Samples = 32 * 2 * 15 * SampleRate / 100;
    const Voice bass{.wave = Wave::Triangle, .attack = 0.01, .decay = 0.4, .release = 0.05, .loudness = 0.35};
    // Panned a little right of centre (0.6), with light vibrato, against the centred bass.
    const Voice bell{.wave = Wave::Sine,
                     .attack = 0.004,
                     .decay = 0.3,
                     .release = 0.1,
                     .vibrato = 0.004,
                     .pan = 0.6,
                     .loudness = 0.2};
    return mix(
        {render(bass,
                pattern("C3 - . C3 G2 - . G2 A2 - . A2 E2 - . E2 F2 - . F2 C3 - . C3 "
                        "F2 - . F2 G2 - . G2 C3 - . C3 G2 - . G2 C3 - . C3 G2 - . G2 "
                        "A2 - . A2 E2 - . E2 F2 - G2 - C3 - - -",
                        Step),
                Samples),
         render(bell,
                pattern("E5 . G5 . C6 . G5 . D5 . G5 . B5 . G5 . C5 . E5 . A5 . E5 . B4 . E5 . G5 . E5 . "
                        "A4 . C5 . F5 . C5 . E5 . G5 . C6 . G5 . A4 . C5 . F5 . C5 . B4 . D5 . G5 - - -",
                        Step),
                Samples)});
}

} // namespace

CartridgeAssets starCatcherAssets() {
    SpriteSheet sheet(512, 128);
    Canvas& canvas = sheet.canvas();
    paintShip(canvas);
    paintStar(canvas);
    paintRock(canvas);
    paintSmallPictures(canvas);
    // Regions are numbered in the order added, so this order fixes each REGION_ constant. The
    // loop's areas use centre anchors.
    for (const TextureArea& area : {Ship, Star, Rock, Heart, Glow, Twinkle})
        sheet.addRegion(area);
    // Sky and Solid are anchored at their top-left corner instead of their centre.
    sheet.addRegion(Sky, {0, 0});
    sheet.addRegion(Solid, {0, 0});
    // One second as a sample count. For example, int(0.5 * second) is 22,050 samples.
    const double second = SampleRate;
    return {"Star Catcher",
            sheet.texture(),
            {{"CATCH",
              render(blip(Wave::Square, 0.06, 2.5, 0.25), {{0, 0.08, noteFrequency("E6")}}, SampleRate / 8)},
             {"HIT", mix({render(blip(Wave::Noise, 0.12, 1, 0.5), {{0, 0.2, 100}}, SampleRate / 3),
                          render(blip(Wave::Square, 0.1, 0.2, 0.3), {{0, 0.2, noteFrequency("A3")}},
                                 SampleRate / 3)})},
             {"START",
              render(blip(Wave::Square, 0.1, 1, 0.2), pattern("C5 E5 G5 C6 -", 0.07), int(0.5 * second))},
             {"GAME_OVER", render(blip(Wave::Triangle, 0.3, 1, 0.4), pattern("G4 - E4 - C4 - G3 - - -", 0.12),
                                  int(1.5 * second))},
             {"TUNE", tune()}},
            sheet.assembly()};
}

} // namespace gamegen

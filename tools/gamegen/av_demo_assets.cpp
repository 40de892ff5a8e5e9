// The audio-visual demo's pictures (a night landscape, lights and a spinning flower, painted
// white so that the program colours them) and its music: a four-bar loop in A minor at 120 beats
// a minute, one sound per voice, all of the same length so that they loop together.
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

// These are places on the 512 x 256 sheet, and no two overlap. For example, Flower ends at row 95
// and Vignette begins at 96 below it, while Hills ends at column 255 where Vignette begins.
constexpr TextureArea Glow{"GLOW", 128, 0, 64, 64};
constexpr TextureArea Star{"STAR", 192, 0, 48, 48};
constexpr TextureArea Flower{"FLOWER", 256, 0, 96, 96};
constexpr TextureArea Moon{"MOON", 352, 0, 64, 64};
constexpr TextureArea Sky{"SKY", 416, 0, 8, 128};
constexpr TextureArea Solid{"SOLID", 424, 0, 8, 8};
constexpr TextureArea Cloud{"CLOUD", 0, 96, 128, 48};
constexpr TextureArea Vignette{"VIGNETTE", 256, 96, 128, 72};
constexpr TextureArea Hills{"HILLS", 0, 160, 256, 64};

// For Glow (128, 0, 64, 64) this gives (160, 32).
Point centreOf(const TextureArea& area) {
    return {area.left + area.width / 2.0, area.top + area.height / 2.0};
}

// Brightest in the middle, fading smoothly to nothing at the rim.
void paintGlow(Canvas& canvas) {
    const Point c = centreOf(Glow);
    canvas.paint(Glow, [c](Point p) {
        // A radius of 32 is Glow's half width, so alpha reaches zero on the inscribed circle.
        // Cubing makes the falloff steeper than a square would.
        const double rim = std::clamp(1 - std::hypot(p.x - c.x, p.y - c.y) / 32, 0.0, 1.0);
        return Color{1, 1, 1, rim * rim * rim};
    });
}

// A four-pointed sparkle with a bright core.
void paintStar(Canvas& canvas) {
    const Point c = centreOf(Star);
    std::vector<Point> corners;
    // The eight corners alternate between radius 22, at multiples of 90°, and radius 5 in between,
    // giving four long points along the axes.
    for (int i = 0; i < 8; ++i) {
        const double angle = i * std::numbers::pi / 4, radius = i % 2 ? 5 : 22;
        corners.push_back({c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)});
    }
    canvas.fill(Star, polygon(corners), [c](Point p) {
        // Alpha falls linearly from 1 at the centre to 0.4 at the tips, 22 px out.
        const double d = std::hypot(p.x - c.x, p.y - c.y) / 22;
        return Color{1, 1, 1, 1 - 0.6 * d};
    });
}

// Twelve petals round a core, light towards their tips, with a ring cut through them.
void paintFlower(Canvas& canvas) {
    const Point c = centreOf(Flower);
    std::vector<biosgen::Shape> petals;
    // A petal is placed every 30°, each a capsule from 12 to 38 px out with radius 7. Petals
    // therefore reach 45 px, which fits inside the 48 px half width and is why the shade divides
    // by 45.
    for (int i = 0; i < 12; ++i) {
        const double angle = i * std::numbers::pi / 6;
        petals.push_back(capsule({c.x + 12 * std::cos(angle), c.y + 12 * std::sin(angle)},
                                 {c.x + 38 * std::cos(angle), c.y + 38 * std::sin(angle)}, 7));
    }
    // A full-turn arc of radius 26 and half-width 1.2 is a ring 2.4 px wide. Cutting it out leaves
    // a thin gap across every petal.
    const biosgen::Shape flower = cut(unite(petals), arc(c, 26, 0, 2 * std::numbers::pi, 1.2));
    canvas.fill(Flower, flower, [c](Point p) {
        // Shade runs from about 0.55 near the centre to 1 at the tips.
        const double shade = 0.55 + 0.45 * std::hypot(p.x - c.x, p.y - c.y) / 45;
        return Color{shade, shade, shade, 1};
    });
    // The opaque core is painted after the petals. It covers their inner ends, which reach in to
    // 12 - 7 = 5 px.
    canvas.fill(Flower, disc(c, 9), Color{1, 1, 1, 1});
}

void paintMoon(Canvas& canvas) {
    const Point c = centreOf(Moon);
    canvas.fill(Moon, disc(c, 26), [c](Point p) {
        // Light falls along the diagonal, from 1 towards the upper left to 0.75 towards the lower
        // right. At the centre the clamp's argument is 0.5, giving 0.875.
        const double light = 1 - 0.25 * std::clamp((p.x - c.x + p.y - c.y) / 52 + 0.5, 0.0, 1.0);
        return Color{light, light, light * 0.95, 1};
    });
    // Three craters at fixed offsets are painted in translucent grey over the lit disc.
    for (const auto& [offset, radius] :
         {std::pair{Point{-8, -6}, 5.0}, {Point{7, 8}, 7.0}, {Point{9, -10}, 3.0}})
        canvas.fill(Moon, disc({c.x + offset.x, c.y + offset.y}, radius), Color{0.8, 0.8, 0.78, 0.8});
}

// Puffs of different sizes, soft at the edges.
void paintCloud(Canvas& canvas) {
    const double top = Cloud.top;
    const biosgen::Shape cloud =
        unite({disc({Cloud.left + 34.0, top + 30}, 14), disc({Cloud.left + 58.0, top + 22}, 18),
               disc({Cloud.left + 84.0, top + 28}, 15),
               box({Cloud.left + 22.0, top + 28}, {Cloud.left + 104.0, top + 44}, 8)});
    // The opaque core is shrunk by 4 px. The next layer has alpha rising from 0 at the full
    // shape's edge to 0.6 at 8 px inside, so the rim is soft while the middle stays opaque.
    canvas.fill(Cloud, grow(cloud, -4), [](Point) { return Color{1, 1, 1, 1}; });
    canvas.paint(Cloud, [cloud](Point p) {
        const double inside = std::clamp(-cloud(p) / 8, 0.0, 1.0);
        return Color{1, 1, 1, inside * 0.6};
    });
}

// Rolling hills whose outline repeats every 256 texels, so that copies side by side join up.
void paintHills(Canvas& canvas) {
    canvas.fill(
        Hills,
        [](Point p) {
            // x maps the area's width onto one full turn. The sines have whole frequencies 1, 3
            // and 7, so the ridge has the same height at both edges.
            const double x = (p.x - Hills.left) * 2 * std::numbers::pi / Hills.width;
            const double ridge =
                Hills.top + 30 - 14 * std::sin(x) - 8 * std::sin(3 * x + 1) - 4 * std::sin(7 * x);
            // Points below the ridge get a negative distance, so everything under the outline is
            // filled. The ridge varies by up to 14 + 8 + 4 = 26 px around top + 30, staying
            // between rows 4 and 56 of the 64.
            return ridge - p.y;
        },
        Color{1, 1, 1, 1});
}

void paintFades(Canvas& canvas) {
    // Alpha runs from 1 at the top row down towards 0 at the bottom.
    canvas.paint(Sky, [](Point p) { return Color{1, 1, 1, 1 - (p.y - Sky.top) / Sky.height}; });
    canvas.paint(Solid, [](Point) { return Color{1, 1, 1, 1}; });
    // Clear in the middle, growing opaque towards the edges and most in the corners.
    canvas.paint(Vignette, [](Point p) {
        // x and y span -1 to 1 across the area. edge is 0 within radius 0.55, and at a corner (√2
        // ≈ 1.414) it is about 0.96, so even the corners end near 0.92 alpha.
        const double x = (p.x - Vignette.left) / Vignette.width * 2 - 1,
                     y = (p.y - Vignette.top) / Vignette.height * 2 - 1;
        const double edge = std::clamp((std::hypot(x, y) - 0.55) / 0.9, 0.0, 1.0);
        return Color{1, 1, 1, edge * edge};
    });
}

// One bar is 16 sixteenth notes of 1/8 s; the chords run Am, F, C, G.
constexpr double Step = 0.125;
// 4 bars × 16 steps × 1/8 s gives 8 seconds, that is 8 × SampleRate samples.
constexpr int LoopSamples = 4 * 16 * SampleRate / 8;

// Each quoted line is one bar of 16 space-separated steps, following the roots A, F, C and G.
v32asm::Sound bass() {
    const Voice voice{
        .wave = Wave::Saw, .attack = 0.004, .decay = 0.25, .release = 0.03, .pan = 0.5, .loudness = 0.32};
    return render(voice,
                  pattern("A2! - A2 - A3 - A2 - E2 - A2 - C3 - E3 - "
                          "F2! - F2 - F3 - F2 - C3 - F2 - A2 - C3 - "
                          "C3! - C3 - C4 - C3 - G2 - C3 - E3 - G2 - "
                          "G2! - G2 - G3 - G2 - D3 - G2 - B2 - D3 -",
                          Step),
                  LoopSamples);
}

v32asm::Sound lead() {
    const Voice voice{.wave = Wave::Square,
                      .attack = 0.01,
                      .decay = 0.6,
                      .release = 0.08,
                      .vibrato = 0.006,
                      .pan = 0.62,
                      .loudness = 0.16};
    // This has the same length as every other voice, and it is the only voice with vibrato.
    return render(voice,
                  pattern("E5! - - - C5 - D5 - E5 - - - A4 - - - "
                          "F5! - - - E5 - D5 - C5 - - - A4 - - - "
                          "G5! - - - E5 - C5 - D5 - E5 - G5 - - - "
                          "D5! - - - B4 - - - G4 - A4 - B4 - D5 -",
                          Step),
                  LoopSamples);
}

v32asm::Sound arpeggio() {
    const Voice voice{.wave = Wave::Triangle,
                      .attack = 0.003,
                      .decay = 0.12,
                      .release = 0.05,
                      .pan = 0.3,
                      .loudness = 0.22};
    // Each chord's four-note figure is repeated four times to fill a 16-step bar, giving 64 steps
    // in all.
    std::string steps;
    for (const char* chord : {"A4 C5 E5 C5 ", "F4 A4 C5 A4 ", "E4 G4 C5 G4 ", "D4 G4 B4 G4 "})
        for (int i = 0; i < 4; ++i)
            steps += chord;
    return render(voice, pattern(steps, Step), LoopSamples);
}

v32asm::Sound drums() {
    const Voice kick{.wave = Wave::Kick, .attack = 0.001, .decay = 0.12, .release = 0.05, .loudness = 0.6};
    const Voice snare{
        .wave = Wave::Noise, .attack = 0.001, .decay = 0.07, .release = 0.04, .pan = 0.55, .loudness = 0.3};
    const Voice hat{
        .wave = Wave::Noise, .attack = 0.001, .decay = 0.015, .release = 0.01, .pan = 0.7, .loudness = 0.12};
    std::string kicks, snares, hats;
    // In each 16-step bar the kick falls on steps 1, 9 and 15, the snare on 5, 13 and 16, and a
    // hat on every odd step and on step 16.
    for (int bar = 0; bar < 4; ++bar) {
        kicks += "A1! . . . . . . . A1 . . . . . A1 . ";
        snares += ". . . . A4! . . . . . . . A4! . . A4 ";
        hats += "A4 . A4! . A4 . A4! . A4 . A4! . A4 . A4! A4 ";
    }
    // The three drum voices are rendered separately at the loop length and then combined by mix.
    return mix({render(kick, pattern(kicks, Step), LoopSamples),
                render(snare, pattern(snares, Step), LoopSamples),
                render(hat, pattern(hats, Step), LoopSamples)});
}

// A bright bell for the bursts of light, played at different pitches.
v32asm::Sound sparkle() {
    const Voice bell{
        .wave = Wave::Sine, .attack = 0.002, .decay = 0.25, .release = 0.2, .slide = 1.02, .loudness = 0.3};
    // These are two half-second bell notes, A5 and E6, combined into one sound.
    return mix({render(bell, {{0, 0.3, noteFrequency("A5")}}, SampleRate / 2),
                render(bell, {{0.0, 0.3, noteFrequency("E6"), 0.4}}, SampleRate / 2)});
}

} // namespace

CartridgeAssets avDemoAssets() {
    SpriteSheet sheet(512, 256);
    Canvas& canvas = sheet.canvas();
    // The areas do not share pixels, so the painters do not depend on one another's order.
    paintGlow(canvas);
    paintStar(canvas);
    paintFlower(canvas);
    paintMoon(canvas);
    paintCloud(canvas);
    paintHills(canvas);
    paintFades(canvas);
    // Glow, Star, Flower, Moon and Cloud are added with the default second argument; Sky, Solid,
    // Vignette and Hills are added with {0, 0}.
    for (const TextureArea& area : {Glow, Star, Flower, Moon, Cloud})
        sheet.addRegion(area);
    for (const TextureArea& area : {Sky, Solid, Vignette, Hills})
        sheet.addRegion(area, {0, 0});
    // The result holds the name, the painted texture, the five sounds under their names, and the
    // sheet's assembly().
    return {"Night Garden",
            sheet.texture(),
            {{"BASS", bass()},
             {"LEAD", lead()},
             {"ARPEGGIO", arpeggio()},
             {"DRUMS", drums()},
             {"SPARKLE", sparkle()}},
            sheet.assembly()};
}

} // namespace gamegen

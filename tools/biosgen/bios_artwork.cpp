// The word mark, the cartridge and the warning sign. Coordinates are written relative to each
// picture's own area, so that the layout can move them without touching the drawing.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/biosgen/bios_texture.h"

namespace biosgen {

namespace {

constexpr double Pi = std::numbers::pi;

// A point given relative to the top-left corner of an area.
Point in(const TextureArea& area, double x, double y) {
    return {area.left + x, area.top + y};
}

// A vertical blend through three colours, top, middle and bottom, between two heights of an area.
Paint verticalGradient(const TextureArea& area, double top, double bottom, Color high, Color middle,
                       Color low) {
    return [=, &area](Point p) {
        const double t = std::clamp((p.y - area.top - top) / (bottom - top), 0.0, 1.0);
        return t < 0.5 ? mix(high, middle, t * 2) : mix(middle, low, t * 2 - 1);
    };
}

// "V32" in round-ended strokes 22 pixels wide; the three letters are 88, 66 and 66 pixels wide,
// 14 apart, centred in the area, with stroke centres on the rows 29 (top) and 99 (bottom).
Shape wordMark() {
    constexpr double Stroke = 11, Top = 29, Bottom = 99;
    const TextureArea& a = Logo;
    const double v = (a.width - (88 + 14 + 66 + 14 + 66)) / 2.0, three = v + 88 + 14, two = three + 66 + 14;
    const Point threeBowl = in(a, three + 33, 78), twoBowl = in(a, two + 33, 50);
    const Point twoBowlEnd{twoBowl.x + 21 * std::cos(Pi / 4), twoBowl.y + 21 * std::sin(Pi / 4)};
    using namespace shapes;
    return unite({
        // V: two strokes meeting at the bottom.
        capsule(in(a, v + Stroke, Top), in(a, v + 44, Bottom), Stroke),
        capsule(in(a, v + 88 - Stroke, Top), in(a, v + 44, Bottom), Stroke),
        // 3: a flat top, a diagonal down to a round lower bowl open to the left.
        capsule(in(a, three + Stroke, Top), in(a, three + 55, Top), Stroke),
        capsule(in(a, three + 55, Top), in(a, three + 28, 58), Stroke),
        capsule(in(a, three + 28, 58), in(a, three + 33, 57), Stroke),
        arc(threeBowl, 21, -Pi / 2, 1.25 * Pi, Stroke),
        // 2: a round top, a diagonal down to the left and a flat base.
        arc(twoBowl, 21, Pi, 1.25 * Pi, Stroke),
        capsule(twoBowlEnd, in(a, two + Stroke, Bottom), Stroke),
        capsule(in(a, two + Stroke, Bottom), in(a, two + 55, Bottom), Stroke),
    });
}

} // namespace

void paintLogo(Canvas& canvas) {
    const Shape letters = wordMark();
    // A blue halo that reaches nothing 16 pixels out, well inside the area, so no edge shows.
    canvas.paint(Logo, [&letters](Point p) {
        const double near = std::clamp(1 - std::max(letters(p), 0.0) / 16, 0.0, 1.0);
        return rgb(0x3A6BFF, 0.45 * near * near * near);
    });
    canvas.fill(Logo, shapes::grow(letters, 3), rgb(0x0A1030));
    canvas.fill(Logo, letters, verticalGradient(Logo, 18, 110, rgb(0xA6F7FF), rgb(0x4F8CFF), rgb(0x9A5BFF)));
    // A light rim along the upper edges of the strokes.
    canvas.fill(Logo, shapes::cut(letters, shapes::shift(letters, {0, 3})), rgb(0xFFFFFF, 0.55));
}

void paintCartridge(Canvas& canvas) {
    const TextureArea& a = Cartridge;
    const Shape body = shapes::box(in(a, 12, 6), in(a, 84, 106), 7);
    canvas.fill(a, shapes::grow(body, 2), rgb(0x2B3140));
    canvas.fill(a, body, verticalGradient(a, 6, 106, rgb(0xE4E8EF), rgb(0xC3C9D4), rgb(0x939BAB)));
    for (double y : {13.0, 18.0}) // grip
        canvas.fill(a, shapes::capsule(in(a, 34, y), in(a, 62, y), 1), rgb(0x7C8596));
    // The label, coloured like the word mark, with the console's name on it.
    canvas.fill(a, shapes::box(in(a, 20, 26), in(a, 76, 80), 5),
                verticalGradient(a, 26, 80, rgb(0x7FE9FF), rgb(0x5B7CFF), rgb(0x9B62FF)));
    canvas.fill(a, textShape("V32", in(a, 36, 45)), rgb(0x0A1030));
    // The edge connector: a dark plate with gold contacts.
    canvas.fill(a, shapes::box(in(a, 22, 88), in(a, 74, 104), 2), rgb(0x3A4150));
    for (int pin = 0; pin < 7; ++pin) {
        const double x = 26 + pin * 7;
        canvas.fill(a, shapes::box(in(a, x, 92), in(a, x + 4, 104), 1), rgb(0xF0C24B));
    }
}

void paintWarning(Canvas& canvas) {
    const TextureArea& a = Warning;
    // Growing a triangle by 3 pixels rounds its corners.
    const Shape sign = shapes::grow(shapes::polygon({in(a, 24, 7.5), in(a, 42, 39), in(a, 6, 39)}), 3);
    canvas.fill(a, shapes::grow(sign, 1.2), rgb(0x5A2A00));
    canvas.fill(a, sign, verticalGradient(a, 4, 42, rgb(0xFFD25E), rgb(0xFFB53A), rgb(0xFF8A1F)));
    const Color ink = rgb(0x2A1600);
    canvas.fill(a, shapes::capsule(in(a, 24, 18.5), in(a, 24, 28.5), 2.4), ink);
    canvas.fill(a, shapes::disc(in(a, 24, 34.5), 2.6), ink);
}

} // namespace biosgen

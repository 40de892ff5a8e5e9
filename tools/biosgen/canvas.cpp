/*
 * Shapes are closures that return a signed distance; they are built from primitives (disc, box,
 * capsule, arc, polygon) and combined by union, growing, shifting and cutting. Canvas::fill
 * samples a shape at the centre of each pixel in an area, turns the distance into coverage over
 * one pixel, and blends the paint's colour onto the stored pixel with straight-alpha "over".
 * Canvas::paint is fill with a shape that covers everything, so the paint's own alpha alone
 * decides opacity. Pixels stay as doubles until texture() rounds them to bytes, so many layers can
 * be added before anything is rounded.
 */
#include "tools/biosgen/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace biosgen {

// An amount of 0 gives from and 1 gives to. Every component, alpha included, is interpolated
// linearly, and there is no clamping, so amounts outside 0-1 extrapolate.
Color mix(Color from, Color to, double amount) {
    auto lerp = [amount](double a, double b) { return a + (b - a) * amount; };
    return {lerp(from.r, to.r), lerp(from.g, to.g), lerp(from.b, to.b), lerp(from.a, to.a)};
}

// Bits above the low 24 are ignored. For example, rgb(0xFF8000) gives r 1, g 128/255 (about 0.502)
// and b 0.
Color rgb(unsigned hex, double opacity) {
    return {(hex >> 16 & 0xFF) / 255.0, (hex >> 8 & 0xFF) / 255.0, (hex & 0xFF) / 255.0, opacity};
}

namespace shapes {

namespace {
double length(Point p) {
    return std::hypot(p.x, p.y);
}
Point minus(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
// Distance from p to the segment from a to b.
double segmentDistance(Point p, Point a, Point b) {
    const Point ab = minus(b, a), ap = minus(p, a);
    // t is where p projects onto the segment, as a fraction of its length. Clamping it makes
    // points beyond either end measure to that end point.
    const double t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0, 1.0);
    return length({ap.x - ab.x * t, ap.y - ab.y * t});
}
} // namespace

Shape disc(Point centre, double radius) {
    // The result is negative within radius of the centre and zero on the circle.
    return [=](Point p) { return length(minus(p, centre)) - radius; };
}

Shape box(Point topLeft, Point bottomRight, double cornerRadius) {
    // The half extents are shrunk by the corner radius, and the radius is subtracted again at the
    // end. This rounds the corners while the straight sides still lie at topLeft and bottomRight.
    const Point centre{(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2};
    const Point half{(bottomRight.x - topLeft.x) / 2 - cornerRadius,
                     (bottomRight.y - topLeft.y) / 2 - cornerRadius};
    return [=](Point p) {
        // q is p folded into one quadrant about the centre. A positive component means p lies
        // beyond the shrunken box along that axis.
        const Point q{std::abs(p.x - centre.x) - half.x, std::abs(p.y - centre.y) - half.y};
        const double outside = length({std::max(q.x, 0.0), std::max(q.y, 0.0)});
        // Beyond the box, outside is the true distance. Within it, max(q.x, q.y) is negative and
        // measures to the nearest side. Example: box (0,0)-(10,10) with radius 0 and p at (5,5)
        // gives q (-5,-5) and a result of -5.
        return outside + std::min(std::max(q.x, q.y), 0.0) - cornerRadius;
    };
}

Shape capsule(Point a, Point b, double radius) {
    return [=](Point p) { return segmentDistance(p, a, b) - radius; };
}

Shape arc(Point centre, double circleRadius, double from, double sweep, double radius) {
    // These are the stroke's end points; they are used below for the round caps.
    const Point start{centre.x + circleRadius * std::cos(from), centre.y + circleRadius * std::sin(from)};
    const Point end{centre.x + circleRadius * std::cos(from + sweep),
                    centre.y + circleRadius * std::sin(from + sweep)};
    return [=](Point p) {
        const Point d = minus(p, centre);
        const double turned =
            std::fmod(std::atan2(d.y, d.x) - from + 4 * std::numbers::pi, 2 * std::numbers::pi);
        // Within the sweep, the distance is to the circle itself. Outside it, the distance is to
        // the nearer end point, which rounds the ends. A sweep of 2π covers every direction and
        // gives a full ring.
        if (turned <= sweep) return std::abs(length(d) - circleRadius) - radius;
        return std::min(length(minus(p, start)), length(minus(p, end))) - radius;
    };
}

Shape polygon(std::vector<Point> corners) {
    return [corners = std::move(corners)](Point p) {
        double nearest = INFINITY;
        bool inside = false;
        // j trails i by one and starts at the last corner, so every edge is visited, including the
        // one that closes the polygon.
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Point a = corners[i], b = corners[j];
            nearest = std::min(nearest, segmentDistance(p, a, b));
            // Even-odd rule: count the edges that a ray to the right crosses.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        // The magnitude is the distance to the nearest edge; the sign comes from the even-odd
        // crossing count.
        return inside ? -nearest : nearest;
    };
}

// Union takes the minimum of the parts' distances. With no parts it returns infinity, which covers
// no pixel.
Shape unite(std::vector<Shape> parts) {
    return [parts = std::move(parts)](Point p) {
        double nearest = INFINITY;
        for (const Shape& part : parts)
            nearest = std::min(nearest, part(p));
        return nearest;
    };
}

Shape grow(Shape shape, double by) {
    return [shape = std::move(shape), by](Point p) { return shape(p) - by; };
}

Shape shift(Shape shape, Point offset) {
    return [shape = std::move(shape), offset](Point p) { return shape(minus(p, offset)); };
}

// This keeps the part of the shape outside the hole. A point inside the hole, at hole distance -2,
// becomes +2, so it counts as outside.
Shape cut(Shape shape, Shape hole) {
    return
        [shape = std::move(shape), hole = std::move(hole)](Point p) { return std::max(shape(p), -hole(p)); };
}

} // namespace shapes

// Every pixel starts as the default Color, transparent white.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width * height)) {}

// Both bounds are inclusive, through right() and bottom(). blend indexes pixels_ directly, so the
// area must lie inside the canvas.
void Canvas::fill(const TextureArea& area, const Shape& shape, const Paint& paint) {
    for (int y = area.top; y <= area.bottom(); ++y)
        for (int x = area.left; x <= area.right(); ++x) {
            const Point centre{x + 0.5, y + 0.5};
            // A pixel is covered in proportion to how far inside its centre lies, over one pixel.
            const double coverage = std::clamp(0.5 - shape(centre), 0.0, 1.0);
            // The paint is evaluated only for pixels with some coverage.
            if (coverage > 0) blend(x, y, paint(centre), coverage);
        }
}

void Canvas::fill(const TextureArea& area, const Shape& shape, Color color) {
    fill(area, shape, [color](Point) { return color; });
}

void Canvas::paint(const TextureArea& area, const Paint& paint) {
    // A constant distance of -1 gives 0.5 + 1, which clamps to full coverage at every pixel.
    fill(
        area, [](Point) { return -1.0; }, paint);
}

// "Over" compositing with straight alpha. A fully transparent result keeps the painted colour,
// so that transparent texels next to a shape carry its colour rather than black.
void Canvas::blend(int x, int y, Color color, double coverage) {
    Color& pixel = pixels_[static_cast<size_t>(y * width_ + x)];
    // source is the new colour's effective opacity. For example, white at alpha 0.5 over opaque
    // black gives alpha 0.5 + 1 × 0.5 = 1, keep 0.5, and r = 0.5.
    const double source = color.a * coverage;
    const double alpha = source + pixel.a * (1 - source);
    if (alpha <= 0) {
        pixel = {color.r, color.g, color.b, 0};
        return;
    }
    // keep is how much of the old pixel shows through. Dividing by alpha turns the weighted sum
    // back into straight colour.
    const double keep = pixel.a * (1 - source);
    pixel = {(color.r * source + pixel.r * keep) / alpha, (color.g * source + pixel.g * keep) / alpha,
             (color.b * source + pixel.b * keep) / alpha, alpha};
}

v32asm::Texture Canvas::texture() const {
    auto byte = [](double value) {
        // Components are clamped to 0-1 and rounded to nearest, so 0.5 becomes 128.
        return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    v32asm::Texture texture{static_cast<uint32_t>(width_), static_cast<uint32_t>(height_), {}};
    texture.pixels.reserve(pixels_.size());
    for (const Color& c : pixels_)
        texture.pixels.push_back({byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
    return texture;
}

} // namespace biosgen

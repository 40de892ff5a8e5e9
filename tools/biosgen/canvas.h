// A floating-point RGBA picture that shapes are painted onto before it becomes texture pixels.
// Shapes are signed distance functions, so every edge comes out anti-aliased and outlines and
// glows are a matter of growing a shape or reading its distance.
#pragma once

#include <functional>
#include <vector>

#include "tools/biosgen/texture_layout.h"
#include "v32asm/rom.h"

namespace biosgen {

// Straight (not premultiplied) colour, each component 0-1, as the console's blending expects.
struct Color {
    double r = 1, g = 1, b = 1, a = 0;
};
Color mix(Color from, Color to, double amount);
// 0xRRGGBB, opaque unless an opacity is given.
Color rgb(unsigned hex, double opacity = 1);

struct Point {
    double x = 0, y = 0;
};

// Distance in pixels from a point to the shape's edge: negative inside, positive outside.
using Shape = std::function<double(Point)>;
// The colour to paint at a point.
using Paint = std::function<Color(Point)>;

namespace shapes {
Shape disc(Point centre, double radius);
Shape box(Point topLeft, Point bottomRight, double cornerRadius);
// A line from a to b with round ends: a stroke of width 2 x radius.
Shape capsule(Point a, Point b, double radius);
// A stroke of width 2 x radius along a circle, from angle `from` turning clockwise on screen by
// `sweep` (radians, 0 pointing right), with round ends.
Shape arc(Point centre, double circleRadius, double from, double sweep, double radius);
Shape polygon(std::vector<Point> corners);
Shape unite(std::vector<Shape> parts);
Shape grow(Shape shape, double by);     // a negative amount shrinks
Shape shift(Shape shape, Point offset); // moves the shape by the offset
Shape cut(Shape shape, Shape hole);
} // namespace shapes

class Canvas {
  public:
    // Fully transparent white, so that filtered edges never pull in a dark fringe.
    Canvas(int width, int height);

    // Paints over every pixel of `area` by how much of it the shape covers.
    void fill(const TextureArea& area, const Shape& shape, const Paint& paint);
    void fill(const TextureArea& area, const Shape& shape, Color color);
    // Paints the whole area, each pixel with its own colour and opacity.
    void paint(const TextureArea& area, const Paint& paint);

    v32asm::Texture texture() const;

  private:
    void blend(int x, int y, Color color, double coverage);

    int width_, height_;
    std::vector<Color> pixels_;
};

} // namespace biosgen

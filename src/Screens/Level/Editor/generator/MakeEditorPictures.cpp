// Build tool: draws the level editor's pictures (its panel, handles and buttons, and the
// backdrop of its text fields) as PNG files below a data folder.
//
//   MakeEditorPictures DATA_FOLDER     (writes DATA/Texture/Editor/*.png, DATA/Texture/Common/area.png)
#include "engine/Font/generator/GlyphPage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

const float kPi = 3.14159265f;

// A point is inside a shape or not; coverage comes from sampling each pixel 4 x 4 times.
using Shape = std::function<bool(float x, float y)>;

// Holds 0xAARRGGBB pixels row by row, starting fully transparent. Each Paint blends over what
// earlier calls left, so the order of the Paint calls is the order of the layers, back to front.
class CCanvas
{
public:
    CCanvas(int width, int height) : width(width), height(height), pixels(width * height, 0) {}

    // Blends the colour (0xAARRGGBB) over the pixels the shape covers.
    void Paint(const Shape& shape, std::uint32_t color)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                int inside = 0;
                // Samples sit at the centres of a 4 x 4 grid inside the pixel: for pixel (3, 5), x
                // takes 3.125, 3.375, 3.625 and 3.875. A shape hitting half of them gives inside =
                // 8 and a coverage of 0.5.
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        inside += shape(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f) ? 1 : 0;
                // A pixel with no covered sample is left untouched, so a shape never changes what
                // lies outside it.
                if (inside)
                    Blend(pixels[y * width + x], color, inside / 16.0f);
            }
    }

    const int width;
    const int height;
    std::vector<std::uint32_t> pixels;

private:
    // This is the "over" operator on straight, not premultiplied, colour, with the source alpha
    // scaled by coverage. Example: white at coverage 0.5 over a transparent pixel gives srcA =
    // 0.5, dstA = 0 and outA = 0.5. Each channel is then (1 × 0.5 + 0) / 0.5 = 1, so the pixel
    // becomes 0x80FFFFFF, since lround takes 127.5 up to 128.
    static void Blend(std::uint32_t& pixel, std::uint32_t color, float coverage)
    {
        const float srcA = (color >> 24) / 255.0f * coverage;
        const float dstA = (pixel >> 24) / 255.0f;
        const float outA = srcA + dstA * (1.0f - srcA);
        std::uint32_t result = static_cast<std::uint32_t>(std::lround(outA * 255.0f)) << 24;
        for (int shift = 0; shift < 24; shift += 8)
        {
            const float src = ((color >> shift) & 0xFF) / 255.0f;
            const float dst = ((pixel >> shift) & 0xFF) / 255.0f;
            // Each channel is the alpha-weighted mix, divided by outA to undo the weighting. outA
            // is 0 only when both alphas are 0, and then the channel is set to 0 instead of
            // dividing.
            const float out = outA > 0.0f ? (src * srcA + dst * dstA * (1.0f - srcA)) / outA : 0.0f;
            result |= static_cast<std::uint32_t>(std::lround(out * 255.0f)) << shift;
        }
        pixel = result;
    }
};

Shape RoundedBox(float x0, float y0, float x1, float y1, float radius)
{
    return [=](float x, float y) {
        // dx and dy measure how far the point lies beyond the box shrunk by the radius on each
        // side, and are 0 inside that core. The point counts only within the radius of the core,
        // which rounds the corners. With radius 0 both are 0 anywhere in the box, which gives the
        // plain box that Box uses.
        const float dx = std::max({x0 + radius - x, 0.0f, x - (x1 - radius)});
        const float dy = std::max({y0 + radius - y, 0.0f, y - (y1 - radius)});
        return x >= x0 && x <= x1 && y >= y0 && y <= y1 && dx * dx + dy * dy <= radius * radius;
    };
}

Shape Box(float x0, float y0, float x1, float y1)
{
    return RoundedBox(x0, y0, x1, y1, 0.0f);
}

// With inner 0 this is a filled disc, as Mover and Rotator use it.
Shape Ring(float cx, float cy, float inner, float outer)
{
    return [=](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        return d >= inner && d <= outer;
    };
}

// The part of a ring between two angles (radians, clockwise on the screen from the right).
Shape Arc(float cx, float cy, float inner, float outer, float from, float to)
{
    return [=](float x, float y) {
        float a = std::atan2(y - cy, x - cx);
        // atan2 gives -pi to pi; the angle is lifted by whole turns to at least from, so an arc
        // may run past pi. With from = -pi/2 and to = 3pi/4, a point at -3pi/4 becomes 5pi/4 and
        // falls outside.
        while (a < from)
            a += 2.0f * kPi;
        return a <= to && Ring(cx, cy, inner, outer)(x, y);
    };
}

Shape Triangle(float ax, float ay, float bx, float by, float cx, float cy)
{
    return [=](float x, float y) {
        // d1, d2 and d3 tell on which side of each edge the point lies. It is inside, or on an
        // edge, when no two of them have opposite signs, which holds for either winding of the
        // corners.
        const float d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
        const float d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
        const float d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
        return !(negative && positive);
    };
}

// A triangle pointing along the angle, its tip at (x, y).
Shape ArrowHead(float x, float y, float angle, float length, float halfWidth)
{
    // The base centre lies length back from the tip. (nx, ny) is perpendicular to the angle and
    // halfWidth long, so the base corners sit one on either side of it.
    const float bx = x - std::cos(angle) * length;
    const float by = y - std::sin(angle) * length;
    const float nx = -std::sin(angle) * halfWidth;
    const float ny = std::cos(angle) * halfWidth;
    return Triangle(x, y, bx + nx, by + ny, bx - nx, by - ny);
}

const std::uint32_t kWhite = 0xFFFFFFFF;
const std::uint32_t kInk = 0xFF18202C;

// A 32 x 32 button face: a dark rounded square with a light rim.
CCanvas ButtonFace()
{
    // The dark square is inset 1.5 pixels inside the light one, which leaves the rim. Its alpha of
    // 0xF0 over the opaque rim colour still blends to fully opaque.
    CCanvas canvas(32, 32);
    canvas.Paint(RoundedBox(0.5f, 0.5f, 31.5f, 31.5f, 6.0f), 0xFFA8B8CC);
    canvas.Paint(RoundedBox(2.0f, 2.0f, 30.0f, 30.0f, 5.0f), 0xF0304258);
    return canvas;
}

// A straight arrow through the button's centre, pointing along the angle.
CCanvas StraightArrow(float angle)
{
    CCanvas canvas = ButtonFace();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    canvas.Paint(
        [=](float x, float y) {
            // The pixel is turned into the arrow's frame around the centre (16, 16): "along" runs
            // with the angle, "across" at right angles to it. The shaft spans along -9 to 2 and is
            // 4 pixels wide. The head's tip is at 10 and its base at 1, so shaft and head overlap
            // and leave no gap.
            const float along = (x - 16.0f) * c + (y - 16.0f) * s;
            const float across = -(x - 16.0f) * s + (y - 16.0f) * c;
            return along >= -9.0f && along <= 2.0f && std::fabs(across) <= 2.0f;
        },
        kWhite);
    canvas.Paint(ArrowHead(16.0f + 10.0f * c, 16.0f + 10.0f * s, angle, 9.0f, 6.0f), kWhite);
    return canvas;
}

// Two stacked squares and a plus or minus sign: a step towards the front or the back.
CCanvas DepthStep(bool forward)
{
    CCanvas canvas = ButtonFace();
    canvas.Paint(Box(7.0f, 7.0f, 19.0f, 19.0f), 0xFF7890A8);
    canvas.Paint(Box(12.0f, 12.0f, 24.0f, 24.0f), forward ? kWhite : 0xFFB0C0D0);
    // The horizontal bar on the front square is the minus sign; forward adds the vertical bar that
    // makes it a plus.
    canvas.Paint(Box(14.0f, 17.0f, 22.0f, 19.0f), kInk);
    if (forward)
        canvas.Paint(Box(17.0f, 14.0f, 19.0f, 22.0f), kInk);
    return canvas;
}

// Three quarters of a circle with an arrow head: clockwise or counterclockwise.
CCanvas Turn(bool clockwise, std::uint32_t color, float sweep)
{
    CCanvas canvas = ButtonFace();
    // -pi/2 is straight up because screen y grows downward, so the arc starts at the top and runs
    // clockwise through sweep.
    const float start = -kPi / 2.0f;
    canvas.Paint(Arc(16.0f, 16.0f, 6.5f, 9.5f, start, start + sweep), color);
    const float tipAngle = start + sweep;
    // (tx, ty) is the arc's end on its middle radius of 8. The head's tip is pushed 3 pixels
    // further along the clockwise tangent (-sin, cos) and points along it, so the head's base
    // overlaps the end of the arc.
    const float tx = 16.0f + 8.0f * std::cos(tipAngle);
    const float ty = 16.0f + 8.0f * std::sin(tipAngle);
    canvas.Paint(ArrowHead(tx + 3.0f * -std::sin(tipAngle), ty + 3.0f * std::cos(tipAngle), tipAngle + kPi / 2.0f,
                           7.0f, 5.5f),
                 color);
    // Swapping each column with its mirror, over the first half of the width, turns the clockwise
    // picture into a counterclockwise one; the button face is symmetric, so only the arrow
    // changes.
    if (!clockwise)
    {
        // The same picture mirrored left to right.
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < canvas.width / 2; ++x)
                std::swap(canvas.pixels[y * canvas.width + x], canvas.pixels[y * canvas.width + canvas.width - 1 - x]);
    }
    return canvas;
}

CCanvas Save()
{
    CCanvas canvas = ButtonFace();
    canvas.Paint(RoundedBox(7.0f, 7.0f, 25.0f, 25.0f, 2.0f), kWhite);
    canvas.Paint(Box(11.0f, 7.0f, 21.0f, 13.0f), kInk);
    canvas.Paint(Box(17.0f, 8.0f, 19.0f, 12.0f), kWhite);
    canvas.Paint(Box(10.0f, 17.0f, 22.0f, 23.0f), 0xFF7890A8);
    return canvas;
}

CCanvas Panel()
{
    // Both layers are translucent. The inner 0xD0 over the outer 0xE0 blends to an alpha of about
    // 0.978 (249), so the panel stays slightly see-through, while its rim, covered only by the
    // outer layer, keeps 224.
    CCanvas canvas(240, 160);
    canvas.Paint(RoundedBox(0.5f, 0.5f, 239.5f, 159.5f, 10.0f), 0xE0A8B8CC);
    canvas.Paint(RoundedBox(2.5f, 2.5f, 237.5f, 157.5f, 8.0f), 0xD0182230);
    // A lighter band along the top edge, as light on glass.
    canvas.Paint(RoundedBox(6.0f, 5.0f, 234.0f, 14.0f, 4.0f), 0x30FFFFFF);
    return canvas;
}

CCanvas Sizer()
{
    CCanvas canvas(10, 10);
    canvas.Paint(Box(0.0f, 0.0f, 10.0f, 10.0f), kInk);
    canvas.Paint(Box(1.5f, 1.5f, 8.5f, 8.5f), kWhite);
    return canvas;
}

// Arrows in four directions on a dark disc.
CCanvas Mover()
{
    CCanvas canvas(20, 20);
    canvas.Paint(Ring(10.0f, 10.0f, 0.0f, 9.8f), 0xB0182230);
    canvas.Paint(Box(4.0f, 9.0f, 16.0f, 11.0f), kWhite);
    canvas.Paint(Box(9.0f, 4.0f, 11.0f, 16.0f), kWhite);
    for (int i = 0; i < 4; ++i)
    {
        // Angles 0, pi/2, pi and 3pi/2 point right, down, left and up on screen. The tips sit 8.5
        // pixels from the centre, inside the disc of radius 9.8.
        const float angle = i * kPi / 2.0f;
        canvas.Paint(ArrowHead(10.0f + 8.5f * std::cos(angle), 10.0f + 8.5f * std::sin(angle), angle, 4.0f, 3.5f),
                     kWhite);
    }
    return canvas;
}

CCanvas Rotator()
{
    CCanvas canvas(16, 16);
    // Three discs painted largest first, each covering the middle of the last, leave a dark edge
    // and a green band around a white centre.
    canvas.Paint(Ring(8.0f, 8.0f, 0.0f, 7.8f), kInk);
    canvas.Paint(Ring(8.0f, 8.0f, 0.0f, 6.3f), 0xFF40C070);
    canvas.Paint(Ring(8.0f, 8.0f, 0.0f, 2.0f), kWhite);
    return canvas;
}

// Opaque white: the editor tints it to the alpha it wants.
CCanvas Area()
{
    CCanvas canvas(104, 18);
    // Every sample of every pixel lies in the box, so the whole picture is opaque white without
    // soft edges.
    canvas.Paint(Box(0.0f, 0.0f, 104.0f, 18.0f), kWhite);
    return canvas;
}

bool Write(const std::filesystem::path& path, const CCanvas& canvas)
{
    std::vector<unsigned char> png;
    // The PNG is encoded in memory first, so a failed encode returns before any file is opened.
    if (!EncodePng(canvas.pixels, canvas.width, canvas.height, png))
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    // The stream is checked after close, so a failed open, write or flush all end up here; the
    // result is then whatever GeneratorFailed returns.
    return out ? true : GeneratorFailed("MakeEditorPictures", "cannot write " + path.string());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return GeneratorFailed("MakeEditorPictures", "usage: MakeEditorPictures DATA_FOLDER"), 2;
    const std::filesystem::path data = argv[1];
    const std::filesystem::path editor = data / "Texture" / "Editor";
    const std::filesystem::path common = data / "Texture" / "Common";
    // Errors from creating the folders land in error and are not looked at. A folder that could
    // not be made shows up as a failed write of its first picture.
    std::error_code error;
    std::filesystem::create_directories(editor, error);
    std::filesystem::create_directories(common, error);

    // Each picture is drawn only when its turn to be written comes. The first failed write ends
    // the run with 1, keeping the files written before it.
    const struct
    {
        std::filesystem::path path;
        std::function<CCanvas()> draw;
    } pictures[] = {
        {editor / "glass.png", Panel},
        {editor / "rect.png", Sizer},
        {editor / "move.png", Mover},
        {editor / "rotator.png", Rotator},
        {editor / "minus_x.png", [] { return StraightArrow(kPi); }},
        {editor / "plus_x.png", [] { return StraightArrow(0.0f); }},
        {editor / "minus_y.png", [] { return StraightArrow(-kPi / 2.0f); }},
        {editor / "plus_y.png", [] { return StraightArrow(kPi / 2.0f); }},
        {editor / "plus_z.png", [] { return DepthStep(true); }},
        {editor / "minus_z.png", [] { return DepthStep(false); }},
        {editor / "plus_a.png", [] { return Turn(true, kWhite, 1.25f * kPi); }},
        {editor / "minus_a.png", [] { return Turn(false, kWhite, 1.25f * kPi); }},
        {editor / "save.png", Save},
        {editor / "reset.png", [] { return Turn(false, 0xFFF0A040, 1.6f * kPi); }},
        {common / "area.png", Area},
    };
    for (const auto& picture : pictures)
        if (!Write(picture.path, picture.draw()))
            return 1;
    return 0;
}

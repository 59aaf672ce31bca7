// Paints the game's icon: Didored as a new player first meets him (the parts of
// HeroLook.h with the basic hat, painted by the sprite atlas's own painters, in the
// first colour of a new record), turned to face the viewer's right as the main menu
// shows him, on a rounded tile of the palette's dark colour with a glow behind him.
// Writes a hicolor theme tree: DIR/NxN/apps/emberstep.png for each size asked.
//
// Usage: make_icon DIR SIZE...   (sizes from 16 to 1024 pixels)
// Exit status: 0 written, 1 a write failed, 2 a bad argument.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/SpriteAtlas.h"
#include "game/flow/ColorPalette.h"
#include "game/meta/SaveData.h"
#include "game/templates/HeroLook.h"

namespace {

namespace hero = emberstep::templates::hero;
using ember::Color;
using ember::Image;

constexpr int kMinSize = 16;
constexpr int kMaxSize = 1024;
// Each icon pixel is the mean of kSuper x kSuper samples, so the small sizes stay crisp.
constexpr int kSuper = 4;
// The figure's height (feet to the hood's tip, in his units) takes this share of the tile.
constexpr float kFigureShare = 0.72f;
constexpr float kCornerShare = 0.2f;  // the tile's corner radius, as a share of its side

// A premultiplied float picture, drawn into at kSuper times the icon's size.
struct Canvas {
    int side;
    std::vector<float> px;
    explicit Canvas(int s) : side(s), px(size_t(s) * size_t(s) * 4, 0.0f) {}
    void Over(int x, int y, const float* c) {
        float* p = &px[(size_t(y) * size_t(side) + size_t(x)) * 4];
        const float k = 1 - c[3];
        for (int i = 0; i < 4; ++i) p[i] = c[i] + p[i] * k;
    }
};

// Bilinear sample of a straight-alpha sprite, premultiplied; outside is transparent.
void Sample(const Image& img, float u, float v, float* out) {
    const float fx = u * float(img.width) - 0.5f, fy = v * float(img.height) - 0.5f;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float tx = fx - float(x0), ty = fy - float(y0);
    for (int i = 0; i < 4; ++i) out[i] = 0;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            const int x = x0 + dx, y = y0 + dy;
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            const float w = (dx ? tx : 1 - tx) * (dy ? ty : 1 - ty);
            const uint8_t* p = img.At(x, y);
            const float a = float(p[3]) / 255.0f;
            for (int i = 0; i < 3; ++i) out[i] += w * a * float(p[i]) / 255.0f;
            out[3] += w * a;
        }
}

// One part of the hero, drawn as the game draws a sprite: stretched to its size in
// his units, multiplied by its tint, its offset mirrored (he faces left in play).
// `unit` is pixels per unit, (cx, cy) the body's centre.
void DrawPart(Canvas& c, const Image& sprite, const hero::Part& part, Color tint, float unit, float cx,
              float cy) {
    const float w = part.size.x * unit, h = part.size.y * unit;
    const float left = cx - part.at.x * unit - w * 0.5f;
    const float top = cy - part.at.y * unit - h * 0.5f;
    const int x0 = std::max(0, int(std::floor(left))), x1 = std::min(c.side, int(std::ceil(left + w)));
    const int y0 = std::max(0, int(std::floor(top))), y1 = std::min(c.side, int(std::ceil(top + h)));
    float s[4];
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Sample(sprite, (float(x) + 0.5f - left) / w, (float(y) + 0.5f - top) / h, s);
            s[0] *= tint.r * tint.a;
            s[1] *= tint.g * tint.a;
            s[2] *= tint.b * tint.a;
            s[3] *= tint.a;
            c.Over(x, y, s);
        }
}

// The tile: a rounded square shading from the dark colour's light end at the top to
// its dark end at the bottom, with a soft disc of the hero's light colour behind him.
void DrawTile(Canvas& c, const ember::ColorGradient& dark, Color glow) {
    const float n = float(c.side), r = n * kCornerShare, half = n * 0.5f;
    for (int y = 0; y < c.side; ++y)
        for (int x = 0; x < c.side; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // Distance outside the rounded square (negative inside), one sample of softness.
            const float qx = std::max(std::fabs(px - half) - (half - r), 0.0f);
            const float qy = std::max(std::fabs(py - half) - (half - r), 0.0f);
            const float outside = std::hypot(qx, qy) - r;
            const float a = std::clamp(0.5f - outside, 0.0f, 1.0f);
            if (a <= 0) continue;
            const float t = py / n;
            const Color base = Color::Lerp(dark.max, dark.min, t);
            const float d = std::hypot(px - half, py - half * 1.05f) / (n * 0.42f);
            const float g = 0.45f * std::clamp(1 - d * d, 0.0f, 1.0f);
            const float col[4] = {(base.r + (glow.r - base.r) * g) * a, (base.g + (glow.g - base.g) * g) * a,
                                  (base.b + (glow.b - base.b) * g) * a, a};
            c.Over(x, y, col);
        }
}

Image Paint(int size, const std::vector<ember::SpriteDef>& defs, const ember::ColorGradient& heroColor,
            const ember::ColorGradient& dark) {
    auto sprite = [&](std::string_view name) {
        for (const ember::SpriteDef& d : defs)
            if (d.name == name) {
                Image img(d.width, d.height);
                d.paint(img);
                return img;
            }
        std::fprintf(stderr, "make_icon: the sprite atlas has no '%.*s'\n", int(name.size()), name.data());
        return Image(1, 1);
    };
    const Image body = sprite(hero::kBody.sprite), eye = sprite(hero::kEyeLeft.sprite),
                hat = sprite(hero::kBasicHat);

    Canvas c(size * kSuper);
    DrawTile(c, dark, heroColor.max);
    // The figure from his feet (the body's bottom) to the hat's tip.
    const float bottom = hero::kBody.at.y - hero::kBody.size.y * 0.5f;
    const float top = hero::kHat.at.y + hero::kHat.size.y * 0.5f;
    const float unit = float(c.side) * kFigureShare / (top - bottom);
    const float cx = float(c.side) * 0.5f;
    const float cy = float(c.side) * 0.5f + (top + bottom) * 0.5f * unit;
    // Tinted as the game tints him: the body in the colour's dark end, the hat in its
    // light end, the eyes untinted.
    const Color white{1, 1, 1, 1};
    DrawPart(c, body, hero::kBody, heroColor.min, unit, cx, cy);
    DrawPart(c, eye, hero::kEyeLeft, white, unit, cx, cy);
    DrawPart(c, eye, hero::kEyeRight, white, unit, cx, cy);
    DrawPart(c, hat, hero::kHat, heroColor.max, unit, cx, cy);

    Image out(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kSuper; ++sy)
                for (int sx = 0; sx < kSuper; ++sx) {
                    const float* p =
                        &c.px[(size_t(y * kSuper + sy) * size_t(c.side) + size_t(x * kSuper + sx)) * 4];
                    for (int i = 0; i < 4; ++i) sum[i] += p[i];
                }
            uint8_t* o = out.At(x, y);
            const float a = sum[3] / float(kSuper * kSuper);
            auto q = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
            o[3] = q(a);
            for (int i = 0; i < 3; ++i) o[i] = a > 0 ? q(sum[i] / sum[3]) : 0;
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icon DIR SIZE...\n");
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        int size = 0;
        auto r = std::from_chars(arg.data(), arg.data() + arg.size(), size);
        if (r.ec != std::errc() || r.ptr != arg.data() + arg.size() || size < kMinSize || size > kMaxSize) {
            std::fprintf(stderr, "make_icon: SIZE: expected pixels from %d to %d, got '%s'\n", kMinSize,
                         kMaxSize, argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }
    emberstep::ColorPalette palette;
    if (!palette.LoadDefault()) return 1;
    const ember::ColorGradient* heroColor = palette.Find(emberstep::SaveData::kFirstPlayerColor);
    const ember::ColorGradient* dark = palette.Find("Black");
    if (!heroColor || !dark) {
        std::fprintf(stderr, "make_icon: the palette lacks the hero's or the dark colour\n");
        return 1;
    }
    const std::vector<ember::SpriteDef> defs = ember::SpriteAtlas::BuiltinDefs();
    for (int size : sizes) {
        const std::filesystem::path folder =
            std::filesystem::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            std::fprintf(stderr, "make_icon: cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
            return 1;
        }
        if (!ember::WritePng((folder / "emberstep.png").string(), Paint(size, defs, *heroColor, *dark)))
            return 1;
    }
    return 0;
}

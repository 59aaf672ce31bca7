#pragma once
// Plain value types shared by the render device, the sprite batch and every drawer.
#include <cstdint>

#include "engine/core/Math.h"

namespace ember {

// 8-bit colour, the form vertices carry.
struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color32&) const = default;
    static Color32 From(const Color& c) {
        auto q = [](float v) { return uint8_t(mathf::Clamp01(v) * 255.0f + 0.5f); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
};

// Pixel rectangle; y grows downwards from the top-left of the output.
struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const IntRect&) const = default;
    constexpr bool Contains(float px, float py) const {
        return px >= float(x) && px < float(x + w) && py >= float(y) && py < float(y + h);
    }
};

// Same layout as SDL_Vertex so the SDL backend passes arrays through untouched.
struct Vertex {
    Vec2 position;  // output pixels
    Color32 color;  // multiplies the texel
    Vec2 uv;        // 0..1 over the texture
};

enum class TextureFilter : uint8_t { Nearest, Linear };
enum class BlendMode : uint8_t { Alpha, Additive, None };

// Opaque id of a texture made by a RenderDevice; 0 is "no texture" (solid colour).
struct TextureHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const TextureHandle&) const = default;
};

}  // namespace ember

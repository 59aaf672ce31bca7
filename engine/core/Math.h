/*
 * Provides plain values and stateless inline functions, with results returned by value except for
 * the compound assignments, which change their left side. Function arguments for angles are in
 * degrees, and Rotate converts to radians itself. The Lerp functions in mathf hold t to 0..1,
 * while Color::Lerp uses t as given. Repeat is the base for DeltaAngle, as Clamp is for the
 * interpolation helpers.
 */
#pragma once
// Small value types shared by every layer: 2D/3D vectors, colours, rectangles and
// the scalar helpers the game's rules are written in.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ember {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // Enough for comparing lengths, without the square root; compare it with a squared limit.
    constexpr float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const {
        float l = Length();
        // Vectors of length 1e-6 or less become zero, which avoids dividing by nothing; callers
        // must allow for a result that is not unit length.
        return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 passes wherever a Vec3 is expected, with z 0.
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Colour with float channels in 0..1, as the game's tables give them.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    constexpr bool operator==(const Color&) const = default;
    // A t outside 0..1 extrapolates, so channels can leave their usual range.
    static Color Lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

// A pair of colours between which a particle's start colour is drawn.
struct ColorGradient {
    Color min, max;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    // All four edges count as inside, so a point on a border shared by two rectangles is in both.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr bool operator==(const Rect&) const = default;
};

namespace mathf {
inline float Clamp(float v, float lo, float hi) {
    // The upper bound is applied last, so hi wins if lo is greater than hi.
    return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    t = Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    t = Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
// pingpong(t, L) = L - |r - L| with r = t - floor(t / 2L) * 2L.
inline float PingPong(float t, float length) {
    if (length <= 0) return 0;
    float twice = 2 * length;
    // With length 2 and t 5, twice is 4 and r is 1, giving 2 - |1 - 2| = 1.
    float r = t - std::floor(t / twice) * twice;
    return length - std::fabs(r - length);
}
inline float MoveTowards(float current, float target, float maxDelta) {
    // Landing exactly on the target prevents overshoot: with maxDelta 2, going to 10 from 3 gives
    // 5, and from 9 gives 10.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline float Sign(float v) {
    // Zero counts as positive, so the result is never 0.
    return v >= 0 ? 1.0f : -1.0f;
}
// Rounds to one decimal, as positions on the generation grid are kept.
inline float Round1(float v) {
    // Halves round away from zero: 0.25 becomes 0.3 and -0.25 becomes -0.3.
    return std::round(v * 10.0f) / 10.0f;
}
inline float Repeat(float t, float length) {
    // floor rounds down, so negative input wraps upwards: -30 with length 360 gives 330, where
    // fmod would give -30. Expects a positive length.
    return t - std::floor(t / length) * length;
}
inline float DeltaAngle(float current, float target) {
    // The shortest signed turn: from 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
// Bitwise equality: a cached value built from -0 is not taken for one built from 0.
template <class T>
bool SameBits(const T& a, const T& b) {
    // Padding bytes would be compared too, so T should be a plain type without any.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

inline Vec2 Rotate(Vec2 v, float degrees) {
    float r = degrees * kDeg2Rad;
    float c = std::cos(r), s = std::sin(r);
    // Positive angles turn x towards y: (1, 0) by 90 degrees gives about (0, 1).
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace mathf

}  // namespace ember

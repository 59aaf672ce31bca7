#pragma once
// An RGBA8 picture in memory: sprite pixels before upload, read-back frames.
#include <cstdint>
#include <string>
#include <vector>

namespace ember {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGBA, rows top to bottom

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}
    uint8_t* At(int x, int y) { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    const uint8_t* At(int x, int y) const {
        return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    }
};

// FNV-1a 64 over the bytes; the tests keep reference images as this hash.
uint64_t Fnv1a64(const uint8_t* data, size_t size);
inline uint64_t HashImage(const Image& img) {
    return Fnv1a64(img.pixels.data(), img.pixels.size());
}

// PNG encoding (8-bit RGBA, zlib-wrapped deflate), written by us to avoid another library.
std::vector<uint8_t> EncodePng(const Image& img);
// Writes atomically enough for screenshots: false (and a warning) on any I/O error.
bool WritePng(const std::string& path, const Image& img);

}  // namespace ember

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstdio>

namespace ember {
namespace {
void Put32(std::FILE* f, uint32_t v) {
    unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void Put16(std::FILE* f, uint16_t v) {
    unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
}  // namespace

bool WriteWav(const AudioClip& clip, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t dataBytes = uint32_t(clip.samples.size() * sizeof(float));
    const uint16_t channels = uint16_t(clip.channels);
    std::fwrite("RIFF", 1, 4, f);
    Put32(f, 38 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 18);
    Put16(f, 3);  // IEEE float
    Put16(f, channels);
    Put32(f, AudioClip::kSampleRate);
    Put32(f, AudioClip::kSampleRate * channels * 4);
    Put16(f, uint16_t(channels * 4));
    Put16(f, 32);
    Put16(f, 0);  // no extension: float formats still carry its size field
    std::fwrite("data", 1, 4, f);
    Put32(f, dataBytes);
    // Little-endian hosts only, which is every platform we ship on.
    std::fwrite(clip.samples.data(), sizeof(float), clip.samples.size(), f);
    return std::fclose(f) == 0;
}

}  // namespace ember

#pragma once
// A sound held in memory: float PCM at the mixer's rate, mono or interleaved stereo.
// Clips are made once (usually by the mixer's Synth) and must outlive every source
// playing them.
#include <string>
#include <vector>

namespace ember {

struct AudioClip {
    static constexpr int kSampleRate = 48000;

    std::string name;
    int channels = 1;            // 1 = mono, 2 = interleaved left/right
    std::vector<float> samples;  // frames() * channels values

    int frames() const { return channels > 0 ? int(samples.size()) / channels : 0; }
    float length() const { return float(frames()) / float(kSampleRate); }
    // Value of one channel at a frame; a mono clip answers the same for both channels.
    float At(int frame, int channel) const {
        return samples[size_t(frame) * size_t(channels) + size_t(channels > 1 ? channel : 0)];
    }
};

// Writes a clip as a 32-bit float WAV file (for listening to what the Synth makes).
bool WriteWav(const AudioClip& clip, const std::string& path);

}  // namespace ember

// Soundcheck: renders every effect clip and music loop of the sound bank offline and
// prints a table a mixer would read (there is no sound card on the build machines):
// peak, RMS over the clip, the loudest 50 ms, how far that stands above the music's
// level, the spectral centroid (a rough "brightness", to tell clips apart), clipped
// samples, and for loops the jump at the loop point against the loop's own
// sample-to-sample steps. With --out it also draws, per clip, a waveform picture
// (<name>_wave.png: min/max per column, left channel orange, right blue, grid lines at
// +-0.5 and +-1) and an average spectrum (<name>_spectrum.png: 20 Hz to 24 kHz on a
// log axis with lines at 100 Hz, 1 kHz and 10 kHz; 0 to -90 dB with a line every 10 dB).
//
// Usage: soundcheck [--out DIR]   (DIR is made; it must be new or empty)
// Exit status: 0 all clips within the mix, 1 findings, 2 a bad argument.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/render/Image.h"
#include "game/meta/SoundBank.h"

namespace {

using ember::AudioClip;
using emberstep::SoundBank;

constexpr float kClipLevel = 0.999f;                       // a sample this loud is clipped by the output
constexpr int kShortWindow = AudioClip::kSampleRate / 20;  // 50 ms
constexpr int kFftSize = 4096;
// A loop's jump counts as a click when it exceeds the loop's own steepest 0.1 % of
// steps by this factor: music has sharp attacks of its own, a click is sharper still.
constexpr float kClickFactor = 1.5f;

float Db(float level) {
    return level > 0 ? 20.0f * std::log10(level) : -200.0f;
}

// Sum of both channels' values at a frame, halved: the level a listener hears.
float Mono(const AudioClip& c, int frame) {
    return c.channels > 1 ? 0.5f * (c.At(frame, 0) + c.At(frame, 1)) : c.At(frame, 0);
}

struct Figures {
    float peak = 0, rms = 0, shortRms = 0, centroid = 0;
    int clipped = 0;
    float loopJump = 0, steepStep = 0;  // loops only
};

Figures Measure(const AudioClip& c, bool loop) {
    Figures f;
    double sum = 0;
    for (float s : c.samples) {
        f.peak = std::max(f.peak, std::fabs(s));
        if (std::fabs(s) >= kClipLevel) ++f.clipped;
        sum += double(s) * double(s);
    }
    const int frames = c.frames();
    if (c.samples.empty()) return f;
    f.rms = float(std::sqrt(sum / double(c.samples.size())));

    // Loudest 50 ms, sliding by 5 ms.
    for (int at = 0; at < frames; at += kShortWindow / 10) {
        const int end = std::min(frames, at + kShortWindow);
        double w = 0;
        for (int i = at; i < end; ++i)
            for (int ch = 0; ch < c.channels; ++ch) w += double(c.At(i, ch)) * double(c.At(i, ch));
        f.shortRms = std::max(f.shortRms, float(std::sqrt(w / double(kShortWindow * c.channels))));
        if (end == frames) break;
    }

    if (loop && frames > 1) {
        std::vector<float> steps;
        steps.reserve(size_t(frames) * size_t(c.channels));
        for (int ch = 0; ch < c.channels; ++ch) {
            for (int i = 1; i < frames; ++i) steps.push_back(std::fabs(c.At(i, ch) - c.At(i - 1, ch)));
            f.loopJump = std::max(f.loopJump, std::fabs(c.At(0, ch) - c.At(frames - 1, ch)));
        }
        const size_t k = steps.size() - 1 - steps.size() / 1000;
        std::nth_element(steps.begin(), steps.begin() + long(k), steps.end());
        f.steepStep = steps[k];
    }
    return f;
}

void Fft(std::vector<std::complex<float>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const float ang = -2.0f * float(M_PI) / float(len);
        const std::complex<float> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<float> w(1);
            for (size_t j = 0; j < len / 2; ++j) {
                const std::complex<float> u = a[i + j];
                const std::complex<float> v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

// Power spectrum averaged over Hann windows (half overlap), bins 0..kFftSize/2,
// scaled so a full-scale sine reads about 0 dB.
std::vector<float> Spectrum(const AudioClip& c) {
    std::vector<float> power(kFftSize / 2 + 1, 0);
    std::vector<std::complex<float>> buf(kFftSize);
    int windows = 0;
    const int frames = c.frames();
    for (int at = 0; at == 0 || at + kFftSize <= frames; at += kFftSize / 2) {
        for (int i = 0; i < kFftSize; ++i) {
            const float hann = 0.5f - 0.5f * std::cos(2.0f * float(M_PI) * float(i) / float(kFftSize - 1));
            buf[size_t(i)] = at + i < frames ? Mono(c, at + i) * hann : 0.0f;
        }
        Fft(buf);
        for (size_t b = 0; b < power.size(); ++b) power[b] += std::norm(buf[b]);
        ++windows;
        if (at + kFftSize >= frames) break;
    }
    const float scale = 4.0f / (float(kFftSize) * float(kFftSize) * 0.25f * float(windows));
    for (float& p : power) p *= scale;
    return power;
}

float Centroid(const std::vector<float>& power) {
    double num = 0, den = 0;
    for (size_t b = 1; b < power.size(); ++b) {
        const double hz = double(b) * AudioClip::kSampleRate / kFftSize;
        num += hz * double(power[b]);
        den += double(power[b]);
    }
    return den > 0 ? float(num / den) : 0;
}

void Put(ember::Image& img, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    uint8_t* p = img.At(x, y);
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
}

ember::Image Blank(int w, int h) {
    ember::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Put(img, x, y, 18, 18, 24);
    return img;
}

ember::Image Waveform(const AudioClip& c) {
    constexpr int kW = 1200, kLane = 160;
    ember::Image img = Blank(kW, kLane * c.channels);
    const int frames = c.frames();
    for (int ch = 0; ch < c.channels; ++ch) {
        const int top = ch * kLane, mid = top + kLane / 2;
        const float half = float(kLane / 2 - 2);
        for (int x = 0; x < kW; ++x) {
            Put(img, x, mid, 70, 70, 80);
            for (float g : {-1.0f, -0.5f, 0.5f, 1.0f}) Put(img, x, mid - int(g * half), 45, 45, 55);
        }
        for (int x = 0; x < kW && frames > 0; ++x) {
            const int a = int(int64_t(x) * frames / kW),
                      b = std::max(a + 1, int(int64_t(x + 1) * frames / kW));
            float lo = 1, hi = -1;
            for (int i = a; i < b && i < frames; ++i) {
                lo = std::min(lo, c.At(i, ch));
                hi = std::max(hi, c.At(i, ch));
            }
            const int y0 = mid - int(std::clamp(hi, -1.0f, 1.0f) * half);
            const int y1 = mid - int(std::clamp(lo, -1.0f, 1.0f) * half);
            for (int y = y0; y <= y1; ++y)
                ch == 0 ? Put(img, x, y, 255, 150, 60) : Put(img, x, y, 90, 160, 255);
        }
    }
    return img;
}

ember::Image SpectrumPicture(const std::vector<float>& power) {
    constexpr int kW = 1000, kH = 300;
    constexpr float kLowHz = 20, kHighHz = 24000, kFloorDb = -90;
    ember::Image img = Blank(kW, kH);
    auto xOf = [&](float hz) { return int(float(kW) * std::log(hz / kLowHz) / std::log(kHighHz / kLowHz)); };
    for (float hz : {100.0f, 1000.0f, 10000.0f})
        for (int y = 0; y < kH; ++y) Put(img, xOf(hz), y, 60, 60, 75);
    for (int db = -10; db > int(kFloorDb); db -= 10)
        for (int x = 0; x < kW; ++x) Put(img, x, int(float(-db) / -kFloorDb * kH), 40, 40, 52);
    std::vector<float> column(kW, kFloorDb);
    for (size_t b = 1; b < power.size(); ++b) {
        const float hz = float(b) * AudioClip::kSampleRate / kFftSize;
        const int x = xOf(hz);
        if (x >= 0 && x < kW)
            column[size_t(x)] = std::max(column[size_t(x)], 10.0f * std::log10(power[b] + 1e-20f));
    }
    // Columns between two bins (the low end) take the nearer bin to the left.
    for (int x = 1; x < kW; ++x)
        if (column[size_t(x)] <= kFloorDb) column[size_t(x)] = column[size_t(x - 1)];
    for (int x = 0; x < kW; ++x) {
        const int top = int(std::clamp(-column[size_t(x)] / -kFloorDb, 0.0f, 1.0f) * kH);
        for (int y = top; y < kH; ++y) Put(img, x, y, 120, 220, 140);
    }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::fprintf(stderr, "usage: soundcheck [--out DIR]\n");
            return 2;
        }
    }
    if (!out.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(out, ec);
        if (ec || !std::filesystem::is_directory(out) || !std::filesystem::is_empty(out)) {
            std::fprintf(stderr, "soundcheck: --out %s must be a new or empty directory\n", out.c_str());
            return 2;
        }
    }

    struct Row {
        AudioClip clip;
        bool loop;
    };
    std::vector<Row> rows;
    for (const auto& d : SoundBank::EffectRecipes()) rows.push_back({ember::Synth::Render(d), false});
    for (const auto& d : SoundBank::MusicRecipes()) rows.push_back({ember::Synth::RenderSong(d), true});

    const float musicDb = Db(SoundBank::kMusicLoudness);
    int findings = 0;
    std::printf("%-18s %6s %7s %7s %7s %8s %7s %6s %9s %9s  %s\n", "clip", "secs", "peakdB", "rmsdB",
                "max50ms", "overMus", "centrHz", "clips", "loopJump", "steep0.1%", "verdict");
    for (const Row& r : rows) {
        const Figures f = Measure(r.clip, r.loop);
        const std::vector<float> power = Spectrum(r.clip);
        const float over = Db(f.shortRms) - musicDb;
        std::string verdict;
        if (f.clipped > 0) verdict += "CLIPS ";
        if (!r.loop && over > SoundBank::kEffectOverMusicDb) verdict += "TOO-LOUD ";
        if (r.loop && f.loopJump > kClickFactor * f.steepStep) verdict += "LOOP-CLICK ";
        if (verdict.empty())
            verdict = "ok";
        else
            ++findings;
        std::printf("%-18s %6.2f %7.1f %7.1f %7.1f %+8.1f %7.0f %6d ", r.clip.name.c_str(), r.clip.length(),
                    Db(f.peak), Db(f.rms), Db(f.shortRms), over, Centroid(power), f.clipped);
        if (r.loop)
            std::printf("%9.4f %9.4f", f.loopJump, f.steepStep);
        else
            std::printf("%9s %9s", "-", "-");
        std::printf("  %s\n", verdict.c_str());
        if (!out.empty()) {
            const std::string base = out + "/" + r.clip.name;
            if (!ember::WritePng(base + "_wave.png", Waveform(r.clip)) ||
                !ember::WritePng(base + "_spectrum.png", SpectrumPicture(power)))
                ++findings;
        }
    }
    std::printf("music level %.1f dB RMS; effects may stand %.0f dB above it\n", musicDb,
                SoundBank::kEffectOverMusicDb);
    return findings > 0 ? 1 : 0;
}

// The mixer on a real SDL audio device: the disk driver writes what the device
// would play into a file, so the test hears the actual output.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace ember;

namespace {

// Sets environment variables for one test and puts the old values back after it.
class EnvGuard {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("EMBERSTEP_TEST_TMP");
    std::string base = dir && *dir ? dir : "/tmp";
    ::mkdir(base.c_str(), 0755);  // may exist already
    return base + "/" + name + "_" + std::to_string(::getpid());
}

AudioClip Sine(float hz, int frames) {
    AudioClip c;
    c.name = "sine";
    for (int i = 0; i < frames; ++i)
        c.samples.push_back(0.5f *
                            float(std::sin(6.283185307179586 * double(hz) * i / AudioClip::kSampleRate)));
    return c;
}

std::vector<float> ReadFloats(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> v(bytes.size() / sizeof(float));
    std::memcpy(v.data(), bytes.data(), v.size() * sizeof(float));
    return v;
}

long FileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? long(in.tellg()) : 0;
}

class DiskCapture : public ::testing::TestWithParam<float> {};

TEST_P(DiskCapture, DeviceOutputHasTheSinesPitch) {
    const float pitch = GetParam();
    const std::string path = TempPath("mixer_capture_" + std::to_string(int(pitch * 100)));
    std::remove(path.c_str());
    EnvGuard env;
    env.Set("SDL_AUDIODRIVER", "disk");
    env.Set("SDL_DISKAUDIOFILE", path.c_str());

    constexpr int kWindow = 12000;  // 0.25 s of output
    // A whole number of cycles, so it loops cleanly; made before the scene, which
    // must close the device before the clip goes.
    const AudioClip sine = Sine(440, AudioClip::kSampleRate);
    {
        Scene scene;
        auto* mixer = scene.AddSystem<Mixer>(MixerDef{});
        ASSERT_TRUE(mixer->hasDevice());
        EXPECT_EQ(mixer->deviceName(), "sdl:disk");
        auto* source = scene.CreateObject("tone")->AddComponent<AudioSource>();
        source->clip = &sine;
        source->loop = true;
        source->pitch = pitch;
        source->Play();
        // The disk driver writes at the device's pace; wait for the sound plus a margin.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (FileSize(path) < long(sizeof(float)) * 2 * (kWindow + 24000) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }  // the scene closes the device

    const std::vector<float> raw = ReadFloats(path);
    std::remove(path.c_str());
    size_t onset = 0;
    while (onset < raw.size() && std::fabs(raw[onset]) < 1e-3f) onset += 2;
    const size_t start = onset + 2 * 1024;
    ASSERT_GE(raw.size(), start + 2 * kWindow) << "captured " << raw.size() / 2 << " frames";
    int crossings = 0;
    for (size_t i = start + 2; i < start + 2 * kWindow; i += 2)
        if ((raw[i - 2] < 0) != (raw[i] < 0)) ++crossings;
    const float expected = 2.0f * 440.0f * pitch * kWindow / AudioClip::kSampleRate;
    EXPECT_NEAR(crossings, expected, 3) << "pitch " << pitch;
    // Both channels carry the mono clip, at the clip's own level.
    EXPECT_FLOAT_EQ(raw[start + 100], raw[start + 101]);
    float peak = 0;
    for (size_t i = start; i < start + 2 * kWindow; ++i) peak = std::max(peak, std::fabs(raw[i]));
    EXPECT_NEAR(peak, 0.5f, 0.005f);
}

INSTANTIATE_TEST_SUITE_P(Pitches, DiskCapture, ::testing::Values(1.0f, 2.0f));

// Captures what is written to the process's stderr while `body` runs (ALSA writes
// there directly, past our log).
template <class F>
std::string StderrOf(F&& body) {
    const std::string path = TempPath("stderr_capture");
    std::fflush(stderr);
    const int saved = dup(2);
    std::FILE* f = std::fopen(path.c_str(), "w+");
    dup2(fileno(f), 2);
    body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fseek(f, 0, SEEK_SET);
    std::string text;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, f)) text.append(buf, n);
    std::fclose(f);
    std::remove(path.c_str());
    return text;
}

struct FallbackCase {
    const char* what;
    const char* driver;  // null = not set
};

class NullFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(NullFallback, NoDeviceMeansSilentNullDeviceWithoutErrors) {
    EnvGuard env;
    env.Set("SDL_AUDIODRIVER", GetParam().driver);
    Log::StartCapture();
    bool device = false;
    const AudioClip sine = Sine(440, 4800);
    const std::string err = StderrOf([&] {
        Scene scene;
        auto* mixer = scene.AddSystem<Mixer>(MixerDef{});
        device = mixer->hasDevice();
        if (!device) {
            EXPECT_EQ(mixer->deviceName(), "null");
            auto* source = scene.CreateObject("tone")->AddComponent<AudioSource>();
            source->clip = &sine;
            source->Play();
            scene.Frame(0.05f);
            EXPECT_TRUE(source->isPlaying());  // state is kept without a device
        }
    });
    const std::vector<std::string> lines = Log::StopCapture();
    if (device) GTEST_SKIP() << "this machine has a sound device";
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("info: ", 0), 0u) << line;
    EXPECT_EQ(err.find("ALSA"), std::string::npos) << err;
    EXPECT_EQ(err.find("error"), std::string::npos) << err;
    ASSERT_NE(std::getenv("SDL_AUDIODRIVER"), nullptr);
    EXPECT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, NullFallback,
                         ::testing::Values(FallbackCase{"probe", nullptr}, FallbackCase{"dummy", "dummy"},
                                           FallbackCase{"unknown", "no-such-driver"}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace

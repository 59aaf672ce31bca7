// Mixing cost on the audio callback path and the start-up synthesis of every clip.
// `audio_bench --dump-wav=DIR` also writes each clip of the sound bank as a WAV file
// into DIR, for listening.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"
#include "engine/core/Scene.h"
#include "game/meta/SoundBank.h"

namespace {

// 32 looping voices at assorted pitches, mono and stereo, mixed in device-sized blocks.
void BM_Mix32VoicesOneSecond(benchmark::State& state) {
    ember::Synth synth;
    emberstep::SoundBank bank;
    bank.Build(synth);
    // The voices take these in turn by i % 6, so the first two clips get six voices each and the
    // other four get five.
    const char* names[] = {"Sfx_Explosion", "Sfx_Gem",        "Sfx_JackPot",
                           "Main1Bgm",      "Sfx_EnemyLaugh", "BossBgm"};
    ember::Scene scene;
    auto* mixer = scene.AddSystem<ember::Mixer>(ember::MixerDef{ember::MixerDef::Device::Offline});
    for (int i = 0; i < 32; ++i) {
        auto* source = scene.CreateObject("voice")->AddComponent<ember::AudioSource>();
        source->clip = bank.Get(names[i % 6]);
        source->loop = true;
        source->volume = 0.05f;
        // Pitches run from 0.5 to 2.05, so voices that share a clip still differ: voices 0 and 6
        // play the same one at 0.5 and 0.8.
        source->pitch = 0.5f + 0.05f * float(i);
        source->Play();
    }
    std::vector<float> block(512 * 2);
    for (auto _ : state) {
        // Rounds up to whole blocks, so an iteration mixes at least a second: a rate of 48000
        // would take 94 blocks, or 48128 frames.
        for (int done = 0; done < ember::Mixer::kSampleRate; done += 512) mixer->Render(block.data(), 512);
        benchmark::DoNotOptimize(block.data());
    }
    // Read after the loop: a figure below 32 would mean that some voices had stopped and the time
    // covers less work.
    state.counters["voices"] = mixer->activeVoices();
}
BENCHMARK(BM_Mix32VoicesOneSecond)->Unit(benchmark::kMillisecond);

void BM_BuildSoundBank(benchmark::State& state) {
    for (auto _ : state) {
        // The synth is new in each iteration because it keeps the clips it has made; a shared one
        // would time lookups after the first pass.
        ember::Synth synth;
        emberstep::SoundBank bank;
        bank.Build(synth);
        benchmark::DoNotOptimize(bank.Get("BossBgm"));
    }
}
BENCHMARK(BM_BuildSoundBank)->Unit(benchmark::kMillisecond);

void BM_RenderEffects(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& d : emberstep::SoundBank::EffectRecipes())
            benchmark::DoNotOptimize(ember::Synth::Render(d));
}
BENCHMARK(BM_RenderEffects)->Unit(benchmark::kMillisecond);

void BM_RenderSong(benchmark::State& state) {
    const auto& song = emberstep::SoundBank::MusicRecipes()[size_t(state.range(0))];
    state.SetLabel(song.name);
    for (auto _ : state) benchmark::DoNotOptimize(ember::Synth::RenderSong(song));
}
// Both ends are included, giving four runs, 0 to 3; each indexes the music recipes directly, so
// there must be at least four.
BENCHMARK(BM_RenderSong)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A second request for a made clip must cost nothing.
void BM_CachedRequest(benchmark::State& state) {
    ember::Synth synth;
    const auto& song = emberstep::SoundBank::MusicRecipes()[0];
    // The first request pays for the synthesis here, outside the timed loop.
    synth.MakeSong(song);
    for (auto _ : state) benchmark::DoNotOptimize(synth.MakeSong(song));
}
BENCHMARK(BM_CachedRequest);

// Returns the process's exit status: a clip that fails is reported and counted, the rest are still
// written, and one failure is enough for 1.
int DumpWavs(const std::string& dir) {
    ember::Synth synth;
    emberstep::SoundBank bank;
    bank.Build(synth);
    int failed = 0;
    auto dump = [&](const std::string& name) {
        const ember::AudioClip* clip = bank.Get(name);
        const std::string path = dir + "/" + name + ".wav";
        if (!clip || !ember::WriteWav(*clip, path)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            ++failed;
            return;
        }
        std::printf("%-18s %6.2f s  %s\n", name.c_str(), double(clip->length()), path.c_str());
    };
    for (const auto& d : emberstep::SoundBank::EffectRecipes()) dump(d.name);
    for (const auto& d : emberstep::SoundBank::MusicRecipes()) dump(d.name);
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        // The prefix is 11 characters long, so the directory starts at argv[i] + 11. Returning
        // here means that no benchmark runs.
        if (std::strncmp(argv[i], "--dump-wav=", 11) == 0) return DumpWavs(argv[i] + 11);
        rest.push_back(argv[i]);
    }
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

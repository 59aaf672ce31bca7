#pragma once
// Every clip the game plays, made by the engine's synth at start-up from the
// recipes in SoundBank.cpp: the effect clips, the gem and jump sounds (replayed by
// their own sources at the callers' pitches) and the four music loops.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Synth.h"

namespace emberstep {

class SoundBank {
public:
    // Clip names of the two pitched sources and the music tracks; the effect clips
    // are named as the game's fields ("Sfx_Attack", "Sfx_Rock", ...).
    static constexpr std::string_view kGem = "Sfx_Gem";
    static constexpr std::string_view kJump = "Sfx_Jump";
    static constexpr std::string_view kMain1Bgm = "Main1Bgm";  // underground
    static constexpr std::string_view kMain2Bgm = "Main2Bgm";  // tower
    static constexpr std::string_view kMain3Bgm = "Main3Bgm";  // sky
    static constexpr std::string_view kBossBgm = "BossBgm";    // boss fights; the menu plays it at half pitch

    // The mix: every music loop is scaled to this RMS level, and no effect's loudest
    // 50 ms may stand more than kEffectOverMusicDb above it (a hit should cut through
    // the music, not drown it).
    static constexpr float kMusicLoudness = 0.1f;
    static constexpr float kEffectOverMusicDb = 12.0f;

    static const std::vector<ember::SoundDef>& EffectRecipes();
    static const std::vector<ember::SongDef>& MusicRecipes();

    // Makes (or takes from the synth's cache) every clip. Pass the mixer's synth
    // (scene.GetSystem<Mixer>()->synth()) so the clips live as long as the mixer.
    void Build(ember::Synth& synth);
    // The clip of that name; null, with one warning, before Build or for an unknown name.
    const ember::AudioClip* Get(std::string_view name) const;
    size_t size() const { return clips_.size(); }

private:
    std::map<std::string, const ember::AudioClip*, std::less<>> clips_;
};

}  // namespace emberstep

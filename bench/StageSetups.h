#pragma once
// Stage states the benchmarks measure, reached as a player reaches them.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <algorithm>

#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/templates/GameScene.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Microseconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// Median and 99th percentile of a sample (sorted in place).
struct Spread {
    double median = 0, p99 = 0, mean = 0;
};
inline Spread SpreadOf(std::vector<double>& us) {
    Spread s;
    if (us.empty()) return s;
    std::sort(us.begin(), us.end());
    s.median = us[us.size() / 2];
    s.p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    double sum = 0;
    for (double v : us) sum += v;
    s.mean = sum / double(us.size());
    return s;
}

// The heaviest state a player reaches on a stage: he climbs faster than the stage
// is used up, so every batch it has is alive at once. The hero is carried past the
// middle of each batch (which makes the next), one frame at a time, and left on top.
inline void GenerateEveryBatch(emberstep::GameManager& gm, const std::function<void()>& frame) {
    for (int guard = 0; guard < 64 && gm.mapRepeatAmount != 0; ++guard) {
        gm.playerObject->transform()->SetPosition(ember::Vec3{0, gm.nextLevelHeightCache + 1, 0});
        frame();
    }
}

// The hero stays in play for as long as a benchmark measures, as a player who climbs
// on does: hits still land (knock-back, blinking, sounds) but never end the run, and
// the dead end holds where it is, far below him. Without it he falls to the stage's
// enemies a few seconds in, and the rest of the measure times a game-over screen.
inline void KeepHeroInPlay(emberstep::GameManager& gm) {
    gm.player->Health = 1 << 28;
    gm.auroraSpeed = 0;
}

// Aborts the benchmark when the hero has left play: its figures would not be of play.
inline void RequireHeroInPlay(const emberstep::GameManager& gm) {
    if (gm.playerObject && gm.playerObject->activeInHierarchy()) return;
    std::fprintf(stderr, "the hero left play during the measure: the figures would time a game over\n");
    std::abort();
}

// A boss stage of the story started from the command line's path, the hero put on
// its trigger and the frames played until the boss fights; aborts if it never does.
template <class Boss>
Boss* EnterBossFight(ember::Scene& scene, int level, int maxFrames) {
    emberstep::GameManager* gm = emberstep::GameManager::instance;
    emberstep::Stages* stage = emberstep::FindStoryStage(scene, level);
    if (!gm || !stage) std::abort();
    gm->GameSeedSet(*stage);
    gm->GameStart();
    ember::GameObject* arena = gm->bossArena.Get();
    Boss* boss = arena ? arena->GetComponentInChildren<Boss>(true) : nullptr;
    if (!boss) std::abort();
    gm->playerObject->transform()->SetPosition(ember::Vec3{-12, -125, 0});
    for (int i = 0; i < maxFrames && boss->phase() != Boss::Phase::Fighting; ++i)
        scene.Frame(ember::kHeadlessFrameTime);
    if (boss->phase() != Boss::Phase::Fighting) std::abort();
    return boss;
}

}  // namespace bench

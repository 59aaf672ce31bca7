/*
 * Records the current endless run and, beside it, replays the stored best run of the same
 * difficulty, seed and stages. SeedRun picks the stored seed or a fresh one and hands it to
 * BeginRun, which resets the recording and waits. LateUpdate starts the clock once the hero is
 * live, adds a point and an input frame per frame, and poses the figure from the same clock. When
 * the hero is no longer live the recording is frozen, and KeepBest can write it to the
 * difficulty's file.
 */
#include "game/world/Ghost.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Localization.h"
#include "engine/services/Platform.h"
#include "engine/services/Services.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/meta/SaveData.h"
#include "game/player/Player.h"

namespace emberstep {

namespace {

void Warn(const std::string& what) {
    ember::Log::Warning("ghost: " + what);
}

// Also guards keepOff_, which is indexed by difficulty: check this before using one as an index.
bool ValidDifficulty(int32_t d) {
    return d >= GhostRun::kFirstDifficulty && d <= GhostRun::kLastDifficulty;
}

}  // namespace

void Ghost::Awake() {
    // A private folder is cleared of the ghosts with the settings.
    if (ember::Services* services = ember::Services::Of(scene()))
        for (int32_t d = GhostRun::kFirstDifficulty; d <= GhostRun::kLastDifficulty; ++d)
            services->AddOwnFile(GhostRun::FileName(d));
    LoadOption();
    Show(false);
}

void Ghost::LoadOption() {
    ember::Services* services = ember::Services::Of(scene());
    if (!services) return;
    ember::SettingsStore& store = services->settings();
    const int v = store.GetInt(settings_key::EndlessGhost, kOff);
    if (v != kOn && v != kOff)
        Warn(std::string("\"") + settings_key::EndlessGhost + "\" is not 0 or 1; the ghost stays off");
    // Any value other than 1 counts as off. Without Services the function returns earlier and
    // option keeps the value it had.
    option = v == kOn;
    ShowOption();
}

void Ghost::ShowOption() const {
    if (optionCaption) optionCaption->SetText(ember::Localization::Main().Get(option ? kOnTerm : kOffTerm));
}

void Ghost::SetOption(bool on) {
    option = on;
    ShowOption();
    ember::Services* services = ember::Services::Of(scene());
    if (!services) return;
    services->settings().SetInt(settings_key::EndlessGhost, on ? kOn : kOff);
    // Flushing at once keeps the choice even if the game ends abruptly; a failed write is only
    // reported, and the switch still holds for this session.
    if (!services->settings().Flush()) Warn("the switch was not saved");
}

std::string Ghost::PathOf(int32_t difficulty) const {
    ember::Services* services = ember::Services::Of(scene());
    // An empty path means there is nowhere to store ghosts; Load and KeepBest both give up on it.
    if (!services) return {};
    return services->folder() + "/" + GhostRun::FileName(difficulty);
}

std::optional<GhostRun> Ghost::Load(int32_t difficulty) {
    if (!ValidDifficulty(difficulty)) return std::nullopt;
    const std::string path = PathOf(difficulty);
    if (path.empty()) return std::nullopt;
    std::string text, why;
    const auto status = ember::platform::ReadWholeFile(path, text, GhostRun::kMaxFileBytes, &why,
                                                       ember::platform::Links::Refuse);
    if (status == ember::platform::ReadStatus::Missing) return std::nullopt;
    if (status != ember::platform::ReadStatus::Ok) {
        // Nothing was read, so nothing says it is damaged or ours to replace.
        Warn("cannot read " + path + " (" + why + "); no ghost, and it is left as it is");
        // This mark stops KeepBest from overwriting a file nobody could look into. Nothing in this
        // class clears it, so it lasts as long as the component.
        keepOff_[size_t(difficulty)] = true;
        return std::nullopt;
    }
    GhostRun run;
    std::string error;
    // A file that parses but belongs to another difficulty is treated like a damaged one. Parse
    // leaves error empty then, so the reason is filled in below.
    if (!GhostRun::Parse(text, run, error) || run.difficulty != difficulty) {
        if (error.empty())
            error = "holds the ghost of difficulty " + std::to_string(run.difficulty) + ", not " +
                    std::to_string(difficulty);
        // Once moved aside, the name is free and a later best can be written there; only a failed
        // move sets keepOff_.
        const std::string aside = ember::platform::MoveAside(path, ember::SettingsStore::kCorruptSuffix);
        if (aside.empty()) {
            keepOff_[size_t(difficulty)] = true;
            Warn(path + " is damaged (" + error + "); refused, and left as it is since it cannot be moved");
        } else {
            Warn(path + " is damaged (" + error + "); refused and kept as " + aside);
        }
        return std::nullopt;
    }
    return run;
}

void Ghost::SeedRun(int32_t difficulty, const std::vector<std::string>& pool) {
    std::vector<std::string> stages;
    for (const std::string& name : pool) stages.push_back(GhostRun::StageKey(name));
    std::optional<GhostRun> stored;
    if (option) stored = Load(difficulty);
    // The comparison includes order: the same stages listed differently also count as another
    // pool, because the seed would then lead to other picks.
    if (stored && stored->stages != stages) {
        // Sound, and still the best: kept for the day the pool is the same again.
        ember::Log::Info("ghost: the stages of difficulty " + std::to_string(difficulty) +
                         " are not those of its best run; no ghost this run");
        stored.reset();
    }
    // A separate statement: the draw happens only for a run without a ghost.
    uint64_t seed = 0;
    if (stored)
        seed = stored->replay.seed;
    else
        seed = scene().random.generation.NextU64();
    // ghost_ must be set before BeginRun, which checks it against the run and drops it on a
    // mismatch.
    ghost_ = std::move(stored);
    BeginRun(difficulty, seed, stages);
}

void Ghost::BeginRun(int32_t difficulty, uint64_t seed, const std::vector<std::string>& stages) {
    scene().random.generation.Seed(seed);
    // A ghost left from an earlier run survives only if everything matches. Called directly with
    // the default empty stages, this drops a ghost that has stages.
    if (ghost_ && (!option || ghost_->difficulty != difficulty || ghost_->replay.seed != seed ||
                   ghost_->stages != stages))
        ghost_.reset();
    recording_ = GhostRun{};
    recording_.difficulty = difficulty;
    recording_.stages = stages;
    recording_.replay.seed = seed;
    recording_.replay.complete = true;
    // The clock does not start here: LateUpdate leaves Waiting on the first frame with a live
    // hero, so time spent loading is not recorded.
    phase_ = Phase::Waiting;
    t_ = 0;
    shownPoint_ = -1;
    Show(false);
}

void Ghost::KeepBest(float score) {
    // The recording must belong to the level now set and hold at least one point. The range check
    // comes before keepOff_ is indexed.
    if (!gm || gm->Level != recording_.difficulty || recording_.path.empty() || !ValidDifficulty(gm->Level))
        return;
    if (keepOff_[size_t(recording_.difficulty)]) {
        Warn("the best run of difficulty " + std::to_string(recording_.difficulty) +
             " is not kept: its file could not be read at start");
        return;
    }
    const std::string path = PathOf(recording_.difficulty);
    if (path.empty()) return;
    // What is there now is replaced only when it is a ghost or nothing at all: a damaged
    // one goes aside first, and anything that cannot be read stays (Load tells why).
    Load(recording_.difficulty);
    if (keepOff_[size_t(recording_.difficulty)]) return;
    recording_.score = score;
    std::string error;
    if (!ember::platform::WriteFileAtomically(path, recording_.Serialize(), {}, error))
        Warn("the best run was not kept in " + path + ": " + error);
}

bool Ghost::shown() const {
    return shown_;
}

void Ghost::Show(bool on) {
    shown_ = on;
    // SetActive is called only on a change, as LateUpdate calls this every frame. shown_ is kept
    // even when there is no figure.
    if (figure && figure->activeSelf() != on) figure->SetActive(on);
}

void Ghost::Place(const GhostPoint& p) {
    if (!figure) return;
    ember::Transform* t = figure->transform();
    t->SetPosition(ember::Vec3{p.x, p.y, 0});
    // The figure is drawn facing left at its own scale, as the hero is.
    ember::Vec3 s = t->localScale();
    // Taking the absolute value first makes repeated calls harmless: a scale of 0.8 becomes -0.8
    // for facing 1 and 0.8 otherwise, whatever its sign was.
    const float want = p.facing == 1 ? -std::abs(s.x) : std::abs(s.x);
    if (s.x != want) t->SetLocalScale({want, s.y, s.z});
    if (gm) {
        // The colour is read again each time, so the ghost follows a change of the hero's colour
        // during the run.
        ember::Color c = gm->PlayerColor.max;
        c.a = kAlpha;
        for (ember::SpriteRenderer* r : tinted)
            if (r) r->color = c;
    }
}

void Ghost::LateUpdate() {
    // Over is left only through BeginRun, so a hero switched back on does not extend a finished
    // recording.
    if (!gm || phase_ == Phase::Idle || phase_ == Phase::Over) return;
    ember::GameObject* hero = gm->playerObject;
    const bool live = gm->CurrentGameMode == GameMode::Endless && hero && hero->activeInHierarchy();
    if (phase_ == Phase::Waiting) {
        if (!live) return;
        phase_ = Phase::Running;
        // The first point is recorded at time 0 in this same frame; later frames add deltaTime
        // before recording.
        t_ = 0;
        recording_.replay.frameTime = time().unscaledDeltaTime > 0 ? time().unscaledDeltaTime : 1.0f / 121.0f;
    } else if (!live) {
        // The run is over (a defeat, or left): the recording waits for the result.
        phase_ = Phase::Over;
        Show(false);
        return;
    } else {
        // Scaled time is used, so slow motion slows the ghost along with the hero.
        t_ += double(time().deltaTime);
    }

    // Path and input frames grow together, so equal indices belong to the same frame. At the limit
    // both stop, while the clock and the ghost go on.
    if (recording_.path.size() < GhostRun::kMaxPoints) {
        // Where he is drawn: between physics steps a windowed frame shows him ahead of
        // his body, and so the ghost moves as smoothly as he did.
        const auto* renderer = scene().GetSystem<ember::Renderer>();
        const ember::Vec3 p =
            renderer ? renderer->DrawnPosition(*hero->transform()) : hero->transform()->position();
        const Player* player = gm->player;
        recording_.path.push_back({t_, p.x, p.y, int8_t(player && player->Direction == 1 ? 1 : -1)});
        ember::InputFrame frame;
        if (const auto* input = scene().GetSystem<ember::Input>()) frame = input->lastFrame();
        recording_.replay.frames.push_back(std::move(frame));
    }

    // Switching the option off hides the ghost but keeps ghost_, so switching it on again picks up
    // at the current time. A run begun with it off has no ghost to show.
    if (!ghost_ || !option) {
        Show(false);
        return;
    }
    shownPoint_ = ghost_->PointAt(t_);
    // A negative index means there is no point to show at this time.
    if (shownPoint_ < 0) {
        Show(false);
        return;
    }
    Place(ghost_->PoseAt(t_, shownPoint_));
    Show(true);
}

}  // namespace emberstep

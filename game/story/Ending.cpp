/*
 * Runs the sequence that closes a won stage or the whole game, up to the result screen.
 * StartAnimation dresses and colours the figure, then either starts the game ending or leaves the
 * stage-clear animation to play. From there animation events drive the methods bound by name in
 * the constructor and in BindTickles. In the game ending, StartEnding launches the text routine,
 * which waits for presses between screens; both routes meet in Finish, which shows the result and
 * destroys the object. Meanwhile Update holds the camera on EndObject.
 */
#include "game/story/Ending.h"

#include <charconv>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Localization.h"
#include "engine/ui/WorldText.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/world/FollowingCamera.h"
#include "game/world/Particles.h"

namespace emberstep {

namespace {
constexpr std::string_view kTicklePrefix = "CameraTickle(";

void Show(ember::GameObject* g, bool shown) {
    if (g) g->SetActive(shown);
}
bool Shown(const ember::GameObject* g) {
    return g && g->activeSelf();
}
const char* NameOf(const ember::Sprite* s) {
    return s ? s->name.c_str() : nullptr;
}
// Null stands for a missing renderer, one whose object is switched off, or one without a sprite,
// so the dump names only pieces that are switched on.
nlohmann::json SpriteOf(const ember::SpriteRenderer* r) {
    if (!r || !r->gameObject()->activeSelf() || !r->sprite) return nullptr;
    return r->sprite->name;
}
}  // namespace

// Reads the seconds out of an event name such as "CameraTickle(0.5)": 17 characters less the 13 of
// the prefix and the closing bracket leave the 3 of "0.5". On failure the caller's value stays
// untouched.
bool ParseTickleEvent(std::string_view method, float& seconds) {
    // The two extra characters are at least one for the number and one for the closing bracket;
    // the size test also comes first so that back() never sees an empty name.
    if (method.size() < kTicklePrefix.size() + 2 || method.substr(0, kTicklePrefix.size()) != kTicklePrefix ||
        method.back() != ')')
        return false;
    const std::string_view number =
        method.substr(kTicklePrefix.size(), method.size() - kTicklePrefix.size() - 1);
    float v = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    // The number must use up all the text between the brackets: "0.5s" parses as 0.5 but stops
    // short of the end and is refused.
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(v)) return false;
    if (!(v > 0 && v <= Ending::kMaxTickle)) return false;
    seconds = v;
    return true;
}

Ending::Ending() {
    Bind("DisableAll", &Ending::DisableAll);
    Bind("DidoredLay", &Ending::DidoredLay);
    Bind("Explosion", &Ending::Explosion);
    Bind("DidoredFly1", &Ending::DidoredFly1);
    Bind("DidoredFly2", &Ending::DidoredFly2);
    Bind("StartEnding", &Ending::StartEnding);
    Bind("EndAnimation", &Ending::EndAnimation);
}

void Ending::Awake() {
    BindTickles();
}

// Gives each distinct tickle event in the controller's states its own binding, because the
// duration is part of the event's name. It runs from Awake, so Endings must be wired and have its
// controller by then.
void Ending::BindTickles() {
    const ember::AnimatorController* c = Endings ? Endings->controller() : nullptr;
    if (!c) return;
    for (const ember::AnimState& st : c->states)
        for (const ember::AnimEvent& e : st.events) {
            // Several states may carry the same event name; the first one binds it and the rest
            // are skipped.
            if (e.method.rfind(kTicklePrefix, 0) != 0 || HasBinding(e.method)) continue;
            float seconds = 0;
            if (!ParseTickleEvent(e.method, seconds)) {
                ember::Log::WarningOnce("ending-tickle/" + e.method,
                                        "content/anim/" + c->name + ".json: state '" + st.name + "' event '" +
                                            e.method + "': the tickle must last more than 0 and at most " +
                                            std::to_string(int(kMaxTickle)) + " seconds");
                continue;
            }
            // The duration is captured by value, as the local variable is gone by the time the
            // event fires.
            BindFunction(e.method, [this, seconds] { CameraTickle(seconds); });
        }
}

void Ending::StartAnimation(int) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    gm->CloseAllUI();
    if (ember::GameObject* pad = GameInput::Of(*gm).PadUI) pad->SetActive(false);
    // The level alone decides between the game ending and a stage clear; DumpState reports this
    // choice later.
    GameEnding = gm->Level == GameManager::kEndingLevel;
    DressFigure(gm->powerData, gm->healthData);
    for (ember::SpriteRenderer* s : coloredSprites)
        if (s) s->color = gm->PlayerColor.min;
    for (ember::SpriteRenderer* s : coloredUI)
        if (s) s->color = gm->PlayerColor.max;
    if (GameEnding) {
        if (Endings) {
            // The story branch is set before the trigger, so the animator already has it when the
            // trigger starts the transition.
            Endings->SetBool(kTrueParam, TrueEnding());
            Endings->SetTrigger(kEndingTrigger);
        }
        gm->PlayBossBgm();
        gm->allowInput = false;
        if (gm->playerObject) gm->playerObject->SetActive(false);
        // The figure, aura and star are lowered before the star starts, so its particles begin at
        // the final place.
        StandOnFloor();
        if (Star) {
            Star->settings.startColor = {gm->PlayerColor.min, gm->PlayerColor.min};
            Star->gameObject()->SetActive(true);
            Star->Play();
        }
    } else {
        // The stage-clear animation runs by itself and ends in EndAnimation.
        gm->BgmPitchChange(kClearMusicPitch);
    }
}

// Shifts the figure until its feet meet the first solid piece below the sequence's own position.
// With no floor within kFloorSearch everything stays where the template put it.
void Ending::StandOnFloor() {
    const GameManager* gm = GameManager::instance;
    auto* world = scene().GetSystem<ember::PhysicsWorld>();
    if (!gm || !world || !Didored) return;
    ember::Transform* figure = Didored->transform();
    const ember::Vec3 root = transform()->position();
    const ember::RaycastHit2D hit =
        world->Raycast({root.x, root.y}, {0, -1}, kFloorSearch, ember::QueryFilter::Solids(gm->BlockOnly));
    if (!hit) return;
    // With the figure at height 5, feet 1 below it and the floor at 2.5, the drop is 1.5. A
    // negative drop lifts the figure instead.
    const float drop = figure->position().y - figureFeet - hit.point.y;
    // All three move by the same amount to keep their arrangement. None may be a child of another,
    // or it would move twice; the world distance also fits local positions only under unscaled,
    // upright parents.
    for (ember::Transform* t :
         {figure, Aura ? Aura->transform() : nullptr, Star ? Star->transform() : nullptr}) {
        if (!t) continue;
        ember::Vec3 p = t->localPosition();
        p.y -= drop;
        t->SetLocalPosition(p);
    }
}

void Ending::DressFigure(int32_t powerLevel, int32_t healthLevel) {
    if (Sword) {
        // Swords change at exact levels only; any other level keeps the sprite already there.
        if (powerLevel == kBreadSwordLevel) Sword->sprite = breadSword;
        if (powerLevel == kSawSwordLevel) Sword->sprite = sawSword;
        if (powerLevel == kWingSwordLevel) Sword->sprite = wingSword;
    }
    if (healthLevel < kBasicHatLevel || healthLevel > kMagicShieldLevel) return;  // the template's look
    // Health looks build up by threshold: a higher level keeps the pieces of the lower ones and
    // swaps in their better sprites. The helm replaces the face, so exactly one of the two is
    // switched on.
    const bool helm = healthLevel >= kHelmLevel;
    Show(Face, !helm);
    if (Helm) Show(Helm->gameObject(), helm);
    if (Hat) Hat->sprite = healthLevel >= kHelmHatLevel ? helmHat : basicHat;
    if (Shield) {
        const bool shield = healthLevel >= kBasicShieldLevel;
        if (shield) Shield->sprite = healthLevel >= kMagicShieldLevel ? magicShield : basicShield;
        Show(Shield->gameObject(), shield);
    }
}

bool Ending::TrueEnding() const {
    const GameManager* gm = GameManager::instance;
    // Reaching the required number of stars exactly is enough.
    return gm && gm->TotalStars >= TrueEndingCondition;
}

void Ending::Update() {
    FollowingCamera* cam = FollowingCamera::instance;
    if (!cam || !EndObject) return;
    // Set again every frame, so a target given to the rig elsewhere does not last while the
    // sequence runs.
    cam->SetTarget(EndObject, {0, 0, kCameraDistance});
    cam->FocusCamera();
}

void Ending::OnDestroy() {
    // The rig keeps a plain pointer to its target: it must not outlive EndObject.
    // It stays where the sequence left it until the next run sets a target.
    FollowingCamera* cam = FollowingCamera::instance;
    // Cleared only while the rig still follows EndObject, so a target set by someone else
    // survives. Passing Focus back keeps the current offset.
    if (cam && EndObject && cam->Target() == EndObject) cam->SetTarget(nullptr, cam->Focus);
}

void Ending::CameraTickle(float Time) {
    if (FollowingCamera::instance) FollowingCamera::instance->TickleCamera(Time, kTickleStrength);
}

void Ending::DisableAll() {
    if (GameManager::instance) GameManager::instance->DisableEnabledObjects();
}

void Ending::DidoredLay() {
    if (Didored) Didored->SetTrigger(kLayTrigger);
}
void Ending::DidoredFly1() {
    if (Didored) Didored->SetTrigger(kDownTrigger);
}
void Ending::DidoredFly2() {
    if (Didored) Didored->SetTrigger(kUpTrigger);
}

void Ending::Explosion() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // Without a figure the burst appears at the sequence's own position.
    const ember::Vec3 at = Didored ? Didored->transform()->position() : transform()->position();
    if (Particles* fx = gm->SpawnEffect(at))
        fx->SetParticle(kExplosionSpeed, kExplosionSize, {gm->PlayerColor.min, gm->PlayerColor.min},
                        kExplosionParticles, circleIcon, false, 0, false);
    gm->PlayBreakSound(kExplosionVolume);
}

void Ending::StartEnding() {
    StartRoutine(Dialgoue());
}

void Ending::EndAnimation() {
    Finish();
}

void Ending::Finish() {
    // A sequence ends once, whichever path reaches its end.
    if (finished_) return;
    // Set before the result is shown, so a call that comes back here during ShowResult returns at
    // once.
    finished_ = true;
    if (GameManager::instance) GameManager::instance->ShowResult(true);
    scene().Destroy(gameObject());
}

bool Ending::Pressed() const {
    // Asks the engine's input directly and does not consult allowInput, which StartAnimation has
    // turned off for the game ending.
    const ember::Input* in = scene().GetSystem<ember::Input>();
    return in && in->anyInputDown();
}

// Shows the story, then the star requirement if the true ending was missed, then the credits, and
// finishes. Each text stays for kTextHold before presses are looked at, which also keeps the press
// that closed one text from closing the next.
ember::Routine Ending::Dialgoue() {
    // Decided once, so the story shown and the later choice about the requirement agree across all
    // the waits.
    const bool trueEnding = TrueEnding();
    Show(trueEnding ? HardStory : Story, true);
    co_await ember::WaitSeconds{kTextHold};
    // The press is tested before the first wait, so one made in the very frame the hold ends
    // already counts.
    for (waitingForPress_ = true; !Pressed();) co_await ember::NextFrame{};
    waitingForPress_ = false;
    // Both stories are hidden without asking which was shown; Show accepts a null object.
    Show(Story, false);
    Show(HardStory, false);
    if (!trueEnding) {
        if (Condition) {
            // The text is filled in before the object is shown, so the required number is there
            // from its first frame.
            if (auto* text = Condition->GetComponent<ember::WorldText>())
                text->SetText(ember::Localization::Main().Get(
                    kConditionTerm, {{kAmountParam, std::to_string(TrueEndingCondition)}}));
        }
        Show(Condition, true);
        co_await ember::WaitSeconds{kTextHold};
        for (waitingForPress_ = true; !Pressed();) co_await ember::NextFrame{};
        waitingForPress_ = false;
    }
    Show(Condition, false);
    Show(Credits, true);
    co_await ember::WaitSeconds{kTextHold};
    for (waitingForPress_ = true; !Pressed();) co_await ember::NextFrame{};
    waitingForPress_ = false;
    // Finish destroys this object, so nothing may follow it in the routine.
    Finish();
}

void Ending::DumpState(nlohmann::json& out) const {
    nlohmann::json e;
    e["ending"] = GameEnding ? "game" : "stage";
    if (Endings) {
        e["state"] = std::string(Endings->currentStateName());
        e["True"] = Endings->GetBool(kTrueParam);
    }
    // The figure's state is reported only while it is active in the scene, so a missing "figure"
    // entry means it is absent or switched off.
    if (Didored && Didored->gameObject()->activeInHierarchy())
        e["figure"] = std::string(Didored->currentStateName());
    nlohmann::json texts = nlohmann::json::array();
    for (auto [name, g] : {std::pair{"Story", Story}, std::pair{"HardStory", HardStory},
                           std::pair{"Condition", Condition}, std::pair{"Credits", Credits}})
        if (Shown(g)) texts.push_back(name);
    e["texts"] = texts;
    if (Shown(Condition))
        if (auto* text = Condition->GetComponent<ember::WorldText>()) e["conditionText"] = text->text;
    e["waitingForPress"] = waitingForPress_;
    e["TrueEndingCondition"] = TrueEndingCondition;
    // The sword is named whenever it has a sprite, while shield and hat become null once their
    // objects are switched off.
    e["dressing"] = {{"sword", Sword && Sword->sprite ? nlohmann::json(NameOf(Sword->sprite)) : nullptr},
                     {"shield", SpriteOf(Shield)},
                     {"hat", SpriteOf(Hat)},
                     {"helm", Helm && Helm->gameObject()->activeSelf()},
                     {"face", Shown(Face)}};
    out["ending"] = e;
}

}  // namespace emberstep

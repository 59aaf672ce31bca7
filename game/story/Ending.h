#pragma once
// The clear sequence a touched goal creates. On every stage but the last it plays
// the short stage-clear animation and hands over to the results; on the last
// stage it plays the game's ending: the hero's figure, dressed by his upgrades,
// acts out the final scene, then the story (in its true form with enough stars),
// the star condition when it was missed, and the credits. The animation
// controllers call its operations at fixed frames.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace ember {
class Animator;
class ParticleSystem;
class SpriteRenderer;
struct Sprite;
}  // namespace ember

namespace emberstep {

class Ending : public ember::Component {
public:
    // The stage whose clear plays the game's ending.
    static constexpr int32_t kDefaultTrueEndingCondition = 150;
    // Attack and heart levels that dress the figure (the upgrade levels).
    static constexpr int32_t kBreadSwordLevel = 1, kSawSwordLevel = 2, kWingSwordLevel = 3;
    static constexpr int32_t kBasicHatLevel = 3, kBasicShieldLevel = 4, kHelmHatLevel = 5, kHelmLevel = 6,
                             kMagicShieldLevel = 7;
    // Seconds each text stays before a press may move on.
    static constexpr float kTextHold = 2.5f;
    static constexpr float kClearMusicPitch = 0.5f;
    static constexpr float kTickleStrength = 0.1f;
    // The explosion of the final scene.
    static constexpr float kExplosionSpeed = 10, kExplosionSize = 3;
    static constexpr int kExplosionParticles = 20;
    static constexpr float kExplosionVolume = 1.25f;
    // Longest tickle an animation event may ask for, in seconds.
    static constexpr float kMaxTickle = 60;
    // The camera's offset from EndObject during the sequence.
    static constexpr float kCameraDistance = -15;
    // How far below the clear soul the figure looks for the floor to stand on.
    static constexpr float kFloorSearch = 8;

    // The localisation terms of the texts.
    static constexpr const char* kStoryTerm = "Ending/Story";
    static constexpr const char* kHardStoryTerm = "Ending/HardStory";
    static constexpr const char* kConditionTerm = "Ending/Condition";
    static constexpr const char* kCreditsTerm = "Ending/Credits";
    static constexpr const char* kAmountParam = "Amount";
    // Parameters of the two controllers.
    static constexpr const char* kTrueParam = "True";
    static constexpr const char* kEndingTrigger = "Ending";
    static constexpr const char* kLayTrigger = "Lay";
    static constexpr const char* kDownTrigger = "Down";
    static constexpr const char* kUpTrigger = "Up";

    ember::Animator* Endings = nullptr;  // the sequence: bool "True", trigger "Ending"
    ember::Animator* Didored = nullptr;  // the hero figure: triggers "Lay", "Down", "Up"
    ember::GameObject* EndObject = nullptr;
    std::vector<ember::SpriteRenderer*> coloredSprites;
    // In the upper end of the hero's colour, as his cap is in play.
    std::vector<ember::SpriteRenderer*> coloredUI;
    const ember::Sprite* circleIcon = nullptr;
    ember::ParticleSystem* Star = nullptr;
    ember::GameObject* Aura = nullptr;  // the glow behind the figure, kept centred on him
    // From the figure's origin down to the soles of his feet, in world units.
    float figureFeet = 0;
    bool GameEnding = false;
    ember::SpriteRenderer* Sword = nullptr;
    ember::SpriteRenderer* Shield = nullptr;
    ember::SpriteRenderer* Hat = nullptr;
    ember::SpriteRenderer* Helm = nullptr;
    ember::GameObject* Story = nullptr;
    ember::GameObject* HardStory = nullptr;
    ember::GameObject* Condition = nullptr;
    ember::GameObject* Credits = nullptr;
    ember::GameObject* Face = nullptr;
    const ember::Sprite* breadSword = nullptr;
    const ember::Sprite* sawSword = nullptr;
    const ember::Sprite* wingSword = nullptr;
    const ember::Sprite* basicShield = nullptr;
    const ember::Sprite* magicShield = nullptr;
    const ember::Sprite* basicHat = nullptr;
    const ember::Sprite* helmHat = nullptr;
    int32_t TrueEndingCondition = kDefaultTrueEndingCondition;

    Ending();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Called by the goal right after it made this object; the number changes nothing.
    void StartAnimation(int Ending);

    // ---- animation events ----
    // Events carry no value, so the sequence names a tickle with its length in
    // seconds: "CameraTickle(2.5)". Each such name is bound when the object wakes.
    void CameraTickle(float Time);
    void DisableAll();
    void DidoredLay();
    void Explosion();
    void DidoredFly1();
    void DidoredFly2();
    void StartEnding();
    void EndAnimation();

    // The text part of the game's ending, started by StartEnding.
    ember::Routine Dialgoue();

    // Whether the stars reach the true ending.
    bool TrueEnding() const;
    // The ending in progress, under "ending".
    void DumpState(nlohmann::json& out) const;

private:
    void DressFigure(int32_t powerLevel, int32_t healthLevel);
    // Sets the figure (and his glow and stars) down on the floor under the clear
    // soul, which floats above it; he stays where the template put him when no
    // floor is near.
    void StandOnFloor();
    void BindTickles();
    // Any key, mouse or controller button, or a new touch in this frame.
    bool Pressed() const;
    void Finish();
    bool waitingForPress_ = false;
    bool finished_ = false;
};

// The length of a tickle event's name ("CameraTickle(2.5)" gives 2.5); false when
// the name is not one, or its number is not in (0, Ending::kMaxTickle].
bool ParseTickleEvent(std::string_view method, float& seconds);

}  // namespace emberstep

#pragma once
// The placeholder title screen shown while the game scene is still empty: the
// name drawn with the UI text, the hero bobbing in a two-frame idle loop, embers
// rising, the boss music at half pitch as menu music, and a pulse with a sound on
// any key, click, tap or controller button.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace ember {
class AudioSource;
class ParticleSystem;
class SpriteRenderer;
class Text;
}  // namespace ember

namespace emberstep {

class SoundBank;

class TitleScene : public ember::Component {
public:
    // Feel of the screen.
    static constexpr float kBobHeight = 0.18f;   // world units
    static constexpr float kBobPeriod = 1.6f;    // seconds
    static constexpr float kFramePeriod = 0.3f;  // seconds per idle frame
    static constexpr float kPulseScale = 1.18f;  // title scale at the start of a pulse
    static constexpr float kPulseSeconds = 0.35f;
    static constexpr int kPulseEmbers = 24;

    // Builds the title objects into the scene (camera, canvas, hero, embers, music).
    static TitleScene* Build(ember::Scene& scene);

    TitleScene();
    ~TitleScene() override;

    int pulses() const { return pulses_; }
    const std::string& lastInput() const { return lastInput_; }

    void Update() override;

private:
    void Pulse(const char* source);

    const SoundBank* sounds_ = nullptr;
    ember::SpriteRenderer* hero_ = nullptr;
    ember::ParticleSystem* embers_ = nullptr;
    ember::AudioSource* music_ = nullptr;
    ember::AudioSource* effects_ = nullptr;
    ember::Text* title_ = nullptr;
    ember::Text* hint_ = nullptr;
    float heroBaseY_ = 0;
    int pulses_ = 0;
    std::string lastInput_ = "none";
};

}  // namespace emberstep

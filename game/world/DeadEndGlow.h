#pragma once
// The rising dead end's glow in the hazard colour of the colour-blind-safe
// palette (its own ember tones otherwise), so that the deadliest hazard of a
// stage reads as one with the spikes.
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ember {
class ParticleSystem;
class SpriteRenderer;
}  // namespace ember

namespace emberstep {

class DeadEndGlow : public ember::Component {
public:
    // Share of the hazard colour the deep wall keeps: dark, so the glowing rim
    // stays the edge the eye reads.
    static constexpr float kBodyShade = 0.3f;
    // The bright core line is the hazard colour lifted halfway to white.
    static constexpr float kCoreLift = 0.5f;

    ember::SpriteRenderer* body = nullptr;
    std::vector<ember::SpriteRenderer*> glow;  // heat, haze and rim
    ember::SpriteRenderer* core = nullptr;
    ember::ParticleSystem* embers = nullptr;

    void Start() override { SetColor(); }
    // Follows GameManager's hazard colour (none: the template's own tones).
    void SetColor();

private:
    struct Own {
        ember::Color body, core;
        std::vector<ember::Color> glow;
        ember::ColorGradient embers;
    };
    std::optional<Own> own_;
};

}  // namespace emberstep

#pragma once
// The hero's defeat, played where he fell: his figure in the hero colour breaking
// apart. The animation calls EndAnimation at its end, which removes the object.
#include <vector>

#include "engine/core/Component.h"

namespace ember {
class ParticleSystem;
class SpriteRenderer;
}  // namespace ember

namespace emberstep {

class PlayerGameOver : public ember::Component {
public:
    std::vector<ember::SpriteRenderer*> ColoredSprites;
    ember::ParticleSystem* ColoredParticle = nullptr;  // may be absent

    PlayerGameOver();
    void OnEnable() override;
    void EndAnimation();
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep

#pragma once
// The stage goal: a glowing soul that bobs above the last row (it stands still in
// a boss arena) and, once the hero's inner heart touches it, ends the run's play
// and hands over to the clear sequence of an Ending object made from `End`.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace ember {
class CircleCollider2D;
class SpriteRenderer;
}  // namespace ember

namespace emberstep {

class Souls : public ember::Component {
public:
    // The bobbing's vertical speed is a triangle wave between -kSwing and +kSwing
    // units per second, starting downwards, with a period of twice kPingPongLength.
    static constexpr float kPingPongLength = 3;  // seconds from the fastest fall to the fastest rise
    static constexpr float kSwing = 1.5f;        // units per second at the wave's peaks
    static constexpr float kStepPeriod = 0.01f;  // seconds between bobbing steps

    ember::CircleCollider2D* stageClearCollider = nullptr;
    std::vector<ember::SpriteRenderer*> coloredSprites;
    ember::Template End;  // the clear sequence's object; carries an Ending
    float Move = 0;       // seconds since the goal was shown

    Souls();

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

    // The hero's inner heart touched the goal: stop play, start the clear sequence
    // where the goal stands, and leave.
    void GameClear();
    // One bobbing step, scheduled by name.
    void Floating();

    // The goal's observable state, under "goal".
    void DumpState(nlohmann::json& out) const;
};

}  // namespace emberstep

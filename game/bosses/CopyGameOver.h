#pragma once
// What is left of the Copy boss after its last flight: it falls, lands on the
// arena's floor with a blast, says its last line, fades and opens the arena.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectHandle.h"
#include "game/bosses/BossLines.h"

namespace ember {
class Animator;
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
struct Sprite;
}  // namespace ember

namespace emberstep {

class CopyGameOver : public ember::Component {
public:
    static constexpr float kLift = 10;
    static constexpr float kFadeAfter = 2.5f;
    static constexpr size_t kEndLinesRead = 1;

    ember::ObjectHandle copy;  // the CopyBoss's object, weak (it is switched off meanwhile)
    ember::Animator* animator = nullptr;
    std::vector<ember::SpriteRenderer*> ColoredSprites;
    ember::Rigidbody2D* rigidbody2 = nullptr;
    ember::Collider2D* coli = nullptr;
    const ember::Sprite* CircleIcon = nullptr;
    bool Grounded = false;
    BossLines lines;  // EndDialogues

    CopyGameOver();
    void OnEnable() override;
    void OnCollisionStay2D(const ember::Collision2D& collision) override;
    void OnCollisionEnter2D(const ember::Collision2D& collision) override;
    void Fade();
    void Disappear();
    bool WantsUpdate() const override { return false; }

private:
    void Land(const ember::GameObject& other);
};

}  // namespace emberstep

#pragma once
// What is left of the Copy boss after its last flight: it falls, lands on the
// arena's floor with a blast, says its last line, fades and opens the arena.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/bosses/BossLines.h"

namespace ember {
class Animator;
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
struct Sprite;
}  // namespace ember

namespace emberstep {

class CopyBoss;

class CopyGameOver : public ember::Component {
public:
    static constexpr float kLift = 10;
    static constexpr float kFadeAfter = 2.5f;
    static constexpr size_t kEndLinesRead = 1;

    // The CopyBoss, which switches itself off as this actor appears: weak to its
    // freeing only (a use handle would end with that switch).
    void SetCopy(ember::GameObject* boss);
    CopyBoss* Copy() const;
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
    std::shared_ptr<const ember::GameObject::Life> copy_;
    void Land(const ember::GameObject& other);
};

}  // namespace emberstep

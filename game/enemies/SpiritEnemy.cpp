/*
 * Sets up and moves a spirit according to its level. SetEnemy chooses the speed, the head's angle,
 * the trail and the starting Move, and Update turns Move into motion each frame: a circle at
 * levels 1 to 3, a chase at the homing level, nothing at level 0. Move is signed and counted per
 * step, so Update scales it by kStepRate and the frame time.
 */
#include "game/enemies/SpiritEnemy.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/TrailRenderer.h"
#include "game/flow/GameManager.h"

namespace emberstep {

void SpiritEnemy::SetEnemy(float level) {
    StartLife(level, kScorePerLevel);
    ember::Random& rng = random().gameplay;
    auto headTo = [this](float degrees) {
        if (Head) Head->transform()->SetLocalRotation(degrees);
    };
    auto trail = [this](bool shown) {
        if (!Trail) return;
        Trail->SetActive(shown);
        // The wisp takes the spirit's own colour, fading out behind it.
        if (auto* ribbon = Trail->GetComponent<ember::TrailRenderer>()) {
            const ember::Color c = enemyColor.min;
            ribbon->startColor = {c.r, c.g, c.b, 0.55f};
            ribbon->endColor = {c.r, c.g, c.b, 0};
        }
    };
    // Levels 2 and 3 pick their turning direction with even odds.
    auto randomSign = [&rng, this] {
        int s = rng.Range(0, 2);
        // A negative Move reverses both the turn and the step in Update, so the spirit runs the
        // same circle the other way round.
        Move = s == 0 ? -MaxMove : MaxMove;
    };
    if (Level == 0) {
        Health = 1;
        trail(false);
        headTo(0);
    } else if (Level == 1) {
        Health = 1;
        Speed = 2;
        MaxMove = Speed / 100;
        trail(true);
        headTo(90);
        Move = MaxMove;
    } else if (Level == 2) {
        Health = 1;
        // The speed is drawn before the direction; swapping the two draws would change what the
        // same random sequence produces.
        float extra = rng.Range(0.0f, 1.0f);
        Speed = 2 + extra;
        MaxMove = Speed / 100;
        trail(true);
        headTo(-90);
        randomSign();
    } else if (Level == 3) {
        Health = 1;
        float extra = rng.Range(0.0f, 1.5f);
        Speed = 2.5f + extra;
        MaxMove = Speed / 100;
        trail(true);
        headTo(90);
        randomSign();
    } else if (Level == kHomingLevel) {
        Health = 1;
        Speed = 5;
        MaxMove = Speed / 100;
        trail(true);
        headTo(180);
        Move = 0;
    } else {
        WarnUnknownLevel("스피릿에는");
    }
}

void SpiritEnemy::Update() {
    BaseEnemy::Update();
    if (!AIUpdate) return;
    const float dt = time().deltaTime;
    ember::Transform* t = transform();
    if (Level == 1 || Level == 2 || Level == 3) {
        // Turning by a fixed angle per unit moved keeps the circle's radius independent of speed.
        t->Rotate(Move * kTurnRate * dt * kStepRate);
        const ember::Vec2 d = t->right() * (Move * kStepRate * dt);
        t->Translate({d.x, d.y, 0});
        return;
    }
    if (Level != kHomingLevel) return;
    const float scale = time().timeScale;
    // Keep the speed reached before a pause instead of losing it to the frozen frames.
    if (prevTimeScale != 0 && scale == 0) prevMove = Move;
    if (prevTimeScale == 0 && scale != 0) Move = prevMove;
    prevTimeScale = scale;
    if (scale == 0) return;
    // From rest the full speed is reached in about 0.625 seconds, whatever MaxMove is, because the
    // gain is a share of it.
    if (Move < MaxMove) Move += MaxMove * kHomingAcceleration * dt * kStepRate;
    if (!Player) return;
    const ember::Vec3 me = t->position();
    const ember::Vec3 hero = Player->transform()->position();
    t->SetRotation(std::atan2(me.y - hero.y, me.x - hero.x) * ember::kRad2Deg);
    // The rotation points from the hero to the spirit, so the minus sign carries it towards the
    // hero.
    const ember::Vec2 d = t->right() * (-Move * kStepRate * dt);
    t->Translate({d.x, d.y, 0});
}

void SpiritEnemy::Disappear() {
    CommonDeath(Icon, Level <= 3, Level);
}

}  // namespace emberstep

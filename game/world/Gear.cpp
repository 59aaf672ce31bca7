/*
 * Drives a platform back and forth in equal legs and lets the sword knock gems out of it or break
 * it. SetGear turns the path, time and turn of a leg into rates per unit of Count and schedules
 * Moving, which then reschedules itself. TakeDamage switches the hit area off and ReActive
 * switches it on again, so that collider's enabled state also tells whether the gear can be hit.
 */
#include "game/world/Gear.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/world/DropItems.h"
#include "game/world/WorldCalls.h"

namespace emberstep {

Gear::Gear() {
    // Invoke finds the methods by these names, so the strings here and in the Invoke calls must
    // match.
    Bind("Moving", &Gear::Moving);
    Bind("ReActive", &Gear::ReActive);
}

void Gear::Start() {
    // A hand-placed gear sets itself up from its scene values and keeps its blocks.
    if (isMapObject) SetGear(Way, movingTime, rotateDegree, -1);
}

void Gear::SetGear(ember::Vec2 way, float time, float degree, float blockamount) {
    degree = ember::mathf::Clamp(degree, -180, 180);
    if (!isMapObject) {
        blockAmount = int(blockamount);
        for (int i = 0; i < 3; ++i) {
            if (!Block[i]) continue;
            if (i < blockAmount) {
                Block[i]->SetActive(true);
                // Blocks are centred one unit apart: three sit at 1, 0 and -1, two at 0.5 and
                // -0.5.
                Block[i]->transform()->SetLocalPosition({(blockamount - 1) * 0.5f - float(i), 0, 0});
            } else {
                Block[i]->SetActive(false);
            }
        }
        if (blockCollider)
            blockCollider->SetSize({blockamount + 0.1f, 1.4f - 0.1f * transform()->lossyScale().y});
        // The hero's feet know they stand on a gear from this strip along the row's top.
        if (groundCollider) groundCollider->SetSize({std::max(blockamount, 0.0f), kGroundHeight});
    }
    GameManager* gm = GameManager::instance;
    if (Center && gm) Center->color = gm->PlayerColor.min;
    if (collder2d) collder2d->SetEnabled(true);
    Interpolate = 0;
    GearDirection = degree >= 0 ? 1.0f : -1.0f;
    // Count is the budget of one leg. At 320 per second a time of 2 gives 400, used up in 1.25
    // seconds of summed frame time.
    Count = time * 200;
    Move = 1 / (time * 200);
    // Way and rotateDegree change meaning here: the arguments cover a whole leg, the stored fields
    // one unit of Count. Passing the stored fields back in would shrink them again.
    Way = way * Move;
    movingTime = time;
    rotateDegree = degree * Move;
    gemCount = kHits;
    // Half the gears wait a second so they do not all move in step.
    int wait = random().gameplay.Range(0, 2);
    Invoke("Moving", float(wait));
}

void Gear::Moving() {
    const float dt = time().deltaTime;
    Count -= kStepRate * dt;
    // Over a leg Interpolate runs from 0 to 2, so p climbs to 1 and falls back to 0: the gear
    // starts and ends each leg slowly. As p averages one half, the factor 2 below makes the leg
    // add up to about the full path.
    Interpolate += 2 * Move * kStepRate * dt;
    if (Count > 0) {
        const float p = ember::mathf::PingPong(Interpolate, 1);
        const ember::Vec2 d = Way * (2 * kStepRate * dt * p);
        transform()->Translate({d.x, d.y, 0});
        transform()->Rotate(rotateDegree * 8 * 160 * dt * p);
        // The wheel turns by a fixed angle per step, not per second.
        if (rotatingGear) rotatingGear->transform()->Rotate(-16 * GearDirection * p);
    } else {
        // The turning step only reverses the signs and refills the budget; it does not move the
        // gear.
        Way = -Way;
        GearDirection = -GearDirection;
        rotateDegree = -rotateDegree;
        Count = movingTime * 200;
        Interpolate = 0;
    }
    Invoke("Moving", kStepPeriod);
}

void Gear::TakeDamage() {
    // The hit area is off while the gear is dark; a second hit in the same frame finds it so too.
    if (collder2d && !collder2d->enabled()) return;
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    gm->PlayLightOffSound(1);
    const ember::Vec3 pos = transform()->position();
    ember::Random& rng = random().gameplay;
    for (int i = 0; i < kGemsPerHit; ++i) {
        float r1 = rng.Range(-1.5f, 1.5f);
        float r2 = rng.Range(-1.5f, 1.5f);
        if (DropItems* item = gm->SpawnItem({pos.x + r1, pos.y + r2})) item->SetItem(ItemType::Gem);
    }
    if (Center) Center->color = gm->Black.max;
    if (collder2d) collder2d->SetEnabled(false);
    gemCount -= 1;
    // After the fifth hit nothing is scheduled, so the gear stays dark and cannot be hit until
    // SetGear runs again.
    if (gemCount > 0) Invoke("ReActive", 1);
}

void Gear::ReActive() {
    GameManager* gm = GameManager::instance;
    if (Center && gm) Center->color = gm->PlayerColor.min;
    if (collder2d) collder2d->SetEnabled(true);
}

void Gear::BreakNow() {
    GameManager* gm = GameManager::instance;
    if (gm) {
        const ember::Sprite* wheel = rotatingGear ? rotatingGear->sprite : nullptr;
        const ember::Sprite* centre = Center ? Center->sprite : nullptr;
        world::Effect(transform()->position(), 25, 1, world::Solid(gm->PlayerColor.min), 3, wheel, true, 1.5f,
                      false);
        // The bound of 3 keeps a larger blockAmount from reading past Block.
        for (int i = 0; i < blockAmount && i < 3; ++i)
            if (Block[i])
                world::Effect(Block[i]->transform()->position(), 25, 1, gm->White, 2, centre, true, 1.5f,
                              false);
        gm->PlayBreakSound(0.25f);
    }
    gameObject()->SetActive(false);
}

bool Gear::Struck(const Hit& hit) {
    switch (hit.by) {
        case HitBy::Sword:
            if (hit.inFlight) {
                BreakNow();
                return false;
            }
            // True is returned even when the gear was dark and TakeDamage ignored the hit.
            TakeDamage();
            return true;
        default:
            return false;
    }
}

}  // namespace emberstep

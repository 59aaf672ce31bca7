/*
 * Brings a dropped item from its set-up to the hero. SetItem splits the kinds: gems and super gems
 * chase the hero through GoToPlayer, while the others wait out of sight for ItemAppear and then
 * drift in Floating. GoToPlayer and Floating keep going by scheduling themselves again with
 * Invoke. They share Move, which is a pull rate in the first and elapsed seconds in the second.
 * Contact with the hero ends either path in PickUp.
 */
#include "game/world/DropItems.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/player/Player.h"
#include "game/world/WorldCalls.h"

namespace emberstep {

namespace {
constexpr float kGemRadius = 0.3f;
constexpr float kFloatingRadius = 0.65f;

// The burst a pickup leaves, by kind; the floating kinds also give the hero his
// jumps back and ring the item sound.
struct PickupLook {
    float speed, size;
    int particles;
    float gravity;
    bool noshape;
    bool floating;
};
// PickUp indexes this table by int(itemType), so the rows must stay in the order of the enum, as
// must the names below.
constexpr PickupLook kPickupLooks[kItemTypes] = {
    {15, 3.5f, 10, 0, false, true},  // Heart
    {15, 3.5f, 10, 0, false, true},  // Special
    {0, 1, 1, 0, true, false},       // Gem
    {10, 0.5f, 3, 1, false, false},  // SuperGem
    {15, 3.5f, 10, 0, false, true},  // MegaGem
};
constexpr const char* kItemTypeNames[kItemTypes] = {"Heart", "Special", "Gem", "SuperGem", "MegaGem"};
}  // namespace

// A value outside the enum gives an empty string instead of reading past the table.
const char* ItemTypeName(ItemType type) {
    const int i = int(type);
    return i >= 0 && i < kItemTypes ? kItemTypeNames[i] : "";
}

int DropItems::MegaGemValue(bool inBossArena, int level) {
    if (inBossArena) return kBossMegaGemValue;
    // The added step is the floor: level 0 is still worth one kMegaGemStep rather than nothing.
    return level / kMegaGemLevelsPerStep * kMegaGemStep + kMegaGemStep;
}

DropItems::DropItems() {
    // Invoke refers to these steps by name, so each string has to match the one used in the Invoke
    // calls below.
    Bind("ItemAppear", &DropItems::ItemAppear);
    Bind("Floating", &DropItems::Floating);
    Bind("GoToPlayer", &DropItems::GoToPlayer);
}

void DropItems::Start() {
    if (GameManager* gm = GameManager::instance) Player = gm->playerObject;
    SetColor();
    // A MapObject sets itself up from its stored itemType; a spawned item gets its kind from the
    // SetItem call of whoever spawned it, as Block and Box do.
    if (MapObject) SetItem(itemType);
}

ember::GameObject* DropItems::Hero() {
    // Start may have found no manager or hero, so the lookup is repeated until it succeeds and the
    // result is then kept.
    if (!Player)
        if (GameManager* gm = GameManager::instance) Player = gm->playerObject;
    return Player;
}

const ember::Sprite* DropItems::IconOf(ItemType type) const {
    switch (type) {
        case ItemType::Heart:
            return healthIcon;
        case ItemType::Special:
            return specialIcon;
        case ItemType::Gem:
            return gemIcon;
        case ItemType::SuperGem:
            return supergemIcon;
        case ItemType::MegaGem:
            return megaGemIcon;
    }
    return gemIcon;
}

void DropItems::SetColor() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    if (itemSprite) itemSprite->color = gm->ItemColor.max;
    if (BubbleSprite) BubbleSprite->color = gm->ItemColor.max;
}

void DropItems::SetItem(ItemType itemtype) {
    itemType = itemtype;
    if (BubbleSprite) BubbleSprite->SetEnabled(false);
    ember::Transform* t = transform();
    if (itemType == ItemType::Gem || itemType == ItemType::SuperGem) {
        if (collider) {
            // An earlier use as a floating item may have left the collider off.
            collider->SetEnabled(true);
            collider->SetRadius(kGemRadius);
        }
        float r = random().gameplay.Range(0.0f, 0.5f);
        if (itemType == ItemType::Gem) {
            t->SetLocalScale({1, 1, 1});
            t->SetRotation(0);
            // One random r sets both speed and delay, so gems dropped together set off at
            // different times and the late ones pull harder: r = 0.3 gives Move 0.04 and a start
            // after 0.4 s.
            Move = 0.1f * r + 0.01f;
        } else {
            // A super gem is drawn larger and turned on its corner.
            t->SetLocalScale({1.5f, 1.5f, 1});
            t->SetRotation(45);
            Move = 0.1f * r + 0.001f;
        }
        if (itemSprite) itemSprite->sprite = IconOf(itemType);
        Invoke("GoToPlayer", r + 0.1f);
        return;
    }
    t->SetLocalScale({1, 1, 1});
    t->SetRotation(0);
    if (collider) {
        // With the collider off the item cannot be taken before ItemAppear switches it on again.
        collider->SetEnabled(false);
        collider->SetRadius(kFloatingRadius);
    }
    // Invisible until it appears: the burst announces where it will be.
    if (itemSprite) itemSprite->sprite = nullptr;
    if (GameManager* gm = GameManager::instance)
        world::Effect(t->position(), 3, 2, world::Solid(gm->ItemColor.max), 7, IconOf(itemType), false, 0,
                      false);
    Invoke("ItemAppear", kAppearDelay);
}

void DropItems::ItemAppear() {
    if (itemType == ItemType::MegaGem || itemType == ItemType::Special || itemType == ItemType::Heart) {
        if (itemSprite) itemSprite->sprite = IconOf(itemType);
        if (BubbleSprite) BubbleSprite->SetEnabled(true);
        Invoke("Floating", 0);
        // Floating uses Move as its clock, so the rise is timed from the moment of appearing.
        Move = 0;
    }
    if (collider) collider->SetEnabled(true);
}

void DropItems::Floating() {
    const float dt = time().deltaTime;
    Move += dt;
    GameManager* gm = GameManager::instance;
    const bool boss = gm && gm->CurrentGameMode == GameMode::Boss;
    ember::Transform* t = transform();
    // In Boss mode the item skips the rise and bobs from Move 0, so it sinks first: at Move 0.5
    // the speed is 0.5 - 1 = -0.5, and past 1 it turns upward.
    if (Move >= kRiseTime || boss) {
        // Bobbing: the vertical speed is a triangle wave between -1 and +1 over 4 s.
        const float p = ember::mathf::PingPong(Move, 2);
        t->Translate({0, dt * (p - 1), 0});
    } else {
        t->Translate({0, kRiseSpeed * dt, 0});
    }
    Invoke("Floating", kStepPeriod);
}

void DropItems::GoToPlayer() {
    ember::GameObject* hero = Hero();
    ember::Transform* t = transform();
    if (!hero || !hero->activeInHierarchy()) {
        // Nobody to collect it: the gem bursts where it is.
        if (GameManager* gm = GameManager::instance)
            world::Effect(t->position(), 2, 1, world::Solid(gm->ItemColor.max), 1,
                          itemSprite ? itemSprite->sprite : nullptr, false, 0, true);
        gameObject()->SetActive(false);
        // Leaving without another Invoke ends the chase.
        return;
    }
    const ember::Vec3 me = t->position();
    const ember::Vec3 target = hero->transform()->position();
    // The angle runs from the hero to the gem, so the gem's negative x side faces the hero.
    t->SetRotation(std::atan2(me.y - target.y, me.x - target.x) * ember::kRad2Deg);
    // Each step covers a share of the distance left: Move 0.04 in a 1/60 s frame gives 0.04 * 160
    // / 60, about 11 percent. Move then grows a little, so the pull tightens the longer the chase
    // lasts.
    ember::Vec3 next = ember::mathf::Lerp(me, target, Move * 160 * time().deltaTime);
    t->SetPosition(next);
    Move += 0.001f;
    Invoke("GoToPlayer", kStepPeriod);
}

}  // namespace emberstep

namespace emberstep {

void DropItems::OnTriggerEnter2D(ember::Collider2D& other) {
    if (other.gameObject()->CompareTag(tag::Player)) {
        PickUp();
        return;
    }
    StagePiece::OnTriggerEnter2D(other);
}

void DropItems::OnTriggerStay2D(ember::Collider2D& other) {
    // A contact that began while the item could not be taken yet (or with the hero
    // already inside its bubble when it appeared) still hands it over.
    if (other.gameObject()->CompareTag(tag::Player)) PickUp();
}

void DropItems::PickUp() {
    // Two of the hero's colliders may touch it in one step: it is taken once.
    if (!gameObject()->activeSelf()) return;
    GameManager* gm = GameManager::instance;
    // The type needs its namespace here because the member Player hides the class name.
    emberstep::Player* hero = gm ? gm->player : nullptr;
    // Without a hero the reward is skipped, yet the item is still used up below.
    if (hero) {
        switch (itemType) {
            case ItemType::Heart:
                hero->HealthRecover();
                break;
            case ItemType::Special:
                hero->SpecialAttackCharge();
                break;
            case ItemType::Gem:
                hero->GetGem(kGemValue);
                break;
            case ItemType::SuperGem:
                hero->GetGem(kSuperGemValue);
                break;
            case ItemType::MegaGem:
                hero->GetGem(MegaGemValue(gm->CurrentGameMode == GameMode::Boss, gm->Level));
                if (gm->CurrentGameMode == GameMode::Endless) gm->RunScore += kEndlessMegaGemScore;
                break;
        }
    }
    const PickupLook& look = kPickupLooks[int(itemType)];
    if (gm)
        world::Effect(transform()->position(), look.speed, look.size, world::Solid(gm->ItemColor.max),
                      look.particles, itemSprite ? itemSprite->sprite : nullptr, false, look.gravity,
                      look.noshape);
    // These kinds return the hero's jumps on top of their own reward; gems do not.
    if (look.floating) {
        if (hero) hero->RecoverJump();
        if (gm) gm->PlayItemSound(1);
    }
    // This clears activeSelf, which the check at the top relies on to refuse a second contact.
    gameObject()->SetActive(false);
}

}  // namespace emberstep

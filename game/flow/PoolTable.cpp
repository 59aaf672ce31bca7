/*
 * Defines the constant table that describes each pooled kind. Row derives most of a row from the
 * component type: the kind comes from T::kPoolKind, and the find and tint pointers are Find and
 * Tint instantiated for that type. PoolRowOf uses the kind as an index, so the rows must stand in
 * PoolKind order, which a static_assert checks at compile time.
 */
#include "game/flow/PoolTable.h"

#include "engine/core/GameObject.h"
#include "game/enemies/AlienEnemy.h"
#include "game/enemies/ChaserEnemy.h"
#include "game/enemies/CloudEnemy.h"
#include "game/enemies/SparkEnemy.h"
#include "game/enemies/SpiralEnemy.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/flow/GameManager.h"
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Bullet.h"
#include "game/world/DropItems.h"
#include "game/world/Gear.h"
#include "game/world/Rock.h"
#include "game/world/Spike.h"

namespace emberstep {

namespace {
template <class T>
Pooled* Find(ember::GameObject& g) {
    return g.GetComponentInChildren<T>(true);
}
// The cast is unchecked, so the component passed in must really be a T, such as the one the same
// row's find returned.
template <class T>
void Tint(ember::Component& c) {
    static_cast<T&>(c).SetColor();
}

// The traits that few kinds have, all off by default. A null single means that the kind may have
// many instances.
struct Shape {
    bool turned = false;
    bool inRounds = false;
    bool GameManager::*single = nullptr;
};

// Blocks, gears and bullets are coloured by their own set-up, so they get no tint.
enum Tinted : bool { kUntinted = false, kTinted = true };
template <class T, Tinted tinted>
constexpr PoolRow Row(const char* name, const char* poolName, int start, Shape shape = {}) {
    void (*tint)(ember::Component&) = nullptr;
    // Tint is instantiated only for tinted rows, so an untinted type needs no SetColor at all. Its
    // row keeps a null pointer, which callers must test before the call.
    if constexpr (tinted) tint = &Tint<T>;
    return {T::kPoolKind, name, poolName, start, shape.turned, shape.inRounds, shape.single, &Find<T>, tint};
}
constexpr Shape kTurned{true, false, nullptr};
constexpr Shape kRounds{false, true, nullptr};
}  // namespace

// Start counts: enough for a normal stage without creating objects in play.
constexpr std::array<PoolRow, kPoolKinds> kPoolTable{{
    Row<Block, kUntinted>("Block", "BlockPool", 250, kTurned),
    Row<Spike, kTinted>("Spike", "SpikePool", 50, kTurned),
    Row<Gear, kUntinted>("Gear", "GearPool", 50, kTurned),
    Row<Box, kTinted>("Box", "BoxPool", 50),
    Row<Rock, kTinted>("Rock", "RockPool", 2),
    Row<SpiritEnemy, kTinted>("Spirit", "SpiritPool", 15, kRounds),
    Row<SparkEnemy, kTinted>("Spark", "SparkPool", 15, kRounds),
    Row<AlienEnemy, kTinted>("Alien", "AlienPool", 15, kRounds),
    Row<DropItems, kTinted>("Item", "ItemPool", 100),
    Row<Bullet, kUntinted>("Bullet", "BulletPool", 300),
    Row<ChaserEnemy, kTinted>("Chaser", "ChaserPool", 1, {false, false, &GameManager::ChaserSpawned}),
    Row<SpiralEnemy, kTinted>("Spiral", "SpiralPool", 1, {false, false, &GameManager::SpiralSpawned}),
    Row<CloudEnemy, kTinted>("Cloud", "CloudPool", 1, {false, false, &GameManager::CloudSpawned}),
}};

namespace {
// Catches swapped, repeated and forgotten rows. If one is left out, the array's last row is
// value-initialised with kind 0, which does not match index 12.
constexpr bool InKindOrder() {
    for (std::size_t i = 0; i < kPoolTable.size(); ++i)
        if (std::size_t(kPoolTable[i].kind) != i) return false;
    return true;
}
static_assert(InKindOrder(), "the pool table lists the kinds in PoolKind order");
}  // namespace

}  // namespace emberstep

// Bare builders that keep the game linking until the drawn templates land.
#include "engine/core/Scene.h"
#include "game/enemies/AlienEnemy.h"
#include "game/enemies/ChaserEnemy.h"
#include "game/enemies/CloudEnemy.h"
#include "game/enemies/SparkEnemy.h"
#include "game/enemies/SpiralEnemy.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/templates/Templates.h"
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Bullet.h"
#include "game/world/DropItems.h"
#include "game/world/Gear.h"
#include "game/world/Particles.h"
#include "game/world/Rock.h"
#include "game/world/Spike.h"

namespace emberstep::templates {
namespace {
// Builds an object in a fixed order: create, tag, switch off if asked, then attach the component.
// An object asked for as inactive is therefore already off when T is added. T may be void for
// objects that need only a name and a tag, and the caller gets the new object back in either case.
template <class T>
ember::GameObject* Bare(ember::Scene& s, const char* name, const char* tag, bool active) {
    auto* g = s.CreateObject(name);
    g->SetTag(tag);
    if (!active) g->SetActive(false);
    // With T void this branch is discarded at compile time, so AddComponent<void> is never
    // instantiated; a plain if would still have to compile it.
    if constexpr (!std::is_void_v<T>) g->AddComponent<T>();
    return g;
}
}  // namespace
// The component type needs its emberstep:: qualifier because, inside templates, the bare name
// Block finds this builder function instead of the class. The same holds for the other builders
// that share a name with their component.
ember::GameObject* Block(ember::Scene& s) { return Bare<emberstep::Block>(s, "Block", "Block", false); }
ember::GameObject* Spike(ember::Scene& s) { return Bare<emberstep::Spike>(s, "Spike", "Spike", false); }
ember::GameObject* Rock(ember::Scene& s) { return Bare<emberstep::Rock>(s, "Rock", "Rock", false); }
ember::GameObject* Box(ember::Scene& s) { return Bare<emberstep::Box>(s, "Box", "Box", false); }
ember::GameObject* Gear(ember::Scene& s) { return Bare<emberstep::Gear>(s, "Gear", "Gear", false); }
ember::GameObject* Item(ember::Scene& s) { return Bare<emberstep::DropItems>(s, "Item", "Item", false); }
ember::GameObject* Spirit(ember::Scene& s) { return Bare<emberstep::SpiritEnemy>(s, "Spirit", "Enemy", false); }
ember::GameObject* Spark(ember::Scene& s) { return Bare<emberstep::SparkEnemy>(s, "Spark", "Enemy", false); }
ember::GameObject* Alien(ember::Scene& s) { return Bare<emberstep::AlienEnemy>(s, "Alien", "Enemy", false); }
ember::GameObject* Chaser(ember::Scene& s) { return Bare<emberstep::ChaserEnemy>(s, "Chaser", "Elite", false); }
ember::GameObject* Spiral(ember::Scene& s) { return Bare<emberstep::SpiralEnemy>(s, "Spiral", "Elite", false); }
ember::GameObject* Cloud(ember::Scene& s) { return Bare<emberstep::CloudEnemy>(s, "Cloud", "Elite", false); }
ember::GameObject* Bullet(ember::Scene& s) { return Bare<emberstep::Bullet>(s, "Bullet", "Untagged", false); }
// Built active, unlike the builders above, which return their object switched off.
ember::GameObject* Effect(ember::Scene& s) { return Bare<emberstep::Particles>(s, "Effect", "Untagged", true); }
// A void T leaves a tagged object with no component of its own.
ember::GameObject* DeadEnd(ember::Scene& s) { return Bare<void>(s, "DeadEnd", "DeadEnd", true); }
ember::GameObject* Goal(ember::Scene& s) { return Bare<void>(s, "Goal", "Goal", true); }
}  // namespace emberstep::templates

#pragma once
// What every boss of an arena does alike: aiming the camera, the touch pads, the
// lines, the reward gems of a win and the pieces removed when the arena opens.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ObjectHandle.h"

namespace ember {
struct Sprite;
}

namespace emberstep {

class GameManager;
class BaseEnemy;
struct Hit;

namespace arena {

// Every boss takes blows the same way: the dead end removes it (its Disappear),
// the sword costs it the swing's damage, a parried shot one, a dagger the hero's
// power; nothing else (a stomp) touches it. True when the blow landed.
bool TakeBlow(BaseEnemy& boss, const Hit& hit);
// What a blow that lands costs a boss: the hit sound, `damage` of its health and
// the health bar; at 0 it leaves by its Disappear. True while it still stands.
bool Wound(BaseEnemy& boss, int maxHealth, int damage);

void ShowPads(GameManager& gm, bool shown);
// Points the camera rig at `target` with `focus`; `snap` puts it there at once.
void AimCamera(ember::GameObject* target, ember::Vec3 focus, bool snap);
void Shake(float time, float strength);
void Tickle(float time, float strength);
// Shows line `index` of `lines` (an empty one past the end).
void ShowLine(GameManager& gm, const std::vector<std::string>& lines, size_t index);
// The reward of a win: the first (flag still false) sets the flag, saves and puts a
// mega gem at every point; later wins put them at the first `againPoints` only.
// Returns the gems' objects, weak.
std::vector<ember::ObjectHandle> PayReward(GameManager& gm, bool& flag,
                                           const std::vector<ember::ObjectHandle>& points,
                                           size_t againPoints);
// Switches off every piece still shown, each with a small dark burst.
void RemovePieces(GameManager& gm, const std::vector<ember::ObjectHandle>& pieces, const ember::Sprite* icon);

}  // namespace arena
}  // namespace emberstep

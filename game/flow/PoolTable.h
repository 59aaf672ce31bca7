#pragma once
// The one table of pooled kinds: how the controller makes an object of each kind,
// how many it makes at start-up, what it does to a new one, and the limits.
#include <array>

#include "game/flow/PoolKind.h"

namespace ember {
class Component;
class GameObject;
}  // namespace ember

namespace emberstep {

class GameManager;
class Hittable;
using Pooled = Hittable;

struct PoolRow {
    PoolKind kind;
    const char* name;      // the kind, as warnings name it
    const char* poolName;  // the pool, as the dump names it
    int startCount;        // made by SetPool
    // Takes the rotation and size of a spawn (blocks, spikes, gears).
    bool turned;
    // Filled round by round together with its neighbours that say so.
    bool inRounds;
    // For kinds of which one instance only may ever exist: the flag set when it is made.
    bool GameManager::*single;
    // The kind's component on a new object, and the colouring applied on creation (or null).
    Pooled* (*find)(ember::GameObject&);
    void (*tint)(ember::Component&);
};

extern const std::array<PoolRow, kPoolKinds> kPoolTable;

inline const PoolRow& PoolRowOf(PoolKind k) {
    return kPoolTable[std::size_t(k)];
}

}  // namespace emberstep

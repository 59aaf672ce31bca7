#pragma once
// The base of every pooled component: the controller's pool table ties it to
// its pool when the pool makes it, and the object gives itself back through
// ReturnToPool from its deactivation hook. Objects placed by hand never had a
// pool, or say so through HandPlaced, and stay out. Every pooled kind can be
// struck (most ignore it).
#include "game/flow/PoolKind.h"
#include "game/world/Hittable.h"

namespace emberstep {

class GameManager;

class Pooled : public Hittable {
public:
    // Off the controller's hand-out list and back to the tail of its own pool.
    void ReturnToPool();
    // True once a pool has made this object.
    bool HasPool() const { return owner_ != nullptr; }
    PoolKind poolKind() const { return kind_; }

protected:
    // A pooled kind that can also be placed by hand answers its flag here.
    virtual bool HandPlaced() const { return false; }

private:
    friend class GameManager;
    GameManager* owner_ = nullptr;
    PoolKind kind_ = PoolKind::Block;
    bool listed_ = false;  // on the controller's hand-out list
};

}  // namespace emberstep

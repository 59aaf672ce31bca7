#pragma once
// What makes a component poolable: the controller's pool table ties it to its
// pool when the pool makes it, and the object gives itself back through
// ReturnToPool from its deactivation hook. Objects placed by hand never had a
// pool, or say so through HandPlaced, and stay out.
#include "game/flow/PoolKind.h"

namespace ember {
class Component;
}

namespace emberstep {

class GameManager;

class Pooled {
public:
    virtual ~Pooled() = default;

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
    ember::Component* self_ = nullptr;
    PoolKind kind_ = PoolKind::Block;
};

}  // namespace emberstep

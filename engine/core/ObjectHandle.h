#pragma once
// A weak reference to a scene object that knows which use of the object it was
// taken in. Pooled objects come back as someone else, and objects may be freed:
// a handle then answers null instead of reaching the new use or freed memory.
#include <cstdint>
#include <memory>

#include "engine/core/GameObject.h"

namespace ember {

class ObjectHandle {
public:
    ObjectHandle() = default;
    // Refers to the object's current use; null makes an empty handle.
    explicit ObjectHandle(GameObject* object)
        : life_(object ? object->life() : nullptr), use_(object ? object->use() : 0) {}

    // The object while it is in the same use and not being destroyed; null otherwise.
    GameObject* Get() const {
        if (!life_ || !life_->object || life_->use != use_) return nullptr;
        return life_->object->destroyed() ? nullptr : life_->object;
    }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { life_.reset(); }

private:
    std::shared_ptr<const GameObject::Life> life_;
    std::uint32_t use_ = 0;
};

}  // namespace ember

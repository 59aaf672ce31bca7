#pragma once
// Base of every component that draws itself in world space: the sprite, trail and
// particle renderers, and other modules' drawers such as world text. The renderer
// draws enabled drawables of active objects, sorted by sortingOrder, then by
// depth (farther z first), then by creation order, and tests their bounds against the game camera for the
// OnBecameVisible / OnBecameInvisible calls on their object.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ember {

struct DrawContext;

// World-space extent of a drawable: a rectangle on the plane z.
struct WorldBounds {
    Rect rect;
    float z = 0;
};

class Drawable : public Component {
public:
    Drawable();
    ~Drawable() override;

    int sortingOrder = 0;

    // Submit geometry for one camera.
    virtual void Draw(const DrawContext& ctx) = 0;
    // False when there is nothing to see (e.g. no particles alive).
    virtual bool GetWorldBounds(WorldBounds& out) const = 0;
    // A rectangle on the plane z holding everything Draw would put there, offsets of
    // the drawn pose aside, so a camera that sees none of it skips the drawable. False
    // (the default) draws it whatever the view.
    virtual bool GetDrawnBounds(WorldBounds&) const { return false; }

    // Whether the object of this drawable is seen by the game camera (last pass).
    bool isVisible() const { return primary_ ? primary_->objectVisible_ : objectVisible_; }

    // Engine side.
    struct Slot {
        uint64_t serial;
        Drawable* drawable;  // null once freed
    };
    // Enabled drawables of active objects (every scene), in no particular order.
    static const std::vector<Drawable*>& Active();
    // First drawables of the objects the last visibility passes saw.
    static const std::vector<Drawable*>& VisibleObjects();
    // The live drawable created with this serial, or null.
    static Drawable* FindBySerial(uint64_t serial);
    uint64_t serial() const { return serial_; }

protected:
    void EnabledStateChanged(bool enabled) override;

private:
    friend class Renderer;
    static void RemoveFrom(std::vector<Drawable*>& list, size_t& index, size_t Drawable::*member);
    void SetObjectVisible(bool visible);
    uint64_t serial_;
    size_t registryIndex_;
    size_t activeIndex_ = size_t(-1);
    size_t visibleIndex_ = size_t(-1);
    Drawable* primary_ = nullptr;  // first drawable of the object: holds the object's state
    uint64_t passStamp_ = 0;       // the visibility pass that last saw the object shown
    bool objectVisible_ = false;
    bool seenThisPass_ = false;
};

}  // namespace ember

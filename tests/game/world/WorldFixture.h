#pragma once
// The real game scene, headless, with what the world-object tests look at: the
// items and effects a break leaves, and contacts made with a tagged probe.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/world/DropItems.h"
#include "game/world/Particles.h"
#include "tests/game/flow/GameFixture.h"

namespace emberstep::testing {

// Objects are placed well above the dead end, which waits at the origin.
constexpr float kClear = 20;

struct WorldFixture : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        if (gm) itemsTakenAtStart_ = gm->ItemPool.Taken();
    }

    // Handed-out items still in play, of one kind.
    std::vector<DropItems*> ActiveItems(ItemType kind) const {
        std::vector<DropItems*> out;
        for (DropItems* d : Handed<DropItems>())
            if (d->itemType == kind) out.push_back(d);
        return out;
    }

    // Every item handed out since the start, in play or already gone.
    size_t ItemsHandedOut() const { return size_t(gm->ItemPool.Taken() - itemsTakenAtStart_); }

    // Effect objects alive in the scene (they are created per use, never pooled).
    std::vector<Particles*> Effects() const {
        std::vector<Particles*> out;
        for (ember::GameObject* g : scene.objects())
            if (!g->destroyed() && g->activeInHierarchy())
                if (Particles* p = g->GetComponent<Particles>()) out.push_back(p);
        return out;
    }

    // A kinematic trigger with a tag, overlapping `at`: the physics step reports the contact.
    ember::GameObject* Probe(const std::string& tag, ember::Vec2 at, ember::Vec2 size = {0.5f, 0.5f}) {
        ember::GameObject* g = scene.CreateObject("Probe" + tag);
        g->SetTag(tag);
        g->transform()->SetPosition(ember::Vec3{at.x, at.y, 0});
        g->AddComponent<ember::Rigidbody2D>(ember::RigidbodyType2D::Kinematic);
        g->AddComponent<ember::BoxCollider2D>(size)->SetTrigger(true);
        return g;
    }

    // Enough frames for at least one physics step and its contact dispatch.
    void Step() { Frames(4); }

private:
    long itemsTakenAtStart_ = 0;
};

}  // namespace emberstep::testing

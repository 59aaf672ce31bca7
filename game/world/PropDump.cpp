/*
 * Walks the scene's objects once and sorts the boxes, rocks, spikes and gears in play into four
 * JSON arrays, one record per object with its position and state flags. The arrays are built
 * locally and moved into the caller's JSON at the end, and nothing in the scene is changed.
 */
#include "game/world/PropDump.h"

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "game/flow/GameManager.h"
#include "game/world/Box.h"
#include "game/world/Gear.h"
#include "game/world/Rock.h"
#include "game/world/Spike.h"

namespace emberstep {

void DumpProps(const GameManager& gm, nlohmann::json& out) {
    nlohmann::json boxes = nlohmann::json::array();
    nlohmann::json rocks = nlohmann::json::array();
    nlohmann::json spikes = nlohmann::json::array();
    nlohmann::json gears = nlohmann::json::array();
    for (const ember::GameObject* g : gm.scene().objects()) {
        // Objects switched off by themselves or through a parent are left out, so a broken rock,
        // which deactivates its object, drops out of the dump.
        if (g->destroyed() || !g->activeInHierarchy()) continue;
        const ember::Vec3 p = g->transform()->position();
        // The chain stops at the first match, so an object is listed once at most, even if it
        // carries two of these components.
        if (const Box* b = g->GetComponent<Box>()) {
            boxes.push_back({{"x", p.x},
                             {"y", p.y},
                             {"mapObject", b->isMapObject},
                             {"Visible", b->Visible},
                             {"Showed", b->Showed},
                             {"Destroyed", b->Destroyed}});
        } else if (const Rock* r = g->GetComponent<Rock>()) {
            rocks.push_back({{"x", p.x},
                             {"y", p.y},
                             {"mapObject", r->isMapObject},
                             {"Visible", r->Visible},
                             {"Showed", r->Showed},
                             {"Destroyed", r->Destroyed},
                             {"Durability", r->Durability}});
        } else if (const Spike* s = g->GetComponent<Spike>()) {
            // A spike without an animator is still listed, with SpikeUp false and an empty state,
            // so readers find the same fields in each record.
            const ember::Animator* a = s->animator;
            spikes.push_back({{"x", p.x},
                              {"y", p.y},
                              {"mapObject", s->isMapObject},
                              {"SpikeUp", a && a->GetBool(Spike::kSpikeUp)},
                              {"state", a ? std::string(a->currentStateName()) : std::string()}});
        } else if (const Gear* gr = g->GetComponent<Gear>()) {
            // 'lit' is derived, not stored: it is true only while the gear has a collider and that
            // collider is enabled.
            gears.push_back({{"x", p.x},
                             {"y", p.y},
                             {"rotation", g->transform()->rotation()},
                             {"mapObject", gr->isMapObject},
                             {"blockAmount", gr->blockAmount},
                             {"gemCount", gr->gemCount},
                             {"lit", gr->collder2d && gr->collder2d->enabled()},
                             {"GearDirection", gr->GearDirection},
                             {"Count", gr->Count}});
        }
    }
    // The four keys are written even when their arrays are empty, and replace earlier values under
    // the same names.
    out["boxes"] = std::move(boxes);
    out["rocks"] = std::move(rocks);
    out["spikes"] = std::move(spikes);
    out["gears"] = std::move(gears);
}

}  // namespace emberstep

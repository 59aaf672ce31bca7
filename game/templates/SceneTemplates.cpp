// Templates of the one-of-a-kind scene objects: the rising dead end, the stage
// goal and the checkpoints of hand-built layouts.
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/Tags.h"
#include "game/templates/TemplateParts.h"
#include "game/templates/Templates.h"
#include "game/world/CheckPoint.h"
#include "game/world/DeadEndGlow.h"
#include "game/world/Souls.h"

namespace emberstep::templates {

using namespace parts;
using ember::RigidbodyType2D;

namespace {
// The dead end's position is the glowing top edge; everything below it is inside.
constexpr float kDeadEndWidth = 90;
constexpr float kDeadEndDepth = 60;
}  // namespace

ember::GameObject* DeadEnd(ember::Scene& scene) {
    ember::GameObject* root = scene.CreateObject("DeadEnd");
    root->SetTag(tag::DeadEnd);
    Body(root, RigidbodyType2D::Kinematic);
    BoxShape(root, {kDeadEndWidth, kDeadEndDepth}, true, {0, -kDeadEndDepth * 0.5f});
    // The body: a deep ember wall. Named for the controller, which recolours it, and
    // kept the first renderer of the hierarchy.
    auto* glow = root->AddComponent<DeadEndGlow>();
    glow->body = Sprite(scene, root, "DeadEndSprite", "square", {kDeadEndWidth, kDeadEndDepth},
                        tone::kEmberDeep, order::kDeadEnd, {0, -kDeadEndDepth * 0.5f, 0});
    // Heat just under the edge, a haze rising above it, and the bright rim itself.
    glow->glow.push_back(Sprite(scene, root, "Heat", "gradient", {kDeadEndWidth, 3.0f},
                                {tone::kEmber.r, tone::kEmber.g, tone::kEmber.b, 0.7f}, order::kDeadEnd,
                                {0, -1.5f, 0}));
    ember::SpriteRenderer* haze =
        Sprite(scene, root, "Haze", "gradient", {kDeadEndWidth, 2.5f},
               {tone::kEmber.r, tone::kEmber.g, tone::kEmber.b, 0.35f}, order::kDeadEnd, {0, 1.25f, 0});
    haze->flipY = true;
    glow->glow.push_back(haze);
    glow->glow.push_back(
        Sprite(scene, root, "Rim", "beam", {kDeadEndWidth, 0.9f}, tone::kEmber, order::kDeadEnd + 1));
    glow->core =
        Sprite(scene, root, "Core", "beam", {kDeadEndWidth, 0.3f}, {1, 0.85f, 0.6f, 1}, order::kDeadEnd + 2);
    // Embers drifting up off the rim.
    ember::GameObject* sparks = Child(scene, root, "Embers");
    ember::ParticleSettings s;
    s.looping = true;
    s.duration = 1;
    s.startLifetime = 0.8f;
    s.startLifetimeMax = 1.6f;
    s.startSpeed = 0.6f;
    s.startSpeedMax = 1.8f;
    s.startSize = 0.12f;
    s.startSizeMax = 0.28f;
    s.startColor = {{1, 0.55f, 0.2f, 1}, {1, 0.85f, 0.45f, 1}};
    s.endAlpha = 0;
    s.endSize = 0.3f;
    s.maxParticles = 120;
    s.rateOverTime = 60;
    s.bursts.clear();
    s.shape = ember::EmissionShape::Cone;
    s.shapeAngle = 12;
    s.shapeRadius = 18;
    s.gravityModifier = -0.02f;
    s.additive = true;
    auto* embers = sparks->AddComponent<ember::ParticleSystem>(s);
    embers->sortingOrder = order::kDeadEnd + 3;
    glow->embers = embers;
    return root;
}

ember::GameObject* Goal(ember::Scene& scene) {
    ember::GameObject* root = scene.CreateObject("Goal");
    root->SetTag(tag::Souls);
    Body(root, RigidbodyType2D::Kinematic);
    auto* souls = root->AddComponent<Souls>();
    souls->stageClearCollider = CircleShape(root, 1.1f, true);
    Sprite(scene, root, "Halo", "glow", {5.5f, 5.5f}, {0.55f, 0.85f, 1, 0.55f}, order::kItem);
    Sprite(scene, root, "Ring", "ring", {2.6f, 2.6f}, {0.75f, 0.95f, 1, 0.8f}, order::kItem + 1);
    // The soul itself takes the hero's colour; the halo and ring stay pale around it.
    souls->coloredSprites.push_back(
        Sprite(scene, root, "Soul", "soul", {1.8f, 1.8f}, tone::kSoul, order::kItem + 2));
    souls->End = templates::Ending;
    scene.AddDumper(souls, [souls](nlohmann::json& out) { souls->DumpState(out); });
    ember::GameObject* motes = Child(scene, root, "Motes");
    ember::ParticleSettings s;
    s.looping = true;
    s.startLifetime = 1.2f;
    s.startLifetimeMax = 2.0f;
    s.startSpeed = 0.3f;
    s.startSpeedMax = 0.9f;
    s.startSize = 0.15f;
    s.startSizeMax = 0.3f;
    s.startColor = {{0.6f, 0.9f, 1, 1}, {1, 1, 1, 1}};
    s.endAlpha = 0;
    s.maxParticles = 40;
    s.rateOverTime = 16;
    s.bursts.clear();
    s.shapeRadius = 1.3f;
    s.gravityModifier = -0.03f;
    s.additive = true;
    s.sprite = ember::GetSprite("sparkle");
    auto* system = motes->AddComponent<ember::ParticleSystem>(s);
    system->sortingOrder = order::kItem + 3;
    return root;
}

ember::GameObject* CheckPoint(ember::Scene& scene, float width, float height) {
    ember::GameObject* root = scene.CreateObject("CheckPoint");
    Body(root, RigidbodyType2D::Kinematic);
    BoxShape(root, {width, height}, true);
    root->AddComponent<emberstep::CheckPoint>();
    return root;
}

}  // namespace emberstep::templates

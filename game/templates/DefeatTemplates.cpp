// Templates of the hero's two endings: the defeat figure of a story or boss run
// and the beam that closes a bonus or endless run. Both play a content animation
// whose last event removes them.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/PlayerGameOver.h"
#include "game/templates/TemplateParts.h"
#include "game/templates/Templates.h"

namespace emberstep::templates {

using namespace parts;

namespace {
constexpr const char* kDefeatAnimation = "player_gameover";
constexpr const char* kBeamAnimation = "player_gamebeam";

// Shards flying off the figure, tinted with the hero colour when shown.
ember::ParticleSystem* Shards(ember::Scene& scene, ember::GameObject* root, int count, float speed) {
    ember::GameObject* g = Child(scene, root, "Shards");
    ember::ParticleSettings s;
    s.looping = false;
    s.duration = 0.2f;
    s.startLifetime = 0.6f;
    s.startLifetimeMax = 1.1f;
    s.startSpeed = speed * 0.4f;
    s.startSpeedMax = speed;
    s.startSize = 0.12f;
    s.startSizeMax = 0.3f;
    s.endAlpha = 0;
    s.maxParticles = count;
    s.rateOverTime = 0;
    s.bursts = {ember::ParticleBurst{}};
    s.bursts[0].count = count;
    s.gravityModifier = 0.3f;
    s.sprite = ember::GetSprite("square");
    auto* p = g->AddComponent<ember::ParticleSystem>(s);
    p->sortingOrder = order::kEffect;
    g->SetActive(false);  // shown by the defeat component once it is tinted
    return p;
}
}  // namespace

ember::GameObject* PlayerDefeat(ember::Scene& scene) {
    ember::GameObject* root = scene.CreateObject("GameOverAnimation");
    auto* defeat = root->AddComponent<PlayerGameOver>();
    defeat->ColoredSprites.push_back(
        Sprite(scene, root, "Glow", "glow", {3.0f, 3.0f}, tone::kWhite, order::kEffect - 1));
    defeat->ColoredSprites.push_back(
        Sprite(scene, root, "Figure", "hero_body", {0.95f, 0.95f}, tone::kWhite, order::kEffect));
    defeat->ColoredSprites.push_back(
        Sprite(scene, root, "Ring", "ring", {1.2f, 1.2f}, tone::kWhite, order::kEffect));
    defeat->ColoredParticle = Shards(scene, root, 24, 6);
    root->AddComponent<ember::Animator>(ember::AnimatorController::Load(kDefeatAnimation));
    return root;
}

ember::GameObject* GameEndBeam(ember::Scene& scene) {
    ember::GameObject* root = scene.CreateObject("GameEndBeam");
    auto* beam = root->AddComponent<PlayerGameOver>();
    // A column of light from the hero up past the top of the view.
    ember::SpriteRenderer* shaft =
        Sprite(scene, root, "Shaft", "beam", {40.0f, 1.6f}, tone::kWhite, order::kEffect, {0, 20, 0});
    shaft->transform()->SetLocalRotation(90);  // the art runs along x; its scale's y is the width
    beam->ColoredSprites.push_back(shaft);
    beam->ColoredSprites.push_back(
        Sprite(scene, root, "Flash", "glow", {2.0f, 2.0f}, tone::kWhite, order::kEffect + 1));
    beam->ColoredParticle = Shards(scene, root, 16, 8);
    root->AddComponent<ember::Animator>(ember::AnimatorController::Load(kBeamAnimation));
    return root;
}

void PreloadHeroEndings() {
    // Controllers are kept once read: these loads fill the cache the endings use.
    ember::AnimatorController::Load(kDefeatAnimation);
    ember::AnimatorController::Load(kBeamAnimation);
}

}  // namespace emberstep::templates

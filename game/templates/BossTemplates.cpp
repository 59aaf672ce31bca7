// The boss arenas, their bosses, and the dialogue box and dump the fights add to
// the game scene. The Guardian is animated by content/anim/guardian.json.
#include "game/templates/BossTemplates.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/bosses/BossAttackCollider.h"
#include "game/bosses/BossLineFade.h"
#include "game/bosses/BossTrigger.h"
#include "game/bosses/GuardianBoss.h"
#include "game/enemies/ChaserEnemy.h"
#include "game/enemies/CloudEnemy.h"
#include "game/enemies/EliteEnemy.h"
#include "game/enemies/SpiralEnemy.h"
#include "game/flow/GameManager.h"
#include "game/flow/PoolTable.h"
#include "game/flow/StageTemplate.h"
#include "game/flow/Tags.h"
#include "game/templates/ArenaParts.h"
#include "game/templates/TemplateParts.h"
#include "game/world/CheckPoint.h"

namespace emberstep {

using namespace templates::parts;
using ember::RigidbodyType2D;
using ember::Vec2;
using ember::Vec3;

namespace templates::arena {

// A boss's feet meet the arena's blocks and nothing else: the hero, his shots and
// the enemy shots pass through them, and hits land on the boss's own hit box.
int EnsureBossBodyLayer(ember::Scene& scene) {
    const int feet = ember::Layers::NameToLayer(layer::BossBody);
    auto* world = scene.GetSystem<ember::PhysicsWorld>();
    if (!world || feet < 0 || !world->GetLayerCollision(feet, feet)) return feet;
    const int blocks = ember::Layers::NameToLayer(layer::Block);
    for (int l = 0; l < 32; ++l)
        if (l != blocks) world->SetLayerCollision(feet, l, false);
    return feet;
}

// A solid row or column of iron cells from (x0, y0) to (x1, y1), cell corners, in
// arena units: one collider, one sprite per cell.
ember::GameObject* Wall(ember::Scene& scene, ember::GameObject* arena, const char* name, float x0, float y0,
                        float x1, float y1, ember::Color tint) {
    const Vec3 centre{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0};
    ember::GameObject* w = Child(scene, arena, name, centre);
    w->SetTag(tag::Block);
    w->SetLayer(ember::Layers::NameToLayer(layer::Block));
    Body(w, RigidbodyType2D::Static);
    BoxShape(w, {x1 - x0, y1 - y0}, false);
    // Thin slabs get one row of flattened cells.
    const float ch = std::min(1.0f, y1 - y0), cw = std::min(1.0f, x1 - x0);
    for (float y = y0 + ch * 0.5f; y < y1; y += ch)
        for (float x = x0 + cw * 0.5f; x < x1; x += cw)
            Sprite(scene, w, "Cell", "block_iron", {cw, ch}, tint, order::kBlock,
                   {x - centre.x, y - centre.y, 0});
    return w;
}

ember::GameObject* Marker(ember::Scene& scene, ember::GameObject* arena, const char* name, Vec2 at) {
    return Child(scene, arena, name, {at.x, at.y, 0});
}

BossAttackCollider* Hitbox(ember::Scene& scene, ember::GameObject* boss, const char* name, Vec2 at, Vec2 size,
                           int damage, Vec2 push, bool parry) {
    ember::GameObject* h = Child(scene, boss, name, {at.x, at.y, 0});
    h->SetTag(tag::BossAttack);
    h->SetLayer(ember::Layers::NameToLayer(layer::Enemy));
    BoxShape(h, size, true);
    auto* a = h->AddComponent<BossAttackCollider>();
    a->boss = ember::ObjectHandle(boss);
    a->Damage = damage;
    a->Halt = true;
    a->pushX = push.x;
    a->pushY = push.y;
    a->ParryAttack = parry;
    h->SetActive(false);
    return a;
}

}  // namespace templates::arena

using namespace templates::arena;

namespace {

// The Guardian, asleep: built at x scale 4 (facing left), its local unit a quarter of the arena's.
GuardianBoss* Guardian(ember::Scene& scene, ember::GameObject* arena, Vec2 at) {
    ember::GameObject* root = Child(scene, arena, "Guardian", {at.x, at.y, 0});
    root->SetTag(tag::Boss);
    root->SetLayer(EnsureBossBodyLayer(scene));
    root->transform()->SetLocalScale({GuardianBoss::kFacingScale, GuardianBoss::kFacingScale, 1});
    auto* boss = root->AddComponent<GuardianBoss>();
    ember::Rigidbody2D* rb = Body(root, RigidbodyType2D::Dynamic);
    rb->SetFreezeRotation(true);
    rb->SetMass(50);
    BoxShape(root, {0.36f, 0.84f}, false);
    boss->rigidBody2D = rb;

    ember::GameObject* hit = Child(scene, root, "HitBox");
    hit->SetTag(tag::Boss);
    hit->SetLayer(ember::Layers::NameToLayer(layer::Enemy));
    boss->coll = BoxShape(hit, {0.5f, 0.9f}, true, {0, 0.03f});

    ember::SpriteRenderer* legL = Sprite(scene, root, "LegL", "roundbox", {0.14f, 0.22f}, tone::kDark,
                                         order::kEnemy - 1, {-0.1f, -0.31f, 0});
    ember::SpriteRenderer* legR = Sprite(scene, root, "LegR", "roundbox", {0.14f, 0.22f}, tone::kDark,
                                         order::kEnemy - 1, {0.1f, -0.31f, 0});
    ember::SpriteRenderer* body =
        Sprite(scene, root, "Body", "roundbox", {0.52f, 0.56f}, tone::kWhite, order::kEnemy, {0, 0.05f, 0});
    ember::SpriteRenderer* head =
        Sprite(scene, root, "Head", "circle", {0.34f, 0.34f}, tone::kSteel, order::kEnemy + 1, {0, 0.42f, 0});
    Sprite(scene, root, "Eye", "hero_eye", {0.11f, 0.11f}, tone::kWhite, order::kEnemyFront,
           {-0.08f, 0.44f, 0});

    // The soul glowing in its chest leaves a trail as it walks.
    ember::GameObject* soul = Child(scene, root, "Soul", {0, 0.08f, 0});
    Sprite(scene, soul, "Glow", "glow", {0.3f, 0.3f}, {1, 1, 1, 0.8f}, order::kEnemyFront);
    auto* soulTrail = soul->AddComponent<ember::TrailRenderer>();
    soulTrail->startWidth = 0.5f;
    soulTrail->time = 0.4f;
    soulTrail->sortingOrder = order::kEnemy - 2;
    boss->SoulTrail = soulTrail;

    // The axe on its arm, held up in front of it (the front is its local -x).
    ember::GameObject* arm = Child(scene, root, "AxeArm", {-0.12f, 0.12f, 0});
    arm->transform()->SetLocalRotation(20);
    Sprite(scene, arm, "Handle", "square", {0.05f, 0.62f}, tone::kSteel, order::kEnemyFront, {0, 0.26f, 0});
    ember::SpriteRenderer* blade = Sprite(scene, arm, "Axe", "shield", {0.26f, 0.3f}, tone::kWhite,
                                          order::kEnemyFront, {-0.1f, 0.52f, 0});
    blade->transform()->SetLocalRotation(90);
    boss->Axe = blade->gameObject();
    ember::GameObject* edge = Child(scene, blade->gameObject(), "Trail");
    auto* weaponTrail = edge->AddComponent<ember::TrailRenderer>();
    weaponTrail->startWidth = 0.9f;
    weaponTrail->time = 0.25f;
    weaponTrail->sortingOrder = order::kEnemyFront - 1;
    boss->weaponTrail = weaponTrail;
    ember::ParticleSettings ps;
    ps.looping = true;
    ps.startLifetime = 0.5f;
    ps.startLifetimeMax = 0.9f;
    ps.startSpeed = 0.4f;
    ps.startSpeedMax = 1.2f;
    ps.startSize = 0.12f;
    ps.startSizeMax = 0.25f;
    ps.endAlpha = 0;
    ps.maxParticles = 30;
    ps.rateOverTime = 18;
    ps.bursts.clear();
    ps.shapeRadius = 0.5f;
    ps.additive = true;
    ps.sprite = ember::GetSprite("sparkle");
    ember::GameObject* sparks = Child(scene, blade->gameObject(), "Embers");
    auto* weaponParticle = sparks->AddComponent<ember::ParticleSystem>(ps);
    weaponParticle->sortingOrder = order::kEnemyFront + 1;
    boss->weaponParticle = weaponParticle;

    // The fans leave from the energy circle in front of its chest.
    ember::SpriteRenderer* circle = Sprite(scene, root, "EnergyCircle", "ring", {0.24f, 0.24f}, tone::kWhite,
                                           order::kEnemyFront, {-0.3f, 0.02f, 0});
    boss->EnergyCircle = circle->gameObject();

    // The ground attack's wave runs along the floor on both sides; the slash cuts in front.
    BossAttackCollider* wave = Hitbox(scene, root, "GroundHit", {0, -0.36f}, {3.4f, 0.2f}, 1, {8, 7}, false);
    Sprite(scene, wave->gameObject(), "Wave", "beam", {3.4f, 0.22f}, tone::kLaser, order::kEnemyFront);
    Hitbox(scene, root, "SlashHit", {-0.5f, 0.15f}, {0.55f, 0.7f}, 1, {10, 5}, true);

    boss->ProjectileIcon = ember::GetSprite("bullet");
    boss->AxeIcon = ember::GetSprite("sword");
    boss->CircleIcon = ember::GetSprite("circle");
    boss->GemIcon = ember::GetSprite("megagem");
    boss->Icon = ember::GetSprite("circle");
    boss->coloredSprites = {body, legL, legR, circle, blade};
    (void)head;
    boss->animator = root->AddComponent<ember::Animator>(ember::AnimatorController::Load("guardian"));
    root->SetActive(false);
    return boss;
}

}  // namespace

namespace templates {

// The hall is 30 units wide and 14 high, so at the fight's view (15 units back:
// 30.8 x 17.3 on 16:9) it fills the screen with the walls at its edges. The hero
// comes in from the corridor on the left; the lid in the ceiling opens onto the
// shaft of the goal once the Guardian has fallen, and steps appear to reach it.
ember::GameObject* GuardianArena(ember::Scene& scene) {
    ember::GameObject* arena = scene.CreateObject("GuardianArena");
    auto* layout = arena->AddComponent<StageTemplate>();
    // The hall's dark stone behind everything, a little lighter towards the ceiling.
    Sprite(scene, arena, "Backdrop", "square", {60, 40}, {0.07f, 0.07f, 0.1f, 1}, order::kBackdrop,
           {-6, 2, 0});
    Sprite(scene, arena, "Haze", "gradient", {32, 15}, {0.2f, 0.14f, 0.24f, 0.6f}, order::kBackdrop + 1,
           {0, 1.5f, 0});

    Wall(scene, arena, "Floor", -28, -7, 16, -6);
    Wall(scene, arena, "CorridorEnd", -28, -6, -27, 0);
    Wall(scene, arena, "CorridorRoof", -27, -1, -16, 0);
    Wall(scene, arena, "WallLeft", -16, -2, -15, 9);
    Wall(scene, arena, "WallRight", 15, -6, 16, 9);
    Wall(scene, arena, "RoofLeft", -16, 8, -2, 9);
    Wall(scene, arena, "RoofRight", 2, 8, 16, 9);
    Wall(scene, arena, "ShaftLeft", -3, 9, -2, 16);
    Wall(scene, arena, "ShaftRight", 2, 9, 3, 16);
    Wall(scene, arena, "LedgeLeft", -11, -3, -7, -2.5f);
    Wall(scene, arena, "LedgeRight", 7, -3, 11, -2.5f);

    ember::GameObject* lock = Wall(scene, arena, "PermanentLock", -16, -6, -15, -2, kLid);
    lock->SetActive(false);
    ember::GameObject* lid = Wall(scene, arena, "Lid", -2, 8, 2, 9, kLid);
    ember::GameObject* stepLeft = Wall(scene, arena, "StepLeft", -6, 0.5f, -3, 1);
    ember::GameObject* stepRight = Wall(scene, arena, "StepRight", 3, 0.5f, 6, 1);
    ember::GameObject* stepTop = Wall(scene, arena, "StepTop", -1.5f, 4, 1.5f, 4.5f);
    for (ember::GameObject* g : {stepLeft, stepRight, stepTop}) g->SetActive(false);

    // The notice under the lid: barred until the fight is decided.
    ember::GameObject* notice = Marker(scene, arena, "LockText", {0, 8.5f});
    Sprite(scene, notice, "Ring", "ring", {1.2f, 1.2f}, kLockRed, order::kBlock + 1);
    Sprite(scene, notice, "Bar", "square", {0.8f, 0.16f}, kLockRed, order::kBlock + 1);
    ember::GameObject* star = Marker(scene, arena, "Star", {0, 6.6f});
    Sprite(scene, star, "Glow", "glow", {3, 3}, {1, 0.9f, 0.5f, 0.5f}, order::kProp);
    Sprite(scene, star, "Star", "star", {1.4f, 1.4f}, {1, 0.92f, 0.55f, 1}, order::kProp + 1);
    star->SetActive(false);

    layout->StartPoint = Marker(scene, arena, "StartPoint", {-24, -5})->transform();
    layout->GoalPoint = Marker(scene, arena, "GoalPoint", {0, 11})->transform();
    layout->DeadEndPoint = Marker(scene, arena, "DeadEndPoint", {0, -14})->transform();
    ember::GameObject* centre = Marker(scene, arena, "Center", {0, 0});
    ember::GameObject* respawn = Marker(scene, arena, "RespawnPoint", {-11, -5});
    // Inside the gate, on the respawn point itself: whatever enters it (a bullet
    // flying over the gate too) keeps the hero's way back inside the hall.
    ember::GameObject* check = Marker(scene, arena, "CheckPoint", {-11, -5});
    Body(check, RigidbodyType2D::Kinematic);
    BoxShape(check, {1, 2}, true);
    check->AddComponent<CheckPoint>();

    GuardianBoss* boss = Guardian(scene, arena, {8, -4});
    boss->PermanentLock = ember::ObjectHandle(lock);
    boss->ClearDisable = {ember::ObjectHandle(lid)};
    boss->ClearEnable = {ember::ObjectHandle(stepLeft), ember::ObjectHandle(stepRight),
                         ember::ObjectHandle(stepTop)};
    for (float x : {-8.0f, -4.0f, 0.0f, 4.0f, 8.0f})
        boss->ItemPoints.emplace_back(Marker(scene, arena, "ItemPoint", {x, -5.2f}));
    boss->Star = ember::ObjectHandle(star);
    boss->Center = ember::ObjectHandle(centre);
    boss->LockText = ember::ObjectHandle(notice);

    // Past the lock: a tall line the hero cannot walk around.
    ember::GameObject* line = Marker(scene, arena, "BossTrigger", {-12, 1});
    Body(line, RigidbodyType2D::Kinematic);
    BoxShape(line, {1, 14}, true);
    auto* trigger = line->AddComponent<BossTrigger>();
    trigger->Boss = ember::ObjectHandle(boss->gameObject());
    trigger->RespawnPoint = ember::ObjectHandle(respawn);
    return arena;
}

}  // namespace templates

ember::Template ArenaTemplate(std::string_view name) {
    if (name == "Guardian") return templates::GuardianArena;
    if (name == "Copy" || name == "Magician") return LateArenaTemplate(name);
    if (!name.empty())
        ember::Log::Warning("arena \"" + std::string(name) + "\" is not in the game yet; stage refused");
    return nullptr;
}

namespace {

const char* EliteState(const EliteEnemy& e) {
    if (!e.isAlive) return "dead";
    if (e.isInvincible) return "invincible";
    return e.IsInvoking("Attack") ? "attacking" : "waiting";
}

void DumpBosses(const GameManager& gm, nlohmann::json& out) {
    nlohmann::json elites = nlohmann::json::array();
    for (const ember::GameObject* g : gm.enabledObjects) {
        if (!g->activeInHierarchy() || g->destroyed()) continue;
        if (const EliteEnemy* e = g->GetComponent<EliteEnemy>())
            elites.push_back({{"kind", PoolRowOf(e->poolKind()).name},
                              {"health", e->Health},
                              {"attackCount", e->attacksMade},
                              {"state", EliteState(*e)}});
    }
    out["elites"] = std::move(elites);
    nlohmann::json boss = nullptr;
    if (const ember::GameObject* arena = gm.bossArena.Get())
        if (const GuardianBoss* b = arena->GetComponentInChildren<GuardianBoss>(true))
            boss = {{"kind", "Guardian"},
                    {"x", b->transform()->position().x},
                    {"y", b->transform()->position().y},
                    {"state", b->animator ? std::string(b->animator->currentStateName()) : std::string()},
                    {"health", b->Health},
                    {"max", b->MaxHealth},
                    {"invincible", b->isInvincible},
                    {"phase", GuardianBoss::PhaseName(b->phase())}};
    out["boss"] = std::move(boss);
    out["bossHud"] = {{"shown", gm.bossHud && gm.bossHud->activeInHierarchy()},
                      {"dialogue", gm.bossDialogue ? gm.bossDialogue->text : std::string()}};
    out["rewards"] = {{"GuardianBossReward", gm.GuardianBossReward}, {"RequestReview", gm.RequestReview}};
    DumpLateBosses(gm, out);
}

}  // namespace

void BuildBossUI(ember::Scene& scene, GameManager& gm) {
    namespace ui = ember::ui;
    // Above the run's display, below the pause screen and the panels.
    ember::Canvas* canvas = ui::CreateCanvas(scene, "BossDialogueCanvas", 2);
    ember::Text* line = ui::CreateText(canvas->transform(), "BossDialogue",
                                       ember::RectDef::At({0.5f, 1}, {0, -330}, {1500, 150}), "", 48);
    line->wordWrap = true;
    line->shadow = true;
    line->gameObject()->AddComponent<BossLineFade>()->line = line;
    gm.bossDialogue = line;
    GameManager* owner = &gm;
    scene.AddDumper(line, [owner](nlohmann::json& out) { DumpBosses(*owner, out); });
}

}  // namespace emberstep

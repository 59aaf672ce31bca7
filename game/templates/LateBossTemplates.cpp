// The arenas of chapters two and three: the Copy boss's hall (stage 30) and the
// Magician's tower room (stage 45), with their bosses, the Copy boss's defeat
// actor, the summoning portals and the laser groups. Both halls are 30 units
// wide and 14 high, like the Guardian's, so at the fight's view (15 units back:
// 30.8 x 17.3 on 16:9) each fills the screen with its walls at the edges.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/bosses/BossAttackCollider.h"
#include "game/bosses/BossTrigger.h"
#include "game/bosses/CopyBoss.h"
#include "game/bosses/CopyFootTrigger.h"
#include "game/bosses/CopyGameOver.h"
#include "game/bosses/MagicianBoss.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageTemplate.h"
#include "game/flow/Tags.h"
#include "game/templates/ArenaParts.h"
#include "game/templates/BossTemplates.h"
#include "game/templates/TemplateParts.h"
#include "game/world/CheckPoint.h"
#include "game/world/MovingBlock.h"

namespace emberstep {

using namespace templates::parts;
using namespace templates::arena;
using ember::RigidbodyType2D;
using ember::Vec2;
using ember::Vec3;

namespace {

constexpr ember::Color kGearTone{0.16f, 0.16f, 0.2f, 1};
constexpr ember::Color kPortalTone{0.55f, 0.35f, 0.9f, 0.8f};
constexpr ember::Color kFoundation{0.15f, 0.14f, 0.19f, 1};

// The Magician's warp points and portals, in arena units: the draws between them
// need at least two and three, which ArenaLayoutAccepted checks when the stage
// list loads. The fight's view sits 2.5 above the hero, so from the floor the
// hall's top few units lie under the hearts and the boss's health bar: the boss
// and the portals keep below them.
constexpr Vec2 kWarpPoints[] = {{-10, 1}, {-3, 1.5f}, {3, -2}, {12, 1}};
constexpr Vec2 kPortalPoints[] = {{-12, -4.5f}, {-5, 1.5f}, {2, -4.5f}, {5, 2.5f}};

// The Magician's tower room, laid out for its two close views. The opening looks
// from 11.5 units back (23.6 x 13.3) at a point right of and below the centre, so
// that the floor and the hero on it stand above the key row, with the boss on its
// crown and the rod's top in the upper right, left of the pause button. The fall
// looks from 10 units back (20.5 x 11.5) at the tower's origin:
// the fallen boss under the dialogue line, the rod's glowing top between that line
// and the health bars, the upper tower below. The tower's body hangs beneath it.
constexpr Vec2 kMagicianCentre{0, -1};
constexpr float kTowerX = 9, kTowerTop = -1, kRodTop = 2.9f;
constexpr Vec2 kTowerFrame{kTowerX, kTowerTop + 1.6f};
constexpr Vec2 kMagicianPerch{kTowerX, kTowerTop + 1.2f};

// The Copy boss's hall: its centre and where the boss waits for the hero.
constexpr Vec2 kCopyCentre{-3.5f, 0}, kCopyStart{5, -5};

// The arena star hangs where both openings' close views show it whole, under the
// boss's health bar: their tops lie at 4.84 (Magician) and 5.77 (Copy), and the
// bar reaches about a unit and a half down.
constexpr Vec2 kHallStar{0, 2.5f};

ember::GameObject* Shut(ember::GameObject* g) {
    g->SetActive(false);
    return g;
}

// The hall both arenas share: dark backdrop, the entry corridor on the left with
// its lock, floor, side walls and the roof with a lid over the goal's shaft.
struct Hall {
    ember::GameObject* arena;
    ember::GameObject* lock;
    ember::GameObject* lid;
    ember::GameObject* notice;
    ember::GameObject* star;
    ember::GameObject* centre;
    ember::GameObject* respawn;
};

Hall BuildHall(ember::Scene& scene, const char* name, ember::Color haze, Vec2 goal) {
    Hall h{};
    h.arena = scene.CreateObject(name);
    auto* layout = h.arena->AddComponent<StageTemplate>();
    // Wide enough for the Copy boss's last flight, seen from 35 units back (72 x 40).
    Sprite(scene, h.arena, "Backdrop", "square", {90, 50}, {0.06f, 0.06f, 0.09f, 1}, order::kBackdrop,
           {-6, 2, 0});
    Sprite(scene, h.arena, "Haze", "gradient", {32, 15}, haze, order::kBackdrop + 1, {0, 1.5f, 0});
    // The fight's views sit on the hero, so a good part of the screen lies below
    // the floor: the hall stands on a mass of stone down to the dead end, not on
    // an empty void.
    Sprite(scene, h.arena, "Foundation", "square", {44, 7}, kFoundation, order::kBackdrop + 2,
           {-6, -10.5f, 0});
    ember::GameObject* floor = Wall(scene, h.arena, "Floor", -28, -7, 16, -6);
    floor->SetTag(tag::BlackBlock);
    Wall(scene, h.arena, "CorridorEnd", -28, -6, -27, 0);
    Wall(scene, h.arena, "CorridorRoof", -27, -1, -16, 0);
    Wall(scene, h.arena, "WallLeft", -16, -2, -15, 9);
    Wall(scene, h.arena, "WallRight", 15, -6, 16, 9);
    Wall(scene, h.arena, "RoofLeft", -16, 8, -2, 9);
    Wall(scene, h.arena, "RoofRight", 2, 8, 16, 9);
    Wall(scene, h.arena, "ShaftLeft", -3, 9, -2, 16);
    Wall(scene, h.arena, "ShaftRight", 2, 9, 3, 16);
    h.lock = Shut(Wall(scene, h.arena, "PermanentLock", -16, -6, -15, -2, kLid));
    h.lid = Wall(scene, h.arena, "Lid", -2, 8, 2, 9, kLid);
    h.notice = Marker(scene, h.arena, "LockText", {0, 8.5f});
    Sprite(scene, h.notice, "Ring", "ring", {1.2f, 1.2f}, kLockRed, order::kBlock + 1);
    Sprite(scene, h.notice, "Bar", "square", {0.8f, 0.16f}, kLockRed, order::kBlock + 1);
    h.star = Marker(scene, h.arena, "Star", kHallStar);
    Sprite(scene, h.star, "Glow", "glow", {3, 3}, {1, 0.9f, 0.5f, 0.5f}, order::kProp);
    Sprite(scene, h.star, "Star", "star", {1.4f, 1.4f}, {1, 0.92f, 0.55f, 1}, order::kProp + 1);
    Shut(h.star);
    layout->StartPoint = Marker(scene, h.arena, "StartPoint", {-24, -5})->transform();
    layout->GoalPoint = Marker(scene, h.arena, "GoalPoint", goal)->transform();
    layout->DeadEndPoint = Marker(scene, h.arena, "DeadEndPoint", {0, -14})->transform();
    h.centre = Marker(scene, h.arena, "Center", {0, 0});
    h.respawn = Marker(scene, h.arena, "RespawnPoint", {-11, -5});
    ember::GameObject* check = Marker(scene, h.arena, "CheckPoint", {-11, -5});
    Body(check, RigidbodyType2D::Kinematic);
    BoxShape(check, {1, 2}, true);
    check->AddComponent<CheckPoint>();
    return h;
}

void WakeLine(ember::Scene& scene, const Hall& h, ember::GameObject* boss) {
    ember::GameObject* line = Marker(scene, h.arena, "BossTrigger", {-12, 1});
    Body(line, RigidbodyType2D::Kinematic);
    BoxShape(line, {1, 14}, true);
    auto* trigger = line->AddComponent<BossTrigger>();
    trigger->Boss = ember::ObjectHandle(boss);
    trigger->RespawnPoint = ember::ObjectHandle(h.respawn);
}

// A slab that moves along `way` over `seconds` and back once started.
ember::GameObject* MovingSlab(ember::Scene& scene, ember::GameObject* arena, const char* name, float x0,
                              float y0, float x1, float y1, Vec2 way, float seconds, bool oneWay,
                              ember::Color tint) {
    ember::GameObject* slab = Wall(scene, arena, name, x0, y0, x1, y1, tint);
    if (auto* rb = slab->GetComponent<ember::Rigidbody2D>()) rb->SetBodyType(RigidbodyType2D::Kinematic);
    auto* m = slab->AddComponent<MovingBlock>();
    m->Way = way;
    m->movingTime = seconds;
    m->OneSideMove = oneWay;
    return slab;
}

ember::TrailRenderer* Trail(ember::GameObject* on, float width, float time, int orderAt) {
    auto* t = on->AddComponent<ember::TrailRenderer>();
    t->startWidth = width;
    t->time = time;
    t->sortingOrder = orderAt;
    return t;
}

// ---- The Copy boss ----

// What falls after the last flight: the copy's figure, pushed up, landing on the floor.
ember::GameObject* CopyActor(ember::Scene& scene) {
    ember::GameObject* root = scene.CreateObject("CopyGameOver");
    root->SetLayer(EnsureBossBodyLayer(scene));
    // The animator first: the actor fires "Fall" as it is switched on.
    auto* animator = root->AddComponent<ember::Animator>(ember::AnimatorController::Load("copy_gameover"));
    auto* actor = root->AddComponent<CopyGameOver>();
    actor->animator = animator;
    ember::Rigidbody2D* rb = Body(root, RigidbodyType2D::Dynamic);
    rb->SetFreezeRotation(true);
    actor->rigidbody2 = rb;
    actor->coli = BoxShape(root, {0.6f, 0.9f}, false);
    ember::SpriteRenderer* body =
        Sprite(scene, root, "Body", "hero_body", {0.95f, 0.95f}, tone::kWhite, order::kEnemy);
    Sprite(scene, body->gameObject(), "Eye", "hero_eye", {0.16f, 0.16f}, tone::kWhite, order::kEnemyFront,
           {-0.18f, 0.1f, 0});
    actor->ColoredSprites = {body};
    actor->CircleIcon = ember::GetSprite("circle");
    return root;
}

CopyBoss* Copy(ember::Scene& scene, ember::GameObject* arena, Vec2 at) {
    ember::GameObject* root = Child(scene, arena, "Copy", {at.x, at.y, 0});
    root->SetTag(tag::Boss);
    root->SetLayer(EnsureBossBodyLayer(scene));
    auto* boss = root->AddComponent<CopyBoss>();
    ember::Rigidbody2D* rb = Body(root, RigidbodyType2D::Dynamic);
    rb->SetFreezeRotation(true);
    rb->SetMass(5);
    BoxShape(root, {0.6f, 0.9f}, false);
    boss->rigidBody2D = rb;
    boss->layers = ember::Layers::Mask(layer::Block);

    ember::GameObject* hit = Child(scene, root, "HitBox");
    hit->SetTag(tag::Boss);
    hit->SetLayer(ember::Layers::NameToLayer(layer::Enemy));
    boss->bossCollder = CircleShape(hit, 0.55f, true);

    ember::GameObject* foot = Child(scene, root, "Foot", {0, -0.47f, 0});
    foot->SetLayer(root->layer());
    BoxShape(foot, {0.4f, 0.1f}, true);
    foot->AddComponent<CopyFootTrigger>()->boss = ember::ObjectHandle(root);

    ember::SpriteRenderer* wingL = Sprite(scene, root, "WingL", "wing", {1.6f, 1.6f}, tone::kWhite,
                                          order::kEnemy - 1, {0.55f, 0.35f, 0});
    ember::SpriteRenderer* wingR = Sprite(scene, root, "WingR", "wing", {1.6f, 1.6f}, tone::kWhite,
                                          order::kEnemy - 1, {-0.55f, 0.35f, 0});
    wingR->transform()->SetLocalScale({-1, 1, 1});
    boss->Wings = {wingL, wingR};
    boss->wingLight =
        Sprite(scene, root, "WingLight", "glow", {0.25f, 0.25f}, {1, 1, 1, 0.35f}, order::kEnemy - 2);
    for (ember::SpriteRenderer* r : {wingL, wingR, boss->wingLight}) Shut(r->gameObject());
    boss->wingTrail = Trail(root, 0.5f, 0.5f, order::kEnemy - 3);

    ember::SpriteRenderer* body =
        Sprite(scene, root, "Body", "hero_body", {0.95f, 0.95f}, tone::kWhite, order::kEnemy);
    Sprite(scene, body->gameObject(), "Eye", "hero_eye", {0.16f, 0.16f}, tone::kWhite, order::kEnemyFront,
           {-0.18f, 0.1f, 0});
    ember::GameObject* arm = Child(scene, root, "SwordArm", {-0.3f, 0, 0});
    arm->transform()->SetLocalRotation(30);
    boss->Sword =
        Sprite(scene, arm, "Sword", "sword", {0.5f, 0.5f}, tone::kWhite, order::kEnemyFront, {0, 0.35f, 0});
    boss->swordTrail = Trail(boss->Sword->gameObject(), 0.5f, 0.2f, order::kEnemyFront - 1);
    Hitbox(scene, root, "SwordHit", {-0.75f, 0.1f}, {0.9f, 0.9f}, 1, {6, 4}, true);

    // The special gauge floats above its head; its x scale is the fill.
    ember::GameObject* gauge = Child(scene, root, "SpecialGauge", {0, 0.85f, 0});
    Sprite(scene, gauge, "Back", "square", {1, 0.12f}, tone::kBarBack, order::kBar);
    Sprite(scene, gauge, "Fill", "square", {0.96f, 0.08f}, tone::kEmber, order::kBar + 1);
    boss->specialGauge = Shut(gauge);

    boss->playerIcon = ember::GetSprite("hero_body");
    boss->swordIcon = ember::GetSprite("sword");
    boss->CircleIcon = ember::GetSprite("circle");
    boss->Icon = ember::GetSprite("circle");
    boss->coloredSprites = {body, boss->Sword, wingL, wingR};
    boss->GameOverAnimation = CopyActor;
    boss->animator = root->AddComponent<ember::Animator>(ember::AnimatorController::Load("copy"));
    root->SetActive(false);
    return boss;
}

// ---- The Magician ----

EnemySpawner* Portal(ember::Scene& scene, ember::GameObject* arena, Vec2 at) {
    ember::GameObject* p = Marker(scene, arena, "Portal", at);
    Sprite(scene, p, "Ring", "portal", {1.8f, 1.8f}, kPortalTone, order::kProp);
    auto* spawner = p->AddComponent<EnemySpawner>();
    spawner->Spawner = Sprite(scene, p, "Picture", "spark", {1, 1}, tone::kWhite, EnemySpawner::kBehindOrder);
    spawner->Spawner->sprite = nullptr;
    spawner->Spark = ember::GetSprite("spark");
    spawner->Alien = ember::GetSprite("alien");
    return spawner;
}

// A laser across the hall: the warning line, then the beam with its hurting box.
ember::GameObject* Laser(ember::Scene& scene, ember::GameObject* arena, ember::GameObject* boss, Vec2 at,
                         float length, bool vertical) {
    ember::GameObject* l = Marker(scene, arena, "Lazer", at);
    if (vertical) l->transform()->SetLocalRotation(90);
    // A port at each end, half sunk in the wall or floor the beam starts from: a
    // lone dot in mid-air would read as a shot hanging still.
    for (float end : {-0.5f, 0.5f})
        Sprite(scene, l, "Emitter", "circle", {0.7f, 0.7f}, tone::kLaser, order::kBlock - 1,
               {end * length, 0, 0});
    ember::GameObject* warn = Child(scene, l, "Warning");
    SpriteOn(warn, "square", {length, 0.06f}, tone::kWarning, order::kProp);
    ember::GameObject* beam = Child(scene, l, "Beam");
    beam->SetTag(tag::BossAttack);
    beam->SetLayer(ember::Layers::NameToLayer(layer::Enemy));
    BoxShape(beam, {length, 0.5f}, true);
    SpriteOn(beam, "beam", {length, 0.6f}, tone::kLaser, order::kEnemyFront);
    auto* hurt = beam->AddComponent<BossAttackCollider>();
    hurt->boss = ember::ObjectHandle(boss);
    hurt->Damage = 1;
    hurt->Halt = false;
    Shut(warn);
    Shut(beam);
    l->AddComponent<ember::Animator>(ember::AnimatorController::Load("magician_lazer"));
    return l;
}

MagicianBoss* Magician(ember::Scene& scene, ember::GameObject* arena, Vec2 at) {
    ember::GameObject* root = Child(scene, arena, "Magician", {at.x, at.y, 0});
    root->SetTag(tag::Boss);
    root->transform()->SetLocalScale({MagicianBoss::kFacingScale, MagicianBoss::kFacingScale, 1});
    auto* boss = root->AddComponent<MagicianBoss>();
    Body(root, RigidbodyType2D::Kinematic);
    ember::GameObject* hit = Child(scene, root, "HitBox");
    hit->SetTag(tag::Boss);
    hit->SetLayer(ember::Layers::NameToLayer(layer::Enemy));
    boss->coll = BoxShape(hit, {0.5f, 0.9f}, true);
    ember::GameObject* figure = Child(scene, root, "Body");
    ember::SpriteRenderer* robe =
        Sprite(scene, figure, "Robe", "triangle", {0.6f, 0.8f}, tone::kWhite, order::kEnemy, {0, -0.1f, 0});
    ember::SpriteRenderer* head =
        Sprite(scene, figure, "Head", "circle", {0.3f, 0.3f}, tone::kWhite, order::kEnemy + 1, {0, 0.38f, 0});
    ember::SpriteRenderer* hat = Sprite(scene, figure, "Hat", "hat_basic", {0.42f, 0.34f}, tone::kDark,
                                        order::kEnemy + 2, {0, 0.6f, 0});
    Sprite(scene, figure, "Eye", "hero_eye", {0.09f, 0.09f}, tone::kWhite, order::kEnemyFront,
           {-0.07f, 0.4f, 0});
    ember::GameObject* staff = Child(scene, root, "Staff", {-0.35f, 0, 0});
    Sprite(scene, staff, "Pole", "square", {0.05f, 0.9f}, tone::kSteel, order::kEnemyFront);
    ember::GameObject* orb = Child(scene, staff, "Orb", {0, 0.5f, 0});
    ember::SpriteRenderer* orbSprite =
        SpriteOn(orb, "glow", {0.3f, 0.3f}, tone::kWhite, order::kEnemyFront + 1);
    boss->SoulTrail = Trail(orb, 0.25f, 0.4f, order::kEnemy - 1);
    boss->Staff = ember::ObjectHandle(orb);
    boss->WarpIcon = ember::GetSprite("ring");
    boss->BulletIcon = ember::GetSprite("bullet");
    boss->Icon = ember::GetSprite("circle");
    boss->coloredSprites = {robe, head, orbSprite};
    (void)hat;
    boss->animator = root->AddComponent<ember::Animator>(ember::AnimatorController::Load("magician"));
    root->SetActive(false);
    return boss;
}

}  // namespace

namespace templates {

// The Copy boss runs the floor between the walls; two dark gear slabs hang over
// the ledges and start moving once it is down to five health.
ember::GameObject* CopyArena(ember::Scene& scene) {
    Hall h = BuildHall(scene, "CopyArena", {0.1f, 0.16f, 0.26f, 0.6f}, {0, 11});
    // Whatever the copy can stand on is the arena's black floor: its feet and its
    // defeat actor land on that tag only.
    ember::GameObject* ledgeL = Wall(scene, h.arena, "LedgeLeft", -11, -3, -7, -2.5f);
    ember::GameObject* ledgeR = Wall(scene, h.arena, "LedgeRight", 7, -3, 11, -2.5f);
    ember::GameObject* gearL =
        MovingSlab(scene, h.arena, "BlackGearLeft", -6, 1, -3, 1.5f, {0, 3}, 2, false, kGearTone);
    ember::GameObject* gearR =
        MovingSlab(scene, h.arena, "BlackGearRight", 3, 4, 6, 4.5f, {0, -3}, 2, false, kGearTone);
    for (ember::GameObject* g : {gearL, gearR})
        Sprite(scene, g, "Wheel", "gear", {2, 2}, tone::kDark, order::kWheel);
    for (ember::GameObject* g : {ledgeL, ledgeR, gearL, gearR}) g->SetTag(tag::BlackBlock);
    ember::GameObject* sign = Marker(scene, h.arena, "EntrySign", {-20, -4.5f});
    Sprite(scene, sign, "Glow", "glow", {1.4f, 1.4f}, {0.6f, 0.8f, 1, 0.5f}, order::kProp);
    // The opened lid is shown from 15 units back, 5 above this point: the lid's gap
    // and the goal above it in the upper half of the view, the hall it opens below.
    ember::GameObject* exit = Marker(scene, h.arena, "Exit", {0, 2});

    // The opening looks at the centre from 10 units back (20.5 x 11.5): set left of
    // the middle, it holds both the hero stopped by the wake line and the boss.
    h.centre->transform()->SetLocalPosition({kCopyCentre.x, kCopyCentre.y, 0});
    CopyBoss* boss = Copy(scene, h.arena, kCopyStart);
    boss->PermanentLock = ember::ObjectHandle(h.lock);
    boss->startDisable = {ember::ObjectHandle(sign)};
    boss->ClearDisable = {ember::ObjectHandle(h.lid)};
    boss->Star = ember::ObjectHandle(h.star);
    boss->Center = ember::ObjectHandle(h.centre);
    boss->Exit = ember::ObjectHandle(exit);
    boss->LockText = ember::ObjectHandle(h.notice);
    boss->blackGears = {ember::ObjectHandle(gearL), ember::ObjectHandle(gearR)};
    for (float x : {-8.0f, -4.0f, 0.0f, 4.0f, 8.0f})
        boss->ItemPoints.emplace_back(Marker(scene, h.arena, "ItemPoint", {x, -5.2f}));
    WakeLine(scene, h, boss->gameObject());
    return h.arena;
}

// The Magician stands on its tower at the right; its portals and warp points are
// spread over the hall, the lasers cross it in two groups (three columns, then
// two rows), slabs fall from the roof and two platforms slide in the opening.
ember::GameObject* MagicianArena(ember::Scene& scene) {
    Hall h = BuildHall(scene, "MagicianArena", {0.24f, 0.1f, 0.28f, 0.6f}, {0, -4});
    h.centre->transform()->SetLocalPosition({kMagicianCentre.x, kMagicianCentre.y, 0});
    ember::GameObject* tower = Marker(scene, h.arena, "Tower", kTowerFrame);
    Wall(scene, tower, "Body", -1, -6 - kTowerFrame.y, 1, kTowerTop - kTowerFrame.y, {0.3f, 0.26f, 0.36f, 1});
    ember::GameObject* rod = Marker(scene, h.arena, "Rod", {kTowerFrame.x, (kTowerTop + kRodTop) * 0.5f});
    Sprite(scene, rod, "Pole", "square", {0.3f, kRodTop - kTowerTop}, tone::kSteel, order::kProp);
    Sprite(scene, rod, "Top", "glow", {1.6f, 1.6f}, {0.8f, 0.5f, 1, 0.8f}, order::kProp + 1,
           {0, (kRodTop - kTowerTop) * 0.5f, 0});
    ember::GameObject* gate = Marker(scene, h.arena, "EntrySign", {-20, -4.5f});
    Sprite(scene, gate, "Glow", "glow", {1.4f, 1.4f}, {0.9f, 0.6f, 1, 0.5f}, order::kProp);
    ember::GameObject* fallL =
        MovingSlab(scene, h.arena, "FallingSlabLeft", -10, 6.5f, -7, 7, {0, -12}, 3, true, kGearTone);
    ember::GameObject* fallR =
        MovingSlab(scene, h.arena, "FallingSlabRight", 0, 6.5f, 3, 7, {0, -12}, 3, true, kGearTone);
    ember::GameObject* slideL =
        MovingSlab(scene, h.arena, "SlidingLeft", -9, -2, -6, -1.5f, {5, 0}, 3, false, kStone);
    ember::GameObject* slideR =
        MovingSlab(scene, h.arena, "SlidingRight", 1, 0.5f, 4, 1, {3, 0}, 2.5f, false, kStone);
    ember::GameObject* didored = Marker(scene, h.arena, "DidoredPoint", {-8, -5});
    ember::GameObject* perch = Marker(scene, h.arena, "MagicianPoint", kMagicianPerch);

    MagicianBoss* boss = Magician(scene, h.arena, kMagicianPerch);
    boss->Star = ember::ObjectHandle(h.star);
    boss->CenterPoint = ember::ObjectHandle(h.centre);
    boss->DidoredPoint = ember::ObjectHandle(didored);
    boss->MagicianPoint = ember::ObjectHandle(perch);
    boss->Tower = ember::ObjectHandle(tower);
    boss->Rod = ember::ObjectHandle(rod);
    boss->StartDisable = {ember::ObjectHandle(gate), ember::ObjectHandle(h.notice)};
    boss->StartFall = {ember::ObjectHandle(fallL), ember::ObjectHandle(fallR)};
    boss->StartMove = {ember::ObjectHandle(slideL), ember::ObjectHandle(slideR)};
    for (Vec2 p : kWarpPoints) boss->WarpPoint.emplace_back(Marker(scene, h.arena, "WarpPoint", p));
    for (Vec2 p : kPortalPoints) boss->enemySpawns.emplace_back(Portal(scene, h.arena, p)->gameObject());
    for (float x : {-10.0f, -2.0f, 6.0f})
        boss->Lazers1.emplace_back(Laser(scene, h.arena, boss->gameObject(), {x, 1}, 14, true));
    // The low row runs from the corridor's end wall, over the open doorway, so
    // that both its ports sit in a wall.
    boss->Lazers2.emplace_back(Laser(scene, h.arena, boss->gameObject(), {-6, -4.5f}, 42, false));
    boss->Lazers2.emplace_back(Laser(scene, h.arena, boss->gameObject(), {0, 3}, 30, false));
    WakeLine(scene, h, boss->gameObject());
    return h.arena;
}

}  // namespace templates

bool ArenaLayoutAccepted(std::string_view arena, size_t warpPoints, size_t portals) {
    if (warpPoints >= MagicianBoss::kMinWarpPoints && portals >= MagicianBoss::kMinPortals) return true;
    ember::Log::Warning("arena \"" + std::string(arena) + "\" has " + std::to_string(warpPoints) +
                        " warp point(s) and " + std::to_string(portals) + " portal(s); at least " +
                        std::to_string(MagicianBoss::kMinWarpPoints) + " and " +
                        std::to_string(MagicianBoss::kMinPortals) + " are needed; stage refused");
    return false;
}

ember::Template LateArenaTemplate(std::string_view name) {
    if (name == "Copy") return templates::CopyArena;
    if (name == "Magician") {
        if (!ArenaLayoutAccepted(name, std::size(kWarpPoints), std::size(kPortalPoints))) return nullptr;
        return templates::MagicianArena;
    }
    return nullptr;
}

}  // namespace emberstep

namespace emberstep {

namespace {
nlohmann::json Where(const ember::Transform* t) {
    const ember::Vec3 p = t->position();
    return {{"x", p.x}, {"y", p.y}};
}
}  // namespace

void DumpLateBosses(const GameManager& gm, nlohmann::json& out) {
    out["rewards"]["CopyBossReward"] = gm.CopyBossReward;
    const ember::GameObject* arena = gm.bossArena.Get();
    if (!arena) return;
    if (const CopyBoss* b = arena->GetComponentInChildren<CopyBoss>(true)) {
        nlohmann::json j = {{"kind", "Copy"},
                            {"health", b->Health},
                            {"max", b->MaxHealth},
                            {"invincible", b->isInvincible},
                            {"phase", CopyBoss::PhaseName(b->phase())},
                            {"active", b->gameObject()->activeInHierarchy()},
                            {"specialGauge", b->gaugeTargetFill},
                            {"specialGaugeShown", b->gaugeCurrentFill},
                            {"flyingGauge", b->flyingGauage},
                            {"attackCount", b->attackCount},
                            {"attackMax", b->AttackMax},
                            {"swings", b->swingsMade},
                            {"rings", b->ringsFired},
                            {"gearMoving", b->gearMoving},
                            {"goLeft", b->goLeft}};
        j.update(Where(b->transform()));
        if (const ember::GameObject* a = b->GameOverActor.Get())
            if (const CopyGameOver* g = a->GetComponent<CopyGameOver>())
                j["actor"] = {{"active", a->activeInHierarchy()},
                              {"grounded", g->Grounded},
                              {"state", g->animator ? std::string(g->animator->currentStateName()) : ""}};
        out["boss"] = std::move(j);
    }
    if (const MagicianBoss* b = arena->GetComponentInChildren<MagicianBoss>(true)) {
        nlohmann::json j = {{"kind", "Magician"},
                            {"health", b->Health},
                            {"max", b->MaxHealth},
                            {"invincible", b->isInvincible},
                            {"phase", MagicianBoss::PhaseName(b->phase())},
                            {"state", b->animator ? std::string(b->animator->currentStateName()) : ""},
                            {"attackCount", b->AttackCount},
                            {"lasers", b->laserAttacks},
                            {"bursts", b->bulletAttacks},
                            {"warpIndex", b->WarpRand},
                            {"lastPattern", MagicianBoss::PatternName(b->lastPattern)}};
        j.update(Where(b->transform()));
        nlohmann::json portals = nlohmann::json::array();
        for (size_t i = 0; i < b->enemySpawns.size(); ++i) {
            const EnemySpawner* p = b->Portal(i);
            if (!p) continue;
            const BaseEnemy* e = p->LiveEnemy();
            portals.push_back(
                {{"announcing", p->Announcing()},
                 {"kind", EnemyTypeName(p->enemyType)},
                 {"enemy", e ? nlohmann::json(e->gameObject()->name()) : nlohmann::json(nullptr)}});
        }
        j["portals"] = std::move(portals);
        nlohmann::json lasers = nlohmann::json::array();
        for (const auto* group : {&b->Lazers1, &b->Lazers2})
            for (const ember::ObjectHandle& h : *group) {
                const ember::GameObject* l = h.Get();
                const ember::Animator* a = l ? l->GetComponent<ember::Animator>() : nullptr;
                lasers.push_back(a ? std::string(a->currentStateName()) : std::string("gone"));
            }
        j["lazers"] = std::move(lasers);
        out["boss"] = std::move(j);
    }
}

}  // namespace emberstep

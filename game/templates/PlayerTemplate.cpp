// The hero's template: body, sensors, sword, wings, trails and looks, wired into
// his Player component and animated by content/anim/player.json.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/flow/Tags.h"
#include "game/player/Player.h"
#include "game/player/PlayerAttackCollider.h"
#include "game/player/PlayerFootTrigger.h"
#include "game/player/PlayerHeartTrigger.h"
#include "game/player/PlayerInnerHeartTrigger.h"
#include "game/templates/HeroLook.h"
#include "game/templates/Templates.h"

namespace emberstep::templates {

namespace {
// Draw order of the hero's parts, in front of the stage and the enemies.
constexpr int kHeroOrder = 15;

ember::GameObject* Child(ember::Scene& s, ember::GameObject* parent, const char* name,
                         ember::Vec3 local = {}) {
    ember::GameObject* g = s.CreateObject(name, parent->transform());
    g->transform()->SetLocalPosition(local);
    g->SetLayer(parent->layer());
    return g;
}

ember::SpriteRenderer* Draw(ember::GameObject* g, std::string_view sprite, ember::Vec2 size,
                            ember::Color color, int order) {
    auto* r = g->AddComponent<ember::SpriteRenderer>(ember::GetSprite(sprite));
    r->size = size;
    r->color = color;
    r->sortingOrder = order;
    return r;
}

// A sensor of the hero: a trigger box on a tagged child that moves with his body.
ember::GameObject* Sensor(ember::Scene& s, ember::GameObject* root, const char* name, const char* tag,
                          ember::Vec2 size, ember::Vec3 local) {
    ember::GameObject* g = Child(s, root, name, local);
    g->SetTag(tag);
    auto* box = g->AddComponent<ember::BoxCollider2D>(size);
    box->SetTrigger(true);
    return g;
}

constexpr ember::Color kWhite{1, 1, 1, 1};
constexpr ember::Color kSteel{0.86f, 0.88f, 0.94f, 1};
}  // namespace

ember::GameObject* Player(ember::Scene& scene) {
    ember::GameObject* root = scene.CreateObject("Player");
    root->SetTag(tag::Player);
    root->SetLayer(ember::Layers::NameToLayer(layer::Player));

    auto* player = root->AddComponent<emberstep::Player>();
    auto* rb = root->AddComponent<ember::Rigidbody2D>(ember::RigidbodyType2D::Dynamic);
    rb->SetFreezeRotation(true);
    rb->SetGravityScale(emberstep::Player::kGravityScale);
    rb->SetMass(emberstep::Player::kMass);
    rb->SetDrag(emberstep::Player::kDrag);
    // A body at rest falls asleep, and a sleeping body's sensors touch nothing new:
    // the sword switched on beside a block would miss it. The hero never sleeps.
    rb->SetSleepingAllowed(false);
    player->rb = rb;
    // Feet and shoulders; no friction, so a wall never holds him up while he falls.
    auto* feet = root->AddComponent<ember::CircleCollider2D>(0.3f);
    feet->SetOffset({0, -0.2f});
    feet->SetFriction(0);
    auto* torso = root->AddComponent<ember::BoxCollider2D>(ember::Vec2{0.55f, 0.5f});
    torso->SetOffset({0, 0.1f});
    torso->SetFriction(0);
    // Every solid stage piece: blocks and gear rows on "Block", boxes and rocks on the default layer.
    player->Blocks = ember::Layers::Mask(layer::Block) | (1u << ember::Layers::kDefault);

    // ---- looks; facing left is the template's own x scale ----
    // The parts and gear are the hero's one look (HeroLook.h), as the ending draws him.
    ember::GameObject* body = Child(scene, root, "Body", hero::kBody.at);
    ember::SpriteRenderer* bodySprite = Draw(body, hero::kBody.sprite, hero::kBody.size, kWhite, kHeroOrder);
    player->coloredSprites.push_back(bodySprite);
    ember::GameObject* face = Child(scene, body, "Face");
    for (const hero::Part& eye : {hero::kEyeLeft, hero::kEyeRight})
        Draw(Child(scene, face, eye.at.x < 0 ? "EyeL" : "EyeR", eye.at), eye.sprite, eye.size, kWhite,
             kHeroOrder + 1);
    player->Face = face;
    ember::GameObject* helm = Child(scene, body, "Helm", hero::kHelm.at);
    player->Helm = Draw(helm, hero::kHelm.sprite, hero::kHelm.size, kSteel, kHeroOrder + 1);
    helm->SetActive(false);
    ember::GameObject* hat = Child(scene, body, "Hat", hero::kHat.at);
    player->Hat = Draw(hat, hero::kHat.sprite, hero::kHat.size, kSteel, kHeroOrder + 1);
    player->coloredUI.push_back(player->Hat);
    ember::GameObject* shield = Child(scene, root, "Shield", hero::kShield.at);
    player->Shield = Draw(shield, hero::kShield.sprite, hero::kShield.size, kSteel, kHeroOrder + 2);
    shield->SetActive(false);

    player->breadSword = ember::GetSprite(hero::kBreadSword);
    player->sawSword = ember::GetSprite(hero::kSawSword);
    player->wingSword = ember::GetSprite(hero::kWingSword);
    player->basicShield = ember::GetSprite(hero::kBasicShield);
    player->magicShield = ember::GetSprite(hero::kMagicShield);
    player->basicHat = ember::GetSprite(hero::kBasicHat);
    player->helmHat = ember::GetSprite(hero::kHelmHat);
    player->playerIcon = ember::GetSprite("hero_body");
    player->daggerIcon = ember::GetSprite("dagger");
    player->circleIcon = ember::GetSprite("circle");

    // ---- sword: held while idle, swung by the animation ----
    ember::GameObject* arm = Child(scene, root, "SwordArm", hero::kSwordArmAt);
    ember::GameObject* held = Child(scene, arm, "Blade", hero::kHeldSword.at);
    player->Sword = Draw(held, hero::kHeldSword.sprite, hero::kHeldSword.size, kSteel, kHeroOrder + 3);
    held->transform()->SetLocalScale({-1, 1, 1});
    // The swing turns a long blade about the shoulder; its tip leaves the trail.
    ember::GameObject* swing = Child(scene, root, "Swing", {-0.1f, 0.05f, 0});
    ember::GameObject* slash = Child(scene, swing, "SwingBlade", {-0.85f, 0, 0});
    Draw(slash, "sword", {1.5f, 0.36f}, kSteel, kHeroOrder + 3)->flipX = true;
    ember::GameObject* tip = Child(scene, swing, "SwingTip", {-1.45f, 0, 0});
    auto* trail = tip->AddComponent<ember::TrailRenderer>();
    trail->time = 0.12f;
    trail->startWidth = emberstep::Player::kSwordTrailWidth;
    trail->endWidth = 0;
    trail->minVertexDistance = 0.05f;
    trail->sortingOrder = kHeroOrder - 1;
    player->swordTrail = trail;
    swing->SetActive(false);

    // The hit area, switched on by the swing animation only.
    ember::GameObject* hitbox = Child(scene, root, "SwordHitbox", {-0.5f, 0.1f, 0});
    hitbox->SetTag(tag::PlayerAttack);
    auto* circle = hitbox->AddComponent<ember::CircleCollider2D>(emberstep::Player::kSwordRadius);
    circle->SetTrigger(true);
    player->attackCollder = circle;
    auto* sword = hitbox->AddComponent<PlayerAttackCollider>();
    sword->player = player;
    sword->attackCollider = circle;
    sword->ParryIcon = ember::GetSprite("star");
    hitbox->SetActive(false);

    // ---- sensors ----
    ember::GameObject* foot = Sensor(scene, root, "Foot", tag::PlayerFoot, {0.4f, 0.14f}, {0, -0.52f, 0});
    foot->AddComponent<PlayerFootTrigger>()->player = player;
    Sensor(scene, root, "Head", tag::PlayerHead, {0.4f, 0.14f}, {0, 0.42f, 0});
    // The outer hurt box and the small core that tells being crushed inside a block.
    ember::GameObject* heart = Sensor(scene, root, "Heart", tag::PlayerHeart, {0.5f, 0.62f}, {0, -0.05f, 0});
    player->heart = heart->AddComponent<PlayerHeartTrigger>();
    player->heart->player = player;
    ember::GameObject* core =
        Sensor(scene, root, "InnerHeart", tag::PlayerInnerHeart, {0.14f, 0.14f}, {0, -0.05f, 0});
    core->AddComponent<PlayerInnerHeartTrigger>()->player = player;
    player->GameOverAnimation = templates::PlayerDefeat;
    player->GameEndBeam = templates::GameEndBeam;
    templates::PreloadHeroEndings();

    // ---- jump indicators ----
    ember::GameObject* two = Child(scene, root, "Jump2UI", {0, 0.82f, 0});
    player->coloredUI.push_back(
        Draw(Child(scene, two, "DotA", {-0.1f, 0, 0}), "dot", {0.12f, 0.12f}, kWhite, kHeroOrder + 4));
    player->coloredUI.push_back(
        Draw(Child(scene, two, "DotB", {0.1f, 0, 0}), "dot", {0.12f, 0.12f}, kWhite, kHeroOrder + 4));
    ember::GameObject* one = Child(scene, root, "Jump1UI", {0, 0.82f, 0});
    player->coloredUI.push_back(
        Draw(Child(scene, one, "Dot"), "dot", {0.12f, 0.12f}, kWhite, kHeroOrder + 4));
    one->SetActive(false);
    player->Jump2UI = two;
    player->Jump1UI = one;

    // ---- flight: wings, glow and the wing trail ----
    // Two wings spread from his back (behind him is +x while he faces left).
    struct WingPose {
        const char* name;
        ember::Vec3 at;
        float angle;
        int order;
    };
    const WingPose poses[] = {{"WingBack", {0.3f, 0.2f, 0}, 28, kHeroOrder - 1},
                              {"WingFront", {0.22f, 0.05f, 0}, -12, kHeroOrder + 2}};
    for (const WingPose& pose : poses) {
        ember::GameObject* w = Child(scene, root, pose.name, pose.at);
        w->transform()->SetLocalRotation(pose.angle);
        ember::GameObject* art = Child(scene, w, "Feathers", {0.42f, 0.1f, 0});
        ember::SpriteRenderer* r = Draw(art, "wing", {1.1f, 1.1f}, kWhite, pose.order);
        r->flipX = true;
        player->coloredUI.push_back(r);
        player->wingImages.push_back(r);
        player->Wings.push_back(w);
        w->SetActive(false);
    }
    ember::GameObject* light = Child(scene, root, "WingLight");
    light->SetTag(tag::Light);
    player->wingLight = Draw(light, "glow", {0.6f, 0.6f}, {1, 1, 1, 0.35f}, kHeroOrder - 2);
    auto* glowArea = light->AddComponent<ember::CircleCollider2D>(0.25f);
    glowArea->SetTrigger(true);
    light->SetActive(false);
    ember::GameObject* wingTrail = Child(scene, root, "WingTrail");
    auto* wt = wingTrail->AddComponent<ember::TrailRenderer>();
    wt->time = 0.35f;
    wt->startWidth = 0;
    wt->endWidth = 0;
    wt->sortingOrder = kHeroOrder - 3;
    player->wingTrail = wt;

    // A jump never cuts a swing short in the controller: the swing must reach its
    // "EndAttack" event, or the hero would never attack again.
    player->animator = root->AddComponent<ember::Animator>(ember::AnimatorController::Load("player"));
    return root;
}

}  // namespace emberstep::templates

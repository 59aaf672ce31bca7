// Templates of the world objects: blocks, hazards, props, gears, items, bullets
// and the effect. Spikes and rocks are animated by content/anim/spike.json and rock.json.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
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
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Bullet.h"
#include "game/world/DropItems.h"
#include "game/world/Gear.h"
#include "game/world/Particles.h"
#include "game/world/Rock.h"
#include "game/world/Spike.h"

namespace emberstep::templates {

using namespace parts;
using ember::RigidbodyType2D;

// Builds a one-unit solid block on a kinematic body, so contacts never push it. Both faces are
// handed to the component, and the iron one is drawn until something swaps the renderer's sprite.
ember::GameObject* Block(ember::Scene& scene) {
    ember::GameObject* root = scene.CreateObject("Block");
    root->SetTag(tag::Block);
    root->SetLayer(ember::Layers::NameToLayer(layer::Block));
    // The component type is written with its namespace because plain Block, inside this namespace,
    // names the builder function. The same holds for the other builders that share a component's
    // name.
    auto* block = root->AddComponent<emberstep::Block>();
    block->Iron = ember::GetSprite("block_iron");
    block->Glass = ember::GetSprite("block_glass");
    block->spriteRenderer = SpriteOn(root, "block_iron", {1, 1}, tone::kWhite, order::kBlock);
    block->rigidbody = Body(root, RigidbodyType2D::Kinematic);
    BoxShape(root, {1, 1}, false);
    return Park(root);
}

// The root's trigger is centred at 1.05 and 1.1 high, so it covers y 0.5 to 1.6: it starts exactly
// at the top face of a one-unit block centred on the root and senses only what is above it.
ember::GameObject* Spike(ember::Scene& scene) {
    // Placed at the centre of its iron block: the teeth stand on the block's top face.
    ember::GameObject* root = scene.CreateObject("Spike");
    auto* spike = root->AddComponent<emberstep::Spike>();
    Body(root, RigidbodyType2D::Kinematic);
    // Someone coming near the block's top raises the teeth.
    BoxShape(root, {1.3f, 1.1f}, true, {0, 1.05f});
    // The teeth rest as stubs on the block; content/anim/spike.json shoots them up.
    ember::GameObject* teeth = Child(scene, root, "Teeth", {0, 0.5f, 0});
    // Only the teeth carry the tag. The root's wider trigger just senses an approach, so code that
    // looks for the Spike tag must not find it there.
    teeth->SetTag(tag::Spike);
    teeth->transform()->SetLocalScale({1, 0.3f, 1});
    spike->spikeRenderer = SpriteOn(teeth, "spike", {0.92f, 0.62f}, tone::kHazard, order::kProp);
    // The offset is half the height, so the box runs from 0 to 0.5 above the Teeth origin and its
    // bottom edge lies on the block's top face.
    BoxShape(teeth, {0.8f, 0.5f}, true, {0, 0.25f});
    spike->animator = root->AddComponent<ember::Animator>(ember::AnimatorController::Load("spike"));
    return Park(root);
}

// Body and collider sit on the root and the picture on a child, so the picture can be posed
// without touching the physics. The circle's radius of 0.62 stays a little inside the drawn
// half-width of 0.675.
ember::GameObject* Rock(ember::Scene& scene) {
    ember::GameObject* root = scene.CreateObject("Rock");
    root->SetTag(tag::Rock);
    auto* rock = root->AddComponent<emberstep::Rock>();
    rock->rigidbody = Body(root, RigidbodyType2D::Dynamic);
    rock->rigidbody->SetMass(8);
    CircleShape(root, 0.62f, false);
    rock->Sprite = Sprite(scene, root, "Sprite", "rock", {1.35f, 1.35f}, tone::kWhite, order::kProp);
    // The renderer is on the child while Rock is on the root, so the child's visibility reports
    // have to be passed on to the component.
    JudgedBy(rock->Sprite->gameObject(), rock);
    rock->rockIcon = ember::GetSprite("rock");
    rock->animator = root->AddComponent<ember::Animator>(ember::AnimatorController::Load("rock"));
    return Park(root);
}

ember::GameObject* Box(ember::Scene& scene) {
    ember::GameObject* root = scene.CreateObject("Box");
    root->SetTag(tag::Box);
    auto* box = root->AddComponent<emberstep::Box>();
    auto* body = Body(root, RigidbodyType2D::Dynamic);
    // The body is dynamic, yet the crate must stay upright: its sprite is on the root and would
    // tip over with it.
    body->SetFreezeRotation(true);
    BoxShape(root, {0.8f, 0.8f}, false);
    box->Sprite = SpriteOn(root, "crate", {0.82f, 0.82f}, tone::kWhite, order::kProp);
    box->boxIcon = ember::GetSprite("crate");
    return Park(root);
}

// One kinematic body on the root carries three separately tagged colliders: the round hit area,
// the solid row of blocks and the ground strip above. Each has its own tag so that a contact tells
// which part was met.
ember::GameObject* Gear(ember::Scene& scene) {
    ember::GameObject* root = scene.CreateObject("Gear");
    root->SetTag(tag::Gear);
    auto* gear = root->AddComponent<emberstep::Gear>();
    Body(root, RigidbodyType2D::Kinematic);
    // The centre is the hit area; the sword reaches it between the blocks.
    gear->collder2d = CircleShape(root, 0.45f, true);
    // The wheel's order of -2 puts it behind the blocks at 0, while the centre below is drawn at
    // 1, in front of them.
    gear->rotatingGear = Sprite(scene, root, "Wheel", "gear", {2.3f, 2.3f}, tone::kSteel, order::kWheel);
    ember::GameObject* row = Child(scene, root, "BlockRow");
    row->SetTag(tag::GearBlock);
    // Only the row joins the Block layer, so queries masked to blocks find the solid row and not
    // the root's hit area.
    row->SetLayer(ember::Layers::NameToLayer(layer::Block));
    // One box serves the whole row. Three unit blocks span x -1.5 to 1.5 and the box -1.55 to
    // 1.55, which leaves no seams between blocks for a body to catch on.
    gear->blockCollider = BoxShape(row, {3.1f, 1.3f}, false);
    ember::GameObject* ground = Child(scene, root, "Ground", {0, 0.6f, 0});
    ground->SetTag(tag::GearGround);
    gear->groundCollider = BoxShape(ground, {3, emberstep::Gear::kGroundHeight}, true);
    // The blocks are pictures without colliders. They run from right to left: index 0 sits at x 1,
    // index 1 at 0 and index 2 at -1, so code that uses gear->Block must keep to that order.
    for (int i = 0; i < 3; ++i) {
        ember::GameObject* b = Child(scene, row, "Block" + std::to_string(i), {1.0f - float(i), 0, 0});
        SpriteOn(b, "block_iron", {1, 1}, tone::kWhite, order::kBlock);
        gear->Block[i] = b;
    }
    gear->Center = Sprite(scene, root, "Center", "soul", {0.7f, 0.7f}, tone::kWhite, order::kBlock + 1);
    return Park(root);
}

// A kinematic trigger: it reports overlaps but blocks nothing. The component receives the icon of
// every kind here, so one template can serve them all.
ember::GameObject* Item(ember::Scene& scene) {
    ember::GameObject* root = scene.CreateObject("Item");
    root->SetTag(tag::Item);
    root->SetLayer(EnsureItemLayer(scene));
    auto* item = root->AddComponent<DropItems>();
    Body(root, RigidbodyType2D::Kinematic);
    item->collider = CircleShape(root, 0.3f, true);
    item->BubbleSprite = Sprite(scene, root, "Bubble", "bubble", {1.45f, 1.45f}, tone::kWhite, order::kItem);
    // An item starts without its bubble. When shown, the bubble is drawn at kItem, one step under
    // the item's own sprite.
    item->BubbleSprite->SetEnabled(false);
    item->itemSprite = Sprite(scene, root, "Sprite", "gem", {0.55f, 0.55f}, tone::kWhite, order::kItem + 1);
    item->healthIcon = ember::GetSprite("heart");
    item->specialIcon = ember::GetSprite("dagger");
    item->gemIcon = ember::GetSprite("gem");
    item->supergemIcon = ember::GetSprite("supergem");
    item->megaGemIcon = ember::GetSprite("megagem");
    return Park(root);
}

// Starts out as an enemy shot: tag, layer and collider radius all belong to that side. Code that
// fires it for the hero has to change them together, or the shot would collide by the wrong side's
// rules.
ember::GameObject* Bullet(ember::Scene& scene) {
    ember::GameObject* root = scene.CreateObject("Bullet");
    root->SetTag(tag::EnemyBullet);
    root->SetLayer(ember::Layers::NameToLayer(layer::OtherFilter));
    auto* bullet = root->AddComponent<emberstep::Bullet>();
    Body(root, RigidbodyType2D::Kinematic);
    bullet->collider = CircleShape(root, emberstep::Bullet::kEnemyRadius, true);
    bullet->spriteRenderer =
        SpriteOn(root, "bullet", {emberstep::Bullet::kDrawnSize, emberstep::Bullet::kDrawnSize}, tone::kWhite,
                 order::kBullet);
    bullet->bulletSprite = ember::GetSprite("bullet");
    bullet->explosionSprite = ember::GetSprite("explosion");
    return Park(root);
}

// Unlike the other builders here, this one returns its object without parking it, so the template
// stays active.
ember::GameObject* Effect(ember::Scene& scene) {
    ember::GameObject* root = scene.CreateObject("Effect");
    ember::ParticleSettings s;
    s.duration = 0.5f;
    // Since the template is active, the system must not start by itself; it waits until it is told
    // to play.
    s.playOnAwake = false;
    s.startLifetime = 0.55f;
    s.startLifetimeMax = 0.9f;
    s.startRotationMax = 180;
    s.angularVelocity = 120;
    s.endAlpha = 0;
    s.endSize = 0.35f;
    s.drag = 0.8f;
    s.bursts = {ember::ParticleBurst{0, -1}};
    s.shapeEnabled = true;
    s.shape = ember::EmissionShape::Circle;
    s.shapeRadius = 0.35f;
    s.bounce = 0.35f;
    s.lifetimeLoss = 0.1f;
    // One template for every burst: it switches its object off once the last particle
    // is gone, and the controller's effect pool hands it out again.
    s.stopAction = ember::StopAction::Disable;
    auto* system = root->AddComponent<ember::ParticleSystem>(s);
    system->sortingOrder = order::kBurst;
    // Particles reaches the system through this pointer, so it is set before the template is
    // handed out.
    root->AddComponent<Particles>()->particle = system;
    return root;
}

}  // namespace emberstep::templates

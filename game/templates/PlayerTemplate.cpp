// The stand-in hero: his name, tag, layer, body and silhouette, no behaviour. The
// hero's own template replaces this file.
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/templates/TemplateParts.h"
#include "game/templates/Templates.h"

namespace emberstep::templates {

using namespace parts;
using ember::RigidbodyType2D;

ember::GameObject* Player(ember::Scene& scene) {
    ember::GameObject* root = scene.CreateObject("Player");
    root->SetTag("Player");
    root->SetLayer(ember::Layers::NameToLayer("Player"));
    auto* body = Body(root, RigidbodyType2D::Dynamic);
    body->SetFreezeRotation(true);
    CircleShape(root, 0.3f, false, {0, -0.2f});
    BoxShape(root, {0.55f, 0.5f}, false, {0, 0.1f});
    Sprite(scene, root, "Body", "hero_body", {0.9f, 0.9f}, {0.55f, 0.75f, 1, 1}, order::kHero);
    Sprite(scene, root, "EyeL", "hero_eye", {0.2f, 0.2f}, tone::kWhite, order::kHero + 1, {-0.12f, 0.12f, 0});
    Sprite(scene, root, "EyeR", "hero_eye", {0.2f, 0.2f}, tone::kWhite, order::kHero + 1, {0.12f, 0.12f, 0});
    return root;
}

}  // namespace emberstep::templates

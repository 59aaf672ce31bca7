// The clear sequence's object: the "Stage Clear !" banner and its burst, and for
// the last stage the hero's figure with his gear, the star shower, the story,
// the star condition and the credits. Its two controllers are content
// (content/anim/ending.json and ending_figure.json).
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Localization.h"
#include "engine/ui/WorldText.h"
#include "game/story/Ending.h"
#include "game/templates/HeroLook.h"
#include "game/templates/TemplateParts.h"
#include "game/templates/Templates.h"

namespace emberstep::templates {

using namespace parts;

namespace {
// Everything of the sequence draws above the stage it covers.
constexpr int kOrder = order::kEffect + 5;
constexpr ember::Vec3 kFigureAt{0, 1.5f, 0};
constexpr float kFigureScale = 3;
constexpr float kTextSize = 0.62f;  // world units per line
constexpr float kTextWidth = 24;
constexpr ember::Color kBannerTone{1, 0.93f, 0.7f, 1};
constexpr ember::Color kTextTone{0.95f, 0.95f, 1, 1};
// Wider and taller than the view at the sequence's camera distance (30.8 x 17.3).
constexpr ember::Vec2 kVeilSize{40, 24};
constexpr ember::Color kVeilTone{0.02f, 0.02f, 0.05f, 0.82f};

ember::WorldText* Text(ember::Scene& scene, ember::GameObject* parent, std::string name,
                       std::string_view text, ember::Vec3 at, float size, ember::Color tone) {
    ember::GameObject* g = Child(scene, parent, std::move(name), at);
    auto* t = g->AddComponent<ember::WorldText>();
    t->SetText(text);
    t->fontSize = size;
    t->color = tone;
    t->wrapWidth = kTextWidth;
    t->lineSpacing = 1.15f;
    t->sortingOrder = kOrder + 20;
    return t;
}

// The hero's figure: his body and face, the gear the upgrades change, the
// controller that lays him down and flies him off.
void BuildFigure(ember::Scene& scene, ember::GameObject* root, emberstep::Ending& e) {
    ember::GameObject* figure = Child(scene, root, "Figure", kFigureAt);
    e.Didored = figure->AddComponent<ember::Animator>(ember::AnimatorController::Load("ending_figure"));
    ember::GameObject* pose = Child(scene, figure, "Pose");
    pose->transform()->SetLocalScale({kFigureScale, kFigureScale, 1});
    // The hero's one look (HeroLook.h), as the game draws him.
    ember::SpriteRenderer* body = Sprite(scene, pose, "Body", hero::kBody.sprite, hero::kBody.size,
                                         tone::kWhite, kOrder + 1, hero::kBody.at);
    e.coloredSprites.push_back(body);
    e.Face = Child(scene, body->gameObject(), "Face");
    for (const hero::Part& eye : {hero::kEyeLeft, hero::kEyeRight})
        Sprite(scene, e.Face, eye.at.x < 0 ? "EyeL" : "EyeR", eye.sprite, eye.size, tone::kWhite, kOrder + 2,
               eye.at);
    e.Helm = Sprite(scene, body->gameObject(), "Helm", hero::kHelm.sprite, hero::kHelm.size, tone::kSteel,
                    kOrder + 2, hero::kHelm.at);
    e.Helm->gameObject()->SetActive(false);
    // The template's own headgear and sword are the hero's plain ones.
    e.Hat = Sprite(scene, body->gameObject(), "Hat", hero::kHat.sprite, hero::kHat.size, tone::kSteel,
                   kOrder + 3, hero::kHat.at);
    e.coloredUI.push_back(e.Hat);
    e.Shield = Sprite(scene, pose, "Shield", hero::kShield.sprite, hero::kShield.size, tone::kSteel,
                      kOrder + 4, hero::kShield.at);
    e.Shield->gameObject()->SetActive(false);
    ember::GameObject* arm = Child(scene, pose, "SwordArm", hero::kSwordArmAt);
    arm->transform()->SetLocalRotation(35);
    e.Sword = Sprite(scene, arm, "Sword", hero::kHeldSword.sprite, hero::kHeldSword.size, tone::kSteel,
                     kOrder + 5, hero::kHeldSword.at);
    arm->transform()->SetLocalScale({-1, 1, 1});

    e.breadSword = ember::GetSprite(hero::kBreadSword);
    e.sawSword = ember::GetSprite(hero::kSawSword);
    e.wingSword = ember::GetSprite(hero::kWingSword);
    e.basicShield = ember::GetSprite(hero::kBasicShield);
    e.magicShield = ember::GetSprite(hero::kMagicShield);
    e.basicHat = ember::GetSprite(hero::kBasicHat);
    e.helmHat = ember::GetSprite(hero::kHelmHat);
    e.circleIcon = ember::GetSprite("circle");
}

// Stars drifting around the figure in the final scene, in the hero's colour.
ember::ParticleSystem* BuildStars(ember::Scene& scene, ember::GameObject* root) {
    ember::GameObject* g = Child(scene, root, "Star", kFigureAt);
    ember::ParticleSettings s;
    s.looping = true;
    s.startLifetime = 2.5f;
    s.startLifetimeMax = 4.0f;
    s.startSpeed = 0.5f;
    s.startSpeedMax = 1.6f;
    s.startSize = 0.25f;
    s.startSizeMax = 0.6f;
    s.endAlpha = 0;
    s.maxParticles = 160;
    s.rateOverTime = 40;
    s.bursts.clear();
    s.shapeRadius = 9;
    s.gravityModifier = -0.01f;
    s.additive = true;
    s.sprite = ember::GetSprite("star");
    auto* stars = g->AddComponent<ember::ParticleSystem>(s);
    stars->sortingOrder = kOrder;
    g->SetActive(false);
    return stars;
}

}  // namespace

ember::GameObject* Ending(ember::Scene& scene) {
    ember::GameObject* root = scene.CreateObject("Ending");
    auto* e = root->AddComponent<emberstep::Ending>();
    e->Endings = root->AddComponent<ember::Animator>(ember::AnimatorController::Load("ending"));
    e->EndObject = Child(scene, root, "EndObject");

    // The stage clear: a banner over a ring of light.
    ember::SpriteRenderer* burst = Sprite(scene, root, "Burst", "halo", {3, 3}, tone::kSoul, kOrder);
    burst->gameObject()->SetActive(false);
    ember::Localization& loc = ember::Localization::Main();
    ember::WorldText* banner =
        Text(scene, root, "Banner", loc.Get("Stage Clear !"), {0, 2.5f, 0}, 1.5f, kBannerTone);
    banner->bold = true;
    banner->gameObject()->SetActive(false);

    // The game's ending.
    BuildFigure(scene, root, *e);
    e->Didored->gameObject()->SetActive(false);
    ember::SpriteRenderer* aura =
        Sprite(scene, root, "Aura", "glow", {9, 9}, tone::kSoul, kOrder - 1, kFigureAt);
    aura->gameObject()->SetActive(false);
    e->Aura = aura->gameObject();
    // The body's bottom edge, where his feet rest.
    e->figureFeet = hero::kBody.size.y * 0.5f * kFigureScale - hero::kBody.at.y * kFigureScale;
    e->Star = BuildStars(scene, root);
    e->Story = Text(scene, root, "Story", loc.Get(emberstep::Ending::kStoryTerm), {}, kTextSize, kTextTone)
                   ->gameObject();
    e->HardStory =
        Text(scene, root, "HardStory", loc.Get(emberstep::Ending::kHardStoryTerm), {}, kTextSize, kTextTone)
            ->gameObject();
    // Its amount is filled in when it is shown.
    e->Condition = Text(scene, root, "Condition", "", {}, kTextSize, kBannerTone)->gameObject();
    e->Credits = Text(scene, root, "Credits", loc.Get(emberstep::Ending::kCreditsTerm), {}, kTextSize * 0.9f,
                      kTextTone)
                     ->gameObject();
    // Each text dims the whole view behind it: the arena, the figure and the stars
    // would otherwise run through its lines.
    for (ember::GameObject* g : {e->Story, e->HardStory, e->Condition, e->Credits}) {
        Sprite(scene, g, "Veil", "square", kVeilSize, kVeilTone, kOrder + 10);
        g->SetActive(false);
    }

    scene.AddDumper(e, [e](nlohmann::json& out) { e->DumpState(out); });
    return root;
}

}  // namespace emberstep::templates

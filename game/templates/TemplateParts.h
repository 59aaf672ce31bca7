#pragma once
// Shared pieces of the template builders: child sprites, bodies and colliders in
// one call each, the look's fixed colours and sorting layers, and a small builder
// for the animation controllers the templates carry.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Math.h"

namespace ember {
class BoxCollider2D;
class Component;
class CircleCollider2D;
class GameObject;
class Rigidbody2D;
class Scene;
class SpriteRenderer;
enum class RigidbodyType2D;
}  // namespace ember

namespace emberstep::templates::parts {

// Draw order, back to front.
namespace order {
constexpr int kBackdrop = -10;
constexpr int kWheel = -2;
constexpr int kBlock = 0;
constexpr int kProp = 2;
constexpr int kItem = 5;
constexpr int kEnemy = 10;
constexpr int kEnemyFront = 12;
// The pooled bursts sit over enemies and props but under the hero: a burst at his
// feet (his arrival, a break, a pickup) must never hide where he is.
constexpr int kBurst = 14;
constexpr int kHero = 15;
constexpr int kBullet = 20;
constexpr int kBar = 25;
constexpr int kEffect = 30;  // scenes over the play: the defeat, the ending
constexpr int kDeadEnd = 40;
}  // namespace order

// Fixed tones of the parts no theme colour reaches.
namespace tone {
constexpr ember::Color kWhite{1, 1, 1, 1};
constexpr ember::Color kSteel{0.72f, 0.74f, 0.80f, 1};
constexpr ember::Color kDark{0.10f, 0.10f, 0.14f, 1};
constexpr ember::Color kBarBack{0.08f, 0.08f, 0.10f, 0.85f};
constexpr ember::Color kBarFill{1.0f, 0.32f, 0.36f, 1};
constexpr ember::Color kWarning{1.0f, 0.25f, 0.25f, 0.35f};
constexpr ember::Color kLaser{1.0f, 0.45f, 0.40f, 1};
constexpr ember::Color kEmber{1.0f, 0.38f, 0.16f, 1};
constexpr ember::Color kEmberDeep{0.55f, 0.08f, 0.06f, 0.92f};
constexpr ember::Color kSoul{0.75f, 0.95f, 1.0f, 1};
// Spike teeth: a warm warning red that stands out on iron, glass and every backdrop.
constexpr ember::Color kHazard{1.0f, 0.36f, 0.26f, 1};
}  // namespace tone

// A new object; under a parent when given, at a local position.
ember::GameObject* Child(ember::Scene& scene, ember::GameObject* parent, std::string name,
                         ember::Vec3 local = {});
// A child object drawing one atlas sprite at `size` world units (before scale).
ember::SpriteRenderer* Sprite(ember::Scene& scene, ember::GameObject* parent, std::string name,
                              std::string_view sprite, ember::Vec2 size, ember::Color color, int order,
                              ember::Vec3 local = {});
// The sprite on the object itself.
ember::SpriteRenderer* SpriteOn(ember::GameObject* obj, std::string_view sprite, ember::Vec2 size,
                                ember::Color color, int order);
ember::Rigidbody2D* Body(ember::GameObject* obj, ember::RigidbodyType2D type);
ember::BoxCollider2D* BoxShape(ember::GameObject* obj, ember::Vec2 size, bool trigger,
                               ember::Vec2 offset = {});
ember::CircleCollider2D* CircleShape(ember::GameObject* obj, float radius, bool trigger,
                                     ember::Vec2 offset = {});

// Builds an animation controller state by state.
class ControllerMaker {
public:
    explicit ControllerMaker(std::string name);
    ControllerMaker& Bool(std::string name);
    ControllerMaker& Trigger(std::string name);
    // A state; the later calls add to the last state made.
    ControllerMaker& State(std::string name, float length, bool loop = false);
    ControllerMaker& Key(std::string path, ember::TrackProperty property, float time, float a, float b = 0,
                         float c = 0, float d = 0);
    ControllerMaker& Event(float time, std::string method);
    // From a state (or "" for any state) when a trigger fires / a bool is set or cleared.
    ControllerMaker& OnTrigger(std::string_view from, std::string_view to, std::string_view trigger);
    ControllerMaker& OnBool(std::string_view from, std::string_view to, std::string_view param, bool value);
    // When the state has played to its end.
    ControllerMaker& AtEnd(std::string_view from, std::string_view to);
    std::shared_ptr<ember::AnimatorController> Make();

private:
    ember::AnimTrack& TrackOf(const std::string& path, ember::TrackProperty property);
    std::shared_ptr<ember::AnimatorController> c_;
};

// The "Hit" flinch every enemy and the rock share: a quick squash of `part`.
void AddHitState(ControllerMaker& m, const std::string& part, ember::Vec2 rest);

// Lets the camera's verdict on `part` reach `target` on the root.
void JudgedBy(ember::GameObject* part, ember::Component* target);

// Parks a pooled template: inactive, so the pool queues it before its first life.
ember::GameObject* Park(ember::GameObject* root);

// Items live on their own layer, which meets only the hero's body (he takes them)
// and the default layer (the dead end swallows them): a pile of gems must not pair
// every gem with every other gem, shot and block. Returns the layer.
int EnsureItemLayer(ember::Scene& scene);

}  // namespace emberstep::templates::parts

/*
 * Assembles game objects and animator controllers from small parts. The object helpers create an
 * object or add a set-up component to one and return the new part, so the caller can adjust it
 * further. The controller builder is chained: keys and events go to the state added last, and
 * transitions look up names at once, so states and parameters must be added before the transitions
 * that use them. The remaining helpers finish an object: they link its visibility relay, switch it
 * off, or set the collision rules of the item layer, which all items in a scene's physics world
 * share.
 */
#include "game/templates/TemplateParts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/Tags.h"
#include "game/world/VisibilityRelay.h"

namespace emberstep::templates::parts {

// A null parent puts the object at the root of the scene, where the local position is also its
// world position.
ember::GameObject* Child(ember::Scene& scene, ember::GameObject* parent, std::string name,
                         ember::Vec3 local) {
    ember::GameObject* g = scene.CreateObject(std::move(name), parent ? parent->transform() : nullptr);
    g->transform()->SetLocalPosition(local);
    return g;
}

ember::SpriteRenderer* SpriteOn(ember::GameObject* obj, std::string_view sprite, ember::Vec2 size,
                                ember::Color color, int order) {
    auto* r = obj->AddComponent<ember::SpriteRenderer>(ember::GetSprite(sprite));
    r->size = size;
    r->color = color;
    r->sortingOrder = order;
    return r;
}

ember::SpriteRenderer* Sprite(ember::Scene& scene, ember::GameObject* parent, std::string name,
                              std::string_view sprite, ember::Vec2 size, ember::Color color, int order,
                              ember::Vec3 local) {
    return SpriteOn(Child(scene, parent, std::move(name), local), sprite, size, color, order);
}

ember::Rigidbody2D* Body(ember::GameObject* obj, ember::RigidbodyType2D type) {
    return obj->AddComponent<ember::Rigidbody2D>(type);
}

// The offset shifts the shape against the object's origin, which saves an extra child for an
// off-centre hit area.
ember::BoxCollider2D* BoxShape(ember::GameObject* obj, ember::Vec2 size, bool trigger, ember::Vec2 offset) {
    auto* c = obj->AddComponent<ember::BoxCollider2D>(size);
    c->SetTrigger(trigger);
    c->SetOffset(offset);
    return c;
}

ember::CircleCollider2D* CircleShape(ember::GameObject* obj, float radius, bool trigger, ember::Vec2 offset) {
    auto* c = obj->AddComponent<ember::CircleCollider2D>(radius);
    c->SetTrigger(trigger);
    c->SetOffset(offset);
    return c;
}

ControllerMaker::ControllerMaker(std::string name) : c_(std::make_shared<ember::AnimatorController>()) {
    c_->name = std::move(name);
}

ControllerMaker& ControllerMaker::Bool(std::string name) {
    c_->parameters.push_back({std::move(name), ember::AnimParamType::Bool, 0});
    return *this;
}

ControllerMaker& ControllerMaker::Trigger(std::string name) {
    c_->parameters.push_back({std::move(name), ember::AnimParamType::Trigger, 0});
    return *this;
}

ControllerMaker& ControllerMaker::State(std::string name, float length, bool loop) {
    ember::AnimState s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    c_->states.push_back(std::move(s));
    return *this;
}

// Needs at least one state. Keys for the same path and property share a track, so the four calls
// in AddHitState give one track with four keys. The reference holds until another track is added
// to that state.
ember::AnimTrack& ControllerMaker::TrackOf(const std::string& path, ember::TrackProperty property) {
    auto& tracks = c_->states.back().tracks;
    for (auto& t : tracks)
        if (t.path == path && t.property == property) return t;
    tracks.push_back({path, property, {}});
    return tracks.back();
}

// Keys are appended in call order and not sorted, so give the times in ascending order.
ControllerMaker& ControllerMaker::Key(std::string path, ember::TrackProperty property, float time, float a,
                                      float b, float c, float d) {
    ember::AnimKey k;
    k.time = time;
    k.v[0] = a;
    k.v[1] = b;
    k.v[2] = c;
    k.v[3] = d;
    TrackOf(path, property).keys.push_back(k);
    return *this;
}

ControllerMaker& ControllerMaker::Event(float time, std::string method) {
    c_->states.back().events.push_back({time, std::move(method)});
    return *this;
}

// An empty `from` is stored as -1, tying the transition to no particular state. Allowing a
// transition to itself lets a repeated trigger restart a state that is already playing.
ControllerMaker& ControllerMaker::OnTrigger(std::string_view from, std::string_view to,
                                            std::string_view trigger) {
    ember::AnimTransition t;
    t.from = from.empty() ? -1 : c_->FindState(from);
    t.to = c_->FindState(to);
    t.conditions.push_back({c_->FindParameter(trigger), ember::ConditionOp::Trigger, 0});
    t.canTransitionToSelf = true;
    c_->transitions.push_back(t);
    return *this;
}

ControllerMaker& ControllerMaker::OnBool(std::string_view from, std::string_view to, std::string_view param,
                                         bool value) {
    ember::AnimTransition t;
    t.from = c_->FindState(from);
    t.to = c_->FindState(to);
    t.conditions.push_back(
        {c_->FindParameter(param), value ? ember::ConditionOp::If : ember::ConditionOp::IfNot, 0});
    c_->transitions.push_back(t);
    return *this;
}

// Has no condition, just an exit time, so no parameter can hold it back.
ControllerMaker& ControllerMaker::AtEnd(std::string_view from, std::string_view to) {
    ember::AnimTransition t;
    t.from = c_->FindState(from);
    t.to = c_->FindState(to);
    t.hasExitTime = true;
    t.exitTime = 1;
    c_->transitions.push_back(t);
    return *this;
}

// Hands out the builder's own controller, not a copy: later calls on the builder still change it.
std::shared_ptr<ember::AnimatorController> ControllerMaker::Make() {
    return c_;
}

// A squash, a smaller stretch and a return: a rest scale of (2, 1) goes to (2.5, 0.75), then (1.8,
// 1.1), then back. `rest` must be the part's normal scale, or the part jumps at both ends. The
// transitions into and out of the state are left to the caller.
void AddHitState(ControllerMaker& m, const std::string& part, ember::Vec2 rest) {
    using ember::TrackProperty;
    m.State("Hit", 0.24f)
        .Key(part, TrackProperty::Scale, 0, rest.x, rest.y)
        .Key(part, TrackProperty::Scale, 0.06f, rest.x * 1.25f, rest.y * 0.75f)
        .Key(part, TrackProperty::Scale, 0.14f, rest.x * 0.9f, rest.y * 1.1f)
        .Key(part, TrackProperty::Scale, 0.24f, rest.x, rest.y);
}

void JudgedBy(ember::GameObject* part, ember::Component* target) {
    part->AddComponent<VisibilityRelay>()->target = target;
}

// Returns its argument so that a template can end with it. Children go inactive along with the
// root.
ember::GameObject* Park(ember::GameObject* root) {
    root->SetActive(false);
    return root;
}

int EnsureItemLayer(ember::Scene& scene) {
    const int items = ember::Layers::NameToLayer(layer::Item);
    auto* world = scene.GetSystem<ember::PhysicsWorld>();
    // Each pooled item asks again; the matrix is set by the first.
    if (!world || items < 0 || !world->GetLayerCollision(items, items)) return items;
    const int hero = ember::Layers::NameToLayer(layer::Player);
    // Items colliding with items doubles as the mark that this work is still to be done, and the
    // loop clears it when it reaches the item layer itself. Turning that pair off elsewhere
    // beforehand would skip the whole loop. The player and default layers keep whatever setting
    // they had.
    for (int layer = 0; layer < 32; ++layer)
        if (layer != hero && layer != ember::Layers::kDefault) world->SetLayerCollision(items, layer, false);
    return items;
}

}  // namespace emberstep::templates::parts

/*
 * Make builds one object from a ThingDef and hands back pointers to its parts, Steps advances the
 * scene, and the probe's log is then read through Last, Count or Summary. Trigger and collision
 * callbacks both end in Note, so their entries share one format, kind:name. Objects with equal
 * names can't be told apart in the log.
 */
#pragma once
// Small scenes for the physics bridge tests: objects with a collider, an optional
// body and a probe that records every contact call it receives.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace ember::test {

// Records "TriggerEnter:other" style entries; optional reactions run inside the call.
class ContactProbe : public Component {
public:
    std::vector<std::string> events;
    // Only collision calls add to this, so its indices stop matching those of events once a
    // trigger call is logged.
    std::vector<Collision2D> collisions;
    std::function<void(ContactProbe&, Collider2D& other)> onEnter;

    void OnTriggerEnter2D(Collider2D& o) override { Note("TriggerEnter", o, nullptr, true); }
    void OnTriggerStay2D(Collider2D& o) override { Note("TriggerStay", o, nullptr, false); }
    void OnTriggerExit2D(Collider2D& o) override { Note("TriggerExit", o, nullptr, false); }
    void OnCollisionEnter2D(const Collision2D& c) override { Note("CollisionEnter", *c.collider, &c, true); }
    void OnCollisionStay2D(const Collision2D& c) override { Note("CollisionStay", *c.collider, &c, false); }
    void OnCollisionExit2D(const Collision2D& c) override { Note("CollisionExit", *c.collider, &c, false); }

    std::string Last() const { return events.empty() ? std::string() : events.back(); }
    // Count("TriggerStay") counts every Stay, Count("TriggerStay:ball") only ball's.
    int Count(const std::string& kind) const {
        // Without a colon, one is appended before the prefix test, so a kind must match whole:
        // "Trigger" counts nothing even though "TriggerEnter:ball" starts with it.
        bool exact = kind.find(':') != std::string::npos;
        int n = 0;
        for (const auto& e : events)
            if (exact ? e == kind : e.rfind(kind + ":", 0) == 0) ++n;
        return n;
    }
    // Events with consecutive duplicates folded: "TriggerEnter:b TriggerStay:b x3 ..."
    std::string Summary() const {
        std::string out;
        // Only neighbouring repeats fold, so a, b, a stays three entries. j always ends past i,
        // which keeps the loop moving.
        for (size_t i = 0; i < events.size();) {
            size_t j = i;
            while (j < events.size() && events[j] == events[i]) ++j;
            if (!out.empty()) out += ' ';
            out += events[i];
            if (j - i > 1) out += " x" + std::to_string(j - i);
            i = j;
        }
        return out;
    }

private:
    void Note(const char* kind, Collider2D& other, const Collision2D* c, bool enter) {
        events.push_back(std::string(kind) + ":" + other.gameObject()->name());
        if (c) collisions.push_back(*c);
        // Runs after the entry is stored, so a reaction already finds it in Last(). An empty
        // std::function would throw if called, hence the test.
        if (enter && onEnter) onEnter(*this, other);
    }
};

// Borrowed pointers that nothing here deletes; body stays null when the definition has none.
struct Thing {
    GameObject* go = nullptr;
    Collider2D* collider = nullptr;
    Rigidbody2D* body = nullptr;
    ContactProbe* probe = nullptr;
};

struct ThingDef {
    std::string name;
    Vec2 position{};
    Vec2 size{1, 1};  // box size; x is the diameter for circles
    bool circle = false;
    bool trigger = false;
    std::optional<RigidbodyType2D> body = std::nullopt;  // none: a static collider
    float gravityScale = 0;                              // tests opt into gravity
    int layer = 0;
};

inline Thing Make(Scene& s, const ThingDef& d) {
    Thing t;
    t.go = s.CreateObject(d.name);
    t.go->SetLayer(d.layer);
    t.go->transform()->SetPosition(d.position);
    t.probe = t.go->AddComponent<ContactProbe>();
    // The body goes on before the collider, so the collider joins an object that already has it.
    if (d.body) {
        t.body = t.go->AddComponent<Rigidbody2D>(*d.body);
        t.body->SetGravityScale(d.gravityScale);
    }
    // A circle ignores size.y; the default size.x of 1 gives a radius of 0.5.
    if (d.circle)
        t.collider = t.go->AddComponent<CircleCollider2D>(d.size.x * 0.5f);
    else
        t.collider = t.go->AddComponent<BoxCollider2D>(d.size);
    t.collider->SetTrigger(d.trigger);
    return t;
}

inline void Steps(Scene& s, int n) {
    // Each frame lasts 0.02 s, so 50 of them cover one second.
    for (int i = 0; i < n; ++i) s.Frame(0.02f);
}

}  // namespace ember::test

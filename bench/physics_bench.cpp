// The physics bridge against raw Box2D on the same mixed scene: 600 bodies (dynamic
// boxes and circles, kinematic movers, static floor pieces, triggers). Reports the
// time per step of each, their ratio, and heap allocations per steady bridge step;
// also the bridge alone on a crowd of kinematic triggers, which Box2D never pairs.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include "bench/CountingAllocator.h"

using namespace ember;

namespace {

constexpr float kStep = 0.02f;
constexpr int kWarmupSteps = 300;

// The layout both worlds are built from.
struct BodySpec {
    enum Kind { DynamicBox, DynamicCircle, Kinematic, StaticFloor, StaticTrigger, KinematicTrigger } kind;
    float x, y, w, h;
    float vx = 0;
};

std::vector<BodySpec> Layout() {
    std::vector<BodySpec> out;
    // 40 static floor pieces in 4 shelves of 10, with gaps bodies fall through.
    for (int shelf = 0; shelf < 4; ++shelf)
        for (int i = 0; i < 10; ++i)
            out.push_back({BodySpec::StaticFloor, -27.0f + float(i) * 6.0f + float(shelf % 2) * 3.0f,
                           float(shelf) * 8.0f, 4.0f, 0.5f});
    // 30 static trigger zones between the shelves.
    for (int i = 0; i < 30; ++i)
        out.push_back(
            {BodySpec::StaticTrigger, -28.0f + float(i % 10) * 6.0f, 3.0f + float(i / 10) * 8.0f, 2, 2});
    // 40 kinematic movers sweeping sideways, 20 of them triggers.
    for (int i = 0; i < 40; ++i) {
        bool trigger = i % 2 == 0;
        out.push_back({trigger ? BodySpec::KinematicTrigger : BodySpec::Kinematic,
                       -25.0f + float(i % 10) * 5.0f, 1.5f + float(i / 10) * 8.0f, 1.5f, 0.4f,
                       (i % 3 == 0 ? 1.5f : -1.5f)});
    }
    // 490 dynamic boxes and circles dropped in a grid above the shelves.
    for (int i = 0; i < 490; ++i) {
        bool circle = i % 2 == 1;
        out.push_back({circle ? BodySpec::DynamicCircle : BodySpec::DynamicBox, -28.0f + float(i % 35) * 1.6f,
                       34.0f + float(i / 35) * 1.3f, 0.6f, 0.6f});
    }
    // The floor of the arena and its walls keep the bodies in play.
    out.push_back({BodySpec::StaticFloor, 0, -4, 70, 1});
    out.push_back({BodySpec::StaticFloor, -35, 20, 1, 50});
    return out;
}

// --- the bridge ---

class Counter : public Component {
public:
    long triggers = 0, collisions = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++triggers; }
    void OnTriggerStay2D(Collider2D&) override { ++triggers; }
    void OnTriggerExit2D(Collider2D&) override { ++triggers; }
    void OnCollisionEnter2D(const Collision2D& c) override { collisions += c.pointCount; }
    void OnCollisionStay2D(const Collision2D& c) override { collisions += c.pointCount; }
    void OnCollisionExit2D(const Collision2D&) override { ++collisions; }
    bool WantsUpdate() const override { return false; }
};

struct BridgeScene {
    Scene scene;
    PhysicsWorld* world = scene.AddSystem<PhysicsWorld>();
    std::vector<Rigidbody2D*> movers;
    long steps = 0;

    BridgeScene() {
        for (const BodySpec& b : Layout()) {
            GameObject* go = scene.CreateObject("body");
            go->transform()->SetPosition(Vec2{b.x, b.y});
            go->AddComponent<Counter>();
            Rigidbody2D* rb = nullptr;
            if (b.kind == BodySpec::DynamicBox || b.kind == BodySpec::DynamicCircle)
                rb = go->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
            else if (b.kind == BodySpec::Kinematic || b.kind == BodySpec::KinematicTrigger)
                rb = go->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
            Collider2D* c = b.kind == BodySpec::DynamicCircle
                                ? static_cast<Collider2D*>(go->AddComponent<CircleCollider2D>(b.w * 0.5f))
                                : go->AddComponent<BoxCollider2D>(Vec2{b.w, b.h});
            c->SetTrigger(b.kind == BodySpec::StaticTrigger || b.kind == BodySpec::KinematicTrigger);
            if (rb && rb->bodyType() == RigidbodyType2D::Kinematic) {
                rb->SetVelocity({b.vx, 0});
                movers.push_back(rb);
            }
        }
    }
    void Step() {
        // Movers turn round every two seconds.
        if (++steps % 100 == 0)
            for (Rigidbody2D* rb : movers) rb->SetVelocity(rb->velocity() * -1.0f);
        world->FixedStep(scene, kStep);
    }
};

// --- raw Box2D, buffering its contacts as a careful caller would ---

class RawListener : public b2ContactListener {
public:
    std::vector<b2Contact*> begun, ended;
    RawListener() {
        begun.reserve(4096);
        ended.reserve(4096);
    }
    void BeginContact(b2Contact* c) override { begun.push_back(c); }
    void EndContact(b2Contact* c) override { ended.push_back(c); }
};

struct RawScene {
    b2World world{b2Vec2(0, -9.81f)};
    RawListener listener;
    std::vector<b2Body*> movers;
    long steps = 0;
    long touching = 0;

    RawScene() {
        world.SetContactListener(&listener);
        for (const BodySpec& b : Layout()) {
            b2BodyDef def;
            def.position.Set(b.x, b.y);
            bool dynamic = b.kind == BodySpec::DynamicBox || b.kind == BodySpec::DynamicCircle;
            bool kinematic = b.kind == BodySpec::Kinematic || b.kind == BodySpec::KinematicTrigger;
            def.type = dynamic ? b2_dynamicBody : kinematic ? b2_kinematicBody : b2_staticBody;
            def.angularDamping = 0.05f;
            b2Body* body = world.CreateBody(&def);
            b2PolygonShape box;
            b2CircleShape circle;
            b2FixtureDef fd;
            if (b.kind == BodySpec::DynamicCircle) {
                circle.m_radius = b.w * 0.5f;
                fd.shape = &circle;
            } else {
                box.SetAsBox(b.w * 0.5f, b.h * 0.5f);
                fd.shape = &box;
            }
            fd.isSensor = b.kind == BodySpec::StaticTrigger || b.kind == BodySpec::KinematicTrigger;
            fd.density = fd.isSensor ? 0.0f : 1.0f;
            fd.friction = 0.4f;
            body->CreateFixture(&fd);
            if (dynamic) {
                b2MassData md;
                body->GetMassData(&md);
                md.I *= 1.0f / md.mass;
                md.mass = 1;
                body->SetMassData(&md);
            }
            if (kinematic) {
                body->SetLinearVelocity(b2Vec2(b.vx, 0));
                movers.push_back(body);
            }
        }
    }
    void Step() {
        if (++steps % 100 == 0)
            for (b2Body* b : movers) b->SetLinearVelocity(-b->GetLinearVelocity());
        listener.begun.clear();
        listener.ended.clear();
        world.Step(kStep, 8, 3);
        // What a caller must do at least to learn of lasting contacts.
        touching = 0;
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) touching += c->IsTouching();
    }
};

void BM_BridgeStep(benchmark::State& state) {
    BridgeScene s;
    for (int i = 0; i < kWarmupSteps; ++i) s.Step();
    long allocations = 0, steps = 0;
    for (auto _ : state) {
        long before = gAllocations.load(std::memory_order_relaxed);
        s.Step();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++steps;
    }
    state.counters["allocs_per_step"] = double(allocations) / double(steps);
    state.counters["touching_pairs"] = s.world->touchingPairCount();
    state.counters["bodies"] = s.world->bodyCount();
}
BENCHMARK(BM_BridgeStep)->Unit(benchmark::kMicrosecond);

// Pools return and reuse objects all the time: ten bodies per step leave and come
// back at the top of the arena, through SetActive like a pool does.
void BM_BridgeStepWithPoolChurn(benchmark::State& state) {
    BridgeScene s;
    std::vector<GameObject*> pooled;
    for (GameObject* g : s.scene.objects())
        if (auto* rb = g->GetComponent<Rigidbody2D>(); rb && rb->bodyType() == RigidbodyType2D::Dynamic)
            pooled.push_back(g);
    size_t next = 0;
    auto churn = [&] {
        for (int k = 0; k < 10; ++k) {
            GameObject* g = pooled[next];
            next = (next + 1) % pooled.size();
            g->SetActive(false);
            g->transform()->SetPosition(Vec2{-28.0f + float(next % 35) * 1.6f, 40.0f});
            g->SetActive(true);
        }
        s.Step();
    };
    for (int i = 0; i < kWarmupSteps; ++i) churn();
    long allocations = 0, steps = 0;
    for (auto _ : state) {
        long before = gAllocations.load(std::memory_order_relaxed);
        churn();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++steps;
    }
    state.counters["allocs_per_step"] = double(allocations) / double(steps);
}
BENCHMARK(BM_BridgeStepWithPoolChurn)->Unit(benchmark::kMicrosecond);

void BM_RawBox2DStep(benchmark::State& state) {
    RawScene s;
    for (int i = 0; i < kWarmupSteps; ++i) s.Step();
    for (auto _ : state) s.Step();
    state.counters["touching_pairs"] = double(s.touching);
    state.counters["bodies"] = s.world.GetBodyCount();
}
BENCHMARK(BM_RawBox2DStep)->Unit(benchmark::kMicrosecond);

// A small circle query in the busy scene, with and without the transform sync that
// queries do first by default (argument 1: sync on).
void BM_OverlapCircleQuery(benchmark::State& state) {
    BridgeScene s;
    for (int i = 0; i < kWarmupSteps; ++i) s.Step();
    s.world->autoSyncTransforms = state.range(0) != 0;
    std::vector<Collider2D*> found;
    found.reserve(64);
    long hits = 0;
    float x = -20;
    for (auto _ : state) {
        hits += s.world->OverlapCircle({x, 1}, 1.0f, Layers::kEverything, found);
        x = x > 20 ? -20 : x + 0.37f;
    }
    state.counters["hits_per_query"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_OverlapCircleQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A crowded stage's pattern: 900 kinematic shapes on a grid, each overlapping its
// neighbours, half of them triggers; one in five glides back and forth, the rest
// rest (and sleep). Every trigger pair here is found by the bridge, none by Box2D.
void BM_BridgeStepCrowdedKinematic(benchmark::State& state) {
    Scene scene;
    PhysicsWorld* world = scene.AddSystem<PhysicsWorld>();
    std::vector<Rigidbody2D*> movers;
    for (int i = 0; i < 900; ++i) {
        GameObject* go = scene.CreateObject("shape");
        go->transform()->SetPosition(Vec2{float(i % 30) * 1.5f, float(i / 30) * 1.5f});
        go->AddComponent<Counter>();
        auto* rb = go->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
        Collider2D* c = i % 3 == 0 ? static_cast<Collider2D*>(go->AddComponent<CircleCollider2D>(1.0f))
                                   : go->AddComponent<BoxCollider2D>(Vec2{2, 1.2f});
        c->SetTrigger(i % 2 == 0);
        if (i % 5 == 0) {
            rb->SetVelocity({i % 10 == 0 ? 1.0f : -1.0f, 0.5f});
            movers.push_back(rb);
        }
    }
    long steps = 0;
    auto step = [&] {
        if (++steps % 100 == 0)
            for (Rigidbody2D* rb : movers) rb->SetVelocity(rb->velocity() * -1.0f);
        world->FixedStep(scene, kStep);
    };
    for (int i = 0; i < kWarmupSteps; ++i) step();
    long allocations = 0, measured = 0;
    for (auto _ : state) {
        long before = gAllocations.load(std::memory_order_relaxed);
        step();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++measured;
    }
    state.counters["allocs_per_step"] = double(allocations) / double(measured);
    state.counters["touching_pairs"] = world->touchingPairCount();
}
BENCHMARK(BM_BridgeStepCrowdedKinematic)->Unit(benchmark::kMicrosecond);

// Both worlds stepped side by side in one run, so the ratio compares like with like.
void BM_BridgeOverRaw(benchmark::State& state) {
    BridgeScene bridge;
    RawScene raw;
    for (int i = 0; i < kWarmupSteps; ++i) {
        bridge.Step();
        raw.Step();
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration bridgeTime{}, rawTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        bridge.Step();
        auto t1 = Clock::now();
        raw.Step();
        auto t2 = Clock::now();
        bridgeTime += t1 - t0;
        rawTime += t2 - t1;
    }
    double n = double(state.iterations());
    double b = std::chrono::duration<double, std::micro>(bridgeTime).count() / n;
    double r = std::chrono::duration<double, std::micro>(rawTime).count() / n;
    state.counters["bridge_us"] = b;
    state.counters["raw_us"] = r;
    state.counters["ratio"] = r > 0 ? b / r : 0;
}
BENCHMARK(BM_BridgeOverRaw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

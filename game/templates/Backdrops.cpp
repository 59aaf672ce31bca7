#include "game/templates/Backdrops.h"

#include <cstdint>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SoftLayer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/world/BackGround.h"
#include "game/world/FollowingCamera.h"

namespace emberstep {

using ember::Color;
using ember::GameObject;
using ember::Scene;
using ember::Vec3;

namespace {

// Far behind the play plane: a quarter of the camera's motion, and a view of about
// 82 x 46 units, well inside the 220 x 128 units one tile covers.
constexpr float kDepth = 30.0f;
// A nearer layer of a few dark silhouettes at about half the camera's motion, for
// depth between the far tile and the play plane; its view (about 45 x 25 units)
// fits the same periods. Sparse on purpose: each piece is fill a frame must pay.
constexpr float kNearDepth = 12.0f;
constexpr int kNearOrder = 20;  // over every far motif
constexpr float kPeriodX = BackGround::kHorizontalPeriod;
constexpr float kPeriodY = BackGround::kVerticalPeriod;
constexpr int kBackdropOrder = -1000;
// Cells of about four units on the soft far layer: the smallest blob falls off over
// several of them, and each triangle fewer is a setup the rasteriser skips.
constexpr int kSoftCellsX = 28;
constexpr int kSoftCellsY = 16;
// A column spans one vertical period: its two copies (see Put) meet end to end, so
// none of it is drawn twice, with a hair of overlap against a seam.
constexpr float kColumnHeight = kPeriodY + 0.05f;

// Decor placement is fixed art, not gameplay: a small private sequence keeps it
// the same on every run without touching the scene's random sources.
struct Scatter {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
};

struct Motif {
    const char* sprite;
    float x, y;  // inside one 110 x 64 period
    float w, h;
    Color color;
    float rotation = 0;
    int order = 0;
};

void Put(Scene& scene, ember::Transform* parent, const Motif& m) {
    // Every motif stands four times, so moving the tile by one period in x or y
    // shows exactly the same picture.
    for (float dx : {-kPeriodX, 0.0f})
        for (float dy : {-kPeriodY, 0.0f}) {
            GameObject* g = scene.CreateObject(m.sprite, parent);
            g->transform()->SetLocalPosition({m.x + dx, m.y + dy, 0});
            g->transform()->SetLocalRotation(m.rotation);
            auto* r = g->AddComponent<ember::SpriteRenderer>(m.sprite);
            r->size = {m.w, m.h};
            r->color = m.color;
            r->sortingOrder = kBackdropOrder + 1 + m.order;
        }
}

// The base colour under broad soft blobs that repeat with the tile, for depth
// without seams. They cover most of the view many times over, so they are one
// opaque mesh of colours (see ember::SoftLayer) rather than blended sprites.
Color Fill(Scene&, ember::Transform* parent, Color base, Color light) {
    auto* layer = parent->gameObject()->AddComponent<ember::SoftLayer>();
    layer->period = {kPeriodX, kPeriodY};
    layer->cellsX = kSoftCellsX;
    layer->cellsY = kSoftCellsY;
    layer->base = base;
    layer->sortingOrder = kBackdropOrder;
    const ember::Sprite* blob = ember::SpriteAtlas::Default().Get("blob");
    Scatter s{3};
    for (int i = 0; i < 6; ++i) {
        float x = s.Next() * kPeriodX, y = s.Next() * kPeriodY, size = 30 + s.Next() * 30;
        layer->AddStamp(blob, {x, y}, {size, size * 0.7f}, light);
    }
    return base;
}

Color UnderGround(Scene& scene, ember::Transform* tile) {
    const Color base = Fill(scene, tile, Color::FromBytes(24, 15, 26), Color::FromBytes(70, 36, 56, 70));
    Scatter s{7};
    for (int i = 0; i < 14; ++i) {
        float x = s.Next() * kPeriodX, y = s.Next() * kPeriodY, size = 6 + s.Next() * 10;
        Put(scene, tile,
            {"rock_large", x, y, size, size * 0.8f, Color::FromBytes(52, 34, 48, 90), s.Next() * 360, 1});
    }
    for (int i = 0; i < 18; ++i) {
        float x = s.Next() * kPeriodX, y = s.Next() * kPeriodY, size = 0.8f + s.Next() * 1.6f;
        Put(scene, tile,
            {"shard", x, y, size, size * 2, Color::FromBytes(255, 120, 70, 110), s.Next() * 40 - 20, 3});
        Put(scene, tile, {"glow_large", x, y, size * 5, size * 5, Color::FromBytes(255, 110, 60, 60), 0, 2});
    }
    return base;
}

Color Tower(Scene& scene, ember::Transform* tile) {
    const Color base = Fill(scene, tile, Color::FromBytes(22, 25, 44), Color::FromBytes(60, 70, 120, 60));
    // Eleven columns a period, with lit windows between them.
    for (int i = 0; i < 11; ++i) {
        float x = float(i) * 10.0f + 5;
        Put(scene, tile,
            {"white", x, kPeriodY * 0.5f, 2.2f, kColumnHeight, Color::FromBytes(36, 40, 66), 0, 1});
        Put(scene, tile,
            {"white", x + 0.7f, kPeriodY * 0.5f, 0.5f, kColumnHeight, Color::FromBytes(46, 52, 84), 0, 2});
    }
    Scatter s{19};
    for (int i = 0; i < 22; ++i) {
        float x = std::floor(s.Next() * 11) * 10.0f, y = std::floor(s.Next() * 8) * 8.0f + 4;
        Put(scene, tile, {"roundbox", x, y, 2.0f, 3.0f, Color::FromBytes(255, 200, 110, 90), 0, 2});
        // A lamp glow of 7 units, drawn only as far as it shows (see glow_core).
        constexpr float kGlow = 7.0f * ember::kGlowCoreShare;
        Put(scene, tile, {"glow_core", x, y, kGlow, kGlow, Color::FromBytes(255, 180, 90, 45), 0, 1});
    }
    return base;
}

Color Sky(Scene& scene, ember::Transform* tile) {
    const Color base = Fill(scene, tile, Color::FromBytes(30, 44, 104), Color::FromBytes(90, 120, 200, 80));
    Scatter s{31};
    for (int i = 0; i < 40; ++i) {
        float x = s.Next() * kPeriodX, y = s.Next() * kPeriodY, size = 0.4f + s.Next() * 0.8f;
        Put(scene, tile,
            {"star", x, y, size, size, Color(1, 1, 1, 0.5f + s.Next() * 0.4f), s.Next() * 72, 1});
    }
    // A thin bank: each far cloud is blended over a good part of the view, and
    // the nearer clouds (SkyNear) already carry the sense of depth.
    for (int i = 0; i < 7; ++i) {
        float x = s.Next() * kPeriodX, y = s.Next() * kPeriodY, w = 13 + s.Next() * 11;
        Put(scene, tile, {"cloud_large", x, y, w, w * 0.45f, Color(0.85f, 0.9f, 1.0f, 0.28f), 0, 2});
    }
    return base;
}

void UnderGroundNear(Scene& scene, ember::Transform* tile) {
    Scatter s{43};
    for (int i = 0; i < 7; ++i) {
        float x = s.Next() * kPeriodX, y = s.Next() * kPeriodY, size = 6 + s.Next() * 6;
        Put(scene, tile,
            {"rock_large", x, y, size, size * 0.75f, Color::FromBytes(13, 7, 15, 235), s.Next() * 360,
             kNearOrder});
        Put(scene, tile,
            {"shard", x + size * 0.3f, y + size * 0.25f, 0.9f, 1.9f, Color::FromBytes(255, 140, 80, 170),
             s.Next() * 40 - 20, kNearOrder + 2});
        Put(scene, tile,
            {"glow_large", x + size * 0.3f, y + size * 0.25f, 4.5f, 4.5f, Color::FromBytes(255, 120, 60, 55),
             0, kNearOrder + 1});
    }
}

void TowerNear(Scene& scene, ember::Transform* tile) {
    // Four heavy pillars a period, darker than the far ones, each with a lit edge.
    for (int i = 0; i < 4; ++i) {
        float x = float(i) * (kPeriodX / 4) + 9;
        Put(scene, tile,
            {"white", x, kPeriodY * 0.5f, 3.0f, kColumnHeight, Color::FromBytes(14, 16, 30), 0, kNearOrder});
        Put(scene, tile,
            {"white", x + 1.2f, kPeriodY * 0.5f, 0.35f, kColumnHeight, Color::FromBytes(38, 44, 76), 0,
             kNearOrder + 1});
    }
}

void SkyNear(Scene& scene, ember::Transform* tile) {
    // A few brighter, nearer clouds drifting past faster than the far bank.
    Scatter s{57};
    for (int i = 0; i < 4; ++i) {
        float x = s.Next() * kPeriodX, y = s.Next() * kPeriodY, w = 12 + s.Next() * 8;
        Put(scene, tile,
            {"cloud_large", x, y, w, w * 0.45f, Color(0.93f, 0.96f, 1.0f, 0.34f), 0, kNearOrder});
    }
}

// One tile pair at a depth: the vertical tile climbs with the view; the horizontal
// one inside it follows sideways.
ember::Transform* Layer(Scene& scene, GameObject* root, BackGround* bg, float depth) {
    GameObject* vertical = scene.CreateObject("VerticalTile", root->transform());
    vertical->transform()->SetLocalPosition({0, 0, depth});
    GameObject* horizontal = scene.CreateObject("HorizontalTile", vertical->transform());
    bg->VerticalBackGrounds.push_back(vertical);
    bg->HorizontalBackGrounds.push_back(horizontal);
    return horizontal->transform();
}

GameObject* MakeBackdrop(Scene& scene, const char* name, FollowingCamera* rig,
                         Color (*art)(Scene&, ember::Transform*),
                         void (*nearArt)(Scene&, ember::Transform*)) {
    GameObject* root = scene.CreateObject(name);
    auto* bg = root->AddComponent<BackGround>();
    bg->mainCamera = rig;
    ember::Transform* far = Layer(scene, root, bg, kDepth);
    bg->baseColor = art(scene, far);
    bg->farLayer = far->gameObject()->GetComponent<ember::SoftLayer>();
    nearArt(scene, Layer(scene, root, bg, kNearDepth));
    root->SetActive(false);
    return root;
}

GameObject* MakeMotes(Scene& scene, const char* name, ember::Transform* follow, Color a, Color b,
                      const char* sprite, float speed) {
    GameObject* g = scene.CreateObject(name, follow);
    g->transform()->SetLocalPosition({0, -2, 4});
    auto* ps = g->AddComponent<ember::ParticleSystem>();
    ember::ParticleSettings& p = ps->settings;
    p.duration = 5;
    p.looping = true;
    p.playOnAwake = true;
    p.startLifetime = 5;
    p.startLifetimeMax = 8;
    p.startSpeed = speed * 0.4f;
    p.startSpeedMax = speed;
    p.startSize = 0.08f;
    p.startSizeMax = 0.22f;
    p.startColor = {a, b};
    p.endAlpha = 0;
    p.maxParticles = 80;
    p.rateOverTime = 10;
    p.bursts.clear();
    p.shape = ember::EmissionShape::Circle;
    p.shapeRadius = 14;
    p.sprite = ember::SpriteAtlas::Default().Get(sprite);
    p.additive = true;
    ps->sortingOrder = kBackdropOrder + 50;
    g->SetActive(false);
    return g;
}

}  // namespace

Backdrops BuildBackdrops(Scene& scene, FollowingCamera* rig) {
    Backdrops b;
    b.backgrounds[0] = MakeBackdrop(scene, "BackGroundUnderGround", rig, UnderGround, UnderGroundNear);
    b.backgrounds[1] = MakeBackdrop(scene, "BackGroundTower", rig, Tower, TowerNear);
    b.backgrounds[2] = MakeBackdrop(scene, "BackGroundSky", rig, Sky, SkyNear);
    ember::Transform* follow = rig ? rig->transform() : nullptr;
    b.particles[0] = MakeMotes(scene, "BackParticlesDust", follow, Color(1, 0.85f, 0.6f, 0.5f),
                               Color(1, 0.6f, 0.4f, 0.7f), "glow", 0.6f);
    b.particles[1] = MakeMotes(scene, "BackParticlesSparkles", follow, Color(0.7f, 0.85f, 1, 0.6f),
                               Color(1, 1, 1, 0.9f), "sparkle", 0.4f);
    b.particles[2] = MakeMotes(scene, "BackParticlesEmbers", follow, Color(1, 0.5f, 0.2f, 0.6f),
                               Color(1, 0.8f, 0.3f, 0.9f), "glow", 1.2f);
    return b;
}

}  // namespace emberstep

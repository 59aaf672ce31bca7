// The Magician's opening, as the player watches its lines: the hero, the floor he
// stands on with its laser ports, the boss on its tower, the rod's glowing top and
// the star all show whole, and none lies under the key row at the bottom or the
// pause button at the top right.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/bosses2/LateBossFixture.h"

namespace emberstep::testing {
namespace {

bool Overlap(const ember::Rect& a, const ember::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool Inside(const ember::Rect& in, const ember::Rect& out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
}
ember::Rect Clip(const ember::Rect& a, const ember::Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
ember::Rect Union(const ember::Rect& a, const ember::Rect& b) {
    if (a.w <= 0 && a.h <= 0) return b;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}
std::string Describe(const ember::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y - kLateArenaY) + ") " + std::to_string(r.w) +
           " x " + std::to_string(r.h);
}

// The drawn extent of the shown sprites under `root`.
ember::Rect Drawn(const ember::GameObject* root) {
    std::vector<ember::SpriteRenderer*> sprites;
    root->GetComponentsInChildren<ember::SpriteRenderer>(sprites, false);
    ember::Rect all{};
    for (const ember::SpriteRenderer* s : sprites) {
        ember::WorldBounds b;
        if (s->enabled() && s->GetWorldBounds(b)) all = Union(all, b.rect);
    }
    return all;
}

ember::Rect Box(const ember::GameObject* g) {
    const ember::Bounds2D b = g->GetComponent<ember::BoxCollider2D>()->bounds();
    return {b.min().x, b.min().y, b.max().x - b.min().x, b.max().y - b.min().y};
}

struct MagicianOpening : LateBossFixture {
    // A UI rect of the 1920 x 1080 reference, in world units through what the camera sees.
    ember::Rect InWorld(const ember::Rect& seen, const ember::GameObject* ui) {
        const ember::Rect r = ui->GetComponent<ember::RectTransform>()->rect();
        const float sx = seen.w / ember::Canvas::kReferenceWidth,
                    sy = seen.h / ember::Canvas::kReferenceHeight;
        return {seen.x + r.x * sx, seen.y + r.y * sy, r.w * sx, r.h * sy};
    }
    ember::GameObject* Named(const char* name) {
        for (ember::GameObject* g : scene.objects())
            if (!g->destroyed() && g->name() == name) return g;
        return nullptr;
    }
};

TEST_F(MagicianOpening, NothingItShowsLiesUnderTheKeyRowOrThePauseButton) {
    MagicianBoss* boss = StartArena<MagicianBoss>(45);
    ASSERT_NE(boss, nullptr);
    gm->PCHud->SetActive(true);
    ember::GameObject* row = gm->PCHud->transform()->Find("KeysBacking")->gameObject();
    ember::GameObject* pause = Named("PauseButton");
    ASSERT_NE(pause, nullptr);
    Wake();
    // From the boss setting the scene (Ready1, at half a second) to the fight.
    Seconds(0.6f);
    int looks = 0;
    while (boss->phase() == MagicianBoss::Phase::Appearing && Now() < 60) {
        ++looks;
        const ember::Rect seen = View().VisibleRect(0);
        const ember::Rect keys = InWorld(seen, row), corner = InWorld(seen, pause);
        struct Part {
            std::string what;
            ember::Rect at;
            bool whole;  // drawn whole on the screen, not only the part inside it
        };
        std::vector<Part> parts = {
            {"hero", Drawn(hero()), true},
            {"boss", Drawn(boss->gameObject()), true},
            {"rod's top", Drawn(Piece("Rod")->transform()->Find("Top")->gameObject()), true},
            {"floor", Clip(Box(Piece("Floor")), seen), false},
        };
        if (ember::GameObject* star = Piece("Star"); star->activeInHierarchy())
            parts.push_back({"star", Drawn(star->transform()->Find("Star")->gameObject()), true});
        // The laser ports and the portals that show at all show whole.
        std::vector<ember::SpriteRenderer*> sprites;
        arena->GetComponentsInChildren<ember::SpriteRenderer>(sprites, false);
        for (const ember::SpriteRenderer* s : sprites) {
            const std::string& name = s->gameObject()->name();
            ember::WorldBounds b;
            if ((name != "Emitter" && name != "Ring") || !s->GetWorldBounds(b) || !Overlap(b.rect, seen))
                continue;
            parts.push_back({name == "Emitter" ? "laser port" : "portal", b.rect, true});
        }
        for (const Part& p : parts) {
            SCOPED_TRACE(::testing::Message() << p.what << " " << Describe(p.at) << " at " << Now() << " s");
            ASSERT_GT(p.at.w, 0);
            if (p.whole) {
                EXPECT_TRUE(Inside(p.at, seen)) << "half off the screen " << Describe(seen);
            }
            EXPECT_FALSE(Overlap(p.at, keys)) << "under the key row " << Describe(keys);
            EXPECT_FALSE(Overlap(p.at, corner)) << "under the pause button " << Describe(corner);
        }
        if (HasFailure()) return;
        Seconds(0.25f);
    }
    EXPECT_GT(looks, 30);
}

}  // namespace
}  // namespace emberstep::testing

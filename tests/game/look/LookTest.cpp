// What the player sees of the hero's own actions: the swing is drawn wherever the
// sword hits, bursts never cover him, and puffs over the action vanish quickly.
#include <cmath>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/world/Particles.h"
#include "tests/game/player/HeroFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

struct Look : HeroFixture {
    void SetUp() override {
        HeroFixture::SetUp();
        StartRun();
        Float();
        PutHero(0, 10);
    }
    ember::GameObject* Child(const char* name) {
        ember::Transform* t = hero->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }
};

// The hit area reaches behind the hero as well as in front, so the drawn blade must
// pass both straight ahead and straight behind him during one swing.
TEST_F(Look, TheSwingIsDrawnOnEverySideTheSwordHits) {
    ember::GameObject* swing = Child("Swing");
    ember::GameObject* hitbox = Child("SwordHitbox");
    ASSERT_NE(swing, nullptr);
    ASSERT_NE(hitbox, nullptr);
    ember::Transform* tip = swing->transform()->Find("SwingTip");
    ASSERT_NE(tip, nullptr);

    Key("J", true);
    Frame();
    Key("J", false);
    bool ahead = false, behind = false, hitBehind = false;
    for (int i = 0; i < 60; ++i) {
        if (swing->activeInHierarchy() && hitbox->activeInHierarchy()) {
            const ember::Vec3 hero3 = hero->transform()->position();
            const ember::Vec3 hit = hitbox->transform()->position();
            const float front = hit.x < hero3.x ? -1.0f : 1.0f;
            // Does the hit circle reach past the hero's back?
            if ((hero3.x - hit.x) * front + Player::kSwordRadius > 0.5f) hitBehind = true;
            const ember::Vec3 pivot = swing->transform()->position();
            const ember::Vec3 t = tip->position();
            const float angle = std::atan2(t.y - pivot.y, (t.x - pivot.x) * front) * 180.0f / float(M_PI);
            if (std::fabs(angle) < 30) ahead = true;
            if (std::fabs(angle) > 150) behind = true;
        }
        Frame();
    }
    ASSERT_TRUE(hitBehind) << "the case needs a hit area that reaches behind the hero";
    EXPECT_TRUE(ahead) << "the blade never passed in front of him";
    EXPECT_TRUE(behind) << "the blade never passed behind him, where the sword also hits";
}

TEST_F(Look, ABurstAtTheHerosFeetDrawsUnderHim) {
    const ember::Sprite* body = ember::GetSprite("hero_body");
    std::vector<ember::SpriteRenderer*> sprites;
    hero->gameObject()->GetComponentsInChildren(sprites);
    const ember::SpriteRenderer* drawn = nullptr;
    for (ember::SpriteRenderer* s : sprites)
        if (s->sprite == body) drawn = s;
    ASSERT_NE(drawn, nullptr);
    Particles* fx = gm->SpawnEffect(hero->transform()->position());
    ASSERT_NE(fx, nullptr);
    EXPECT_LT(fx->particle->sortingOrder, drawn->sortingOrder);
}

// Floating bursts (a foe's ghost, the hero's arrival) clear off within a third of a
// second; shards that fall and bounce fade over their whole life, whatever the
// effect's last use was. A particle's alpha multiplier runs linearly from 1 at its
// birth to endAlpha at the end of its life and draws clear from zero down.
TEST_F(Look, FloatingPuffsClearOffFastAndShardsFadeOverTheirLife) {
    constexpr float kPuffShowsAtMost = 0.35f;  // seconds
    struct Case {
        const char* what;
        bool collision;
        float gravity;
        bool puff;
    } cases[] = {
        {"a foe's ghost", false, 0, true},
        {"glass shards", true, 1.5f, false},
        {"a box's pieces, falling through", false, 1, false},
        {"the ghost again, after shards", false, 0, true},
    };
    Particles* fx = gm->SpawnEffect({0, 0, 0});
    ASSERT_NE(fx, nullptr);
    for (const Case& c : cases) {
        fx->particle->Clear();  // only this case's particles are measured
        fx->SetParticle(5, 1, gm->White, 6, nullptr, c.collision, c.gravity, false);
        ASSERT_FALSE(fx->particle->particles().empty()) << c.what;
        const float endAlpha = fx->particle->settings.endAlpha;
        float shown = 0, life = 0;  // the longest a particle shows, and lives
        for (const auto& p : fx->particle->particles()) {
            life = std::max(life, p.lifetime);
            shown = std::max(shown, endAlpha < 0 ? p.lifetime / (1 - endAlpha) : p.lifetime);
        }
        if (c.puff)
            EXPECT_LE(shown, kPuffShowsAtMost) << c.what;
        else
            EXPECT_FLOAT_EQ(shown, life) << c.what;
    }
}

}  // namespace

// Drop items: what each kind looks like after SetItem, the floating items'
// appearance, rise and bob, and gems homing in on the hero.
#include <cmath>
#include <ostream>

#include "engine/core/Layers.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/game/world/WorldFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

struct ItemCase {
    const char* name;
    ItemType type;
    bool homing;  // gems fly to the hero; the others float in a bubble
    float scale, rotation, radius;
};

void PrintTo(const ItemCase& c, std::ostream* os) {
    *os << c.name;
}

class ItemSetUp : public WorldFixture, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemSetUp, SetItemGivesEachKindItsLookAndItsNextStep) {
    const ItemCase& c = GetParam();
    DropItems* d = gm->SpawnItem({0, kClear});
    d->SetItem(c.type);
    const ember::Transform* t = d->transform();
    EXPECT_FLOAT_EQ(t->localScale().x, c.scale);
    EXPECT_FLOAT_EQ(t->localScale().y, c.scale);
    EXPECT_FLOAT_EQ(t->rotation(), c.rotation);
    EXPECT_FLOAT_EQ(d->collider->radius(), c.radius);
    EXPECT_FALSE(d->BubbleSprite->enabled());
    if (c.homing) {
        EXPECT_TRUE(d->collider->enabled());
        EXPECT_TRUE(d->IsInvoking("GoToPlayer"));
        EXPECT_EQ(d->itemSprite->sprite, c.type == ItemType::Gem ? d->gemIcon : d->supergemIcon);
        EXPECT_TRUE(Effects().empty());
        return;
    }
    EXPECT_FALSE(d->collider->enabled()) << "nothing to take before it appears";
    EXPECT_EQ(d->itemSprite->sprite, nullptr);
    ASSERT_EQ(Effects().size(), 1u);
    const ember::Sprite* icon = c.type == ItemType::Heart     ? d->healthIcon
                                : c.type == ItemType::Special ? d->specialIcon
                                                              : d->megaGemIcon;
    EXPECT_EQ(Effects()[0]->particle->settings.sprite, icon);
    EXPECT_EQ(Effects()[0]->particle->settings.maxParticles, 7);

    Frames(int(0.5f * 121) + 2);
    EXPECT_TRUE(d->collider->enabled());
    EXPECT_TRUE(d->BubbleSprite->enabled());
    EXPECT_EQ(d->itemSprite->sprite, icon);
    EXPECT_TRUE(d->IsInvoking("Floating"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ItemSetUp,
                         ::testing::Values(ItemCase{"Gem", ItemType::Gem, true, 1, 0, 0.3f},
                                           ItemCase{"SuperGem", ItemType::SuperGem, true, 1.5f, 45, 0.3f},
                                           ItemCase{"Heart", ItemType::Heart, false, 1, 0, 0.65f},
                                           ItemCase{"Special", ItemType::Special, false, 1, 0, 0.65f},
                                           ItemCase{"MegaGem", ItemType::MegaGem, false, 1, 0, 0.65f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldFixture, AFloatingItemRisesTwentyUnitsThenBobs) {
    DropItems* d = gm->SpawnItem({0, kClear});
    d->SetItem(ItemType::Heart);
    Frames(int(0.5f * 121) + 2);
    const float y0 = d->transform()->position().y;
    // Each step is due 0.01 s after the last one ran, so at 121 frames a second it
    // runs every other frame, rising by twice that frame's time: one unit a second.
    Frames(5 * 121);
    EXPECT_NEAR(d->transform()->position().y - y0, 5, 0.2f);
    // It rises while its own clock (the time its steps were given) is under ten
    // seconds: twenty units, however often the steps ran; the bob then sets off
    // upwards at full speed and slows to its crest half a unit higher.
    float top = y0;
    for (int f = 0; f < 20 * 121; ++f) {
        Frames(1);
        top = std::max(top, d->transform()->position().y);
    }
    EXPECT_NEAR(top - y0, 20.5f, 0.05f);
    // Then it bobs: a triangle wave of speed, one unit from crest to trough.
    float lo = top, hi = -1e9f;
    for (int f = 0; f < 9 * 121; ++f) {
        Frames(1);
        lo = std::min(lo, d->transform()->position().y);
        hi = std::max(hi, d->transform()->position().y);
    }
    EXPECT_NEAR(hi - lo, 1, 0.1f);
    EXPECT_LE(hi, top + 0.01f);
}

TEST_F(WorldFixture, InABossArenaItemsBobAtOnce) {
    gm->CurrentGameMode = GameMode::Boss;
    DropItems* d = gm->SpawnItem({0, kClear});
    d->SetItem(ItemType::MegaGem);
    Frames(int(0.5f * 121) + 2);
    const float y0 = d->transform()->position().y;
    Frames(3 * 121);
    EXPECT_LT(std::fabs(d->transform()->position().y - y0), 1.2f);
}

TEST_F(WorldFixture, GemsHomeInOnTheHeroAndBurstWhenThereIsNone) {
    hero()->SetActive(true);
    PinHero();
    PutHero(6, kClear + 4);
    DropItems* gem = gm->SpawnItem({0, kClear});
    gem->SetItem(ItemType::Gem);
    const ember::Vec2 heroAt{6, kClear + 4};
    float start = ember::Vec2::Distance(gem->transform()->position().xy(), heroAt);
    Frames(121);
    float later = ember::Vec2::Distance(gem->transform()->position().xy(), heroAt);
    EXPECT_LT(later, start * 0.25f);
    // It points away from the hero as it comes.
    const ember::Vec3 p = gem->transform()->position();
    if (later > 1e-3f) {
        EXPECT_NEAR(gem->transform()->rotation(),
                    std::atan2(p.y - heroAt.y, p.x - heroAt.x) * ember::kRad2Deg, 1);
    }

    hero()->SetActive(false);
    DropItems* orphan = gm->SpawnItem({0, kClear});
    orphan->SetItem(ItemType::Gem);
    const ember::Vec3 orphanAt = orphan->transform()->position();
    Frames(80);  // past its wait of at most 0.6 s
    EXPECT_FALSE(orphan->gameObject()->activeSelf());
    // Counted by place, not number: the pickup's burst may have ended and been
    // handed out again for this one.
    size_t there = 0;
    for (Particles* e : Effects()) there += e->transform()->position() == orphanAt ? 1 : 0;
    EXPECT_EQ(there, 1u);
}

TEST_F(WorldFixture, TheDeadEndSwallowsItemsWithoutABurst) {
    DropItems* d = gm->SpawnItem({0, 5});
    d->SetItem(ItemType::Heart);
    Frames(int(0.5f * 121) + 2);
    const size_t before = Effects().size();
    const int pool = gm->ItemPool.Count();
    gm->deadEnd->transform()->SetPosition(ember::Vec3{0, 8, 0});
    Step();
    EXPECT_FALSE(d->gameObject()->activeSelf());
    EXPECT_EQ(gm->ItemPool.Count(), pool + 1);
    EXPECT_LE(Effects().size(), before);
}

TEST_F(WorldFixture, ItemsPairOnlyWithTheHeroAndTheDefaultLayer) {
    // A pile of gems must not pair each gem with every other gem, shot and block:
    // items meet the hero's body and the dead end's default layer, nothing else.
    DropItems* item = gm->SpawnItem({0, kClear});
    item->SetItem(ItemType::MegaGem);
    DropItems* neighbour = gm->SpawnItem({0, kClear});
    neighbour->SetItem(ItemType::MegaGem);
    struct Row {
        const char* layer;
        bool touches;
    } rows[] = {{"Player", true}, {"Default", true},      {"Block", false},
                {"Enemy", false}, {"OtherFilter", false}, {"PlayerOnlyFilter", false}};
    std::vector<ember::Collider2D*> probes;
    for (const Row& r : rows) {
        ember::GameObject* g = Probe("Untagged", {0, kClear});
        g->SetLayer(ember::Layers::NameToLayer(r.layer));
        probes.push_back(g->GetComponent<ember::Collider2D>());
    }
    Frames(int(0.5f * 121) + 2);  // the colliders come on when the items appear
    Step();
    ASSERT_TRUE(item->collider->enabled());
    for (size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ(item->collider->IsTouching(*probes[i]), rows[i].touches) << rows[i].layer;
    EXPECT_FALSE(item->collider->IsTouching(*neighbour->collider));
}

}  // namespace

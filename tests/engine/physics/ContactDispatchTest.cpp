/*
 * Builds small scenes, runs a set number of physics steps and compares the Enter, Stay and Exit
 * calls each side received with an exact transcript. Objects come from Make, which hands back a
 * Thing holding the object, its collider, its body if it has one, and a probe that records calls
 * as text. A call's place in the transcript depends on the step that produced it, so the step
 * counts and the order of moves and steps are part of each expectation. Later groups change the
 * scene from inside handlers, tear it down, or build it within a batch.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestScene.h"

using namespace ember;
using namespace ember::test;

namespace {

class Contacts : public ::testing::Test {
protected:
    Scene s;
    PhysicsWorld* world = s.AddSystem<PhysicsWorld>();
};

// The probes log in call order and Summary folds repeats into "xN", so comparing the whole string
// also catches an extra, missing or misplaced call.
TEST_F(Contacts, TriggerEnterStayExitOverSteps) {
    Thing zone = Make(s, {.name = "zone", .size = {2, 2}, .trigger = true});
    Thing ball =
        Make(s, {.name = "ball", .position = {5, 0}, .circle = true, .body = RigidbodyType2D::Dynamic});
    // The ball is 5 units from a zone that reaches only 1 unit from its centre, so these steps
    // must stay silent.
    Steps(s, 2);
    EXPECT_TRUE(zone.probe->events.empty());

    ball.go->transform()->SetPosition(Vec2{0, 0});
    // Four steps inside give one Enter and three Stays: the step that finds the new contact
    // reports Enter in place of Stay.
    Steps(s, 4);
    ball.go->transform()->SetPosition(Vec2{5, 0});
    // The first of these steps reports the Exit; the other two would reveal a repeated Exit or a
    // late Stay.
    Steps(s, 3);

    EXPECT_EQ(zone.probe->Summary(), "TriggerEnter:ball TriggerStay:ball x3 TriggerExit:ball");
    EXPECT_EQ(ball.probe->Summary(), "TriggerEnter:zone TriggerStay:zone x3 TriggerExit:zone");
}

// Takes only the trigger's Enter; counts every call that reaches it.
class EnterOnly : public Component {
public:
    int enters = 0;
    // Stay and Exit are left to the base class on purpose; the test depends on this being the only
    // contact hook overridden.
    void OnTriggerEnter2D(Collider2D&) override { ++enters; }
};

TEST_F(Contacts, EventsReachOnlyTheComponentsThatTakeThem) {
    // Beside the probe, which takes everything, one component takes only Enter and
    // one takes nothing: after their first miss neither is called for the rest.
    Thing zone = Make(s, {.name = "zone", .size = {2, 2}, .trigger = true});
    auto* enterOnly = zone.go->AddComponent<EnterOnly>();
    // A bare Component overrides no hook, so each kind of call sent to it is a miss.
    auto* plain = zone.go->AddComponent<Component>();
    Thing ball = Make(s, {.name = "ball", .circle = true, .body = RigidbodyType2D::Dynamic});
    Steps(s, 4);
    ball.go->transform()->SetPosition(Vec2{5, 0});
    Steps(s, 1);
    // A second entry shows that missing Stay and Exit did not switch off Enter as well: the count
    // must reach 2, not stop at 1.
    ball.go->transform()->SetPosition(Vec2{0, 0});
    Steps(s, 2);

    EXPECT_EQ(zone.probe->Summary(),
              "TriggerEnter:ball TriggerStay:ball x3 TriggerExit:ball TriggerEnter:ball TriggerStay:ball");
    EXPECT_EQ(enterOnly->enters, 2);
    // TakesContact stays true for a hook the component overrides, and turns false once a call has
    // landed in the base version.
    EXPECT_TRUE(enterOnly->TakesContact(Component::kTriggerEnter));
    EXPECT_FALSE(enterOnly->TakesContact(Component::kTriggerStay));
    EXPECT_FALSE(enterOnly->TakesContact(Component::kTriggerExit));
    // No collision took place here, so this hook still has its starting answer. True therefore
    // means "not known to miss", not "overridden".
    EXPECT_TRUE(enterOnly->TakesContact(Component::kCollisionStay));  // never asked
    for (auto hook : {Component::kTriggerEnter, Component::kTriggerStay, Component::kTriggerExit})
        EXPECT_FALSE(plain->TakesContact(hook)) << int(hook);
    // The probe shares the zone with the two components that missed, so the record of misses must
    // be kept per component and not per object.
    EXPECT_TRUE(zone.probe->TakesContact(Component::kTriggerStay));
}

TEST_F(Contacts, CollisionReportsOtherSideNormalAndImpactSpeed) {
    // The centre at -0.5 and height 1 put the floor's top at y = 0. It has no body, which matters
    // for the null check below.
    Thing floor = Make(s, {.name = "floor", .position = {0, -0.5f}, .size = {10, 1}});
    Thing box =
        Make(s, {.name = "box", .position = {0, 0.52f}, .body = RigidbodyType2D::Dynamic, .gravityScale = 1});
    // A known downward speed gives the impact a value that can be checked: floor minus box is 0 -
    // (-3) = 3, and the bound of 2.5 leaves room for solver and gravity effects.
    box.body->SetVelocity({0, -3});
    Steps(s, 10);

    // Fatal on purpose, because the next lines index the first two events.
    ASSERT_GE(box.probe->events.size(), 2u);
    EXPECT_EQ(box.probe->events[0], "CollisionEnter:floor");
    EXPECT_EQ(box.probe->events[1], "CollisionStay:floor");
    // Ten steps of resting contact must not break up into repeated Enters.
    EXPECT_EQ(box.probe->Count("CollisionEnter"), 1);
    EXPECT_EQ(floor.probe->Count("CollisionEnter"), 1);

    const Collision2D& hit = box.probe->collisions[0];
    // The plain names (collider, gameObject, rigidbody) describe the other side, while those
    // starting with "other" describe the receiver itself. It is easy to read them the wrong way
    // round.
    EXPECT_EQ(hit.collider, floor.collider);
    EXPECT_EQ(hit.otherCollider, box.collider);
    EXPECT_EQ(hit.gameObject, floor.go);
    // The floor is a collider without a Rigidbody2D, so handlers must expect null here.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.otherRigidbody, box.body);
    EXPECT_NEAR(hit.normal.x, 0, 1e-4);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4);  // from the floor toward the box
    EXPECT_GT(hit.pointCount, 0);
    // Floor minus box velocity, taken before the impact was resolved.
    EXPECT_GT(hit.relativeVelocity.y, 2.5f);

    // The same impact seen from the other side: the normal and the relative velocity both change
    // sign, so neither may be shared unchanged between the two receivers.
    const Collision2D& seenByFloor = floor.probe->collisions[0];
    EXPECT_EQ(seenByFloor.gameObject, box.go);
    EXPECT_NEAR(seenByFloor.normal.y, -1, 1e-4);
    EXPECT_LT(seenByFloor.relativeVelocity.y, -2.5f);
}

// The collider sits on a child and the body on its parent. Both objects are told of the contact,
// while the opposite side is given the object that owns the collider.
TEST_F(Contacts, CallsReachTheObjectHoldingTheBody) {
    GameObject* hero = s.CreateObject("hero");
    auto* heroProbe = hero->AddComponent<ContactProbe>();
    // Without gravity the hero stays in place, so the overlap depends only on the positions set
    // here.
    hero->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    GameObject* feet = s.CreateObject("feet", hero->transform());
    // Half a unit below the hero, this puts the sensor at the same height as the ground's centre,
    // so they overlap from the first step.
    feet->transform()->SetLocalPosition({0, -0.5f, 0});
    auto* feetProbe = feet->AddComponent<ContactProbe>();
    feet->AddComponent<BoxCollider2D>(Vec2{0.5f, 0.2f})->SetTrigger(true);
    Thing ground = Make(s, {.name = "ground", .position = {0, -0.5f}, .size = {4, 0.2f}});
    Steps(s, 1);

    EXPECT_EQ(feetProbe->Summary(), "TriggerEnter:ground");
    EXPECT_EQ(heroProbe->Summary(), "TriggerEnter:ground");
    // The ground hears "feet", not "hero": the name comes from the collider that touched, even
    // though the body belongs to the parent.
    EXPECT_EQ(ground.probe->Summary(), "TriggerEnter:feet");
}

// Deactivation from inside an Enter handler, in every combination of who reacts and
// whom it deactivates. An event that has started reaches both sides unless the
// receiver itself is gone; each side that had Enter gets exactly one Exit, and no
// Stay follows.
struct DeactivateCase {
    // Streamed into each expectation, so a failure names its case.
    const char* label;
    bool bulletReacts;      // else the target's handler reacts
    bool deactivateBullet;  // else it deactivates the target
    // The full Summary expected from the bullet's probe, and below it the target's, compared word
    // for word.
    const char* bulletSeen;
    const char* targetSeen;
};

// Contacts already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class DeactivateInEnter : public Contacts, public ::testing::WithParamInterface<DeactivateCase> {};

// The handler changes the contact list while that list is being reported. Each case pins what both
// sides still hear afterwards.
TEST_P(DeactivateInEnter, ExitOnceAndNoStay) {
    const DeactivateCase& c = GetParam();
    Thing target = Make(s, {.name = "target", .size = {2, 2}, .trigger = true});
    Thing bullet = Make(
        s, {.name = "bullet", .position = {5, 0}, .size = {0.2f, 0.2f}, .body = RigidbodyType2D::Dynamic});
    // A reference, so the handler goes on the probe of the chosen Thing itself.
    Thing& reacting = c.bulletReacts ? bullet : target;
    GameObject* victim = c.deactivateBullet ? bullet.go : target.go;
    // The pointer is captured by value. It stays valid through the calls that follow because the
    // victim is only deactivated, never destroyed.
    reacting.probe->onEnter = [victim](ContactProbe&, Collider2D&) { victim->SetActive(false); };
    // The collider created first (the target) is told first.
    Steps(s, 1);
    bullet.go->transform()->SetPosition(Vec2{0, 0});
    // Enter and Exit both belong to the first of these steps; the other four are there to expose a
    // stray Stay or a second Exit.
    Steps(s, 5);

    EXPECT_EQ(bullet.probe->Summary(), c.bulletSeen) << c.label;
    EXPECT_EQ(target.probe->Summary(), c.targetSeen) << c.label;
    // Silence alone is not enough: the world must also have dropped the pair from its own list.
    EXPECT_EQ(world->touchingPairCount(), 0);
}

// The target is told first, which is what separates the last two cases. When the bullet's handler
// switches off the target, the target has already had its Enter and is owed an Exit. When the
// target's handler switches off the bullet, the bullet's turn has not come, so it is owed neither,
// yet the target still gets its Exit.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeactivateInEnter,
    ::testing::Values(
        DeactivateCase{"bullet deactivates itself", true, true, "TriggerEnter:target TriggerExit:target",
                       "TriggerEnter:bullet TriggerExit:bullet"},
        DeactivateCase{"target deactivates itself", false, false, "TriggerEnter:target TriggerExit:target",
                       "TriggerEnter:bullet TriggerExit:bullet"},
        DeactivateCase{"bullet deactivates the target after it was told", true, false,
                       "TriggerEnter:target TriggerExit:target", "TriggerEnter:bullet TriggerExit:bullet"},
        DeactivateCase{"target deactivates the bullet before it was told", false, true, "",
                       "TriggerEnter:bullet TriggerExit:bullet"}));

// The solid counterpart of the trigger cases above: the receiver removes itself in its own Enter,
// and the wall must still get a complete hit.
TEST_F(Contacts, BulletDeactivatingItselfOnCollisionEnterStillHitsTheWall) {
    Thing wall = Make(s, {.name = "wall", .position = {2, 0}, .size = {1, 4}});
    Thing bullet = Make(s, {.name = "bullet", .size = {0.2f, 0.2f}, .body = RigidbodyType2D::Dynamic});
    bullet.probe->onEnter = [](ContactProbe& self, Collider2D&) { self.gameObject()->SetActive(false); };
    // The gap from the bullet's edge at 0.1 to the wall's face at 1.5 is 1.4. At 20 units a second
    // and 0.02 seconds a step the bullet covers 0.4 a step, so it arrives during the fourth step
    // and the rest of the ten check for silence.
    bullet.body->SetVelocity({20, 0});
    Steps(s, 10);

    EXPECT_EQ(bullet.probe->Summary(), "CollisionEnter:wall CollisionExit:wall");
    EXPECT_EQ(wall.probe->Summary(), "CollisionEnter:bullet CollisionExit:bullet");
    // The wall's Enter was taken before the bullet's handler removed the contact.
    ASSERT_EQ(wall.probe->collisions.size(), 2u);
    // The contact data has to be copied before any handler runs; read afterwards, the points would
    // already be gone.
    EXPECT_GT(wall.probe->collisions[0].pointCount, 0);
    // The normal points from the other side toward the receiver, here from the bullet on the left
    // to the wall on the right.
    EXPECT_NEAR(wall.probe->collisions[0].normal.x, 1, 1e-4);
    EXPECT_EQ(wall.probe->collisions[1].pointCount, 0);  // Exit: the contact is gone
    // Exit has no points left but still names the other body, so a handler can tell who went away
    // even when that body is inactive.
    EXPECT_EQ(wall.probe->collisions[1].rigidbody, bullet.body);
}

TEST_F(Contacts, DeactivatingOneColliderSkipsItsLaterPairsInTheSameDispatch) {
    // Two zones overlap the player; the first zone's handler deactivates the player.
    // The second pair must not report Enter to a player that is already gone.
    Thing player = Make(
        s, {.name = "player", .position = {9, 0}, .size = {0.5f, 0.5f}, .body = RigidbodyType2D::Dynamic});
    Thing zoneA = Make(s, {.name = "a", .size = {2, 2}, .trigger = true});
    Thing zoneB = Make(s, {.name = "b", .size = {2, 2}, .trigger = true});
    // Captures the player by reference, which holds because the local outlives the last Steps
    // call.
    auto kill = [&](ContactProbe&, Collider2D&) { player.go->SetActive(false); };
    zoneA.probe->onEnter = kill;
    // Both zones get the same handler, so the outcome does not depend on which pair is dispatched
    // first.
    zoneB.probe->onEnter = kill;
    Steps(s, 1);
    player.go->transform()->SetPosition(Vec2{0, 0});
    Steps(s, 3);

    // Summed over the zones because the test does not fix which one wins, only that exactly one
    // does.
    int enters = zoneA.probe->Count("TriggerEnter") + zoneB.probe->Count("TriggerEnter");
    EXPECT_EQ(enters, 1);
    // Compares the two counts instead of fixing a number: whatever Enters the player received must
    // be balanced by Exits.
    EXPECT_EQ(player.probe->Count("TriggerEnter"), player.probe->Count("TriggerExit"));
    EXPECT_EQ(player.probe->Count("TriggerStay"), 0);
    EXPECT_EQ(zoneA.probe->Count("TriggerExit") + zoneB.probe->Count("TriggerExit"), 1);
}

// Between steps there is no dispatch to wait for, so SetEnabled(false) itself has to deliver the
// Exit to both sides before it returns.
TEST_F(Contacts, DisablingAColliderOutsideDispatchSendsExitAtOnce) {
    Thing zone = Make(s, {.name = "zone", .size = {2, 2}, .trigger = true});
    Thing ball = Make(s, {.name = "ball", .circle = true, .body = RigidbodyType2D::Dynamic});
    Steps(s, 2);
    ASSERT_EQ(zone.probe->Summary(), "TriggerEnter:ball TriggerStay:ball");

    ball.collider->SetEnabled(false);
    // Checked with no step in between; a Steps call here would hide an Exit that came late.
    EXPECT_EQ(zone.probe->Last(), "TriggerExit:ball");
    EXPECT_EQ(ball.probe->Last(), "TriggerExit:zone");
    // The next steps must not report the same ending again, nor go on with Stay.
    Steps(s, 2);
    EXPECT_EQ(zone.probe->Count("TriggerExit"), 1);
    EXPECT_EQ(zone.probe->Count("TriggerStay"), 1);

    ball.collider->SetEnabled(true);
    // Entering is not symmetric with leaving: the Enter after enabling needs a step to find the
    // overlap.
    Steps(s, 1);
    EXPECT_EQ(zone.probe->Last(), "TriggerEnter:ball");
}

// Switching off and on between two steps must not be merged into one unbroken contact. A reused
// object is a new visitor, so the zone has to see it leave and arrive.
TEST_F(Contacts, PoolStyleReuseInOneFrameGivesExitThenEnter) {
    Thing zone = Make(s, {.name = "zone", .size = {2, 2}, .trigger = true});
    Thing gem = Make(s, {.name = "gem", .circle = true, .body = RigidbodyType2D::Dynamic});
    Steps(s, 1);
    gem.go->SetActive(false);
    // Moved while inactive and still inside the zone, so the positions before and after both
    // overlap and only the deactivation can account for the Exit.
    gem.go->transform()->SetPosition(Vec2{0.2f, 0});
    gem.go->SetActive(true);
    // The first step gives the second Enter and the second gives the Stay.
    Steps(s, 2);
    EXPECT_EQ(zone.probe->Summary(), "TriggerEnter:gem TriggerExit:gem TriggerEnter:gem TriggerStay:gem");
}

TEST_F(Contacts, DestroyingAnObjectSendsExitToTheOtherSide) {
    Thing zone = Make(s, {.name = "zone", .size = {2, 2}, .trigger = true});
    Thing ball = Make(s, {.name = "ball", .circle = true, .body = RigidbodyType2D::Dynamic});
    Steps(s, 1);
    // Destroy is deferred: the ball still takes part in the next step, which is why one Stay comes
    // before the Exit.
    s.Destroy(ball.go);
    Steps(s, 3);  // freed at the end of the first of these frames
    EXPECT_EQ(zone.probe->Summary(), "TriggerEnter:ball TriggerStay:ball TriggerExit:ball");
    // A pair left behind would keep referring to a freed collider.
    EXPECT_EQ(world->touchingPairCount(), 0);
}

// One Enter handler frees another object whose own pair with the same zone may still be waiting in
// this dispatch.
TEST_F(Contacts, DestroyImmediateInsideAHandlerIsSafe) {
    Thing zone = Make(s, {.name = "zone", .size = {2, 2}, .trigger = true});
    Make(s, {.name = "a", .circle = true, .body = RigidbodyType2D::Dynamic});
    Thing b = Make(s, {.name = "b", .circle = true, .body = RigidbodyType2D::Dynamic});
    // Kept as a bare pointer so the handler can tell b from a by identity.
    GameObject* other = b.go;
    zone.probe->onEnter = [&, other](ContactProbe&, Collider2D& o) {
        // Acts only when the visitor is not b, so b is never freed during its own Enter call.
        if (o.gameObject() != other) s.DestroyImmediate(other);
    };
    Steps(s, 3);
    EXPECT_EQ(zone.probe->Count("TriggerEnter:a"), 1);
    // Zero or one is accepted, since b's Enter may be dispatched before or after a's. If it came
    // first, the next line requires the Exit as well.
    EXPECT_LE(zone.probe->Count("TriggerEnter:b"), 1);
    EXPECT_EQ(zone.probe->Count("TriggerEnter:b"), zone.probe->Count("TriggerExit:b"));
}

TEST_F(Contacts, BodySpawnedInsideAHandlerJoinsTheNextStep) {
    Thing zone = Make(s, {.name = "zone", .size = {4, 4}, .trigger = true});
    Make(s, {.name = "ball", .circle = true, .body = RigidbodyType2D::Dynamic});
    int spawned = 0;
    zone.probe->onEnter = [&](ContactProbe&, Collider2D& o) {
        // Without this check the drop's own Enter would spawn another drop, and so on at each
        // step.
        if (o.gameObject()->name() != "ball") return;
        ++spawned;
        // (1, 1) lies inside the zone, which reaches 2 units each way, so only the timing of its
        // creation can delay the drop's Enter.
        Make(s, {.name = "drop", .position = {1, 1}, .circle = true, .body = RigidbodyType2D::Dynamic});
    };
    Steps(s, 1);
    EXPECT_EQ(spawned, 1);
    // The dispatch under way works on the contacts found by its own step and must not pick up a
    // body added meanwhile.
    EXPECT_EQ(zone.probe->Count("TriggerEnter:drop"), 0);
    Steps(s, 1);
    EXPECT_EQ(zone.probe->Count("TriggerEnter:drop"), 1);
    // Adding a body from the handler must not disturb the pair being reported: the ball carries on
    // with its Stay.
    EXPECT_EQ(zone.probe->Count("TriggerStay:ball"), 1);
}

// Box2D makes no contact unless one body is dynamic. Trigger pairs without a
// dynamic body must still report, except between two static colliders.
struct NonDynamicCase {
    const char* label;
    // Empty means no Rigidbody2D at all, just a static collider; this differs from a body whose
    // type is Static, and both kinds appear in the cases.
    std::optional<RigidbodyType2D> moverBody;
    bool moverTrigger;
    std::optional<RigidbodyType2D> standBody;
    bool standTrigger;
    // Whether trigger calls are expected; when false, the stand must hear nothing for the whole
    // pass.
    bool reports;
};

class NonDynamicTriggers : public Contacts, public ::testing::WithParamInterface<NonDynamicCase> {};

TEST_P(NonDynamicTriggers, MovingIntoAndOutOf) {
    const NonDynamicCase& c = GetParam();
    Thing stand = Make(s, {.name = "stand", .size = {1, 1}, .trigger = c.standTrigger, .body = c.standBody});
    Thing mover = Make(s, {.name = "mover",
                           .position = {-3, 0},
                           .size = {1, 1},
                           .trigger = c.moverTrigger,
                           .body = c.moverBody});
    // Kinematic movers glide by velocity; others are teleported along the same path.
    for (int i = 0; i < 60; ++i) {
        // The body pointer is tested first because a mover without a body has none. A speed of 5
        // over a 0.02 second step is 0.1, the same distance the teleport branch moves, so both
        // kinds travel from -3 to 3 in 60 steps.
        if (mover.body && mover.body->bodyType() == RigidbodyType2D::Kinematic)
            mover.body->SetVelocity({5, 0});
        else
            mover.go->transform()->SetPosition(Vec2{-3 + 0.1f * float(i + 1), 0});
        // One step per move, so the mover is tested at each position and cannot skip over the
        // stand.
        Steps(s, 1);
    }
    // The counts below only make sense for pairs that report, so silent cases end here.
    if (!c.reports) {
        EXPECT_EQ(stand.probe->Summary(), "") << c.label;
        return;
    }
    EXPECT_EQ(stand.probe->Count("TriggerEnter"), 1) << c.label;
    // Two boxes 1 wide overlap while the centres are less than 1 apart, which is about 20 steps of
    // 0.1. The loose bound avoids depending on the exact step at either edge.
    EXPECT_GT(stand.probe->Count("TriggerStay"), 5) << c.label;
    EXPECT_EQ(stand.probe->Count("TriggerExit"), 1) << c.label;
    EXPECT_EQ(mover.probe->Count("TriggerEnter"), 1) << c.label;
    EXPECT_EQ(mover.probe->Count("TriggerExit"), 1) << c.label;
    // Calling front() on an empty list is undefined, so this stops the test first.
    ASSERT_FALSE(stand.probe->events.empty());
    EXPECT_EQ(stand.probe->events.front(), "TriggerEnter:mover");
    EXPECT_EQ(stand.probe->Last(), "TriggerExit:mover");
}

// Reporting needs a trigger on one side and a kinematic body on at least one side. The fifth case
// lacks the body and the sixth lacks the trigger, so those two stay silent.
INSTANTIATE_TEST_SUITE_P(
    Cases, NonDynamicTriggers,
    ::testing::Values(NonDynamicCase{"kinematic trigger into static collider", RigidbodyType2D::Kinematic,
                                     true, std::nullopt, false, true},
                      NonDynamicCase{"kinematic collider into static trigger", RigidbodyType2D::Kinematic,
                                     false, std::nullopt, true, true},
                      NonDynamicCase{"kinematic trigger into kinematic collider", RigidbodyType2D::Kinematic,
                                     true, RigidbodyType2D::Kinematic, false, true},
                      NonDynamicCase{"kinematic trigger into static-typed body", RigidbodyType2D::Kinematic,
                                     true, RigidbodyType2D::Static, false, true},
                      NonDynamicCase{"static trigger moved onto static collider", std::nullopt, true,
                                     std::nullopt, false, false},
                      NonDynamicCase{"kinematic solids make no trigger calls", RigidbodyType2D::Kinematic,
                                     false, std::nullopt, false, false}));

// The body sleeps and the trigger has none, so nothing in the simulation itself is moving.
// Teleporting the trigger has to be enough to get the pair looked at.
TEST_F(Contacts, StaticTriggerMovedOntoASleepingBodyStillEnters) {
    Make(s, {.name = "floor", .position = {0, -0.5f}, .size = {10, 1}});
    Thing hero =
        Make(s, {.name = "hero", .position = {0, 0.5f}, .body = RigidbodyType2D::Dynamic, .gravityScale = 1});
    Thing deadEnd = Make(s, {.name = "deadEnd", .position = {0, -5}, .size = {10, 1}, .trigger = true});
    Steps(s, 100);  // two seconds at rest: Box2D puts the hero to sleep
    // Were the hero still awake, the rest would pass without covering the sleeping case.
    ASSERT_FALSE(hero.body->IsAwake());
    deadEnd.go->transform()->SetPosition(Vec2{0, 0.5f});
    Steps(s, 1);
    // Looks only at the last call, because the hero's log also holds its collision with the floor.
    EXPECT_EQ(hero.probe->Last(), "TriggerEnter:deadEnd");
}

// Two different mechanisms find the pair before and after each switch. They must share one record
// of who is touching, or each switch would show up as an Exit and a new Enter.
TEST_F(Contacts, SwitchingBodyTypeWhileInsideATriggerKeepsTheContact) {
    Thing zone = Make(s, {.name = "zone", .size = {2, 2}, .trigger = true});
    Thing ball = Make(s, {.name = "ball", .circle = true, .body = RigidbodyType2D::Dynamic});
    Steps(s, 2);
    ball.body->SetBodyType(RigidbodyType2D::Kinematic);  // now found by the overlap pass
    Steps(s, 2);
    ball.body->SetBodyType(RigidbodyType2D::Dynamic);  // back to Box2D's contacts
    Steps(s, 2);
    // Six steps in all: one Enter and five Stays, with no gap at either switch.
    EXPECT_EQ(zone.probe->Summary(), "TriggerEnter:ball TriggerStay:ball x5");
}

TEST_F(Contacts, ShrinkingAColliderOutOfATriggerExitsAfterTheNextStep) {
    Thing zone = Make(s, {.name = "zone", .position = {1.5f, 0}, .size = {1, 1}, .trigger = true});
    // The box reaches x = 1.5 and the zone starts at 1, so they overlap by half a unit. At width 1
    // the box ends at 0.5, clear of the zone.
    Thing box = Make(s, {.name = "box", .size = {3, 1}, .body = RigidbodyType2D::Dynamic});
    Steps(s, 2);
    // The cast relies on this Thing having been made without .circle, so that its collider is a
    // box.
    static_cast<BoxCollider2D*>(box.collider)->SetSize({1, 1});
    // Unlike disabling, resizing does not end the contact on the spot.
    EXPECT_EQ(zone.probe->Count("TriggerExit"), 0);  // known only after a step
    Steps(s, 1);
    EXPECT_EQ(zone.probe->Summary(), "TriggerEnter:box TriggerStay:box TriggerExit:box");
}

// IsTouching and IsTouchingLayers answer from recorded contacts, not from a fresh geometry test,
// so moving an object has no effect until a step has run.
TEST_F(Contacts, IsTouchingFollowsTheLastStep) {
    Thing zone = Make(s, {.name = "zone", .size = {2, 2}, .trigger = true});
    Thing ball =
        Make(s, {.name = "ball", .position = {4, 0}, .circle = true, .body = RigidbodyType2D::Dynamic});
    Steps(s, 1);
    EXPECT_FALSE(zone.collider->IsTouching(*ball.collider));
    ball.go->transform()->SetPosition(Vec2{0, 0});
    Steps(s, 1);
    EXPECT_TRUE(zone.collider->IsTouching(*ball.collider));
    EXPECT_TRUE(ball.collider->IsTouching(*zone.collider));
    // Layers are passed as a bit mask, so the layer index has to be shifted; passing kDefault
    // itself would select the wrong bits.
    EXPECT_TRUE(ball.collider->IsTouchingLayers(1u << Layers::kDefault));
    EXPECT_FALSE(ball.collider->IsTouchingLayers(Layers::Mask("OtherFilter")));
    ball.collider->SetEnabled(false);
    // No step is needed here: disabling drops the contact at once, for queries as well as for
    // calls.
    EXPECT_FALSE(zone.collider->IsTouching(*ball.collider));
    EXPECT_FALSE(zone.collider->IsTouchingLayers());
}

}  // namespace

namespace {

// Global because the components that count are themselves freed by Clear; a member could not be
// read afterwards.
int gExitsDuringClear = 0;
struct ExitCounter : Component {
    void OnTriggerExit2D(Collider2D&) override { ++gExitsDuringClear; }
};

// While the whole scene is being freed, an Exit would reach components that are partly torn down
// or name objects already gone, so Clear must stay quiet where a single Destroy does not.
TEST(SceneTeardown, ClearingTheSceneSendsNoExitsToObjectsBeingFreed) {
    Scene s;
    s.AddSystem<PhysicsWorld>();
    Thing zone = Make(s, {.name = "zone", .size = {2, 2}, .trigger = true});
    Thing ball = Make(s, {.name = "ball", .circle = true, .body = RigidbodyType2D::Dynamic});
    zone.go->AddComponent<ExitCounter>();
    ball.go->AddComponent<ExitCounter>();
    Steps(s, 3);
    // Zero Exits would mean nothing unless the pair was really in contact before the clear.
    ASSERT_EQ(zone.probe->Count("TriggerEnter"), 1);
    gExitsDuringClear = 0;
    // From here on zone and ball hold dangling pointers, so the rest of the test makes new
    // objects.
    s.Clear();
    EXPECT_EQ(gExitsDuringClear, 0);
    // The world works again after the clear.
    Thing zone2 = Make(s, {.name = "zone2", .size = {2, 2}, .trigger = true});
    Thing ball2 = Make(s, {.name = "ball2", .circle = true, .body = RigidbodyType2D::Dynamic});
    Steps(s, 3);
    EXPECT_EQ(zone2.probe->Count("TriggerEnter"), 1);
    ball2.go->SetActive(false);
    // Ordinary Exits must be back, which shows that the silence lasted only for the clear.
    EXPECT_EQ(zone2.probe->Count("TriggerExit"), 1);
}

}  // namespace

namespace {

// Inside a batch the creation of bodies is put off until EndBatch, so objects that are switched
// off or destroyed before then cost the world nothing.
TEST(PhysicsBatch, ObjectsSwitchedOffInsideABatchNeverReachTheWorld) {
    Scene s;
    PhysicsWorld* world = s.AddSystem<PhysicsWorld>();
    world->BeginBatch();
    std::vector<Thing> parked;
    for (int i = 0; i < 50; ++i)
        parked.push_back(Make(
            s, {.name = "p" + std::to_string(i), .position = {0, -10000}, .body = RigidbodyType2D::Dynamic}));
    Thing kept = Make(s, {.name = "kept", .size = {2, 2}, .trigger = true});
    Make(s, {.name = "ball", .circle = true, .body = RigidbodyType2D::Dynamic});
    Thing gone = Make(s, {.name = "gone", .body = RigidbodyType2D::Dynamic});
    // Objects have been made with active bodies and colliders, yet none is in the world until the
    // batch ends.
    EXPECT_EQ(world->bodyCount(), 0);
    for (auto& t : parked) t.go->SetActive(false);
    s.DestroyImmediate(gone.go);  // freed while still waiting for the batch
    // Builds only what is still alive and active; the destroyed object must have left the waiting
    // list, or this would touch freed memory.
    world->EndBatch();
    // The parked ones were never built; the kept pair meets as if made outside a batch.
    EXPECT_EQ(world->bodyCount(), 2);
    // Two bodies remain, the kept zone and the ball: a collider without a Rigidbody2D counts as a
    // body of its own.
    Steps(s, 3);
    EXPECT_EQ(kept.probe->Count("TriggerEnter:ball"), 1);
    parked[0].go->SetActive(true);
    // Outside a batch, activation builds the body immediately, with no step needed.
    EXPECT_EQ(world->bodyCount(), 3);
}

}  // namespace

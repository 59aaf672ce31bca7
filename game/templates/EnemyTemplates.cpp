// Templates of the enemies: the three common kinds and the three elites. The
// common kinds are animated by content/anim/spirit.json, spark.json and alien.json.
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/enemies/AlienEnemy.h"
#include "game/enemies/ChaserEnemy.h"
#include "game/enemies/CloudEnemy.h"
#include "game/enemies/SparkEnemy.h"
#include "game/enemies/SpiralEnemy.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/flow/AnimNames.h"
#include "game/flow/Tags.h"
#include "game/templates/TemplateParts.h"
#include "game/templates/Templates.h"

namespace emberstep::templates {

using namespace parts;
using ember::RigidbodyType2D;
using ember::TrackProperty;

namespace {

ember::GameObject* EnemyRoot(ember::Scene& scene, const char* name, const char* tag) {
    ember::GameObject* root = scene.CreateObject(name);
    root->SetTag(tag);
    root->SetLayer(ember::Layers::NameToLayer(layer::Enemy));
    Body(root, RigidbodyType2D::Kinematic);
    return root;
}

// Idle bob, "Hit" flinch and, for the shooters, an "Attack" wind-up whose event
// fires the bullets.
std::shared_ptr<ember::AnimatorController> ShooterController(const char* name, const std::string& part,
                                                             ember::Vec2 rest, const char* attackEvent) {
    ControllerMaker m(name);
    m.Trigger("Attack").Trigger("Hit");
    m.State("Idle", 1.6f, true)
        .Key(part, TrackProperty::Scale, 0, rest.x, rest.y)
        .Key(part, TrackProperty::Scale, 0.8f, rest.x * 1.04f, rest.y * 0.96f)
        .Key(part, TrackProperty::Scale, 1.6f, rest.x, rest.y);
    m.State("Attack", 0.45f)
        .Key(part, TrackProperty::Scale, 0, rest.x, rest.y)
        .Key(part, TrackProperty::Scale, 0.25f, rest.x * 0.8f, rest.y * 0.8f)
        .Key(part, TrackProperty::Scale, 0.3f, rest.x * 1.2f, rest.y * 1.2f)
        .Key(part, TrackProperty::Scale, 0.45f, rest.x, rest.y);
    if (attackEvent) m.Event(0.3f, attackEvent);
    AddHitState(m, part, rest);
    m.OnTrigger("", "Hit", "Hit").OnTrigger("Idle", "Attack", "Attack").OnTrigger("Hit", "Attack", "Attack");
    m.AtEnd("Attack", "Idle").AtEnd("Hit", "Idle");
    return m.Make();
}

// A health bar above an elite: a dark back and a fill that shrinks along x.
ember::Transform* HealthBar(ember::Scene& scene, ember::GameObject* root, float y, float width) {
    ember::GameObject* bar = Child(scene, root, "HealthBar", {0, y, 0});
    SpriteOn(bar, "square", {width + 0.12f, 0.26f}, tone::kBarBack, order::kBar);
    ember::SpriteRenderer* fill =
        Sprite(scene, bar, "Fill", "square", {width, 0.14f}, tone::kBarFill, order::kBar + 1);
    return fill->transform();
}

}  // namespace

ember::GameObject* Spirit(ember::Scene& scene) {
    ember::GameObject* root = EnemyRoot(scene, "Spirit", tag::Enemy);
    auto* spirit = root->AddComponent<SpiritEnemy>();
    CircleShape(root, 0.38f, true);
    ember::GameObject* head = Child(scene, root, "Head");
    ember::SpriteRenderer* body =
        Sprite(scene, head, "Body", "spirit", {0.95f, 0.95f}, tone::kWhite, order::kEnemy);
    spirit->Head = head;
    JudgedBy(body->gameObject(), spirit);
    ember::GameObject* trail = Child(scene, root, "Trail");
    auto* ribbon = trail->AddComponent<ember::TrailRenderer>();
    ribbon->startWidth = 0.5f;
    ribbon->endWidth = 0;
    ribbon->time = 0.35f;
    ribbon->startColor = {1, 1, 1, 0.45f};
    ribbon->endColor = {1, 1, 1, 0};
    ribbon->sortingOrder = order::kEnemy - 1;
    spirit->Trail = trail;
    spirit->Icon = ember::GetSprite("spirit");
    spirit->coloredSprites = {body};
    spirit->animator = root->AddComponent<ember::Animator>(ember::AnimatorController::Load("spirit"));
    return Park(root);
}

ember::GameObject* Spark(ember::Scene& scene) {
    ember::GameObject* root = EnemyRoot(scene, "Spark", tag::Enemy);
    auto* spark = root->AddComponent<SparkEnemy>();
    CircleShape(root, 0.42f, true);
    ember::GameObject* head = Child(scene, root, "Head");
    ember::SpriteRenderer* star =
        Sprite(scene, head, "Body", "spark", {1.1f, 1.1f}, tone::kWhite, order::kEnemy);
    Sprite(scene, head, "Glow", "glow", {1.9f, 1.9f}, {1, 1, 1, 0.35f}, order::kEnemy - 1);
    spark->Head = head;
    JudgedBy(star->gameObject(), spark);
    spark->Icon = ember::GetSprite("bullet");
    spark->coloredSprites = {
        star, head->transform()->Find("Glow")->gameObject()->GetComponent<ember::SpriteRenderer>()};
    spark->animator = root->AddComponent<ember::Animator>(ember::AnimatorController::Load("spark"));
    return Park(root);
}

ember::GameObject* Alien(ember::Scene& scene) {
    ember::GameObject* root = EnemyRoot(scene, "Alien", tag::Enemy);
    // The alien faces the hero by the sign of its x scale, so it is built at scale 2.
    root->transform()->SetLocalScale({AlienEnemy::kFacingScale, AlienEnemy::kFacingScale, 1});
    auto* alien = root->AddComponent<AlienEnemy>();
    CircleShape(root, 0.42f, true);
    ember::SpriteRenderer* body = Sprite(scene, root, "Body", "alien", {1, 1}, tone::kWhite, order::kEnemy);
    JudgedBy(body->gameObject(), alien);
    ember::GameObject* beard = Child(scene, root, "Beard", {0, -0.3f, 0});
    SpriteOn(beard, "triangle", {0.3f, 0.22f}, tone::kDark, order::kEnemy - 1)->flipY = true;
    alien->Beard = beard;
    // The eye cluster turns to the hero and is where the shots leave from.
    ember::GameObject* eyes = Child(scene, root, "Eyes", {0, -0.03f, 0});
    eyes->transform()->SetLocalScale({0.3f, 0.3f, 1});
    alien->Eyes = eyes;
    auto eyeBall = [&](const char* name) {
        ember::GameObject* e = Child(scene, eyes, name);
        SpriteOn(e, "hero_eye", {0.42f, 0.42f}, tone::kWhite, order::kEnemyFront);
        return e;
    };
    alien->UpEyeBall = eyeBall("UpEyeBall");
    alien->DownEyeBall = eyeBall("DownEyeBall");
    alien->LeftEyeBall = eyeBall("LeftEyeBall");
    alien->RightEyeBall = eyeBall("RightEyeBall");
    alien->Icon = ember::GetSprite("bullet");
    alien->coloredSprites = {body};
    alien->animator = root->AddComponent<ember::Animator>(ember::AnimatorController::Load("alien"));
    return Park(root);
}

ember::GameObject* Chaser(ember::Scene& scene) {
    ember::GameObject* root = EnemyRoot(scene, "Chaser", tag::Elite);
    auto* chaser = root->AddComponent<ChaserEnemy>();
    chaser->Collider = CircleShape(root, 0.85f, true);
    ember::GameObject* outer = Child(scene, root, "OuterProtector");
    ember::SpriteRenderer* outerRing = SpriteOn(outer, "ring", {2.7f, 2.7f}, tone::kWhite, order::kEnemy - 2);
    JudgedBy(outer, chaser);
    // Gaps in the guards: small plates on the rings so their turning shows.
    for (int i = 0; i < 3; ++i)
        Sprite(scene, outer, "Plate", "roundbox", {0.34f, 0.34f}, tone::kDark, order::kEnemy - 1,
               ember::Vec3{ember::mathf::Rotate({0, 1.2f}, 120.0f * float(i)), 0});
    ember::GameObject* inner = Child(scene, root, "InnerProtector");
    ember::SpriteRenderer* innerRing = SpriteOn(inner, "ring", {1.9f, 1.9f}, tone::kWhite, order::kEnemy - 1);
    for (int i = 0; i < 2; ++i)
        Sprite(scene, inner, "Plate", "roundbox", {0.26f, 0.26f}, tone::kDark, order::kEnemy,
               ember::Vec3{ember::mathf::Rotate({0, -0.83f}, 180.0f * float(i)), 0});
    ember::GameObject* core = Child(scene, root, "Core");
    // The core's -y axis points at the hero; the art points along +x, so it is turned.
    ember::SpriteRenderer* coreArt =
        Sprite(scene, core, "Art", "chaser", {1.35f, 1.35f}, tone::kWhite, order::kEnemy);
    coreArt->transform()->SetLocalRotation(-90);
    chaser->Core = core;
    // Its post beside and above the hero lies inside the view: at the elites' usual
    // ten and ten it would hang past the top corner, under the hearts, and the player
    // would see only the line of a laser he cannot trace to anything.
    chaser->XLimit = 7;
    chaser->YLimit = 4;
    // It drifts after him rather than keeping pace, so a hero who walks on when the
    // charge starts leaves the slow-turning aim behind; at the elites' usual pace it
    // would carry its aim along with him and only a well-timed jump would help.
    chaser->followSpeedX = 3;
    chaser->followSpeedY = 3;
    chaser->InnerProtector = inner;
    chaser->OuterProtector = outer;

    constexpr float kBeamLength = 40;
    ember::GameObject* warning = Child(scene, core, "LazerWarning", {0, -kBeamLength * 0.5f, 0});
    warning->transform()->SetLocalRotation(90);
    SpriteOn(warning, "beam", {kBeamLength, 0.12f}, tone::kWarning, order::kEnemy - 3);
    warning->SetActive(false);
    chaser->LazerWarning = warning;

    ember::GameObject* lazer = Child(scene, core, "Lazer");
    ember::GameObject* beam = Child(scene, lazer, "Beam", {0, -kBeamLength * 0.5f, 0});
    beam->transform()->SetLocalRotation(90);
    SpriteOn(beam, "beam", {kBeamLength, 0.6f}, tone::kLaser, order::kEnemyFront);
    ember::GameObject* hurt = Child(scene, lazer, "Hurt", {0, -kBeamLength * 0.5f, 0});
    hurt->SetTag(tag::EnemyMelee);
    BoxShape(hurt, {0.55f, kBeamLength}, true);
    // Charge (thin, flickering) -> LazerAttack event -> Fire (wide, hurting) -> Idle.
    auto* laserAnim = lazer->AddComponent<ember::Animator>(ember::AnimatorController::Load("chaser_lazer"));
    // The laser's animation reaches the chaser through its own animator.
    laserAnim->BindFunction(anim::lazer::LazerAttack, [chaser] { chaser->LazerAttack(); });
    lazer->SetActive(false);
    chaser->Lazer = laserAnim;

    chaser->HealthBarTransform = HealthBar(scene, root, 1.75f, 2.0f);
    chaser->Icon = ember::GetSprite("chaser");
    chaser->coloredSprites = {outerRing, innerRing, coreArt};
    static auto controller = ShooterController("Chaser", "Core", {1, 1}, nullptr);
    chaser->animator = root->AddComponent<ember::Animator>(controller);
    return Park(root);
}

ember::GameObject* Spiral(ember::Scene& scene) {
    ember::GameObject* root = EnemyRoot(scene, "Spiral", tag::Elite);
    auto* spiral = root->AddComponent<SpiralEnemy>();
    spiral->Collider = CircleShape(root, 0.8f, true);
    ember::GameObject* body = Child(scene, root, "Body");
    ember::SpriteRenderer* arms = SpriteOn(body, "spiral", {2.0f, 2.0f}, tone::kWhite, order::kEnemy);
    JudgedBy(body, spiral);
    Sprite(scene, body, "Glow", "glow", {3.0f, 3.0f}, {1, 1, 1, 0.3f}, order::kEnemy - 1);
    ember::GameObject* core = Child(scene, root, "Core");
    Sprite(scene, core, "Eye", "hero_eye", {0.45f, 0.45f}, tone::kWhite, order::kEnemyFront, {0, -0.25f, 0});
    spiral->Core = core;
    // Like the chaser's, its post lies inside the view, so its rings come from
    // something the player sees; a little farther off to the side than the chaser's,
    // so a ring has spread to gaps he can slip through by the time it reaches him, but
    // no higher, or its health bar sits among the HUD's corner and reads as part of it.
    spiral->XLimit = 8;
    spiral->YLimit = 4;
    spiral->HealthBarTransform = HealthBar(scene, root, 1.5f, 1.6f);
    spiral->Icon = ember::GetSprite("spiral");
    spiral->attackIcon = ember::GetSprite("bullet");
    spiral->coloredSprites = {
        arms, body->transform()->Find("Glow")->gameObject()->GetComponent<ember::SpriteRenderer>()};
    static auto controller = ShooterController("Spiral", "Body", {1, 1}, nullptr);
    spiral->animator = root->AddComponent<ember::Animator>(controller);
    return Park(root);
}

ember::GameObject* Cloud(ember::Scene& scene) {
    ember::GameObject* root = EnemyRoot(scene, "Cloud", tag::Elite);
    auto* cloud = root->AddComponent<CloudEnemy>();
    cloud->Collider = BoxShape(root, {2.8f, 1.2f}, true);
    ember::GameObject* body = Child(scene, root, "Body");
    ember::SpriteRenderer* puff = SpriteOn(body, "cloud", {3.4f, 1.7f}, tone::kWhite, order::kEnemy);
    JudgedBy(body, cloud);
    ember::GameObject* eye = Child(scene, root, "Eye", {0, 0.05f, 0});
    Sprite(scene, eye, "Ball", "hero_eye", {0.55f, 0.55f}, tone::kWhite, order::kEnemyFront, {0, -0.1f, 0});
    cloud->Eye = eye;
    // The first two make the ordinary pair: born side by side under its belly so they
    // arrive as one threat a single swing can meet, not one a cooldown behind the other.
    const ember::Vec3 points[] = {
        {-0.35f, -0.9f, 0}, {0.35f, -0.9f, 0}, {-2.2f, -0.7f, 0}, {2.2f, -0.7f, 0}, {0, -1.2f, 0}};
    for (const ember::Vec3& p : points)
        cloud->SpawnPoint.push_back(Child(scene, root, "SpawnPoint", p)->transform());
    cloud->HealthBarTransform = HealthBar(scene, root, 1.35f, 2.2f);
    cloud->Icon = ember::GetSprite("cloud");
    cloud->LightIcon = ember::GetSprite("glow");
    cloud->coloredSprites = {puff};
    static std::shared_ptr<ember::AnimatorController> controller = [] {
        ControllerMaker m("Cloud");
        m.Trigger("Attack").Trigger("StrongAttack").Trigger("Hit");
        m.State("Idle", 2.4f, true)
            .Key("Body", TrackProperty::Position, 0, 0, 0)
            .Key("Body", TrackProperty::Position, 1.2f, 0, 0.12f)
            .Key("Body", TrackProperty::Position, 2.4f, 0, 0);
        m.State("Attack", 0.5f)
            .Key("Body", TrackProperty::Scale, 0, 1, 1)
            .Key("Body", TrackProperty::Scale, 0.2f, 1.12f, 0.9f)
            .Key("Body", TrackProperty::Scale, 0.5f, 1, 1);
        m.State("StrongAttack", 0.8f)
            .Key("Body", TrackProperty::Scale, 0, 1, 1)
            .Key("Body", TrackProperty::Scale, 0.25f, 1.3f, 0.8f)
            .Key("Body", TrackProperty::Scale, 0.5f, 0.92f, 1.1f)
            .Key("Body", TrackProperty::Scale, 0.8f, 1, 1);
        AddHitState(m, "Body", {1, 1});
        m.OnTrigger("", "Hit", "Hit")
            .OnTrigger("", "Attack", "Attack")
            .OnTrigger("", "StrongAttack", "StrongAttack");
        m.AtEnd("Attack", "Idle").AtEnd("StrongAttack", "Idle").AtEnd("Hit", "Idle");
        return m.Make();
    }();
    cloud->animator = root->AddComponent<ember::Animator>(controller);
    return Park(root);
}

}  // namespace emberstep::templates

/*
 * Runs a warping boss from its appearance to its fall. SetEnemy locks the player's input and
 * triggers the appearance; the steps bound by name in the constructor then set up the hall, show
 * the lines and end in StartFight. Each ChangePattern call picks one pattern and sets its trigger,
 * and separate named steps carry out the warps, summons, bursts and lasers. AIUpdate gates the
 * turning and the pattern choice, while phase_ decides whether hits count. Disappear cuts to the
 * tower for the collapse, and FinalDisappear returns control and switches the boss off.
 */
#include "game/bosses/MagicianBoss.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/TrailRenderer.h"
#include "engine/services/Localization.h"
#include "game/bosses/BossArena.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/flow/AnimNames.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/player/Player.h"
#include "game/world/Bullet.h"
#include "game/world/MovingBlock.h"
#include "game/world/WorldCalls.h"

namespace emberstep {

namespace {
constexpr ember::Vec3 kAppearView{0, 2.5f, 0};
// The opening's view of the hall (23.6 x 13.3 units), set right of and below its
// centre: the floor row stands clear above the key row at the bottom, the rod's top
// left of the pause button, and the leftmost portal wholly off the screen's edge.
constexpr ember::Vec3 kCentreView{1, -0.8f, -11.5f};
constexpr ember::Vec3 kFightView{0, 2.5f, -15};
constexpr ember::Vec3 kTowerView{0, 0, -10};
constexpr ember::Vec3 kTalkView{0, 5, -15};
constexpr ember::Vec3 kHeroView{0, 5, -15};

// Lets an effect or a shot go ahead when its anchor has been freed: a lost staff, for example,
// makes the boss's own position the source.
ember::Vec3 At(const ember::ObjectHandle& h, ember::Vec3 fallback) {
    const ember::GameObject* g = h.Get();
    return g ? g->transform()->position() : fallback;
}

// Freed blocks and objects without a MovingBlock are passed over. The member pointer lets the
// caller choose the action to run on the rest.
void ForEachBlock(const std::vector<ember::ObjectHandle>& blocks, void (MovingBlock::*op)()) {
    for (const ember::ObjectHandle& h : blocks)
        if (ember::GameObject* g = h.Get())
            if (MovingBlock* m = g->GetComponent<MovingBlock>()) (m->*op)();
}
}  // namespace

// Steps called by name need an entry here. The SetDialogue loop includes its upper bound because
// number 0 is the fight line and the start lines count from 1. Each lambda keeps its own copy of
// n.
MagicianBoss::MagicianBoss() {
    Bind("Watching", &MagicianBoss::Watching);
    Bind("EndInvinciblity", &MagicianBoss::EndInvinciblity);
    Bind("Ready1", &MagicianBoss::Ready1);
    Bind("Ready2", &MagicianBoss::Ready2);
    Bind("Ready3", &MagicianBoss::Ready3);
    // Events carry no argument: SetDialogue's number is part of the event's name.
    for (int n = 0; n <= int(kStartLinesRead); ++n)
        BindFunction("SetDialogue" + std::to_string(n), [this, n] { SetDialogue(n); });
    Bind("StartFight", &MagicianBoss::StartFight);
    Bind("ChangePattern", &MagicianBoss::ChangePattern);
    Bind("WarpRandom", &MagicianBoss::WarpRandom);
    Bind("WarpCenter", &MagicianBoss::WarpCenter);
    Bind("SpawnSpiritAttack", &MagicianBoss::SpawnSpiritAttack);
    Bind("SpawnSparkAttack", &MagicianBoss::SpawnSparkAttack);
    Bind("SpawnAlienAttack", &MagicianBoss::SpawnAlienAttack);
    Bind("BulletAttack1", &MagicianBoss::BulletAttack1);
    Bind("BulletAttack2", &MagicianBoss::BulletAttack2);
    Bind("BulletAttack3", &MagicianBoss::BulletAttack3);
    Bind("LazerAttack1", &MagicianBoss::LazerAttack1);
    Bind("LazerAttack2", &MagicianBoss::LazerAttack2);
    Bind("Explosion", &MagicianBoss::Explosion);
    Bind("BigExplosion1", &MagicianBoss::BigExplosion1);
    Bind("RodBroke", &MagicianBoss::RodBroke);
    Bind("BigExplosion2", &MagicianBoss::BigExplosion2);
    Bind("TowerBroke", &MagicianBoss::TowerBroke);
    Bind("Talk1", &MagicianBoss::Talk1);
    Bind("Talk2", &MagicianBoss::Talk2);
    Bind("Talk3", &MagicianBoss::Talk3);
    Bind("DisableUI", &MagicianBoss::DisableUI);
    Bind("FinalDisappear", &MagicianBoss::FinalDisappear);
}

const char* MagicianBoss::PhaseName(Phase p) {
    switch (p) {
        case Phase::Sleeping:
            return "sleeping";
        case Phase::Appearing:
            return "appearing";
        case Phase::Fighting:
            return "fighting";
        case Phase::Falling:
            return "falling";
        case Phase::Gone:
            return "gone";
    }
    // Only a value outside the enum gets here.
    return "sleeping";
}

const char* MagicianBoss::PatternName(Pattern p) {
    switch (p) {
        case Pattern::None:
            return "none";
        case Pattern::Idle:
            return "idle";
        case Pattern::Warp:
            return "Warp";
        case Pattern::SpawnSpirit:
            return "SpawnSpirit";
        case Pattern::SpawnSpark:
            return "SpawnSpark";
        case Pattern::SpawnAlien:
            return "SpawnAlien";
        case Pattern::BulletAttack:
            return "BulletAttack";
        case Pattern::LazerAttack:
            return "LazerAttack";
    }
    return "none";
}

// Gives null for an index past the end, for a freed portal and for an object without a spawner, so
// callers need just one test.
EnemySpawner* MagicianBoss::Portal(size_t i) const {
    ember::GameObject* g = i < enemySpawns.size() ? enemySpawns[i].Get() : nullptr;
    return g ? g->GetComponent<EnemySpawner>() : nullptr;
}

// With AIUpdate off, ChangePattern returns at once and no pattern starts before StartFight.
void MagicianBoss::OnEnable() {
    GameManager* gm = GameManager::instance;
    SetColor();
    lines = BossLines::Load(kLinePrefix, gm && gm->hardModeSwitched, kStartLinesRead, kEndLinesRead);
    AIUpdate = false;
}

void MagicianBoss::SetEnemy(float level) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    Level = level;
    // Holds Update back from writing AIUpdate to the animator until the first Watching tick clears
    // it.
    Ready = true;
    Health = MaxHealth = kMaxHealth;
    AttackCount = 0;
    // No roll gives -1, so the first warp may go to any point.
    WarpRand = -1;
    phase_ = Phase::Appearing;
    SetColor();
    if (SoulTrail) {
        SoulTrail->startColor = gm->EnemyColor.min;
        SoulTrail->endColor = gm->EnemyColor.max;
    }
    if (coll) coll->SetEnabled(true);
    if (animator) animator->SetTrigger(anim::magician::Appear);
    InvokeRepeating("Watching", 0, kWatchPeriod);
    if (gm->player && gm->player->Wingged) gm->player->EndWingTime();
    arena::AimCamera(gameObject(), kAppearView, false);
    if (gm->bossHud) gm->bossHud->SetActive(true);
    arena::ShowPads(*gm, false);
    // Stays off through the whole appearance; StartFight turns it on again.
    gm->allowInput = false;
    gm->DisableEnabledObjects();
    gm->bossUIUpdate(float(kMaxHealth), float(kMaxHealth));
}

// Clears Ready on every tick, even while the AI is off. The rest only turns the boss; its position
// changes through MoveTo and in Disappear.
void MagicianBoss::Watching() {
    Ready = false;
    if (!AIUpdate || !Player) return;
    ember::Transform* t = transform();
    const float heroX = Player->transform()->position().x;
    const float x = t->position().x;
    ember::Vec3 s = t->localScale();
    // Within the dead zone on either side the old facing is kept, so a hero passing close by does
    // not make the boss flip to and fro.
    if (heroX > x + kTurnDeadZone)
        s.x = -kFacingScale;
    else if (heroX < x - kTurnDeadZone)
        s.x = kFacingScale;
    t->SetLocalScale(s);
}

void MagicianBoss::Update() {
    BaseEnemy::Update();
    if (!Ready && animator) animator->SetBool(anim::magician::AIUpdate, AIUpdate);
}

void MagicianBoss::WarpEffect() {
    world::Effect(transform()->position(), 0, 5, world::Solid(enemyColor.min), 1, WarpIcon, false, 0, true);
}

// A freed point leaves the boss where it is. Only x and y are taken from the point.
void MagicianBoss::MoveTo(const ember::ObjectHandle& point) {
    if (const ember::GameObject* p = point.Get()) transform()->SetPosition(p->transform()->position().xy());
}

// Compares the present positions, so both must already stand in their new places. With the boss at
// x 8 and the hero at 3 he must face 1. The early return matters because the scale is mirrored
// relative to its sign: a second flip would turn him away.
void MagicianBoss::FaceHeroTowardsBoss() {
    GameManager* gm = GameManager::instance;
    emberstep::Player* hero = gm ? gm->player : nullptr;
    if (!hero) return;
    const float dx = transform()->position().x - hero->transform()->position().x;
    const int facing = dx > 0 ? 1 : -1;
    if (hero->Direction == facing) return;
    hero->Direction = facing;
    ember::Vec3 s = hero->transform()->localScale();
    hero->transform()->SetLocalScale({-s.x, s.y, s.z});
}

// Sets the stage for the opening: boss and hero are moved first, then the camera cuts to the hall,
// and the hero is turned last because that depends on both positions.
void MagicianBoss::Ready1() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    MoveTo(MagicianPoint);
    gm->PlayBossBgm();
    for (const ember::ObjectHandle& h : StartDisable)
        if (ember::GameObject* g = h.Get()) g->SetActive(false);
    if (gm->playerObject)
        if (const ember::GameObject* p = DidoredPoint.Get())
            gm->playerObject->transform()->SetPosition(p->transform()->position().xy());
    WarpEffect();
    arena::AimCamera(CenterPoint.Get(), kCentreView, true);
    FaceHeroTowardsBoss();
}

void MagicianBoss::Ready2() {
    if (ember::GameObject* star = Star.Get()) star->SetActive(true);
}

// Both groups get the same start call. They differ later, when StartFight switches off the
// StartFall blocks and leaves the others.
void MagicianBoss::Ready3() {
    ForEachBlock(StartFall, &MovingBlock::StartMove);
    ForEachBlock(StartMove, &MovingBlock::StartMove);
}

// Number 1 shows the first start line, at index 0. Number must not be negative, as the cast would
// turn it into a huge index; the bound names start at 0.
void MagicianBoss::SetDialogue(int Number) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    if (Number == 0)
        ShowBossLine(*gm, ember::Localization::Main().Get(kFightLine));
    else
        arena::ShowLine(*gm, lines.start, size_t(Number - 1));
}

void MagicianBoss::StartFight() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // TakeDamage ignores blows until this is set, although the collider has been on since
    // SetEnemy.
    phase_ = Phase::Fighting;
    AIUpdate = true;
    for (const ember::ObjectHandle& h : StartFall)
        if (ember::GameObject* g = h.Get()) g->SetActive(false);
    arena::AimCamera(gm->playerObject, kFightView, false);
    arena::ShowPads(*gm, true);
    gm->allowInput = true;
}

// The pattern is recorded even when there is no animator to play it.
void MagicianBoss::Trigger(const char* name, Pattern p) {
    lastPattern = p;
    if (animator) animator->SetTrigger(name);
}

// Picks one pattern per call and schedules nothing itself, so the next pick needs another call by
// name.
void MagicianBoss::ChangePattern() {
    if (!AIUpdate) return;
    // The count also grows while the boss is healthy, so the first pick after it drops to kHurtAt
    // can already be the laser. The reset is followed by the increment at the end, so the laser
    // counts as the first of the next round: if kLaserEvery were 5, four other picks would lie
    // between two lasers.
    if (Health <= kHurtAt && AttackCount >= kLaserEvery) {
        AttackCount = 0;
        ++laserAttacks;
        Trigger(anim::magician::LazerAttack, Pattern::LazerAttack);
    } else {
        // Range leaves out its upper end. Above kHurtAt, a is 0 to 5: two values in six idle and
        // the other four give a warp or a summon. From kHurtAt down, a is 2 to 7: it never idles,
        // and bullets take two values in six.
        const int a = Health > kHurtAt ? random().gameplay.Range(0, 6) : random().gameplay.Range(2, 8);
        switch (a) {
            case 2:
                Trigger(anim::magician::Warp, Pattern::Warp);
                break;
            case 3:
                Trigger(anim::magician::SpawnSpirit, Pattern::SpawnSpirit);
                break;
            case 4:
                Trigger(anim::magician::SpawnSpark, Pattern::SpawnSpark);
                break;
            case 5:
                Trigger(anim::magician::SpawnAlien, Pattern::SpawnAlien);
                break;
            case 6:
            case 7:
                ++bulletAttacks;
                Trigger(anim::magician::BulletAttack, Pattern::BulletAttack);
                break;
            default:
                lastPattern = Pattern::Idle;
                break;
        }
    }
    ++AttackCount;
}

void MagicianBoss::WarpRandom() {
    // The arena has at least two points (checked when the stage list loads).
    const int n = int(WarpPoint.size());
    // With a single point the loop below could never find a different one and would hang.
    if (n < int(kMinWarpPoints)) return;
    int i = WarpRand;
    while (i == WarpRand) i = random().gameplay.Range(0, n);
    // Called before and after the move, as WarpEffect draws at the boss's present position: first
    // where it leaves, then where it arrives.
    WarpEffect();
    MoveTo(WarpPoint[size_t(i)]);
    WarpRand = i;
    WarpEffect();
}

// WarpRand is left alone, so the next random warp still avoids the last random point.
void MagicianBoss::WarpCenter() {
    WarpEffect();
    MoveTo(CenterPoint);
    WarpEffect();
}

void MagicianBoss::SpawnSpiritAttack() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    if (SpiritEnemy* s = gm->SpawnSpirit(At(Staff, transform()->position()).xy())) s->SetEnemy(kSpiritLevel);
}

// Opens the given number of different portals. With four portals and picks 2 and 0, the third roll
// repeats until it gives 1 or 3. The check compares two earlier picks, which is enough for the
// three that SpawnSparkAttack asks for; a larger number would need a wider check.
void MagicianBoss::Summon(EnemyType kind, int portals) {
    const int n = int(enemySpawns.size());
    if (n < int(kMinPortals)) return;
    Rand[0] = Rand[1] = -1;
    for (int i = 0; i < portals; ++i) {
        // Starting from Rand[0] makes the loop condition true at first, so at least one roll is
        // made. In the first round both entries are -1 and any roll is accepted.
        int pick = Rand[0];
        while (pick == Rand[0] || pick == Rand[1]) pick = random().gameplay.Range(0, n);
        // A portal that is gone still uses up its pick, so fewer enemies may come than asked for.
        if (EnemySpawner* p = Portal(size_t(pick))) p->SetSpawn(kind);
        Rand[size_t(i)] = pick;
    }
}

void MagicianBoss::SpawnSparkAttack() {
    Summon(EnemyType::Spark, 3);
}

void MagicianBoss::SpawnAlienAttack() {
    Summon(EnemyType::Alien, 2);
}

// Fires a ring of bullets from the staff, or from the boss if the staff is gone. The random first
// angle moves the gaps from one burst to the next. With first at 100, five bullets 72 degrees
// apart get 100, 172, 244, 316 and 388, the last being the same direction as 28.
void MagicianBoss::Burst(int count, float step, float volume) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    ember::GameObject* staff = Staff.Get();
    const ember::Vec2 from = At(Staff, transform()->position()).xy();
    const int first = random().gameplay.Range(0, 360);
    for (int i = 0; i < count; ++i)
        if (Bullet* b = gm->SpawnBullet(from))
            b->SetFire(kBurstSize, kBurstSpeed, kBurstTime, false, staff ? staff : gameObject(),
                       float(first) + step * float(i), BulletIcon);
    gm->PlayEnemyAttackSound(volume);
}

// In these three bursts count times step is 360, which spaces the ring evenly. Change one and the
// other must follow, or the ring gets a gap or an overlap.
void MagicianBoss::BulletAttack1() {
    Burst(5, 72, 1);
}
void MagicianBoss::BulletAttack2() {
    Burst(6, 60, 1.5f);
}
void MagicianBoss::BulletAttack3() {
    Burst(10, 36, 2);
}

// Each laser is set off through its own animator. Sound, vibration and shake come once for the
// group, however many lasers it holds.
void MagicianBoss::FireLasers(const std::vector<ember::ObjectHandle>& group) {
    for (const ember::ObjectHandle& h : group)
        if (ember::GameObject* g = h.Get())
            if (ember::Animator* a = g->GetComponent<ember::Animator>()) a->SetTrigger(anim::magician::Fire);
    if (GameManager* gm = GameManager::instance) {
        gm->PlayBossAttack3Sound(0.5f);
        gm->Vibrate(2, 0.5f);
    }
    arena::Shake(0.75f, 2.5f);
}

void MagicianBoss::LazerAttack1() {
    FireLasers(Lazers1);
}
void MagicianBoss::LazerAttack2() {
    FireLasers(Lazers2);
}

void MagicianBoss::EndInvinciblity() {
    isInvincible = false;
    if (animator) animator->SetBool(anim::magician::isInvincible, false);
}

// The phase test makes blows during the appearance and the fall count for nothing. Only a blow
// that Wound reports as true starts the time without damage.
void MagicianBoss::TakeDamage(int Damage) {
    if (isInvincible || phase_ != Phase::Fighting) return;
    if (!arena::Wound(*this, MaxHealth, Damage)) return;
    isInvincible = true;
    if (animator) animator->SetBool(anim::magician::isInvincible, true);
    Invoke("EndInvinciblity", kInvincibleTime);
}

bool MagicianBoss::OnHit(const Hit& hit) {
    return arena::TakeBlow(*this, hit);
}

// Unlike the dead end, other contacts need the boss's own collider to be on and to overlap. While
// it is off, a contact must have come from another part of the body.
void MagicianBoss::OnTriggerEnter2D(ember::Collider2D& other) {
    if (coll && !other.gameObject()->CompareTag(tag::DeadEnd) &&
        (!coll->enabled() || !coll->bounds().Intersects(other.bounds())))
        return;
    HitByContact(other);
}

void MagicianBoss::Disappear() {
    // Both phases are tested so that a second defeat cannot restart the fall or bring the boss
    // back from Gone.
    if (phase_ == Phase::Falling || phase_ == Phase::Gone) return;
    GameManager* gm = GameManager::instance;
    phase_ = Phase::Falling;
    AIUpdate = false;
    // A call still pending would clear isInvincible in the middle of the fall. Watching goes on
    // ticking but returns early now that AIUpdate is off.
    CancelInvoke("EndInvinciblity");
    if (!gm) return;
    gm->DisableEnabledObjects();
    isInvincible = true;
    if (coll) coll->SetEnabled(false);
    gm->StopAllBgm();
    // Cut to the tower at once: from the far side of the hall an eased pan would
    // arrive after the rod has already broken.
    arena::AimCamera(Tower.Get(), kTowerView, true);
    if (animator) animator->SetTrigger(anim::magician::Down);
    // The boss may have been beaten at any warp point, so it is brought back to its opening place
    // for the fall.
    if (const ember::GameObject* p = MagicianPoint.Get()) {
        const ember::Vec3 at = p->transform()->position();
        transform()->SetPosition(ember::Vec3{at.x, at.y, 0});
    }
    if (gm->playerObject)
        gm->playerObject->transform()->SetPosition(ember::Vec3{gm->respawnPoint.x, gm->respawnPoint.y, 0});
    // Comes after both moves, since it works from the positions.
    FaceHeroTowardsBoss();
    if (gm->player) {
        gm->player->flyingGauage = 0;
        // Otherwise the hero would carry his old speed into the new place while the player has no
        // input to stop him.
        if (ember::Rigidbody2D* rb = gm->playerObject->GetComponent<ember::Rigidbody2D>())
            rb->SetVelocity({0, 0});
    }
    gm->allowPause = false;
    arena::ShowPads(*gm, false);
    arena::ShowLine(*gm, lines.end, 0);
    // Remains off until FinalDisappear, as do the pads.
    gm->allowInput = false;
}

// One small blast at a random place around the tower, up to 2.5 units off on each axis: a tower at
// x 10 gives 7.5 to 12.5. Taking 5 from z brings it in front of the tower, on the camera's side.
void MagicianBoss::Explosion() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    const ember::Vec3 t = At(Tower, transform()->position());
    const float dx = random().gameplay.Range(-2.5f, 2.5f);
    const float dy = random().gameplay.Range(-2.5f, 2.5f);
    world::Effect({t.x + dx, t.y + dy, t.z - 5}, 20, 20, gm->Black, 25, WarpIcon, false, 5, false);
    gm->PlayExplosionSound(0.75f);
    gm->Vibrate(2.5f, 1);
    arena::Shake(1, 1);
}

void MagicianBoss::BigExplosion(ember::Vec3 at, float volume) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    world::Effect(at, 75, 20, gm->Black, 50, WarpIcon, false, 0, false);
    gm->PlayExplosionSound(volume);
    gm->PlayBreakSound(volume);
    gm->Vibrate(3.5f, 1.5f);
    arena::Shake(1, 2.5f);
}

// Takes x from the tower and y from the rod, so the blast sits on the tower's axis at the rod's
// height. If the rod is gone, the tower's own y is used; if the tower is gone too, the boss's.
void MagicianBoss::BigExplosion1() {
    const ember::Vec3 t = At(Tower, transform()->position());
    BigExplosion({t.x, At(Rod, t).y, 0}, 1);
}

void MagicianBoss::RodBroke() {
    if (ember::GameObject* r = Rod.Get()) r->SetActive(false);
}

void MagicianBoss::BigExplosion2() {
    const ember::Vec3 t = At(Tower, transform()->position());
    BigExplosion({t.x, t.y, 0}, 1.5f);
}

void MagicianBoss::TowerBroke() {
    if (ember::GameObject* t = Tower.Get()) t->SetActive(false);
}

void MagicianBoss::Talk1() {
    if (GameManager* gm = GameManager::instance) arena::ShowLine(*gm, lines.end, 1);
}

// Leaves the tower for the hall's centre with an eased pan, where Disappear had used a cut.
void MagicianBoss::Talk2() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    arena::AimCamera(CenterPoint.Get(), kTalkView, false);
    arena::ShowLine(*gm, lines.end, 2);
}

void MagicianBoss::Talk3() {
    if (GameManager* gm = GameManager::instance) arena::ShowLine(*gm, lines.end, 3);
}

void MagicianBoss::DisableUI() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    ShowBossLine(*gm, "");
    if (gm->bossHud) gm->bossHud->SetActive(false);
}

// Gives back the camera, pads and input that Disappear took. Gone is set so that a late call to
// Disappear returns at once.
void MagicianBoss::FinalDisappear() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    phase_ = Phase::Gone;
    arena::AimCamera(gm->playerObject, kHeroView, false);
    arena::ShowPads(*gm, true);
    gm->allowInput = true;
    if (gm->bossHud) gm->bossHud->SetActive(false);
    if (gm->clearSoul) gm->clearSoul->SetActive(true);
    // Comes last because it switches off the object this component belongs to.
    gameObject()->SetActive(false);
}

}  // namespace emberstep

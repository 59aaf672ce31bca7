#include "tests/game/climb/ClimbBot.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/EventSystem.h"
#include "game/enemies/BaseEnemy.h"
#include "game/enemies/ChaserEnemy.h"
#include "game/enemies/EliteEnemy.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/player/Player.h"
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Bullet.h"
#include "game/world/DropItems.h"
#include "game/world/Gear.h"
#include "game/world/Rock.h"
#include "game/world/Spike.h"

namespace climb {

using emberstep::GameManager;
using emberstep_app::Application;
using emberstep_app::ScenarioCommand;

namespace {

// Presses closer than this are merged by the input layer's held masks (a touch
// that ends is still read for one frame), so the bot never presses faster.
constexpr int kMinJumpGap = 4;
constexpr float kPi = 3.14159265f;

float Sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

}  // namespace

const char* ControlsName(Controls c) {
    switch (c) {
        case Controls::Keys:
            return "keys";
        case Controls::Pad:
            return "pad";
        case Controls::Touch:
            return "touch";
    }
    return "?";
}

bool ControlsFromName(const std::string& name, Controls& out) {
    for (Controls c : {Controls::Keys, Controls::Pad, Controls::Touch})
        if (name == ControlsName(c)) {
            out = c;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- decisions
//
// The bot plans one jump (or two) at a time. From where the hero stands, or from
// where he is in the air, it tries every timing of the jumps he has left; for each,
// the height of every physics step follows from his body (gravity, drag, impulse),
// and a sweep over a row of cells, each one step of walking wide, finds every x he
// can be at in every step without his body touching a solid piece. A cell that
// first touches a piece from above while falling is a landing; the best landing
// over all timings wins, and walking the cells back from it gives the path.

namespace {

constexpr int kCells = 256;  // the row of places the hero can be at, centred on him
using Row = std::bitset<kCells>;
constexpr int kMaxSteps = 260;        // physics steps looked ahead (five seconds)
constexpr float kSideMargin = 0.05f;  // kept beside his body when he passes a piece
constexpr float kMinGain = 0.4f;      // a landing this much higher is a row climbed
constexpr float kRowGain = 3.5f;      // height worth its full value in one landing
constexpr float kSecondJumpCost = 0.7f;
constexpr float kHeartReach = 7.0f;   // a heart item this near is worth a detour while he is hurt
constexpr float kExposedCost = 1.0f;  // a climb that meets a burn in the air with no jump left
// The hero's own cooldown between swings, and a frame more: a press exactly on it is refused.
constexpr double kSwordSpare = 1.0 / 121;
constexpr float kDodgeReach = 1.4f;  // a slow enemy this close, with the sword not ready, is walked away from
constexpr float kSlideReach = 1.6f;  // how far a slope carries him down and aside
constexpr double kStuckTime = 6.0;   // seconds without a new best height
constexpr float kCrateStill = 0.5f;  // a crate slower than this is taken to stay where it is
constexpr float kEnemyRoom = 0.7f;   // half the square kept clear around an enemy
constexpr float kEnemyStays = 0.6f;  // seconds it is taken to stay there
// Enemy shots near him, followed along their line in slices of time.
constexpr float kShotWatch = 8.0f;
constexpr float kShotMaxSpeed = 30.0f;
constexpr int kShotSlices = 6;
constexpr float kShotSlice = 0.1f;
constexpr float kShotRoom = 0.35f;  // a little over the swing's cooldown
// The chaser's laser, as its template and animation make it: charge, then burn.
constexpr float kLaserCharge = 0.7f;
constexpr float kLaserBurn = 0.3f;
constexpr double kLaserPeriod = 3.0;   // from one charge to the next
constexpr double kLaserForesee = 1.5;  // how long before a charge his plans weigh its burn
// Half the beam's width, half his body, and room beyond: its line lags and swings.
constexpr float kLaserReach = 0.28f + 0.4f + 0.2f;
// The beam's hurting box is 0.55 wide; his heart box is 0.5 by 0.62, a little below his centre.
constexpr float kBeamHalf = 0.275f;
constexpr ember::Vec2 kHeartHalf{0.25f, 0.31f};
constexpr float kHeartDrop = 0.05f;
// Room kept beyond touching: the beam's hurt box and his heart meet a physics step
// before the positions the bot reads.
constexpr float kDodgeSpare = 0.3f;
constexpr float kDodgeLook = 0.75f;  // seconds before the burn he weighs a dodge
// A dodge through something else that hurts (raised teeth, a shot, the dead end)
// costs this much room: a heart lost either way.
constexpr float kDodgeHurtCost = 1.0f;
constexpr float kHopRoom = 1.0f;  // room beside his head that a blind hop needs
constexpr float kHopRise = 0.9f;
constexpr double kHopTime = 0.6;  // how long he holds its direction
// The space the raised teeth hurt in, above their block's centre: up to 0.6 over its
// top face, and his foot sensor reaches a little below his feet.
constexpr ember::Vec2 kTeethHalf{0.45f, 0.39f};
constexpr float kTeethRise = 0.87f;
// The dead end, followed in slices of time: it touches him when it comes this far
// below his centre; his plans keep some room over that.
constexpr int kDeadEndSlices = 8;
constexpr float kDeadEndSlice = 0.5f;
constexpr float kDeadEndReach = 0.12f;
constexpr float kDeadEndSpare = 0.3f;
constexpr float kDeadEndWide = 60.0f;
constexpr float kSwingSlice = 0.01f;  // time slices of a swing's reckoning
constexpr float kSwingSpare = 0.1f;   // a threat must come this far inside the hit area
// Enemies faster than the sword's slow ones (homing spirits) are met with the sword,
// not walked round or away from: they would catch him anyway.
const float kFastEnemy = Blade().slow;

// Corners of a solid, turned about its centre.
void Corners(const Solid& s, ember::Vec2 out[4]) {
    const float c = std::cos(s.angle), n = std::sin(s.angle);
    const float hx[4] = {-s.half.x, s.half.x, s.half.x, -s.half.x};
    const float hy[4] = {-s.half.y, -s.half.y, s.half.y, s.half.y};
    for (int i = 0; i < 4; ++i)
        out[i] = {s.centre.x + hx[i] * c - hy[i] * n, s.centre.y + hx[i] * n + hy[i] * c};
}

// The horizontal extent of a solid between the heights ya and yb; false when it
// has nothing there.
bool Slice(const Solid& s, float ya, float yb, float& lo, float& hi) {
    if (s.bounds.y1 <= ya || s.bounds.y0 >= yb) return false;
    if (s.level) {
        lo = s.bounds.x0;
        hi = s.bounds.x1;
        return true;
    }
    ember::Vec2 v[4];
    Corners(s, v);
    lo = 1e9f;
    hi = -1e9f;
    for (int i = 0; i < 4; ++i) {
        const ember::Vec2 a = v[i], b = v[(i + 1) % 4];
        if (a.y >= ya && a.y <= yb) {
            lo = std::min(lo, a.x);
            hi = std::max(hi, a.x);
        }
        for (float y : {ya, yb}) {
            if ((a.y - y) * (b.y - y) < 0) {
                const float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
    }
    return lo <= hi;
}

struct Sweep {
    float x0 = 0;  // centre of cell kCells / 2
    float cell = 0.15f;
    float Centre(int i) const { return x0 + float(i - kCells / 2) * cell; }
    int Index(float x) const { return int(std::lround((x - x0) / cell)) + kCells / 2; }
};

// Cells where the hero's body, feet at `feet`, would overlap a solid.
Row Blocked(const std::vector<Solid>& solids, const Sweep& w, float feet, float t) {
    Row r;
    const float ya = feet + 0.02f, yb = feet + Climber::kHeight - 0.02f;
    for (const Solid& s : solids) {
        if (t < s.from || t > s.until) continue;
        float lo, hi;
        if (!Slice(s, ya, yb, lo, hi)) continue;
        const float reach = Climber::kHalfWidth + kSideMargin;
        int i0 = int(std::ceil((lo - reach - w.x0) / w.cell)) + kCells / 2;
        int i1 = int(std::floor((hi + reach - w.x0) / w.cell)) + kCells / 2;
        i0 = std::max(i0, 0);
        i1 = std::min(i1, kCells - 1);
        for (int i = i0; i <= i1; ++i) r.set(size_t(i));
    }
    return r;
}

// What the hero lands on at x while falling onto height about `feet`: the level top
// he stands on (true), or a leaning face (false, `top` the touch's height).
bool Footing(const std::vector<Solid>& solids, float x, float feet, float above, float t, float& top,
             bool& slope, bool& hurt) {
    top = -1e9f;
    slope = false;
    hurt = false;
    bool found = false;
    const float hw = Climber::kHalfWidth;
    for (const Solid& s : solids) {
        if (t < s.from || t > s.until) continue;
        float lo, hi;
        if (!Slice(s, feet - 0.02f, above + Climber::kHeight, lo, hi)) continue;
        if (hi < x - hw - kSideMargin || lo > x + hw + kSideMargin) continue;
        if (s.kind == Solid::Kind::Hazard) {
            hurt = true;
            continue;
        }
        if (!Slice(s, feet - 0.02f, above + 0.02f, lo, hi)) continue;
        if (hi < x - hw - kSideMargin || lo > x + hw + kSideMargin) continue;
        if (s.level) {
            if (s.bounds.y1 > top) top = s.bounds.y1;
            found = true;
        } else {
            found = true;
            slope = true;
            top = std::max(top, std::min(above, s.bounds.y1));
        }
    }
    if (!found) return false;
    // Standing needs his centre over a level top at that height; teeth there hurt.
    // Blocks side by side make one floor.
    bool left = false, right = false;
    for (const Solid& s : solids) {
        if (!s.level || s.kind == Solid::Kind::Hazard || std::fabs(s.bounds.y1 - top) > 0.03f) continue;
        if (x - 0.05f >= s.bounds.x0 - 0.001f && x - 0.05f <= s.bounds.x1 + 0.001f) left = true;
        if (x + 0.05f >= s.bounds.x0 - 0.001f && x + 0.05f <= s.bounds.x1 + 0.001f) right = true;
        if (s.spiked && std::fabs(x - s.centre.x) < 0.4f + hw) hurt = true;
    }
    const bool stands = left && right;
    if (!stands) slope = true;
    return true;
}

bool Clear(const std::vector<Solid>& solids, float x, float y0, float y1, float t) {
    for (const Solid& s : solids) {
        if (t < s.from || t > s.until) continue;
        float lo, hi;
        if (Slice(s, y0, y1, lo, hi) && hi > x - Climber::kHalfWidth && lo < x + Climber::kHalfWidth)
            return false;
    }
    return true;
}

// Cells a laser burns at time t with his feet at `feet`. The chaser's place then
// follows from its catching up with him: in height along the path the jumps fix
// (`chaserY`, kept step by step by the caller), in x as though he had gone to the
// cell at once.
Row Burnt(const std::vector<Laser>& lasers, const std::vector<float>& chaserY, const Sweep& w, float feet,
          float t, float walk) {
    Row r;
    for (size_t k = 0; k < lasers.size(); ++k) {
        const Laser& l = lasers[k];
        if (t < l.from || t > l.until) continue;
        const float decay = std::exp(-l.followX * t);
        const float heroY = feet + 0.45f;
        const float cy = chaserY[k];
        const ember::Vec2 d = ember::mathf::Rotate({0, -1}, l.aim);
        for (int i = 0; i < kCells; ++i) {
            const float x = w.Centre(i);
            // As though he went there at an even pace: the chaser trails that pace.
            const float pace = t > 0 ? std::clamp((x - w.x0) / t, -walk, walk) : 0.0f;
            const float cx = x + l.side * l.limitX - pace / l.followX * (1.0f - decay) +
                             (l.chaser.x - w.x0 - l.side * l.limitX) * decay;
            const float qx = x - cx, qy = heroY - cy;
            if (qx * d.x + qy * d.y > 0 && std::fabs(qx * d.y - qy * d.x) < kLaserReach) r.set(size_t(i));
        }
    }
    return r;
}

// Raised teeth below or beside a slope he would touch at (x, top).
bool NearHazard(const std::vector<Solid>& solids, float x, float top, float t) {
    for (const Solid& s : solids)
        if (s.kind == Solid::Kind::Hazard && t >= s.from && t <= s.until && s.until > 1e8f &&
            std::fabs(s.centre.x - x) < kSlideReach && s.centre.y < top + 0.5f &&
            s.centre.y > top - kSlideReach)
            return true;
    return false;
}

// Room between a beam from `core` along `aim` and the hero's heart; negative inside.
float BeamRoom(ember::Vec2 core, float aim, ember::Vec2 hero) {
    const ember::Vec2 d = ember::mathf::Rotate({0, -1}, aim);
    const ember::Vec2 q{hero.x - core.x, hero.y - kHeartDrop - core.y};
    if (q.x * d.x + q.y * d.y < 0) return 1e3f;  // behind the chaser
    const float across = std::fabs(q.x * d.y - q.y * d.x);
    const float extent = kHeartHalf.x * std::fabs(d.y) + kHeartHalf.y * std::fabs(d.x);
    return across - kBeamHalf - extent;
}

// Whether his body, centre at p, overlaps a piece that holds him up or stops him.
bool BodyHits(const std::vector<Solid>& solids, ember::Vec2 p) {
    const float feet = p.y - Climber::kFeet;
    for (const Solid& s : solids) {
        if (s.kind == Solid::Kind::Hazard) continue;
        float lo, hi;
        if (Slice(s, feet + 0.02f, feet + Climber::kHeight - 0.02f, lo, hi) &&
            hi > p.x - Climber::kHalfWidth && lo < p.x + Climber::kHalfWidth)
            return true;
    }
    return false;
}

// Whether his body, centre at p, overlaps something that hurts at time t.
bool HazardHits(const std::vector<Solid>& solids, ember::Vec2 p, float t) {
    const float feet = p.y - Climber::kFeet;
    for (const Solid& s : solids) {
        if (s.kind != Solid::Kind::Hazard || t < s.from || t > s.until) continue;
        float lo, hi;
        if (Slice(s, feet + 0.02f, feet + Climber::kHeight - 0.02f, lo, hi) &&
            hi > p.x - Climber::kHalfWidth && lo < p.x + Climber::kHalfWidth)
            return true;
    }
    return false;
}

// Whether a climb whose jumps are pressed at steps a and b (-1: never), with `jumps`
// left at its start, is still in the air at step `landing` with no jump left when
// one of `lasers` begins to burn.
bool Exposed(const std::vector<Laser>& lasers, int a, int b, int jumps, int landing, float step) {
    for (const Laser& l : lasers) {
        const int burn = int(std::floor(l.from / step));
        if (burn < 0 || burn >= landing) continue;
        const int spent = (a >= 0 && a <= burn) + (b >= 0 && b <= burn);
        if (jumps - spent <= 0) return true;
    }
    return false;
}

}  // namespace

Dodge BestDodge(const Laser& l, const Body& body, const std::vector<Solid>& solids, ember::Vec2 pos,
                ember::Vec2 vel, bool grounded, int jumps, const std::vector<float>& keepX,
                const std::vector<float>& keepFeet, float& keptMargin) {
    const float h = body.step;
    const int steps = int(std::ceil(l.until / h)) + 1;
    // The chaser hangs beside and above him, catching up; its aim turns after him.
    auto room = [&](auto&& heroAt) {
        ember::Vec2 c = l.chaser;
        float aim = l.aim;
        float least = 1e9f;
        for (int s = 1; s <= steps; ++s) {
            const ember::Vec2 p = heroAt(s);
            const float b = std::atan2(c.y - p.y, c.x - p.x) * ember::kRad2Deg;
            aim += ember::mathf::DeltaAngle(aim, b - 90) * std::min(h * l.watch, 1.0f);
            const float tx = c.x < p.x ? p.x - l.limitX : p.x + l.limitX;
            c.x += (tx - c.x) * std::min(h * l.followX, 1.0f);
            c.y += (p.y + l.limitY - c.y) * std::min(h * l.followY, 1.0f);
            const float t = float(s) * h;
            if (t >= l.from && t <= l.until) least = std::min(least, BeamRoom(c, aim, p));
        }
        return least;
    };
    keptMargin = -1e9f;
    if (!keepX.empty())
        keptMargin = room([&](int s) {
            const size_t i = std::min(size_t(s), keepX.size() - 1);
            return ember::Vec2{keepX[i], keepFeet[i] + Climber::kFeet};
        });
    Dodge best;
    float bestSpent = 0;
    // Jump timings: none, one, or (with both left) the second soon after the first,
    // which keeps him rising faster than the chaser climbs after him.
    std::vector<std::pair<float, float>> jumpTimes{{-1.0f, -1.0f}};
    if (jumps > 0)
        for (float t : {0.0f, l.from - 0.35f, l.from - 0.2f, l.from - 0.1f}) {
            if (t < 0) continue;
            jumpTimes.push_back({t, -1.0f});
            if (jumps > 1)
                for (float gap : {0.15f, 0.3f}) jumpTimes.push_back({t, t + gap});
        }
    for (int m : {0, -1, 1})
        for (const auto& [jt, jt2] : jumpTimes) {
            // His own motion: a held walk, a jump when due, gravity and drag; pieces
            // stop his walk and hold him up. Raised teeth, shots and the dead end do
            // not, but a path through them costs a heart too.
            std::vector<ember::Vec2> path{pos};
            ember::Vec2 p = pos;
            float vy = grounded ? 0.0f : vel.y;
            bool onGround = grounded;
            bool hurt = false;
            for (int s = 1; s <= steps; ++s) {
                const float t = float(s - 1) * h;
                if ((jt >= 0 && t >= jt && t < jt + h) || (jt2 >= 0 && t >= jt2 && t < jt2 + h)) {
                    vy = body.impulse;
                    onGround = false;
                }
                const ember::Vec2 side{p.x + float(m) * body.walk * h, p.y};
                if (!BodyHits(solids, side)) p.x = side.x;
                if (!onGround) {
                    vy -= body.gravity * h;
                    vy *= 1.0f / (1.0f + h * body.drag);
                    const ember::Vec2 up{p.x, p.y + vy * h};
                    if (BodyHits(solids, up)) {
                        if (vy < 0) onGround = true;
                        vy = 0;
                    } else {
                        p.y = up.y;
                    }
                } else if (!BodyHits(solids, {p.x, p.y - 0.1f})) {
                    onGround = false;  // walked off his floor
                }
                hurt = hurt || HazardHits(solids, p, t + h);
                path.push_back(p);
            }
            Dodge d{m, jt, room([&](int s) { return path[size_t(s)]; }), hurt};
            const float spent = jt2 >= 0 ? 0.03f : 0.0f;
            // The least movement that leaves room enough: a walk without a jump first.
            auto score = [&](const Dodge& c) {
                return std::min(c.margin, kDodgeSpare + 0.5f) - (c.jumpAt >= 0 ? 0.05f : 0.0f) -
                       (c.move != 0 ? 0.02f : 0.0f) - (c.hurt ? kDodgeHurtCost : 0.0f);
            };
            if (best.margin <= -1e8f || score(d) - spent > score(best) - bestSpent) {
                best = d;
                bestSpent = spent;
            }
        }
    return best;
}

float TimeToHeart(const Threat& th, ember::Vec2 pos, ember::Vec2 vel, float horizon) {
    for (float t = 0; t <= horizon + 1e-4f; t += kSwingSlice) {
        const ember::Vec2 q = th.pos + th.vel * t - (pos + vel * t);
        if (std::fabs(q.x) < kHeartHalf.x + th.radius &&
            std::fabs(q.y + kHeartDrop) < kHeartHalf.y + th.radius)
            return t;
    }
    return -1;
}

int SwingSide(const std::vector<Threat>& threats, const Blade& blade, ember::Vec2 pos, ember::Vec2 vel,
              int facing) {
    // Whether the hit area, on this side, meets the threat while it is on: their
    // paths against each other in slices of that time.
    auto meets = [&](const Threat& th, float side) {
        for (float t = blade.delay; t <= blade.delay + blade.active + 1e-4f; t += kSwingSlice) {
            const ember::Vec2 q = th.pos + th.vel * t - (pos + vel * t);
            const float r = blade.reach + th.radius - kSwingSpare;
            const float dx = q.x - blade.ahead * side, dy = q.y - blade.up;
            if (dx * dx + dy * dy < r * r) return true;
        }
        return false;
    };
    // A threat due at his heart. One that touches him already has hit him (or sits
    // on him harmlessly while he blinks): a swing spent on it is lost for the next.
    bool due[2] = {false, false};  // facing, turned round
    bool slow[2] = {false, false};
    bool fastSoon = false;
    for (const Threat& th : threats) {
        const bool isSlow = th.vel.x * th.vel.x + th.vel.y * th.vel.y < blade.slow * blade.slow;
        const float at = TimeToHeart(th, pos, vel, blade.keep);
        if (!isSlow && at > blade.late) fastSoon = true;
        const bool urgent = at > 0 && at <= blade.late;
        for (int k = 0; k < 2; ++k) {
            const float side = float(k == 0 ? facing : -facing);
            if (!urgent && !isSlow) continue;
            if (!meets(th, side)) continue;
            (urgent ? due : slow)[k] = true;
        }
    }
    if (due[0] || due[1]) return due[0] ? facing : -facing;
    if (fastSoon) return 0;
    return slow[0] ? facing : (slow[1] ? -facing : 0);
}

int StepAway(const std::vector<Threat>& threats, ember::Vec2 pos, ember::Vec2 vel, float within, float fast) {
    const Threat* first = nullptr;
    float soonest = 1e9f;
    for (const Threat& th : threats) {
        if (th.vel.x * th.vel.x + th.vel.y * th.vel.y < fast * fast) continue;
        const float at = TimeToHeart(th, pos, vel, within);
        if (at > 0 && at < soonest) {
            soonest = at;
            first = &th;
        }
    }
    if (!first) return 0;
    return first->pos.x < pos.x ? 1 : -1;
}

bool Climber::Search(const std::vector<Solid>& allSolids, const std::vector<Laser>& lasers, const Body& body,
                     float x, float feet, float vy, bool grounded, int jumps, bool goalShown,
                     ember::Vec2 goal, float minGain, const std::vector<ember::Vec2>& avoid, Plan& out) {
    out = {};
    // In the air he may be pressed against a slope or a wall he is sliding along:
    // what his body already touches does not stop the search before it starts.
    std::vector<Solid> kept;
    if (!grounded) {
        for (const Solid& s : allSolids) {
            float lo, hi;
            const bool touching =
                s.kind != Solid::Kind::Hazard && Slice(s, feet - 0.05f, feet + kHeight + 0.05f, lo, hi) &&
                hi > x - kHalfWidth - kSideMargin - 0.05f && lo < x + kHalfWidth + kSideMargin + 0.05f;
            if (!touching) kept.push_back(s);
        }
    }
    const std::vector<Solid>& solids = grounded ? allSolids : kept;
    Sweep w;
    w.x0 = x;
    w.cell = body.walk * body.step;
    const int home = kCells / 2;

    // Where he can start from: the floor he stands on, as far as he can walk on it.
    Row start;
    start.set(size_t(home));
    if (grounded) {
        const Row here = Blocked(solids, w, feet, 0);
        for (int dir : {-1, 1}) {
            for (int i = home + dir; i > 0 && i < kCells - 1; i += dir) {
                if (here.test(size_t(i))) break;
                float top;
                bool slope, hurt;
                if (!Footing(solids, w.Centre(i), feet - 0.1f, feet + 0.01f, 0, top, slope, hurt) || slope ||
                    hurt || std::fabs(top - feet) > 0.06f)
                    break;
                start.set(size_t(i));
            }
        }
    }

    // Jump timings: when each jump he has left is pressed (-1: never).
    struct Timing {
        int a, b;
    };
    std::vector<Timing> timings;
    if (jumps >= 2) {
        // On the ground a jump waits only to time a laser: he rises as it burns.
        const int firsts[] = {0, 8, 16, 24, 32};
        for (int a : firsts) {
            if (a > 16 && !grounded) break;
            if (grounded && a > 0 && lasers.empty()) break;
            timings.push_back({a, -1});
            for (int d : {6, 10, 14, 18, 22, 26, 30, 35, 40}) timings.push_back({a, a + d});
        }
    } else if (jumps == 1) {
        timings.push_back({-1, -1});
        for (int a : {0, 4, 8, 12, 16, 20, 25, 30, 35}) timings.push_back({a, -1});
    } else {
        timings.push_back({-1, -1});
    }

    struct Best {
        float score = -1e9f;
        Timing t{-1, -1};
        int step = 0, cell = 0;
        float top = 0;
        bool goal = false, slope = false;
    } best;

    std::vector<Row> reach(kMaxSteps + 1);
    std::vector<float> heights(kMaxSteps + 1);
    std::vector<Row> keep;
    std::vector<float> keepHeights;
    for (const Timing& t : timings) {
        reach[0] = start;
        heights[0] = feet;
        float f = feet, v = vy;
        Row before = Blocked(solids, w, feet, 0);
        reach[0] &= ~before;
        if (grounded) reach[0] = start;  // standing on it counts as touching nothing
        bool improved = false;
        std::vector<float> chaserY;
        for (const Laser& l : lasers) chaserY.push_back(l.chaser.y);
        int s = 1;
        for (; s <= kMaxSteps; ++s) {
            if (s - 1 == t.a || s - 1 == t.b) v = body.impulse;
            if (grounded && s <= t.a) {
                v = 0;  // standing
            } else {
                v -= body.gravity * body.step;
                v *= 1.0f / (1.0f + body.step * body.drag);
                f += v * body.step;
            }
            heights[size_t(s)] = f;
            const Row& r = reach[size_t(s - 1)];
            const float when = float(s) * body.step;
            const Row now = Blocked(solids, w, f, when);
            for (size_t k = 0; k < lasers.size(); ++k)
                chaserY[k] += (f + 0.45f + lasers[k].limitY - chaserY[k]) *
                              (1.0f - std::exp(-lasers[k].followY * body.step));
            const Row burnt = lasers.empty() ? Row() : Burnt(lasers, chaserY, w, f, when, body.walk);
            const Row stay = r & ~now;
            const Row moved = ((r << 1) | (r >> 1)) & ~before & ~now;
            reach[size_t(s)] = (stay | moved) & ~burnt;
            if (grounded && s <= t.a) reach[size_t(s)] &= start;  // still on his floor
            if (v < 0) {
                const Row land = (r | (r << 1) | (r >> 1)) & now & ~before & ~burnt;
                for (int i = 0; i < kCells; ++i) {
                    if (!land.test(size_t(i))) continue;
                    const float cx = w.Centre(i);
                    float top;
                    bool slope, hurt;
                    if (!Footing(solids, cx, f, heights[size_t(s - 1)], when, top, slope, hurt) || hurt)
                        continue;
                    if (!slope && !Clear(solids, cx, top + 0.03f, top + kHeight, when)) continue;
                    // From a slope he slides: teeth just below it are where he ends up.
                    if (slope && NearHazard(solids, cx, top, when)) continue;
                    const float gain = top - feet;
                    if (gain < minGain) continue;
                    // A player takes the next row, with one jump where one will do; a
                    // higher row is worth a little more, not the whole of its height.
                    const bool second = t.b >= 0 && t.b < s;
                    float score = std::min(gain, kRowGain) + 0.25f * (gain - std::min(gain, kRowGain)) -
                                  (second ? kSecondJumpCost : 0.0f) - 0.4f * float(s) * body.step -
                                  (slope ? 1.5f : 0.0f) + 0.001f * top;
                    for (ember::Vec2 a : avoid)
                        if (std::fabs(a.x - cx) < 1.0f && std::fabs(a.y - top) < 0.3f) score -= 4.0f;
                    // In the air when a laser burns, with no jump left to leave its line.
                    if (Exposed(lasers, t.a, t.b, jumps, s, body.step)) score -= kExposedCost;
                    if (score > best.score) {
                        best = {score, t, s, i, top, false, slope};
                        improved = true;
                    }
                }
            }
            if (goalShown) {
                for (int i = 0; i < kCells; ++i) {
                    if (!reach[size_t(s)].test(size_t(i))) continue;
                    const float cx = w.Centre(i);
                    const float dx = std::max(std::fabs(goal.x - cx) - kHalfWidth, 0.0f);
                    const float dy = std::max({f - goal.y, goal.y - (f + kHeight), 0.0f});
                    if (dx * dx + dy * dy < 0.9f * 0.9f) {
                        const float score = 1e6f - float(s);
                        if (score > best.score) {
                            best = {score, t, s, i, goal.y, true, false};
                            improved = true;
                        }
                        break;
                    }
                }
            }
            before = now;
            if (reach[size_t(s)].none() || f < feet - 12.0f) break;
        }
        if (improved) {
            keep.assign(reach.begin(), reach.begin() + std::min(s, kMaxSteps) + 1);
            keepHeights.assign(heights.begin(), heights.begin() + std::min(s, kMaxSteps) + 1);
        }
    }
    // Walking off either end of his floor spends no jump: both are left for the air.
    Plan drop;
    if (grounded) {
        for (int dir : {-1, 1}) {
            int i = home;
            while (i + dir >= 0 && i + dir < kCells && start.test(size_t(i + dir))) i += dir;
            const int off = i + dir;
            if (off < 0 || off >= kCells) continue;
            if (Blocked(solids, w, feet, 0).test(size_t(off))) continue;
            Plan p;
            if (!Search(solids, lasers, body, w.Centre(off), feet, 0, false, jumps, goalShown, goal, minGain,
                        avoid, p))
                continue;
            p.score -= 0.3f + std::fabs(w.Centre(off) - x) * 0.05f;
            p.dropDir = dir;
            if (p.score > best.score && (!drop.valid || p.score > drop.score)) drop = p;
        }
    }
    if (drop.valid) {
        out = drop;
        out.drop = true;
        out.startFeet = feet;
        out.launchX = drop.path.empty() ? x : drop.path.front();
        return true;
    }
    if (best.score <= -1e9f) return false;

    // Walk the cells back from the landing: stay where staying was possible.
    std::vector<int> cells(size_t(best.step) + 1);
    int c = best.cell;
    cells[size_t(best.step)] = c;
    for (int s = best.step - 1; s >= 0; --s) {
        const Row& r = keep[size_t(s)];
        if (r.test(size_t(c)))
            ;
        else if (c > 0 && r.test(size_t(c - 1)))
            --c;
        else if (c + 1 < kCells && r.test(size_t(c + 1)))
            ++c;
        cells[size_t(s)] = c;
    }
    out.valid = true;
    out.score = best.score;
    out.goal = best.goal;
    out.slope = best.slope;
    out.startFeet = feet;
    out.top = best.top;
    out.landX = w.Centre(best.cell);
    out.launchX = w.Centre(cells[0]);
    out.firstJump = best.t.a;
    out.secondJump = best.t.b;
    for (int s = 0; s <= best.step; ++s) {
        out.path.push_back(w.Centre(cells[size_t(s)]));
        out.feet.push_back(keepHeights[size_t(s)]);
    }
    return true;
}

namespace {

// The radius of a round body as the physics builds it (scaled with its object).
float BodyRadius(const ember::GameObject& g) {
    const auto* circle = g.GetComponent<ember::CircleCollider2D>();
    if (!circle) return 0.5f;
    const ember::Vec3 s = g.transform()->lossyScale();
    return circle->radius() * std::max(std::fabs(s.x), std::fabs(s.y));
}

}  // namespace

bool Follow(const Tracks& last, Tracks& next, const void* g, ember::Vec2 at, double now, float maxSpeed,
            ember::Vec2& vel) {
    vel = {};
    const auto seen = last.find(g);
    if (seen == last.end()) {
        next[g] = {at, now, {}};
        return false;
    }
    const Track& t = seen->second;
    if (at.x == t.pos.x && at.y == t.pos.y) {
        next[g] = t;
        vel = t.vel;
        return true;
    }
    const ember::Vec2 v = (at - t.pos) / float(std::max(now - t.when, 1e-6));
    if (v.x * v.x + v.y * v.y > maxSpeed * maxSpeed) {
        next[g] = {at, now, {}};
        return false;
    }
    next[g] = {at, now, v};
    vel = v;
    return true;
}

void Climber::AddDeadEnd(const GameManager& gm, ember::Vec2 hero) {
    // It closes a share of the gap to him each second: where it will be, slice by
    // slice, is what his plan keeps his heart above (it reaches him a little below
    // his centre).
    if (!gm.deadEnd || !gm.deadEnd->activeInHierarchy()) return;
    const float gap = hero.y - gm.deadEnd->transform()->position().y;
    const float rate = gm.auroraSpeed * 0.01f;
    for (int k = 0; k < kDeadEndSlices; ++k) {
        const float until = kDeadEndSlice * float(k + 1);
        Solid below;
        below.kind = Solid::Kind::Hazard;
        below.from = k == 0 ? -1e9f : kDeadEndSlice * float(k);
        below.until = k + 1 == kDeadEndSlices ? 1e9f : until;
        const float top = hero.y - gap * std::exp(-rate * until) - kDeadEndReach + kDeadEndSpare;
        below.half = {kDeadEndWide, kDeadEndWide};
        below.centre = {hero.x, top - kDeadEndWide};
        AddSolid(below);
    }
}

void Climber::AddSolid(Solid s) {
    // A quarter turn leaves a rectangle level; anything else leans.
    const float q = s.angle / (kPi * 0.5f);
    s.level = std::fabs(q - std::round(q)) < 0.01f;
    if (s.level && std::lround(q) % 2 != 0) std::swap(s.half.x, s.half.y);
    if (s.level) s.angle = 0;
    const float ex = std::fabs(std::cos(s.angle)) * s.half.x + std::fabs(std::sin(s.angle)) * s.half.y;
    const float ey = std::fabs(std::sin(s.angle)) * s.half.x + std::fabs(std::cos(s.angle)) * s.half.y;
    s.bounds = {s.centre.x - ex, s.centre.y - ey, s.centre.x + ex, s.centre.y + ey};
    solids_.push_back(s);
}

void Climber::Look(Application& app) {
    solids_.clear();
    hearts_.clear();
    lasers_.clear();
    bullets_.clear();
    enemies_.clear();
    elites_.clear();
    threats_.clear();
    GameManager* gm = GameManager::instance;
    const ember::Vec2 hero = gm->player->transform()->position().xy();
    auto near = [&](ember::Vec2 c) { return std::fabs(c.x - hero.x) < 20 && std::fabs(c.y - hero.y) < 20; };
    std::vector<ember::Vec2> spikes;
    Tracks shots, enemies;
    const double now = app.scene().time.time;
    for (ember::GameObject* g : app.scene().objects()) {
        if (!g->activeInHierarchy()) continue;
        const ember::Vec2 c = g->transform()->position().xy();
        if (!near(c)) continue;
        Solid s;
        s.centre = c;
        s.angle = g->transform()->rotation() * kPi / 180.0f;
        if (auto* b = g->GetComponent<emberstep::Block>()) {
            s.kind = b->isDestructible ? Solid::Kind::Glass : Solid::Kind::Iron;
            s.breakable = b->isDestructible;
        } else if (auto* x = g->GetComponent<emberstep::Box>()) {
            if (x->Destroyed) continue;
            // A crate whose floor broke falls or is knocked aside: nothing to land on.
            if (const auto* rb = g->GetComponent<ember::Rigidbody2D>()) {
                const ember::Vec2 cv = rb->velocity();
                if (cv.x * cv.x + cv.y * cv.y > kCrateStill * kCrateStill) continue;
            }
            s.kind = Solid::Kind::Crate;
            s.half = {0.4f, 0.4f};
            s.breakable = true;
        } else if (g->GetComponent<emberstep::Rock>()) {
            s.kind = Solid::Kind::Rock;
            s.half = {0.62f, 0.62f};
            s.breakable = true;
        } else if (auto* gear = g->GetComponent<emberstep::Gear>()) {
            if (!gear->blockCollider) continue;
            const ember::Vec2 size = gear->blockCollider->size();
            s.kind = Solid::Kind::Gear;
            s.half = size * 0.5f;
            s.angle = gear->blockCollider->gameObject()->transform()->rotation() * kPi / 180.0f;
            s.centre = gear->blockCollider->gameObject()->transform()->position().xy();
        } else if (g->GetComponent<emberstep::Spike>()) {
            // The teeth stand on the block's top face, turned with it, and shoot up
            // as he comes near: the space just above the face hurts.
            spikes.push_back(c);
            s.kind = Solid::Kind::Hazard;
            s.half = kTeethHalf;
            s.centre = c + ember::mathf::Rotate({0, kTeethRise}, g->transform()->rotation());
        } else if (auto* e = g->GetComponent<emberstep::BaseEnemy>()) {
            if (e->Health <= 0) continue;
            const bool elite = dynamic_cast<emberstep::EliteEnemy*>(e) != nullptr;
            (elite ? elites_ : enemies_).push_back(c);
            ember::Vec2 v;
            Follow(lastEnemies_, enemies, g, c, now, kShotMaxSpeed, v);
            if (!elite) threats_.push_back({c, v, BodyRadius(*g), true});
            if (!elite && v.x * v.x + v.y * v.y < kFastEnemy * kFastEnemy) {
                // Touching one hurts: his plan keeps clear of where it is, for as long
                // as it is likely to stay about there.
                Solid body;
                body.kind = Solid::Kind::Hazard;
                body.centre = c;
                body.half = {kEnemyRoom, kEnemyRoom};
                body.until = kEnemyStays;
                AddSolid(body);
            }
            auto* chaser = dynamic_cast<emberstep::ChaserEnemy*>(e);
            if (!chaser || !chaser->Lazer || !chaser->Core) continue;
            // The laser charges, then burns along the core's aim; the chaser keeps
            // following him meanwhile, so the line moves with him.
            const bool shown = chaser->Lazer->gameObject()->activeInHierarchy();
            const std::string_view state = shown ? chaser->Lazer->currentStateName() : std::string_view();
            const float t = shown ? chaser->Lazer->stateTime() : 0.0f;
            Laser l;
            if (state == "Charge") {
                chargeStart_ = now - double(t);
                l.from = kLaserCharge - t - 0.05f;
                l.until = l.from + kLaserBurn + 0.1f;
            } else if (state == "Fire" && t < kLaserBurn) {
                l.from = 0;
                l.until = kLaserBurn - t + 0.05f;
            } else if (chaser->attacksMade > 0 && chargeStart_ > -1e8) {
                // It charges again on a fixed beat: a jump that would leave him in the
                // air without a jump when it burns is weighed against it already.
                double next = chargeStart_ + kLaserPeriod;
                while (next < now) next += kLaserPeriod;
                if (next - now > kLaserForesee) continue;
                l.from = float(next - now) + kLaserCharge - 0.05f;
                l.until = l.from + kLaserBurn + 0.1f;
                l.foreseen = true;
            } else {
                continue;
            }
            l.chaser = chaser->Core->transform()->position().xy();
            l.aim = chaser->Core->transform()->rotation();
            l.side = l.chaser.x < hero.x ? -1.0f : 1.0f;
            l.followX = chaser->followSpeedX;
            l.followY = chaser->followSpeedY;
            l.limitX = chaser->XLimit;
            l.limitY = chaser->YLimit;
            l.watch = chaser->watchSpeed;
            lasers_.push_back(l);
            continue;
        } else if (auto* item = g->GetComponent<emberstep::DropItems>()) {
            // A heart can be taken once its bubble shows.
            if (item->itemType == emberstep::ItemType::Heart && item->collider && item->collider->enabled())
                hearts_.push_back(c);
            continue;
        } else if (g->GetComponent<emberstep::Bullet>() && g->CompareTag(emberstep::tag::EnemyBullet)) {
            bullets_.push_back(c);
            // Where it flies, from where it was when the bot last looked: a shot near
            // him is kept clear of along its line for a moment.
            ember::Vec2 v;
            if (!Follow(lastShots_, shots, g, c, now, kShotMaxSpeed, v)) continue;
            threats_.push_back({c, v, BodyRadius(*g)});
            if (std::hypot(c.x - hero.x, c.y - hero.y) > kShotWatch) continue;
            for (int k = 0; k < kShotSlices; ++k) {
                Solid shot;
                shot.kind = Solid::Kind::Hazard;
                shot.from = kShotSlice * float(k);
                shot.until = kShotSlice * float(k + 1);
                shot.centre = c + v * (kShotSlice * (float(k) + 0.5f));
                const float spread = std::hypot(v.x, v.y) * kShotSlice * 0.5f;
                shot.half = {kShotRoom + spread, kShotRoom + spread};
                AddSolid(shot);
            }
            continue;
        } else {
            continue;
        }
        AddSolid(s);
    }
    AddDeadEnd(*gm, hero);
    lastShots_ = std::move(shots);
    lastEnemies_ = std::move(enemies);
    for (ember::Vec2 p : spikes)
        for (Solid& s : solids_)
            if (s.kind != Solid::Kind::Hazard && std::fabs(s.centre.x - p.x) < 0.05f &&
                std::fabs(s.centre.y - p.y) < 0.05f)
                s.spiked = true;

    const emberstep::Player& h = *gm->player;
    hurt_ = h.Health < h.maxHealth;
    body_.impulse = h.jumpImpulse;
    body_.walk = h.walkingSpeed;
    body_.drag = h.rb->drag();
    body_.step = app.scene().time.fixedDeltaTime;
    float g = 9.81f;
    if (auto* w = app.scene().GetSystem<ember::PhysicsWorld>()) g = -w->gravity().y;
    body_.gravity = g * h.rb->gravityScale();
    goalShown_ = gm->clearSoul && gm->clearSoul->activeInHierarchy();
    if (goalShown_) goal_ = gm->clearSoul->transform()->position().xy();
}

void Climber::Replan(float x, float feet, float vy, bool grounded, int jumps, double now) {
    launched_ = !grounded;
    pressed_ = 0;
    planTime_ = now;
    // Long without a new best height, the way up he keeps choosing does not work:
    // he marks where he is and looks elsewhere, lower if need be.
    const bool stuck = now - bestTime_ > kStuckTime;
    if (stuck && grounded && now - lastMark_ > kStuckTime * 0.5) {
        visited_.push_back({x, feet});
        if (visited_.size() > 40) visited_.erase(visited_.begin());
        lastMark_ = now;
    }
    // Hurt, he takes a heart in reach before the next row (the goal comes first).
    if (hurt_ && !goalShown_) {
        const ember::Vec2 here{x, feet + kFeet};
        const ember::Vec2* nearest = nullptr;
        for (const ember::Vec2& h : hearts_)
            if (std::hypot(h.x - here.x, h.y - here.y) < kHeartReach &&
                (!nearest || std::hypot(h.x - here.x, h.y - here.y) <
                                 std::hypot(nearest->x - here.x, nearest->y - here.y)))
                nearest = &h;
        if (nearest &&
            Search(solids_, lasers_, body_, x, feet, vy, grounded, jumps, true, *nearest, kMinGain, visited_,
                   plan_) &&
            plan_.goal)
            return;
    }
    if (!stuck && Search(solids_, lasers_, body_, x, feet, vy, grounded, jumps, goalShown_, goal_, kMinGain,
                         visited_, plan_))
        return;
    // A burn still to come that leaves no way up is not worth a step down: up anyway,
    // past the lasers already charging.
    std::vector<Laser> charging;
    for (const Laser& l : lasers_)
        if (!l.foreseen) charging.push_back(l);
    if (!stuck && charging.size() < lasers_.size() &&
        Search(solids_, charging, body_, x, feet, vy, grounded, jumps, goalShown_, goal_, kMinGain, visited_,
               plan_))
        return;
    // Nothing higher in reach: go somewhere else he has not been, lower if need be.
    if (Search(solids_, lasers_, body_, x, feet, vy, grounded, jumps, goalShown_, goal_, -8.0f, visited_,
               plan_)) {
        if (grounded) {
            visited_.push_back({x, feet});
            if (visited_.size() > 40) visited_.erase(visited_.begin());
        }
        return;
    }
    // No way past a laser's reckoning: climb on all the same.
    if (!lasers_.empty())
        Search(solids_, {}, body_, x, feet, vy, grounded, jumps, goalShown_, goal_, kMinGain, visited_,
               plan_);
}

bool Climber::NearBreakable(ember::Vec2 p, float reach, bool underFeetToo) const {
    for (const Solid& s : solids_) {
        if (!s.breakable || s.kind == Solid::Kind::Rock) continue;
        const float dx = std::max(std::fabs(s.centre.x - p.x) - s.half.x, 0.0f);
        const float dy = std::max(std::fabs(s.centre.y - p.y) - s.half.y, 0.0f);
        if (dx * dx + dy * dy > reach * reach) continue;
        const bool under = s.bounds.y1 <= p.y - kFeet + 0.1f && std::fabs(s.centre.x - p.x) < 1.0f;
        if (under && !underFeetToo) continue;
        return true;
    }
    return false;
}

Intent Climber::Decide(Application& app) {
    ++frame_;
    Intent out;
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->allowInput || !gm->player || !gm->player->rb || !gm->playerObject->activeInHierarchy())
        return out;
    const emberstep::Player& hero = *gm->player;
    const double now = app.scene().time.time;
    Look(app);

    const ember::Vec2 p = hero.transform()->position().xy();
    const ember::Vec2 v = hero.rb->velocity();
    const float feet = p.y - kFeet;
    lastHero_ = p;
    // Standing: something under the feet, no vertical speed, and both jumps back
    // (a landing gives them back; an apex right above a block does not).
    const bool grounded =
        hero.isDownBlocked && std::fabs(v.y) < 1.0f && hero.jumpAvaliable && hero.secondJumpAvaliable;
    const int jumps = hero.jumpAvaliable ? 2 : (hero.secondJumpAvaliable ? 1 : 0);
    if (p.y > best_ + 0.3f) {
        best_ = p.y;
        bestTime_ = now;
    }

    // Where the plan expects him now.
    const float h = body_.step;
    int k = 0;
    if (plan_.valid && launched_)
        k = std::clamp(int((now - planTime_) / h) + 1, 0, int(plan_.path.size()) - 1);
    bool replan = !plan_.valid && now >= nextLook_;
    if (grounded && !wasGrounded_) replan = true;        // landed
    if (!grounded && jumps > lastJumps_) replan = true;  // a touch or a hit gave the jumps back
    if (plan_.valid && launched_) {
        const bool done = k >= int(plan_.path.size()) - 1;
        const bool off =
            std::fabs(plan_.feet[size_t(k)] - feet) > 0.3f || std::fabs(plan_.path[size_t(k)] - p.x) > 0.35f;
        if ((done && !grounded) || off) replan = true;
        if (done && grounded) replan = true;
    }
    if (plan_.valid && !launched_ && !grounded) replan = true;  // walked off his floor
    if (lasers_.size() > lastLasers_) replan = true;            // a laser began to charge
    lastLasers_ = lasers_.size();
    if (replan) {
        Replan(p.x, feet, v.y, grounded, jumps, now);
        nextLook_ = now + 0.25;
        k = 0;
        if (plan_.valid && launched_) k = 1;
    }
    wasGrounded_ = grounded;
    lastJumps_ = jumps;

    const bool canJump = frame_ - lastJumpFrame_ >= kMinJumpGap;
    if (plan_.valid) {
        if (!launched_) {
            const float dx = plan_.launchX - p.x;
            // A walk moves him a whole step at a time: within some more than half a step
            // he is there.
            if (std::fabs(dx) > body_.walk * h * 0.6f) {
                out.move = int(Sign(dx));
            } else if (plan_.drop) {
                out.move = plan_.dropDir;  // on over the edge: the plan goes on from the air
            } else if (canJump) {
                out.jump = plan_.firstJump == 0;
                pressed_ = out.jump ? 1 : 0;
                launched_ = true;
                planTime_ = now;
            }
        } else {
            const int next = std::min(k + 1, int(plan_.path.size()) - 1);
            const float dx = plan_.path[size_t(next)] - p.x;
            out.move = std::fabs(dx) > body_.walk * h * 0.4f ? int(Sign(dx)) : 0;
            const int stepNow = int((now - planTime_) / h);
            const int due = pressed_ == 0 ? plan_.firstJump : (pressed_ == 1 ? plan_.secondJump : -1);
            if (canJump && due >= 0 && stepNow >= due && jumps > 0) {
                out.jump = true;
                ++pressed_;
            }
        }
    }

    // Long without a way found, standing: the search does not see his head bump a
    // low ceiling, which can carry him over what blocks his walk. He hops the way
    // that has room beside his head and holds it until he lands.
    if (!plan_.valid && now < hopUntil_) out.move = hopDir_;
    if (!plan_.valid && grounded && canJump && now - bestTime_ > kStuckTime && now >= hopUntil_) {
        std::vector<Solid> walls;
        for (const Solid& s : solids_)
            if (s.kind != Solid::Kind::Hazard) walls.push_back(s);
        for (int d : {hero.Direction, -hero.Direction})
            if (!BodyHits(walls, {p.x + float(d) * kHopRoom, p.y + kHopRise})) {
                hopDir_ = d;
                hopUntil_ = now + kHopTime;
                out.move = d;
                out.jump = true;
                break;
            }
    }

    // The sword: enemies close by, and, with no landing ahead, what can be broken
    // near him (a hit gives his jumps back). Never the glass under his feet.
    const bool onGlass = [&] {
        for (const Solid& s : solids_)
            if (s.kind == Solid::Kind::Glass && std::fabs(s.bounds.y1 - feet) < 0.1f &&
                std::fabs(s.centre.x - p.x) < 0.5f + kHalfWidth)
                return true;
        return false;
    }();
    const bool swordReady =
        now - lastAttack_ > double(hero.attackCooldown) + kSwordSpare && !hero.isAttacking;
    // The sword meets enemies and their shots (a shot is parried back at whoever
    // fired it) when it is swung as they come into its circle, on either side.
    Blade blade;
    if (hero.attackCollder) blade.reach = hero.attackCollder->radius();
    const int facing = out.move != 0 ? out.move : hero.Direction;  // a press against his facing turns him
    const int swingSide = SwingSide(threats_, blade, p, v, facing);
    // The first stage shows no sword buttons: it is climbed on walking and jumping.
    const bool swordShown = gm->Level != 1;
    // A laser about to burn: the beam lags behind where he was, so where his plan
    // leaves too little room he walks (and jumps) the way that takes him furthest off
    // its line while it burns, and plans again once it has.
    for (const Laser& l : lasers_) {
        if (l.from > kDodgeLook || l.until < 0) continue;
        std::vector<float> keepX, keepFeet;
        if (plan_.valid && launched_)
            for (size_t i = size_t(k); i < plan_.path.size(); ++i) {
                keepX.push_back(plan_.path[i]);
                keepFeet.push_back(plan_.feet[i]);
            }
        else if (plan_.valid && grounded) {
            // Still on his floor: the walk to where the plan leaves it, then the plan.
            const float cell = body_.walk * h;
            keepX.push_back(p.x);
            keepFeet.push_back(feet);
            for (float x = p.x; std::fabs(plan_.launchX - x) > cell * 0.6f;) {
                x += cell * Sign(plan_.launchX - x);
                keepX.push_back(x);
                keepFeet.push_back(feet);
            }
            for (size_t i = 1; i < plan_.path.size(); ++i) {
                keepX.push_back(plan_.path[i]);
                keepFeet.push_back(plan_.feet[i]);
            }
        } else if (grounded) {
            keepX.assign(1, p.x);
            keepFeet.assign(1, feet);
        }
        float kept = -1e9f;
        const Dodge d =
            BestDodge(l, body_, solids_, p, v, grounded, canJump ? jumps : 0, keepX, keepFeet, kept);
        if (kept >= kDodgeSpare || (keepX.empty() && plan_.valid) || d.margin <= kept) continue;
        out.move = d.move;
        out.jump = canJump && jumps > 0 && d.jumpAt >= 0 && d.jumpAt < h;
        plan_.valid = false;
        nextLook_ = now + std::max(l.until, 0.0f);
    }
    // A blow costs more than the glass under him: against a threat he swings anyway.
    if (swordShown && swordReady && swingSide != 0) {
        out.attack = true;
        if (swingSide != facing) out.move = swingSide;
        lastAttack_ = now;
    } else if (swordShown && swordReady && !onGlass && (!plan_.valid || now - bestTime_ > kStuckTime) &&
               NearBreakable(p, blade.reach - 0.2f, !grounded) &&
               StepAway(threats_, p, v, blade.keep, kFastEnemy) == 0) {  // the swing is kept for a spirit
        out.attack = true;
        lastAttack_ = now;
    }
    // Too close to wait for the next swing: away from a slow one, and the swing comes
    // when it can (a fast one would catch him).
    if (!swordReady || !swordShown)
        for (const Threat& e : threats_)
            if (e.enemy && e.vel.x * e.vel.x + e.vel.y * e.vel.y < kFastEnemy * kFastEnemy &&
                std::hypot(e.pos.x - p.x, e.pos.y - p.y) < kDodgeReach) {
                out.move = e.pos.x < p.x ? 1 : -1;
                plan_.valid = false;
                break;
            }
    // Standing, he faces the homing spirit that comes first: the sword reaches
    // farther ahead than behind, so its swing meets those that trail it too.
    if (swordShown && out.move == 0 && !out.attack)
        if (const int toward = -StepAway(threats_, p, v, blade.keep, kFastEnemy);
            toward != 0 && toward != facing)
            out.move = toward;  // a press against his facing only turns him
    // The special swings at once, cooldown or not: a spirit due while the sword is
    // still coming back is met with it when he has a charge.
    const bool specialShown = gm->Level != 1;
    if (specialShown && !out.attack && !swordReady && !hero.isAttacking && swingSide != 0 &&
        hero.specialAttackCount > 0 && now - lastSpecial_ > kSwordSpare) {
        out.special = true;
        if (swingSide != facing) out.move = swingSide;
        lastSpecial_ = now;
        lastAttack_ = now;
    }
    // Charges beyond the one kept for that go at an elite close by.
    if (specialShown && !out.special && hero.specialAttackCount > 1 && now - lastSpecial_ > 1.0)
        for (ember::Vec2 e : elites_)
            if ((e - p).x * (e - p).x + (e - p).y * (e - p).y < 5.0f * 5.0f) {
                out.special = true;
                lastSpecial_ = now;
                break;
            }
    if (out.jump) lastJumpFrame_ = frame_;
    return out;
}

std::string Climber::Describe() const {
    char buf[320];
    float ex = 0, ey = 0, best = 1e9f;
    for (ember::Vec2 e : enemies_)
        if (const float d = std::hypot(e.x - lastHero_.x, e.y - lastHero_.y); d < best) {
            best = d;
            ex = e.x - lastHero_.x;
            ey = e.y - lastHero_.y;
        }
    char near[96] = "";
    if (best < 1e8f) std::snprintf(near, sizeof near, " enemy %.2f %.2f", double(ex), double(ey));
    // The nearest threat the sword watches, and how it moves.
    const Threat* th = nullptr;
    for (const Threat& t : threats_)
        if (!th || std::hypot(t.pos.x - lastHero_.x, t.pos.y - lastHero_.y) <
                       std::hypot(th->pos.x - lastHero_.x, th->pos.y - lastHero_.y))
            th = &t;
    if (th)
        std::snprintf(near + std::strlen(near), sizeof near - std::strlen(near),
                      " threat %.2f %.2f v %.1f %.1f", double(th->pos.x - lastHero_.x),
                      double(th->pos.y - lastHero_.y), double(th->vel.x), double(th->vel.y));
    std::snprintf(buf, sizeof buf,
                  "lasers %zu burn %.2f plan %s%s%s%s from %.2f top %.2f at x %.2f launch %.2f jumps %d/%d",
                  lasers_.size(), lasers_.empty() ? -1.0f : lasers_[0].from, plan_.valid ? "" : "(none) ",
                  plan_.drop ? "drop " : "", plan_.slope ? "slope " : "", plan_.goal ? "goal" : "row",
                  plan_.startFeet, plan_.top, plan_.landX, plan_.launchX, plan_.firstJump, plan_.secondJump);
    return buf + std::string(near);
}

std::string Climber::Threats(float within) const {
    std::string out;
    for (const Threat& t : threats_) {
        const ember::Vec2 q = t.pos - lastHero_;
        if (std::hypot(q.x, q.y) > within) continue;
        char buf[96];
        std::snprintf(buf, sizeof buf, " %s(%.2f %.2f v %.1f %.1f r %.2f)", t.enemy ? "enemy" : "shot",
                      double(q.x), double(q.y), double(t.vel.x), double(t.vel.y), double(t.radius));
        out += buf;
    }
    return out;
}

// ---------------------------------------------------------------- the script

ScriptDriver::ScriptDriver(Application& app, Controls controls) : app_(app), controls_(controls) {
    script_.file = "climb";
    runner_ = std::make_unique<emberstep_app::ScenarioRunner>(app_, script_);
    startFrame_ = app_.scene().time.frameCount;
}

std::string ScriptDriver::PadLine(const char* verb, int id, const char* pad) {
    // A finger is lifted where it was put down: the pads hide when the stage clears,
    // and a pad that is gone has no name to lift it from.
    const std::string name = pad;
    if (std::string(verb) == "up") {
        const auto at = fingers_.find(id);
        if (at != fingers_.end()) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "touch up %d %.2f %.2f", id, at->second.x, at->second.y);
            fingers_.erase(at);
            return buf;
        }
    } else {
        ember::Vec2 point{};
        std::string why;
        if (app_.FindClickPoint(name, point, why)) fingers_[id] = point;
    }
    return std::string("touch ") + verb + " " + std::to_string(id) + " " + pad;
}

void ScriptDriver::Run(const std::string& line) {
    emberstep_app::Scenario s;
    std::string error;
    if (!emberstep_app::ParseScenario(line, "climb", s, error) || s.commands.size() != 1) {
        lines_.push_back("# bad line: " + line + " (" + error + ")");
        return;
    }
    lines_.push_back(line);
    if (runner_->RunCommand(s.commands[0], error) != 0) lines_.push_back("# failed: " + error);
    frames_ = app_.scene().time.frameCount - startFrame_;
}

void ScriptDriver::Frame(const Intent& intent) {
    static const char* kKey[3] = {"Left", "", "Right"};
    switch (controls_) {
        case Controls::Keys:
            if (attackHeld_) Run("key up J");
            if (specialHeld_) Run("key up L");
            attackHeld_ = intent.attack;
            specialHeld_ = intent.special;
            if (intent.move != held_) {
                if (held_ != 0) Run(std::string("key up ") + kKey[held_ + 1]);
                if (intent.move != 0) Run(std::string("key down ") + kKey[intent.move + 1]);
                held_ = intent.move;
            }
            if (intent.attack) Run("key down J");
            if (intent.special) Run("key down L");
            Run(intent.jump ? "press Space" : "wait 1");
            break;
        case Controls::Pad:
            // A pad command holds its button for one frame; one given every frame
            // keeps it down. A jump frame lets the d-pad go for that frame. The
            // sword and the special button are held for one frame beside it.
            if (attackHeld_) Run("pad up x");
            if (specialHeld_) Run("pad up y");
            attackHeld_ = intent.attack;
            specialHeld_ = intent.special;
            if (intent.attack) Run("pad down x");
            if (intent.special) Run("pad down y");
            if (intent.jump)
                Run("pad a");
            else if (intent.move != 0)
                Run(intent.move < 0 ? "pad dpleft" : "pad dpright");
            else
                Run("wait 1");
            break;
        case Controls::Touch: {
            // The pads are laid out once the run has shown them, and show from the
            // first touch on: a tap on empty screen above them brings them up.
            if (frames_ == 0) {
                Run("touch down 9 700 40");
                Run("wait 1");
                Run("touch up 9 700 40");
                Run("wait 1");
                return;
            }
            if (intent.move != held_) {
                const char* to = intent.move < 0 ? "Left" : "Right";
                if (intent.move == 0)
                    Run(PadLine("up", 1, held_ < 0 ? "Left" : "Right"));
                else if (held_ == 0)
                    Run(PadLine("down", 1, to));
                else
                    Run(PadLine("move", 1, to));
                held_ = intent.move;
            }
            // One finger for the action pad: a jump, the sword or the special, one
            // at a time, each lifted in the next frame.
            if (jumpFinger_) {
                Run(PadLine("up", 2, "Jump"));
                jumpFinger_ = false;
            }
            if (attackHeld_) Run(PadLine("up", 3, "Attack"));
            if (specialHeld_) Run(PadLine("up", 3, "Special"));
            attackHeld_ = specialHeld_ = false;
            if (intent.jump) {
                Run(PadLine("down", 2, "Jump"));
                jumpFinger_ = true;
            } else if (intent.special) {
                Run(PadLine("down", 3, "Special"));
                specialHeld_ = true;
            } else if (intent.attack) {
                Run(PadLine("down", 3, "Attack"));
                attackHeld_ = true;
            }
            Run("wait 1");
            break;
        }
    }
}

void ScriptDriver::Note(const std::string& line) {
    lines_.push_back(line);
}

std::string ScriptDriver::Script(const std::string& header) const {
    // Frames of waiting become one wait, and a line given on end one repeat.
    std::string out = header;
    long waits = 0;
    auto flush = [&] {
        if (waits > 0) out += "wait " + std::to_string(waits) + "\n";
        waits = 0;
    };
    for (std::size_t i = 0; i < lines_.size();) {
        const std::string& l = lines_[i];
        if (l == "wait 1") {
            ++waits;
            ++i;
            continue;
        }
        flush();
        std::size_t n = 1;
        while (i + n < lines_.size() && lines_[i + n] == l) ++n;
        out += (n > 1 ? "repeat " + std::to_string(n) + " " : std::string()) + l + "\n";
        i += n;
    }
    flush();
    return out;
}

// ---------------------------------------------------------------- runs

namespace {

bool StartGame(Application& app, const std::string& stage, uint64_t seed, std::string& error) {
    if (!app.Init(error)) return false;
    // As the program starts a stage named on its command line.
    app.scene().random.Seed(seed);
    app.scene().LoadSceneNow(0);
    return emberstep::StartStageFromCommandLine(app.scene(), stage, error);
}

emberstep_app::AppOptions Options(const std::string& stage, uint64_t seed) {
    emberstep_app::AppOptions o;
    o.headless = true;
    o.seed = seed;
    o.seedGiven = true;
    o.stage = stage;
    return o;
}

}  // namespace

HeroSample SampleHero(const emberstep::Player& hero) {
    HeroSample s;
    s.feet = hero.transform()->position().y - Climber::kFeet;
    s.vy = hero.rb->velocity().y;
    s.downBlocked = hero.isDownBlocked;
    s.upBlocked = hero.isUpBlocked;
    s.firstJump = hero.jumpAvaliable;
    s.secondJump = hero.secondJumpAvaliable;
    s.health = hero.Health;
    return s;
}

ClimbResult Climb(const std::string& stage, uint64_t seed, Controls controls, long maxFrames) {
    ClimbResult r;
    ember::Log::SetQuiet(true);
    Application app(Options(stage, seed));
    if (!StartGame(app, stage, seed, r.why)) return r;
    GameManager* gm = GameManager::instance;
    Climber bot;
    ScriptDriver driver(app, controls);
    bool goalSeen = false;
    RowCounter rows;
    rows.Start(SampleHero(*gm->player));
    // EMBERSTEP_CLIMB_TRACE prints every frame's state and decision, to see where a climb goes wrong.
    const bool trace = std::getenv("EMBERSTEP_CLIMB_TRACE") != nullptr;
    const bool hitTrace = std::getenv("EMBERSTEP_CLIMB_HITS") != nullptr;
    int lastHealth = gm->player->Health;
    while (driver.frames() < maxFrames) {
        const Intent in = bot.Decide(app);
        const ember::Vec2 was = gm->playerObject->transform()->position().xy();
        const float deadEndWas = gm->deadEnd->transform()->position().y;
        // Spirits and shots end on the touch that hurts: those close before the frame
        // and gone after it are named as what hit him.
        std::vector<ember::GameObject*> close;
        if (hitTrace)
            for (ember::GameObject* g : app.scene().objects())
                if (g->activeInHierarchy() &&
                    (g->GetComponent<emberstep::BaseEnemy>() || g->GetComponent<emberstep::Bullet>())) {
                    const ember::Vec2 c = g->transform()->position().xy();
                    if (std::hypot(c.x - was.x, c.y - was.y) < 2.0f) close.push_back(g);
                }
        driver.Frame(in);
        const ember::Vec2 p = gm->playerObject->transform()->position().xy();
        if (const auto row = rows.Frame(SampleHero(*gm->player))) {
            ++r.rows;
            r.secondJumpRows += row->second;
        }
        // EMBERSTEP_CLIMB_HITS names what stood near the hero whenever he lost a heart.
        if (hitTrace && gm->player->Health < lastHealth) {
            std::fprintf(stderr,
                         "%s seed %llu hit at frame %ld (%.2f, %.2f), health %d, swung %.2f s before:",
                         stage.c_str(), (unsigned long long)seed, driver.frames(), p.x, p.y,
                         gm->player->Health, app.scene().time.time - gm->player->attackTime);
            for (ember::GameObject* g : app.scene().objects()) {
                if (!g->activeInHierarchy()) continue;
                const ember::Vec2 c = g->transform()->position().xy();
                const float d = std::hypot(c.x - p.x, c.y - p.y);
                if (d > 3.0f) continue;
                if (g->GetComponent<emberstep::BaseEnemy>() || g->GetComponent<emberstep::Spike>() ||
                    g->GetComponent<emberstep::Rock>() || g->GetComponent<emberstep::Bullet>())
                    std::fprintf(stderr, " %s %.1f", g->name().c_str(), d);
            }
            if (p.y - gm->deadEnd->transform()->position().y < 1.5f || was.y - deadEndWas < 1.5f)
                std::fprintf(stderr, " DeadEnd");
            if (std::hypot(was.x - p.x, was.y - p.y) > 1.0f)
                std::fprintf(stderr, " put back from (%.2f, %.2f)", was.x, was.y);
            for (ember::GameObject* g : close)
                if (!g->activeInHierarchy()) std::fprintf(stderr, " gone:%s", g->name().c_str());
            std::fprintf(stderr, " (before:%s)", bot.Threats(2.5f).c_str());
            for (ember::GameObject* g : app.scene().objects())
                if (g->activeInHierarchy() && g->GetComponent<emberstep::EliteEnemy>()) {
                    std::fprintf(stderr, " elite:%s", g->name().c_str());
                    if (auto* ch = g->GetComponent<emberstep::ChaserEnemy>()) {
                        const ember::Vec2 c = ch->Core->transform()->position().xy();
                        const ember::Vec2 d =
                            ember::mathf::Rotate({0, -1}, ch->Core->transform()->rotation());
                        const ember::Vec2 q = p - c;
                        std::fprintf(stderr, " core (%.1f %.1f) rot %.0f laser %d %s %.2f off %.2f", c.x, c.y,
                                     ch->Core->transform()->rotation(),
                                     ch->Lazer->gameObject()->activeInHierarchy(),
                                     std::string(ch->Lazer->currentStateName()).c_str(),
                                     ch->Lazer->stateTime(), q.x * d.y - q.y * d.x);
                    }
                }
            std::fprintf(stderr, "\n");
        }
        lastHealth = gm->player->Health;
        if (trace) {
            const ember::Vec2 v = gm->player->rb->velocity();
            std::fprintf(
                stderr, "%ld p %.2f %.2f v %.2f %.2f j %d%d down %d hp %d move %d jump %d attack %d%s | %s\n",
                driver.frames(), p.x, p.y, v.x, v.y, gm->player->jumpAvaliable,
                gm->player->secondJumpAvaliable, gm->player->isDownBlocked, gm->player->Health, in.move,
                in.jump, in.attack, gm->player->isAttacking ? " swinging" : "", bot.Describe().c_str());
        }
        if (gm->clearSoul->activeInHierarchy()) {
            goalSeen = true;
            r.goalY = gm->clearSoul->transform()->position().y;
        } else if (goalSeen) {
            // Only his touch takes a shown goal away: its clear sequence has begun.
            r.reached = true;
            break;
        }
        if (!gm->playerObject->activeInHierarchy()) {
            r.why = "the hero is gone";
            break;
        }
    }
    driver.Note("dump");
    r.frames = driver.frames();
    r.heroY = gm->playerObject->transform()->position().y;
    if (!r.reached && r.why.empty()) {
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "not at the goal after %ld frames: hero at (%.2f, %.2f), goal %s at y %.2f; ", r.frames,
                      gm->playerObject->transform()->position().x, r.heroY,
                      gm->clearSoul->activeInHierarchy() ? "shown" : "hidden",
                      gm->clearSoul->transform()->position().y);
        r.why = buf + bot.Describe();
    }
    r.finalDump = app.DumpLine();
    r.script = driver.Script("# args: --stage " + stage + " --seed " + std::to_string(seed) + "\n");
    return r;
}

bool RunScript(const std::string& stage, uint64_t seed, const std::string& script, std::string& dump,
               std::string& error) {
    ember::Log::SetQuiet(true);
    // Dumps would print; the state is read once the script is over.
    std::string quiet;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);)
        if (line != "dump") quiet += line + "\n";
    emberstep_app::Scenario s;
    if (!emberstep_app::ParseScenario(quiet, "climb.scn", s, error)) return false;
    Application app(Options(stage, seed));
    if (!StartGame(app, stage, seed, error)) return false;
    emberstep_app::ScenarioRunner runner(app, s);
    if (runner.Run(error) != 0) return false;
    dump = app.DumpLine();
    return true;
}

}  // namespace climb

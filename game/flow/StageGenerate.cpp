// One generation batch of a climbing stage: 15 rows of block clusters or gears,
// with their spikes, tilts, boxes, rock and enemies, built around the map cursor.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/enemies/AlienEnemy.h"
#include "game/enemies/ChaserEnemy.h"
#include "game/enemies/CloudEnemy.h"
#include "game/enemies/SparkEnemy.h"
#include "game/enemies/SpiralEnemy.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/flow/GameManager.h"
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Gear.h"
#include "game/world/Rock.h"
#include "game/world/Spike.h"

namespace emberstep {

namespace {

// Extra room above a row, by how many cluster rows it filled.
float ExtraGap(int rowsFilled) {
    // A gear row passes 0 and lands in the default, so it adds no room beyond the block interval.
    // The value is only an upper bound: the caller draws the real gap between 0 and it.
    switch (rowsFilled) {
        case 1:
            return 1.0f;
        case 2:
            return 1.5f;
        case 3:
            return 2.0f;
        default:
            return 0.0f;
    }
}

// One cluster: up to 3 x 3 blocks around the cursor, row 0 on top.
struct Cluster {
    // Null marks a place with no block. Row r and column col stand at x + col - 1 and y + 1 - r
    // from the cursor, so cell[0][0] is one left and one up.
    Block* cell[3][3] = {};
    bool iron[3][3] = {};
    // Holds everything parented to the cursor for the tilt. The size is the exact maximum: nine
    // blocks plus one spike for each of three columns. A larger grid or more spikes per column
    // needs a larger array.
    ember::GameObject* attached[12] = {};
    int attachedCount = 0;

    // Counts rows holding at least one block, not the height spanned: blocks in rows 0 and 2 alone
    // give 2.
    int RowsFilled() const {
        int n = 0;
        for (int r = 0; r < 3; ++r)
            if (cell[r][0] || cell[r][1] || cell[r][2]) ++n;
        return n;
    }
    bool Any() const { return RowsFilled() > 0; }
};

}  // namespace

// Rounds towards positive infinity, so 2.31 becomes 2.4 but -2.31 becomes -2.3.
float RoundUpToTenth(float v) {
    return std::ceil(v * 10.0f) / 10.0f;
}

// Each row picks a rule, spawns its gear or cluster at the cursor, rolls enemies, then moves the
// cursor on for the next row. The rolls share one generator, so adding, removing or reordering a
// draw changes what is generated after it.
void GameManager::StageGenerate() {
    ember::Random& rng = scene().random.generation;
    ember::Transform* cursor = mapCursor->transform();
    if (MapObjects.empty()) {
        // Stages without a Block or Gear rule are refused when the content loads.
        ember::Log::Warning("GameManager: the stage has no Block or Gear rule; nothing generated");
        generateNow = false;
        return;
    }
    const bool firstBatch = mapRepeatAmount == maxMapRepeatAmount - 1;
    // Kept outside the row loop, so a batch tries to place at most one rock.
    bool rockPlaced = false;
    float batchStart = 0;

    for (int i = 0; i < kRowsPerBatch; ++i) {
        Cluster cl;
        int rowsFilled = 0;
        cursor->SetRotation(0);
        if (i == 0) batchStart = cursor->position().y;
        // Runs before the last row is built, so it stores the midpoint between the first and last
        // row heights: a start at 10 and a last row at 52 give 31.
        if (i == kRowsPerBatch - 1)
            nextLevelHeightCache = batchStart + (cursor->position().y - batchStart) * 0.5f;

        const int pick = rng.Range(0, int(MapObjects.size()));
        const ObjectData& rule = MapObjects[size_t(pick)];

        if (rule.Type == ObjectType::Gear) {
            // In each case the shift is minus half of the way, which centres the way on the row.
            // With an interval of 4, case 0 starts 2 to the left and its way is 4 to the right.
            const int d = rng.Range(0, 3);
            const float bi = blockInterval;
            ember::Vec2 shift, way;
            float legTime = bi;
            if (d == 0) {
                shift = {-bi / 2, 0};
                way = {bi, 0};
            } else if (d == 1) {
                shift = {0, bi / 2};
                way = {0, -bi};
                legTime = bi * 0.5f;
            } else {
                shift = {bi / 2, 0};
                way = {-bi, 0};
            }
            const ember::Vec3 c = cursor->position();
            // The cursor itself moves and is not put back, so this row's enemies and the next row
            // are measured from the gear's start.
            cursor->SetPosition(ember::Vec3{c.x + shift.x, c.y + shift.y, c.z});
            if (Gear* g = SpawnGear(cursor->position().xy(), 0, 1))
                g->SetGear(way, legTime, rule.Degree(), rule.BlockAmount());
            rowsFilled = 0;
        } else {
            const ember::Vec3 c = cursor->position();
            auto place = [&](int r, int col) {
                const ember::Vec2 at{c.x + float(col) - 1, c.y + 1 - float(r)};
                Block* b = SpawnBlock(at, 0, 1);
                if (!b) return;
                b->SetBlock(0);
                // Parenting to the cursor lets a later tilt turn the whole cluster at once.
                b->transform()->SetParent(cursor, true);
                cl.cell[r][col] = b;
                cl.attached[cl.attachedCount++] = b->gameObject();
                // The gem roll is drawn whatever the stage's gem amount; a stage whose gem
                // blocks hold no gems keeps them iron, and they carry spikes like any iron.
                const bool gem = rng.Chance(rule.GemChance());
                if (gem && gemAmount != 0) b->SetBlock(float(gemAmount));
                // Read after the gem step, because that second SetBlock can change whether the
                // block is destructible.
                cl.iron[r][col] = !b->isDestructible;
            };

            // Shape 1 rolls the middle row, 2 fills the top row and rolls the middle one, 3 rolls
            // all nine cells, and any other value places a single centre block. Shapes 1 and 3
            // fall back to the centre when their rolls leave nothing.
            const float shape = rule.Shape();
            const float cell = rule.CellChance();
            if (shape == 1) {
                for (int col = 0; col < 3; ++col)
                    if (rng.Chance(cell)) place(1, col);
                if (!cl.Any()) place(1, 1);
            } else if (shape == 2) {
                for (int col = 0; col < 3; ++col) place(0, col);
                for (int col = 0; col < 3; ++col)
                    if (rng.Chance(cell)) place(1, col);
            } else if (shape == 3) {
                for (int r = 0; r < 3; ++r)
                    for (int col = 0; col < 3; ++col)
                        if (rng.Chance(cell)) place(r, col);
                if (!cl.Any()) place(1, 1);
            } else {
                place(1, 1);
            }
            rowsFilled = cl.RowsFilled();

            // Spikes sit on the first iron block from the top of each column.
            for (int col = 0; col < 3; ++col) {
                // The roll runs from 0 to 99, so a chance of 30 passes on 0 to 29. It is drawn
                // even for an empty column.
                const int roll = rng.Range(0, 100);
                if (!(float(roll) < rule.SpikeChance())) continue;
                for (int r = 0; r < 3; ++r) {
                    // Destructible blocks are passed over, so a spike can go to an iron block
                    // beneath a gem block.
                    if (!cl.cell[r][col] || !cl.iron[r][col]) continue;
                    const ember::Vec3 at = cl.cell[r][col]->transform()->position();
                    if (Spike* s = SpawnSpike(at.xy(), 0, 1)) {
                        s->transform()->SetParent(cursor, true);
                        cl.attached[cl.attachedCount++] = s->gameObject();
                    }
                    break;
                }
            }

            if (rng.Chance(rule.TiltChance())) {
                const int s = rng.Range(0, 2);
                // Turns the cursor to -45 or 45 degrees, taking the parented blocks and spikes
                // with it. Boxes and the rock are spawned unparented and stay out of the tilt.
                cursor->SetRotation(float(s * 90 - 45));
            }

            if (rng.Chance(rule.BoxChance())) {
                // Five tries at even odds give 0 to 5 boxes, two or three units above the row's
                // centre. Two can draw the same spot.
                for (int t = 0; t < 5; ++t) {
                    if (rng.Range(0, 2) != 1) continue;
                    const int dx = rng.Range(-1, 2);
                    const int dy = rng.Range(0, 2);
                    if (Box* b = SpawnBox({c.x + float(dx), c.y + 2 + float(dy)})) b->SetBox();
                }
            }

            if (!rockPlaced && rng.Chance(rule.RockChance())) {
                const float dx = rng.Range(-0.1f, 0.1f);
                if (Rock* r = SpawnRock({c.x + dx, c.y + 3})) r->SetRock();
                rockPlaced = true;
            }
        }

        // Must come before the cursor moves or resets its rotation, or the finished cluster would
        // be dragged along. The list is empty for a gear row.
        for (int k = 0; k < cl.attachedCount; ++k) cl.attached[k]->transform()->SetParent(nullptr, true);

        // Basic enemy; the first rows of a stage are kept free so the hero can find his feet.
        {
            const int idx = rng.Range(0, int(MapEnemies.size()));
            int roll = rng.Range(0, 100);
            // The roll is drawn first and then overridden, so the number of draws stays the same.
            // 101 is out of reach for an occurrence of up to 100.
            if (firstBatch && i <= 5) roll = 101;
            if (enemyOccur > float(roll) && !MapEnemies.empty()) {
                const ObjectData& e = MapEnemies[size_t(idx)];
                const int q = rng.Range(0, 4);
                const float h = rng.Range(2.5f, 4.0f);
                const int v = rng.Range(2, 4);
                const ember::Vec3 c = cursor->position();
                // q picks the quadrant: 0 right and up, 1 right and down, 2 left and up, 3 left
                // and down.
                const float x = (q == 0 || q == 1) ? c.x + h : c.x - h;
                const float y = (q == 0 || q == 2) ? c.y + float(v) : c.y - float(v);
                const float level = e.EnemyLevel();
                switch (e.Type) {
                    case ObjectType::Spirit:
                        if (auto* s = SpawnSpirit({x, y})) s->SetEnemy(level);
                        break;
                    case ObjectType::Spark:
                        if (auto* s = SpawnSpark({x, y})) s->SetEnemy(level);
                        break;
                    case ObjectType::Alien:
                        if (auto* s = SpawnAlien({x, y})) s->SetEnemy(level);
                        break;
                    default:
                        break;
                }
            }
        }

        // Elite: only while none of any kind is in play, and never in the first batch.
        {
            const int idx = rng.Range(0, int(MapElites.size()));
            int roll = rng.Range(0, 100);
            if (firstBatch) roll = 101;
            // Each pool must count exactly 1 for an elite to appear; the index drawn above is used
            // only once the list is known to hold something.
            if (eliteOccur > float(roll) && !MapElites.empty() && ChaserPool.Count() == 1 &&
                SpiralPool.Count() == 1 && CloudPool.Count() == 1) {
                const ember::Vec2 at =
                    deadEnd ? deadEnd->transform()->position().xy() : cursor->position().xy();
                switch (MapElites[size_t(idx)].Type) {
                    case ObjectType::Chaser:
                        if (auto* e = SpawnChaser(at)) e->SetEnemy(5);
                        break;
                    case ObjectType::Spiral:
                        if (auto* e = SpawnSpiral(at)) e->SetEnemy(5);
                        break;
                    case ObjectType::Cloud:
                        if (auto* e = SpawnCloud(at)) e->SetEnemy(5);
                        break;
                    default:
                        break;
                }
            }
        }

        // Advance the cursor to the next row.
        const float g = ExtraGap(rowsFilled);
        if (currentAlgorithm == Stages::Algorithm::UpOnly) {
            // Drops any tilt, so this algorithm climbs straight up with x unchanged. From y 10
            // with an interval of 3 and a draw of 0.72, the next row is at 13.8.
            cursor->SetRotation(0);
            const float a = rng.Range(0.0f, g);
            const ember::Vec3 c = cursor->position();
            cursor->SetPosition(ember::Vec3{c.x, RoundUpToTenth(c.y + blockInterval + a), c.z});
        } else {
            // One time in three the step also goes sideways, with separate draws for the two
            // directions.
            const int k = rng.Range(0, 3);
            const float a = rng.Range(0.0f, g);
            ember::Vec2 step{0, blockInterval + a};
            if (k == 0) {
                const int side = rng.Range(0, 2);
                const float b = rng.Range(0.0f, g);
                step = {side == 0 ? blockInterval + a : -(blockInterval + a), blockInterval + b};
            }
            // The step is taken in the cursor's own frame, so a tilted row leans the next one.
            const ember::Vec2 world = ember::mathf::Rotate(step, cursor->rotation());
            const ember::Vec3 c = cursor->position();
            cursor->SetPosition(
                ember::Vec3{RoundUpToTenth(c.x + world.x), RoundUpToTenth(c.y + world.y), c.z});
            // Reset only after the step has been turned by the tilt. A step of 4 across and 4 up,
            // turned by 45 degrees, becomes about 5.7 either straight up or straight sideways.
            cursor->SetRotation(0);
        }
    }
    // Counts completed batches only; the early return for an empty rule list leaves it unchanged.
    ++batchesMade;
    generateNow = false;
}

}  // namespace emberstep

#pragma once
// Counts the rows a climb goes up, frame by frame, from the hero's own state. A row
// is climbed when his feet first come to rest on a top more than half a block above
// the last one he rested on: the frame his landing gives him his jumps back, whether
// he then stands or jumps on at once (a climb that chains its jumps never stands
// still). Each row remembers whether it took the second jump.
#include <cmath>
#include <optional>

namespace climb {

// What the counter reads of the hero after a frame.
struct HeroSample {
    float feet = 0;
    float vy = 0;
    bool downBlocked = false;  // something under his feet
    bool upBlocked = false;    // something on his head
    bool firstJump = true;     // his ground jump is left
    bool secondJump = true;    // his air jump is left
    int health = 0;
};

class RowCounter {
public:
    // A landing this much above the last resting height is a new row; less is a
    // slide or a step along the same row.
    static constexpr float kNewRow = 0.5f;
    // Faster than this upwards he passes a top instead of resting on it.
    static constexpr float kStillSpeed = 1.0f;

    struct Row {
        float rise = 0;  // feet to feet
        bool second = false;
    };

    // Where his feet are when the climb begins: the floor he starts on ends no row.
    void Start(const HeroSample& s) {
        stoodOn_ = s.downBlocked ? s.feet : kNone;
        health_ = s.health;
        hadJumps_ = s.firstJump && s.secondJump;
        secondSpent_ = false;
    }

    // The row this frame ends, if it ends one.
    std::optional<Row> Frame(const HeroSample& s) {
        std::optional<Row> row;
        // A hit (the dead end puts him back on blocks above) is no climb.
        if (s.health < health_) stoodOn_ = kNone;
        health_ = s.health;
        if (!s.secondJump) secondSpent_ = true;
        const bool both = s.firstJump && s.secondJump;
        // Resting: feet on something, not rising past it, and the jumps back, either
        // given back this very frame (a landing) or kept while he stands still. Jumps
        // given back with his head blocked too come from being wedged, not a landing.
        const bool landed = both && !hadJumps_ && !s.upBlocked;
        const bool standing = both && std::fabs(s.vy) < kStillSpeed;
        if (s.downBlocked && s.vy < kStillSpeed && (landed || standing)) {
            if (stoodOn_ != kNone && s.feet > stoodOn_ + kNewRow) row = Row{s.feet - stoodOn_, secondSpent_};
            if (stoodOn_ == kNone || s.feet > stoodOn_ + kNewRow) stoodOn_ = s.feet;
            secondSpent_ = false;
        }
        hadJumps_ = both;
        return row;
    }

private:
    static constexpr float kNone = -1e9f;
    float stoodOn_ = kNone;
    int health_ = 0;
    bool hadJumps_ = true;
    bool secondSpent_ = false;
};

}  // namespace climb

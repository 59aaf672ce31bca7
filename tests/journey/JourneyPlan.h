#pragma once
// The frame-stamped part of a journey, played first headless: the lines that take
// a new player from the title into stage 1, then the climbing bot's climb of it,
// then the clear. A windowed game fed these lines from its first frame on the same
// seed, size and frame clock climbs the same way, so the climb, which depends on the
// frame each press lands on, can be planned here and played there through SDL.
#include <cstdint>
#include <string>

#include "tests/game/climb/ClimbBot.h"

namespace journey {

struct PlanSettings {
    climb::Controls controls = climb::Controls::Keys;
    uint64_t seed = 1;
    int width = 640, height = 360;
    long gems = -1;       // the wallet --gems sets; -1 for the record's own
    std::string toStage;  // script lines from the first frame to the press that starts the stage
    // Lines that only look (dump, screenshot), put in at the run's start, when the
    // goal first shows, at its touch, a while into the clear, and on the results;
    // not played here.
    std::string atStart, atGoalShown, atGoal, atClear, atResults;
};

struct Plan {
    bool ok = false;
    std::string why;        // when not ok
    std::string feed;       // every line, from the first frame to the results
    long climbStart = 0;    // frame the bot took over on
    long frames = 0;        // frames the whole plan runs
    std::string finalDump;  // the state after the last line, to compare the windowed run with
};

// Plays `settings.toStage`, waits for the run to start, lets the bot climb to the
// goal within climb::kFrameLimit frames and waits out the clear up to the results.
Plan MakePlan(const PlanSettings& settings);

}  // namespace journey

// jump_share: lets the climbing bot climb each climbing stage of the story (or the
// stages named) on a run of seeds and reads, from the hero's own jump flags, how
// many of the rows he climbed took his second jump. A row climb ends on each new
// standing height: a landing on a top more than half a block above the last one he
// stood on, with both jumps back. Climbs that end before the goal still count the
// rows they made, so a stage the bot cannot finish still shows how its rows feel.
//
// Beside the share it prints the rise of the rows climbed with one jump and with
// two (median and highest, feet to feet), and how far the hero ran ahead of the
// camera's followed point sideways (99th percentile and highest of every frame),
// which is what a walk faster than the camera's follow costs on screen.
//
// Usage: jump_share [--seeds N] [--first-seed S] [--jobs J] [--controls keys|pad|touch] [story:N ...]
// Exit status: 0 on a table, 2 on a bad argument or content that does not load.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageCatalog.h"
#include "game/player/Player.h"
#include "game/world/FollowingCamera.h"
#include "tests/game/climb/ClimbBot.h"
#include "tests/tools/ClimbTools.h"

namespace fs = std::filesystem;

namespace {

using Options = climb_tools::ClimbOptions;

// One stage over all its seeds.
struct Tally {
    std::string stage;
    int batches = 0;
    float interval = 0;
    int reached = 0;
    std::vector<float> oneJumpRises, twoJumpRises;
    std::vector<float> cameraLag;  // |hero x - followed x| of every frame in play
    std::string why;               // the first climb that did not reach the goal
};

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const climb_tools::Arg shared = climb_tools::ParseClimbArg("jump_share", argc, argv, i, o);
        if (shared == climb_tools::Arg::Bad) return false;
        if (shared == climb_tools::Arg::NotShared) {
            std::fprintf(stderr, "jump_share: unknown argument '%s'\n", argv[i]);
            return false;
        }
    }
    return true;
}

// A climb gets as long as the climbing table gives it (climb_tools::FrameLimit).
// One climb, counted frame by frame from the hero's state.
void ClimbOnce(const std::string& stage, uint64_t seed, const Options& o, const fs::path& homes, Tally& t) {
    // A settings folder for each climb: a clear writes a record, and a folder held by
    // one game process is refused to the next.
    const fs::path home = homes / (stage.substr(6) + "-" + std::to_string(seed));
    std::error_code ec;
    fs::create_directory(home, ec);
    setenv("EMBERSTEP_HOME", home.c_str(), 1);
    emberstep_app::AppOptions ao;
    ao.headless = true;
    ao.seed = seed;
    ao.seedGiven = true;
    ao.stage = stage;
    emberstep_app::Application app(ao);
    std::string error;
    if (!app.Init(error)) {
        if (t.why.empty()) t.why = error;
        return;
    }
    // As the program starts a stage named on its command line.
    app.scene().random.Seed(seed);
    app.scene().LoadSceneNow(0);
    if (!emberstep::StartStageFromCommandLine(app.scene(), stage, error)) {
        if (t.why.empty()) t.why = error;
        return;
    }
    emberstep::GameManager* gm = emberstep::GameManager::instance;
    climb::Climber bot;
    climb::ScriptDriver driver(app, o.controls);

    climb::RowCounter rows;
    rows.Start(climb::SampleHero(*gm->player));
    bool goalSeen = false, reached = false;
    const long limit = climb_tools::FrameLimit(t.batches);
    while (driver.frames() < limit) {
        driver.Frame(bot.Decide(app));
        if (gm->clearSoul->activeInHierarchy()) {
            goalSeen = true;
        } else if (goalSeen) {
            reached = true;  // his touch took the shown goal away
            break;
        }
        if (!gm->playerObject->activeInHierarchy()) break;
        const emberstep::Player& hero = *gm->player;
        const ember::Vec2 p = hero.transform()->position().xy();
        if (const auto row = rows.Frame(climb::SampleHero(hero)))
            (row->second ? t.twoJumpRises : t.oneJumpRises).push_back(row->rise);
        if (gm->allowInput && emberstep::FollowingCamera::instance &&
            emberstep::FollowingCamera::instance->camFocus)
            t.cameraLag.push_back(
                std::fabs(p.x - emberstep::FollowingCamera::instance->camFocus->position().x));
        if (p.y < gm->playerMaxHeight - 25) break;  // lost below the rows
    }
    if (reached)
        ++t.reached;
    else if (t.why.empty())
        t.why = "seed " + std::to_string(seed) + ": " + bot.Describe();
}

// Writes a share of a whole, or "-" for none.
std::string Percent(size_t part, size_t whole) {
    if (whole == 0) return "-";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f%%", 100.0 * double(part) / double(whole));
    return buf;
}

// The q-quantile of the values by nearest rank; 0 when there are none.
float Quantile(std::vector<float> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t rank = size_t(std::ceil(q * double(v.size())));
    return v[std::min(v.size(), std::max<size_t>(rank, 1)) - 1];
}

// The median and the highest value as "a / b", or "-" when there are none.
std::string MedianAndMax(const std::vector<float>& v) {
    if (v.empty()) return "-";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f / %.2f", double(Quantile(v, 0.5)), double(Quantile(v, 1)));
    return buf;
}

// Only what the table prints crosses the pipe: counts, rises, and the lag's two figures.
nlohmann::json Encode(const Tally& t) {
    return {{"reached", t.reached},
            {"one", t.oneJumpRises},
            {"two", t.twoJumpRises},
            {"lag99", Quantile(t.cameraLag, 0.99)},
            {"lagMax", Quantile(t.cameraLag, 1)},
            {"lagFrames", t.cameraLag.size()},
            {"why", t.why}};
}

struct Row {
    Tally tally;
    float lag99 = 0, lagMax = 0;
    size_t lagFrames = 0;
};

void Decode(const std::string& text, Row& r) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        r.tally.why = "the stage's process ended without a result";
        return;
    }
    r.tally.reached = j["reached"];
    r.tally.oneJumpRises = j["one"].get<std::vector<float>>();
    r.tally.twoJumpRises = j["two"].get<std::vector<float>>();
    r.lag99 = j["lag99"];
    r.lagMax = j["lagMax"];
    r.lagFrames = j["lagFrames"];
    r.tally.why = j["why"];
}

// Each stage in a child process of its own, --jobs at once; a child sends its tally
// back as one line of JSON.
void RunAll(std::vector<Row>& rows, const Options& o, const fs::path& homes) {
    climb_tools::RunInChildren(
        rows.size(), o.jobs,
        [&](size_t i) {
            Tally t = rows[i].tally;
            for (long s = 0; s < o.seeds; ++s) ClimbOnce(t.stage, o.firstSeed + uint64_t(s), o, homes, t);
            return Encode(t).dump();
        },
        [&](size_t i, const std::string& text, const char* why) {
            if (why)
                rows[i].tally.why = why;
            else
                Decode(text, rows[i]);
        });
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) return 2;
    ember::Log::SetQuiet(true);

    // The climbs' settings folders live in one made here and removed at the end, so
    // no player's progress is read or changed.
    char homes[] = "/tmp/jump_share.XXXXXX";
    if (!mkdtemp(homes)) {
        std::fprintf(stderr, "jump_share: cannot make a settings folder under /tmp\n");
        return 2;
    }
    auto cleanUp = [&] {
        std::error_code ec;
        fs::remove_all(homes, ec);
    };

    emberstep::StageCatalog catalog;
    catalog.LoadDirectory(emberstep::StageCatalog::DefaultDirectory());
    std::vector<Row> rows;
    auto add = [&](const emberstep::StageData& s) {
        Row r;
        r.tally.stage = "story:" + std::to_string(s.Level);
        r.tally.batches = s.mapRepeatCount;
        r.tally.interval = s.blockInterval;
        rows.push_back(r);
    };
    std::vector<const emberstep::StageData*> stages;
    if (!climb_tools::ClimbingStages("jump_share", catalog, o.stages, stages)) {
        cleanUp();
        return 2;
    }
    for (const emberstep::StageData* st : stages) add(*st);

    RunAll(rows, o, homes);
    cleanUp();

    std::printf("%s, seeds %llu..%llu; rises are feet to feet in units, lag is |hero x - camera x|\n",
                climb::ControlsName(o.controls), (unsigned long long)o.firstSeed,
                (unsigned long long)(o.firstSeed + uint64_t(o.seeds) - 1));
    std::printf(
        "| stage | interval | reached | rows | 2nd jump | one-jump rise med / max | "
        "two-jump rise med / max | camera lag p99 / max | first failure |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    size_t allRows = 0, allSecond = 0;
    for (const Row& r : rows) {
        const Tally& t = r.tally;
        const size_t n = t.oneJumpRises.size() + t.twoJumpRises.size();
        allRows += n;
        allSecond += t.twoJumpRises.size();
        char lag[48] = "-";
        if (r.lagFrames > 0) std::snprintf(lag, sizeof lag, "%.2f / %.2f", double(r.lag99), double(r.lagMax));
        std::printf("| %s | %.1f | %d/%ld | %zu | %s | %s | %s | %s | %s |\n", t.stage.c_str(),
                    double(t.interval), t.reached, o.seeds, n, Percent(t.twoJumpRises.size(), n).c_str(),
                    MedianAndMax(t.oneJumpRises).c_str(), MedianAndMax(t.twoJumpRises).c_str(), lag,
                    t.why.substr(0, 60).c_str());
    }
    std::printf("all stages: %zu rows, %s took the second jump\n", allRows,
                Percent(allSecond, allRows).c_str());
    return 0;
}

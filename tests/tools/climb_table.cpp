// climb_table: lets the climbing bot climb every climbing stage of the story (or
// the stages named) on a run of seeds and prints one line per stage: the seeds it
// climbed to the goal, the mean time of those climbs in game seconds, and the share
// of rows that took the second jump. A climb has the whole time the stage's batches
// need (see FrameLimit); each stage runs in a process of its own, --jobs at once.
//
// --calm climbs a copy of the content with no enemies, elites, spikes or rocks: it
// asks only whether the rows themselves can be climbed with today's jump, apart
// from what the bot cannot fight or dodge.
//
// --per-seed adds a second table: each seed's time to the goal in game seconds,
// or "-" where the climb did not reach it.
//
// Each climb keeps its record in a private folder of its own, even when EMBERSTEP_HOME
// names one: a folder held by one game process is refused to the next.
//
// Usage: climb_table [--seeds N] [--first-seed S] [--jobs J] [--controls keys|pad|touch]
//                    [--calm] [--per-seed] [--need K] [story:N ...]
// Exit status: 0 every stage climbed on at least K seeds (default: all of them),
// 1 some stage was not, 2 a bad argument or content that does not load.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/ContentPath.h"
#include "game/flow/StageCatalog.h"
#include "tests/game/climb/ClimbBot.h"
#include "tests/tools/ClimbTools.h"

namespace fs = std::filesystem;

namespace {

struct Options : climb_tools::ClimbOptions {
    long need = -1;  // -1: every seed
    bool calm = false;
    bool perSeed = false;
};

struct Row {
    std::string stage;
    std::string theme;
    int batches = 0;
    int climbed = 0;
    double seconds = 0;  // summed over the climbs that reached the goal
    long rows = 0, secondRows = 0;
    std::string firstWhy;        // the first seed that failed, and why
    std::vector<double> bySeed;  // seconds to the goal on each seed, -1 where it was not reached
};

bool ParseNumber(std::string_view text, long lo, long hi, const char* what, long& out) {
    return climb_tools::ParseNumber("climb_table", text, lo, hi, what, out);
}

constexpr const char* kUsage =
    "usage: climb_table [--seeds N] [--first-seed S] [--jobs J] [--controls keys|pad|touch]\n"
    "                   [--calm] [--per-seed] [--need K] [story:N ...]\n"
    "  --calm      no enemies, elites, spikes or rocks\n"
    "  --per-seed  a second table: each seed's game seconds to the goal\n"
    "  --need K    exit 0 when every stage is climbed on at least K seeds (default: all)\n"
    "  EMBERSTEP_CLIMB_HITS=1 prints what stood near the hero at each lost heart\n";

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        const climb_tools::Arg shared = climb_tools::ParseClimbArg("climb_table", argc, argv, i, o);
        if (shared == climb_tools::Arg::Bad) return false;
        if (shared == climb_tools::Arg::Taken) continue;
        const std::string_view a = argv[i];
        if (a == "--need") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "climb_table: --need needs a value\n");
                return false;
            }
            if (!ParseNumber(argv[++i], 0, climb_tools::kMaxSeeds, "--need", o.need)) return false;
        } else if (a == "--calm") {
            o.calm = true;
        } else if (a == "--per-seed") {
            o.perSeed = true;
        } else {
            std::fprintf(stderr, "climb_table: unknown argument '%s'\n", argv[i]);
            return false;
        }
    }
    if (o.need > o.seeds) {
        std::fprintf(stderr, "climb_table: --need %ld is more than the %ld seeds\n", o.need, o.seeds);
        return false;
    }
    return true;
}

// Takes enemies, elites, spikes and rocks out of a stage file's stages.
void Calm(nlohmann::json& stages) {
    for (nlohmann::json& s : stages) {
        if (s.contains("enemyOccur")) s["enemyOccur"] = 0;
        if (s.contains("eliteOccur")) s["eliteOccur"] = 0;
        if (!s.contains("Datas")) continue;
        for (nlohmann::json& rule : s["Datas"])
            if (rule.value("Type", nlohmann::json()) == "Block" && rule["Params"].size() >= 7) {
                rule["Params"][3] = 0;
                rule["Params"][6] = 0;
            }
    }
}

// A copy of the content tree in a new temporary folder, its stage files calmed.
// Returns the folder, empty on failure.
std::string MakeCalmContent() {
    char pattern[] = "/tmp/climb_table.XXXXXX";
    if (!mkdtemp(pattern)) return {};
    const fs::path dir = pattern;
    std::error_code ec;
    fs::copy(ember::ContentDirectory(), dir / "content", fs::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "climb_table: cannot copy the content: %s\n", ec.message().c_str());
        fs::remove_all(dir, ec);
        return {};
    }
    for (const auto& entry : fs::directory_iterator(dir / "content" / "stages")) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "index.json") continue;
        std::ifstream in(entry.path());
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded()) continue;
        if (j.contains("stages")) Calm(j["stages"]);
        if (j.contains("difficulties"))
            for (nlohmann::json& d : j["difficulties"])
                if (d.contains("stages")) Calm(d["stages"]);
        std::ofstream(entry.path(), std::ios::trunc) << j.dump(2);
    }
    return (dir / "content").string();
}

// One stage on every seed, in this process.
Row ClimbStage(const std::string& stage, int batches, const Options& o) {
    Row row;
    row.stage = stage;
    row.batches = batches;
    for (long i = 0; i < o.seeds; ++i) {
        const uint64_t seed = o.firstSeed + uint64_t(i);
        const climb::ClimbResult r = climb::Climb(stage, seed, o.controls, climb_tools::FrameLimit(batches));
        row.bySeed.push_back(r.reached ? double(r.frames) / climb_tools::kFramesPerSecond : -1.0);
        if (r.reached) {
            ++row.climbed;
            row.seconds += double(r.frames) / climb_tools::kFramesPerSecond;
            row.rows += r.rows;
            row.secondRows += r.secondJumpRows;
        } else if (row.firstWhy.empty()) {
            row.firstWhy = "seed " + std::to_string(seed) + ": " + r.why.substr(0, r.why.find(';'));
        }
    }
    return row;
}

std::string Encode(const Row& r) {
    nlohmann::json j = {{"climbed", r.climbed},   {"seconds", r.seconds}, {"rows", r.rows},
                        {"second", r.secondRows}, {"why", r.firstWhy},    {"bySeed", r.bySeed}};
    return j.dump();
}

void Decode(const std::string& text, Row& r) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        r.firstWhy = "the stage's process ended without a result";
        return;
    }
    r.climbed = j["climbed"];
    r.seconds = j["seconds"];
    r.rows = j["rows"];
    r.secondRows = j["second"];
    r.firstWhy = j["why"];
    r.bySeed = j["bySeed"].get<std::vector<double>>();
}

// Each row's stage in a child process of its own, --jobs at once.
void RunAll(std::vector<Row>& rows, const Options& o) {
    climb_tools::RunInChildren(
        rows.size(), o.jobs, [&](size_t i) { return Encode(ClimbStage(rows[i].stage, rows[i].batches, o)); },
        [&](size_t i, const std::string& text, const char* why) {
            if (why)
                rows[i].firstWhy = why;
            else
                Decode(text, rows[i]);
        });
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) return 2;
    ember::Log::SetQuiet(true);
    // Without a named folder a headless game makes a private one.
    unsetenv("EMBERSTEP_HOME");

    std::string calmDir;
    if (o.calm) {
        calmDir = MakeCalmContent();
        if (calmDir.empty()) return 2;
        setenv("EMBERSTEP_CONTENT", calmDir.c_str(), 1);
    }
    emberstep::StageCatalog catalog;
    catalog.LoadDirectory(emberstep::StageCatalog::DefaultDirectory());

    std::vector<Row> rows;
    auto add = [&](const emberstep::StageData& s) {
        Row r;
        r.stage = "story:" + std::to_string(s.Level);
        r.batches = s.mapRepeatCount;
        r.theme = s.BackGroundTheme == emberstep::StageData::Theme::UnderGround ? "UnderGround"
                  : s.BackGroundTheme == emberstep::StageData::Theme::Tower     ? "Tower"
                                                                                : "Sky";
        rows.push_back(r);
    };
    std::vector<const emberstep::StageData*> stages;
    const bool found = climb_tools::ClimbingStages("climb_table", catalog, o.stages, stages);
    for (const emberstep::StageData* st : stages) add(*st);
    if (!found) {
        if (!calmDir.empty()) fs::remove_all(fs::path(calmDir).parent_path());
        return 2;
    }

    RunAll(rows, o);
    if (!calmDir.empty()) fs::remove_all(fs::path(calmDir).parent_path());

    const long need = o.need < 0 ? o.seeds : o.need;
    std::printf("%s, %s, seeds %llu..%llu%s\n", climb::ControlsName(o.controls),
                o.calm ? "calm content" : "content", (unsigned long long)o.firstSeed,
                (unsigned long long)(o.firstSeed + uint64_t(o.seeds) - 1),
                o.calm ? " (no enemies, elites, spikes or rocks)" : "");
    std::printf("| stage | theme | batches | climbed | mean s | 2nd-jump rows | first failure |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    int short_ = 0;
    for (const Row& r : rows) {
        char mean[32] = "-", share[32] = "-";
        if (r.climbed > 0) std::snprintf(mean, sizeof mean, "%.1f", r.seconds / r.climbed);
        if (r.rows > 0)
            std::snprintf(share, sizeof share, "%.0f%%", 100.0 * double(r.secondRows) / double(r.rows));
        std::printf("| %s | %s | %d | %d/%ld | %s | %s | %s |\n", r.stage.c_str(), r.theme.c_str(), r.batches,
                    r.climbed, o.seeds, mean, share, r.firstWhy.c_str());
        short_ += r.climbed < need;
    }
    if (o.perSeed) {
        std::printf("\n| stage |");
        for (long i = 0; i < o.seeds; ++i)
            std::printf(" %llu |", (unsigned long long)(o.firstSeed + uint64_t(i)));
        std::printf("\n|---|");
        for (long i = 0; i < o.seeds; ++i) std::printf("---|");
        std::printf("\n");
        for (const Row& r : rows) {
            std::printf("| %s |", r.stage.c_str());
            for (double t : r.bySeed) {
                if (t < 0)
                    std::printf(" - |");
                else
                    std::printf(" %.1f |", t);
            }
            std::printf("\n");
        }
    }
    std::printf("%d of %zu stages climbed on at least %ld of %ld seeds\n", int(rows.size()) - short_,
                rows.size(), need, o.seeds);
    return short_ == 0 ? 0 : 1;
}

// The ghost of the best endless run: its file (kept, read back, refused when
// damaged), the run it races (its own seed only), its path frame by frame, and the
// options' switch across a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/flow/Stages.h"
#include "game/meta/SaveData.h"
#include "game/world/Ghost.h"
#include "game/world/GhostRun.h"
#include "tests/engine/services/TempFolder.h"

using namespace emberstep;
using ember::testing::TempFolder;

namespace {

constexpr float kDt = 1.0f / 121.0f;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A small sound ghost file: three points and their frames.
std::string SoundGhostText() {
    GhostRun run;
    run.difficulty = 2;
    run.score = 1234.5f;
    run.replay.seed = 99;
    for (int i = 1; i <= 12; ++i) run.stages.push_back("N-" + std::to_string(i));
    run.replay.frameTime = kDt;
    run.path = {{0, 0, 2, -1}, {0.5, 0.5f, 2.25f, 1}, {1, 1, 2.5f, 1}};
    run.replay.frames.resize(3);
    run.replay.frames[1].Add(ember::InputEventType::KeyDown, 44);
    return run.Serialize();
}

// One start of the game on a settings folder, as the application makes it.
struct Game {
    explicit Game(const std::string& folder, bool temporary = false) {
        ember::Log::SetQuiet(true);
        ember::MixerDef def;
        def.device = ember::MixerDef::Device::Null;
        scene.AddSystem<ember::Mixer>(def);
        scene.AddSystem<ember::Vibrator>(false);
        input = scene.AddSystem<ember::Input>();
        services = scene.AddSystem<ember::Services>(folder, temporary);
        scene.random.Seed(5);
        RegisterGameScenes(scene);
        scene.LoadSceneNow(0);
        gm = GameManager::instance;
        ghost = gm->ghost;
    }

    Stages* Difficulty(int level) {
        for (Stages* s : gm->EndlessStages)
            if (s && s->Level == level) return s;
        ADD_FAILURE() << "no endless difficulty " << level;
        return nullptr;
    }
    // The difficulty's button pressed, and the menu's start transition over.
    void StartEndless(int level) {
        gm->EndlessGameSet(Difficulty(level)->EndlessStages);
        gm->GameStart();
    }
    void Key(const char* name, bool down) {
        frame.Add(down ? ember::InputEventType::KeyDown : ember::InputEventType::KeyUp,
                  ember::Input::KeyFromName(name));
    }
    void Frame() {
        input->Apply(frame);
        frame.Clear();
        scene.Frame(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Runs right and jumps now and then for `n` frames.
    void Climb(int n) {
        for (int i = 0; i < n; ++i) {
            if (i == 0) Key("Right", true);
            if (i % 50 == 10) Key("Space", true);
            if (i % 50 == 20) Key("Space", false);
            if (i == n / 2) Key("Right", false), Key("Left", true);
            Frame();
        }
        Key("Left", false);
        Frame();
    }
    // The hero falls; the results follow a second later, as after a defeat.
    void Lose() {
        gm->playerObject->SetActive(false);
        gm->GameOver();
        Frames(130);
        ASSERT_TRUE(gm->ResultUI && gm->ResultUI->activeInHierarchy());
    }
    void LeaveResult() {
        gm->ClickApplyResult(false);
        Frames(2);
    }
    ember::Vec3 GhostAt() const { return ghost->figure->transform()->position(); }
    nlohmann::json Pooled() const {
        nlohmann::json j;
        gm->Dump(j);
        return j["pooled"];
    }

    ember::Scene scene;
    ember::Input* input = nullptr;
    ember::Services* services = nullptr;
    GameManager* gm = nullptr;
    Ghost* ghost = nullptr;
    ember::InputFrame frame;
};

// ---- the file ----

TEST(GhostFile, ReadsBackWhatItWrote) {
    GhostRun run;
    std::string error;
    ASSERT_TRUE(GhostRun::Parse(SoundGhostText(), run, error)) << error;
    EXPECT_EQ(run.difficulty, 2);
    EXPECT_EQ(run.score, 1234.5f);
    EXPECT_EQ(run.replay.seed, 99u);
    ASSERT_EQ(run.path.size(), 3u);
    EXPECT_EQ(run.path[1], (GhostPoint{0.5, 0.5f, 2.25f, 1}));
    ASSERT_EQ(run.replay.frames.size(), 3u);
    EXPECT_EQ(run.replay.frames[1].events.size(), 1u);
    EXPECT_EQ(run.Serialize(), SoundGhostText());
}

// A run at another frame rate sees the ghost between its points; at a point's own
// time exactly that point; before the first and past the last, nothing.
TEST(GhostFile, TheGhostStandsWhereItsTimeFalls) {
    GhostRun run;
    run.path = {{0, 0, 0, -1}, {1, 2, 4, 1}, {1, 6, 6, 1}, {3, 10, 6, -1}};
    struct Case {
        double t;
        long point;
        float x, y;
    } cases[] = {{-0.1, -1, 0, 0}, {0, 0, 0, 0},  {0.25, 0, 0.5f, 1}, {1, 2, 6, 6},
                 {2, 2, 8, 6},     {3, 3, 10, 6}, {3.01, -1, 0, 0}};
    for (const Case& c : cases) {
        const long k = run.PointAt(c.t);
        ASSERT_EQ(k, c.point) << c.t;
        if (k < 0) continue;
        const GhostPoint p = run.PoseAt(c.t, k);
        EXPECT_EQ(p.x, c.x) << c.t;
        EXPECT_EQ(p.y, c.y) << c.t;
        EXPECT_EQ(p.facing, run.path[size_t(k)].facing) << c.t;
    }
}

struct Damage {
    const char* what;
    std::string from, to;  // `from` in the sound text replaced by `to`
    const char* reason;
};

class DamagedGhostFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedGhostFile, IsRefusedWithItsReason) {
    const Damage& d = GetParam();
    std::string text = SoundGhostText();
    if (d.from.empty()) {
        text = d.to;
    } else {
        const auto at = text.find(d.from);
        ASSERT_NE(at, std::string::npos) << d.from;
        text.replace(at, d.from.size(), d.to);
    }
    GhostRun run;
    std::string error;
    EXPECT_FALSE(GhostRun::Parse(text, run, error)) << d.what;
    EXPECT_NE(error.find(d.reason), std::string::npos) << d.what << ": " << error;
    EXPECT_TRUE(run.path.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedGhostFile,
    ::testing::Values(
        Damage{"empty", "", "", "not an emberstep ghost file"},
        Damage{"some other file", "", "{\"QuorvaleEmberstepSaveData\": 1}\n", "not an emberstep ghost file"},
        Damage{"newer version", "emberstep-ghost 1", "emberstep-ghost 2", "unsupported ghost version"},
        Damage{"difficulty out of range", "difficulty 2", "difficulty 4", "1..3"},
        Damage{"score not a number", "score 1234.5", "score nan", "0..1e9"},
        Damage{"negative score", "score 1234.5", "score -1", "0..1e9"},
        Damage{"too many points claimed", "points 3", "points 999999999", "0..217800"},
        Damage{"fewer points than claimed", "points 3", "points 4", "'points' says 4"},
        Damage{"time going back", "p 1 1", "p 0.1 1", "must not go back"},
        Damage{"far outside any stage", "p 0.5 0.5", "p 0.5 5e7", "outside -1e6..1e6"},
        Damage{"facing neither way", "2.25 1", "2.25 0", "facing must be -1 or 1"},
        Damage{"point cut short", "2.25 1", "2.25", "'p SECONDS X Y FACING'"},
        Damage{"unknown line", "points 3", "points 3\nwings 2", "unknown line 'wings'"},
        Damage{"stages left out", "stages N-1 N-2 N-3 N-4 N-5 N-6 N-7 N-8 N-9 N-10 N-11 N-12\n", "",
               "stages or points missing"},
        Damage{"replay mark missing", "replay\n", "", "unknown line 'emberstep-replay'"},
        Damage{"no replay", "", "emberstep-ghost 1\ndifficulty 1\nscore 0\nstages E-1\npoints 0\n",
               "no replay"},
        Damage{"replay cut short", "end 3\n", "", "no end"},
        Damage{"replay with a frame less", "f\nend 3", "end 2", "2 frames"},
        Damage{"replay damaged", "f kd:44", "f kd:zz", "bad event"},
        Damage{"stages twice", "points 3", "stages N-1\npoints 3", "stages must come once"},
        Damage{"a stage name far too long", "N-12", std::string(65, 'N'), "longer than 64"}));

// ---- the game ----

struct GhostGame : ::testing::Test {
    TempFolder folder;
    std::unique_ptr<Game> game = std::make_unique<Game>(folder.path());
    // The ghost is the player's choice (off until then): these runs have chosen it.
    GhostGame() { game->ghost->SetOption(true); }
    std::string Path(int d) const { return folder / GhostRun::FileName(d); }
    void Restart() {
        game.reset();
        game = std::make_unique<Game>(folder.path());
    }
};

// The first run on a fresh folder has no ghost; its best is kept, and the next run
// of that difficulty starts on its seed, climbs its stages and shows the ghost on
// the stored path at every frame.
TEST_F(GhostGame, TheNextRunRacesTheBestRunFrameByFrame) {
    game->StartEndless(1);
    EXPECT_FALSE(game->ghost->racing());
    const uint64_t seed = game->ghost->runSeed();
    const nlohmann::json firstStage = game->Pooled();
    game->Climb(240);
    game->Lose();
    const std::vector<GhostPoint> path = game->ghost->recording().path;
    ASSERT_GT(path.size(), 240u);
    EXPECT_NE(path.front(), path.back()) << "the hero moved";

    GhostRun kept;
    std::string error;
    ASSERT_TRUE(GhostRun::Parse(ReadFile(Path(1)), kept, error)) << error;
    EXPECT_EQ(kept.path, path);
    EXPECT_EQ(kept.replay.seed, seed);
    EXPECT_EQ(kept.score, game->gm->easyScoreData);
    EXPECT_EQ(kept.replay.frames.size(), path.size());
    // The run's own keys are in its replay, on the frames they came.
    EXPECT_EQ(kept.replay.frames[0].events.size(), 1u);

    game->LeaveResult();
    game->StartEndless(1);
    ASSERT_TRUE(game->ghost->racing());
    EXPECT_EQ(game->ghost->runSeed(), seed);
    EXPECT_EQ(game->Pooled(), firstStage) << "the same stages, block by block";
    // The hero stands still this time: the ghost walks on its own.
    for (size_t k = 0; k < path.size(); ++k) {
        game->Frame();
        ASSERT_TRUE(game->ghost->shown()) << "frame " << k;
        ASSERT_EQ(game->ghost->pointShown(), long(k));
        const ember::Vec3 at = game->GhostAt();
        ASSERT_EQ(at.x, path[k].x) << "frame " << k;
        ASSERT_EQ(at.y, path[k].y) << "frame " << k;
        ASSERT_EQ(game->ghost->figure->transform()->localScale().x < 0, path[k].facing == 1) << "frame " << k;
    }
    game->Frame();
    EXPECT_FALSE(game->ghost->shown()) << "past its end the ghost is gone";

    // Kept across a restart, for its own difficulty only.
    game->Lose();
    game->LeaveResult();
    Restart();
    game->StartEndless(2);
    EXPECT_FALSE(game->ghost->racing());
    game->Lose();
    game->LeaveResult();
    game->StartEndless(1);
    EXPECT_TRUE(game->ghost->racing());
    EXPECT_EQ(game->ghost->runSeed(), seed);
}

// A ghost never races a run on another seed, nor with the switch off; a run without
// a ghost draws a fresh seed, so endless runs keep their variety.
TEST_F(GhostGame, NoGhostOnAnotherSeedOrWithTheSwitchOff) {
    WriteFile(Path(2), SoundGhostText());
    game->StartEndless(2);
    ASSERT_TRUE(game->ghost->racing());
    EXPECT_EQ(game->ghost->runSeed(), 99u);
    game->Frame();
    EXPECT_TRUE(game->ghost->shown());

    // Another pool of stages (the content changed since): the same seed climbs other
    // stages, so no ghost; the file is sound and stays.
    GhostRun otherPool;
    std::string error;
    ASSERT_TRUE(GhostRun::Parse(SoundGhostText(), otherPool, error)) << error;
    otherPool.stages.pop_back();
    WriteFile(Path(2), otherPool.Serialize());
    game->StartEndless(2);
    EXPECT_FALSE(game->ghost->racing());
    EXPECT_NE(game->ghost->runSeed(), 99u);
    EXPECT_EQ(ReadFile(Path(2)), otherPool.Serialize());
    WriteFile(Path(2), SoundGhostText());
    game->StartEndless(2);
    ASSERT_TRUE(game->ghost->racing());

    game->ghost->BeginRun(2, 100, game->ghost->recording().stages);
    game->Frame();
    EXPECT_FALSE(game->ghost->racing());
    EXPECT_FALSE(game->ghost->shown());

    game->Lose();
    game->LeaveResult();
    game->ghost->SetOption(false);
    game->StartEndless(2);
    EXPECT_FALSE(game->ghost->racing());
    EXPECT_NE(game->ghost->runSeed(), 99u);
    game->Frame();
    EXPECT_FALSE(game->ghost->shown());
    EXPECT_FALSE(game->ghost->figure->activeSelf());
}

// Drawn only: no body or collider, and a run beside the ghost plays exactly as the
// same run without it.
TEST_F(GhostGame, TheGhostNeverTouchesTheRun) {
    std::vector<ember::Collider2D*> colliders;
    game->ghost->gameObject()->GetComponentsInChildren<ember::Collider2D>(colliders, true);
    EXPECT_TRUE(colliders.empty());
    EXPECT_EQ(game->ghost->gameObject()->GetComponentInChildren<ember::Rigidbody2D>(true), nullptr);

    auto play = [&](bool ghostOn) {
        WriteFile(Path(2), SoundGhostText());
        auto g = std::make_unique<Game>(folder.path());
        g->gm->EndlessGameSet(g->Difficulty(2)->EndlessStages);
        // Switched off after the seed is chosen: the same run, with no ghost drawn.
        g->ghost->option = ghostOn;
        g->gm->GameStart();
        nlohmann::json dumps = nlohmann::json::array();
        g->Frame();
        EXPECT_EQ(g->ghost->shown(), ghostOn);
        for (int i = 0; i < 3; ++i) {
            g->Climb(60);
            nlohmann::json j;
            g->scene.Dump(j);
            j.erase("ghost");
            dumps.push_back(std::move(j));
        }
        return dumps;
    };
    game.reset();
    const nlohmann::json with = play(true);
    const nlohmann::json without = play(false);
    EXPECT_EQ(with, without);
}

TEST_F(GhostGame, TheSwitchIsKeptAcrossARestart) {
    {
        TempFolder fresh;
        Game first(fresh.path());
        EXPECT_FALSE(first.ghost->option) << "off until the player turns it on";
    }
    EXPECT_TRUE(game->ghost->option);
    ember::GameObject* button = game->scene.Find("GhostButton");
    game->gm->ClickOptionsButton();
    button = game->scene.Find("GhostButton");
    ASSERT_NE(button, nullptr);
    button->GetComponent<ember::Button>()->onClick();
    EXPECT_FALSE(game->ghost->option);
    EXPECT_EQ(game->services->settings().GetInt(settings_key::EndlessGhost, -1), Ghost::kOff);
    Restart();
    EXPECT_FALSE(game->ghost->option);
    game->gm->ClickOptionsButton();
    button = game->scene.Find("GhostButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetComponentInChildren<ember::Text>(true)->text, "Off");
    button->GetComponent<ember::Button>()->onClick();
    Restart();
    EXPECT_TRUE(game->ghost->option);

    // A value the game never writes is reported, and the ghost stays off.
    game->services->settings().SetInt(settings_key::EndlessGhost, 7);
    game->services->settings().Flush();
    Restart();
    EXPECT_FALSE(game->ghost->option);
}

// A damaged ghost is refused with a message and kept aside; the run plays without it
// and a new best is kept in its place.
TEST_F(GhostGame, ADamagedGhostIsRefusedAndTheRunPlaysOn) {
    std::string text = SoundGhostText();
    text.resize(text.size() / 2);
    WriteFile(Path(2), text);
    ember::Log::StartCapture();
    game->StartEndless(2);
    const std::vector<std::string> log = ember::Log::StopCapture();
    EXPECT_FALSE(game->ghost->racing());
    bool told = false;
    for (const std::string& line : log)
        told |= line.find(Path(2)) != std::string::npos && line.find("damaged") != std::string::npos;
    EXPECT_TRUE(told);
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        aside += e.path().filename().string().starts_with(GhostRun::FileName(2) + ".corrupt");
    EXPECT_EQ(aside, 1);
    EXPECT_FALSE(std::filesystem::exists(Path(2)));

    game->Climb(30);
    game->Lose();
    GhostRun kept;
    std::string error;
    EXPECT_TRUE(GhostRun::Parse(ReadFile(Path(2)), kept, error)) << error;
}

// A new best checks what it replaces even when no ghost was read for the run.
TEST_F(GhostGame, ANewBestReplacesOnlyAGhostOrNothing) {
    std::filesystem::create_directory(Path(1));
    WriteFile(Path(2), "not a ghost\n");
    game->ghost->SetOption(false);
    for (int d : {1, 2}) {
        game->StartEndless(d);
        game->Climb(10);
        game->Lose();
        game->LeaveResult();
    }
    EXPECT_TRUE(std::filesystem::is_directory(Path(1)));
    GhostRun kept;
    std::string error;
    EXPECT_TRUE(GhostRun::Parse(ReadFile(Path(2)), kept, error)) << error;
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        aside += e.path().filename().string().starts_with(GhostRun::FileName(2) + ".corrupt");
    EXPECT_EQ(aside, 1);
}

// A headless run's private folder goes with the run, ghosts and all.
TEST(GhostFolder, APrivateFolderIsClearedOfTheGhostsToo) {
    std::string folder, error;
    ASSERT_TRUE(ember::Services::MakeTemporaryFolder(folder, error)) << error;
    {
        Game game(folder, true);
        game.StartEndless(1);
        game.Climb(10);
        game.Lose();
        ASSERT_TRUE(std::filesystem::exists(folder + "/" + GhostRun::FileName(1)));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// A ghost file that cannot be read at all (a folder, a link) is left as it is and
// never written over.
TEST_F(GhostGame, AnUnreadableGhostIsLeftAsItIs) {
    std::filesystem::create_directory(Path(3));
    WriteFile(folder / "elsewhere", SoundGhostText());
    std::filesystem::create_symlink(folder / "elsewhere", Path(2));
    for (int d : {3, 2}) {
        game->StartEndless(d);
        EXPECT_FALSE(game->ghost->racing()) << d;
        game->Climb(10);
        game->Lose();
        game->LeaveResult();
    }
    EXPECT_TRUE(std::filesystem::is_directory(Path(3)));
    EXPECT_TRUE(std::filesystem::is_symlink(Path(2)));
    EXPECT_EQ(ReadFile(folder / "elsewhere"), SoundGhostText());
}

}  // namespace

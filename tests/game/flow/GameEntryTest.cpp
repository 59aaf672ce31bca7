// Starting a stage by name from the command line, and the endless re-choice of stages.
#include "tests/game/flow/GameFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

// One name given on the command line and what must come of it; errorPart is a piece of the
// expected message and stays empty for names that start a stage.
struct CommandCase {
    const char* name;
    bool started;
    const char* errorPart;
    GameMode mode = GameMode::Story;  // the mode it starts in; a boss stage generates no batch
};

class CommandLineStage : public GameFixture, public ::testing::WithParamInterface<CommandCase> {};

// A name either starts its stage completely, with the right mode, an active hero and a first batch
// where the mode has one, or changes nothing.
TEST_P(CommandLineStage, StartsChapterOneStagesByNumberOnly) {
    const CommandCase& c = GetParam();
    std::string error;
    EXPECT_EQ(StartStageFromCommandLine(scene, c.name, error), c.started) << error;
    if (c.started) {
        EXPECT_EQ(gm->CurrentGameMode, c.mode);
        EXPECT_TRUE(hero()->activeInHierarchy());
        EXPECT_EQ(gm->batchesMade, c.mode == GameMode::Boss ? 0 : 1);
    } else {
        // After a refusal the controller must still be in Ready with nothing handed out, so the
        // name has to be checked before any part of the start is done.
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        EXPECT_EQ(gm->CurrentGameMode, GameMode::Ready);
        EXPECT_TRUE(gm->enabledObjects.empty());
    }
}

// The good rows show that the number alone decides the mode: 15 is a boss stage, 5, 20 and 35 are
// bonus stages and the rest are story stages. Among the bad rows, control bytes must come back in
// the message as readable escapes.
INSTANTIATE_TEST_SUITE_P(
    Names, CommandLineStage,
    ::testing::Values(CommandCase{"story:3", true, ""}, CommandCase{"story:14", true, ""},
                      CommandCase{"story:15", true, "", GameMode::Boss},
                      CommandCase{"story:5", true, "", GameMode::Bonus},
                      CommandCase{"story:20", true, "", GameMode::Bonus},
                      CommandCase{"story:35", true, "", GameMode::Bonus}, CommandCase{"story:16", true, ""},
                      CommandCase{"story:44", true, ""},
                      // A bad name lists what can be started instead.
                      CommandCase{"story:99", false,
                                  "no stage named 'story:99' in the story (stages: story:1-"},
                      CommandCase{"story:\x01\x02", false, "'story:\\x01\\x02'"},
                      CommandCase{"story:", false, "is not a stage number"},
                      CommandCase{"story:3x", false, "is not a stage number"},
                      CommandCase{"bonus:1", false, "expected story:N"}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so story:3
        // becomes story_3. The results must also stay distinct: the bare story: gives one
        // underscore and the row with two control bytes gives three.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(GameFixture, StoryNumbersReachEveryChapterAndSkipEndlessDifficulties) {
    // Chapter 8 holds an endless difficulty numbered 99 before chapter 9's story stage 99
    // (numbers the shipped chapters leave free).
    ember::GameObject* chapters = scene.Find(kChaptersObject);
    ASSERT_NE(chapters, nullptr);
    // Both stages carry the number 99, so only the stage type can tell them apart.
    StageData endless = StoryStage(0, {BlockRule(1, 60)});
    endless.StageType = StageData::Type::Endless;
    endless.Level = 99;
    StageData story = StoryStage(2, {BlockRule(2, 60)});
    story.Level = 99;
    story.OtherName = "9-1";
    // Chapter8 is created before Chapter9, so a search in order meets the endless stage first and
    // must go on past it.
    ember::GameObject* c2 = scene.CreateObject("Chapter8", chapters->transform());
    scene.CreateObject("Stage99", c2->transform())->AddComponent<Stages>(endless);
    ember::GameObject* c3 = scene.CreateObject("Chapter9", chapters->transform());
    Stages* wanted = scene.CreateObject("Stage99", c3->transform())->AddComponent<Stages>(story);

    EXPECT_EQ(FindStoryStage(scene, 99), wanted);
    // Asking for the endless stage's own chapter does not find it either.
    EXPECT_EQ(FindChapterStage(scene, 8, 99), nullptr);
    std::string error;
    ASSERT_TRUE(StartStageFromCommandLine(scene, "story:99", error)) << error;
    EXPECT_EQ(gm->currentStage, wanted);
    EXPECT_EQ(gm->CurrentGameMode, GameMode::Story);
}

TEST_F(GameFixture, StageStartedFromTheCommandLineCopiesItsParameters) {
    std::string error;
    ASSERT_TRUE(StartStageFromCommandLine(scene, "story:4", error));
    const Stages* s = FindChapterStage(scene, 1, 4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(gm->currentStage, s);
    EXPECT_EQ(gm->Level, 4);
    EXPECT_FLOAT_EQ(gm->auroraSpeed, s->AuroraSpeed);
    EXPECT_FLOAT_EQ(gm->blockInterval, s->blockInterval);
    EXPECT_EQ(gm->maxMapRepeatAmount, s->mapRepeatCount);
    // One less than the stage's count, because the start has already used one repeat for its first
    // batch.
    EXPECT_EQ(gm->mapRepeatAmount, s->mapRepeatCount - 1);
    size_t objects = 0, enemies = 0;
    // Each comparison adds 0 or 1, which counts the rules that belong in each list: blocks and
    // gears go to MapObjects, and spirits, sparks and aliens to MapEnemies.
    for (const ObjectData& d : s->Datas) {
        objects += d.Type == ObjectType::Block || d.Type == ObjectType::Gear;
        enemies += d.Type == ObjectType::Spirit || d.Type == ObjectType::Spark || d.Type == ObjectType::Alien;
    }
    EXPECT_EQ(gm->MapObjects.size(), objects);
    EXPECT_EQ(gm->MapEnemies.size(), enemies);
}

// An endless run picks a new stage for its next batch; that stage's interval, speed, algorithm and
// rule lists take over while the repeat counters run on.
TEST_F(GameFixture, EndlessBatchesTakeANewStagesRulesButKeepTheirCounters) {
    PinHero();
    StageData first = StoryStage(0, {BlockRule(1, 60)});
    first.StageType = StageData::Type::Endless;
    StageData next = StoryStage(3, {BlockRule(0, 0), {ObjectType::Spark, {2}}});
    next.blockInterval = 4.5f;
    next.AuroraSpeed = 9;
    next.StageAlgorithm = StageData::Algorithm::UpOnly;
    Stages* pick = MakeStage(next);
    // With a single candidate the choice is certain, whatever the random numbers are. It must be
    // set before the start.
    gm->selectedEndlessStages = {pick};
    Start(first);
    ASSERT_EQ(gm->CurrentGameMode, GameMode::Endless);
    // One unit above the cached height is enough for the next frame to make the second batch; the
    // pinned hero does not fall back below it.
    PutHero(0, gm->nextLevelHeightCache + 1);
    Frames(1);
    EXPECT_EQ(gm->currentStage, pick);
    EXPECT_FLOAT_EQ(gm->blockInterval, 4.5f);
    EXPECT_FLOAT_EQ(gm->auroraSpeed, 9);
    EXPECT_EQ(gm->currentAlgorithm, StageData::Algorithm::UpOnly);
    EXPECT_EQ(gm->MapEnemies.size(), 1u);
    // The first stage's repeat count is 0 and the new one's is 3, so a 0 here shows that the count
    // was not copied.
    EXPECT_EQ(gm->maxMapRepeatAmount, 0) << "the counters stay the endless run's";
    // Counted down once for each batch: 0 at the start, -1 after the first and -2 after the
    // second.
    EXPECT_EQ(gm->mapRepeatAmount, -2);
}

TEST_F(GameFixture, ReloadingTheGameSceneKeepsOneOfEachDumpWriter) {
    // Counted after SetUp has loaded the scene once, so each reload must replace the writers of
    // the load before and not add to them.
    const size_t writers = scene.dumperCount();
    for (int i = 0; i < 3; ++i) scene.LoadSceneNow(0);
    EXPECT_EQ(scene.dumperCount(), writers) << "the hero's and the input layer's writers pile up";
}

}  // namespace

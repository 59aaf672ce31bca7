// A whole stage cleared by the real program's scenario runner: the climbing bot
// climbs stage 1 to its goal, and the script it wrote goes on to the clear
// sequence's end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/game/climb/ClimbBot.h"

namespace {

TEST(ClearScenario, TheBotsTouchOfTheGoalRunsTheStageClearToTheResults) {
    const climb::ClimbResult r = climb::Climb("story:1", 1, climb::Controls::Keys, climb::kFrameLimit);
    ASSERT_TRUE(r.reached) << r.why;
    struct Case {
        const char* after;
        bool running;
        const char* state;
    };
    // The banner's state holds for three seconds, then the results take over.
    for (const Case c : {Case{"wait 1s", true, "StageClear"}, Case{"wait 3.2s", false, nullptr}}) {
        SCOPED_TRACE(c.after);
        std::string dump, error;
        ASSERT_TRUE(climb::RunScript("story:1", 1, r.script + c.after + "\n", dump, error)) << error;
        const nlohmann::json d = nlohmann::json::parse(dump);
        EXPECT_FALSE(d["goal"]["shown"].get<bool>());
        EXPECT_FALSE(d["player"]["active"].get<bool>());
        EXPECT_FALSE(d["game"]["allowInput"].get<bool>());
        ASSERT_EQ(d.contains("ending"), c.running);
        EXPECT_EQ(d["resultPanel"]["shown"].get<bool>(), !c.running) << "the results follow the sequence";
        if (c.running) {
            EXPECT_EQ(d["ending"]["ending"], "stage");
            EXPECT_EQ(d["ending"]["state"], c.state);
            EXPECT_EQ(d["ending"]["texts"], nlohmann::json::array());
        }
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/input/Replay.h"

using namespace ember;

namespace {
std::string TempPath(const char* name) {
    const char* base = std::getenv("EMBERSTEP_TEST_TMP");
    std::filesystem::path dir = base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

std::string Header() {
    return "emberstep-replay 1\nseed 42\nframe-time 0.008264462\n";
}
}  // namespace

TEST(Replay, EveryEventKindReadsBackBitForBit) {
    using T = InputEventType;
    InputFrame f;
    f.dt = 1.0f / 60.0f;
    f.reseed = true;
    f.seed = 18446744073709551615ull;
    f.teleports.push_back({"Main Camera", 0.1f, -1e-7f});
    f.Add(T::KeyDown, 44);
    f.Add(T::KeyUp, 225);
    f.Add(T::MouseMove, 0, 0, 1.0f / 3.0f, 719.5f);
    f.Add(T::MouseDown, 1, 0, 2, 3);
    f.Add(T::MouseUp, 3, 0, 4, 5);
    f.Add(T::TouchDown, 0, -1, 6, 7);
    f.Add(T::TouchMove, 0, 9007199254740993ll, 8, 9);
    f.Add(T::TouchUp, 0, 2, 10, 11);
    f.Add(T::TouchCancel, 0, 3, 12, 13);
    f.Add(T::PadButtonDown, 14, 1000);
    f.Add(T::PadButtonUp, 0, 1000);
    f.Add(T::PadAxis, 1, 1000, 0, 0, -0.99996948f);
    f.Add(T::PadAdded, 0, 7);
    f.Add(T::PadRemoved, 0, 7);
    f.Add(T::Resize, 0, 0, 1920, 1080);
    std::string text = Header();
    FormatReplayFrame(f, text);
    FormatReplayFrame(InputFrame{}, text);
    Replay r;
    std::string error;
    ASSERT_TRUE(ParseReplay(text, r, error)) << error << "\n" << text;
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[0], f);
    EXPECT_EQ(r.frames[1], InputFrame{});
    EXPECT_EQ(r.seed, 42u);
    EXPECT_EQ(r.frameTime, 0.008264462f);
}

TEST(Replay, BadFilesAreRejectedWithTheLine) {
    struct Row {
        const char* name;
        std::string text;
        const char* error;
    } rows[] = {
        {"empty", "", "line 0: empty file"},
        {"not a replay", "hello\n", "line 1: not an emberstep replay"},
        {"future version", "emberstep-replay 2\n", "line 1: unsupported replay version '2'"},
        {"frame before seed", "emberstep-replay 1\nf\n", "line 2: frames before"},
        {"missing frame time", "emberstep-replay 1\nseed 1\n", "missing 'seed' or 'frame-time'"},
        {"negative seed", "emberstep-replay 1\nseed -1\n", "line 2: bad seed"},
        {"zero frame time", "emberstep-replay 1\nseed 1\nframe-time 0\n", "line 3: bad frame time"},
        {"nan frame time", "emberstep-replay 1\nseed 1\nframe-time nan\n", "line 3: bad frame time"},
        {"unknown event", Header() + "f kd:44 zz:1\n", "line 4: bad event 'zz:1'"},
        {"key out of range", Header() + "f kd:512\n", "line 4: bad event 'kd:512'"},
        {"missing field", Header() + "f md:1,2\n", "line 4: bad event 'md:1,2'"},
        {"extra field", Header() + "f kd:1,2\n", "line 4: bad event 'kd:1,2'"},
        {"trailing comma", Header() + "f mm:1,\n", "line 4: bad event 'mm:1,'"},
        {"junk number", Header() + "f mm:1,2x\n", "line 4: bad event 'mm:1,2x'"},
        {"infinite", Header() + "f mm:inf,2\n", "line 4: bad event 'mm:inf,2'"},
        {"truncated", Header() + "f\nf\nend 3\n", "line 6: the file holds 2 frames, 'end' says 3"},
        {"after end", Header() + "f\nend 1\nf\n", "line 6: text after 'end'"},
        {"dangling teleport", Header() + "f\nm Hero 1 2\n", "teleport without a frame"},
        {"bad teleport", Header() + "m Hero x 2\nf\n", "line 4: bad teleport"},
        {"second seed", Header() + "seed 3\n", "line 4: 'seed' must come once"},
        {"zero size", Header() + "f ws:0,720\n", "line 4: bad event 'ws:0,720'"},
        {"unknown line", Header() + "frame\n", "line 4: unknown line 'frame'"},
    };
    for (auto& r : rows) {
        Replay replay;
        replay.seed = 99;
        std::string error;
        EXPECT_FALSE(ParseReplay(r.text, replay, error)) << r.name;
        EXPECT_NE(error.find(r.error), std::string::npos) << r.name << ": got '" << error << "'";
        EXPECT_TRUE(replay.frames.empty()) << r.name;
    }
}

TEST(Replay, WindowsLineEndsAndBlankLinesAreFine) {
    Replay r;
    std::string error;
    ASSERT_TRUE(
        ParseReplay("emberstep-replay 1\r\n\r\nseed 5\r\nframe-time 0.5\r\nf kd:4\r\nend 1\r\n", r, error))
        << error;
    EXPECT_EQ(r.frames.size(), 1u);
}

TEST(Replay, RecorderWritesAFileTheLoaderReads) {
    std::string path = TempPath("recorder_test.replay");
    std::string error;
    {
        InputRecorder rec;
        ASSERT_TRUE(rec.Open(path, 7, 0.25f, "story:3", error)) << error;
        InputFrame f;
        f.Add(InputEventType::KeyDown, 44);
        rec.Record(f);
        rec.Record(InputFrame{});
    }
    Replay r;
    ASSERT_TRUE(LoadReplayFile(path, r, error)) << error;
    EXPECT_EQ(r.seed, 7u);
    EXPECT_EQ(r.frameTime, 0.25f);
    EXPECT_EQ(r.stage, "story:3");
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[0].events.size(), 1u);

    ReplaySource src(r);
    InputFrame out;
    EXPECT_TRUE(src.Read(out));
    EXPECT_TRUE(src.Read(out));
    EXPECT_FALSE(src.Read(out));
    EXPECT_TRUE(src.finished());
}

TEST(Replay, MissingFileIsAClearError) {
    Replay r;
    std::string error;
    EXPECT_FALSE(LoadReplayFile(TempPath("does_not_exist.replay"), r, error));
    EXPECT_NE(error.find("cannot open replay file"), std::string::npos);
}

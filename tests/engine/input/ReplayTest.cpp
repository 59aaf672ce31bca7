/*
 * Checks the replay text format from both ends: frames are written as text and parsed back, and
 * broken text must be refused with a message that names the fault. Most tests hand a string to
 * ParseReplay, while the file tests go through InputRecorder and LoadReplayFile in a temporary
 * folder. The last test forks, because the file size limit it sets would otherwise hold for the
 * whole test program.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/input/Replay.h"

using namespace ember;

namespace {
// The folder is created if absent. File names are fixed, so a later run meets the files of an
// earlier one and has to overwrite them.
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
    // The largest unsigned 64-bit value: a parser that went through a signed type or a double
    // would not give it back.
    f.seed = 18446744073709551615ull;
    f.teleports.push_back({"Main Camera", 0.1f, -1e-7f});
    f.Add(T::KeyDown, 44);
    f.Add(T::KeyUp, 225);
    f.Add(T::MouseMove, 0, 0, 1.0f / 3.0f, 719.5f);
    f.Add(T::MouseDown, 1, 0, 2, 3);
    f.Add(T::MouseUp, 3, 0, 4, 5);
    f.Add(T::TouchDown, 0, -1, 6, 7);
    // The third argument is 2^53 + 1, the first whole number a double cannot hold, so it survives
    // only if it is read as an integer.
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
    // An empty frame after a full one shows that the reseed, teleports and events of the first do
    // not leak into the second.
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
        // The truncated row has two good frames before its 'end' line is refused, so a failed
        // parse must not hand back what it had read so far.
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
        // rec is destroyed before the file is loaded, and Close is not called here, so the
        // destructor alone must get both frames into the file.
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

// A few bytes a frame must not become gigabytes in memory: counts past the limits
// are refused, a count at the limit is read.
TEST(Replay, CountsPastTheirLimitsAreRefused) {
    auto repeat = [](const std::string& piece, std::size_t n) {
        std::string out;
        out.reserve(piece.size() * n);
        for (std::size_t i = 0; i < n; ++i) out += piece;
        return out;
    };
    // Each refused row passes one limit and stays far below the others: the event row, for
    // example, puts all its events on a single 'f' line.
    const struct Row {
        const char* name;
        std::string text;
        const char* error;  // empty: accepted
    } rows[] = {
        {"frames at the limit", Header() + repeat("f\n", Replay::kMaxFrames), ""},
        {"one frame more", Header() + repeat("f\n", Replay::kMaxFrames + 1), "more than 1048576 frames"},
        {"one event more", Header() + "f" + repeat(" kd:4", Replay::kMaxEvents + 1) + "\n",
         "more than 4194304 events"},
        {"one teleport more", Header() + repeat("m Hero 1 2\n", Replay::kMaxTeleports + 1) + "f\n",
         "more than 65536 teleports"},
    };
    for (const Row& r : rows) {
        Replay replay;
        std::string error;
        const bool ok = ParseReplay(r.text, replay, error);
        if (*r.error == '\0') {
            EXPECT_TRUE(ok) << r.name << ": " << error;
            EXPECT_EQ(replay.frames.size(), Replay::kMaxFrames) << r.name;
        } else {
            EXPECT_FALSE(ok) << r.name;
            EXPECT_NE(error.find(r.error), std::string::npos) << r.name << ": got '" << error << "'";
        }
    }
}

TEST(Replay, AFileWithoutItsEndLineIsReadAsCut) {
    Replay r;
    std::string error;
    ASSERT_TRUE(ParseReplay(Header() + "f\nf\nend 2\n", r, error)) << error;
    // complete is true here and r is used again below, so the load has to set it back to false
    // itself.
    EXPECT_TRUE(r.complete);
    const std::string path = TempPath("cut_test.replay");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << Header() << "f\nf kd:4\n";
    }
    // The load succeeds and tells of the cut only through the log, so the log is captured; its one
    // line must name the file.
    Log::SetQuiet(true);
    Log::StartCapture();
    ASSERT_TRUE(LoadReplayFile(path, r, error)) << error;
    const auto log = Log::StopCapture();
    Log::SetQuiet(false);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.frames.size(), 2u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("cut short"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find(path), std::string::npos) << log[0];
}

TEST(Replay, RecorderReportsTheFirstFailedWrite) {
    {
        InputRecorder rec;
        std::string error;
        // On Linux, /dev/full opens normally and fails each write with ENOSPC. Open can report
        // that only if it pushes its header out to the file rather than leaving it in a buffer.
        EXPECT_FALSE(rec.Open("/dev/full", 1, 0.5f, "", error));
        EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    }
    // A disk that fills up during the run: a file size limit does the same to the writes.
    const std::string path = TempPath("recorder_full.replay");
    // The header must fit in these 200 bytes, or Open fails and the child exits with 101; the
    // frames then run past them.
    constexpr rlim_t kRoom = 200;
    // The limit and the ignored signal belong to a process, and a lowered hard limit cannot be
    // raised again without privileges, so a child takes them. It reports through _exit codes,
    // since a failed gtest check in the child would not reach the parent.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // SIGXFSZ would kill the process by default; with it ignored, a write past the limit fails
        // with EFBIG, whose text is "File too large".
        const rlimit limit{kRoom, kRoom};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(100);
        InputRecorder rec;
        std::string error;
        if (!rec.Open(path, 1, 0.5f, "", error)) ::_exit(101);
        InputFrame f;
        f.Add(InputEventType::KeyDown, 44);
        long written = 0;
        while (written < 1000 && rec.Record(f)) ++written;
        if (written == 1000) ::_exit(1);  // every write "succeeded"
        if (!rec.failed() || rec.error().find("File too large") == std::string::npos) ::_exit(2);
        if (rec.Record(f)) ::_exit(3);  // nothing more after a failure
        if (rec.Close()) ::_exit(4);    // the closing line cannot make it whole
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // Codes 100 and 101 mean that the set-up failed: the limit was not accepted, or Open did not
    // succeed.
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: no write failed, 2: no reason kept, 3: wrote after a failure, 4: closed as if whole";
}

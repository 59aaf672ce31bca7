// The files a run touches besides the settings: its private settings folder, the
// replay it records and the replay it plays.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/Application.h"
#include "app/Scenario.h"
#include "engine/core/Log.h"
#include "engine/input/Replay.h"
#include "engine/services/SettingsStore.h"
#include "tests/engine/services/DeepFolder.h"
#include "tests/engine/services/FifoFeeder.h"
#include "tests/engine/services/TempFolder.h"

using namespace emberstep_app;
using ember::testing::FifoFeeder;
using ember::testing::ReadText;
using ember::testing::TempFolder;
using ember::testing::WriteText;

namespace {

AppOptions Headless(long frames) {
    AppOptions o;
    o.headless = true;
    o.frames = frames;
    return o;
}

bool AnyLineHas(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST(ApplicationFiles, NoPrivateSettingsFolderIsAnErrorAndTheTemporaryFolderKeepsItsFiles) {
    TempFolder base;
    const std::string deep = ember::testing::MakeDeepFolderWithRoom(base.path(), 8);
    WriteText(deep + "/keep", "must survive");
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string restore = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", deep.c_str(), 1);
    ::unsetenv("EMBERSTEP_HOME");
    std::string error;
    {
        Application app(Headless(1));
        EXPECT_FALSE(app.Init(error));
    }
    if (oldTmp)
        ::setenv("TMPDIR", restore.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_NE(error.find("cannot make a private settings folder"), std::string::npos) << error;
    EXPECT_EQ(ReadText(deep + "/keep"), "must survive");
}

// Every write of the recording is checked: a device that takes nothing, and a
// disk that fills up in the middle of the run, both end the run with status 1.
TEST(ApplicationFiles, RecordingThatCannotBeWrittenFailsTheRun) {
    {
        AppOptions o = Headless(3);
        o.record = "/dev/full";
        ::testing::internal::CaptureStderr();
        const int status = Application(o).Run();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_NE(err.find("cannot write replay file '/dev/full'"), std::string::npos) << err;
    }
    TempFolder dir;
    const std::string path = dir / "run.replay";
    constexpr rlim_t kRoom = 400;  // the header and some frames, not 400 of them
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ember::Log::SetQuiet(true);
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        const rlimit limit{kRoom, kRoom};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(100);
        AppOptions o = Headless(400);
        o.record = path;
        int result = 0;
        {
            Application app(o);  // closed before _exit, which would skip its clean-up
            result = app.Run();
        }
        ::_exit(result);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_LE(std::filesystem::file_size(path), kRoom);
}

TEST(ApplicationFiles, CutReplayPlaysWhatItHoldsAndSaysItWasCut) {
    TempFolder dir;
    const std::string path = dir / "run.replay";
    {
        AppOptions o = Headless(10);
        o.record = path;
        ASSERT_EQ(Application(o).Run(), 0);
    }
    std::string text = ReadText(path);
    ASSERT_NE(text.find("end 10\n"), std::string::npos) << text;
    text.resize(text.find("end 10\n"));
    WriteText(path, text);
    AppOptions o = Headless(-1);
    o.replay = path;
    ember::Log::StartCapture();
    ::testing::internal::CaptureStderr();
    Application app(o);
    const int status = app.Run();
    ::testing::internal::GetCapturedStderr();
    const auto log = ember::Log::StopCapture();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(app.scene().time.frameCount, 10);
    EXPECT_TRUE(AnyLineHas(log, "cut short")) << ::testing::PrintToString(log);
}

// A second game on the player's settings folder does not start: it would save its
// own old values over the first game's progress.
TEST(ApplicationFiles, ASecondGameOnTheSameSettingsFolderStopsWithAClearMessage) {
    TempFolder home;
    ember::Log::SetQuiet(true);
    ember::SettingsStore running(home.path());
    ::setenv("EMBERSTEP_HOME", home.path().c_str(), 1);
    std::string error;
    {
        Application app(Headless(1));
        EXPECT_FALSE(app.Init(error));
    }
    ::unsetenv("EMBERSTEP_HOME");
    ember::Log::SetQuiet(false);
    EXPECT_NE(error.find("is in use by another Emberstep"), std::string::npos) << error;
    EXPECT_NE(error.find(home.path()), std::string::npos) << error;
}

// Scripts and replays named on the command line are read only when they are
// plain files: a FIFO would hold the start up until something writes to it.
TEST(ApplicationFiles, ScriptsAndReplaysMustBePlainFiles) {
    TempFolder dir;
    FifoFeeder fifo(dir / "pipe", "emberstep-replay 1\nseed 1\nframe-time 0.5\nf\nend 1\n");
    ASSERT_TRUE(fifo.made());
    std::filesystem::create_directory(dir / "folder");
    const std::string paths[] = {dir / "pipe", "/dev/zero", dir / "folder"};
    for (const std::string& path : paths) {
        std::string error;
        Scenario scenario;
        EXPECT_FALSE(LoadScenarioFile(path, scenario, error)) << path;
        EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << error;
        ember::Replay replay;
        error.clear();
        EXPECT_FALSE(ember::LoadReplayFile(path, replay, error)) << path;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
    EXPECT_FALSE(fifo.fed()) << "a loader opened the FIFO";
}

}  // namespace

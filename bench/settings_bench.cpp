// The cost of one settings save: a synced temporary file, a synced copy of the
// previous file as the backup, the rename and the folder sync. It is bound by the
// disk's sync time, so run it on the disk the game's folder lives on:
// `settings_bench --folder=DIR` (default: a new folder in the system's temporary folder).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/SettingsStore.h"

namespace {

std::string& BenchFolder() {
    static std::string folder;
    return folder;
}

// A store the size of a player's: a few dozen keys and a save record of some kilobytes.
void BM_SettingsSave(benchmark::State& state) {
    ember::Log::SetQuiet(true);
    ember::SettingsStore store(BenchFolder());
    for (int i = 0; i < 40; ++i) store.SetInt("Key" + std::to_string(i), i);
    store.SetString("SaveData", std::string(std::size_t(state.range(0)), 'x'));
    int counter = 0;
    for (auto _ : state) {
        store.SetInt("Counter", ++counter);
        if (!store.Save()) state.SkipWithError("save failed");
    }
    state.SetLabel(std::to_string(state.range(0)) + " bytes of save data");
}
BENCHMARK(BM_SettingsSave)->Arg(4 << 10)->Arg(256 << 10)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--folder=", 9) == 0) BenchFolder() = argv[i] + 9;
    std::string made;
    if (BenchFolder().empty()) {
        std::string error;
        const char* tmp = std::getenv("TMPDIR");
        if (!ember::platform::MakeUniqueFolder(tmp && *tmp ? tmp : "/tmp", "emberstep-bench-", made, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        BenchFolder() = made;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Only what the benchmark made goes.
    if (!made.empty()) {
        for (const std::string& name : ember::SettingsStore::OwnFileNames())
            ember::platform::RemoveFile(made + "/" + name);
        ember::platform::RemoveEmptyFolder(made);
    }
    return 0;
}

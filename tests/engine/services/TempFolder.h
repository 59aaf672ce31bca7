/*
 * Gives each test its own directory on disk, owned from construction to destruction, plus helpers
 * that read and write whole files there.
 */
#pragma once
// A fresh folder per test under $EMBERSTEP_TEST_TMP (or /tmp), removed afterwards.
// Never the player's real preference folder.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ember::testing {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        const char* base = std::getenv("EMBERSTEP_TEST_TMP");
        std::filesystem::path root = base && *base ? base : "/tmp";
        path_ =
            (root / ("services-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))).string();
        // A process id can come round again, so leftovers under the same name are cleared first.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // A test may have made the folder read-only, which would stop the removal; the error_code
        // overloads keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A file that can't be opened reads as an empty string, just like an empty file.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace ember::testing
